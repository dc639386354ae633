#include "fluency_model.h"

#include <algorithm>
#include <tuple>

namespace fluency {

namespace {

std::size_t IndexOf(Operation operation) { return static_cast<std::size_t>(operation) - 1; }

std::uint32_t Median(std::vector<std::uint32_t> times) {
    if (times.empty()) return 0;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

}  // namespace

FluencyModel::FluencyModel(const Thresholds& thresholds) : thresholds_(thresholds) {}

void FluencyModel::Add(const Answer& answer) {
    const std::size_t operation = IndexOf(answer.operation);
    if (operation >= totals_.size()) return;
    ++totals_[operation].answers;
    if (answer.right) ++totals_[operation].right;

    const std::optional<Fact> fact = FactOf(answer.operation, answer.first, answer.second);
    if (!fact) return;
    FactRecord& record = facts_[*fact];
    record.times.push_back(answer.milliseconds);
    if (!answer.right) ++record.wrong;
    const bool quick = answer.milliseconds <= thresholds_.quickMilliseconds;
    record.recent.push_back({answer.right, quick});
    while (record.recent.size() > thresholds_.recentAnswers) record.recent.pop_front();
    if (answer.right && quick) {
        if (record.streak == 0 || answer.day != record.streakLastDay) ++record.streakDays;
        ++record.streak;
        record.streakLastDay = answer.day;
    } else {
        record.streak = 0;
        record.streakDays = 0;
    }
}

FactStatus FluencyModel::Judge(const FactRecord& record) const {
    if (record.times.size() < thresholds_.fewestAnswers || record.recent.empty()) return FactStatus::TooFewAnswers;
    std::size_t wrong = 0;
    for (const Recent& r : record.recent) {
        if (!r.right) ++wrong;
    }
    if (static_cast<double>(wrong) > thresholds_.mostlyWrongShare * static_cast<double>(record.recent.size()))
        return FactStatus::NotYet;
    // Every recent answer right and quick, in a run that began on an
    // earlier day than it ends.
    if (record.streak >= record.recent.size() && record.streakDays >= thresholds_.knownOnDays)
        return FactStatus::Known;
    return FactStatus::Learning;
}

FactSummary FluencyModel::Summary(const Fact& fact) const {
    FactSummary summary;
    summary.fact = fact;
    const auto found = facts_.find(fact);
    if (found == facts_.end()) return summary;
    const FactRecord& record = found->second;
    summary.status = Judge(record);
    summary.answers = static_cast<std::uint32_t>(record.times.size());
    summary.wrong = record.wrong;
    summary.medianMilliseconds = Median(record.times);
    for (const Recent& r : record.recent) {
        if (!r.right) ++summary.recentWrong;
        else if (!r.quick) ++summary.recentSlow;
    }
    return summary;
}

std::vector<FactSummary> FluencyModel::Summaries(Operation operation) const {
    std::vector<FactSummary> summaries;
    for (const Fact& fact : FactsOf(operation)) summaries.push_back(Summary(fact));
    return summaries;
}

std::size_t FluencyModel::KnownCount(Operation operation) const {
    std::size_t known = 0;
    for (const auto& [fact, record] : facts_) {
        if (fact.operation == operation && Judge(record) == FactStatus::Known) ++known;
    }
    return known;
}

const OperationTotals& FluencyModel::Totals(Operation operation) const { return totals_[IndexOf(operation)]; }

std::vector<FactSummary> FluencyModel::MostInNeed(std::size_t most) const {
    std::vector<FactSummary> candidates;
    for (const auto& [fact, record] : facts_) {
        const FactStatus status = Judge(record);
        if (status == FactStatus::NotYet || status == FactStatus::Learning) candidates.push_back(Summary(fact));
    }
    // Not yet known first; then the most recent mistakes, the most slow
    // answers and the slowest median; ties keep the facts' own order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const FactSummary& a, const FactSummary& b) {
        return std::make_tuple(a.status == FactStatus::NotYet, a.recentWrong, a.recentSlow, a.medianMilliseconds) >
               std::make_tuple(b.status == FactStatus::NotYet, b.recentWrong, b.recentSlow, b.medianMilliseconds);
    });
    if (candidates.size() > most) candidates.resize(most);
    return candidates;
}

}  // namespace fluency
