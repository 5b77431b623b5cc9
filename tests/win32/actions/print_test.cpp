// Printing from the real client under Wine: the "Print method" question, the
// system print dialog, and the lines a PostScript printer receives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "actions/outside_world.h"
#include "driver/client.h"
#include "driver/keyboard.h"
#include "driver/message_box.h"
#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/wait.h"

namespace quippet::driver {
namespace {

// Both lines end in CR LF, and the tests compare ChatPane with this exact text after printing, so
// a job that altered the pane in any way would show.
constexpr std::string_view kChat = "<Ann> first line\r\n<Bob> second line\r\n";

// Has no SetUp of its own: a derived fixture or a test decides what printer setup precedes
// StartClient. Members are destroyed in reverse order, so the program goes before the folder it
// was copied into.
class PrintTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this function. When it is called from SetUp, GoogleTest then
    // skips the test body as well.
    void StartClient() {
        client_.emplace(Program::Start(folder.CopyProgram(kClientProgram)));
        main = WaitForMainWindow(client_->Id());
        ASSERT_TRUE(main);
        ControlOf(main, Control::ChatPane).SetText(kChat);
    }
    std::string Status() const { return ControlOf(main, Control::StatusBar).Text(); }
    bool StatusBecomes(std::string_view text) const {
        return WaitUntil([&] { return Status() == text; });
    }
    // Answers the "Print method" question.
    void AnswerPrintMethod(int button) {
        const Window question = WaitForMessageBox(client_->Id(), "Print method");
        ASSERT_TRUE(question);
        EXPECT_EQ(MessageBoxText(question),
                  "CAUTION: If you have NO Printer - Click Cancel NOW\r\nOR To Print Double "
                  "Spaced - click YES -or- click NO");
        AnswerMessageBox(question, button);
        // Gone before the next box is looked for: a closing box cannot be read.
        ASSERT_TRUE(WaitUntil([&] { return !question; }));
    }
    // Answers the system print dialog with its Print button.
    void PrintInTheDialog() {
        const Window dialog = WaitForMessageBox(client_->Id(), "Print");
        ASSERT_TRUE(dialog) << "no print dialog";
        AnswerMessageBox(dialog, IDOK);
    }
    // A spool file that does not exist yet reads as empty, so callers can poll from before the
    // first job arrives and can also check that none came.
    std::string Spooled() const {
        return folder.Exists("spool.ps") ? folder.ReadFile("spool.ps") : std::string();
    }

