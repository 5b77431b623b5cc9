// Printing on Win32: the print dialog and GDI drawing on the device context
// it returns, which lives exactly as long as the print target.
#include "win32/quippet/print_dialog.h"

#include <string>

#include "win32/quippet/log_font.h"

namespace quippet::win32 {

namespace {

class Win32PrintTarget final : public PrintTarget {
public:
    Win32PrintTarget(HDC dc, int dpiY, int copies) : dc_(dc), dpiY_(dpiY), copies_(copies) {}
    ~Win32PrintTarget() override {
        if (font_ != nullptr) {
            SelectObject(dc_, previousFont_);
            DeleteObject(font_);
        }
        DeleteDC(dc_);
    }
    Win32PrintTarget(const Win32PrintTarget&) = delete;
    Win32PrintTarget& operator=(const Win32PrintTarget&) = delete;

    PrinterPage Page() override {
        return {dpiY_, GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)};
    }
    int Copies() override { return copies_; }
    int SelectFont(const FontSpec& font) override {
        const LOGFONTA description = ToLogFont(font);
        HFONT made = CreateFontIndirectA(&description);
        HGDIOBJ previous = SelectObject(dc_, made);
        if (font_ != nullptr) {
            DeleteObject(font_);
        } else {
            previousFont_ = previous;
        }
        font_ = made;
        TEXTMETRICA metrics{};
        return GetTextMetricsA(dc_, &metrics) ? metrics.tmAveCharWidth : 0;
    }
    void StartJob(std::string_view name) override {
        const std::string document(name);
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = document.c_str();
        StartDocA(dc_, &info);
    }
    void StartPage() override {
        ::StartPage(dc_);
        // Some drivers reset the context's objects with each page.
        SelectObject(dc_, font_);
    }
    void DrawLine(int left, int top, std::string_view text) override {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, RGB(255, 255, 255));
        SetTextColor(dc_, RGB(0, 0, 0));
        TextOutA(dc_, left, top, text.data(), static_cast<int>(text.size()));
    }
    void EndPage() override { ::EndPage(dc_); }
    void EndJob() override { EndDoc(dc_); }

private:
    HDC dc_;
    int dpiY_;
    int copies_;
    HFONT font_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
};

}  // namespace

PrintDialog::~PrintDialog() {
    GlobalFree(devMode_);
    GlobalFree(devNames_);
}

std::unique_ptr<PrintTarget> PrintDialog::Choose() {
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hDevMode = devMode_;
    dialog.hDevNames = devNames_;
    dialog.Flags = PD_RETURNDC;
    dialog.nCopies = 1;
    const BOOL chosen = PrintDlgA(&dialog);
    devMode_ = dialog.hDevMode;
    devNames_ = dialog.hDevNames;
    if (!chosen || dialog.hDC == nullptr) {
        return nullptr;
    }
    int dpiY = 0;
    const int copies = dialog.nCopies;
    if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(devMode_))) {
        dpiY = mode->dmYResolution;
        // The client prints the copies itself: the driver must not repeat them.
        if (copies > 1 && mode->dmCopies > 1) {
            mode->dmCopies = 1;
            ResetDCA(dialog.hDC, mode);
        }
        GlobalUnlock(devMode_);
    }
    return std::make_unique<Win32PrintTarget>(dialog.hDC, dpiY, copies);
}

}  // namespace quippet::win32
