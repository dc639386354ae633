#include "answer_text_maker.h"

#include <cstddef>
#include <string_view>

namespace fuzz {

namespace {

char OneOf(FuzzedDataProvider& bytes, std::string_view choices) {
    return choices[bytes.ConsumeIntegralInRange<std::size_t>(0, choices.size() - 1)];
}

std::string Digits(FuzzedDataProvider& bytes, std::string_view alphabet, std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits += OneOf(bytes, alphabet);
    return digits;
}

// Mostly a handful, now and then enough to leave the range of a double.
std::size_t RunLength(FuzzedDataProvider& bytes) {
    return bytes.ConsumeBool() ? bytes.ConsumeIntegralInRange<std::size_t>(0, 20)
                               : bytes.ConsumeIntegralInRange<std::size_t>(0, 400);
}

// Leading zeros cost the fuzzer no bytes, so their runs may be long.
std::string Zeros(FuzzedDataProvider& bytes) {
    return std::string(bytes.ConsumeBool() ? bytes.ConsumeIntegralInRange<std::size_t>(0, 3)
                                           : bytes.ConsumeIntegralInRange<std::size_t>(0, 1500),
                       '0');
}

std::string OptionalSign(FuzzedDataProvider& bytes) {
    switch (bytes.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: return "";
    case 1: return "+";
    default: return "-";
    }
}

// Up to four digits reach past both ends of a double; longer exponents try
// the handling of absurd ones.
std::string FreeExponent(FuzzedDataProvider& bytes) {
    const std::string sign = OptionalSign(bytes);
    const std::size_t count = bytes.ConsumeBool() ? bytes.ConsumeIntegralInRange<std::size_t>(0, 4)
                                                  : bytes.ConsumeIntegralInRange<std::size_t>(0, 30);
    return sign + Zeros(bytes) + Digits(bytes, "0123456789", count);
}

// An exponent that brings the leading digit close to either end of the range
// of a double, about 10^308 and 10^-324, where the choices between the
// largest double and infinity, and between the subnormals and zero, are made.
std::string AimedExponent(FuzzedDataProvider& bytes, const std::string& whole, const std::string& fraction) {
    const std::size_t first = (whole + fraction).find_first_not_of('0');
    const long leadingPower =
        first == std::string::npos ? 0 : static_cast<long>(whole.size()) - static_cast<long>(first) - 1;
    const long wanted = bytes.ConsumeBool() ? bytes.ConsumeIntegralInRange<long>(300, 312)
                                            : bytes.ConsumeIntegralInRange<long>(-330, -300);
    return std::to_string(wanted - leadingPower);
}

std::string Decimal(FuzzedDataProvider& bytes) {
    std::string text = OptionalSign(bytes);
    const std::string whole = Zeros(bytes) + Digits(bytes, "0123456789", RunLength(bytes));
    text += whole;
    std::string fraction;
    if (bytes.ConsumeBool()) {
        fraction = Zeros(bytes) + Digits(bytes, "0123456789", RunLength(bytes));
        text += "." + fraction;
    }
    if (bytes.ConsumeBool()) {
        text += OneOf(bytes, "eEdD");
        text += bytes.ConsumeBool() ? FreeExponent(bytes) : AimedExponent(bytes, whole, fraction);
    }
    return text;
}

// An "&H" or "&O" number. Below 2^53 every whole number is exact in a double,
// and from 2^1024 on every reading is infinite; in between, how the number is
// rounded is the reader's own choice, so the sizes made here keep out of it.
std::string Radix(FuzzedDataProvider& bytes) {
    const bool hex = bytes.ConsumeBool();
    const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "01234567";
    const std::string_view leading = hex ? "123456789abcdefABCDEF" : "1234567";
    const std::size_t exact = hex ? 13 : 17;         // at most 52 and 51 bits
    const std::size_t infinite = hex ? 257 : 343;    // at least 2^1024
    const std::size_t count = bytes.ConsumeBool()
                                  ? bytes.ConsumeIntegralInRange<std::size_t>(0, exact)
                                  : bytes.ConsumeIntegralInRange<std::size_t>(infinite, infinite + 40);

    std::string text = "&";
    text += hex ? OneOf(bytes, "Hh") : OneOf(bytes, "Oo");
    text += Zeros(bytes);
    if (count > 0) text += OneOf(bytes, leading) + Digits(bytes, digits, count - 1);
    return text;
}

// Inserts blanks, tabs and line feeds before some of the characters.
std::string StrewBlanks(FuzzedDataProvider& bytes, const std::string& text) {
    std::string strewn;
    for (char c : text) {
        switch (bytes.ConsumeIntegralInRange<int>(0, 11)) {
        case 0: strewn += ' '; break;
        case 1: strewn += '\t'; break;
        case 2: strewn += '\n'; break;
        case 3: strewn += "  "; break;
        default: break;
        }
        strewn += c;
    }
    return strewn;
}

}  // namespace

std::string MakeAnswerText(FuzzedDataProvider& bytes) {
    std::string text;
    switch (bytes.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
    case 1:
    case 2: text = Decimal(bytes); break;
    case 3:
    case 4: text = Radix(bytes); break;
    default: text = "&"; break;
    }
    text += bytes.ConsumeRandomLengthString(12);
    return StrewBlanks(bytes, text);
}

}  // namespace fuzz
