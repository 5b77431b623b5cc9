// The system's ANSI code page through MultiByteToWideChar and WideCharToMultiByte:
// Windows-1252 under Wine with an English locale.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "win32/common/ansi_code_page.h"

namespace quippet::win32 {
namespace {

class AnsiCodePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (GetACP() != 1252) {
            GTEST_SKIP() << "the system's code page is " << GetACP() << ", not 1252";
        }
    }
    AnsiCodePage codePage;
};

TEST_F(AnsiCodePageTest, ReadsEveryByteAsACharacter) {
    EXPECT_EQ(codePage.ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");  // café €
    EXPECT_EQ(codePage.ToUtf8(""), "");
    EXPECT_EQ(codePage.ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST_F(AnsiCodePageTest, WritesATextThatFitsAndRefusesOneThatDoesNot) {
    EXPECT_EQ(codePage.FromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    EXPECT_EQ(codePage.FromUtf8(""), "");
    // Привет; an emoji; a Cyrillic а, for which no best fit "a" is taken.
    EXPECT_FALSE(codePage.FromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));
    EXPECT_FALSE(codePage.FromUtf8("ok \xF0\x9F\x98\x80"));
    EXPECT_FALSE(codePage.FromUtf8("\xD0\xB0nn"));
    // Not UTF-8.
    EXPECT_FALSE(codePage.FromUtf8("caf\xE9"));
}

}  // namespace
}  // namespace quippet::win32
