// How the conversation is laid out on paper: lines cut to the page width,
// double spacing, the font size and line pitch in printer dots, and the lines
// of each page. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/font_spec.h"
#include "platform/print_target.h"

namespace quippet {

inline constexpr int kPrintColumns = 80;
// Left edge of every printed line, in printer dots.
inline constexpr int kPrintLeftMargin = 75;
// A printer that reports no vertical resolution is taken for this one.
inline constexpr int kDefaultPrinterDpi = 600;

// Every line of the text ends with CR LF in the result (text after the last
// CR LF counts as a line). A line of `columns` characters or more is cut:
// one with blanks after the first blank at column columns - 3 or later (a run
// without blanks stays whole), one without into the fewest pieces of at most
// `columns` characters.
std::string WrapForPrint(std::string_view text, int columns = kPrintColumns);

// Every line followed by an empty line.
std::string DoubleSpace(std::string_view text);

struct PrintLayout {
    int dpiY = 0;
    int linePitch = 0;
    int cellHeight = 0;  // the print font's height, internal leading included
    int pageLimit = 0;   // a line may start at most this far down
};

// The layout for a chat font of this (LOGFONT) height: a point size of
// |height + 3|, a pitch of size x dpi / 72 + 5, a cell 1.15 times
// size x dpi / 72, and a page limit of 265 mm or the printable height,
// whichever is smaller.
PrintLayout LayOutPrint(int chatFontHeight, const PrinterPage& page);

// The columns that fit the printable width for characters this wide: 80, or
// fewer when 80 do not fit (never fewer than one).
int PrintColumns(const PrinterPage& page, int characterWidth);

// The print font: the chat font's face, weight and italic flag at the cell
// height of the layout.
FontSpec PrintFontFor(const FontSpec& chatFont, const PrintLayout& layout);

struct PlacedLine {
    int top = 0;  // printer dots from the top of the printable area
    std::string text;
    friend bool operator==(const PlacedLine&, const PlacedLine&) = default;
};
using PrintedPage = std::vector<PlacedLine>;

// The lines of the text (each ending with CR LF, which is not printed) on
// their pages: the first line of a page one pitch down, the next one pitch
// further, and a new page once the next position passes the page limit.
std::vector<PrintedPage> PlacePages(std::string_view text, const PrintLayout& layout);

}  // namespace quippet
