// The run's work lists: what it installs, built from the folder trees of the
// components it installs, and freed when the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/SortedTextList.h"
#include "engine/InstallationState.h"
#include "package/PackageData.h"

namespace harbex::engine {

struct TFileEntry {
    std::string Path;
    std::uint16_t FileIndex = 0;
    bool Shared = false;
    std::uint8_t Mode = 0;   // 0..3, see InstallFile
    bool Permanent = false;  // never logged, so never uninstalled
    bool Register = false;
};

struct TShortcutEntry {
    std::uint16_t TargetIndex = 0;
    std::uint16_t IconFileIndex = package::kNoFileIndex;
    std::string Path;  // folder prefix + target's name with ".lnk"
    std::string Name;  // when not empty, replaces Path's file name
    std::string Description;
    std::string Arguments;
    std::uint8_t IconIndex = 0;
};

struct TUrlEntry {
    std::string Url;
    std::string Name;
    std::string Path;  // folder prefix + Name + ".url"
    std::uint16_t IconFileIndex = package::kNoFileIndex;
    std::uint8_t IconIndex = 0;
};

struct WorkLists {
    WorkLists() = default;
    // The targets referring to the entries' paths go with them.
    WorkLists(WorkLists&& other) noexcept;
    WorkLists(const WorkLists&) = delete;
    WorkLists& operator=(const WorkLists&) = delete;
    WorkLists& operator=(WorkLists&&) = delete;
    // Hands the entries' paths over to the targets that refer to them.
    ~WorkLists();

    // The entries' paths stay unchanged while targets refers to them; they
    // are handed over when the lists go.
    void TargetsReferred(TargetPaths& targets) { referredBy_ = &targets; }

    std::vector<TFileEntry> FileEntries;  // by file index, equal indexes in the order found
    std::vector<TShortcutEntry> ShortcutEntries;
    std::vector<TUrlEntry> UrlEntries;
    // What the files section holds besides the work list's own files
    // (which the files phase marks): shortcuts, internet shortcuts, files
    // of entries made by the caller.
    SortedTextList LoggedPaths;

private:
    TargetPaths* referredBy_ = nullptr;
};

// Adds a folder's subfolders (first) and then its own content. Every file
// index read from the content is checked against the file table: an entry
// naming a file the table lacks is skipped. FileTargets grows to the table;
// BuildWorkLists sets the targets once every entry is collected.
void CollectFolderEntries(WorkLists& lists, InstallationState& state, std::string prefix,
                          const package::TComponentFolder& folder);

// The components that are selected or required, in package order, then the
// uninstaller (first of all files) and, when asked for, its shortcut.
// state.FileTargets refers to the entries' paths until the lists go.
// Throws EHarbex when the file table is empty (a package without uninstaller).
WorkLists BuildWorkLists(InstallationState& state);

inline constexpr const char* kUninstallerName = "UnHarbex.exe";

}  // namespace harbex::engine
