// Whole logs, written the way the run writes them, compared line by line.
#include <gtest/gtest.h>

#include "engine/ComponentStates.h"
#include "engine/LogHeader.h"
#include "engine/LogWriter.h"
#include "engine/PreviousInstallation.h"
#include "engine/UninstallRegistration.h"
#include "engine_log/LogFixture.h"

namespace harbex::engine::testing {
namespace {

using platform::RegRoot;

// Writes installation logs and the uninstall registration on a fake machine and compares them with
// expected lines spelled out in full. A first installation and an update both go through
// WriteWholeLog, which puts the sections in their fixed order: header, files, registry, file types
// and a closing section with one library. The expected log of the first installation serves as the
// previous log of the update, so a change of the format concerns both tests. The other tests check
// the main program's command line and the registration separately, on a fresh fixture for each
// case.
constexpr const char* kLog = "C:\\Program Files\\Quill\\Harbex.log";

// The package of Quill 2.1 and what the run decided for it.
void SetUpFirstInstall(LogFixture& f) {
    auto& named = f.state.Folders.Named;
    // Three values per folder: title, path and a flag. Where the flag is set, the log puts an
    // asterisk before the path, as in "*C:\Windows\System".
    named.Add("%APPFOLDER%", {"Application folder", "C:\\Program Files\\Quill", false});
    named.Add("%APPCOMMONFOLDER%", {"Shared files", "C:\\Windows\\System", true});
    named.Add("%APPMENU%", {"Start menu folder", "C:\\WINDOWS\\Start Menu\\Programs\\Quill", false});

    // The dependencies are positions in the component list counted from 0, so Program needs Help
    // and Library, which are only added below.
    f.AddComponent("Program", false, true).Dependencies = {1, 2};
    f.AddComponent("Help", true, true);
    f.AddComponent("Library", true, false);
    f.AddComponent("Samples", true, false);
    // Has to come after the last component, when the dependencies can be resolved. Help then gets
    // "SR", being both chosen and needed by Program, Library only "R", and Samples an empty line.
    UpdateComponentStates(f.state.Components);

    // Names and targets go by the same index, and entry 0 is left empty because 0 stands for no
    // file. Entries 1 and 2 have no target: they are in the package but not installed.
    f.state.Files.Names = {"", "icon.ico", "readme.txt", "Quill.exe", "Quill.hlp", "UnHarbex.exe"};
    f.state.FileTargets = {"",
                           "",
                           "",
                           "C:\\Program Files\\Quill\\Quill.exe",
                           "C:\\Program Files\\Quill\\Quill.hlp",
                           "C:\\WINDOWS\\UnHarbex.exe"};
    // Index 3 is Quill.exe in both tables; with the parameters it becomes the last line of the
    // expected header.
    f.state.Uninstall.mainProgramFile = 3;
    f.state.Uninstall.mainProgramParameters = "/edit";
    f.state.LogFileName = kLog;
    // No files phase runs in this test, so the folder that the log is written into is made here.
    f.fake.Files().MakeFolders("C:\\Program Files\\Quill");

    f.state.RegistryLogLines.Add("HKEY_CURRENT_USER\\Software\\Ulverin\\Quill\tWindow");
    f.state.RegistryLogLines.Add("HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Quill\t*");
    // The same value as the first line in other case. The expected log has it once, in the first
    // spelling.
    f.state.RegistryLogLines.Add("HKEY_CURRENT_USER\\software\\ulverin\\quill\twindow");
}

// The files phase's lines of the first installation.
const std::vector<std::string> kFirstFiles = {
    "C:\\WINDOWS\\UnHarbex.exe", "C:\\Program Files\\Quill\\Quill.exe", "C:\\Program Files\\Quill\\Quill.hlp",
    "C:\\Program Files\\Quill\\Quill.gid", "C:\\WINDOWS\\Start Menu\\Programs\\Quill\\Quill.lnk"};

// The file-types section as the file-types phase writes it: a type it
// registers gets the values found before, one only the previous log knows
// keeps its lines.
void WriteFileTypeBlocks(LogSink& log, const std::vector<package::TFileType>& types,
                         const std::vector<std::vector<std::string>>& registered) {
    // Splits at each "\r\n": "a\r\nb" finds the break at 1, writes "a", goes on at 3 and writes
    // "b" after the loop. Text without a break gives one line, and empty text gives one empty
    // line, which keeps an empty value in its place.
    auto writeJoined = [&log](const std::string& text) {
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            log.WriteLine(text.substr(start, end - start));
        log.WriteLine(text.substr(start));
    };
    // Counts only the types that are registered, so it moves apart from the position in types as
    // soon as a type is known from the previous log alone.
    std::size_t next = 0;
    for (const auto& type : types) {
        if (type.LogOnly) {
            // The type's own lines come first, then those of its verbs. A verb that was not in the
            // previous log has no lines to carry over and is passed by.
            writeJoined(type.PreviousLines);
            for (const auto& [verb, action] : type.Actions)
                if (action->InPreviousLog) writeJoined(action->PreviousLines);
        } else {
            // The caller must pass one block for each registered type, in the order of the types;
            // at() throws if there are too few.
            for (const auto& line : registered.at(next++)) log.WriteLine(line);
        }
        // Ends one type, where EndSection ends the whole section with "%%%". A reader needs the
        // mark because the number of verbs, and so of lines, differs from type to type.
        log.WriteLine("%");
    }
    log.EndSection();
}

std::vector<std::string> WriteWholeLog(LogFixture& f, const std::vector<std::string>& files,
                                       const std::vector<std::vector<std::string>>& registeredTypes) {
    // Writes to the log's name in the state, so that name has to be settled before: set by hand
    // for a first installation, by PreviousInstallation for an update.
    LogWriter log(f.fake.Files(), f.state.LogFileName);
    WriteLogHeader(log, f.state);
    for (const auto& path : files) log.WriteLine(path);
    log.EndSection();
    // Must run before the registry section is written: it adds its own lines to RegistryLogLines,
    // and after that section they would be missing from the log.
    WriteUninstallRegistration(f.state, f.fake.Reg());
    WriteRegistrySection(log, f.state);
    WriteFileTypeBlocks(log, f.state.FileTypes, registeredTypes);
    log.WriteLine("C:\\Program Files\\Quill\\QuillShell.dll");
    log.EndSection();
    // Closed before the content is read back, so that the comparison sees the finished log.
    log.Close();
    return LinesOf(*f.fake.Files().Content(f.state.LogFileName));
}

// The title is followed by year, month and day on lines of their own, here 2003, 4 and 9. Further
// down come the texts for the uninstaller, and the last line is the main program's command.
const std::vector<std::string> kHeader21 = {"; Harbex Installation Log",
                                            "; Please do not delete or alter this file.",
                                            "; It is needed whenever you want to update or uninstall Ulverin Quill 2.1",
                                            "; The uninstaller reads it to remove what this installation added,",
                                            "; and the next setup of this product reads it to update the installation.",
                                            "1",
                                            "Ulverin Quill 2.1",
                                            "2003",
                                            "4",
                                            "9",
                                            "Ulverin",
                                            "Quill",
                                            "2.1",
                                            "Uninstall %s",
                                            "Remove",
                                            "Keep",
                                            "Removing files...",
                                            "Done",
                                            "Cancel",
                                            "\"C:\\Program Files\\Quill\\Quill.exe\" /edit"};

// A block has five lines for the type and three for each verb, so .qdoc with two verbs has 11 and
// .txt with one has 8. Description, icon and command come in pairs, the value found before and
// then the new one; for .qdoc nothing was there before, so the first of each pair is empty.
const std::vector<std::vector<std::string>> kFirstTypes = {
    {".qdoc", "", "Quill document", "", "C:\\Program Files\\Quill\\Quill.exe,1", "open", "",
     "\"C:\\Program Files\\Quill\\Quill.exe\" \"%1\"", "print", "",
     "\"C:\\Program Files\\Quill\\Quill.exe\" /p \"%1\""},
    {".txt", "Text Document", "Quill text", "C:\\WINDOWS\\notepad.exe,0", "C:\\Program Files\\Quill\\Quill.exe,2",
     "edit", "C:\\WINDOWS\\notepad.exe %1", "\"C:\\Program Files\\Quill\\Quill.exe\" \"%1\""}};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Built from the constants above, which must stay defined before it, since constants of one source
// file are initialized from top to bottom. The "3" and the "4" announce three folders of three
// lines each and four components of two lines each. The registry lines are expected sorted, not in
// the order they were added.
const std::vector<std::string> kFirstLog = Concat(
    {kHeader21,
     {"3", "%APPFOLDER%", "Application folder", "C:\\Program Files\\Quill", "%APPCOMMONFOLDER%", "Shared files",
      "*C:\\Windows\\System", "%APPMENU%", "Start menu folder", "C:\\WINDOWS\\Start Menu\\Programs\\Quill", "4",
      "Program", "S", "Help", "SR", "Library", "R", "Samples", ""},
     kFirstFiles,
     {"%%%", "HKEY_CURRENT_USER\\Software\\Ulverin\\Quill\tWindow",
      "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quill\tDisplayName",
      "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quill\tUninstallString",
      "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tQuill", "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Quill\t*", "%%%"},
     kFirstTypes[0],
     {"%"},
     kFirstTypes[1],
     {"%", "%%%"},
     {"C:\\Program Files\\Quill\\QuillShell.dll", "%%%"}});

// Compares the common part line by line first, so that a failure names the line, and the lengths
// last. The smaller size bounds the loop, so a log that is too short is reported and not read past
// its end.
void ExpectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size());
}

