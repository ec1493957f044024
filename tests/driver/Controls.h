// What the driver knows of a window's controls, and how scripts name them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace harbex::driver {

struct ControlInfo {
    std::uintptr_t handle = 0;
    std::string className;
    std::string text;
    int id = 0;
    int classIndex = 0;                            // position among the window's controls of this class
    int left = 0, top = 0, width = 0, height = 0;  // in the top-level window's client coordinates
    bool visible = false, enabled = false, focused = false, defaultButton = false;
};

// One of:
//   id=N[k]        the control with dialog id N (k-th of several, from 0)
//   class=NAME[k]  the k-th control of a window class (ignoring case)
//   text=TEXT[k]   the k-th control whose text is TEXT, with or without its
//                  '&' mnemonic marks
//   TEXT           shorthand of text=TEXT
struct Selector {
    enum class Kind { Id, Class, Text } kind = Kind::Text;
    std::string value;
    int id = 0;
    int index = 0;
};

// Throws std::invalid_argument for an id that is not a number.
Selector ParseSelector(const std::string& word);
std::string Describe(const Selector& selector);

// nullptr when no control matches.
const ControlInfo* FindControl(const std::vector<ControlInfo>& controls, const Selector& selector);

// "&Next >" -> "Next >"; "&&" stays one '&'.
std::string StripMnemonic(const std::string& text);
bool SameText(const std::string& a, const std::string& b);  // ignoring ANSI case

// The line `list` prints for a control.
std::string FormatControl(const ControlInfo& control);

}  // namespace harbex::driver
