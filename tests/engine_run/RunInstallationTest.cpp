/*
 * Runs whole installations against a faked machine and checks the files, log, progress rows,
 * closing page and exit code they leave. The fixture builds one small package and component; a
 * test then changes the state or the fake, and Run hands both to RunInstallation with recorders
 * for the window, the page and the phases. Changes have to come before Run, since the run works
 * from the state it is given. The button handlers are called by hand afterwards, as a click would,
 * and ExitCodeFor turns the outcome into the process code.
 */
#include "engine/RunInstallation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/AnsiCase.h"
#include "engine/ComponentStates.h"
#include "package/Format.h"
#include "package/extraction/ExtractStoredFile.h"

#include "RunFixture.h"
#include "package/writer/RegistryDataWriter.h"

namespace harbex::engine::testing {
namespace {

const std::string kApp = kAppFolder;
const std::string kUninstaller = "C:\\WINDOWS\\UnHarbex.exe";

// File numbers are positions in the package: 0 is tool.exe, 1 data.txt and 2 the uninstaller. The
// expected log lines and the gauge maximum of 23 rest on this layout.
class RunInstallationTest : public RunFixture {
protected:
    RunInstallationTest() {
        Package({{"tool.exe", "tool", kPackageDate},
                 {"data.txt", "data", kPackageDate},
                 {"UnHarbex.exe", "uninstaller", kPackageDate}});
        package::ContentShortcut shortcut;
        // The shortcut gets no name of its own, so its file is named after target 0: tool.lnk.
        shortcut.targetIndex = 0;
        auto& folder = AddComponent({File(1), File(0), shortcut});
        // data.txt lies in the application folder and in Data, so one packaged file gives two
        // copies. The folder is held by reference, as a copy would lose this subfolder.
        folder.Subfolders.emplace_back("Data", Folder({File(1)}));
        state.Finish.runProgramFile = 0;
    }

    RunOutcome Run() {
        // The hook just notes the path it is handed, which shows whether the run got that far and
        // with which log.
        return RunInstallation(state, fake, ui, phases, page,
                               [this](const std::string& path) { hookCalls.push_back(path); });
    }

    RecordingUi ui;
    RecordingPage page;
    RecordingLog log;
    // Built from log, which has to be declared above it: members are constructed in declaration
    // order.
    StandInPhases phases{log};
    std::vector<std::string> hookCalls;
};

TEST_F(RunInstallationTest, ACompletedRunWritesEveryPhaseInOrder) {
    state.RegistryData = "data";
    RunOutcome outcome = Run();

    EXPECT_EQ(outcome.End, RunEnd::Completed);
    EXPECT_EQ(ExitCodeFor(outcome), 0);
    EXPECT_EQ(phases.steps, (std::vector<std::string>{"log " + kApp + "\\Harbex.log", "shortcuts", "registry",
                                                      "uninstall", "filetypes", "registrations"}));
    // The "%%%" lines close four sections. The first holds the header, four file copies and the
    // shortcut, the second the registry lines; the last two are empty. After the uninstaller,
    // files follow in file number order, and of the two data.txt copies the subfolder's comes
    // first.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "header",
                             kUninstaller,
                             kApp + "\\tool.exe",
                             kApp + "\\Data\\data.txt",
                             kApp + "\\data.txt",
                             kApp + "\\tool.lnk",
                             "%%%",
                             "HKEY_CURRENT_USER\\Software\\Tool\t*",
                             "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tTool",
                             "%%%",
                             "%%%",
                             "%%%",
                         }));
    EXPECT_EQ(log.closes, 1);
    EXPECT_EQ(fake.Files().Content(kUninstaller), "uninstaller");
    EXPECT_EQ(fake.Files().Content(kApp + "\\Data\\data.txt"), "data");

    ASSERT_EQ(ui.rows.size(), 3u);  // files, shortcuts, registry
    EXPECT_EQ(ui.rows[0]->captions.front(), "Copying " + kUninstaller);
    // What the phase writes: the uninstaller first, and data.txt once in
    // each of its two folders; the bar is full only at the end.
    EXPECT_EQ(ui.rows[0]->max, 11u + 4 + 4 + 4);
    EXPECT_EQ(ui.rows[0]->position, ui.rows[0]->max);
    EXPECT_EQ(ui.rows[1]->max, 1u);
    EXPECT_EQ(ui.rows[2]->max, 4u);
    EXPECT_EQ(ui.frees, 1);
    // The state lives on after the progress display is freed, so the run has to take its gauge
    // callback out again.
    EXPECT_FALSE(state.Extraction.AdvanceFilesGauge);

    EXPECT_EQ(hookCalls, std::vector<std::string>{kApp + "\\Harbex.log"});
    EXPECT_EQ(page.calls, (std::vector<std::string>{"text:Tool 2.1 has been installed.", "done:Done", "leave"}));
}

