#include "journal/fault_note.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "journal_files.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;
using namespace journal;

namespace {

std::vector<std::string> Reasons(const std::vector<Fault>& faults) {
    std::vector<std::string> reasons;
    for (const Fault& fault : faults) reasons.push_back(fault.reason);
    return reasons;
}

// The note is made with its folder, keeps each fault's time and reason
// whole, one to a line, and is read back in order.
TEST(FaultNote, KeepsEachFaultWithItsTime) {
    ScratchDirectory scratch;
    const fs::path note = scratch.Path() / "кэш" / "tsifrokrut" / "journal-faults.txt";
    NoteFault(note, {{1'765'600'000'123, 10800}, "Журнал занятий \"/дом/маша\" не открыт: нет доступа."});
    NoteFault(note, {{1'765'600'100'000, -18000}, "Две строки\nи\tтаб в одной причине."});
    const std::vector<Fault> noted = NotedFaults(note);
    ASSERT_EQ(noted.size(), 2u);
    EXPECT_EQ(noted[0].at, (WallTime{1'765'600'000'123, 10800}));
    EXPECT_EQ(noted[1].at, (WallTime{1'765'600'100'000, -18000}));
    EXPECT_EQ(Reasons(noted), (std::vector<std::string>{"Журнал занятий \"/дом/маша\" не открыт: нет доступа.",
                                                         "Две строки и таб в одной причине."}));
}

// No note yet, or lines that are not the program's: nothing, or only the
// lines it wrote.
TEST(FaultNote, ReadsOnlyWhatItWrote) {
    ScratchDirectory scratch;
    const fs::path note = scratch.Path() / "journal-faults.txt";
    EXPECT_TRUE(NotedFaults(note).empty());
    WriteBytes(note, "мусор\n12x\t0\tне число\n\n5\t0\t\n7\t60\tнастоящая\n1\t2");
    EXPECT_EQ(Reasons(NotedFaults(note)), std::vector<std::string>{"настоящая"});
}

// However long faults go on, the note stays small and keeps the latest.
TEST(FaultNote, StaysSmallAndKeepsTheLatest) {
    ScratchDirectory scratch;
    const fs::path note = scratch.Path() / "journal-faults.txt";
    const std::string filler(180, 'x');
    for (int i = 0; i < 1000; ++i) NoteFault(note, {{i, 0}, std::to_string(i) + " " + filler});
    EXPECT_LE(fs::file_size(note), 40u * 1024);
    const std::vector<Fault> noted = NotedFaults(note);
    ASSERT_FALSE(noted.empty());
    EXPECT_GE(noted.size(), 50u);
    EXPECT_EQ(noted.back().reason, "999 " + filler);
    for (std::size_t i = 1; i < noted.size(); ++i) EXPECT_EQ(noted[i].at.utcMilliseconds, noted[i - 1].at.utcMilliseconds + 1);
}

// The note is the pupil's alone, as made, as found open to others, and as
// cut down.
TEST(FaultNote, IsKeptToItsOwner) {
    ScratchDirectory scratch;
    const fs::path folder = scratch.Path() / "tsifrokrut";
    const fs::path note = folder / "journal-faults.txt";
    const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; };
    const std::string filler(180, 'x');
    // As the program starts (the sink made), with no fault or some.
    const struct {
        const char* what;
        int faults;
        bool openToOthers;
    } cases[] = {{"made", 1, false}, {"open to others, no fault", 0, true}, {"open to others", 1, true},
                 {"cut down", 400, true}};
    for (const auto& c : cases) {
        if (c.openToOthers) {
            fs::permissions(folder, fs::perms(0755));
            fs::permissions(note, fs::perms(0644));
        }
        const FaultLog::Sink sink = StandardErrorAndNote(note);
        for (int i = 0; i < c.faults; ++i) NoteFault(note, {{i, 0}, filler});
        EXPECT_EQ(mode(folder), fs::perms(0700)) << c.what;
        EXPECT_EQ(mode(note), fs::perms(0600)) << c.what;
    }
    EXPECT_LE(fs::file_size(note), 40u * 1024);
}

// A note that cannot be written is let be: the fault went to standard error.
TEST(FaultNote, AnUnwritableNoteStopsNothing) {
    ScratchDirectory scratch;
    WriteBytes(scratch.Path() / "файл", "");
    const fs::path note = scratch.Path() / "файл" / "journal-faults.txt";
    StandardErrorAndNote(note)("Журнал занятий не открыт.");
    EXPECT_TRUE(NotedFaults(note).empty());
    EXPECT_TRUE(fs::is_regular_file(scratch.Path() / "файл"));
}

}  // namespace
