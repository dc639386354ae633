#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "box_presser.h"
#include "drill/random_source.h"
#include "results/results_file.h"
#include "results/windows1251.h"
#include "scratch_directory.h"
#include "unprivileged_run.h"
#include "window/program.h"
#include "window/main_window.h"

namespace fs = std::filesystem;

namespace {

const fs::path FileName{std::string(results::ResultsFileName)};
const std::string EarlierLines = results::ToWindows1251(
    "01.09.2025, 8:30:00. Сложение-1, 1 мин., примеров: 12, решено правильно: 11.\r\n");

// What is in the file's place: nothing, a folder, or a file and its bytes.
std::string Fingerprint(const fs::path& place) {
    const fs::file_status status = fs::symlink_status(place);
    if (status.type() == fs::file_type::not_found) return "nothing";
    if (status.type() == fs::file_type::directory)
        return "a folder of " + std::to_string(std::distance(fs::directory_iterator(place), {})) + " entries";
    // The owner may always read the bytes of a file it has shut itself out of.
    fs::permissions(place, fs::perms::owner_read, fs::perm_options::add);
    const std::string bytes = ReadBytes(place);
    fs::permissions(place, status.permissions());
    return "a file of bytes [" + bytes + "]";
}

// The text with the working folder's full path spelled "‹folder›".
std::string InFolder(std::string text) {
    const std::string folder = fs::current_path().string();
    for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.replace(at, folder.size(), "‹folder›");
    return text;
}

// The real program from start-up on, in the unprivileged child's own working
// folder: the welcome box is answered, the box that explains the failure is
// pressed for real, and what the pupil saw comes back as text.
std::string StartUp(void (*arrange)()) {
    ScratchDirectory folder;
    arrange();
    const std::string before = Fingerprint(FileName);

    int argc = 1;
    char name[] = "tsifrokrut";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    results::ResultsFile file;
    drill::SeededRandom random;
    window::Program program(file, random);
    window::MainWindow& window = program.window;
    window.Boxes().AnswerNext(drill::BoxAnswer::Ok);
    BoxPresser why(BoxPresser::Press(QMessageBox::Ok));

    const bool opened = window.Open();
    const auto status = window.TerminationStatus();
    return std::string("opened: ") + (opened ? "yes" : "no") +
           "\nwindow shown: " + (window.isVisible() ? "yes" : "no") +
           "\nexit status: " + (status ? std::to_string(*status) : "none") +
           "\nbox: [" + why.Seen().title.toStdString() + "] " + InFolder(why.Seen().text.toStdString()) +
           "\nfile: " + (Fingerprint(FileName) == before ? "as it was" : "changed from " + before);
}

struct OpenFault {
    const char* what;
    void (*arrange)();
    const char* reason;
};

// Each row runs without root's privileges, as a pupil would.
const OpenFault OpenFaults[] = {
    {"a read-only folder", [] { fs::permissions(".", fs::perms(0555)); }, "нет доступа к файлу или папке"},
    {"a folder named like the file", [] { fs::create_directory(FileName); }, "под этим именем находится папка"},
    {"a file without permission",
     [] {
         WriteBytes(FileName, EarlierLines);
         fs::permissions(FileName, fs::perms::none);
     },
     "нет доступа к файлу или папке"},
};

// A results file that cannot be opened ends the program right after the
// welcome box, before the window appears, with a box that names the file
// and the reason; whatever was in the file's place stays as it was.
TEST(OpenFaultBoxes, NameTheFileAndTheReasonAndEndTheProgram) {
    for (const OpenFault& fault : OpenFaults) {
        const std::string seen = RunUnprivileged([&] { return StartUp(fault.arrange); });
        EXPECT_EQ(seen, std::string("opened: no\nwindow shown: no\nexit status: 1\n"
                                    "box: [Ошибка] Не удалось открыть файл \"‹folder›/Результаты.txt\" для записи "
                                    "результатов: ") +
                            fault.reason + ".\n\nПрограмма будет закрыта.\nfile: as it was")
            << fault.what;
    }
}

}  // namespace