TEST(InstallationLog, FirstInstallation) {
    LogFixture f;
    SetUpFirstInstall(f);
    // The types are added in the order of the blocks in kFirstTypes, which WriteFileTypeBlocks
    // takes one after the other.
    f.AddFileType(".qdoc", {"open", "print"});
    f.AddFileType(".txt", {"edit"});
    ExpectSameLines(WriteWholeLog(f, kFirstFiles, kFirstTypes), kFirstLog);

    auto& reg = f.fake.Reg();
    // The index value, named after the product, holds the path of the log.
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Quill"), kLog);
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quill";
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, uninstall, "DisplayName"), "Ulverin Quill 2.1");
    // The command is the uninstaller's path followed by the path of the log, quoted because it
    // contains a blank.
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, uninstall, "UninstallString"),
              "C:\\WINDOWS\\UnHarbex.exe \"C:\\Program Files\\Quill\\Harbex.log\"");
}

TEST(InstallationLog, UpdateCarriesThePreviousInstallationOver) {
    LogFixture f;
    // The previous log and its index entry have to be there before PreviousInstallation runs. The
    // state's log name is not set in this test; it is expected to come from that call.
    f.PutLog(kLog, kFirstLog);
    f.IndexLog(kLog);
    // Puts the previously installed files on the disk, then takes Quill.gid away. A file that only
    // the old log knows must not get into the new one, so it is missing from the expected lines.
    for (const auto& path : kFirstFiles) f.fake.Files().PutFile(path, "x");
    f.fake.Files().DeleteFile("C:\\Program Files\\Quill\\Quill.gid");

    // Quill 2.2: its package keeps the folders' defaults, drops Samples,
    // no longer knows .txt and adds a verb to .qdoc.
    f.state.Product.ProductVersion = "2.2";
    f.state.Product.FullTitle = "Ulverin Quill 2.2";
    f.state.Product.ReleaseDate = Day(2004, 1, 20);
    auto& named = f.state.Folders.Named;
    // Both defaults differ from the folders in the previous log, and the expected log has the
    // previous ones: an update stays where the product is. %APPCOMMONFOLDER% is no longer in the
    // package and is carried over after the package's own folders, with its asterisk.
    named.Add("%APPFOLDER%", {"Application folder", "C:\\Program Files\\Ulverin\\Quill", false});
    named.Add("%APPMENU%", {"Start menu folder", "C:\\WINDOWS\\Start Menu\\Programs\\Ulverin", false});
    f.AddComponent("Program", false, true).Dependencies = {1, 2};
    // Not chosen here, but "SR" in the expected log: the choice comes from the previous
    // installation. Samples is no longer in the package and disappears, so the count is 3.
    f.AddComponent("Help", true, false);
    f.AddComponent("Library", true, false);
    f.AddFileType(".qdoc", {"open", "edit"}).Register = false;

    auto outcome = PreviousInstallation(f.state, f.fake, true);
    ASSERT_TRUE(outcome.PreviousLog && outcome.PreviousLog->Complete());
    EXPECT_EQ(f.state.LogFileName, kLog);
    EXPECT_FALSE(f.state.InstallBlocked);

    // Quill.hlp is no longer among the package's files, which makes the installed copy obsolete;
    // the loop below adds it to the log again.
    f.state.Files.Names = {"", "icon.ico", "readme.txt", "Quill.exe", "UnHarbex.exe"};
    f.state.FileTargets = {"", "", "", "C:\\Program Files\\Quill\\Quill.exe", "C:\\WINDOWS\\UnHarbex.exe"};
    // No parameters are set this time, so the header ends with the quoted path alone, without
    // "/edit".
    f.state.Uninstall.mainProgramFile = 3;
    // The only registry line set here. The ones for Window and for the whole key come from the
    // previous log and are expected sorted in with it.
    f.state.RegistryLogLines.Add("HKEY_CURRENT_USER\\Software\\Ulverin\\Quill\tRecent");
    // What the obsolete-file step logs when the package keeps obsolete files.
    std::vector<std::string> files = {"C:\\WINDOWS\\UnHarbex.exe", "C:\\Program Files\\Quill\\Quill.exe"};
    for (const auto& path : *f.state.ObsoleteFiles)
        if (path != files[0] && path != files[1]) files.push_back(path);
    // One block only, since .qdoc is the only type registered. It holds the package's open and
    // edit and also print, which only the previous log knows; .txt is written from its previous
    // lines.
    const std::vector<std::vector<std::string>> registered = {
        {".qdoc", "", "Quill document", "", "C:\\Program Files\\Quill\\Quill.exe,1", "open", "",
         "\"C:\\Program Files\\Quill\\Quill.exe\" \"%1\"", "edit", "",
         "\"C:\\Program Files\\Quill\\Quill.exe\" /e \"%1\"", "print", "",
         "\"C:\\Program Files\\Quill\\Quill.exe\" /p \"%1\""}};

    // Written out in full and not derived from kFirstLog, so that what changes shows against what
    // is carried over: title, version, date and command are new, while folders, component choices
    // and the .txt block are the old ones.
    const std::vector<std::string> expected =
        Concat({{"; Harbex Installation Log",
                 "; Please do not delete or alter this file.",
                 "; It is needed whenever you want to update or uninstall Ulverin Quill 2.2",
                 "; The uninstaller reads it to remove what this installation added,",
                 "; and the next setup of this product reads it to update the installation.",
                 "1",
                 "Ulverin Quill 2.2",
                 "2004",
                 "1",
                 "20",
                 "Ulverin",
                 "Quill",
                 "2.2",
                 "Uninstall %s",
                 "Remove",
                 "Keep",
                 "Removing files...",
                 "Done",
                 "Cancel",
                 "\"C:\\Program Files\\Quill\\Quill.exe\"",
                 "3",
                 "%APPFOLDER%",
                 "Application folder",
                 "C:\\Program Files\\Quill",
                 "%APPMENU%",
                 "Start menu folder",
                 "C:\\WINDOWS\\Start Menu\\Programs\\Quill",
                 "%APPCOMMONFOLDER%",
                 "Shared files",
                 "*C:\\Windows\\System",
                 "3",
                 "Program",
                 "S",
                 "Help",
                 "SR",
                 "Library",
                 "R",
                 "C:\\WINDOWS\\UnHarbex.exe",
                 "C:\\Program Files\\Quill\\Quill.exe",
                 "C:\\Program Files\\Quill\\Quill.hlp",
                 "C:\\WINDOWS\\Start Menu\\Programs\\Quill\\Quill.lnk",
                 "%%%",
                 "HKEY_CURRENT_USER\\Software\\Ulverin\\Quill\tRecent",
                 "HKEY_CURRENT_USER\\Software\\Ulverin\\Quill\tWindow",
                 "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quill\tDisplayName",
                 "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quill\tUninstallString",
                 "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tQuill",
                 "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Quill\t*",
                 "%%%"},
                registered[0],
                {"%"},
                kFirstTypes[1],
                {"%", "%%%"},
                {"C:\\Program Files\\Quill\\QuillShell.dll", "%%%"}});
    ExpectSameLines(WriteWholeLog(f, files, registered), expected);
}

