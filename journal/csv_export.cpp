#include "csv_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

#include "csv_writer.h"
#include "failure_text.h"
#include "local_store.h"
#include "results/failure_text.h"

namespace journal {

namespace {

constexpr std::array<std::string_view, 8> Header{
    "Ученик", "Начало", "Действие", "Уровень", "Минуты", "Примеров", "Решено правильно", "Окончание",
};

constexpr std::array<std::pair<Ending, std::string_view>, 3> EndingWords{{
    {Ending::TimeUp, "время вышло"},
    {Ending::WindowClosed, "окно закрыто"},
    {Ending::Unfinished, "прервано"},
}};

std::string EndingWord(Ending ending) {
    for (const auto& [e, word] : EndingWords) {
        if (e == ending) return std::string(word);
    }
    return {};
}

std::string LocalTime(const WallTime& time) {
    const QDateTime local =
        QDateTime::fromMSecsSinceEpoch(time.utcMilliseconds, Qt::OffsetFromUTC, time.offsetSeconds);
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Returns 0, or the system error that stopped the writing.
int WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    int fd;
    do {
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

}  // namespace

std::string DrillsCsv(const std::vector<StoredDrill>& drills) {
    CsvWriter csv;
    csv.AddRow({Header[0], Header[1], Header[2], Header[3], Header[4], Header[5], Header[6], Header[7]});
    for (const StoredDrill& d : drills) {
        csv.AddRow({d.pupil, LocalTime(d.started), d.choices.operationName, std::to_string(d.choices.level),
                    std::to_string(d.choices.minutes), std::to_string(d.problems), std::to_string(d.right),
                    EndingWord(d.ending)});
    }
    return csv.Text();
}

std::optional<std::string> ExportCsv(const std::filesystem::path& journalFile,
                                     const std::filesystem::path& csvFile) {
    std::vector<StoredDrill> drills;
    {
        LocalStore store(journalFile, LocalStore::Access::ReadOnly);
        if (StoreFailureIfAny failure = store.Open()) return failure->reason;
        if (StoreFailureIfAny failure = store.Drills(drills)) return failure->reason;
    }
    if (const int error = WriteFile(csvFile, DrillsCsv(drills)))
        return "Не удалось записать файл " + Quoted(csvFile) + ": " + results::SystemErrorReason(error) + ".";
    return std::nullopt;
}

}  // namespace journal
