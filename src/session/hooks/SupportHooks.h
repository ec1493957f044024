// The package author's support library, as the session calls it.
//
// Every hook is optional, and every call is guarded: an error raised inside
// a hook is shown to the user with one fixed message and the session goes
// on as if the hook had not been there (or, for AllowInstallation, as if it
// had allowed the installation).
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace harbex::session {

inline constexpr const char* kHookErrorCaption = "Harbex Setup";

// The message for an error raised inside a hook.
std::string HookErrorText(const std::string& hookName, const std::string& message);

// Shows HookErrorText in an error box with an OK button.
void HookError(platform::Dialogs& dialogs, platform::WindowHandle owner, const std::string& hookName,
               const std::string& message);

class SupportHooks {
public:
    // The folder hooks write into a zero-filled buffer of this size.
    static constexpr std::size_t kFolderBufferSize = 32768;

    explicit SupportHooks(platform::Platform& platform) : platform_(platform) {}

    // Loads the library from the given full path and looks up its hooks. A
    // library that does not load is not reported: the session simply has no
    // hooks. Returns whether it loaded. A library already loaded is unloaded first.
    bool Load(const std::string& fullPath);
    // Releases the library; every hook is absent afterwards.
    void Unload();
    bool Loaded() const { return library_ != nullptr; }

    // The owner of the error boxes (the setup window once there is one).
    void SetOwnerWindow(platform::WindowHandle owner) { owner_ = owner; }

    bool HasAllowInstallation() const { return allowInstallation_; }
    bool HasGetSystemFolders() const { return getSystemFolders_; }
    bool HasGetInstallFolders() const { return getInstallFolders_; }
    bool HasFinishDeployment() const { return finishDeployment_; }
    // Looked up on first use, not at loading.
    bool HasGetComponentSelection();

    // False only when the hook exists and returned 0.
    bool AllowInstallation(platform::WindowHandle window);
    // The hook's text; empty when the hook is absent or fails.
    std::string GetSystemFolders();
    std::string GetInstallFolders();
    // Lets the hook change both flags. When it fails, both keep the values
    // they came in with.
    void GetComponentSelection(const std::string& component, bool& selectable, bool& selected,
                               bool previouslyInstalled);
    void FinishDeployment(const std::string& logPath);

    // The identity page keeps its values with the library only when the
    // library exports all three identity hooks.
    bool HasIdentityHooks() const { return identityHooks_; }
    // Empty texts are passed as null.
    void InitIdentity(const std::string& publisher, const std::string& product, const std::string& version);
    // Null: the value is not asked for. A failing hook leaves the buffers
    // as they were.
    void LoadIdentity(std::string* name, std::string* company);
    void SaveIdentity(const std::string* name, const std::string* company);

private:
    std::string CallFolderHook(const char* name, bool present);
    void Report(const char* hookName, const std::exception& error);

    platform::Platform& platform_;
    std::unique_ptr<platform::SupportLibrary> library_;
    platform::WindowHandle owner_ = 0;
    bool allowInstallation_ = false;
    bool getSystemFolders_ = false;
    bool getInstallFolders_ = false;
    bool finishDeployment_ = false;
    bool identityHooks_ = false;
    bool componentSelectionLookedUp_ = false;
    bool getComponentSelection_ = false;
};

}  // namespace harbex::session
