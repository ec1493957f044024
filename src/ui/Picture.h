// A loaded picture: an icon or a bitmap, with its size in pixels.
#pragma once

#include <memory>
#include <string>

namespace harbex::ui {

struct TPicture {
    enum class Kind { None, Icon, Bitmap };

    Kind kind = Kind::None;
    int width = 0;
    int height = 0;
    std::string source;            // the file or resource it was loaded from
    std::shared_ptr<void> native;  // the backend's object (HICON, HBITMAP); shared by copies

    bool Empty() const { return kind == Kind::None; }
};

}  // namespace harbex::ui
