// The log and the installation index against the real file system and
// registry: a log written by one run is found and read back by the next.
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "engine/LogHeader.h"
#include "engine/LogWriter.h"
#include "engine/PreviousInstallation.h"
#include "engine/UninstallRegistration.h"
#include "platform/win32/Win32Platform.h"

namespace harbex::engine {
namespace {

using platform::RegRoot;

constexpr const char* kProduct = "HarbexLogWineTest";

// Works on the real temporary folder and registry, so TearDown has to remove whatever a test
// leaves behind. It also runs after a failed assertion.
class LogWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = platform_->Files().TempPath() + "HarbexLogWineTest";
        platform_->Files().CreateDirectory(folder_);
        logPath_ = folder_ + "\\Harbex.log";
    }
    void TearDown() override {
        // The file goes first, because Windows removes a folder only when it is empty.
        platform_->Files().DeleteFile(logPath_);
        platform_->Files().RemoveDirectory(folder_);
        platform_->Reg().DeleteValue(RegRoot::LocalMachine, kInstallationIndexKey, kProduct);
        platform_->Reg().DeleteKey(RegRoot::LocalMachine, std::string(kUninstallListKey) + kProduct);
    }

    std::unique_ptr<platform::Platform> platform_ = platform::CreateWin32Platform();
    std::string folder_, logPath_;
};

// Gives both runs the same product, whose name ties them together in the index. Just the log path
// and the release date differ.
InstallationState& Fill(InstallationState& state, const std::string& logPath, int releaseDate) {
    std::vector<std::string> texts(75, "text");
    // The first welcome line is made from this text, with %s replaced by FullTitle.
    texts[51] = "Installed: %s";
    state.Texts = package::TextTable(std::move(texts));
    state.Product.ProductName = kProduct;
    state.Product.FullTitle = "Ulverin Log Test";
    state.Product.ReleaseDate = releaseDate;
    state.Folders.Named.Add("%APPFOLDER%", {"Application folder", "C:\\Log Test\\", false});
    // Names and targets run in parallel: index 1 is the uninstaller in both, and index 0 stays
    // empty.
    state.Files.Names = {"", "UnHarbex.exe"};
    state.FileTargets = {"", "C:\\windows\\UnHarbex.exe"};
    state.LogFileName = logPath;
    return state;
}

TEST_F(LogWineTest, TheNextRunFindsAndReadsTheLog) {
    {
        // This state ends with the block, so the second run can learn of the first just through
        // disk and registry.
        InstallationState first(platform_->Files(), platform_->Restart());
        Fill(first, logPath_, 37000);
        LogWriter log(platform_->Files(), logPath_);
        WriteLogHeader(log, first);
        // The log lists itself as an installed file. It exists, so it is the one obsolete file
        // found later.
        log.WriteLine(logPath_);
        log.EndSection();
        // Must precede WriteRegistrySection: Fill adds no registry lines, so the three read back
        // below stem from this registration.
        WriteUninstallRegistration(first, platform_->Reg());
        WriteRegistrySection(log, first);
        log.EndSection();
        log.EndSection();
        log.Close();
        EXPECT_EQ(platform_->Reg().ReadString(RegRoot::LocalMachine, std::string(kUninstallListKey) + kProduct,
                                              "UninstallString"),
                  "C:\\windows\\UnHarbex.exe \"" + logPath_ + "\"");
    }

    InstallationState next(platform_->Files(), platform_->Restart());
    // The empty path forces a lookup through the index, and the release is one day newer.
    Fill(next, "", 37001);
    // A different path makes it visible that the logged one wins, without its closing backslash.
    next.Folders.Named[0].Folder.Path = "C:\\Elsewhere";
    auto outcome = PreviousInstallation(next, *platform_, false);
    ASSERT_TRUE(outcome.PreviousLog);
    EXPECT_TRUE(outcome.PreviousLog->Complete());
    EXPECT_EQ(next.LogFileName, logPath_);
    EXPECT_EQ(next.Folders.Named[0].Folder.Path, "C:\\Log Test");
    ASSERT_TRUE(next.ObsoleteFiles);
    EXPECT_EQ(next.ObsoleteFiles->Items(), std::vector<std::string>{logPath_});
    EXPECT_EQ(next.RegistryLogLines.Size(), 3u);
    ASSERT_FALSE(outcome.WelcomeLines.empty());
    EXPECT_EQ(outcome.WelcomeLines[0], "Installed: Ulverin Log Test");
}

// The folder "missing" does not exist and is not created, so the constructor itself throws.
TEST_F(LogWineTest, ALogThatCannotBeCreatedIsReported) {
    EXPECT_THROW(LogWriter(platform_->Files(), folder_ + "\\missing\\Harbex.log"), EHarbex);
}

}  // namespace
}  // namespace harbex::engine
