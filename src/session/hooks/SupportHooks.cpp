#include "session/hooks/SupportHooks.h"

#include <exception>

namespace harbex::session {

std::string HookErrorText(const std::string& hookName, const std::string& message) {
    return "An error occurred while calling the routine " + hookName + "() in the support DLL: \r" + message;
}

void HookError(platform::Dialogs& dialogs, platform::WindowHandle owner, const std::string& hookName,
               const std::string& message) {
    platform::MessageBoxSpec box;
    box.owner = owner;
    box.text = HookErrorText(hookName, message);
    box.caption = kHookErrorCaption;
    box.buttons = platform::MsgButtons::Ok;
    box.icon = platform::MsgIcon::Error;
    dialogs.MessageBox(box);
}

bool SupportHooks::Load(const std::string& fullPath) {
    Unload();
    library_ = platform_.Sys().LoadSupportLibrary(fullPath);
    if (!library_) return false;
    allowInstallation_ = library_->HasHook("AllowInstallation");
    getSystemFolders_ = library_->HasHook("GetSystemFolders");
    getInstallFolders_ = library_->HasHook("GetInstallFolders");
    finishDeployment_ = library_->HasHook("FinishDeployment");
    identityHooks_ =
        library_->HasHook("InitIdentity") && library_->HasHook("LoadIdentity") && library_->HasHook("SaveIdentity");
    return true;
}

void SupportHooks::Unload() {
    library_.reset();
    allowInstallation_ = getSystemFolders_ = getInstallFolders_ = finishDeployment_ = identityHooks_ = false;
    // Forgetting the lookup too makes the next library be asked afresh instead of inheriting this
    // one's answer.
    componentSelectionLookedUp_ = getComponentSelection_ = false;
}

bool SupportHooks::HasGetComponentSelection() {
    // A negative answer is remembered as well, so a library is asked only once per load.
    if (!componentSelectionLookedUp_ && library_) {
        componentSelectionLookedUp_ = true;
        getComponentSelection_ = library_->HasHook("GetComponentSelection");
    }
    return getComponentSelection_;
}

void SupportHooks::Report(const char* hookName, const std::exception& error) {
    HookError(platform_.Dialog(), owner_, hookName, error.what());
}

bool SupportHooks::AllowInstallation(platform::WindowHandle window) {
    if (!allowInstallation_) return true;
    try {
        return library_->CallAllowInstallation(window) != 0;
    } catch (const std::exception& error) {
        Report("AllowInstallation", error);
        // A failed call must not block the installation, so it counts as consent, just like an
        // absent hook.
        return true;
    }
}

std::string SupportHooks::CallFolderHook(const char* name, bool present) {
    if (!present) return std::string();
    try {
        return library_->CallFolderHook(name, kFolderBufferSize);
    } catch (const std::exception& error) {
        Report(name, error);
        return std::string();
    }
}

std::string SupportHooks::GetSystemFolders() { return CallFolderHook("GetSystemFolders", getSystemFolders_); }

std::string SupportHooks::GetInstallFolders() { return CallFolderHook("GetInstallFolders", getInstallFolders_); }

void SupportHooks::GetComponentSelection(const std::string& component, bool& selectable, bool& selected,
                                         bool previouslyInstalled) {
    if (!HasGetComponentSelection()) return;
    // The hook works on copies because it may change one flag and then fail; the caller's flags
    // are written only after a normal return.
    bool newSelectable = selectable;
    bool newSelected = selected;
    try {
        library_->CallGetComponentSelection(component, newSelectable, newSelected, previouslyInstalled);
    } catch (const std::exception& error) {
        Report("GetComponentSelection", error);
        return;
    }
    selectable = newSelectable;
    selected = newSelected;
}

void SupportHooks::FinishDeployment(const std::string& logPath) {
    if (!finishDeployment_) return;
    try {
        library_->CallFinishDeployment(logPath);
    } catch (const std::exception& error) {
        Report("FinishDeployment", error);
    }
}

void SupportHooks::InitIdentity(const std::string& publisher, const std::string& product, const std::string& version) {
    if (!identityHooks_) return;
    auto orNull = [](const std::string& text) { return text.empty() ? nullptr : &text; };
    try {
        library_->CallInitIdentity(orNull(publisher), orNull(product), orNull(version));
    } catch (const std::exception& error) {
        Report("InitIdentity", error);
    }
}

void SupportHooks::LoadIdentity(std::string* name, std::string* company) {
    if (!identityHooks_) return;
    // The copies start with the caller's current values, so a text the hook leaves alone is
    // written back unchanged.
    std::string newName = name ? *name : std::string(), newCompany = company ? *company : std::string();
    try {
        library_->CallLoadIdentity(name ? &newName : nullptr, company ? &newCompany : nullptr);
    } catch (const std::exception& error) {
        Report("LoadIdentity", error);
        return;
    }
    if (name) *name = newName;
    if (company) *company = newCompany;
}

void SupportHooks::SaveIdentity(const std::string* name, const std::string* company) {
    if (!identityHooks_) return;
    try {
        library_->CallSaveIdentity(name, company);
    } catch (const std::exception& error) {
        Report("SaveIdentity", error);
    }
}

}  // namespace harbex::session
