// The Win32 backend's scaling under Wine: at 96 dpi every window has the
// place and size the kit gives, and a move to a monitor of another DPI
// (WM_DPICHANGED) lays the form out again at that DPI.
#include <gtest/gtest.h>

#include <windows.h>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// A child window's place in its form's client area.
RECT PlaceOf(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class Win32DpiTest : public ::testing::Test {
protected:
    Win32DpiTest() : backend(GetModuleHandleA(nullptr)), app(backend), form(app) {
        form.SetClientSize(511, 302);
        button = &form.Add<TButton>();
        button->SetCaption("&Install");
        button->SetBounds(49, 126, 200, 29);
        edit = &form.Add<TEdit>();
        edit->SetBounds(7, 190, 498, 21);
        label = &form.Add<TLabel>();
        label->SetAutoSize(false);
        label->SetCaption("Application folder:");
        label->SetBounds(7, 7, 120, 13);
        form.Show();
        Pump();
    }
    HWND Form() const { return ToHwnd(form.Handle()); }
    void MoveToDpi(int dpi) {
        RECT suggested;
        GetWindowRect(Form(), &suggested);
        SendMessageA(Form(), kDpiChanged, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        Pump();
    }

    Win32Backend backend;
    TApplication app;
    TForm form;
    TButton* button = nullptr;
    TEdit* edit = nullptr;
    TLabel* label = nullptr;
};

TEST_F(Win32DpiTest, ControlsTakeTheirPlaceInPixelsAtTheWindowsDpi) {
    ASSERT_EQ(backend.SystemDpi(), 96) << "the test prefix runs at 96 dpi";
    struct Case {
        int dpi;
        SIZE client;
        RECT button, edit, label;
    };
    // Edges are scaled, as the system rounds them (MulDiv).
    const Case cases[] = {
        {96, {511, 302}, {49, 126, 249, 155}, {7, 190, 505, 211}, {7, 7, 127, 20}},
        {144, {767, 453}, {74, 189, 374, 233}, {11, 285, 758, 317}, {11, 11, 191, 30}},
        {192, {1022, 604}, {98, 252, 498, 310}, {14, 380, 1010, 422}, {14, 14, 254, 40}},
        {120, {639, 378}, {61, 158, 311, 194}, {9, 238, 631, 264}, {9, 9, 159, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        if (c.dpi != 96) MoveToDpi(c.dpi);
        RECT client;
        GetClientRect(Form(), &client);
        EXPECT_EQ(client.right, c.client.cx);
        EXPECT_EQ(client.bottom, c.client.cy);
        for (auto [control, want] :
             {std::pair{static_cast<TControl*>(button), c.button}, std::pair{static_cast<TControl*>(edit), c.edit},
              std::pair{static_cast<TControl*>(label), c.label}}) {
            const RECT got = PlaceOf(ToHwnd(control->Handle()));
            EXPECT_TRUE(EqualRect(&got, &want))
                << control->Caption() << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
        }
        // The kit's own units do not move.
        EXPECT_EQ(button->BoundsRect(), (TRect{49, 126, 249, 155}));
        // The font follows: 8 points are 11 pixels high at 96 dpi, 16 at 144.
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(ToHwnd(button->Handle()), WM_GETFONT, 0, 0));
        LOGFONTA info{};
        ASSERT_TRUE(GetObjectA(font, sizeof info, &info));
        EXPECT_EQ(info.lfHeight, -MulDiv(8, c.dpi, 72));
    }
}

TEST_F(Win32DpiTest, AClickAtTheScaledPlaceReachesTheControlInTheKitsUnits) {
    MoveToDpi(192);
    TControl* seen = nullptr;
    int x = -1, y = -1;
    label->OnMouseDown = [&](TMouseButton, TShiftState, int atX, int atY) {
        seen = label;
        x = atX;
        y = atY;
    };
    HWND window = ToHwnd(label->Handle());
    // 20 by 10 pixels into the label at 192 dpi are 10 by 5 of the kit's.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
    EXPECT_EQ(seen, label);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 5);
}

}  // namespace
}  // namespace harbex::ui::win32
