// What may name a file or folder that the package puts inside a folder:
// nothing that leaves the folder, names another folder, or names a device.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/PackageData.h"

namespace harbex::package {

enum class NameRules {
    Engine,   // what the engine refuses: a name that would land elsewhere
    Builder,  // also what Windows would store differently or not at all
};

// Why name cannot be the name of an entry inside its folder; nullopt when
// it can. Device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$,
// CONOUT$, CLOCK$) count with any extension, in any case.
std::optional<std::string> NameProblem(std::string_view name, NameRules rules);

// The parts of a top-level folder's stored path after its placeholder that
// name a folder above or the folder itself ("..", "."); empty parts are
// repeated separators, which are run together.
std::optional<std::string> FolderPathProblem(std::string_view storedPath);

// Every name the package installs, checked before anything is written:
// stored files, folders below the top level (an empty one names its parent
// folder), shortcuts and internet shortcuts. Throws EHarbex (a damaged package) naming the first that
// cannot be used. startupCount: the file indexes that are start-up files.
void CheckInstalledNames(const std::vector<Component>& components, const FileTable& files, std::size_t startupCount);

// The same, as a list of every problem (for the inspector).
std::vector<std::string> InstalledNameProblems(const std::vector<Component>& components, const FileTable& files,
                                               std::size_t startupCount);

}  // namespace harbex::package
