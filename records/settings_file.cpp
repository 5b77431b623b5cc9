#include "records/settings_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <regex>

namespace quippet {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::int32_t Saturate(double value) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::fmax(kLow, std::fmin(kHigh, value)));
}

}  // namespace

std::int32_t ReadSettingsNumber(std::string_view line) {
    // Groups: sign, unsigned number, exponent sign.
    static const std::regex kNumber(
        R"( *([+-]?)((?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE]([+-]?)[0-9]+)?))");
    std::cmatch match;
    if (!std::regex_match(line.data(), line.data() + line.size(), match, kNumber)) {
        return 0;
    }
    double magnitude = 0;
    if (std::from_chars(match[2].first, match[2].second, magnitude).ec ==
        std::errc::result_out_of_range) {
        // Beyond a double: huge, or so small that it rounds to 0 anyway.
        magnitude = match.str(3) == "-" ? 0.0 : std::numeric_limits<double>::infinity();
    }
    const double value = match.str(1) == "-" ? -magnitude : magnitude;
    // The default rounding mode takes halves to the even neighbour.
    return Saturate(std::nearbyint(value));
}

SettingsRecord ParseSettings(std::string_view file) {
    std::array<std::string_view, kSettingsLines> lines{};
    for (auto& line : lines) {
        if (file.empty()) {
            break;
        }
        const std::size_t end = file.find(kLineEnd);
        line = file.substr(0, end);
        file =
            end == std::string_view::npos ? std::string_view{} : file.substr(end + kLineEnd.size());
    }
    auto number = [&lines](int n) { return ReadSettingsNumber(lines[n - 1]); };
    auto text = [&lines](int n) { return std::string(lines[n - 1]); };

    SettingsRecord r;
    r.serverAddress = text(1);
    r.userId = text(2);
    r.port = text(3);
    r.mainTop = number(4);
    r.mainLeft = number(5);
    r.mainHeight = number(6);
    r.mainWidth = number(7);
    r.chatPaneHeight = number(8);
    r.chatPaneWidth = number(9);
    r.inputPaneTop = number(10);
    r.inputPaneWidth = number(11);
    r.awayListCheck = number(14);
    r.fqdn = text(15);
    r.timeStamps = number(16);
    r.usersAltFont = number(17);
    r.chatFace = text(18);
    r.chatHeight = number(19);
    r.chatWeight = number(20);
    r.background = number(21);
    r.textColour = number(22);
    r.autoRecord = number(23);
    r.sound = number(24);
    r.popUp = number(25);
    return r;
}

std::string FormatSettings(const SettingsRecord& r) {
    std::string file;
    auto line = [&file](std::string_view text) {
        file += text;
        file += kLineEnd;
    };
    auto number = [&line](std::int32_t value) { line(std::to_string(value)); };

    line(r.serverAddress);
    line(r.userId);
    line(r.port);
    number(r.mainTop);
    number(r.mainLeft);
    number(r.mainHeight);
    number(r.mainWidth);
    number(r.chatPaneHeight);
    number(r.chatPaneWidth);
    number(r.inputPaneTop);
    number(r.inputPaneWidth);
    number(0);
    number(0);
    number(r.awayListCheck);
    line(r.fqdn);
    number(r.timeStamps);
    number(r.usersAltFont);
    line(r.chatFace);
    number(r.chatHeight);
    number(r.chatWeight);
    number(r.background);
    number(r.textColour);
    number(r.autoRecord);
    number(r.sound);
    number(r.popUp);
    return file;
}

}  // namespace quippet
