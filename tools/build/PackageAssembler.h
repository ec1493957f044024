// Turns a loaded project into the writer's description of the package:
// reads every input file, numbers the files, resolves references and
// encodes the folder contents, registry data and options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "package/writer/PackageWriter.h"
#include "tools/build/Diagnostics.h"
#include "tools/build/ProjectModel.h"

namespace harbex::build {

struct Assembly {
    package::PackageSpec spec;
    std::size_t fileCount = 0;  // all file indexes, the uninstaller included
    std::uint64_t bytesIn = 0;  // their total size
};

// Called after each input file is read.
using ReadProgress = std::function<void(std::size_t filesRead, std::uint64_t bytesRead)>;

// Mistakes go to diagnostics; the assembly is only usable when there are none.
Assembly AssemblePackage(const Project& project, const std::filesystem::path& uninstaller, Diagnostics& diagnostics,
                         const ReadProgress& progress = {});

}  // namespace harbex::build
