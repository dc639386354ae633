#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "drill/drill_journal.h"
#include "fake_window.h"

namespace fake {

// Keeps what the drill tells it, and logs each call in the window's log so
// that its order among the window's operations shows.
class Journal : public drill::DrillJournal {
public:
    struct Ended {
        drill::DrillEnding ending;
        std::uint32_t problems;
        std::uint32_t right;
    };

    explicit Journal(Log& log) : log_(log) {}
    std::vector<drill::DrillStart> begun;
    std::vector<drill::JudgedAnswer> answers;
    std::vector<Ended> ended;

    void DrillBegun(const drill::DrillStart& start) override {
        begun.push_back(start);
        log_.push_back("Journal.DrillBegun()");
    }
    void AnswerJudged(const drill::JudgedAnswer& answer) override {
        answers.push_back(answer);
        log_.push_back("Journal.AnswerJudged()");
    }
    void DrillEnded(drill::DrillEnding ending, std::uint32_t problems, std::uint32_t right) override {
        ended.push_back({ending, problems, right});
        log_.push_back("Journal.DrillEnded()");
    }

private:
    Log& log_;
};

// A monotonic clock that moves only when told.
struct ManualClock {
    std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
    void Advance(std::chrono::milliseconds by) { now += by; }
};

}  // namespace fake
