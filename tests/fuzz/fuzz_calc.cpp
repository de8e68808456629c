// Arbitrary text typed into the calculator: a value that is a finite number, or ECalcError;
// never a crash, however deeply it nests.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/calc_expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        double v = kz::EvaluateCalcExpression(text);
        if (!std::isfinite(v)) std::abort();
        (void)kz::CalcValueText(v);
    } catch (const kz::ECalcError&) {
    }
    return 0;
}