    TestFolder folder;
    std::optional<Program> client_;
    Window main;
};

// Pipe printer installed as the default printer.
class PipePrinterTest : public PrintTest {
protected:
    void SetUp() override {
        // The printer has to be the default one before the client runs, so that no test depends on
        // the client noticing a later change.
        InstallPipePrinter(folder / "spool.ps");
        StartClient();
    }
    // The lines of the printout once the whole job has arrived.
    std::vector<PrintedLine> Printout() {
        // "%%EOF" is the comment that closes a PostScript document, so waiting for it keeps a
        // half-written job from being parsed. On a timeout the lines received so far are still
        // returned, and the caller's size check stops the test.
        EXPECT_TRUE(WaitUntil([&] { return Spooled().find("%%EOF") != std::string::npos; }))
            << "no printout";
        return PrintedLines(Spooled());
    }
};

TEST_F(PipePrinterTest, AnsweredNoPrintsEachLineOnceAndKeepsThePane) {
    ChooseMenuItem(main, MenuItem::PrintChat);
    AnswerPrintMethod(IDNO);
    PrintInTheDialog();
    EXPECT_TRUE(StatusBecomes("Text Sent to Print Que")) << Status();
    const std::vector<PrintedLine> lines = Printout();
    ASSERT_EQ(lines.size(), 2u) << Spooled();
    EXPECT_EQ(lines[0].text, "<Ann> first line");
    EXPECT_EQ(lines[1].text, "<Bob> second line");
    EXPECT_EQ(lines[0].page, 1);
    // The difference of two tops does not depend on the page's margin. 59 dots at 300 dpi are 59 *
    // 72 / 300, about 14.2 points.
    EXPECT_EQ(lines[1].top - lines[0].top, 59) << "one pitch at 300 dpi";
    EXPECT_EQ(ControlOf(main, Control::ChatPane).Text(), kChat);
}

TEST_F(PipePrinterTest, AnsweredYesDoubleSpaces) {
    ChooseMenuItem(main, MenuItem::PrintChat);
    AnswerPrintMethod(IDYES);
    PrintInTheDialog();
    const std::vector<PrintedLine> lines = Printout();
    ASSERT_EQ(lines.size(), 2u) << Spooled();
    EXPECT_EQ(lines[1].text, "<Bob> second line");
    // The empty line leaves no entry in the list, which is why the size is still 2; it shows only
    // as a gap of 118 dots instead of 59.
    EXPECT_EQ(lines[1].top - lines[0].top, 2 * 59) << "an empty line between";
}

TEST_F(PipePrinterTest, CtrlRAnsweredCancelPrintsNothing) {
    ASSERT_TRUE(SendChord(ControlOf(main, Control::ChatPane), {VK_CONTROL, 'R'}));
    AnswerPrintMethod(IDCANCEL);
    // This wait has to come before the checks below: once the status is set the client has acted
    // on the answer, so a missing dialog does not just mean one that has yet to open.
    EXPECT_TRUE(StatusBecomes("Print Job Canceled")) << Status();
    EXPECT_TRUE(TopLevelWindows(client_->Id(), "#32770").empty()) << "no print dialog";
    EXPECT_EQ(ControlOf(main, Control::ChatPane).Text(), kChat);
    EXPECT_TRUE(Spooled().empty());
}

TEST_F(PipePrinterTest, ALongLineIsCutAndEveryPageIsInOneJob) {
    std::string chat = std::string(170, 'z') + "\r\n";
    for (int n = 1; n <= 60; ++n) {
        chat += "line " + std::to_string(n) + "\r\n";
    }
    ControlOf(main, Control::ChatPane).SetText(chat);
    ChooseMenuItem(main, MenuItem::PrintChat);
    AnswerPrintMethod(IDNO);
    PrintInTheDialog();
    const std::vector<PrintedLine> lines = Printout();
    // Cut into pieces as long as the page's width allows, 80 at most.
    ASSERT_GE(lines.size(), 63u);
    // The first piece is a full one, so its length is the width that the later pieces may not
    // exceed.
    const std::size_t width = lines[0].text.size();
    EXPECT_LE(width, 80u);
    std::string joined;
    std::size_t piece = 0;
    for (; joined.size() < 170 && piece < lines.size(); ++piece) {
        EXPECT_LE(lines[piece].text.size(), width);
        joined += lines[piece].text;
    }
    EXPECT_EQ(joined, std::string(170, 'z'));
    EXPECT_EQ(lines.size(), piece + 60);
    EXPECT_EQ(lines.back().text, "line 60");
    EXPECT_GT(lines.back().page, 1);
    const std::string spooled = Spooled();
    // Page numbers run on across jobs, so a last page above 1 could also come from two jobs. The
    // first and last "%%EOF" being at the same place shows that there is just one.
    EXPECT_EQ(spooled.find("%%EOF"), spooled.rfind("%%EOF")) << "one job";
}

// Characters of other scripts print as themselves; those the chat font lacks (Wine's
// Arial has no Japanese) in a face of the system that has them, whose glyphs the
// driver names by number.
TEST_F(PipePrinterTest, GreekAndCyrillicPrintAsTheirCharactersAndJapaneseInAFaceThatHasIt) {
    const std::string chat = "<Ann> Γειά σου κόσμε\r\n<Bob> Привет, мир\r\n<Cy> 日本\r\n";
    ControlOf(main, Control::ChatPane).SetText(chat);
    ChooseMenuItem(main, MenuItem::PrintChat);
    AnswerPrintMethod(IDNO);
    PrintInTheDialog();
    const std::vector<PrintedLine> lines = Printout();
    ASSERT_EQ(lines.size(), 3u) << Spooled();
    EXPECT_EQ(lines[0].text, "<Ann> Γειά σου κόσμε") << Spooled();
    EXPECT_EQ(lines[1].text, "<Bob> Привет, мир");
    EXPECT_EQ(lines[2].text, "<Cy> ??") << "two glyphs";
    EXPECT_EQ(Spooled().find("/.notdef glyphshow"), std::string::npos)
        << "no character without one";
    EXPECT_EQ(ControlOf(main, Control::ChatPane).Text(), chat);
}

TEST_F(PrintTest, WithoutAPrinterSaysSoAndKeepsThePane) {
    StartClient();
    ChooseMenuItem(main, MenuItem::PrintChat);
    AnswerPrintMethod(IDNO);
    // The print dialog asks to install a printer first.
    Window notice;
    // The notice is found by exclusion, as a visible dialog of the client that is not the question
    // just answered, so the test does not rely on its title.
    ASSERT_TRUE(WaitUntil([&] {
        for (const Window& box : TopLevelWindows(client_->Id(), "#32770")) {
            if (box.Visible() && box.Text() != "Print method") {
                notice = box;
            }
        }
        return static_cast<bool>(notice);
    }));
    AnswerMessageBox(notice, IDOK);
    EXPECT_TRUE(StatusBecomes("No Printer Found or Canceled")) << Status();
    EXPECT_EQ(ControlOf(main, Control::ChatPane).Text(), kChat);
}

}  // namespace
}  // namespace quippet::driver