TEST_F(RunInstallationTest, NoToAnErrorOnOneFileEndsTheFilesButNotTheRun) {
    // The folder has to exist before writes to it are denied. tool.exe, number 0, is copied first,
    // and Data\data.txt is then the copy that fails.
    fake.Files().MakeFolders(kApp + "\\Data");
    fake.Files().DenyWrites(kApp + "\\Data");
    fake.Dialog().Answer(platform::MsgAnswer::No);
    RunOutcome outcome = Run();

    EXPECT_EQ(outcome.End, RunEnd::Completed);
    EXPECT_TRUE(outcome.ErrorsIgnored);
    EXPECT_EQ(ExitCodeFor(outcome), 1603);
    // The remaining files and the shortcuts are left; the registry and what
    // follows still run.
    EXPECT_EQ(phases.steps, (std::vector<std::string>{"log " + kApp + "\\Harbex.log", "registry", "uninstall",
                                                      "filetypes", "registrations"}));
    // Entries 0 to 2 are the header, the uninstaller and tool.exe, so the section closes at 3 and
    // the failed copy is not logged.
    EXPECT_EQ(log.lines[3], "%%%");
    EXPECT_FALSE(fake.Files().FileExists(kApp + "\\data.txt"));
    EXPECT_EQ(page.calls.front(), "text:Tool 2.1 was installed with errors.");
}

// Going on past an error fails a transactional run, which is then undone:
// it ends on the aborted page, not on the page of an installation done.
TEST_F(RunInstallationTest, ATransactionalRunThatWentOnPastAnErrorEndsAborted) {
    // The rest of the setup is that of the test above, so this flag alone turns the same No from
    // Completed into Failed.
    state.Update.flags |= package::format::kUpdateRollback;
    fake.Files().MakeFolders(kApp + "\\Data");
    fake.Files().DenyWrites(kApp + "\\Data");
    fake.Dialog().Answer(platform::MsgAnswer::No);
    RunOutcome outcome = Run();

    EXPECT_EQ(outcome.End, RunEnd::Failed);
    EXPECT_EQ(ExitCodeFor(outcome), 1603);
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(page.calls, (std::vector<std::string>{"text:The installation was aborted.", "exit:Exit"}));
}

struct PhaseErrorCase {
    const char* failIn;
    platform::MsgAnswer answer;
    std::vector<std::string> steps;
    RunEnd end;
};

