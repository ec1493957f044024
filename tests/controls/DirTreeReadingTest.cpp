// The drive level and the folders below it: filters, the probe, the
// recycle bin, the owner's veto and search.
#include "DirTreeFixture.h"

namespace harbex::controls::testing {
namespace {

using DT = TDriveType;
using Dir = TDirType;

TEST_F(DirTreeTest, TheDriveLevelShowsTheDrivesOfTheChosenTypes) {
    fake.Files().AddDrive('Q');
    fake.Disks().SetType('Q', platform::kDriveNoRoot);
    fake.Disks().SetMedium('Q', false);
    struct Case {
        const char* what;
        TDriveTypes types;
        std::vector<std::string> captions;
    } cases[] = {
        {"all",
         TDirTree::Options().DriveTypes,
         {"Removable Disk (A:)", "SYSTEM (C:)", "DATA (D:)", "DISC1 (E:)", " (N:)", "(Q:)"}},
        {"no removable",
         {DT::drtUnknown, DT::drtFixed, DT::drtRemote, DT::drtCDRom},
         {"SYSTEM (C:)", "DATA (D:)", "DISC1 (E:)", " (N:)", "(Q:)"}},
        {"the folder dialog's",
         {DT::drtUnknown, DT::drtFixed, DT::drtRemote},
         {"SYSTEM (C:)", "DATA (D:)", " (N:)", "(Q:)"}},
        // A drive without a root directory is shown whatever the filter says.
        {"none", {}, {"(Q:)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDirTree::Options options;
        options.DriveTypes = c.types;
        TDirTree& tree = MakeTree(options);
        EXPECT_EQ(Captions(nullptr, tree), c.captions);
        form.Free(tree);
    }
}

// Removable and CD drives are not touched while the drive level is read;
// fixed ones are probed for a first subfolder. (C: holds the current
// folder, which the tree opens at the start.)
TEST_F(DirTreeTest, OnlyFixedRemoteAndRamDrivesAreProbed) {
    fake.Files().AddDrive('F');  // a fixed disk without folders
    TDirTree& tree = MakeTree();
    auto& drives = fake.Disks();
    EXPECT_EQ(drives.Touches('A'), 0);
    EXPECT_EQ(drives.Count(drives.searches, 'E'), 0);
    for (const char* root : {"A:\\", "D:\\", "E:\\"})
        EXPECT_TRUE(HasOnlyPlaceholder(*tree.FindNodeByPath(root))) << root;
    EXPECT_EQ(tree.FindNodeByPath("F:\\")->Count(), 0u);
    EXPECT_EQ(tree.UpdateCount(), 0);

    drives.searches.clear();
    TDirTree::Options fast;
    fast.FastLoad = true;
    TDirTree& quick = MakeTree(fast);
    for (char letter : {'A', 'D', 'E', 'F'}) EXPECT_EQ(drives.Count(drives.searches, letter), 0) << letter;
    EXPECT_TRUE(HasOnlyPlaceholder(*quick.FindNodeByPath("F:\\")));
}

TEST_F(DirTreeTest, AnUnreadableVolumeIsCaptionedByItsLetter) {
    fake.Files().AddDrive('F');
    fake.Disks().SetMedium('F', false);
    TDirTree& tree = MakeTree();
    EXPECT_EQ(tree.FindNodeByPath("F:\\")->Text(), "(F:)");
    EXPECT_EQ(tree.VolumeSerial('F'), -1);
    EXPECT_EQ(tree.VolumeSerial('D'), 0xD0D0);
}

TEST_F(DirTreeTest, FoldersAreShownByTheirAttributes) {
    auto& files = fake.Files();
    for (const char* name : {"Hidden", "System", "Archived", "ReadOnly"}) files.MakeFolders(std::string("D:\\") + name);
    files.SetAttributes("D:\\Hidden", kAttrHidden);
    files.SetAttributes("D:\\System", kAttrSystem);
    files.SetAttributes("D:\\Archived", kAttrArchive);
    files.SetReadOnly("D:\\ReadOnly", true);
    struct Case {
        const char* what;
        TDirTypes types;
        std::vector<std::string> shown;
    } cases[] = {
        {"all", {Dir::dtNormal, Dir::dtAll}, {"alpha", "Archived", "Beta", "gamma", "Hidden", "ReadOnly", "System"}},
        {"the folder dialog's", {Dir::dtArchive, Dir::dtNormal}, {"alpha", "Archived", "Beta", "gamma", "ReadOnly"}},
        {"hidden only", {Dir::dtHidden}, {"Hidden"}},
        {"archive only", {Dir::dtArchive}, {"Archived"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDirTree::Options options;
        options.DirTypes = c.types;
        TDirTree& tree = MakeTree(options);
        ui::TTreeNode* d = tree.FindNodeByPath("D:\\");
        d->Expand(false);
        // Sorted without regard to case, whatever order the disk lists them in.
        EXPECT_EQ(Captions(d, tree), c.shown);
        form.Free(tree);
    }
}

TEST_F(DirTreeTest, NothingBelowARecycleBinUnlessAsked) {
    fake.Files().MakeFolders("C:\\RECYCLED\\Deleted one");
    fake.Files().MakeFolders("D:\\recycler\\S-1-5\\inner");
    for (bool below : {false, true}) {
        SCOPED_TRACE(below ? "below" : "not below");
        TDirTree::Options options;
        options.GoBelowRecycleBin = below;
        TDirTree& tree = MakeTree(options);
        tree.SetDirectory("C:\\RECYCLED\\");
        ui::TTreeNode* bin = tree.FindNodeByPath("C:\\RECYCLED\\");
        ASSERT_TRUE(bin);  // the bin itself is shown
        EXPECT_EQ(bin->Count(), below ? 1u : 0u);
        tree.SetDirectory("D:\\recycler\\");
        ui::TTreeNode* other = tree.FindNodeByPath("D:\\recycler\\");
        ASSERT_TRUE(other);
        EXPECT_EQ(other->Count(), below ? 1u : 0u);
        form.Free(tree);
    }
}

// The owner is asked about every folder, a hidden one that the filter then
// refuses too, and about each drive root.
TEST_F(DirTreeTest, TheOwnerMayLeaveFoldersAndDrivesOut) {
    fake.Files().MakeFolders("D:\\Secret");
    fake.Files().SetAttributes("D:\\Secret", kAttrHidden);
    std::vector<std::string> asked;
    TDirTree::Options options;
    options.DirTypes = {Dir::dtNormal};
    options.ReadOnStart = false;
    TDirTree& tree = MakeTree(options);
    tree.OnAddDir = [&](const std::string& path, bool& add) {
        asked.push_back(path);
        add = path != "D:\\Beta\\" && path != "N:\\";
    };
    tree.ReadDrives();
    EXPECT_FALSE(tree.FindNodeByPath("N:\\"));
    for (const char* root : {"A:\\", "C:\\", "D:\\", "E:\\", "N:\\"})
        EXPECT_NE(std::find(asked.begin(), asked.end(), root), asked.end()) << root;
    asked.clear();
    tree.FindNodeByPath("D:\\")->Expand(false);
    EXPECT_EQ(Captions(tree.FindNodeByPath("D:\\"), tree), (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_NE(std::find(asked.begin(), asked.end(), "D:\\Secret\\"), asked.end());
}

TEST_F(DirTreeTest, TheOwnersSearchReplacesTheBuiltInOne) {
    TDirTree::Options options;
    options.ReadOnStart = false;
    TDirTree& tree = MakeTree(options);
    std::vector<std::string> searched;
    auto handle = std::make_shared<int>(0);
    std::weak_ptr<int> watch = handle;
    tree.OnFindDir = [&](const std::string& path, TDirRec& rec, int& result, bool first) {
        static const char* const kNames[] = {".", "zeta", "file.txt", "Eta"};
        static std::size_t next = 0;
        if (first) {
            searched.push_back(path);
            next = 0;
            rec.FindHandle = handle;
        }
        if (next >= 4) {
            result = 1;
            return;
        }
        rec.Name = kNames[next];
        rec.Attr = rec.Name == "file.txt" ? 0 : platform::kAttrDirectory;
        ++next;
        result = 0;
    };
    handle.reset();
    tree.ReadDrives();
    ui::TTreeNode* d = tree.FindNodeByPath("D:\\");
    d->Expand(false);
    EXPECT_EQ(Captions(d, tree), (std::vector<std::string>{"Eta", "zeta"}));
    EXPECT_NE(std::find(searched.begin(), searched.end(), "D:\\"), searched.end());
    EXPECT_TRUE(watch.expired());  // the search was closed
}

// Opening a node reads its folders and probes each of them: a folder
// without subfolders shows no expand button.
TEST_F(DirTreeTest, ExpandingReadsOneLevelAndProbesTheNext) {
    TDirTree& tree = MakeTree();
    ui::TTreeNode* c = tree.FindNodeByPath("C:\\");
    c->Expand(false);
    EXPECT_EQ(Captions(c, tree), (std::vector<std::string>{"Program Files", "TEMP", "Users", "WINDOWS"}));
    ui::TTreeNode* users = tree.FindNodeByPath("C:\\Users\\");
    ASSERT_TRUE(users);
    EXPECT_TRUE(HasOnlyPlaceholder(*users));
    users->Expand(false);
    ui::TTreeNode* me = tree.FindNodeByPath("C:\\Users\\Me\\");
    ASSERT_TRUE(me);
    EXPECT_FALSE(me->HasChildren());
    // Folders show the shell's closed icon, and its open one when selected.
    EXPECT_EQ(me->ImageIndex(), tree.ClosedFolderIcon());
    EXPECT_EQ(me->SelectedIndex(), tree.OpenFolderIcon());
    EXPECT_EQ(TDirTree::EntryOf(me)->Path, "C:\\Users\\Me\\");
}

TEST_F(DirTreeTest, AFolderOfThousandsIsReadWithOneSearchAndProbePerFolderAndNoShellQueryForPlainOnes) {
    const int count = 3000;
    auto& files = fake.Files();
    for (int i = 0; i < count; ++i) files.MakeFolders("D:\\Many\\Folder " + std::to_string(i));
    files.MakeFolders("D:\\Many\\Own");
    files.SetAttributes("D:\\Many\\Own", platform::kAttrDirectory | kAttrReadOnly);
    TDirTree& tree = MakeTree();
    auto& drives = fake.Disks();
    drives.searches.clear();
    const int icons = fake.ShellApi().iconQueries;
    tree.SetDirectory("D:\\Many");
    ui::TTreeNode* many = tree.FindNodeByPath("D:\\Many\\");
    ASSERT_TRUE(many);
    many->Expand(false);
    ASSERT_EQ(many->Count(), std::size_t(count + 1));
    EXPECT_EQ(many->Item(0).Text(), "Folder 0");
    EXPECT_EQ(many->Item(count).Text(), "Own");
    // One probe per subfolder; the rest, a few searches on the way, does
    // not grow with the folder.
    EXPECT_LT(drives.Count(drives.searches, 'D') - (count + 1), 10);
    // Only the read-only folder may carry an icon of its own; the others
    // show the plain folder's without asking.
    EXPECT_LT(fake.ShellApi().iconQueries - icons, 10);
    EXPECT_EQ(many->Item(0).ImageIndex(), tree.ClosedFolderIcon());
    EXPECT_EQ(many->Item(0).SelectedIndex(), tree.OpenFolderIcon());
}

}  // namespace
}  // namespace harbex::controls::testing
