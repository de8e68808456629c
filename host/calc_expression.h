// The calculator of the lookup-window service: arithmetic over decimal numbers as a user types
// it into a numeric field.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace kz {

// An expression the calculator cannot evaluate; the message says why and where.
KZ_EXCEPTION_CLASS(ECalcError, Exception);

// The deepest nesting of parentheses and signs an expression may have.
constexpr int kMaxCalcNesting = 200;

// Evaluates + - * / (also the signs "−", "×", "÷") with parentheses (also full-width ones),
// unary plus and minus, and a trailing "%" that divides by 100. Numbers are decimal, with an
// optional fraction and "," between digit groups as a display text shows them. Raises
// ECalcError for division by zero and for malformed input (also nesting past kMaxCalcNesting).
double EvaluateCalcExpression(std::string_view expression);

// The result as text: up to 15 significant digits, no exponent for everyday magnitudes.
std::string CalcValueText(double value);

}  // namespace kz
