// File associations: the class chosen, what is written under
// HKEY_CLASSES_ROOT, and the log blocks, also across an update.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileTypesPhase.h"
#include "engine_phases/PhaseFixtures.h"
#include "platform/fake/FakeRegistry.h"

namespace harbex::engine {
namespace {

using package::TFileType;
using package::TFileTypeAction;
using platform::RegRoot;

// Feeds lists of file types to WriteFileTypes and checks the two things it produces: the class
// keys in a fake registry and the block of log lines that records old and new values. A test adds
// types with MakeType, hangs actions on them with AddAction, seeds the registry where something
// existed before, and then calls Run. The later tests cover updates, where values from the
// previous log win over those in the registry, and types or actions that must be passed over.
constexpr std::uint16_t kViewer = 1, kEditor = 2, kIcon = 3, kNotInstalled = 4;

// The action lives on the heap behind a unique_ptr, so the returned reference stays good when
// further actions make the list grow. It is taken before the pointer is moved away. The list key
// is the verb in lower case while Verb keeps its spelling: "Open" is filed under "open" but logged
// as "Open".
TFileTypeAction& AddAction(TFileType& type, const std::string& verb, std::uint16_t program,
                           const std::string& arguments) {
    auto action = std::make_unique<TFileTypeAction>();
    action->Verb = verb;
    action->ProgramFileIndex = program;
    action->Arguments = arguments;
    auto& result = *action;
    std::string key = verb;
    // tolower is undefined for negative values other than EOF, and a plain char above 127 may be
    // negative, hence the cast to unsigned char first.
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    type.Actions.emplace_back(key, std::move(action));
    return result;
}

TFileType MakeType(const std::string& extension, const std::string& description) {
    TFileType type;
    type.Register = true;
    type.Extension = extension;
    type.Description = description;
    return type;
}

class FileTypesPhaseTest : public ::testing::Test {
protected:
    void Run() {
        WriteFileTypes(types, targets, registry, log, [this](std::size_t i) { progress.push_back(i); });
    }
    std::string Default(const std::string& key) {
        return registry.ReadString(RegRoot::ClassesRoot, key, "").value_or("<none>");
    }

