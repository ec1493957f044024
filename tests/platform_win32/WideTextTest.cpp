// The UTF-16 texts of the wide-only calls: converted from the ANSI code
// page, always NUL-terminated, whatever is cut off their end.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "platform/win32/WideText.h"

namespace harbex::platform::win32 {
namespace {

TEST(WideTextTest, TheTextAndItsNulThroughEveryChange) {
    struct Case {
        const char* what;
        std::string text;
        int cut;  // -1: none; -2: pop_back; else resize to it
        const wchar_t* wide;
    } cases[] = {
        {"empty", "", -1, L""},
        {"plain", "C:\\Apps\\", -1, L"C:\\Apps\\"},
        {"a code page character", "Caf\xE9", -1, L"Caf\u00E9"},
        {"the last character taken off", "C:\\Apps\\", -2, L"C:\\Apps"},
        {"made shorter", "C:\\Program Files\\Tidy", 10, L"C:\\Program"},
        {"made shorter to nothing", "abc", 0, L""},
        {"made no longer", "abc", 10, L"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WideText wide(c.text);
        if (c.cut == -2) wide.pop_back();
        else if (c.cut >= 0) wide.resize(std::size_t(c.cut));
        EXPECT_EQ(std::wstring(wide.c_str()), std::wstring(c.wide));
        EXPECT_EQ(wide.size(), std::wcslen(c.wide));
        EXPECT_EQ(wide.empty(), *c.wide == L'\0');
        EXPECT_EQ(wide.data()[wide.size()], L'\0');
    }
}

}  // namespace
}  // namespace harbex::platform::win32
