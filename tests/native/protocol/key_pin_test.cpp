// The form of a pinned key: the Base64 of a digest behind "sha256//", and the
// texts that are, and are not, a pin in that form.
#include <gtest/gtest.h>

#include <string>

#include "protocol/key_pin.h"

namespace quippet::protocol {
namespace {

TEST(KeyPinTest, WritesTheBase64OfTheDigestBehindItsPrefix) {
    KeyDigest digest{};
    EXPECT_EQ(KeyPin(digest), "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    // The SHA-256 of nothing, whose Base64 other tools print.
    digest = {0xe3, 0xb0, 0xc4, 0x42, 0x98, 0xfc, 0x1c, 0x14, 0x9a, 0xfb, 0xf4,
              0xc8, 0x99, 0x6f, 0xb9, 0x24, 0x27, 0xae, 0x41, 0xe4, 0x64, 0x9b,
              0x93, 0x4c, 0xa4, 0x95, 0x99, 0x1b, 0x78, 0x52, 0xb8, 0x55};
    EXPECT_EQ(KeyPin(digest), "sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    digest.fill(0xff);
    EXPECT_EQ(KeyPin(digest), "sha256//" + std::string(42, '/') + "8=");
    EXPECT_TRUE(IsKeyPin(KeyPin(digest)));
}

TEST(KeyPinTest, OnlyAPinAsItIsWrittenIsOne) {
    const std::string pin = "sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";
    EXPECT_TRUE(IsKeyPin(pin));
    for (const std::string& other :
         {std::string(), pin.substr(8), "SHA256//" + pin.substr(8), pin.substr(0, 51), pin + "=",
          pin.substr(0, 50) + "V=", pin.substr(0, 50) + "U",
          pin.substr(0, 20) + "-" + pin.substr(21), pin.substr(0, 20) + " " + pin.substr(21)}) {
        EXPECT_FALSE(IsKeyPin(other)) << other;
    }
}

}  // namespace
}  // namespace quippet::protocol
