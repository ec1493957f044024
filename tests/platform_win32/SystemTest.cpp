#include <gtest/gtest.h>

#include "platform/win32/Win32Platform.h"

namespace harbex::platform::win32 {
namespace {

TEST(SystemTest, FoldersAndOwnFileAreThoseOfTheRunningSystem) {
    auto platform = CreateWin32Platform();
    System& sys = platform->Sys();
    EXPECT_EQ(sys.Family(), OsFamily::WinNT);
    std::string windows = sys.WindowsDirectory();
    ASSERT_FALSE(windows.empty());
    EXPECT_TRUE(platform->Files().DirectoryExists(windows));
    EXPECT_EQ(sys.SystemDirectory().rfind(windows, 0), 0u) << sys.SystemDirectory();
    std::string self = sys.ModuleFileName();
    EXPECT_EQ(self.substr(self.find_last_of('\\') + 1), "platform_win32_tests.exe");
    EXPECT_TRUE(platform->Files().FileExists(self));
    EXPECT_GE(sys.ColourDepth(), 8);
}

TEST(SystemTest, LongDateOfADayNumberNamesItsYearAndDay) {
    auto platform = CreateWin32Platform();
    struct Case {
        int dayNumber;
        const char* year;
        const char* day;
    };
    // 0 = 30 December 1899; 36526 = 1 January 2000; 45458 = 15 June 2024.
    for (const Case& c : {Case{0, "1899", "30"}, Case{36526, "2000", "1"}, Case{45458, "2024", "15"}}) {
        std::string text = platform->Sys().FormatLongDate(c.dayNumber);
        EXPECT_NE(text.find(c.year), std::string::npos) << text;
        EXPECT_NE(text.find(c.day), std::string::npos) << text;
    }
    EXPECT_NE(platform->Sys().FormatLongDate(45458).find("June"), std::string::npos);
}

TEST(SystemTest, DecimalSeparatorIsOneOfTheUsualOnes) {
    auto platform = CreateWin32Platform();
    char separator = platform->Sys().DecimalSeparator();
    EXPECT_TRUE(separator == '.' || separator == ',') << separator;
}

}  // namespace
}  // namespace harbex::platform::win32
