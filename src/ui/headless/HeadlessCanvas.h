// A canvas that records what is painted on it.
#pragma once

#include <vector>

#include "ui/Canvas.h"

namespace harbex::ui::headless {

class HeadlessBackend;

class HeadlessCanvas : public TCanvas {
public:
    struct Fill {
        TRect rect;
        TColor color;  // as given, system colours unresolved
        bool operator==(const Fill& o) const { return rect == o.rect && color == o.color; }
    };

    explicit HeadlessCanvas(HeadlessBackend& backend) : backend_(backend) {}

    void FillNoOutline(const TRect& rect, TColor color) override { fills_.push_back({rect, color}); }
    TColor ColorToRGB(TColor color) override;

    const std::vector<Fill>& Fills() const { return fills_; }

private:
    HeadlessBackend& backend_;
    std::vector<Fill> fills_;
};

}  // namespace harbex::ui::headless
