#pragma once

#include <optional>
#include <string>

// Windows-1251 bytes read back as UTF-8 through the system's iconv, apart
// from the program's own encoder; nothing if a byte has no meaning there.
std::optional<std::string> FromWindows1251(const std::string& bytes);
