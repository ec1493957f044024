// setup.exe's launcher on the fake platform: the engine unpacked into a
// private folder, run on the launcher's own file with the options passed
// on, its exit code returned, and nothing left behind; damaged files.
#include "tools/launcher/Launcher.h"

#include <gtest/gtest.h>

#include <sstream>

#include "package/ByteWriter.h"
#include "package/Format.h"
#include "package/LauncherLayout.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::launcher::testing {
namespace {

constexpr const char* kSetup = "C:\\Downloads\\setup.exe";

// A launcher of 256 bytes, the engine, then setup data of 64 bytes.
std::string SetupImage(const std::string& engine, std::uint32_t engineOffset = 256) {
    std::string image(engineOffset, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    package::launcher::WriteRecord(image, engineOffset, static_cast<std::uint32_t>(engine.size()));
    image += engine;
    const std::uint32_t dataOffset = static_cast<std::uint32_t>(image.size());
    package::SetU32(image, package::format::kDataOffsetPosition, dataOffset);
    image += std::string(64, 'D');
    return image;
}

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        for (int i = 0; i < 300; ++i) engine += char(i * 7);
        engine[0] = 'M';
        engine[1] = 'Z';
        fake.Files().MakeFolders("C:\\Downloads");
        fake.Files().MakeFolders("C:\\TEMP");
        fake.Files().PutFile(kSetup, SetupImage(engine));
        fake.Sys().moduleFileName = kSetup;
        fake.Sys().onRun = [this](const platform::fake::FakeSystem::Run& run) {
            copied = Content(run.program);
            copyFolder = run.program.substr(0, run.program.rfind('\\') + 1);
            // The engine asks for its own file to go at the next restart.
            fake.Restart().MoveAtRestart(run.program, "");
            return exitCode;
        };
    }
    std::string Content(const std::string& path) {
        auto in = fake.Files().OpenRead(path);
        std::string bytes(static_cast<std::size_t>(in->Size()), '\0');
        in->Read(bytes.data(), bytes.size());
        return bytes;
    }
    int Run(std::vector<std::string> args) { return RunLauncher(fake, args, errors); }

    platform::fake::FakePlatform fake;
    std::string engine;
    std::string copied, copyFolder;
    std::uint32_t exitCode = 3010;
    std::ostringstream errors;
};

TEST_F(LauncherTest, TheEngineRunsFromAPrivateCopyOnTheLaunchersOwnFile) {
    EXPECT_EQ(Run({"/SILENT", "/Log=C:\\My Logs\\setup.log", "/NoPrompt"}), 3010);
    ASSERT_EQ(fake.Sys().runs.size(), 1u);
    const auto& run = fake.Sys().runs[0];
    EXPECT_EQ(copied, engine);
    EXPECT_EQ(copyFolder, "C:\\TEMP\\hbx-a0a1a2a3a4a5a6a7\\");
    EXPECT_EQ(run.program, copyFolder + "HarbexSetup.exe");
    EXPECT_EQ(run.commandLine, "\"" + run.program +
                                   "\" \"C:\\Downloads\\setup.exe\" /silent /noprompt \"/log=C:\\My Logs\\setup.log\" /launched");
    EXPECT_EQ(fake.Files().privateFolders, (std::vector<std::string>{"C:\\TEMP\\hbx-a0a1a2a3a4a5a6a7"}));
    // Gone afterwards, the engine's own restart request with it.
    EXPECT_FALSE(fake.Files().DirectoryExists(copyFolder));
    EXPECT_TRUE(fake.Restart().PendingDeletions().empty());
    EXPECT_EQ(fake.Dialog().shown.size(), 0u);
}

TEST_F(LauncherTest, OptionsAreOnlyThoseGivenInTheEnginesOrder) {
    Run({"/noprompt"});
    Run({});
    ASSERT_EQ(fake.Sys().runs.size(), 2u);
    const std::string& first = fake.Sys().runs[0].commandLine;
    EXPECT_EQ(first.substr(first.rfind('"') + 1), " /noprompt /launched");
    const std::string& second = fake.Sys().runs[1].commandLine;
    EXPECT_EQ(second.substr(second.rfind('"') + 1), " /launched");
    // A second run takes a folder of its own.
    EXPECT_EQ(fake.Files().privateFolders.size(), 2u);
    EXPECT_NE(fake.Files().privateFolders[0], fake.Files().privateFolders[1]);
}

// What follows the package on the engine's command line.
std::string EngineOptionsOf(const platform::fake::FakeSystem::Run& run) {
    const std::string package = "\"C:\\Downloads\\setup.exe\"";
    return run.commandLine.substr(run.commandLine.find(package) + package.size());
}

TEST_F(LauncherTest, OtherInstallersSilentOptionsAreSilent) {
    for (const char* option : {"/S", "/s", "/VERYSILENT", "/verysilent", "/quiet", "/QUIET", "/qn", "/QN", "/Silent"}) {
        SCOPED_TRACE(option);
        fake.Sys().runs.clear();
        EXPECT_EQ(Run({option, "/noprompt"}), 3010);
        ASSERT_EQ(fake.Sys().runs.size(), 1u);
        EXPECT_EQ(EngineOptionsOf(fake.Sys().runs[0]), " /silent /noprompt /launched");
    }
}

