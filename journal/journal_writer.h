#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fault_log.h"
#include "local_store.h"
#include "drill/drill_journal.h"

namespace journal {

// Keeps the journal on a thread of its own. The drill hands each event over
// in well under a microsecond, and the thread commits what has gathered
// every commit interval (half a second unless told) and at once at the end
// of a drill. Faults never reach
// the caller: their reasons go to the fault log, and the drill goes on.
class JournalWriter final : public drill::DrillJournal {
public:
    struct Settings {
        std::filesystem::path file;  // the journal
        // The results file whose lines are imported once, if it is there.
        std::filesystem::path resultsFile;
        std::string pupil;
        std::string machine;
        std::chrono::milliseconds commitInterval{500};
    };

    // Starts the thread, which opens the journal. `drillStored` is called on
    // that thread once the journal is open and after each finished drill is
    // committed. Given `drillNotStored`, the writer also holds the drill
    // being recorded in memory, and hands it over on that thread when the
    // drill has finished and the journal could not take its end.
    JournalWriter(Settings settings, FaultLog& faults, std::function<void()> drillStored = {},
                  std::function<void(HeldDrill)> drillNotStored = {});
    // Commits what is waiting and stops the thread.
    ~JournalWriter() override;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    void DrillBegun(const drill::DrillStart& start) override;
    void AnswerJudged(const drill::JudgedAnswer& answer) override;
    void DrillEnded(drill::DrillEnding ending, std::uint32_t problems, std::uint32_t right) override;

    // Waits until everything handed over so far has been committed, or its
    // commit has failed.
    void Flush();

    // Whether the journal is open and took the last commit.
    bool Healthy() const;

    // How the commits so far went, for the benchmark.
    struct CommitFigures {
        std::uint64_t commits = 0;
        std::uint64_t events = 0;
        std::size_t largestBatch = 0;
        std::chrono::microseconds total{0};
        std::chrono::microseconds longest{0};
    };
    CommitFigures Figures() const;

private:
    void HandOver(JournalEvent event, bool urgent);
    void Run();
    bool Commit(std::vector<JournalEvent>& batch);
    void Hold(const std::vector<JournalEvent>& batch, std::size_t from);
    void HandOverHeld(bool committed);
    WallTime KeepsFrom(const std::vector<JournalEvent>& batch) const;
    bool OpenStore(WallTime keepsFrom);
    bool MoveAside(WallTime keepsFrom);
    void ImportResults(WallTime keepsFrom);
    void Report(const std::string& reason);

    const Settings settings_;
    // Lines of the results file written since are of drills this writer keeps.
    const WallTime created_ = WallTime::Now();
    FaultLog& faults_;
    const std::function<void()> drillStored_;
    const std::function<void(HeldDrill)> drillNotStored_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    std::vector<JournalEvent> waiting_;
    std::chrono::steady_clock::time_point firstWaiting_;
    std::uint64_t handedOver_ = 0;
    std::uint64_t attempted_ = 0;
    bool urgent_ = false;
    bool stopping_ = false;
    bool healthy_ = false;
    std::uint64_t dropped_ = 0;
    // Events at the front of waiting_ that failed once and are tried again.
    std::size_t retried_ = 0;
    CommitFigures figures_;

    // The thread's own.
    std::optional<LocalStore> store_;
    std::optional<RunningDrill> running_;
    std::string lastReason_;
    bool importTried_ = false;
    std::optional<HeldDrill> holding_;  // the drill being recorded, for drillNotStored_
    std::vector<HeldDrill> finished_;   // its end not yet committed

    std::thread thread_;
};

}  // namespace journal
