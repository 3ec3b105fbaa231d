#pragma once
// Filling a large buffer: its pages mapped in one call rather than one fault
// at a time.
#include <cstddef>

namespace Platform {

// Maps the whole pages of [start, start + bytes) for writing at once, so that
// filling a buffer of megabytes does not stop at every page it first touches:
// where page faults are dear (in a virtual machine) that more than halves
// the time. Does nothing where the system cannot; the buffer is fine either
// way.
void mapPagesForWriting(void* start, std::size_t bytes);

} // namespace Platform
