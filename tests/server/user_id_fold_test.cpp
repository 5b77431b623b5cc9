#include "server/user_id_fold.h"

#include <gtest/gtest.h>

#include <string>

namespace quippet::server {
namespace {

// Every capital letter of Windows-1252 and its small letter.
const std::string kCapitals =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8a\x8c\x8e\x9f\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca"
    "\xcb\xcc\xcd\xce\xcf\xd0\xd1\xd2\xd3\xd4\xd5\xd6\xd8\xd9\xda\xdb\xdc\xdd\xde";
const std::string kSmall =
    "abcdefghijklmnopqrstuvwxyz\x9a\x9c\x9e\xff\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea"
    "\xeb\xec\xed\xee\xef\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf8\xf9\xfa\xfb\xfc\xfd\xfe";

TEST(UserIdFold, EveryCapitalOfTheCodePageFoldsToItsSmallLetter) {
    ASSERT_EQ(kCapitals.size(), kSmall.size());
    EXPECT_EQ(CaseFoldedUserId(kCapitals), kSmall);
    EXPECT_EQ(CaseFoldedUserId(kSmall), kSmall);
    EXPECT_EQ(LookOfUserId(kCapitals), LookOfUserId(kSmall));
    // Neither the multiplication sign nor the sharp s and the micro sign,
    // which have no capital here, are letters to fold.
    EXPECT_EQ(CaseFoldedUserId("\xd7\xf7\xdf\xb5"), "\xd7\xf7\xdf\xb5");
}

TEST(UserIdFold, TheLookOfALookIsItself) {
    std::string every;
    for (int byte = 1; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    EXPECT_EQ(LookOfUserId(LookOfUserId(every)), LookOfUserId(every));
    EXPECT_EQ(LookOfUserId("carl"), "carl") << "plain small letters read as themselves";
}

}  // namespace
}  // namespace quippet::server
