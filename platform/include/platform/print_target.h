// A printer chosen in the print dialog, as the client draws on it: one job of
// pages of lines. Every method does nothing until a front end overrides it.
#pragma once

#include <string_view>

#include "platform/font_spec.h"

namespace quippet {

// What the chosen printer tells about its page, in printer dots.
struct PrinterPage {
    int dpiY = 0;  // 0 when the printer does not say
    int printableWidth = 0;
    int printableHeight = 0;
};

class PrintTarget {
public:
    virtual ~PrintTarget() = default;

    // Resolution and printable area of the chosen printer.
    virtual PrinterPage Page() { return {}; }
    // The copies chosen in the dialog that the client must print itself.
    virtual int Copies() { return 1; }
    // Makes the font lines are drawn in; the average character width it has
    // on this printer, 0 when unknown.
    virtual int SelectFont(const FontSpec& /*font*/) { return 0; }
    virtual void StartJob(std::string_view /*name*/) {}
    virtual void StartPage() {}
    // Black text on an opaque white background, its top-left corner at
    // (left, top) printer dots from the printable area's corner.
    virtual void DrawLine(int /*left*/, int /*top*/, std::string_view /*text*/) {}
    virtual void EndPage() {}
    virtual void EndJob() {}
};

}  // namespace quippet
