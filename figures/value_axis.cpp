#include "value_axis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace progress {

namespace {

constexpr int MostTicks = 7;

// The smallest step of 1, 2 or 5 times a power of ten that ticks
// [low, high] with at most MostTicks ticks, and the range on its ticks.
ValueRange OnTicks(double low, double high) {
    double step = 1;
    for (double power = 1;; power *= 10) {
        bool found = false;
        for (const double factor : std::array{1.0, 2.0, 5.0}) {
            step = factor * power;
            const double from = std::floor(low / step) * step;
            const double to = std::ceil(high / step) * step;
            if ((to - from) / step + 1 <= MostTicks) {
                found = true;
                break;
            }
        }
        if (found) break;
    }
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

}  // namespace

int ValueRange::TickCount() const { return static_cast<int>(std::lround((max - min) / step)) + 1; }

ValueRange PercentRange(const std::vector<double>& values) {
    if (values.empty()) return {0, 100, 20};
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    constexpr double LeastHeight = 10;
    const double margin = std::max(2.0, (*highest - *lowest) * 0.1);
    double high = std::min(100.0, *highest + margin);
    double low = std::max(0.0, *lowest - margin);
    if (high - low < LeastHeight) {
        low = std::max(0.0, high - LeastHeight);
        high = std::min(100.0, low + LeastHeight);
    }
    ValueRange range = OnTicks(low, high);
    range.min = std::max(0.0, range.min);
    range.max = std::min(100.0, range.max);
    return range;
}

ValueRange RateRange(const std::vector<double>& values) {
    const double highest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    return OnTicks(0, std::max(1.0, highest * 1.1));
}

}  // namespace progress
