// A package that asks for a transactional run: a run that fails gives the
// machine back as it was, a first installation and an update alike; one
// that succeeds leaves nothing of its journal. Without the setting, what a
// failed run wrote stays.
#include <cctype>
#include <map>

#include "package/FolderContent.h"
#include "common/ExitCodes.h"
#include "common/ZeroSeparated.h"
#include "engine/JournalingPlatform.h"
#include "tools/uninstall/UninstallProgram.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

constexpr const char* kApp = "C:\\Program Files\\Tidy";
// Compared on its own: every run adds the deletion of its engine's file.
constexpr const char* kWininit = "C:\\WINDOWS\\WININIT.INI";

std::string Noise(std::size_t size, std::uint32_t x) {
    std::string bytes(size, '\0');
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Every file with its content, every folder, and every registry value but
// the one that records the engine's own path.
struct Machine {
    std::map<std::string, std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> values;
};

class RollbackTest : public SessionTest {
protected:
    // A release of two files and the uninstaller; rollback as asked.
    // With a shortcut to the first file when asked.
    package::PackageSpec Release(const std::string& version, bool rollback, bool shortcut = false) {
        package::PackageSpec release = SamplePackage();
        release.info[4] = version;
        release.texts[72] = "The file %s is damaged.";
        release.storedFiles.insert(release.storedFiles.begin(),
                                   {{"tidy.txt", "tidy " + version}, {"data.txt", Noise(5000, 3) + version}});
        release.storedFiles.back().content = "uninstaller " + version;
        package::ContentFile tidy, data;
        tidy.fileIndex = 0;
        data.fileIndex = 1;
        std::vector<package::ContentEntry> content{tidy, data};
        if (shortcut) content.push_back(package::ContentShortcut{});
        release.components[0].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent(content));
        if (rollback) release.update.flags |= package::format::kUpdateRollback;
        return release;
    }

    int Run(const package::PackageSpec& release, std::vector<std::string> extra = {}) {
        spec = release;
        Save();
        std::vector<std::string> args{kPackagePath, "/silent", "/noprompt"};
        args.insert(args.end(), extra.begin(), extra.end());
        errors.str("");
        return ProgramEntry(fake, backend, args, errors);
    }

    Machine Now() {
        Machine m;
        for (const std::string& path : fake.Files().AllPaths()) {
            if (path.find(".noprompt.log") != std::string::npos || path.rfind("C:\\PKG", 0) == 0 || path == kWininit)
                continue;
            if (auto content = fake.Files().Content(path)) m.files[path] = *content;
            else m.folders.push_back(path);
        }
        for (const std::string& value : fake.Reg().Dump())
            if (value.find("\tSetup=") == std::string::npos) m.values.push_back(value);
        return m;
    }

    void ExpectSame(const Machine& before, const std::string& what) {
        const Machine after = Now();
        EXPECT_EQ(after.folders, before.folders) << what;
        EXPECT_EQ(after.values, before.values) << what;
        std::vector<std::string> beforeNames, afterNames;
        for (const auto& [path, content] : before.files) beforeNames.push_back(path);
        for (const auto& [path, content] : after.files) afterNames.push_back(path);
        EXPECT_EQ(afterNames, beforeNames) << what;
        for (const auto& [path, content] : before.files) {
            auto found = after.files.find(path);
            EXPECT_TRUE(found != after.files.end() && found->second == content) << what << ": " << path;
        }
    }

    // A transactional update that a crash cut short: what it changed so
    // far, its journal on disk, and no end.
    void CutUpdate() {
        engine::JournalingPlatform cut(fake);
        cut.Journal().Begin();
        cut.Journal().KeepOnDisk("Tidy", platform::RegRoot::LocalMachine,
                                 [] { return engine::JournalPathFor(std::string(kApp) + "\\Harbex.log"); });
        cut.Files().CreateFile(std::string(kApp) + "\\tidy.txt")->Write("half", 4);
        cut.Files().CreateNewFile(std::string(kApp) + "\\extra.txt")->Write("new", 3);
        cut.Reg().WriteString(platform::RegRoot::LocalMachine, "Software\\Tidy", "Cut", "yes");
    }

    StringSink errors;
};

