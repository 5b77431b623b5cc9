#include "text/pane_units.h"

#include "text/utf8.h"

namespace quippet {

namespace {

// One step through the text: the bytes of one character, or of one byte that
// starts none (which a pane shows as U+FFFD), and the units it takes there.
struct Step {
    std::size_t bytes;
    long units;
};

Step StepAt(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\r\n")) {
        return {2, 1};
    }
    const Utf8Read read = ReadUtf8(rest);
    if (read.step != Utf8Step::Character) {
        return {1, 1};
    }
    return {read.length, read.length == 4 ? 2 : 1};
}

}  // namespace

std::size_t PaneLength(std::string_view text) {
    return static_cast<std::size_t>(PaneOffset(text, text.size()));
}

long PaneOffset(std::string_view text, std::size_t at) {
    long units = 0;
    for (std::size_t i = 0; i < at && i < text.size();) {
        const Step step = StepAt(text, i);
        i += step.bytes;
        units += step.units;
    }
    return units;
}

std::size_t TextOffset(std::string_view text, long position) {
    std::size_t i = 0;
    for (long units = 0; i < text.size();) {
        const Step step = StepAt(text, i);
        if (units + step.units > position) {
            break;
        }
        units += step.units;
        i += step.bytes;
    }
    return i;
}

}  // namespace quippet
