/*
 * Keeps the named folders in the order they were added and upper-cases keys both when adding and
 * when searching, so case makes no difference. AddInstallFoldersText fills the list from a text of
 * key, caption and path fields, each ended by "|".
 */
#include "folders/InstallFolders.h"

#include <utility>

#include "common/AnsiCase.h"
#include "common/Paths.h"

namespace harbex::folders {

// A key already present is not replaced: the new entry is appended, and Find goes on returning the
// earlier one.
TSpecialFolder& InstallFolders::Add(const std::string& key, TSpecialFolder folder) {
    entries_.push_back(Entry{AnsiUpperCase(key), std::move(folder)});
    return entries_.back().Folder;
}

TSpecialFolder* InstallFolders::Find(const std::string& key) {
    const std::string wanted = AnsiUpperCase(key);
    for (auto& entry : entries_)
        if (entry.Key == wanted) return &entry.Folder;
    return nullptr;
}

const TSpecialFolder* InstallFolders::Find(const std::string& key) const {
    // The cast only reuses the search above, which changes no entry.
    return const_cast<InstallFolders*>(this)->Find(key);
}

namespace {

// Takes the field up to the next "|" and removes it with its "|"; without a
// "|" the field is the rest of the text.
std::string TakeField(const std::string& text, std::size_t& pos) {
    auto bar = text.find('|', pos);
    std::string field = text.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
    pos = bar == std::string::npos ? text.size() : bar + 1;
    return field;
}

}  // namespace

void AddInstallFoldersText(InstallFolders& folders, const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        TSpecialFolder& folder = folders.Add(TakeField(text, pos));
        folder.Caption = TakeField(text, pos);
        std::string path = TakeField(text, pos);
        // From "%DOCS%|Documents|*C:\Docs\|" the star sets Shared and is removed, leaving the path
        // "C:\Docs".
        if (!path.empty() && path[0] == '*') {
            folder.Shared = true;
            path.erase(0, 1);
        }
        folder.Path = StripTrailingBackslash(path);
    }
}

}  // namespace harbex::folders
