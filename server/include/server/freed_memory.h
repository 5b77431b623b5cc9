// Giving the memory the allocator holds free back to the system.
#pragma once

namespace quippet::server {

// Many small pieces freed all over the heap stay with the process while a
// live piece shares their pages; this returns the pages that hold none.
// Does nothing where the allocator cannot.
void ReleaseFreedMemory();

}  // namespace quippet::server
