#include "platform/pagemapping.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

// Older system headers lack it; older kernels refuse it, which is harmless.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace Platform {

void mapPagesForWriting(void* start, std::size_t bytes)
{
    const std::uintptr_t pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(start) + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t to = (std::uintptr_t(start) + bytes) & ~(pageSize - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

} // namespace Platform
