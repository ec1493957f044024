/*
 * Checks how PreviousInstallation finds the log of an earlier installation, compares its release
 * with the package's and carries its contents into the InstallationState. A test fills a Detection
 * with a package state, a log given as lines and an index entry naming that log, then makes the
 * call. The returned outcome holds the texts and buttons for the welcome screen; the log's name,
 * the block on installing, and the restored folders, components, files, registry lines and file
 * types are found in the state. Digests are made from the stored log, so the log has to be written
 * before its digest is recorded.
 */
#include <gtest/gtest.h>

#include "engine/LogDigest.h"
#include "engine/PreviousInstallation.h"
#include "engine_log/LogFixture.h"

namespace harbex::engine::testing {
namespace {

using Button = PreviousInstallationOutcome::Button;
using platform::RegRoot;

constexpr const char* kLog = "C:\\Quill\\Harbex.log";

// A previous log of Ulverin Quill 2.0 released on the given day, up to and
// including the main program line; body lines follow.
std::vector<std::string> HeaderOf(int year, int month, int day) {
    // The order is the format: three lines that carry no values, the number line, title, year,
    // month, day, company, product, version, six texts and the main program. The last line is
    // empty here but must be present, or the first body line would be taken for the main program.
    return {"; Harbex Installation Log",
            "; comment",
            "",
            "1",
            "Ulverin Quill 2.0",
            std::to_string(year),
            std::to_string(month),
            std::to_string(day),
            "Ulverin",
            "Quill",
            "2.0",
            "t59",
            "t60",
            "t61",
            "t62",
            "t63",
            "t64",
            ""};
}

// Takes the first list by value and appends to that copy, so shared lists such as kEmptyBody stay
// unchanged between cases.
std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// No folders and no components, then one %%% each to end the files, the registry lines, the file
// types and the registrations. With this body a log is complete yet restores nothing.
const std::vector<std::string> kEmptyBody = {"0", "0", "%%%", "%%%", "%%%", "%%%"};

struct Detection : LogFixture {
    Detection() {
        // The empty line in the middle is there on purpose: kRefusal lacks it, so the tests show
        // that empty refusal lines do not reach the welcome screen.
        state.Update.refusalLines = {"Quill 2.0 must be installed first.", "", "Install it, then run this update."};
    }
    // Both halves are needed for detection: the file itself and the index entry that leads to it.
    // Tests that want only one of them call PutLog or IndexLog directly.
    void Previous(const std::vector<std::string>& lines) {
        PutLog(kLog, lines);
        IndexLog(kLog);
    }
    // The minimum is a day number like those from Day(), stored in 16 bits. With 0, no installed
    // release is too old, so a refusal can then only come from having found no usable release.
    void UpdateOnly(int minimumRelease) {
        state.Update.flags = 2;
        state.Update.minimumRelease = static_cast<std::uint16_t>(minimumRelease);
    }
};

const std::vector<std::string> kRefusal = {"Quill 2.0 must be installed first.", "Install it, then run this update."};

// The installed release is fixed at 9 April 2003 and the package moves around it: 30 days later is
// newer, the same day is the same release, one day earlier is older. For an update-only package
// the minimum is held against the installed release, not against the package: 9 April passes, 10
// April refuses, although the package itself is newer in both cases.
TEST(PreviousInstallation, ComparesTheReleases) {
    const int installed = Day(2003, 4, 9);
    const std::string held = "This computer holds Ulverin Quill 2.0.";
    struct Case {
        const char* name;
        int release;
        bool componentsAvailable;
        int minimumRelease;  // -1 = not update-only
        std::vector<std::string> lines;
        std::string installHint, componentsHint;
        Button defaultButton;
        std::optional<Button> focus;
        bool blocked;
    };
    const Case cases[] = {
        {"newer release",
         installed + 30,
         true,
         -1,
         {held, "This package is a newer release.", "Install updates the installed release."},
         " Install updates the installed release.",
         " Components shows what is installed.",
         Button::Install,
         std::nullopt,
         false},
        {"same release",
         installed,
         true,
         -1,
         {held, "This package is the release already installed.", "You may add or remove components.",
          "Components shows what is installed."},
         "",
         " Components shows what is installed.",
         Button::Components,
         Button::Components,
         false},
        {"same release, nothing to choose",
         installed,
         false,
         -1,
         {held, "This package is the release already installed."},
         "",
         " Components shows what is installed.",
         Button::Install,
         Button::Install,
         false},
        {"older release",
         installed - 1,
         true,
         -1,
         {held, "This package is an older release.", "Installing it may harm the installed release."},
         "",
         "",
         Button::Exit,
         Button::Exit,
         false},
        {"update, minimum release installed",
         installed + 30,
         true,
         installed,
         {held, "This package is a newer release.", "Install updates the installed release."},
         " Install updates the installed release.",
         " Components shows what is installed.",
         Button::Install,
         std::nullopt,
         false},
        {"update, minimum release one day later", installed + 30, true, installed + 1, kRefusal, "", "",
         Button::Install, Button::Exit, true},
    };
    // A refusal replaces the release lines and both hints, and puts the focus on Exit while the
    // default button stays Install. An empty focus means that the outcome names no button to
    // focus.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Detection f;
        f.state.Product.ReleaseDate = c.release;
        if (c.minimumRelease >= 0) f.UpdateOnly(c.minimumRelease);
        f.Previous(With(HeaderOf(2003, 4, 9), kEmptyBody));
        auto outcome = PreviousInstallation(f.state, f.fake, c.componentsAvailable);
        // Expected in the refused case too: the log was found and read, and only the decision went
        // against installing.
        EXPECT_EQ(f.state.LogFileName, kLog);
        EXPECT_EQ(outcome.WelcomeLines, c.lines);
        EXPECT_EQ(outcome.InstallHintSuffix, c.installHint);
        EXPECT_EQ(outcome.ComponentsHintSuffix, c.componentsHint);
        EXPECT_EQ(outcome.DefaultButton, c.defaultButton);
        EXPECT_EQ(outcome.FocusButton, c.focus);
        // The block is reported twice, in the outcome for the buttons and in the state for
        // whatever runs later; the two must agree.
        EXPECT_EQ(outcome.DisableInstallButtons, c.blocked);
        EXPECT_EQ(f.state.InstallBlocked, c.blocked);
    }
}

// The cases fall into two groups, told apart by logFileName. Where the index leads to no usable
// log, the name stays empty. Where the log is found but its content cannot be used, the name is
// kept, yet nothing is taken from it.
TEST(PreviousInstallation, FindsNoneWithoutAUsableIndexValueOrLog) {
    struct Case {
        const char* name;
        std::function<void(Detection&)> arrange;
        std::string logFileName;
    };
    const Case cases[] = {
        {"no index key", [](Detection&) {}, ""},
        {"no value for the product",
         [](Detection& f) {
             // The key exists but holds only another product's value, so a log must not be picked
             // up merely because the key is there.
             f.fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Ink", kLog);
         },
         ""},
        {"the log was deleted", [](Detection& f) { f.IndexLog(kLog); }, ""},
        // The same product installed the other way is another installation.
        {"installed for the user only, installing for the machine",
         [](Detection& f) {
             f.PutLog(kLog, With(HeaderOf(2003, 4, 9), kEmptyBody));
             f.fake.Reg().WriteString(RegRoot::CurrentUser, "Software\\Ulverin\\Harbex", "Quill", kLog);
         },
         ""},
        {"installed for the machine only, installing for the user",
         [](Detection& f) {
             // The log and its index entry are complete for the machine; only the scope of the new
             // installation differs, and that alone must hide them.
             f.Previous(With(HeaderOf(2003, 4, 9), kEmptyBody));
             f.state.Target.scope = package::InstallScope::User;
         },
         ""},
        {"index key not writable",
         [](Detection& f) {
             // The log could be read here. The entry is passed over because its key cannot be
             // written.
             f.Previous(With(HeaderOf(2003, 4, 9), kEmptyBody));
             f.fake.Reg().SetReadOnly(RegRoot::LocalMachine, true);
         },
         ""},
        {"value longer than a path buffer",
         [](Detection& f) {
             // 3 + 250 + 11 = 264 characters, more than the 260 of a Windows path buffer. The log
             // exists under this name, so the length of the value is the only reason to ignore it.
             const std::string path = "C:\\" + std::string(250, 'q') + "\\Harbex.log";
             f.PutLog(path, With(HeaderOf(2003, 4, 9), kEmptyBody));
             f.IndexLog(path);
         },
         ""},
        {"log changed since the run wrote it",
         [](Detection& f) {
             // The digest is taken from the first log; PutLog then replaces the file while the
             // record stays. Recording after the second PutLog would make the two match and the
             // case would test nothing.
             f.Previous(With(HeaderOf(2003, 4, 9), kEmptyBody));
             RecordLogDigest(f.fake, platform::RegRoot::LocalMachine, "Quill",
                             DigestOf(f.fake.Sys(), *f.fake.Files().Content(kLog)));
             f.PutLog(kLog,
                      With(HeaderOf(2003, 4, 9), {"0", "0", "C:\\Users\\Me\\Letter.doc", "%%%", "%%%", "%%%", "%%%"}));
             // The added log line names this file, and it has to exist: entries for missing files
             // are dropped anyway, and the check on ObsoleteFiles would pass without the digest
             // being compared.
             f.fake.Files().PutFile("C:\\Users\\Me\\Letter.doc", "mine");
         },
         kLog},
        {"log that cannot be read",
         [](Detection& f) {
             f.Previous(With(HeaderOf(2003, 4, 9), kEmptyBody));
             f.fake.Files().HoldOpen(kLog, false);
         },
         kLog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each arrangement runs on a fresh fixture, once for an ordinary package and once for an
        // update-only one. Finding no usable release is no obstacle to the first, but blocks the
        // second with the refusal lines.
        for (bool updateOnly : {false, true}) {
            Detection f;
            if (updateOnly) f.UpdateOnly(0);
            c.arrange(f);
            auto outcome = PreviousInstallation(f.state, f.fake, true);
            EXPECT_EQ(f.state.LogFileName, c.logFileName);
            EXPECT_FALSE(f.state.ObsoleteFiles);
            EXPECT_EQ(f.state.InstallBlocked, updateOnly);
            EXPECT_EQ(outcome.WelcomeLines, updateOnly ? kRefusal : std::vector<std::string>{});
            EXPECT_EQ(outcome.DisableInstallButtons, updateOnly);
        }
    }
}

// Folders and components are matched by name without regard to case. A known folder takes path and
// sharing from the log but keeps the package's caption, so "Old caption" must not appear. Folders
// the package does not know are added behind its own, with the log's caption, even when their path
// is empty.
TEST(PreviousInstallation, RestoresFoldersAndComponents) {
    Detection f;
    auto& named = f.state.Folders.Named;
    named.Add("%APPFOLDER%", {"Application folder", "C:\\Program Files\\Quill", false});
    named.Add("%SHARED%", {"Shared files", "C:\\Common", false});
    f.AddComponent("Program", false, true);
    f.AddComponent("Help", true, false);
    f.AddComponent("Samples", true, true);
    f.AddComponent("samples", true, true);
    f.AddComponent("Library", true, false);
    // An index into Components: 4 is Library, the fifth one added. Changing the order of the
    // AddComponent calls would make Program require another component.
    f.state.Components[0].Dependencies = {4};
    f.Previous(With(HeaderOf(2003, 4, 9), {"4",
                                           "%appfolder%",
                                           "Old caption",
                                           "C:\\Quill\\",
                                           "%SHARED%",
                                           "Shared files",
                                           "*D:\\Shared\\",
                                           "%EXTRAS%",
                                           "Extras",
                                           "E:\\Extras",
                                           "%EMPTY%",
                                           "Nothing",
                                           "",
                                           "5",
                                           "program",
                                           "",
                                           "HELP",
                                           "s",
                                           "Samples",
                                           "R",
                                           "Library",
                                           "R",
                                           "Gone",
                                           "S",
                                           "%%%",
                                           "%%%",
                                           "%%%",
                                           "%%%"}));
    PreviousInstallation(f.state, f.fake, true);

    // Two folders of the package and two that only the log knows. The closing backslashes and the
    // star of the shared folder are gone from the restored paths.
    ASSERT_EQ(named.Count(), 4u);
    EXPECT_EQ(named[0].Folder.Caption, "Application folder");
    EXPECT_EQ(named[0].Folder.Path, "C:\\Quill");
    EXPECT_EQ(named[1].Folder.Path, "D:\\Shared");
    EXPECT_TRUE(named[1].Folder.Shared);
    EXPECT_EQ(named[2].Key, "%EXTRAS%");
    EXPECT_EQ(named[2].Folder.Caption, "Extras");
    EXPECT_EQ(named[2].Folder.Path, "E:\\Extras");
    EXPECT_FALSE(named[2].Folder.Shared);
    EXPECT_EQ(named[3].Key, "%EMPTY%");
    EXPECT_EQ(named[3].Folder.Path, "");

    const auto& components = f.state.Components;
    struct Expected {
        bool selected, previouslyInstalled, required;
    };
    // Required comes from the dependencies, not from the logged "R": the second "samples" and
    // Library are both logged with "R", but only Library is needed by a selected component. The
    // log's entry "Gone" has no counterpart in the package.
    const Expected expected[] = {
        {true, false, false},  // fixed: its selection stays, logged without flags
        {true, true, false},   // "s" upper-cased restores the selection
        {true, false, false},  // the first of two same names is left alone
        {false, true, false},  // "R" only: installed, but not chosen
        {false, true, true},   // required again by Program
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(components[i].Name + " " + std::to_string(i));
        EXPECT_EQ(components[i].Selected, expected[i].selected);
        EXPECT_EQ(components[i].PreviouslyInstalled, expected[i].previouslyInstalled);
        EXPECT_EQ(components[i].Required, expected[i].required);
    }
}

// "one" stands where the component count belongs, so reading ends there. The folder before it
// stays restored; the component, file and registry sections behind it must have no effect.
TEST(PreviousInstallation, MalformedComponentSectionKeepsTheRestoredFolders) {
    Detection f;
    f.state.Folders.Named.Add("%APPFOLDER%", {"Application folder", "C:\\Program Files\\Quill", false});
    f.AddComponent("Help", true, false);
    f.state.RegistryLogLines.Add("HKEY_CURRENT_USER\\Software\\Quill\tName");
    // Puts the file named in the log on the disk, so that ObsoleteFiles stays unset because of the
    // stop and not because the file is missing.
    f.fake.Files().PutFile("C:\\Quill\\Quill.exe", "x");
    f.Previous(With(HeaderOf(2003, 4, 9), {"1", "%APPFOLDER%", "Application folder", "C:\\Quill", "one", "Help", "S",
                                           "C:\\Quill\\Quill.exe", "%%%", "%%%", "%%%"}));
    auto outcome = PreviousInstallation(f.state, f.fake, true);

    EXPECT_EQ(f.state.Folders.Named[0].Folder.Path, "C:\\Quill");
    EXPECT_FALSE(f.state.Components[0].Selected);
    EXPECT_FALSE(f.state.ObsoleteFiles);
    // The line added above survives. A log whose registry section is reached replaces these lines,
    // as the next but one test shows.
    EXPECT_EQ(f.state.RegistryLogLines.Size(), 1u);
    // Four lines are what the comparison gives for the same release with components to choose
    // from; a damaged body does not take that decision back.
    EXPECT_EQ(outcome.WelcomeLines.size(), 4u) << "the header was read whole";
}

TEST(PreviousInstallation, BodyReadsOnAfterAHeaderCutShort) {
    // A log whose header lost its release lines: no decision, yet the body
    // is read from where the header stopped.
    Detection f;
    // With a minimum of 0 any known release would do, so the block below shows that the release
    // counts as unknown.
    f.UpdateOnly(0);
    f.state.Folders.Named.Add("%APPFOLDER%", {"Application folder", "C:\\Program Files\\Quill", false});
    // "x" stands where the year belongs and stops the header. The next line, "1", is then the
    // folder count, and the three lines after it are that one folder.
    f.Previous({"; Harbex Installation Log", "1", "Ulverin Quill 2.0", "x", "1", "%APPFOLDER%", "Application folder",
                "C:\\Quill", "0", "%%%", "%%%", "%%%"});
    auto outcome = PreviousInstallation(f.state, f.fake, true);
    EXPECT_TRUE(f.state.InstallBlocked);
    EXPECT_EQ(outcome.WelcomeLines, kRefusal);
    EXPECT_EQ(f.state.Folders.Named[0].Folder.Path, "C:\\Quill");
}

// Whether the log's digest was recorded (as every run does) or not (a log
// of an older release), the log is taken as it is.
TEST(PreviousInstallation, TakesOverExistingFilesAndRegistryLines) {
    // Both passes expect the same result: a matching digest and a missing one lead to the same
    // takeover, unlike the changed log in the test above that finds none.
    for (bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "digest recorded" : "no digest");
        Detection f;
        f.fake.Files().PutFile("C:\\Quill\\Quill.exe", "x");
        // Spelled differently from the log, to show that the file is found regardless of case and
        // that the list keeps the log's spelling.
        f.fake.Files().PutFile("C:\\Quill\\QUILL.HLP", "x");
        // A leftover from before the call. It has to be gone afterwards, because the registry
        // lines of the log replace the list instead of adding to it.
        f.state.RegistryLogLines.Add("HKEY_CURRENT_USER\\Left\tOver");
        f.Previous(With(
            HeaderOf(2003, 4, 9),
            {"0", "0", "C:\\Quill\\Quill.hlp", "C:\\Quill\\Deleted.txt", "C:\\Quill\\Quill.exe", "c:\\quill\\quill.exe",
             "C:\\Quill", "", "%%%", "HKEY_LOCAL_MACHINE\\Software\\Quill\t*", "hkey_local_machine\\software\\quill\t*",
             "HKEY_CURRENT_USER\\Software\\Quill\tName", "%%%", "%%%", "%%%"}));
        // The digest needs the file that Previous has just written, hence this place between
        // writing the log and reading it.
        if (recorded)
            RecordLogDigest(f.fake, platform::RegRoot::LocalMachine, "Quill",
                            DigestOf(f.fake.Sys(), *f.fake.Files().Content(kLog)));
        PreviousInstallation(f.state, f.fake, true);
        ASSERT_TRUE(f.state.ObsoleteFiles);
        // Of six entries two remain, in sorted order: the deleted file, the folder C:\Quill and
        // the empty line drop out, and the second spelling of Quill.exe counts as the same file.
        EXPECT_EQ(f.state.ObsoleteFiles->Items(),
                  (std::vector<std::string>{"C:\\Quill\\Quill.exe", "C:\\Quill\\Quill.hlp"}));
        // Sorted as well, and again without the entry that differs only in case; the spelling met
        // first is the one kept.
        EXPECT_EQ(f.state.RegistryLogLines.Items(),
                  (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Quill\tName",
                                            "HKEY_LOCAL_MACHINE\\Software\\Quill\t*"}));
    }
}