TEST_F(RunInstallationTest, AnErrorThatEndsAPhase) {
    const std::string logStep = "log " + kApp + "\\Harbex.log";
    // Yes passes over the error and runs the later phases; No stops the run at the failing phase.
    // A file error differs: there No gives up the files, yet the registry and later phases still
    // run.
    const std::vector<PhaseErrorCase> cases = {
        {"shortcuts",
         platform::MsgAnswer::Yes,
         {logStep, "shortcuts", "registry", "uninstall", "filetypes", "registrations"},
         RunEnd::Completed},
        {"shortcuts", platform::MsgAnswer::No, {logStep, "shortcuts"}, RunEnd::Aborted},
        {"registry", platform::MsgAnswer::No, {logStep, "shortcuts", "registry"}, RunEnd::Aborted},
        {"filetypes",
         platform::MsgAnswer::Yes,
         {logStep, "shortcuts", "registry", "uninstall", "filetypes", "registrations"},
         RunEnd::Completed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failIn) + (c.answer == platform::MsgAnswer::Yes ? " Yes" : " No"));
        // The cases share one fixture, so the recorders are emptied first; otherwise steps, boxes
        // and closes would add up from case to case.
        phases.steps.clear();
        phases.failIn = c.failIn;
        log.lines.clear();
        log.closes = 0;
        page.calls.clear();
        hookCalls.clear();
        ui.rows.clear();
        fake.Dialog().shown.clear();
        fake.Dialog().Answer(c.answer);
        // This lives in the shared state too, and an error passed over in one case must not count
        // in the next.
        state.ErrorsIgnored = false;

        RunOutcome outcome = Run();
        EXPECT_EQ(outcome.End, c.end);
        EXPECT_EQ(phases.steps, c.steps);
        ASSERT_EQ(fake.Dialog().shown.size(), 1u);
        EXPECT_NE(fake.Dialog().shown[0].text.find(phases.failMessage), std::string::npos);
        EXPECT_EQ(log.closes, 1);
        EXPECT_EQ(log.lines.back(), "%%%");  // the failing phase closed its section
        if (c.end == RunEnd::Aborted) {
            EXPECT_EQ(ExitCodeFor(outcome), 1602);
            EXPECT_TRUE(hookCalls.empty());
            EXPECT_EQ(page.calls, (std::vector<std::string>{"text:The installation was aborted.", "exit:Exit"}));
        } else {
            EXPECT_EQ(hookCalls.size(), 1u);
        }
    }
}

TEST_F(RunInstallationTest, AnErrorOutsideThePhasesEndsTheRunWithItsMessage) {
    // The folder exists but refuses writes, so the application folder below it cannot be made.
    // That comes before the log is opened, hence not even a log step is recorded.
    fake.Files().MakeFolders("C:\\Program Files");
    fake.Files().DenyWrites("C:\\Program Files");
    RunOutcome outcome = Run();

    EXPECT_EQ(outcome.End, RunEnd::Failed);
    EXPECT_EQ(ExitCodeFor(outcome), 1603);
    EXPECT_TRUE(phases.steps.empty());
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    const auto& box = fake.Dialog().shown[0];
    EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    // rfind starting at 0 can match at position 0 alone, so this checks how the text begins.
    EXPECT_EQ(box.text.rfind("An error occurred while installing Ulverin Tool 2.1:\r\n\r\nThe folder ", 0), 0u);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"text:The installation was aborted.", "exit:Exit"}));
    EXPECT_EQ(ui.frees, 1);
}

