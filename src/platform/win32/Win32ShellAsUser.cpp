// Starting a document as the user who started the program, without its
// elevation: the desktop's shell (Explorer, which runs unelevated) is asked
// to start it, through its own IShellDispatch2::ShellExecute, so that the
// document's program gets Explorer's rights instead of ours.
#include "platform/win32/Win32Api.h"

#include <exdisp.h>
#include <objbase.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {
namespace {

template <typename T>
class Held {
public:
    Held() = default;
    ~Held() {
        if (p_ != nullptr) p_->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T** Out() { return &p_; }
    void** OutVoid() { return reinterpret_cast<void**>(&p_); }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// A BSTR variant of an ANSI text, freed with the variant.
class TextVariant {
public:
    explicit TextVariant(const std::string& text) {
        VariantInit(&value_);
        const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
        std::vector<wchar_t> wide(length > 0 ? length : 1, L'\0');
        if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
        value_.vt = VT_BSTR;
        value_.bstrVal = SysAllocString(wide.data());
    }
    ~TextVariant() { VariantClear(&value_); }
    TextVariant(const TextVariant&) = delete;
    TextVariant& operator=(const TextVariant&) = delete;
    const VARIANT& Get() const { return value_; }
    BSTR Text() const { return value_.bstrVal; }

private:
    VARIANT value_;
};

// The shell of the desktop's window: Explorer's IShellDispatch2.
bool DesktopShell(Held<IShellDispatch2>& shell) {
    Held<IShellWindows> windows;
    if (FAILED(
            CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.OutVoid())))
        return false;
    VARIANT none;
    VariantInit(&none);
    long window = 0;
    Held<IDispatch> desktop;
    if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.Out()) != S_OK || !desktop)
        return false;
    Held<IServiceProvider> services;
    Held<IShellBrowser> browser;
    Held<IShellView> view;
    Held<IDispatch> background;
    Held<IShellFolderViewDual> folderView;
    Held<IDispatch> application;
    return SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, services.OutVoid())) &&
           SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.OutVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.Out())) &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.OutVoid())) &&
           SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.OutVoid())) &&
           SUCCEEDED(folderView->get_Application(application.Out())) &&
           SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, shell.OutVoid()));
}

}  // namespace

bool ShellExecuteAsDesktopUser(const std::string& verb, const std::string& file, const std::string& parameters,
                               const std::string& folder, int show) {
    const HRESULT init = CoInitialize(nullptr);
    bool started = false;
    {
        Held<IShellDispatch2> shell;
        if (DesktopShell(shell)) {
            const TextVariant fileText(file), parametersText(parameters), folderText(folder), verbText(verb);
            VARIANT showValue;
            VariantInit(&showValue);
            showValue.vt = VT_I4;
            showValue.lVal = show;
            started = SUCCEEDED(shell->ShellExecute(fileText.Text(), parametersText.Get(), folderText.Get(),
                                                    verbText.Get(), showValue));
        }
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return started;
}

}  // namespace harbex::platform::win32
