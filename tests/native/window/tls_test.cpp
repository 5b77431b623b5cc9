// The TLS link as the user sees it, to a TLS server on loopback: the key
// trusted at the first connection (Yes keeps it, No closes), the keys
// remembered for each server and the one quippet.cfg configures, a key that
// is not the pinned one (the server gets nothing), a plain server on the TLS
// port, the reconnect's check and the file of trusted keys read as a settings
// file is read.
#include <string>
#include <vector>

#include "client_fixture.h"
#include "loopback_peer.h"
#include "tls_loopback_peer.h"

namespace quippet::testing {
namespace {

// Connects the client to real TLS and plain peers and compares the complete text of ChatPane with
// text built from the peer's own port and key. A test writes quippet.cfg and perhaps
// quippet_pins.txt, calls Start, then ConnectTo, which returns once the attempt is over. The pane
// then holds the attempt, any complaints about the file of keys, and either the encrypted line or
// a reason followed by the failure. Received() on the server proves what was or was not sent, and
// the list of message boxes proves whether the user was asked. TlsReconnectTest begins where a
// login has already succeeded.
const std::string kHeader =
    "# The keys of the servers quippet trusted: one line ADDRESS:PORT = KEY per server.\r\n"
    "# Remove a server's line to be asked again at its next connection.\r\n";
// A pin no test server has.
const std::string kOtherPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

// The steps and expected texts the TLS tests share. The texts are built from the running server,
// because its port and pin are not written down in the tests.
class TlsTest : public ClientTest {
protected:
    // Each test starts the client itself, with the files it chooses.
    void SetUp() override {}
    // The options must be written before StartUp. Clearing ChatPane afterwards removes the
    // greeting, so a test can compare the whole pane with what the connection wrote. The default
    // turns TLS on and configures no pin.
    void Start(const std::string& options = "UseTls = 1\r\n") {
        PutFile("quippet.cfg", options);
        client.StartUp();
        fe.SetText(Control::ChatPane, "");
    }
    // May be called before or after Start, because the client reads this file when it connects:
    // TwoServersEachKeepTheirOwnKey replaces it while the client is running.
    void PutPins(const std::string& text) { PutFile("quippet_pins.txt", text); }
    // Empty when there is no file, which is different from a file without text. Tests use this to
    // show that nothing was kept.
    std::optional<std::string> Pins() const { return fe.File(InProgramFolder("quippet_pins.txt")); }

    // Clicks "1. CONNECT" to `server` and runs until the attempt has ended
    // either way.
    void ConnectTo(const ServerEnd& server) {
        fe.SetText(Control::PortBox, std::to_string(server.Port()));
        fe.Click(Control::ConnectButton);
        // The button is disabled while an attempt runs, so its return marks the end, good or bad.
        // The limit of 15000 ms leaves room for the slowest case here, 12000 ms. A failed ASSERT
        // leaves only this helper and the calling test goes on, so tests check the outcome
        // themselves.
        ASSERT_TRUE(fe.RunUntil([&] { return fe.IsEnabled(Control::ConnectButton); }, 15000, 50))
            << "the attempt never ended";
    }
    // Clicks the same button as ConnectTo, so it must be called only while connected; otherwise it
    // would start an attempt. The pane is cleared so that the next connection's text can be
    // compared alone.
    void Disconnect() {
        fe.Click(Control::ConnectButton);
        fe.SetText(Control::ChatPane, "");
    }
    // Goes by the button's label, which returns to "1. CONNECT" after a failed attempt.
    bool Connected() { return fe.Text(Control::ConnectButton) == "Disconnect"; }

