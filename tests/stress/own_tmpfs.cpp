#include "own_tmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "descriptor_text.h"

namespace {

// Exit codes of the child, for the parent to tell the cases apart.
constexpr int BodyDone = 0;
constexpr int NotMounted = 3;
constexpr int BodyFailed = 4;

bool WriteFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Gives this process a mount namespace of its own; without root, inside a
// user namespace where it is root. Returns what failed, if anything.
std::string EnterOwnMountNamespace() {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return SystemError("unshare(CLONE_NEWNS)");
    } else {
        const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return SystemError("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        if (!WriteFile("/proc/self/setgroups", "deny") ||
            !WriteFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return SystemError("mapping the user into the new user namespace");
    }
    // Mounts made from here on stay in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return SystemError("making the mounts private");
    return {};
}

}  // namespace

TmpfsRun RunOnOwnTmpfs(const std::filesystem::path& mountPoint, const std::string& size,
                       const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return {false, SystemError("pipe")};
    const std::string options = "mode=0777" + (size.empty() ? std::string() : ",size=" + size);
    const pid_t child = ::fork();
    if (child < 0) return {false, SystemError("fork")};
    if (child == 0) {
        ::close(channel[0]);
        std::string problem = EnterOwnMountNamespace();
        if (problem.empty() &&
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            problem = SystemError("mounting a tmpfs on " + mountPoint.string());
        if (!problem.empty()) {
            WriteAll(channel[1], problem);
            ::_exit(NotMounted);
        }
        // The child must never return into the test runner.
        try {
            problem = body();
        } catch (const std::exception& error) {
            problem = std::string("exception: ") + error.what();
        } catch (...) {
            problem = "unknown exception";
        }
        WriteAll(channel[1], problem);
        ::_exit(problem.empty() ? BodyDone : BodyFailed);
    }
    ::close(channel[1]);
    const std::string text = ReadAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == NotMounted) return {false, text};
    if (WIFEXITED(status) && WEXITSTATUS(status) == BodyDone) return {true, {}};
    return {true, text.empty() ? "the child ended with status " + std::to_string(status) : text};
}
