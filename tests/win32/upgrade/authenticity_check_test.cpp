// The maker-signature check on each signed test program, without a window:
// what passes, what is refused and why, and that the part of the check that
// decodes the signature itself refuses the forgeries on its own, whatever
// the platform's verification makes of them.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <memory>

#include "driver/test_folder.h"
#include "upgrade/utility_under_test.h"
#include "win32/upgrade_qp/authenticity_check.h"

namespace quippet::upgrade_e2e {
namespace {

// Cuts line ends off the end only, so "ab\r\n" gives "ab": the last other character is at index 1
// and the erase starts at 2. A text of nothing but line ends comes out empty, since npos + 1 is 0.
std::string Pin(const std::string& file) {
    std::string pin = Fixture(file);
    pin.erase(pin.find_last_not_of("\r\n") + 1);
    return pin;
}

std::string FixturePath(const std::string& name) {
    return (driver::BuildOutputFolder() / "upgrade_fixtures" / name).string();
}

// Holds the file open for reading until the end of the scope. Others may open it to read
// meanwhile, but not to write or delete it, so the handle and the path given to a check stay the
// same file.
struct OpenFile {
    explicit OpenFile(const std::string& path)
        : handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenFile() { CloseHandle(handle); }
    HANDLE handle;
};

// One signed program checked against one pin file. `reason` is only the opening of the expected
// message.
struct Verdict {
    const char* fixture;
    const char* pinFile;
    std::string reason;  // empty: passes
};

class MakerSignatureTest : public ::testing::TestWithParam<Verdict> {};

TEST_P(MakerSignatureTest, PassesOnlyTheMakersUnchangedProgram) {
    const std::string path = FixturePath(GetParam().fixture);
    const OpenFile file(path);
    ASSERT_NE(file.handle, INVALID_HANDLE_VALUE);
    const StepResult result = win32::CheckMakerSignature(
        file.handle, path, {std::string(64, '0'), Pin(GetParam().pinFile)});
    EXPECT_EQ(result.ok, GetParam().reason.empty());
    // An empty expected reason matches the start of every message, so for a program that passes,
    // the line above decides alone.
    EXPECT_TRUE(result.reason.starts_with(GetParam().reason)) << result.reason;
}

// Shared by refusals that find fault with the signature itself; a wrong signer gets a message
// without this opening.
const std::string kCheckFailed = "The download failed its authenticity check: ";

// For spliced-digest.exe just the common opening is expected here; the exact reason is pinned in
// the DecodedSignatureTest table below.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MakerSignatureTest,
    ::testing::Values(Verdict{"maker-signed.exe", "maker.pin", ""},
                      Verdict{"maker-signed.exe", "maker-key.pin", ""},
                      Verdict{"unsigned.exe", "maker.pin", kCheckFailed + "it is not signed"},
                      Verdict{"other-signed.exe", "maker.pin",
                              "The download is not signed by the maker of Quippet"},
                      Verdict{"other-with-maker-cert.exe", "maker.pin",
                              "The download is not signed by the maker of Quippet"},
                      Verdict{"other-nesting-maker.exe", "maker.pin",
                              "The download is not signed by the maker of Quippet"},
                      Verdict{"flipped-byte.exe", "maker.pin",
                              kCheckFailed + "its signature does not match its content"},
                      Verdict{"spliced.exe", "maker.pin",
                              kCheckFailed + "its signed digest does not match the signed content"},
                      Verdict{"spliced-digest.exe", "maker.pin", kCheckFailed}),
    [](const auto& info) {
        // GoogleTest wants unique names of letters, digits and underscores. The pin file is part
        // of the name because maker-signed.exe appears twice: with maker.pin it becomes
        // "maker_signed_maker_pin".
        std::string name = info.param.fixture;
        name = name.substr(0, name.find('.')) + "_" + info.param.pinFile;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

struct CertificateFree {
    void operator()(PCCERT_CONTEXT c) const { CertFreeCertificateContext(c); }
};

// The certificate of the first signer of the file's signature, as decoded
// by the system's message functions.
std::unique_ptr<const CERT_CONTEXT, CertificateFree> SignerOf(const std::string& path) {
    const std::wstring wide(path.begin(), path.end());
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    // Only a signature embedded in the file is accepted, so an unsigned program yields null here,
    // and the caller must test for it.
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, wide.c_str(),
                          CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY,
                          0, nullptr, nullptr, nullptr, &store, &message, nullptr)) {
        return nullptr;
    }
    // The first call asks only for the size, the second fills the buffer. The CERT_INFO in it
    // points into the same buffer, which must therefore outlive the store lookup.
    DWORD size = 0;
    CryptMsgGetParam(message, CMSG_SIGNER_CERT_INFO_PARAM, 0, nullptr, &size);
    std::vector<BYTE> info(size);
    CryptMsgGetParam(message, CMSG_SIGNER_CERT_INFO_PARAM, 0, info.data(), &size);
    PCCERT_CONTEXT signer = CertGetSubjectCertificateFromStore(
        store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, reinterpret_cast<CERT_INFO*>(info.data()));
    // The certificate context holds its own reference, so it stays valid after the store is
    // closed; the returned pointer frees it.
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return std::unique_ptr<const CERT_CONTEXT, CertificateFree>(signer);
}

// Here `reason` is the whole message, compared for equality.
struct Decoded {
    const char* fixture;
    std::string reason;  // empty: passes
};

class DecodedSignatureTest : public ::testing::TestWithParam<Decoded> {};

// The signer is taken from the file itself and no pin is involved, so a refusal comes from the
// decoded signature alone.
TEST_P(DecodedSignatureTest, RefusesForgedSignaturesOnItsOwn) {
    const std::string path = FixturePath(GetParam().fixture);
    const auto signer = SignerOf(path);
    ASSERT_TRUE(signer);
    const OpenFile file(path);
    const StepResult result = win32::CheckDecodedSignature(file.handle, signer.get());
    EXPECT_EQ(result.ok, GetParam().reason.empty());
    EXPECT_EQ(result.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecodedSignatureTest,
    ::testing::Values(Decoded{"maker-signed.exe", ""},
                      Decoded{"spliced.exe", kCheckFailed + "its signed digest does not "
                                                            "match the signed content"},
                      Decoded{"spliced-digest.exe",
                              kCheckFailed + "its signer's signature does not verify"}),
    [](const auto& info) {
        // Each program appears once, so its name suffices: "spliced-digest.exe" becomes
        // "spliced_digest". Only dashes are replaced; other punctuation in a new fixture's name
        // would need handling too.
        std::string name = info.param.fixture;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            c = c == '-' ? '_' : c;
        }
        return name;
    });

}  // namespace
}  // namespace quippet::upgrade_e2e
