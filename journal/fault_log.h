#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "stored_drill.h"

namespace journal {

// A fault of the journal or of the class server: when it happened and why,
// in Russian.
struct Fault {
    WallTime at;
    std::string reason;
};

// The faults of this run, kept for the progress view to show and each also
// written to standard error as it happens. Any thread may report.
class FaultLog {
public:
    using Sink = std::function<void(const std::string& line)>;
    static void ToStandardError(const std::string& line);

    explicit FaultLog(Sink sink = ToStandardError);

    void Report(const std::string& reason);
    std::vector<Fault> Faults() const;

private:
    Sink sink_;
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
};

}  // namespace journal
