#include "fault_log.h"

#include <cstdio>
#include <utility>

namespace journal {

void FaultLog::ToStandardError(const std::string& line) {
    std::fprintf(stderr, "tsifrokrut: %s\n", line.c_str());
    std::fflush(stderr);
}

FaultLog::FaultLog(Sink sink) : sink_(std::move(sink)) {}

void FaultLog::Report(const std::string& reason) {
    {
        const std::lock_guard lock(mutex_);
        faults_.push_back({WallTime::Now(), reason});
    }
    if (sink_) sink_(reason);
}

std::vector<Fault> FaultLog::Faults() const {
    const std::lock_guard lock(mutex_);
    return faults_;
}

}  // namespace journal
