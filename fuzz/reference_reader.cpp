#include "reference_reader.h"

#include <cstdlib>
#include <locale.h>
#include <string>

namespace fuzz {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

// The value of a hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// strtod in the "C" locale, whatever locale the process is in. It rounds
// correctly however many digits the text has.
double ConvertC(const std::string& text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(text.c_str(), nullptr, c);
}

// A whole number in base 16 or 8, through its bits, so that it is rounded
// once however long it is.
Reading ReadRadix(const std::string& digits, int bitsPerDigit) {
    std::string bits;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        for (int b = bitsPerDigit - 1; b >= 0; --b) bits += ((d >> b) & 1) ? '1' : '0';
    }
    bits.erase(0, bits.find_first_not_of('0'));

    Reading reading;
    reading.roundingOpen = bits.size() > 53 && bits.size() <= 1024;
    while (bits.size() % 4 != 0) bits.insert(0, 1, '0');
    std::string hex = "0x0";
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        const int nibble = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 +
                           (bits[i + 3] - '0');
        hex += "0123456789abcdef"[nibble];
    }
    reading.value = ConvertC(hex);
    return reading;
}

enum class State {
    Start,           // nothing read yet
    Signed,          // after the sign
    Whole,           // among the digits before the point
    Fraction,        // after the point
    ExponentLetter,  // after E or D
    ExponentSigned,  // after the exponent's sign
    Exponent,        // among the exponent's digits
    Ampersand,       // after a leading "&"
    Hex,             // after "&H"
    Octal,           // after "&O"
};

class Reader {
public:
    // Takes the next character that is not a blank; false once it does not
    // fit the number, which ends the reading.
    bool Take(char c) {
        switch (state_) {
        case State::Start:
            if (c == '&') return MoveTo(State::Ampersand);
            if (IsSign(c)) {
                sign_ = c;
                return MoveTo(State::Signed);
            }
            [[fallthrough]];
        case State::Signed:
            if (IsDigit(c)) {
                whole_ += c;
                return MoveTo(State::Whole);
            }
            if (c == '.') return MoveTo(State::Fraction);
            return false;
        case State::Whole:
            if (IsDigit(c)) {
                whole_ += c;
                return true;
            }
            if (c == '.') return MoveTo(State::Fraction);
            if (IsExponentLetter(c)) return MoveTo(State::ExponentLetter);
            return false;
        case State::Fraction:
            if (IsDigit(c)) {
                fraction_ += c;
                return true;
            }
            if (IsExponentLetter(c)) return MoveTo(State::ExponentLetter);
            return false;
        case State::ExponentLetter:
            if (IsSign(c)) {
                exponentSign_ = c;
                return MoveTo(State::ExponentSigned);
            }
            [[fallthrough]];
        case State::ExponentSigned:
        case State::Exponent:
            if (IsDigit(c)) {
                exponent_ += c;
                return MoveTo(State::Exponent);
            }
            return false;
        case State::Ampersand:
            if (c == 'H' || c == 'h') return MoveTo(State::Hex);
            if (c == 'O' || c == 'o') return MoveTo(State::Octal);
            return false;
        case State::Hex:
            if (HexDigitValue(c) < 0) return false;
            radixDigits_ += c;
            return true;
        case State::Octal:
            if (!IsOctalDigit(c)) return false;
            radixDigits_ += c;
            return true;
        }
        return false;
    }

    Reading Result() const {
        if (state_ == State::Hex) return ReadRadix(radixDigits_, 4);
        if (state_ == State::Octal) return ReadRadix(radixDigits_, 3);
        if (whole_.empty() && fraction_.empty()) return {};

        std::string number = sign_ + (whole_.empty() ? "0" : whole_);
        if (!fraction_.empty()) number += "." + fraction_;
        if (!exponent_.empty()) number += "e" + exponentSign_ + exponent_;
        return {ConvertC(number), false};
    }

private:
    bool MoveTo(State next) {
        state_ = next;
        return true;
    }

    State state_ = State::Start;
    std::string sign_;
    std::string whole_;
    std::string fraction_;
    std::string exponentSign_;
    std::string exponent_;
    std::string radixDigits_;
};

}  // namespace

Reading ReadByRules(std::string_view text) {
    Reader reader;
    for (char c : text) {
        if (IsBlank(c)) continue;
        if (!reader.Take(c)) break;
    }
    return reader.Result();
}

}  // namespace fuzz
