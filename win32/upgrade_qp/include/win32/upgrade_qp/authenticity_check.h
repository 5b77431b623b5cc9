#pragma once

// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <string>
#include <vector>

#include "upgrade/upgrade_front_end.h"

namespace quippet::win32 {

// Is the program open on `file` signed by the maker, unchanged since?
//
// The platform's verification (WinVerifyTrust, without UI or revocation
// fetches) judges the file's integrity against its Authenticode signature and
// names the signer. That signer's certificate, or its public key, must hash
// (SHA-256) to one of `signerPins`; no other certificate in the file counts,
// and a chain to a trusted root is not required, as the pin is the trust.
// Because some platforms (Wine) neither compare the signed messageDigest with
// the signed content nor check the signer's signature, the signature is also
// decoded here: one SHA-256 Authenticode signature whose messageDigest equals
// the SHA-256 of its content and whose signer's signature verifies, made by
// the same certificate the platform named.
StepResult CheckMakerSignature(HANDLE file, const std::string& path,
                               const std::vector<std::string>& signerPins);

// The part of the check that does not rest on the platform's verdict: the
// file carries one SHA-256 Authenticode signature, made by `signer`, whose
// messageDigest is the SHA-256 of its content and whose signature verifies.
StepResult CheckDecodedSignature(HANDLE file, PCCERT_CONTEXT signer);

}  // namespace quippet::win32
