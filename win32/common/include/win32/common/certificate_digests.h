// The SHA-256 digests by which both programs pin a certificate: of any bytes
// (its whole encoding), and of its SubjectPublicKeyInfo in DER, which names
// its key whatever certificate carries it.
#pragma once

#include <windows.h>
// clang-format off
#include <wincrypt.h>
// clang-format on

#include <array>
#include <cstddef>
#include <optional>

namespace quippet::win32 {

using Sha256Digest = std::array<BYTE, 32>;

std::optional<Sha256Digest> Sha256(const BYTE* data, std::size_t size);
std::optional<Sha256Digest> PublicKeySha256(PCCERT_CONTEXT certificate);

}  // namespace quippet::win32
