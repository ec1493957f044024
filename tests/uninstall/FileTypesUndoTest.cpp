// File associations go back to what they were before the product.
#include "UninstallFixture.h"

#include "tools/uninstall/UninstallProgram.h"

namespace harbex::uninstall::testing {
namespace {

// Checks that uninstalling returns file associations to their earlier state but leaves alone what
// someone else changed. A test logs the file type lines, sets the registry as it stands at
// uninstall time, runs the program and reads the keys back. The lines give the extension, then the
// class text and the icon, each as a before and after pair, then a verb with its before and after
// commands, repeated until "%".
constexpr auto kClasses = platform::RegRoot::ClassesRoot;

class FileTypesTest : public UninstallTest {
protected:
    void InstallTypes(std::vector<std::string> lines) {
        LogSpec spec;
        spec.registry = ListingLines();
        spec.fileTypes = std::move(lines);
        Install(spec);
    }
    // The empty value name means the key's default value, where class names, descriptions, icons
    // and commands are kept.
    void Set(const std::string& key, const std::string& value) { fake.Reg().WriteString(kClasses, key, "", value); }
    std::optional<std::string> Get(const std::string& key) { return Text(kClasses, key, ""); }
};

TEST_F(FileTypesTest, ClassTheProductCreatedIsRemoved) {
    InstallTypes({".abc", "", "Abc document", "", "C:\\Tool.exe,1", "open", "", "\"C:\\Tool.exe\" \"%1\"", "%"});
    Set(".abc", "abcfile");
    fake.Reg().WriteString(kClasses, ".abc", "Content Type", "text/abc");  // not the product's
    Set("abcfile", "Abc document");
    Set("abcfile\\DefaultIcon", "C:\\Tool.exe,1");
    Set("abcfile\\shell\\open\\command", "\"C:\\Tool.exe\" \"%1\"");
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_FALSE(fake.Reg().KeyExists(kClasses, "abcfile"));
    // The default value is gone, but the key itself must survive because it still holds the
    // foreign Content Type.
    EXPECT_FALSE(Get(".abc"));
    EXPECT_EQ(Text(kClasses, ".abc", "Content Type"), "text/abc");
}

TEST_F(FileTypesTest, ExistingClassGetsItsBeforeValuesBack) {
    InstallTypes({".txt", "Text Document", "Tool text", "notepad.exe,0", "C:\\Tool.exe,2", "open", "notepad.exe %1",
                  "\"C:\\Tool.exe\" %1", "print", "", "\"C:\\Tool.exe\" /p %1", "%"});
    Set(".txt", "txtfile");
    Set("txtfile", "Tool text");
    Set("txtfile\\DefaultIcon", "C:\\Tool.exe,2");
    Set("txtfile\\shell\\open\\command", "\"C:\\Tool.exe\" %1");
    Set("txtfile\\shell\\print\\command", "\"C:\\Tool.exe\" /p %1");
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_EQ(Get(".txt"), "txtfile");
    EXPECT_EQ(Get("txtfile"), "Text Document");
    EXPECT_EQ(Get("txtfile\\DefaultIcon"), "notepad.exe,0");
    EXPECT_EQ(Get("txtfile\\shell\\open\\command"), "notepad.exe %1");
    // Empty before: the value goes, and with it the keys the product made.
    EXPECT_FALSE(fake.Reg().KeyExists(kClasses, "txtfile\\shell\\print"));
    // The open command is still below this key, so clearing away empty keys has to stop here.
    EXPECT_TRUE(fake.Reg().KeyExists(kClasses, "txtfile\\shell"));
}

TEST_F(FileTypesTest, ValuesChangedSinceBelongToWhoeverChangedThem) {
    InstallTypes({".abc", "", "Abc document", "", "", "open", "", "\"C:\\Tool.exe\" %1", "%"});
    Set(".abc", "abcfile");
    Set("abcfile", "Abc document");
    Set("abcfile\\shell\\open\\command", "\"C:\\Other.exe\" %1");
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_EQ(Get("abcfile\\shell\\open\\command"), "\"C:\\Other.exe\" %1");
    // The description still equals what the product wrote, so it goes, although the command beside
    // it stays. The class remains in use, and the extension keeps pointing to it.
    EXPECT_FALSE(Get("abcfile"));
    EXPECT_EQ(Get(".abc"), "abcfile");
}

}  // namespace
}  // namespace harbex::uninstall::testing
