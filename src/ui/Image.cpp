#include "ui/Image.h"

#include "ui/Application.h"
#include "ui/Form.h"

namespace harbex::ui {

TImage::TImage(TForm& parent) : TControl(ControlKind::Image, &parent) { StoreBounds({0, 0, 105, 105}); }

void TImage::SetPicture(TPicture picture) {
    picture_ = std::move(picture);
    AdjustSize();
    Changed(Change::Picture);
}

void TImage::LoadFromFile(const std::string& path) { SetPicture(Form().Application().GetBackend().LoadPicture(path)); }

void TImage::SetTransparent(bool transparent) {
    if (transparent == transparent_) return;
    transparent_ = transparent;
    Changed(Change::Style);
}

void TImage::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_) return;
    autoSize_ = autoSize;
    // Turning it on fits the present picture at once; turning it off leaves the bounds alone.
    AdjustSize();
}

void TImage::AdjustSize() {
    // Without a picture the image keeps the size it was given.
    if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.width, picture_.height);
}

}  // namespace harbex::ui
