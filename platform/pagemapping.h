#pragma once
// Filling a large buffer: its pages mapped ahead rather than one fault at a
// time.
#include <cstddef>

namespace Platform {

// Maps the whole pages of [start, start + bytes) for writing ahead, as huge
// pages where the system gives them on request, a few threads side by side
// for a buffer of megabytes, so that filling it does not stop at every page
// it first touches: where page faults are dear (in a virtual machine) that
// more than halves the time. The bytes of those pages become undefined.
// Mapping ahead is skipped where the system cannot; the buffer is fine either
// way.
void mapPagesForWriting(void* start, std::size_t bytes);

} // namespace Platform
