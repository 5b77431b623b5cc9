// Connecting to a real loopback listener, refused ports, bad addresses and
// host names, and disconnecting.
#include <functional>
#include <set>

#include "client_fixture.h"
#include "loopback_peer.h"

namespace quippet::testing {
namespace {

// Clicks the connect button against a listener on this machine and reads the outcome from the chat
// pane, the button's caption, the open sockets and the armed timers. Connect fills the three
// address boxes before it clicks, because the attempt takes its target from them, and the attempt
// is over when it returns. Failed attempts and a disconnect must end in the same closed state,
// which ExpectClosedControls checks. Time is the front end's own clock, read with fe.Now.
class ConnectTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // Drops whatever start-up wrote, so that tests can compare the whole pane and not just its
        // end. It has to follow the base class's SetUp for that reason.
        fe.SetText(Control::ChatPane, "");
    }

    // With an empty fqdn the address in IpBox is used as typed. With a name, the name wins and the
    // address it resolves to replaces the text in IpBox.
    void Connect(const std::string& ip, const std::string& port, const std::string& fqdn = "") {
        fe.SetText(Control::IpBox, ip);
        fe.SetText(Control::PortBox, port);
        fe.SetText(Control::FqdnBox, fqdn);
        ClickConnect();
    }

    // The whole text of a failed attempt that used no host name: one heading, five numbered tries
    // and one closing line. Comparing all of it also catches a sixth try or a repeated heading.
    std::string FailureLines(const std::string& ip, const std::string& port) {
        std::string lines = "Attempting to connect to " + ip + "\r\non Port " + port + "\r\n";
        for (int i = 1; i <= 5; ++i) {
            lines += "Connect try # " + std::to_string(i) + "\r\n";
        }
        return lines + "Connection to " + ip + "\r\non Port " + port + " Failed!\r\n";
    }

    // LoginButton is left out on purpose of the list, since the two ways of getting here differ: a
    // failed attempt leaves it alone, while a disconnect disables it.
    void ExpectClosedControls() {
        for (Control c : {Control::InputPane, Control::AwaySendButton, Control::PollingButton,
                          Control::SendButton, Control::AwayFlashButton}) {
            EXPECT_FALSE(fe.IsEnabled(c)) << ControlId(c);
        }
        EXPECT_TRUE(fe.IsEnabled(Control::ConnectButton));
        EXPECT_TRUE(fe.OpenSockets().empty());
        EXPECT_FALSE(fe.TimerPending()) << "no poll, keep-alive or watchdog";
    }

    LoopbackPeer peer;
};

TEST_F(ConnectTest, AcceptedConnectionOpensWithOneTryAndArmsTheTimers) {
    const std::string port = std::to_string(peer.Port());
    const auto before = fe.Now();
    Connect("127.0.0.1", port);

    EXPECT_EQ(Pane(Control::ChatPane), "Attempting to connect to 127.0.0.1\r\non Port " + port +
                                           "\r\nConnect try # 1\r\nConnected!\r\n");
    EXPECT_EQ(fe.Now() - before, 2000u) << "a one-second wait before and after the first test";
    // The peer's side confirms the connection, so the test does not rest on the client's own
    // messages.
    EXPECT_TRUE(peer.Accept());
    EXPECT_EQ(fe.OpenSockets().size(), 1u);
    EXPECT_EQ(fe.Text(Control::ConnectButton), "Disconnect");
    EXPECT_TRUE(fe.IsEnabled(Control::ConnectButton));
    EXPECT_TRUE(fe.IsEnabled(Control::LoginButton));
    // A multiset compares intervals without regard to order but still counts repeats, so a second
    // timer of 1000 ms would fail here.
    EXPECT_EQ(fe.ArmedIntervals(), (std::multiset<unsigned>{1000, 30000}))
        << "the status clock and the logon watchdog; nothing polls";
}

TEST_F(ConnectTest, RefusedConnectionMakesFiveTriesAndFails) {
    const std::string port = std::to_string(RefusedPort());
    fe.Enable(Control::LoginButton, true);  // a failed attempt leaves it as it was
    Connect("127.0.0.1", port);

    EXPECT_EQ(Pane(Control::ChatPane), FailureLines("127.0.0.1", port));
    EXPECT_EQ(fe.Text(Control::ConnectButton), "1. CONNECT");
    // This can tell an untouched button from a disabled one only because the test enabled it
    // before the attempt.
    EXPECT_TRUE(fe.IsEnabled(Control::LoginButton));
    EXPECT_TRUE(fe.OpenSockets().empty()) << "the socket is closed";
    ExpectClosedControls();
}

struct AttemptCase {
    const char* name;
    std::string ip;
    // A function and not a text, because the cases are built before any test has a listener; the
    // test passes in the real port when it runs.
    std::function<std::string(std::uint16_t)> port;
    std::string fqdn;
    bool connects;
    std::string ipAfter;  // IpBox after the attempt
};

// googletest calls this to show a parameter. Without it the struct would be printed as raw bytes.
void PrintTo(const AttemptCase& c, std::ostream* os) { *os << c.name; }

