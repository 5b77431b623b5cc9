// The form in which a server's public key is pinned: "sha256//" and the
// Base64 of the SHA-256 of its certificate's SubjectPublicKeyInfo (DER), as
// other tools write pinned public keys. The server prints its own; the client
// checks the one a server shows against it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quippet::protocol {

inline constexpr std::string_view kKeyPinPrefix = "sha256//";

// The SHA-256 of a SubjectPublicKeyInfo.
using KeyDigest = std::array<std::uint8_t, 32>;

std::string KeyPin(const KeyDigest& digest);

// A pin in that form, written as KeyPin writes it: the prefix and the 44
// characters of the Base64 of 32 bytes.
bool IsKeyPin(std::string_view text);

}  // namespace quippet::protocol
