// Printing the conversation on the test front end's recording printer: the
// question, the dialog, the calls on the printer, and what is left as it was.
#include <algorithm>
#include <string>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Prints ChatPane through a front end whose printer writes down the calls it receives, in order,
// as text. The path runs from the question box, which chooses single or double spacing or cancels,
// to the print dialog, then to one job of pages and lines, and ends in a status text. The fixture
// supplies two chat lines and a printer, the Print helper answers the question, and Frame and
// Lines split the recorded calls so that page structure and text can be checked apart.
constexpr std::string_view kQuestion =
    "CAUTION: If you have NO Printer - Click Cancel NOW\r\nOR To Print Double Spaced - click "
    "YES -or- click NO";

class PrintChatTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        fe.SetText(Control::ChatPane, "<Ann> hello\r\n<Bob> hi\r\n");
        fe.printer.emplace();
    }
    void Print(MessageBoxAnswer answer) {
        // The answer is queued before the key is pressed, because the box opens and is answered
        // while the key is being handled.
        fe.messageBoxAnswers.push_back(answer);
        fe.PressCtrlKey(Control::InputPane, Key::R);
    }
    // The printer's calls other than the drawn lines.
    std::vector<std::string> Frame() const {
        std::vector<std::string> frame;
        // Copying keeps the recorded order, so a comparison also proves that the font comes before
        // the job, the pages lie inside it, and the release comes last.
        std::copy_if(fe.printer->calls.begin(), fe.printer->calls.end(), std::back_inserter(frame),
                     [](const std::string& call) { return !call.starts_with("Line "); });
        return frame;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::copy_if(fe.printer->calls.begin(), fe.printer->calls.end(), std::back_inserter(lines),
                     [](const std::string& call) { return call.starts_with("Line "); });
        return lines;
    }
};

TEST_F(PrintChatTest, AnsweredNoPrintsOneLinePerPaneLineInTheChatFont) {
    Print(MessageBoxAnswer::No);
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].text, kQuestion);
    EXPECT_EQ(fe.messageBoxes[0].caption, "Print method");
    EXPECT_EQ(fe.messageBoxes[0].kind, MessageBoxKind::YesNoCancel);
    EXPECT_EQ(fe.messageBoxes[0].owner, Control::MainWindow);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Font Arial 125 700 0", "StartJob Text document",
                                                 "StartPage", "EndPage", "EndJob", "Released"}));
    // A drawn line is recorded as its x, its y and its text. The first line stands at 113 and the
    // next one 113 lower, at 226. The break after the last line yields no third, empty line.
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Line 75 113 <Ann> hello", "Line 75 226 <Bob> hi"}));
    EXPECT_EQ(Status(), "Text Sent to Print Que");
}

TEST_F(PrintChatTest, AnsweredYesDoubleSpaces) {
    Print(MessageBoxAnswer::Yes);
    // Double spacing draws an empty line after each text line, the last one included, so two lines
    // take four steps of 113 and end at 452.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Line 75 113 <Ann> hello", "Line 75 226 ",
                                                 "Line 75 339 <Bob> hi", "Line 75 452 "}));
}

TEST_F(PrintChatTest, OneJobHoldsEveryPageOfEveryCopy) {
    std::string text;
    for (int n = 1; n <= 60; ++n) {
        text += "line " + std::to_string(n) + "\r\n";
    }
    fe.SetText(Control::ChatPane, text);
    fe.printer->copies = 2;
    Print(MessageBoxAnswer::No);
    const std::vector<std::string> page{"StartPage", "EndPage"};
    EXPECT_EQ(Frame(),
              (std::vector<std::string>{"Font Arial 125 700 0", "StartJob Text document",
                                        "StartPage", "EndPage", "StartPage", "EndPage", "StartPage",
                                        "EndPage", "StartPage", "EndPage", "EndJob", "Released"}));
    const std::vector<std::string> lines = Lines();
    // Two copies of 60 lines make 120, on four pages within one job. Index 54 is the last line of
    // page one, 55 the first of page two, and 60 the start of the second copy, which begins on a
    // fresh page.
    ASSERT_EQ(lines.size(), 120u);
    EXPECT_EQ(lines[54], "Line 75 6215 line 55");
    EXPECT_EQ(lines[55], "Line 75 113 line 56");
    EXPECT_EQ(lines[60], "Line 75 113 line 1") << "the second copy";
}

