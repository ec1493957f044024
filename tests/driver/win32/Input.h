// Real mouse and keyboard input, as a user would give it: it goes through
// the system's input queue to whatever window is under the cursor or has
// the focus, so hit-testing, hints and focus handling all run.
#pragma once

#include <string>

#include "driver/Controls.h"
#include "driver/win32/WindowProbe.h"

namespace harbex::driver {

// Brings a top-level window to the front so that keys reach it.
void Activate(Hwnd window);

// Moves the cursor over the centre of a control of the top-level window.
void MoveTo(Hwnd window, const ControlInfo& control);
// A click at a point of a control (its client coordinates).
void ClickAtPoint(Hwnd window, Hwnd control, int x, int y, bool right);
// A left click; activate = false leaves the activation to the click itself
// (the window may refuse it).
void ClickAt(Hwnd window, const ControlInfo& control, bool activate = true);

void TypeText(const std::string& text);

// The whole screen as a 24-bit bitmap file; the system's message on failure.
std::string SaveScreenBitmap(const std::string& path);

// A key by name with optional modifiers: "Enter", "Tab", "shift+Tab",
// "alt+N", "F1", "Down". False when the name is unknown.
bool PressKey(const std::string& name);

}  // namespace harbex::driver
