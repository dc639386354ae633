#pragma once

#include <string>
#include <string_view>

namespace results {

// The system error `error` in words a teacher can act on, such as "на диске
// не осталось места".
std::string SystemErrorReason(int error);

// Why the results file at `path` could not be opened, for the system error
// `error`, as one Russian sentence that names the file by its full path.
std::string OpenFailureText(int error, std::string_view path);

// The same for a results line that could not be written.
std::string WriteFailureText(int error, std::string_view path);

// The same for a line that waited in vain for another program, such as
// another copy of this one, to let go of the file.
std::string LockTimeoutText(std::string_view path);

// Why the results file cannot be opened on a system without Windows-1251.
std::string NoCodePageText(std::string_view path);

}  // namespace results