TEST(InstallationLog, MainProgramLine) {
    struct Case {
        const char* name;
        // Index into the table of targets, with 0 for no main program.
        std::uint16_t file;
        const char* target;
        const char* parameters;
        const char* expected;
    };
    const Case cases[] = {
        {"no main program", 0, "C:\\Quill\\Quill.exe", "", ""},
        {"main program not installed", 1, "", "/edit", ""},
        {"path without blank", 1, "C:\\Quill\\Quill.exe", "", "C:\\Quill\\Quill.exe"},
        {"path with blank", 1, "C:\\Program Files\\Quill.exe", "", "\"C:\\Program Files\\Quill.exe\""},
        {"parameters after the path", 1, "C:\\Quill\\Quill.exe", "/edit new", "C:\\Quill\\Quill.exe /edit new"},
        {"file index past the table", 7, "C:\\Quill\\Quill.exe", "", ""},
    };
    for (const auto& c : cases) {
        LogFixture f;
        // The table has two entries, so 1 is the only index that can name a file; 7 lies past the
        // end and has to give an empty line, not a read beyond the table.
        f.state.FileTargets = {"", c.target};
        f.state.Uninstall.mainProgramFile = c.file;
        f.state.Uninstall.mainProgramParameters = c.parameters;
        // Without a target the line is empty even if there are parameters. Quotes are put around
        // the path only if it has a blank, and the parameters follow outside them.
        EXPECT_EQ(MainProgramLine(f.state), c.expected) << c.name;
    }
}

