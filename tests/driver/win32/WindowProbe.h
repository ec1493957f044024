// Looks at the windows of another process: its top-level windows, their
// controls and the message boxes it shows. Handles are HWNDs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/Controls.h"

namespace harbex::driver {

using Hwnd = std::uintptr_t;

struct TopWindow {
    Hwnd handle = 0;
    std::string className;
    std::string caption;
};

// Visible top-level windows of the process and of the processes it
// started (a launcher's engine), in Z order.
std::vector<TopWindow> TopWindowsOf(std::uint32_t processId);
// Ends every process the process started, and theirs, not the process itself.
void TerminateStartedProcesses(std::uint32_t processId);

// Every descendant control of a top-level window, depth first.
std::vector<ControlInfo> ControlsOf(Hwnd window);

bool IsWindowAlive(Hwnd window);

// A text read through WM_GETTEXT, which also works across processes.
std::string WindowText(Hwnd window);

struct MessageBoxInfo {
    std::string caption;
    std::string text;
    std::string icon;                  // none, error, warning, information, question, or other
    std::vector<std::string> buttons;  // their texts without mnemonic marks
};

// The character format of the first occurrence of a text in a rich edit
// control of another process (the control's memory is read through the
// process handle); nullopt when the control does not show the text.
struct RichTextFormat {
    bool bold = false, italic = false, underline = false;
};
std::optional<RichTextFormat> FormatOfText(void* process, Hwnd control, const std::string& text);

// A #32770 dialog read as a message box; nullopt when it has no text static.
std::optional<MessageBoxInfo> ReadMessageBox(Hwnd dialog);

// Ends a message box as its button would: WM_COMMAND with the button's id.
// False when it has no button of that text (ignoring case and mnemonics).
bool AnswerMessageBox(Hwnd dialog, const std::string& button);

}  // namespace harbex::driver
