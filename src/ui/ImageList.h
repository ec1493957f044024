// A list of small pictures of one size, drawn by tree views beside their
// nodes. Loaded from a picture of the program's resources that holds them
// side by side.
#pragma once

#include <memory>
#include <string>

namespace harbex::ui {

struct TImageList {
    int width = 16;
    int height = 16;
    int count = 0;
    std::string source;            // the resource it was loaded from
    std::shared_ptr<void> native;  // the backend's list (HIMAGELIST)
};

}  // namespace harbex::ui
