#include "results_import.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUuid>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>

#include "drill/operation_kinds.h"
#include "failure_text.h"
#include "results/date_time_reader.h"
#include "results/failure_text.h"
#include "results/results_line_reader.h"
#include "results/windows1251.h"

namespace fs = std::filesystem;

namespace journal {

namespace {

// Far beyond what decades of drills write: one line is under 100 bytes.
constexpr std::uintmax_t MaxResultsFileSize = 64 * 1024 * 1024;

// The namespace of the UUIDs of imported drills (a version 5 UUID per line).
const QUuid ImportedDrills(QStringLiteral("{4f0c7d7e-1b0e-4c55-9a55-2f7a1c9e3b21}"));

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string OperationName(std::uint8_t kind) {
    for (const auto& row : drill::OperationKinds) {
        if (drill::StoredCode(row.mode) == kind) return std::string(row.name);
    }
    return {};
}

}  // namespace

ResultsFileDrills ReadResultsFile(std::string_view bytes, const std::string& pupil, const std::string& machine,
                                  std::string_view localeName) {
    const std::string text = results::FromWindows1251(bytes);
    std::vector<results::WrittenLine> lines;
    std::vector<std::string_view> texts;
    ResultsFileDrills read;
    for (const std::string_view line : Lines(text)) {
        if (auto written = results::ReadResultsLine(line)) {
            lines.push_back(std::move(*written));
            texts.push_back(line);
        } else {
            ++read.skipped;
        }
    }

    std::vector<std::string> dateTexts;
    for (const auto& line : lines) dateTexts.push_back(line.date);
    const results::WrittenDateTimeReader reader(localeName);
    const auto dates = reader.Dates(dateTexts);

    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const results::WrittenLine& line = lines[i];
        const auto time = reader.Time(line.time);
        if (!dates[i] || !time) {
            ++read.skipped;
            continue;
        }
        const QDateTime ended(QDate(dates[i]->year, dates[i]->month, dates[i]->day),
                              QTime(time->hour, time->minute, time->second));
        const QDateTime started = ended.addSecs(-60 * line.minutes);
        const std::string key(texts[i]);
        const int occurrence = ++seen[key];

        StoredDrill drill;
        drill.id = QUuid::createUuidV5(ImportedDrills, QString::fromStdString(pupil + "\n" + key + "\n" +
                                                                               std::to_string(occurrence)))
                       .toString(QUuid::WithoutBraces)
                       .toStdString();
        drill.pupil = pupil;
        drill.machine = machine;
        drill.started = {started.toMSecsSinceEpoch(), started.offsetFromUtc()};
        drill.ended = WallTime{ended.toMSecsSinceEpoch(), ended.offsetFromUtc()};
        drill.choices = {line.operationKind, OperationName(line.operationKind), line.level, line.minutes};
        drill.ending = Ending::TimeUp;
        drill.problems = line.solved;
        drill.right = line.correct;
        drill.origin = Origin::Import;
        read.drills.push_back(std::move(drill));
    }
    return read;
}

StoreResult ImportResultsFile(LocalStore& store, const fs::path& file, const std::string& pupil,
                              const std::string& machine, WallTime journalKeepsFrom, ImportOutcome& outcome) {
    outcome = {};
    std::error_code error;
    const fs::path full = fs::weakly_canonical(fs::absolute(file), error);
    const std::string key = (error ? fs::absolute(file) : full).string();

    std::vector<ImportRecord> imports;
    if (StoreResult failure = store.Imports(imports)) return failure;
    for (const ImportRecord& record : imports) {
        if (record.file == key) {
            outcome.alreadyImported = true;
            return std::nullopt;
        }
    }

    // Only a plain file is read: a device in its place (a link to /dev/full,
    // say) has no lines and may never end.
    std::string bytes;
    if (fs::is_regular_file(file, error)) {
        if (fs::file_size(file, error) > MaxResultsFileSize) {
            return StoreFailure{"Старые результаты из файла " + Quoted(file) +
                                " не перенесены в журнал: файл слишком большой."};
        }
        std::ifstream in(file, std::ios::binary);
        const int openError = errno;
        if (!in.is_open()) {
            return StoreFailure{"Старые результаты из файла " + Quoted(file) + " не перенесены в журнал: " +
                                results::SystemErrorReason(openError) + "."};
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ResultsFileDrills read = ReadResultsFile(bytes, pupil, machine);
    // A line holds its time to the second, so the whole second the journal
    // began in still belongs to the file: a drill ends at least a minute
    // after it began, and its line comes later still. A line dated after
    // now was written under a clock set wrong, not by this run: it stays.
    const WallTime now = WallTime::Now();
    const std::int64_t keptFromSecond = journalKeepsFrom.utcMilliseconds / 1000;
    const std::int64_t nowSecond = now.utcMilliseconds / 1000;
    std::erase_if(read.drills, [&](const StoredDrill& drill) {
        const std::int64_t lineSecond = drill.ended->utcMilliseconds / 1000;
        return lineSecond > keptFromSecond && lineSecond <= nowSecond;
    });
    outcome.skipped = read.skipped;
    return store.WriteImport({key, now, 0, read.skipped}, read.drills, outcome.added);
}

}  // namespace journal
