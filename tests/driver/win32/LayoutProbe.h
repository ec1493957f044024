// Checks of a window that a person relies on without seeing the code:
// that every control's text fits its place at the window's DPI, that the
// keyboard has somewhere to be, and what a screen reader is told.
#pragma once

#include <string>
#include <vector>

#include "driver/win32/WindowProbe.h"

namespace harbex::driver {

// The visible texts of static and button controls that need more room
// than their control has, measured with the named font at a DPI (texts
// wrap at the control's width, as word-wrapped labels do). One line each:
// the control, its text, the room it needs and the room it has.
std::vector<std::string> TextOverflows(Hwnd window, int dpi, const std::string& font, int points);

// What a screen reader reads of a control through the accessibility
// interfaces: its name, role and state.
struct AccessibleInfo {
    bool found = false;
    std::string name;
    std::string role;  // the system's text for the role ("push button", "outline", ...)
    long state = 0;    // STATE_SYSTEM_* bits
    std::string value;
};
AccessibleInfo AccessibleOf(Hwnd control, long child = 0);
// The accessible children of a control (a tree's items), in order.
std::vector<AccessibleInfo> AccessibleChildrenOf(Hwnd control);

}  // namespace harbex::driver
