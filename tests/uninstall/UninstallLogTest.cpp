// Reading the log: a hand-written one, and damaged ones that remove nothing.
#include "UninstallFixture.h"

#include "common/Errors.h"
#include "tools/uninstall/UninstallLog.h"
#include "tools/uninstall/UninstallProgram.h"

namespace harbex::uninstall::testing {
namespace {

// One entry or more in each section, so that a reader losing its place in one section would spoil
// those after it.
TEST_F(UninstallTest, ReadsEverySectionOfAHandWrittenLog) {
    LogSpec spec;
    // Four lines go in and three files come out: the last repeats the second in lower case, and
    // the first spelling is the one kept.
    spec.files = {"C:\\WINDOWS\\UnHarbex.exe", "C:\\Program Files\\Tool\\Tool.hlp", "C:\\Program Files\\Tool\\Tool.gid",
                  "c:\\program files\\tool\\tool.hlp"};
    // The "*" line must come back as WholeKey, the other with "Path" as its ValueName.
    spec.registry = {"HKEY_CURRENT_USER\\Software\\Pub\\Tool\t*", "HKEY_CURRENT_USER\\Software\\Pub\\Tool\tPath"};
    // One block, closed by "%". The command before the mark ends in a space that must survive, so
    // the reader may not trim lines.
    spec.fileTypes = {".abc", "", "Abc document", "", "C:\\Tool.exe,0", "open", "", "\"C:\\Tool.exe\" ", "%"};
    spec.registrations = {"C:\\Program Files\\Tool\\Tool.dll"};
    Install(spec);
    const UninstallLog log = LoadUninstallLog(fake, kLogPath);
    EXPECT_EQ(log.Model.Header.FullTitle, "Pub Tool 1.0");
    EXPECT_EQ(log.Model.Header.ProductName, "Tool");
    // The repeat differing in case only is one file.
    EXPECT_EQ(log.Files, (std::vector<std::string>{"C:\\WINDOWS\\UnHarbex.exe", "C:\\Program Files\\Tool\\Tool.hlp",
                                                   "C:\\Program Files\\Tool\\Tool.gid"}));
    // The size is asserted first, because the lines below index into the list.
    ASSERT_EQ(log.Registry.size(), 2u);
    EXPECT_TRUE(log.Registry[0].WholeKey);
    EXPECT_EQ(log.Registry[1].ValueName, "Path");
    ASSERT_EQ(log.FileTypes.size(), 1u);
    EXPECT_EQ(log.FileTypes[0].Actions.at(0).Command, "\"C:\\Tool.exe\" ");
    EXPECT_EQ(log.Registrations, spec.registrations);
}

// The files section is closed by its mark and nothing follows. That counts as a complete log and
// the removal runs, unlike the first case of DamagedLogRemovesNothing, where the mark itself is
// missing.
TEST_F(UninstallTest, TakesALogThatEndsAfterAClosedSection) {
    LogSpec spec;
    spec.files = {"C:\\Program Files\\Tool\\a.txt"};
    spec.closeAll = false;
    Install(spec);
    Put("C:\\Program Files\\Tool\\a.txt");
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_FALSE(Exists("C:\\Program Files\\Tool\\a.txt"));
}

// Each damage is refused as a whole, with a message naming the log: the
// files the log does name stay.
TEST_F(UninstallTest, DamagedLogRemovesNothing) {
    // This file is on the disk in every case, and named by the log in all but the one cut inside
    // the header.
    const std::string good = "C:\\Program Files\\Tool\\a.txt";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"cut inside the files section", LogText(Sections({good})).substr(0, LogText(Sections({good})).find("%%%")),
         "in the middle of a section"},
        {"cut inside the header", LogText(LogSpec()).substr(0, 60), "before its header is complete"},
        {"relative path", LogText(Sections({good, "..\\..\\WINDOWS\\win.ini"})), "not a full file path"},
        {"climbing path", LogText(Sections({good, "C:\\Program Files\\Tool\\..\\..\\boot.ini"})),
         "not a full file path"},
        {"whole root", LogText(Sections({good}, {"HKEY_LOCAL_MACHINE\\Software\t*"})), "registry entry"},
        {"other root", LogText(Sections({good}, {"HKEY_USERS\\.DEFAULT\\x\tv"})), "registry entry"},
        {"bad folder count",
         [&] {
             // The five characters replaced are the count "1" with the line ends around it. The
             // placeholder after it makes the match unique, since the format number is a "1" on
             // its own line too.
             auto t = LogText(Sections({good}));
             t.replace(t.find("\r\n1\r\n%APPFOLDER%"), 5, "\r\nx\r\n");
             return t;
         }(),
         "damaged"},
        {"unknown format",
         [&] {
             auto t = LogText(Sections({good}));
             // Here the title after the "1" picks out the format number instead of the folder
             // count.
             t.replace(t.find("\r\n1\r\nPub Tool"), 5, "\r\n7\r\n");
             return t;
         }(),
         "format 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the listing and a sound log; the next line then overwrites only the log with the
        // damaged text.
        Install(LogSpec());
        fake.Files().PutFile(kLogPath, c.text);
        Put(good);
        // Two cases expect "not a full file path" and two "registry entry"; without clearing, the
        // second of each could pass on the message left by the first.
        errors.str("");
        EXPECT_EQ(Run(), kExitInstallFailure);
        EXPECT_NE(errors.str().find(c.message), std::string::npos) << errors.str();
        EXPECT_NE(errors.str().find(kLogPath), std::string::npos) << errors.str();
        EXPECT_TRUE(Exists(good));
        EXPECT_TRUE(Exists(kLogPath));
        // The listing must survive as well, so that the product still shows up as installed.
        EXPECT_TRUE(Listed());
    }
}

// One message, naming the log once, with the system's reason.
TEST_F(UninstallTest, MissingLogIsAClearError) {
    // Install is not called, so there is neither a log nor a listing. Comparing the whole text
    // proves that no second message follows.
    EXPECT_EQ(Run(), kExitInstallFailure);
    EXPECT_EQ(errors.str(), std::string("The installation log \"") + kLogPath +
                                "\" cannot be opened: The system cannot find the file specified.\n");
}

}  // namespace
}  // namespace harbex::uninstall::testing
