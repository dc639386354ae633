#pragma once

#include <string_view>

namespace fuzz {

// What the reading rules make of an answer text.
struct Reading {
    // The number, rounded once to the nearest double: an infinity past the
    // largest double, zero below the smallest.
    double value = 0;
    // A hexadecimal or octal number of 54 to 1024 bits: finite, but past the
    // precision of a double, where how it is rounded is the reader's choice.
    bool roundingOpen = false;
};

// A second reader of answer texts, kept apart from the program's own and
// written for plainness rather than speed: it walks the text one character
// at a time, writes down the number it finds in C notation and leaves the
// rounding to the C library.
Reading ReadByRules(std::string_view text);

}  // namespace fuzz
