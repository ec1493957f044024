// The folder dialog: the edit box and the tree kept in step, and what OK,
// Cancel and Escape answer.
#include "controls/FolderDialog.h"
#include "DirTreeFixture.h"

namespace harbex::controls::testing {
namespace {

// The dialog is built on the first call of Dialog(), so a test can still add folders or change
// attributes on the fake disk before the tree reads it. Later calls return the same dialog.
class FolderDialogTest : public DirTreeTest {
protected:
    // Set before any dialog exists, because the tree falls back to this folder: the cases with
    // empty text and with an unknown relative name expect it.
    FolderDialogTest() { fake.Disks().currentDirectory = "C:\\Users\\Me"; }
    TFormDirSel& Dialog() {
        if (!dialog) dialog = std::make_unique<TFormDirSel>(app, fake);
        return *dialog;
    }
    // Declared in the derived fixture and therefore destroyed before the base's app and fake,
    // which it was built with.
    std::unique_ptr<TFormDirSel> dialog;
};

struct TypedCase {
    const char* name;
    const char* typed;
    const char* selected;
};

class TypedPathTest : public FolderDialogTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedPathTest, TheTreeGoesToTheDeepestExistingFolderAndTheBoxKeepsTheText) {
    TFormDirSel& d = Dialog();
    d.Show();
    backend.TypeText(d.Edit, "C:\\WINDOWS");
    backend.TypeText(d.Edit, GetParam().typed);
    EXPECT_EQ(d.DirTree.GetDirectory(), GetParam().selected);
    EXPECT_EQ(d.Edit.Text(), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedPathTest,
    ::testing::Values(
        TypedCase{"NewFolderBelowAnExistingOne", "C:\\Program Files\\NewApp", "C:\\Program Files\\"},
        TypedCase{"SeveralMissingLevels", "C:\\Program Files\\Tool\\x\\y\\z", "C:\\Program Files\\Tool\\"},
        TypedCase{"ExistingWithTrailingBackslash", "C:\\Program Files\\Tool\\bin\\", "C:\\Program Files\\Tool\\bin\\"},
        TypedCase{"BareDriveLetter", "d", "D:\\"}, TypedCase{"DriveWithColon", "D:", "D:\\"},
        TypedCase{"Empty", "", "C:\\Users\\Me\\"}, TypedCase{"RelativeNameThatDoesNotExist", "Apps", "C:\\Users\\Me\\"},
        TypedCase{"DriveThatIsNotThere", "Q:\\Apps", "C:\\"}),
    [](const auto& info) { return std::string(info.param.name); });

// Starting one level deeper, in system32, makes the click a real change of selection. The path
// written to the box must not move the tree again.
TEST_F(FolderDialogTest, ChoosingANodeWritesItsPathAndTheTreeIgnoresItsOwnEcho) {
    TFormDirSel& d = Dialog();
    d.Show();
    d.SetPath("C:\\WINDOWS\\system32");
    ui::TTreeNode* windows = d.DirTree.FindNodeByPath("C:\\WINDOWS\\");
    ASSERT_TRUE(windows);
    backend.ClickNode(*windows, false);
    EXPECT_EQ(d.Edit.Text(), "C:\\WINDOWS\\");
    EXPECT_EQ(d.DirTree.GetDirectory(), "C:\\WINDOWS\\");
}

TEST_F(FolderDialogTest, OnlyFixedUnknownAndNetworkDrivesAndNoHiddenFoldersAreOffered) {
    fake.Files().MakeFolders("C:\\Hidden");
    fake.Files().SetAttributes("C:\\Hidden", kAttrHidden);
    TFormDirSel& d = Dialog();
    d.Show();
    std::vector<std::string> roots;
    for (std::size_t i = 0; i < d.DirTree.Count(); ++i) roots.push_back(TDirTree::EntryOf(&d.DirTree.Item(i))->Path);
    EXPECT_EQ(roots, (std::vector<std::string>{"C:\\", "D:\\", "N:\\"}));
    ui::TTreeNode* c = d.DirTree.FindNodeByPath("C:\\");
    ASSERT_TRUE(c);
    d.DirTree.ReadChildren(c);
    for (const std::string& caption : Captions(c, d.DirTree)) EXPECT_NE(caption, "Hidden");
    // Its floppy drive was never touched.
    EXPECT_EQ(fake.Disks().Touches('A'), 0);
}

struct CloseCase {
    const char* name;
    // Takes the backend and the dialog as arguments, since neither exists yet when the table of
    // cases is built.
    std::function<void(ui::headless::HeadlessBackend&, TFormDirSel&)> close;
    ui::TModalResult result;
};

class CloseTest : public FolderDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, TheDialogAnswersHowItWasClosed) {
    TFormDirSel& d = Dialog();
    // Set before ShowModal, which runs this handler while the dialog is open and returns only
    // after it was closed.
    backend.OnModal = [&](ui::TForm& form) {
        EXPECT_EQ(&form, &d);
        backend.TypeText(d.Edit, "C:\\Program Files\\NewApp");
        GetParam().close(backend, d);
    };
    EXPECT_EQ(d.ShowModal(), GetParam().result);
    EXPECT_TRUE(d.Closed());
    // The typed text survives closing, after Cancel and Escape as well; only the modal result
    // tells the answers apart.
    EXPECT_EQ(d.Edit.Text(), "C:\\Program Files\\NewApp");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseTest,
    ::testing::Values(
        CloseCase{"OK", [](auto& b, auto& d) { EXPECT_TRUE(b.Click(d.BtnOK)); }, ui::TModalResult::Ok},
        CloseCase{"Enter", [](auto& b, auto& d) { b.PressKey(d, ui::keys::Return); }, ui::TModalResult::Ok},
        CloseCase{"Cancel", [](auto& b, auto& d) { EXPECT_TRUE(b.Click(d.BtnCancel)); }, ui::TModalResult::Cancel},
        CloseCase{"Escape", [](auto& b, auto& d) { b.PressKey(d, ui::keys::Escape); }, ui::TModalResult::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::controls::testing
