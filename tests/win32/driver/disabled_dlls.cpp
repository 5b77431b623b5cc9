/*
 * Writes one override value per DLL under the program's own Wine key on construction and deletes
 * that key on destruction, so the object must outlive the start of the program it is meant for.
 */
#include "driver/disabled_dlls.h"

namespace quippet::driver {

DisabledDlls::DisabledDlls(const std::string& program, std::initializer_list<const char*> dlls)
    : key_("Software\\Wine\\AppDefaults\\" + program + "\\DllOverrides") {
    HKEY overrides = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &overrides, nullptr) != ERROR_SUCCESS) {
        return;
    }
    for (const char* dll : dlls) {
        RegSetValueExA(overrides, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    }
    RegCloseKey(overrides);
}

DisabledDlls::~DisabledDlls() { RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str()); }

}  // namespace quippet::driver
