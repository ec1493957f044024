// Discovery against the real system and registry (run under Wine).
#include <gtest/gtest.h>

#include "common/AnsiCase.h"
#include "folders/KnownFolders.h"
#include "platform/win32/Win32Platform.h"

namespace harbex::folders {
namespace {

TEST(Win32KnownFoldersTest, FindsTheSystemsFolders) {
    auto platform = platform::CreateWin32Platform();
    KnownFolders k = DiscoverKnownFolders(*platform);

    EXPECT_TRUE(AnsiSameText(k.WindowsFolder, "C:\\windows")) << k.WindowsFolder;
    EXPECT_EQ(k.SystemDrive, "C:");
    EXPECT_TRUE(AnsiSameText(k.WininitPath, k.WindowsFolder + "\\WININIT.INI"));
    // The folders the registry names all exist on a set-up system.
    const std::pair<const char*, const std::string*> existing[] = {
        {"SystemFolder", &k.SystemFolder},           {"ProgramFilesFolder", &k.ProgramFilesFolder},
        {"CommonFilesFolder", &k.CommonFilesFolder}, {"ProgramsMenuFolder", &k.ProgramsMenuFolder},
        {"StartMenuFolder", &k.StartMenuFolder},     {"DesktopFolder", &k.DesktopFolder},
        {"MyDocumentsFolder", &k.MyDocumentsFolder}, {"AppDataFolder", &k.AppDataFolder},
    };
    for (const auto& [name, path] : existing) {
        EXPECT_TRUE(platform->Files().DirectoryExists(*path)) << name << " = " << *path;
        EXPECT_NE(path->back(), '\\') << name;
    }
    EXPECT_NE(k.ProgramFilesFolder, "C:\\Program Files") << "expected the registry's value for a 32-bit program";
}

}  // namespace
}  // namespace harbex::folders