// An update or a first installation: the run after the crash finds the
// journal and gives the machine back as it was before the cut run.
class CutRunTest : public RollbackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CutRunTest, TheNextRunFirstUndoesARunACrashCutShort) {
    const bool firstInstallation = GetParam();
    if (!firstInstallation) {
        ASSERT_EQ(Run(Release("2.1", true)), kExitSuccess) << errors.str();
    }
    const Machine before = Now();
    if (firstInstallation) {
        // The cut run made the application folder, and its parent, itself.
        engine::JournalingPlatform cut(fake);
        cut.Journal().Begin();
        cut.Journal().KeepOnDisk("Tidy", platform::RegRoot::LocalMachine, [] { return engine::JournalPathFor(std::string(kApp) + "\\Harbex.log"); });
        ASSERT_TRUE(cut.Files().CreateDirectory("C:\\Program Files"));
        ASSERT_TRUE(cut.Files().CreateDirectory(kApp));
        cut.Files().CreateNewFile(std::string(kApp) + "\\tidy.txt")->Write("half", 4);
        cut.Reg().WriteString(platform::RegRoot::LocalMachine, "Software\\Tidy", "Cut", "yes");
    } else {
        CutUpdate();
        ASSERT_TRUE(fake.Files().FileExists(std::string(kApp) + "\\extra.txt"));
    }
    ASSERT_TRUE(fake.Files().FileExists(std::string(kApp) + "\\Harbex.journal"));
    // This run fails too: what it gives back is the machine as it was
    // before the run the crash cut short.
    package::PackageSpec update = Release("2.2", true);
    update.damage.corruptStoredFile = 1;
    EXPECT_EQ(Run(update, {"/nocheck"}), kExitInstallFailure);
    ExpectSame(before, "the cut run, then a failed one");
}

