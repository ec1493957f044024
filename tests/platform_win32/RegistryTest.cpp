/*
 * Runs the Win32 registry code against the real registry, so what it writes outlives the process
 * unless it is deleted. Most tests use a fixture that clears one key under the current user before
 * and after each test. The test of the two views works under the local machine instead, where the
 * Software key exists once for each view, and does its own clearing. Values are written and read
 * back both raw, as type and bytes, and through the typed calls for strings and numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/Win32Platform.h"

namespace harbex::platform::win32 {
namespace {

const std::string kBase = "Software\\HarbexPlatformTest";

class RegistryTest : public ::testing::Test {
protected:
    // Clears what a run that broke off may have left. The result is ignored, because the key is
    // normally missing and DeleteKey then returns false.
    void SetUp() override { reg.DeleteKey(RegRoot::CurrentUser, kBase); }
    void TearDown() override { reg.DeleteKey(RegRoot::CurrentUser, kBase); }

    std::unique_ptr<Platform> platform = CreateWin32Platform();
    // Declared after platform, since members are initialised in order and this one refers into it.
    Registry& reg = platform->Reg();
};

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripAndCreateTheirKeys) {
    // Data is given as the registry stores it. Strings include their closing zero, so C:\Program
    // Files\App with 20 characters has length 21, and the explicit lengths keep zero bytes that a
    // plain literal would lose.
    struct Case {
        std::string name;
        RegValue value;
    };
    const Case cases[] = {
        {"", {RegType::String, std::string("default\0", 8)}},
        {"Text", {RegType::String, std::string("C:\\Program Files\\App\0", 21)}},
        {"Expand", {RegType::ExpandString, std::string("%WINDIR%\\x\0", 11)}},
        {"Blob", {RegType::Binary, std::string("\x00\x01\xFF\x7F", 4)}},
        {"Number", {RegType::Dword, std::string("\x78\x56\x34\x12", 4)}},
        {"Empty", {RegType::Binary, std::string()}},
    };
    // Neither Deep nor Key exists yet, so the first write has to create both levels.
    const std::string key = kBase + "\\Deep\\Key";
    for (const auto& c : cases) ASSERT_TRUE(reg.WriteValue(RegRoot::CurrentUser, key, c.name, c.value)) << c.name;
    for (const auto& c : cases) {
        auto read = reg.ReadValue(RegRoot::CurrentUser, key, c.name);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->type, c.value.type) << c.name;
        EXPECT_EQ(read->data, c.value.data) << c.name;
    }
    // The stored bytes 78 56 34 12 are read low byte first, which gives 0x12345678.
    EXPECT_EQ(reg.ReadDword(RegRoot::CurrentUser, key, "Number"), 0x12345678u);
    // The typed read drops the closing zero that the raw read above returns.
    EXPECT_EQ(reg.ReadString(RegRoot::CurrentUser, key, "Text"), "C:\\Program Files\\App");

    auto names = reg.ValueNames(RegRoot::CurrentUser, key);
    EXPECT_EQ(names.size(), std::size(cases));

    // Read all at once, as they are, when there are not more than asked for.
    auto reader = reg.OpenKeyReader(RegRoot::CurrentUser, key);
    // With six values and a limit of five the answer is nothing at all, not the first five; a
    // limit equal to the count is enough.
    EXPECT_FALSE(reader->ReadAll(std::size(cases) - 1));
    auto all = reader->ReadAll(std::size(cases));
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), std::size(cases));
    for (const auto& c : cases) {
        // Looked up by name, because the registry promises no order for the values it lists.
        auto it = std::find_if(all->begin(), all->end(), [&](const auto& named) { return named.first == c.name; });
        ASSERT_NE(it, all->end()) << c.name;
        EXPECT_EQ(it->second.type, c.value.type) << c.name;
        EXPECT_EQ(it->second.data, c.value.data) << c.name;
    }
    // A missing key still gives a reader that can be called; it is ReadAll that reports the
    // absence.
    EXPECT_FALSE(reg.OpenKeyReader(RegRoot::CurrentUser, kBase + "\\Missing")->ReadAll(100));
}

TEST_F(RegistryTest, MissingKeysAndValuesReadAsAbsent) {
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, kBase));
    EXPECT_FALSE(reg.ReadValue(RegRoot::CurrentUser, kBase, "x"));
    // Deleting what is not there returns false and does not throw, so a caller may delete without
    // asking first.
    EXPECT_FALSE(reg.DeleteValue(RegRoot::CurrentUser, kBase, "x"));
    EXPECT_FALSE(reg.DeleteKey(RegRoot::CurrentUser, kBase));
    EXPECT_TRUE(reg.SubKeys(RegRoot::CurrentUser, kBase).empty());
    EXPECT_TRUE(reg.ValueNames(RegRoot::CurrentUser, kBase).empty());
}

TEST_F(RegistryTest, DeleteKeyTakesItsWholeSubtree) {
    ASSERT_TRUE(reg.CreateKey(RegRoot::CurrentUser, kBase + "\\A\\B\\C"));
    ASSERT_TRUE(reg.WriteString(RegRoot::CurrentUser, kBase + "\\A\\B", "v", "1"));
    ASSERT_TRUE(reg.CreateKey(RegRoot::CurrentUser, kBase + "\\D"));

    auto subKeys = reg.SubKeys(RegRoot::CurrentUser, kBase);
    // Sorted before comparing, so that the test does not depend on the order of enumeration.
    std::sort(subKeys.begin(), subKeys.end());
    EXPECT_EQ(subKeys, (std::vector<std::string>{"A", "D"}));

    // A holds nested keys and a value, and one call must remove them all without touching its
    // neighbour D.
    EXPECT_TRUE(reg.DeleteKey(RegRoot::CurrentUser, kBase + "\\A"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, kBase + "\\A"));
    EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, kBase + "\\D"));
    EXPECT_FALSE(reg.DeleteKey(RegRoot::CurrentUser, ""));  // never a whole root
}

TEST_F(RegistryTest, DeletedValueIsGoneAndTheKeyStays) {
    ASSERT_TRUE(reg.WriteDword(RegRoot::CurrentUser, kBase, "n", 5));
    EXPECT_TRUE(reg.DeleteValue(RegRoot::CurrentUser, kBase, "n"));
    EXPECT_FALSE(reg.ReadDword(RegRoot::CurrentUser, kBase, "n"));
    EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, kBase));
}

// The prefix is a 64-bit Windows: the machine's Software key has a 64-bit
// view of its own, and deleting a subtree there (RegDeleteKeyExA) leaves
// the 32-bit one alone.
TEST(RegistryViewTest, The64BitViewHasTheMachinesSoftwareOfItsOwn) {
    auto platform = CreateWin32Platform();
    Registry& reg = platform->Reg();
    Registry& wide = reg.View64();
    ASSERT_NE(&wide, &reg);
    EXPECT_EQ(&wide.View64(), &wide);
    const std::string key = "Software\\HarbexPlatformViewTest";
    // This test has no fixture, so it clears both views itself; a key left in either one would
    // upset the checks for absence below.
    for (Registry* r : {&reg, &wide}) r->DeleteKey(RegRoot::LocalMachine, key);
    ASSERT_TRUE(reg.WriteString(RegRoot::LocalMachine, key, "v", "32"));
    // Only the subkey Deep gets a value here. The key above it comes into being on the way and has
    // none, which is why reading v from it in this view finds nothing.
    ASSERT_TRUE(wide.WriteString(RegRoot::LocalMachine, key + "\\Deep", "v", "64"));
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, key, "v"), "32");
    EXPECT_FALSE(wide.ReadString(RegRoot::LocalMachine, key, "v"));
    EXPECT_EQ(wide.ReadString(RegRoot::LocalMachine, key + "\\Deep", "v"), "64");
    EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, key + "\\Deep"));
    EXPECT_EQ(wide.SubKeys(RegRoot::LocalMachine, key), std::vector<std::string>{"Deep"});
    EXPECT_TRUE(wide.DeleteKey(RegRoot::LocalMachine, key));
    EXPECT_FALSE(wide.KeyExists(RegRoot::LocalMachine, key));
    EXPECT_EQ(reg.ReadString(RegRoot::LocalMachine, key, "v"), "32");
    // The 32-bit key goes last, after the check that it outlived the deletion in the other view.
    // This also leaves the machine's registry as it was.
    EXPECT_TRUE(reg.DeleteKey(RegRoot::LocalMachine, key));
}

}  // namespace
}  // namespace harbex::platform::win32
