#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace fuzz {

// Makes from the fuzzer's bytes an answer text shaped like a number: a
// decimal with optional sign, fraction and exponent, or an "&H" or "&O"
// number, or a lone "&", followed by junk, with blanks, tabs and line feeds
// strewn anywhere. The bytes choose every part.
std::string MakeAnswerText(FuzzedDataProvider& bytes);

}  // namespace fuzz
