#include "results/failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The file is named by its full path, so that a teacher can find it.
const std::string Path = "/home/ученик/Цифрокрут/Результаты.txt";
const std::string OpenLead =
    "Не удалось открыть файл \"/home/ученик/Цифрокрут/Результаты.txt\" для записи результатов: ";
const std::string WriteLead = "Не удалось записать результат в файл \"/home/ученик/Цифрокрут/Результаты.txt\": ";

// The errors a pupil most often meets read as words a teacher can act on.
TEST(FailureText, AKnownErrorIsToldInWords) {
    EXPECT_EQ(results::OpenFailureText(EACCES, Path), OpenLead + "нет доступа к файлу или папке.");
    EXPECT_EQ(results::OpenFailureText(EROFS, Path), OpenLead + "диск или папка доступны только для чтения.");
    EXPECT_EQ(results::WriteFailureText(ENOSPC, Path), WriteLead + "на диске не осталось места.");
}

// An error without words of its own still tells its number and the system's
// own description, so that someone can look it up.
TEST(FailureText, AnUnknownErrorFallsBackToTheSystemDescription) {
    for (const int error : {EOVERFLOW, 9999}) {
        const std::string detail =
            "системная ошибка " + std::to_string(error) + " (" + std::strerror(error) + ").";
        EXPECT_EQ(results::OpenFailureText(error, Path), OpenLead + detail);
        EXPECT_EQ(results::WriteFailureText(error, Path), WriteLead + detail);
    }
}

// Every sentence names the file and ends as a sentence, whatever the error.
TEST(FailureText, EverySentenceNamesTheFile) {
    for (const int error : {EACCES, EPERM, EISDIR, ENOSPC, EIO, EBADF, EPROTO}) {
        for (const std::string& text : {results::OpenFailureText(error, Path), results::WriteFailureText(error, Path)}) {
            EXPECT_NE(text.find("\"" + Path + "\""), std::string::npos) << text;
            EXPECT_EQ(text.back(), '.') << text;
            EXPECT_EQ(text.find('\r'), std::string::npos) << "one line: " << text;
        }
    }
}

TEST(FailureText, NamesAFileHeldTooLongByAnotherProgram) {
    EXPECT_EQ(results::LockTimeoutText(Path), WriteLead + "файл слишком долго занят другой программой.");
}

TEST(FailureText, NamesAMissingCodePage) {
    EXPECT_EQ(results::NoCodePageText(Path), OpenLead + "в системе нет кодировки Windows-1251.");
}

}  // namespace
