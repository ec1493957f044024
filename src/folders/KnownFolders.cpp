#include "folders/KnownFolders.h"

#include <optional>

#include "common/Paths.h"
#include "folders/FileDrive.h"
#include "platform/Platform.h"

namespace harbex::folders {

namespace {

using platform::RegRoot;

constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Kept by the system for the logged-on user: the profile of the user, not of
// whoever runs a program.
constexpr const char* kUserEnvironmentKey = "Volatile Environment";
// The size of the query buffer: a longer value does not fit and counts as absent.
constexpr std::size_t kValueBuffer = 261;

std::optional<std::string> ReadFolderValue(platform::Registry& reg, RegRoot root, const char* key, const char* name) {
    return reg.ReadString(root, key, name, kValueBuffer);
}

// Replaces target with the value when present; reports whether it did.
bool TakeValue(platform::Registry& reg, RegRoot root, const char* key, const char* name, std::string& target) {
    auto value = ReadFolderValue(reg, root, key, name);
    if (!value) return false;
    // Without a value, target keeps what it held, so callers can put the default there first and
    // ignore the result.
    target = StripTrailingBackslash(*value);
    return true;
}

// An all-users folder counts only when it exists; the check is made on the
// value as stored, trailing backslash included.
void TakeExistingFolder(platform::Platform& platform, const char* name, std::string& target) {
    auto value = ReadFolderValue(platform.Reg(), RegRoot::LocalMachine, kShellFoldersKey, name);
    // A missing value and a missing directory end alike: target keeps the user's folder or the
    // default.
    if (value && platform.Files().DirectoryExists(*value)) target = StripTrailingBackslash(*value);
}

}  // namespace

KnownFolders DiscoverKnownFolders(platform::Platform& platform, bool perUser) {
    KnownFolders k;
    auto& reg = platform.Reg();

    k.WindowsFolder = StripTrailingBackslash(platform.Sys().WindowsDirectory());
    if (k.WindowsFolder.empty()) k.WindowsFolder = "C:\\Windows";
    k.SystemDrive = StripTrailingBackslash(ExtractFileDrive(k.WindowsFolder));
    if (k.SystemDrive.empty()) k.SystemDrive = "C:";
    k.WininitPath = k.WindowsFolder + "\\WININIT.INI";
    k.SystemFolder = StripTrailingBackslash(platform.Sys().SystemDirectory());
    if (k.SystemFolder.empty()) k.SystemFolder = k.WindowsFolder + "\\System";

    k.ProgramFilesFolder = "C:\\Program Files";
    k.CommonFilesFolder = k.ProgramFilesFolder + "\\Common Files";
    if (reg.KeyExists(RegRoot::LocalMachine, kCurrentVersionKey)) {
        TakeValue(reg, RegRoot::LocalMachine, kCurrentVersionKey, "ProgramFilesDir", k.ProgramFilesFolder);
        if (!TakeValue(reg, RegRoot::LocalMachine, kCurrentVersionKey, "CommonFilesDir", k.CommonFilesFolder))
            k.CommonFilesFolder = k.ProgramFilesFolder + "\\Common Files";
    }
    // A 32-bit program reads the 32-bit programs' folder by itself; the
    // 64-bit view names the other one. One view, one folder.
    k.ProgramFiles64Folder = k.ProgramFilesFolder;
    TakeValue(reg.View64(), RegRoot::LocalMachine, kCurrentVersionKey, "ProgramFilesDir", k.ProgramFiles64Folder);

    // The 9x layout below the Windows folder, for whatever the user's shell
    // folders do not name.
    k.StartMenuFolder = k.WindowsFolder + "\\Start Menu";
    k.ProgramsMenuFolder = k.StartMenuFolder + "\\Programs";
    k.StartupFolder = k.ProgramsMenuFolder + "\\StartUp";
    k.DesktopFolder = k.WindowsFolder + "\\Desktop";
    k.SendToFolder = k.WindowsFolder + "\\SendTo";
    // From the drive, not the Windows folder: C:\WINNT gives C:\My Documents.
    k.MyDocumentsFolder = k.SystemDrive + "\\My Documents";
    k.AppDataFolder = k.WindowsFolder + "\\Application Data";
    // The 9x family has no profiles; its users' files live below the Windows folder.
    k.UserProfileFolder = k.WindowsFolder;
    TakeValue(reg, RegRoot::CurrentUser, kUserEnvironmentKey, "USERPROFILE", k.UserProfileFolder);

    if (reg.KeyExists(RegRoot::CurrentUser, kShellFoldersKey)) {
        const RegRoot user = RegRoot::CurrentUser;
        TakeValue(reg, user, kShellFoldersKey, "Start Menu", k.StartMenuFolder);
        if (!TakeValue(reg, user, kShellFoldersKey, "Programs", k.ProgramsMenuFolder))
            k.ProgramsMenuFolder = k.StartMenuFolder + "\\Programs";
        if (!TakeValue(reg, user, kShellFoldersKey, "Startup", k.StartupFolder))
            k.StartupFolder = k.ProgramsMenuFolder + "\\StartUp";
        TakeValue(reg, user, kShellFoldersKey, "Desktop", k.DesktopFolder);
        TakeValue(reg, user, kShellFoldersKey, "SendTo", k.SendToFolder);
        TakeValue(reg, user, kShellFoldersKey, "Personal", k.MyDocumentsFolder);
        TakeValue(reg, user, kShellFoldersKey, "AppData", k.AppDataFolder);
    }
    // Where the system keeps no separate local folder, the roaming one serves.
    k.LocalAppDataFolder = k.AppDataFolder;
    TakeValue(reg, RegRoot::CurrentUser, kShellFoldersKey, "Local AppData", k.LocalAppDataFolder);

    if (!perUser && platform.Sys().Family() == platform::OsFamily::WinNT &&
        reg.KeyExists(RegRoot::LocalMachine, kShellFoldersKey)) {
        TakeExistingFolder(platform, "Common Start Menu", k.StartMenuFolder);
        TakeExistingFolder(platform, "Common Programs", k.ProgramsMenuFolder);
        TakeExistingFolder(platform, "Common Startup", k.StartupFolder);
        TakeExistingFolder(platform, "Common Desktop", k.DesktopFolder);
    }
    return k;
}

}  // namespace harbex::folders
