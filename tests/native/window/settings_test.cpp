// "QuippetC1.cfg" as the client loads, applies and saves it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "client_fixture.h"
#include "common/program_folder.h"
#include "records/settings_file.h"
#include "window/styled_panes.h"

namespace quippet::testing {
namespace {

// A file as a user might keep it, or another; Line(n, text) swaps one line.
class SettingsText {
public:
    // The values differ from the first-run defaults (port 54600 against 54537, font height -20
    // against -16, weight 400 against 700), so a test can tell a line that was read from one that
    // fell back. FormatSettings lays out the text, so the order of the lines is not repeated here.
    SettingsText() {
        SettingsRecord r;
        r.serverAddress = "10.1.2.3";
        r.userId = "Ann";
        r.port = "54600";
        r.mainTop = 100;
        r.mainLeft = 200;
        r.mainHeight = 500;
        r.mainWidth = 600;
        r.chatPaneHeight = 180;
        r.chatPaneWidth = 560;
        r.inputPaneTop = 320;
        r.inputPaneWidth = 550;
        r.awayListCheck = 1;
        r.fqdn = "chat.example";
        r.chatFace = "Courier New";
        r.chatHeight = -20;
        r.chatWeight = 400;
        r.background = static_cast<std::int32_t>(Rgb(200, 220, 240));
        r.textColour = static_cast<std::int32_t>(Rgb(0, 0, 255));
        text_ = FormatSettings(r);
    }
    explicit SettingsText(std::string text) : text_(std::move(text)) {}

