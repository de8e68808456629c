// The identity counter of delegates to plain functions.
#include "platform/rtl/events.h"

#include <atomic>

namespace kz::detail {

std::array<uintptr_t, 2> UniqueCode() {
    static std::atomic<uintptr_t> next{1};
    return {next.fetch_add(1, std::memory_order_relaxed), ~uintptr_t{0}};
}

}  // namespace kz::detail
