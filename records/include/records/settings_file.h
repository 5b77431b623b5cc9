// The 25 lines of "QuippetC1.cfg" as values, and the text they are kept in.
// Pure functions: applying the values to the client is settings.cpp's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace quippet {

struct SettingsRecord {
    std::string serverAddress;  // line 1
    std::string userId;         // line 2
    std::string port;           // line 3
    std::int32_t mainTop = 0;   // lines 4 to 7: MainWindow's outer rectangle
    std::int32_t mainLeft = 0;
    std::int32_t mainHeight = 0;
    std::int32_t mainWidth = 0;
    std::int32_t chatPaneHeight = 0;  // lines 8 to 11
    std::int32_t chatPaneWidth = 0;
    std::int32_t inputPaneTop = 0;
    std::int32_t inputPaneWidth = 0;
    // Lines 12 and 13 are reserved: written as 0, ignored when read.
    std::int32_t awayListCheck = 0;  // line 14
    std::string fqdn;                // line 15
    std::int32_t timeStamps = 0;     // line 16
    std::int32_t usersAltFont = 0;   // line 17
    std::string chatFace;            // line 18
    std::int32_t chatHeight = 0;     // line 19
    std::int32_t chatWeight = 0;     // line 20
    std::int32_t background = 0;     // line 21
    std::int32_t textColour = 0;     // line 22
    std::int32_t autoRecord = 0;     // line 23
    std::int32_t sound = 0;          // line 24
    std::int32_t popUp = 0;          // line 25

    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

inline constexpr int kSettingsLines = 25;

// The most characters a text line keeps when it is read: what its box takes
// (IdBox 15; the address, port and host-name boxes a sane 255) and the 31
// characters of a font's face name. A hand-edited file can hold far more.
inline constexpr std::size_t kAddressTextLimit = 255;  // IpBox, PortBox, FqdnBox
inline constexpr std::size_t kUserIdTextLimit = 15;    // IdBox
inline constexpr std::size_t kFaceNameTextLimit = 31;  // chatFont's face

// A numeric line: leading spaces, an optional sign, digits with an optional
// fraction and exponent, rounded to the nearest integer with halves to the
// even neighbour (saturated at the 32-bit limits). Anything else reads 0.
// Runs in constant stack space, whatever the length of the line.
std::int32_t ReadSettingsNumber(std::string_view line);

// Line n is the text before the nth line end: CR LF, LF or CR, each line
// with its own (the file is always written with CR LF); each text line is cut
// to its limit. A line past the end of a cut-short file keeps its value in
// `missing`.
SettingsRecord ParseSettings(std::string_view file, const SettingsRecord& missing = {});

// The 25 lines, each ended by CR LF; numbers as plain signed decimals.
std::string FormatSettings(const SettingsRecord& record);

// The file as the client reads it: each text line by the receive rule (UTF-8
// when it reads as UTF-8, else in the code page), as UTF-8, cut to its limit
// in characters.
SettingsRecord ReadSettingsText(const CodePage& codePage, std::string_view file,
                                const SettingsRecord& missing = {});

// The file as the client writes it: every text in the code page when every
// one fits it, as older clients read it, else every one in UTF-8.
std::string WriteSettingsText(const CodePage& codePage, const SettingsRecord& record);

}  // namespace quippet
