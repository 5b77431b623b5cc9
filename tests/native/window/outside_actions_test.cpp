// The commands that reach outside the chat, on the test front end: what they
// open or start, what they write into ChatPane, and how they route.
#include <string>

#include "client_fixture.h"
#include "quippet_version.h"

namespace quippet::testing {
namespace {

// Drives commands through clicks, menu items and mouse events on a test front end, then reads back
// what it recorded: addresses opened, programs started, message boxes, host look-ups and the text
// written to ChatPane. The shared fixture empties ChatPane after start-up, so a comparison of the
// whole pane sees just what the command wrote. The settings tests build a front end and client of
// their own, because the file must be in place before StartUp. Positions in a pane count a line
// break as one character, although Pane returns it as CR LF.
constexpr MouseEvent kLeftDoubleClick{MouseButton::Left, Press::DoubleClick};

class OutsideActionsTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        fe.SetText(Control::ChatPane, "");
    }
    // ChatPane's text and a selection in it.
    void ChatWithSelection(const std::string& text, long start, long end) {
        // The text goes in first because the positions refer to it. An end of -1 carries the
        // selection to the end of the text, so 0 and -1 select the whole pane.
        fe.SetText(Control::ChatPane, text);
        fe.SetSelection(Control::ChatPane, start, end);
    }
    std::string Scratch() const { return InProgramFolder("SCRATCH.TXT"); }
    // Hidden behind the tray icon, or shown without one.
    bool InTray() {
        // The two states must exclude one another: one icon with the window hidden, or no icon
        // with the window visible. A window that is hidden without an icon fails here, and the
        // caller still gets its answer.
        EXPECT_NE(fe.trayIconsShown == 1, fe.IsVisible(Control::MainWindow));
        return fe.trayIconsShown == 1;
    }
};

TEST_F(OutsideActionsTest, ButtonsOpenTheMakersPages) {
    fe.Click(Control::CommandsButton);
    fe.Click(Control::HelpButton);
    EXPECT_EQ(fe.openedAddresses,
              (std::vector<std::string>{"http://quippet.example.net/qp/chelp.php",
                                        "http://quippet.example.net/qp/qpdocs.php"}));
    EXPECT_TRUE(fe.startedPrograms.empty()) << "the shell opens addresses, no command line";
}

TEST_F(OutsideActionsTest, ASettingsFileBesideTheProgramChangesTheAddresses) {
    TestFrontEnd other;
    // The settings file has to exist before StartUp runs, so the fixture's client, which is
    // already running, cannot serve here.
    other.files[TestFrontEnd::Key("C:\\Program Files\\quippet\\quippet.cfg")] =
        "# maker's pages\r\nHelpServerAddress = https://help.example.org\r\n";
    Client started{other};
    started.StartUp();
    other.Click(Control::HelpButton);
    other.SetText(Control::ChatPane, "word");
    other.SetSelection(Control::ChatPane, 0, -1);
    other.Click(Control::SearchButton);
    // The file sets one address and leaves the search address out, so one click proves the
    // override and the other proves that a missing setting keeps its default.
    EXPECT_EQ(other.openedAddresses,
              (std::vector<std::string>{"https://help.example.org/qp/qpdocs.php",
                                        "https://www.google.com/#sclient=psy&q=word"}))
        << "the search service a default";
}

TEST_F(OutsideActionsTest, ABadLineInTheSettingsFileIsReportedAndOnlyItsSettingKeepsItsDefault) {
    TestFrontEnd other;
    other.files[TestFrontEnd::Key("C:\\Program Files\\quippet\\quippet.cfg")] =
        "HelpServerAddress = https://help.example.org\r\nIpTracerAddress = file://x\r\n";
    Client started{other};
    started.StartUp();
    other.Click(Control::HelpButton);
    EXPECT_EQ(other.openedAddresses,
              std::vector<std::string>{"https://help.example.org/qp/qpdocs.php"});
    EXPECT_NE(other.Text(Control::ChatPane)
                  .find("Error! quippet.cfg line 2: IpTracerAddress must be http:// or https:// "
                        "and a host, without blanks or a trailing slash - the line is ignored"),
              std::string::npos)
        << other.Text(Control::ChatPane);
}

