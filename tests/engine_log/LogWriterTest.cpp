#include <gtest/gtest.h>

#include "common/Errors.h"
#include "engine/LogWriter.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

TEST(LogWriter, ReplacesAnExistingFileAndEndsEveryLineWithCrLf) {
    platform::fake::FakePlatform fake;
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
    log.Close();
    EXPECT_EQ(fake.Files().Content("D:\\App\\Harbex.log"), "0123456789\r\n");
}

TEST(LogWriter, RefusesLinesAfterClose) {
    platform::fake::FakePlatform fake;
    fake.Files().MakeFolders("C:\\App");
    LogWriter log(fake.Files(), "C:\\App\\Harbex.log");
    log.Close();
    log.Close();
    EXPECT_THROW(log.WriteLine("late"), EHarbex);
}

}  // namespace
}  // namespace harbex::engine
