// The full-screen backdrop behind the setup window: a colour gradient, a
// picture in the top-left corner, a title beside it and a line centred at
// the bottom, each text with an optional drop shadow. It never takes the
// focus: activated, it hands it back to the window in front of it.
#pragma once

#include <string>

#include "package/PackageData.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace harbex::wizard {

class TFormBackground : public ui::TForm {
public:
    explicit TFormBackground(ui::TApplication& app);

    // In drawing order: each shadow lies behind its text.
    ui::TLabel& LabelBottomShadow;
    ui::TLabel& LabelTopShadow;
    ui::TImage& Image;
    ui::TLabel& LabelTop;
    ui::TLabel& LabelBottom;

    ui::TColor TopColour = ui::clBlack;
    ui::TColor BottomColour = ui::clBlack;

    // Colours, fonts and shadows from the package's settings, the picture
    // (its start-up copy; empty for none) and both texts, then the layout.
    void Setup(const package::BackgroundRecord& settings, const std::string& picturePath, const std::string& topText,
               const std::string& bottomText);

private:
    void FormCreate();
    void FormActivate();
    void FormPaint(ui::TCanvas& canvas);
    void Layout();
};

}  // namespace harbex::wizard
