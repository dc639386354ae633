#include "journal_writer.h"

#include <QUuid>
#include <algorithm>
#include <iterator>
#include <utility>

#include "failure_text.h"
#include "results_import.h"

namespace journal {

namespace {

// Answers kept in memory while the journal refuses them, at most: a whole
// five-minute drill with Enter held, and some.
constexpr std::size_t MaxWaiting = 400'000;

template <typename Event>
bool Holds(const JournalEvent& event) {
    return std::holds_alternative<Event>(event);
}

}  // namespace

JournalWriter::JournalWriter(Settings settings, FaultLog& faults, std::function<void()> drillStored,
                             std::function<void(HeldDrill)> drillNotStored)
    : settings_(std::move(settings)),
      faults_(faults),
      drillStored_(std::move(drillStored)),
      drillNotStored_(std::move(drillNotStored)),
      handedOver_(1),  // the opening of the journal, done first on the thread
      thread_([this] { Run(); }) {}

JournalWriter::~JournalWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void JournalWriter::DrillBegun(const drill::DrillStart& start) {
    StoredDrill row;
    row.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    row.pupil = settings_.pupil;
    row.machine = settings_.machine;
    row.started = WallTime::Now();
    row.choices = start;
    row.origin = start.origin == drill::DrillOrigin::Practice ? Origin::Practice : Origin::Drill;
    HandOver(DrillBegan{std::move(row)}, false);
}

void JournalWriter::AnswerJudged(const drill::JudgedAnswer& answer) { HandOver(AnswerGiven{answer}, false); }

void JournalWriter::DrillEnded(drill::DrillEnding ending, std::uint32_t problems, std::uint32_t right) {
    const Ending stored = ending == drill::DrillEnding::TimeUp ? Ending::TimeUp : Ending::WindowClosed;
    HandOver(DrillFinished{WallTime::Now(), stored, problems, right}, true);
}

void JournalWriter::HandOver(JournalEvent event, bool urgent) {
    std::unique_lock lock(mutex_);
    if (waiting_.size() >= MaxWaiting && Holds<AnswerGiven>(event)) {
        ++dropped_;
        return;
    }
    const bool first = waiting_.empty();
    if (first) firstWaiting_ = std::chrono::steady_clock::now();
    waiting_.push_back(std::move(event));
    ++handedOver_;
    urgent_ = urgent_ || urgent;
    lock.unlock();
    if (first || urgent) wake_.notify_one();
}

void JournalWriter::Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = handedOver_;
    urgent_ = true;
    wake_.notify_one();
    flushed_.wait(lock, [&] { return attempted_ >= target; });
}

bool JournalWriter::Healthy() const {
    const std::lock_guard lock(mutex_);
    return healthy_;
}

JournalWriter::CommitFigures JournalWriter::Figures() const {
    const std::lock_guard lock(mutex_);
    return figures_;
}

void JournalWriter::Run() {
    const bool opened = OpenStore(created_);
    std::unique_lock lock(mutex_);
    healthy_ = opened;
    attempted_ = 1;
    flushed_.notify_all();

    std::vector<JournalEvent> batch;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || urgent_ || !waiting_.empty(); });
        if (!stopping_ && !urgent_) {
            wake_.wait_until(lock, firstWaiting_ + settings_.commitInterval, [&] { return stopping_ || urgent_; });
        }
        batch.swap(waiting_);
        urgent_ = false;
        const std::uint64_t upTo = handedOver_;
        const bool stopping = stopping_;
        const std::uint64_t dropped = std::exchange(dropped_, 0);
        const std::size_t retried = std::exchange(retried_, 0);
        lock.unlock();
        if (drillNotStored_) Hold(batch, retried);

        if (dropped > 0) {
            Report("Журнал занятий не успевал записывать ответы, и " + std::to_string(dropped) +
                   " из них в него не попали.");
        }
        const std::size_t events = batch.size();
        const auto began = std::chrono::steady_clock::now();
        const bool committed = Commit(batch);
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
        if (drillNotStored_) HandOverHeld(committed);

        lock.lock();
        if (committed && events > 0) {
            ++figures_.commits;
            figures_.events += events;
            figures_.largestBatch = std::max(figures_.largestBatch, events);
            figures_.total += took;
            figures_.longest = std::max(figures_.longest, took);
        }
        if (!committed && !batch.empty() && !stopping) {
            // Tried again after the interval, before anything handed over since.
            retried_ = batch.size();
            batch.insert(batch.end(), std::make_move_iterator(waiting_.begin()),
                         std::make_move_iterator(waiting_.end()));
            waiting_.swap(batch);
            firstWaiting_ = std::chrono::steady_clock::now();
        }
        batch.clear();
        healthy_ = committed;
        attempted_ = upTo;
        flushed_.notify_all();
        if (stopping) break;
    }
    lock.unlock();
    store_.reset();  // the connection closes on the thread that opened it
}

