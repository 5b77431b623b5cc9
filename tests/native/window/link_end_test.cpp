// What the window shows after each end of the chat link, one row per end: the
// line in ChatPane, ConnectButton, LoginButton, the chat controls, the
// connection settings, UsersPane and what still ticks.
#include <functional>
#include <set>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Every row expects these disabled after the end.
constexpr Control kChatControls[] = {Control::InputPane, Control::PollingButton,
                                     Control::SendButton, Control::AwayFlashButton};
// Every row expects these enabled after the end, whether the user, a refused port or the peer
// caused it.
constexpr Control kConnectionSettings[] = {Control::UpgradeButton, Control::PortBox, Control::IdBox,
                                           Control::IpBox, Control::FqdnBox};

// EndCase's callbacks take a LinkEndTest&, while LinkEndTest needs EndCase complete as its
// parameter type; a forward declaration is enough for the reference.
class LinkEndTest;

struct EndCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // Runs before the test sets its starting state, so whatever it does to the buttons and panes
    // is overwritten.
    std::function<void(LinkEndTest&)> before;
    std::function<void(LinkEndTest&)> end;
    // Compared with the end of ChatPane just before its final line break, so the tail of a line is
    // enough, as with " Failed!".
    std::string lastLine;
    std::string caption;
    bool loginEnabled;  // LoginButton and AwaySendButton are enabled before the end
    bool awaySendEnabled;
    // False means the seeded user must still be listed afterwards.
    bool usersPaneEmptied;  // it lists a user before the end
    // A multiset, so two timers with the same interval count as two; an empty one means nothing
    // may tick.
    std::multiset<unsigned> armed;
};

// GoogleTest finds this through EndCase's namespace and prints the row's name instead of its raw
// bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class LinkEndTest : public ConnectedTest, public ::testing::WithParamInterface<EndCase> {
public:
    void LogIn() {
        fe.Click(Control::LoginButton);
        WaitOutTheSend();
    }
    void Disconnect() { fe.Click(Control::ConnectButton); }
    void ConnectAgain() { ClickConnect(); }
    // Runs the front end until the client has closed its own socket too. A timeout is a fatal
    // failure that leaves only this function, so the checks in the test body still run.
    void Drop() {
        peer.CloseConnection();
        ASSERT_TRUE(fe.RunUntil([&] { return fe.OpenSockets().empty(); }, 5000));
    }
    void PointAtARefusedPort() { fe.SetText(Control::PortBox, std::to_string(RefusedPort())); }
};

TEST_P(LinkEndTest, ShowsWhatItsRowSays) {
    const EndCase& c = GetParam();
    c.before(*this);
    // Seeded after the row's preparation, because that may itself end a link: FailedAttempt
    // disconnects first, which by the UserDisconnect row disables both buttons and empties
    // UsersPane.
    fe.Enable(Control::LoginButton, true);
    fe.Enable(Control::AwaySendButton, true);
    fe.SetText(Control::UsersPane, "<Ann> 10.0.0.7 [now]");
    // Emptied so that a line written during preparation can't pass for the one the end writes.
    fe.SetText(Control::ChatPane, "");

    c.end(*this);

    EXPECT_TRUE(Pane(Control::ChatPane).ends_with(c.lastLine + "\r\n")) << Pane(Control::ChatPane);
    EXPECT_EQ(fe.Text(Control::ConnectButton), c.caption);
    EXPECT_TRUE(fe.IsEnabled(Control::ConnectButton));
    EXPECT_EQ(fe.IsEnabled(Control::LoginButton), c.loginEnabled);
    EXPECT_EQ(fe.IsEnabled(Control::AwaySendButton), c.awaySendEnabled);
    for (Control control : kChatControls) {
        EXPECT_FALSE(fe.IsEnabled(control)) << ControlId(control);
    }
    for (Control control : kConnectionSettings) {
        EXPECT_TRUE(fe.IsEnabled(control)) << ControlId(control);
    }
    EXPECT_EQ(Pane(Control::UsersPane).empty(), c.usersPaneEmptied);
    EXPECT_TRUE(fe.OpenSockets().empty());
    EXPECT_EQ(fe.ArmedIntervals(), c.armed);
}

INSTANTIATE_TEST_SUITE_P(Ends, LinkEndTest,
                         ::testing::Values(EndCase{"UserDisconnect",
                                                   [](LinkEndTest& t) { t.LogIn(); },
                                                   [](LinkEndTest& t) { t.Disconnect(); },
                                                   "Disconnected from Server",
                                                   "1. Connect",
                                                   false,
                                                   false,
                                                   true,
                                                   {}},
                                           EndCase{"FailedAttempt",
                                                   [](LinkEndTest& t) {
                                                       // Disconnecting comes first so that the end under
                                                       // test is a fresh attempt, which then meets the
                                                       // refused port.
                                                       t.Disconnect();
                                                       t.PointAtARefusedPort();
                                                   },
                                                   [](LinkEndTest& t) { t.ConnectAgain(); },
                                                   " Failed!",
                                                   "1. Connect",
                                                   true,
                                                   false,
                                                   false,
                                                   {}},
                                           EndCase{"Drop",
                                                   [](LinkEndTest& t) { t.LogIn(); },
                                                   [](LinkEndTest& t) { t.Drop(); },
                                                   "Server Disconnected!",
                                                   "1. Connect",
                                                   true,
                                                   true,
                                                   true,
                                                   {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::testing
