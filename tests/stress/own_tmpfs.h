#pragma once

#include <filesystem>
#include <functional>
#include <string>

// What became of a run on a tmpfs of its own.
struct TmpfsRun {
    bool mounted = false;
    // Why no tmpfs could be mounted, or how the run failed.
    std::string problem;
};

// Runs `body` in a child process that has a tmpfs mounted on `mountPoint`
// in a mount namespace of its own, so that no other process sees it and it
// goes away with the child. `size` is tmpfs's size option ("64k"); empty
// leaves only the memory as the limit. Root mounts it directly; anyone else
// does it in a user namespace of their own. `body` returns an empty string
// when all went well, else what went wrong.
TmpfsRun RunOnOwnTmpfs(const std::filesystem::path& mountPoint, const std::string& size,
                       const std::function<std::string()>& body);
