// The components page: ticking and its rules, the size line, the detail
// nodes and the way back.
#include <optional>

#include "package/FolderContent.h"
#include "wizard/ComponentsPage.h"
#include "wizard/WizardFixture.h"

namespace harbex::wizard::testing {
namespace {

using package::format::kComponentSelectable;
using package::format::kComponentSelected;
// A component with kPick is offered unticked, one with kBoth is offered ticked. Without the
// selectable flag the user cannot change it.
constexpr std::uint8_t kPick = kComponentSelectable;
constexpr std::uint8_t kBoth = kComponentSelectable | kComponentSelected;

// "%APPFOLDER%" with one file of the given size, a subfolder with a file
// and a shortcut, and an internet shortcut.
package::FolderSpec RootWithFiles(std::uint16_t file, std::uint16_t subFile) {
    package::FolderSpec root;
    auto& app = root.AddFolder("%APPFOLDER%");
    auto& sub = app.AddFolder("Docs");
    sub.SetContent(package::EncodeFolderContent(
        {package::ContentFile{subFile},
         package::ContentShortcut{subFile, "Manual link", "", "", 0, package::kNoFileIndex}}));
    app.SetContent(package::EncodeFolderContent(
        {package::ContentFile{file},
         package::ContentInternetShortcut{"http://tidy.example/", "Tidy online", 0, package::kNoFileIndex}}));
    return root;
}

// A test adds its components, enters the page and clicks boxes by name. States() then tells what
// the tree shows and Selection() what the session holds; the two differ for a component that is
// ticked only because another one requires it.
class ComponentsTest : public WizardTest {
protected:
    ComponentsTest() {
        // The pattern of the size line: the size text, then the percentage with a real percent
        // sign.
        spec.texts[37] = "%s (%d%%)";
        // The base fixture's components go, so that the indexes in the tests start at 0.
        spec.components.clear();
        // Put in front, so that tidy.exe is file 0 and manual.txt file 1 whatever the base fixture
        // stores. Their 1000 and 24 bytes make the 1024 of the size test.
        spec.storedFiles.insert(spec.storedFiles.begin(),
                                {{"tidy.exe", std::string(1000, 't')}, {"manual.txt", std::string(24, 'm')}});
    }
    package::ComponentSpec& AddComponent(const std::string& name, std::uint8_t flags,
                                         std::vector<std::uint8_t> dependencies = {}) {
        // Dependencies are indexes and may name a component that is added later. The reference
        // returned is good only until the next call, which may move the vector, so it is used at
        // once.
        spec.components.push_back(session::testing::Component(name, flags));
        spec.components.back().dependencies = std::move(dependencies);
        return spec.components.back();
    }
    ui::TTreeView& Tree() { return W().TreeComponents; }
    ui::TTreeNode* Node(const std::string& text) {
        // Gives the first node with that text, or null. "manual.txt" appears twice in the detail
        // tree, so it would not be a clear choice.
        for (ui::TTreeNode* node : Tree().AllNodes())
            if (node->Text() == text) return node;
        return nullptr;
    }
    // The state picture of every top-level node, by name.
    std::vector<std::pair<std::string, CheckImage>> States() {
        std::vector<std::pair<std::string, CheckImage>> states;
        for (std::size_t i = 0; i < Tree().Count(); ++i)
            states.emplace_back(Tree().Item(i).Text(), CheckImage(Tree().Item(i).StateIndex()));
        return states;
    }
    void ClickBox(const std::string& name, ui::TMouseButton button = ui::TMouseButton::Left) {
        ui::TTreeNode* node = Node(name);
        ASSERT_TRUE(node) << name;
        // The true aims at the box; with false the click lands on the name.
        backend.ClickNode(*node, true, button);
    }
    std::vector<bool> Selection() {
        std::vector<bool> selected;
        for (const auto& c : session->State().Components) selected.push_back(c.Selected);
        return selected;
    }
    void EnterNormal() {
        Start();
        ASSERT_TRUE(backend.Click(W().BtnComponents));
    }
};

using StateList = std::vector<std::pair<std::string, CheckImage>>;

TEST_F(ComponentsTest, ARequiredComponentIsGreyUntilItsRequirerIsUnticked) {
    AddComponent("Program", kBoth, {1});
    AddComponent("Runtime", kPick);
    EnterNormal();
    // Runtime shows a grey tick while its own Selected stays false, as the next check shows. The
    // requirement is kept apart from the user's choice.
    EXPECT_EQ(States(), (StateList{{"Program", CheckImage::Ticked}, {"Runtime", CheckImage::GreyTicked}}));
    ClickBox("Runtime");  // required: nothing happens
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
    ClickBox("Program");
    // With the requirement gone, Runtime falls back to its own choice, which was never made, and
    // is free to be ticked again.
    EXPECT_EQ(States(), (StateList{{"Program", CheckImage::Empty}, {"Runtime", CheckImage::Empty}}));
    ClickBox("Runtime");
    EXPECT_EQ(States(), (StateList{{"Program", CheckImage::Empty}, {"Runtime", CheckImage::Ticked}}));
}

TEST_F(ComponentsTest, ACycleTicksBothAndBackRestoresWhatThePageWasEnteredWith) {
    AddComponent("A", kPick, {1});
    AddComponent("B", kPick, {0});
    EnterNormal();
    ClickBox("A");
    // The click selects A, A requires B, and B in turn requires A, so both become grey. B itself
    // is never selected, which is why the selection stays true and false.
    EXPECT_EQ(States(), (StateList{{"A", CheckImage::GreyTicked}, {"B", CheckImage::GreyTicked}}));
    ClickBox("A");
    ClickBox("B");
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));  // neither can be unticked any more
    ASSERT_TRUE(backend.Click(W().BtnBack));
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false}));
    // Back has to undo the requirement as well as the selection, or A would stay locked on the
    // next visit.
    EXPECT_FALSE(session->State().Components[0].Required);
    EXPECT_TRUE(W().BtnInstall.Visible());
}

