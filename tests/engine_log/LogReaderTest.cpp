/*
 * Checks the two layers that read an installation log back. LogReader splits a file into lines and
 * numbers and counts the lines; ReadInstallationLog builds on it and sorts the lines into a
 * header, folders, components, files, registry lines, file types and registrations. Texts go
 * through the fake file system, so line ends and read errors can be set exactly. A log that breaks
 * off or holds a bad line does not make ReadInstallationLog throw: the model keeps what was read,
 * and HeaderStop and BodyStop tell where and why reading ended.
 */
#include <gtest/gtest.h>

#include "common/DayNumbers.h"
#include "common/Errors.h"
#include "engine/LogReaderModel.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

// Owns both the fake platform and the open file. Readers take the file by reference, so an Opened
// must outlive its reader. The file is declared after the platform and therefore closes first.
struct Opened {
    platform::fake::FakePlatform fake;
    std::unique_ptr<platform::InputFile> file;
    explicit Opened(const std::string& content) {
        fake.Files().PutFile("C:\\Harbex.log", content);
        file = fake.Files().OpenRead("C:\\Harbex.log");
    }
};

// The lone CR after "cr" ends that line, so the CR LF behind it ends an empty one. That makes six
// lines, the last ended only by the end of the file.
TEST(LogReader, AcceptsEveryLineEndAndALastLineWithoutOne) {
    Opened log("crlf\r\nlf\ncr\r\r\nempty before\r\nlast");
    LogReader reader(*log.file);
    for (const char* expected : {"crlf", "lf", "cr", "", "empty before", "last"}) {
        ASSERT_FALSE(reader.AtEnd());
        EXPECT_EQ(reader.ReadLine(), expected);
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.LinesRead(), 6);
}

// 16383 letters and the CR fill 16384 bytes. Were the LF then taken as a line end of its own, an
// empty line would appear before "next".
TEST(LogReader, ReadsLinesLongerThanItsBlockAndCrLfSplitBetweenBlocks) {
    const std::string longLine(16383, 'a');  // its CR ends one block, its LF begins the next
    Opened log(longLine + "\r\nnext\r\n");
    LogReader reader(*log.file);
    EXPECT_EQ(reader.ReadLine(), longLine);
    EXPECT_EQ(reader.ReadLine(), "next");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(LogReader, ReportsTheEndOfTheFileAndLinesThatAreNoNumbers) {
    Opened log("12\r\n-3\r\n 4\r\n4a\r\n99999999999\r\n");
    LogReader reader(*log.file);
    EXPECT_EQ(reader.ReadNumber(), 12);
    EXPECT_EQ(reader.ReadNumber(), -3);
    // A leading blank, a trailing letter and a value beyond 32 bits are all refused. A refused
    // line still counts as read, so each pass meets the next one.
    for (int i = 0; i < 3; ++i) {
        try {
            reader.ReadNumber();
            ADD_FAILURE() << "line " << reader.LinesRead() << " read as a number";
        } catch (const EHarbex& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Conversion);
        }
    }
    try {
        reader.ReadLine();
        FAIL() << "read past the end";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), messages::kReadBeyondEnd);
    }
    // Three refused numbers are among the five lines; the attempt past the end adds none.
    EXPECT_EQ(reader.LinesRead(), 5);
}

TEST(LogReader, PassesOnAReadError) {
    Opened log("one\r\ntwo\r\n");
    log.fake.Files().FailReadsAt("C:\\Harbex.log", 0);
    // Opened anew after the failure is set, so the read error meets the very first read of the
    // header. EndOfFile must stay false, or a broken disk would look like a short log.
    auto file = log.fake.Files().OpenRead("C:\\Harbex.log");
    auto model = ReadInstallationLog(*file);
    ASSERT_TRUE(model.HeaderStop);
    EXPECT_FALSE(model.HeaderStop->EndOfFile);
}

// A complete log of a small installation, as the run writes it.
const char* kLog =
    "; Harbex Installation Log\r\n; comment\r\n\r\n1\r\nUlverin Quill 2.1\r\n2003\r\n4\r\n9\r\n"
    "Ulverin\r\nQuill\r\n2.1\r\nt59\r\nt60\r\nt61\r\nt62\r\nt63\r\nt64\r\nC:\\Quill\\Quill.exe\r\n"
    "2\r\n%APPFOLDER%\r\nApplication folder\r\nC:\\Quill\\\r\n%SHARED%\r\nShared\r\n*D:\\Shared\\\r\n"
    "2\r\nProgram\r\nS\r\nHelp\r\n\r\n"
    "C:\\Quill\\Quill.exe\r\nC:\\Quill\\Quill.hlp\r\n%%%\r\n"
    "HKEY_CURRENT_USER\\Software\\Quill\t*\r\n%%%\r\n"
    ".qdoc\r\n\r\nQuill document\r\n\r\nC:\\Quill\\Quill.exe,1\r\nopen\r\n\r\nC:\\Quill\\Quill.exe %1\r\n%\r\n%%%\r\n"
    "C:\\Quill\\QuillShell.dll\r\n%%%\r\n";

