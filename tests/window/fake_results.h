#pragma once

#include <vector>

#include "drill/results_log.h"

// A results file that keeps its lines in memory and can be told to fail.
class FakeResults final : public drill::ResultsLog {
public:
    drill::ResultsFailure openFailure;
    drill::ResultsFailure appendFailure;
    std::vector<drill::DrillOutcome> lines;
    int opens = 0;
    int closes = 0;

    drill::ResultsFailure Open() override {
        ++opens;
        return openFailure;
    }
    drill::ResultsFailure Append(const drill::DrillOutcome& outcome) override {
        if (appendFailure) return appendFailure;
        lines.push_back(outcome);
        return std::nullopt;
    }
    void Close() override { ++closes; }
};
