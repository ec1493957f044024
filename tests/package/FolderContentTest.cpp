// Folder content entries, and the index checks made on them and on the
// other indexes a package holds.
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "package/FolderContent.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageSections.h"
#include "package/reader/PackageValidation.h"
#include "package/writer/RegistryDataWriter.h"
#include "PackageFixture.h"

namespace harbex::package {
namespace {

// Checks the folder content encoding on its own bytes first, then inside whole packages that are
// written to a fake platform and read back. The package tests follow one order: open the package,
// read the leading sections, the components and the file table, and only then the folder trees,
// whose indexes are checked against that table. A bad index in folder content stops the reading
// with an exception, while the Check functions for dependencies, file types, finish and uninstall
// options repair their data in place.
const std::vector<ContentEntry> kEntries = {
    ContentFile{7, 3, true, true},
    ContentShortcut{7, "Demo", "Runs the demo", "-x", 15, 2},
    ContentInternetShortcut{"http://www.u.example/", "Home page", 1, kNoFileIndex},
    ContentShortcut{0, "", "", "", 0, kNoFileIndex},
};

TEST(FolderContent, EntriesRoundTripThroughTheirTags) {
    std::string bytes = EncodeFolderContent(kEntries);
    // Pins the first byte for mode 3 with both flags set; a round trip alone would still pass if
    // the encoder and decoder changed together.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x8F);
    DecodedContent decoded = DecodeFolderContent(bytes);
    EXPECT_FALSE(decoded.truncated);
    ASSERT_EQ(decoded.entries.size(), kEntries.size());
    auto& file = std::get<ContentFile>(decoded.entries[0]);
    EXPECT_EQ(file.fileIndex, 7);
    EXPECT_EQ(file.mode, 3);
    EXPECT_TRUE(file.permanent && file.registerFile);
    auto& link = std::get<ContentShortcut>(decoded.entries[1]);
    EXPECT_EQ(link.name, "Demo");
    EXPECT_EQ(link.description, "Runs the demo");
    EXPECT_EQ(link.arguments, "-x");
    EXPECT_EQ(link.iconIndex, 15);
    EXPECT_EQ(link.iconFileIndex, 2);
    auto& url = std::get<ContentInternetShortcut>(decoded.entries[2]);
    EXPECT_EQ(url.url, "http://www.u.example/");
    EXPECT_EQ(url.name, "Home page");
    EXPECT_EQ(url.iconFileIndex, kNoFileIndex);
}

TEST(FolderContent, UnknownTagsAreSkippedAloneAndHighIconBitsIgnored) {
    // The explicit length 3 keeps the leading zero byte in the string. Each unknown tag must cost
    // exactly one byte, or the decoder would lose its place and miss the file entry that follows.
    std::string bytes = std::string("\x00\x10\xF3", 3) + EncodeContentEntry(ContentFile{1}) + "\x31";
    DecodedContent decoded = DecodeFolderContent(bytes);
    ASSERT_EQ(decoded.entries.size(), 1u);
    EXPECT_EQ(std::get<ContentFile>(decoded.entries[0]).fileIndex, 1);
    std::string link = EncodeContentEntry(ContentInternetShortcut{"u", "n", 3});
    // The icon index sits third from the end. Stored as 0xF3 it must still read as 3, because only
    // the low four bits count.
    link[link.size() - 3] = '\xF3';
    EXPECT_EQ(std::get<ContentInternetShortcut>(DecodeFolderContent(link).entries[0]).iconIndex, 3);
}

TEST(FolderContent, EntryCutShortEndsTheContent) {
    std::string whole = EncodeFolderContent(kEntries);
    std::size_t firstTwo = EncodeFolderContent({kEntries[0], kEntries[1]}).size();
    // Starts one byte into the second entry and stops before its end, since a cut on an entry
    // boundary would be a clean end. At every cut the first entry survives and the rest is
    // reported as truncated.
    for (std::size_t cut = EncodeContentEntry(kEntries[0]).size() + 1; cut < firstTwo; ++cut) {
        DecodedContent decoded = DecodeFolderContent(std::string_view(whole).substr(0, cut));
        EXPECT_TRUE(decoded.truncated) << cut;
        EXPECT_EQ(decoded.entries.size(), 1u) << cut;
    }
}

TEST(FolderContent, EncoderRefusesWhatTheLayoutCannotHold) {
    // 256 characters are one more than a single byte can count; icon index 16 and mode 4 are each
    // one past the highest value in kEntries.
    EXPECT_THROW(EncodeContentEntry(ContentShortcut{1, std::string(256, 'n')}), EHarbex);
    EXPECT_THROW(EncodeContentEntry(ContentShortcut{1, "n", "", "", 16}), EHarbex);
    EXPECT_THROW(EncodeContentEntry(ContentFile{1, 4}), EHarbex);
}

// A package with two files (demo.exe and the uninstaller) whose indexes are
// set per case.
struct IndexCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    std::vector<ContentEntry> content;
    bool refused;
};

class ContentIndexes : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ContentIndexes, AreCheckedAgainstTheFileTable) {
    PackageSpec spec = testing::MinimalSpec();
    // Goes in front of the uninstaller, so demo.exe is index 0, the uninstaller is 1, and 2 is the
    // first index outside the table.
    spec.storedFiles.insert(spec.storedFiles.begin(), {"demo.exe", "MZ"});
    ComponentSpec c;
    c.name = "Main";
    // The content hangs on a nested folder, so the check has to reach below the top level.
    c.root.AddFolder("%APPFOLDER%").AddFolder("Sub").SetContent(EncodeFolderContent(GetParam().content));
    spec.components = {c};
    platform::fake::FakePlatform fake;
    testing::Install(spec, fake);
    PackageReader reader(fake.Files(), testing::kPackagePath);
    reader.OpenPackage();
    PackageSections sections(reader);
    ReadLeadingSections(sections);
    std::vector<Component> components = sections.ReadComponents();
    sections.ReadFileTable({});
    testing::TagExpander expander;
    if (GetParam().refused) {
        try {
            sections.ReadFolderTrees(components, expander);
            FAIL() << "accepted";
        } catch (const EHarbex& e) {
            // The error must name the component whose tree holds the bad index.
            EXPECT_NE(e.Message().find("\"Main\""), std::string::npos) << e.Message();
        }
    } else {
        EXPECT_NO_THROW(sections.ReadFolderTrees(components, expander));
    }
}

