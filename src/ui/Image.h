// A picture on a form. The form draws it; with Transparent an icon's mask
// or a bitmap's bottom-left colour lets the background show through.
#pragma once

#include <string>

#include "ui/Control.h"
#include "ui/Picture.h"

namespace harbex::ui {

class TImage : public TControl {
public:
    explicit TImage(TForm& parent);

    const TPicture& Picture() const { return picture_; }
    void SetPicture(TPicture picture);
    // Loads an icon (.ico) or bitmap (.bmp) file; throws EHarbex(InOut).
    void LoadFromFile(const std::string& path);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // The image takes its picture's size.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void AdjustSize() override;

private:
    TPicture picture_;
    bool transparent_ = false;
    bool autoSize_ = false;
};

}  // namespace harbex::ui
