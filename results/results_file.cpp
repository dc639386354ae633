#include "results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

#include "failure_text.h"
#include "file_lock.h"
#include "results_line.h"
#include "windows1251.h"

namespace results {

namespace {

// How long Append waits for another copy of the program to finish its line.
constexpr std::chrono::seconds LockWait{5};

// Writes all of `bytes`, however the system splits the write. Returns 0 or
// the system error that stopped it.
int WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The path from the root, so that a failure tells where the file is looked
// for; as it stands where the working folder cannot be told.
std::filesystem::path Whole(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(path, error);
    return error ? path : whole;
}

}  // namespace

ResultsFile::ResultsFile(DateTimeSource now) : ResultsFile(std::filesystem::path(ResultsFileName), std::move(now)) {}

ResultsFile::ResultsFile(std::filesystem::path path, DateTimeSource now)
    : now_(std::move(now)), path_(std::move(path)) {}

ResultsFile::~ResultsFile() { Close(); }

drill::ResultsFailure ResultsFile::Open() {
    if (fd_ >= 0) return std::nullopt;
    path_ = Whole(path_);
    if (!Windows1251Available()) return NoCodePageText(path_.string());
    do {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return OpenFailureText(errno, path_.string());
    return std::nullopt;
}

drill::ResultsFailure ResultsFile::Append(const drill::DrillOutcome& outcome) {
    if (fd_ < 0) return WriteFailureText(EBADF, Whole(path_).string());
    const DateTimeText now = now_();
    const std::string bytes = ToWindows1251(ResultsLine(now.date, now.time, outcome));

    // Another copy of the program may append to the same file, here or over
    // a shared folder: from the size read to the last truncation the file is
    // this copy's alone, or taking back a torn line would cut off the lines
    // others added meanwhile. A file system that keeps no locks gets the
    // line unguarded.
    const FileLock lock(fd_, LockWait);
    if (lock.Got() == FileLock::State::Busy) return LockTimeoutText(path_.string());

    struct stat before {};
    const bool regular = ::fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
    if (const int error = WriteAll(fd_, bytes)) {
        // Take back a torn line, or the next run's line would run on from it.
        if (regular) {
            [[maybe_unused]] const int ignored = ::ftruncate(fd_, before.st_size);
        }
        return WriteFailureText(error, path_.string());
    }
    // A device or pipe in the file's place has nothing to sync, and says so
    // with EINVAL or EROFS; the line has gone where the file points.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return WriteFailureText(errno, path_.string());
    return std::nullopt;
}

void ResultsFile::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace results
