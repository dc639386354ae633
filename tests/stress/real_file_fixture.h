#pragma once

#include <filesystem>
#include <string>

#include "results/results_file.h"
#include "scratch_directory.h"
#include "window_fixture.h"

// The real window writing to the real results file, in a working folder of
// its own.
class RealFileWindow : public BasicWindowFixture<results::ResultsFile> {
protected:
    ScratchDirectory folder;

    std::filesystem::path ResultsPath() const { return folder.Path() / std::string(results::ResultsFileName); }
};
