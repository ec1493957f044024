#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace harbex::platform::fake {
namespace {

using namespace std::string_literals;

TEST(FakeRestartQueue, DelayedMovesAreRecordedInOrderAndFailOn9x) {
    FakePlatform fake;
    auto& restart = fake.Restart();
    EXPECT_TRUE(restart.MoveAtRestart("C:\\PROGRA~1\\A.TMP", "C:\\PROGRA~1\\A.DLL"));
    EXPECT_TRUE(restart.MoveAtRestart("C:\\B.DLL", ""));
    // The family can change in mid-test and takes effect on the next call. The refused move must
    // leave no record, so the list below still has two entries.
    fake.Sys().family = OsFamily::Win9x;
    EXPECT_FALSE(restart.MoveAtRestart("C:\\C.DLL", ""));
    EXPECT_EQ(restart.Moves(),
              (std::vector<DelayedMove>{{"C:\\PROGRA~1\\A.TMP", "C:\\PROGRA~1\\A.DLL"}, {"C:\\B.DLL", ""}}));
}

TEST(FakeRestartQueue, ProfileSectionsRoundTripThroughTheFileText) {
    FakePlatform fake;
    auto& restart = fake.Restart();
    const std::string ini = "C:\\WINDOWS\\WININIT.INI";
    // The section is spelled [rename] in the file and asked for as Rename: section names match
    // without regard to case, and the file keeps its own spelling.
    fake.Files().PutFile(ini, "[Other]\r\nx=1\r\n\r\n[rename]\r\nNUL=C:\\OLD.DLL\r\n");
    const std::string section = restart.ReadSection(ini, "Rename", 28672);
    EXPECT_EQ(section, "NUL=C:\\OLD.DLL");
    // Entries in a section are separated by a zero byte, and the s suffix keeps the one inside the
    // literal. Writing the section whole is what allows two entries with the same name NUL;
    // WriteString goes by name and would replace an entry instead.
    ASSERT_TRUE(restart.WriteSection(ini, "Rename", section + "\0NUL=C:\\NEW.DLL"s));
    ASSERT_TRUE(restart.WriteString(ini, "Rename", "C:\\A.DLL", "C:\\A.TMP"));
    // X finds the existing x=1, and the whole line is replaced, so the new spelling of the name
    // comes with the new value.
    ASSERT_TRUE(restart.WriteString(ini, "Other", "X", "2"));
    EXPECT_EQ(fake.Files().Content(ini),
              "[Other]\r\nX=2\r\n\r\n[rename]\r\nNUL=C:\\OLD.DLL\r\nNUL=C:\\NEW.DLL\r\nC:\\A.DLL=C:\\A.TMP\r\n");
    // A small buffer gets what fits, as the profile API fills it.
    EXPECT_EQ(restart.ReadSection(ini, "RENAME", 10), "NUL=C:\\O");
    EXPECT_EQ(restart.ReadSection(ini, "rename", 1000), "NUL=C:\\OLD.DLL\0NUL=C:\\NEW.DLL\0C:\\A.DLL=C:\\A.TMP"s);
    EXPECT_EQ(restart.ReadSection(ini, "Missing", 100), "");
    // A missing file is created along with its section, but a missing folder is not, so the write
    // to C:\NOFOLDER fails.
    EXPECT_TRUE(restart.WriteString("C:\\WINDOWS\\NEW.INI", "Rename", "NUL", "C:\\X"));
    EXPECT_EQ(fake.Files().Content("C:\\WINDOWS\\NEW.INI"), "[Rename]\r\nNUL=C:\\X\r\n");
    EXPECT_FALSE(restart.WriteString("C:\\NOFOLDER\\WININIT.INI", "Rename", "NUL", "C:\\X"));
}

TEST(FakeRegistry, KeysAndValuesIgnoreCaseAndKeepSpelling) {
    FakePlatform fake;
    auto& reg = fake.Reg();
    // This first write fixes the spelling of the key; the later calls spell it differently and
    // must reach the same one.
    ASSERT_TRUE(reg.WriteString(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Product", "C:\\App\\log"));
    ASSERT_TRUE(reg.WriteDword(RegRoot::LocalMachine, "SOFTWARE\\ulverin\\HARBEX", "count", 3));
    ASSERT_TRUE(reg.WriteString(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "", "default"));
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, "software\\ULVERIN\\harbex", "PRODUCT"), "C:\\App\\log");
    EXPECT_EQ(reg.ReadDword(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Count"), 3u);
    EXPECT_EQ(reg.SubKeys(RegRoot::LocalMachine, "software"), std::vector<std::string>{"Ulverin"});
    // Names come back in the order they were written and as they were first spelled. The empty
    // name is the key's default value and is listed like the others.
    EXPECT_EQ(reg.ValueNames(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex"),
              (std::vector<std::string>{"Product", "count", ""}));
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\Ulverin"));
    // Deleting a key takes everything below it, here Harbex and its three values, and leaves the
    // parent Software in place.
    EXPECT_TRUE(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\ULVERIN"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex"));
    EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "Software"));
}

// As Windows answers: a subkey that starts with a backslash is a bad path
// for every call; backslashes at the end or doubled inside are passed over.
TEST(FakeRegistry, ASubkeyStartingWithABackslashIsRefused) {
    FakePlatform fake;
    auto& reg = fake.Reg();
    // Software\A has to exist, or the failed reads and deletes below would prove nothing about the
    // leading backslash.
    ASSERT_TRUE(reg.WriteString(RegRoot::CurrentUser, "Software\\A", "v", "1"));
    EXPECT_FALSE(reg.WriteString(RegRoot::CurrentUser, "\\Software\\B", "v", "1"));
    EXPECT_FALSE(reg.CreateKey(RegRoot::CurrentUser, "\\Software\\B"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "\\Software\\A"));
    EXPECT_EQ(reg.ReadString(RegRoot::CurrentUser, "\\Software\\A", "v"), std::nullopt);
    EXPECT_TRUE(reg.ValueNames(RegRoot::CurrentUser, "\\Software\\A").empty());
    EXPECT_TRUE(reg.SubKeys(RegRoot::CurrentUser, "\\Software").empty());
    EXPECT_FALSE(reg.DeleteValue(RegRoot::CurrentUser, "\\Software\\A", "v"));
    EXPECT_FALSE(reg.DeleteKey(RegRoot::CurrentUser, "\\Software\\A"));
    // The refused calls must not have dropped the backslash and created the key after all.
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\B"));

    EXPECT_EQ(reg.ReadString(RegRoot::CurrentUser, "Software\\A\\", "v"), "1");
    EXPECT_EQ(reg.ReadString(RegRoot::CurrentUser, "Software\\\\A", "v"), "1");
    EXPECT_TRUE(reg.DeleteKey(RegRoot::CurrentUser, "Software\\A"));
}

TEST(FakeRegistry, ScriptedRefusals) {
    FakePlatform fake;
    auto& reg = fake.Reg();
    ASSERT_TRUE(reg.WriteString(RegRoot::LocalMachine, "Software\\A", "v", "1"));
    // Read-only stops writing, creating and deleting under this root while reads still work; the
    // other root is not affected, as the last check of this group shows.
    reg.SetReadOnly(RegRoot::LocalMachine, true);
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, "Software\\A", "v"), "1");
    EXPECT_FALSE(reg.WriteString(RegRoot::LocalMachine, "Software\\A", "v", "2"));
    EXPECT_FALSE(reg.CreateKey(RegRoot::LocalMachine, "Software\\B"));
    EXPECT_FALSE(reg.DeleteKey(RegRoot::LocalMachine, "Software\\A"));
    EXPECT_TRUE(reg.CreateKey(RegRoot::CurrentUser, "Software\\B"));

    // The denied key need not exist. The refusal covers the key itself and all below it, whatever
    // the case of the path.
    reg.DenyAccess(RegRoot::CurrentUser, "Software\\Locked");
    EXPECT_FALSE(reg.CreateKey(RegRoot::CurrentUser, "software\\locked\\below"));
    EXPECT_FALSE(reg.WriteString(RegRoot::CurrentUser, "Software\\Locked", "v", "1"));
    // The path is compared by whole key names, so a name that merely begins with Locked is not
    // caught.
    EXPECT_TRUE(reg.CreateKey(RegRoot::CurrentUser, "Software\\LockedNot"));
}

