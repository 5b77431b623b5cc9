// Message boxes and the colour and font dialogs.
#include "win32/quippet/win32_dialogs.h"

#include <algorithm>

#include "colours.h"
#include "log_font.h"
#include "win32/common/utf16_text.h"
#include "window/scaled_forms.h"

namespace quippet::win32 {

MessageBoxAnswer Win32Dialogs::ShowMessageBox(std::optional<Control> owner, std::string_view text,
                                              std::string_view caption, MessageBoxKind kind) {
    constexpr UINT kButtons[] = {MB_OK, MB_YESNO, MB_YESNOCANCEL};
    const UINT buttons = kButtons[static_cast<int>(kind)];
    const int answer = MessageBoxW(owner ? windows_.Handle(*owner) : nullptr, Utf16(text).c_str(),
                                   Utf16(caption).c_str(), buttons | MB_SETFOREGROUND);
    switch (answer) {
        case IDYES:
            return MessageBoxAnswer::Yes;
        case IDNO:
            return MessageBoxAnswer::No;
        case IDCANCEL:
            return MessageBoxAnswer::Cancel;
        default:
            return MessageBoxAnswer::Ok;
    }
}

std::optional<Colour> Win32Dialogs::ChooseColour(Colour initial, const Colour (&custom)[16]) {
    COLORREF customColours[16];
    std::transform(std::begin(custom), std::end(custom), customColours, ToColorRef);
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = windows_.Handle(Control::MainWindow);
    dialog.rgbResult = ToColorRef(initial);
    dialog.lpCustColors = customColours;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&dialog)) {
        return std::nullopt;
    }
    return FromColorRef(dialog.rgbResult);
}

// The dialog turns heights into points at the screen's DPI; the core's are
// 96-DPI figures.
bool Win32Dialogs::PickFont(FontSpec& font, Colour& colour) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONTW chosen = ToLogFont(font);
    chosen.lfHeight = PixelsAt(dpi, font.height);
    CHOOSEFONTW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = windows_.Handle(Control::MainWindow);
    dialog.lpLogFont = &chosen;
    dialog.Flags = CF_BOTH | CF_EFFECTS | CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT;
    dialog.rgbColors = ToColorRef(colour);
    if (!ChooseFontW(&dialog)) {
        return false;
    }
    FromLogFont(chosen, font);
    font.height = FiguresAt(dpi, chosen.lfHeight);
    colour = FromColorRef(dialog.rgbColors);
    return true;
}

}  // namespace quippet::win32