// A per-user installation whose folders or registry data name a place of
// the machine is refused before anything is made, with what it named.
TEST_F(RunInstallationTest, APerUserRunNamingAMachinePlaceIsRefusedBeforeAnything) {
    // setUp puts one machine place into an otherwise per-user state, and named is the part of the
    // message that must follow "but it ".
    struct Case {
        const char* name;
        std::function<void(InstallationState&)> setUp;
        const char* named;
    } cases[] = {
        {"a component folder by its placeholder",
         [](InstallationState& s) {
             s.Components.front().RootFolder->Subfolders.front().second->StoredName = "%PROGRAMFILES%\\Tool";
         },
         "names %PROGRAMFILES%,"},
        {"the application folder by where it lies",
         [](InstallationState& s) { s.Folders.Named.Find("%APPFOLDER%")->Path = kAppFolder; },
         "names %APPFOLDER% (C:\\Program Files\\Tool, in %PROGRAMFILES%),"},
        {"the registry data",
         [](InstallationState& s) {
             // A text value first: the roots are found by walking every item.
             s.RegistryData = package::RegistryDataWriter()
                                  .Root("HKEY_CURRENT_USER")
                                  .Subkey("Software")
                                  .ValueName("Folder")
                                  .Text("%APPFOLDER%")
                                  .End()
                                  .End()
                                  .Root("hkey_local_machine")
                                  .End()
                                  .Data();
         },
         "names HKEY_LOCAL_MACHINE,"},
    };
    // The loop sets components and folders afresh but not RegistryData, so the case that fills it
    // has to come last. Its root is written in lower case and still reported as
    // HKEY_LOCAL_MACHINE.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.Dialog().shown.clear();
        state.Target.scope = package::InstallScope::User;
        state.Components.clear();
        AddComponent({File(0)}, true, "C:\\Users\\Ann\\Tool");
        state.Components.front().RootFolder->Subfolders.front().second->StoredName = "%APPFOLDER%";
        // Lets the second case be recognised: %APPFOLDER% has a plain path there, and the message
        // has to say that it lies in %PROGRAMFILES%.
        state.Folders.Known.ProgramFilesFolder = "C:\\Program Files";
        state.Folders.Named.Find("%APPFOLDER%")->Path = "C:\\Users\\Ann\\Tool";
        state.Folders.Named.Find("%APPMENU%")->Path = "C:\\Users\\Ann\\Menu\\Tool";
        // Has to follow the per-user values above, because two of the cases overwrite one of them.
        c.setUp(state);
        RunOutcome outcome = Run();
        EXPECT_EQ(outcome.End, RunEnd::Failed);
        EXPECT_TRUE(phases.steps.empty());
        EXPECT_FALSE(fake.Files().DirectoryExists("C:\\Users\\Ann\\Tool"));
        EXPECT_FALSE(fake.Files().DirectoryExists(kAppFolder));
        ASSERT_EQ(fake.Dialog().shown.size(), 1u);
        EXPECT_NE(
            fake.Dialog().shown[0].text.find("installs for the current user only, but it " + std::string(c.named)),
            std::string::npos)
            << fake.Dialog().shown[0].text;
    }
}

TEST_F(RunInstallationTest, ALogThatCannotBeWrittenEndsTheRunWithoutAPrompt) {
    // The log gives out during the run. Unlike a phase error this leaves no choice: one box with
    // Ok, then Failed, and the log is still closed once.
    log.failAfter = 3;
    RunOutcome outcome = Run();
    EXPECT_EQ(outcome.End, RunEnd::Failed);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(log.closes, 1);
}

TEST_F(RunInstallationTest, ObsoleteFilesAreRemovedWithTheirEmptyFoldersOrLogged) {
    // Both passes use the same fake machine. The first removes the old file, so it is put there
    // anew for the second, and emplace replaces the earlier list.
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "removed" : "kept for the uninstaller");
        const std::string old = "C:\\Old Tool\\Sub\\old.dll";
        fake.Files().PutFile(old, "old");
        state.ObsoleteFiles.emplace();
        state.ObsoleteFiles->Add(old);
        state.ObsoleteFiles->Add(AnsiUpperCase(kApp + "\\tool.exe"));  // installed again
        // With 1 the old file is removed; with 0 it stays and is named in the log instead.
        state.Update.flags = remove ? 1 : 0;
        log.lines.clear();
        ui.rows.clear();

        Run();
        EXPECT_EQ(fake.Files().FileExists(old), !remove);
        EXPECT_EQ(fake.Files().DirectoryExists("C:\\Old Tool"), !remove);
        const bool logged = std::find(log.lines.begin(), log.lines.end(), old) != log.lines.end();
        EXPECT_EQ(logged, !remove);
        // Without registry data, files and shortcuts give two rows, and the removal adds a third.
        EXPECT_EQ(ui.rows.size(), remove ? 3u : 2u);
        if (remove) {
            EXPECT_EQ(ui.rows.back()->text, "Removing old files");
        }
    }
}

