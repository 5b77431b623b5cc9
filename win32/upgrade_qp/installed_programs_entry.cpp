/*
 * Updates the version shown in the system's list of installed programs, but only when the entry
 * belongs to the folder just upgraded. The entry's location and the given folder are brought to
 * one form and compared. A missing key or location ends the work silently, as nothing is reported
 * to the caller.
 */
#include "installed_programs_entry.h"

#include <windows.h>

namespace quippet::win32 {

namespace {

// A folder's full, long form without its closing backslash; an empty folder
// is the current one.
std::wstring SameFormOf(std::wstring folder) {
    if (folder.empty()) {
        folder = L".";
    }
    std::wstring full(GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(
        GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    std::wstring longForm(GetLongPathNameW(full.c_str(), nullptr, 0), L'\0');
    // GetLongPathNameW fails for a path that does not exist; the full form is then kept as it is.
    if (!longForm.empty()) {
        longForm.resize(
            GetLongPathNameW(full.c_str(), longForm.data(), static_cast<DWORD>(longForm.size())));
        full = longForm;
    }
    // "C:\" keeps its backslash.
    while (full.size() > 3 && full.back() == L'\\') {
        full.pop_back();
    }
    return full;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    const std::wstring first = SameFormOf(a);
    const std::wstring second = SameFormOf(b);
    // Compares by character code, ignoring case and independently of the user's language.
    return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

void RecordInstalledVersion(const std::wstring& folder, const std::wstring& version) {
    HKEY entry = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &entry) != ERROR_SUCCESS) {
        return;
    }
    DWORD size = 0;
    std::wstring location;
    if (RegGetValueW(entry, nullptr, L"InstallLocation", RRF_RT_REG_SZ, nullptr, nullptr, &size) ==
        ERROR_SUCCESS) {
        // The size is in bytes: C:\Q is reported as 10, giving 5 characters, and is cut to 4
        // below.
        location.resize(size / sizeof(wchar_t));
        if (RegGetValueW(entry, nullptr, L"InstallLocation", RRF_RT_REG_SZ, nullptr,
                         location.data(), &size) != ERROR_SUCCESS) {
            location.clear();
        }
        // The value's size counts its closing zero.
        location.resize(size / sizeof(wchar_t) > 0 ? size / sizeof(wchar_t) - 1 : 0);
    }
    if (!location.empty() && SameFolder(location, folder)) {
        RegSetValueExW(entry, L"DisplayVersion", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(version.c_str()),
                       static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(entry);
}

}  // namespace quippet::win32
