#include "open_files.h"

namespace fs = std::filesystem;

int OpenDescriptorsOn(const fs::path& file) {
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(file, error);
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(entry.path(), unreadable);
        if (!unreadable && target == wanted) ++count;
    }
    return count;
}
