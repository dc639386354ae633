#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "fault_log.h"

namespace journal {

// Sends each finished drill of the journal with its answers to the class's
// PostgreSQL server, from a thread of its own. The server is named by a
// libpq connection service (pg_service.conf), so the program never sees a
// password. While the server is out of reach the drills wait in the journal
// and go later; the drill's UUID is the server's key, so a drill sent again
// after a break is stored once.
class ClassServer {
public:
    struct Settings {
        std::filesystem::path journal;
        std::string service;
        // How long drills that could not go wait before the next try.
        std::chrono::milliseconds retryInterval{std::chrono::minutes(1)};
    };

    ClassServer(Settings settings, FaultLog& faults);
    // Stops the thread, between two drills or between two batches of answers.
    ~ClassServer();
    ClassServer(const ClassServer&) = delete;
    ClassServer& operator=(const ClassServer&) = delete;

    // Something new may wait: the thread looks at once.
    void Wake();

    // Wakes the thread and waits until it has tried every drill waiting;
    // returns how many still wait.
    std::size_t SendNow();

private:
    void Run();
    bool Stopping();

    const Settings settings_;
    FaultLog& faults_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable passed_;
    bool woken_ = false;
    bool stopping_ = false;
    std::uint64_t passesAsked_ = 0;
    std::uint64_t passesDone_ = 0;
    std::size_t waiting_ = 0;

    std::thread thread_;
};

// Whether a text may name a connection service: letters, digits, "_", "-"
// and ".", so that it cannot carry other connection settings with it.
bool ValidServiceName(std::string_view name);

}  // namespace journal