TEST(InstallationLog, UninstallRegistrationWithoutRegistryRightsStillLogsItsLines) {
    LogFixture f;
    f.state.Files.Names = {"", "UnHarbex.exe"};
    f.state.FileTargets = {"", "C:\\WINDOWS\\UnHarbex.exe"};
    f.state.LogFileName = kLog;
    f.fake.Reg().SetReadOnly(RegRoot::LocalMachine, true);
    WriteUninstallRegistration(f.state, f.fake.Reg());
    EXPECT_TRUE(f.fake.Reg().Dump().empty());
    // The display name, the uninstall command and the index are logged even though none of them
    // could be written: the lines do not depend on the success of the writes.
    EXPECT_EQ(f.state.RegistryLogLines.Size(), 3u);
}

// The index and the entry go to the current user's registry for a per-user
// installation, the entry to the 64-bit view for a 64-bit product; the log
// lines say which, so that the uninstaller finds them there.
TEST(InstallationLog, UninstallRegistrationFollowsTheScopeAndTheView) {
    // Begins with a backslash so that it can follow the name of a root directly, in the dump as
    // well as in the log lines.
    const std::string entry = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quill";
    struct Case {
        package::InstallTarget target;
        // The two lists name a view differently: the dump of the machine's 64-bit view says "
        // (64-bit)", the log adds "64" to the root. For the current user the dump makes no
        // difference between the views, while the log line still says HKEY_CURRENT_USER64. The
        // index has no such mark in any of the cases.
        std::vector<std::string> dump, lines;
    } cases[] = {
        {{package::InstallScope::Machine, false},
         {"HKEY_LOCAL_MACHINE" + entry + "\tDisplayName=Ulverin Quill 2.1",
          "HKEY_LOCAL_MACHINE" + entry + "\tUninstallString=C:\\WINDOWS\\UnHarbex.exe \"" + std::string(kLog) + "\"",
          "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tQuill=" + std::string(kLog)},
         {"HKEY_LOCAL_MACHINE" + entry + "\tDisplayName", "HKEY_LOCAL_MACHINE" + entry + "\tUninstallString",
          "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tQuill"}},
        {{package::InstallScope::User, true},
         {"HKEY_CURRENT_USER" + entry + "\tDisplayName=Ulverin Quill 2.1",
          "HKEY_CURRENT_USER" + entry + "\tUninstallString=C:\\WINDOWS\\UnHarbex.exe \"" + std::string(kLog) + "\"",
          "HKEY_CURRENT_USER\\Software\\Ulverin\\Harbex\tQuill=" + std::string(kLog)},
         {"HKEY_CURRENT_USER64" + entry + "\tDisplayName", "HKEY_CURRENT_USER64" + entry + "\tUninstallString",
          "HKEY_CURRENT_USER\\Software\\Ulverin\\Harbex\tQuill"}},
        {{package::InstallScope::Machine, true},
         {"HKEY_LOCAL_MACHINE (64-bit)" + entry + "\tDisplayName=Ulverin Quill 2.1",
          "HKEY_LOCAL_MACHINE (64-bit)" + entry + "\tUninstallString=C:\\WINDOWS\\UnHarbex.exe \"" + std::string(kLog) +
              "\"",
          "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tQuill=" + std::string(kLog)},
         {"HKEY_LOCAL_MACHINE64" + entry + "\tDisplayName", "HKEY_LOCAL_MACHINE64" + entry + "\tUninstallString",
          "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tQuill"}},
    };
    for (const auto& c : cases) {
        LogFixture f;
        // Scope and view have to be set before the registration is written, since they decide
        // which root and view it goes to.
        f.state.Target = c.target;
        f.state.Files.Names = {"", "UnHarbex.exe"};
        f.state.FileTargets = {"", "C:\\WINDOWS\\UnHarbex.exe"};
        f.state.LogFileName = kLog;
        WriteUninstallRegistration(f.state, f.fake.Reg());
        // Every value of the entry lies where its first two do; those two
        // and the index are as the table says.
        const std::string entryRoot = c.dump[0].substr(0, c.dump[0].find(entry));
        std::vector<std::string> listed;
        for (const std::string& line : f.fake.Reg().Dump()) {
            // Holds for further values of the entry too, which the table does not list; they may
            // exist but not under another root or in another view.
            if (line.find(entry) != std::string::npos) EXPECT_EQ(line.substr(0, line.find(entry)), entryRoot) << line;
            // Picks out the two values of the table and the index, whose key ends in "Harbex"
            // right before the tab, so that further values of the entry do not disturb the
            // comparison.
            if (line.find("\tDisplayName=") != std::string::npos ||
                line.find("\tUninstallString=") != std::string::npos || line.find("Harbex\t") != std::string::npos)
                listed.push_back(line);
        }
        EXPECT_EQ(listed, c.dump);
        // Compared as a whole: a log line too many, for instance for a further value of the entry,
        // fails here although the dump may contain that value.
        EXPECT_EQ(std::vector<std::string>(f.state.RegistryLogLines.begin(), f.state.RegistryLogLines.end()), c.lines);
    }
}

}  // namespace
}  // namespace harbex::engine::testing
