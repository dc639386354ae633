#include "utf8_character_set.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

namespace window {

void UseUtf8CharacterSet() {
    const char* characterSet = ::nl_langinfo(CODESET);
    if (::strcasecmp(characterSet, "UTF-8") == 0 || ::strcasecmp(characterSet, "utf8") == 0) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace window
