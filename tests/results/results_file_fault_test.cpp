#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "hex_bytes.h"
#include "results/results_file.h"
#include "results/windows1251.h"
#include "scratch_directory.h"
#include "unprivileged_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path FileName{std::string(results::ResultsFileName)};
// The sentences name the file by its full path in the working folder.
std::string WholePath() { return (fs::current_path() / FileName).string(); }
std::string OpenFailed() { return "Не удалось открыть файл \"" + WholePath() + "\" для записи результатов: "; }
std::string WriteFailed() { return "Не удалось записать результат в файл \"" + WholePath() + "\": "; }

// "старая строка" and a line end, as an earlier run left it.
const std::string EarlierLine = Hex("f1 f2 e0 f0 e0 ff 20 f1 f2 f0 ee ea e0 0d 0a");

const drill::DrillOutcome Addition{"Сложение", 2, 3, 25, 23};
// Its line is checked byte for byte elsewhere; here it only has to be there.
const std::string AdditionLine = results::ToWindows1251(
    "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.\r\n");

results::ResultsFile MakeFile() {
    return results::ResultsFile([] { return results::DateTimeText{"05.03.2024", "09:07:05"}; });
}

struct OpenFault {
    const char* what;
    std::function<void()> arrange;
    const char* reason;
};

// Faults the file system gives anyone, root included.
const OpenFault OpenFaults[] = {
    {"a folder in the file's place", [] { fs::create_directory(FileName); },
     "под этим именем находится папка."},
    {"a link into a missing folder",
     [] { fs::create_symlink(fs::path("нет такой папки") / FileName, FileName); },
     "папка для файла не найдена."},
    {"a link through a plain file",
     [] {
         WriteBytes("просто файл", "x");
         fs::create_symlink(fs::path("просто файл") / FileName, FileName);
     },
     "часть пути к файлу не является папкой."},
    {"a link to itself", [] { fs::create_symlink(FileName, FileName); },
     "символические ссылки на файл образуют петлю."},
};

TEST(ResultsFileFaults, OpenReportsWhyTheFileCannotBeOpened) {
    for (const auto& fault : OpenFaults) {
        ScratchDirectory scratch;
        fault.arrange();
        auto file = MakeFile();
        EXPECT_EQ(file.Open(), OpenFailed() + fault.reason) << fault.what;
        EXPECT_EQ(file.Append(Addition), WriteFailed() + "файл не открыт.") << fault.what;
        file.Close();
    }
}

struct PermissionCase {
    const char* what;
    std::function<void()> arrange;
    std::string reason;  // empty when the drill is recorded
};

// Permission bits stop everyone but root, so these run in a child without
// root's privileges; the open folder shows that the child can write at all.
TEST(ResultsFileFaults, OpenReportsMissingPermission) {
    const PermissionCase cases[] = {
        {"a read-only folder", [] { fs::permissions(".", fs::perms(0555)); },
         "нет доступа к файлу или папке."},
        {"a read-only file",
         [] {
             fs::permissions(".", fs::perms(0755));
             WriteBytes(FileName, EarlierLine);
             fs::permissions(FileName, fs::perms(0444));
         },
         "нет доступа к файлу или папке."},
        {"an open folder", [] { fs::permissions(".", fs::perms(0777)); }, ""},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        c.arrange();
        const std::string reason = RunUnprivileged([] {
            auto file = MakeFile();
            if (auto failure = file.Open()) return *failure;
            return file.Append(Addition).value_or("");
        });
        EXPECT_EQ(reason, c.reason.empty() ? "" : OpenFailed() + c.reason) << c.what;
        if (c.reason.empty()) {
            EXPECT_EQ(ReadBytes(FileName), AdditionLine) << c.what;
        } else if (fs::exists(FileName)) {
            EXPECT_EQ(ReadBytes(FileName), EarlierLine) << c.what;
        }
    }
}

// A device with no room behind the file's name: every line is refused, and
// the program can still report it and close.
TEST(ResultsFileFaults, AppendReportsAFullDevice) {
    ScratchDirectory scratch;
    fs::create_symlink("/dev/full", FileName);
    auto file = MakeFile();
    ASSERT_EQ(file.Open(), std::nullopt);
    EXPECT_EQ(file.Append(Addition), WriteFailed() + "на диске не осталось места.");
    EXPECT_EQ(file.Append(Addition), WriteFailed() + "на диске не осталось места.");
    file.Close();
}

// A device that takes the line but cannot be synced still records it.
TEST(ResultsFileFaults, AppendAcceptsADeviceWithNothingToSync) {
    ScratchDirectory scratch;
    fs::create_symlink("/dev/null", FileName);
    auto file = MakeFile();
    ASSERT_EQ(file.Open(), std::nullopt);
    EXPECT_EQ(file.Append(Addition), std::nullopt);
}

// Caps the size of files this process may write, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit capped{static_cast<rlim_t>(bytes), previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

// A file that may not grow takes no part of the line: a line cut short would
// run on into the next one. Once it may grow again the file takes lines.
TEST(ResultsFileFaults, AppendTakesBackALineThatDidNotFit) {
    struct Case {
        const char* what;
        std::size_t room;
    };
    const Case cases[] = {{"no room at all", 0}, {"room for part of the line", 10}};
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        WriteBytes(FileName, EarlierLine);
        auto file = MakeFile();
        ASSERT_EQ(file.Open(), std::nullopt) << c.what;
        {
            const FileSizeLimit limit(EarlierLine.size() + c.room);
            EXPECT_EQ(file.Append(Addition), WriteFailed() + "файл стал слишком большим.") << c.what;
        }
        EXPECT_EQ(ReadBytes(FileName), EarlierLine) << c.what;

        ASSERT_EQ(file.Append(Addition), std::nullopt) << c.what;
        file.Close();
        EXPECT_EQ(ReadBytes(FileName), EarlierLine + AdditionLine) << c.what;
    }
}

// Another program holding a lock on the whole file: another copy of this
// one (an open file description lock) or any program with a classic record
// lock. Append waits for it; a holder that keeps the file past the wait
// costs the line, and the file is left as it was.
TEST(ResultsFileFaults, AppendWaitsForAnotherHolderOfTheFile) {
    struct Case {
        const char* what;
        int command;
        std::optional<std::chrono::milliseconds> held;  // nothing: held throughout
        std::string reason;  // nothing: the line is written
        std::string contentAfter;
    };
    const Case cases[] = {
        {"another copy's lock, let go after 300 ms", F_OFD_SETLK, std::chrono::milliseconds(300), "",
         EarlierLine + AdditionLine},
        {"a record lock kept throughout", F_SETLK, std::nullopt,
         "файл слишком долго занят другой программой.", EarlierLine},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        WriteBytes(FileName, EarlierLine);
        auto file = MakeFile();
        ASSERT_EQ(file.Open(), std::nullopt) << c.what;

        const int holder = ::open(FileName.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0) << c.what;
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(holder, c.command, &whole), 0) << c.what;
        std::thread release;
        if (c.held) {
            release = std::thread([&, held = *c.held] {
                std::this_thread::sleep_for(held);
                struct flock unlock = whole;
                unlock.l_type = F_UNLCK;
                ::fcntl(holder, c.command, &unlock);
            });
        }
        const std::string expected = c.reason.empty() ? "" : WriteFailed() + c.reason;
        EXPECT_EQ(file.Append(Addition).value_or(""), expected) << c.what;
        if (release.joinable()) release.join();
        ::close(holder);
        file.Close();
        EXPECT_EQ(ReadBytes(FileName), c.contentAfter) << c.what;
    }
}

}  // namespace
