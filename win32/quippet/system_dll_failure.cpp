// What a call into a system DLL loaded on its first use does when the DLL or
// the function cannot be found: it fails as the call itself fails, with 0
// (FALSE, no window, no timer), instead of ending the program.
#include <windows.h>

#include <delayimp.h>

namespace {

// One stub stands for every such function: each reports failure with 0, and
// on x64 the caller clears its own arguments whatever the signature.
static_assert(sizeof(void*) == 8, "the shared failure stub needs the x64 calling convention");

INT_PTR WINAPI FailedCall() { return 0; }

FARPROC WINAPI OnDelayLoadFailure(unsigned notice, PDelayLoadInfo) {
    if (notice == dliFailLoadLib) {
        // The program exports nothing, so each function then looked up in it
        // comes to dliFailGetProc.
        return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
    }
    if (notice == dliFailGetProc) {
        return reinterpret_cast<FARPROC>(&FailedCall);
    }
    return nullptr;
}

}  // namespace

// The delay-load helper's own hook, declared C by its header.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cppcoreguidelines-avoid-non-const-global-variables)
PfnDliHook __pfnDliFailureHook2 = OnDelayLoadFailure;
