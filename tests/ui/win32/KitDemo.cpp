// A form laid out like the setup window's welcome screen, to look at the
// kit's Win32 backend: gradient, transparent labels, links, the button
// stack, the hint area and a gauge.
#include "controls/URLLabel.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "ui/Label.h"
#include "ui/PaintGradient.h"
#include "ui/win32/Win32Backend.h"

using namespace harbex;
using namespace harbex::ui;

namespace {

// Takes the place of the system's shell, so that a click on a link only shows what would be
// opened. The other operations do nothing or report failure or an empty result.
class DemoShell : public platform::Shell {
public:
    void Execute(platform::WindowHandle owner, const std::string&, const std::string& file, const std::string&,
                 const std::string&, platform::ShowCommand) override {
        MessageBoxA(reinterpret_cast<HWND>(owner), file.c_str(), "Would open", MB_OK);
    }
    void ExecuteAsUser(platform::WindowHandle owner, const std::string& verb, const std::string& file,
                       const std::string& parameters, const std::string& folder, platform::ShowCommand show) override {
        Execute(owner, verb, file, parameters, folder, show);
    }
    void CreateShellLink(const platform::ShellLinkSpec&) override {}
    bool RegisterServer(const std::string&) override { return false; }
    bool UnregisterServer(const std::string&) override { return false; }
    bool RegisterTypeLibrary(const std::string&) override { return false; }
    bool UnregisterTypeLibrary(const std::string&) override { return false; }
    ItemLook SmallIcon(const std::string&, bool) override { return {}; }
    std::uintptr_t SmallSystemImageList() override { return 0; }
    bool FolderShared(const std::string&) override { return false; }
};

// Adds a label whose 0 by 0 size is only a start: auto-sizing fits it to the caption. Callers
// place the next label by the Right() or Bottom() of the one returned, so the caption must be set
// before they ask.
TLabel& AddInfoLabel(TForm& form, int left, int top, const std::string& text) {
    auto& label = form.Add<TLabel>();
    label.SetTransparent(true);
    label.SetShowAccelChar(false);
    label.SetBounds(left, top, 0, 0);
    label.SetCaption(text);
    return label;
}

// Like AddInfoLabel, but opens url through the shell. Accelerators are off so that the ampersand
// in "Smith & Sons" shows as a character instead of underlining the next one.
TLabel& AddLinkLabel(TForm& form, platform::Shell& shell, int left, int top, const std::string& text,
                     const std::string& url) {
    auto& link = form.Add<controls::TURLLabel>(shell);
    link.SetTransparent(true);
    link.SetShowAccelChar(false);
    link.SetBounds(left, top, 0, 0);
    link.SetCaption(text);
    link.SetURL(url);
    // The carriage return puts the address on a second line of the hint area.
    link.SetHint(text + "\r" + url);
    // A copy of the form's font, so blue and underline stay with this link.
    TFont font = form.Font();
    font.color = clBlue;
    font.style = fsUnderline;
    link.SetFont(font);
    return link;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Order matters here: the form is built on app and app on backend, and locals go in reverse
    // order, so the form goes first and the shell outlives the links that were given it.
    win32::Win32Backend backend(instance);
    TApplication app(backend);
    DemoShell shell;
    TForm form(app);
    form.SetClientSize(511, 302);
    form.OnPaint = [&](TCanvas& canvas) {
        ui::PaintGradient(canvas, clBtnHighlight, clBtnShadow, form.Height(), form.Width());
    };

    TLabel& first = AddInfoLabel(form, 7, 7, "Welcome to ");
    TLabel& publisher = AddLinkLabel(form, shell, first.Right(), 7, "Smith & Sons", "http://www.example.com/");
    // The gap between the two links is measured, not written into a caption, where the blank would
    // be underlined as part of a link.
    int blank = backend.MeasureText(form.Font(), " ", {}).cx;
    TLabel& product =
        AddLinkLabel(form, shell, publisher.Right() + blank, 7, "Harbex Demo 2.1", "http://www.example.com/demo");
    AddInfoLabel(form, product.Right(), 7, " setup.");
    TLabel& second = AddInfoLabel(form, 7, first.Bottom(), "Released on Friday, 3 May 2024 ");
    AddInfoLabel(form, 7, second.Bottom(), "A demonstration of the window kit.");

    auto& hint = form.Add<TLabel>();
    // A fixed size, so that long hints wrap inside the area instead of resizing the label.
    hint.SetAutoSize(false);
    hint.SetTransparent(true);
    hint.SetWordWrap(true);
    hint.SetBounds(259, 126, 246, 134);
    app.OnHint = [&] { hint.SetCaption(app.Hint()); };

    const char* captions[] = {"&Install", "Show &readme", "&Components", "&Advanced", "E&xit"};
    const char* hints[] = {"Installs Smith & Sons Harbex Demo 2.1 on this computer.", "Shows the readme file.",
                           "Choose the components to install.", "Choose folders and file types.", "Leaves the setup."};
    TButton* install = nullptr;
    TButton* exit = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto& button = form.Add<TButton>();
        // Buttons 29 high every 35 pixels leave gaps of 6: the tops are 126, 161, 196, 231 and
        // 266, and the last ends at 295, inside the client height of 302.
        button.SetBounds(49, 126 + 35 * i, 200, 29);
        button.SetCaption(captions[i]);
        button.SetHint(hints[i]);
        button.SetTabOrder(i);
        // The first button stays in install, while exit is overwritten each round and ends as the
        // last one.
        if (!install) install = &button;
        exit = &button;
    }
    install->SetDefault(true);
    exit->OnClick = [&] { form.PostClose(); };
    exit->SetCancel(true);

    auto& gauge = form.Add<TGauge>();
    gauge.SetBounds(259, 268, 246, 20);
    gauge.SetForeColor(clActiveCaption);
    gauge.SetBackColor(clWindow);
    gauge.SetProgress(42);

    form.SetCaption("Smith & Sons Harbex Demo 2.1 Setup");
    app.SetTitle(form.Caption());
    // Runs until the form closes. The handlers above hold references to locals of this function,
    // which stay alive as long as the loop runs.
    app.Run(form);
    return 0;
}
