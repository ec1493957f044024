// The session's named folders: "%APPFOLDER%" and its kin.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace harbex::folders {

// One named folder, shown as a row of the advanced page.
struct TSpecialFolder {
    std::string Caption;
    std::string Path;     // after preparation an absolute path without trailing backslash
    bool Shared = false;  // files below it are counted as shared files
};

// Named folders in the order they were added, which is also the order of the
// advanced page's rows. Keys are placeholders with both percent signs, kept
// upper case; duplicates are allowed and a lookup finds the first.
// Entries never move once added, so references to them stay valid.
class InstallFolders {
public:
    struct Entry {
        std::string Key;
        TSpecialFolder Folder;
    };

    // Adds under the upper-cased key and returns the new entry's folder.
    TSpecialFolder& Add(const std::string& key, TSpecialFolder folder = {});

    // First entry whose key matches without regard to case; nullptr if none.
    TSpecialFolder* Find(const std::string& key);
    const TSpecialFolder* Find(const std::string& key) const;

    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    Entry& operator[](std::size_t index) { return entries_.at(index); }
    const Entry& operator[](std::size_t index) const { return entries_.at(index); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::deque<Entry> entries_;
};

// Appends the entries of a support library's folder list,
// "%KEY%|Caption|[*]Path|" repeated. A last entry cut short takes the rest of
// the text as the field it stops in; the fields it lacks stay empty.
void AddInstallFoldersText(InstallFolders& folders, const std::string& text);

}  // namespace harbex::folders
