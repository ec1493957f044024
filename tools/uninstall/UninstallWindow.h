// The uninstaller's window: in the setup window's style (gradient, "MS Sans
// Serif" 8 pt), captioned with the product's full title. It shows the
// heading, a progress line with the item being removed and a gauge, and at
// the end the outcome: the done line and an OK button, the list of what is
// left, or, when files go at the next restart, the offer to restart now.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tools/uninstall/UninstallTexts.h"
#include "tools/uninstall/Uninstaller.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "ui/Label.h"

namespace harbex::uninstall {

class TFormUninstall : public ui::TForm {
public:
    TFormUninstall(ui::TApplication& app, platform::Platform& platform, const UninstallTexts& texts,
                   const std::string& fullTitle);

    // Progress: called before each of total items.
    void ShowStep(const std::string& item, int done, int total);
    // The end: the done or restart line, or the list of what is left.
    void ShowOutcome(const UninstallResult& result);

    ui::TLabel& LabelHeading;
    ui::TLabel& LabelStatus;
    ui::TLabel& LabelItem;
    ui::TGauge& GaugeProgress;
    ui::TMemo& MemoLeft;
    ui::TButton& BtnOk;
    ui::TButton& BtnRestartNow;
    ui::TButton& BtnRestartLater;

private:
    void FormPaint(ui::TCanvas& canvas);

    platform::Platform& platform_;
    const UninstallTexts& texts_;
};

}  // namespace harbex::uninstall
