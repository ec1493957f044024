// A session whose window is shown and prepared, ready for a user's clicks.
#pragma once

#include <string>
#include <vector>

#include "session/SessionFixture.h"

namespace harbex::wizard::testing {

using session::testing::AddStartupFile;

class WizardTest : public session::testing::SessionTest {
protected:
    // Window creation, the welcome screen and preparation, as the
    // interactive session runs them, with the window shown.
    session::SetupSession& Start() {
        session::SetupSession& s = Create();
        s.CreateBackgroundWindow();
        s.FormShow();
        s.Window().Show();
        EXPECT_TRUE(s.Prepare());
        return s;
    }
    TFormSetup& W() { return session->Window(); }

    // The names of the window's visible controls among these.
    std::vector<std::string> Visible(std::initializer_list<ui::TControl*> controls) {
        std::vector<std::string> names;
        for (ui::TControl* control : controls)
            if (control->Visible()) names.push_back(control->Name());
        return names;
    }
    // The controls the licence, identity and welcome pages are made of.
    std::vector<std::string> PageControls() {
        TFormSetup& w = W();
        return Visible({&w.MemoLicense, &w.LabelLicense, &w.BtnInstall, &w.BtnExit, &w.BtnBack, &w.BtnPrint,
                        &w.BtnLicenseYes, &w.BtnProceed, &w.BtnLicenseNo, &w.BtnAbort, &w.LabelDone});
    }
    // The edit boxes the window has now, in creation order.
    std::vector<ui::TEdit*> Edits() {
        std::vector<ui::TEdit*> edits;
        for (const auto& control : W().Controls())
            if (control->Kind() == ui::ControlKind::Edit) edits.push_back(static_cast<ui::TEdit*>(control.get()));
        return edits;
    }
    bool Installed() { return !session->State().LogFileName.empty() && W().LabelDone.Visible(); }
};

}  // namespace harbex::wizard::testing
