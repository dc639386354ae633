#pragma once

#include <chrono>

namespace results {

// An exclusive lock on the whole of an open file, held for the life of this
// object. It is a byte-range lock taken with fcntl, of the open file
// description kind: it shuts out every other open of the file, in this
// process or another, and closing some other descriptor of the file does
// not drop it. NFS and SMB clients pass byte-range locks on to the server,
// so copies of the program on other machines of a shared folder respect it
// too; flock does not reach an SMB server before Linux 5.5, nor an NFS one
// mounted with local_lock=flock. Waits up to `wait` for a holder to let go.
class FileLock {
public:
    enum class State {
        Held,
        Busy,         // another holder kept it the whole wait
        Unsupported,  // the file system keeps no locks for this file
    };

    FileLock(int fd, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State Got() const { return state_; }

private:
    int fd_;
    State state_;
};

}  // namespace results
