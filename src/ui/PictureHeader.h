// What kind of picture a file holds and its size, from its first bytes.
#pragma once

#include <optional>
#include <string>

#include "ui/Picture.h"

namespace harbex::ui {

struct PictureHeader {
    TPicture::Kind kind = TPicture::Kind::None;
    int width = 0;
    int height = 0;
};

// An icon file (".ico": the first image's size) or a bitmap file (".bmp");
// nullopt for anything else, a truncated header included.
std::optional<PictureHeader> ReadPictureHeader(const std::string& bytes);

// The message for a picture file that cannot be loaded.
std::string PictureLoadError(const std::string& path);

}  // namespace harbex::ui