// A 64-bit Windows: HKEY_LOCAL_MACHINE\Software differs between the views,
// every other key is the same key in both.
TEST(FakeRegistry, TheViewsShareAllButTheMachinesSoftware) {
    FakePlatform fake;
    auto& reg = fake.Reg();
    Registry& wide = reg.View64();
    // Asking the 64-bit view for its 64-bit view gives the same object, so a caller need not know
    // which of the two it holds.
    EXPECT_EQ(&wide.View64(), &wide);
    ASSERT_TRUE(reg.WriteString(RegRoot::LocalMachine, "Software\\A", "v", "32"));
    ASSERT_TRUE(wide.WriteString(RegRoot::LocalMachine, "Software\\A", "v", "64"));
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, "Software\\A", "v"), "32");
    EXPECT_EQ(wide.ReadString(RegRoot::LocalMachine, "Software\\A", "v"), "64");
    ASSERT_TRUE(wide.WriteString(RegRoot::CurrentUser, "Software\\B", "v", "one"));
    ASSERT_TRUE(wide.WriteString(RegRoot::LocalMachine, "System\\C", "v", "one"));
    EXPECT_EQ(reg.ReadString(RegRoot::CurrentUser, "Software\\B", "v"), "one");
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, "System\\C", "v"), "one");
    // Keys common to both views are listed once, without the 64-bit mark, even though B and C were
    // written through the wide view.
    EXPECT_EQ(reg.Dump(), (std::vector<std::string>{
                              "HKEY_CURRENT_USER\\Software\\B\tv=one",
                              "HKEY_LOCAL_MACHINE (64-bit)\\Software\\A\tv=64",
                              "HKEY_LOCAL_MACHINE\\Software\\A\tv=32",
                              "HKEY_LOCAL_MACHINE\\System\\C\tv=one",
                          }));
    EXPECT_TRUE(wide.DeleteKey(RegRoot::LocalMachine, "Software\\A"));
    EXPECT_FALSE(wide.KeyExists(RegRoot::LocalMachine, "Software\\A"));
    EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "Software\\A"));
    // A user who may not write the machine's keys may write neither view.
    reg.SetReadOnly(RegRoot::LocalMachine, true);
    EXPECT_FALSE(wide.WriteString(RegRoot::LocalMachine, "Software\\A", "v", "64"));
    // Counts the four successful writes above, two of them to Software\A, whichever view they went
    // through. Neither the deletion nor the refused write adds to it.
    EXPECT_EQ(reg.writes, 4);
}

}  // namespace
}  // namespace harbex::platform::fake
