#include "owner_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace journal {

void MakeOwnerOnlyFolder(const fs::path& folder, std::error_code& error) {
    fs::create_directories(folder, error);
    if (!error) KeepToOwner(folder);
}

void MakeOwnerOnlyFile(const fs::path& file) {
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (made >= 0) {
        ::close(made);
        return;
    }
    KeepToOwner(file);
}

void KeepToOwner(const fs::path& path) {
    struct stat status {};
    // Not through a link: a link's target may be anyone's.
    if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) return;
    const mode_t kept = status.st_mode & (S_IRWXU | S_ISVTX);
    if ((status.st_mode & 07777) != kept) ::chmod(path.c_str(), kept);
}

}  // namespace journal
