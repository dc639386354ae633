#pragma once

#include <string>
#include <string_view>

namespace results {

// Whether the system can encode text in Windows-1251 at all.
bool Windows1251Available();

// UTF-8 text as Windows-1251 bytes. A character the code page cannot hold
// becomes "?", one for each character.
std::string ToWindows1251(std::string_view utf8);

}  // namespace results
