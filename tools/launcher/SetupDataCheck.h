// Whether the setup data that setup.exe carries is all there, checked
// before the engine is copied anywhere: a download cut short is refused
// with the damaged message instead of leaving the engine to find out.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace harbex::launcher {

// Every section of the setup data reads, and the stored data of the file
// that lies last ends inside the file; for a package in volumes, only what
// volume 1 must hold (all of it up to SpanSize, when later positions are
// used) is checked. Reads the sections once, as the engine does.
bool SetupDataWhole(platform::FileSystem& files, const std::string& self);

}  // namespace harbex::launcher
