// Schannel's client end of a TLS connection on the bytes the TLS stream
// carries: the handshake, records in and out, the close alert, and what the
// handshake showed of the server.
#include "win32/quippet/win32_tls_engine.h"

// The newer credentials (for TLS 1.3) come with the blocklist names.
#define SCHANNEL_USE_BLACKLISTS
// clang-format off
#include <subauth.h>
#include <schannel.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <string>

#include "win32/common/certificate_digests.h"

namespace quippet::win32 {

namespace {

// The same mask serves three uses: inverted, it is the newer credentials' list of disabled
// protocols; as it stands, the older credentials' list of enabled ones; and Established tests the
// negotiated protocol against it. A change here reaches all three, but the last fallback in
// AcquireCredentials names TLS 1.2 by itself.
constexpr DWORD kProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;
// No certificate of the client's own; the server's is left to the caller.
constexpr DWORD kCredentialFlags =
    SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
// ISC_REQ_ALLOCATE_MEMORY makes Schannel allocate the output token, which is why Continue starts
// with an empty buffer and releases it with FreeContextBuffer.
constexpr ULONG kRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                           ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM |
                           ISC_REQ_MANUAL_CRED_VALIDATION | ISC_REQ_USE_SUPPLIED_CREDS;

// Takes the type first, unlike SecBuffer itself, whose fields begin with the size.
SecBuffer Buffer(unsigned long type, void* data = nullptr, std::size_t size = 0) {
    return {static_cast<unsigned long>(size), type, data};
}

// One connection's state between calls. Bytes from the server gather in received_; until
// established_ is set they feed Handshake, afterwards Decrypt. Both report through a TlsStep,
// whose toServer the caller has to send on and whose plaintext is what the server said.
// Established fills sizes_ and protocol_, so Seal and Server belong after a step that reported
// TlsProgress::Established.
class SchannelConnection final : public TlsConnection {
public:
    // The credentials are borrowed from the engine, which must therefore outlive the connection.
    explicit SchannelConnection(CredHandle& credentials) : credentials_(credentials) {}
    ~SchannelConnection() override {
        if (hasContext_) {
            DeleteSecurityContext(&context_);
        }
    }
    // A copy would hold the same context handle, and both destructors would delete it.
    SchannelConnection(const SchannelConnection&) = delete;
    SchannelConnection& operator=(const SchannelConnection&) = delete;

    // With no context yet, Handshake passes no input, and the step comes back with the client's
    // first message in toServer.
    TlsStep Start() override { return Handshake(); }

    TlsStep Receive(std::string_view bytes) override {
        // A record may arrive split over several calls, so the bytes join what earlier calls left
        // unread before Schannel sees them.
        received_ += bytes;
        if (!established_) {
            return Handshake();
        }
        // The step starts as Established, and Decrypt changes that when the connection ends or
        // fails.
        TlsStep step{TlsProgress::Established, {}, {}};
        Decrypt(step);
        return step;
    }

    TlsServer Server() override {
        TlsServer server;
        server.protocol = protocol_ & SP_PROT_TLS1_3_CLIENT ? "TLS 1.3" : "TLS 1.2";
        PCCERT_CONTEXT certificate = nullptr;
        if (QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) ==
                SEC_E_OK &&
            certificate != nullptr) {
            // Without a certificate or a digest of its key, keyDigest stays as TlsServer
            // initialises it, so a caller has to treat that value as no match.
            if (const auto digest = PublicKeySha256(certificate)) {
                std::copy(digest->begin(), digest->end(), server.keyDigest.begin());
            }
            CertFreeCertificateContext(certificate);
        }
        return server;
    }

