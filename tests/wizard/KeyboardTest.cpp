// The wizard without a mouse: some control has the focus on every page and
// after every Back, Enter presses a default button on every page, and Tab
// walks the page's own controls before the buttons at its foot.
#include "controls/FolderDialog.h"
#include "engine/IdentityStore.h"
#include "wizard/LicenceFixture.h"

namespace harbex::wizard::testing {
namespace {

class KeyboardTest : public PageWaysTest {
protected:
    KeyboardTest() {
        spec.settings[0] = 1;  // the advanced pages
        spec.texts[31] = "&Application folder:";
        spec.texts[34] = "Register these types:";
        spec.info[11] = "%PROGRAMFILES%\\Tidy";
        WithLicence();
        WithIdentity(engine::kAskName | engine::kIdentityInRegistry);
        AddStartupFile(spec, 9, "readme.txt", "Read me");
        package::FileTypeSpec type;
        type.registerType = true;
        type.description = "Tidy document";
        type.extension = ".tdy";
        type.actions.push_back({"open", package::kNoFileIndex, "\"%1\""});
        spec.fileTypes.push_back(type);
    }
    ui::TControl* Focus() { return backend.FocusedControl(W()); }
    // What the keyboard has on the page shown: the focused control and the
    // button Enter presses, both shown.
    void ExpectKeyboardHome(const std::string& where) {
        SCOPED_TRACE(where);
        ui::TControl* focus = Focus();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus->Visible()) << focus->Name();
        ui::TButton* button = W().DefaultButton();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->Visible()) << button->Name();
    }
    void Press(ui::TButton& button) { ASSERT_TRUE(backend.Click(button)) << button.Name(); }
    std::vector<ui::TControl*> BoxesOfTypes() {
        std::vector<ui::TControl*> boxes;
        for (const auto& control : W().Controls())
            if (control->Kind() == ui::ControlKind::CheckBox && control.get() != &W().CheckComponentsDetail &&
                control->Visible())
                boxes.push_back(control.get());
        return boxes;
    }
};

TEST_F(KeyboardTest, EveryPageAndEveryBackLeavesAFocusAndADefaultButton) {
    Start();
    TFormSetup& w = W();
    ExpectKeyboardHome("welcome");
    Press(w.BtnReadme);
    ExpectKeyboardHome("readme");
    Press(w.BtnBack);
    ExpectKeyboardHome("welcome after the readme");

    Press(w.BtnAdvanced);
    const std::vector<std::string> forward = {"folders", "file types", "components", "licence"};
    for (std::size_t i = 0; i < forward.size(); ++i) {
        ExpectKeyboardHome(forward[i]);
        Press(w.BtnBack);
        ExpectKeyboardHome("back from " + forward[i]);
        // To the page again by Enter alone, from the welcome screen through
        // Advanced (Back from the licence leads there).
        std::size_t steps = 1;
        if (w.BtnInstall.Visible()) {
            Press(w.BtnAdvanced);
            steps = i;
        }
        for (std::size_t k = 0; k < steps; ++k) backend.PressKey(w, ui::keys::Return);
        // And on to the next one.
        backend.PressKey(w, ui::keys::Return);
    }
    ExpectKeyboardHome("identity");
    EXPECT_TRUE(Edits().size() == 1u && Edits()[0]->Visible());
    Press(w.BtnBack);
    ExpectKeyboardHome("back from the identity page");
    EXPECT_TRUE(w.BtnLicenseYes.Visible());
}

TEST_F(KeyboardTest, EnterPressesBackOnTheReadmeAndAcceptsOnTheLicence) {
    Start();
    TFormSetup& w = W();
    Press(w.BtnReadme);
    backend.PressKey(w, ui::keys::Return);
    EXPECT_TRUE(w.BtnInstall.Visible());
    EXPECT_FALSE(w.MemoLicense.Visible());

    Press(w.BtnInstall);
    ASSERT_TRUE(w.BtnLicenseYes.Visible());
    backend.PressKey(w, ui::keys::Return);
    EXPECT_FALSE(w.BtnLicenseYes.Visible());
    EXPECT_EQ(Edits().size(), 1u);  // the identity page's name box
}

TEST_F(KeyboardTest, TabWalksThePageBeforeItsFootAndPassesTheDescriptionOver) {
    Start();
    TFormSetup& w = W();
    Press(w.BtnAdvanced);
    Press(w.BtnProceed);
    const auto boxes = BoxesOfTypes();
    ASSERT_EQ(boxes.size(), 1u);
    auto stops = w.TabStops();
    auto at = [&](ui::TControl* c) { return std::find(stops.begin(), stops.end(), c) - stops.begin(); };
    EXPECT_LT(at(boxes[0]), at(&w.BtnBack));
    EXPECT_LT(at(&w.BtnBack), at(&w.BtnProceed));

    Press(w.BtnProceed);
    ASSERT_TRUE(w.TreeComponents.Visible());
    stops = w.TabStops();
    EXPECT_EQ(std::find(stops.begin(), stops.end(), &w.MemoComponent), stops.end());
    EXPECT_NE(std::find(stops.begin(), stops.end(), &w.TreeComponents), stops.end());
}

TEST_F(KeyboardTest, TheFolderRowHasTheFocusWhenItsDialogCloses) {
    Start();
    TFormSetup& w = W();
    Press(w.BtnAdvanced);
    ui::TButton* browse = nullptr;
    for (const auto& control : w.Controls())
        if (control->Kind() == ui::ControlKind::Button && control->Caption() == "...")
            browse = static_cast<ui::TButton*>(control.get());
    ASSERT_NE(browse, nullptr);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Escape");
        backend.OnModal = [&](ui::TForm& form) {
            auto& dialog = static_cast<controls::TFormDirSel&>(form);
            if (ok) {
                EXPECT_TRUE(backend.Click(dialog.BtnOK));
            } else {
                backend.PressKey(form, ui::keys::Escape);
            }
        };
        Press(*browse);
        EXPECT_EQ(Focus(), Edits()[0]);
    }
}

}  // namespace
}  // namespace harbex::wizard::testing
