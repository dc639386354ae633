#include "failure_text.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "results_file.h"

namespace results {

namespace {

struct ErrorReason {
    int error;
    std::string_view reason;
};

// System errors the pupil may meet, in words a teacher can act on.
constexpr std::array<ErrorReason, 18> ErrorReasons{{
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
    {EBUSY, "файл занят другой программой"},
    {EFBIG, "файл стал слишком большим"},
    {EBADF, "файл не открыт"},
    {ENXIO, "устройство, на которое указывает файл, недоступно"},
}};

constexpr std::string_view NoCodePageReason = "в системе нет кодировки Windows-1251";
constexpr std::string_view LockTimeoutReason = "файл слишком долго занят другой программой";

// Appended piece by piece: GCC 12 at -O3 takes "\"" + std::string(...) for
// an overlapping copy (-Wrestrict) and stops a Release build.
std::string Quoted(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.append(1, '"').append(name).append(1, '"');
    return quoted;
}

std::string OpenPrefix(std::string_view path) {
    return "Не удалось открыть файл " + Quoted(path) + " для записи результатов: ";
}

std::string WritePrefix(std::string_view path) {
    return "Не удалось записать результат в файл " + Quoted(path) + ": ";
}

}  // namespace

std::string SystemErrorReason(int error) {
    for (const auto& row : ErrorReasons) {
        if (row.error == error) return std::string(row.reason);
    }
    return "системная ошибка " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

std::string OpenFailureText(int error, std::string_view path) {
    return OpenPrefix(path) + SystemErrorReason(error) + ".";
}

std::string WriteFailureText(int error, std::string_view path) {
    return WritePrefix(path) + SystemErrorReason(error) + ".";
}

std::string LockTimeoutText(std::string_view path) {
    return WritePrefix(path) + std::string(LockTimeoutReason) + ".";
}

std::string NoCodePageText(std::string_view path) {
    return OpenPrefix(path) + std::string(NoCodePageReason) + ".";
}

}  // namespace results
