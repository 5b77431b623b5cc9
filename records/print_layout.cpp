/*
 * Re-cuts chat text into lines for a printer and works out where each line lands on which page.
 * LayOutPrint derives the line pitch, cell height and page limit from the chat font and the
 * printer's resolution; PrintFontFor and PlacePages both work from that one result, so they must
 * be given the same PrintLayout. Text is taken as CR LF lines throughout, and an empty text gives
 * no lines and no pages.
 */
#include "records/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/utf8.h"

namespace quippet {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPageLimitMillimetres = 265;
constexpr double kLayoutFactor = 1.15;
// A line of blanks is broken after the first blank this many columns before
// the last.
constexpr int kBreakBeforeEnd = 3;

// To the nearest whole number, halves to the even neighbour.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// Calls onLine with each line of the text without its CR LF; text after the
// last CR LF is a line too.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
    while (!text.empty()) {
        const auto end = text.find("\r\n");
        onLine(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
    }
}

// Columns count characters: a character of several UTF-8 bytes takes one.
int CharacterCount(std::string_view line) {
    return static_cast<int>(std::ranges::count_if(
        line, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// With 80 columns the break comes after the first blank that is the 77th character or later. The
// blank stays at the end of the line it closes.
void CutAtBlanks(std::string_view line, int columns, std::string& out) {
    int count = 0;
    while (!line.empty()) {
        const std::string_view character = FirstCharacters(line, 1);
        line.remove_prefix(character.size());
        out += character;
        ++count;
        if (character == " " && count >= columns - kBreakBeforeEnd) {
            out += "\r\n";
            count = 0;
        }
    }
    out += "\r\n";
}

// With 80 columns a line of 200 characters becomes 80, 80 and 40. The column count must be at
// least 1, as PrintColumns gives it: an empty piece would take nothing off the line and the loop
// would not end.
void CutIntoPieces(std::string_view line, int columns, std::string& out) {
    while (!line.empty()) {
        const std::string_view piece = FirstCharacters(line, static_cast<std::size_t>(columns));
        out.append(piece).append("\r\n");
        line.remove_prefix(piece.size());
    }
}

}  // namespace

std::string WrapForPrint(std::string_view text, int columns) {
    std::string wrapped;
    // Room for one added CR LF in 64 bytes, and for the one a last line without its own gains.
    wrapped.reserve(text.size() + text.size() / 32 + 2);
    ForEachLine(text, [&](std::string_view line) {
        // The length the line has with its CR LF.
        if (CharacterCount(line) + 2 < columns) {
            wrapped.append(line).append("\r\n");
        } else if (line.find(' ') != std::string_view::npos) {
            CutAtBlanks(line, columns, wrapped);
        } else {
            CutIntoPieces(line, columns, wrapped);
        }
    });
    return wrapped;
}

std::string DoubleSpace(std::string_view text) {
    std::string spaced;
    spaced.reserve(text.size() * 2);
    ForEachLine(text, [&](std::string_view line) { spaced.append(line).append("\r\n\r\n"); });
    return spaced;
}

PrintLayout LayOutPrint(int chatFontHeight, const PrinterPage& page) {
    PrintLayout layout;
    layout.dpiY = page.dpiY > 0 ? page.dpiY : kDefaultPrinterDpi;
    // A height of -12 gives 9 points. At 600 dpi that is 75 dots, so a pitch of 80 and a cell
    // height of 86 (86.25 rounded).
    const double pointSize = std::abs(chatFontHeight + 3);
    const double points = pointSize * layout.dpiY / 72.0;
    layout.linePitch = Round(points + 5);
    layout.cellHeight = Round(points * kLayoutFactor);
    layout.pageLimit = Round(layout.dpiY / kMillimetresPerInch * kPageLimitMillimetres);
    if (page.printableHeight > 0) {
        layout.pageLimit = std::min(layout.pageLimit, page.printableHeight);
    }
    return layout;
}

int PrintColumns(const PrinterPage& page, int characterWidth) {
    if (characterWidth <= 0 || page.printableWidth <= 0) {
        return kPrintColumns;
    }
    // A page narrower than its margin would give a negative count, which the clamp raises to 1.
    const int fit = (page.printableWidth - kPrintLeftMargin) / characterWidth;
    return std::clamp(fit, 1, kPrintColumns);
}

FontSpec PrintFontFor(const FontSpec& chatFont, const PrintLayout& layout) {
    FontSpec font;
    font.SetFace(chatFont.Face());
    font.weight = chatFont.weight;
    font.italic = chatFont.italic;
    font.height = layout.cellHeight;
    return font;
}

std::vector<PrintedPage> PlacePages(std::string_view text, const PrintLayout& layout) {
    std::vector<PrintedPage> pages;
    int top = layout.linePitch;
    ForEachLine(text, [&](std::string_view line) {
        // The empty check comes first so that a limit below one pitch still gets a page. With a
        // pitch of 80 and a limit of 6260, a page takes 78 lines, the last at 6240; the next, at
        // 6320, opens a new page.
        if (pages.empty() || top > layout.pageLimit) {
            pages.emplace_back();
            top = layout.linePitch;
        }
        pages.back().push_back({top, std::string(line)});
        top += layout.linePitch;
    });
    return pages;
}

}  // namespace quippet
