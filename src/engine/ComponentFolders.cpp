/*
 * Walks the components' folder trees for two purposes: adding up file sizes, which recurses
 * through all levels, and renewing the folder entries, which touches the top level only.
 */
#include "engine/ComponentFolders.h"

#include <variant>

#include "package/FolderContent.h"

namespace harbex::engine {
namespace {

// Subfolders come first, then the folder's own content, decoded anew on each call. Entries without
// a subfolder object are skipped.
std::uint64_t FolderSize(const package::TComponentFolder& folder, const package::FileTable& files) {
    std::uint64_t size = 0;
    for (const auto& [entry, subfolder] : folder.Subfolders)
        if (subfolder) size += FolderSize(*subfolder, files);
    for (const auto& entry : package::DecodeFolderContent(folder.Content).entries)
        if (const auto* file = std::get_if<package::ContentFile>(&entry))
            if (file->fileIndex < files.Size.size()) size += files.Size[file->fileIndex];
    return size;
}

}  // namespace

std::uint64_t ComputeSelectionSize(const InstallationState& state) {
    std::uint64_t size = 0;
    for (const auto& component : state.Components)
        if ((component.Selected || component.Required) && component.RootFolder)
            size += FolderSize(*component.RootFolder, state.Files);
    return size;
}

void ExpandComponentFolders(InstallationState& state) {
    for (auto& component : state.Components) {
        if (!component.RootFolder) continue;
        // The binding is a reference, so the assignment changes the list itself. StoredName stays
        // as it is, which lets this run again after the paths change.
        for (auto& [entry, folder] : component.RootFolder->Subfolders)
            if (folder) entry = state.Folders.ExpandFolder(folder->StoredName).first;
    }
}

}  // namespace harbex::engine
