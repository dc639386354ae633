#include "windows1251_text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

std::optional<std::string> FromWindows1251(const std::string& bytes) {
    const iconv_t decoder = ::iconv_open("UTF-8", "WINDOWS-1251");
    if (decoder == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // No character of the code page needs more than three bytes of UTF-8.
    std::vector<char> out(bytes.size() * 3 + 1);
    std::string in = bytes;
    char* inAt = in.data();
    std::size_t inLeft = in.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    const std::size_t converted = ::iconv(decoder, &inAt, &inLeft, &outAt, &outLeft);
    ::iconv_close(decoder);
    if (converted == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    return std::string(out.data(), static_cast<std::size_t>(outAt - out.data()));
}