TEST_F(OutsideActionsTest, ALinkClickOpensExactlyTheClickedLink) {
    fe.SetText(Control::ChatPane, "one\r\ntwo http://a.example\r\nthree www.b.example\r\n");
    fe.ClickLink(Control::ChatPane, 31, 44);
    fe.ClickLink(Control::ChatPane, 8, 24);
    EXPECT_EQ(fe.openedAddresses,
              (std::vector<std::string>{"http://www.b.example", "http://a.example"}));
}

TEST_F(OutsideActionsTest, AFileLinkIsNotOpenedAndSaysSo) {
    const std::string pane = "<Eve> file:///C:/windows/system32/calc.exe\r\n";
    fe.SetText(Control::ChatPane, pane);
    // The link starts after the six characters of "<Eve> " and is 36 long, hence 42. The refusal
    // is written after the existing text and repeats the link in full.
    fe.ClickLink(Control::ChatPane, 6, 42);
    EXPECT_TRUE(fe.openedAddresses.empty());
    EXPECT_TRUE(fe.startedPrograms.empty());
    EXPECT_EQ(Pane(Control::ChatPane),
              pane +
                  "\r\nLink NOT opened (only http, https, mailto and www. links are): "
                  "file:///C:/windows/system32/calc.exe\r\n\r\n");
}

TEST_F(OutsideActionsTest, ALinkOfAnotherPaneIsNotOpened) {
    fe.SetText(Control::InputPane, "http://a.example");
    // The address would be opened if it stood in ChatPane, so the pane is the one reason for the
    // refusal.
    fe.ClickLink(Control::InputPane, 0, 16);
    EXPECT_TRUE(fe.openedAddresses.empty());
}

// One way for the user to start a search. The routes share a single test body, so button and menu
// item cannot drift apart; the name becomes part of the test's name.
struct SearchRoute {
    const char* name;
    std::function<void(TestFrontEnd&)> run;
    friend void PrintTo(const SearchRoute& r, std::ostream* os) { *os << r.name; }
};

class SearchRouteTest : public OutsideActionsTest,
                        public ::testing::WithParamInterface<SearchRoute> {};

TEST_P(SearchRouteTest, SearchesTheSelectionEncodedAndKeepsThePane) {
    // "hello" starts at 6 and ends at 11, the line break takes position 11, and "big wo" runs from
    // 12 to 18. The single position of the break is sent as two encoded characters, %0D%0A, and
    // the blank as %20.
    ChatWithSelection("<Ann> hello\r\nbig world\r\n", 6, 18);
    // Cleared beforehand so that an edit made by the search, even one that leaves the text the
    // same, would show up in the check at the end.
    fe.State(Control::ChatPane).lastEditUndoable = false;
    GetParam().run(fe);
    EXPECT_EQ(fe.openedAddresses, std::vector<std::string>{"https://www.google.com/"
                                                           "#sclient=psy&q=hello%0D%0Abig%20wo"});
    EXPECT_EQ(Pane(Control::ChatPane), "<Ann> hello\r\nbig world\r\n") << "nothing re-inserted";
    EXPECT_EQ(fe.State(Control::ChatPane).selStart, 18) << "the caret after the selection";
    EXPECT_EQ(fe.State(Control::ChatPane).selEnd, 18);
    EXPECT_FALSE(fe.State(Control::ChatPane).lastEditUndoable) << "no edit to undo";
}