TEST_F(ComponentsTest, BackRestoresExactlyAfterTickingAndUnticking) {
    AddComponent("One", kBoth);
    AddComponent("Two", kPick);
    AddComponent("Three", kBoth);
    EnterNormal();
    ClickBox("One");
    ClickBox("Two");
    ClickBox("One");
    ClickBox("Three");
    ASSERT_TRUE(backend.Click(W().BtnBack));
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(States(),
              (StateList{{"One", CheckImage::Ticked}, {"Two", CheckImage::Empty}, {"Three", CheckImage::Ticked}}));
}

TEST_F(ComponentsTest, OnlyTheBoxTogglesAndAnyButtonDoes) {
    AddComponent("Program", kBoth);
    EnterNormal();
    ui::TTreeNode* node = Node("Program");
    // A click on the name selects the node and brings up its description, but leaves the tick
    // alone.
    backend.ClickNode(*node, false);  // on the name
    EXPECT_EQ(Selection(), std::vector<bool>{true});
    EXPECT_EQ(Tree().Selected(), node);
    EXPECT_EQ(W().MemoComponent.Text(), "Program description");
    ClickBox("Program", ui::TMouseButton::Right);
    EXPECT_EQ(Selection(), std::vector<bool>{false});
    ClickBox("Program", ui::TMouseButton::Middle);
    EXPECT_EQ(Selection(), std::vector<bool>{true});
}

TEST_F(ComponentsTest, SpaceAndEnterToggleTheSelectedComponentAndNeverPressProceed) {
    AddComponent("Program", kBoth);
    spec.finish.flags = 0x80;
    EnterNormal();
    backend.ClickNode(*Node("Program"), false);
    // The key goes to the window, not straight to the tree, so the test also shows that the tree
    // gets it before a default button could.
    backend.PressKey(W(), ui::keys::Return);
    EXPECT_EQ(Selection(), std::vector<bool>{false});
    EXPECT_TRUE(W().TreeComponents.Visible());  // still on the page
    backend.PressKey(W(), ui::keys::Space);
    EXPECT_EQ(Selection(), std::vector<bool>{true});
}

TEST_F(ComponentsTest, AFixedUnselectedComponentShowsOnlyOnTheAdvancedVariant) {
    AddComponent("Program", kComponentSelected);
    AddComponent("Extras", kBoth);
    AddComponent("Tools", 0);
    spec.settings[0] = 1;
    spec.info[11] = "";  // no named folders: Advanced leads straight to the components
    EnterNormal();
    EXPECT_EQ(States(), (StateList{{"Extras", CheckImage::Ticked}}));
    ASSERT_TRUE(backend.Click(W().BtnBack));
    ASSERT_TRUE(backend.Click(W().BtnAdvanced));
    EXPECT_EQ(States(), (StateList{{"Program", CheckImage::GreyTicked},
                                   {"Extras", CheckImage::Ticked},
                                   {"Tools", CheckImage::GreyEmpty}}));
    EXPECT_TRUE(W().CheckComponentsDetail.Visible());
    ClickBox("Tools");
    EXPECT_FALSE(session->State().Components[2].Selected);
    ASSERT_TRUE(backend.Click(W().BtnBack));
    EXPECT_TRUE(W().BtnInstall.Visible());
    EXPECT_EQ(Tree().Count(), 1u);  // the selectable ones again
}

