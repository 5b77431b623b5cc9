// F6 and Shift+F6 take the focus round the controls a user types or reads in.
#include <vector>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

class FocusOrderTest : public ClientTest {
protected:
    // Where the focus goes at each press, from wherever it is.
    std::vector<Control> Presses(int count, bool shift = false) {
        std::vector<Control> visited;
        fe.held.shift = shift;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(fe.KeyDown(fe.focus.value_or(Control::MainWindow), Key::F6))
                << "the control must not see F6";
            visited.push_back(fe.focus.value_or(Control::Count));
        }
        fe.held.shift = false;
        return visited;
    }
};

// InputPane waits for the login, disabled: F6 passes it.
TEST_F(FocusOrderTest, F6GoesRoundTopToBottomLeftToRight) {
    fe.Focus(Control::IpBox);
    EXPECT_EQ(Presses(8),
              (std::vector<Control>{Control::IdBox, Control::UsersPane, Control::PortBox,
                                    Control::FqdnBox, Control::AwayBox, Control::ChatPane,
                                    Control::IpBox, Control::IdBox}));
}

TEST_F(FocusOrderTest, ShiftF6GoesRoundTheOtherWay) {
    fe.Focus(Control::IpBox);
    EXPECT_EQ(Presses(3, true),
              (std::vector<Control>{Control::ChatPane, Control::AwayBox, Control::FqdnBox}));
}

// Logged in: the connection boxes are disabled and InputPane takes the keys.
TEST_F(FocusOrderTest, DisabledControlsArePassedOver) {
    for (Control box : {Control::IpBox, Control::IdBox, Control::PortBox, Control::FqdnBox}) {
        fe.Enable(box, false);
    }
    fe.Enable(Control::InputPane, true);
    fe.Focus(Control::InputPane);
    EXPECT_EQ(Presses(5),
              (std::vector<Control>{Control::UsersPane, Control::AwayBox, Control::ChatPane,
                                    Control::InputPane, Control::UsersPane}));
}

TEST_F(FocusOrderTest, FromAButtonForwardStartsAtTheTopAndBackAtTheBottom) {
    fe.Focus(Control::ConnectButton);
    EXPECT_EQ(Presses(1), (std::vector<Control>{Control::IpBox}));
    fe.Focus(Control::ConnectButton);
    EXPECT_EQ(Presses(1, true), (std::vector<Control>{Control::ChatPane}));
}

// InputPane, disabled until the login, cannot take the focus it is given at
// start: the keys go to MainWindow itself.
TEST_F(FocusOrderTest, AtTheStartF6FromTheWindowGoesToTheFirst) {
    ASSERT_FALSE(fe.focus.has_value());
    EXPECT_EQ(Presses(2), (std::vector<Control>{Control::IpBox, Control::IdBox}));
}

TEST_F(FocusOrderTest, TabStaysWithTheControl) {
    fe.Focus(Control::IdBox);
    EXPECT_FALSE(fe.KeyDown(Control::IdBox, Key::Other));
    EXPECT_EQ(fe.focus, Control::IdBox);
}

}  // namespace
}  // namespace quippet::testing
