#pragma once

#include <filesystem>
#include <string>

// A fresh empty directory that is the current one for the life of this
// object; the previous current directory comes back and the directory and
// everything in it go away at the end.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The whole content of a file, byte for byte.
std::string ReadBytes(const std::filesystem::path& file);

// Makes a file with exactly these bytes.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