    SettingsText& Line(int n, std::string_view line) {
        std::size_t start = 0;
        for (int i = 1; i < n; ++i) {
            start = text_.find("\r\n", start) + 2;
        }
        text_.replace(start, text_.find("\r\n", start) - start, line);
        return *this;
    }
    // Refers into this object: on a temporary SettingsText it is good until the end of the full
    // expression.
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

TEST(SettingsTest, FirstStartWithoutAFileStylesTheFourPanesWithTheDefaults) {
    StartedClient started;
    // The font object of ChatPane is the yardstick: the loop wants the very same one in the other
    // panes, not just an equal font.
    const std::uintptr_t fontObject = started.fe.State(Control::ChatPane).fontObject;
    EXPECT_NE(fontObject, 0u);
    for (Control pane : kStyledPanes) {
        const ControlState& s = started.fe.State(pane);
        EXPECT_EQ(s.background, 11860990u) << ControlId(pane);
        EXPECT_EQ(s.selectionColour, 128u) << ControlId(pane);
        EXPECT_EQ(s.font.Face(), "Arial") << ControlId(pane);
        EXPECT_EQ(s.font.height, -16) << ControlId(pane);
        EXPECT_EQ(s.font.weight, 700) << ControlId(pane);
        EXPECT_EQ(s.fontObject, fontObject) << "one font object shared by every pane";
    }
    for (Control pane : {Control::InputPane, Control::UsersPane, Control::AwayHistoryText}) {
        EXPECT_EQ(started.fe.Text(pane), "") << ControlId(pane);
    }
    EXPECT_EQ(started.fe.MenuItemText(MenuItem::ToggleAutoRecord), "Tog AutoRec (now OFF)");
    EXPECT_EQ(started.fe.MenuItemText(MenuItem::ToggleSound), "Tog Sound (now OFF)");
    EXPECT_FALSE(started.fe.State(Control::MainWindow).topmost);
    EXPECT_FALSE(started.Settings()) << "nothing is written before a save";

    started.fe.ChooseMenuItem(MenuItem::SaveDefaults);
    const SettingsRecord saved = ParseSettings(started.Settings().value_or(""));
    EXPECT_EQ(saved.textColour, 128);
    for (std::int32_t flag :
         {saved.timeStamps, saved.usersAltFont, saved.sound, saved.popUp, saved.autoRecord}) {
        EXPECT_EQ(flag, 0);
    }
}

// Sets everything through the front end, saves, and hands the saved text to a second client, so
// saving and loading are tested together. Switches that the second client does not show in a
// caption are read from the file it saves in turn.
TEST(SettingsTest, SaveThenLoadReproducesEverythingTheFileKeeps) {
    StartedClient first;
    TestFrontEnd& fe = first.fe;
    fe.SetText(Control::IpBox, "10.9.8.7");
    fe.SetText(Control::IdBox, "Bob");
    fe.SetText(Control::PortBox, "54999");
    fe.SetText(Control::FqdnBox, "chat.example.org");
    fe.SetChecked(Control::AwayListCheck, true);
    fe.PressKey(Control::InputPane, Key::F1);     // time stamps
    fe.PressCtrlKey(Control::InputPane, Key::O);  // the users font
    fe.ChooseMenuItem(MenuItem::ToggleAutoRecord);
    fe.ChooseMenuItem(MenuItem::ToggleSound);
    fe.PressCtrlKey(Control::InputPane, Key::P);  // pop-up
    fe.PressCtrlKey(Control::InputPane, Key::T);  // on top
    FontSpec font;
    font.SetFace("Times New Roman");
    font.height = -24;
    font.weight = 300;
    // Set to 1 so that the zeros in the second run prove that italic and underline are dropped.
    font.italic = 1;
    font.underline = 1;
    fe.fontDialogAnswer = font;
    fe.fontDialogColour = Rgb(0, 0, 255);
    fe.PressCtrlKey(Control::InputPane, Key::F);
    // Just ChatPane gets the colour; the save takes it from there and the second run gives it to
    // all four panes.
    fe.SetBackground(Control::ChatPane, Rgb(10, 20, 30));
    first.fe.ChooseMenuItem(MenuItem::SaveDefaults);
    ASSERT_TRUE(first.Settings());

    StartedClient second(first.Settings());
    EXPECT_EQ(second.fe.Text(Control::IpBox), "10.9.8.7");
    EXPECT_EQ(second.fe.Text(Control::IdBox), "Bob");
    EXPECT_EQ(second.fe.Text(Control::PortBox), "54999");
    EXPECT_EQ(second.fe.Text(Control::FqdnBox), "chat.example.org");
    EXPECT_TRUE(second.fe.IsChecked(Control::AwayListCheck));
    EXPECT_FALSE(second.fe.State(Control::MainWindow).topmost) << "every run starts not on top";
    const FontSpec& loadedFont = second.fe.State(Control::ChatPane).font;
    EXPECT_EQ(loadedFont.Face(), "Times New Roman");
    EXPECT_EQ(loadedFont.height, -24);
    EXPECT_EQ(loadedFont.weight, 300);
    EXPECT_EQ(loadedFont.italic, 0) << "only face, height and weight are kept";
    EXPECT_EQ(loadedFont.underline, 0);
    for (Control pane : kStyledPanes) {
        const ControlState& s = second.fe.State(pane);
        EXPECT_EQ(s.background, Rgb(10, 20, 30)) << ControlId(pane);
        EXPECT_EQ(s.selectionColour, Rgb(0, 0, 255)) << ControlId(pane);
        EXPECT_EQ(s.font.Face(), "Times New Roman") << ControlId(pane);
    }
    EXPECT_EQ(second.fe.MenuItemText(MenuItem::ToggleAutoRecord), "Tog AutoRec (now ON)");
    EXPECT_EQ(second.fe.MenuItemText(MenuItem::ToggleSound), "Tog Sound (now ON)");
    // The switches and the colour as the second run holds them: what it saves.
    second.fe.ChooseMenuItem(MenuItem::SaveDefaults);
    const SettingsRecord held = ParseSettings(second.Settings().value_or(""));
    for (std::int32_t flag :
         {held.timeStamps, held.usersAltFont, held.autoRecord, held.sound, held.popUp}) {
        EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(held.textColour, static_cast<std::int32_t>(Rgb(0, 0, 255)));
}

TEST(SettingsTest, SaveWritesTheTwentyFiveLinesWithTheRecordedGeometry) {
    // Time stamps holding 2, which only the file can hold.
    StartedClient started(SettingsText(FirstRunSettings()).Line(16, "2").Text());
    TestFrontEnd& fe = started.fe;
    fe.SetText(Control::IpBox, "10.0.0.1");
    fe.SetText(Control::IdBox, "Ann");
    fe.SetText(Control::PortBox, "54537");
    fe.SetText(Control::FqdnBox, "");
    fe.SetChecked(Control::AwayListCheck, false);
    fe.ChooseMenuItem(MenuItem::ToggleSound);
    fe.Move(Control::MainWindow, {-8, 30, 640, 480});  // a resize, which the layout records
    // Read after the resize and before the false places set below, because these are the figures
    // the save must write.
    const Rect chat = fe.WindowRect(Control::ChatPane);
    const Rect input = fe.WindowRect(Control::InputPane);
    // Where the windows are now does not count: only what the last resize
    // recorded.
    fe.State(Control::MainWindow).place = {1, 2, 3, 4};
    fe.State(Control::ChatPane).place = {5, 6, 7, 8};
    fe.State(Control::InputPane).place = {9, 10, 11, 12};

    fe.ChooseMenuItem(MenuItem::SaveDefaults);
    EXPECT_EQ(
        started.Settings(),
        "10.0.0.1\r\nAnn\r\n54537\r\n30\r\n-8\r\n480\r\n640\r\n" + std::to_string(chat.height) +
            "\r\n" + std::to_string(chat.width) + "\r\n" + std::to_string(input.top) + "\r\n" +
            std::to_string(input.width) +
            "\r\n0\r\n0\r\n0\r\n\r\n2\r\n0\r\nArial\r\n-16\r\n700\r\n11860990\r\n128\r\n0\r\n1\r\n"
            "0\r\n");
}

TEST(SettingsTest, GeometryLinesMoveTheirWindows) {
    StartedClient started(SettingsText().Text());
    // Top 100, left 200, height 500 and width 600 from the file, in Rect's order. For each of the
    // two panes the file gives two figures, so just those are checked.
    EXPECT_EQ(started.fe.WindowRect(Control::MainWindow), (Rect{200, 100, 600, 500}));
    const Rect chat = started.fe.WindowRect(Control::ChatPane);
    EXPECT_EQ(chat.height, 180);
    EXPECT_EQ(chat.width, 560);
    const Rect input = started.fe.WindowRect(Control::InputPane);
    EXPECT_EQ(input.top, 320);
    EXPECT_EQ(input.width, 550);
}

TEST(SettingsTest, FileCutShortKeepsTheDefaultsOfItsMissingLines) {
    // A client without a file supplies the geometry to compare with, so the test holds no pixel
    // figures of its own.
    StartedClient defaults;
    StartedClient started("10.0.0.5\r\nAnn\r\n");
    EXPECT_EQ(started.fe.Text(Control::IpBox), "10.0.0.5");
    EXPECT_EQ(started.fe.Text(Control::IdBox), "Ann");
    EXPECT_EQ(started.fe.Text(Control::PortBox), "54537");
    EXPECT_EQ(started.fe.Text(Control::FqdnBox), "");
    EXPECT_FALSE(started.fe.IsChecked(Control::AwayListCheck));
    for (Control c : {Control::MainWindow, Control::ChatPane}) {
        EXPECT_EQ(started.fe.WindowRect(c), defaults.fe.WindowRect(c)) << ControlId(c);
    }
    // InputPane keeps its place and width; its height follows the restored split
    // down to the status bar.
    const Rect input = started.fe.WindowRect(Control::InputPane);
    const Rect defaultInput = defaults.fe.WindowRect(Control::InputPane);
    EXPECT_EQ(input.left, defaultInput.left);
    EXPECT_EQ(input.top, defaultInput.top);
    EXPECT_EQ(input.width, defaultInput.width);
    const FontSpec& font = started.fe.State(Control::ChatPane).font;
    EXPECT_EQ(font.Face(), "Arial");
    EXPECT_EQ(font.height, -16);
    EXPECT_EQ(font.weight, 700);
    for (Control pane : kStyledPanes) {
        EXPECT_EQ(started.fe.State(pane).background, kPaneBackground) << ControlId(pane);
        EXPECT_EQ(started.fe.State(pane).selectionColour, kPaneText) << ControlId(pane);
    }
}

// One line of a hand-edited file and what the client makes of it.
struct LineCase {
    const char* name;
    int line;
    const char* text;
    std::function<void(StartedClient&)> expect;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsLineTest : public ::testing::TestWithParam<LineCase> {};

// One line is swapped and the rest keep SettingsText's values, so a case can also look at the
// neighbours and notice a line read in the wrong place.
TEST_P(SettingsLineTest, IsAppliedAsTheClientReadsIt) {
    StartedClient started(SettingsText().Line(GetParam().line, GetParam().text).Text());
    GetParam().expect(started);
}

// A trailing blank spoils a number: "400 " gives weight 0, neither 400 nor the default 700. A
// fraction is rounded, so "-13.5" becomes -14 where cutting it off would give -13. For the check
// box 1 means set; 0 and 2 both leave it clear.
INSTANTIATE_TEST_SUITE_P(
    HandEdited, SettingsLineTest,
    ::testing::Values(
        LineCase{"WeightWithTrailingSpace", 20, "400 ",
                 [](StartedClient& s) { EXPECT_EQ(s.fe.State(Control::ChatPane).font.weight, 0); }},
        LineCase{
            "HeightWithFraction", 19, "-13.5",
            [](StartedClient& s) { EXPECT_EQ(s.fe.State(Control::ChatPane).font.height, -14); }},
        LineCase{"FaceOfFortyCharacters", 18, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn",
                 [](StartedClient& s) {
                     // 40 characters go in and 31 come out, 26 capitals and 5 small letters, which
                     // is what a Windows font face name holds besides its closing zero.
                     EXPECT_EQ(s.fe.State(Control::ChatPane).font.Face(),
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
                 }},
        LineCase{"ReservedLineHoldingText", 12, "whatever",
                 [](StartedClient& s) {
                     EXPECT_EQ(s.fe.Text(Control::IpBox), "10.1.2.3");
                     EXPECT_EQ(s.fe.WindowRect(Control::InputPane).width, 550);
                     EXPECT_TRUE(s.fe.IsChecked(Control::AwayListCheck));
                 }},
        LineCase{"SecondReservedLineHoldingANumber", 13, "12345",
                 [](StartedClient& s) {
                     EXPECT_TRUE(s.fe.IsChecked(Control::AwayListCheck));
                     EXPECT_EQ(s.fe.Text(Control::FqdnBox), "chat.example");
                 }},
        LineCase{"AwayListClear", 14, "0",
                 [](StartedClient& s) { EXPECT_FALSE(s.fe.IsChecked(Control::AwayListCheck)); }},
        LineCase{"AwayListHoldingTwo", 14, "2",
                 [](StartedClient& s) { EXPECT_FALSE(s.fe.IsChecked(Control::AwayListCheck)); }},
        LineCase{"BackgroundKeepsLow24Bits", 21, "2147483647",
                 [](StartedClient& s) {
                     // 2147483647 is 0x7FFFFFFF and its low 24 bits are 0xFFFFFF. The next case
                     // works the same way: -16777216 is 0xFF000000 as 32 bits, which leaves 0.
                     for (Control pane : kStyledPanes) {
                         EXPECT_EQ(s.fe.State(pane).background, 0xFFFFFFu) << ControlId(pane);
                     }
                 }},
        LineCase{
            "NegativeBackground", 21, "-16777216",
            [](StartedClient& s) { EXPECT_EQ(s.fe.State(Control::UsersPane).background, 0u); }},
        LineCase{"TextColourInExponentForm", 22, "2.55e2",
                 [](StartedClient& s) {
                     // 2.55e2 is read as 255, so a number may have a point and an exponent and
                     // still give a whole colour value.
                     EXPECT_EQ(s.fe.State(Control::ChatPane).selectionColour, 255u);
                     EXPECT_EQ(s.fe.State(Control::AwayHistoryText).selectionColour, 255u);
                 }}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(SettingsTest, SwitchLinesHoldingTwoAreOffButCaptionsReadOn) {
    StartedClient started(
        SettingsText().Line(16, "2").Line(23, "2").Line(24, "2").Line(25, "2").Text());
    EXPECT_EQ(started.fe.MenuItemText(MenuItem::ToggleAutoRecord), "Tog AutoRec (now ON)");
    EXPECT_EQ(started.fe.MenuItemText(MenuItem::ToggleSound), "Tog Sound (now ON)");

    // A line has to arrive, or the missing log would prove nothing.
    ArriveOnScriptedStream(started.fe, "hello\r\n");
    EXPECT_FALSE(started.fe.File(ProgramFolder(started.fe.commandLine) + "QUIPPETLOG.TXT"))
        << "AutoRecord holding 2 records nothing";
}

// Writing the file goes wrong: the file that was there stays as it was.
struct SaveFault {
    const char* name;
    // Gets the front end and the path of the settings file. It runs once the client has started,
    // so the load itself is not disturbed.
    std::function<void(TestFrontEnd&, const std::string& path)> inject;
    friend void PrintTo(const SaveFault& c, std::ostream* os) { *os << c.name; }
};

class SettingsSaveFaultTest : public ::testing::TestWithParam<SaveFault> {};

TEST_P(SettingsSaveFaultTest, LeavesTheOldFileWhole) {
    const std::string old = SettingsText().Text();
    StartedClient started(old);
    // Without a change the new text could equal the old one and the comparison would prove
    // nothing.
    started.fe.SetText(Control::IdBox, "Changed");
    GetParam().inject(started.fe, started.SettingsPath());

    started.fe.ChooseMenuItem(MenuItem::SaveDefaults);
    EXPECT_EQ(started.Settings(), old);
    // The failure is silent: neither a beep nor a message box tells the user.
    EXPECT_EQ(started.fe.beeps.size(), 0u);
    EXPECT_TRUE(started.fe.messageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SettingsSaveFaultTest,
    ::testing::Values(SaveFault{"ReadOnlyFile",
                                [](TestFrontEnd& fe, const std::string& path) {
                                    fe.readOnlyFiles.insert(TestFrontEnd::Key(path));
                                }},
                      SaveFault{"DiskFull",
                                [](TestFrontEnd& fe, const std::string&) { fe.diskSpace = 0; }}),
    [](const ::testing::TestParamInfo<SaveFault>& info) { return std::string(info.param.name); });

TEST(SettingsTest, SaveReplacesAnOlderFileWhole) {
    // The extra line is number 26. The load passes over it, and the shorter new text would leave
    // part of it behind if the save wrote over the old bytes without cutting the file off.
    StartedClient started(SettingsText().Text() + "a much longer tail than the new file\r\n");
    started.fe.SetText(Control::IdBox, "Changed");
    started.fe.ChooseMenuItem(MenuItem::SaveDefaults);
    const std::optional<std::string> saved = started.Settings();
    ASSERT_TRUE(saved);
    const SettingsRecord record = ParseSettings(*saved);
    EXPECT_EQ(record.userId, "Changed");
    // A leftover tail would be lost in parsing and formatting again, so it would show here as a
    // difference.
    EXPECT_EQ(FormatSettings(record), *saved) << "exactly 25 lines, nothing of the old file";
}

}  // namespace
}  // namespace quippet::testing
