#pragma once

#include <string>
#include <string_view>

namespace journal {

// The pupil is the system account that runs the program: its full name from
// the account database where one is set, else its login name.
std::string PupilName();

// The same from an account's GECOS field and login name: the full name is
// the field's first comma-separated part, without blanks around it.
std::string PupilNameFrom(std::string_view gecos, std::string_view login);

// The machine's host name.
std::string MachineName();

}  // namespace journal
