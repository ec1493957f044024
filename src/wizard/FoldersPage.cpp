#include "wizard/FoldersPage.h"

#include "common/Paths.h"
#include "engine/ComponentFolders.h"

namespace harbex::wizard {

std::string TrimTypedPath(const std::string& text) {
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

void FoldersPage::Proceed() {
    auto& folders = context_.State.Folders.Named;
    for (std::size_t i = 0; i < rows_.size() && i < folders.Count(); ++i) {
        std::string path = TrimTypedPath(rows_[i].Edit->Text());
        // An empty box keeps the folder where it was.
        if (!path.empty()) folders[i].Folder.Path = path;
    }
    engine::ExpandComponentFolders(context_.State);
    FreeRows();
}

}  // namespace harbex::wizard
