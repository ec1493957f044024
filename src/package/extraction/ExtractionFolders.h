// Creating folders with their missing parents, and removing emptied ones.
#pragma once

#include <string>
#include <vector>

#include "package/extraction/ExtractionContext.h"
#include "platform/Platform.h"

namespace harbex::package {

// Creates path and every missing parent. True when path exists afterwards as
// far as this call can tell: also for a drive ("C:", "C:\") and for a path
// shorter than 3 characters, which are taken as given. The folders it made
// are added to created, when given, parents first.
bool ForceFolder(platform::FileSystem& files, const std::string& path, std::vector<std::string>* created = nullptr);

// ForceFolder, raising the folder error (text 74) when it fails; the folders
// it made go into the context's FoldersCreated.
void MakeFolder(ExtractionContext& context, const std::string& path);

// Removes folder (which ends with "\") and then each parent for as long as
// the removal succeeds, that is while they are empty. Failures end it quietly.
void RemoveEmptyFolders(platform::FileSystem& files, const std::string& folder);

}  // namespace harbex::package