// The previous installation's files that this one installs again (in
// another spelling, too) are not obsolete: they stay, and the new log names
// them once.
TEST_F(RunInstallationTest, AFileInstalledAgainIsNotRemovedAsObsolete) {
    const std::string again = kApp + "\\tool.exe";
    state.ObsoleteFiles.emplace();
    // The package spells it tool.exe, so the comparison has to ignore case, or the file just
    // installed would be taken for an obsolete one.
    state.ObsoleteFiles->Add(AnsiUpperCase(again));
    state.Update.flags = 1;

    Run();
    EXPECT_TRUE(fake.Files().FileExists(again));
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), again), 1);
    EXPECT_EQ(ui.rows.size(), 2u);  // no row for removing old files
}

// An obsolete file in use that cannot be left for the restart either stays
// named in the new log, so that the uninstaller still knows it.
TEST_F(RunInstallationTest, AnObsoleteFileThatCannotGoStaysInTheLog) {
    const std::string old = kApp + "\\old.dll";
    fake.Files().PutFile(old, "old");
    // Closes the ways to get rid of the file: it is held open, the move at restart fails, and
    // without WininitPath there is no file to enter the deletion in.
    fake.Files().HoldOpen(old);
    fake.Restart().SetMoveAtRestartFails(true);
    state.Extraction.WininitPath.clear();
    state.ObsoleteFiles.emplace();
    state.ObsoleteFiles->Add(old);
    state.Update.flags = 1;
    Run();
    EXPECT_TRUE(fake.Files().FileExists(old));
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), old), log.lines.end());
}

// A component left unselected that a selected one depends on is installed
// and logged like a selected one.
TEST_F(RunInstallationTest, ARequiredComponentIsInstalled) {
    AddComponent({File(1)}, /*selected=*/false, "C:\\Needed");
    AddComponent({File(1)}, /*selected=*/false, "C:\\Unwanted");
    // Dependencies holds positions in Components: 0 is the fixture's own component, 1 is Needed
    // and 2 Unwanted. UpdateComponentStates has to follow, as it works out Required from them.
    state.Components[0].Dependencies = {1};
    UpdateComponentStates(state.Components);
    ASSERT_TRUE(state.Components[1].Required);
    Run();
    EXPECT_EQ(fake.Files().Content("C:\\Needed\\data.txt"), "data");
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "C:\\Needed\\data.txt"), log.lines.end());
    EXPECT_FALSE(fake.Files().Query("C:\\Unwanted\\data.txt"));
}

// A subfolder replaced by a link to someone else's folder: the file seen
// through it is not the old installation's and stays, named in the log.
TEST_F(RunInstallationTest, AnObsoleteFileReachedThroughALinkStays) {
    const std::string old = kApp + "\\Sub\\old.dll";
    fake.Files().PutFile(old, "not the product's");
    fake.Files().MarkReparsePoint(kApp + "\\Sub");
    state.ObsoleteFiles.emplace();
    state.ObsoleteFiles->Add(old);
    state.Update.flags = 1;
    Run();
    EXPECT_TRUE(fake.Files().FileExists(old));
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), old), log.lines.end());
}

TEST_F(RunInstallationTest, ARestartOfferInsteadOfTheDoneButton) {
    fake.Files().PutFile(kApp + "\\tool.exe", "old", 0x20000000);
    // The program to be replaced is in use, so the new copy waits for a restart and the exit code
    // becomes 3010. The menu folder is then not opened, although the finish flags ask for it.
    fake.Files().HoldOpen(kApp + "\\tool.exe");
    state.Finish.flags = kFinishOpenMenuFolder;
    RunOutcome outcome = Run();

    EXPECT_EQ(ExitCodeFor(outcome), 3010);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"text:Tool 2.1 has been installed.",
                                                    "restart:Restart needed|Restart now|Restart later"}));
    EXPECT_TRUE(fake.ShellApi().executed.empty());
    EXPECT_TRUE(BtnRebootNowClick(fake.Sys()));
    EXPECT_EQ(fake.Sys().restarts, 1);
}

