// The client's forms at any DPI: the core lays every place and size inside a
// form out in 96-DPI figures, and this view of the front end's forms scales
// them to the DPI the form is drawn at and back. A form's own place on the
// screen stays in screen pixels; its size is a figure too.
#pragma once

#include <array>

#include "platform/font_spec.h"
#include "platform/forms.h"
#include "window/controls.h"

namespace quippet {

inline constexpr int kBaseDpi = 96;

// A length in figures at `dpi`, in pixels, rounded to the nearest (halves to
// even), and back.
int PixelsAt(int dpi, int figures);
int FiguresAt(int dpi, int pixels);
// A rectangle inside a form: its edges are scaled, so controls that touch at
// 96 DPI touch at every DPI.
Rect PixelsAt(int dpi, const Rect& figures);
Rect FiguresAt(int dpi, const Rect& pixels);

class ScaledForms final : public Forms {
public:
    explicit ScaledForms(Forms& screen) : screen_(screen) { dpi_.fill(kBaseDpi); }

    // The front end's forms themselves, in screen pixels.
    Forms& Screen() { return screen_; }

    // Places and sizes in figures (a form's left and top in screen pixels).
    void SetEventSink(EventSink* sink) override { screen_.SetEventSink(sink); }
    void Create(const ControlSpec& entry) override;
    void Show(Control form, ShowMode mode) override { screen_.Show(form, mode); }
    void BringToForeground(Control form) override { screen_.BringToForeground(form); }
    bool IsForeground(Control form) override { return screen_.IsForeground(form); }
    void FlashUntilForeground(Control form) override { screen_.FlashUntilForeground(form); }
    void SetTopmost(Control form, bool topmost) override { screen_.SetTopmost(form, topmost); }
    Rect WindowRect(Control c) override;
    void Move(Control c, const Rect& place) override;
    void ClientSize(Control form, int& width, int& height) override;
    // In screen pixels, as a form's place on the screen.
    Rect WorkArea() override { return screen_.WorkArea(); }
    // The DPI the form's controls are laid out at.
    int Dpi(Control form) override { return dpi_[static_cast<int>(FormOf(form))]; }

    // A length in pixels of the form `c` is on, in figures.
    int Figures(Control c, int pixels) { return FiguresAt(Dpi(c), pixels); }
    // The font at the DPI of the form `c` is on: its height scaled.
    FontSpec AtDpiOf(Control c, FontSpec font);
    // The form is drawn at `dpi` from now on: its controls keep their places
    // in figures, and the form takes the place the system suggests.
    void ChangeDpi(Control form, int dpi, const Rect& suggested);

    // The form a control is on (a form is its own).
    static Control FormOf(Control c) {
        return SpecOf(c).kind == ControlKind::Form ? c : SpecOf(c).parent;
    }

private:
    Forms& screen_;
    std::array<int, kControlCount> dpi_{};
};

}  // namespace quippet
