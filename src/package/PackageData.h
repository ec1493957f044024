// What the session keeps from the package: the records the section readers
// fill and the wizard and the installation run work on. The byte layout they
// are read from is documented in Format.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/HarbexTypes.h"

namespace harbex::package {

// Whom the product is installed for and whether it is a 64-bit product:
// the information record's optional fields 18 and 19.
enum class InstallScope { Machine, User, Choice };
struct InstallTarget {
    InstallScope scope = InstallScope::Machine;
    bool x64 = false;
    // Choice: the welcome screen is still to ask; the session settles it
    // (User or Machine) before anything is written.
    bool PerUser() const { return scope == InstallScope::User; }
};

// Three raw bytes after the information record (and identity data).
struct Settings {
    bool advancedEnabled = false;
    bool gradientBackground = false;
    bool backgroundWindowEnabled = false;
};

// The 95-byte background record, field by field.
struct BackgroundRecord {
    std::uint32_t topColour = 0, bottomColour = 0;
    std::uint32_t topShadowColour = 0, bottomShadowColour = 0;
    bool imageTransparent = false, topShadowVisible = false, bottomShadowVisible = false;
    FontRecord topFont, bottomFont;
};

// One folder of a component's tree. Subfolders are kept as (entry text,
// folder) pairs in stored order: a top-level folder's entry text is the
// expansion of its StoredName, a deeper folder's its StoredName.
struct TComponentFolder {
    std::string StoredName;
    bool Shared = false;
    std::string Content;  // the encoded files, shortcuts and internet shortcuts
    std::vector<std::pair<std::string, std::unique_ptr<TComponentFolder>>> Subfolders;
};

struct Component {
    std::string Name;
    std::string Description;
    bool Selected = false;
    bool Selectable = false;
    bool Required = false;
    bool SavedSelection = false;
    bool PreviouslyInstalled = false;
    std::vector<std::uint8_t> Dependencies;  // component indexes, unchecked as read
    std::unique_ptr<TComponentFolder> RootFolder;
};

// The five columns of the file table, one entry per file index, and the
// names (start-up files first, then the stored files).
struct FileTable {
    std::vector<std::string> Names;
    std::vector<std::int32_t> StoredOffset;  // -1 = a start-up file
    std::vector<std::uint32_t> DosDateTime;
    std::vector<std::uint32_t> VersionLs;  // 0xB669FD2E = no version resource
    std::vector<std::uint32_t> VersionMs;
    std::vector<std::uint32_t> Size;
    std::vector<std::uint32_t> Crc32;

    std::size_t Count() const { return Names.size(); }
    bool Valid(std::size_t index) const { return index < Names.size(); }
};

inline constexpr std::uint32_t kNoVersion = 0xB669FD2E;
inline constexpr std::uint16_t kNoFileIndex = 0xFFFF;

struct TFileTypeAction {
    std::string Verb;  // as spelled in the package
    std::uint16_t ProgramFileIndex = kNoFileIndex;
    std::string Arguments;
    // Filled by the run and from a previous log (the file-types phase).
    bool LogOnly = false;
    bool InPreviousLog = false;
    std::string PreviousCommand;
    std::string PreviousLines;  // the action's three lines of the previous log, joined by CR LF
};

struct TFileType {
    bool Register = false;
    bool LogOnly = false;
    std::string Description;
    std::string Extension;
    std::uint16_t IconFileIndex = kNoFileIndex;
    std::uint8_t IconIndex = 0;
    // Lower-case verb and its action, package order.
    std::vector<std::pair<std::string, std::unique_ptr<TFileTypeAction>>> Actions;
    bool InPreviousLog = false;
    std::string PreviousDescription;
    std::string PreviousIcon;
    std::string PreviousLines;

    // "Extension -> Description (verb, verb)"
    std::string DisplayText() const;
};

struct FinishOptions {
    std::uint8_t flags = 0;      // FinishFlags
    bool hasRunProgram = false;  // bit 2
    std::uint16_t runProgramFile = 0;
    std::string runProgramParameters;
};

struct UninstallOptions {
    std::uint16_t mainProgramFile = 0;  // 0 = none
    std::string mainProgramParameters;
    bool uninstallShortcut = false;
};

struct UpdateOptions {
    std::uint8_t flags = 0;  // bit 0 RemoveObsolete, bit 1 UpdateOnly, bit 2 Rollback
    std::uint16_t minimumRelease = 0;
    std::vector<std::string> refusalLines;  // three lines when UpdateOnly

    bool RemoveObsolete() const { return flags & 1; }
    bool UpdateOnly() const { return flags & 2; }
    bool Rollback() const { return flags & 4; }
};

}  // namespace harbex::package
