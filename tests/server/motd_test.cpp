/*
 * Checks the turning of a message-of-the-day file into the text that users are shown, or into an
 * error with a reason. One table gives the file's bytes and either the expected text or a part of
 * the reason, and one test handles both outcomes.
 */
#include "server/motd.h"

#include <gtest/gtest.h>

#include <string>

#include "server/history.h"

namespace quippet::server {
namespace {

using namespace std::string_literals;

struct MotdCase {
    std::string file;
    std::string shown;  // "" for an error
    std::string error;
};

// Some cases are as long as the limit allows, so only the first 40 bytes and the size are printed.
void PrintTo(const MotdCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.file.substr(0, 40)) << " (" << c.file.size() << " bytes)";
}

class MotdTest : public ::testing::TestWithParam<MotdCase> {};

TEST_P(MotdTest, TakesTheFileWithCrLfLineEndsOrSaysWhyNot) {
    const auto motd = MotdText(GetParam().file);
    if (GetParam().error.empty()) {
        // GoogleTest evaluates the streamed part only on failure, so std::get is reached just when
        // the variant holds the error it asks for.
        ASSERT_TRUE(std::holds_alternative<std::string>(motd)) << std::get<MotdError>(motd).reason;
        EXPECT_EQ(std::get<std::string>(motd), GetParam().shown);
    } else {
        ASSERT_TRUE(std::holds_alternative<MotdError>(motd)) << std::get<std::string>(motd);
        EXPECT_NE(std::get<MotdError>(motd).reason.find(GetParam().error), std::string::npos)
            << std::get<MotdError>(motd).reason;
    }
}

// Lines starting with # and line ends at the end of the file are dropped, but blank lines inside
// stay. The limit applies after the line ends are converted. With a limit of 100, the last case
// would be 51 LFs and an "m": 52 bytes in the file, 103 once converted. The "m" keeps those LFs
// from being dropped as trailing ones.
INSTANTIATE_TEST_SUITE_P(
    Files, MotdTest,
    ::testing::Values(
        MotdCase{"# shown to newcomers\nBe kind.\n#\nNo spam.\n", "Be kind.\r\nNo spam.", ""},
        MotdCase{"\xef\xbb\xbf\xce\x93\xce\xb5\xce\xb9\xce\xac!\n",
                 "\xce\x93\xce\xb5\xce\xb9\xce\xac!", ""},
        MotdCase{"Welcome!\n", "Welcome!", ""},
        MotdCase{"Welcome!\nBe kind.\n\nRules: none\n", "Welcome!\r\nBe kind.\r\n\r\nRules: none",
                 ""},
        MotdCase{"Windows\r\nline ends\r\n\r\n\r\n", "Windows\r\nline ends", ""},
        MotdCase{"no end\tat all", "no end\tat all", ""}, MotdCase{"", "", ""},
        MotdCase{"\n\n", "", ""}, MotdCase{"a bell\a", "", "control characters"},
        MotdCase{"a NUL\0 here"s, "", "control characters"},
        MotdCase{"*Users on Server*\n", "", "words the chat program reads"},
        MotdCase{"See you> <<soon\n", "", "words the chat program reads"},
        MotdCase{"End of History Buffer", "", "words the chat program reads"},
        MotdCase{std::string(MostMotdBytes(), 'm'), std::string(MostMotdBytes(), 'm'), ""},
        MotdCase{std::string(MostMotdBytes() + 1, 'm'), "", "more than the"},
        // Each LF becomes two bytes.
        MotdCase{std::string(MostMotdBytes() / 2 + 1, '\n') + "m", "", "more than the"}));

}  // namespace
}  // namespace quippet::server
