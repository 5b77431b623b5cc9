#include "win32/common/certificate_digests.h"

// clang-format off
#include <bcrypt.h>
// clang-format on

#include <memory>

namespace quippet::win32 {

std::optional<Sha256Digest> Sha256(const BYTE* data, std::size_t size) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
        return std::nullopt;
    }
    Sha256Digest digest{};
    BCRYPT_HASH_HANDLE hash = nullptr;
    const bool done =
        BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)) &&
        BCRYPT_SUCCESS(
            BCryptHashData(hash, const_cast<BYTE*>(data), static_cast<ULONG>(size), 0)) &&
        BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
    if (hash != nullptr) {
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return done ? std::optional<Sha256Digest>(digest) : std::nullopt;
}

std::optional<Sha256Digest> PublicKeySha256(PCCERT_CONTEXT certificate) {
    BYTE* publicKey = nullptr;
    DWORD publicKeySize = 0;
    if (!CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO,
                             &certificate->pCertInfo->SubjectPublicKeyInfo, CRYPT_ENCODE_ALLOC_FLAG,
                             nullptr, &publicKey, &publicKeySize)) {
        return std::nullopt;
    }
    const auto digest = Sha256(publicKey, publicKeySize);
    LocalFree(publicKey);
    return digest;
}

}  // namespace quippet::win32
