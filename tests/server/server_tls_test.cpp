// The server's TLS listener on loopback sockets, with certificates openssl
// makes for each test: the key's pin, TLS and plain clients in one room, bad
// files at the start and at a reload, old protocols and stalled handshakes.
#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "server/operator_files.h"
#include "tests/server/loopback_client.h"
#include "tests/server/running_server.h"
#include "tests/server/scratch_folder.h"
#include "tests/server/server_process.h"
#include "tests/server/tls_client.h"

namespace quippet::server::testing {
namespace {

using namespace std::chrono_literals;

// What the shell command prints, without its last line end.
std::string Run(const std::string& command) {
    // The pointer closes the pipe on every way out, also when an exception is thrown. The
    // command's exit status is dropped, so callers must judge success by the output.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string output;
    std::array<char, 256> buffer{};
    // fread returns 0 at the end of the output, which ends the loop. Only the bytes that were read
    // are appended, as the buffer has no terminator.
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        output.append(buffer.data(), got);
    }
    // All line ends at the tail are removed, so that callers can compare or test the last
    // characters of the text.
    while (output.ends_with('\n')) {
        output.pop_back();
    }
    return output;
}

// A self-signed certificate NAME.crt and its key NAME.key in the folder.
void MakeCertificate(const ScratchFolder& folder, const std::string& name,
                     const std::string& key = "ec -pkeyopt ec_paramgen_curve:P-256") {
    // "2>&1" brings openssl's complaints into the output for the exception below, and "made" is
    // printed only if openssl succeeds. -nodes leaves the key without a passphrase. The paths are
    // not quoted, so the folder's path must hold no spaces or shell characters.
    const std::string made = Run("openssl req -x509 -newkey " + key + " -nodes -days 2 -subj " +
                                 "/CN=quippet-test -keyout " + folder.Path(name + ".key") +
                                 " -out " + folder.Path(name + ".crt") + " 2>&1 && echo made");
    if (!made.ends_with("made")) {
        throw std::runtime_error("openssl made no certificate: " + made);
    }
}

// The pin as openssl computes it from the certificate.
std::string OpenSslPin(const std::string& certificate) {
    // The pin covers the public key only: it is taken out of the certificate, written as DER,
    // hashed with SHA-256 and encoded in base64. A new certificate for the same key therefore has
    // the same pin.
    return "sha256//" + Run("openssl x509 -in " + certificate +
                            " -pubkey -noout | openssl pkey -pubin -outform der | "
                            "openssl dgst -sha256 -binary | base64");
}

// Only the paths are set here, so MakeCertificate must have written NAME.crt and NAME.key before a
// server starts with these options.
ServerOptions WithTls(const ScratchFolder& folder, const std::string& name) {
    ServerOptions options = QuickOptions();
    options.tlsCert = folder.Path(name + ".crt");
    options.tlsKey = folder.Path(name + ".key");
    return options;
}

// The parameter is what follows -newkey on openssl's command line, so one string can hold a key
// type and its options.
class KeyPinTest : public ::testing::TestWithParam<std::string> {};

TEST_P(KeyPinTest, IsTheOneOpenSslComputesFromTheCertificate) {
    ScratchFolder folder;
    MakeCertificate(folder, "server", GetParam());
    // No key file is given, because the certificate already holds the public key that the pin is
    // made from.
    ServerProcess printed({"--tls-cert", folder.Path("server.crt"), "--print-key-pin"});
    EXPECT_EQ(printed.WaitForExit(), 0);
    const std::string pin = OpenSslPin(folder.Path("server.crt"));
    // "sha256//" has 8 characters. The 32 bytes of a SHA-256 hash make 11 groups of 4 characters
    // in base64, padding included, which is 44.
    EXPECT_EQ(pin.size(), 8u + 44u) << pin;
    EXPECT_EQ(printed.Output(), pin + "\n");
    EXPECT_EQ(printed.Error(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPinTest,
                         ::testing::Values("ec -pkeyopt ec_paramgen_curve:P-256", "rsa:2048"));

TEST(ServerTls, ATlsClientAndAPlainClientChatTogether) {
    ScratchFolder folder;
    MakeCertificate(folder, "server");
    RunningServer server(WithTls(folder, "server"));
    TlsClient ann(server.TlsPort());
    ASSERT_EQ(ann.HandshakeProblem(), "");
    EXPECT_EQ(ann.ServerKeyPin(), OpenSslPin(folder.Path("server.crt")));
    // Nobody has spoken yet, so the history is empty and the whole greeting can be compared
    // exactly.
    EXPECT_EQ(ann.Login("Ann"),
              "Start of History Buffer\r\nEnd of History Buffer\r\n<Ann> just Logged In!");
    LoopbackClient bob(server.Port());
    bob.Login("Bob");
    ann.WaitFor("<Bob> just Logged In!");

    // One line goes each way, so the relay is tested from TLS to plain and from plain to TLS.
    ann.Send("<Ann> over TLS");
    EXPECT_TRUE(bob.WaitFor("<Ann> over TLS").ends_with("<Ann> over TLS"));
    bob.Send("<Bob> in the clear");
    EXPECT_TRUE(ann.WaitFor("<Bob> in the clear").ends_with("<Bob> in the clear"));
    server.WaitForLog("connect #1 from 127.0.0.1:");
    // Ann connected first, so #1 is the TLS connection, and its log line has to say so.
    EXPECT_NE(server.WaitForLog("connect #1 ").find(" over TLS"), std::string::npos);
}

TEST(ServerTls, ARefusedTlsClientIsToldWhyAndClosedWithTlssOwnClose) {
    ScratchFolder folder;
    MakeCertificate(folder, "server");
    ServerOptions options = WithTls(folder, "server");
    // Ann takes the only place through the plain port. The TLS client is then refused, which shows
    // that one limit covers both ports.
    options.room.maxClients = 1;
    RunningServer server(options);
    LoopbackClient ann(server.Port());
    ann.Login("Ann");
    TlsClient refused(server.TlsPort());
    ASSERT_EQ(refused.HandshakeProblem(), "");
    EXPECT_EQ(refused.WaitForClose(), "Refused: the server is full. Please try again later.");
    // The close_notify tells a TLS client that the stream ended on purpose and was not cut off on
    // the way.
    EXPECT_TRUE(refused.ClosedCleanly()) << "the server sent its close_notify";
}

TEST(ServerTls, ABadCertificateOrKeyKeepsTheServerFromStarting) {
    ScratchFolder folder;
    MakeCertificate(folder, "server");
    MakeCertificate(folder, "other");
    folder.Write("garbage.crt", "not a certificate\n");
    // Tries to start a server with the two files and returns the reason for the refusal. If the
    // server starts, it is destroyed at once and the text "it started" fails the comparison. Other
    // kinds of exceptions are not caught and fail the test.
    const auto problem = [&](const std::string& certificate, const std::string& key) {
        ServerOptions options = QuickOptions();
        options.tlsCert = folder.Path(certificate);
        options.tlsKey = folder.Path(key);
        try {
            RunningServer server(options);
        } catch (const FileProblem& refused) {
            return std::string(refused.what());
        }
        return std::string("it started");
    };
    EXPECT_EQ(problem("garbage.crt", "server.key"), "cannot take the TLS certificate " +
                                                        folder.Path("garbage.crt") +
                                                        ": no PEM certificate in it");
    EXPECT_EQ(problem("missing.crt", "server.key"), "cannot take the TLS certificate " +
                                                        folder.Path("missing.crt") +
                                                        ": No such file or directory");
    // Each of these files is good on its own, but the key belongs to the other certificate.
    EXPECT_EQ(problem("server.crt", "other.key"),
              "cannot take the TLS key " + folder.Path("other.key") +
                  ": key values mismatch (x509 certificate routines)");
    EXPECT_NE(problem("server.crt", "garbage.crt").find("cannot take the TLS key"),
              std::string::npos);
}

TEST(ServerTls, AReloadTakesAGoodNewPairForNewConnectionsAndKeepsTheOldOneForABadOne) {
    ScratchFolder folder;
    MakeCertificate(folder, "server");
    MakeCertificate(folder, "next");
    RunningServer server(WithTls(folder, "server"));
    const std::string first = OpenSslPin(folder.Path("server.crt"));
    TlsClient before(server.TlsPort());
    before.Login("Before");

    // The text begins like a PEM certificate but has no end line, so it cannot be loaded.
    folder.Write("server.crt", "-----BEGIN CERTIFICATE-----\nbroken\n");
    std::this_thread::sleep_for(1100ms);  // the file has stood still
    server.Reload();
    // The wait puts the next connection after the server's decision about the bad file, so its pin
    // shows what the reload led to.
    server.WaitForLog("new TLS connections keep the key " + first);
    TlsClient during(server.TlsPort());
    ASSERT_EQ(during.HandshakeProblem(), "");
    EXPECT_EQ(during.ServerKeyPin(), first);

    // Both files are replaced before the one reload. With only one of them changed, the
    // certificate and the key would not match and the pair would be refused.
    folder.Write("server.crt", folder.Read("next.crt"));
    folder.Write("server.key", folder.Read("next.key"));
    std::this_thread::sleep_for(1100ms);
    server.Reload();
    const std::string next = OpenSslPin(folder.Path("next.crt"));
    server.WaitForLog("the key's pin is " + next);
    TlsClient after(server.TlsPort());
    EXPECT_EQ(after.ServerKeyPin(), next);
    // This client connected under the first key, and its connection must outlive both reloads.
    before.Send("<Before> still here");
    before.WaitFor("<Before> still here");
}

TEST(ServerTls, RefusesTls11) {
    ScratchFolder folder;
    MakeCertificate(folder, "server");
    RunningServer server(WithTls(folder, "server"));
    TlsClient old(server.TlsPort(), TLS1_1_VERSION);
    EXPECT_NE(old.HandshakeProblem(), "");
    // The server has to log the failure as well, not just the client.
    server.WaitForLog("TLS handshake failed");
    // The same server accepts TLS 1.2, so the failure above comes from the version and not from
    // the certificate or the setup.
    TlsClient current(server.TlsPort(), TLS1_2_VERSION);
    EXPECT_EQ(current.HandshakeProblem(), "");
}

TEST(ServerTls, AClientThatNeverFinishesItsHandshakeIsClosed) {
    ScratchFolder folder;
    MakeCertificate(folder, "server");
    ServerOptions options = WithTls(folder, "server");
    options.tlsHandshakeTimeout = 300ms;  // ten seconds as shipped
    RunningServer server(options);
    // A plain client on the TLS port sends nothing, so the handshake never begins and only the
    // timeout can end the connection.
    LoopbackClient silent(server.TlsPort());
    const auto start = std::chrono::steady_clock::now();
    // No text may arrive, because without a finished handshake there is no encrypted channel to
    // send a reason through.
    EXPECT_EQ(silent.WaitForClose(), "");
    // Five seconds leave a slow machine plenty of room over the 300 ms, yet stay below the usual
    // ten, so the option set above must have taken effect.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    server.WaitForLog("close #1: TLS handshake failed: Connection timed out");
}

}  // namespace
}  // namespace quippet::server::testing
