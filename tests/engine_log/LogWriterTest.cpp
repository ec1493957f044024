#include <gtest/gtest.h>

#include "common/Errors.h"
#include "engine/LogDigest.h"
#include "engine/UninstallRegistration.h"
#include "engine/LogWriter.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

TEST(LogWriter, ReplacesAnExistingFileAndEndsEveryLineWithCrLf) {
    platform::fake::FakePlatform fake;
    // Longer than the new content, so any remainder of it would show behind the last line.
    fake.Files().PutFile("C:\\App\\Harbex.log", "an older log that is longer than the new one\r\n");
    LogWriter log(fake.Files(), "C:\\App\\Harbex.log");
    log.WriteLine("; first");
    log.WriteLine("");
    log.EndSection();
    log.Close();
    EXPECT_EQ(fake.Files().Content("C:\\App\\Harbex.log"), "; first\r\n\r\n%%%\r\n");
}

TEST(LogWriter, KeepsAValueWithALineBreakOnOneLine) {
    platform::fake::FakePlatform fake;
    fake.Files().MakeFolders("C:\\App");
    LogWriter log(fake.Files(), "C:\\App\\Harbex.log");
    log.WriteLine("Ulverin\r\nQuill\n2.1");
    log.Close();
    // CR and LF each become one blank, which gives two after "Ulverin" and one after "Quill". A
    // real line break would shift all later lines for the reader, which tells values apart by
    // their position.
    EXPECT_EQ(fake.Files().Content("C:\\App\\Harbex.log"), "Ulverin  Quill 2.1\r\n");
}

TEST(LogWriter, ReportsALogThatCannotBeCreated) {
    platform::fake::FakePlatform fake;
    fake.Files().MakeFolders("C:\\App");
    fake.Files().DenyWrites("C:\\App");
    try {
        LogWriter log(fake.Files(), "C:\\App\\Harbex.log");
        FAIL() << "created a log in a folder without write rights";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::InOut);
        EXPECT_NE(e.Message().find("C:\\App\\Harbex.log"), std::string::npos) << e.Message();
    }
}

TEST(LogWriter, ReportsAFullDiskNamingTheLogAndKeepsTheLinesWrittenBefore) {
    platform::fake::FakePlatform fake;
    fake.Files().AddDrive('D');
    fake.Files().MakeFolders("D:\\App");
    // Ten digits with CR LF are exactly 12 bytes: the first line fits and the second finds no
    // room.
    fake.Files().SetQuota('D', 12);
    LogWriter log(fake.Files(), "D:\\App\\Harbex.log");
    log.WriteLine("0123456789");
    try {
        log.WriteLine("one line too many");
        FAIL() << "wrote past the end of the disk";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::InOut);
        EXPECT_NE(e.Message().find("D:\\App\\Harbex.log"), std::string::npos) << e.Message();
    }
    // Closing after the failed write must not throw, and no part of the refused line may be in the
    // file.
    log.Close();
    EXPECT_EQ(fake.Files().Content("D:\\App\\Harbex.log"), "0123456789\r\n");
}

TEST(LogWriter, RefusesLinesAfterClose) {
    platform::fake::FakePlatform fake;
    fake.Files().MakeFolders("C:\\App");
    LogWriter log(fake.Files(), "C:\\App\\Harbex.log");
    log.Close();
    // A second Close has no effect; only writing after it is an error.
    log.Close();
    EXPECT_THROW(log.WriteLine("late"), EHarbex);
}

// The digest: what the written log is checked against when it is read back.
LogDigestCheck ReadBack(platform::fake::FakePlatform& fake, const std::string& path) {
    DigestedLogInput input(fake, path, fake.Files().OpenRead(path));
    char buffer[7];
    while (input.Read(buffer, sizeof(buffer)) == sizeof(buffer)) {}
    return input.Check();
}

// A log of the product "Tool", as the installation index names it.
void Index(platform::fake::FakePlatform& fake, const std::string& path) {
    fake.Reg().WriteString(platform::RegRoot::LocalMachine, kInstallationIndexKey, "Tool", path);
}

TEST(LogWriter, RecordsTheDigestOfTheClosedLogInThePlaceOfTheOldOne) {
    const std::string path = "C:\\App\\Harbex.log";
    platform::fake::FakePlatform fake;
    fake.Files().MakeFolders("C:\\App");
    fake.Files().PutFile(path, "the old log");
    Index(fake, path);
    RecordLogDigest(fake, platform::RegRoot::LocalMachine, "Tool", DigestOf(fake.Sys(), "the old log"));
    {
        LogWriter log(fake.Files(), path,
                      std::make_unique<LogDigestRecorder>(fake, platform::RegRoot::LocalMachine, "Tool", path));
        // Until the new log is whole, the old record stands against it.
        EXPECT_EQ(ReadBack(fake, path), LogDigestCheck::Changed);
        log.WriteLine("; first");
        log.EndSection();
    }
    EXPECT_EQ(ReadBack(fake, path), LogDigestCheck::Matches);
    // The record stands for every byte: one more line, one changed letter,
    // a file that is shorter; and a second path spelling finds it.
    const std::string written = *fake.Files().Content(path);
    for (const std::string& changed : std::vector<std::string>{
             written + "C:\\Users\\Me\\Letter.doc\r\n", "; First\r\n%%%\r\n", written.substr(0, written.size() - 2)}) {
        fake.Files().PutFile(path, changed);
        EXPECT_EQ(ReadBack(fake, path), LogDigestCheck::Changed) << changed;
    }
    fake.Files().PutFile(path, written);
    EXPECT_EQ(ReadBack(fake, "c:/app//HARBEX.LOG"), LogDigestCheck::Matches);

    // Where no digest can be made, a recorded one cannot be confirmed.
    fake.Sys().hasSha256 = false;
    EXPECT_EQ(ReadBack(fake, path), LogDigestCheck::Changed);
}

// A first log cut short, after the index was written, is not taken for one
// of a release before digests.
TEST(LogWriter, ALogNotWrittenWholeIsNeverTrusted) {
    const std::string path = "D:\\App\\Harbex.log";
    platform::fake::FakePlatform fake;
    fake.Files().AddDrive('D');
    fake.Files().MakeFolders("D:\\App");
    fake.Files().SetQuota('D', 12);
    Index(fake, path);
    {
        LogWriter log(fake.Files(), path,
                      std::make_unique<LogDigestRecorder>(fake, platform::RegRoot::LocalMachine, "Tool", path));
        log.WriteLine("0123456789");
        EXPECT_THROW(log.WriteLine("one line too many"), EHarbex);
    }
    EXPECT_EQ(ReadBack(fake, path), LogDigestCheck::Changed);
}

}  // namespace
}  // namespace harbex::engine
