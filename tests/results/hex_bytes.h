#pragma once

#include <cctype>
#include <string>
#include <string_view>

// Bytes spelled as hexadecimal pairs, with blanks between them for reading:
// Hex("d1 eb") gives the two bytes 0xD1 0xEB.
inline std::string Hex(std::string_view spelled) {
    std::string bytes;
    std::string pair;
    for (const char c : spelled) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        pair += c;
        if (pair.size() == 2) {
            bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
            pair.clear();
        }
    }
    return bytes;
}
