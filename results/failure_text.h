#pragma once

#include <string>

namespace results {

// The system error `error` in words a teacher can act on, such as "на диске
// не осталось места".
std::string SystemErrorReason(int error);

// Why the results file could not be opened, for the system error `error`,
// as one Russian sentence that names the file.
std::string OpenFailureText(int error);

// The same for a results line that could not be written.
std::string WriteFailureText(int error);

// Why the results file cannot be opened on a system without Windows-1251.
std::string NoCodePageText();

}  // namespace results
