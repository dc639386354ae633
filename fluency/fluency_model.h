#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "fact.h"
#include "fact_status.h"
#include "thresholds.h"

namespace fluency {

// The calendar day of an instant in the pupil's time zone, counted from
// 1 January 1970: the day a drill's answers are given on.
constexpr std::int64_t DayOf(std::int64_t utcMilliseconds, std::int32_t offsetSeconds) {
    constexpr std::int64_t MillisecondsADay = 86'400'000;
    const std::int64_t local = utcMilliseconds + std::int64_t{offsetSeconds} * 1000;
    return local >= 0 ? local / MillisecondsADay : (local - MillisecondsADay + 1) / MillisecondsADay;
}

// One answer as the model needs it.
struct Answer {
    Operation operation = Operation::Addition;
    int first = 0;   // the problem's numbers as shown
    int second = 0;
    bool right = false;
    std::uint32_t milliseconds = 0;  // from the problem shown to Enter
    std::int64_t day = 0;            // the pupil's calendar day, any fixed origin
};

// What the model says of one fact.
struct FactSummary {
    Fact fact;
    FactStatus status = FactStatus::TooFewAnswers;
    std::uint32_t answers = 0;  // every answer given to the model
    std::uint32_t wrong = 0;
    std::uint32_t medianMilliseconds = 0;  // of every answer; 0 without any
    std::uint32_t recentWrong = 0;         // among the answers it is judged on
    std::uint32_t recentSlow = 0;          // right, but not quick
};

// Every answer of an operation, the basic facts' and the others' alike.
struct OperationTotals {
    std::uint64_t answers = 0;
    std::uint64_t right = 0;
};

// Which facts a child knows, from their answers in the order given. Answers
// to problems outside the basic facts count in their operation's totals only.
class FluencyModel {
public:
    explicit FluencyModel(const Thresholds& thresholds = DefaultThresholds);

    void Add(const Answer& answer);

    FactSummary Summary(const Fact& fact) const;
    // Every basic fact of the operation, in FactsOf's order.
    std::vector<FactSummary> Summaries(Operation operation) const;
    std::size_t KnownCount(Operation operation) const;
    const OperationTotals& Totals(Operation operation) const;

    // The facts most in need of practice, at most `most` of them: those not
    // yet known before those being learned, then the most recent mistakes,
    // then the slowest. Facts with too few answers are never listed.
    std::vector<FactSummary> MostInNeed(std::size_t most) const;

private:
    struct Recent {
        bool right;
        bool quick;
    };
    struct FactRecord {
        std::deque<Recent> recent;
        std::vector<std::uint32_t> times;
        std::uint32_t wrong = 0;
        // The right, quick answers in a row up to the latest, and on how
        // many days they came.
        std::uint32_t streak = 0;
        std::uint32_t streakDays = 0;
        std::int64_t streakLastDay = 0;
    };

    FactStatus Judge(const FactRecord& record) const;

    Thresholds thresholds_;
    std::map<Fact, FactRecord> facts_;
    std::array<OperationTotals, 4> totals_{};
};

}  // namespace fluency
