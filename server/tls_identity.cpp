/*
 * Loads the server's certificate and private key into an OpenSSL context, derives the public key's
 * pin, and swaps both in again when the files change. Load does this without touching a member;
 * the constructor, Problem and Take share it and differ in what a failure does: throw, return the
 * text, or log it and keep the old identity. Reload and Configure lead to Take, which installs a
 * result only if neither file changed while it was read. context_ and pin_ are replaced as a pair.
 */
#include "server/tls_identity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <array>
#include <vector>

#include "server/operator_files.h"

namespace quippet::server {

namespace {

// Free must return void, which is why Bio is given BIO_free_all and not BIO_free, which returns an
// int.
template <typename T, void (*Free)(T*)>
struct Freed {
    void operator()(T* object) const { Free(object); }
};
using Bio = std::unique_ptr<BIO, Freed<BIO, BIO_free_all>>;
using Certificate = std::unique_ptr<X509, Freed<X509, X509_free>>;

// The file's PEM certificate, or the problem.
std::variant<Certificate, FileError> ReadCertificate(const std::string& path) {
    auto text = ReadTextFile(path);
    if (const auto* error = std::get_if<FileError>(&text)) {
        return *error;
    }
    const std::string& pem = std::get<std::string>(text);
    // The BIO reads pem's bytes in place and copies nothing, so text must outlive it.
    const Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    // Takes the first certificate in the file, so in a chain the server's own must come first, as
    // the chain loading in Load expects too.
    Certificate certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!certificate) {
        return FileError{"no PEM certificate in it"};
    }
    return certificate;
}

}  // namespace

// Hashes the DER public key rather than the whole certificate: a certificate renewed with the same
// key keeps its pin.
std::variant<std::string, FileError> KeyPinOf(const std::string& certificatePath) {
    auto read = ReadCertificate(certificatePath);
    if (const auto* error = std::get_if<FileError>(&read)) {
        return *error;
    }
    const EVP_PKEY* key = X509_get0_pubkey(std::get<Certificate>(read).get());
    const int length = key == nullptr ? -1 : i2d_PUBKEY(key, nullptr);
    if (length <= 0) {
        return FileError{"the certificate's public key cannot be read"};
    }
    std::vector<unsigned char> info(static_cast<std::size_t>(length));
    // i2d_PUBKEY moves the pointer it is given past what it wrote, so it gets a copy.
    unsigned char* at = info.data();
    i2d_PUBKEY(key, &at);
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(info.data(), info.size(), digest.data());
    // The 32 digest bytes become 4 * (34 / 3) = 44 characters; the one more is for the NUL that
    // EVP_EncodeBlock adds without counting it.
    std::array<unsigned char, 4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1> base64{};
    const int written = EVP_EncodeBlock(base64.data(), digest.data(), SHA256_DIGEST_LENGTH);
    return "sha256//" + std::string(reinterpret_cast<const char*>(base64.data()),
                                    static_cast<std::size_t>(written));
}

TlsIdentity::TlsIdentity(const std::string& certificate, const std::string& key, Logger log)
    : log_(std::move(log)), certificate_(certificate), key_(key) {
    const auto now = WatchedFile::Clock::now();
    // Stamped before loading, so that a change made during the load shows as a new stamp at a
    // later Reload.
    certificate_.TakeNow(now);
    key_.TakeNow(now);
    auto loaded = Load(certificate, key);
    if (const auto* problem = std::get_if<std::string>(&loaded)) {
        throw FileProblem(*problem);
    }
    context_ = std::move(std::get<Loaded>(loaded).context);
    pin_ = std::move(std::get<Loaded>(loaded).pin);
}

std::variant<TlsIdentity::Loaded, std::string> TlsIdentity::Load(const std::string& certificate,
                                                                 const std::string& key) {
    auto pin = KeyPinOf(certificate);
    if (const auto* error = std::get_if<FileError>(&pin)) {
        return "cannot take the TLS certificate " + certificate + ": " + error->reason;
    }
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    // An idle connection gives back OpenSSL's record buffers (some 34 KB).
    SSL_CTX_set_mode(context->native_handle(), SSL_MODE_RELEASE_BUFFERS);
    asio::error_code error;
    context->use_certificate_chain_file(certificate, error);
    if (error) {
        return "cannot take the TLS certificate " + certificate + ": " + error.message();
    }
    // OpenSSL also checks that the key is the certificate's.
    context->use_private_key_file(key, asio::ssl::context::pem, error);
    if (error) {
        return "cannot take the TLS key " + key + ": " + error.message();
    }
    return Loaded{std::move(context), std::get<std::string>(std::move(pin))};
}

std::optional<std::string> TlsIdentity::Problem(const std::string& certificate,
                                                const std::string& key) {
    auto loaded = Load(certificate, key);
    if (auto* problem = std::get_if<std::string>(&loaded)) {
        return std::move(*problem);
    }
    return std::nullopt;
}

void TlsIdentity::Reload(bool asked) {
    if (asked) {
        certificate_.AskToRead();
        key_.AskToRead();
    }
    const auto now = WatchedFile::Clock::now();
    // Both are called before either result is tested: Due also records its look, and a
    // short-circuit would skip the key's.
    const bool certificateDue = certificate_.Due(now);
    const bool keyDue = key_.Due(now);
    if (!certificateDue && !keyDue) {
        if (asked) {
            log_(
                "the TLS certificate and key are read again once they have stood still for a "
                "second");
        }
        return;
    }
    Take();
}

void TlsIdentity::Configure(const std::string& certificate, const std::string& key) {
    if (certificate == certificate_.Path() && key == key_.Path()) {
        Reload(true);
        return;
    }
    // The new paths stay watched even if Take fails, so correcting the files is enough; until then
    // the old context and pin serve.
    certificate_ = WatchedFile(certificate);
    key_ = WatchedFile(key);
    const auto now = WatchedFile::Clock::now();
    certificate_.TakeNow(now);
    key_.TakeNow(now);
    Take();
}

void TlsIdentity::Take() {
    auto loaded = Load(certificate_.Path(), key_.Path());
    if (!certificate_.StillAsLooked() || !key_.StillAsLooked()) {
        return;  // caught while one was written: read once both stand still
    }
    // Marked as taken even when loading failed, so that a bad pair is logged once and tried again
    // only after a change or a request.
    certificate_.TookLastLook();
    key_.TookLastLook();
    if (const auto* problem = std::get_if<std::string>(&loaded)) {
        log_("error: " + *problem + "; new TLS connections keep the key " + pin_);
        return;
    }
    // A TlsChannel shares ownership of its context, so connections already open keep the old one.
    context_ = std::move(std::get<Loaded>(loaded).context);
    pin_ = std::move(std::get<Loaded>(loaded).pin);
    log_("read the TLS certificate " + certificate_.Path() + " and key " + key_.Path() +
         " again: the key's pin is " + pin_);
}

}  // namespace quippet::server