INSTANTIATE_TEST_SUITE_P(Runs, CutRunTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FirstInstallation" : "Update"; });

TEST_F(RollbackTest, TheUninstallerFirstUndoesARunACrashCutShort) {
    ASSERT_EQ(Run(Release("2.1", true)), kExitSuccess) << errors.str();
    CutUpdate();
    errors.str("");
    EXPECT_EQ(uninstall::RunUninstallProgram(fake, nullptr,
                                             {std::string(kApp) + "\\Harbex.log", "/silent", "/noprompt"}, errors),
              kExitSuccess)
        << errors.str();
    for (const std::string& path : fake.Files().AllPaths()) EXPECT_NE(path.rfind(kApp, 0), 0u) << path;
    EXPECT_FALSE(fake.Reg().ReadString(platform::RegRoot::LocalMachine, "Software\\Tidy", "Cut"));
    EXPECT_FALSE(fake.Reg().KeyExists(platform::RegRoot::LocalMachine, engine::kJournalDigestsKey));
}

TEST_F(RollbackTest, AFailedUpdateLeavesThePreviousReleaseAsItWas) {
    ASSERT_EQ(Run(Release("2.1", true)), kExitSuccess) << errors.str();
    const Machine installed = Now();
    ASSERT_EQ(installed.files.count(std::string(kApp) + "\\tidy.txt"), 1u);

    package::PackageSpec update = Release("2.2", true);
    update.damage.corruptStoredFile = 1;  // the last file installed
    // Past the check before the run: the files phase meets the damage and is
    // answered No, after the first file was replaced.
    EXPECT_EQ(Run(update, {"/nocheck"}), kExitInstallFailure);
    EXPECT_NE(errors.str().find("[answered No]"), std::string::npos) << errors.str();
    ExpectSame(installed, "the failed update");

    // What was given back is whole: the same release installs over it again.
    EXPECT_EQ(Run(Release("2.1", true)), kExitSuccess) << errors.str();
}

// The restart list of the NT family, and WININIT.INI of the 9x family.
class RollbackOnFamilyTest : public RollbackTest, public ::testing::WithParamInterface<platform::OsFamily> {};

TEST_P(RollbackOnFamilyTest, AFileInUseIsNotReplacedAtTheRestartAfterAFailedUpdate) {
    fake.Sys().family = GetParam();
    ASSERT_EQ(Run(Release("2.1", true)), kExitSuccess) << errors.str();
    const Machine installed = Now();
    const std::size_t moves = fake.Restart().Moves().size();
    package::PackageSpec update = Release("2.2", true);
    update.damage.corruptStoredFile = 1;
    fake.Files().HoldOpen(std::string(kApp) + "\\tidy.txt");
    EXPECT_EQ(Run(update, {"/nocheck"}), kExitInstallFailure);
    for (std::size_t i = moves; i < fake.Restart().Moves().size(); ++i)
        EXPECT_TRUE(fake.Restart().Moves()[i].to.empty()) << fake.Restart().Moves()[i].to;
    // The engine's own file is deleted at the restart, each run's anew.
    const std::string section = fake.Restart().ReadSection(kWininit, "Rename", 4096);
    for (const std::string& line : SplitAtZeros(section)) EXPECT_EQ(line.rfind("NUL=", 0), 0u) << line;
    EXPECT_EQ(section.empty(), GetParam() == platform::OsFamily::WinNT) << section;
    ExpectSame(installed, "the failed update of a file in use");
}

INSTANTIATE_TEST_SUITE_P(Families, RollbackOnFamilyTest,
                         ::testing::Values(platform::OsFamily::WinNT, platform::OsFamily::Win9x),
                         [](const auto& info) { return info.param == platform::OsFamily::Win9x ? "Win9x" : "WinNT"; });

// Going on after an error is a failed run here: no uninstall entry is left
// pointing to an uninstaller that is not there.
TEST_F(RollbackTest, ARunThatGoesOnWithoutTheUninstallerFails) {
    const Machine before = Now();
    package::PackageSpec release = Release("2.1", true);
    release.damage.corruptStoredFile = static_cast<int>(release.storedFiles.size() - 1);
    spec = release;
    Save();
    // The user answers Yes: go on without the file.
    fake.Dialog().SetDefaultAnswer(platform::MsgButtons::YesNo, platform::MsgAnswer::Yes);
    EXPECT_EQ(ProgramEntry(fake, backend, {kPackagePath, "/silent", "/nocheck"}, errors), kExitInstallFailure);
    ExpectSame(before, "a run without its uninstaller");
}

TEST_F(RollbackTest, AFailedFirstInstallationLeavesNothing) {
    const Machine before = Now();
    package::PackageSpec release = Release("2.1", true);
    release.damage.corruptStoredFile = 1;
    EXPECT_EQ(Run(release, {"/nocheck"}), kExitInstallFailure);
    ExpectSame(before, "a first installation");
}

TEST_F(RollbackTest, AFullDiskInTheMiddleOfTheFilesGivesEverythingBack) {
    ASSERT_EQ(Run(Release("2.1", true)), kExitSuccess) << errors.str();
    const Machine installed = Now();
    // Room for the uninstaller and the first file, not for the second.
    package::PackageSpec update = Release("2.2", true);
    update.storedFiles[1].content = Noise(200000, 5);
    spec = update;
    Save();
    std::uint64_t used = 0;
    for (const std::string& path : fake.Files().AllPaths())
        if (auto content = fake.Files().Content(path)) used += content->size();
    fake.Files().SetQuota('C', used + 50000);
    EXPECT_EQ(Run(update), kExitInstallFailure) << errors.str();
    EXPECT_NE(errors.str().find("T73"), std::string::npos) << "no write failed: " << errors.str();
    fake.Files().SetQuota('C', std::nullopt);
    ExpectSame(installed, "a full disk");
}

TEST_F(RollbackTest, ASuccessfulRunKeepsNothingAside) {
    ASSERT_EQ(Run(Release("2.1", true)), kExitSuccess);
    ASSERT_EQ(Run(Release("2.2", true)), kExitSuccess) << errors.str();
    for (const std::string& path : fake.Files().AllPaths())
        EXPECT_EQ(path.find(".hbx-rollback"), std::string::npos) << path;
    EXPECT_EQ(fake.Files().Content(std::string(kApp) + "\\tidy.txt"), std::optional<std::string>("tidy 2.2"));
}

// What the undoing could not give back: named on the aborted page when the
// run ends on one, in a box (and so in the /noprompt report) otherwise.
struct LeftCase {
    const char* what;
    bool silent;
    bool noPrompt;
    bool leftover;  // another program holds a file the run made
};

class NotUndoneTest : public RollbackTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(NotUndoneTest, IsNamedOnThePageOrInTheReport) {
    const LeftCase& c = GetParam();
    const std::string tidy = std::string(kApp) + "\\tidy.txt";
    if (c.leftover) fake.Files().HoldOpen(tidy);
    spec = Release("2.1", true);
    spec.damage.corruptStoredFile = 1;
    SetupSession& s = Create();
    s.SetNoPrompt(c.noPrompt);
    s.SetVerifyStoredFiles(false);
    if (c.silent) {
        s.RunSilent();
    } else {
        s.FormShow();
        ASSERT_TRUE(s.Prepare());
        s.Install();
    }
    EXPECT_EQ(s.ExitCode(), kExitInstallFailure);
    const std::string item = tidy + " (removed at the next restart)";
    wizard::TFormSetup& w = s.Window();
    const bool listed = c.leftover && !c.silent;
    EXPECT_EQ(w.MemoNotUndone() && w.MemoNotUndone()->Visible(), listed);
    EXPECT_EQ(w.LabelNotUndone() && w.LabelNotUndone()->Visible(), listed);
    if (listed) {
        ASSERT_TRUE(w.MemoNotUndone() && w.LabelNotUndone());
        EXPECT_EQ(w.LabelNotUndone()->Caption(), "Setup could not undo these changes:");
        // The file, then the folders it keeps.
        const std::vector<std::string> lines = w.MemoNotUndone()->Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], item);
        EXPECT_EQ(lines[1], std::string(kApp) + " (a folder that is not empty)");
        EXPECT_EQ(w.BtnDone.Top(), w.BtnBack.Top()) << "the button makes room for the list";
    } else if (!c.silent) {
        EXPECT_EQ(w.BtnDone.Top(), 140) << "the page as without the setting";
    }
    if (!c.silent) {
        EXPECT_EQ(w.LabelDone.Caption(), s.State().Texts.GetText(68)) << "an undone run was aborted";
    }
    bool boxed = false;
    for (const auto& box : fake.Dialog().shown) boxed = boxed || box.text.find(item) != std::string::npos;
    EXPECT_EQ(boxed, c.leftover && (c.silent || c.noPrompt));
}

