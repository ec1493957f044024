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
bool RestoreFileType(platform::Registry& registry, const engine::LogFileType& type);

}  // namespace harbex::uninstall
