// The page the run ends on: the done line with its button, or the offer
// to restart the computer.
#include "wizard/SetupMain.h"

namespace harbex::wizard {

void TFormSetup::ShowDoneText(const std::string& text) {
    LabelDone.SetCaption(text);
    LabelDone.Show();
}

void TFormSetup::ShowDoneButton(const std::string& caption) {
    BtnDone.SetCaption(caption);
    BtnDone.OnClick = [this] {
        if (OnDone) OnDone();
    };
    BtnDone.Show();
    BtnDone.SetFocus();
}

void TFormSetup::ShowExitButton(const std::string& caption) {
    BtnDone.SetCaption(caption);
    BtnDone.OnClick = [this] { BtnExitClick(); };
    BtnDone.Show();
    BtnDone.SetFocus();
}

void TFormSetup::ShowRestartOffer(const std::string& label, const std::string& restartNow,
                                  const std::string& restartLater) {
    LabelReboot.SetCaption(label);
    BtnRebootNow.SetCaption(restartNow);
    BtnRebootLater.SetCaption(restartLater);
    BtnRebootNow.OnClick = [this] {
        if (OnRebootNow) OnRebootNow();
    };
    LabelReboot.Show();
    BtnRebootNow.Show();
    BtnRebootLater.Show();
    BtnRebootNow.SetFocus();
}

}  // namespace harbex::wizard
