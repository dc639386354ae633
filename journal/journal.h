#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "class_server.h"
#include "fault_log.h"
#include "journal_writer.h"

namespace journal {

// The journal as the program keeps it: the local journal in the pupil's
// data folder and, when the settings name a class server, the sending of
// each finished drill to it.
class Journal {
public:
    struct Settings {
        std::filesystem::path folder;  // the pupil's data folder
        std::filesystem::path resultsFile;
        std::string pupil;
        std::string machine;
        std::optional<std::string> service;  // the class server's connection service
        std::chrono::milliseconds commitInterval{500};
        std::chrono::milliseconds retryInterval{std::chrono::minutes(1)};
    };

    // This pupil on this machine: the application's data folder, the results
    // file in the working folder, the system account and host, and the
    // service the settings name. A bad service name is reported and left out.
    static Settings ForThisPupil(FaultLog& faults);

    Journal(const Settings& settings, FaultLog& faults);
    // Commits what is waiting, then stops sending.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // What the drill tells the journal.
    JournalWriter& Writer() { return writer_; }
    // Nothing when no class server is named.
    ClassServer* Server() { return server_ ? &*server_ : nullptr; }

private:
    std::optional<ClassServer> server_;  // made first, as the writer wakes it
    JournalWriter writer_;
};

// The journal file in a data folder.
std::filesystem::path JournalFile(const std::filesystem::path& folder);

// The pupil's data folder (QStandardPaths::AppDataLocation).
std::filesystem::path DataFolder();

// The class server's connection service as the settings name it: the key
// server/service in the pupil's own settings file, else in the school-wide
// one under /etc/xdg. Nothing when neither names one.
std::optional<std::string> ServerService();

}  // namespace journal
