// The allocation wrappers behind heap::Peak.
#include "bench/heap_counter.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>

namespace heap {
// While false, every wrapper below passes straight to glibc and leaves current and peak untouched.
bool counting = false;
// Can fall below zero: a block allocated before counting began and freed while counting is
// subtracted all the same.
int64_t current = 0;
int64_t peak = 0;
namespace {
// Counts malloc_usable_size, the allocator's usable block size, which can exceed the size asked
// for, and raises peak at once so it never misses a maximum.
void Add(void* p) {
    current += static_cast<int64_t>(malloc_usable_size(p));
    peak = std::max(peak, current);
}
void Sub(void* p) {
    current -= static_cast<int64_t>(malloc_usable_size(p));
}
}  // namespace
}  // namespace heap

extern "C" {
void* __libc_malloc(size_t n);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t n);
void* __libc_memalign(size_t align, size_t n);
void __libc_free(void* p);

void* malloc(size_t n) noexcept {
    void* p = __libc_malloc(n);
    if (heap::counting && p) heap::Add(p);
    return p;
}
void* calloc(size_t n, size_t size) noexcept {
    void* p = __libc_calloc(n, size);
    if (heap::counting && p) heap::Add(p);
    return p;
}
// The old size must be read before __libc_realloc, which may free p. A failed realloc with n above
// zero keeps the old block, so nothing changes; a null result for n == 0 means the block went, so
// only its old size is taken off.
void* realloc(void* p, size_t n) noexcept {
    if (!heap::counting) return __libc_realloc(p, n);
    int64_t old = p ? static_cast<int64_t>(malloc_usable_size(p)) : 0;
    void* q = __libc_realloc(p, n);
    if (q) {
        heap::current -= old;
        heap::Add(q);
    } else if (n == 0) {
        heap::current -= old;
    }
    return q;
}
void* memalign(size_t align, size_t n) noexcept {
    void* p = __libc_memalign(align, n);
    if (heap::counting && p) heap::Add(p);
    return p;
}
// Goes through memalign, so the block is counted once.
void* aligned_alloc(size_t align, size_t n) noexcept {
    return memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) noexcept {
    void* p = memalign(align, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
// The size is read before the block is handed back to glibc.
void free(void* p) noexcept {
    if (heap::counting && p) heap::Sub(p);
    __libc_free(p);
}
}