INSTANTIATE_TEST_SUITE_P(
    Routes, SearchRouteTest,
    ::testing::Values(
        SearchRoute{"Button", [](TestFrontEnd& fe) { fe.Click(Control::SearchButton); }},
        SearchRoute{"Menu",
                    [](TestFrontEnd& fe) { fe.ChooseMenuItem(MenuItem::SearchSelection); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutsideActionsTest, SearchingNothingSaysSoEvenWithInputPaneSelected) {
    fe.SetText(Control::InputPane, "typed");
    // The selection in the other pane is there as a decoy: the search must look at ChatPane's
    // selection and must not fall back on this one.
    fe.SetSelection(Control::InputPane, 0, -1);
    fe.Click(Control::SearchButton);
    EXPECT_TRUE(fe.openedAddresses.empty());
    EXPECT_EQ(Pane(Control::ChatPane),
              "\r\nError! Nothing was Selected (Highlighted) to Google!\r\n\r\n");
}

TEST_F(OutsideActionsTest, SaveScratchWritesTheHeaderAndStartsSystemNotepad) {
    // Each of the two lines has nine characters and the break between them counts as one, so 19
    // ends right after "two". The file must therefore end there, without a line break and without
    // "rest".
    ChatWithSelection("<Ann> one\r\n<Bob> two\r\nrest", 0, 19);
    fe.ChooseMenuItem(MenuItem::SaveScratch);
    EXPECT_EQ(fe.File(Scratch()),
              "Data saved in C:\\Program Files\\quippet\\SCRATCH.TXT\r\n"
              "Edit or SaveAs data below as required!\r\n\r\n<Ann> one\r\n<Bob> two");
    ASSERT_EQ(fe.startedPrograms.size(), 1u);
    // Both paths are quoted because the program folder's name contains a blank, which would
    // otherwise split the argument. Notepad is named by its full path in the system directory, and
    // the program folder is passed as the working directory.
    EXPECT_EQ(fe.startedPrograms[0].first,
              "\"C:\\windows\\system32\\NOTEPAD.EXE\" "
              "\"C:\\Program Files\\quippet\\SCRATCH.TXT\"");
    EXPECT_EQ(fe.startedPrograms[0].second, "C:\\Program Files\\quippet\\");
    EXPECT_EQ(Pane(Control::ChatPane), "<Ann> one\r\n<Bob> two\r\nrest");
    // The selection has collapsed to its end, which shows the command leaves the caret behind the
    // saved text.
    EXPECT_EQ(fe.State(Control::ChatPane).selStart, 19);
}

TEST_F(OutsideActionsTest, AScratchFileThatCannotBeWrittenIsReportedAndNotepadNotStarted) {
    // Makes the write fail while the selection is valid, so the error must come from the file.
    // Notepad must not start, since it would show an older file or none.
    fe.readOnlyFiles.insert(TestFrontEnd::Key(Scratch()));
    ChatWithSelection("keep this", 0, -1);
    fe.ChooseMenuItem(MenuItem::SaveScratch);
    EXPECT_TRUE(fe.startedPrograms.empty());
    EXPECT_EQ(Pane(Control::ChatPane),
              "keep this\r\nError! C:\\Program Files\\quippet\\SCRATCH.TXT could not be "
              "written!\r\n\r\n");
}

TEST_F(OutsideActionsTest, SavingNothingSaysSo) {
    fe.ChooseMenuItem(MenuItem::SaveScratch);
    // No file may be created for an empty selection, not even one that holds just the header.
    EXPECT_FALSE(fe.File(Scratch()));
    EXPECT_TRUE(fe.startedPrograms.empty());
    EXPECT_EQ(Pane(Control::ChatPane),
              "\r\nError! Nothing was Selected (Highlighted) to save!\r\n\r\n");
}

// A button and the program it starts. The program's name serves twice: joined to the program
// folder it gives the path, and by itself it opens the text of the message boxes.
struct VoipCase {
    const char* name;
    Control button;
    const char* program;
    friend void PrintTo(const VoipCase& c, std::ostream* os) { *os << c.name; }
};

class VoipTest : public OutsideActionsTest, public ::testing::WithParamInterface<VoipCase> {
protected:
    std::string Program() const { return InProgramFolder(GetParam().program); }
};

TEST_P(VoipTest, StartsTheProgramQuotedThenHidesTheWindow) {
    // The program has to exist for the click to get as far as starting it; without the file the
    // click ends in the NOT Found box.
    fe.files[TestFrontEnd::Key(Program())] = "MZ";
    fe.Click(GetParam().button);
    ASSERT_EQ(fe.startedPrograms.size(), 1u);
    EXPECT_EQ(fe.startedPrograms[0].first, "\"" + Program() + "\"");
    EXPECT_TRUE(fe.messageBoxes.empty());
    // The window is checked after the front end has run for a while, since hiding may follow the
    // click. The tests that expect the window to stay wait just as long, so that a late hide would
    // be caught there too.
    fe.RunFor(10);
    EXPECT_TRUE(InTray());
}

TEST_P(VoipTest, AMissingProgramShowsTheBoxAndTheWindowStays) {
    fe.Click(GetParam().button);
    EXPECT_TRUE(fe.startedPrograms.empty());
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].text, std::string(GetParam().program) + " NOT Found!");
    EXPECT_EQ(fe.messageBoxes[0].caption, "quippet");
    EXPECT_EQ(fe.messageBoxes[0].owner, Control::MainWindow);
    fe.RunFor(10);
    EXPECT_FALSE(InTray());
}

TEST_P(VoipTest, AFailedStartShowsABoxAndTheWindowStays) {
    fe.files[TestFrontEnd::Key(Program())] = "MZ";
    // The file is present but the start itself fails. That case has its own message, and the
    // window must stay because no program has taken its place.
    fe.programStartsFail = true;
    fe.Click(GetParam().button);
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].text,
              "Error! " + std::string(GetParam().program) + " could not be started!");
    fe.RunFor(10);
    EXPECT_FALSE(InTray());
}

