#include "window/find_text.h"

#include <algorithm>
#include <string>

#include "text/case_fold.h"

namespace quippet {

namespace {

// The first match from `from` on, or the last that ends by it.
template <typename Text>
std::size_t Search(const Text& text, const Text& what, std::size_t from, bool down) {
    if (down) {
        return text.find(what, from);
    }
    return from < what.size() ? Text::npos : text.rfind(what, from - what.size());
}

}  // namespace

std::optional<TextSpan> FindInText(std::string_view text, std::string_view what, std::size_t from,
                                   bool down, bool matchCase) {
    if (what.empty()) {
        return std::nullopt;
    }
    if (matchCase) {
        const std::size_t at = Search(text, what, from, down);
        return at == std::string_view::npos ? std::nullopt
                                            : std::optional<TextSpan>({at, at + what.size()});
    }
    const FoldedText folded = FoldCase(text);
    const std::u32string wanted = FoldCase(what).characters;
    // The character that starts at `from`, or the first after it.
    const auto fromCharacter = static_cast<std::size_t>(
        std::lower_bound(folded.starts.begin(), folded.starts.end(), from) - folded.starts.begin());
    const std::size_t at = Search(folded.characters, wanted, fromCharacter, down);
    if (at == std::u32string::npos) {
        return std::nullopt;
    }
    return TextSpan{folded.starts[at], folded.starts[at + wanted.size()]};
}

}  // namespace quippet
