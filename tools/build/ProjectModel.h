// A project as its file describes it, after parsing and before any input
// file is read. Texts are already Windows-1252; every item that can be
// wrong in a later step keeps the place in the project file it came from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/HarbexTypes.h"
#include "package/PackageData.h"

namespace harbex::build {

struct Where {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// A path of the project: relative to the project file's folder.
struct SourcePath {
    std::string text;  // as written (UTF-8)
    Where where;
};

// A file named by where it is installed ("%APPFOLDER%\Bin\tool.exe") or,
// when the name is unique in the package, by its name alone.
struct FileRef {
    std::string text;
    Where where;
};

enum class OverwriteMode : std::uint8_t { Always = 0, Older = 1, Never = 2, NeverKeep = 3 };

struct ProjectFile {
    SourcePath source;     // a file, a pattern with * and ?, or a tree (RecursiveSources.h)
    bool literal = false;  // source is one file's path, whatever characters it holds
    std::string name;      // installed name; empty = the source's own name
    std::uint8_t mode = 1;
    bool permanent = false;
    bool registerFile = false;
};

struct ProjectShortcut {
    FileRef target;
    std::string name, description, arguments;
    std::uint8_t iconIndex = 0;
    std::optional<FileRef> icon;
    Where where;
};

struct ProjectUrl {
    std::string url, name;
    std::uint8_t iconIndex = 0;
    std::optional<FileRef> icon;
    Where where;
};

struct ProjectFolder {
    std::string name;  // top level: a path with a placeholder; below it, one folder name
    Where where;
    std::vector<ProjectFile> files;
    std::vector<ProjectShortcut> shortcuts;
    std::vector<ProjectUrl> urls;
    std::vector<ProjectFolder> folders;
};

struct ProjectComponent {
    std::string name, description;
    bool selected = true;
    bool selectable = true;
    std::vector<std::pair<std::string, Where>> depends;
    std::vector<ProjectFolder> folders;
    Where where;
};

struct RegistryValue {
    enum class Kind { Text, Number, Binary, RecordOnly } kind = Kind::Text;
    std::string name;  // "(Default)" for the key's default value
    std::string text;
    std::uint32_t number = 0;
    std::string binary;
    Where where;
};

struct RegistryKey {
    std::string root;               // HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE
    std::vector<std::string> path;  // subkeys below the root
    bool wholeKey = false;
    std::vector<RegistryValue> values;
    Where where;
};

struct ProjectAction {
    std::string verb;
    std::optional<FileRef> program;
    std::string arguments;
    Where where;
};

struct ProjectFileType {
    bool registerType = true;
    std::string description, extension;
    std::optional<FileRef> icon;
    std::uint8_t iconIndex = 0;
    std::vector<ProjectAction> actions;
    Where where;
};

struct ProjectBackground {
    std::uint32_t topColour = 0x800000, bottomColour = 0;  // dark blue to black
    std::uint32_t topShadowColour = 0, bottomShadowColour = 0;
    bool imageTransparent = false, topShadowVisible = true, bottomShadowVisible = true;
    FontRecord topFont{"Arial", 0xFFFFFF, 28, 3};
    FontRecord bottomFont{"Arial", 0xFFFFFF, 12, 0};
    std::string topText, bottomText;
    std::optional<SourcePath> image;
};

struct Project {
    std::filesystem::path file;     // the project file itself
    std::filesystem::path baseDir;  // its folder
    bool parsed = false;            // false: the file is no TOML; nothing else is filled

    std::string publisherName, publisherUrl, productName, productUrl, productVersion, infoLine;
    int releaseDate = 0;  // days since 30 December 1899
    Where productWhere;

    std::optional<SourcePath> icon, readme, licence, supportLibrary;

    std::string appFolder, appCommonFolder, appMenu;
    Where foldersWhere;
    std::vector<std::string> extraPlaceholders;  // supplied by the support library

    std::uint8_t identityFlags = 0;
    std::string identityKeyPath;

    bool advancedEnabled = false, gradientBackground = false;
    std::optional<ProjectBackground> background;  // present = the background window is on

    std::vector<ProjectComponent> components;
    std::vector<RegistryKey> registry;
    std::vector<ProjectFileType> fileTypes;

    std::uint8_t finishFlags = 0x80;
    std::optional<FileRef> runProgram;
    std::string runParameters;

    std::optional<FileRef> mainProgram;
    std::string mainParameters;
    bool uninstallShortcut = true;

    std::uint8_t updateFlags = 0;
    std::uint16_t minimumRelease = 0;
    std::vector<std::string> refusalLines;

    package::InstallTarget target;  // [package] scope and arch
    Where scopeWhere;

    std::int32_t spanSize = 0;
    int level = 9;
    std::optional<SourcePath> uninstaller;

    std::vector<std::string> texts;  // all kTextCount, defaults and overrides merged
    std::vector<Where> textWhere;    // where each overriding text came from (line 0 = default)
};

}  // namespace harbex::build
