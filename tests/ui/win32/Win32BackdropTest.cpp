// The backdrop under Wine: a transparent picture drawn on its gradient, read
// back pixel by pixel, and a click on it when another window covers the
// window in front of it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Image.h"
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

void Settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        Sleep(50);
        Pump();
    }
}

void Put16(std::vector<char>& out, unsigned value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}
void Put32(std::vector<char>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A 24-bit bitmap file of 8 × 8 pixels: green all round (the bottom-left
// pixel gives the transparent colour), a blue 4 × 4 square in the middle.
std::string WritePicture(const std::string& name) {
    const int size = 8, stride = 24;  // 8 × 3 bytes, already a multiple of 4
    std::vector<char> bytes{'B', 'M'};
    Put32(bytes, 54 + stride * size);
    Put32(bytes, 0);
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, size);
    Put32(bytes, size);
    Put16(bytes, 1);
    Put16(bytes, 24);
    for (int i = 0; i < 6; ++i) Put32(bytes, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool square = x >= 2 && x < 6 && y >= 2 && y < 6;
            bytes.push_back(char(square ? 0xFF : 0x00));  // blue
            bytes.push_back(char(square ? 0x00 : 0xFF));  // green
            bytes.push_back(char(0x00));                  // red
        }
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

class Win32BackdropTest : public ::testing::Test {
protected:
    Win32BackdropTest() : backend(GetModuleHandleA(nullptr)), app(backend), front(app), backdrop(app) {
        front.SetClientSize(300, 200);
        front.SetCaption("Front");
        backdrop.SetBorderStyle(TBorderStyle::None);
        backdrop.SetPosition(TPosition::Designed);
        backdrop.SetBounds(0, 0, 1024, 768);
        backdrop.SetBackdropOf(&front);
        backdrop.OnPaint = [this](TCanvas& canvas) {
            canvas.FillNoOutline({0, 0, backdrop.Width(), backdrop.Height()}, MakeColor(255, 0, 0));
        };
        image = &backdrop.Add<TImage>();
        image->SetBounds(21, 21, 8, 8);
        image->SetAutoSize(true);
    }

    HWND Back() const { return ToHwnd(backdrop.Handle()); }
    HWND Front() const { return ToHwnd(front.Handle()); }

    // The backdrop's pixel at a client point, as the screen shows it.
    COLORREF PixelAt(int x, int y) {
        HDC dc = GetDC(Back());
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(Back(), dc);
        return colour;
    }

    Win32Backend backend;
    TApplication app;
    TForm front;
    TForm backdrop;
    TImage* image = nullptr;
};

TEST_F(Win32BackdropTest, ATransparentPictureLetsTheBackgroundShowThroughItsKeyColour) {
    image->LoadFromFile(WritePicture("harbex-backdrop-picture.bmp"));
    struct Case {
        bool transparent;
        COLORREF border;  // where the picture has its key colour
    } cases[] = {{false, RGB(0, 255, 0)}, {true, RGB(255, 0, 0)}};
    backdrop.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparent ? "transparent" : "opaque");
        image->SetTransparent(c.transparent);
        backdrop.Update();
        Pump();
        EXPECT_EQ(PixelAt(500, 500), RGB(255, 0, 0));  // the backdrop's own paint
        EXPECT_EQ(PixelAt(21, 21), c.border);
        EXPECT_EQ(PixelAt(28, 28), c.border);
        EXPECT_EQ(PixelAt(24, 24), RGB(0, 0, 255));  // the picture itself
    }
}

TEST_F(Win32BackdropTest, AClickOnTheBackdropBringsTheCoveredFrontWindowForward) {
    front.Show();
    backdrop.Show();
    Settle(25);  // the backdrop's first second, when it restacks itself
    // Another program's window over the front one, and active.
    HWND cover = CreateWindowExA(0, "STATIC", "cover", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 600, 400, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(cover);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(cover);
    SetActiveWindow(cover);
    Settle(5);
    auto above = [](HWND hwnd, HWND other) {
        for (HWND h = GetWindow(other, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
            if (h == hwnd) return true;
        return false;
    };
    ASSERT_TRUE(above(cover, Front()));

    // What the system sends for a click on the backdrop's uncovered part.
    EXPECT_EQ(SendMessageA(Back(), WM_MOUSEACTIVATE, WPARAM(Back()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    Settle(5);
    EXPECT_TRUE(above(Front(), cover));
    EXPECT_TRUE(above(Front(), Back()));
    EXPECT_EQ(GetActiveWindow(), Front());
    DestroyWindow(cover);
}

}  // namespace
}  // namespace harbex::ui::win32
