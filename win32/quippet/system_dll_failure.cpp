// What a call into a system DLL loaded on its first use does when the DLL or
// the function cannot be found: it fails as the call itself fails, instead of
// ending the program.
#include <windows.h>

#include <delayimp.h>

namespace {

// One stub for each kind of failure stands for every function of that kind:
// on x64 the caller clears its own arguments whatever the signature.
static_assert(sizeof(void*) == 8, "the shared failure stubs need the x64 calling convention");

// 0 is the failure of most calls: FALSE, no window, no timer.
INT_PTR WINAPI FailedCall() { return 0; }
// The security calls return a status, whose 0 is success: theirs fail with a
// status, so that no TLS link ever counts as set up.
INT_PTR WINAPI FailedSecurityCall() { return SEC_E_INTERNAL_ERROR; }

FARPROC WINAPI OnDelayLoadFailure(unsigned notice, PDelayLoadInfo info) {
    if (notice == dliFailLoadLib) {
        // The program exports nothing, so each function then looked up in it
        // comes to dliFailGetProc.
        return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
    }
    if (notice == dliFailGetProc) {
        const bool security = lstrcmpiA(info->szDll, "secur32.dll") == 0;
        return reinterpret_cast<FARPROC>(security ? &FailedSecurityCall : &FailedCall);
    }
    return nullptr;
}

}  // namespace

// The delay-load helper's own hook, declared C by its header.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cppcoreguidelines-avoid-non-const-global-variables)
PfnDliHook __pfnDliFailureHook2 = OnDelayLoadFailure;
