#include "records/settings_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "text/receive_rule.h"
#include "text/utf8.h"

namespace quippet {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// What one line of the file holds: a text with the most characters it keeps,
// a number, or neither (the reserved lines, written as 0).
struct Line {
    std::string SettingsRecord::*text = nullptr;
    std::size_t limit = 0;
    std::int32_t SettingsRecord::*number = nullptr;
};

constexpr Line Text(std::string SettingsRecord::*field, std::size_t limit) {
    return {field, limit, nullptr};
}
constexpr Line Number(std::int32_t SettingsRecord::*field) { return {nullptr, 0, field}; }
constexpr Line kReserved{};

using R = SettingsRecord;
constexpr std::array<Line, kSettingsLines> kLines{{
    Text(&R::serverAddress, kAddressTextLimit),
    Text(&R::userId, kUserIdTextLimit),
    Text(&R::port, kAddressTextLimit),
    Number(&R::mainTop),
    Number(&R::mainLeft),
    Number(&R::mainHeight),
    Number(&R::mainWidth),
    Number(&R::chatPaneHeight),
    Number(&R::chatPaneWidth),
    Number(&R::inputPaneTop),
    Number(&R::inputPaneWidth),
    kReserved,
    kReserved,
    Number(&R::awayListCheck),
    Text(&R::fqdn, kAddressTextLimit),
    Number(&R::timeStamps),
    Number(&R::usersAltFont),
    Text(&R::chatFace, kFaceNameTextLimit),
    Number(&R::chatHeight),
    Number(&R::chatWeight),
    Number(&R::background),
    Number(&R::textColour),
    Number(&R::autoRecord),
    Number(&R::sound),
    Number(&R::popUp),
}};

// A numeric line that fits the grammar.
struct NumberText {
    bool negative = false;
    std::string_view magnitude;  // digits, fraction and exponent, without the sign
    // Where the leading non-zero digit stands once the exponent is applied: 1
    // for the ones, 0 for the tenths. The value is at least 1 when this is
    // above 0; it tells a huge value from a tiny one beyond a double's range.
    long long order = 0;
};

// Moves `at` past the digits there; returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& at) {
    const std::size_t first = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
    }
    return at - first;
}

// An exponent's digits, held at a bound far beyond any double.
long long ExponentValue(std::string_view digits) {
    constexpr long long kBound = 1'000'000'000;
    long long value = 0;
    for (const char digit : digits) {
        value = std::min(value * 10 + (digit - '0'), kBound);
    }
    return value;
}

// One pass from the left in constant space: spaces, a sign, a mantissa of at
// least one digit with an optional point, an optional exponent, the end.
std::optional<NumberText> ScanNumber(std::string_view line) {
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    NumberText number;
    if (line[at] == '+' || line[at] == '-') {
        number.negative = line[at] == '-';
        ++at;
    }
    const std::size_t start = at;
    std::size_t digits = SkipDigits(line, at);
    if (at < line.size() && line[at] == '.') {
        ++at;
        digits += SkipDigits(line, at);
    }
    if (digits == 0) {
        return std::nullopt;
    }
    const std::string_view mantissa = line.substr(start, at - start);
    long long exponent = 0;
    if (at < line.size() && (line[at] == 'e' || line[at] == 'E')) {
        ++at;
        const bool negativeExponent = at < line.size() && line[at] == '-';
        if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
            ++at;
        }
        const std::size_t exponentStart = at;
        if (SkipDigits(line, at) == 0) {
            return std::nullopt;
        }
        exponent = ExponentValue(line.substr(exponentStart, at - exponentStart));
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (at != line.size()) {
        return std::nullopt;
    }
    number.magnitude = line.substr(start);
    const std::size_t lead = mantissa.find_first_not_of("0.");
    if (lead != std::string_view::npos) {
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        const auto leadAt = static_cast<long long>(lead);
        const auto pointAt = static_cast<long long>(point);
        number.order = (lead < point ? pointAt - leadAt : pointAt - leadAt + 1) + exponent;
    }
    return number;
}

std::int32_t Saturate(double value) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::fmax(kLow, std::fmin(kHigh, value)));
}

// Takes the first line off the file: the text before its end, CR LF as the
// client writes it, or LF or CR as an editor of another system may leave it,
// each line with its own.
std::string_view TakeLine(std::string_view& file) {
    const std::size_t end = file.find_first_of("\r\n");
    const std::string_view line = file.substr(0, end);
    if (end == std::string_view::npos) {
        file = {};
    } else {
        file.remove_prefix(end + (file.substr(end).starts_with(kLineEnd) ? kLineEnd.size() : 1));
    }
    return line;
}

}  // namespace

std::int32_t ReadSettingsNumber(std::string_view line) {
    const std::optional<NumberText> number = ScanNumber(line);
    if (!number) {
        return 0;
    }
    const std::string_view text = number->magnitude;
    double magnitude = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), magnitude).ec ==
        std::errc::result_out_of_range) {
        // Beyond a double: huge, or so small that it rounds to 0 anyway.
        magnitude = number->order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    const double value = number->negative ? -magnitude : magnitude;
    // The default rounding mode takes halves to the even neighbour.
    return Saturate(std::nearbyint(value));
}

namespace {

// The 25 lines, each text line as `read` gives it.
template <typename ReadText>
SettingsRecord Parse(std::string_view file, const SettingsRecord& missing, ReadText read) {
    SettingsRecord r = missing;
    for (const Line& line : kLines) {
        if (file.empty()) {
            break;  // this line and the ones after it are missing
        }
        const std::string_view text = TakeLine(file);
        if (line.text != nullptr) {
            r.*line.text = read(text, line.limit);
        } else if (line.number != nullptr) {
            r.*line.number = ReadSettingsNumber(text);
        }
    }
    return r;
}

// The 25 lines, each text as `write` gives it.
template <typename WriteText>
std::string Format(const SettingsRecord& r, WriteText write) {
    std::string file;
    for (const Line& line : kLines) {
        if (line.text != nullptr) {
            file += write(r.*line.text);
        } else {
            file += std::to_string(line.number != nullptr ? r.*line.number : 0);
        }
        file += kLineEnd;
    }
    return file;
}

}  // namespace

SettingsRecord ParseSettings(std::string_view file, const SettingsRecord& missing) {
    return Parse(file, missing, [](std::string_view text, std::size_t limit) {
        return std::string(text.substr(0, limit));
    });
}

std::string FormatSettings(const SettingsRecord& r) {
    return Format(r, [](const std::string& text) { return text; });
}

SettingsRecord ReadSettingsText(const CodePage& codePage, std::string_view file,
                                const SettingsRecord& missing) {
    return Parse(file, missing, [&](std::string_view text, std::size_t limit) {
        return std::string(FirstCharacters(ShownText(codePage, text), limit));
    });
}

std::string WriteSettingsText(const CodePage& codePage, const SettingsRecord& r) {
    const bool fits = std::ranges::all_of(kLines, [&](const Line& line) {
        return line.text == nullptr || codePage.FromUtf8(r.*line.text).has_value();
    });
    if (!fits) {
        return FormatSettings(r);
    }
    return Format(r, [&](const std::string& text) { return *codePage.FromUtf8(text); });
}

}  // namespace quippet
