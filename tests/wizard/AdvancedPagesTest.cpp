// The advanced pages: the folders page, the file-types page, the order of
// the pages and what their Back and Proceed keep.
#include "controls/FolderDialog.h"
#include "wizard/FoldersPage.h"
#include "wizard/StripAccelerators.h"
#include "wizard/WizardFixture.h"

namespace harbex::wizard::testing {
namespace {

// Tests fill spec first, then call Start and walk the pages with Press, asking Page where they
// are. A page makes its boxes when it is entered and drops them when it is left, so pointers from
// Edits or TypeBoxes hold only while that page stands and are fetched anew after a change of page.
class AdvancedTest : public WizardTest {
protected:
    AdvancedTest() {
        spec.settings[0] = 1;
        spec.texts[31] = "&Application folder:";
        spec.texts[34] = "Register these types:";
    }
    void AddFileType(const std::string& extension, bool registered) {
        package::FileTypeSpec type;
        type.registerType = registered;
        type.description = extension + " document";
        type.extension = extension;
        type.actions.push_back({"open", package::kNoFileIndex, "\"%1\""});
        spec.fileTypes.push_back(type);
    }
    // Which page shows: by the controls only that page has.
    std::string Page() {
        TFormSetup& w = W();
        if (w.BtnInstall.Visible()) return "welcome";
        if (w.TreeComponents.Visible()) return "components";
        // The folders and types pages are known by the kinds of control present, since their boxes
        // are not members of the window. CheckComponentsDetail is a fixed check box of the window
        // and must not count as a file type's.
        int edits = 0, checks = 0;
        for (const auto& control : w.Controls()) {
            if (control->Kind() == ui::ControlKind::Edit) ++edits;
            if (control->Kind() == ui::ControlKind::CheckBox && control.get() != &w.CheckComponentsDetail) ++checks;
        }
        if (edits) return "folders";
        if (checks && w.LabelIdentity.Visible() && w.LabelIdentity.Caption() == "Register these types:") return "types";
        return "?";
    }
    std::vector<ui::TCheckBox*> TypeBoxes() {
        std::vector<ui::TCheckBox*> boxes;
        for (const auto& control : W().Controls())
            if (control->Kind() == ui::ControlKind::CheckBox && control.get() != &W().CheckComponentsDetail)
                boxes.push_back(static_cast<ui::TCheckBox*>(control.get()));
        return boxes;
    }
    // ASSERT_TRUE leaves Press alone: after a failed click the test goes on, with the failure
    // recorded.
    void Press(ui::TButton& button) { ASSERT_TRUE(backend.Click(button)) << button.Name(); }
};

// Both lists name the page reached after a press, not the one left: with folders and types,
// forward is folders, types, components and backward is types, folders, welcome.
struct OrderCase {
    const char* name;
    bool folders;
    bool types;
    std::vector<std::string> forward;   // from Advanced to the components page
    std::vector<std::string> backward;  // from the components page to the welcome screen
};

class PageOrderTest : public AdvancedTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PageOrderTest, PagesWithoutContentArePassedOverBothWays) {
    const OrderCase& c = GetParam();
    if (!c.folders) spec.info[11] = "";
    if (c.types) AddFileType(".tdy", true);
    Start();
    std::vector<std::string> seen;
    Press(W().BtnAdvanced);
    seen.push_back(Page());
    // The limit of 5 ends the loop if a press no longer changes the page; the list then differs
    // from the expected one and the test fails instead of hanging.
    while (Page() != "components" && seen.size() < 5) {
        Press(W().BtnProceed);
        seen.push_back(Page());
    }
    EXPECT_EQ(seen, c.forward);
    seen.clear();
    while (Page() != "welcome" && seen.size() < 5) {
        Press(W().BtnBack);
        seen.push_back(Page());
    }
    EXPECT_EQ(seen, c.backward);
    EXPECT_TRUE(Edits().empty());
    EXPECT_TRUE(TypeBoxes().empty());
}

// All four combinations of the two flags. With neither, Advanced leads straight to the components
// page and one Back returns to the welcome screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageOrderTest,
    ::testing::Values(
        OrderCase{"FoldersAndTypes", true, true, {"folders", "types", "components"}, {"types", "folders", "welcome"}},
        OrderCase{"FoldersOnly", true, false, {"folders", "components"}, {"folders", "welcome"}},
        OrderCase{"TypesOnly", false, true, {"types", "components"}, {"types", "welcome"}},
        OrderCase{"Neither", false, false, {"components"}, {"welcome"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvancedTest, TheFoldersPageTrimsWhatIsTypedAndAnEmptyBoxKeepsThePath) {
    // Gives the page its second row. The Bin folder below hangs on %APPFOLDER% to show later that
    // components follow a changed path, and drive D is added because the typed path lies on it.
    spec.info[12] = "%COMMONFILES%\\Tidy";
    spec.components[1].root.AddFolder("%APPFOLDER%\\Bin");
    fake.Files().AddDrive('D');
    Start();
    auto& named = session->State().Folders.Named;
    ASSERT_EQ(named.Count(), 2u);
    const std::string common = named[1].Folder.Path;
    Press(W().BtnAdvanced);
    auto edits = Edits();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0]->Text(), named[0].Folder.Path);
    // Whole-number division: 511 / 3 is 170, so the box starts at 170 and is 511 - 170 - 7 - 35 =
    // 299 wide, which leaves room for the browse button of width 35.
    EXPECT_EQ(edits[0]->Left(), 511 / 3);
    EXPECT_EQ(edits[0]->Width(), 511 - 511 / 3 - 7 - 35);
    EXPECT_EQ(edits[0]->Top(), W().LabelIdentity.Top());
    EXPECT_TRUE(edits[0]->Focused());  // Advanced went away with the focus
    // Each row's label ends 7 pixels left of its box, its foot 2 above the box's.
    std::vector<std::string> labels;
    for (const auto& control : W().Controls()) {
        if (control->Kind() != ui::ControlKind::Label) continue;
        auto* label = static_cast<ui::TLabel*>(control.get());
        for (ui::TEdit* edit : edits) {
            if (label->FocusControl() != edit) continue;
            labels.push_back(label->Caption());
            EXPECT_EQ(label->Right(), edit->Left() - 7) << label->Caption();
            EXPECT_EQ(label->Bottom(), edit->Bottom() - 2) << label->Caption();
        }
    }
    EXPECT_EQ(labels.size(), 2u);
    EXPECT_EQ(edits[1]->Top(), edits[0]->Bottom() + 7);

    // Blanks and the tab at the ends go, and so does the closing backslash, which leaves
    // "D:\Apps\Tidy". The second box holds blanks alone and counts as empty, so its old path
    // stays.
    backend.TypeText(*edits[0], " \tD:\\Apps\\Tidy\\ ");
    backend.TypeText(*edits[1], "   ");
    Press(W().BtnProceed);
    EXPECT_EQ(named[0].Folder.Path, "D:\\Apps\\Tidy");
    EXPECT_EQ(named[1].Folder.Path, common);
    // The components follow the new folder.
    EXPECT_EQ(session->State().Components[1].RootFolder->Subfolders.at(0).first, "D:\\Apps\\Tidy\\Bin");

    // What was typed and then left with Back is forgotten.
    Press(W().BtnBack);
    // From the folders page to the welcome screen; without file types no page lay between it and
    // the components.
    Press(W().BtnBack);
    Press(W().BtnAdvanced);
    backend.TypeText(*Edits()[0], "E:\\Elsewhere");
    Press(W().BtnBack);
    EXPECT_EQ(named[0].Folder.Path, "D:\\Apps\\Tidy");
}

TEST_F(AdvancedTest, AFolderThatCannotTakeTheInstallationKeepsThePageWithAMessage) {
    spec.info[12] = "%COMMONFILES%\\Tidy";
    Start();
    auto& named = session->State().Folders.Named;
    const std::string app = named[0].Folder.Path;
    Press(W().BtnAdvanced);
    auto edits = Edits();
    ASSERT_EQ(edits.size(), 2u);
    // The first row good, the second not: neither is taken.
    backend.TypeText(*edits[0], "C:\\Apps\\Tidy");
    // In turn a device name, a network path, a drive the fake system does not have, a name that
    // ends in dots and a path that is too long: 3 characters and 252 make 255, which still fits
    // the box.
    const std::vector<std::string> refused{"C:\\CON", "\\\\server\\share\\Tidy", "Q:\\Tidy", "C:\\Tidy...",
                                           "C:\\" + std::string(252, 'x')};  // the box holds 255
    for (const std::string& bad : refused) {
        SCOPED_TRACE(bad);
        fake.Dialog().shown.clear();
        backend.TypeText(*edits[1], bad);
        Press(W().BtnProceed);
        EXPECT_EQ(Page(), "folders");
        ASSERT_EQ(fake.Dialog().shown.size(), 1u);
        const auto& box = fake.Dialog().shown[0];
        // rfind from position 0 finds nothing but a match at the start, so the reason that follows
        // is left open.
        EXPECT_EQ(box.text.rfind("The folder \"" + bad + "\" cannot be used: ", 0), 0u) << box.text;
        EXPECT_EQ(box.icon, platform::MsgIcon::Warning);
        EXPECT_EQ(box.caption, W().Caption());
        EXPECT_EQ(box.owner, W().Handle());
        EXPECT_TRUE(edits[1]->Focused());
        EXPECT_EQ(named[0].Folder.Path, app);
    }
    EXPECT_FALSE(fake.Files().DirectoryExists("C:\\Apps"));
    backend.TypeText(*edits[1], "C:\\Shared\\Tidy");
    Press(W().BtnProceed);
    EXPECT_EQ(Page(), "components");
    EXPECT_EQ(named[0].Folder.Path, "C:\\Apps\\Tidy");
    EXPECT_EQ(named[1].Folder.Path, "C:\\Shared\\Tidy");
}

TEST_F(AdvancedTest, BrowseOpensOneFolderDialogWhoseOKFillsTheRow) {
    spec.info[12] = "%COMMONFILES%\\Tidy";
    spec.texts[35] = "Take it";
    spec.texts[36] = "Leave it";
    Start();
    auto& named = session->State().Folders.Named;
    const std::string before = named[0].Folder.Path;
    Press(W().BtnAdvanced);
    std::vector<ui::TButton*> browse;
    for (const auto& control : W().Controls())
        if (control->Kind() == ui::ControlKind::Button && control->Caption() == "...")
            browse.push_back(static_cast<ui::TButton*>(control.get()));
    ASSERT_EQ(browse.size(), 2u);
    auto edits = Edits();
    EXPECT_EQ(browse[0]->Left(), edits[0]->Right() + 1);
    EXPECT_EQ(browse[0]->Width(), 35);
    EXPECT_EQ(browse[0]->Height(), edits[0]->Height());

    std::vector<ui::TForm*> dialogs;
    // Runs while the dialog is open, inside the Press below, so it must be set beforehand. It
    // plays the user: looks at the dialog, types and presses OK.
    backend.OnModal = [&](ui::TForm& form) {
        dialogs.push_back(&form);
        auto& dialog = static_cast<controls::TFormDirSel&>(form);
        // This is texts[31] without its "&", which a title bar would show as a plain character.
        EXPECT_EQ(dialog.Caption(), "Application folder:");
        EXPECT_EQ(dialog.Edit.Text(), before);
        EXPECT_EQ(dialog.BtnOK.Caption(), "Take it");
        EXPECT_EQ(dialog.BtnCancel.Caption(), "Leave it");
        backend.TypeText(dialog.Edit, "C:\\Somewhere\\New");
        EXPECT_TRUE(backend.Click(dialog.BtnOK));
    };
    Press(*browse[0]);
    EXPECT_EQ(edits[0]->Text(), "C:\\Somewhere\\New");
    EXPECT_EQ(named[0].Folder.Path, before);  // until the page is accepted

    const std::string common = edits[1]->Text();
    backend.OnModal = [&](ui::TForm& form) {
        dialogs.push_back(&form);
        auto& dialog = static_cast<controls::TFormDirSel&>(form);
        EXPECT_EQ(dialog.Edit.Text(), common);
        EXPECT_EQ(dialog.BtnOK.Caption(), "Take it");
        backend.TypeText(dialog.Edit, "C:\\Elsewhere");
        // Leaves the dialog without OK, so the typed path must not reach the row.
        backend.PressKey(form, ui::keys::Escape);
    };
    Press(*browse[1]);
    EXPECT_EQ(edits[1]->Text(), common);
    ASSERT_EQ(dialogs.size(), 2u);
    // One form serves both rows. That is why the second opening checks the text: the path typed
    // for the first row must not still be there.
    EXPECT_EQ(dialogs[0], dialogs[1]);
    EXPECT_EQ(Page(), "folders");

    Press(W().BtnProceed);
    EXPECT_EQ(named[0].Folder.Path, "C:\\Somewhere\\New");
}

TEST_F(AdvancedTest, FileTypesBackDiscardsAndProceedKeeps) {
    AddFileType(".tdy", true);
    AddFileType(".tdz", true);
    Start();
    Press(W().BtnAdvanced);
    Press(W().BtnProceed);
    auto boxes = TypeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->Caption(), session->State().FileTypes[0].DisplayText());
    EXPECT_EQ(boxes[0]->Left(), 28);
    EXPECT_EQ(boxes[0]->Top(), W().LabelIdentity.Bottom() + 7);
    EXPECT_EQ(boxes[0]->Width(), 511 - 511 / 3 - 7);
    EXPECT_EQ(boxes[1]->Left(), 28);
    EXPECT_EQ(boxes[1]->Top(), boxes[0]->Bottom() + 7);
    EXPECT_TRUE(boxes[0]->Checked());
    EXPECT_TRUE(W().BtnProceed.Focused());  // the button pressed keeps the focus

