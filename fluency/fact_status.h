#pragma once

#include <cstdint>
#include <string_view>

namespace fluency {

// What the journal says a child knows of one fact.
enum class FactStatus : std::uint8_t {
    Known,          // the recent answers all right and quick, on different days
    Learning,       // right but slow, or mixed
    NotYet,         // mostly wrong
    TooFewAnswers,  // not enough answers to judge
};

// As the parent reads it: «знает», «учит», «ещё нет», «мало ответов».
std::string_view StatusText(FactStatus status);

}  // namespace fluency
