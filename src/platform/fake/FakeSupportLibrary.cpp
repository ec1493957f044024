#include "platform/fake/FakeSupportLibrary.h"

#include "common/Errors.h"

namespace harbex::platform::fake {

// Names are matched exactly, including case. An unknown name gives false, just like a hook left
// empty, which is why Require tests the spelling separately.
bool FakeSupportLibrary::HasHook(const std::string& name) const {
    if (name == "AllowInstallation") return static_cast<bool>(allowInstallation);
    if (name == "GetSystemFolders") return static_cast<bool>(getSystemFolders);
    if (name == "GetInstallFolders") return static_cast<bool>(getInstallFolders);
    if (name == "GetComponentSelection") return static_cast<bool>(getComponentSelection);
    if (name == "FinishDeployment") return static_cast<bool>(finishDeployment);
    if (name == "InitIdentity") return static_cast<bool>(initIdentity);
    if (name == "LoadIdentity") return static_cast<bool>(loadIdentity);
    if (name == "SaveIdentity") return static_cast<bool>(saveIdentity);
    return false;
}

namespace {

class LoadedLibrary : public SupportLibrary {
public:
    LoadedLibrary(const FakeSupportLibrary& hooks, std::string path, std::shared_ptr<LibraryLog> log,
                  std::function<void()> onUnload)
        : hooks_(hooks), path_(std::move(path)), log_(std::move(log)), onUnload_(std::move(onUnload)) {
        // The members are used here, not the parameters, because path and log have already been
        // moved from. The log must not be null.
        log_->events.push_back({LibraryEvent::Load, path_});
        ++log_->loaded;
    }
    ~LoadedLibrary() override {
        // The log is brought up to date before onUnload_ runs, so the callback already sees the
        // lowered count.
        log_->events.push_back({LibraryEvent::Unload, path_});
        --log_->loaded;
        if (onUnload_) onUnload_();
    }

    bool HasHook(const std::string& name) override { return hooks_.HasHook(name); }

    int CallAllowInstallation(WindowHandle window) override {
        Require("AllowInstallation");
        return hooks_.allowInstallation(window);
    }

    std::string CallFolderHook(const std::string& name, std::size_t bufferSize) override {
        Require(name);
        std::string text =
            name == "GetSystemFolders" ? hooks_.getSystemFolders(bufferSize) : hooks_.getInstallFolders(bufferSize);
        // What the engine reads back is the buffer up to its first zero; the
        // buffer's last byte always stays zero.
        text = text.substr(0, text.find('\0'));
        if (bufferSize == 0) return {};
        if (text.size() > bufferSize - 1) text.resize(bufferSize - 1);
        return text;
    }

    void CallGetComponentSelection(const std::string& component, bool& selectable, bool& selected,
                                   bool previouslyInstalled) override {
        Require("GetComponentSelection");
        hooks_.getComponentSelection(component, selectable, selected, previouslyInstalled);
    }

    void CallFinishDeployment(const std::string& logPath) override {
        Require("FinishDeployment");
        hooks_.finishDeployment(logPath);
    }

    void CallInitIdentity(const std::string* publisher, const std::string* product,
                          const std::string* version) override {
        Require("InitIdentity");
        hooks_.initIdentity(publisher, product, version);
    }

    void CallLoadIdentity(std::string* name, std::string* company) override {
        Require("LoadIdentity");
        hooks_.loadIdentity(name, company);
        // The hook writes into buffers of a fixed size, read up to the first zero.
        for (std::string* buffer : {name, company}) {
            // The hook receives null pointers unchanged, so either one may still be null here.
            if (!buffer) continue;
            *buffer = buffer->substr(0, buffer->find('\0'));
            if (buffer->size() > kIdentityBufferSize - 1) buffer->resize(kIdentityBufferSize - 1);
        }
    }

    void CallSaveIdentity(const std::string* name, const std::string* company) override {
        Require("SaveIdentity");
        hooks_.saveIdentity(name, company);
    }

private:
    // Tells a misspelt name from a hook that was left empty. It has to run before each callback,
    // as calling an empty std::function would throw std::bad_function_call instead of EHarbex.
    void Require(const std::string& name) {
        if (name != "GetSystemFolders" && name != "GetInstallFolders" && name != "AllowInstallation" &&
            name != "GetComponentSelection" && name != "FinishDeployment" && name != "InitIdentity" &&
            name != "LoadIdentity" && name != "SaveIdentity")
            throw EHarbex("fake support library: unknown hook " + name);
        if (!hooks_.HasHook(name)) throw EHarbex("fake support library: hook " + name + " is not exported");
    }

    // Held by value, so the library can outlive the caller's struct, and hooks assigned there
    // after loading do not reach it.
    FakeSupportLibrary hooks_;
    std::string path_;
    std::shared_ptr<LibraryLog> log_;
    std::function<void()> onUnload_;
};

}  // namespace

std::unique_ptr<SupportLibrary> MakeLoadedLibrary(const FakeSupportLibrary& hooks, std::string path,
                                                  std::shared_ptr<LibraryLog> log, std::function<void()> onUnload) {
    return std::make_unique<LoadedLibrary>(hooks, std::move(path), std::move(log), std::move(onUnload));
}

}  // namespace harbex::platform::fake