    // Cuts the plaintext into records of at most cbMaximumMessage bytes: with a maximum of 16384,
    // 40000 bytes become records of 16384, 16384 and 7232. Empty plaintext gives an empty string.
    std::string Seal(std::string_view plaintext) override {
        std::string records;
        for (std::size_t at = 0; at < plaintext.size();) {
            const std::size_t size =
                std::min<std::size_t>(plaintext.size() - at, sizes_.cbMaximumMessage);
            // Header, data and trailer lie side by side in one string, because EncryptMessage
            // works in place and the result is sent as one run of bytes.
            std::string record(sizes_.cbHeader + size + sizes_.cbTrailer, '\0');
            char* header = record.data();
            std::memcpy(header + sizes_.cbHeader, plaintext.data() + at, size);
            SecBuffer buffers[4] = {
                Buffer(SECBUFFER_STREAM_HEADER, header, sizes_.cbHeader),
                Buffer(SECBUFFER_DATA, header + sizes_.cbHeader, size),
                Buffer(SECBUFFER_STREAM_TRAILER, header + sizes_.cbHeader + size, sizes_.cbTrailer),
                Buffer(SECBUFFER_EMPTY)};
            SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
            // A failure also drops the records already sealed in this call, so the caller gets all
            // of the text or an empty string.
            if (EncryptMessage(&context_, 0, &message, 0) != SEC_E_OK) {
                return {};
            }
            // EncryptMessage sets the lengths really used. The trailer can come out shorter than
            // cbTrailer, and the unused end of the string must not be sent.
            records.append(record.data(),
                           buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
            at += size;
        }
        return records;
    }

    std::string CloseNotify() override {
        DWORD shutdown = SCHANNEL_SHUTDOWN;
        SecBuffer token = Buffer(SECBUFFER_TOKEN, &shutdown, sizeof shutdown);
        SecBufferDesc control{SECBUFFER_VERSION, 1, &token};
        // The control token just marks the context as shutting down; the handshake call after it
        // produces the alert's bytes.
        if (ApplyControlToken(&context_, &control) != SEC_E_OK) {
            return {};
        }
        std::string alert;
        Continue(nullptr, alert);
        return alert;
    }

private:
    // One call of the handshake with `input` (nothing at the start), which
    // appends what goes to the server to `toServer`.
    SECURITY_STATUS Continue(SecBufferDesc* input, std::string& toServer) {
        SecBuffer token = Buffer(SECBUFFER_TOKEN);
        SecBufferDesc output{SECBUFFER_VERSION, 1, &token};
        ULONG attributes = 0;
        const SECURITY_STATUS status = InitializeSecurityContextW(
            &credentials_, hasContext_ ? &context_ : nullptr, nullptr, kRequest, 0, 0, input, 0,
            &context_, &output, &attributes, nullptr);
        // Once a context exists it stays marked, even if a later call fails, so the destructor
        // deletes it. A failed first call leaves nothing to delete.
        hasContext_ = hasContext_ || !FAILED(status);
        // The token is taken whatever the status, since a failed handshake can still yield an
        // alert for the server.
        if (token.pvBuffer != nullptr) {
            toServer.append(static_cast<const char*>(token.pvBuffer), token.cbBuffer);
            FreeContextBuffer(token.pvBuffer);
        }
        return status;
    }

    // Feeds what arrived to the handshake, one message after another, until
    // it needs more or is done.
    TlsStep Handshake() {
        TlsStep step;
        for (;;) {
            SecBuffer buffers[2] = {Buffer(SECBUFFER_TOKEN, received_.data(), received_.size()),
                                    Buffer(SECBUFFER_EMPTY)};
            SecBufferDesc input{SECBUFFER_VERSION, 2, buffers};
            const SECURITY_STATUS status = Continue(hasContext_ ? &input : nullptr, step.toServer);
            // received_ is left untouched here, so the next Receive adds to the partial message
            // and offers the whole again.
            if (status == SEC_E_INCOMPLETE_MESSAGE) {
                return step;
            }
            if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
                step.progress = TlsProgress::Failed;
                return step;
            }
            // Runs before the status is acted on: records that arrived right behind the last
            // handshake message stay in received_, where Established decrypts them at once.
            KeepExtra(buffers[1]);
            if (status == SEC_E_OK) {
                return Established(step);
            }
            if (received_.empty()) {
                return step;
            }
        }
    }

    TlsStep& Established(TlsStep& step) {
        SecPkgContext_ConnectionInfo info{};
        if (QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_) != SEC_E_OK ||
            QueryContextAttributesW(&context_, SECPKG_ATTR_CONNECTION_INFO, &info) != SEC_E_OK ||
            (info.dwProtocol & kProtocols) == 0) {
            step.progress = TlsProgress::Failed;  // never an older protocol
            return step;
        }
        protocol_ = info.dwProtocol;
        established_ = true;
        step.progress = TlsProgress::Established;
        Decrypt(step);
        return step;
    }

