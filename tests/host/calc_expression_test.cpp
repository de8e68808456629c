// The lookup window's calculator: values of expressions and the errors of bad ones.
#include "host/calc_expression.h"

#include <gtest/gtest.h>

namespace kz {
namespace {

// Each row pairs an expression with the text CalcValueText gives for its value; the rows cover
// precedence, left-to-right order, unary signs, the alternative and full-width operator
// characters, thousands grouping and percent.
TEST(CalcExpression, Values) {
    struct Row {
        const char* name;
        const char* expression;
        const char* text;
    };
    // Worked results: in "2+3*4" the product 3*4=12 comes first, then 2+12=14; "20-5-3" groups to
    // the left, 15-3=12; "0.1+0.2" prints 0.3 and "10/3" prints 15 significant digits; "12.5%"
    // divides by 100, so "200*15%" is 200*0.15=30; "-0" prints 0 with no sign.
    const Row rows[] = {
        {"single number", "42", "42"},
        {"decimal number", "3.25", "3.25"},
        {"leading point", ".5", "0.5"},
        {"addition", "1+2", "3"},
        {"subtraction", "10-4", "6"},
        {"precedence", "2+3*4", "14"},
        {"left to right", "20-5-3", "12"},
        {"division left to right", "100/5/2", "10"},
        {"parentheses", "(2+3)*4", "20"},
        {"nested parentheses", "((1+2)*(3+4))/7", "3"},
        {"unary minus", "-3+5", "2"},
        {"unary minus after operator", "4*-2", "-8"},
        {"double unary minus", "--3", "3"},
        {"unary minus before parenthesis", "-(2+3)", "-5"},
        {"unary plus", "+7", "7"},
        {"blanks", " 1 +  2 * 3 ", "7"},
        {"times and divide signs", "6×7÷2", "21"},
        {"minus sign", "9−4", "5"},
        {"full-width signs", "（1＋2）＊3", "9"},
        {"full-width blank", "1\u3000+\u30002", "3"},
        {"decimal arithmetic", "0.1+0.2", "0.3"},
        {"division with fraction", "1/4", "0.25"},
        {"thousands separators", "1,234.5+1", "1235.5"},
        {"percent", "12.5%", "0.125"},
        {"percent in expression", "200*15%", "30"},
        {"zero result", "5-5", "0"},
        {"negative zero", "-0", "0"},
        {"repeating fraction", "10/3", "3.33333333333333"},
    };
    // SCOPED_TRACE adds the row name to any failure inside the loop body, and the expression
    // itself is streamed after the comparison.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CalcValueText(EvaluateCalcExpression(r.expression)), r.text) << r.expression;
    }
}

// Positions in the messages count characters from 1 and point at the offending token: in "4/(2-2)"
// the division by zero is reported at the '/', position 2, not at the parenthesis.
TEST(CalcExpression, Errors) {
    struct Row {
        const char* name;
        const char* expression;
        const char* message;
    };
    // "1.2.3" reads 1.2, then ".3" as a second number at position 4; "1,23" fails at the comma
    // because the group after it has two digits where "1,234.5" has three; exponent notation is
    // refused at the 'e'. The overflow row multiplies seventeen 20-digit factors, about 10^340,
    // beyond the largest double of about 1.8e308.
    const Row rows[] = {
        {"division by zero", "1/0", "Division by zero at position 2"},
        {"division by zero expression", "4/(2-2)", "Division by zero at position 2"},
        {"empty", "", "Malformed expression: it is empty"},
        {"blanks only", "   ", "Malformed expression: it is empty"},
        {"trailing operator", "1+", "Malformed expression: it ends too early"},
        {"two operators", "1*/2", "Malformed expression: unexpected '/' at position 3"},
        {"missing close", "(1+2", "Malformed expression: missing ')' for the '(' at position 1"},
        {"unmatched close", "1+2)", "Malformed expression: unmatched ')' at position 4"},
        {"letter", "1+a", "Malformed expression: unexpected 'a' at position 3"},
        {"two numbers", "1 2", "Malformed expression: unexpected number at position 3"},
        {"two points", "1.2.3", "Malformed expression: unexpected number at position 4"},
        {"lonely point", ".", "Malformed expression: bad number '.' at position 1"},
        {"bad grouping", "1,23", "Malformed expression: misplaced ',' at position 2"},
        {"empty parentheses", "()", "Malformed expression: unexpected ')' at position 2"},
        {"out of range", "1e308", "Malformed expression: unexpected 'e' at position 2"},
        {"overflow",
         "99999999999999999999*99999999999999999999*99999999999999999999*"
         "99999999999999999999*99999999999999999999*99999999999999999999*"
         "99999999999999999999*99999999999999999999*99999999999999999999*"
         "99999999999999999999*99999999999999999999*99999999999999999999*"
         "99999999999999999999*99999999999999999999*99999999999999999999*"
         "99999999999999999999*99999999999999999999",
         "The result is out of range"},
    };
    // Only ECalcError is caught: a row that evaluates without throwing reaches ADD_FAILURE, and an
    // exception of any other type escapes to gtest and fails the test.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            EvaluateCalcExpression(r.expression);
            ADD_FAILURE() << "no error for " << r.expression;
        } catch (const ECalcError& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
}

// Concatenates n copies of text; an n of zero or less gives an empty string.
std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// The limit is 200 levels, each '(' and each unary sign counting as one: "-(" repeated 100 times
// is 200 levels and still evaluates. The 201st such character is reported at position 201 whatever
// follows, so 50,000 levels, an unclosed run of full-width parentheses and alternating "+-" all
// give the same message. Positions count characters, not bytes: each '（' takes three bytes in
// UTF-8 yet counts as one.
TEST(CalcExpression, NestingIsBounded) {
    struct Row {
        const char* name;
        std::string expression;
        const char* outcome;  // the value's text, or the error's message
    };
    // Two hundred minus signs cancel in pairs, so that row's value is 7.
    const Row rows[] = {
        {"200 parentheses", Repeat("(", 200) + "7" + Repeat(")", 200), "7"},
        {"200 signs", Repeat("-", 200) + "7", "7"},
        {"100 of each", Repeat("-(", 100) + "7" + Repeat(")", 100), "7"},
        {"201 parentheses", Repeat("(", 201) + "7" + Repeat(")", 201),
         "Malformed expression: more than 200 nested parentheses or signs at position 201"},
        {"50,000 parentheses", Repeat("(", 50000) + "1" + Repeat(")", 50000),
         "Malformed expression: more than 200 nested parentheses or signs at position 201"},
        {"50,000 open parentheses", Repeat("（", 50000),
         "Malformed expression: more than 200 nested parentheses or signs at position 201"},
        {"50,000 signs", Repeat("+-", 25000) + "1",
         "Malformed expression: more than 200 nested parentheses or signs at position 201"},
    };
    // Both outcomes are checked against the same text, so a row meant to fail that yields a value
    // fails too, and so does a row meant to evaluate that throws.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            EXPECT_EQ(CalcValueText(EvaluateCalcExpression(r.expression)), r.outcome);
        } catch (const ECalcError& e) {
            EXPECT_EQ(std::string(e.what()), r.outcome);
        }
    }
}

}  // namespace
}  // namespace kz
