/*
 * Walks the components' folder trees and decodes each folder's content to find names that would
 * put a file, folder or shortcut somewhere other than its own folder. Collect does the walk and
 * appends one message per bad name; it sends top-level stored paths to FolderPathProblem and the
 * other names to NameProblem, which return the end of a sentence or nullopt. The inspector's list
 * and the throwing check share this walk, so both judge a package alike.
 */
#include "package/EntryNames.h"

#include <variant>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/FormatText.h"
#include "package/FolderContent.h"
#include "package/PackageMessages.h"

namespace harbex::package {
namespace {

// Compares the part before the first dot, in upper case, with the whole of a listed name:
// "con.tar.gz" becomes "CON" and matches, while "COM10" does not.
bool IsDeviceName(std::string_view name) {
    static const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",   "COM2",    "COM3",  "COM4", "COM5",
                                          "COM6", "COM7", "COM8", "COM9", "LPT1",   "LPT2",    "LPT3",  "LPT4", "LPT5",
                                          "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$", "CLOCK$"};
    std::string stem = AnsiUpperCase(name.substr(0, name.find('.')));
    // "NUL .txt" is NUL too: the system drops blanks before the extension.
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (const char* device : devices)
        if (stem == device) return true;
    return false;
}

// Goes depth first, so problems in subfolders come before those of the folder's own entries, and
// this order decides which one CheckInstalledNames throws. topLevel is true only for a component's
// root, whose direct children may hold paths of several parts; further down, a backslash in a name
// is itself a problem.
void Collect(const TComponentFolder& folder, bool topLevel, const FileTable& files, std::size_t startupCount,
             std::vector<std::string>& problems) {
    auto check = [&](const std::string& name, const char* what) {
        if (auto problem = NameProblem(name, NameRules::Engine))
            problems.push_back(FormatTextWith(messages::kBadName, name, std::string(what) + " " + *problem));
    };
    for (const auto& [text, child] : folder.Subfolders) {
        if (!child) continue;
        if (topLevel) {
            if (auto problem = FolderPathProblem(child->StoredName))
                problems.push_back(FormatTextWith(messages::kBadName, child->StoredName, "a folder path " + *problem));
        } else if (!child->StoredName.empty()) {
            // An empty name adds nothing to its parent's path: the folder is
            // its parent, where the repeated separator is run together.
            check(child->StoredName, "a folder name");
        }
        Collect(*child, false, files, startupCount, problems);
    }
    for (const auto& entry : DecodeFolderContent(folder.Content).entries) {
        if (const auto* file = std::get_if<ContentFile>(&entry)) {
            // Start-up files are not checked here, and an index past the end of the table has no
            // name to look up.
            if (file->fileIndex >= startupCount && file->fileIndex < files.Names.size())
                check(files.Names[file->fileIndex], "a file name");
        } else if (const auto* link = std::get_if<ContentShortcut>(&entry)) {
            if (!link->name.empty()) check(link->name, "a shortcut name");
        } else if (const auto* url = std::get_if<ContentInternetShortcut>(&entry)) {
            check(url->name, "an internet shortcut name");
        }
    }
}

}  // namespace

// The result completes a phrase such as "a file name", so it starts with a verb. Only the first
// problem found is given, and the empty test must stay ahead of name.back() below, which needs at
// least one character.
std::optional<std::string> NameProblem(std::string_view name, NameRules rules) {
    if (name.empty()) return std::string("is empty");
    if (name == "." || name == "..") return std::string("names a folder, not an entry of it");
    for (char c : std::string_view("\\/:"))
        if (name.find(c) != std::string_view::npos) return "holds \"" + std::string(1, c) + "\"";
    if (IsDeviceName(name)) return std::string("is the name of a device");
    if (rules == NameRules::Builder) {
        // Unsigned, so that ANSI bytes from 128 up do not turn negative and count as control
        // characters.
        for (unsigned char c : name)
            if (c < 32 || std::string_view("*?\"<>|").find(char(c)) != std::string_view::npos)
                return c < 32 ? std::string("holds a control character") : "holds \"" + std::string(1, char(c)) + "\"";
        // Windows stores the name without them, while the log keeps them.
        if (name.back() == '.' || name.back() == ' ') return std::string("ends with a dot or a blank");
        if (name.size() > 255) return std::string("is longer than 255 characters");
    }
    return std::nullopt;
}

// For "%X%\a\..\b" the scan starts at index 3, just past the placeholder, meets an empty part,
// then "a", and returns at "..".
std::optional<std::string> FolderPathProblem(std::string_view storedPath) {
    std::size_t start = 0;
    if (!storedPath.empty() && storedPath[0] == '%') {
        const std::size_t close = storedPath.find('%', 1);
        start = close == std::string_view::npos ? storedPath.size() : close + 1;
    }
    while (start < storedPath.size()) {
        std::size_t end = storedPath.find('\\', start);
        if (end == std::string_view::npos) end = storedPath.size();
        std::string_view part = storedPath.substr(start, end - start);
        if (part == "." || part == "..") return "names \"" + std::string(part) + "\"";
        start = end + 1;
    }
    return std::nullopt;
}

std::vector<std::string> InstalledNameProblems(const std::vector<Component>& components, const FileTable& files,
                                               std::size_t startupCount) {
    std::vector<std::string> problems;
    for (const auto& component : components)
        if (component.RootFolder) Collect(*component.RootFolder, true, files, startupCount, problems);
    return problems;
}

void CheckInstalledNames(const std::vector<Component>& components, const FileTable& files, std::size_t startupCount) {
    auto problems = InstalledNameProblems(components, files, startupCount);
    if (!problems.empty()) throw EHarbex(problems.front());
}

}  // namespace harbex::package
