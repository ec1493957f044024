// What Shell implementations share unless they know better.
#include "platform/Platform.h"

#include "common/Errors.h"

namespace harbex::platform {

void Shell::RegisterTypeLibraryChecked(const std::string& path) {
    if (!RegisterTypeLibrary(path)) throw EHarbex("Error loading type library/DLL.");
}

void Shell::ExecuteAsUser(WindowHandle owner, const std::string& verb, const std::string& file,
                          const std::string& parameters, const std::string& folder, ShowCommand show) {
    Execute(owner, verb, file, parameters, folder, show);
}

// A shell without icons, names or sharing.
Shell::ItemLook Shell::SmallIcon(const std::string&, bool) { return {}; }
std::uintptr_t Shell::SmallSystemImageList() { return 0; }
bool Shell::FolderShared(const std::string&) { return false; }

}  // namespace harbex::platform