    // Decrypts every whole record that arrived.
    void Decrypt(TlsStep& step) {
        while (!received_.empty()) {
            // DecryptMessage decrypts inside received_ and retypes these buffers to say where the
            // plaintext and any unread rest lie.
            SecBuffer buffers[4] = {Buffer(SECBUFFER_DATA, received_.data(), received_.size()),
                                    Buffer(SECBUFFER_EMPTY), Buffer(SECBUFFER_EMPTY),
                                    Buffer(SECBUFFER_EMPTY)};
            SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
            const SECURITY_STATUS status = DecryptMessage(&context_, &message, 0, nullptr);
            if (status == SEC_E_INCOMPLETE_MESSAGE) {
                return;
            }
            // The server closed its side. Plaintext of earlier records stays in the step; whatever
            // follows the close is dropped.
            if (status == SEC_I_CONTEXT_EXPIRED) {
                step.progress = TlsProgress::Ended;
                received_.clear();
                return;
            }
            if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
                step.progress = TlsProgress::Failed;
                received_.clear();
                return;
            }
            const SecBuffer* extra = nullptr;
            for (const SecBuffer& buffer : buffers) {
                if (buffer.BufferType == SECBUFFER_DATA) {
                    step.plaintext.append(static_cast<const char*>(buffer.pvBuffer),
                                          buffer.cbBuffer);
                } else if (buffer.BufferType == SECBUFFER_EXTRA) {
                    extra = &buffer;
                }
            }
            // Comes after the plaintext is copied out, as the buffers point into received_. The
            // unread rest is its tail: of 150 bytes with 50 extra, substr(100) is kept.
            received_ = extra ? received_.substr(received_.size() - extra->cbBuffer) : "";
            // A message of the handshake after it (TLS 1.3's tickets and key
            // updates) goes to the handshake call with what follows it.
            if (status == SEC_I_RENEGOTIATE && !AfterHandshake(step)) {
                step.progress = TlsProgress::Failed;
                return;
            }
        }
    }

    // Any reply goes to step.toServer, so a Receive on an established connection can also leave
    // bytes to send.
    bool AfterHandshake(TlsStep& step) {
        SecBuffer buffers[2] = {Buffer(SECBUFFER_TOKEN, received_.data(), received_.size()),
                                Buffer(SECBUFFER_EMPTY)};
        SecBufferDesc input{SECBUFFER_VERSION, 2, buffers};
        const SECURITY_STATUS status = Continue(&input, step.toServer);
        if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
            return false;
        }
        KeepExtra(buffers[1]);
        return true;
    }

    // What the call left unread stays for the next one.
    void KeepExtra(const SecBuffer& buffer) {
        received_ = buffer.BufferType == SECBUFFER_EXTRA
                        ? received_.substr(received_.size() - buffer.cbBuffer)
                        : std::string();
    }

    CredHandle& credentials_;
    CtxtHandle context_{};
    bool hasContext_ = false;
    bool established_ = false;
    DWORD protocol_ = 0;
    SecPkgContext_StreamSizes sizes_{};
    // Arrived and not yet taken by Schannel.
    std::string received_;
};

}  // namespace

Win32TlsEngine::~Win32TlsEngine() {
    if (acquired_) {
        FreeCredentialsHandle(&credentials_);
    }
}

// Credentials are acquired at the first connection and shared by later ones. After a failure
// acquired_ stays false, so the next call tries again; the caller must handle the null.
std::unique_ptr<TlsConnection> Win32TlsEngine::NewConnection() {
    if (!acquired_ && !AcquireCredentials()) {
        return nullptr;
    }
    return std::make_unique<SchannelConnection>(credentials_);
}

// TLS 1.3 needs the newer credentials; a system that knows them not offers
// what the older ones name.
bool Win32TlsEngine::AcquireCredentials() {
    TLS_PARAMETERS parameters{};
    parameters.grbitDisabledProtocols = ~kProtocols;
    SCH_CREDENTIALS current{};
    current.dwVersion = SCH_CREDENTIALS_VERSION;
    current.dwFlags = kCredentialFlags;
    current.cTlsParameters = 1;
    current.pTlsParameters = &parameters;
    SCHANNEL_CRED older{};
    older.dwVersion = SCHANNEL_CRED_VERSION;
    older.dwFlags = kCredentialFlags;
    older.grbitEnabledProtocols = kProtocols;
    SCHANNEL_CRED oldest = older;
    oldest.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    // Tried from newest to oldest, and the first that Schannel accepts is kept. The last differs
    // from the second in leaving out TLS 1.3, for a system that rejects that flag.
    for (void* credentials :
         {static_cast<void*>(&current), static_cast<void*>(&older), static_cast<void*>(&oldest)}) {
        if (AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W),
                                      SECPKG_CRED_OUTBOUND, nullptr, credentials, nullptr, nullptr,
                                      &credentials_, nullptr) == SEC_E_OK) {
            acquired_ = true;
            return true;
        }
    }
    return false;
}

}  // namespace quippet::win32
