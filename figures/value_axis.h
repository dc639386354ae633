#pragma once

#include <vector>

// The range of a chart's value axis, fitted to what it shows.
namespace progress {

// From `min` to `max` with a tick every `step`, all whole numbers.
struct ValueRange {
    double min = 0;
    double max = 0;
    double step = 1;
    int TickCount() const;
    bool operator==(const ValueRange&) const = default;
};

// Percent right: the values with a little room above and below, at least
// ten points high, within 0 to 100; 0 to 100 without a value.
ValueRange PercentRange(const std::vector<double>& values);

// Right answers a minute: from 0 to a little above the highest.
ValueRange RateRange(const std::vector<double>& values);

}  // namespace progress
