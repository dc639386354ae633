#pragma once

#include <filesystem>
#include <string_view>

#include "date_time_text.h"
#include "drill/results_log.h"

namespace results {

// Without a path the file lies in the current working directory.
inline constexpr std::string_view ResultsFileName = "Результаты.txt";

// The results file on disk, in Windows-1251. Each line is on the disk by the
// time Append reports success, and a failure names the file by its full
// path. Copies of the program appending to one file take turns, each line
// whole.
class ResultsFile final : public drill::ResultsLog {
public:
    explicit ResultsFile(DateTimeSource now = SystemDateTimeText);
    // The file at `path` instead of the working folder's.
    explicit ResultsFile(std::filesystem::path path, DateTimeSource now = SystemDateTimeText);
    ~ResultsFile() override;
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;

    drill::ResultsFailure Open() override;
    drill::ResultsFailure Append(const drill::DrillOutcome& outcome) override;
    void Close() override;

private:
    DateTimeSource now_;
    std::filesystem::path path_;  // made whole when the file is opened
    int fd_ = -1;
};

}  // namespace results
