// Message boxes through MessageBoxA.
#include "platform/win32/Win32Api.h"

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

// The two style functions return bits from separate groups, so MessageBox can join them with a
// plain OR. A value outside the enumeration falls past the switch and gives an OK box.
UINT ButtonStyle(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return MB_OK;
        case MsgButtons::OkCancel: return MB_OKCANCEL;
        case MsgButtons::YesNo: return MB_YESNO;
        case MsgButtons::YesNoCancel: return MB_YESNOCANCEL;
        case MsgButtons::RetryCancel: return MB_RETRYCANCEL;
    }
    return MB_OK;
}

UINT IconStyle(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None: return 0;
        case MsgIcon::Error: return MB_ICONERROR;
        case MsgIcon::Warning: return MB_ICONWARNING;
        case MsgIcon::Information: return MB_ICONINFORMATION;
        case MsgIcon::Question: return MB_ICONQUESTION;
    }
    return 0;
}

// The answer that stands for a closed box: the one that declines.
MsgAnswer Declined(MsgButtons buttons) {
    switch (buttons) {
        // A lone OK button leaves no way to decline, so even a box that never appeared counts as
        // Ok.
        case MsgButtons::Ok: return MsgAnswer::Ok;
        case MsgButtons::YesNo: return MsgAnswer::No;
        // Covers OkCancel, YesNoCancel and RetryCancel, which all have a Cancel button.
        default: return MsgAnswer::Cancel;
    }
}

class Win32Dialogs final : public Dialogs {
public:
    MsgAnswer MessageBox(const MessageBoxSpec& box) override {
        // A null caption makes the system show its default title, while an empty string would
        // leave the title bar blank.
        const char* caption = box.caption.empty() ? nullptr : box.caption.c_str();
        int result = MessageBoxA(reinterpret_cast<HWND>(box.owner), box.text.c_str(), caption,
                                 ButtonStyle(box.buttons) | IconStyle(box.icon));
        // Maps the pressed button back to an answer. A YesNo box that fails returns 0, reaches the
        // default and comes back as No, so a failure is never taken for consent to a question.
        switch (result) {
            case IDOK: return MsgAnswer::Ok;
            case IDCANCEL: return MsgAnswer::Cancel;
            case IDYES: return MsgAnswer::Yes;
            case IDNO: return MsgAnswer::No;
            case IDRETRY: return MsgAnswer::Retry;
            default: return Declined(box.buttons);  // 0: the box could not be shown
        }
    }
};

}  // namespace

std::unique_ptr<Dialogs> CreateDialogs() { return std::make_unique<Win32Dialogs>(); }

}  // namespace harbex::platform::win32
