// The well-known folders of the computer the installation runs on.
#pragma once

#include <string>

namespace harbex::platform {
class Platform;
}

namespace harbex::folders {

// Absolute paths without a trailing backslash, in the order they are found.
struct KnownFolders {
    std::string WindowsFolder;
    std::string SystemDrive;  // "C:"
    std::string WininitPath;  // WindowsFolder + "\WININIT.INI", for the 9x restart list
    std::string SystemFolder;
    std::string ProgramFilesFolder;
    std::string CommonFilesFolder;
    std::string StartMenuFolder;
    std::string ProgramsMenuFolder;
    std::string StartupFolder;
    std::string DesktopFolder;
    std::string SendToFolder;
    std::string MyDocumentsFolder;
    std::string AppDataFolder;
    std::string LocalAppDataFolder;  // the user's application data that does not roam
    std::string UserProfileFolder;
    std::string ProgramFiles64Folder;  // where 64-bit programs go; ProgramFilesFolder on a 32-bit system
};

// Asks the system and the registry; never fails, every folder has a fallback.
// On the NT family the all-users Start menu, Programs, Startup and desktop
// are preferred whenever they exist, unless the installation is for the
// current user only (perUser): it keeps to that user's own.
KnownFolders DiscoverKnownFolders(platform::Platform& platform, bool perUser = false);

}  // namespace harbex::folders
