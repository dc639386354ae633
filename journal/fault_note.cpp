#include "fault_note.h"

#include <QStandardPaths>
#include <charconv>
#include <fstream>
#include <mutex>

#include "owner_only.h"

namespace fs = std::filesystem;

namespace journal {

namespace {

constexpr const char* NoteFileName = "journal-faults.txt";
// Past this size the note is cut down to its latest lines.
constexpr std::uintmax_t MostBytes = 32 * 1024;
constexpr std::size_t LinesKeptWhenCut = 50;

std::mutex noteMutex;

// One line per fault: UTC milliseconds, the offset in seconds and the
// reason, separated by tabs.
std::string LineOf(const Fault& fault) {
    std::string reason = fault.reason;
    for (char& c : reason) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return std::to_string(fault.at.utcMilliseconds) + '\t' + std::to_string(fault.at.offsetSeconds) + '\t' +
           reason + '\n';
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> LinesOf(const fs::path& note) {
    std::ifstream in(note, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    return lines;
}

void CutDown(const fs::path& note) {
    std::vector<std::string> lines = LinesOf(note);
    if (lines.size() > LinesKeptWhenCut) lines.erase(lines.begin(), lines.end() - LinesKeptWhenCut);
    fs::path cut = note;
    cut += ".new";
    MakeOwnerOnlyFile(cut);
    {
        std::ofstream out(cut, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        if (!out.flush()) return;
    }
    std::error_code ignored;
    fs::rename(cut, note, ignored);
}

}  // namespace

fs::path FaultNoteFile() {
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) / NoteFileName;
}

void NoteFault(const fs::path& note, const Fault& fault) {
    const std::lock_guard lock(noteMutex);
    std::error_code error;
    MakeOwnerOnlyFolder(note.parent_path(), error);
    MakeOwnerOnlyFile(note);
    {
        std::ofstream out(note, std::ios::binary | std::ios::app);
        out << LineOf(fault);
        if (!out.flush()) return;
    }
    if (fs::file_size(note, error) > MostBytes && !error) CutDown(note);
}

std::vector<Fault> NotedFaults(const fs::path& note) {
    std::vector<Fault> faults;
    for (const std::string& line : LinesOf(note)) {
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) continue;
        Fault fault;
        const std::string_view text(line);
        if (!ReadNumber(text.substr(0, first), fault.at.utcMilliseconds) ||
            !ReadNumber(text.substr(first + 1, second - first - 1), fault.at.offsetSeconds))
            continue;
        fault.reason = line.substr(second + 1);
        if (!fault.reason.empty()) faults.push_back(std::move(fault));
    }
    return faults;
}

FaultLog::Sink StandardErrorAndNote(fs::path note) {
    // A note left open to others by an older program is narrowed now, fault
    // or none.
    KeepToOwner(note.parent_path());
    KeepToOwner(note);
    return [note = std::move(note)](const std::string& reason) {
        FaultLog::ToStandardError(reason);
        NoteFault(note, {WallTime::Now(), reason});
    };
}

}  // namespace journal
