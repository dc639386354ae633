#pragma once

#include <string>
#include <string_view>

namespace results {

// Whether the system can encode text in Windows-1251 at all.
bool Windows1251Available();

// UTF-8 text as Windows-1251 bytes. A character the code page cannot hold
// becomes "?", one for each character.
std::string ToWindows1251(std::string_view utf8);

// Windows-1251 bytes as UTF-8 text. The one byte the code page leaves
// unassigned (0x98) becomes U+FFFD.
std::string FromWindows1251(std::string_view bytes);

// What UTF-8 text looks like once it has been through the results file:
// each character Windows-1251 cannot hold has become "?".
std::string ThroughWindows1251(std::string_view utf8);

}  // namespace results
