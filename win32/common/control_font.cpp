#include "win32/common/control_font.h"

namespace quippet::win32 {

namespace {

HFONT MakeControlFont(int height) {
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       L"MS Sans Serif");
}

}  // namespace

// "MS Sans Serif" is a raster face: height 1 makes the system supply its
// smallest size, 8 points. Where the name leads to a scalable face instead
// (Wine maps it to an outline font), height 1 would mean one pixel, so the
// font is asked for those 8 points directly.
HFONT CreateControlFont() {
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return CreateControlFont(pixelsPerInch);
}

HFONT CreateControlFont(int dpi) {
    HFONT font = MakeControlFont(1);
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    if ((metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0) {
        return font;
    }
    DeleteObject(font);
    constexpr int kSmallestRasterPoints = 8;
    return MakeControlFont(-MulDiv(kSmallestRasterPoints, dpi, 72));
}

}  // namespace quippet::win32
