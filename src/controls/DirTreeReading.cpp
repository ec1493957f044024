// Reading the drive level and the folders below it.
#include <algorithm>

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "controls/DirTree.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace harbex::controls {

namespace {

using platform::kAttrArchive;
using platform::kAttrDirectory;
using platform::kAttrHidden;
using platform::kAttrReadOnly;
using platform::kAttrSystem;

std::string Root(char letter) { return std::string(1, AnsiUpperChar(letter)) + ":\\"; }

// The drive type codes of the system, by member.
bool TypeAdmitted(const TDriveTypes& types, int code) {
    switch (code) {
        case platform::kDriveUnknown: return types.Has(TDriveType::drtUnknown);
        case platform::kDriveRemovable: return types.Has(TDriveType::drtRemovable);
        case platform::kDriveFixed: return types.Has(TDriveType::drtFixed);
        case platform::kDriveRemote: return types.Has(TDriveType::drtRemote);
        case platform::kDriveCdRom: return types.Has(TDriveType::drtCDRom);
        case platform::kDriveRamDisk: return types.Has(TDriveType::drtRamDisk);
        default: return true;  // no root directory, or a type of a later system
    }
}

// The folder's entries one by one, from the tree's own search or from
// OnFindDir.
class Search {
public:
    // The search runs one entry ahead: rec_ holds the entry to be delivered next and pending_
    // tells whether there is one.
    Search(platform::Drives& drives, const TDirTree& tree, const std::string& path) : tree_(tree), path_(path) {
        if (tree_.OnFindDir) {
            int result = 0;
            // The result starts at 0 before each call, so a handler must set another value at the
            // end or the search never finishes.
            tree_.OnFindDir(path_, rec_, result, true);
            pending_ = result == 0;
        } else {
            search_ = drives.Search(path_ + "*.*");
            // A search that cannot be opened counts as an empty folder.
            pending_ = search_ && Fetch();
        }
    }
    // Lets go of the handler's search even when the caller stops early, as a probe does at its
    // first subfolder.
    ~Search() { rec_.FindHandle.reset(); }

    bool Next(platform::FoundEntry& entry) {
        if (!pending_) return false;
        // Copied out before the next step, which overwrites rec_.
        entry.name = rec_.Name;
        entry.attributes = rec_.Attr;
        if (tree_.OnFindDir) {
            int result = 0;
            tree_.OnFindDir(path_, rec_, result, false);
            pending_ = result == 0;
        } else {
            pending_ = Fetch();
        }
        return true;
    }

private:
    bool Fetch() {
        platform::FoundEntry found;
        if (!search_->Next(found)) return false;
        rec_.Name = found.name;
        rec_.Attr = found.attributes;
        rec_.Reserved = 0;
        return true;
    }

    const TDirTree& tree_;
    std::string path_;
    std::unique_ptr<platform::FolderSearch> search_;
    TDirRec rec_;
    bool pending_ = false;
};

}  // namespace

// Bit 0 is A. With A, C and D present (13) and A of a type that DriveTypes leaves out, the result
// is 12.
std::uint32_t TDirTree::GetDriveMask() {
    std::uint32_t mask = platform_.Disks().LogicalDrives();
    for (int i = 0; i < 26; ++i) {
        const std::uint32_t bit = 1u << i;
        if ((mask & bit) && !TypeAdmitted(options_.DriveTypes, DriveTypeOf(char('A' + i)))) mask &= ~bit;
    }
    return mask;
}

void TDirTree::ReadDrives() {
    ui::TApplication& app = Form().Application();
    --updateCount_;
    ui::TWaitCursor wait(app);
    BeginUpdate();
    struct Restore {
        TDirTree& tree;
        ~Restore() {
            ++tree.updateCount_;
            tree.EndUpdate();
        }
    } restore{*this};
    ClearTree();
    driveSet_ = GetDriveMask();
    for (int i = 0; i < 26; ++i) {
        if (!(driveSet_ & (1u << i))) continue;
        const std::string root = Root(char('A' + i));
        if (!AcceptFolderPath(root)) continue;
        ui::TTreeNode& node = AddDriveNode(root);
        const int type = DriveTypeOf(root[0]);
        if (!options_.FastLoad && type >= platform::kDriveFixed && type != platform::kDriveCdRom)
            ProbeSubfolders(&node);
        else AddChild(&node, "");
    }
    if (Selected()) Selected()->MakeVisible();
}

