// All the folders a session knows and the expansion of their placeholders.
#pragma once

#include <string>
#include <utility>

#include "folders/InstallFolders.h"
#include "folders/KnownFolders.h"
#include "package/reader/FolderTrees.h"

namespace harbex::folders {

// One of the package's own named folders: its path as stored and the text
// the advanced page shows for it.
struct PackageFolder {
    std::string Path;
    std::string Caption;
};

// The session's folder state: the special folders of the computer, the named
// folders, and the support library's list of further folders. The session
// owns one and hands it to whoever resolves target paths, the package's
// folder trees among them.
class FolderSet : public package::FolderExpander {
public:
    KnownFolders Known;
    InstallFolders Named;
    // "%KEY%[*]Path" repeated, as the support library gives it; "*" = shared.
    std::string SystemFolderText;

    // Resolves a leading placeholder: the named folders first, then the
    // special folders, then SystemFolderText. Returns the path and whether it
    // lies in a shared location. A text that cannot be resolved comes back
    // unchanged, not shared; callers compare to detect that.
    std::pair<std::string, bool> ExpandFolder(const std::string& text) const;
    std::pair<std::string, bool> ExpandFolder(const std::string& text) override {
        return static_cast<const FolderSet&>(*this).ExpandFolder(text);
    }

    // "%APPFOLDER%", "%APPCOMMONFOLDER%" (shared) and "%APPMENU%", each
    // only when the package gives a path for it.
    void AddPackageFolders(const PackageFolder& appFolder, const PackageFolder& appCommonFolder,
                           const PackageFolder& appMenu);

    // Expands every named folder's path in list order, so an entry may build
    // on an earlier one; an entry's Shared flag stays as it was defined.
    void ExpandNamedFolders();

private:
    bool ExpandBuiltIn(const std::string& key, std::string& folder, bool& shared) const;
    bool ExpandFromSystemText(const std::string& key, std::string& folder, bool& shared) const;
};

}  // namespace harbex::folders
