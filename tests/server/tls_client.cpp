/*
 * Talks to the server under test over TLS on the loopback address, with blocking calls. The
 * constructor connects and shakes hands; a refused connection is thrown, while a failed handshake
 * is kept in problem_ for the test to look at. ReadSome moves decrypted bytes into pending_, and
 * WaitFor takes its answer from the front of pending_ and leaves the rest for the next call, so
 * waits have to follow the order in which the server sends.
 */
#include "tests/server/tls_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quippet::server::testing {

namespace {

std::string OpenSslError() {
    char text[256] = "no OpenSSL error";
    // ERR_get_error takes the oldest entry off the queue; an empty queue gives 0 and keeps the
    // default text.
    if (const unsigned long error = ERR_get_error(); error != 0) {
        ERR_error_string_n(error, text, sizeof text);
    }
    return text;
}

}  // namespace

TlsClient::TlsClient(std::uint16_t port, int newest) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        throw std::runtime_error("cannot connect to the TLS port");
    }
    // A read that gets nothing for 30 seconds fails, so a silent server ends a wait instead of
    // hanging the test.
    timeval patience{30, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    context_ = SSL_CTX_new(TLS_client_method());
    if (newest != 0) {
        // An old protocol is offered only at the lowest security level.
        SSL_CTX_set_security_level(context_, 0);
        SSL_CTX_set_min_proto_version(context_, 0);
        SSL_CTX_set_max_proto_version(context_, newest);
    }
    ssl_ = SSL_new(context_);
    SSL_set_fd(ssl_, fd_);
    if (SSL_connect(ssl_) != 1) {
        problem_ = OpenSslError();
    }
}

TlsClient::~TlsClient() {
    SSL_free(ssl_);
    SSL_CTX_free(context_);
    ::close(fd_);
}

std::string TlsClient::ServerKeyPin() const {
    X509* certificate = SSL_get1_peer_certificate(ssl_);
    if (certificate == nullptr) {
        return "";
    }
    const int length = i2d_PUBKEY(X509_get0_pubkey(certificate), nullptr);
    std::vector<unsigned char> info(static_cast<std::size_t>(length));
    // i2d_PUBKEY moves the pointer it writes through, so it gets a copy of the start address.
    unsigned char* at = info.data();
    i2d_PUBKEY(X509_get0_pubkey(certificate), &at);
    // The key is borrowed from the certificate, so this has to come after the second encoding.
    X509_free(certificate);
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(info.data(), info.size(), digest.data());
    // 32 digest bytes encode to 44 characters and a terminating zero, which fit in 64.
    std::array<unsigned char, 64> base64{};
    const int written = EVP_EncodeBlock(base64.data(), digest.data(), SHA256_DIGEST_LENGTH);
    return "sha256//" + std::string(reinterpret_cast<const char*>(base64.data()),
                                    static_cast<std::size_t>(written));
}

void TlsClient::Send(std::string_view bytes) {
    if (SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) <= 0) {
        throw std::runtime_error("TLS write failed: " + OpenSslError());
    }
}

bool TlsClient::ReadSome() {
    char buffer[8192];
    const int got = SSL_read(ssl_, buffer, sizeof buffer);
    if (got <= 0) {
        // Only the peer's close_notify counts as a clean close; a timeout or a dropped connection
        // does not.
        cleanClose_ = SSL_get_error(ssl_, got) == SSL_ERROR_ZERO_RETURN;
        return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::string TlsClient::WaitFor(std::string_view text) {
    while (pending_.find(text) == std::string::npos) {
        if (!ReadSome()) {
            throw std::runtime_error("the TLS stream ended or stayed silent before \"" +
                                     std::string(text) + "\"; it held: " + pending_);
        }
    }
    // With "abcOKde" pending and "OK" awaited, end is 3 + 2 = 5: "abcOK" is returned and "de"
    // stays.
    const auto end = pending_.find(text) + text.size();
    std::string taken = pending_.substr(0, end);
    pending_.erase(0, end);
    return taken;
}

std::string TlsClient::WaitForClose() {
    while (ReadSome()) {
    }
    return std::exchange(pending_, {});
}

std::string TlsClient::Login(std::string_view id) {
    Send("<" + std::string(id) + "> /LOGIN");
    return WaitFor("<" + std::string(id) + "> just Logged In!");
}

}  // namespace quippet::server::testing
