// The registry phase's walk over the package's registry data.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/SortedTextList.h"
#include "folders/FolderSet.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Walks the registry data once (layout in package/Format.h): creates the
// keys and writes the values of every HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE root, and adds to registryLogLines what the
// uninstaller is to remove ("key path TAB value name" or "key path TAB *").
//
// Registry calls are not checked: a value that cannot be written is still
// logged, and a subkey that cannot be created is still walked for its log
// lines. A root of any other name, and a key nested deeper than the
// registry allows (512 levels), is walked the same way but neither writes
// nor logs anything, so that what follows it is read in step.
// Data that ends inside an item ends the walk there; nothing past the end
// is ever read. gauge receives the 1-based position of each key's end byte
// (at most the data's length) as the walk leaves that key.
// view64: registry is the 64-bit view, which the log lines' root names say
// (see LogRootName).
void WriteRegistryTree(const std::string& data, platform::Registry& registry, const folders::FolderSet& folders,
                       SortedTextList& registryLogLines, const std::function<void(std::size_t)>& gauge,
                       bool view64 = false);

// The root names of the data, in order, as the walk reads them.
std::vector<std::string> RegistryRootNames(const std::string& data);

}  // namespace harbex::engine
