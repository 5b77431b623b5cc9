/*
 * Owns a block of memory in another process together with the process handle needed to reach it.
 */
#include "driver/remote_memory.h"

#include <stdexcept>
#include <string>

namespace quippet::driver {

RemoteMemory::RemoteMemory(DWORD processId, std::size_t size) {
    process_ =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process_ == nullptr) {
        throw std::runtime_error("cannot open process " + std::to_string(processId));
    }
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (address_ == nullptr) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        CloseHandle(process_);
        throw std::runtime_error("no memory in process " + std::to_string(processId));
    }
}

RemoteMemory::~RemoteMemory() {
    // MEM_RELEASE requires size 0 and frees the whole block; the handle must still be open for it.
    VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    CloseHandle(process_);
}

void RemoteMemory::Write(std::size_t offset, const void* data, std::size_t size) const {
    // The offset is counted in bytes from the block's start, and the resulting pointer is valid
    // only in the target.
    if (!WriteProcessMemory(process_, At<char>(offset), data, size, nullptr)) {
        throw std::runtime_error("cannot write into the target process");
    }
}

void RemoteMemory::Read(std::size_t offset, void* data, std::size_t size) const {
    if (!ReadProcessMemory(process_, At<char>(offset), data, size, nullptr)) {
        throw std::runtime_error("cannot read from the target process");
    }
}

}  // namespace quippet::driver