    // Indexed by the constants above: 1 is the viewer, 2 the editor, 3 the icon library. Slot 4
    // exists but is empty, which is how a file that was not installed looks.
    std::vector<std::string> targets{"", "C:\\App\\viewer.exe", "C:\\App\\editor.exe", "C:\\App\\icons.dll", ""};
    std::vector<TFileType> types;
    platform::fake::FakeRegistry registry;
    testing::RecordingLog log;
    std::vector<std::size_t> progress;
};

TEST_F(FileTypesPhaseTest, NewExtensionGetsItsOwnClass) {
    auto& type = types.emplace_back(MakeType(".abc", "ABC document"));
    type.IconFileIndex = kIcon;
    type.IconIndex = 2;
    AddAction(type, "Open", kViewer, "\"%1\"");
    AddAction(type, "edit", kEditor, "");  // empty arguments: the command ends with a blank
    Run();

    // With no class registered for the extension, the name is made from it: ".abc" loses its dot
    // and gains "file".
    EXPECT_EQ(Default(".abc"), "abcfile");
    EXPECT_EQ(Default("abcfile"), "ABC document");
    EXPECT_EQ(Default("abcfile\\DefaultIcon"), "C:\\App\\icons.dll,2");
    // A command is the program's path in quotes, one blank, then the arguments exactly as given.
    EXPECT_EQ(Default("abcfile\\shell\\open\\command"), "\"C:\\App\\viewer.exe\" \"%1\"");
    EXPECT_EQ(Default("abcfile\\shell\\edit\\command"), "\"C:\\App\\editor.exe\" ");
    // A block is five lines for the type (extension, old and new description, old and new icon),
    // three for each action (verb, old and new command) and a closing "%". Two actions therefore
    // give 5 + 6 + 1 = 12 lines, and an old value that did not exist is an empty line, so the
    // positions never shift.
    EXPECT_EQ(log.lines, (std::vector<std::string>{".abc", "", "ABC document", "", "C:\\App\\icons.dll,2", "Open", "",
                                                   "\"C:\\App\\viewer.exe\" \"%1\"", "edit", "",
                                                   "\"C:\\App\\editor.exe\" ", "%"}));
    EXPECT_EQ(progress, (std::vector<std::size_t>{1}));
}

// One user's types go to that user's classes: the machine's, and a class of
// the same name there, are neither read nor changed.
TEST_F(FileTypesPhaseTest, APerUserInstallationWritesTheUsersOwnClasses) {
    // A run that looked here would reuse "machineclass"; the expected "abcfile" under the user's
    // key shows that it did not.
    registry.WriteString(RegRoot::ClassesRoot, ".abc", "", "machineclass");
    auto& type = types.emplace_back(MakeType(".abc", "ABC document"));
    AddAction(type, "open", kViewer, "\"%1\"");
    WriteFileTypes(types, targets, registry, log, {}, true);

    const std::string user = "HKEY_CURRENT_USER\\Software\\Classes\\";
    EXPECT_EQ(registry.Dump(), (std::vector<std::string>{
                                   "HKEY_CLASSES_ROOT\\.abc\t=machineclass",
                                   user + ".abc\t=abcfile",
                                   user + "abcfile\t=ABC document",
                                   user + "abcfile\\shell\\open\\command\t=\"C:\\App\\viewer.exe\" \"%1\"",
                               }));
    EXPECT_EQ(log.lines.front(), ".abc");
}

TEST_F(FileTypesPhaseTest, AnExistingClassIsReusedAndItsOldValuesLogged) {
    registry.WriteString(RegRoot::ClassesRoot, ".txt", "", "txtfile");
    registry.WriteString(RegRoot::ClassesRoot, "txtfile", "", "Text Document");
    registry.WriteString(RegRoot::ClassesRoot, "txtfile\\DefaultIcon", "", "notepad.exe,1");
    registry.WriteString(RegRoot::ClassesRoot, "txtfile\\shell\\open\\command", "", "notepad.exe %1");
    auto& type = types.emplace_back(MakeType(".txt", "Example text"));
    // IconIndex is left alone, so the icon is logged as number 0 of the library.
    type.IconFileIndex = kIcon;
    AddAction(type, "open", kEditor, "%1");
    Run();

    EXPECT_EQ(Default(".txt"), "txtfile");
    EXPECT_EQ(Default("txtfile"), "Example text");
    EXPECT_EQ(Default("txtfile\\shell\\open\\command"), "\"C:\\App\\editor.exe\" %1");
    EXPECT_EQ(log.lines, (std::vector<std::string>{".txt", "Text Document", "Example text", "notepad.exe,1",
                                                   "C:\\App\\icons.dll,0", "open", "notepad.exe %1",
                                                   "\"C:\\App\\editor.exe\" %1", "%"}));
}

TEST_F(FileTypesPhaseTest, PreviousValuesAreLoggedWholeButNeverSplitALogLine) {
    const std::string longDescription(300, 'd');
    registry.WriteString(RegRoot::ClassesRoot, ".lng", "", "lngclass");
    registry.WriteString(RegRoot::ClassesRoot, "lngclass", "", longDescription);
    registry.WriteString(RegRoot::ClassesRoot, "lngclass\\shell\\open\\command", "", "two\r\nlines");
    AddAction(types.emplace_back(MakeType(".lng", "Long")), "open", kViewer, "");
    Run();
    ASSERT_EQ(log.lines.size(), 9u);
    EXPECT_EQ(log.lines[1], longDescription);
    EXPECT_EQ(log.lines[6], "");
}

TEST_F(FileTypesPhaseTest, AnUpdateKeepsTheValuesFromBeforeTheFirstInstallation) {
    // The registry holds what the first installation wrote; the log must
    // still name what was there before it.
    registry.WriteString(RegRoot::ClassesRoot, ".abc", "", "abcfile");
    registry.WriteString(RegRoot::ClassesRoot, "abcfile", "", "ABC document");
    registry.WriteString(RegRoot::ClassesRoot, "abcfile\\shell\\open\\command", "", "\"C:\\App\\viewer.exe\"");
    auto& type = types.emplace_back(MakeType(".abc", "ABC document 2"));
    // InPreviousLog makes the Previous fields the source of the old values: the log gets "Old
    // description", although the registry holds "ABC document" by now. No icon is set for this
    // run, so "old.ico,0" fills both the old and the new icon line.
    type.InPreviousLog = true;
    type.PreviousDescription = "Old description";
    type.PreviousIcon = "old.ico,0";
    auto& open = AddAction(type, "open", kViewer, "");
    open.InPreviousLog = true;
    open.PreviousCommand = "old.exe %1";
    // An action that only the previous installation had keeps its lines.
    auto& print = AddAction(type, "print", package::kNoFileIndex, "");
    print.LogOnly = true;
    print.InPreviousLog = true;
    // Three lines joined by CR LF, the size of one action in the log; they are split and logged
    // unchanged, and nothing is written to the registry for them.
    print.PreviousLines = "print\r\nold.exe /p %1\r\n\"C:\\App\\viewer.exe\" /p";
    Run();

    EXPECT_EQ(Default("abcfile"), "ABC document 2");
    EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, "abcfile\\shell\\print"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{".abc", "Old description", "ABC document 2", "old.ico,0",
                                                   "old.ico,0", "open", "old.exe %1", "\"C:\\App\\viewer.exe\" ",
                                                   "print", "old.exe /p %1", "\"C:\\App\\viewer.exe\" /p", "%"}));
}

