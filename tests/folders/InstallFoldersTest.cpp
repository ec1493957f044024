// The support library's list of named folders and the expansion pass that
// completes every named folder during preparation.
#include <gtest/gtest.h>

#include <string>

#include "folders/FolderSet.h"
#include "folders/InstallFolders.h"

namespace harbex::folders {
namespace {

// Each field ends at a bar, so "%EMPTY%|||" is a key with an empty caption and an empty path. Keys
// are stored in upper case, a trailing backslash is dropped, and a leading asterisk turns into the
// shared flag. Placeholders inside a path stay unexpanded at this stage.
TEST(InstallFoldersTest, ParsesEntriesOfThreeFields) {
    InstallFolders folders;
    AddInstallFoldersText(folders,
                          "%DATAFOLDER%|Data folder:|%APPFOLDER%\\Data\\|%sharedfolder%|Shared tools:|"
                          "*%COMMONFILES%\\Tools|%EMPTY%|||");
    ASSERT_EQ(folders.Count(), 3u);
    EXPECT_EQ(folders[0].Key, "%DATAFOLDER%");
    EXPECT_EQ(folders[0].Folder.Caption, "Data folder:");
    EXPECT_EQ(folders[0].Folder.Path, "%APPFOLDER%\\Data");
    EXPECT_FALSE(folders[0].Folder.Shared);
    EXPECT_EQ(folders[1].Key, "%SHAREDFOLDER%");
    EXPECT_EQ(folders[1].Folder.Path, "%COMMONFILES%\\Tools");
    EXPECT_TRUE(folders[1].Folder.Shared);
    EXPECT_EQ(folders[2].Key, "%EMPTY%");
    EXPECT_EQ(folders[2].Folder.Caption, "");
    EXPECT_EQ(folders[2].Folder.Path, "");

    // A further call appends to the list, and an empty text appends nothing, not even an entry
    // with an empty key.
    AddInstallFoldersText(folders, "");
    EXPECT_EQ(folders.Count(), 3u);
}

TEST(InstallFoldersTest, AnIncompleteLastEntryTakesTheRestAsTheFieldItStopsIn) {
    const struct {
        const char* text;
        const char* key;
        const char* caption;
        const char* path;
        bool shared;
    } cases[] = {
        {"%A%|Caption|C:\\A\\", "%A%", "Caption", "C:\\A", false},
        {"%A%|Caption|*", "%A%", "Caption", "", true},
        {"%A%|Caption", "%A%", "Caption", "", false},
        {"%A%|", "%A%", "", "", false},
        {"%a%", "%A%", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InstallFolders folders;
        // The complete entry in front shows that a broken ending does not harm what was read
        // before it; the entry under test is therefore at index 1.
        AddInstallFoldersText(folders, std::string("%FIRST%|First|C:\\First|") + c.text);
        ASSERT_EQ(folders.Count(), 2u);
        EXPECT_EQ(folders[0].Folder.Path, "C:\\First");
        EXPECT_EQ(folders[1].Key, c.key);
        EXPECT_EQ(folders[1].Folder.Caption, c.caption);
        EXPECT_EQ(folders[1].Folder.Path, c.path);
        EXPECT_EQ(folders[1].Folder.Shared, c.shared);
    }
}

// Both entries stay in the list, hence the count of 2, but Find ignores case and returns the first
// match. A key that is not there gives a null pointer, so a caller has to check before using the
// result.
TEST(InstallFoldersTest, LibraryEntriesComeAfterThePackagesAndAreShadowedByThem) {
    FolderSet folders;
    folders.AddPackageFolders({"C:\\Product", "App:"}, {"", ""}, {"", ""});
    AddInstallFoldersText(folders.Named, "%APPFOLDER%|Library's:|D:\\Elsewhere|");
    ASSERT_EQ(folders.Named.Count(), 2u);
    EXPECT_EQ(folders.Named.Find("%appfolder%")->Path, "C:\\Product");
    EXPECT_EQ(folders.Named.Find("%NONE%"), nullptr);
}

// The pass goes through the list once, from front to back. %DATA% sees the finished %APPFOLDER%
// and becomes "C:\Programs\Product\Data". %EARLY% comes before %LATER%, so it receives
// "%WINDOWS%\Later" with the placeholder still in it and is not visited again.
TEST(InstallFoldersTest, ExpansionPassResolvesEarlierEntriesOnly) {
    FolderSet folders;
    folders.Known.CommonFilesFolder = "C:\\Common";
    folders.Known.WindowsFolder = "C:\\WINDOWS";
    folders.AddPackageFolders({"%PROGRAMFILES%\\Product", "App:"}, {"", ""}, {"", ""});
    // Set only after the package folder was added, so the expected path proves that the
    // placeholder is resolved by the pass and not when the entry is stored.
    folders.Known.ProgramFilesFolder = "C:\\Programs";
    AddInstallFoldersText(folders.Named,
                          "%DATA%|Data:|%APPFOLDER%\\Data|"
                          "%EARLY%|Early:|%LATER%\\x|"
                          "%TOOLS%|Tools:|%COMMONFILES%\\Tools|"
                          "%LATER%|Later:|%WINDOWS%\\Later|"
                          "%OWN%|Own:|*C:\\Own|");
    folders.ExpandNamedFolders();

    const struct {
        const char* key;
        const char* path;
        bool shared;
    } expected[] = {
        {"%APPFOLDER%", "C:\\Programs\\Product", false}, {"%DATA%", "C:\\Programs\\Product\\Data", false},
        {"%EARLY%", "%WINDOWS%\\Later\\x", false},  // the later entry as it was defined
        {"%TOOLS%", "C:\\Common\\Tools", false},    // a shared location does not make the entry shared
        {"%LATER%", "C:\\WINDOWS\\Later", false},        {"%OWN%", "C:\\Own", true},
    };
    // One package folder and five library entries. A wrong count ends the test here, before the
    // loop indexes the list.
    ASSERT_EQ(folders.Named.Count(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(folders.Named[i].Key, expected[i].key);
        EXPECT_EQ(folders.Named[i].Folder.Path, expected[i].path) << expected[i].key;
        EXPECT_EQ(folders.Named[i].Folder.Shared, expected[i].shared) << expected[i].key;
    }
    // A shared entry makes everything expanded from it shared.
    EXPECT_EQ(folders.ExpandFolder("%OWN%\\Bin"), std::make_pair(std::string("C:\\Own\\Bin"), true));
}

}  // namespace
}  // namespace harbex::folders
