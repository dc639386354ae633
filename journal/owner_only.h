#pragma once

#include <filesystem>
#include <system_error>

// The pupil's journal and its fault note are the pupil's alone: their files
// are readable and writable by their owner only, their folders open to
// their owner only.
namespace journal {

// Makes a folder with its parents; the folder itself is kept to its owner,
// also when it was there already.
void MakeOwnerOnlyFolder(const std::filesystem::path& folder, std::error_code& error);

// Makes an empty file that only its owner may read and write, unless one is
// there already, which is kept to its owner as it is. Errors are let be:
// opening the file tells them.
void MakeOwnerOnlyFile(const std::filesystem::path& file);

// Takes every access of group and others from a file or folder that is
// there; its owner's stays as it was, so that a read-only one stays so.
void KeepToOwner(const std::filesystem::path& path);

}  // namespace journal
