#include "platform/pagemapping.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

// Older system headers lack it; older kernels refuse it, which is harmless.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace Platform {

namespace {

// The most threads that map one buffer: more gain nothing measurable.
constexpr std::size_t kMostThreads = 4;
// The fewest bytes worth a thread of their own.
constexpr std::size_t kBytesPerThread = std::size_t(1) << 20;

// Maps the pages from first to last (page aligned, last excluded), then
// writes a byte into each: in a virtual machine the first write to a page
// still stops once more, however it was mapped.
void mapPages(char* first, char* last, std::size_t pageSize)
{
    ::madvise(first, std::size_t(last - first), MADV_POPULATE_WRITE);
    for (volatile char* page = first; page < last; page += pageSize)
        *page = 0;
}

} // namespace

void mapPagesForWriting(void* start, std::size_t bytes)
{
    const std::uintptr_t pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(start) + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t to = (std::uintptr_t(start) + bytes) & ~(pageSize - 1);
    if (to <= from)
        return;
    // Where the system has transparent huge pages on request, one fault maps
    // 2 MB instead of 4 kB.
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    const std::size_t pages = (to - from) / pageSize;
    const std::size_t parts = std::clamp<std::size_t>(
        (to - from) / kBytesPerThread, 1,
        std::min<std::size_t>(kMostThreads, std::max(1u, std::thread::hardware_concurrency())));
    const auto partStart = [&](std::size_t part) {
        return reinterpret_cast<char*>(from + pages * part / parts * pageSize);
    };
    std::vector<std::future<void>> others;
    for (std::size_t part = 1; part < parts; ++part)
        others.push_back(std::async(std::launch::async, mapPages, partStart(part),
                                    partStart(part + 1), std::size_t(pageSize)));
    mapPages(partStart(0), partStart(1), pageSize);
    for (std::future<void>& other : others)
        other.get();
}

} // namespace Platform