TEST_F(RunInstallationTest, DoneOpensTheMenuFolderThenStartsTheProgram) {
    // kFinishWaitForUser holds the page at Done, and the other two actions stay pending until the
    // click. That is why executed is checked before and after it.
    state.Finish.flags = kFinishWaitForUser | kFinishOpenMenuFolder | kFinishRunProgram;
    state.Finish.runProgramParameters = "/first";
    Run();
    EXPECT_EQ(page.calls.back(), "done:Done");  // waits for the user
    EXPECT_TRUE(fake.ShellApi().executed.empty());

    BtnDoneClick(state, fake.ShellApi(), 77, page);
    const auto& calls = fake.ShellApi().executed;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].verb, "open");
    EXPECT_EQ(calls[0].file, kMenuFolder);
    EXPECT_EQ(calls[1].verb, "");
    EXPECT_EQ(calls[1].file, kApp + "\\tool.exe");
    EXPECT_EQ(calls[1].parameters, "/first");
    EXPECT_EQ(calls[1].folder, kApp + "\\");
    EXPECT_EQ(state.Extraction.FinishFlags, 0);
    EXPECT_EQ(page.calls.back(), "leave");
}

TEST_F(RunInstallationTest, AProgramOfAComponentLeftOutIsNotStarted) {
    // tool.exe belongs to this component, so file 0 is not installed and there is nothing to
    // start.
    state.Components.front().Selected = false;
    state.Finish.flags = kFinishRunProgram;
    Run();
    EXPECT_TRUE(fake.ShellApi().executed.empty());
    EXPECT_EQ(page.calls.back(), "leave");
}

TEST_F(RunInstallationTest, SilentModeStopsAfterTheHook) {
    // The hook is still called once, but the page gets neither text nor button.
    state.SilentMode = true;
    RunOutcome outcome = Run();
    EXPECT_EQ(ExitCodeFor(outcome), 0);
    EXPECT_EQ(hookCalls.size(), 1u);
    EXPECT_TRUE(page.calls.empty());
}

TEST(RunOutcomeTest, ExitCodes) {
    struct Case {
        RunOutcome outcome;
        int code;
    };
    // The fields are the end, whether errors were passed over and whether a restart is needed.
    // Errors outrank the restart: Completed with both gives 1603, not 3010. Aborted gives 1602
    // even with errors passed over.
    const std::vector<Case> cases = {
        {{RunEnd::Completed, false, false}, 0},   {{RunEnd::Completed, false, true}, 3010},
        {{RunEnd::Completed, true, false}, 1603}, {{RunEnd::Completed, true, true}, 1603},
        {{RunEnd::Aborted, true, false}, 1602},   {{RunEnd::Failed, false, false}, 1603},
    };
    for (const auto& c : cases) EXPECT_EQ(ExitCodeFor(c.outcome), c.code);
}

// The run keeps the message loop waiting: the window answers between the
// pieces of a large file, not only after it.
class RunAnswersTest : public RunFixture {};

TEST_F(RunAnswersTest, TheWindowAnswersAfterEveryPieceOfAFile) {
    // With a whole number of chunks the least number of answers is known: five. The check below
    // allows more, since the uninstaller is copied as well.
    const std::size_t pieces = 5;
    Package({{"big.dat", std::string(pieces * package::format::kExtractChunk, 'b'), kPackageDate},
             {"UnHarbex.exe", "uninstaller", kPackageDate}});
    AddComponent({File(0)});
    RecordingUi ui;
    RecordingPage page;
    RecordingLog log;
    StandInPhases phases{log};
    RunInstallation(state, fake, ui, phases, page, [](const std::string&) {});
    EXPECT_EQ(fake.Files().Content(kApp + "\\big.dat")->size(), pieces * package::format::kExtractChunk);
    EXPECT_GE(ui.answers, static_cast<int>(pieces));
}

}  // namespace
}  // namespace harbex::engine::testing
