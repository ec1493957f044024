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
    if (!labelNotUndone_) {
        labelNotUndone_ = &Add<ui::TLabel>();
        labelNotUndone_->SetName("LabelNotUndone");
        labelNotUndone_->SetAutoSize(false);
        labelNotUndone_->SetTransparent(true);
        labelNotUndone_->SetShowAccelChar(false);
        labelNotUndone_->SetBounds(7, 140, 498, 15);
        memoNotUndone_ = &Add<ui::TMemo>();
        memoNotUndone_->SetName("MemoNotUndone");
        memoNotUndone_->SetBounds(7, 157, 498, 100);
        memoNotUndone_->SetTabOrder(BtnDone.TabOrder() + 1);
        memoNotUndone_->SetReadOnly(true);
        memoNotUndone_->SetWantReturns(false);
        memoNotUndone_->SetVerticalScrollBar(true);
        // A long path wrapped onto the next line would read as two items.
        memoNotUndone_->SetHorizontalScrollBar(true);
    }
    labelNotUndone_->SetCaption(heading);
    labelNotUndone_->Show();
    memoNotUndone_->SetLines(items);
    memoNotUndone_->Show();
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
