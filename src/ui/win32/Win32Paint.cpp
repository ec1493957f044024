/*
 * Paints a form's labels and images, which are drawn straight into the DC passed in, and provides
 * the canvas that fills rectangles in the kit's colours. PaintGraphicControls picks the visible
 * controls that meet the area and hands them to PaintLabel or PaintImage, and the latter ends in
 * DrawPicture. Control bounds are in the kit's units and go through DpiScale first, whereas
 * DrawPicture takes pixels. Changes to clip, font, pen or brush are undone before the next control
 * is drawn.
 */
#include "ui/win32/Win32Paint.h"

#include "ui/Image.h"
#include "platform/win32/Hardening.h"
#include "ui/Label.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

using TransparentBltFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

// Looked up, not imported: the 32-bit toolchain's delayed import of a
// function its headers declare as imported from a library calls address 0.
// Null when the system lacks it.
TransparentBltFunction TransparentBltOfSystem() {
    // The lookup runs on the first call and its result is kept, a null one too, so a missing
    // function is not searched for again.
    static const TransparentBltFunction function = [] {
        auto module = static_cast<HMODULE>(platform::win32::LoadSystemLibrary("msimg32.dll"));
        return module ? reinterpret_cast<TransparentBltFunction>(
                            reinterpret_cast<void*>(GetProcAddress(module, "TransparentBlt")))
                      : nullptr;
    }();
    return function;
}

void PaintLabel(HDC dc, Win32Backend& backend, const TLabel& label, DpiScale scale) {
    RECT rect = scale.Rect(label.BoundsRect());
    if (!label.Transparent()) {
        HBRUSH brush = CreateSolidBrush(backend.ColorToRGB(label.Color()));
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    std::string text = label.Caption();
    // Comes after the fill, so an opaque label without a caption still shows its colour.
    if (text.empty()) return;
    // Wrapped text stays clipped to the label; one-line text may run past its edge. Without
    // ShowAccelChar an ampersand is drawn as it is instead of underlining the next letter.
    UINT format =
        DT_EXPANDTABS | (label.WordWrap() ? DT_WORDBREAK : DT_NOCLIP) | (label.ShowAccelChar() ? 0 : DT_NOPREFIX);
    switch (label.Alignment()) {
        case TAlignment::Center: format |= DT_CENTER; break;
        case TAlignment::RightJustify: format |= DT_RIGHT; break;
        default: break;
    }
    HGDIOBJ old = SelectObject(dc, backend.Font(label.Font(), scale.dpi));
    SetBkMode(dc, TRANSPARENT);
    if (label.Enabled()) {
        SetTextColor(dc, backend.ColorToRGB(label.Font().color));
        DrawTextA(dc, text.c_str(), int(text.size()), &rect, format);
    } else {
        // The system's greyed text: a highlight offset by one pixel, then shadow.
        RECT offset = rect;
        OffsetRect(&offset, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), int(text.size()), &offset, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        DrawTextA(dc, text.c_str(), int(text.size()), &rect, format);
    }
    SelectObject(dc, old);
}

void PaintImage(HDC dc, const TImage& image, DpiScale scale) {
    if (image.Picture().Empty()) return;
    // The clip keeps a picture larger than its control inside the bounds. It must be restored, or
    // the controls painted afterwards would be cut to this image.
    int saved = SaveDC(dc);
    RECT clip = scale.Rect(image.BoundsRect());
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    const TPicture& picture = image.Picture();
    DrawPicture(dc, picture, clip.left, clip.top, image.Transparent(), scale(picture.width), scale(picture.height));
    RestoreDC(dc, saved);
}

}  // namespace

void Win32Canvas::FillNoOutline(const TRect& logical, TColor color) {
    const RECT rect = scale_.Rect(logical);
    HBRUSH brush = CreateSolidBrush(backend_.ColorToRGB(color));
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
    // With the null pen, Rectangle leaves out the last column and row: a rectangle from 0,0 to
    // 10,10 fills 9 by 9 pixels.
    Rectangle(dc_, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
    DeleteObject(brush);
}

TColor Win32Canvas::ColorToRGB(TColor color) { return backend_.ColorToRGB(color); }

void DrawPicture(HDC dc, const TPicture& picture, int x, int y, bool transparent, int width, int height) {
    if (!picture.native) return;
    // One missing dimension discards both: a width of 40 with a height of 0 draws the picture at
    // its own size.
    if (width <= 0 || height <= 0) {
        width = picture.width;
        height = picture.height;
    }
    if (picture.kind == TPicture::Kind::Icon) {
        DrawIconEx(dc, x, y, static_cast<HICON>(picture.native.get()), width, height, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, static_cast<HBITMAP>(picture.native.get()));
    auto transparentBlt = transparent ? TransparentBltOfSystem() : nullptr;
    if (transparentBlt) {
        // Read from the unscaled source, so stretching cannot alter the key. Every pixel of
        // exactly this colour is left out, not just those of the background.
        COLORREF key = GetPixel(source, 0, picture.height - 1);
        transparentBlt(dc, x, y, width, height, source, 0, 0, picture.width, picture.height, key);
    } else if (width != picture.width || height != picture.height) {
        // Shrinking drops the surplus rows and columns instead of merging their colours into the
        // ones that stay.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, width, height, source, 0, 0, picture.width, picture.height, SRCCOPY);
    } else {
        // Without the system's function the picture is still shown, whole.
        BitBlt(dc, x, y, picture.width, picture.height, source, 0, 0, SRCCOPY);
    }
    // The bitmap still belongs to the picture, so it is only taken out of the DC, not deleted.
    SelectObject(source, old);
    DeleteDC(source);
}

void PaintGraphicControls(HDC dc, Win32Backend& backend, const TForm& form, const RECT& area, DpiScale scale) {
    for (const auto& control : form.Controls()) {
        if (!control->Visible()) continue;
        RECT bounds = scale.Rect(control->BoundsRect()), meet;
        // With a scaled overhang of 2, a label ending at x = 100 still counts as meeting an area
        // that starts at 101, so the glyph tail there is redrawn.
        InflateRect(&bounds, scale(kLabelOverhang), 0);
        if (!IntersectRect(&meet, &bounds, &area)) continue;
        if (control->Kind() == ControlKind::Label) PaintLabel(dc, backend, static_cast<const TLabel&>(*control), scale);
        if (control->Kind() == ControlKind::Image) PaintImage(dc, static_cast<const TImage&>(*control), scale);
    }
}

}  // namespace harbex::ui::win32
