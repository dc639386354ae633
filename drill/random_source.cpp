#include "random_source.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace drill {

void SeededRandom::Seed(double secondsSinceMidnight) {
    const double micros = std::floor(std::fabs(secondsSinceMidnight) * 1e6);
    engine_.seed(static_cast<std::uint64_t>(micros));
}

double SeededRandom::Draw() {
    // The top 53 bits of a draw, scaled, give every double in [0, 1) on a
    // uniform grid and never 1 itself.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

double SecondsSinceMidnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    const auto fraction = duration<double>(now - system_clock::from_time_t(whole)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace drill
