// The Win32 backend under Wine: real windows, their texts, places, styles,
// keyboard and mouse. Needs an X display (DISPLAY set, or the Wine
// fixture's).
#include <gtest/gtest.h>

#include "controls/URLLabel.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "ui/Label.h"
#include "ui/PaintGradient.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

// Records what would be opened, so that a test can check it without starting a program.
// ExecuteAsUser goes through Execute and lands in the same list.
class NoShell : public platform::Shell {
public:
    void Execute(platform::WindowHandle, const std::string& verb, const std::string& file, const std::string&,
                 const std::string&, platform::ShowCommand) override {
        opened.push_back(verb + " " + file);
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
    // One entry for each call in call order, the verb and the file with a blank between them.
    std::vector<std::string> opened;
};

// Reads at most 255 characters; a longer text comes back cut. The zeroed buffer gives an empty
// string when there is nothing to read.
std::string TextOf(HWND hwnd) {
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

std::string ClassOf(HWND hwnd) {
    char buffer[64] = {};
    GetClassNameA(hwnd, buffer, sizeof buffer);
    return buffer;
}

// Empties the queue without waiting for more, so that posted messages take effect before a test
// goes on.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The welcome screen's layout on a gradient.
class Win32BackendTest : public ::testing::Test {
protected:
    // Builds and shows the form, so that each test starts with real windows. The tests rely on the
    // button numbers: 0 is the default button, 1 is hidden, 3 is disabled and has a hint, and 4 is
    // the cancel button.
    Win32BackendTest() : backend(GetModuleHandleA(nullptr)), app(backend), form(app) {
        form.SetClientSize(511, 302);
        form.SetCaption("Harbex Setup");
        form.OnPaint = [this](TCanvas& canvas) {
            ui::PaintGradient(canvas, MakeColor(255, 255, 255), MakeColor(0, 0, 128), form.Height(), form.Width());
        };
        welcome = &form.Add<TLabel>();
        welcome->SetTransparent(true);
        welcome->SetBounds(7, 7, 0, 0);
        // The five trailing blanks are needed: the gradient test reads a pixel there, and the font
        // test measures all 15 characters.
        welcome->SetCaption("Welcome to     ");
        const char* captions[] = {"&Install", "Readme", "Components", "Advanced", "Exit"};
        for (int i = 0; i < 5; ++i) {
            auto& button = form.Add<TButton>();
            button.SetBounds(49, 126 + 35 * i, 200, 29);
            button.SetCaption(captions[i]);
            button.SetTabOrder(i);
            // i is captured by value, since the handler runs long after the loop variable is gone.
            button.OnClick = [this, i] { clicks.push_back(i); };
            buttons.push_back(&button);
        }
        buttons[0]->SetDefault(true);
        buttons[4]->SetCancel(true);
        buttons[3]->SetEnabled(false);
        // The part after the bar is the one the hint test expects from app.Hint().
        buttons[3]->SetHint("Advanced|Choose folders and file types");
        buttons[1]->Hide();
        gauge = &form.Add<TGauge>();
        gauge->SetBounds(259, 270, 246, 20);
        gauge->SetProgress(50);
        form.Show();
        Pump();
    }

    HWND Form() const { return ToHwnd(form.Handle()); }
    HWND Of(const TControl& control) const { return ToHwnd(control.Handle()); }
    // The control's outer rectangle in the form's client coordinates, the ones SetBounds takes.
    // MapWindowPoints treats the RECT as two points, hence the count of 2.
    RECT PlaceOf(const TControl& control) const {
        RECT rect;
        GetWindowRect(Of(control), &rect);
        MapWindowPoints(nullptr, Form(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // Gives a key press to the focused window as a dialog's message loop would: IsDialogMessage
    // gets it first for Tab, Enter and Escape, and only a key it leaves is dispatched. The message
    // doesn't pass through the queue, so some window must already have the focus.
    void Key(WPARAM key) {
        MSG message{GetFocus(), WM_KEYDOWN, key, 0, 0, {0, 0}};
        if (!IsDialogMessageA(Form(), &message)) DispatchMessageA(&message);
        Pump();
    }

    Win32Backend backend;
    TApplication app;
    TForm form;
    TLabel* welcome = nullptr;
    std::vector<TButton*> buttons;
    TGauge* gauge = nullptr;
    // The numbers of the buttons clicked, in order.
    std::vector<int> clicks;
};

TEST_F(Win32BackendTest, ClientAreaIsExactlyTheSizeAsked) {
    RECT client, outer;
    GetClientRect(Form(), &client);
    GetWindowRect(Form(), &outer);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, 511);
    EXPECT_EQ(client.bottom, 302);
    // Width() and Height() of the form are the outer size, borders and caption included, unlike
    // the size given to SetClientSize.
    EXPECT_EQ(outer.right - outer.left, form.Width());
    EXPECT_EQ(outer.bottom - outer.top, form.Height());
    EXPECT_EQ(TextOf(Form()), "Harbex Setup");
    EXPECT_FALSE(GetWindowLongA(Form(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME));
}

TEST_F(Win32BackendTest, ControlsAreChildWindowsWithTextPlaceAndState) {
    for (int i = 0; i < 5; ++i) {
        HWND button = Of(*buttons[i]);
        ASSERT_EQ(GetParent(button), Form());
        EXPECT_EQ(ClassOf(button), "Button");
        EXPECT_EQ(TextOf(button), buttons[i]->Caption());
        // Button 2, for example, has its top at 126 + 70 = 196.
        RECT place = PlaceOf(*buttons[i]);
        EXPECT_EQ(place.left, 49);
        EXPECT_EQ(place.top, 126 + 35 * i);
        EXPECT_EQ(place.right - place.left, 200);
        EXPECT_EQ(place.bottom - place.top, 29);
        EXPECT_EQ(IsWindowVisible(button) != 0, i != 1) << i;
        EXPECT_EQ(IsWindowEnabled(button) != 0, i != 3) << i;
        // The button type is a number in the low bits of the style, not a set of flags, so it is
        // masked out and compared whole.
        LONG type = GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK;
        EXPECT_EQ(type, i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) << i;
    }
    EXPECT_EQ(ClassOf(Of(*welcome)), "Static");
    EXPECT_EQ(TextOf(Of(*welcome)), "Welcome to     ");
    EXPECT_TRUE(IsWindowVisible(Of(*welcome)));
    EXPECT_EQ(TextOf(Of(*gauge)), "50%");
    gauge->SetProgress(75);
    EXPECT_EQ(TextOf(Of(*gauge)), "75%");
}

TEST_F(Win32BackendTest, AutoSizedLabelMeasuresWithItsRealFont) {
    HWND label = Of(*welcome);
    // Asks the window itself for its font, so that the test measures independently of the kit's
    // own measuring.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(label);
    // A fresh device context has the system font selected. Without this the extent would be that
    // of another font; the old one is put back before the release.
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent;
    GetTextExtentPoint32A(dc, "Welcome to     ", 15, &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    RECT place = PlaceOf(*welcome);
    EXPECT_EQ(welcome->Width(), extent.cx);
    EXPECT_EQ(welcome->Height(), extent.cy);
    EXPECT_EQ(place.right - place.left, extent.cx);

    welcome->SetCaption("Welcome to the setup of a product with a longer name");
    // The window must follow the new caption at once, without a pump in between.
    place = PlaceOf(*welcome);
    EXPECT_EQ(place.right - place.left, welcome->Width());
    EXPECT_GT(welcome->Width(), extent.cx);
    EXPECT_EQ(TextOf(Of(*welcome)), welcome->Caption());
}

TEST_F(Win32BackendTest, LabelsLetTheGradientShowThrough) {
    // The form has to be painted before its pixels are read.
    form.Update();
    HDC dc = GetDC(Form());
    // The trailing blanks of the label: no text there, only the first band.
    RECT place = PlaceOf(*welcome);
    // Both points are on the same pixel row, and the gradient changes only from top to bottom, so
    // a transparent label shows the same colour as the bare form at x = 300.
    COLORREF underLabel = GetPixel(dc, place.right - 2, place.top + 1);
    COLORREF band = GetPixel(dc, 300, place.top + 1);
    ReleaseDC(Form(), dc);
    EXPECT_EQ(underLabel, band);
    // Rules out a label and form that are both filled with the plain button colour.
    EXPECT_NE(underLabel, GetSysColor(COLOR_BTNFACE));
}

TEST_F(Win32BackendTest, EnterTabAndEscapeWorkTheButtons) {
    // Activation reaches the form through the X server, later on a busy
    // machine than the first pump: wait for it, a little while at most.
    for (int i = 0; i < 300 && GetFocus() == nullptr; ++i) {
        // Waits 10 ms at most and wakes early when a message arrives, so the 300 rounds last about
        // three seconds at the longest.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    EXPECT_EQ(GetFocus(), Of(*buttons[0]));
    Key(VK_RETURN);
    Key(VK_TAB);  // skips the hidden Readme and the disabled Advanced
    EXPECT_EQ(GetFocus(), Of(*buttons[2]));
    // The default style moves with the focus, so the next Enter clicks button 2 and no longer
    // button 0.
    EXPECT_EQ(GetWindowLongA(Of(*buttons[2]), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongA(Of(*buttons[0]), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    Key(VK_RETURN);
    // Escape clicks the cancel button, number 4, though the focus is on button 2.
    Key(VK_ESCAPE);
    EXPECT_EQ(clicks, (std::vector<int>{0, 2, 4}));
}

TEST_F(Win32BackendTest, MouseOverAControlRaisesItsHint) {
    std::vector<std::string> hints;
    app.OnHint = [&] { hints.push_back(app.Hint()); };
    buttons[0]->SetHint("Installs the product");
    // The point is in the button's own client coordinates; the one sent to the form below is in
    // the form's. That is y = 236, inside button 3, which starts at 231.
    SendMessageA(Of(*buttons[0]), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // A disabled button takes no mouse input; the form finds it under the pointer.
    SendMessageA(Form(), WM_MOUSEMOVE, 0, MAKELPARAM(60, 126 + 3 * 35 + 5));
    // Button 2 has no hint, so moving onto it is expected to report an empty one, which clears the
    // text shown before.
    SendMessageA(Of(*buttons[2]), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(hints, (std::vector<std::string>{"Installs the product", "Choose folders and file types", ""}));
}

TEST_F(Win32BackendTest, LinkLabelOpensOnPressAndReleaseInside) {
    NoShell shell;
    auto& link = form.Add<controls::TURLLabel>(shell);
    link.SetTransparent(true);
    link.SetBounds(7, 40, 0, 0);
    link.SetCaption("Ulverin");
    link.SetURL("http://www.ulverin.com/");
    // The form is already shown, so the link added to it has its window by now.
    HWND hwnd = Of(link);
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // The capture brings the release to the label even when the pointer has left it, which the
    // second press below depends on.
    EXPECT_EQ(GetCapture(), hwnd);
    EXPECT_EQ(link.Font().color, clRed);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // x = -20 is left of the label, so this second press opens nothing and the list keeps its
    // single entry.
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(-20, 2));  // dragged off first
    EXPECT_EQ(shell.opened, std::vector<std::string>{"open http://www.ulverin.com/"});
    EXPECT_NE(GetCapture(), hwnd);
}

TEST_F(Win32BackendTest, PostedCloseEndsTheMessageLoop) {
    // Replaces the click recorder set in the constructor.
    buttons[4]->OnClick = [this] { form.PostClose(); };
    // The notification a button sends its parent when clicked: the control's id and BN_CLICKED in
    // one parameter, its window in the other. Being posted, it waits in the queue until Run
    // fetches it.
    PostMessageA(Form(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Of(*buttons[4])), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Of(*buttons[4])));
    // Returns only when the loop ends, so the checks below are reached only if the close worked.
    app.Run(form);
    EXPECT_TRUE(form.Closed());
    EXPECT_FALSE(IsWindowVisible(Form()));
}

// A memo that scrolls sideways keeps each line on one line of the control,
// however long: a wrapped line would read as two.
TEST_F(Win32BackendTest, MemoWithHorizontalScrollBarDoesNotWrap) {
    auto& memo = form.Add<TMemo>();
    memo.SetBounds(7, 7, 120, 60);
    // At 52 characters the line is far too wide for a memo of 120 pixels.
    const std::string longLine = "C:\\Program Files\\Product\\a rather long file name.txt";
    memo.SetLines({longLine, longLine});
    Pump();
    // The control counts lines as displayed, so two wrapped lines give more than 2.
    EXPECT_GT(SendMessageA(Of(memo), EM_GETLINECOUNT, 0, 0), 2);
    memo.SetHorizontalScrollBar(true);
    Pump();
    // Of(memo) is asked again for each check rather than kept, so the checks look at the memo's
    // present window even if the change of scroll bar gave it a new one.
    EXPECT_EQ(SendMessageA(Of(memo), EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_TRUE(GetWindowLongA(Of(memo), GWL_STYLE) & WS_HSCROLL);
    // Both lines and the break between them come to 106 characters, within what TextOf can read.
    EXPECT_EQ(TextOf(Of(memo)), longLine + "\r\n" + longLine);
    EXPECT_TRUE(IsWindowVisible(Of(memo)));
}

}  // namespace
}  // namespace harbex::ui::win32
