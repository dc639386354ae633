#include "practice_schedule.h"

#include <algorithm>
#include <set>

namespace practice {

using fluency::FactStatus;
using fluency::FactSummary;

Problem ProblemOf(const Fact& fact, bool turned) {
    const int a = turned ? fact.larger : fact.smaller;
    const int b = turned ? fact.smaller : fact.larger;
    Problem p{fact, fact.operation, 0, 0, 0};
    switch (fact.operation) {
    case Operation::Addition: p.first = a; p.second = b; p.answer = a + b; break;
    case Operation::Subtraction: p.first = a + b; p.second = a; p.answer = b; break;
    case Operation::Multiplication: p.first = a; p.second = b; p.answer = a * b; break;
    case Operation::Division: p.first = a * b; p.second = a; p.answer = b; break;
    }
    return p;
}

PracticeSchedule::PracticeSchedule(const fluency::FluencyModel& journal, Operation operation, std::uint64_t seed,
                                   const ScheduleRules& rules)
    : rules_(rules), random_(seed) {
    Fill(journal, operation, {});
}

PracticeSchedule::PracticeSchedule(const fluency::FluencyModel& journal, const std::vector<Fact>& toLearn,
                                   std::uint64_t seed, const ScheduleRules& rules)
    : rules_(rules), random_(seed) {
    Fill(journal, toLearn.empty() ? Operation::Multiplication : toLearn.front().operation, toLearn);
}

void PracticeSchedule::Fill(const fluency::FluencyModel& journal, Operation operation,
                            const std::vector<Fact>& chosen) {
    std::set<Operation> operations{operation};
    for (const Fact& fact : chosen) operations.insert(fact.operation);

    bool anyJudged = false;
    for (const Operation op : operations) {
        for (const FactSummary& s : journal.Summaries(op)) {
            // A fact whose answers so far were all right and quick, but too
            // few or on one day only, is asked among the known ones: today
            // confirms it.
            const bool confirming = s.status != FactStatus::NotYet && s.answers > 0 && s.recentWrong == 0 &&
                                    s.recentSlow == 0;
            if (s.status == FactStatus::Known || confirming) known_.push_back(s.fact);
            if (s.status != FactStatus::TooFewAnswers) anyJudged = true;
        }
    }
    if (!chosen.empty()) {
        for (const Fact& fact : chosen) {
            if (std::find(waiting_.begin(), waiting_.end(), fact) == waiting_.end()) waiting_.push_back(fact);
        }
        std::erase_if(known_, [&](const Fact& f) { return std::find(chosen.begin(), chosen.end(), f) != chosen.end(); });
    } else if (!anyJudged) {
        // Nothing to go on yet: a short check of every fact once.
        check_ = true;
        std::vector<Fact> all = fluency::FactsOf(operation);
        std::shuffle(all.begin(), all.end(), random_);
        checkOrder_.assign(all.begin(), all.end());
    } else {
        for (const FactSummary& s : journal.MostInNeed(SIZE_MAX)) {
            const bool isKnown = std::find(known_.begin(), known_.end(), s.fact) != known_.end();
            if (s.fact.operation == operation && !isKnown) waiting_.push_back(s.fact);
        }
        // Then the facts with too few answers to say, in a shuffled order.
        std::vector<Fact> unjudged;
        for (const FactSummary& s : journal.Summaries(operation)) {
            const bool isKnown = std::find(known_.begin(), known_.end(), s.fact) != known_.end();
            if (s.status == FactStatus::TooFewAnswers && !isKnown) unjudged.push_back(s.fact);
        }
        std::shuffle(unjudged.begin(), unjudged.end(), random_);
        waiting_.insert(waiting_.end(), unjudged.begin(), unjudged.end());
    }
    // Known facts come round in turn, in a shuffled order, so that each is
    // reviewed as often as the others.
    std::shuffle(known_.begin(), known_.end(), random_);
    TakeInNew();
}

bool PracticeSchedule::Chance() { return (random_() & 1U) != 0; }

Fact PracticeSchedule::Draw(const std::vector<Fact>& from) {
    // Not the fact just asked, when there is another.
    for (int tries = 0; tries < 4; ++tries) {
        const Fact f = from[static_cast<std::size_t>(random_() % from.size())];
        if (!haveLast_ || !(f == last_) || from.size() == 1) return f;
    }
    return from[static_cast<std::size_t>(random_() % from.size())];
}

Fact PracticeSchedule::NextInTurn(const std::vector<Fact>& facts, std::size_t& next) const {
    if (next >= facts.size()) next = 0;
    Fact f = facts[next++];
    if (haveLast_ && f == last_ && facts.size() > 1) {
        if (next >= facts.size()) next = 0;
        f = facts[next++];
    }
    return f;
}

void PracticeSchedule::TakeInNew() {
    while (learning_.size() < rules_.newAtOnce && !waiting_.empty()) {
        learning_.push_back(waiting_.front());
        rightInARow_.push_back(0);
        waiting_.pop_front();
    }
}

Problem PracticeSchedule::Next() {
    ++asked_;
    Fact fact;
    if (!comeBack_.empty() && comeBack_.front().first <= asked_) {
        fact = comeBack_.front().second;
        comeBack_.pop_front();
    } else if (!checkOrder_.empty()) {
        fact = checkOrder_.front();
        checkOrder_.pop_front();
    } else if (!learning_.empty() &&
               (known_.empty() || knownSinceNew_ >= rules_.knownPerNew || knownAsked_ >= known_.size())) {
        fact = NextInTurn(learning_, nextLearning_);
        knownSinceNew_ = 0;
    } else if (!known_.empty()) {
        fact = NextInTurn(known_, nextKnown_);
        ++knownSinceNew_;
        ++knownAsked_;
    } else {
        // Everything asked and nothing known or left to learn: the facts
        // of the check once more.
        const Operation operation = haveLast_ ? last_.operation : Operation::Multiplication;
        fact = Draw(fluency::FactsOf(operation));
    }
    last_ = fact;
    haveLast_ = true;
    return ProblemOf(fact, Chance());
}

void PracticeSchedule::Answered(bool right, std::uint32_t milliseconds) {
    if (!haveLast_) return;
    const Fact fact = last_;
    const bool quick = right && milliseconds <= rules_.quickMilliseconds;
    const auto learningAt = std::find(learning_.begin(), learning_.end(), fact);
    const auto knownAt = std::find(known_.begin(), known_.end(), fact);
    const bool waiting = std::find(waiting_.begin(), waiting_.end(), fact) != waiting_.end();

    if (!right) {
        // Back soon: one other problem between, never more than the rule.
        std::uint32_t due = asked_ + std::min<std::uint32_t>(2, rules_.missedBackWithin);
        for (const auto& [at, f] : comeBack_) due = std::max(due, at + 1);
        due = std::min(due, asked_ + rules_.missedBackWithin);
        comeBack_.emplace_back(due, fact);
        std::stable_sort(comeBack_.begin(), comeBack_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    if (learningAt != learning_.end()) {
        auto& row = rightInARow_[static_cast<std::size_t>(learningAt - learning_.begin())];
        row = quick ? row + 1 : 0;
        if (row >= rules_.rightInARowForToday) {
            rightInARow_.erase(rightInARow_.begin() + (learningAt - learning_.begin()));
            learning_.erase(learningAt);
            known_.push_back(fact);
            TakeInNew();
        }
        return;
    }
    if (knownAt != known_.end()) {
        if (!quick) {
            // A known fact missed or slow today goes back among those to learn.
            known_.erase(knownAt);
            waiting_.push_front(fact);
            TakeInNew();
        }
        return;
    }
    if (check_ && !waiting) {
        if (quick) known_.push_back(fact);
        else waiting_.push_back(fact);
        TakeInNew();
    }
}

}  // namespace practice
