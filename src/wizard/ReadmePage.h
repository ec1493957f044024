// The readme page: a rich-text or plain-text readme shown in the setup
// window; any other kind of document is handed to its program.
#pragma once

#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"

namespace harbex::wizard {

class ReadmePage {
public:
    ReadmePage(TFormSetup& form, WizardContext& context) : form_(form), context_(context) {}

    void BtnReadmeClick();

private:
    void Back();

    TFormSetup& form_;
    WizardContext& context_;
};

}  // namespace harbex::wizard
