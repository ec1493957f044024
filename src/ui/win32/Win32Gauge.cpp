/*
 * Draws the gauge in a memory bitmap and copies the finished picture to the window in one step, so
 * no half-drawn state shows. GaugeProc answers WM_PAINT by finding the gauge through the peer
 * attached to the window; PaintGauge then reads its colours, font and percentage afresh, and
 * nothing is kept from one paint to the next.
 */
#include "ui/win32/Win32Gauge.h"

#include "ui/Gauge.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/Win32ControlPeer.h"

namespace harbex::ui::win32 {
namespace {

void PaintGauge(HWND hwnd, HDC dc, const TGauge& gauge, Win32Backend& backend) {
    RECT client;
    GetClientRect(hwnd, &client);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);

    COLORREF fore = backend.ColorToRGB(gauge.ForeColor()), back = backend.ColorToRGB(gauge.BackColor());
    HBRUSH backBrush = CreateSolidBrush(back), foreBrush = CreateSolidBrush(fore);
    FillRect(memory, &client, backBrush);
    // Integer division rounds down: 42 percent of a client 155 pixels wide gives 6510 / 100 = 65.
    int barWidth = client.right * gauge.PercentDone() / 100;
    RECT bar{0, 0, barWidth, client.bottom};
    FillRect(memory, &bar, foreBrush);

    // The text in the bar's colour over the background and in the
    // background's colour over the bar, so it reads on both.
    std::string text = gauge.PercentText();
    HGDIOBJ oldFont = SelectObject(memory, backend.Font(gauge.Font(), backend.WindowDpi(hwnd)));
    SetBkMode(memory, TRANSPARENT);
    RECT rest{barWidth, 0, client.right, client.bottom};
    int saved = SaveDC(memory);
    IntersectClipRect(memory, rest.left, rest.top, rest.right, rest.bottom);
    SetTextColor(memory, fore);
    DrawTextA(memory, text.c_str(), int(text.size()), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RestoreDC(memory, saved);
    // The first clip has to be gone by now, as clipping to the bar inside it would leave nothing.
    // Both draws centre in the whole client area, so the halves of a glyph cut by the bar's edge
    // line up.
    saved = SaveDC(memory);
    IntersectClipRect(memory, bar.left, bar.top, bar.right, bar.bottom);
    SetTextColor(memory, back);
    DrawTextA(memory, text.c_str(), int(text.size()), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RestoreDC(memory, saved);
    SelectObject(memory, oldFont);

    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    DeleteObject(backBrush);
    DeleteObject(foreBrush);
    // A bitmap cannot be deleted while a DC holds it.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace

LRESULT CALLBACK GaugeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Non-zero reports the background as erased; PaintGauge covers the whole client area
        // itself.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            // The peer is attached right after creation; until then there is
            // nothing to show.
            auto* peer = Win32ControlPeer::FromWindow(hwnd);
            if (peer) {
                PaintGauge(hwnd, dc, static_cast<TGauge&>(peer->Control()), peer->Backend());
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace harbex::ui::win32
