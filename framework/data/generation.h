// The framework generation a build is for. The current build is generation 9; the
// generation-6 programs are built from the same sources with KZ_GENERATION=6 and keep the
// older behaviour where the two differ (each place says how).
#pragma once

#ifndef KZ_GENERATION
#define KZ_GENERATION 9
#endif

namespace kz {

inline constexpr int kFrameworkGeneration = KZ_GENERATION;
inline constexpr bool kGeneration6 = KZ_GENERATION == 6;

}  // namespace kz