// In the log a file type is five lines: extension, earlier description, own description, earlier
// icon and own icon. Actions of three lines follow, verb, earlier command and own command, until a
// single % ends the type. Types and actions the package knows are completed with the earlier
// values; the others are added as LogOnly.
TEST(PreviousInstallation, TakesOverFileTypes) {
    Detection f;
    auto& qdoc = f.AddFileType(".qdoc", {"Open"});
    // Switched off so that the check for Register below can only pass if finding the type in the
    // log turns it on.
    qdoc.Register = false;
    // Actions are looked up by this lower-case key, while Verb keeps the package's spelling
    // "Open". The "OPEN" of the log must therefore meet the existing action and not add a second
    // one.
    qdoc.Actions[0].first = "open";
    f.Previous(With(HeaderOf(2003, 4, 9), {"0",
                                           "0",
                                           "%%%",
                                           "%%%",
                                           ".QDOC",
                                           "Old doc",
                                           "Quill document",
                                           "old.ico,0",
                                           "C:\\Quill\\Quill.exe,1",
                                           "OPEN",
                                           "notepad %1",
                                           "\"C:\\Quill\\Quill.exe\" \"%1\"",
                                           "print",
                                           "",
                                           "\"C:\\Quill\\Quill.exe\" /p \"%1\"",
                                           "%",
                                           ".txt",
                                           "Text",
                                           "Quill text",
                                           "",
                                           "",
                                           "Edit",
                                           "notepad.exe %1",
                                           "\"C:\\Quill\\Quill.exe\" \"%1\"",
                                           "%",
                                           "%%%",
                                           "%%%"}));
    PreviousInstallation(f.state, f.fake, true);

    ASSERT_EQ(f.state.FileTypes.size(), 2u);
    const auto& known = f.state.FileTypes[0];
    EXPECT_TRUE(known.Register);
    EXPECT_FALSE(known.LogOnly);
    EXPECT_TRUE(known.InPreviousLog);
    EXPECT_EQ(known.PreviousDescription, "Old doc");
    EXPECT_EQ(known.PreviousIcon, "old.ico,0");
    // The five lines as logged, joined by CR LF with none after the last. The extension keeps the
    // log's capitals here, whereas the verb in an action's PreviousLines is lower-cased.
    EXPECT_EQ(known.PreviousLines, ".QDOC\r\nOld doc\r\nQuill document\r\nold.ico,0\r\nC:\\Quill\\Quill.exe,1");
    ASSERT_EQ(known.Actions.size(), 2u);
    const auto& open = *known.Actions[0].second;
    EXPECT_FALSE(open.LogOnly);
    EXPECT_EQ(open.Verb, "Open");
    EXPECT_TRUE(open.InPreviousLog);
    EXPECT_EQ(open.PreviousCommand, "notepad %1");
    EXPECT_EQ(open.PreviousLines, "open\r\nnotepad %1\r\n\"C:\\Quill\\Quill.exe\" \"%1\"");
    EXPECT_EQ(known.Actions[1].first, "print");
    EXPECT_TRUE(known.Actions[1].second->LogOnly);
    // The package has no file behind an action that only the log knows, so it carries the marker
    // for no file instead of an index.
    EXPECT_EQ(known.Actions[1].second->ProgramFileIndex, package::kNoFileIndex);

    const auto& carried = f.state.FileTypes[1];
    EXPECT_TRUE(carried.LogOnly);
    EXPECT_EQ(carried.Extension, ".txt");
    // Both icon lines are empty, so the text ends in two CR LF: one closes "Quill text", the other
    // separates the two empty lines.
    EXPECT_EQ(carried.PreviousLines, ".txt\r\nText\r\nQuill text\r\n\r\n");
    ASSERT_EQ(carried.Actions.size(), 1u);
    EXPECT_EQ(carried.Actions[0].first, "edit");
    EXPECT_EQ(carried.Actions[0].second->PreviousLines, "edit\r\nnotepad.exe %1\r\n\"C:\\Quill\\Quill.exe\" \"%1\"");
}

}  // namespace
}  // namespace harbex::engine::testing