TEST_F(FileTypesPhaseTest, TypesNotRegisteredNowKeepTheirPreviousBlock) {
    struct Case {
        const char* what;
        bool logOnly, registerNow;
    };
    for (const Case& c :
         {Case{"known only to the previous log", true, false}, Case{"unticked on the advanced page", false, false}}) {
        // The fixture lives through both cases, so types and log must be emptied by hand. The
        // registry is not, as it has to stay empty throughout.
        types.clear();
        log.lines.clear();
        auto& type = types.emplace_back(MakeType(".old", "Old"));
        type.LogOnly = c.logOnly;
        type.Register = c.registerNow;
        type.InPreviousLog = true;
        // Four line breaks make five lines, the last one empty. Dropping that trailing empty line
        // would move the action's lines into the icon's place.
        type.PreviousLines = ".old\r\n\r\nOld\r\n\r\n";
        auto& open = AddAction(type, "open", kViewer, "");
        open.InPreviousLog = true;
        open.PreviousLines = "open\r\n\r\n\"C:\\App\\viewer.exe\" ";
        AddAction(type, "edit", kEditor, "");  // not in the previous log: no lines
        Run();
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{".old", "", "Old", "", "", "open", "", "\"C:\\App\\viewer.exe\" ", "%"}))
            << c.what;
        EXPECT_TRUE(registry.Dump().empty()) << c.what;
    }
}

TEST_F(FileTypesPhaseTest, TypesWithoutAnInstalledProgramLeaveNoTrace) {
    auto& missing = types.emplace_back(MakeType(".mis", "Missing"));
    // Three ways for an action not to count: its program has an empty target, it names no program
    // at all, or it is for the log only, even though the viewer is installed.
    AddAction(missing, "open", kNotInstalled, "");
    AddAction(missing, "edit", package::kNoFileIndex, "");
    AddAction(missing, "view", kViewer, "").LogOnly = true;
    types.emplace_back(MakeType(".none", "No actions"));
    // The reference is used up before the next emplace_back, which may move the vector's elements
    // and leave it dangling.
    auto& unticked = types.emplace_back(MakeType(".off", "Unticked"));
    unticked.Register = false;
    AddAction(unticked, "open", kViewer, "");
    types.emplace_back(MakeType("", "No extension"));
    AddAction(types.back(), "open", kViewer, "");
    Run();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(registry.Dump().empty());
    // The count goes up for types that are passed over too, so the gauge still reaches its end.
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3, 4}));
}

TEST_F(FileTypesPhaseTest, OnlyActionsWithAnInstalledProgramAreWritten) {
    auto& type = types.emplace_back(MakeType(".two", "Two"));
    // The index is valid but its target is empty, so no DefaultIcon key is made and both icon
    // lines stay empty.
    type.IconFileIndex = kNotInstalled;  // the icon is left alone
    AddAction(type, "open", kViewer, "%1");
    AddAction(type, "print", kNotInstalled, "/p %1");
    Run();
    EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, "twofile\\shell\\print"));
    EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, "twofile\\DefaultIcon"));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{".two", "", "Two", "", "", "open", "", "\"C:\\App\\viewer.exe\" %1", "%"}));
}

TEST_F(FileTypesPhaseTest, AClassThatCannotBeCreatedSkipsTheType) {
    // Only the class of the first type is refused. The log starting with ".fine" shows that no
    // part of a block was written for ".locked" and that the run went on.
    registry.DenyAccess(RegRoot::ClassesRoot, "lockedfile");
    AddAction(types.emplace_back(MakeType(".locked", "Locked")), "open", kViewer, "");
    AddAction(types.emplace_back(MakeType(".fine", "Fine")), "open", kViewer, "");
    Run();
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), ".fine");
    EXPECT_EQ(Default("finefile"), "Fine");
}

}  // namespace
}  // namespace harbex::engine