    // The ADDRESS:PORT form, which is both the name in the file of keys and the way messages name
    // the server.
    static std::string Server(const ServerEnd& server) {
        return "127.0.0.1:" + std::to_string(server.Port());
    }
    // Holds just one try, so comparing the whole pane also shows that no second try was announced.
    static std::string Attempt(const ServerEnd& server) {
        return "Attempting to connect to 127.0.0.1\r\non Port " + std::to_string(server.Port()) +
               "\r\nConnect try # 1\r\n";
    }
    static std::string Encrypted(TlsLoopbackPeer& server, const char* protocol = "TLS 1.3") {
        return "Connected!\r\nEncrypted (" + std::string(protocol) + "), server key " +
               server.Pin() + "\r\n";
    }
    static std::string Failed(const ServerEnd& server) {
        return "Connection to 127.0.0.1\r\non Port " + std::to_string(server.Port()) +
               " Failed!\r\n";
    }
    static std::string Question(TlsLoopbackPeer& server) {
        return "The server " + Server(server) + " is new to quippet. Its key is\r\n\r\n" +
               server.Pin() +
               "\r\n\r\nIs that the key its operator gave you? Yes trusts it from now on "
               "(quippet_pins.txt keeps it); No closes the connection.";
    }
    // What ChatPane says of a key no pin of the server names: the pin kept
    // `where`, and what to change if the key changed on purpose.
    static std::string NotPinned(TlsLoopbackPeer& server, const std::string& where,
                                 const std::string& mend) {
        return "The key of the server " + Server(server) +
               " is not the pinned one - the connection is closed, nothing was sent!\r\n" +
               "Its key:    " + server.Pin() + "\r\nPinned key: " + kOtherPin + " (" + where +
               ")\r\nIf its key changed on purpose, " + mend + ".\r\n";
    }
    // The LOGIN click; runs until the server has the login.
    bool LogIn(TlsLoopbackPeer& server) {
        // Received() keeps growing over the life of the server, connections included, so only what
        // comes after this point is compared. The result is false if nothing arrives within 2000
        // ms or if the new text is anything but the login.
        const std::size_t before = server.Received().size();
        fe.Click(Control::LoginButton);
        return fe.RunUntil([&] { return server.Received().size() > before; }, 2000, 10) &&
               server.Received().substr(before) == "<Visitor> /LOGIN";
    }
};

TEST_F(TlsTest, AtTheFirstConnectionYesTrustsTheKeyAndKeepsItForTheServer) {
    // A server limited to TLS 1.2 shows that the client accepts that version and names the one
    // really agreed. The other tests expect TLS 1.3.
    TlsLoopbackPeer server({.tls12Only = true});
    Start();
    fe.messageBoxAnswers.push_back(MessageBoxAnswer::Yes);
    ConnectTo(server);

    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].owner, Control::MainWindow);
    EXPECT_EQ(fe.messageBoxes[0].text, Question(server));
    EXPECT_EQ(fe.messageBoxes[0].caption, "quippet");
    EXPECT_EQ(fe.messageBoxes[0].kind, MessageBoxKind::YesNo);
    EXPECT_EQ(Pane(Control::ChatPane), Attempt(server) + Encrypted(server, "TLS 1.2"));
    // The file did not exist, so the client writes the header along with the first key.
    EXPECT_EQ(Pins(), kHeader + Server(server) + " = " + server.Pin() + "\r\n");
    EXPECT_EQ(server.Received(), "") << "nothing before the login";
    EXPECT_TRUE(LogIn(server));

    Disconnect();
    // The second connection finds the key in the file. The count of message boxes covers the whole
    // test, so it must stay at 1.
    ConnectTo(server);
    EXPECT_TRUE(Connected());
    EXPECT_EQ(fe.messageBoxes.size(), 1u) << "a kept key is not asked about again";
    EXPECT_EQ(Pane(Control::ChatPane), Attempt(server) + Encrypted(server, "TLS 1.2"));
}

TEST_F(TlsTest, AtTheFirstConnectionNoClosesItAndKeepsNothing) {
    TlsLoopbackPeer server;
    Start();
    // No answer is queued here, so the test relies on the front end answering No when the queue is
    // empty.
    ConnectTo(server);

    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(Pane(Control::ChatPane), Attempt(server) + "The key of the server " + Server(server) +
                                           " was not trusted - the connection is closed, "
                                           "nothing was sent\r\n" +
                                           Failed(server));
    // Not even the header may be written when the user refuses.
    EXPECT_FALSE(Pins().has_value());
    EXPECT_EQ(fe.Text(Control::ConnectButton), "1. CONNECT");
    // The connection and its handshake came about, yet the client must end up as if unconnected:
    // login off, socket closed.
    EXPECT_FALSE(fe.IsEnabled(Control::LoginButton));
    EXPECT_TRUE(fe.OpenSockets().empty());
    EXPECT_EQ(server.Received(), "");
}

