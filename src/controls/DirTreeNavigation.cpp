// Going to a folder, opening nodes, and keeping up with the drives.
#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "controls/DirTree.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace harbex::controls {

namespace {

// The prefixes of a path up to and including each backslash: "C:\",
// "C:\Program Files\", "C:\Program Files\App\".
std::vector<std::string> Prefixes(const std::string& path) {
    // Whatever follows the last backslash is dropped: "C:\A" yields only "C:\", so callers add the
    // trailing backslash first. A path without a backslash yields an empty list.
    std::vector<std::string> prefixes;
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
        prefixes.push_back(path.substr(0, at + 1));
    return prefixes;
}

// Negative while a long operation runs; back up at the end, whatever happens.
class Busy {
public:
    // The count nests, so a Busy inside another takes it to -2. Change returns at once while it is
    // not zero, which keeps half-finished changes to the tree from being handled as a selection by
    // the user.
    explicit Busy(int& count) : count_(count) { --count_; }
    ~Busy() { ++count_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int& count_;
};

// Pairs BeginUpdate with EndUpdate, so that a return in the middle of a walk, as in SetDirectory,
// cannot leave the tree in its update state.
class Batch {
public:
    explicit Batch(ui::TTreeView& tree) : tree_(tree) { tree_.BeginUpdate(); }
    ~Batch() { tree_.EndUpdate(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    ui::TTreeView& tree_;
};

}  // namespace

bool TDirTree::CanExpand(ui::TTreeNode& node) {
    // Opening another node while one is read: it opens after the read.
    if (lettingThrough_) {
        if (TDirEntry* entry = EntryOf(&node)) expandDeferred_ = entry->Path;
        return false;
    }
    {
        ui::TWaitCursor wait(Form().Application());
        ReadChildren(&node);
        for (std::size_t i = 0; i < node.Count(); ++i) {
            ProbeSubfolders(&node.Item(i));
            LetMessagesThrough(i + 1);
        }
    }
    // Not in the middle of the node's opening: from the message loop.
    if (changeDeferred_ || deviceChangeDeferred_ || directoryDeferred_ || expandDeferred_)
        Form().Application().Post([this, alive = std::weak_ptr<int>(alive_)] {
            if (!alive.expired()) RunDeferred();
        });
    return TTreeView::CanExpand(node);
}

void TDirTree::SetDirectory(const std::string& wanted) {
    if (lettingThrough_) {
        directoryDeferred_ = wanted;
        return;
    }
    GoToDirectory(wanted);
    RunDeferred();
}

void TDirTree::GoToDirectory(const std::string& wanted) {
    if (wanted == "?") return;
    std::string path = wanted.empty() ? platform_.Disks().CurrentDirectory() : wanted;
    if (path.size() == 1) path += ":\\";
    else path = IncludeTrailingBackslash(path);
    if (!DirectoryExists(path)) {
        const std::string current = platform_.Disks().CurrentDirectory();
        path = current.empty() ? std::string() : current.substr(0, 1) + ":\\";
    }
    const auto prefixes = Prefixes(path);
    if (prefixes.empty()) return;
    ui::TWaitCursor wait(Form().Application());
    Batch batch(*this);
    ui::TTreeNode* found = nullptr;
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        ui::TTreeNode* next = nullptr;
        const std::size_t count = found ? found->Count() : Count();
        for (std::size_t n = 0; n < count && !next; ++n) {
            ui::TTreeNode& candidate = found ? found->Item(n) : Item(n);
            TDirEntry* entry = EntryOf(&candidate);
            if (entry && AnsiSameText(entry->Path, prefixes[i])) next = &candidate;
        }
        // Not there: the selection stays as it was.
        if (!next) return;
        found = next;
        if (!EntryOf(found)->Read) ReadChildren(found);
    }
    SetSelected(found);
    found->MakeVisible();
}

std::string TDirTree::GetDirectory() const {
    TDirEntry* entry = EntryOf(Selected());
    return entry ? entry->Path : "?";
}

// Walks down like SetDirectory but compares exactly and never lists a folder, so a folder below an
// unread node gives nullptr. Drive paths passed in need the upper-case letter that the drive nodes
// carry.
ui::TTreeNode* TDirTree::FindNodeByPath(const std::string& wanted) {
    const std::string path = IncludeTrailingBackslash(wanted);
    if (path.find('\\') == std::string::npos) return nullptr;
    ui::TWaitCursor wait(Form().Application());
    ui::TTreeNode* found = nullptr;
    for (const auto& prefix : Prefixes(path)) {
        ui::TTreeNode* next = nullptr;
        const std::size_t count = found ? found->Count() : Count();
        for (std::size_t n = 0; n < count && !next; ++n) {
            ui::TTreeNode& candidate = found ? found->Item(n) : Item(n);
            TDirEntry* entry = EntryOf(&candidate);
            if (entry && entry->Path == prefix) next = &candidate;
        }
        if (!next) return nullptr;
        found = next;
    }
    return found;
}

// Only the children are deleted, so the drive's entry stays valid throughout. GetDriveCaption also
// stores the serial of the medium now in the drive, and must therefore run before the serial is
// tested.
void TDirTree::RefreshDrive(ui::TTreeNode& drive) {
    TDirEntry* entry = EntryOf(&drive);
    RefreshNode(&drive);
    drive.SetText(GetDriveCaption(entry->Path[0]));
    // A readable drive on which the probe found nothing still gets a placeholder, which
    // ReadChildren removes when the drive is opened.
    if (VolumeSerial(entry->Path[0]) != -1 && drive.Count() == 0) AddChild(&drive, "");
}

void TDirTree::Change(ui::TTreeNode* node) {
    if (destroying_ || updateCount_ != 0) return;
    if (lettingThrough_) {
        changeDeferred_ = true;
        return;
    }
    if (TDirEntry* entry = EntryOf(node)) {
        const char letter = entry->Path[0];
        if (GetVolumeSerial(letter) != VolumeSerial(letter)) {
            // Another medium: the drive is read again, and stands for
            // the node that was on the old one.
            ui::TTreeNode* drive = FindNodeByPath(std::string(1, letter) + ":\\");
            if (drive) {
                // The node may go with the drive's old folders; the drive
                // takes the selection, quietly.
                Busy busy(updateCount_);
                RefreshDrive(*drive);
                SetSelected(drive);
            }
            node = drive;
        }
    }
    if (TDirEntry* entry = EntryOf(node); entry && !entry->Path.empty())
        lastFolders_[Index(entry->Path[0])] = entry->Path;
    TTreeView::Change(node);
}

void TDirTree::DoClick() {
    TDirEntry* entry = EntryOf(Selected());
    if (!entry || lettingThrough_) return;
    const char letter = entry->Path[0];
    if (GetVolumeSerial(letter) == VolumeSerial(letter)) TTreeView::DoClick();
    else Change(Selected());
}

void TDirTree::RefreshNode(ui::TTreeNode* node) {
    if (!node) return;
    node->DeleteChildren();
    // The flag must be cleared before the probe, which returns at once for a node marked as read.
    // The folders are listed again only when the node is next opened or a path leads through it.
    if (TDirEntry* entry = EntryOf(node)) entry->Read = false;
    ProbeSubfolders(node);
}

bool TDirTree::UpdateDrives() {
    bool changed = false;
    {
        Busy busy(updateCount_);
        Batch batch(*this);
        const std::uint32_t mask = GetDriveMask();
        for (int i = 0; i < 26; ++i) {
            const std::uint32_t bit = 1u << i;
            const std::string root = std::string(1, char('A' + i)) + ":\\";
            if ((driveSet_ & bit) && !(mask & bit)) {
                if (ui::TTreeNode* drive = FindNodeByPath(root)) drive->Delete();
                changed = true;
            }
        }
        for (int i = 0; i < 26; ++i) {
            const std::uint32_t bit = 1u << i;
            if (!(mask & bit) || (driveSet_ & bit)) continue;
            const std::string root = std::string(1, char('A' + i)) + ":\\";
            InsertDriveNode(root);
            ui::TTreeNode* drive = FindNodeByPath(root);
            const int type = DriveTypeOf(root[0]);
            if (drive) {
                if (options_.FastLoad || type < platform::kDriveFixed || type == platform::kDriveCdRom)
                    AddChild(drive, "");
                else ProbeSubfolders(drive);
            }
            changed = true;
        }
        driveSet_ = mask;
    }
    Repaint();
    if (changed) Change(Selected());
    return changed;
}

// Keeps the drives in letter order: "D:\" goes in before "E:\". If no path is greater, the
// position stays at Count() and the drive is appended. The upper case lets the exact comparison in
// FindNodeByPath succeed.
void TDirTree::InsertDriveNode(const std::string& path) {
    const std::string root = AnsiUpperCase(IncludeTrailingBackslash(path));
    std::size_t at = Count();
    for (std::size_t i = 0; i < Count(); ++i) {
        TDirEntry* entry = EntryOf(&Item(i));
        if (entry && entry->Path > root) {
            at = i;
            break;
        }
    }
    AddDriveNode(root, &at);
}

void TDirTree::DeviceChanged() {
    // The drive level may lose the node being read.
    if (lettingThrough_) {
        deviceChangeDeferred_ = true;
        return;
    }
    {
        Busy busy(updateCount_);
        if (!UpdateDrives()) CheckMediaChange();
    }
    Change(Selected());
    RunDeferred();
}

void TDirTree::CheckMediaChange() {
    for (int i = 25; i >= 0; --i) {
        const char letter = char('A' + i);
        ui::TTreeNode* drive = FindNodeByPath(std::string(1, letter) + ":\\");
        if (!drive) continue;
        if (GetVolumeSerial(letter) == VolumeSerial(letter)) continue;
        // One drive per notification.
        RefreshDrive(*drive);
        return;
    }
}

void TDirTree::Rebuild() {
    const std::string remembered = GetDirectory();
    ReadDrives();
    SetDirectory(remembered);
    // The remembered folder may no longer be reachable in the tree, so its drive is tried next:
    // "C:\Work\Old\" becomes "C:\". The length test keeps "?" out.
    if (Count() > 0 && !Selected() && remembered.size() >= 3) SetDirectory(remembered.substr(0, 3));
    if (Count() == 0 || Selected()) return;
    try {
        // The first drive whose children are already read folders, or the
        // last one.
        ui::TTreeNode* chosen = &Item(0);
        for (;;) {
            ui::TTreeNode* first = chosen->FirstChild();
            const bool readFolder = first && EntryOf(first) && EntryOf(first)->Read;
            ui::TTreeNode* next = chosen->NextSibling();
            // A drive without any child ends the walk too.
            if (!first || readFolder || !next) break;
            chosen = next;
        }
        const char letter = AnsiUpperChar(EntryOf(chosen)->Path[0]);
        const std::string folder = LastFolder(letter);
        SetDirectory(folder);
        // If no folder was remembered, or it is gone, SetDirectory has gone elsewhere or nowhere.
        // The comparison notices this, and the drive itself is selected.
        if (!AnsiSameText(GetDirectory(), folder)) {
            SetSelected(chosen);
            Change(chosen);
        }
    } catch (...) {
        // Whatever goes wrong here leaves the tree as it stands.
    }
}

void TDirTree::WindowCreated() {
    TTreeView::WindowCreated();
    Form().AddDeviceChangeHandler(this, [this] { DeviceChanged(); });
    if (options_.ReadOnStart) ReadDrives();
    if (restorePending_) {
        restorePending_ = false;
        SetDirectory(savedDirectory_);
    } else if (!loaded_) {
        // What a form does once its properties are read.
        loaded_ = true;
        SetDirectory(DirectoryExists(options_.InitialDirectory) ? options_.InitialDirectory
                                                                : platform_.Disks().CurrentDirectory());
    }
    SetAcceptFiles(options_.AcceptDropFiles);
    RunDeferred();
}

void TDirTree::WindowDestroying() {
    SetAcceptFiles(false);
    restorePending_ = true;
    // Has to come before ClearTree, since the path is taken from the selected node's entry.
    savedDirectory_ = GetDirectory();
    ClearTree();
    Form().RemoveDeviceChangeHandler(this);
}

}  // namespace harbex::controls