INSTANTIATE_TEST_SUITE_P(Buttons, VoipTest,
                         ::testing::Values(VoipCase{"Voip1", Control::Voip1Button, "VOIP.EXE"},
                                           VoipCase{"Voip2", Control::Voip2Button, "VOIP2.EXE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutsideActionsTest, AFailedUpgradeStartShowsABoxAndTheClientGoesOn) {
    PutFile("upgrade_qp.exe", "MZ");
    fe.programStartsFail = true;
    // The failed start must end inside the click as a message box. An exception that left the
    // handler would end the client instead of letting it go on.
    EXPECT_NO_THROW(fe.Click(Control::UpgradeButton));
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].text, "Error! UPGRADE_QP.EXE could not be started!");
}

TEST_F(OutsideActionsTest, AboutShowsOneLineWithTheFullReleaseNumber) {
    fe.ChooseMenuItem(MenuItem::About);
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].text, "Quippet Version " QUIPPET_VERSION_TEXT);
    // Pins the release to the 7.2 series, with the further part of the number after the second
    // dot. A new major or minor number means changing this line as well.
    EXPECT_TRUE(std::string_view(QUIPPET_VERSION_TEXT).starts_with("7.2."));
    EXPECT_EQ(fe.messageBoxes[0].caption, "quippet");
    EXPECT_EQ(fe.messageBoxes[0].kind, MessageBoxKind::Ok);
}

// A text for UsersPane, the caret position that stands for the clicked line, and what must follow.
// lookUps lists the addresses passed to the resolver, in order; it is empty where the resolver
// must not be asked.
struct UsersCase {
    const char* name;
    std::string users;
    long caret;
    std::string written;  // ChatPane afterwards
    std::vector<std::string> lookUps;
    friend void PrintTo(const UsersCase& c, std::ostream* os) { *os << c.name; }
};

class ResolveUserIpTest : public OutsideActionsTest,
                          public ::testing::WithParamInterface<UsersCase> {};

TEST_P(ResolveUserIpTest, WritesTheLinksForTheClickedLine) {
    // One address alone has a name. The other addresses that are looked up show what is written
    // when the resolver finds nothing: the line ends after "resolves to ".
    fe.hostNames["10.0.0.7"] = "ann.example.net";
    fe.SetText(Control::UsersPane, GetParam().users);
    // Equal start and end place a caret without selecting anything. The double click names no
    // position, so the caret is what tells the client which line is meant.
    fe.SetSelection(Control::UsersPane, GetParam().caret, GetParam().caret);
    fe.Mouse(Control::UsersPane, kLeftDoubleClick);
    fe.RunFor(10);
    EXPECT_EQ(Pane(Control::ChatPane), GetParam().written);
    EXPECT_EQ(fe.hostLookUps, GetParam().lookUps);
}

