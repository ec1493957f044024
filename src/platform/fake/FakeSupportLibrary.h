// A support library for tests: C++ stand-ins for the hooks a package's
// library may export. A hook left empty counts as not exported; a hook may
// throw EHarbex to stand for an error raised inside the library.
#pragma once

#include "platform/Platform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace harbex::platform::fake {

struct FakeSupportLibrary {
    std::function<int(WindowHandle)> allowInstallation;
    // Return the text the hook writes into its buffer (cut to the buffer's size).
    std::function<std::string(std::size_t bufferSize)> getSystemFolders;
    std::function<std::string(std::size_t bufferSize)> getInstallFolders;
    std::function<void(const std::string& component, bool& selectable, bool& selected, bool previouslyInstalled)>
        getComponentSelection;
    std::function<void(const std::string& logPath)> finishDeployment;
    // Null pointers as the engine passes them; LoadIdentity's buffers may
    // be changed (the fake cuts them to 255 characters afterwards).
    std::function<void(const std::string* publisher, const std::string* product, const std::string* version)>
        initIdentity;
    std::function<void(std::string* name, std::string* company)> loadIdentity;
    std::function<void(const std::string* name, const std::string* company)> saveIdentity;

    bool HasHook(const std::string& name) const;
};

struct LibraryEvent {
    enum Kind { Load, Unload } kind;
    std::string path;
};

// What happened to libraries, shared with the loaded objects so that an
// unload is recorded even after the platform is gone.
struct LibraryLog {
    std::vector<LibraryEvent> events;
    int loaded = 0;  // currently loaded
};

// The loaded object: its destruction is the unload.
std::unique_ptr<SupportLibrary> MakeLoadedLibrary(const FakeSupportLibrary& hooks, std::string path,
                                                  std::shared_ptr<LibraryLog> log, std::function<void()> onUnload);

}  // namespace harbex::platform::fake
