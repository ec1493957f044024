// The items of a tree view control of another process, read through
// memory lent in that process (the tree view's messages carry pointers).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/win32/WindowProbe.h"

namespace harbex::driver {

struct TreeItem {
    std::string text;
    int level = 0;
    int stateImage = 0;  // the state picture's index, 0 = none
    bool expanded = false;
    bool selected = false;
    int left = 0, top = 0, right = 0, bottom = 0;  // the text's place in the control
    int stateLeft = 0;                             // where the state picture begins
};

// The items that are not inside a closed item, top to bottom, also those
// scrolled out of sight; nullopt when the control cannot be read.
std::optional<std::vector<TreeItem>> VisibleTreeItems(void* process, Hwnd tree);

}  // namespace harbex::driver
