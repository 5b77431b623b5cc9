// The outside actions of the real client under Wine: each program it starts
// and each address it opens reaches a recorder, in the test's own session.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "actions/outside_world.h"
#include "driver/client.h"
#include "driver/message_box.h"
#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/wait.h"
#include "quippet_version.h"

namespace quippet::driver {
namespace {

// Gives each test a client of its own, running in a fresh folder. The test puts recorders there
// under the names of the programs the client will look for, operates the client's controls, and
// reads from the log what was started.
class OutsideActionsTest : public ::testing::Test {
protected:
    // The client starts here and not in the constructor, so a derived fixture can prepare the
    // system first. By now the log member has set its environment variable, which the client
    // inherits and hands on to the recorders it starts.
    void SetUp() override {
        client_.emplace(Program::Start(folder.CopyProgram(kClientProgram)));
        main = WaitForMainWindow(client_->Id());
        ASSERT_TRUE(main);
    }
    // Copies the recorder in under the name `name`.
    std::filesystem::path Recorder(std::string_view name = kRecorderProgram) {
        // Copied under its own name first and then renamed, so a second call with another name
        // makes a second recorder.
        const std::filesystem::path recorder = folder.CopyProgram(kRecorderProgram);
        if (name == kRecorderProgram) {
            return recorder;
        }
        std::filesystem::rename(recorder, folder / name);
        return folder / name;
    }
    // Inside this class the plain name Control means this method, so the parameter's type is
    // qualified. Before "::" the lookup passes over functions, which is why Control::ChatPane
    // still reaches the type.
    Window Control(quippet::Control c) const { return ControlOf(main, c); }
    std::string Chat() const { return Control(Control::ChatPane).Text(); }
    bool ChatEndsWith(std::string_view tail) const {
        return WaitUntil([&] { return Chat().ends_with(tail); });
    }
    // Expects a box captioned "quippet" with this text, and answers it.
    void ExpectBox(std::string_view text) {
        // A failed ASSERT leaves only this method; the calling test goes on.
        const Window box = WaitForMessageBox(client_->Id(), "quippet");
        ASSERT_TRUE(box) << "no box saying " << text;
        EXPECT_EQ(MessageBoxText(box), text);
        AnswerMessageBox(box, IDOK);
        // Waits until the box is gone, because the next one has the same caption and could
        // otherwise be mistaken for it.
        EXPECT_TRUE(WaitUntil([&] { return !box; }));
    }
    // With a closing backslash, ready for a file name. The working folder in a log entry has none,
    // so the tests take that from folder.Path().
    std::string Folder() const { return folder.Path().string() + "\\"; }

    TestFolder folder;  // first: it outlives the programs started in it
    RecorderLog log{folder};
    std::optional<Program> client_;
    Window main;
};

TEST_F(OutsideActionsTest, VoipButtonsStartTheirProgramsAndHideTheWindow) {
    Recorder("VOIP.EXE");
    Recorder("VOIP2.EXE");
    Control(Control::Voip1Button).PostClick();
    ASSERT_TRUE(log.WaitForEntries(1));
    EXPECT_TRUE(WaitUntil([&] { return !main.Visible(); })) << "hidden to the tray";
    // The first button has hidden the window, so a click on the tray icon brings it back before
    // the second button is used.
    PostTrayMouse(main, WM_LBUTTONUP);
    ASSERT_TRUE(WaitUntil([&] { return main.Visible(); }));
    Control(Control::Voip2Button).PostClick();
    ASSERT_TRUE(log.WaitForEntries(2));
    // Comparing the whole log also shows that neither program was started twice.
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{
                                 "\"" + Folder() + "VOIP.EXE\"|" + folder.Path().string(),
                                 "\"" + Folder() + "VOIP2.EXE\"|" + folder.Path().string()}));
}

