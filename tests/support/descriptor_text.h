#pragma once

#include <string>

// Whole texts through a pipe between a test and its child process, going on
// after interrupted calls.
void WriteAll(int fd, const std::string& text);
// Reads until the other end is closed.
std::string ReadAll(int fd);