ui::TTreeNode& TDirTree::AddDriveNode(const std::string& path, std::size_t* insertAt) {
    const std::string root = IncludeTrailingBackslash(path);
    const auto look = platform_.ShellApi().SmallIcon(root, false);
    std::string caption;
    // A removable drive's medium is not touched: the shell names it.
    if (DriveTypeOf(root[0]) == platform::kDriveRemovable) caption = look.displayName;
    else caption = GetDriveCaption(root[0]);
    ui::TTreeNode& node = insertAt ? InsertChild(nullptr, *insertAt, caption) : AddChild(nullptr, caption);
    Attach(node, root, nullptr);
    SetNodeIcons(node, look.iconIndex);
    return node;
}

// Besides building the caption this stores the volume serial, or -1 if the volume cannot be read.
// RefreshDrive and GetVolumeSerial rely on that. A volume labelled DATA in drive d gives "DATA
// (D:)".
std::string TDirTree::GetDriveCaption(char letter) {
    const std::string root = Root(letter);
    const std::string upper(1, AnsiUpperChar(letter));
    std::string caption;
    if (auto volume = platform_.Disks().Volume(root)) {
        caption = volume->label + " (" + upper + ":)";
        volumeSerials_[Index(letter)] = volume->serial;
    } else {
        caption = "(" + upper + ":)";
        volumeSerials_[Index(letter)] = -1;
    }
    const int type = DriveTypeOf(letter);
    // The shell's name replaces the caption for these types, but the volume has been asked all the
    // same, for its serial.
    if (type == platform::kDriveRemovable || type == platform::kDriveRemote)
        caption = platform_.ShellApi().SmallIcon(root, false).displayName;
    return caption;
}

// Runs GetDriveCaption for the serial it stores, then puts the old one back. Callers can so
// compare the present medium with the stored one, at the cost of reading the volume on each call.
std::int64_t TDirTree::GetVolumeSerial(char letter) {
    const std::int64_t saved = volumeSerials_[Index(letter)];
    GetDriveCaption(letter);
    const std::int64_t serial = volumeSerials_[Index(letter)];
    volumeSerials_[Index(letter)] = saved;
    return serial;
}

bool TDirTree::AcceptFolderPath(const std::string& path) {
    if (!options_.GoBelowRecycleBin) {
        const std::string upper = AnsiUpperCase(path);
        std::size_t at = upper.find("\\RECYCLED\\");
        if (at == std::string::npos) at = upper.find("\\RECYCLER\\");
        // Counted from 1, as the rule is stated: the bin itself is shown,
        // what lies below it is not.
        if (at != std::string::npos && static_cast<long>(at) + 1 < static_cast<long>(path.size()) - 9) return false;
    }
    bool add = true;
    if (OnAddDir) OnAddDir(path, add);
    return add;
}

// Every one of the three attributes a folder has must be admitted, so {dtArchive, dtNormal}
// refuses a folder that is both hidden and archive. A folder with none of them needs dtNormal.
bool TDirTree::MatchesDirTypes(std::uint32_t attributes) const {
    const TDirTypes& types = options_.DirTypes;
    if (types.Has(TDirType::dtAll)) return true;
    if ((attributes & kAttrHidden) && !types.Has(TDirType::dtHidden)) return false;
    if ((attributes & kAttrSystem) && !types.Has(TDirType::dtSystem)) return false;
    if ((attributes & kAttrArchive) && !types.Has(TDirType::dtArchive)) return false;
    return types.Has(TDirType::dtNormal) || (attributes & (kAttrHidden | kAttrSystem | kAttrArchive)) != 0;
}

void TDirTree::SearchFolders(const std::string& path,
                             const std::function<bool(const platform::FoundEntry& folder)>& found) {
    Search search(platform_.Disks(), *this, path);
    platform::FoundEntry entry;
    for (std::size_t seen = 1; search.Next(entry); ++seen) {
        LetMessagesThrough(seen);
        if (!(entry.attributes & kAttrDirectory) || entry.name == "." || entry.name == "..") continue;
        // The veto is asked before the attribute filter, for every folder.
        if (!AcceptFolderPath(path + entry.name + "\\") || !MatchesDirTypes(entry.attributes)) continue;
        if (!found(entry)) return;
    }
}

