/*
 * Decides whether a downloaded program may be installed, in three steps that each end the check on
 * failure. WinVerifyTrust first judges the file and yields the signer's certificate; that
 * certificate is then matched against the pins; last, the signature is pulled out of the file and
 * decoded again with the CryptMsg functions. The certificate from the first step is carried into
 * the last, so that both must speak of the same signer. Results travel as StepResult, and system
 * handles sit in owning pointers that release them on every return.
 */
#include "win32/upgrade_qp/authenticity_check.h"

// clang-format off
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
#include <imagehlp.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "win32/common/certificate_digests.h"
#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

// Message functions read the PKCS #7 half of this value and certificate functions the X.509 half,
// so one constant serves both.
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
constexpr char kSha256Oid[] = "2.16.840.1.101.3.4.2.1";
constexpr char kIndirectDataOid[] = "1.3.6.1.4.1.311.2.1.4";
constexpr char kMessageDigestOid[] = "1.2.840.113549.1.9.4";

using Bytes = std::basic_string<BYTE>;

// Callers pass a clause that finishes the sentence, such as "it is not signed".
StepResult Refuse(const std::string& why) {
    return StepResult::Failed("The download failed its authenticity check: " + why);
}

// Writes the high half of each byte first and in lower case, so 0xAF becomes "af" and a 32-byte
// digest gives 64 characters. MatchesPin compares this text exactly, so pins have to be written in
// the same form.
std::string Hex(const Sha256Digest& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const BYTE b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Like the other deleters here, it runs for non-null pointers only, so a failed call's null result
// can be stored and tested directly.
struct CertificateFree {
    void operator()(PCCERT_CONTEXT c) const { CertFreeCertificateContext(c); }
};
using Certificate = std::unique_ptr<const CERT_CONTEXT, CertificateFree>;

struct MessageClose {
    void operator()(HCRYPTMSG m) const { CryptMsgClose(m); }
};
using Message = std::unique_ptr<void, MessageClose>;

struct StoreClose {
    // With flag 0 the store may be closed while certificates taken from it are still held; their
    // memory lasts until they are freed.
    void operator()(HCERTSTORE s) const { CertCloseStore(s, 0); }
};
using Store = std::unique_ptr<void, StoreClose>;

// CRYPT_DECODE_ALLOC_FLAG makes CryptDecodeObjectEx allocate its result with LocalAlloc when no
// allocator is given, so LocalFree is the matching release. The structure and what it points to
// are one block, freed by one call.
struct LocalMemoryFree {
    void operator()(void* p) const { LocalFree(p); }
};

// --- The platform's verdict and the signer it verified ----------------------

bool OnlyTheChainIsUntrusted(LONG status) {
    // The signature matches the file; what failed is trust in the chain
    // above the signer, which the pin stands in for.
    return status == CERT_E_UNTRUSTEDROOT || status == CERT_E_CHAINING ||
           status == CERT_E_UNTRUSTEDTESTROOT || status == CERT_E_EXPIRED;
}

// The certificate WinVerifyTrust verified the file's signature with, or the
// reason the file fails.
std::variant<Certificate, StepResult> PlatformVerifiedSigner(HANDLE file, const std::string& path) {
    const std::wstring widePath = Utf16(path);
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = widePath.c_str();
    fileInfo.hFile = file;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    // Keeps the verification state alive after the call, reachable through hWVTStateData. The
    // signer is read from that state below.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    // A placeholder only: each branch below assigns the real outcome, so Done never reaches the
    // caller.
    std::variant<Certificate, StepResult> outcome = StepResult::Done();
    if (status == TRUST_E_NOSIGNATURE || status == TRUST_E_SUBJECT_FORM_UNKNOWN) {
        outcome = Refuse("it is not signed");
    } else if (status != ERROR_SUCCESS && !OnlyTheChainIsUntrusted(status)) {
        char code[16];
        // The text needs 11 of the 16 bytes: "0x", eight digits and the closing zero, as in
        // 0x80096010.
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
        outcome = Refuse(std::string("its signature does not match its content (") + code + ")");
    } else {
        // Reached on success and also when only the chain was not trusted; in both cases the state
        // names the signer that was checked.
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer =
            provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        // Element 0 of the chain is the signer's own certificate, and the issuers follow it.
        // Without it there is nothing to pin, so a missing one is a refusal.
        if (signer == nullptr || signer->csCertChain == 0 || signer->pasCertChain == nullptr ||
            signer->pasCertChain[0].pCert == nullptr) {
            outcome = Refuse("its signer is unknown");
        } else {
            // The state owns pCert and frees it at the close below. The duplicate holds its own
            // reference, which lets the certificate outlive this function.
            outcome = Certificate(CertDuplicateCertificateContext(signer->pasCertChain[0].pCert));
        }
    }
    // The second call, with the same action and data, frees the state. It must come after the
    // signer has been duplicated and on each path, which is why the branches above set `outcome`
    // instead of returning.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return outcome;
}

// --- The pin --------------------------------------------------------------

bool MatchesPin(PCCERT_CONTEXT certificate, const std::vector<std::string>& pins) {
    // A digest that could not be computed counts as no match, and an empty pin list matches
    // nothing.
    const auto matches = [&](const std::optional<Sha256Digest>& digest) {
        return digest && std::ranges::find(pins, Hex(*digest)) != pins.end();
    };
    // Either digest is enough. A pin on the whole certificate ends with that certificate, while a
    // pin on the public key also fits a renewed certificate that keeps the key.
    return matches(Sha256(certificate->pbCertEncoded, certificate->cbCertEncoded)) ||
           matches(PublicKeySha256(certificate));
}

// --- The signature, decoded here -------------------------------------------

// A DER element's header length and whole length, or nothing when `der`
// does not start with a complete definite-length element.
std::optional<std::pair<std::size_t, std::size_t>> DerElement(const BYTE* der, std::size_t size) {
    if (size < 2) {
        return std::nullopt;
    }
    std::size_t header = 2;
    std::size_t length = der[1];
    // A set top bit means the long form: the low seven bits count the length bytes that follow,
    // most significant first. For 30 82 01 0A the count is 2, the length 0x010A = 266, the header
    // 4 and the whole element 270.
    if (length & 0x80) {
        const std::size_t count = length & 0x7f;
        // A count of 0 is the indefinite form, which has no length to read. At most 4 bytes are
        // taken so that the value fits a 32-bit size_t.
        if (count == 0 || count > 4 || size < 2 + count) {
            return std::nullopt;
        }
        length = 0;
        for (std::size_t i = 0; i < count; ++i) {
            length = (length << 8) | der[2 + i];
        }
        header += count;
    }
    // `header` is never above `size` here, so the subtraction cannot wrap, whereas adding header
    // and length first could.
    if (length > size - header) {
        return std::nullopt;
    }
    return std::make_pair(header, header + length);
}

// Asks for the size, then for the data. Some parameters are structures whose pointers lead into
// the returned bytes, so the bytes must be kept as long as the structure is used.
std::optional<Bytes> MessageParam(HCRYPTMSG message, DWORD type, DWORD index = 0) {
    DWORD size = 0;
    if (!CryptMsgGetParam(message, type, index, nullptr, &size)) {
        return std::nullopt;
    }
    Bytes bytes(size, 0);
    if (!CryptMsgGetParam(message, type, index, bytes.data(), &size)) {
        return std::nullopt;
    }
    // The second call may report fewer bytes than the first one asked for.
    bytes.resize(size);
    return bytes;
}

std::optional<Bytes> SignedContent(HANDLE file) {
    DWORD count = 0;
    // Entries of any type are counted, so a second one refuses the file even if it is not a
    // signature. Index 0 below is therefore the sole entry.
    if (!ImageEnumerateCertificates(file, CERT_SECTION_TYPE_ANY, &count, nullptr, 0) ||
        count != 1) {
        return std::nullopt;
    }
    DWORD size = 0;
    // This call is expected to fail; it only fills in `size`, which stays 0 if nothing could be
    // learned and is then caught by the next test.
    ImageGetCertificateData(file, 0, nullptr, &size);
    if (size < offsetof(WIN_CERTIFICATE, bCertificate)) {
        return std::nullopt;
    }
    std::vector<BYTE> buffer(size);
    auto* entry = reinterpret_cast<WIN_CERTIFICATE*>(buffer.data());
    // dwLength comes from the file, so it is held between the entry's header size and the bytes
    // really read before anything is computed from it.
    if (!ImageGetCertificateData(file, 0, entry, &size) ||
        entry->wCertificateType != WIN_CERT_TYPE_PKCS_SIGNED_DATA || entry->dwLength > size ||
        entry->dwLength < offsetof(WIN_CERTIFICATE, bCertificate)) {
        return std::nullopt;
    }
    // The entry is padded to 8 bytes: keep the DER element alone.
    const std::size_t available = entry->dwLength - offsetof(WIN_CERTIFICATE, bCertificate);
    const auto element = DerElement(entry->bCertificate, available);
    if (!element) {
        return std::nullopt;
    }
    return Bytes(entry->bCertificate, element->second);
}

// The content's DER encoding as a whole and the octets the messageDigest
// covers: for Authenticode, those of the SpcIndirectDataContent sequence
// without its tag and length.
std::optional<std::pair<Bytes, Bytes>> IndirectData(const Bytes& content) {
    // 0x30 is the DER tag of a SEQUENCE.
    if (content.empty() || content[0] != 0x30) {
        return std::nullopt;
    }
    const auto whole = DerElement(content.data(), content.size());
    // The element has to fill the content exactly; trailing bytes would otherwise enter the digest
    // without being part of the sequence.
    if (!whole || whole->second != content.size()) {
        return std::nullopt;
    }
    return std::make_pair(content, content.substr(whole->first));
}

// Takes the whole encoding, tag and length included, because the decoder needs them. Both the
// algorithm's identifier and the 32-byte digest length must fit SHA-256.
bool IsSha256IndirectData(const Bytes& encoded) {
    SPC_INDIRECT_DATA_CONTENT* indirect = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, SPC_INDIRECT_DATA_CONTENT_STRUCT, encoded.data(),
                             static_cast<DWORD>(encoded.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr,
                             &indirect, &size)) {
        return false;
    }
    const std::unique_ptr<SPC_INDIRECT_DATA_CONTENT, LocalMemoryFree> owned(indirect);
    return indirect->DigestAlgorithm.pszObjId != nullptr &&
           std::strcmp(indirect->DigestAlgorithm.pszObjId, kSha256Oid) == 0 &&
           indirect->Digest.cbData == 32;
}

