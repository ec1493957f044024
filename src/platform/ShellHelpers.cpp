// What Shell implementations share unless they know better.
#include "platform/Platform.h"

#include "common/Errors.h"

namespace harbex::platform {

void Shell::RegisterTypeLibraryChecked(const std::string& path) {
    if (!RegisterTypeLibrary(path)) throw EHarbex("Error loading type library/DLL.");
}

}  // namespace harbex::platform
