// What the pages of the setup window work on, handed to them by the
// session that owns it all.
#pragma once

#include <functional>
#include <string>

#include "engine/IdentityStore.h"
#include "engine/InstallationState.h"
#include "platform/Platform.h"
#include "ui/Edit.h"

namespace harbex::wizard {

using engine::IdentityHooks;

struct WizardContext {
    WizardContext(engine::InstallationState& state, platform::Platform& platform) : State(state), Platform(platform) {}

    engine::InstallationState& State;
    platform::Platform& Platform;
    IdentityHooks* Hooks = nullptr;
    // The start-up copies of the readme and the licence; empty: none.
    std::string ReadmePath;
    std::string LicencePath;
    // Which of the two the licence view (shared by the readme and licence
    // pages) holds now: a licence of megabytes is loaded once, not at every
    // entry.
    std::string LicenceViewFile;
    // The installation run, after the last page.
    std::function<void()> StartRun;
    // The welcome screen's choice of whom to install for (every user, or
    // the user alone), when the user leaves it towards the installation;
    // false: the welcome screen stays (or the session ends).
    std::function<bool(bool everyone)> ChooseScope;
    // A folder row's "...": lets the user pick the folder and writes the
    // choice into the row's edit box. None: the button does nothing.
    std::function<void(folders::TSpecialFolder& folder, ui::TEdit& edit)> BrowseFolder;

    const std::string& Text(int n) const { return State.Texts.GetText(n); }
    bool HasLicence() const { return !LicencePath.empty(); }
};

}  // namespace harbex::wizard