class AttemptTest : public ConnectTest, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(AttemptTest, ConnectsOnlyToAResolvedAddressAndANumericPort) {
    const AttemptCase& c = GetParam();
    Connect(c.ip, c.port(peer.Port()), c.fqdn);
    EXPECT_EQ(fe.OpenSockets().size(), c.connects ? 1u : 0u);
    EXPECT_EQ(fe.Text(Control::ConnectButton), c.connects ? "Disconnect" : "1. CONNECT");
    EXPECT_EQ(fe.Text(Control::IpBox), c.ipAfter);
    const std::string pane = Pane(Control::ChatPane);
    if (!c.fqdn.empty()) {
        // rfind with position 0 asks whether the pane starts with this text. An attempt by name
        // begins with an extra line break and gives the resolved address; for FqdnUnresolvable
        // ipAfter is empty, so the line ends right after "to ".
        EXPECT_EQ(pane.rfind("\r\nAttempting to connect to " + c.ipAfter + "\r\n", 0), 0u) << pane;
    }
    if (!c.connects) {
        // Even a port without digits or an empty address goes through all five tries before the
        // attempt gives up.
        EXPECT_NE(pane.find("Connect try # 5\r\nConnection to "), std::string::npos) << pane;
        ExpectClosedControls();
    }
}

const auto kPeerPort = [](std::uint16_t port) { return std::to_string(port); };

INSTANTIATE_TEST_SUITE_P(
    Attempts, AttemptTest,
    ::testing::Values(
        AttemptCase{"PortWithTrailingBlank", "127.0.0.1",
                    [](std::uint16_t p) { return std::to_string(p) + " "; }, "", true, "127.0.0.1"},
        AttemptCase{"AddressWithBlanksAround", " 127.0.0.1\t", kPeerPort, "", true, " 127.0.0.1\t"},
        AttemptCase{"PortWithoutDigits", "127.0.0.1", [](std::uint16_t) { return "abc"; }, "",
                    false, "127.0.0.1"},
        AttemptCase{"HostNameInIpBox", "localhost", kPeerPort, "", false, "localhost"},
        AttemptCase{"EmptyAddress", "", kPeerPort, "", false, ""},
        AttemptCase{"FqdnResolved", "10.1.2.3", kPeerPort, "localhost", true, "127.0.0.1"},
        AttemptCase{"FqdnTrimmed", "", kPeerPort, "  localhost ", true, "127.0.0.1"},
        AttemptCase{"FqdnUnresolvable", "127.0.0.1", kPeerPort, "no-such-host.invalid", false, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConnectTest, DisconnectClosesStopsTheTimersAndOffersTheSettingsAgain) {
    const std::string port = std::to_string(peer.Port());
    Connect("127.0.0.1", port);
    // The same button connects and disconnects. If the first attempt had failed, the click below
    // would start another one, so the test stops here.
    ASSERT_EQ(fe.Text(Control::ConnectButton), "Disconnect");
    fe.RunFor(300);  // a few polls disable the connection settings
    EXPECT_FALSE(fe.IsEnabled(Control::IpBox));
    // Gives the user list something to lose, so that finding it empty later means the disconnect
    // cleared it.
    fe.SetText(Control::UsersPane, "<Ann> 10.0.0.7 [now]");
    fe.SetText(Control::ChatPane, "");

    fe.Click(Control::ConnectButton);

    EXPECT_EQ(Pane(Control::ChatPane), "Disconnected from Server\r\n");
    // The caption after a disconnect is "1. Connect", while a failed attempt leaves "1. CONNECT";
    // the two differ in case and are compared exactly.
    EXPECT_EQ(fe.Text(Control::ConnectButton), "1. Connect");
    EXPECT_FALSE(fe.IsEnabled(Control::LoginButton));
    EXPECT_EQ(Pane(Control::UsersPane), "");
    for (Control c : {Control::UpgradeButton, Control::PortBox, Control::IdBox, Control::IpBox,
                      Control::FqdnBox}) {
        EXPECT_TRUE(fe.IsEnabled(c)) << ControlId(c);
    }
    ExpectClosedControls();
    EXPECT_FALSE(fe.TimerPending());

    // The peer sees the connection end; nothing was sent to it.
    EXPECT_TRUE(peer.Received().empty());

    // The next attempt counts its tries from 1 again.
    fe.SetText(Control::ChatPane, "");
    // The boxes still hold the address and port from the first attempt, and the pane was just
    // emptied, so "# 1" can come only from this second one.
    ClickConnect();
    EXPECT_NE(Pane(Control::ChatPane).find("Connect try # 1\r\nConnected!"), std::string::npos);
}

TEST_F(ConnectTest, ASlowNameLookUpLeavesTheWindowAnsweringAndTheAttemptWaitsForIt) {
    fe.elsewhereDelayMs = 3000;
    std::string ipBoxWhileLookingUp;
    fe.Post([&] { ipBoxWhileLookingUp = fe.Text(Control::IpBox); });
    const std::uint64_t start = fe.Now();
    Connect("10.1.2.3", std::to_string(peer.Port()), "localhost");

    EXPECT_EQ(ipBoxWhileLookingUp, "10.1.2.3") << "the GUI thread ran before the answer came";
    EXPECT_GE(fe.Now() - start, 3000u);
    EXPECT_EQ(fe.Text(Control::IpBox), "127.0.0.1");
    EXPECT_EQ(Pane(Control::ChatPane).rfind("\r\nAttempting to connect to 127.0.0.1\r\n", 0), 0u);
    EXPECT_EQ(fe.OpenSockets().size(), 1u);
}

TEST_F(ConnectTest, ConnectButtonIsDisabledWhileTheAttemptRuns) {
    // Starts as false, so the test also fails if the posted check never gets to run during the
    // attempt.
    bool disabledDuringAttempt = false;
    fe.Post([&] { disabledDuringAttempt = !fe.IsEnabled(Control::ConnectButton); });
    Connect("127.0.0.1", std::to_string(peer.Port()));
    EXPECT_TRUE(disabledDuringAttempt);
    EXPECT_TRUE(fe.IsEnabled(Control::ConnectButton));
}

}  // namespace
}  // namespace quippet::testing