TEST(InstallationLogModel, ReadsEverySectionOfACompleteLog) {
    Opened log(kLog);
    auto model = ReadInstallationLog(*log.file);
    EXPECT_TRUE(model.Complete());
    EXPECT_EQ(model.Header.FullTitle, "Ulverin Quill 2.1");
    EXPECT_EQ(model.Header.ReleaseDate, DayNumberFromDate(CalendarDate{2003, 4, 9}));
    EXPECT_EQ(model.Header.ProductName, "Quill");
    EXPECT_EQ(model.Header.Texts.size(), 6u);
    EXPECT_EQ(model.Header.MainProgram, "C:\\Quill\\Quill.exe");
    ASSERT_EQ(model.Folders.size(), 2u);
    EXPECT_FALSE(model.Folders[0].Shared());
    EXPECT_EQ(model.Folders[0].Path(), "C:\\Quill");
    EXPECT_TRUE(model.Folders[1].Shared());
    EXPECT_EQ(model.Folders[1].Path(), "D:\\Shared");
    ASSERT_EQ(model.Components.size(), 2u);
    EXPECT_EQ(model.Components[1].Flags, "");
    EXPECT_EQ(model.Files.size(), 2u);
    EXPECT_EQ(model.RegistryLines, std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Quill\t*"});
    ASSERT_EQ(model.FileTypes.size(), 1u);
    EXPECT_TRUE(model.FileTypes[0].Complete);
    ASSERT_EQ(model.FileTypes[0].Actions.size(), 1u);
    EXPECT_EQ(model.FileTypes[0].Actions[0].Command, "C:\\Quill\\Quill.exe %1");
    EXPECT_EQ(model.Registrations, std::vector<std::string>{"C:\\Quill\\QuillShell.dll"});
}

// Changes the first occurrence only. The searched text must occur, since std::string::replace
// throws out_of_range for the position npos.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(InstallationLogModel, KeepsWhatWasReadBeforeTheFirstError) {
    const std::string log = kLog;
    struct Case {
        const char* name;
        std::string content;
        bool headerStops;
        LogSection stoppedIn;
        int line;
        bool endOfFile;
        std::size_t folders, components, files, fileTypes, actions;
    };
    const Case cases[] = {
        {"empty log", "", true, LogSection::Folders, 0, true, 0, 0, 0, 0, 0},
        {"only comments", "; one\r\n\r\n; two\r\n", true, LogSection::Folders, 3, true, 0, 0, 0, 0, 0},
        {"broken component count", Replace(log, "2\r\nProgram", "two\r\nProgram"), false, LogSection::Components, 26,
         false, 2, 0, 0, 0, 0},
        {"ends inside a folder", log.substr(0, log.find("*D:")), false, LogSection::Folders, 24, true, 1, 0, 0, 0, 0},
        {"ends inside the files", log.substr(0, log.find("C:\\Quill\\Quill.hlp")), false, LogSection::Files, 31, true,
         2, 2, 1, 0, 0},
        {"ends inside an action", log.substr(0, log.find("C:\\Quill\\Quill.exe %1")), false, LogSection::FileTypes, 42,
         true, 2, 2, 2, 1, 0},
        {"ends before the registrations", log.substr(0, log.find("C:\\Quill\\QuillShell")), false,
         LogSection::Registrations, 45, true, 2, 2, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened(c.content);
        auto model = ReadInstallationLog(*opened.file);
        EXPECT_EQ(model.HeaderStop.has_value(), c.headerStops);
        // Guards the dereferences below; a failed ASSERT leaves the whole test, so the remaining
        // cases do not run.
        ASSERT_TRUE(model.BodyStop);
        EXPECT_EQ(model.BodyStop->Section, c.stoppedIn);
        EXPECT_EQ(model.BodyStop->Line, c.line);
        EXPECT_EQ(model.BodyStop->EndOfFile, c.endOfFile);
        EXPECT_EQ(model.Folders.size(), c.folders);
        EXPECT_EQ(model.Components.size(), c.components);
        EXPECT_EQ(model.Files.size(), c.files);
        ASSERT_EQ(model.FileTypes.size(), c.fileTypes);
        if (c.fileTypes) {
            EXPECT_EQ(model.FileTypes[0].Actions.size(), c.actions);
        }
    }
}

TEST(InstallationLogModel, ReadsTheBodyOnFromWhereAnImpossibleDateStoppedTheHeader) {
    // Day 31 of April: the header stops after the day line and leaves the
    // release unknown; the body takes the next line as the folder count.
    Opened log("1\r\nQuill\r\n2003\r\n4\r\n31\r\n0\r\n0\r\n%%%\r\n");
    auto model = ReadInstallationLog(*log.file);
    ASSERT_TRUE(model.HeaderStop);
    EXPECT_EQ(model.HeaderStop->Line, 5);
    EXPECT_FALSE(model.Header.ReleaseDate);
    ASSERT_TRUE(model.BodyStop);
    EXPECT_EQ(model.BodyStop->Section, LogSection::Registry);
}

}  // namespace
}  // namespace harbex::engine