// One way for a server's key to be known beforehand. The contents of both files are functions,
// because the port and the pin exist only once the test has its server.
struct PinnedCase {
    const char* name;
    // quippet.cfg and the file of trusted keys for a server of that name and pin.
    std::function<std::string(const std::string& pin)> options;
    // An empty result means that no file is written.
    std::function<std::string(const std::string& server, const std::string& pin)> pins;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of PinnedCase. It
// prints the case's name in place of the raw bytes.
void PrintTo(const PinnedCase& c, std::ostream* os) { *os << c.name; }

// Joins the helpers of TlsTest with the case given by GetParam().
class PinnedTest : public TlsTest, public ::testing::WithParamInterface<PinnedCase> {};

TEST_P(PinnedTest, AKeyPinnedConnectsWithoutAsking) {
    TlsLoopbackPeer server;
    // The file is left out altogether when the case has no pins, so the Configured case runs
    // without one.
    if (const std::string pins = GetParam().pins(Server(server), server.Pin()); !pins.empty()) {
        PutPins(pins);
    }
    Start(GetParam().options(server.Pin()));
    ConnectTo(server);
    EXPECT_TRUE(fe.messageBoxes.empty());
    EXPECT_EQ(Pane(Control::ChatPane), Attempt(server) + Encrypted(server));
    EXPECT_TRUE(LogIn(server));
}

// Ignores the pin but still turns TLS on, since Start's default does not apply when options are
// passed.
const auto kNoOptions = [](const std::string&) { return std::string("UseTls = 1\r\n"); };
const auto kNoPins = [](const std::string&, const std::string&) { return std::string(); };

// Each case's name becomes the end of its test's name, as in
// Pins/PinnedTest.AKeyPinnedConnectsWithoutAsking/Remembered, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pins, PinnedTest,
    ::testing::Values(
        PinnedCase{"Remembered", kNoOptions,
                   [](const std::string& server, const std::string& pin) {
                       return server + " = " + pin + "\r\n";
                   }},
        PinnedCase{"Configured",
                   [](const std::string& pin) { return "UseTls = 1\r\nServerKeyPin = " + pin; },
                   kNoPins},
        // The configured pin is not this server's, the remembered one is.
        PinnedCase{"RememberedBesideAnotherConfigured",
                   [](const std::string&) { return "UseTls = 1\r\nServerKeyPin = " + kOtherPin; },
                   [](const std::string& server, const std::string& pin) {
                       // The right key comes last, after a comment, a line for another port and a
                       // wrong key for this same server. One matching line is enough, and a wrong
                       // one before it must not end the search. The plain \n and the missing final
                       // line break are part of the case.
                       return "# mine\n127.0.0.1:1 = " + kOtherPin + "\n" + server + " = " +
                              kOtherPin + "\n" + server + " = " + pin;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TlsTest, AKeyThatIsNotTheRememberedOneGetsNothingAndSaysWhichLineToRemove) {
    TlsLoopbackPeer server;
    PutPins(kHeader + Server(server) + " = " + kOtherPin + "\r\n");
    Start();
    ConnectTo(server);
    EXPECT_TRUE(fe.messageBoxes.empty());
    EXPECT_EQ(Pane(Control::ChatPane),
              Attempt(server) +
                  NotPinned(server, "line 3 of quippet_pins.txt",
                            "remove line 3 of quippet_pins.txt and connect again") +
                  Failed(server));
    fe.Click(Control::LoginButton);
    // 70000 ms is as long as AwaitHandshakes allows for a reconnect, so a retry started by the
    // client would show up in the count of handshakes.
    fe.RunFor(70000);
    EXPECT_EQ(server.Received(), "") << "no byte of the login";
    EXPECT_EQ(server.Handshakes(), 1) << "no attempt of its own";
    EXPECT_EQ(Pins(), kHeader + Server(server) + " = " + kOtherPin + "\r\n") << "left as it was";
}

TEST_F(TlsTest, AKeyThatIsNotTheConfiguredOneSaysWhichSettingToChange) {
    TlsLoopbackPeer server;
    // A configured pin that does not match ends the attempt as a wrong key. The server is not
    // treated as a new one, so no file of keys appears either.
    Start("UseTls = 1\r\nServerKeyPin = " + kOtherPin + "\r\n");
    ConnectTo(server);
    EXPECT_EQ(Pane(Control::ChatPane),
              Attempt(server) +
                  NotPinned(server, "ServerKeyPin in quippet.cfg",
                            "set ServerKeyPin in quippet.cfg to its new key, then start quippet "
                            "again") +
                  Failed(server));
    EXPECT_EQ(server.Received(), "");
    EXPECT_FALSE(Pins().has_value());
}

TEST_F(TlsTest, TwoServersEachKeepTheirOwnKey) {
    // Both servers run at once on the same address, so they differ only by port, and the port must
    // be part of what a key is kept under.
    TlsLoopbackPeer first;
    TlsLoopbackPeer second;
    Start();
    // The answers are used up in order, one for each first connection.
    fe.messageBoxAnswers = {MessageBoxAnswer::Yes, MessageBoxAnswer::Yes};
    for (TlsLoopbackPeer* server : {&first, &second}) {
        ConnectTo(*server);
        ASSERT_TRUE(Connected());
        Disconnect();
    }
    EXPECT_EQ(fe.messageBoxes.size(), 2u) << "each server is asked about";
    // The second key is added below the first, and the header is not written again.
    EXPECT_EQ(Pins(), kHeader + Server(first) + " = " + first.Pin() + "\r\n" + Server(second) +
                          " = " + second.Pin() + "\r\n");
    // The reverse order shows that a key is looked up by server and not by its place in the file.
    for (TlsLoopbackPeer* server : {&second, &first}) {
        ConnectTo(*server);
        EXPECT_TRUE(Connected());
        Disconnect();
    }
    EXPECT_EQ(fe.messageBoxes.size(), 2u);

    // The first server's key under the second's name is not the second's.
    PutPins(Server(second) + " = " + first.Pin() + "\r\n");
    // The client is still running, so this also shows that the file is read afresh at the
    // connection and nothing is kept from the earlier one.
    ConnectTo(second);
    EXPECT_FALSE(Connected());
    EXPECT_NE(Pane(Control::ChatPane).find(" is not the pinned one"), std::string::npos);
}

TEST_F(TlsTest, BadLinesOfTheFileOfKeysAreNamedAndTheOthersStillCount) {
    TlsLoopbackPeer server;
    PutPins("nonsense\n" + Server(server) + " = sha256//short\n127.0.0.1 = " + kOtherPin + "\n" +
            Server(server) + " = " + server.Pin());
    Start();
    ConnectTo(server);
    EXPECT_TRUE(fe.messageBoxes.empty());
    // The complaints stand after the attempt, although Start cleared the pane, because the file is
    // read at the connection.
    EXPECT_EQ(Pane(Control::ChatPane),
              Attempt(server) +
                  "Error! quippet_pins.txt line 1: expected Name = value - the line is ignored\r\n"
                  "Error! quippet_pins.txt line 2: the key must be sha256// and 44 characters of "
                  "Base64 - the line is ignored\r\n"
                  "Error! quippet_pins.txt line 3: the server must be an address and a port, as "
                  "192.0.2.7:54538 - the line is ignored\r\n" +
                  Encrypted(server));
}

TEST_F(TlsTest, AKeyTrustedGoesOnALineOfItsOwnAfterTheUsersLastLine) {
    TlsLoopbackPeer server;
    // The text has no final line break. The client must add one first, or the new key would become
    // part of the comment and be lost. A file that already exists gets no header.
    PutPins("# my servers");
    Start();
    fe.messageBoxAnswers.push_back(MessageBoxAnswer::Yes);
    ConnectTo(server);
    EXPECT_EQ(Pins(), "# my servers\r\n" + Server(server) + " = " + server.Pin() + "\r\n");
}

TEST_F(TlsTest, APlainServerThatSaysNothingOnTheTlsPortFailsTenSecondsAfterItsConnection) {
    LoopbackPeer plain;
    Start();
    const auto before = fe.Now();
    ConnectTo(plain);
    // The handshake may take 10000 ms and counts from the connection, so 2000 of the 12000 ms pass
    // before the limit starts.
    EXPECT_EQ(fe.Now() - before, 12000u);
    EXPECT_EQ(
        Pane(Control::ChatPane),
        Attempt(plain) + "No TLS connection to 127.0.0.1 on Port " + std::to_string(plain.Port()) +
            ": no TLS handshake within 10 s - is that the server's TLS port?\r\n" + Failed(plain));
    EXPECT_TRUE(fe.OpenSockets().empty());
    // No timer is left, so no further attempt is waiting to run.
    EXPECT_FALSE(fe.TimerPending());
}

TEST_F(TlsTest, APlainServerThatAnswersOnTheTlsPortFailsAtItsAnswer) {
    LoopbackPeer plain;
    Start();
    // ConnectTo would not return until the attempt was over, but this peer has to answer in the
    // middle of it, so the steps are done by hand.
    fe.SetText(Control::PortBox, std::to_string(plain.Port()));
    fe.Click(Control::ConnectButton);
    // In TLS the client speaks first, so the first bytes to arrive are its opening handshake
    // message. Accept is called within the condition because the connection comes about while the
    // loop runs.
    ASSERT_TRUE(fe.RunUntil([&] { return plain.Accept() && !plain.Received().empty(); }, 5000, 50));
    const auto answered = fe.Now();
    // Plain text is not a TLS record, so the handshake fails as soon as it is read.
    plain.Send("Refused: log in first with <ID> /LOGIN");
    ASSERT_TRUE(fe.RunUntil([&] { return fe.IsEnabled(Control::ConnectButton); }, 5000, 50));
    // Well below the 10 s limit, which proves that the answer ended the attempt and not the
    // timeout.
    EXPECT_LE(fe.Now() - answered, 1000u);
    EXPECT_EQ(
        Pane(Control::ChatPane),
        Attempt(plain) + "No TLS connection to 127.0.0.1 on Port " + std::to_string(plain.Port()) +
            ": the TLS handshake failed - is that the server's TLS port?\r\n" + Failed(plain));
}

// Logged in with the key remembered, the login announced.
class TlsReconnectTest : public TlsTest {
protected:
    // The key is put in the file first, so connecting asks nothing. The order matters: the
    // server's announcement makes the client ask for the users list, and waiting for that exact
    // text leaves no request on its way when a test closes the connection. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        PutPins(Server(server) + " = " + server.Pin() + "\r\n");
        Start();
        ConnectTo(server);
        ASSERT_TRUE(LogIn(server));
        server.Send("<Visitor> just Logged In!");
        ASSERT_TRUE(fe.RunUntil([&] { return server.Received() == kLoggedIn; }, 2000, 10))
            << "the announcement asks for the users list";
        fe.SetText(Control::ChatPane, "");
    }
    // What the server had received by then.
    const std::string kLoggedIn = "<Visitor> /LOGIN<Visitor> /users";
    // Runs the reconnect's waits and tries until the server has had
    // `handshakes` in all.
    bool AwaitHandshakes(int handshakes) {
        // The count includes the handshake made in SetUp, so the first reconnect is number 2.
        return fe.RunUntil([&] { return server.Handshakes() >= handshakes; }, 70000, 250);
    }

    // As a member it is built before SetUp runs, so its port and pin can go into the file of keys.
    TlsLoopbackPeer server;
};

TEST_F(TlsReconnectTest, TheReconnectChecksTheKeyAgainAndLogsInWhenItIsThePinnedOne) {
    server.CloseConnection();
    ASSERT_TRUE(AwaitHandshakes(2));
    // No button is clicked, so the second login is the client's own. It ends the text because this
    // time the server announces nothing and no users list is asked for.
    ASSERT_TRUE(
        fe.RunUntil([&] { return server.Received() == kLoggedIn + "<Visitor> /LOGIN"; }, 5000, 50));
    EXPECT_TRUE(fe.messageBoxes.empty());
    EXPECT_EQ(Pane(Control::ChatPane),
              "\r\nServer Disconnected!\r\n" + Attempt(server) + Encrypted(server));
}

TEST_F(TlsReconnectTest, AReconnectToAKeyThatChangedGetsNothingAndStops) {
    // The key changes before the connection is closed, so the first reconnect already meets the
    // new one. The pin is read after the change for the same reason.
    server.ChangeKey();
    const std::string newPin = server.Pin();
    server.CloseConnection();
    ASSERT_TRUE(AwaitHandshakes(2));
    // Only the end of the status is compared, so the test does not depend on what stands before
    // it.
    ASSERT_TRUE(fe.RunUntil(
        [&] {
            return Status().ends_with(
                "Reconnecting stopped, the server's "
                "key was not accepted");
        },
        5000, 50))
        << Status();
    // Longer than the 70000 ms allowed for a reconnect above, so another try would have raised the
    // count to 3.
    fe.RunFor(120000);
    EXPECT_EQ(server.Handshakes(), 2) << "not tried again";
    // Exactly what was received before the connection closed, so not one byte followed the second
    // handshake.
    EXPECT_EQ(server.Received(), kLoggedIn) << "the new key got no login";
    const std::string pane = Pane(Control::ChatPane);
    EXPECT_NE(pane.find(" is not the pinned one - the connection is closed, nothing was sent!"
                        "\r\nIts key:    " +
                        newPin),
              std::string::npos)
        << pane;
    EXPECT_TRUE(fe.messageBoxes.empty());
}

}  // namespace
}  // namespace quippet::testing
