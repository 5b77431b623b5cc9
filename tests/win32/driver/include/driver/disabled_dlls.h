// System DLLs a program of this prefix cannot load while an object of this
// class lives: Wine's own switch, an empty load order for each of them.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace quippet::driver {

class DisabledDlls {
public:
    // `program` is the file name the program runs under, e.g. "quippet.exe";
    // `dlls` are named without ".dll".
    DisabledDlls(const std::string& program, std::initializer_list<const char*> dlls);
    ~DisabledDlls();
    DisabledDlls(const DisabledDlls&) = delete;
    DisabledDlls& operator=(const DisabledDlls&) = delete;

private:
    std::string key_;
};

}  // namespace quippet::driver
