// The "..." of a folder row: the folder dialog, made the first time it is
// needed and kept for every later row and visit.
#pragma once

#include <memory>

#include "controls/FolderDialog.h"
#include "folders/InstallFolders.h"
#include "wizard/WizardContext.h"

namespace harbex::wizard {

class FolderBrowser {
public:
    FolderBrowser(ui::TApplication& app, WizardContext& context) : app_(app), context_(context) {}

    // Shows the dialog for folder, starting at the row's text; OK writes
    // the chosen path into the row, Cancel leaves it as it was. The
    // folder's own path changes only when the page is accepted.
    void Browse(const folders::TSpecialFolder& folder, ui::TEdit& edit);

    // The dialog once it has been made; nullptr before.
    controls::TFormDirSel* Dialog() const { return dialog_.get(); }

private:
    ui::TApplication& app_;
    WizardContext& context_;
    std::unique_ptr<controls::TFormDirSel> dialog_;
};

}  // namespace harbex::wizard
