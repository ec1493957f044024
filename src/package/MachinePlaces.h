// The places every user of a computer shares, as a package names them: what
// a package installed for one user may not name.
#pragma once

#include <string>

namespace harbex::package {

// The leading placeholder of path when it stands for a folder of the
// machine ("%PROGRAMFILES%", "%WINDOWS%", ...), in upper case; empty
// otherwise. Named folders are judged by their own paths.
std::string MachineFolderPlaceholder(const std::string& path);

// Whether a registry root, as the package's registry data or identity key
// spells it, is the machine's (HKEY_LOCAL_MACHINE, in any case).
bool IsMachineRegistryRoot(const std::string& rootName);

}  // namespace harbex::package
