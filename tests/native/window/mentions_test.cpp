// A line that names the user: drawn in MentionColour in ChatPane, and a call for
// attention while the client is not in front (a flashing taskbar button, or a balloon
// beside the tray icon), unless quippet.cfg turns it off; the user's own lines drawn
// in OwnLineColour.
#include <string>
#include <utility>
#include <vector>

#include "client_fixture.h"
#include "records/client_options.h"
#include "records/text_bound.h"

namespace quippet::testing {
namespace {

using Coloured = std::vector<std::pair<std::string, Colour>>;

class MentionTest : public ConnectedTest {
protected:
    void BeforeStartUp() override {
        // With empty options no quippet.cfg is written, so the plain MentionTest cases run on the
        // default colour and the default call for attention.
        if (!options.empty()) {
            PutFile("quippet.cfg", options);
        }
    }
    void SetUp() override {
        ConnectedTest::SetUp();
        fe.Click(Control::LoginButton);
        WaitOutTheSend();
    }
    const Coloured& ColouredInChat() { return fe.State(Control::ChatPane).colouredTexts; }

    std::string options;
};

TEST_F(MentionTest, ALineThatNamesTheUserIsDrawnInTheMentionColourAndNoOtherIs) {
    // All three lines arrive in one delivery, so the marking has to work line by line. The name is
    // written in lower case here and still matches.
    Deliver("<Cy> hello all\r\n<Bob> are you there, visitor?\r\n<Cy> bye");
    EXPECT_EQ(ColouredInChat(),
              (Coloured{{"<Bob> are you there, visitor?", kDefaultMentionColour}}));
    EXPECT_TRUE(Pane(Control::ChatPane).ends_with("<Cy> bye\r\n")) << "shown as it came";
}

// The user's own line names the user too: it is drawn as the user's, not as
// a mention.
TEST_F(MentionTest, TheUsersOwnLinesAreDrawnInTheirColourAndNeverAsAMention) {
    Deliver("<Bob> hi\r\n<Visitor> I am Visitor\r\n<Bob> Visitor, welcome");
    EXPECT_EQ(ColouredInChat(), (Coloured{{"<Visitor> I am Visitor", kDefaultOwnLineColour},
                                          {"<Bob> Visitor, welcome", kDefaultMentionColour}}));
}

// A block without a line end for thousands of characters goes into the pane
// in lines the pane lays out quickly; the mark stays on the text it marks.
TEST_F(MentionTest, ALongLineGoesInInPiecesWithItsMarkOnItsText) {
    const std::string mention = "<Bob> visitor, " + std::string(600, 'x');
    Deliver("<Cy> " + std::string(300, 'y') + "\r\n" + mention);
    const std::string shown = InPieces("<Cy> " + std::string(300, 'y'), kLongestPaneLine) + "\r\n" +
                              InPieces(mention, kLongestPaneLine) + "\r\n";
    EXPECT_EQ(Pane(Control::ChatPane), shown);
    EXPECT_EQ(ColouredInChat(),
              (Coloured{{InPieces(mention, kLongestPaneLine), kDefaultMentionColour}}));
}

TEST_F(MentionTest, TheServersTextsAreNotMarked) {
    Deliver("*Users on Server*\r\n<Visitor> 127.0.0.1 [now]\r\n<Bob> 10.0.0.2 [now]");
    Deliver(
        "Start of History Buffer\r\n<Visitor> earlier\r\n<Bob> Visitor, yesterday\r\n"
        "End of History Buffer");
    EXPECT_TRUE(ColouredInChat().empty());
}

TEST_F(MentionTest, TheMarkFollowsTheTimeStamp) {
    fe.PressKey(Control::InputPane, Key::F1);
    Deliver("<Bob> Visitor: look");
    // The coloured text begins at the sender, so the time stamp stays outside the mark.
    EXPECT_EQ(ColouredInChat(), (Coloured{{"<Bob> Visitor: look", kDefaultMentionColour}}));
}

TEST_F(MentionTest, InFrontTheClientAsksForNothingMore) {
    Deliver("<Bob> Visitor!");
    EXPECT_TRUE(fe.flashed.empty());
    EXPECT_TRUE(fe.balloons.empty());
}

TEST_F(MentionTest, BehindAnotherProgramItsTaskbarButtonFlashes) {
    // No window is in front from here on. The line without the name comes first, to show that
    // being behind is not enough to flash.
    fe.inFront.reset();
    Deliver("<Cy> no one named here");
    EXPECT_TRUE(fe.flashed.empty());
    Deliver("<Bob> Visitor!");
    EXPECT_EQ(fe.flashed, std::vector<Control>{Control::MainWindow});
    EXPECT_TRUE(fe.balloons.empty());
}

TEST_F(MentionTest, HiddenInTheTrayABalloonNamesWhoMentionedTheUser) {
    fe.CloseBox(Control::MainWindow);
    // Lets work queued by the close box run, so the window is hidden before the line arrives.
    fe.RunFor(0);
    fe.inFront.reset();
    Deliver("<Bob> Visitor, a word please");
    ASSERT_EQ(fe.balloons.size(), 1u);
    EXPECT_EQ(fe.balloons[0].first, "Bob mentioned you");
    EXPECT_EQ(fe.balloons[0].second, "<Bob> Visitor, a word please");
    EXPECT_TRUE(fe.flashed.empty());
}

class MentionOptionsTest : public MentionTest {
protected:
    void BeforeStartUp() override {
        options = "MentionColour = #00FF00\r\nFlashOnMention = 0\r\nOwnLineColour = #123456\r\n";
        MentionTest::BeforeStartUp();
    }
};

TEST_F(MentionOptionsTest, TheColourAndTheCallForAttentionAreTheUsersToSet) {
    fe.inFront.reset();
    Deliver("<Bob> Visitor!\r\n<Visitor> yes?");
    EXPECT_EQ(ColouredInChat(), (Coloured{{"<Bob> Visitor!", Rgb(0, 255, 0)},
                                          {"<Visitor> yes?", Rgb(0x12, 0x34, 0x56)}}));
    EXPECT_TRUE(fe.flashed.empty());
    EXPECT_TRUE(fe.balloons.empty());
}

}  // namespace
}  // namespace quippet::testing