bool JournalWriter::Commit(std::vector<JournalEvent>& batch) {
    if (!store_ || !store_->IsOpen()) {
        // A journal that could not be opened is tried again as the next drill begins.
        const auto began = std::find_if(batch.begin(), batch.end(), Holds<DrillBegan>);
        batch.erase(batch.begin(), began);
        if (batch.empty() || !OpenStore(KeepsFrom(batch))) {
            batch.clear();
            return false;
        }
    }
    if (batch.empty()) return true;

    StoreFailureIfAny failure = store_->Write(batch, running_);
    if (failure && failure->damaged && MoveAside(KeepsFrom(batch))) failure = store_->Write(batch, running_);
    if (failure) {
        Report(failure->reason);
        return false;
    }
    lastReason_.clear();
    const bool finished = std::any_of(batch.begin(), batch.end(), Holds<DrillFinished>);
    batch.clear();
    if (finished && drillStored_) drillStored_();
    return true;
}

// Follows the drill being recorded in memory, from the events of the batch
// not seen before.
void JournalWriter::Hold(const std::vector<JournalEvent>& batch, std::size_t from) {
    for (std::size_t i = from; i < batch.size(); ++i) {
        const JournalEvent& event = batch[i];
        if (const auto* began = std::get_if<DrillBegan>(&event)) {
            holding_.emplace(HeldDrill{*began->row, {}});
        } else if (!holding_) {
            continue;
        } else if (const auto* given = std::get_if<AnswerGiven>(&event)) {
            const auto position = static_cast<std::uint32_t>(holding_->answers.size() + 1);
            holding_->answers.push_back({position, given->answer});
        } else if (const auto* finished = std::get_if<DrillFinished>(&event)) {
            holding_->drill.ended = finished->at;
            holding_->drill.ending = finished->ending;
            holding_->drill.problems = finished->problems;
            holding_->drill.right = finished->right;
            finished_.push_back(std::move(*holding_));
            holding_.reset();
        }
    }
}

// Finished drills whose end the journal took are in it; the others go on
// from memory.
void JournalWriter::HandOverHeld(bool committed) {
    if (!committed)
        for (HeldDrill& drill : finished_) drillNotStored_(std::move(drill));
    finished_.clear();
}

// The start of the drill the journal goes on with: lines of the results
// file written since are of drills it keeps itself.
WallTime JournalWriter::KeepsFrom(const std::vector<JournalEvent>& batch) const {
    if (running_) return running_->row.started;
    const auto began = std::find_if(batch.begin(), batch.end(), Holds<DrillBegan>);
    if (began != batch.end()) return std::get<DrillBegan>(*began).row->started;
    return WallTime::Now();
}

bool JournalWriter::OpenStore(WallTime keepsFrom) {
    if (!store_) store_.emplace(settings_.file);
    StoreFailureIfAny failure = store_->Open();
    if (failure && failure->damaged) {
        if (!MoveAside(keepsFrom)) return false;
        failure = std::nullopt;
    }
    if (failure) {
        Report(failure->reason);
        store_.reset();
        return false;
    }
    lastReason_.clear();
    if (!importTried_) ImportResults(keepsFrom);
    if (drillStored_) drillStored_();
    return true;
}

// A damaged journal goes aside under a dated name and a new one takes its
// place; the drill being recorded goes on in the new one, and the drills
// before it come over from the results file.
bool JournalWriter::MoveAside(WallTime keepsFrom) {
    auto moved = store_->MoveAside();
    if (const auto* failure = std::get_if<StoreFailure>(&moved)) {
        Report(failure->reason);
        store_.reset();
        return false;
    }
    Report("Журнал занятий " + Quoted(settings_.file) + " повреждён; он переименован в " +
           Quoted(std::get<std::filesystem::path>(moved)) + ", и начат новый журнал.");
    if (StoreFailureIfAny failure = store_->Open()) {
        Report(failure->reason);
        store_.reset();
        return false;
    }
    ImportResults(keepsFrom);
    return true;
}

void JournalWriter::ImportResults(WallTime keepsFrom) {
    importTried_ = true;
    if (settings_.resultsFile.empty()) return;
    ImportOutcome outcome;
    if (StoreFailureIfAny failure = ImportResultsFile(*store_, settings_.resultsFile, settings_.pupil,
                                                settings_.machine, keepsFrom, outcome)) {
        Report(failure->reason);
    } else if (outcome.skipped > 0) {
        Report("В файле " + Quoted(settings_.resultsFile) + " не удалось прочитать строк: " +
               std::to_string(outcome.skipped) + "; перенесено в журнал занятий: " + std::to_string(outcome.added) +
               ".");
    }
}

void JournalWriter::Report(const std::string& reason) {
    // A fault that lasts is told once, not at every try.
    if (reason == lastReason_) return;
    lastReason_ = reason;
    faults_.Report(reason);
}

}  // namespace journal
