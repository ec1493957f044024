// Going to a folder, and following the drives as media and drives change.
#include "DirTreeFixture.h"

namespace harbex::controls::testing {
namespace {

TEST_F(DirTreeTest, SetDirectoryFindsTheFolderWhateverItsSpelling) {
    TDirTree& tree = MakeTree();
    struct Case {
        const char* path;
        const char* selected;
    } cases[] = {
        {"c:\\program files\\", "C:\\Program Files\\"},
        {"C:\\Program Files\\Tool\\bin", "C:\\Program Files\\Tool\\bin\\"},
        {"D", "D:\\"},
        {"D:\\Beta", "D:\\Beta\\"},
        // Not there: the root of the current folder's drive.
        {"D:\\Missing\\Deeper", "C:\\"},
        {"", "C:\\"},
    };
    for (const auto& c : cases) {
        tree.SetDirectory("D:\\alpha");
        tree.SetDirectory(c.path);
        EXPECT_EQ(tree.GetDirectory(), c.selected) << c.path;
        EXPECT_TRUE(tree.Selected()->Parent() == nullptr || tree.Selected()->Parent()->Expanded()) << c.path;
    }
    // "?" is what GetDirectory says without a selection: it changes nothing.
    tree.SetDirectory("?");
    EXPECT_EQ(tree.GetDirectory(), "C:\\");
    tree.SetSelected(nullptr);
    EXPECT_EQ(tree.GetDirectory(), "?");
    EXPECT_EQ(tree.UpdateCount(), 0);
}

// A folder the filter hides cannot be reached: the selection stays.
TEST_F(DirTreeTest, AHiddenFolderLeavesTheSelectionWhereItWas) {
    fake.Files().MakeFolders("D:\\Secret\\Inner");
    fake.Files().SetAttributes("D:\\Secret", kAttrHidden);
    TDirTree::Options options;
    options.DirTypes = {TDirType::dtArchive, TDirType::dtNormal};
    TDirTree& tree = MakeTree(options);
    tree.SetDirectory("D:\\Beta\\");
    tree.SetDirectory("D:\\Secret\\Inner\\");
    EXPECT_EQ(tree.GetDirectory(), "D:\\Beta\\");
}

TEST_F(DirTreeTest, EachDriveRemembersItsLastFolder) {
    TDirTree& tree = MakeTree();
    tree.SetDirectory("C:\\Users\\Me");
    tree.SetDirectory("D:\\Beta");
    EXPECT_EQ(tree.LastFolder('C'), "C:\\Users\\Me\\");
    EXPECT_EQ(tree.LastFolder('d'), "D:\\Beta\\");
    EXPECT_EQ(tree.LastFolder('E'), "E:\\");
}

// A reload passes through empty and partial selections; none of them is
// reported.
TEST_F(DirTreeTest, AReloadReportsNoSelectionOnTheWay) {
    TDirTree& tree = MakeTree();
    tree.SetDirectory("C:\\Program Files\\Tool");
    changes.clear();
    tree.Rebuild();
    EXPECT_EQ(tree.GetDirectory(), "C:\\Program Files\\Tool\\");
    for (const auto& change : changes) EXPECT_NE(change, "?");
    EXPECT_EQ(changes.back(), "C:\\Program Files\\Tool\\");
    EXPECT_EQ(tree.UpdateCount(), 0);
}

// Another disc in a drive: a click on one of its folders reads the drive
// again, captions it anew and reports the drive instead of the click.
TEST_F(DirTreeTest, AnExchangedMediumIsFoundAtTheNextClick) {
    TDirTree& tree = MakeTree();
    tree.SetDirectory("D:\\alpha");
    int clicks = 0;
    tree.OnClick = [&] { ++clicks; };
    backend.ClickNode(*tree.Selected(), false);
    EXPECT_EQ(clicks, 1);

    fake.Files().RemoveDrive('D');
    fake.Files().AddDrive('D');
    fake.Files().MakeFolders("D:\\Other disc");
    fake.Disks().SetLabel('D', "DATA2");
    fake.Disks().SetSerial('D', 0xD1D1);
    changes.clear();
    backend.ClickNode(*tree.Selected(), false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, std::vector<std::string>{"D:\\"});
    ui::TTreeNode* d = tree.FindNodeByPath("D:\\");
    EXPECT_EQ(d->Text(), "DATA2 (D:)");
    EXPECT_EQ(tree.VolumeSerial('D'), 0xD1D1);
    EXPECT_FALSE(tree.FindNodeByPath("D:\\alpha\\"));
    d->Expand(false);
    EXPECT_EQ(Captions(d, tree), std::vector<std::string>{"Other disc"});
}

// Drives that come and go while the tree is shown: told by the owner
// form's device-change broadcast, patched into the drive level in letter
// order; the selection on a drive that went leaves no node behind.
TEST_F(DirTreeTest, DrivesComeAndGoWithTheDeviceChangeBroadcast) {
    TDirTree& tree = MakeTree();
    tree.SetDirectory("D:\\alpha");
    fake.Files().AddDrive('F');
    fake.Disks().SetLabel('F', "USB");
    fake.Files().MakeFolders("F:\\Photos");
    backend.BroadcastDeviceChange(app);
    EXPECT_EQ(Captions(nullptr, tree), (std::vector<std::string>{"Removable Disk (A:)", "SYSTEM (C:)", "DATA (D:)",
                                                                 "DISC1 (E:)", "USB (F:)", " (N:)"}));
    EXPECT_TRUE(HasOnlyPlaceholder(*tree.FindNodeByPath("F:\\")));
    EXPECT_EQ(tree.GetDirectory(), "D:\\alpha\\");

    fake.Files().RemoveDrive('D');
    backend.BroadcastDeviceChange(app);
    EXPECT_FALSE(tree.FindNodeByPath("D:\\"));
    EXPECT_EQ(tree.GetDirectory(), "?");
    for (ui::TTreeNode* node : tree.AllNodes()) {
        if (auto* entry = TDirTree::EntryOf(node)) {
            EXPECT_NE(entry->Path[0], 'D') << entry->Path;
        }
    }
    EXPECT_EQ(tree.DriveSet() & (1u << 3), 0u);
    EXPECT_EQ(tree.UpdateCount(), 0);

    // A medium exchanged without a drive coming or going.
    tree.SetDirectory("E:\\Setup");
    fake.Disks().SetLabel('E', "DISC2");
    fake.Disks().SetSerial('E', 0xE2);
    backend.BroadcastDeviceChange(app);
    EXPECT_EQ(tree.FindNodeByPath("E:\\")->Text(), "DISC2 (E:)");
}

TEST_F(DirTreeTest, ChangingTheDriveFilterPatchesTheDriveLevel) {
    TDirTree& tree = MakeTree();
    tree.SetDirectory("D:\\Beta");
    tree.SetDriveTypes({TDriveType::drtFixed});
    EXPECT_EQ(Captions(nullptr, tree), (std::vector<std::string>{"SYSTEM (C:)", "DATA (D:)"}));
    EXPECT_EQ(tree.GetDirectory(), "D:\\Beta\\");
}

TEST_F(DirTreeTest, TheSelectionOutlivesANewWindow) {
    TDirTree& tree = MakeTree();
    tree.SetDirectory("C:\\Program Files\\Other");
    tree.RecreateWindow();
    EXPECT_EQ(tree.GetDirectory(), "C:\\Program Files\\Other\\");
    EXPECT_TRUE(form.HandlesDeviceChange());
}

TEST_F(DirTreeTest, SharedFoldersCarryTheShareOverlay) {
    fake.ShellApi().sharedFolders = {"D:\\Beta"};
    TDirTree& tree = MakeTree();
    tree.FindNodeByPath("D:\\")->Expand(false);
    ui::TTreeNode* beta = tree.FindNodeByPath("D:\\Beta\\");
    EXPECT_EQ(beta->OverlayIndex(), -1);
    tree.SetShowShareOverlay(true);
    EXPECT_EQ(beta->OverlayIndex(), 0);
    EXPECT_EQ(tree.FindNodeByPath("D:\\alpha\\")->OverlayIndex(), -1);
    // New nodes get theirs when they are made.
    tree.FindNodeByPath("C:\\")->Expand(false);
    fake.ShellApi().sharedFolders.push_back("C:\\Users");
    tree.FindNodeByPath("C:\\Program Files\\")->Expand(false);
    tree.SetShowShareOverlay(false);
    for (ui::TTreeNode* node : tree.AllNodes()) EXPECT_EQ(node->OverlayIndex(), -1);
}

TEST_F(DirTreeTest, DroppedFilesNameTheFolderTheyFellOn) {
    TDirTree::Options options;
    options.AcceptDropFiles = true;
    TDirTree& tree = MakeTree(options);
    std::vector<std::string> seen;
    ui::TShiftState held;
    tree.OnDropFiles = [&](int, int, const std::string& dir, const std::vector<std::string>& files,
                           ui::TShiftState shift) {
        seen = files;
        seen.insert(seen.begin(), dir);
        held = shift;
    };
    // Rows are 16 pixels high: the third root is D:.
    ui::TShiftState control;
    control.ctrl = true;
    backend.DropFiles(tree, 40, 2 * 16 + 8, {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}, control);
    EXPECT_EQ(seen, (std::vector<std::string>{"D:\\", "C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}));
    EXPECT_TRUE(held.ctrl && !held.shift && !held.alt);
    EXPECT_EQ(tree.DropTarget(), nullptr);
    // Below the last node nothing is hit.
    seen.clear();
    backend.DropFiles(tree, 40, 290, {"C:\\a.txt"});
    EXPECT_TRUE(seen.empty());
}

// Another disc in a drive that is not the selected one: a click on the
// selected folder does not look at it; the next device-change broadcast
// refreshes that drive alone and the selection stays.
TEST_F(DirTreeTest, AMediumExchangedOnADriveNotSelectedIsFoundByTheBroadcastAndLeavesTheSelection) {
    TDirTree& tree = MakeTree();
    tree.SetDirectory("E:\\Setup");
    tree.SetDirectory("C:\\Program Files\\Other");
    int clicks = 0;
    tree.OnClick = [&] { ++clicks; };
    fake.Files().RemoveDrive('E');
    fake.Files().AddDrive('E');
    fake.Disks().SetType('E', platform::kDriveCdRom);
    fake.Files().MakeFolders("E:\\Disc two");
    fake.Disks().SetLabel('E', "DISC2");
    fake.Disks().SetSerial('E', 0xE2);
    backend.ClickNode(*tree.Selected(), false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tree.FindNodeByPath("E:\\")->Text(), "DISC1 (E:)");

    changes.clear();
    backend.BroadcastDeviceChange(app);
    ui::TTreeNode* e = tree.FindNodeByPath("E:\\");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Text(), "DISC2 (E:)");
    EXPECT_EQ(tree.VolumeSerial('E'), 0xE2);
    EXPECT_FALSE(tree.FindNodeByPath("E:\\Setup\\"));
    EXPECT_TRUE(HasOnlyPlaceholder(*e));
    EXPECT_EQ(tree.GetDirectory(), "C:\\Program Files\\Other\\");
    EXPECT_EQ(changes, std::vector<std::string>{"C:\\Program Files\\Other\\"});
    e->Expand(false);
    EXPECT_EQ(Captions(e, tree), std::vector<std::string>{"Disc two"});
}

// With the overlay on from the start, every node gets its overlay as it is
// made: by expanding, and on the way of SetDirectory.
TEST_F(DirTreeTest, ANodeGetsItsShareOverlayWhenItIsMade) {
    fake.ShellApi().sharedFolders = {"D:\\Beta", "C:\\Program Files\\Tool", "N:\\"};
    TDirTree::Options options;
    options.ShowShareOverlay = true;
    TDirTree& tree = MakeTree(options);
    EXPECT_EQ(tree.FindNodeByPath("N:\\")->OverlayIndex(), 0);
    EXPECT_EQ(tree.FindNodeByPath("D:\\")->OverlayIndex(), -1);
    tree.FindNodeByPath("D:\\")->Expand(false);
    EXPECT_EQ(tree.FindNodeByPath("D:\\Beta\\")->OverlayIndex(), 0);
    EXPECT_EQ(tree.FindNodeByPath("D:\\alpha\\")->OverlayIndex(), -1);
    tree.SetDirectory("C:\\Program Files\\Tool\\bin");
    EXPECT_EQ(tree.FindNodeByPath("C:\\Program Files\\Tool\\")->OverlayIndex(), 0);
    EXPECT_EQ(tree.FindNodeByPath("C:\\Program Files\\Other\\")->OverlayIndex(), -1);
    EXPECT_EQ(tree.FindNodeByPath("C:\\Program Files\\Tool\\bin\\")->OverlayIndex(), -1);
}

TEST_F(DirTreeTest, DropsAreStillAcceptedAfterTheWindowIsMadeAgain) {
    TDirTree::Options options;
    options.AcceptDropFiles = true;
    TDirTree& tree = MakeTree(options);
    std::string dropDir;
    tree.OnDropFiles = [&](int, int, const std::string& dir, const std::vector<std::string>&, ui::TShiftState) {
        dropDir = dir;
    };
    tree.RecreateWindow();
    EXPECT_TRUE(tree.AcceptDropFiles());
    EXPECT_TRUE(tree.AcceptFiles());  // the new window is registered with the shell
    backend.DropFiles(tree, 40, 2 * 16 + 8, {"C:\\a.txt"});
    EXPECT_EQ(dropDir, "D:\\");
    EXPECT_EQ(tree.DroppedFiles(), std::vector<std::string>{"C:\\a.txt"});
}

// The folder filters rebuild the tree when they change, and keep the
// selected folder; setting the value a tree already has reads nothing.
TEST_F(DirTreeTest, TheFolderFilterSettersRebuildTheTreeAndKeepTheSelection) {
    fake.Files().MakeFolders("D:\\Hidden");
    fake.Files().SetAttributes("D:\\Hidden", kAttrHidden);
    fake.Files().MakeFolders("D:\\RECYCLED\\Deleted one");
    struct Case {
        const char* what;
        std::function<void(TDirTree&)> change;
        std::function<void(TDirTree&)> same;
        std::vector<std::string> before, after;  // D:'s folders
        std::size_t binBefore, binAfter;         // what shows below the bin
    } cases[] = {
        {"folder types",
         [](TDirTree& t) { t.SetDirTypes({TDirType::dtNormal}); },
         [](TDirTree& t) { t.SetDirTypes(t.DirTypes()); },
         {"alpha", "Beta", "gamma", "Hidden", "RECYCLED"},
         {"alpha", "Beta", "gamma", "RECYCLED"},
         0,
         0},
        {"below the bin",
         [](TDirTree& t) { t.SetGoBelowRecycleBin(true); },
         [](TDirTree& t) { t.SetGoBelowRecycleBin(t.GoBelowRecycleBin()); },
         {"alpha", "Beta", "gamma", "Hidden", "RECYCLED"},
         {"alpha", "Beta", "gamma", "Hidden", "RECYCLED"},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDirTree& tree = MakeTree();
        tree.SetDirectory("D:\\RECYCLED");
        tree.SetDirectory("D:\\Beta");
        EXPECT_EQ(Captions(tree.FindNodeByPath("D:\\"), tree), c.before);
        EXPECT_EQ(tree.FindNodeByPath("D:\\RECYCLED\\")->Count(), c.binBefore);
        ui::TTreeNode* d = tree.FindNodeByPath("D:\\");
        fake.Disks().searches.clear();
        c.same(tree);
        EXPECT_EQ(tree.FindNodeByPath("D:\\"), d);
        EXPECT_EQ(fake.Disks().Count(fake.Disks().searches, 'D'), 0);
        c.change(tree);
        EXPECT_EQ(tree.GetDirectory(), "D:\\Beta\\");
        EXPECT_EQ(Captions(tree.FindNodeByPath("D:\\"), tree), c.after);
        tree.SetDirectory("D:\\RECYCLED");
        EXPECT_EQ(tree.FindNodeByPath("D:\\RECYCLED\\")->Count(), c.binAfter);
        EXPECT_EQ(tree.UpdateCount(), 0);
        form.Free(tree);
    }
}

// Reading a folder of thousands lets the window's messages through in
// slices; what the user does meanwhile waits for the end of the read and
// never touches the nodes being made.
TEST_F(DirTreeTest, AFolderOfThousandsIsReadInSlicesAndWhatTheUserDoesMeanwhileWaits) {
    const int count = 3000;
    for (int i = 0; i < count; ++i) fake.Files().MakeFolders("D:\\Many\\Folder " + std::to_string(i));
    TDirTree& tree = MakeTree();
    tree.SetDirectory("C:\\Program Files");
    ui::TTreeNode* c = tree.FindNodeByPath("C:\\");
    ui::TTreeNode* tool = tree.FindNodeByPath("C:\\Program Files\\Tool\\");
    ASSERT_TRUE(tool);
    tree.FindNodeByPath("D:\\")->Expand(false);
    ui::TTreeNode* many = tree.FindNodeByPath("D:\\Many\\");
    ASSERT_TRUE(many);
    bool refused = false, driveWaited = false, keptButton = false;
    backend.OnProcessMessages = [&] {
        if (backend.ProcessMessagesCount() != 2) return;
        keptButton = many->HasChildren();  // while its folder is listed
        // A drive arrives, the user types another folder and opens a node.
        fake.Files().AddDrive('F');
        backend.BroadcastDeviceChange(app);
        driveWaited = !tree.FindNodeByPath("F:\\");
        tree.SetDirectory("C:\\Users\\Me");
        refused = !tool->Owner().DoExpanding(*tool);
        c->Collapse(false);
    };
    changes.clear();
    const int before = backend.ProcessMessagesCount();
    tree.SetDirectory("D:\\Many");
    EXPECT_GE(backend.ProcessMessagesCount() - before, count / 64);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(driveWaited);
    EXPECT_TRUE(keptButton);
    EXPECT_EQ(many->Count(), std::size_t(count));
    // Then what waited: the new drive, the node opened, the folder typed.
    EXPECT_TRUE(tree.FindNodeByPath("F:\\"));
    EXPECT_TRUE(tool->Expanded());
    EXPECT_EQ(Captions(tool, tree), std::vector<std::string>{"bin"});
    EXPECT_EQ(tree.GetDirectory(), "C:\\Users\\Me\\");
    EXPECT_EQ(changes.back(), "C:\\Users\\Me\\");
    EXPECT_EQ(tree.UpdateCount(), 0);
}

}  // namespace
}  // namespace harbex::controls::testing
