#include "results/failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct ReasonCase {
    int error;
    const char* reason;
};

const ReasonCase ReasonCases[] = {
    {EACCES, "нет доступа к файлу или папке"},
    {EPERM, "нет доступа к файлу или папке"},
    {EROFS, "диск или папка доступны только для чтения"},
    {EISDIR, "под этим именем находится папка"},
    {ENOSPC, "на диске не осталось места"},
    {EDQUOT, "исчерпана дисковая квота"},
    {ENOENT, "папка для файла не найдена"},
    {ENOTDIR, "часть пути к файлу не является папкой"},
    {EIO, "ошибка ввода-вывода при работе с диском"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
    {ELOOP, "символические ссылки на файл образуют петлю"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ETXTBSY, "файл занят другой программой"},
    {EFBIG, "файл стал слишком большим"},
    {EBADF, "файл не открыт"},
};

TEST(FailureText, NamesTheFileAndTheReasonWhenOpening) {
    for (const auto& c : ReasonCases) {
        EXPECT_EQ(results::OpenFailureText(c.error),
                  std::string("Не удалось открыть файл \"Результаты.txt\" для записи результатов: ") +
                      c.reason + ".")
            << std::strerror(c.error);
    }
}

TEST(FailureText, NamesTheFileAndTheReasonWhenWriting) {
    for (const auto& c : ReasonCases) {
        EXPECT_EQ(results::WriteFailureText(c.error),
                  std::string("Не удалось записать результат в файл \"Результаты.txt\": ") +
                      c.reason + ".")
            << std::strerror(c.error);
    }
}

// An error without words of its own still tells its number and the system's
// own description, so that someone can look it up.
TEST(FailureText, FallsBackToTheSystemDescription) {
    for (const int error : {EOVERFLOW, EPROTO, 9999}) {
        const std::string detail =
            "системная ошибка " + std::to_string(error) + " (" + std::strerror(error) + ").";
        EXPECT_EQ(results::OpenFailureText(error),
                  "Не удалось открыть файл \"Результаты.txt\" для записи результатов: " + detail);
        EXPECT_EQ(results::WriteFailureText(error),
                  "Не удалось записать результат в файл \"Результаты.txt\": " + detail);
    }
}

TEST(FailureText, NamesAFileHeldTooLongByAnotherProgram) {
    EXPECT_EQ(results::LockTimeoutText(),
              "Не удалось записать результат в файл \"Результаты.txt\": "
              "файл слишком долго занят другой программой.");
}

TEST(FailureText, NamesAMissingCodePage) {
    EXPECT_EQ(results::NoCodePageText(),
              "Не удалось открыть файл \"Результаты.txt\" для записи результатов: "
              "в системе нет кодировки Windows-1251.");
}

}  // namespace
