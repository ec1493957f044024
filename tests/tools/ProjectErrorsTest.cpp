// Mistakes in a project are reported as file:line: message, all of them,
// and nothing is written.
#include <sstream>

#include "ToolsFixture.h"
#include "tools/build/BuildCommand.h"
#include "tools/build/DefaultTexts.h"
#include "tools/build/PackageAssembler.h"
#include "tools/build/ProjectLoader.h"

namespace harbex::build {
namespace {

// Three lines; a case's own lines start at line 4.
const std::string kHead = "[product]\nname = \"P\"\nrelease_date = 2024-01-02\n";
const std::string kComponent = "[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%PROGRAMFILES%\\\\A\"\n";

// Gives an empty string for a count of zero. The cases use it for names one character over their
// limit and for nesting deep enough to be refused.
std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

std::string ManyComponents(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "[[components]]\nname = \"C" + std::to_string(i) + "\"\n";
    return out;
}

// Runs a project text through loading and assembly in a scratch folder and hands back the mistakes
// as text, without going through RunBuild or writing a package.
class ProjectErrors : public testing::ScratchTest {
protected:
    // Puts body after kHead and returns the sorted mistakes of both stages. Two source files share
    // the name a.txt in different folders, which the cases about ambiguous names and colliding
    // places need. The uninstaller is written too, so that its absence adds no mistake of its own.
    std::vector<std::string> Mistakes(const std::string& body) {
        Write("a.txt", "alpha");
        Write("sub/a.txt", "alpha again");
        Write("UnHarbex.exe", "uninstaller");
        const auto project = Write("project.toml", kHead + body);
        Diagnostics diagnostics("project.toml");
        Project p = LoadProject(project, diagnostics);
        // Assembly needs a parsed project, so after a syntax error the list holds just what the
        // loader found. Both stages write to the same diagnostics, so one call can return mistakes
        // of either.
        if (p.parsed) AssemblePackage(p, Dir() / "UnHarbex.exe", diagnostics);
        return diagnostics.Sorted();
    }
};

// Runs many small projects with one mistake each and checks the line number and the start of the
// message. To add a case, count lines from 4, or from 8 when the body starts with kComponent.
TEST_F(ProjectErrors, EachMistakeNamesItsLine) {
    struct Case {
        std::string body;
        std::string expected;  // "line: part of the message"
    };
    const Case cases[] = {
        {kComponent + "files = [\"missing.txt\"]\n", "8: file not found: \"missing.txt\""},
        {kComponent + "files = [\"*.none\"]\n", "8: \"*.none\" matches no file"},
        {"[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%NOWHERE%\\\\A\"\n",
         "7: unknown placeholder %NOWHERE% (known: %PROGRAMFILES%, %COMMONFILES%, %STARTMENU%"},
        {"[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%APPFOLDER%\"\n",
         "7: unknown placeholder %APPFOLDER% (define it under [folders])"},
        {"[[components]]\nname = \"A\"\ndepends = [\"B\"]\n", "6: no component is named \"B\""},
        // Names match ignoring case as Windows-1252 spells it, as the installer compares them.
        {"[[components]]\nname = \"\xC3\x84rger\"\n[[components]]\nname = \"\xC3\xA4rger\"\n",
         "6: there are two components named"},
        {"[texts]\n40 = \"Installing\"\n", "5: text 40 must hold the placeholder %s"},
        {"[update]\nupdate_only = true\nrefusal_lines = [\"a\", \"b\", \"c\", \"d\"]\n",
         "6: update.refusal_lines holds at most 3 lines"},
        {"[texts]\n37 = \"%d of %s\"\n", "5: text 37 must hold the placeholders %s, %d, in this order"},
        {"[texts]\n12 = \"E%sit\"\n", "5: text 12 is shown as it stands and takes no placeholder"},
        {"[texts]\n66 = \"%s failed\"\n67 = \"Continue %s?\"\n", "6: texts 66 and 67 may hold only one %s"},
        {"[texts]\n79 = \"x\"\n", "5: texts are numbered 0 to 78"},
        {"[texts]\n4 = \"Two\\nlines\"\n", "5: a text cannot hold a line break"},
        {"[[components]]\nname = \"" + Repeat("n", 256) + "\"\n", "4: a component's name is longer than 255"},
        {ManyComponents(256), "514: a package holds at most 255 components"},
        {"[background]\n[background.top_font]\nname = \"" + Repeat("f", 32) + "\"\n",
         "6: background.top_font.name is longer than 31 characters"},
        {"[product.extra]\n", "4: unknown key product.extra"},
        // A misspelt key names the key it most likely meant.
        {"[startup]\nlicense = \"a.txt\"\n", "5: unknown key startup.license; did you mean licence?"},
        {"[wizard]\nadvnaced = true\n", "5: unknown key wizard.advnaced; did you mean advanced?"},
        {"[wizard]\nbackground_image = true\n", "5: unknown key wizard.background_image\n"},
        {"[package]\nuninstaller = \"C:\\Tools\\UnHarbex.exe\"\n",
         "5: Error while parsing string: unknown escape sequence '\\T' (a backslash in a double-quoted string starts "
         "an "
         "escape: write it twice, \"C:\\\\Tools\", or use a single-quoted string, 'C:\\Tools', which takes backslashes "
         "as they are)"},
        {"[wizard]\nadvanced = \"yes\"\n", "5: wizard.advanced must be true or false"},
        {"[background]\ntop_colour = \"blue\"\n", "5: background.top_colour must be a colour written #RRGGBB"},
        {"[package]\nlevel = 10\n", "5: package.level must be a whole number from 0 to 9"},
        {"[update]\nminimum_release = 2100-01-01\n", "5: update.minimum_release must lie between"},
        {kComponent + "files = [\"a.txt\"]\nshortcuts = [{ target = \"b.exe\" }]\n",
         "9: no file of the package is installed as \"b.exe\""},
        {kComponent + "files = [\"a.txt\", \"sub/a.txt\"]\n[[components.folders.folders]]\nname = \"S\"\n"
                      "shortcuts = [{ target = \"a.txt\" }]\n",
         "11: several files are named \"a.txt\""},
        {kComponent + "files = [\"a.txt\"]\n[uninstall]\nmain_program = \"a.txt\"\n",
         "10: the main program cannot be the package's first file"},
        {kComponent + "[[components.folders.folders]]\nname = \"..\"\n", "9: \"..\" is no folder name"},
        // Names the engine would install elsewhere, or into a device, and
        // names Windows stores without their last character.
        {kComponent + "files = [{ source = \"a.txt\", name = \"CON.txt\" }]\n",
         "8: \"CON.txt\" is no file name a package can install: it is the name of a device"},
        {kComponent +
             "[[components.folders.folders]]\nname = \"Sub\"\nfiles = [{ source = \"a.txt\", name = \"nul\" }]\n",
         "10: \"nul\" is no file name a package can install: it is the name of a device"},
        {kComponent + "files = [{ source = \"a.txt\", name = \".\" }]\n", "8: \".\" is no file name"},
        // The system drops the blanks before an extension: still the device.
        {kComponent + "files = [{ source = \"a.txt\", name = \"NUL .txt\" }]\n",
         "8: \"NUL .txt\" is no file name a package can install: it is the name of a device"},
        {kComponent + "files = [{ source = \"a.txt\", name = \"a.txt \" }]\n",
         "8: \"a.txt \" is no file name a package can install: it ends with a dot or a blank"},
        // A colon names a stream of the file before it.
        {kComponent + "files = [{ source = \"a.txt\", name = \"a.txt:hidden\" }]\n",
         "8: \"a.txt:hidden\" is no file name a package can install: it holds \":\""},
        {kComponent + "files = [{ source = \"a.txt\", name = \"a.txt.\" }]\n",
         "8: \"a.txt.\" is no file name a package can install: it ends with a dot"},
        {kComponent + "[[components.folders.folders]]\nname = \"COM1\"\n",
         "9: \"COM1\" is no folder name: it is the name of a device"},
        {"[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"%PROGRAMFILES%\\\\A\\\\..\\\\B\"\n",
         "7: the folder path \"%PROGRAMFILES%\\A\\..\\B\" names \"..\""},
        // Two places that Windows sees as one.
        {kComponent + "files = [\"a.txt\", { source = \"sub/a.txt\", name = \"A.TXT\" }]\n",
         "8: \"%PROGRAMFILES%\\A\\A.TXT\" is the place of another file already (line 8"},
        {kComponent + "files = [\"a.txt\"]\n[[components.folders.folders]]\nname = \"S\"\nfiles = [\"a.txt\"]\n"
                      "[[components.folders]]\npath = \"%PROGRAMFILES%\\\\A\\\\s\"\nfiles = [\"sub/a.txt\"]\n",
         "14: \"%PROGRAMFILES%\\A\\s\\a.txt\" is the place of another file already (line 11"},
        {"[folders]\napp = \"%PROGRAMFILES%\\\\P\"\nplaceholders = [\"%DATA%\"]\n",
         "4: the folders name placeholders that a support library fills in"},
        {"[[registry]]\nkey = \"HKEY_USERS\\\\X\"\n", "5: a registry key starts with HKEY_CURRENT_USER"},
        {"[[registry]]\nkey = \"HKCU\\\\X\"\nvalues = [{ name = \"v\", text = \"t\", number = 1 }]\n",
         "6: a registry value has exactly one of"},
        {"[[file_types]]\nextension = \"abc\"\n", "5: a file type's extension is a dot and a name"},
        {"[product]\n", "4: "},  // TOML itself: a table defined twice
        // Nesting the TOML library would recurse into until its stack ends.
        {"deep = " + Repeat("[", 100) + Repeat("]", 100) + "\n",
         "4: the project nests tables, arrays or dotted keys deeper than 64"},
        {"x." + Repeat("a.", 160000) + "b = 1\n", "4: the project nests tables, arrays or dotted keys deeper than 64"},
        {"[" + Repeat("t.", 100) + "u]\n", "4: the project nests"},
        {"[identity]\nvia_registry = true\nkey = \"Software\\\\X\"\n", "6: identity.key must start with"},
        {"[[components]]\nname = \"\xE6\x97\xA5\"\n",
         "5: components.name holds a character that Windows-1252 cannot spell"},
        // Control characters would act on the screens and terminals that
        // show the texts.
        {"[[components]]\nname = \"A\\u001b]0;x\\u0007\"\n", "5: components.name holds the control character U+001B"},
        {"[wizard]\n[[registry]]\nkey = \"HKCU\\\\X\"\nvalues = [{ name = \"v\\u0008\", text = \"t\" }]\n",
         "7: registry.values.name holds the control character U+0008"},
        {"[texts]\n4 = \"a\\u001b[2J\"\n", "5: texts.4 holds the control character U+001B"},
        {"[folders]\nplaceholders = [\"%\xE6\x97\xA5%\"]\n",
         "5: folders.placeholders holds a character that Windows-1252 cannot spell"},
        {"[package]\nscope = \"users\"\n", "5: package.scope is \"machine\", \"user\" or \"choice\""},
        {"[package]\narch = \"amd64\"\n", "5: package.arch is \"x86\" or \"x64\""},
        // A package for one user writes nowhere that the machine's users share.
        {"[package]\nscope = \"user\"\n" + kComponent, "9: the folder \"%PROGRAMFILES%\\A\" lies in %PROGRAMFILES%"},
        {"[package]\nscope = \"user\"\n[[components]]\nname = \"A\"\n[[components.folders]]\npath = "
         "\"%PROGRAMFILES64%\\\\A\"\n",
         "9: the folder \"%PROGRAMFILES64%\\A\" lies in %PROGRAMFILES64%"},
        {"[package]\nscope = \"user\"\n[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"C:\\\\A\"\n",
         "9: the folder \"C:\\A\" is named by its drive"},
        {"[package]\nscope = \"user\"\n[folders]\napp_common = \"%COMMONFILES%\\\\U\"\n",
         "6: the folder \"%COMMONFILES%\\U\" lies in %COMMONFILES%"},
        {"[package]\nscope = \"user\"\n[[registry]]\nkey = \"HKEY_LOCAL_MACHINE\\\\Software\\\\X\"\n",
         "6: a package with package.scope = \"user\" writes nothing under HKEY_LOCAL_MACHINE"},
        {"[package]\nscope = \"user\"\n[identity]\nvia_registry = true\nkey = "
         "\"HKEY_LOCAL_MACHINE\\\\Software\\\\P\"\n",
         "5: identity.key lies under HKEY_LOCAL_MACHINE"},
    };
    for (const auto& c : cases) {
        const auto lines = Mistakes(c.body);
        // An empty list ends the test here, because the failure message below reads lines.front(),
        // which needs at least one element.
        ASSERT_FALSE(lines.empty()) << c.body;
        bool found = false;
        // The expected text must stand at the start of a line, but further lines may hold other
        // mistakes. The added line break lets a case demand the end of the message: the one for
        // wizard.background_image ends in a line break and so fails if a suggestion follows the
        // key name.
        for (const auto& line : lines) found = found || (line + "\n").find("project.toml:" + c.expected) == 0;
        EXPECT_TRUE(found) << "expected project.toml:" << c.expected << "\ngot: " << lines.front();
    }
}

// The same file listed by two components is one file at one place; a path
// with a doubled backslash builds, with a warning.
// A whole table from a file: the current length, or an older one that
// leaves the texts after its end at their defaults.
TEST_F(ProjectErrors, ATextTableFileHoldsEveryTextOrStopsWhereAnOlderTableDid) {
    // The number of lines written to the table file, and what text 78, the last one, must then be.
    struct Case {
        int lines;
        const char* text78;  // nullptr: the file is refused
    };
    // 79 lines are the full table and bring their own text 78. With 78 or 75 lines the file ends
    // before that text, so its default must remain. 74 and 80 lie just outside the accepted range
    // of 75 to 79.
    for (const Case& c : {Case{79, "line 78"}, Case{78, "Setup could not undo these changes:"},
                          Case{75, "Setup could not undo these changes:"}, Case{74, nullptr}, Case{80, nullptr}}) {
        // Adds the line count to each failure message below, since the checks themselves do not
        // show which table was being read.
        SCOPED_TRACE(c.lines);
        std::string table;
        for (int n = 0; n < c.lines; ++n)
            table += (n == 78 ? std::string("line 78") : n < 79 ? DefaultTexts()[n] : std::string("more")) + "\n";
        Write("table.txt", table);
        const auto project = Write("project.toml", kHead + "[texts]\nfile = \"table.txt\"\n");
        Diagnostics diagnostics("project.toml");
        Project p = LoadProject(project, diagnostics);
        if (!c.text78) {
            // The next check indexes the first mistake, so the count is asserted before it. It
            // also shows that a table of the wrong length gives one mistake, not one for each
            // text.
            ASSERT_EQ(diagnostics.Sorted().size(), 1u);
            EXPECT_NE(diagnostics.Sorted()[0].find("must hold 75 to 79 lines"), std::string::npos)
                << diagnostics.Sorted()[0];
            continue;
        }
        // The message after << is evaluated only when the check fails, and then the list has a
        // first element to show.
        EXPECT_TRUE(diagnostics.Sorted().empty()) << diagnostics.Sorted()[0];
        ASSERT_EQ(p.texts.size(), 79u);
        EXPECT_EQ(p.texts[78], c.text78);
    }
}

TEST_F(ProjectErrors, WhatBuildsWithoutMistakes) {
    Write("a.txt", "alpha");
    Write("UnHarbex.exe", "uninstaller");
    const auto project =
        Write("project.toml", kHead + kComponent + "files = [\"a.txt\"]\n" +
                                  "[[components]]\nname = \"B\"\n"
                                  "description = \"Two lines\\r\\nof description\"\n[[components.folders]]\n"
                                  "path = \"%PROGRAMFILES%\\\\A\"\nfiles = [\"a.txt\"]\n"
                                  "[[components.folders]]\npath = \"%PROGRAMFILES%\\\\\\\\C\"\n"
                                  // The engine reads the root in any case.
                                  "[identity]\nvia_registry = true\nkey = \"hkey_current_user\\\\Software\\\\P\"\n");
    Diagnostics diagnostics("project.toml");
    Project p = LoadProject(project, diagnostics);
    ASSERT_TRUE(p.parsed);
    AssemblePackage(p, Dir() / "UnHarbex.exe", diagnostics);
    // Warnings are kept apart from mistakes: the diagnostics must count as empty although one
    // warning is waiting in them. A change that turned the doubled backslash into a mistake would
    // fail here.
    EXPECT_TRUE(diagnostics.Empty()) << (diagnostics.Empty() ? "" : diagnostics.Lines().front());
    ASSERT_EQ(diagnostics.Warnings().size(), 1u);
    EXPECT_EQ(diagnostics.Warnings()[0],
              "project.toml:16: warning: the folder path \"%PROGRAMFILES%\\\\C\" repeats a backslash; it is installed "
              "as one");
}

// What the setup shows in its text view is bounded; a readme of another
// kind is opened by its own program and may be of any size.
TEST_F(ProjectErrors, TextsForTheTextViewAreBounded) {
    // One byte over 1 MiB and exactly 1 MiB, so the pair pins the limit as inclusive: 1048576
    // bytes pass and 1048577 are refused.
    const std::string big(1024 * 1024 + 1, 'x'), limit(1024 * 1024, 'x');
    const struct {
        const char* key;
        const char* file;
        // Refers to big or limit rather than copying a megabyte into each row; both strings are
        // declared before the table and outlive it.
        const std::string& content;
        bool refused;
    } cases[] = {
        {"licence", "licence.rtf", big, true},
        {"readme", "readme.TXT", big, true},
        {"licence", "licence.txt", limit, false},
        {"readme", "readme.pdf", big, false},
    };
    for (const auto& c : cases) {
        // The text must be on disk before Mistakes loads the project that names it. The row with
        // readme.TXT shows that the extension is compared without regard to case, and readme.pdf
        // that the same size passes for another kind of file.
        Write(c.file, c.content);
        const auto lines = Mistakes(std::string("[startup]\n") + c.key + " = \"" + c.file + "\"\n");
        if (c.refused) {
            ASSERT_EQ(lines.size(), 1u) << c.file;
            EXPECT_EQ(lines[0].find(std::string("project.toml:5: startup.") + c.key + ": " + c.file +
                                    " is 1.0 MB; the setup's text view shows at most 1 MB"),
                      0u)
                << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.file << ": " << lines.front();
        }
    }
}

// A file that cannot be found is one mistake, not one more for every
// shortcut and program that refers to it.
TEST_F(ProjectErrors, OneWrongPathGivesOneMistake) {
    // The misspelt placeholder and the missing file are independent faults, so the third row
    // expects two mistakes and the last row, with neither, expects none. In each row the shortcut,
    // the finish page and the uninstaller refer to a.txt, so a fault that spread to them would
    // raise the count.
    const struct {
        const char* folder;
        const char* files;
        std::size_t mistakes;
    } cases[] = {
        {"%PROGRAMFILES%", "gone.txt", 1},
        {"%PROGRAMFLES%", "a.txt", 1},
        {"%PROGRAMFLES%", "gone.txt", 2},
        {"%PROGRAMFILES%", "a.txt", 0},
    };
    for (const auto& c : cases) {
        // The readme adds another file to the package. Without it a.txt would be the package's
        // first file, which cannot be the main program, and the last row would not come out at
        // zero.
        const std::string body = std::string("[[components]]\nname = \"A\"\n[[components.folders]]\npath = \"") +
                                 c.folder + "\\\\A\"\nfiles = [\"" + c.files + "\"]\n" +
                                 "shortcuts = [{ target = \"%PROGRAMFILES%\\\\A\\\\a.txt\", name = \"A\" }]\n"
                                 "[finish]\nrun_program = \"a.txt\"\n[uninstall]\nmain_program = \"a.txt\"\n"
                                 "[startup]\nreadme = \"sub/a.txt\"\n";
        const auto lines = Mistakes(body);
        EXPECT_EQ(lines.size(), c.mistakes) << body << ::testing::PrintToString(lines);
    }
    // With every file found, a reference that misses is reported as ever.
    const auto lines = Mistakes(kComponent + "files = [\"a.txt\"]\n[finish]\nrun_program = \"b.txt\"\n");
    // This project has no missing file, so the reference to b.txt is itself the mistake and must
    // not be held back. Its line is 10: kComponent ends on 7, the files line is 8 and [finish] is
    // 9.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "project.toml:10: no file of the package is installed as \"b.txt\"");
}

TEST_F(ProjectErrors, AllMistakesAreReportedTogether) {
    const auto lines = Mistakes("[[components]]\nname = \"A\"\ndepends = [\"X\", \"Y\"]\n[texts]\n40 = \"no\"\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(":6: "), std::string::npos);
    EXPECT_NE(lines[2].find(":8: "), std::string::npos);
}

TEST_F(ProjectErrors, ABrokenProjectWritesNothing) {
    // With the uninstaller in place, the missing gone.txt is the one thing that can stop this
    // build.
    Write("UnHarbex.exe", "uninstaller");
    BuildOptions options;
    options.project = Write("p.toml", kHead + kComponent + "files = [\"gone.txt\"]\n");
    options.output = Dir() / "out" / "setup.pkg";
    options.uninstaller = Dir() / "UnHarbex.exe";
    std::ostringstream out, err;
    // Goes through the whole build command, unlike Mistakes, because the exit code, the closing
    // message and the absent package file are what counts here.
    EXPECT_EQ(RunBuild(options, out, err), 1);
    EXPECT_FALSE(std::filesystem::exists(options.output));
    EXPECT_NE(err.str().find("nothing was written"), std::string::npos);
}

TEST_F(ProjectErrors, AMissingUninstallerIsNamed) {
    BuildOptions options;
    options.project = Write("p.toml", kHead);
    options.output = Dir() / "setup.pkg";
    // Neither the options nor the project name an uninstaller, so the build falls back to this
    // path. Nothing is written there, and the error must name the file.
    options.defaultUninstaller = Dir() / "tools" / "UnHarbex.exe";
    std::ostringstream out, err;
    EXPECT_EQ(RunBuild(options, out, err), 1);
    EXPECT_NE(err.str().find("UnHarbex.exe\" is missing"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(options.output));
}

// [package] scope and arch reach the information record's fields 18 and 19;
// a per-user product's folder defaults to the user's own programs.
TEST_F(ProjectErrors, ScopeAndArchReachThePackage) {
    Write("UnHarbex.exe", "uninstaller");
    // The last three strings are the values expected in the package. The defaults, machine and
    // x86, are stored as empty strings, so spelling them out gives the same record as leaving the
    // section away. The application folder is filled in for the scope "user" alone, from the
    // product name P, and an explicit app under [folders] takes its place.
    struct Case {
        std::string package;
        std::string scope, arch, appFolder;
    } cases[] = {
        {"", "", "", ""},
        {"[package]\nscope = \"machine\"\narch = \"x86\"\n", "", "", ""},
        {"[package]\nscope = \"user\"\n", "user", "", "%LOCALAPPDATA%\\Programs\\P"},
        {"[package]\nscope = \"user\"\n[folders]\napp = \"%USERPROFILE%\\\\P\"\n", "user", "", "%USERPROFILE%\\P"},
        {"[package]\nscope = \"choice\"\narch = \"x64\"\n", "choice", "x64", ""},
    };
    for (const auto& c : cases) {
        const auto project = Write("project.toml", kHead + c.package);
        Diagnostics diagnostics("project.toml");
        Project p = LoadProject(project, diagnostics);
        // Assembly needs a parsed project, so a case that fails to load ends the test here.
        ASSERT_TRUE(p.parsed);
        const Assembly out = AssemblePackage(p, Dir() / "UnHarbex.exe", diagnostics);
        EXPECT_TRUE(diagnostics.Empty()) << c.package << (diagnostics.Empty() ? "" : diagnostics.Lines().front());
        // Fields are numbered from 1 and the array from 0, hence the - 1: field 18 is at index 17.
        EXPECT_EQ(out.spec.info[package::format::kInstallScope - 1], c.scope) << c.package;
        EXPECT_EQ(out.spec.info[package::format::kProductArch - 1], c.arch) << c.package;
        EXPECT_EQ(out.spec.info[package::format::kAppFolderPath - 1], c.appFolder) << c.package;
    }
}

}  // namespace
}  // namespace harbex::build
