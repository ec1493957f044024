// The page the run ends on: the done line with its button, or the offer
// to restart the computer; after a failed transactional run, what its
// undoing could not give back.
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

void TFormSetup::ShowNotUndone(const std::string& heading, const std::vector<std::string>& items) {
    LabelNotUndone.SetCaption(heading);
    LabelNotUndone.Show();
    MemoNotUndone.SetLines(items);
    MemoNotUndone.Show();
    // The button makes room for the list and goes to the foot of the page,
    // where the other pages have theirs.
    BtnDone.SetTop(BtnBack.Top());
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
