#pragma once

#include <filesystem>

// How many descriptors of this process are open on `file` right now.
int OpenDescriptorsOn(const std::filesystem::path& file);