TEST_F(ComponentsTest, APreviouslyInstalledComponentUntickedShowsARedCross) {
    AddComponent("Extras", kBoth);
    Start();
    // Set before the page is entered, so the node is built with it.
    session->State().Components[0].PreviouslyInstalled = true;
    ASSERT_TRUE(backend.Click(W().BtnComponents));
    ClickBox("Extras");
    // Without the earlier installation this would be an empty box.
    EXPECT_EQ(States(), (StateList{{"Extras", CheckImage::Crossed}}));
}

TEST_F(ComponentsTest, DetailNodesShowFoldersFilesAndShortcutsAndComeBackAfterBack) {
    AddComponent("Program", kBoth).root = RootWithFiles(0, 1);
    spec.settings[0] = 1;
    spec.info[11] = "";
    Start();
    ASSERT_TRUE(backend.Click(W().BtnAdvanced));
    auto& detail = W().CheckComponentsDetail;
    ASSERT_TRUE(backend.Click(detail));
    EXPECT_TRUE(Tree().ShowRoot());
    std::vector<std::string> texts;
    for (ui::TTreeNode* node : Tree().AllNodes())
        texts.push_back(std::string(node->Level(), ' ') + node->Text() + " " + std::to_string(node->ImageIndex()) +
                        "/" + std::to_string(node->SelectedIndex()) + (node->Expanded() ? " open" : ""));
    const std::string app = session->State().Folders.ExpandFolder("%APPFOLDER%").first;
    EXPECT_EQ(texts, (std::vector<std::string>{"Program 0/0 open", " " + app + " 1/2 open", "  Docs 1/2 open",
                                               "   manual.txt 3/3", "   manual.txt 4/4", "  tidy.exe 3/3",
                                               "  Tidy online 5/5"}));
    // Space on a detail node changes nothing, and goes nowhere else.
    backend.ClickNode(*Node("Docs"), false);
    EXPECT_EQ(W().MemoComponent.Text(), "Program description");
    backend.PressKey(W(), ui::keys::Space);
    EXPECT_EQ(Selection(), std::vector<bool>{true});
    EXPECT_TRUE(detail.Checked());  // the key went to the tree, not to the box
    // Enter there is consumed as well: Proceed is not pressed.
    backend.ClickNode(*Node("tidy.exe"), false);
    backend.PressKey(W(), ui::keys::Return);
    EXPECT_EQ(Selection(), std::vector<bool>{true});
    EXPECT_TRUE(Tree().Visible());
    EXPECT_FALSE(Installed());

    ASSERT_TRUE(backend.Click(detail));
    EXPECT_FALSE(Tree().ShowRoot());
    EXPECT_FALSE(Node("Program")->Expanded());
    ASSERT_TRUE(backend.Click(detail));
    ASSERT_TRUE(backend.Click(W().BtnBack));
    ASSERT_TRUE(backend.Click(W().BtnAdvanced));
    EXPECT_FALSE(detail.Checked());  // entered unticked
    ASSERT_TRUE(backend.Click(detail));
    EXPECT_EQ(Tree().AllNodes().size(), 7u);
}

