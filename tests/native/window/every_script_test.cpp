// Text of every script through the client on a Windows-1252 system: lines go
// out by the send rule under the login's ID bytes, an ID the code page lacks
// is refused before the login, what arrives is shown decoded with its
// mentions and links where the pane has them, and the log, the settings file
// and the scratch file keep what older readers read.
#include <string>
#include <utility>
#include <vector>

#include "client_fixture.h"
#include "records/client_options.h"
#include "records/record_files.h"
#include "text/send_rule.h"

namespace quippet::testing {
namespace {

// As typed (UTF-8), and as a Windows-1252 client sends it.
const std::string kCafe = "café";
const std::string kCafe1252 = "caf\xE9";
const std::string kMixed = "Γειά Привет 日本 😀";

class EveryScriptTest : public ConnectedTest {
protected:
    void LogIn() {
        fe.Click(Control::LoginButton);
        WaitOutTheSend();
        Sent();
    }
    void Send(const std::string& text) {
        Type(text);
        fe.Click(Control::SendButton);
        WaitOutTheSend();
    }
};

// A line that fits the code page goes out byte for byte as a single-byte
// client's; any other as UTF-8.
TEST_F(EveryScriptTest, TypedTextGoesOutInTheCodePageWhenItFitsElseAsUtf8) {
    LogIn();
    Send(kCafe);
    EXPECT_EQ(Sent(), "<Visitor> " + kCafe1252);
    Send(kMixed);
    EXPECT_EQ(Sent(), "<Visitor> " + kMixed);
}

TEST_F(EveryScriptTest, AnIdTheCodePageLacksIsRefusedWithALineAndNothingGoesOut) {
    fe.SetText(Control::IdBox, "Анна");
    fe.Click(Control::LoginButton);
    EXPECT_TRUE(Pane(Control::ChatPane).ends_with(std::string(kIdOutsideCodePage) + "\r\n"));
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(fe.IsEnabled(Control::LoginButton)) << "the user may choose another ID";
    EXPECT_FALSE(fe.IsEnabled(Control::InputPane));
}

TEST_F(EveryScriptTest, ACodePagePeersAndAUtf8PeersLinesShowAsTheyWereWritten) {
    Deliver("<Bob> " + kCafe1252 + "\r\n<Cy> " + kMixed);
    EXPECT_EQ(Pane(Control::ChatPane), "<Bob> café\r\n<Cy> " + kMixed + "\r\n");
}

// The mark is placed in the pane's units: the emoji before the line takes
// two, each Cyrillic letter one, though UTF-8 gives them four and two bytes.
TEST_F(EveryScriptTest, AMentionAfterOtherScriptsIsMarkedOnItsOwnLine) {
    LogIn();
    Deliver("<Cy> 😀 Привет\r\n<Bob> visitor, 日本?\r\n<Cy> ok");
    EXPECT_EQ(fe.State(Control::ChatPane).colouredTexts,
              (std::vector<std::pair<std::string, Colour>>{
                  {"<Bob> visitor, 日本?", kDefaultMentionColour}}));
}

TEST_F(EveryScriptTest, ALinkAfterOtherScriptsOpensAsClicked) {
    Deliver("<Cy> 😀 Привет http://example.org/日本 ok");
    // "<Cy> " 5, the emoji 2, a blank, "Привет" 6 and a blank: the link is at 15.
    const long first = 15;
    fe.ClickLink(Control::ChatPane, first, first + 21);
    EXPECT_EQ(fe.openedAddresses, std::vector<std::string>{"http://example.org/日本"});
}

// The log keeps each peer's bytes; Ctrl+J shows them decoded, and Undo takes
// exactly them back out.
TEST_F(EveryScriptTest, TheLogKeepsTheBytesAndCtrlJShowsThemDecoded) {
    fe.ChooseMenuItem(MenuItem::ToggleAutoRecord);
    Deliver("<Bob> " + kCafe1252);
    Deliver("<Cy> " + kMixed);
    EXPECT_EQ(fe.File(InProgramFolder(kLogFile)), "12/21/2011 3:04:05 PM <Bob> " + kCafe1252 +
                                                      "\r\n12/21/2011 3:04:05 PM <Cy> " + kMixed +
                                                      "\r\n");
    const std::string before = Pane(Control::ChatPane);
    fe.PressCtrlKey(Control::InputPane, Key::J);
    EXPECT_EQ(Pane(Control::ChatPane), before + "12/21/2011 3:04:05 PM <Bob> café\r\n" +
                                           "12/21/2011 3:04:05 PM <Cy> " + kMixed + "\r\n");
    fe.Edit(Control::ChatPane, PaneEdit::Undo);
    EXPECT_EQ(Pane(Control::ChatPane), before);
}

struct ScratchCase {
    const char* name;
    std::string selected;
    std::string mark;   // before the file's text
    std::string bytes;  // the selection's in the file
};

class ScratchFileTest : public ClientTest, public ::testing::WithParamInterface<ScratchCase> {};

// Notepad reads a file in the code page, or UTF-8 behind its byte-order mark.
TEST_P(ScratchFileTest, IsInTheCodePageWhenTheSelectionFitsElseUtf8WithAMark) {
    fe.SetText(Control::ChatPane, GetParam().selected);
    fe.SetSelection(Control::ChatPane, 0, -1);
    fe.ChooseMenuItem(MenuItem::SaveScratch);
    const std::string header = "Data saved in " + InProgramFolder(kScratchFile) +
                               "\r\nEdit or SaveAs data below as required!\r\n\r\n";
    EXPECT_EQ(fe.File(InProgramFolder(kScratchFile)), GetParam().mark + header + GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Selections, ScratchFileTest,
                         ::testing::Values(ScratchCase{"FitsTheCodePage", kCafe, "", kCafe1252},
                                           ScratchCase{"OtherScripts", kMixed, "\xEF\xBB\xBF",
                                                       kMixed}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of values the code page holds stays as older clients read it; one
// with others is UTF-8, and both read back as they were.
TEST(EveryScriptSettingsTest, TheSettingsFileRoundTripsInTheCodePageOrInUtf8) {
    for (const std::string& host : {std::string("café.example"), std::string("δοκιμή.例え.jp")}) {
        SCOPED_TRACE(host);
        std::string saved;
        {
            StartedClient first;
            first.fe.SetText(Control::FqdnBox, host);
            first.fe.SetText(Control::IdBox, "José");
            first.fe.ChooseMenuItem(MenuItem::SaveDefaults);
            saved = first.Settings().value_or("");
        }
        const bool fits = host == "café.example";
        EXPECT_NE(saved.find(fits ? "Jos\xE9\r\n" : "José\r\n"), std::string::npos)
            << "every text in the code page, or every one in UTF-8";
        StartedClient second(saved);
        EXPECT_EQ(second.fe.Text(Control::FqdnBox), host);
        EXPECT_EQ(second.fe.Text(Control::IdBox), "José");
    }
}

}  // namespace
}  // namespace quippet::testing
