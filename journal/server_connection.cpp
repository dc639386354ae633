#include "server_connection.h"

namespace journal {

std::string ServerConnectOptions(const std::string& service) {
    return "service=" + service + ";connect_timeout=10;application_name=tsifrokrut";
}

}  // namespace journal