    // Unticks the box. Back throws that away, so the type is still to be registered.
    ASSERT_TRUE(backend.Click(*boxes[0]));
    Press(W().BtnBack);
    EXPECT_TRUE(session->State().FileTypes[0].Register);

    Press(W().BtnProceed);
    // The types page was left and entered again, so the boxes are new ones and are asked for anew.
    ASSERT_TRUE(backend.Click(*TypeBoxes()[1]));
    Press(W().BtnProceed);  // the components page
    EXPECT_FALSE(session->State().FileTypes[1].Register);
    // Three steps back: types, folders, welcome. The types page is left with Back here as well,
    // yet the choice stays because Proceed had already taken it over.
    Press(W().BtnBack);
    Press(W().BtnBack);
    Press(W().BtnBack);
    EXPECT_EQ(Page(), "welcome");
    EXPECT_FALSE(session->State().FileTypes[1].Register);  // kept once proceeded
}

TEST_F(AdvancedTest, AFileTypeKnownOnlyFromThePreviousLogGetsNoBoxAndKeepsItsChoice) {
    AddFileType(".old", true);
    AddFileType(".tdy", false);
    spec.info[11] = "";  // the folders page is passed over
    Start();
    auto& types = session->State().FileTypes;
    // Set by hand after Start and before the page is made, since the page decides on entry which
    // types get a box.
    types[0].LogOnly = true;
    types[0].Register = false;
    Press(W().BtnAdvanced);
    EXPECT_EQ(Page(), "types");
    auto boxes = TypeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The first box belongs to the second type. A page that matched boxes and types by position
    // would change types[0] instead.
    EXPECT_EQ(boxes[0]->Caption(), types[1].DisplayText());
    EXPECT_EQ(boxes[0]->Width(), 511 - 511 / 3 - 7);
    ASSERT_TRUE(backend.Click(*boxes[0]));
    Press(W().BtnProceed);
    EXPECT_FALSE(types[0].Register);  // untouched: no box stood for it
    EXPECT_TRUE(types[1].Register);
}

