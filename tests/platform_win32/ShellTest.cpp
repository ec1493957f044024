#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/Errors.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/probe/Win32Probe.h"
#include "ScratchFolder.h"

namespace harbex::platform::win32 {
namespace {

class ShellTest : public ::testing::Test {
protected:
    std::unique_ptr<Platform> platform = CreateWin32Platform();
    // Needs the platform above it, both when built and when destroyed.
    ScratchFolder scratch{platform->Files()};
};

// Through the desktop's shell where there is one to ask, else as Execute:
// the document is started either way.
TEST_F(ShellTest, ADocumentStartedAsTheUserIsStarted) {
    const std::string marker = scratch / "started.txt";
    scratch.WriteFile("show.cmd", "@echo started > \"" + marker + "\"\r\n");
    platform->ShellApi().ExecuteAsUser(0, "open", scratch / "show.cmd", "", scratch.Path(), ShowCommand::Normal);
    for (int i = 0; i < 200 && !platform->Files().FileExists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(platform->Files().FileExists(marker));
}

TEST_F(ShellTest, SavedShellLinkLoadsBackWithEveryProperty) {
    // Two bytes will do, since the link only refers to the file and nothing starts it.
    scratch.WriteFile("app.exe", "MZ");
    ShellLinkSpec link;
    link.path = scratch / "App.lnk";
    link.target = scratch / "app.exe";
    // The quotes and the space must survive unchanged.
    link.arguments = "/quiet \"x y\"";
    link.description = "The application";
    link.workingFolder = scratch.Path();
    link.iconFile = scratch / "app.exe";
    // Not zero, so an index lost on the way cannot pass as the first icon.
    link.iconIndex = 2;
    platform->ShellApi().CreateShellLink(link);

    auto read = probe::ReadShellLink(link.path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->target, link.target);
    EXPECT_EQ(read->arguments, link.arguments);
    EXPECT_EQ(read->description, link.description);
    EXPECT_EQ(read->workingFolder, link.workingFolder);
    EXPECT_EQ(read->iconFile, link.iconFile);
    EXPECT_EQ(read->iconIndex, 2);

    link.description = "Replaced";
    // Saving to the same path again replaces the link without an error.
    platform->ShellApi().CreateShellLink(link);
    EXPECT_EQ(probe::ReadShellLink(link.path)->description, "Replaced");
}

TEST_F(ShellTest, LinkInAMissingFolderFailsNamingTheFile) {
    ShellLinkSpec link;
    // The folder is never created, so the save itself has to fail.
    link.path = scratch / "no folder\\App.lnk";
    link.target = scratch / "app.exe";
    try {
        platform->ShellApi().CreateShellLink(link);
        FAIL() << "saved into a folder that does not exist";
    } catch (const EHarbex& error) {
        // Compared whole: the message names the link, not its target.
        EXPECT_EQ(error.Message(), "Cannot save " + link.path);
    }
}

}  // namespace
}  // namespace harbex::platform::win32
