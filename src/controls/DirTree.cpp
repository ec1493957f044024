/*
 * Supports a folder tree control: its shell icons, a last folder for each drive letter, and the
 * record behind each node. entries_ owns the records and a node's data pointer only borrows one,
 * so Attach sets both and Deletion drops both. Setting an option to a new value rebuilds the tree
 * or updates the drives; setting the same value does nothing.
 */
#include "controls/DirTree.h"

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace harbex::controls {

TDirTree::TDirTree(ui::TForm& parent, platform::Platform& platform, Options options)
    : TTreeView(parent), platform_(platform), options_(std::move(options)) {
    // The shell's own icons: a folder's closed and open ones come from the
    // Windows folder, which every system has.
    auto& shell = platform_.ShellApi();
    const std::string windows = IncludeTrailingBackslash(platform_.Sys().WindowsDirectory());
    systemImages_ = parent.Application().GetBackend().SharedImageList(shell.SmallSystemImageList(), 16, 16);
    closedFolderIcon_ = shell.SmallIcon(windows, false).iconIndex;
    openFolderIcon_ = shell.SmallIcon(windows, true).iconIndex;
    SetImages(&systemImages_);
    SetReadOnly(true);
    for (int i = 0; i < 26; ++i) lastFolders_[i] = std::string(1, char('A' + i)) + ":\\";
    const std::string current = platform_.Disks().CurrentDirectory();
    if (options_.InitialDirectory.empty()) options_.InitialDirectory = current;
    // A current directory without a drive letter, such as a network path, has to be skipped: Index
    // would turn it into 0 and overwrite the folder of drive A.
    if (!current.empty() && AnsiUpperChar(current[0]) >= 'A' && AnsiUpperChar(current[0]) <= 'Z')
        lastFolders_[Index(current[0])] = current;
}

TDirTree::~TDirTree() {
    // Set before ClearTree, which would otherwise call Change while the control is being
    // destroyed.
    destroying_ = true;
    updateCount_ = 0;
    Form().RemoveDeviceChangeHandler(this);
    ClearTree();
}

std::size_t TDirTree::Index(char letter) {
    const char upper = AnsiUpperChar(letter);
    return upper >= 'A' && upper <= 'Z' ? static_cast<std::size_t>(upper - 'A') : 0;
}

TDirEntry* TDirTree::EntryOf(const ui::TTreeNode* node) {
    return node ? static_cast<TDirEntry*>(node->Data()) : nullptr;
}

void TDirTree::Attach(ui::TTreeNode& node, std::string path, void* userData) {
    auto entry = std::make_unique<TDirEntry>();
    entry->Path = std::move(path);
    entry->UserData = userData;
    // The pointer is taken before the move, which empties entry; the record itself keeps its
    // address, so the node's pointer stays valid.
    node.SetData(entry.get());
    entries_[&node] = std::move(entry);
    if (options_.ShowShareOverlay) ApplyOverlay(node);
}

void TDirTree::Deletion(ui::TTreeNode& node) {
    // The record is gone before OnDeleteItem runs, so a handler must not use a TDirEntry pointer
    // it kept for this node.
    entries_.erase(&node);
    node.SetData(nullptr);
    TTreeView::Deletion(node);
    if (OnDeleteItem) OnDeleteItem(node);
}

void TDirTree::SetNodeIcons(ui::TTreeNode& node, int icon) {
    node.SetImageIndex(icon);
    if (icon == closedFolderIcon_) {
        node.SetSelectedIndex(openFolderIcon_);
    } else if (TDirEntry* entry = EntryOf(&node)) {
        // Other icons have no fixed open form, so the shell is asked by path. That needs the
        // record, so Attach has to come before this call.
        node.SetSelectedIndex(platform_.ShellApi().SmallIcon(entry->Path, true).iconIndex);
    }
    if (OnGetIcon) OnGetIcon(node);
}

void TDirTree::ClearTree() {
    --updateCount_;
    BeginUpdate();
    Clear();
    // Undoes the decrement above but never goes beyond 0, the value at which Change may run.
    updateCount_ = std::min(updateCount_ + 1, 0);
    if (updateCount_ == 0 && !destroying_) Change(Selected());
    EndUpdate();
}

void TDirTree::SetDirTypes(TDirTypes types) {
    if (types == options_.DirTypes) return;
    options_.DirTypes = types;
    Rebuild();
}

void TDirTree::SetGoBelowRecycleBin(bool below) {
    if (below == options_.GoBelowRecycleBin) return;
    options_.GoBelowRecycleBin = below;
    Rebuild();
}

void TDirTree::SetDriveTypes(TDriveTypes types) {
    if (types == options_.DriveTypes) return;
    options_.DriveTypes = types;
    UpdateDrives();
}

int TDirTree::DriveTypeOf(char letter) {
    return platform_.Disks().DriveType(std::string(1, AnsiUpperChar(letter)) + ":\\");
}

bool TDirTree::DirectoryExists(const std::string& path) {
    return platform_.Disks().Exists(StripTrailingBackslash(path));
}

}  // namespace harbex::controls
