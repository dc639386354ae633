#include "file_lock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace results {

namespace {

// The whole file, however long it grows. l_pid stays 0, as the open file
// description locks require.
struct flock WholeFile(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

constexpr auto FirstPause = std::chrono::milliseconds(1);
constexpr auto LongestPause = std::chrono::milliseconds(50);

}  // namespace

// A blocking lock cannot be given a deadline without signals, so the lock is
// tried again after pauses that grow: short ones while the holder is only
// appending its line, as copies of the program do.
FileLock::FileLock(int fd, std::chrono::milliseconds wait) : fd_(fd), state_(State::Busy) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::duration_cast<std::chrono::steady_clock::duration>(FirstPause);
    for (;;) {
        struct flock range = WholeFile(F_WRLCK);
        if (::fcntl(fd_, F_OFD_SETLK, &range) == 0) {
            state_ = State::Held;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) {
            state_ = State::Unsupported;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return;
        std::this_thread::sleep_for(std::min(pause, deadline - now));
        pause = std::min<std::chrono::steady_clock::duration>(pause * 2, LongestPause);
    }
}

FileLock::~FileLock() {
    if (state_ != State::Held) return;
    struct flock range = WholeFile(F_UNLCK);
    ::fcntl(fd_, F_OFD_SETLK, &range);
}

}  // namespace results
