// A horizontal progress bar that shows its percentage as text.
#pragma once

#include <string>

#include "ui/Control.h"

namespace harbex::ui {

class TGauge : public TControl {
public:
    explicit TGauge(TForm& parent);

    long long MinValue() const { return min_; }
    long long MaxValue() const { return max_; }
    long long Progress() const { return progress_; }
    void SetMinValue(long long value);
    void SetMaxValue(long long value);
    // Kept inside MinValue..MaxValue.
    void SetProgress(long long value);
    void AddProgress(long long delta) { SetProgress(progress_ + delta); }

    // Whole percent, rounded down; 0 for an empty range.
    int PercentDone() const;
    // The text shown on the bar: "42%".
    std::string PercentText() const { return std::to_string(PercentDone()) + "%"; }

    TColor ForeColor() const { return foreColor_; }  // the bar
    void SetForeColor(TColor color);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor color);

private:
    long long min_ = 0;
    long long max_ = 100;
    long long progress_ = 0;
    TColor foreColor_ = clBlack;
    TColor backColor_ = clWhite;
};

}  // namespace harbex::ui
