// The file of the keys the user trusted, quippet_pins.txt: its lines read as
// a settings file's (a bad one named and skipped), the pins of one server,
// and the lines the client writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/server_pins.h"

namespace quippet {
namespace {

// Texts of a pins file go through ParseRememberedPins, which returns the good lines as pins and
// the bad ones as errors, both with their line number. PinsOf then picks one server's pins by the
// name that ServerName builds. The last test closes the circle by parsing what
// RememberedPinsHeader and RememberedPinLine write.
const std::string kPin = "sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";
const std::string kOther = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

TEST(ServerPinsTest, ReadsEveryServersLinesWithAnyLineEnd) {
    const RememberedPins read =
        ParseRememberedPins("# trusted\r\n192.0.2.7:54538 = " + kPin +
                            "\r\n\n  10.0.0.1:1 =" + kOther + "\n" + "192.0.2.7:54538=" + kOther);
    EXPECT_TRUE(read.errors.empty());
    EXPECT_EQ(read.pins, (std::vector<RememberedPin>{{2, "192.0.2.7:54538", kPin},
                                                     {4, "10.0.0.1:1", kOther},
                                                     {5, "192.0.2.7:54538", kOther}}));
    // PinsOf returns pointers, not copies, so the parsed pins are kept in a named variable for as
    // long as these are used.
    const std::vector<const RememberedPin*> mine = PinsOf(read, ServerName("192.0.2.7", 54538));
    ASSERT_EQ(mine.size(), 2u) << "each of a server's lines counts";
    EXPECT_EQ(mine[0]->pin, kPin);
    EXPECT_EQ(mine[1]->pin, kOther);
    EXPECT_TRUE(PinsOf(read, "192.0.2.7:54537").empty());
}

TEST(ServerPinsTest, APortIsReadAsTheNumberItIs) {
    // The port is stored without its leading zero; otherwise this pin would not be found under the
    // name ServerName builds.
    const RememberedPins read = ParseRememberedPins("192.0.2.7:054538 = " + kPin);
    ASSERT_EQ(read.pins.size(), 1u);
    EXPECT_EQ(read.pins[0].server, "192.0.2.7:54538");
}

struct BadLine {
    const char* name;
    std::string line;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class ServerPinsBadTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ServerPinsBadTest, NamesTheLineAndKeepsTheOthers) {
    const RememberedPins read =
        ParseRememberedPins("# c\n" + GetParam().line + "\n10.0.0.1:2 = " + kPin + "\n");
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].line, 2);
    EXPECT_EQ(read.errors[0].reason, GetParam().reason);
    ASSERT_EQ(read.pins.size(), 1u);
    EXPECT_EQ(read.pins[0].line, 3);
}

constexpr const char* kNotAServer = "the server must be an address and a port, as 192.0.2.7:54538";
constexpr const char* kNotAPin = "the key must be sha256// and 44 characters of Base64";

// Ports run from 1 to 65535, so 0 and 65536 both fail. A good key has 52 characters: substr(8)
// takes off the prefix, substr(0, 51) the last character, and the added "A" makes it one too long.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServerPinsBadTest,
    ::testing::Values(BadLine{"NoKey", "192.0.2.7:54538", "expected Name = value"},
                      BadLine{"NoPort", "192.0.2.7 = " + kPin, kNotAServer},
                      BadLine{"NoAddress", ":54538 = " + kPin, kNotAServer},
                      BadLine{"PortZero", "192.0.2.7:0 = " + kPin, kNotAServer},
                      BadLine{"PortTooLarge", "192.0.2.7:65536 = " + kPin, kNotAServer},
                      BadLine{"PortWord", "192.0.2.7:chat = " + kPin, kNotAServer},
                      BadLine{"BlankInAddress", "192.0.2 .7:54538 = " + kPin, kNotAServer},
                      BadLine{"HexPin", "192.0.2.7:54538 = 0123456789abcdef", kNotAPin},
                      BadLine{"PinWithoutPrefix", "192.0.2.7:54538 = " + kPin.substr(8), kNotAPin},
                      BadLine{"PinCut", "192.0.2.7:54538 = " + kPin.substr(0, 51), kNotAPin},
                      BadLine{"PinTooLong", "192.0.2.7:54538 = " + kPin + "A", kNotAPin}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerPinsTest, TheLinesWrittenAreReadBack) {
    const std::string file =
        RememberedPinsHeader() + RememberedPinLine(ServerName("192.0.2.7", 54538), kPin);
    // The CR LF at the end lets the next pin be appended as a line of its own.
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    const RememberedPins read = ParseRememberedPins(file);
    EXPECT_TRUE(read.errors.empty());
    EXPECT_EQ(read.pins, (std::vector<RememberedPin>{{3, "192.0.2.7:54538", kPin}}));
}

}  // namespace
}  // namespace quippet
