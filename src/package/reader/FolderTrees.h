// Each component's tree of target folders.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "package/PackageData.h"

namespace harbex::package {

class PackageReader;

// Expands a top-level folder's stored path ("%APPFOLDER%\Bin") into its
// entry text and tells whether files below it are shared.
class FolderExpander {
public:
    virtual ~FolderExpander() = default;
    virtual std::pair<std::string, bool> ExpandFolder(const std::string& storedName) = 0;
};

// One tree per component, in component order, into each RootFolder.
// Nesting deeper than kMaxFolderDepth is refused rather than followed.
void ReadFolderTrees(PackageReader& reader, std::vector<Component>& components, FolderExpander& expander);

inline constexpr int kMaxFolderDepth = 128;

}  // namespace harbex::package
