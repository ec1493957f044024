/*
 * Compares the file and component indexes in parsed package structures with the size of the table
 * they point into, and either refuses the package or repairs the index. Folder trees are walked
 * recursively and a bad index there throws. Dependencies, file types, finish options and uninstall
 * options are corrected in place instead. The checks share no state, so they depend on each other
 * in no way, only on being given the full table size.
 */
#include "package/reader/PackageValidation.h"

#include <algorithm>
#include <variant>

#include "common/Errors.h"
#include "package/FolderContent.h"
#include "package/Format.h"
#include "package/PackageMessages.h"
#include "common/FormatText.h"

namespace harbex::package {
namespace {

// With fileCount 3, indexes 0 to 2 pass and 3 throws. kNoFileIndex passes early only when
// noneAllowed is set; otherwise it is compared like any other number.
void CheckIndex(std::uint16_t index, std::size_t fileCount, const std::string& where, bool noneAllowed) {
    if (noneAllowed && index == kNoFileIndex) return;
    if (index < fileCount) return;
    throw EHarbex(FormatTextWith(messages::kBadFileIndex, where, index, fileCount));
}

void CheckFolder(const TComponentFolder& folder, std::size_t fileCount, const std::string& where) {
    for (const auto& entry : DecodeFolderContent(folder.Content).entries) {
        if (auto* file = std::get_if<ContentFile>(&entry)) {
            CheckIndex(file->fileIndex, fileCount, where, false);
        } else if (auto* link = std::get_if<ContentShortcut>(&entry)) {
            CheckIndex(link->targetIndex, fileCount, where, false);
            CheckIndex(link->iconFileIndex, fileCount, where, true);
        } else {
            // The last kind of entry is taken without a test: a further alternative in the variant
            // would need its own branch, or std::get throws std::bad_variant_access here.
            CheckIndex(std::get<ContentInternetShortcut>(entry).iconFileIndex, fileCount, where, true);
        }
    }
    for (const auto& sub : folder.Subfolders)
        if (sub.second) CheckFolder(*sub.second, fileCount, where);
}

std::uint16_t OrNone(std::uint16_t index, std::size_t fileCount) {
    return index == kNoFileIndex || index < fileCount ? index : kNoFileIndex;
}

}  // namespace

void CheckDependencies(std::vector<Component>& components) {
    const std::size_t count = components.size();
    for (Component& c : components) {
        auto& deps = c.Dependencies;
        // With 3 components, the dependencies {0, 3, 2} become {0, 2}; the order of the rest is
        // kept.
        deps.erase(std::remove_if(deps.begin(), deps.end(), [count](std::uint8_t d) { return d >= count; }),
                   deps.end());
    }
}

void CheckFolderContents(const std::vector<Component>& components, std::size_t fileCount) {
    for (const Component& c : components)
        if (c.RootFolder) CheckFolder(*c.RootFolder, fileCount, "the component \"" + c.Name + "\"");
}

void CheckFileTypes(std::vector<TFileType>& types, std::size_t fileCount) {
    for (TFileType& t : types) {
        t.IconFileIndex = OrNone(t.IconFileIndex, fileCount);
        for (auto& action : t.Actions)
            action.second->ProgramFileIndex = OrNone(action.second->ProgramFileIndex, fileCount);
    }
}

void CheckFinishOptions(FinishOptions& options, std::size_t fileCount) {
    if (options.hasRunProgram && options.runProgramFile >= fileCount) {
        // The field and the flag bit both say that a program is run, so they are cleared together.
        options.hasRunProgram = false;
        options.flags = static_cast<std::uint8_t>(options.flags & ~format::kFinishRunProgram);
    }
}

void CheckUninstallOptions(UninstallOptions& options, std::size_t fileCount) {
    if (options.mainProgramFile >= fileCount) options.mainProgramFile = 0;
}

}  // namespace harbex::package
