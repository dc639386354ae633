#pragma once

#include <cstdint>
#include <string>

namespace drill {

// A whole number as its plain decimal digits: no sign, no padding.
inline std::string NumberText(std::uint32_t n) { return std::to_string(n); }

}  // namespace drill
