// The client's TLS engine on Win32: Schannel through SSPI, asking for TLS 1.2
// and 1.3, with the server's certificate left to the caller (manual
// validation: the server's key pin is the check).
#pragma once

#include "win32/quippet/platform.h"

#define SECURITY_WIN32
#include <security.h>

#include "platform/tls_engine.h"

namespace quippet::win32 {

class Win32TlsEngine final : public TlsEngine {
public:
    Win32TlsEngine() = default;
    ~Win32TlsEngine() override;
    Win32TlsEngine(const Win32TlsEngine&) = delete;
    Win32TlsEngine& operator=(const Win32TlsEngine&) = delete;

    // tls_engine.cpp
    std::unique_ptr<TlsConnection> NewConnection() override;

private:
    // The credentials every connection shares, acquired at the first one.
    bool AcquireCredentials();

    CredHandle credentials_{};
    bool acquired_ = false;
};

}  // namespace quippet::win32
