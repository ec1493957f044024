// Message boxes.
#pragma once

#include <string>

#include "platform/WindowHandle.h"

namespace harbex::platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

// With only the text set, this describes a box with no icon and Ok as its one choice.
struct MessageBoxSpec {
    WindowHandle owner = 0;
    std::string text;
    std::string caption;  // empty = the system's default title
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

class Dialogs {
public:
    // Virtual so that an implementation can be deleted through a pointer to this interface.
    virtual ~Dialogs() = default;
    virtual MsgAnswer MessageBox(const MessageBoxSpec& box) = 0;
};

}  // namespace harbex::platform
