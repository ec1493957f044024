// Where an installation is recorded, by whom it is for and by its product's
// processor: the machine's registry or the current user's, the program's own
// registry view or the 64-bit one.
#pragma once

#include <string>

#include "engine/InstallationState.h"
#include "platform/Registry.h"
#include "platform/System.h"

namespace harbex::engine {

// The root of the installation index, the uninstall entry and the identity
// key: HKEY_CURRENT_USER for a per-user installation, else HKEY_LOCAL_MACHINE.
platform::RegRoot RegistrationRoot(const package::InstallTarget& target);
// The session lock of the installations registered below root: the user's
// own for HKEY_CURRENT_USER, so that such a session never needs the rights
// that the machine's lock asks for.
platform::SessionScope SessionScopeOf(platform::RegRoot root);

// The view the package's registry data and the uninstall entry go to: the
// 64-bit one for a 64-bit product. The installation index stays in the
// engine's own view, where every Harbex program finds it.
platform::Registry& ProductView(const package::InstallTarget& target, platform::Registry& registry);

// How the log's registry section names a root: "HKEY_LOCAL_MACHINE" and
// "HKEY_CURRENT_USER" in the engine's view, followed by kView64Mark in the
// 64-bit view, so that the uninstaller removes each line from the view it
// was written to.
inline constexpr const char* kView64Mark = "64";
std::string LogRootName(platform::RegRoot root, bool view64);

// Where file classes are written: HKEY_CLASSES_ROOT for the machine, the
// user's own classes (HKEY_CURRENT_USER\Software\Classes) for one user.
struct ClassesPlace {
    platform::RegRoot Root;
    std::string Prefix;  // before the extension or class name
};
ClassesPlace FileClassesPlace(bool perUser);

// The first place of the machine that a per-user installation names, as the
// user would recognise it ("%PROGRAMFILES%", "HKEY_LOCAL_MACHINE"); empty
// when there is none or the installation is for the machine.
std::string MachinePlaceNamed(const InstallationState& state);

}  // namespace harbex::engine
