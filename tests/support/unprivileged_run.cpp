#include "unprivileged_run.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "descriptor_text.h"

namespace {

constexpr int DropFailed = 3;
constexpr int BodyFailed = 4;

bool DropPrivileges() {
    if (::geteuid() != 0) return true;
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

}  // namespace

std::string RunUnprivileged(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (!DropPrivileges()) {
            WriteAll(pipeEnds[1], std::string("cannot become nobody: ") + std::strerror(errno));
            ::_exit(DropFailed);
        }
        // The child must never return into the test runner.
        try {
            WriteAll(pipeEnds[1], body());
        } catch (...) {
            ::_exit(BodyFailed);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    const std::string text = ReadAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the unprivileged child failed: " + text);
    return text;
}
