#pragma once

#include <string>

namespace journal {

// The libpq connection options with which the program reaches the class
// server: only the service, which names the server, the database and the
// user, and a timeout, so that a server out of reach does not hold anyone.
std::string ServerConnectOptions(const std::string& service);

}  // namespace journal
