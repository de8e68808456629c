// Heap use of a piece of work in a benchmark: every allocation of the process passes through
// wrappers around glibc's own allocator; while counting is on they keep the bytes in use and
// their peak. Count on one thread only, with no other thread allocating.
#pragma once

#include <cstdint>

namespace heap {

extern bool counting;
extern int64_t current;
extern int64_t peak;

// The most the heap held beyond what it held before f ran.
template <typename F>
int64_t Peak(F&& f) {
    current = peak = 0;
    counting = true;
    f();
    counting = false;
    return peak;
}

}  // namespace heap
