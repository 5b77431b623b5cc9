// Figures to pixels and back, at the DPI of each form.
#include "window/scaled_forms.h"

#include <cmath>
#include <vector>

namespace quippet {

int PixelsAt(int dpi, int figures) {
    return static_cast<int>(std::nearbyint(static_cast<double>(figures) * dpi / kBaseDpi));
}

// At 96 DPI or more every figure has pixels of its own, so a figure scaled
// and read back is the figure again.
int FiguresAt(int dpi, int pixels) {
    return static_cast<int>(std::nearbyint(static_cast<double>(pixels) * kBaseDpi / dpi));
}

Rect PixelsAt(int dpi, const Rect& figures) {
    const int left = PixelsAt(dpi, figures.left);
    const int top = PixelsAt(dpi, figures.top);
    return {left, top, PixelsAt(dpi, figures.left + figures.width) - left,
            PixelsAt(dpi, figures.top + figures.height) - top};
}

Rect FiguresAt(int dpi, const Rect& pixels) {
    const int left = FiguresAt(dpi, pixels.left);
    const int top = FiguresAt(dpi, pixels.top);
    return {left, top, FiguresAt(dpi, pixels.left + pixels.width) - left,
            FiguresAt(dpi, pixels.top + pixels.height) - top};
}

namespace {

// A form's size scales; its place on the screen does not.
Rect FormPixels(int dpi, const Rect& figures) {
    return {figures.left, figures.top, PixelsAt(dpi, figures.width), PixelsAt(dpi, figures.height)};
}

Rect FormFigures(int dpi, const Rect& pixels) {
    return {pixels.left, pixels.top, FiguresAt(dpi, pixels.width), FiguresAt(dpi, pixels.height)};
}

bool IsForm(Control c) { return SpecOf(c).kind == ControlKind::Form; }

// A front end that knows no DPI draws at 96.
int Known(int dpi) { return dpi > 0 ? dpi : kBaseDpi; }

}  // namespace

void ScaledForms::Create(const ControlSpec& entry) {
    ControlSpec scaled = entry;
    if (IsForm(entry.control)) {
        scaled.place = FormPixels(Known(screen_.Dpi(entry.control)), entry.place);
        screen_.Create(scaled);
        dpi_[static_cast<int>(entry.control)] = Known(screen_.Dpi(entry.control));
        return;
    }
    scaled.place = PixelsAt(Dpi(entry.control), entry.place);
    screen_.Create(scaled);
}

Rect ScaledForms::WindowRect(Control c) {
    const Rect pixels = screen_.WindowRect(c);
    return IsForm(c) ? FormFigures(Dpi(c), pixels) : FiguresAt(Dpi(c), pixels);
}

void ScaledForms::Move(Control c, const Rect& place) {
    screen_.Move(c, IsForm(c) ? FormPixels(Dpi(c), place) : PixelsAt(Dpi(c), place));
}

void ScaledForms::ClientSize(Control form, int& width, int& height) {
    screen_.ClientSize(form, width, height);
    width = FiguresAt(Dpi(form), width);
    height = FiguresAt(Dpi(form), height);
}

FontSpec ScaledForms::AtDpiOf(Control c, FontSpec font) {
    font.height = PixelsAt(Dpi(c), font.height);
    return font;
}

void ScaledForms::ChangeDpi(Control form, int dpi, const Rect& suggested) {
    struct Placed {
        Control control;
        Rect figures;
    };
    std::vector<Placed> controls;
    for (const ControlSpec& entry : kControlTable) {
        // StatusBar places itself along the bottom edge.
        if (!IsForm(entry.control) && entry.parent == form &&
            entry.kind != ControlKind::StatusWindow) {
            controls.push_back({entry.control, WindowRect(entry.control)});
        }
    }
    dpi_[static_cast<int>(form)] = Known(dpi);
    for (const Placed& placed : controls) {
        Move(placed.control, placed.figures);
    }
    screen_.Move(form, suggested);
}

}  // namespace quippet
