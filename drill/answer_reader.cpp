#include "answer_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace drill {

namespace {

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text with every ignored character taken out, so the grammar below can
// read it as one run.
std::string WithoutBlanks(std::string_view text) {
    std::string packed;
    packed.reserve(text.size());
    for (char c : text)
        if (!IsIgnored(c)) packed += c;
    return packed;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

double ReadRadix(std::string_view digits, int radix) {
    double value = 0;
    for (char c : digits) {
        const int d = DigitValue(c);
        if (d >= radix) break;
        value = value * radix + d;  // becomes +inf past the range of a double
    }
    return value;
}

// Exponents beyond this many digits are far outside the range of a double
// either way; clamping keeps the conversion below from meeting them.
constexpr std::size_t MaxExponentDigits = 6;

double ReadDecimal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }

    std::string mantissa;
    std::size_t wholeDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++wholeDigits) mantissa += s[i];
    std::string fraction;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && IsDigit(s[i]); ++i) fraction += s[i];
    }
    if (mantissa.empty() && fraction.empty()) return 0;

    std::string exponentDigits;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            negativeExponent = s[j] == '-';
            ++j;
        }
        for (; j < s.size() && IsDigit(s[j]); ++j) exponentDigits += s[j];
    }
    exponentDigits.erase(0, exponentDigits.find_first_not_of('0'));

    const bool zeroMantissa = (mantissa + fraction).find_first_not_of('0') == std::string::npos;
    if (zeroMantissa) return negative ? -0.0 : 0.0;

    if (exponentDigits.size() > MaxExponentDigits) {
        if (negativeExponent) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }

    std::string number = mantissa.empty() ? "0" : mantissa;
    if (!fraction.empty()) number += "." + fraction;
    if (!exponentDigits.empty()) number += (negativeExponent ? "e-" : "e") + exponentDigits;

    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Out of range one way or the other: judge which by the decimal
        // magnitude of the leading digits and the exponent.
        const long exponent = exponentDigits.empty() ? 0 : std::stol(exponentDigits);
        const long signedExponent = negativeExponent ? -exponent : exponent;
        const std::size_t firstNonZero = (mantissa + fraction).find_first_not_of('0');
        const long magnitude =
            static_cast<long>(wholeDigits) - static_cast<long>(firstNonZero) + signedExponent;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{}) {
        value = 0;
    }
    (void)end;
    return negative ? -value : value;
}

}  // namespace

double ReadAnswer(std::string_view text) {
    const std::string s = WithoutBlanks(text);
    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') return ReadRadix(std::string_view(s).substr(2), 16);
        if (s[1] == 'O' || s[1] == 'o') return ReadRadix(std::string_view(s).substr(2), 8);
        return 0;
    }
    return ReadDecimal(s);
}

}  // namespace drill
