#include "ui/Gauge.h"

#include <algorithm>
#include <cmath>

namespace harbex::ui {

TGauge::TGauge(TForm& parent) : TControl(ControlKind::Gauge, &parent) { StoreBounds({0, 0, 100, 100}); }

void TGauge::SetMinValue(long long value) {
    min_ = value;
    // max_ must be raised before the clamp, which needs its low bound not above its high one. With
    // 0..100, a minimum of 150 gives the range 150..150 and progress 150.
    max_ = std::max(max_, min_);
    progress_ = std::clamp(progress_, min_, max_);
    Changed(Change::Value);
}

void TGauge::SetMaxValue(long long value) {
    max_ = value;
    min_ = std::min(min_, max_);
    progress_ = std::clamp(progress_, min_, max_);
    Changed(Change::Value);
}

void TGauge::SetProgress(long long value) {
    value = std::clamp(value, min_, max_);
    if (value == progress_) return;
    progress_ = value;
    Changed(Change::Value);
}

int TGauge::PercentDone() const {
    if (max_ <= min_) return 0;
    // Converting before subtracting keeps very wide ranges from overflowing long long. Progress 2
    // in 0..3 gives 66.67, floored to 66.
    long double part = static_cast<long double>(progress_) - static_cast<long double>(min_);
    long double whole = static_cast<long double>(max_) - static_cast<long double>(min_);
    return static_cast<int>(std::floor(part * 100.0L / whole));
}

void TGauge::SetForeColor(TColor color) {
    if (color == foreColor_) return;
    foreColor_ = color;
    Changed(Change::Color);
}

void TGauge::SetBackColor(TColor color) {
    if (color == backColor_) return;
    backColor_ = color;
    Changed(Change::Color);
}

}  // namespace harbex::ui
