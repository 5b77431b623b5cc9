// The client at any DPI: every place and size inside its windows is the
// 96-DPI figure scaled, the settings file keeps figures, and a move to a
// display of another DPI lays everything out again.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "client_fixture.h"
#include "window/scaled_forms.h"

namespace quippet::testing {
namespace {

// Each edge of `pixels` lies within half a pixel of the figure's edge
// scaled by dpi / 96.
::testing::AssertionResult EdgesScaled(const Rect& pixels, const Rect& figures, int dpi) {
    const double k = dpi / 96.0;
    const double edges[4][2] = {
        {static_cast<double>(pixels.left), figures.left * k},
        {static_cast<double>(pixels.top), figures.top * k},
        {static_cast<double>(pixels.left + pixels.width), (figures.left + figures.width) * k},
        {static_cast<double>(pixels.top + pixels.height), (figures.top + figures.height) * k}};
    for (const auto& [drawn, scaled] : edges) {
        if (std::abs(drawn - scaled) > 0.5) {
            return ::testing::AssertionFailure()
                   << "an edge at " << drawn << " where " << scaled << " was due";
        }
    }
    return ::testing::AssertionSuccess();
}

// Where each control stands once the client has started: the roster's place,
// with the bar as InitSplitter makes it.
Rect StartPlace(Control c) {
    Rect place = SpecOf(c).place;
    if (c == Control::SplitterBar) {
        place.height = kSplitterThickness;
    }
    return place;
}

bool LaidOut(Control c) {
    return SpecOf(c).kind != ControlKind::Form && SpecOf(c).kind != ControlKind::StatusWindow;
}

class DpiTest : public ClientTest, public ::testing::WithParamInterface<int> {
protected:
    void BeforeStartUp() override { fe.displayDpi = GetParam(); }