// No recorder is copied in, so the client finds none of the three programs beside it.
TEST_F(OutsideActionsTest, MissingProgramsShowTheirBoxesAndTheClientGoesOn) {
    Control(Control::Voip1Button).PostClick();
    ExpectBox("VOIP.EXE NOT Found!");
    Control(Control::Voip2Button).PostClick();
    ExpectBox("VOIP2.EXE NOT Found!");
    Control(Control::UpgradeButton).PostClick();
    ExpectBox(
        "Error! UPGRADE_QP.EXE Missing or MUST be\r\nin same Folder with QUIPPET.EXE to run!");
    EXPECT_TRUE(main.Visible());
    EXPECT_TRUE(client_->Running());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(OutsideActionsTest, UpgradeStartsTheUtilityAndTheClientEnds) {
    Recorder("upgrade_qp.exe");
    Control(Control::UpgradeButton).PostClick();
    // Waits for the client to end before looking at the folder, so the check for its settings file
    // below comes after the client's last write.
    EXPECT_EQ(client_->WaitForExit(), DWORD{0});
    ASSERT_TRUE(log.WaitForEntries(1));
    EXPECT_EQ(log.Entries()[0], "\"" + Folder() + "upgrade_qp.exe\"|" + folder.Path().string());
    EXPECT_TRUE(folder.Exists("QuippetC1.cfg"));
}

TEST_F(OutsideActionsTest, AboutShowsTheFullReleaseNumber) {
    ChooseMenuItem(main, MenuItem::About);
    ExpectBox("Quippet Version " QUIPPET_VERSION_TEXT);
}

// The shell's handler for each scheme is the recorder.
class AddressTest : public OutsideActionsTest {
protected:
    void SetUp() override {
        // The handlers are registered before the base class starts the client, so they are in
        // place for its first click.
        RegisterRecorderForSchemes(Recorder());
        OutsideActionsTest::SetUp();
    }
    // The address the handler was given, without the quotes of its "%1".
    std::string OpenedAddress(std::size_t index) {
        // The index counts from 0, so entry 1 needs two entries in the log. On a timeout the text
        // returned shows up in the caller's failed comparison.
        if (!log.WaitForEntries(index + 1)) {
            return "(nothing opened)";
        }
        const std::string entry = log.Entries()[index];
        // An entry reads "<recorder>" "<address>"|<folder>. The address starts three characters
        // after the first quote, blank, quote, and ends at the last quote followed by a bar.
        const auto first = entry.find("\" \"") + 3;
        return entry.substr(first, entry.rfind("\"|") - first);
    }
};

TEST_F(AddressTest, CommandsAndHelpOpenTheMakersPages) {
    Control(Control::CommandsButton).PostClick();
    EXPECT_EQ(OpenedAddress(0), "http://quippet.example.net/qp/chelp.php");
    Control(Control::HelpButton).PostClick();
    EXPECT_EQ(OpenedAddress(1), "http://quippet.example.net/qp/qpdocs.php");
}

TEST_F(AddressTest, SearchOpensTheSelectionEncoded) {
    Control(Control::ChatPane).SetText("<Ann> big world\r\nnext line\r\n");
    // The pane counts a line break as one position: "big world" takes 6 to 14, the break 15 and
    // "next" 16 to 19. In the address the break becomes two characters, %0D%0A.
    Control(Control::ChatPane).Select(6, 20);
    Control(Control::SearchButton).PostClick();
    EXPECT_EQ(OpenedAddress(0), "https://www.google.com/#sclient=psy&q=big%20world%0D%0Anext");
}

// One click a test: under Wine a later synthetic click can arrive at an earlier one's place.
constexpr std::string_view kTwoLinks =
    "see file:///C:/windows/system32/winver.exe now\r\nand mailto:ann@example.net\r\n";

TEST_F(AddressTest, AClickedFileLinkIsNotOpened) {
    const Window chat = Control(Control::ChatPane);
    chat.SetText(std::string(kTwoLinks));
    // Position 10 lies inside the file link, which starts at 4.
    ASSERT_TRUE(ClickAtCharacter(chat, 10));
    EXPECT_TRUE(
        ChatEndsWith("Link NOT opened (only http, https, mailto and www. links are): "
                     "file:///C:/windows/system32/winver.exe\r\n\r\n"))
        << Chat();
    // Read only after the refusal has appeared in the chat, when the client has dealt with the
    // click.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AddressTest, AClickedWebLinkOpens) {
    const Window chat = Control(Control::ChatPane);
    chat.SetText(std::string(kTwoLinks));
    // The second line starts at 47 and its link at 51, so 53 falls on the "i" of "mailto".
    ASSERT_TRUE(ClickAtCharacter(chat, 53));
    EXPECT_EQ(OpenedAddress(0), "mailto:ann@example.net");
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(OutsideActionsTest, SaveScratchWritesTheSelectionAndOpensItInNotepad) {
    ReplaceSystemNotepad(Recorder());
    Control(Control::ChatPane).SetText("<Ann> one\r\n<Bob> two\r\nrest");
    // Ends right after "two": 9 characters, one break and 9 more. "rest" must not reach the file.
    Control(Control::ChatPane).Select(0, 19);
    ChooseMenuItem(main, MenuItem::SaveScratch);
    // The client starts Notepad on the saved file, so an entry in the log means that the file can
    // be read.
    ASSERT_TRUE(log.WaitForEntries(1));
    const std::string scratch = Folder() + "SCRATCH.TXT";
    EXPECT_EQ(folder.ReadFile("SCRATCH.TXT"),
              "Data saved in " + scratch +
                  "\r\nEdit or SaveAs data below as required!\r\n\r\n<Ann> one\r\n<Bob> two");
    EXPECT_EQ(log.Entries()[0], "\"C:\\windows\\system32\\NOTEPAD.EXE\" \"" + scratch + "\"|" +
                                    folder.Path().string());
}

TEST_F(OutsideActionsTest, ADoubleClickOnAUserWritesTheLinks) {
    Control(Control::UsersPane).SetText("<Bob> 10.0.0.300 [a]\r\n<Ann> 127.0.0.1 [b]\r\n");
    // The first line has 20 characters and a break, so the second starts at 21 and position 23 is
    // in "Ann". The last argument asks for a double click.
    ASSERT_TRUE(ClickAtCharacter(Control(Control::UsersPane), 23, true));
    EXPECT_TRUE(ChatEndsWith("then click: https://www.qrz.com/db/Ann\r\n\r\n")) << Chat();
    // Only the start of the line is checked, as the name an address resolves to depends on the
    // machine.
    EXPECT_NE(Chat().find("\r\nIP: 127.0.0.1 resolves to "), std::string::npos) << Chat();
    EXPECT_NE(Chat().find("\r\nWant more Info? click: "
                          "https://iptracer.example.net/ip_tracer/127.0.0.1\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace quippet::driver
