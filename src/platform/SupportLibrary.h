// A package's support library, loaded, and its hooks.
#pragma once

#include <cstddef>
#include <string>

#include "platform/WindowHandle.h"

namespace harbex::platform {

// A loaded support library. Hook calls follow the standard calling
// convention; an error raised inside a hook comes back as EHarbex.
class SupportLibrary {
public:
    virtual ~SupportLibrary() = default;
    virtual bool HasHook(const std::string& name) = 0;
    // AllowInstallation(window) -> int
    virtual int CallAllowInstallation(WindowHandle window) = 0;
    // GetSystemFolders/GetInstallFolders(buffer, size): fills a zero-filled buffer
    virtual std::string CallFolderHook(const std::string& name, std::size_t bufferSize) = 0;
    // GetComponentSelection(name, &selectable, &selected, previouslyInstalled)
    virtual void CallGetComponentSelection(const std::string& component, bool& selectable, bool& selected,
                                           bool previouslyInstalled) = 0;
    // FinishDeployment(logPath)
    virtual void CallFinishDeployment(const std::string& logPath) = 0;

    // The identity hooks. A null pointer stands for a null argument: an
    // empty text for InitIdentity, a value not asked for in the others.
    // InitIdentity(publisher, product, version)
    virtual void CallInitIdentity(const std::string* publisher, const std::string* product,
                                  const std::string* version) = 0;
    // LoadIdentity(nameBuffer, companyBuffer): each a buffer of
    // kIdentityBufferSize bytes holding the current text, which the hook
    // may overwrite; read back up to its first zero.
    virtual void CallLoadIdentity(std::string* name, std::string* company) = 0;
    // SaveIdentity(nameBuffer, companyBuffer)
    virtual void CallSaveIdentity(const std::string* name, const std::string* company) = 0;
};

// The identity values' buffers: 255 characters and a terminating zero.
inline constexpr std::size_t kIdentityBufferSize = 256;

}  // namespace harbex::platform