    int Pixels(int figures) const { return PixelsAt(GetParam(), figures); }
    // The outer size as a user dragging the frame leaves it, in pixels.
    void Resize(int width, int height) {
        Rect r = fe.WindowRect(Control::MainWindow);
        r.width = width;
        r.height = height;
        fe.Move(Control::MainWindow, r);
    }
};

TEST_P(DpiTest, EveryControlStandsAtItsFiguresScaled) {
    for (const ControlSpec& entry : kControlTable) {
        if (LaidOut(entry.control)) {
            EXPECT_TRUE(
                EdgesScaled(fe.WindowRect(entry.control), StartPlace(entry.control), GetParam()))
                << static_cast<int>(entry.control);
        }
    }
    // The window opens where it always did, its size scaled.
    EXPECT_EQ(fe.WindowRect(Control::MainWindow), (Rect{80, 80, Pixels(420), Pixels(420)}));
    EXPECT_EQ(fe.WindowRect(Control::AwayWindow), (Rect{170, 240, Pixels(400), Pixels(280)}));
}

TEST_P(DpiTest, PanesFollowTheSizeByTheirFigures) {
    Resize(Pixels(800), Pixels(600));
    int cw = 0;
    int ch = 0;
    fe.ClientSize(Control::MainWindow, cw, ch);
    const int dpi = GetParam();
    const int figureWidth = FiguresAt(dpi, cw);
    const int figureHeight = FiguresAt(dpi, ch);
    EXPECT_TRUE(EdgesScaled(fe.WindowRect(Control::ChatPane),
                            {10, 95, figureWidth - 20, figureHeight - 245}, dpi));
    EXPECT_TRUE(EdgesScaled(fe.WindowRect(Control::InputPane),
                            {10, figureHeight - 140, figureWidth - 20, 110}, dpi));
    EXPECT_TRUE(EdgesScaled(fe.WindowRect(Control::UsersPane), {385, 0, 320, 90}, dpi));
    EXPECT_TRUE(EdgesScaled(fe.WindowRect(Control::SplitterBar),
                            {14, figureHeight - 146, figureWidth - 24, 4}, dpi));
}

// A file saved here reads the same on a machine at 96 DPI, and one written
// there (or before the client knew of DPIs) reads here as it did.
TEST_P(DpiTest, TheSettingsFileKeepsFigures) {
    Resize(Pixels(600), Pixels(500));
    const SettingsRecord here = SavedSettings();

    StartedClient at96;
    Rect r = at96.fe.WindowRect(Control::MainWindow);
    r.width = 600;
    r.height = 500;
    at96.fe.Move(Control::MainWindow, r);
    at96.fe.ChooseMenuItem(MenuItem::SaveDefaults);
    const std::string saved96 = at96.Settings().value_or("");
    EXPECT_EQ(FormatSettings(here), saved96);

    TestFrontEnd there;
    there.displayDpi = GetParam();
    there.files[TestFrontEnd::Key(InProgramFolder("QuippetC1.cfg"))] = saved96;
    Client again{there};
    again.StartUp();
    EXPECT_EQ(there.WindowRect(Control::MainWindow), (Rect{80, 80, Pixels(600), Pixels(500)}));
    EXPECT_EQ(there.WindowRect(Control::InputPane).top,
              Pixels(ParseSettings(saved96).inputPaneTop));
}

TEST_P(DpiTest, FontsAreDrawnAtTheDpiAndKeptAsFigures) {
    EXPECT_EQ(fe.State(Control::ChatPane).font.height, Pixels(-16));
    EXPECT_EQ(fe.State(Control::AwayHistoryText).font.height, Pixels(-16));
    EXPECT_EQ(fe.State(Control::HotKeysText).font.height, 0);  // the face's own size
    EXPECT_EQ(SavedSettings().chatHeight, -16);
}

TEST_P(DpiTest, PrintingKeepsTheFontHeightsOf96Dpi) {
    fe.SetText(Control::ChatPane, "<Ann> hello\r\n");
    fe.printer.emplace();
    fe.messageBoxAnswers.push_back(MessageBoxAnswer::No);
    fe.PressCtrlKey(Control::InputPane, Key::R);
    ASSERT_FALSE(fe.printer->calls.empty());
    EXPECT_EQ(fe.printer->calls.front(), "Font Arial 125 700 0");
}

TEST_P(DpiTest, TheSplitterFollowsThePointerPixelForPixel) {
    fe.Mouse(Control::SplitterBar, {MouseButton::Left, Press::Down}, {50, Pixels(238)});
    fe.MovePointer({50, Pixels(208)});
    fe.Mouse(Control::SplitterBar, {MouseButton::Left, Press::Up}, {50, Pixels(208)});
    EXPECT_EQ(fe.WindowRect(Control::SplitterBar).top, Pixels(237 - 30));
    EXPECT_EQ(SavedSettings().inputPaneTop, 250 - 30);
}

INSTANTIATE_TEST_SUITE_P(Dpis, DpiTest, ::testing::Values(96, 120, 144, 192),
                         [](const auto& info) { return std::to_string(info.param); });

// A few places worked out by hand, halves rounding to even.
TEST(ScaledPlaces, EdgesRoundToTheNearestPixel) {
    EXPECT_EQ(PixelsAt(120, Rect{130, 0, 100, 20}), (Rect{162, 0, 126, 25}));
    EXPECT_EQ(PixelsAt(120, Rect{173, 55, 15, 15}), (Rect{216, 69, 19, 19}));
    EXPECT_EQ(PixelsAt(144, Rect{357, 78, 21, 15}), (Rect{536, 117, 31, 23}));
    EXPECT_EQ(FiguresAt(144, Rect{536, 117, 31, 23}), (Rect{357, 78, 21, 15}));
}

class DpiChangeTest : public ClientTest {};

// The window moves from a 100 % display to a 150 % one: everything is laid
// out again at 144 DPI where it stood, the split the user made kept.
TEST_F(DpiChangeTest, AMoveToADisplayOfAnotherDpiLaysEverythingOutAgain) {
    Rect main = fe.WindowRect(Control::MainWindow);
    main.width = 600;
    main.height = 500;
    fe.Move(Control::MainWindow, main);
    fe.Mouse(Control::SplitterBar, {MouseButton::Left, Press::Down}, {50, 300});
    fe.MovePointer({50, 280});
    fe.Mouse(Control::SplitterBar, {MouseButton::Left, Press::Up}, {50, 280});
    std::vector<std::pair<Control, Rect>> at96;
    for (const ControlSpec& entry : kControlTable) {
        if (LaidOut(entry.control)) {
            at96.emplace_back(entry.control, fe.WindowRect(entry.control));
        }
    }
    const SettingsRecord before = SavedSettings();

    fe.MoveToDisplayOfDpi(Control::MainWindow, 144);
    EXPECT_EQ(fe.WindowRect(Control::MainWindow), (Rect{80, 80, 900, 750}));
    for (const auto& [control, figures] : at96) {
        if (ScaledForms::FormOf(control) == Control::MainWindow) {
            EXPECT_TRUE(EdgesScaled(fe.WindowRect(control), figures, 144))
                << static_cast<int>(control);
        }
    }
    EXPECT_EQ(fe.State(Control::ChatPane).font.height, -24);
    EXPECT_EQ(fe.State(Control::InputPane).font.height, -24);
    EXPECT_EQ(fe.State(Control::AwayHistoryText).font.height, -16);  // AwayWindow stayed
    // Only the pixels changed: the figures the file keeps did not.
    EXPECT_EQ(FormatSettings(SavedSettings()), FormatSettings(before));

    fe.MoveToDisplayOfDpi(Control::AwayWindow, 144);
    EXPECT_TRUE(EdgesScaled(fe.WindowRect(Control::AwayHistoryText), {10, 10, 370, 205}, 144));
    EXPECT_EQ(fe.State(Control::AwayHistoryText).font.height, -24);
}

}  // namespace
}  // namespace quippet::testing
