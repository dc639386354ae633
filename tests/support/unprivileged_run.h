#pragma once

#include <functional>
#include <string>

// Runs `body` in a child process that holds no special privileges and hands
// back the text it returned. Under root, who passes every permission check,
// the child first becomes the user "nobody". Throws if the child cannot be
// made or does not finish cleanly.
std::string RunUnprivileged(const std::function<std::string()>& body);