TEST_F(ComponentsTest, TheSizeLineCountsTheSelectionAgainstTheFreeSpace) {
    AddComponent("Program", kBoth).root = RootWithFiles(0, 1);
    AddComponent("Extras", kPick).root = RootWithFiles(1, 1);
    // 1024 of 12800 bytes is exactly 8 percent.
    fake.Files().SetFreeSpace('C', 12800);
    EnterNormal();
    auto& line = W().LabelLicense;
    EXPECT_TRUE(line.Visible());
    EXPECT_EQ(line.Caption(), "1.00 kB (8%)");  // 1000 + 24 bytes of 12800
    EXPECT_EQ(session->State().SelectionSize, 1024u);
    EXPECT_EQ(line.Font(), W().Font());
    ClickBox("Extras");
    // Extras adds manual.txt twice, 48 bytes; its shortcuts add nothing. 1072 / 1024 rounds to
    // 1.05, and 1072 of 12800 is 8.375 percent, cut to 8.
    EXPECT_EQ(line.Caption(), "1.05 kB (8%)");

    fake.Files().SetFreeSpace('C', 100);
    // The line is worked out again on a change of ticks, so it takes this click for the new free
    // space to show.
    ClickBox("Extras");
    // The true share would be 1024 percent; the line stops at 99 and turns red and bold instead.
    EXPECT_EQ(line.Caption(), "1.00 kB (99%)");
    EXPECT_EQ(line.Font().color, ui::clRed);
    EXPECT_TRUE(line.Font().Bold());
    // The licence question that takes the label over is in the window's font.
    ASSERT_TRUE(backend.Click(W().BtnProceed));
    EXPECT_EQ(line.Font(), W().Font());
}

struct FreeSpaceCase {
    const char* name;
    const char* appFolder;
    std::uint32_t programSize;                  // the first file's size in the file table
    std::optional<std::uint64_t> freeC, freeD;  // none: the query fails
    const char* percent;
};

class FreeSpaceTest : public ComponentsTest, public ::testing::WithParamInterface<FreeSpaceCase> {};

TEST_P(FreeSpaceTest, ThePercentageIsOfTheApplicationFoldersDrive) {
    const FreeSpaceCase& c = GetParam();
    AddComponent("Program", kBoth).root = RootWithFiles(0, 1);
    spec.info[11] = c.appFolder;
    fake.Files().AddDrive('D');
    for (auto [drive, free] : {std::pair{'C', c.freeC}, std::pair{'D', c.freeD}}) {
        if (free) {
            fake.Files().SetFreeSpace(drive, *free);
        } else {
            fake.Files().SetFreeSpaceFails(drive, true);
        }
    }
    Start();
    session->State().Files.Size[0] = c.programSize;
    ASSERT_TRUE(backend.Click(W().BtnComponents));
    const std::string caption = W().LabelLicense.Caption();
    EXPECT_EQ(caption.substr(caption.find('(')), c.percent) << caption;
}

constexpr std::uint64_t kGB = 1024ull * 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(Cases, FreeSpaceTest,
                         ::testing::Values(
                             // 1024 bytes of 12800 free on D:, where C: has almost nothing.
                             FreeSpaceCase{"OnD", "D:\\Tidy", 1000, 100, 12800, "(8%)"},
                             FreeSpaceCase{"OnC", "C:\\Tidy", 1000, 12800, 100, "(8%)"},
                             // A failed query counts as 2147483647 bytes free.
                             FreeSpaceCase{"QueryFails", "D:\\Tidy", 4000000000u - 24, 100, std::nullopt, "(186%)"},
                             // Above 2 GB the real free space counts: 4e9 of 40 GB.
                             FreeSpaceCase{"FortyGigabytes", "D:\\Tidy", 4000000000u - 24, 100, 40 * kGB, "(9%)"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    std::uint64_t bytes;
    // The decimal separator is handed in, so the result does not depend on the machine's settings.
    char separator;
    const char* text;
};

class SizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTest, TwoDecimalsInTheUnitThatFits) {
    EXPECT_EQ(SizeText(GetParam().bytes, GetParam().separator), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, SizeTextTest,
                         ::testing::Values(SizeCase{0, '.', "0.00 kB"}, SizeCase{1536, ',', "1,50 kB"},
                                           SizeCase{1048576, '.', "1024.00 kB"}, SizeCase{1048577, '.', "1.00 MB"},
                                           SizeCase{1073741824, '.', "1024.00 MB"},
                                           SizeCase{1073741825, '.', "1.00 GB"}, SizeCase{5ull << 30, '.', "5.00 GB"},
                                           // Rounded to the nearest hundredth, a tie (0.125, 0.375) to
                                           // the even one, a carry into the units.
                                           SizeCase{128, '.', "0.12 kB"}, SizeCase{384, '.', "0.38 kB"},
                                           SizeCase{1029, '.', "1.00 kB"}, SizeCase{1030, '.', "1.01 kB"},
                                           SizeCase{1048575, '.', "1024.00 kB"},
                                           SizeCase{(3ull << 30) + (5ull << 20), ',', "3,00 GB"},
                                           SizeCase{(3ull << 30) + (6ull << 20), ',', "3,01 GB"}));

}  // namespace
}  // namespace harbex::wizard::testing
