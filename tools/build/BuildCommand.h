// One build: project file in, package and volumes out, with progress and a
// summary. Nothing is written unless the whole project is sound.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace harbex::build {

struct BuildOptions {
    std::filesystem::path project;
    std::filesystem::path output;
    std::optional<std::int32_t> spanSize;              // overrides the project's
    std::optional<int> level;                          // overrides the project's
    std::optional<std::filesystem::path> uninstaller;  // overrides the project's
    std::filesystem::path defaultUninstaller;          // used when neither names one
    std::optional<std::filesystem::path> stub;         // bytes before the setup data
    // setup.exe: this launcher and this engine before the setup data, in
    // one file (the launcher's layout in package/LauncherLayout.h).
    std::optional<std::filesystem::path> launcher;
    std::filesystem::path engine;
    // Signs the engine and the uninstaller before they are stored and
    // setup.exe last: a command line with {in} and {out}, run without a shell.
    std::optional<std::string> sign;
    // A signing run that has not ended by then is stopped and fails the
    // build (a signer waiting for input that never comes).
    std::chrono::seconds signTimeout{300};
    bool quiet = false;
    // Threads that compress stored files; 0: one per processor. The package
    // is the same for every count.
    unsigned threads = 0;
};

// 0 when the package was written; 1 for a mistake in the project or its
// inputs (all reported on err), 2 when the output cannot be written or an
// input cannot be read while it is written.
int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err);

}  // namespace harbex::build
