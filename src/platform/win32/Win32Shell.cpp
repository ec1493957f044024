// Shell actions, shell links and the self-registration of libraries.
#include "platform/win32/Win32Api.h"

#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "common/Errors.h"
#include "platform/win32/Hardening.h"
#include "platform/win32/QuietErrors.h"
#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32Parts.h"
#include "platform/win32/Win32ShellItems.h"
#include "platform/win32/WideText.h"

namespace harbex::platform::win32 {

namespace {

// Releases a COM interface when it goes.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_ != nullptr) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // For calls that return an interface through a pointer. It overwrites without releasing, so it
    // is meant for a pointer that is still empty.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }

private:
    T* p_ = nullptr;
};

// CoInitialize for the time of one call; only a successful call is undone.
class ComScope {
public:
    // S_FALSE, for a thread already initialized, is a success too and needs its own
    // CoUninitialize. A thread set to another COM mode gives an error, and then there is nothing
    // to undo.
    ComScope() : result_(CoInitialize(nullptr)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

// Calls a self-registration entry of a library: true only for S_OK, so that
// S_FALSE and other success codes count as failures.
bool CallRegistrationEntry(const std::string& path, const char* entryName) {
    HMODULE module;
    {
        QuietErrors quiet;
        // The library's own folder serves its dependencies; the engine's folder does not.
        module = LoadLibraryExA(path.c_str(), nullptr, OwnFolderLoadFlags());
    }
    if (module == nullptr) return false;
    using Entry = HRESULT(__stdcall*)();
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, entryName)));
    bool ok = entry != nullptr && entry() == S_OK;
    FreeLibrary(module);
    return ok;
}

class Win32Shell final : public Shell {
public:
    void Execute(WindowHandle owner, const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& folder, ShowCommand show) override {
        // Empty texts are passed as null, which ShellExecuteA reads as not given: without a verb
        // it takes the default action for the file. The result is not handed on, so the caller
        // does not learn whether anything started.
        ShellExecuteA(reinterpret_cast<HWND>(owner), verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                      parameters.empty() ? nullptr : parameters.c_str(), folder.empty() ? nullptr : folder.c_str(),
                      show == ShowCommand::Maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    }

    void ExecuteAsUser(WindowHandle owner, const std::string& verb, const std::string& file,
                       const std::string& parameters, const std::string& folder, ShowCommand show) override {
        const int showCommand = show == ShowCommand::Maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        if (RunningElevated() && ShellExecuteAsDesktopUser(verb, file, parameters, folder, showCommand)) return;
        Execute(owner, verb, file, parameters, folder, show);
    }

    void CreateShellLink(const ShellLinkSpec& link) override {
        ComScope com;
        ComPtr<IShellLinkA> shellLink;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(shellLink.Out()))))
            throw EHarbex("Cannot create IShellLink");
        ComPtr<IPersistFile> file;
        if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))))
            throw EHarbex("Cannot create IPersistFile");
        // The property setters only copy into the object; a bad value shows
        // when the link is saved or used, so their results are not checked.
        shellLink->SetArguments(link.arguments.c_str());
        shellLink->SetDescription(link.description.c_str());
        shellLink->SetHotkey(link.hotKey);
        shellLink->SetIconLocation(link.iconFile.c_str(), link.iconIndex);
        shellLink->SetPath(link.target.c_str());
        shellLink->SetShowCmd(link.showCmd);
        shellLink->SetWorkingDirectory(link.workingFolder.c_str());
        WideText path(link.path);
        if (path.size() > MAX_PATH) path.resize(MAX_PATH);
        if (FAILED(file->Save(path.c_str(), TRUE))) throw EHarbex("Cannot save " + link.path);
    }

    bool RegisterServer(const std::string& path) override { return CallRegistrationEntry(path, "DllRegisterServer"); }
    bool UnregisterServer(const std::string& path) override {
        return CallRegistrationEntry(path, "DllUnregisterServer");
    }

    // The same work as RegisterTypeLibraryChecked, with its EHarbex turned into false; the
    // system's message is lost on this way.
    bool RegisterTypeLibrary(const std::string& path) override {
        try {
            RegisterTypeLibraryChecked(path);
            return true;
        } catch (const EHarbex&) {
            return false;
        }
    }

    void RegisterTypeLibraryChecked(const std::string& path) override {
        WideText widePath(path);
        ITypeLib* library = nullptr;
        HRESULT result = LoadTypeLibEx(widePath.c_str(), REGKIND_NONE, &library);
        if (FAILED(result)) throw EHarbex(SystemMessage(static_cast<unsigned long>(result)));
        WideText helpFolder(path.substr(0, path.find_last_of('\\') + 1));
        result = RegisterTypeLib(library, const_cast<wchar_t*>(widePath.c_str()),
                                 helpFolder.empty() ? nullptr : const_cast<wchar_t*>(helpFolder.c_str()));
        library->Release();
        if (FAILED(result)) throw EHarbex(SystemMessage(static_cast<unsigned long>(result)));
    }

    bool UnregisterTypeLibrary(const std::string& path) override {
        WideText widePath(path);
        ITypeLib* library = nullptr;
        if (FAILED(LoadTypeLibEx(widePath.c_str(), REGKIND_NONE, &library))) return false;
        TLIBATTR* attributes = nullptr;
        bool ok = false;
        if (SUCCEEDED(library->GetLibAttr(&attributes))) {
            ok = SUCCEEDED(UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                             attributes->lcid, attributes->syskind));
            library->ReleaseTLibAttr(attributes);
        }
        library->Release();
        return ok;
    }

    ItemLook SmallIcon(const std::string& path, bool open) override { return ShellSmallIcon(path, open); }
    std::uintptr_t SmallSystemImageList() override { return ShellSmallImageList(); }
    bool FolderShared(const std::string& path) override { return ShellFolderShared(path); }
};

}  // namespace

std::unique_ptr<Shell> CreateShell() { return std::make_unique<Win32Shell>(); }

}  // namespace harbex::platform::win32