TEST_F(LauncherTest, FolderAndComponentsArePassedOnAsGiven) {
    struct Case {
        std::vector<std::string> args;
        std::string passed;
    };
    const std::vector<Case> cases = {
        {{"/dir=C:\\Custom Notes", "/silent"}, " /silent \"/dir=C:\\Custom Notes\""},
        // A trailing backslash must not escape the closing quote.
        {{"/DIR=D:\\"}, " \"/dir=D:\\\\\""},
        {{"/components=Samples,Extra sounds", "/Dir=E:\\Notes"},
         " \"/dir=E:\\Notes\" \"/components=Samples,Extra sounds\""},
        // No component chosen is a choice too.
        {{"/components="}, " \"/components=\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passed);
        fake.Sys().runs.clear();
        EXPECT_EQ(Run(c.args), 3010);
        ASSERT_EQ(fake.Sys().runs.size(), 1u);
        EXPECT_EQ(EngineOptionsOf(fake.Sys().runs[0]), c.passed + " /launched");
    }
}

TEST_F(LauncherTest, AnUnknownOptionIsNamedAndNothingRuns) {
    for (const char* option : {"/unknown", "-silent", "/dir", "/log=", "C:\\stray.txt"}) {
        SCOPED_TRACE(option);
        fake.Dialog().shown.clear();
        EXPECT_EQ(Run({"/silent", option}), 1639);
        ASSERT_EQ(fake.Dialog().shown.size(), 1u);
        const std::string& text = fake.Dialog().shown[0].text;
        EXPECT_EQ(text.rfind(std::string("Unknown option ") + option + ".", 0), 0u) << text;
        EXPECT_NE(text.find("/components=NAME,NAME"), std::string::npos) << text;
        EXPECT_EQ(fake.Dialog().shown[0].icon, platform::MsgIcon::Error);
    }
    // With /noprompt on the error stream, the list after the named option.
    EXPECT_EQ(Run({"/noprompt", "/bogus", "/other"}), 1639);
    EXPECT_EQ(errors.str().rfind("error: Unknown option /bogus.\nOptions of setup.exe:\n/silent: ", 0), 0u) << errors.str();
    EXPECT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_TRUE(fake.Sys().runs.empty());
    EXPECT_TRUE(fake.Files().privateFolders.empty());
}

TEST_F(LauncherTest, HelpListsTheOptionsAndRunsNothing) {
    for (const char* option : {"/?", "/help", "/HELP"}) {
        SCOPED_TRACE(option);
        fake.Dialog().shown.clear();
        EXPECT_EQ(Run({option}), 0);
        ASSERT_EQ(fake.Dialog().shown.size(), 1u);
        EXPECT_EQ(fake.Dialog().shown[0].text, kOptionsText);
    }
    EXPECT_EQ(Run({"/?", "/noprompt"}), 0);
    EXPECT_NE(errors.str().find("/dir=FOLDER"), std::string::npos) << errors.str();
    EXPECT_TRUE(fake.Sys().runs.empty());
    EXPECT_TRUE(fake.Files().privateFolders.empty());
}

TEST_F(LauncherTest, ACopyStillInUseGoesAtTheRestartWithItsFolder) {
    fake.Sys().onRun = [this](const platform::fake::FakeSystem::Run& run) {
        fake.Files().HoldOpen(run.program);
        copyFolder = run.program.substr(0, run.program.rfind('\\'));
        return 0u;
    };
    EXPECT_EQ(Run({"/silent"}), 0);
    auto pending = fake.Restart().PendingDeletions();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0], copyFolder + "\\HarbexSetup.exe");
    EXPECT_EQ(pending[1], copyFolder);
}

struct DamageCase {
    const char* name;
    std::function<void(std::string& image)> damage;
};

class DamagedSetupTest : public LauncherTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSetupTest, SaysSoAndRunsNothing) {
    std::string image = SetupImage(engine);
    GetParam().damage(image);
    fake.Files().PutFile(kSetup, image);
    EXPECT_EQ(Run({}), 1603);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].text, kDamagedMessage);
    EXPECT_TRUE(fake.Sys().runs.empty());
    EXPECT_TRUE(fake.Files().privateFolders.empty());

    // With /noprompt the message goes to the error stream instead.
    EXPECT_EQ(Run({"/silent", "/noprompt"}), 1603);
    EXPECT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(errors.str(), std::string("error: ") + kDamagedMessage + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSetupTest,
    ::testing::Values(DamageCase{"TheEngineAlone", [](std::string& i) { i = i.substr(256, 300); }},
                      DamageCase{"CutInTheEngine", [](std::string& i) { i.resize(400); }},
                      DamageCase{"CutBeforeTheData", [](std::string& i) { i.resize(256 + 300 + 2); }},
                      DamageCase{"NoRecord", [](std::string& i) { i[40] = 'X'; }},
                      DamageCase{"EngineInsideTheHeaders", [](std::string& i) { i[44] = 100; }},
                      DamageCase{"EngineNotAProgram", [](std::string& i) { i[256] = 'X'; }},
                      DamageCase{"Empty", [](std::string& i) { i.clear(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, AnEngineThatCannotStartIsReportedAndItsCopyRemoved) {
    fake.Sys().runFails = true;
    EXPECT_EQ(Run({"/silent", "/noprompt"}), 1603);
    EXPECT_NE(errors.str().find("could not be started"), std::string::npos) << errors.str();
    EXPECT_TRUE(fake.Files().List("C:\\TEMP").empty());
}

TEST_F(LauncherTest, NoRandomNameNoCopy) {
    fake.Sys().randomFails = true;
    EXPECT_EQ(Run({"/noprompt"}), 1603);
    EXPECT_TRUE(fake.Sys().runs.empty());
    EXPECT_NE(errors.str().find("private folder"), std::string::npos) << errors.str();
}

}  // namespace
}  // namespace harbex::launcher::testing
