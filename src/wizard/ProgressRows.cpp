// The progress rows that the installation run adds to the setup window, one
// per phase: a line of text above a gauge.
#include "wizard/SetupMain.h"

namespace harbex::wizard {

// Ties one label and one gauge to the life of the row: destroying the row takes both controls off
// the form.
class TFormSetup::Row : public engine::ProgressRow {
public:
    Row(TFormSetup& form, ui::TLabel& label, ui::TGauge& gauge) : form_(form), label_(label), gauge_(gauge) {}
    ~Row() override {
        form_.Free(gauge_);
        form_.Free(label_);
    }

    void SetCaption(const std::string& text) override {
        label_.SetCaption(text);
        label_.Repaint();
    }
    void SetMax(std::uint64_t max) override { gauge_.SetMaxValue(Clamp(max)); }
    void SetPosition(std::uint64_t position) override { gauge_.SetProgress(Clamp(position)); }

private:
    static long long Clamp(std::uint64_t value) {
        // All bits set, shifted right once, is the largest signed 64-bit value; a larger count
        // would turn negative in the cast.
        constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(-1) >> 1;
        return static_cast<long long>(value > kLargest ? kLargest : value);
    }

    TFormSetup& form_;
    ui::TLabel& label_;
    ui::TGauge& gauge_;
};

// rows_ is destroyed before the base form, so the rows can still hand their controls to Free.
TFormSetup::~TFormSetup() = default;

engine::ProgressRow& TFormSetup::AddProgressRow(const std::string& text) {
    // The first row starts at the page heading's top; later ones continue where the last row
    // ended.
    if (rows_.empty()) progressRowTop_ = LabelIdentity.Top();
    ui::TLabel& label = AddInfoLabel(7, progressRowTop_, text);
    label.Repaint();
    progressRowTop_ += label.Height();

    ui::TGauge& gauge = Add<ui::TGauge>();
    // With a label 13 high the gauge is 20 high, and the next row starts 40 pixels below this one,
    // 7 below the gauge.
    gauge.SetBounds(7, progressRowTop_, ClientWidth() - 14, label.Height() + 7);
    gauge.SetMinValue(0);
    gauge.SetForeColor(ui::clActiveCaption);
    gauge.SetBackColor(ui::clWindow);
    progressRowTop_ += label.Height() + 14;

    // Rows are held by pointer, so the returned reference stays valid while the vector grows.
    // FreeProgressRows ends it.
    rows_.push_back(std::make_unique<Row>(*this, label, gauge));
    return *rows_.back();
}

void TFormSetup::FreeProgressRows() {
    rows_.clear();
    progressRowTop_ = LabelIdentity.Top();
}

}  // namespace harbex::wizard