// The one messageDigest value among the signer's authenticated attributes.
std::optional<Bytes> SignedMessageDigest(const CMSG_SIGNER_INFO& signer) {
    std::optional<Bytes> digest;
    for (DWORD i = 0; i < signer.AuthAttrs.cAttr; ++i) {
        const CRYPT_ATTRIBUTE& attribute = signer.AuthAttrs.rgAttr[i];
        if (std::strcmp(attribute.pszObjId, kMessageDigestOid) != 0) {
            continue;
        }
        // A second messageDigest, or one with several values, would leave open which of them
        // counts, so either gives no digest at all. No such attribute also ends in an empty
        // result.
        if (digest || attribute.cValue != 1) {
            return std::nullopt;
        }
        CRYPT_DATA_BLOB* value = nullptr;
        DWORD size = 0;
        if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_OCTET_STRING, attribute.rgValue[0].pbData,
                                 attribute.rgValue[0].cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr,
                                 &value, &size)) {
            return std::nullopt;
        }
        const std::unique_ptr<CRYPT_DATA_BLOB, LocalMemoryFree> owned(value);
        // Copies the octets before `owned` frees the decoded block at the end of this pass.
        digest = Bytes(value->pbData, value->cbData);
    }
    return digest;
}

}  // namespace

// Works from the outside in: the single entry, the message's form, its content, the digest over
// that content, the signer's certificate and finally the signature. Each step relies on the
// earlier ones, for instance on there being one signer, so that index 0 is the right one
// throughout.
StepResult CheckDecodedSignature(HANDLE file, PCCERT_CONTEXT platformSigner) {
    const auto signature = SignedContent(file);
    if (!signature) {
        return Refuse("it does not carry exactly one Authenticode signature");
    }
    // Message type 0 lets the decoder take the type from the data; it is checked below.
    const Message message(CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr));
    // TRUE marks this as the last piece, as the whole signature is passed at once.
    if (!message || !CryptMsgUpdate(message.get(), signature->data(),
                                    static_cast<DWORD>(signature->size()), TRUE)) {
        return Refuse("its signature cannot be decoded");
    }
    DWORD type = 0;
    DWORD signers = 0;
    DWORD size = sizeof type;
    const auto innerType = MessageParam(message.get(), CMSG_INNER_CONTENT_TYPE_PARAM);
    // `size` is set again before the second query because CryptMsgGetParam writes the returned
    // length into it. The content type arrives as zero-terminated text, and building the view from
    // c_str() leaves that zero out of the comparison.
    if (!CryptMsgGetParam(message.get(), CMSG_TYPE_PARAM, 0, &type, &size) || type != CMSG_SIGNED ||
        !(size = sizeof signers,
          CryptMsgGetParam(message.get(), CMSG_SIGNER_COUNT_PARAM, 0, &signers, &size)) ||
        signers != 1 || !innerType ||
        std::string_view(reinterpret_cast<const char*>(innerType->c_str())) != kIndirectDataOid) {
        return Refuse("its signature is not one signer's Authenticode signature");
    }
    const auto content = MessageParam(message.get(), CMSG_CONTENT_PARAM);
    const auto indirect = content ? IndirectData(*content) : std::nullopt;
    const auto signerBytes = MessageParam(message.get(), CMSG_SIGNER_INFO_PARAM);
    if (!indirect || !signerBytes) {
        return Refuse("its signed content cannot be read");
    }
    if (!IsSha256IndirectData(indirect->first)) {
        return Refuse("its signature does not use SHA-256");
    }
    // A view into signerBytes, whose pointers lead into the same buffer, so signerBytes must
    // outlive it.
    const auto& signer = *reinterpret_cast<const CMSG_SIGNER_INFO*>(signerBytes->data());
    if (signer.HashAlgorithm.pszObjId == nullptr ||
        std::strcmp(signer.HashAlgorithm.pszObjId, kSha256Oid) != 0) {
        return Refuse("its signature does not use SHA-256");
    }
    const auto signedDigest = SignedMessageDigest(signer);
    const auto contentDigest = Sha256(indirect->second.data(), indirect->second.size());
    // Compares length as well as content, so a shortened digest does not pass.
    if (!signedDigest || !contentDigest || !std::ranges::equal(*signedDigest, *contentDigest)) {
        return Refuse("its signed digest does not match the signed content");
    }

    // Holds the issuer and serial number by which the certificate is looked up among those the
    // message carries.
    const auto certInfo = MessageParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM);
    const Store store(CertOpenStore(CERT_STORE_PROV_MSG, kEncoding, 0, 0, message.get()));
    const Certificate certificate(
        certInfo && store ? CertGetSubjectCertificateFromStore(
                                store.get(), kEncoding,
                                reinterpret_cast<CERT_INFO*>(const_cast<BYTE*>(certInfo->data())))
                          : nullptr);
    // Issuer and serial number are only names that another certificate could repeat, so the full
    // encodings are compared, lengths first to keep memcmp within both buffers.
    if (!certificate || certificate->cbCertEncoded != platformSigner->cbCertEncoded ||
        std::memcmp(certificate->pbCertEncoded, platformSigner->pbCertEncoded,
                    certificate->cbCertEncoded) != 0) {
        return Refuse("its signer is not the certificate the system verified");
    }
    CMSG_CTRL_VERIFY_SIGNATURE_EX_PARA verify{};
    verify.cbSize = sizeof verify;
    verify.dwSignerIndex = 0;
    verify.dwSignerType = CMSG_VERIFY_SIGNER_CERT;
    verify.pvSigner = const_cast<CERT_CONTEXT*>(certificate.get());
    // Verifies with the certificate's public key. The signature covers the authenticated
    // attributes, and through their messageDigest the content compared above.
    if (!CryptMsgControl(message.get(), 0, CMSG_CTRL_VERIFY_SIGNATURE_EX, &verify)) {
        return Refuse("its signer's signature does not verify");
    }
    return StepResult::Done();
}

StepResult CheckMakerSignature(HANDLE file, const std::string& path,
                               const std::vector<std::string>& signerPins) {
    auto verified = PlatformVerifiedSigner(file, path);
    if (auto* failed = std::get_if<StepResult>(&verified)) {
        return *failed;
    }
    // Refers into `verified`, which keeps the certificate alive through both remaining steps.
    const Certificate& signer = std::get<Certificate>(verified);
    if (!MatchesPin(signer.get(), signerPins)) {
        return StepResult::Failed("The download is not signed by the maker of Quippet");
    }
    return CheckDecodedSignature(file, signer.get());
}

}  // namespace quippet::win32
