// setup.exe's launcher on the fake platform: the engine unpacked into a
// private folder, run on the launcher's own file with the options passed
// on, its exit code returned, and nothing left behind; damaged files.
#include "tools/launcher/Launcher.h"
#include "tools/launcher/PlatformAdapter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <sstream>

#include "common/Errors.h"
#include "common/ExitCodes.h"
#include "package/ByteWriter.h"
#include "package/Crc32.h"
#include "package/Format.h"
#include "package/LauncherLayout.h"
#include "package/writer/PackageWriter.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::launcher::testing {
namespace {

// The launcher finds its own data through this path: the fixture stores the setup image here and
// gives the same path as the running module's file name. The elevation tests also compare against
// it to tell setup.exe started again from a run of the engine's copy.
constexpr const char* kSetup = "C:\\Downloads\\setup.exe";

// The engine as the builder stores it.
std::string Deflated(const std::string& bytes) {
    z_stream stream{};
    // Negative window bits ask zlib for a raw deflate stream, without its header and checksum, so
    // the package's own CRC has to vouch for the content.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for this input, so one deflate call with Z_FINISH
    // completes the stream and no output loop is needed. The string is then cut to total_out,
    // because spare zeros would count as stored engine bytes in the image.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A launcher of 256 bytes, the engine deflated, then the setup data of a
// small package with one stored file.
std::string SetupImage(const std::string& engine, std::uint32_t engineOffset = 256,
                       package::launcher::Scope scope = package::launcher::Scope::Machine) {
    // The stub is zeros up to engineOffset, so the deflated engine appended to it starts exactly
    // at the offset written into the record. With the default, the engine begins at byte 256 and
    // the setup data at 256 plus the stored size.
    std::string stub(engineOffset, '\0');
    stub[0] = 'M';
    stub[1] = 'Z';
    // The record takes both sizes, that of the deflated bytes and that of the engine they inflate
    // to, while the CRC is taken over the engine before deflating. A change to the stored bytes
    // therefore shows only once they are inflated.
    const std::string stored = Deflated(engine);
    package::launcher::WriteRecord(stub, engineOffset, static_cast<std::uint32_t>(stored.size()),
                                   static_cast<std::uint32_t>(engine.size()), package::Crc32Of(engine));
    package::launcher::WriteScope(stub, scope);
    package::PackageSpec spec;
    spec.stub = stub + stored;
    spec.info[2] = "Tidy";
    spec.storedFiles.push_back({"uninstall.exe", std::string(5000, 'U')});
    std::string image = package::WritePackage(spec).volumes[0];
    // The end of the setup data is known only once the whole package is written, so it is patched
    // into the finished image. Four bytes replace four, which keeps the size just recorded true.
    image.replace(package::launcher::kSetupEndOffset, 4, package::launcher::SetupEndBytes(image.size()));
    return image;
}

// The fixture puts a complete setup.exe on the fake platform, and the onRun hook stands in for the
// engine's process. Tests change the fake, the hook or exitCode first and then call Run; the hook
// reads the members when it is called, so a later assignment still counts.
class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        // A DOS header leading to the PE signature at 0x40.
        for (int i = 0; i < 300; ++i) engine += char(i * 7);
        // The filler comes first and the signatures overwrite parts of it, leaving the engine at
        // 300 bytes. The damage cases depend on that length and on the PE offset of 0x40 stored at
        // 0x3C.
        engine.replace(0, 2, "MZ");
        package::SetU32(engine, 0x3C, 0x40);
        engine.replace(0x40, 4, std::string("PE\0\0", 4));
        fake.Files().MakeFolders("C:\\Downloads");
        fake.Files().MakeFolders("C:\\TEMP");
        fake.Files().PutFile(kSetup, SetupImage(engine));
        fake.Sys().moduleFileName = kSetup;
        // The copy has to be read while the engine "runs", since the launcher deletes it before
        // Run returns. copyFolder keeps its trailing backslash here; the tests that install their
        // own hook store it without one.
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
    // Each call makes a new adapter over the same fake, so files, recorded runs and dialogs carry
    // over from one call to the next within a test. The text in errors accumulates too.
    int Run(std::vector<std::string> args) {
        PlatformAdapter platform(fake, errors);
        return RunLauncher(platform, args);
    }

    platform::fake::FakePlatform fake;
    std::string engine;
    std::string copied, copyFolder;
    std::uint32_t exitCode = 3010;
    std::ostringstream errors;
};

TEST_F(LauncherTest, TheEngineRunsFromAPrivateCopyOnTheLaunchersOwnFile) {
    // The options come in mixed case and with /Log before /NoPrompt; the command line below has
    // them in lower case and in the engine's fixed order, with the log path's own spelling kept.
    EXPECT_EQ(Run({"/SILENT", "/Log=C:\\My Logs\\setup.log", "/NoPrompt"}), 3010);
    ASSERT_EQ(fake.Sys().runs.size(), 1u);
    const auto& run = fake.Sys().runs[0];
    EXPECT_EQ(copied, engine);
    EXPECT_EQ(copyFolder, "C:\\TEMP\\hbx-a0a1a2a3a4a5a6a7\\");
    EXPECT_EQ(run.program, copyFolder + "HarbexSetup.exe");
    EXPECT_EQ(run.commandLine,
              "\"" + run.program +
                  "\" \"C:\\Downloads\\setup.exe\" /silent /noprompt \"/log=C:\\My Logs\\setup.log\" /launched");
    // The fake's list of private folders is a record of what was made, not of what exists: it
    // still names the folder that the next check finds deleted.
    EXPECT_EQ(fake.Files().privateFolders, (std::vector<std::string>{"C:\\TEMP\\hbx-a0a1a2a3a4a5a6a7"}));
    // Gone afterwards, the engine's own restart request with it.
    EXPECT_FALSE(fake.Files().DirectoryExists(copyFolder));
    EXPECT_TRUE(fake.Restart().PendingDeletions().empty());
    EXPECT_EQ(fake.Dialog().shown.size(), 0u);
}

TEST_F(LauncherTest, WhileTheEngineRunsItsCopyIsHeldAndTheRestartWouldClearItAway) {
    bool written = true, deleted = true;
    std::vector<std::string> pending;
    // This hook replaces the fixture's, so copied stays empty and the engine makes no restart
    // request of its own. What is pending during the run can only come from the launcher.
    fake.Sys().onRun = [&](const platform::fake::FakeSystem::Run& run) {
        try {
            fake.Files().CreateFile(run.program)->Write("x", 1);
        } catch (const EHarbex&) {
            written = false;
        }
        // The rename is tried only if the delete was refused, so deleted stays false only when
        // both fail. A rename would be enough to put another file under the program's name.
        deleted = fake.Files().DeleteFile(run.program) || fake.Files().MoveFile(run.program, run.program + ".old");
        pending = fake.Restart().PendingDeletions();
        copyFolder = run.program.substr(0, run.program.rfind('\\'));
        // Something else lands in the folder meanwhile.
        fake.Files().PutFile(copyFolder + "\\planted.dll", "x");
        fake.Files().PutFile(copyFolder + "\\sub\\more.txt", "x");
        return 0u;
    };
    EXPECT_EQ(Run({"/silent"}), 0);
    EXPECT_FALSE(written);
    EXPECT_FALSE(deleted);
    // A launcher ended now would leave both to the next restart.
    EXPECT_EQ(pending, (std::vector<std::string>{copyFolder + "\\HarbexSetup.exe", copyFolder}));
    // The launcher has to clear the folder with everything in it, the two foreign files and the
    // subfolder included; removing only its own copy would leave a folder that is not empty. Its
    // restart requests must then be withdrawn as well.
    EXPECT_FALSE(fake.Files().DirectoryExists(copyFolder));
    EXPECT_TRUE(fake.Files().List("C:\\TEMP").empty());
    EXPECT_TRUE(fake.Restart().PendingDeletions().empty());
}

// Another program of the user that watches the temporary folder and acts
// on the copy as soon as the launcher has written it.
struct RaceCase {
    const char* name;
    // The hook counts this down and stops at 0. Starting from -1 it moves away from 0, so every
    // copy is reached and the launcher has to give up by itself.
    int meddlings;  // how many copies it gets at; -1: every one
    bool holdOpen;  // keeps the copy open instead of overwriting it
    int exitCode;
    bool sameLength = false;  // overwrites it with a program as long as the engine
};

class CopyRaceTest : public LauncherTest, public ::testing::WithParamInterface<RaceCase> {};

// The hook fires when a writer closes a file, which is the gap between writing the copy and
// running it. The launcher must notice the change, drop that copy and try again in a new folder,
// and after repeated failures end with 1603.
TEST_P(CopyRaceTest, OnlyTheEnginesOwnBytesAreRun) {
    int left = GetParam().meddlings;
    std::vector<std::string> seen;
    fake.Files().Store()->onWriterClosed = [&](const std::string& path) {
        if (left == 0) return;
        --left;
        seen.push_back(path);
        if (GetParam().holdOpen) {
            fake.Files().HoldOpen(path);
        } else if (GetParam().sameLength) {
            std::string ours = engine;
            // One flipped bit at byte 200 leaves the length, the MZ mark and the PE signature at
            // 0x40 as they were, so only a comparison of the content can tell this program from
            // the engine.
            ours[200] = static_cast<char>(ours[200] ^ 1);
            fake.Files().PutFile(path, ours);
        } else {
            fake.Files().PutFile(path, "MZ not ours");
        }
    };
    EXPECT_EQ(Run({"/silent", "/noprompt"}), GetParam().exitCode) << errors.str();
    // When a run took place, the fixture's hook has stored the bytes that were in the file at that
    // moment. Checking the file after Run would be too late, as it is gone by then.
    for (const auto& run : fake.Sys().runs) EXPECT_EQ(copied, engine) << run.program;
    if (GetParam().exitCode == 1603) {
        EXPECT_TRUE(fake.Sys().runs.empty());
        EXPECT_NE(errors.str().find("Another program changed the setup engine's copy"), std::string::npos)
            << errors.str();
    } else {
        EXPECT_EQ(fake.Sys().runs.size(), 1u);
    }
    // Each attempt had a folder of its own; none is left but what is held.
    EXPECT_EQ(fake.Files().privateFolders.size(), seen.size() + (GetParam().exitCode == 1603 ? 0 : 1));
    // A copy that is held open cannot be deleted, so its folder may remain and only the
    // overwriting cases are checked for leftovers.
    if (!GetParam().holdOpen) {
        for (const std::string& folder : fake.Files().privateFolders)
            EXPECT_FALSE(fake.Files().DirectoryExists(folder)) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyRaceTest,
                         ::testing::Values(RaceCase{"OverwrittenOnce", 1, false, 3010},
                                           RaceCase{"OverwrittenAlways", -1, false, 1603},
                                           RaceCase{"HeldOpenOnce", 1, true, 3010},
                                           RaceCase{"HeldOpenAlways", -1, true, 1603},
                                           RaceCase{"OverwrittenOnceAsLong", 1, false, 3010, true},
                                           RaceCase{"OverwrittenAlwaysAsLong", -1, false, 1603, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
    // Unsigned, because a process that crashes ends with its exception code: 0xC0000005, an access
    // violation, is 3221225477 and does not fit a positive int.
    std::uint32_t engine;
    int launcher;
};

class ExitCodeTest : public LauncherTest, public ::testing::WithParamInterface<ExitCase> {};

// What the engine may return passes through; an engine ended from outside
// (TerminateProcess's code, a crash's exception) fails the installation.
TEST_P(ExitCodeTest, OnlyTheDocumentedCodesPassThrough) {
    // The fixture's hook returns this member when the launcher runs the engine, so it must be set
    // before Run. Codes off the launcher's list, such as 1 and 1610, come back as 1603.
    exitCode = GetParam().engine;
    EXPECT_EQ(Run({"/silent"}), GetParam().launcher);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitCodeTest,
                         ::testing::Values(ExitCase{0, 0}, ExitCase{3010, 3010}, ExitCase{1602, 1602},
                                           ExitCase{1618, 1618}, ExitCase{1619, 1619}, ExitCase{1625, 1625},
                                           ExitCase{1639, 1639}, ExitCase{1642, 1642}, ExitCase{1, 1603},
                                           ExitCase{1610, 1603}, ExitCase{0xC0000005u, 1603}),
                         [](const auto& info) { return "Engine" + std::to_string(info.param.engine); });

struct TempCase {
    const char* name;
    // Applied to the fake after the fixture has set up a usable C:\TEMP, so each case spoils only
    // the one thing it is about.
    std::function<void(platform::fake::FakePlatform&)> arrange;
    const char* says;
};

class TempFolderTest : public LauncherTest, public ::testing::WithParamInterface<TempCase> {};

TEST_P(TempFolderTest, ATemporaryFolderThatCannotServeIsNamedWithTheReason) {
    GetParam().arrange(fake);
    // /noprompt sends the message to the error stream, where the reason can be searched for;
    // without it the text would go to a dialog.
    EXPECT_EQ(Run({"/noprompt"}), 1603);
    EXPECT_TRUE(fake.Sys().runs.empty());
    EXPECT_NE(errors.str().find(GetParam().says), std::string::npos) << errors.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TempFolderTest,
    ::testing::Values(TempCase{"PathTooLong",  // TEMP of 254 characters
                               [](platform::fake::FakePlatform& f) {
                                   // The folder is really made, so its length is the only
                                   // obstacle. The path has 3 + 250 characters, 254 with a closing
                                   // backslash, and the launcher's folder name adds 20, which
                                   // gives 274 and passes MAX_PATH, 260.
                                   f.Files().MakeFolders("C:\\" + std::string(250, 'T'));
                                   f.Files().SetTempPath("C:\\" + std::string(250, 'T'));
                               },
                               "The filename or extension is too long."},
                      TempCase{"Denied", [](platform::fake::FakePlatform& f) { f.Files().DenyWrites("C:\\TEMP"); },
                               "could not make a private folder in C:\\TEMP\\: Access is denied."},
                      TempCase{"ADevice",
                               [](platform::fake::FakePlatform& f) { f.Files().SetTempPath("\\\\.\\NUL\\"); },
                               "temporary folder: TEMP names a device. Set TEMP to a folder."},
                      TempCase{"AFile",
                               [](platform::fake::FakePlatform& f) {
                                   // The path exists but is a file, which a check for mere
                                   // existence would let through. The message shows it with the
                                   // backslash the launcher adds to the temporary path.
                                   f.Files().PutFile("C:\\TEMP\\file", "");
                                   f.Files().SetTempPath("C:\\TEMP\\file");
                               },
                               "temporary folder: \"C:\\TEMP\\file\\\" is no folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, OptionsAreOnlyThoseGivenInTheEnginesOrder) {
    Run({"/noprompt"});
    Run({});
    ASSERT_EQ(fake.Sys().runs.size(), 2u);
    const std::string& first = fake.Sys().runs[0].commandLine;
    // Neither run has a quoted option, so the last quotation mark closes the package path and
    // everything after it is options. Tests with /dir or /log cannot cut here and use
    // EngineOptionsOf instead.
    EXPECT_EQ(first.substr(first.rfind('"') + 1), " /noprompt /launched");
    const std::string& second = fake.Sys().runs[1].commandLine;
    EXPECT_EQ(second.substr(second.rfind('"') + 1), " /launched");
    // A second run takes a folder of its own.
    EXPECT_EQ(fake.Files().privateFolders.size(), 2u);
    EXPECT_NE(fake.Files().privateFolders[0], fake.Files().privateFolders[1]);
}

// What follows the package on the engine's command line.
std::string EngineOptionsOf(const platform::fake::FakeSystem::Run& run) {
    // Searching for the quoted package path rather than the last quotation mark keeps options that
    // carry quotes of their own. The result starts with the space before the first option.
    const std::string package = "\"C:\\Downloads\\setup.exe\"";
    return run.commandLine.substr(run.commandLine.find(package) + package.size());
}

TEST_F(LauncherTest, OtherInstallersSilentOptionsAreSilent) {
    for (const char* option : {"/S", "/s", "/VERYSILENT", "/verysilent", "/quiet", "/QUIET", "/qn", "/QN", "/Silent"}) {
        SCOPED_TRACE(option);
        // The fake keeps adding to this list, so it is emptied each time round to make entry 0 the
        // run of the current option.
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
    // The cases cover order and spelling: /dir goes before /components even when given after it,
    // and /silent before both. Option names are put in lower case, while values keep the case and
    // spaces they were given with.
    const std::vector<Case> cases = {
        {{"/dir=C:\\Custom Notes", "/silent"}, " /silent \"/dir=C:\\Custom Notes\""},
        // A trailing backslash must not escape the closing quote.
        {{"/DIR=D:\\"}, " \"/dir=D:\\\\\""},
        {{"/components=Samples,Extra sounds", "/Dir=E:\\Notes"},
         " \"/dir=E:\\Notes\" \"/components=Samples,Extra sounds\""},
        // No component chosen is a choice too.
        {{"/components="}, " \"/components=\""},
        {{"/NoCheck", "/s"}, " /silent /nocheck"},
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
    // /dir without a value and /log= with an empty one count as unknown options, unlike
    // /components=, where an empty value means something. A bare path is refused too, and the
    // valid /silent beside it does not let the launcher go on.
    for (const char* option : {"/unknown", "-silent", "/dir", "/log=", "C:\\stray.txt"}) {
        SCOPED_TRACE(option);
        fake.Dialog().shown.clear();
        EXPECT_EQ(Run({"/silent", option}), 1639);
        ASSERT_EQ(fake.Dialog().shown.size(), 1u);
        const std::string& text = fake.Dialog().shown[0].text;
        // rfind with position 0 can match only at the start, so this checks how the text begins.
        // The option is quoted back exactly as the user typed it.
        EXPECT_EQ(text.rfind(std::string("Unknown option ") + option + ".", 0), 0u) << text;
        EXPECT_NE(text.find("/components=NAME,NAME"), std::string::npos) << text;
        EXPECT_EQ(fake.Dialog().shown[0].icon, platform::MsgIcon::Error);
    }
    // With /noprompt on the error stream, the list after the named option.
    EXPECT_EQ(Run({"/noprompt", "/bogus", "/other"}), 1639);
    // Of two unknown options only the first is named. That the stream starts with this message
    // also shows that the runs before it, which used dialogs, wrote nothing there.
    EXPECT_EQ(errors.str().rfind("error: Unknown option /bogus.\nOptions of setup.exe:\n/silent: ", 0), 0u)
        << errors.str();
    // The one dialog is left from the last turn of the loop; the /noprompt run added none.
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
    // Help wins over running even with /noprompt, which only moves the list to the error stream.
    // The exit code stays 0, as asking for help is no failure.
    EXPECT_EQ(Run({"/?", "/noprompt"}), 0);
    EXPECT_NE(errors.str().find("/dir=FOLDER"), std::string::npos) << errors.str();
    EXPECT_TRUE(fake.Sys().runs.empty());
    EXPECT_TRUE(fake.Files().privateFolders.empty());
}

TEST_F(LauncherTest, ACopyStillInUseGoesAtTheRestartWithItsFolder) {
    fake.Sys().onRun = [this](const platform::fake::FakeSystem::Run& run) {
        // The file stays open after the engine has returned, so the launcher's own deletion fails
        // and the restart requests have to stay in place.
        fake.Files().HoldOpen(run.program);
        copyFolder = run.program.substr(0, run.program.rfind('\\'));
        return 0u;
    };
    EXPECT_EQ(Run({"/silent"}), 0);
    auto pending = fake.Restart().PendingDeletions();
    ASSERT_EQ(pending.size(), 2u);
    // The file must come before its folder: Windows carries out these requests in order and
    // removes a directory at restart only if it is empty.
    EXPECT_EQ(pending[0], copyFolder + "\\HarbexSetup.exe");
    EXPECT_EQ(pending[1], copyFolder);
}

// A setup.exe damaged after it was built (image: the file; stored: how
// long the deflated engine at 256 is), or built around an engine that is
// no Windows program (engine).
struct DamageCase {
    const char* name;
    // Called on the finished image. The stored size is passed in so that a case can reach the last
    // deflated byte, at 256 + stored - 1, or the first byte after the engine.
    std::function<void(std::string& image, std::size_t stored)> damage;
    std::function<void(std::string& engine)> engine = [](std::string&) {};
};

class DamagedSetupTest : public LauncherTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSetupTest, SaysSoAndWritesNothing) {
    // The engine is altered before the image is built, so its sizes and CRC agree with the altered
    // bytes. Those cases can only be refused by the check that the engine is a Windows program.
    GetParam().engine(engine);
    std::string image = SetupImage(engine);
    GetParam().damage(image, Deflated(engine).size());
    fake.Files().PutFile(kSetup, image);
    EXPECT_EQ(Run({}), 1603);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].text, kDamagedMessage);
    EXPECT_TRUE(fake.Sys().runs.empty());
    // No folder was ever made, so the damage is found before anything goes to disk, not cleaned up
    // after it.
    EXPECT_TRUE(fake.Files().privateFolders.empty());
    EXPECT_TRUE(fake.Files().List("C:\\TEMP").empty());

    // With /noprompt the message goes to the error stream instead.
    EXPECT_EQ(Run({"/silent", "/noprompt"}), 1603);
    EXPECT_EQ(fake.Dialog().shown.size(), 1u);
    // The whole stream is compared, so the first run, which used a dialog, must have written
    // nothing to it.
    EXPECT_EQ(errors.str(), std::string("error: ") + kDamagedMessage + "\n");
}

using package::SetU32;
constexpr std::size_t kStoredSize = 48;  // the record's EngineSize
// The engine has 300 bytes, so the cases write 299 and 301 here, one byte to either side. Like the
// other offsets used below, this one counts from the start of the image and lies inside the
// 256-byte stub.
constexpr std::size_t kInflatedSize = 28;

// The PE cases alter the offset at 0x3C, stored lowest byte first as 0x40. A 1 in its second byte
// makes it 0x140, or 320, past the engine's 300 bytes; 8 in the first byte points back into the
// 64-byte DOS header.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSetupTest,
    ::testing::Values(
        DamageCase{"TheEngineAlone", [](std::string& i, std::size_t s) { i = i.substr(256, s); }},
        DamageCase{"CutInTheEngine", [](std::string& i, std::size_t s) { i.resize(256 + s / 2); }},
        DamageCase{"CutBeforeTheData", [](std::string& i, std::size_t s) { i.resize(256 + s + 2); }},
        DamageCase{"CutInTheSections", [](std::string& i, std::size_t s) { i.resize(256 + s + 4 + 30); }},
        DamageCase{"CutInTheStoredData", [](std::string& i, std::size_t) { i.resize(i.size() - 1); }},
        DamageCase{"NoRecord", [](std::string& i, std::size_t) { i[40] = 'X'; }},
        DamageCase{"EngineInsideTheHeaders", [](std::string& i, std::size_t) { i[44] = 100; }},
        // The engine stored as it is: what this launcher's builder never writes.
        DamageCase{"EngineNotDeflated", [](std::string& i, std::size_t) { i[52] = 1; }},
        DamageCase{"AByteOfTheDeflatedEngineChanged", [](std::string& i, std::size_t s) { i[256 + s / 2] ^= 0x10; }},
        DamageCase{"TheLastByteOfTheDeflatedEngineChanged",
                   [](std::string& i, std::size_t s) { i[256 + s - 1] ^= 0x01; }},
        DamageCase{"ItsCrcChanged", [](std::string& i, std::size_t) { i[32] ^= 1; }},
        DamageCase{"ItsInflatedSizeShort", [](std::string& i, std::size_t) { SetU32(i, kInflatedSize, 299); }},
        DamageCase{"ItsInflatedSizeLong", [](std::string& i, std::size_t) { SetU32(i, kInflatedSize, 301); }},
        DamageCase{"ItsStoredSizeShort",
                   [](std::string& i, std::size_t s) { SetU32(i, kStoredSize, static_cast<std::uint32_t>(s - 1)); }},
        // The stream's end with a further byte (the setup data's first) after it.
        DamageCase{"ItsStoredSizeLong",
                   [](std::string& i, std::size_t s) { SetU32(i, kStoredSize, static_cast<std::uint32_t>(s + 1)); }},
        DamageCase{"EngineNotAProgram", [](std::string&, std::size_t) {}, [](std::string& e) { e[0] = 'X'; }},
        // A DOS program's header alone: the system would run it, or say so itself.
        DamageCase{"EngineWithoutPeSignature", [](std::string&, std::size_t) {}, [](std::string& e) { e[0x40] = 'N'; }},
        DamageCase{"PeSignatureBeyondTheEngine", [](std::string&, std::size_t) {}, [](std::string& e) { e[0x3D] = 1; }},
        DamageCase{"PeSignatureInTheDosHeader", [](std::string&, std::size_t) {}, [](std::string& e) { e[0x3C] = 8; }},
        DamageCase{"Empty", [](std::string& i, std::size_t) { i.clear(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, AnEngineThatCannotStartIsReportedAndItsCopyRemoved) {
    // The copy has been written by the time the start fails, so the launcher must clean up on this
    // path too, though no engine ever ran.
    fake.Sys().runFails = true;
    EXPECT_EQ(Run({"/silent", "/noprompt"}), 1603);
    EXPECT_NE(errors.str().find("could not be started from C:\\TEMP\\hbx-a0a1a2a3a4a5a6a7\\HarbexSetup.exe."),
              std::string::npos)
        << errors.str();
    EXPECT_TRUE(fake.Files().List("C:\\TEMP").empty());
}

TEST_F(LauncherTest, NoRandomNameNoCopy) {
    // Without random bytes the launcher must stop instead of falling back to a folder name that
    // could be foreseen.
    fake.Sys().randomFails = true;
    EXPECT_EQ(Run({"/noprompt"}), 1603);
    EXPECT_TRUE(fake.Sys().runs.empty());
    EXPECT_NE(errors.str().find("private folder"), std::string::npos) << errors.str();
}

// Administrator rights are asked for once, by setup.exe itself, and only
// where the installation is for the machine and a person can answer.
class LauncherElevationTest : public LauncherTest {
protected:
    LauncherElevationTest() {
        fake.Sys().elevated = false;
        // The fake asks this one hook about both kinds of start, so the program's path decides:
        // setup.exe itself is the elevated second launcher, anything else is the engine's copy.
        // The two codes show which of them Run passed on.
        fake.Sys().onRun = [this](const platform::fake::FakeSystem::Run& run) {
            return run.program == kSetup ? elevatedCode : exitCode;
        };
    }
    // Overwrites the fixture's setup.exe with one for the given scope, so it has to be called
    // before Run. The engine offset is spelled out only to reach the last parameter.
    void Scoped(package::launcher::Scope scope) { fake.Files().PutFile(kSetup, SetupImage(engine, 256, scope)); }
    std::uint32_t elevatedCode = 0;
};

TEST_F(LauncherElevationTest, OnlyAMachineInstallationThatCanAskStartsSetupAgainElevated) {
    using package::launcher::Scope;
    const struct {
        Scope scope;
        std::vector<std::string> args;
        bool elevated;
        // An empty string and null differ here: "" means started again without parameters, null
        // means that the launcher ran the engine itself.
        const char* parameters;  // of setup.exe started again; null: not started again
    } cases[] = {
        {Scope::Machine, {}, false, ""},
        {Scope::Machine, {"/dir=C:\\Apps\\", "/nocheck"}, false, " \"/dir=C:\\Apps\\\\\" /nocheck"},
        {Scope::Machine, {}, true, nullptr},
        {Scope::Machine, {"/silent"}, false, nullptr},
        {Scope::Machine, {"/noprompt"}, false, nullptr},
        {Scope::User, {}, false, nullptr},
        {Scope::Choice, {}, false, nullptr},
        {Scope::Choice, {"/user"}, false, nullptr},
        {Scope::Choice, {"/machine"}, false, " /machine"},
        {Scope::Choice, {"/machine", "/silent"}, false, nullptr},
    };
    for (const auto& c : cases) {
        Scoped(c.scope);
        fake.Sys().elevated = c.elevated;
        fake.Sys().elevatedRuns.clear();
        fake.Sys().runs.clear();
        // Chosen to differ from the 3010 the engine returns, so the exit code alone shows whether
        // the elevated setup.exe or the engine supplied the result.
        elevatedCode = 1618;
        const std::string label = std::to_string(int(c.scope)) + " " + (c.args.empty() ? "" : c.args[0]);
        const int code = Run(c.args);
        if (c.parameters) {
            ASSERT_EQ(fake.Sys().elevatedRuns.size(), 1u) << label;
            EXPECT_EQ(fake.Sys().elevatedRuns[0].program, kSetup) << label;
            EXPECT_EQ(fake.Sys().elevatedRuns[0].parameters, c.parameters) << label;
            // Nothing unpacked by the unelevated one: the elevated one does that.
            EXPECT_TRUE(fake.Sys().runs.empty()) << label;
            EXPECT_EQ(code, 1618) << label;
        } else {
            EXPECT_TRUE(fake.Sys().elevatedRuns.empty()) << label;
            EXPECT_EQ(fake.Sys().runs.size(), 1u) << label;
            EXPECT_EQ(code, 3010) << label;
        }
    }
}

TEST_F(LauncherElevationTest, ADeclinedPromptIsTheUsersExitAndUnpacksNothing) {
    fake.Sys().elevationAnswer = platform::ElevatedRun::Outcome::Cancelled;
    EXPECT_EQ(Run({}), harbex::kExitInstallUserExit);
    EXPECT_EQ(fake.Sys().elevatedRuns.size(), 1u);
    EXPECT_TRUE(fake.Sys().runs.empty());
    EXPECT_TRUE(fake.Files().privateFolders.empty());
    // Someone who declines the prompt already knows why setup ended, so no dialog follows. The
    // empty list also means that the single dialog counted below belongs to the failed start.
    EXPECT_TRUE(fake.Dialog().shown.empty());

    fake.Sys().elevationAnswer = platform::ElevatedRun::Outcome::Failed;
    EXPECT_EQ(Run({}), harbex::kExitInstallFailure);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].text, "Setup could not be started with administrator rights.");
}

// The welcome screen of an unelevated engine chose every user: setup.exe
// starts itself again elevated with that choice, and never passes the
// engine's private code on.
TEST_F(LauncherElevationTest, EveryUserChosenOnTheWelcomeScreenStartsSetupAgainElevated) {
    Scoped(package::launcher::Scope::Choice);
    // With this code the engine asks the launcher to start over for the whole machine. The options
    // first given are kept, and /machine and /scopechosen are added after them.
    exitCode = static_cast<std::uint32_t>(harbex::kExitHandBackForMachine);
    elevatedCode = 0;
    EXPECT_EQ(Run({"/log=C:\\l.txt"}), 0);
    ASSERT_EQ(fake.Sys().elevatedRuns.size(), 1u);
    EXPECT_EQ(fake.Sys().elevatedRuns[0].parameters, " \"/log=C:\\l.txt\" /machine /scopechosen");
    // The first engine's copy is gone before the second setup.exe starts.
    EXPECT_TRUE(fake.Files().List("C:\\TEMP").empty());

    // Elevated already, or unattended: refused, as the engine would.
    fake.Sys().elevatedRuns.clear();
    fake.Sys().elevated = true;
    // exitCode still holds the hand-back code, but an elevated launcher has no higher rights to
    // ask for. Starting again could repeat without end, so the launcher returns a plain refusal.
    EXPECT_EQ(Run({}), harbex::kExitInstallPackageRejected);
    EXPECT_TRUE(fake.Sys().elevatedRuns.empty());
}

TEST_F(LauncherElevationTest, AScopeOptionTheProductDoesNotOfferIsRefusedBeforeAnythingRuns) {
    using package::launcher::Scope;
    const struct {
        Scope scope;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {Scope::Machine, {"/user"}, "This product is installed for every user of the computer; /user cannot be used."},
        {Scope::User, {"/MACHINE"}, "This product is installed for the current user only; /machine cannot be used."},
        {Scope::Choice, {"/user", "/machine"}, "The options /user and /machine cannot be given together."},
    };
    // The process is not elevated in these cases, and the empty list of elevated runs at the end
    // shows that the scope options are checked before any prompt for rights.
    for (const auto& c : cases) {
        Scoped(c.scope);
        fake.Dialog().shown.clear();
        EXPECT_EQ(Run(c.args), harbex::kExitInvalidCommandLine) << c.message;
        ASSERT_EQ(fake.Dialog().shown.size(), 1u);
        // Only the first line of the dialog is compared, up to the carriage return; without one,
        // find gives npos and substr takes the whole text. The option is named in lower case even
        // where /MACHINE was typed.
        EXPECT_EQ(fake.Dialog().shown[0].text.substr(0, fake.Dialog().shown[0].text.find('\r')), c.message);
    }
    EXPECT_TRUE(fake.Sys().elevatedRuns.empty());
    EXPECT_TRUE(fake.Sys().runs.empty());
}

}  // namespace
}  // namespace harbex::launcher::testing
