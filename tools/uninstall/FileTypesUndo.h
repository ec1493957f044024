// Putting file associations back as they were before the product.
#pragma once

#include "engine/LogReaderModel.h"
#include "platform/Platform.h"

namespace harbex::uninstall {

// Each value the product wrote under the extension's class goes back to its
// logged "before" value (removed when that was empty), but only while it
// still holds what the product wrote. Keys left empty below the class, and
// the class itself when nothing is left in it, are removed; then the
// extension stops naming the removed class. False when a value could not
// be put back.
// perUser: the classes are the user's own, below HKEY_CURRENT_USER\Software\Classes.
bool RestoreFileType(platform::Registry& registry, const engine::LogFileType& type, bool perUser = false);

}  // namespace harbex::uninstall
