// Message boxes, the colour and font dialogs, and sound.
#include "win32/quippet/win32_front_end.h"

#include <algorithm>

#include "win32/quippet/colours.h"
#include "win32/quippet/log_font.h"

namespace quippet::win32 {

MessageBoxAnswer Win32FrontEnd::ShowMessageBox(std::optional<Control> owner, std::string_view text,
                                               std::string_view caption, MessageBoxKind kind) {
    // Indexed by the value of MessageBoxKind, so the entries must keep the order of that enum, and
    // a new kind needs an entry here.
    constexpr UINT kButtons[] = {MB_OK, MB_YESNO, MB_YESNOCANCEL};
    const UINT buttons = kButtons[static_cast<int>(kind)];
    const int answer = MessageBoxA(owner ? Handle(*owner) : nullptr, std::string(text).c_str(),
                                   std::string(caption).c_str(), buttons | MB_SETFOREGROUND);
    switch (answer) {
        case IDYES:
            return MessageBoxAnswer::Yes;
        case IDNO:
            return MessageBoxAnswer::No;
        case IDCANCEL:
            return MessageBoxAnswer::Cancel;
        // IDOK ends up here, and so does the 0 that MessageBoxA returns when it cannot show the
        // box.
        default:
            return MessageBoxAnswer::Ok;
    }
}

std::optional<Colour> Win32FrontEnd::ChooseColour(Colour initial, const Colour (&custom)[16]) {
    // The dialog writes edited custom colours back into this array; it is local, so those edits
    // end with the call and the caller's colours stay as they were.
    COLORREF customColours[16];
    std::transform(std::begin(custom), std::end(custom), customColours, ToColorRef);
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle(Control::MainWindow);
    dialog.rgbResult = ToColorRef(initial);
    dialog.lpCustColors = customColours;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    // Cancelling and a dialog that fails to open look the same here: no colour.
    if (!ChooseColorA(&dialog)) {
        return std::nullopt;
    }
    return FromColorRef(dialog.rgbResult);
}

bool Win32FrontEnd::PickFont(FontSpec& font, Colour& colour) {
    // The dialog works on a copy, so font and colour keep their values unless the user confirms.
    LOGFONTA chosen = ToLogFont(font);
    CHOOSEFONTA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle(Control::MainWindow);
    dialog.lpLogFont = &chosen;
    // CF_INITTOLOGFONTSTRUCT preselects the current font; CF_EFFECTS brings in the colour choice,
    // without which rgbColors would have no use.
    dialog.Flags = CF_BOTH | CF_EFFECTS | CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT;
    dialog.rgbColors = ToColorRef(colour);
    if (!ChooseFontA(&dialog)) {
        return false;
    }
    FromLogFont(chosen, font);
    colour = FromColorRef(dialog.rgbColors);
    return true;
}

void Win32FrontEnd::PlayWave(std::string_view name) {
    PlaySoundA(std::string(name).c_str(), nullptr, SND_ASYNC | SND_NOWAIT);
}

// Inside the member the global function needs its leading colons, or the call would recurse. It
// returns only when the tone has ended.
void Win32FrontEnd::Beep(unsigned frequency, unsigned milliseconds) {
    ::Beep(frequency, milliseconds);
}

}  // namespace quippet::win32
