#pragma once

#include <cstdint>

namespace fluency {

// The numbers behind what the program says a child knows, in one place.
// docs/fluency.md says where each comes from.
struct Thresholds {
    // An answer is quick when it comes within this time of the problem being
    // shown: about 3 s a fact is the usual school criterion for fluency.
    std::uint32_t quickMilliseconds = 3000;
    // A fact is judged on its latest answers only, so that old mistakes of
    // a fact since learned no longer count against it.
    std::uint32_t recentAnswers = 5;
    // Fewer answers than this say too little to judge a fact, and a fact
    // with fewer is never listed as one to practise.
    std::uint32_t fewestAnswers = 5;
    // Among the recent answers, more wrong than this share is "not yet".
    double mostlyWrongShare = 0.5;
    // Known only when the unbroken run of right, quick answers up to the
    // latest came on at least this many different days: one good day can
    // be short-term memory.
    std::uint32_t knownOnDays = 2;
};

inline constexpr Thresholds DefaultThresholds{};

}  // namespace fluency