INSTANTIATE_TEST_SUITE_P(Ends, NotUndoneTest,
                         ::testing::Values(LeftCase{"interactive", false, false, true},
                                           LeftCase{"interactive, /noprompt", false, true, true},
                                           LeftCase{"silent", true, false, true},
                                           LeftCase{"interactive, nothing left", false, false, false}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(RollbackTest, WithoutTheSettingAFailedRunLeavesWhatItWrote) {
    package::PackageSpec release = Release("2.1", false);
    release.damage.corruptStoredFile = 1;
    EXPECT_EQ(Run(release, {"/nocheck"}), kExitInstallFailure);
    EXPECT_TRUE(fake.Files().FileExists(std::string(kApp) + "\\tidy.txt"));
    EXPECT_TRUE(fake.Files().FileExists(std::string(kApp) + "\\Harbex.log"));
    EXPECT_TRUE(fake.Reg().KeyExists(platform::RegRoot::LocalMachine,
                                     "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidy"));
}

// Without the setting, in either mode: a run the user aborts (No to a
// shortcut that cannot be saved) leaves what it wrote, and the window ends
// on the aborted page with nothing below its text.
class WithoutTheSettingTest : public RollbackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WithoutTheSettingTest, AnAbortedRunLeavesWhatItWrote) {
    const bool silent = GetParam();
    package::PackageSpec release = Release("2.1", false, true);
    release.texts[41] = "Shortcut to %s";
    fake.ShellApi().linkFailure = "The shortcut cannot be saved.";
    if (silent) {
        EXPECT_EQ(Run(release), kExitInstallUserExit) << errors.str();
        EXPECT_NE(errors.str().find("shortcut cannot be saved"), std::string::npos) << errors.str();
    } else {
        spec = release;
        fake.Dialog().SetDefaultAnswer(platform::MsgButtons::YesNo, platform::MsgAnswer::No);
        SetupSession& s = Create();
        s.FormShow();
        ASSERT_TRUE(s.Prepare());
        s.Install();
        EXPECT_EQ(s.ExitCode(), kExitInstallUserExit);
        EXPECT_EQ(s.Window().LabelDone.Caption(), s.State().Texts.GetText(68));
        EXPECT_TRUE(s.Window().LabelDone.Visible());
        EXPECT_TRUE(s.Window().BtnDone.Visible());
        EXPECT_FALSE(s.Window().MemoNotUndone()) << "the page as it always was";
        ASSERT_FALSE(fake.Dialog().shown.empty());
        EXPECT_NE(fake.Dialog().shown.back().text.find("shortcut cannot be saved"), std::string::npos);
        EXPECT_EQ(fake.Dialog().shown.size(), 1u) << "the prompt is the only box";
    }
    EXPECT_TRUE(fake.Files().FileExists(std::string(kApp) + "\\tidy.txt"));
    EXPECT_TRUE(fake.Files().FileExists(std::string(kApp) + "\\data.txt"));
    EXPECT_TRUE(fake.Files().FileExists("C:\\WINDOWS\\UnHarbex.exe"));
    EXPECT_TRUE(fake.Files().FileExists(std::string(kApp) + "\\Harbex.log"));
    EXPECT_FALSE(fake.Files().FileExists(std::string(kApp) + "\\Harbex.journal"));
    // Stopped before the registry phase: no entry finds the half installation.
    EXPECT_FALSE(fake.Reg().KeyExists(platform::RegRoot::LocalMachine,
                                      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidy"));
    EXPECT_FALSE(fake.Reg().KeyExists(platform::RegRoot::LocalMachine, engine::kJournalDigestsKey));
}

INSTANTIATE_TEST_SUITE_P(Modes, WithoutTheSettingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Silent" : "Interactive"; });

}  // namespace
}  // namespace harbex::session::testing

namespace harbex::session::testing {
namespace {

// A first installation on drive D: that fills up part-way, wherever that
// is: the machine is given back. A journal that cannot be written stops the
// run before the change it would announce (here: the log's creation).
TEST_F(RollbackTest, AFullDiskAnywhereInTheRunGivesTheMachineBack) {
    struct Case {
        const char* where;
        std::uint64_t room;  // bytes free on D: when the run starts
        const char* report;  // in the /noprompt report
    };
    const Case cases[] = {
        {"the journal's first line", 0,
         "error: T66 The journal of the installation \"D:\\Tidy\\Harbex.journal\" cannot be written. There is not "
         "enough space on the disk."},
        {"the first file", 50000, "The file D:\\Tidy\\tidy.txt could not be written. T70 T67 [answered No]"},
        {"the middle of the large file", 250000,
         "The file D:\\Tidy\\data.txt could not be written. T70 T67 [answered No]"},
    };
    fake.Files().AddDrive('D');
    package::PackageSpec release = Release("2.1", true);
    release.storedFiles[0].content = Noise(100000, 7);
    release.storedFiles[1].content = Noise(300000, 9);
    release.texts[73] = "The file %s could not be written.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Machine before = Now();
        fake.Files().SetQuota('D', fake.Files().Store()->UsedBytes('D') + c.room);
        EXPECT_EQ(Run(release, {"/dir=D:\\Tidy"}), kExitInstallFailure) << errors.str();
        EXPECT_NE(errors.str().find(c.report), std::string::npos) << errors.str();
        fake.Files().SetQuota('D', std::nullopt);
        ExpectSame(before, c.where);
    }
}

}  // namespace
}  // namespace harbex::session::testing
