// Printing on Win32: the print dialog and GDI drawing on the device context
// it returns, which lives exactly as long as the print target.
#include "win32/quippet/print_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "log_font.h"
#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

// A font that has characters the chat font lacks, made at the chat font's
// size and weight, with the characters it has.
struct FallbackFont {
    std::wstring face;
    HFONT font = nullptr;
    std::vector<WCRANGE> ranges;  // empty until looked at
    bool lookedAt = false;

    bool Has(wchar_t c) const {
        return std::ranges::any_of(
            ranges, [c](const WCRANGE& r) { return c >= r.wcLow && c < r.wcLow + r.cGlyphs; });
    }
};

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
    // A face whose name starts with "@" is the same face set vertically.
    if (font->lfFaceName[0] != L'@') {
        reinterpret_cast<std::vector<std::wstring>*>(faces)->emplace_back(font->lfFaceName);
    }
    return 1;
}

class Win32PrintTarget final : public PrintTarget {
public:
    Win32PrintTarget(HDC dc, int dpiY, int copies) : dc_(dc), dpiY_(dpiY), copies_(copies) {}
    ~Win32PrintTarget() override {
        if (font_ != nullptr) {
            SelectObject(dc_, previousFont_);
            DeleteObject(font_);
        }
        for (const FallbackFont& fallback : fallbacks_) {
            if (fallback.font != nullptr) {
                DeleteObject(fallback.font);
            }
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
        description_ = ToLogFont(font);
        HFONT made = CreateFontIndirectW(&description_);
        HGDIOBJ previous = SelectObject(dc_, made);
        if (font_ != nullptr) {
            DeleteObject(font_);
        } else {
            previousFont_ = previous;
        }
        font_ = made;
        TEXTMETRICW metrics{};
        return GetTextMetricsW(dc_, &metrics) ? metrics.tmAveCharWidth : 0;
    }
    void StartJob(std::string_view name) override {
        const std::wstring document = Utf16(name);
        DOCINFOW info{};
        info.cbSize = sizeof info;
        info.lpszDocName = document.c_str();
        StartDocW(dc_, &info);
    }
    void StartPage() override {
        ::StartPage(dc_);
        // Some drivers reset the context's objects with each page.
        SelectObject(dc_, font_);
    }
    // The line in runs: each run of characters the chat font lacks in a font
    // that has them, where the system has one, all on one baseline.
    void DrawLine(int left, int top, std::string_view text) override {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, RGB(255, 255, 255));
        SetTextColor(dc_, RGB(0, 0, 0));
        SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        const int baseline = top + metrics.tmAscent;
        const std::wstring wide = Utf16(text);
        const std::vector<HFONT> fonts = FontsOf(wide);
        int x = left;
        for (std::size_t first = 0; first < wide.size();) {
            std::size_t end = first + 1;
            while (end < wide.size() && fonts[end] == fonts[first]) {
                ++end;
            }
            SelectObject(dc_, fonts[first]);
            const int length = static_cast<int>(end - first);
            TextOutW(dc_, x, baseline, wide.data() + first, length);
            SIZE extent{};
            GetTextExtentPoint32W(dc_, wide.data() + first, length, &extent);
            x += extent.cx;
            first = end;
        }
        SelectObject(dc_, font_);
    }
    void EndPage() override { ::EndPage(dc_); }
    void EndJob() override { EndDoc(dc_); }

private:
    // The font each UTF-16 unit is drawn in: the chat font where it has the
    // character (a character past U+FFFF always, which the look-up cannot
    // tell), else the first font of the system that has it, else the chat
    // font still.
    std::vector<HFONT> FontsOf(const std::wstring& text) {
        std::vector<WORD> glyphs(text.size());
        GetGlyphIndicesW(dc_, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        std::vector<HFONT> fonts(text.size(), font_);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (glyphs[i] == 0xFFFF && !IS_HIGH_SURROGATE(text[i]) && !IS_LOW_SURROGATE(text[i])) {
                fonts[i] = FallbackFor(text[i]);
            }
        }
        return fonts;
    }

    HFONT FallbackFor(wchar_t c) {
        if (fallbacks_.empty()) {
            ListFaces();
        }
        for (FallbackFont& fallback : fallbacks_) {
            if (!fallback.lookedAt) {
                LookAt(fallback);
            }
            if (fallback.Has(c)) {
                return fallback.font;
            }
        }
        return font_;
    }

    void ListFaces() {
        LOGFONTW all{};
        all.lfCharSet = DEFAULT_CHARSET;
        std::vector<std::wstring> faces;
        EnumFontFamiliesExW(dc_, &all, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
        std::ranges::sort(faces);
        faces.erase(std::ranges::unique(faces).begin(), faces.end());
        for (std::wstring& face : faces) {
            fallbacks_.push_back({std::move(face), nullptr, {}, false});
        }
    }

    // Makes the face's font at the chat font's size and reads which
    // characters it has.
    void LookAt(FallbackFont& fallback) {
        fallback.lookedAt = true;
        LOGFONTW description = description_;
        description.lfCharSet = DEFAULT_CHARSET;
        std::ranges::fill(description.lfFaceName, L'\0');
        std::copy_n(fallback.face.begin(),
                    std::min<std::size_t>(fallback.face.size(), LF_FACESIZE - 1),
                    description.lfFaceName);
        fallback.font = CreateFontIndirectW(&description);
        HGDIOBJ previous = SelectObject(dc_, fallback.font);
        const DWORD size = GetFontUnicodeRanges(dc_, nullptr);
        if (size >= sizeof(GLYPHSET)) {
            std::vector<BYTE> bytes(size);
            auto* set = reinterpret_cast<GLYPHSET*>(bytes.data());
            if (GetFontUnicodeRanges(dc_, set) != 0) {
                fallback.ranges.assign(set->ranges, set->ranges + set->cRanges);
            }
        }
        SelectObject(dc_, previous);
    }

    HDC dc_;
    int dpiY_;
    int copies_;
    HFONT font_ = nullptr;
    LOGFONTW description_{};
    HGDIOBJ previousFont_ = nullptr;
    // The system's other faces, looked at only as a character asks.
    std::vector<FallbackFont> fallbacks_;
};

}  // namespace

PrintDialog::~PrintDialog() {
    GlobalFree(devMode_);
    GlobalFree(devNames_);
}

std::unique_ptr<PrintTarget> PrintDialog::Choose() {
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hDevMode = devMode_;
    dialog.hDevNames = devNames_;
    dialog.Flags = PD_RETURNDC;
    dialog.nCopies = 1;
    const BOOL chosen = PrintDlgW(&dialog);
    devMode_ = dialog.hDevMode;
    devNames_ = dialog.hDevNames;
    if (!chosen || dialog.hDC == nullptr) {
        return nullptr;
    }
    int dpiY = 0;
    const int copies = dialog.nCopies;
    if (auto* mode = static_cast<DEVMODEW*>(GlobalLock(devMode_))) {
        dpiY = mode->dmYResolution;
        // The client prints the copies itself: the driver must not repeat them.
        if (copies > 1 && mode->dmCopies > 1) {
            mode->dmCopies = 1;
            ResetDCW(dialog.hDC, mode);
        }
        GlobalUnlock(devMode_);
    }
    return std::make_unique<Win32PrintTarget>(dialog.hDC, dpiY, copies);
}

}  // namespace quippet::win32
