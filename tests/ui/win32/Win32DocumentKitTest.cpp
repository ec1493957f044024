// The Win32 backend's rich-text view, backdrop forms and label
// accelerators under Wine.
#include <gtest/gtest.h>

#include <richedit.h>

#include <cstdio>
#include <fstream>

#include "common/Errors.h"
#include "ui/Application.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/RichView.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

// Drives the Win32 backend with real windows and checks the result from outside, by asking the
// controls through window messages and style bits. A fixture builds the backend, the application
// and a shown form holding a read-only rich view; tests call the toolkit's methods and compare
// them with what the controls report. No application loop runs here, so the tests themselves empty
// the message queue after steps whose effects may be posted rather than sent.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::string WriteTemp(const std::string& name, const std::string& content) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // GetTempPathA ends its result with a backslash, so the name is joined without a separator.
    std::string path = std::string(folder) + name;
    // Binary mode keeps "\r\n" as given; text mode would write "\r\r\n". The temporary stream
    // closes at the end of this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// The order of the members matters: the application is built on the backend and the form on the
// application, and destruction runs the other way round.
class Win32DocumentKitTest : public ::testing::Test {
protected:
    Win32DocumentKitTest() : backend(GetModuleHandleA(nullptr)), app(backend), form(app) {
        form.SetClientSize(511, 302);
        view = &form.Add<TRichView>();
        view->SetBounds(7, 7, 498, 238);
        view->SetReadOnly(true);
        view->SetVerticalScrollBar(true);
        form.Show();
        Pump();
    }
    HWND ViewWindow() const { return ToHwnd(view->Handle()); }

    // The character format at a character position, as the control reports it.
    CHARFORMATA FormatAt(int position) {
        // Selects exactly one character, because the format is read from the selection. The
        // caller's previous selection is lost.
        SendMessageA(ViewWindow(), EM_SETSEL, position, position + 1);
        CHARFORMATA format{};
        // The control tells the versions of this structure apart by its size, so it must be set
        // before the message is sent.
        format.cbSize = sizeof format;
        SendMessageA(ViewWindow(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }

    Win32Backend backend;
    TApplication app;
    TForm form;
    TRichView* view = nullptr;
};

TEST_F(Win32DocumentKitTest, RichTextKeepsItsFormattingAndPlainTextIsShownAsItIs) {
    char name[MAX_PATH];
    GetClassNameA(ViewWindow(), name, sizeof name);
    EXPECT_STREQ(name, "RichEdit20A");
    EXPECT_TRUE(GetWindowLongA(ViewWindow(), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongA(ViewWindow(), GWL_STYLE) & WS_VSCROLL);

    std::string rtf = WriteTemp("hbx-kit-licence.rtf",
                                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Terms\\par {\\b Bold} words\\par}");
    view->LoadFromFile(rtf);
    EXPECT_TRUE(view->RichText());
    EXPECT_EQ(view->Lines(), (std::vector<std::string>{"Terms", "Bold words"}));
    // "Terms\r" then "Bold": the rich edit counts a paragraph end as one character.
    CHARFORMATA bold = FormatAt(6);
    EXPECT_TRUE((bold.dwMask & CFM_BOLD) && (bold.dwEffects & CFE_BOLD));
    CHARFORMATA plain = FormatAt(1);
    EXPECT_FALSE(plain.dwEffects & CFE_BOLD);

    // Starts with a brace as RTF does, but without "\rtf", so it has to appear literally. The
    // final "\r\n" must not add a third, empty line.
    std::string text = WriteTemp("hbx-kit-licence.txt", "{not rich}\r\nSecond line\r\n");
    view->LoadFromFile(text);
    EXPECT_FALSE(view->RichText());
    EXPECT_EQ(view->Lines(), (std::vector<std::string>{"{not rich}", "Second line"}));
    std::remove(rtf.c_str());
    std::remove(text.c_str());
}

TEST_F(Win32DocumentKitTest, AFileThatCannotBeReadFailsToLoad) {
    try {
        view->LoadFromFile("C:\\no such folder\\licence.rtf");
        FAIL() << "loaded";
    } catch (const EHarbex& error) {
        EXPECT_STREQ(error.what(), "Failed to Load Stream");
    }
}

TEST_F(Win32DocumentKitTest, ALongPlainTextIsLoadedWhole) {
    std::string text;
    // Lines of 31 characters plus the number's digits: 62,000 + 6,890 = 68,890 bytes, more than
    // 65,536, so a 16-bit length would cut the text.
    for (int i = 0; i < 2000; ++i) text += "Line " + std::to_string(i) + " of a long licence text.\r\n";
    std::string path = WriteTemp("hbx-kit-long.txt", text);
    view->LoadFromFile(path);
    // An assertion that ends the test, since back() on an empty list would be undefined.
    ASSERT_EQ(view->Lines().size(), 2000u);
    EXPECT_EQ(view->Lines().back(), "Line 1999 of a long licence text.");
    std::remove(path.c_str());
}

TEST_F(Win32DocumentKitTest, ABackdropStaysBehindItsFrontWindowAndIsNotActivatedByClicks) {
    TForm backdrop(app);
    backdrop.SetBorderStyle(TBorderStyle::None);
    backdrop.SetPosition(TPosition::Designed);
    backdrop.SetBounds(0, 0, 1024, 768);
    backdrop.SetBackdropOf(&form);
    backdrop.Show();  // after the front window, as preparation shows it
    HWND back = ToHwnd(backdrop.Handle());
    HWND front = ToHwnd(form.Handle());
    auto above = [](HWND hwnd, HWND other) {
        // GW_HWNDPREV steps towards the top of the Z order, so meeting hwnd on the way up from
        // other means that it lies above.
        for (HWND h = GetWindow(other, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
            if (h == hwnd) return true;
        return false;
    };
    // Its first second has passed: the order it keeps from now on.
    for (int i = 0; i < 30; ++i) {
        Sleep(50);
        Pump();
    }
    EXPECT_TRUE(above(front, back));
    EXPECT_TRUE(GetWindowLongA(back, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // MA_NOACTIVATE refuses the activation without discarding the click.
    EXPECT_EQ(SendMessageA(back, WM_MOUSEACTIVATE, WPARAM(back), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    // Raised by force, it still stays behind.
    SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (int i = 0; i < 5; ++i) {
        Sleep(50);
        Pump();
    }
    EXPECT_TRUE(above(front, back));
}

TEST_F(Win32DocumentKitTest, AltAndALabelsAcceleratorFocusItsEditBox) {
    auto& edit = form.Add<TEdit>();
    edit.SetBounds(200, 260, 200, 21);
    auto& label = form.Add<TLabel>();
    label.SetCaption("&Name:");
    label.SetBounds(150, 263, 0, 0);
    label.SetFocusControl(&edit);
    // Focus starts elsewhere, so finding it in the edit box later proves that the accelerator
    // moved it.
    view->SetFocus();
    Pump();
    // The caption marks a capital N; the lower-case letter must match as well.
    EXPECT_TRUE(form.DoAccelerator('n'));
    EXPECT_EQ(GetFocus(), ToHwnd(edit.Handle()));
    EXPECT_FALSE(form.DoAccelerator('x'));
}

}  // namespace
}  // namespace harbex::ui::win32