void TDirTree::ReadChildren(ui::TTreeNode* node) {
    TDirEntry* entry = EntryOf(node);
    if (!entry || entry->Read) return;
    entry->Read = true;
    const std::string path = entry->Path;
    void* userData = entry->UserData;
    std::vector<platform::FoundEntry> folders;
    SearchFolders(path, [&](const platform::FoundEntry& folder) {
        folders.push_back(folder);
        return true;
    });
    // The placeholder stays while the folder is listed: the node keeps its
    // button for a user who opens it meanwhile.
    node->DeleteChildren();
    std::stable_sort(folders.begin(), folders.end(), [](const platform::FoundEntry& a, const platform::FoundEntry& b) {
        return AnsiCompareText(a.name, b.name) < 0;
    });
    for (std::size_t i = 0; i < folders.size(); ++i) {
        AddFolderNode(node, path + folders[i].name, userData, &folders[i]);
        LetMessagesThrough(i + 1);
    }
}

void TDirTree::LetMessagesThrough(std::size_t done) {
    if (done % kLetThrough != 0 || lettingThrough_) return;
    lettingThrough_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{lettingThrough_};
    Form().Application().ProcessMessages();
}

void TDirTree::RunDeferred() {
    if (lettingThrough_) return;
    if (deviceChangeDeferred_) {
        deviceChangeDeferred_ = false;
        DeviceChanged();
    }
    if (expandDeferred_) {
        const std::string path = *expandDeferred_;
        expandDeferred_.reset();
        if (ui::TTreeNode* node = FindNodeByPath(path)) node->Expand(false);
    }
    if (directoryDeferred_) {
        const std::string path = *directoryDeferred_;
        directoryDeferred_.reset();
        changeDeferred_ = false;  // the new folder's selection reports itself
        SetDirectory(path);
    }
    if (changeDeferred_) {
        changeDeferred_ = false;
        Change(Selected());
    }
}

void TDirTree::ProbeSubfolders(ui::TTreeNode* node) {
    TDirEntry* entry = EntryOf(node);
    if (!entry || entry->Read) return;
    bool any = false;
    SearchFolders(entry->Path, [&](const platform::FoundEntry&) {
        any = true;
        return false;
    });
    if (any && node->Count() == 0) AddChild(node, "");
}

ui::TTreeNode& TDirTree::AddFolderNode(ui::TTreeNode* parent, const std::string& path, void* userData,
                                       const platform::FoundEntry* found) {
    const std::string folder = IncludeTrailingBackslash(path);
    // The shell gives a folder an icon of its own only when the folder is
    // read-only or a system folder; every other one shows the plain folder
    // icon. Asking the shell for each folder would cost, under Wine, time in
    // proportion to the size of the folder that holds it: minutes for a
    // folder of thousands.
    const bool plain = found && (found->attributes & (kAttrReadOnly | kAttrSystem)) == 0;
    const int icon = plain ? closedFolderIcon_ : platform_.ShellApi().SmallIcon(folder, false).iconIndex;
    std::string caption;
    if (found) {
        caption = found->name;  // the search gives the name as stored
    } else {
        const std::string trimmed = StripTrailingBackslash(LongFolderPath(folder));
        caption = trimmed.substr(trimmed.find_last_of('\\') + 1);
    }
    ui::TTreeNode& node = AddChild(parent, caption);
    Attach(node, folder, userData);
    SetNodeIcons(node, icon);
    return node;
}

// Goes through the path part by part, looking up each one below the parts already corrected. A
// part that cannot be found stays as given, and empty parts from doubled backslashes drop out.
std::string TDirTree::LongFolderPath(const std::string& path) {
    if (path.size() < 3) return path;
    std::string result = std::string(1, AnsiUpperChar(path[0])) + ":\\";
    // Skips the drive, the first three characters, which the line above has rebuilt with an
    // upper-case letter.
    std::size_t start = 3;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(start, end - start);
        if (!name.empty()) {
            // The name as the file system stores it.
            if (auto search = platform_.Disks().Search(result + name)) {
                platform::FoundEntry found;
                if (search->Next(found)) name = found.name;
            }
            result += name + "\\";
        }
        start = end + 1;
    }
    return result;
}

}  // namespace harbex::controls
