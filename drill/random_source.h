#pragma once

#include <cstdint>
#include <random>

namespace drill {

// The program's single source of draws, uniform over 0 <= r < 1.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Seed(double secondsSinceMidnight) = 0;
    virtual double Draw() = 0;
};

class SeededRandom final : public RandomSource {
public:
    // Seconds since midnight with their fraction become the seed, to the
    // microsecond, so two starts a moment apart draw different problems.
    void Seed(double secondsSinceMidnight) override;
    double Draw() override;

private:
    std::mt19937_64 engine_{0};
};

// Local time of day in seconds, with the fraction of the current second.
double SecondsSinceMidnight();

}  // namespace drill
