// The calculator: a tokenizer over UTF-8 text and a recursive-descent evaluator.
#include "host/calc_expression.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/rtl/format.h"

namespace kz {

namespace {

enum class Tok { Number, Plus, Minus, Times, Divide, Percent, Open, Close, End };

struct Token {
    Tok kind;
    double value = 0;
    int position = 0;  // the character position (from 1) where the token starts
};

// Decodes one UTF-8 character at i; returns its code point and advances i.
char32_t NextChar(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

std::string CharText(std::string_view s, size_t from, size_t to) {
    return std::string(s.substr(from, to - from));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> tokens;
    size_t i = 0;
    int position = 0;
    while (i < s.size()) {
        ++position;
        size_t start = i;
        if (IsDigit(s[i]) || s[i] == '.') {
            std::string digits;
            int chars = 0;
            bool point = false;
            while (i < s.size()) {
                char c = s[i];
                if (IsDigit(c)) {
                    digits += c;
                } else if (c == '.' && !point) {
                    point = true;
                    digits += c;
                } else if (c == ',' && !point && !digits.empty() && IsDigit(digits.back())) {
                    // A group separator stands before exactly three digits.
                    size_t n = 0;
                    while (i + 1 + n < s.size() && IsDigit(s[i + 1 + n]))
                        ++n;
                    if (n != 3)
                        throw ECalcError("Malformed expression: misplaced ',' at position " +
                                         std::to_string(position + chars));
                } else {
                    break;
                }
                ++i;
                ++chars;
            }
            double value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (ec != std::errc() || end != digits.data() + digits.size())
                throw ECalcError("Malformed expression: bad number '" + CharText(s, start, i) +
                                 "' at position " + std::to_string(position));
            tokens.push_back({Tok::Number, value, position});
            position += chars - 1;
            continue;
        }
        char32_t c = NextChar(s, i);
        Tok kind;
        switch (c) {
            case ' ':
            case '\t':
            case 0x3000:  // ideographic space
                continue;
            case '+':
            case 0xFF0B:
                kind = Tok::Plus;
                break;
            case '-':
            case 0x2212:
            case 0xFF0D:
                kind = Tok::Minus;
                break;
            case '*':
            case 0xD7:
            case 0xFF0A:
                kind = Tok::Times;
                break;
            case '/':
            case 0xF7:
            case 0xFF0F:
                kind = Tok::Divide;
                break;
            case '%':
            case 0xFF05:
                kind = Tok::Percent;
                break;
            case '(':
            case 0xFF08:
                kind = Tok::Open;
                break;
            case ')':
            case 0xFF09:
                kind = Tok::Close;
                break;
            default:
                throw ECalcError("Malformed expression: unexpected '" + CharText(s, start, i) +
                                 "' at position " + std::to_string(position));
        }
        tokens.push_back({kind, 0, position});
    }
    tokens.push_back({Tok::End, 0, position + 1});
    return tokens;
}

class Parser {
  public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    double Run() {
        if (Peek().kind == Tok::End) throw ECalcError("Malformed expression: it is empty");
        double v = Sum();
        if (Peek().kind == Tok::Close)
            throw ECalcError("Malformed expression: unmatched ')' at position " +
                             std::to_string(Peek().position));
        if (Peek().kind != Tok::End) Unexpected();
        return v;
    }

  private:
    const Token& Peek() const { return tokens_[at_]; }
    const Token& Take() { return tokens_[at_++]; }

    [[noreturn]] void Unexpected() const {
        const Token& t = Peek();
        if (t.kind == Tok::End) throw ECalcError("Malformed expression: it ends too early");
        throw ECalcError("Malformed expression: unexpected " + Describe(t) + " at position " +
                         std::to_string(t.position));
    }

    static std::string Describe(const Token& t) {
        switch (t.kind) {
            case Tok::Number:
                return "number";
            case Tok::Plus:
                return "'+'";
            case Tok::Minus:
                return "'-'";
            case Tok::Times:
                return "'*'";
            case Tok::Divide:
                return "'/'";
            case Tok::Percent:
                return "'%'";
            case Tok::Open:
                return "'('";
            case Tok::Close:
                return "')'";
            case Tok::End:
                break;
        }
        return "end";
    }

    double Sum() {
        double v = Product();
        while (Peek().kind == Tok::Plus || Peek().kind == Tok::Minus) {
            bool plus = Take().kind == Tok::Plus;
            double r = Product();
            v = plus ? v + r : v - r;
        }
        return v;
    }

    double Product() {
        double v = Unary();
        while (Peek().kind == Tok::Times || Peek().kind == Tok::Divide) {
            const Token& op = Take();
            double r = Unary();
            if (op.kind == Tok::Times) {
                v *= r;
            } else {
                if (r == 0)
                    throw ECalcError("Division by zero at position " + std::to_string(op.position));
                v /= r;
            }
        }
        return v;
    }

    // Each parenthesis and sign is a level of recursion: their nesting is bounded so that no
    // text can exhaust the stack.
    class Nesting {
      public:
        Nesting(Parser& p, const Token& t) : p_(p) {
            if (++p_.depth_ > kMaxCalcNesting)
                throw ECalcError(
                    "Malformed expression: more than " + std::to_string(kMaxCalcNesting) +
                    " nested parentheses or signs at position " + std::to_string(t.position));
        }
        ~Nesting() { --p_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        Parser& p_;
    };

    double Unary() {
        if (Peek().kind == Tok::Minus || Peek().kind == Tok::Plus) {
            Nesting level(*this, Peek());
            bool minus = Take().kind == Tok::Minus;
            double v = Unary();
            return minus ? -v : v;
        }
        double v = Primary();
        while (Peek().kind == Tok::Percent) {
            Take();
            v /= 100;
        }
        return v;
    }

    double Primary() {
        const Token& t = Peek();
        if (t.kind == Tok::Number) {
            Take();
            return t.value;
        }
        if (t.kind == Tok::Open) {
            Nesting level(*this, t);
            Take();
            double v = Sum();
            if (Peek().kind != Tok::Close) {
                if (Peek().kind == Tok::End)
                    throw ECalcError("Malformed expression: missing ')' for the '(' at position " +
                                     std::to_string(t.position));
                Unexpected();
            }
            Take();
            return v;
        }
        Unexpected();
    }

    std::vector<Token> tokens_;
    size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

double EvaluateCalcExpression(std::string_view expression) {
    double v = Parser(Tokenize(expression)).Run();
    if (!std::isfinite(v)) throw ECalcError("The result is out of range");
    return v;
}

std::string CalcValueText(double value) {
    if (value == 0) return "0";
    return FloatToStr(value);
}

}  // namespace kz