TEST_F(PrintChatTest, ANarrowPrinterCutsAtTheColumnsThatFit) {
    fe.SetText(Control::ChatPane, std::string(30, 'w') + "\r\n");
    // The width is built from the left margin of 75 and ten characters of 40 each. Thirty
    // characters therefore fall into three lines of ten, with nothing lost at the cuts. The line
    // step follows the page as well: 59 here instead of 113.
    fe.printer->page = {300, 75 + 40 * 10, 3300};
    fe.printer->characterWidth = 40;
    Print(MessageBoxAnswer::No);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Line 75 59 " + std::string(10, 'w'),
                                                 "Line 75 118 " + std::string(10, 'w'),
                                                 "Line 75 177 " + std::string(10, 'w')}));
}

TEST_F(PrintChatTest, TextAfterTheLastLineBreakIsPrinted) {
    // The last line has no break behind it; a loop that printed a line just on meeting its break
    // would drop it.
    fe.SetText(Control::ChatPane, "<Ann> hello\r\nno line end");
    Print(MessageBoxAnswer::No);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Line 75 113 <Ann> hello", "Line 75 226 no line end"}));
}

// One way a print command can end. With printer false the front end has no printer at all, and
// printDialogs tells how far the command got: 0 when the question was cancelled, 1 once the dialog
// was reached.
struct EndingCase {
    const char* name;
    MessageBoxAnswer answer;
    bool printer;
    const char* status;
    int printDialogs;
};

class PrintEndingTest : public PrintChatTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PrintEndingTest, LeavesThePaneAsItWas) {
    if (!GetParam().printer) {
        fe.printer.reset();
    }
    // A selection away from both ends of the text would be lost if printing selected or rewrote
    // the pane, so it shows whether the pane was touched.
    fe.SetSelection(Control::ChatPane, 2, 5);
    Print(GetParam().answer);
    EXPECT_EQ(Status(), GetParam().status);
    EXPECT_EQ(fe.printDialogs, GetParam().printDialogs);
    EXPECT_EQ(Pane(Control::ChatPane), "<Ann> hello\r\n<Bob> hi\r\n");
    EXPECT_EQ(fe.State(Control::ChatPane).selStart, 2) << "the pane is never rewritten";
    EXPECT_EQ(fe.State(Control::ChatPane).selEnd, 5);
}

INSTANTIATE_TEST_SUITE_P(Endings, PrintEndingTest,
                         ::testing::Values(EndingCase{"Cancel", MessageBoxAnswer::Cancel, true,
                                                      "Print Job Canceled", 0},
                                           EndingCase{"NoPrinter", MessageBoxAnswer::No, false,
                                                      "No Printer Found or Canceled", 1},
                                           EndingCase{"Printed", MessageBoxAnswer::No, true,
                                                      "Text Sent to Print Que", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintChatTest, AnEmptyPaneIsNotPrinted) {
    fe.SetText(Control::ChatPane, "");
    Print(MessageBoxAnswer::No);
    // The check for text comes before the question, so the queued answer is never used and neither
    // box nor dialog appears.
    EXPECT_TRUE(fe.messageBoxes.empty());
    EXPECT_EQ(fe.printDialogs, 0);
    EXPECT_EQ(Status(), "Job Cancelled - Nothing to Print");
    EXPECT_EQ(fe.beeps, (std::vector<std::pair<unsigned, unsigned>>{{400, 500}}));
}

TEST_F(PrintChatTest, TheMenuItemPrintsToo) {
    fe.messageBoxAnswers.push_back(MessageBoxAnswer::No);
    fe.ChooseMenuItem(MenuItem::PrintChat);
    EXPECT_EQ(Lines().size(), 2u);
}

// Polling goes back to what it was: a client with no connection must not
// look connected after a printout.
TEST_F(PrintChatTest, PollingStaysOffWithoutAConnection) {
    Print(MessageBoxAnswer::No);
    // Printing must not arm a timer that was not running before.
    EXPECT_FALSE(fe.TimerPending());
}

// Builds on the connected fixture instead of PrintChatTest, so the test supplies its own text,
// printer and answer.
class ConnectedPrintTest : public ConnectedTest {};

TEST_F(ConnectedPrintTest, ReceivingGoesOnAfterPrinting) {
    fe.SetText(Control::ChatPane, "line\r\n");
    fe.printer.emplace();
    // Cancelling takes the shortest way out of the command, and receiving has to be resumed on
    // that way too.
    fe.messageBoxAnswers.push_back(MessageBoxAnswer::Cancel);
    fe.PressCtrlKey(Control::InputPane, Key::R);
    EXPECT_EQ(fe.ArmedIntervals().count(100), 1u) << "receiving is due again a poll delay on";
    EXPECT_EQ(Status(), "Print Job Canceled");
    // The armed timer alone would not prove that it does its work; a line that really arrives in
    // the pane does.
    Deliver("<Bob> after the printout");
    EXPECT_EQ(Pane(Control::ChatPane), "line\r\n<Bob> after the printout\r\n");
}

}  // namespace
}  // namespace quippet::testing
