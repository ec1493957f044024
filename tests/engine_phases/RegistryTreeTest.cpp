// The registry data walk: what it writes, what it logs, where the gauge
// goes, and how it copes with data that does not hold together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RegistryTree.h"
#include "package/writer/RegistryDataWriter.h"
#include "platform/fake/FakeRegistry.h"

namespace harbex::engine {
namespace {

using package::RegistryDataWriter;
using platform::RegRoot;
using platform::RegType;

// Feeds packed registry data to WriteRegistryTree and checks its three results: values in a fake
// registry, sorted log lines and the positions reported to the gauge. RegistryDataWriter builds
// well-formed data, while the tests on damaged or very deep data cut or assemble the bytes
// themselves. Walk runs on the fixture's own members, which gather results over calls, so the
// tests that loop over many inputs use fresh registries and lists. The tests together pin that log
// lines do not depend on a key being writable and that the walk stays in step with the data
// whatever it passes over.
class RegistryTreeTest : public ::testing::Test {
protected:
    RegistryTreeTest() {
        // Gives %APPFOLDER% its value, "C:\Program Files\Example", for the text tests. The folders
        // have to be added before the names are expanded.
        folders.AddPackageFolders({"C:\\Program Files\\Example", "App"}, {"", ""}, {"", ""});
        folders.ExpandNamedFolders();
    }

    void Walk(const std::string& data) {
        WriteRegistryTree(data, registry, folders, logLines,
                          [this](std::size_t position) { gauge.push_back(position); });
    }

    // ASSERT_TRUE needs a function returning void and leaves only this helper, not the test. It
    // keeps the lines below from reading an empty optional; the key and name in each message tell
    // which call failed.
    void ExpectValue(RegRoot root, const std::string& key, const std::string& name, RegType type,
                     const std::string& data) {
        auto value = registry.ReadValue(root, key, name);
        ASSERT_TRUE(value.has_value()) << key << " / " << name;
        EXPECT_EQ(value->type, type) << key << " / " << name;
        EXPECT_EQ(value->data, data) << key << " / " << name;
    }

    platform::fake::FakeRegistry registry;
    folders::FolderSet folders;
    SortedTextList logLines;
    std::vector<std::size_t> gauge;
};

TEST_F(RegistryTreeTest, WritesValuesAndLogsThemAsSpelled) {
    std::string data = RegistryDataWriter()
                           .Root("HKEY_LOCAL_MACHINE")
                           .Subkey("Software")
                           .Subkey("Example")
                           .ValueName("(default)")
                           .Text("Example product")
                           .ValueName("Data")
                           .Text("%APPFOLDER%\\Data")
                           .ValueName("Middle")
                           .Text("C:\\%APPFOLDER%\\x")
                           .ValueName("Empty")
                           .Text("")
                           .ValueName("Count")
                           .Number(0x01020304)
                           .ValueName("Blob")
                           .Binary(std::string("\x00\xFF\x10", 3))
                           .ValueName("Nothing")
                           .Binary("")
                           .ValueName("Later")
                           .RecordOnly()
                           .RawByte(99)  // an unknown tag is passed over
                           .Subkey("Settings")
                           .WholeKey()
                           .End()
                           .End()
                           .End()
                           .Root("hkey_current_user")
                           .ValueName("AtRoot")
                           .Number(7)
                           .End()
                           .Data();
    Walk(data);

    const std::string key = "Software\\Example";
    // Strings are stored with their closing zero, so the 15 characters of "Example product" become
    // 16 bytes. The length is passed to std::string because a plain literal would stop at that
    // zero.
    ExpectValue(RegRoot::LocalMachine, key, "", RegType::String, std::string("Example product\0", 16));
    ExpectValue(RegRoot::LocalMachine, key, "Data", RegType::String,
                std::string("C:\\Program Files\\Example\\Data\0", 30));
    // A folder name is replaced at the start of a text, as in "Data" above, but stays as it is
    // after other characters.
    ExpectValue(RegRoot::LocalMachine, key, "Middle", RegType::String, std::string("C:\\%APPFOLDER%\\x\0", 17));
    ExpectValue(RegRoot::LocalMachine, key, "Empty", RegType::String, std::string("\0", 1));
    // Numbers are stored low byte first, so 0x01020304 becomes 04 03 02 01. No byte is zero here,
    // so the plain literal holds all four; the value 7 below has zero bytes and needs its length
    // given.
    ExpectValue(RegRoot::LocalMachine, key, "Count", RegType::Dword, "\x04\x03\x02\x01");
    ExpectValue(RegRoot::LocalMachine, key, "Blob", RegType::Binary, std::string("\x00\xFF\x10", 3));
    ExpectValue(RegRoot::LocalMachine, key, "Nothing", RegType::Binary, "");
    // A value directly under a root has an empty key path. The root was spelled in lower case in
    // the data and is still recognised.
    ExpectValue(RegRoot::CurrentUser, "", "AtRoot", RegType::Dword, std::string("\x07\x00\x00\x00", 4));
    // A value marked as record only is logged but never written.
    EXPECT_FALSE(registry.ReadValue(RegRoot::LocalMachine, key, "Later").has_value());
    // "(default)" is only the spelling in data and log; the registry gets the empty name.
    EXPECT_FALSE(registry.ReadValue(RegRoot::LocalMachine, key, "(default)").has_value());
    // The key is created though it holds no values, and its log line carries "*" in place of a
    // value name.
    EXPECT_TRUE(registry.KeyExists(RegRoot::LocalMachine, key + "\\Settings"));

    const std::string path = "HKEY_LOCAL_MACHINE\\Software\\Example";
    // Sorted ignoring case, and a TAB sorts before a backslash.
    EXPECT_EQ(logLines.Items(), (std::vector<std::string>{
                                    "hkey_current_user\tAtRoot",
                                    path + "\t(default)",
                                    path + "\tBlob",
                                    path + "\tCount",
                                    path + "\tData",
                                    path + "\tEmpty",
                                    path + "\tLater",
                                    path + "\tMiddle",
                                    path + "\tNothing",
                                    path + "\\Settings\t*",
                                }));
    // Guards back() on an empty list. The gauge must end exactly at the data's size and never step
    // backwards.
    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge.back(), data.size());
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));
}

