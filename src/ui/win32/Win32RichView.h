// The rich-text view on the system's rich edit control (version 2, the
// "RichEdit20A" class of riched20.dll).
#pragma once

#include "ui/RichView.h"
#include "ui/win32/Win32ControlPeer.h"

namespace harbex::ui::win32 {

class Win32RichViewPeer : public Win32ControlPeer, public RichTextPeer {
public:
    Win32RichViewPeer(Win32Backend& backend, TControl& control, Win32FormPeer& form);

    bool LoadFile(const std::string& path) override;
    std::string PlainText() override;
};

// Loads riched20.dll by its full path in the system folder, once; the
// rich edit class exists afterwards. False when it cannot be loaded.
bool LoadRichEditLibrary();

}  // namespace harbex::ui::win32
