#pragma once

#include <sys/types.h>

#include <string>

// A virtual X server of the test's own, 1280 x 1024 pixels (room for the
// window at twice its size), 24 bits deep at 96 dots per inch, on the first
// free display. It goes away with this object, and with the test process
// should that die first.
class XServer {
public:
    // Xvfb's own messages go to `logFile`.
    explicit XServer(const std::string& logFile);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Running() const { return !display_.empty(); }
    // What a client puts in DISPLAY, such as ":1"; empty if the server failed.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