TEST_F(RegistryTreeTest, EachKeyStartsWithoutAValueName) {
    // A value item before any value name in a subkey writes that key's
    // default value, not the parent's last name.
    Walk(RegistryDataWriter()
             .Root("HKEY_CURRENT_USER")
             .ValueName("Outer")
             .Subkey("Inner")
             .Text("inner default")
             .End()
             .Number(1)
             .End()
             .Data());
    // The 13 characters of the text and the closing zero make 14 bytes.
    ExpectValue(RegRoot::CurrentUser, "Inner", "", RegType::String, std::string("inner default\0", 14));
    // The number follows the end of "Inner" and still lands in "Outer": leaving a subkey brings
    // back the value name its parent had.
    ExpectValue(RegRoot::CurrentUser, "", "Outer", RegType::Dword, std::string("\x01\0\0\0", 4));
    // The value has no name in the data, so its log line ends right after the TAB.
    EXPECT_TRUE(logLines.Contains("HKEY_CURRENT_USER\\Inner\t"));
}

TEST_F(RegistryTreeTest, OtherRootsAreWalkedButNeitherWrittenNorLogged) {
    // The foreign root's content holds bytes that would look like a root
    // name if it were skipped by scanning for the end byte.
    Walk(RegistryDataWriter()
             .Root("HKEY_CLASSES_ROOT")
             .Subkey("Foreign")
             .ValueName("x")
             .Text("HKEY_LOCAL_MACHINE")
             .Binary("\xFF\xFF")
             .WholeKey()
             .End()
             .End()
             .Root("HKEY_LOCAL_MACHINE")
             .Subkey("Mine")
             .ValueName("v")
             .Number(5)
             .End()
             .End()
             .Data());
    // The value after the foreign root is found, so that root's content was read item by item:
    // neither the root name in its text nor the two FF bytes in its binary value misled the walk.
    EXPECT_EQ(logLines.Items(), (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Mine\tv"}));
    EXPECT_EQ(registry.Dump(), (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Mine\tv=5"}));
}

TEST_F(RegistryTreeTest, AKeyThatCannotBeCreatedIsStillWalkedForItsLogLines) {
    // Refuses "Locked" only. Its lines, and that of the key below it, are logged all the same, and
    // its sibling "Open" is written as usual.
    registry.DenyAccess(RegRoot::LocalMachine, "Locked");
    Walk(RegistryDataWriter()
             .Root("HKEY_LOCAL_MACHINE")
             .Subkey("Locked")
             .ValueName("a")
             .Number(1)
             .Subkey("Deeper")
             .WholeKey()
             .End()
             .End()
             .Subkey("Open")
             .ValueName("b")
             .Number(2)
             .End()
             .End()
             .Data());
    EXPECT_EQ(registry.Dump(), (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Open\tb=2"}));
    EXPECT_EQ(logLines.Items(),
              (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Locked\ta", "HKEY_LOCAL_MACHINE\\Locked\\Deeper\t*",
                                        "HKEY_LOCAL_MACHINE\\Open\tb"}));
}

TEST_F(RegistryTreeTest, DataCutShortEndsTheWalkWithoutReadingPastIt) {
    const std::string whole = RegistryDataWriter()
                                  .Root("HKEY_CURRENT_USER")
                                  .Subkey("Key")
                                  .ValueName("Text")
                                  .Text("abc")
                                  .ValueName("Number")
                                  .Number(42)
                                  .ValueName("Binary")
                                  .Binary("12345")
                                  .End()
                                  .End()
                                  .Data();
    // Every prefix: the items it holds whole are written, the cut one is not.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        // Registry and lines start anew for each length; a shared registry would keep the items of
        // shorter prefixes and hide which run wrote them.
        platform::fake::FakeRegistry fresh;
        SortedTextList lines;
        std::size_t lastGauge = 0;
        const std::string data = whole.substr(0, length);
        WriteRegistryTree(data, fresh, folders, lines, [&](std::size_t p) { lastGauge = p; });
        // Holds also for a prefix so short that the gauge is never called, since lastGauge starts
        // at 0.
        EXPECT_LE(lastGauge, data.size()) << length;
        for (const auto& entry : fresh.Dump()) {
            // The dump shows numbers in decimal and binary data in hex, so "12345" reads
            // 3132333435. A text cut to "ab", or a binary value with fewer than its five bytes,
            // would match none of the three.
            const bool whole_item = entry == "HKEY_CURRENT_USER\\Key\tText=abc" ||
                                    entry == "HKEY_CURRENT_USER\\Key\tNumber=42" ||
                                    entry == "HKEY_CURRENT_USER\\Key\tBinary=3132333435";
            EXPECT_TRUE(whole_item) << length << ": " << entry;
        }
    }
}

TEST_F(RegistryTreeTest, ItemsCutShort) {
    struct Case {
        const char* what;
        std::string data;
    };
    const std::string root = RegistryDataWriter().Root("HKEY_CURRENT_USER").Data();
    // Removing the end byte leaves the root open, so the bytes appended by each case are read as
    // items inside it.
    const std::string open = root.substr(0, root.size() - 1);  // without the root's end byte
    // A binary item carries a length of four bytes, low byte first: 10 00 00 00 promises 16 bytes
    // where only "abc" follows, and four FF bytes are -1 as a signed number. The literal is split
    // after them because "a", "b" and "c" are hex digits and would be taken into the last escape.
    const Case cases[] = {
        {"name without its zero", open + "\x02Name"},
        {"subkey name without its zero", open + "\x01Sub"},
        {"text without its zero", open + "\x02N\0\x04text"},
        {"number of two bytes", open + std::string("\x02N\0\x05\x01\x02", 6)},
        {"binary longer than the data", open + std::string("\x02N\0\x06\x10\0\0\0abc", 11)},
        {"binary of negative length", open + std::string("\x02N\0\x06\xFF\xFF\xFF\xFF"
                                                         "abc",
                                                         11)},
        {"binary length cut short", open + std::string("\x02N\0\x06\x01", 5)},
    };
    for (const auto& c : cases) {
        platform::fake::FakeRegistry fresh;
        SortedTextList lines;
        std::vector<std::size_t> positions;
        WriteRegistryTree(c.data, fresh, folders, lines, [&](std::size_t p) { positions.push_back(p); });
        EXPECT_TRUE(fresh.Dump().empty()) << c.what;
        // A cut item leaves no log line either: a value name alone logs nothing until a whole item
        // follows it.
        EXPECT_TRUE(lines.Empty()) << c.what;
        ASSERT_FALSE(positions.empty()) << c.what;
        // The last position is the end of the data even when the walk breaks off early, so the
        // gauge does not stop short.
        EXPECT_EQ(positions.back(), c.data.size()) << c.what;
    }
}

TEST_F(RegistryTreeTest, DeepNestingExhaustsNeitherStackNorMemory) {
    // Keys below the registry's depth limit are passed over; what follows
    // the deep part is read in step.
    std::string data(1, '\0');
    data += "HKEY_CURRENT_USER";
    for (int i = 0; i < 200000; ++i) data += std::string("\x01k\0", 3);
    data += std::string(
        "\x02"
        "Deep\0\x03",
        7);
    data += std::string(200000, '\xFF');
    data += std::string(
        "\x02"
        "After\0\x03\xFF",
        9);
    Walk(data);
    // "Deep" lies beyond the depth limit and is not logged. "After" appears under the root itself,
    // which shows that the end bytes were matched one by one on the way up.
    EXPECT_EQ(logLines.Items(), (std::vector<std::string>{"HKEY_CURRENT_USER\tAfter"}));
    EXPECT_EQ(gauge.back(), data.size());
}

}  // namespace
}  // namespace harbex::engine
