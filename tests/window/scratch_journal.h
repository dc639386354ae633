#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/lazy_journal.h"

// A data folder of the test's own, there before the journal that uses it.
struct ScratchDataFolder {
    QTemporaryDir dir;
    std::filesystem::path DataPath() const { return dir.path().toStdString(); }
};

// The journal as the program keeps it, opened at the first drill, but in a
// data folder of the test's own and with no class server; its faults are
// kept and not printed.
class ScratchJournal : private ScratchDataFolder, public journal::LazyJournal {
public:
    ScratchJournal()
        : LazyJournal([this](journal::FaultLog& faults) { return SettingsIn(DataPath(), faults); },
                      [](const std::string&) {}) {}

    // This pupil's settings with the journal in `folder`.
    static journal::Journal::Settings SettingsIn(const std::filesystem::path& folder, journal::FaultLog& faults) {
        journal::Journal::Settings settings = journal::Journal::ForThisPupil(faults);
        settings.folder = folder;
        settings.service.reset();
        return settings;
    }

    std::filesystem::path Folder() const { return DataPath(); }
    std::filesystem::path File() const { return journal::JournalFile(DataPath()); }

    // Waits until everything handed over so far is committed.
    void Flush() {
        if (journal::Journal* opened = Opened()) opened->Writer().Flush();
    }

    std::vector<std::string> Reasons() const {
        std::vector<std::string> reasons;
        for (const journal::Fault& fault : Faults().Faults()) reasons.push_back(fault.reason);
        return reasons;
    }
};