// kNoFileIndex is accepted as a shortcut's icon file, but refused as the file of a file entry.
INSTANTIATE_TEST_SUITE_P(
    Package, ContentIndexes,
    ::testing::Values(IndexCase{"LastFile", {ContentFile{1}}, false},
                      IndexCase{"FilePastTheTable", {ContentFile{2}}, true},
                      IndexCase{"FileNone", {ContentFile{kNoFileIndex}}, true},
                      IndexCase{"ShortcutTarget", {ContentShortcut{2}}, true},
                      IndexCase{"ShortcutIcon", {ContentShortcut{0, "", "", "", 0, 2}}, true},
                      IndexCase{"ShortcutNoIcon", {ContentShortcut{0, "", "", "", 0, kNoFileIndex}}, false},
                      IndexCase{"UrlIcon", {ContentInternetShortcut{"u", "n", 0, 5}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackageValidation, OtherIndexesOutsideTheTableBecomeNone) {
    std::vector<Component> components(2);
    // With two components only indexes 0 and 1 exist, so 2 and 255 are removed and the others keep
    // their order. Component 0 naming itself is left alone.
    components[0].Dependencies = {1, 2, 255, 0};
    CheckDependencies(components);
    EXPECT_EQ(components[0].Dependencies, (std::vector<std::uint8_t>{1, 0}));

    std::vector<TFileType> types(1);
    // In a table of three files, 3 is just outside and becomes kNoFileIndex, while the action's 2
    // is the last valid index and stays.
    types[0].IconFileIndex = 3;
    types[0].Actions.emplace_back("open", std::make_unique<TFileTypeAction>());
    types[0].Actions[0].second->ProgramFileIndex = 2;
    CheckFileTypes(types, 3);
    EXPECT_EQ(types[0].IconFileIndex, kNoFileIndex);
    EXPECT_EQ(types[0].Actions[0].second->ProgramFileIndex, 2);

    // Losing the program must also clear its flag, yet leave the wait flag as it was.
    FinishOptions finish{format::kFinishRunProgram | format::kFinishWait, true, 3, "p"};
    CheckFinishOptions(finish, 3);
    EXPECT_FALSE(finish.hasRunProgram);
    EXPECT_EQ(finish.flags, format::kFinishWait);
    UninstallOptions uninstall{3, "p", false};
    CheckUninstallOptions(uninstall, 3);
    // The fallback here is 0, not kNoFileIndex.
    EXPECT_EQ(uninstall.mainProgramFile, 0);
}

TEST(FolderTrees, TreeOfOnlyTheEndByteAndAnEmptyTopLevelName) {
    PackageSpec spec = testing::MinimalSpec();
    // The first component has no folders at all; the second has one whose name is empty, which
    // must not be mistaken for the end of the tree.
    ComponentSpec none, empty;
    empty.root.AddFolder("");
    spec.components = {none, empty};
    platform::fake::FakePlatform fake;
    testing::Install(spec, fake);
    PackageReader reader(fake.Files(), testing::kPackagePath);
    reader.OpenPackage();
    PackageSections sections(reader);
    ReadLeadingSections(sections);
    std::vector<Component> components = sections.ReadComponents();
    sections.ReadFileTable({});
    testing::TagExpander expander;
    sections.ReadFolderTrees(components, expander);
    EXPECT_TRUE(components[0].RootFolder->Subfolders.empty());
    ASSERT_EQ(components[1].RootFolder->Subfolders.size(), 1u);
    // The brackets come from TagExpander, which shows that the empty name did reach the expander.
    EXPECT_EQ(components[1].RootFolder->Subfolders[0].first, "<>");
    // Read straight after the trees, so it also checks that they were consumed to their exact end.
    EXPECT_EQ(sections.ReadRegistryData(), "");
}

TEST(RegistryDataWriter, WritesTagsInTheirLayout) {
    std::string data = RegistryDataWriter()
                           .Root("HKEY_LOCAL_MACHINE")
                           .Subkey("Software")
                           .ValueName("(Default)")
                           .Text("%APPFOLDER%")
                           .ValueName("n")
                           .Binary("")
                           .WholeKey()
                           .Data();
    // The count 57 is needed because the literal contains zero bytes; it must be updated whenever
    // the literal changes. The root name runs directly into the next tag, while the subkey, value
    // names and text each end in a zero byte. The empty binary value still takes four zero bytes
    // after its tag.
    std::string expected =
        std::string("\0HKEY_LOCAL_MACHINE\x01Software\0\x02(Default)\0\x04%APPFOLDER%\0\x02n\0\x06", 57) +
        std::string(4, '\0') + "\x1F\xFF\xFF";
    EXPECT_EQ(data, expected);
    // A zero byte inside a name would end it early for a reader, so the writer refuses it.
    EXPECT_THROW(RegistryDataWriter().Root("HKEY_CURRENT_USER").ValueName(std::string("a\0b", 3)), EHarbex);
}

}  // namespace
}  // namespace harbex::package