TEST_F(AdvancedTest, ProceedingThroughTheAdvancedPagesEndsInTheRun) {
    // There are no file types, so the presses lead from the folders page to the components page
    // and from there into the run.
    Start();
    Press(W().BtnAdvanced);
    Press(W().BtnProceed);
    Press(W().BtnProceed);  // the components page, without a licence
    EXPECT_TRUE(Installed());
}

// ------------------------------------------------------ StripAccelerators

struct StripCase {
    const char* text;
    bool farEast;
    const char* leadBytes;
    const char* stripped;
};

class StripAcceleratorsTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripAcceleratorsTest, MarksGoAndWhatTheyMarkStays) {
    platform::fake::FakeFileSystem files;
    platform::fake::FakeSystem system(files);
    system.farEast = GetParam().farEast;
    system.leadBytes = GetParam().leadBytes;
    EXPECT_EQ(StripAccelerators(GetParam().text, system), GetParam().stripped);
}

// "&&" becomes one "&" and a single one goes, even at the end. With farEast set, the bracketed
// "(&F)" goes as a whole, at the start of the text too, but "&(F)" loses just its mark. In the
// last case the first "&" is a mark, while the second follows the lead byte 0x81, is half of a
// character and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripAcceleratorsTest,
    ::testing::Values(StripCase{"&Application folder:", false, "", "Application folder:"},
                      StripCase{"Save && go", false, "", "Save & go"}, StripCase{"Trailing &", false, "", "Trailing "},
                      StripCase{"Folder(&F):", false, "", "Folder(F):"}, StripCase{"Folder(&F):", true, "", "Folder:"},
                      StripCase{"(&F) first", true, "", " first"}, StripCase{"&(F)", true, "", "(F)"},
                      StripCase{"A\x81&B", false, "\x81", "A\x81&B"},  // "&" is the second byte of a character
                      StripCase{"&\x81&x", false, "\x81", "\x81&x"}));

}  // namespace
}  // namespace harbex::wizard::testing
