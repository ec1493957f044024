#include "folders/InstallFolderCheck.h"

#include <cctype>
#include <cstring>

#include "common/AnsiCase.h"

namespace harbex::folders {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsDeviceName(const std::string& name) {
    // The device is meant whatever extension follows ("CON.txt").
    std::string base = AnsiUpperCase(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

// Why Windows cannot create a folder of this name; empty when it can.
std::string NameFault(const std::string& name) {
    for (char c : name) {
        const bool control = static_cast<unsigned char>(c) < 32;
        if (!control && !std::strchr("<>:\"|?*", c)) continue;
        const std::string shown = control ? "of code " + std::to_string(int(c)) : Quoted(std::string(1, c));
        return "the character " + shown + " is not allowed in a folder name";
    }
    if (IsDeviceName(name)) return Quoted(name) + " is the name of a device";
    if (name.back() == '.' || name.back() == ' ') return "a folder name cannot end in a dot or a blank";
    return std::string();
}

}  // namespace

std::string CheckInstallFolder(const std::string& path, platform::FileSystem& files, platform::Drives& drives) {
    const std::string refused = "The folder " + Quoted(path) + " cannot be used: ";
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'))
        return refused + "it is a network path. Give a folder on a drive, such as C:\\Programs.";
    const bool onDrive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                         (path.size() == 2 || path[2] == '\\' || path[2] == '/');
    if (!onDrive) return refused + "it is not a full path. Give a folder with its drive, such as C:\\Programs.";
    if (path.size() > kMaxInstallFolderLength)
        return refused + "it is " + std::to_string(path.size()) + " characters long, more than the " +
               std::to_string(kMaxInstallFolderLength) + " a folder may have.";
    for (std::size_t begin = 3; begin < path.size();) {
        std::size_t end = path.find_first_of("\\/", begin);
        if (end == std::string::npos) end = path.size();
        if (end > begin) {
            std::string fault = NameFault(path.substr(begin, end - begin));
            if (!fault.empty()) return refused + fault + ".";
        }
        begin = end + 1;
    }

    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    const std::string root = std::string(1, letter) + ":\\";
    if (!(drives.LogicalDrives() & (1u << (letter - 'A'))) || drives.DriveType(root) == platform::kDriveNoRoot)
        return refused + "there is no drive " + std::string(1, letter) + ": on this computer.";
    // The nearest part of the path that exists must be a folder.
    for (std::string part = path; part.size() > 3;) {
        if (auto info = files.Query(part)) {
            if (info->directory) break;
            return refused + Quoted(part) + " is a file, not a folder.";
        }
        const auto slash = part.find_last_of("\\/");
        if (slash == std::string::npos || slash < 2) break;
        part.resize(slash);
    }
    return std::string();
}

}  // namespace harbex::folders
