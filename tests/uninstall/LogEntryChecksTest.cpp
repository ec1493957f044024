#include <gtest/gtest.h>

#include "tools/uninstall/LogEntryChecks.h"

namespace harbex::uninstall {
namespace {

TEST(LogEntryChecks, FilePaths) {
    struct Case {
        const char* path;
        bool valid;
    } cases[] = {
        {"C:\\Program Files\\Tool\\tool.exe", true},
        {"d:/data/file.txt", true},
        {"C:\\Tool\\..\\WINDOWS\\win.ini", false},
        {"C:\\Tool\\...\\x", false},
        {"C:\\Tool\\.\\x", false},
        {"Tool\\x.exe", false},
        {"\\\\server\\share\\x", false},
        {"C:x.exe", false},
        {"C:\\", false},
        {"C:\\Tool\\", false},
        {"C:\\Tool\\\\x", false},
        {"C:\\Tool\\*.dll", false},
        {"C:\\Tool\\a:b", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAbsoluteFilePath(c.path), c.valid) << c.path;
}

TEST(LogEntryChecks, RegistryLines) {
    struct Case {
        const char* line;
        bool valid;
        bool whole;
        const char* key;
        const char* name;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Pub\\Tool\tPath", true, false, "Software\\Pub\\Tool", "Path"},
        {"hkey_local_machine\\Software\\Pub\t(Default)", true, false, "Software\\Pub", ""},
        {"HKEY_CURRENT_USER\\Software\\Pub\t*", true, true, "Software\\Pub", ""},
        {"HKEY_CURRENT_USER\\Software\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify\t*", false, false, "",
         ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify\\Pub\t*", true, true,
         "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify\\Pub", ""},
        {"HKEY_LOCAL_MACHINE\\System\\ControlSet001\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\System\\ControlSet002\\Services\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\PubDriver\t*", true, true,
         "System\\CurrentControlSet\\Services\\PubDriver", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Policies\t*", false, false, "", ""},
        {"HKEY_CURRENT_USER\\Software\\Policies\\Microsoft\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Policies\\Pub\\Tool\t*", true, true, "Software\\Policies\\Pub\\Tool", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\t*", false, false, "", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\t*", false, false, "", ""},
        {"HKEY_CURRENT_USER\\Software\\Classes\\Pub.Document\t*", true, true, "Software\\Classes\\Pub.Document", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\\Tool.Document\t*", true, true, "Software\\Classes\\Tool.Document", ""},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool\t*", true, true,
         "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool", ""},
        {"HKEY_CLASSES_ROOT\\.txt\t(Default)", false, false, "", ""},
        {"HKEY_CURRENT_USER\tName", false, false, "", ""},
        {"HKEY_CURRENT_USER\\\tName", false, false, "", ""},
        {"HKEY_CURRENT_USER\\Software\\\\Pub\tName", false, false, "", ""},
        {"HKEY_CURRENT_USERX\\Software\\Pub\tName", false, false, "", ""},
        {"HKEY_CURRENT_USER\\Software\\Pub", false, false, "", ""},
        {"HKEY_CURRENT_USER\\Software\\Pub\t", false, false, "", ""},
    };
    for (const auto& c : cases) {
        auto line = ParseRegistryLine(c.line);
        ASSERT_EQ(line.has_value(), c.valid) << c.line;
        if (!line) continue;
        EXPECT_EQ(line->WholeKey, c.whole) << c.line;
        EXPECT_EQ(line->Key, c.key) << c.line;
        EXPECT_EQ(line->ValueName, c.name) << c.line;
    }
}

}  // namespace
}  // namespace harbex::uninstall