// Ends in a slash because the encoded ID is appended directly. It is a std::string so that the
// cases can join it to literals with +.
const std::string kHamLines =
    "For HAM Radio calls only! Edit this link if needed\r\nthen click: https://www.qrz.com/db/";

// In SecondLine the first line fills 0 to 17 and its break is 18, so caret 22 falls in Ann's line.
// An octet of 300 exceeds 255: no look-up and no tracer link, but the link for the ID still
// appears. The broadcast address keeps its tracer link and is not looked up. The ID "A b<c" may
// itself contain "<" and is written as A%20b%3Cc. A line without "[" after the address is
// rejected, as is the empty last line, where caret 19 lies behind the break.
INSTANTIATE_TEST_SUITE_P(
    Lines, ResolveUserIpTest,
    ::testing::Values(
        UsersCase{"SecondLine",
                  "<Bob> 10.0.0.9 [a]\r\n<Ann> 10.0.0.7 [since 9:00]\r\n",
                  22,
                  "\r\nIP: 10.0.0.7 resolves to ann.example.net\r\n"
                  "Want more Info? click: https://iptracer.example.net/ip_tracer/10.0.0.7\r\n\r\n" +
                      kHamLines + "Ann\r\n\r\n",
                  {"10.0.0.7"}},
        UsersCase{"NoName",
                  "<Bob> 10.0.0.9 [a]\r\n",
                  0,
                  "\r\nIP: 10.0.0.9 resolves to \r\n"
                  "Want more Info? click: https://iptracer.example.net/ip_tracer/10.0.0.9\r\n\r\n" +
                      kHamLines + "Bob\r\n\r\n",
                  {"10.0.0.9"}},
        UsersCase{"BadAddressGivesNoTracerLink",
                  "<Bob> 10.0.0.300 [a]\r\n",
                  3,
                  "\r\nIP: 10.0.0.300 is not an IPv4 address\r\n\r\n" + kHamLines + "Bob\r\n\r\n",
                  {}},
        UsersCase{"BroadcastIsNotLookedUp",
                  "<Bob> 255.255.255.255 [a]\r\n",
                  3,
                  "\r\nIP: 255.255.255.255 resolves to \r\nWant more Info? click: "
                  "https://iptracer.example.net/ip_tracer/255.255.255.255\r\n\r\n" +
                      kHamLines + "Bob\r\n\r\n",
                  {}},
        UsersCase{"IdIsEncoded",
                  "<A b<c> 1.2.3.4 [a]",
                  2,
                  "\r\nIP: 1.2.3.4 resolves to \r\n"
                  "Want more Info? click: https://iptracer.example.net/ip_tracer/1.2.3.4\r\n\r\n" +
                      kHamLines + "A%20b%3Cc\r\n\r\n",
                  {"1.2.3.4"}},
        UsersCase{"NoBracket",
                  "<Ann> 10.0.0.7\r\n",
                  1,
                  "\r\nError: that line of the Users Window holds no <ID> and IP address!\r\n\r\n",
                  {}},
        UsersCase{"EmptyLastLine",
                  "<Ann> 10.0.0.7 [a]\r\n",
                  19,
                  "\r\nError: that line of the Users Window holds no <ID> and IP address!\r\n\r\n",
                  {}},
        UsersCase{"EmptyPane", "", 0, "\r\nError: Users Window empty!\r\n\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutsideActionsTest, EveryMouseButtonsDoubleClickResolvesOnlyInUsersPane) {
    fe.SetText(Control::UsersPane, "<Ann> 10.0.0.7 [a]");
    for (const MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        fe.Mouse(Control::UsersPane, {button, Press::DoubleClick});
    }
    fe.Mouse(Control::UsersPane, {MouseButton::Left, Press::Down});
    fe.Mouse(Control::ChatPane, kLeftDoubleClick);
    fe.RunFor(10);
    // Three look-ups come from the three double clicks in UsersPane, although the address is the
    // same, so a repeated address is asked for again. The single press and the double click in
    // ChatPane add none.
    EXPECT_EQ(fe.hostLookUps.size(), 3u);
}

}  // namespace
}  // namespace quippet::testing
