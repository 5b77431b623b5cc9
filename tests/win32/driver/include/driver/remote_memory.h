// A block of memory inside another process, for messages whose parameters point to
// structures the target must read or fill (tooltip records, status bar texts).
#pragma once

#include <windows.h>

#include <cstddef>

namespace quippet::driver {

class RemoteMemory {
public:
    // Throws when the process cannot be opened or has no room.
    RemoteMemory(DWORD processId, std::size_t size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    // The block's address as the target sees it.
    void* Address() const { return address_; }
    template <typename T>
    T* At(std::size_t offset) const {
        return reinterpret_cast<T*>(static_cast<char*>(address_) + offset);
    }

    void Write(std::size_t offset, const void* data, std::size_t size) const;
    void Read(std::size_t offset, void* data, std::size_t size) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

}  // namespace quippet::driver
