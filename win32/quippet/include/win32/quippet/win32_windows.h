// The client's forms and controls on Win32, made from the roster, and the way
// their messages reach the core: the forms' window procedure and the key and
// mouse messages of the controls, handed over before the control sees them.
// The other roles of the front end find a control's window here.
#pragma once

#include "win32/quippet/platform.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls.h"
#include "platform/event_sink.h"
#include "platform/forms.h"
#include "window/controls.h"
#include "window/font_objects.h"

namespace quippet::win32 {

// Posted to MainWindow at its first show: the hints and PopupMenu's items are
// made when it comes, once the window answers.
inline constexpr UINT kMakeAfterShowMessage = WM_APP + 5;

class Win32Panes;
class Win32Pointer;
class Win32Menus;
class Win32Tray;

class Win32Windows final : public Forms, public Controls {
public:
    // The roles whose windows the forms make, show or route for.
    struct Companions {
        Win32Panes& panes;
        Win32Pointer& pointer;
        Win32Menus& menus;
        Win32Tray& tray;
    };

    // The companions need not be made yet: they are first used by Create.
    Win32Windows(HINSTANCE instance, Companions companions);
    ~Win32Windows() override;
    Win32Windows(const Win32Windows&) = delete;
    Win32Windows& operator=(const Win32Windows&) = delete;

    // --- Forms (forms_and_controls.cpp, control_state.cpp) ----------------------
    void SetEventSink(EventSink* sink) override { sink_ = sink; }
    void Create(const ControlSpec& entry) override;
    void Show(Control form, ShowMode mode) override;
    void BringToForeground(Control form) override;
    bool IsForeground(Control form) override;
    void FlashUntilForeground(Control form) override;
    void SetTopmost(Control form, bool topmost) override;
    Rect WindowRect(Control c) override;
    void Move(Control c, const Rect& place) override;
    void ClientSize(Control form, int& width, int& height) override;
    Rect WorkArea() override;
    int Dpi(Control form) override;  // display_dpi.cpp

    // --- Controls (control_state.cpp, control_looks.cpp) -----------------------
    std::string Text(Control c) override;
    void SetText(Control c, std::string_view text) override;
    void Enable(Control c, bool enabled) override;
    bool IsEnabled(Control c) override;
    void SetReadOnly(Control c, bool readOnly) override;
    bool IsChecked(Control c) override;
    void SetChecked(Control c, bool checked) override;
    void Focus(Control c) override;
    std::optional<Control> FocusedControl() override;
    void SetBackground(Control c, Colour colour) override;
    Colour Background(Control c) override;
    void SetFont(Control c, const FontSpec& font) override;

    // --- For the other roles ------------------------------------------------------
    HWND Handle(Control c) const { return windows_[static_cast<int>(c)]; }
    std::optional<Control> ControlOf(HWND window) const;
    EventSink* Sink() const { return sink_; }
    // Hands a control's key or mouse message to the core (event_routing.cpp);
    // true when the control must not see it.
    bool RouteInput(const MSG& msg);

private:
    // forms_and_controls.cpp
    void RegisterFormClass();
    HWND CreateForm(const ControlSpec& entry);
    HWND CreateChild(const ControlSpec& entry);
    void StyleRichPane(const ControlSpec& entry);
    // The hints' tooltip with the hint of every control made so far; a
    // control made later gets its hint as it is made.
    void CreateHints();
    void AddHintOf(const ControlSpec& entry);

    // control_state.cpp: tells StatusBar to place itself along the bottom
    // edge again.
    void PlaceStatusBar();
    // status_bar.cpp: StatusBar's text, only what changed painted again.
    void SetStatusText(std::string_view text);

    // display_dpi.cpp: the control font at the DPI of a form, made at its
    // first use; the controls of a form that reached another DPI take the
    // control font at it.
    HFONT ControlFontOf(Control form);
    void RefontControls(Control form);

    // event_routing.cpp
    static LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT FormMessage(Control form, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RouteCommand(WPARAM wParam, LPARAM lParam);
    LRESULT ColourChild(HWND child, HDC dc);

    HINSTANCE instance_;
    Companions companions_;
    EventSink* sink_ = nullptr;
    std::array<HWND, kControlCount> windows_{};
    // Each control's background colour and the solid brush painted with it.
    std::array<Colour, kControlCount> backgrounds_{};
    std::array<HBRUSH, kControlCount> brushes_{};
    // The control font at each DPI a form is drawn at.
    std::map<int, HFONT> controlFonts_;
    // The font objects the controls use, each with the description it was
    // made from.
    FontObjects<HFONT> fonts_;
    HWND hintTip_ = nullptr;
    // The hints and PopupMenu's items, asked for at MainWindow's first show.
    bool madeAfterShow_ = false;
    // The message Explorer sends every top-level window when it makes a new
    // taskbar.
    UINT taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
};

}  // namespace quippet::win32
