// Internet shortcut files (".url"): a few lines of text naming an address.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace harbex::engine {

// Writes (or replaces) path with "[InternetShortcut]" and "URL=" + url and,
// when iconFile is not empty, "IconFile=" + iconFile and "IconIndex=" + the
// index, each line ended by CR LF. Throws EHarbex when the file cannot be
// written.
void WriteInternetShortcut(platform::FileSystem& files, const std::string& path, const std::string& url,
                           const std::string& iconFile, int iconIndex);

}  // namespace harbex::engine
