#include "package/MachinePlaces.h"

#include "common/AnsiCase.h"

namespace harbex::package {

namespace {

// The shell's per-user folders (menu, desktop, documents, application data)
// are not here: a per-user session takes the user's own ones.
constexpr const char* kMachineFolders[] = {"%PROGRAMFILES%", "%PROGRAMFILES64%", "%COMMONFILES%",
                                           "%WINDOWS%",      "%SYSTEM%",         "%SYSTEMDRIVE%"};

}  // namespace

std::string MachineFolderPlaceholder(const std::string& path) {
    if (path.empty() || path[0] != '%') return {};
    const auto end = path.find('%', 1);
    if (end == std::string::npos) return {};
    const std::string key = AnsiUpperCase(path.substr(0, end + 1));
    for (const char* machine : kMachineFolders)
        if (key == machine) return key;
    return {};
}

bool IsMachineRegistryRoot(const std::string& rootName) { return AnsiSameText(rootName, "HKEY_LOCAL_MACHINE"); }

}  // namespace harbex::package
