/*
 * Lets the user choose a folder by typing its path or by picking it in a tree, and keeps the two
 * in step. Typed text is cut back to the part that exists, and the tree goes there while the text
 * stays as typed; a selection in the tree replaces the text with its path. A shared flag,
 * syncing_, keeps either direction from setting off the other.
 */
#include "controls/FolderDialog.h"

namespace harbex::controls {
namespace {

// Removes one backslash at most, so "C:\" becomes "C:".
std::string WithoutTrailingBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

// The part of path + "." up to its last backslash or colon: "C:\A\B" gives
// "C:\A", "C:\A" gives "C:", "C:" gives itself and "Apps" gives "". The dot
// makes a path that ends in a separator its own parent.
std::string ParentOf(const std::string& path) {
    const std::string dotted = path + ".";
    const std::size_t last = dotted.find_last_of("\\:");
    if (last == std::string::npos) return "";
    return WithoutTrailingBackslash(dotted.substr(0, last + 1));
}

}  // namespace

TDirTree::Options TFormDirSel::TreeOptions() {
    TDirTree::Options options;
    options.ReadOnStart = true;
    // Hidden and system folders are no place to install to.
    options.DirTypes = {TDirType::dtArchive, TDirType::dtNormal};
    options.GoBelowRecycleBin = false;
    options.FastLoad = false;
    options.InitialDirectory = "C:\\Program Files";
    // Nothing is installed onto a floppy, a CD or a RAM disk.
    options.DriveTypes = {TDriveType::drtUnknown, TDriveType::drtFixed, TDriveType::drtRemote};
    options.ShowShareOverlay = false;
    options.AcceptDropFiles = false;
    return options;
}

TFormDirSel::TFormDirSel(ui::TApplication& app, platform::Platform& platform)
    : TForm(app),
      Edit(Add<ui::TEdit>()),
      DirTree(Add<TDirTree>(platform, TreeOptions())),
      BtnOK(Add<ui::TButton>()),
      BtnCancel(Add<ui::TButton>()),
      platform_(platform) {
    SetName("FormDirSel");
    SetCaption("Select Folder");
    SetBorderStyle(ui::TBorderStyle::Single);
    SetBorderIcons(ui::TBorderIcons{true, false, false});
    SetPosition(ui::TPosition::ScreenCenter);
    SetClientSize(378, 268);

    Edit.SetName("Edit");
    Edit.SetBounds(7, 7, 365, 21);
    Edit.SetTabOrder(0);
    Edit.OnChange = [this] { EditChange(); };

    DirTree.SetName("DirTree");
    DirTree.SetBounds(7, 35, 365, 197);
    DirTree.SetTabOrder(1);
    DirTree.SetReadOnly(true);
    DirTree.SetHideSelection(false);
    DirTree.OnChange = [this] { DirTreeChange(); };

    BtnOK.SetName("BtnOK");
    BtnOK.SetCaption("OK");
    BtnOK.SetBounds(168, 238, 99, 25);
    BtnOK.SetTabOrder(2);
    BtnOK.SetDefault(true);
    BtnOK.SetModalResult(ui::TModalResult::Ok);

    BtnCancel.SetName("BtnCancel");
    BtnCancel.SetCaption("Cancel");
    BtnCancel.SetBounds(273, 238, 99, 25);
    BtnCancel.SetTabOrder(3);
    BtnCancel.SetCancel(true);
    BtnCancel.SetModalResult(ui::TModalResult::Cancel);
}

void TFormDirSel::SetPath(const std::string& path) {
    Edit.SetText(path);
    // Called directly, so the tree follows whether or not setting the text raises OnChange.
    EditChange();
}

// Climbs until a folder exists: "C:\Apps\New" gives "C:\Apps" if only that is there. The loop also
// ends where ParentOf returns its argument, at "C:" or at an empty path, for which SetDirectory
// goes to the current directory.
std::string TFormDirSel::ExistingPart(std::string path) {
    path = WithoutTrailingBackslash(std::move(path));
    const bool letter = path.size() == 1 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (letter) return path + ":";
    std::string parent = ParentOf(path);
    while (path != parent && !platform_.Disks().Exists(path)) {
        path = parent;
        parent = ParentOf(path);
    }
    return path;
}

void TFormDirSel::EditChange() {
    // Without this guard the tree's selection would write its own path into the edit field and cut
    // off the part of a new folder still being typed.
    if (syncing_) return;
    syncing_ = true;
    try {
        DirTree.SetDirectory(ExistingPart(Edit.Text()));
    } catch (...) {
        // Cleared before the exception goes on, or both handlers would stay silent from then on.
        syncing_ = false;
        throw;
    }
    syncing_ = false;
}

void TFormDirSel::DirTreeChange() {
    if (syncing_) return;
    syncing_ = true;
    // The text gets the tree's trailing backslash, and the flag stops EditChange from sending the
    // tree there again.
    Edit.SetText(DirTree.GetDirectory());
    syncing_ = false;
}

}  // namespace harbex::controls
