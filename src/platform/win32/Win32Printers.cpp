// The default printer through the spooler and GDI. The printer's name comes
// from winspool.drv, which is not a known library of the system: it is
// loaded by full path from the system folder, as every such library is.
#include "platform/win32/Win32Api.h"

#include <string>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {
namespace {

using GetDefaultPrinterFn = BOOL(WINAPI*)(LPSTR, LPDWORD);

GetDefaultPrinterFn DefaultPrinterFunction() {
    static GetDefaultPrinterFn function = [] {
        char folder[MAX_PATH];
        const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return GetDefaultPrinterFn(nullptr);
        HMODULE module = LoadLibraryA((std::string(folder, length) + "\\winspool.drv").c_str());
        if (!module) return GetDefaultPrinterFn(nullptr);
        return reinterpret_cast<GetDefaultPrinterFn>(
            reinterpret_cast<void*>(GetProcAddress(module, "GetDefaultPrinterA")));
    }();
    return function;
}

// Owns the device context it is given. The calls follow the print job: BeginDocument starts the
// job and its first page, NewPage closes one page and starts the next, and EndDocument closes the
// last.
class Win32PrinterDevice : public PrinterDevice {
public:
    explicit Win32PrinterDevice(HDC dc) : dc_(dc) {}
    // A job still open here was not ended successfully, so it is aborted while the context still
    // exists.
    ~Win32PrinterDevice() override {
        if (open_) AbortDocument();
        if (font_) DeleteObject(font_);
        DeleteDC(dc_);
    }

    PrintPage Page() override {
        PrintPage page;
        page.dpiX = GetDeviceCaps(dc_, LOGPIXELSX);
        page.dpiY = GetDeviceCaps(dc_, LOGPIXELSY);
        page.physicalWidth = GetDeviceCaps(dc_, PHYSICALWIDTH);
        page.physicalHeight = GetDeviceCaps(dc_, PHYSICALHEIGHT);
        page.offsetX = GetDeviceCaps(dc_, PHYSICALOFFSETX);
        page.offsetY = GetDeviceCaps(dc_, PHYSICALOFFSETY);
        return page;
    }

    // The job counts as open before its first page starts. If StartPage then fails, the caller
    // gets false and the destructor still aborts the started job.
    bool BeginDocument(const std::string& title) override {
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = title.c_str();
        if (StartDocA(dc_, &info) <= 0) return false;
        open_ = true;
        return StartPage(dc_) > 0;
    }
    bool NewPage() override { return EndPage(dc_) > 0 && StartPage(dc_) > 0; }
    // On failure open_ stays true, so the job can still be aborted, by the caller or by the
    // destructor.
    bool EndDocument() override {
        if (EndPage(dc_) <= 0) return false;
        if (EndDoc(dc_) <= 0) return false;
        open_ = false;
        return true;
    }
    void AbortDocument() override {
        AbortDoc(dc_);
        open_ = false;
    }

    bool SetFont(const PrintFont& font) override {
        // The size in points is kept: the height in the printer's own pixels.
        const int height = -MulDiv(font.points, GetDeviceCaps(dc_, LOGPIXELSY), 72);
        // A negative height asks for the height of the characters without internal leading, as
        // point sizes are meant: 12 points at 600 dots per inch give -100.
        HFONT created = CreateFontA(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline,
                                    font.strikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
        if (!created) return false;
        // The new font goes in first, since GDI does not delete a font that is selected in a
        // context. When creation fails, the earlier font stays in use.
        SelectObject(dc_, created);
        if (font_) DeleteObject(font_);
        font_ = created;
        return true;
    }
    PrintTextMetrics Metrics() override {
        TEXTMETRICA metrics{};
        if (!GetTextMetricsA(dc_, &metrics)) return {};
        return {int(metrics.tmHeight), int(metrics.tmExternalLeading)};
    }
    // A failed measurement gives -1, which cannot be mistaken for the width of a text.
    int TextWidth(const std::string& text) override {
        SIZE size{};
        if (!GetTextExtentPoint32A(dc_, text.data(), int(text.size()), &size)) return -1;
        return size.cx;
    }
    void SetAlignment(PrintAlignment alignment) override {
        const UINT horizontal = alignment == PrintAlignment::Center  ? TA_CENTER
                                : alignment == PrintAlignment::Right ? TA_RIGHT
                                                                     : TA_LEFT;
        // TA_NOUPDATECP makes PrintText place text by the x and y it is given, not by a current
        // position.
        SetTextAlign(dc_, horizontal | TA_TOP | TA_NOUPDATECP);
    }
    bool PrintText(int x, int y, const std::string& text) override {
        return TextOutA(dc_, x, y, text.data(), int(text.size())) != 0;
    }

private:
    HDC dc_;
    HFONT font_ = nullptr;
    bool open_ = false;
};

class Win32Printers : public Printers {
public:
    std::unique_ptr<PrinterDevice> OpenDefault() override {
        GetDefaultPrinterFn defaultPrinter = DefaultPrinterFunction();
        if (!defaultPrinter) return nullptr;
        char name[512];
        DWORD size = sizeof name;
        // The size goes in as the room in the buffer, ending zero included; a longer name makes
        // the call fail, and no printer is opened.
        if (!defaultPrinter(name, &size)) return nullptr;
        HDC dc = CreateDCA("WINSPOOL", name, nullptr, nullptr);
        if (!dc) return nullptr;
        return std::make_unique<Win32PrinterDevice>(dc);
    }
};

}  // namespace

std::unique_ptr<Printers> CreatePrinters() { return std::make_unique<Win32Printers>(); }

}  // namespace harbex::platform::win32
