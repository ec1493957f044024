/*
 * Shows a row for each named folder and takes the typed paths back in two passes. Proceed first
 * trims and checks them, stopping at the first refusal with the page still open, and only then
 * stores them and expands the components' folders.
 */
#include "wizard/FoldersPage.h"

#include <algorithm>

#include "common/Paths.h"
#include "engine/ComponentFolders.h"
#include "folders/InstallFolderCheck.h"

namespace harbex::wizard {

std::string TrimTypedPath(const std::string& text) {
    // Without the cast, a byte above 127, as in an accented letter, could count as negative and be
    // trimmed as a blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    std::string path = CollapseSeparators(text.substr(begin, end - begin));
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

bool FoldersPage::Enter(PageId) {
    form_.RowTop = form_.LabelIdentity.Top();
    form_.RowLeft = form_.ClientWidth() / 3;
    form_.RowWidth = form_.ClientWidth() - form_.RowLeft - 7;
    auto& folders = context_.State.Folders.Named;
    rows_.clear();
    for (std::size_t i = 0; i < folders.Count(); ++i) {
        TFormSetup::EditRow row = form_.AddBrowseRow(folders[i].Folder.Caption);
        row.Edit->SetText(folders[i].Folder.Path);
        // Captures the index, not the row: the local row is gone by the time of the click, and
        // rows_ may move its elements as it grows.
        row.Browse->OnClick = [this, i] {
            auto& entry = context_.State.Folders.Named[i].Folder;
            if (context_.BrowseFolder) context_.BrowseFolder(entry, *rows_[i].Edit);
        };
        rows_.push_back(row);
    }
    return true;
}

void FoldersPage::FreeRows() {
    for (auto& row : rows_) form_.FreeRow(row);
    rows_.clear();
}

void FoldersPage::Back() {
    FreeRows();  // what was typed goes with them
}

bool FoldersPage::Proceed() {
    auto& folders = context_.State.Folders.Named;
    // The smaller of the two counts keeps the index valid in both lists.
    const std::size_t count = std::min(rows_.size(), folders.Count());
    std::vector<std::string> paths(count);
    for (std::size_t i = 0; i < count; ++i) {
        paths[i] = TrimTypedPath(rows_[i].Edit->Text());
        // An empty box keeps the folder where it was.
        if (paths[i].empty()) continue;
        // Checked here, where the user can still change it: the run would
        // fail only after creating the folders above it.
        const std::string refusal =
            folders::CheckInstallFolder(paths[i], context_.Platform.Files(), context_.Platform.Disks());
        if (refusal.empty()) continue;
        context_.Platform.Dialog().MessageBox(
            {form_.Handle(), refusal, form_.Caption(), platform::MsgButtons::Ok, platform::MsgIcon::Warning});
        rows_[i].Edit->SetFocus();
        return false;
    }
    // Kept apart from the checks so that a refusal in the third row leaves the first two folders
    // unchanged too. The expansion below needs the new paths in place.
    for (std::size_t i = 0; i < count; ++i)
        if (!paths[i].empty()) folders[i].Folder.Path = paths[i];
    engine::ExpandComponentFolders(context_.State);
    FreeRows();
    return true;
}

}  // namespace harbex::wizard
