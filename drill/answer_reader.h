#pragma once

#include <string_view>

namespace drill {

// Turns the text typed into the answer box into a number:
// - blanks, tabs and line feeds are ignored wherever they stand;
// - an optional sign, decimal digits, an optional "." fraction and an
//   optional exponent (E or D in either case, optional sign, digits);
// - "&H" reads hexadecimal digits and "&O" octal digits;
// - reading stops at the first character that does not fit, and a text with
//   no number at its start gives 0.
// A number too large for a double comes back as an infinity, which equals no
// answer. Any byte sequence is accepted, including invalid UTF-8.
double ReadAnswer(std::string_view text);

}  // namespace drill
