/*
 * Sets a gauge's limits and progress in different orders and reads back the progress it kept and
 * the percentage it shows.
 */
#include <gtest/gtest.h>

#include "KitFixture.h"
#include "ui/Gauge.h"

namespace harbex::ui::test {
namespace {

class GaugeTest : public KitTest {};

TEST_F(GaugeTest, PercentIsRoundedDownAndProgressStaysInRange) {
    struct Case {
        long long min, max, progress;
        long long expectedProgress;
        int percent;
    };
    // This is 2 to the power 62, so multiplying such a progress by 100 would overflow 64 bits. One
    // below the maximum must still give 99, which rounding to a double would turn into 100.
    const long long huge = 1LL << 62;
    const Case cases[] = {
        {0, 100, 50, 50, 50},
        {0, 3, 2, 2, 66},
        {0, 0, 0, 0, 0},       // an empty range shows 0%
        {0, 10, 11, 10, 100},  // clamped to the maximum
        {10, 20, -5, 10, 0},   // clamped to the minimum
        {0, huge, huge / 2, huge / 2, 50},
        {0, huge, huge - 1, huge - 1, 99},
    };
    for (const auto& c : cases) {
        auto& gauge = form.Add<TGauge>();
        gauge.SetMaxValue(c.max);
        gauge.SetMinValue(c.min);
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.Progress(), c.expectedProgress) << c.min << ".." << c.max << " at " << c.progress;
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.min << ".." << c.max << " at " << c.progress;
    }
}

TEST_F(GaugeTest, ShrinkingTheRangePullsProgressAlong) {
    auto& gauge = form.Add<TGauge>();
    gauge.SetMaxValue(1000);
    gauge.SetProgress(800);
    // Progress of 800 no longer fits and is cut to 400, the new maximum, hence 100%.
    gauge.SetMaxValue(400);
    EXPECT_EQ(gauge.Progress(), 400);
    EXPECT_EQ(gauge.PercentText(), "100%");
    // The maximum is raised to meet the minimum, and an empty range counts as 0%.
    gauge.SetMinValue(500);  // above the maximum: the range becomes empty at 500
    EXPECT_EQ(gauge.MaxValue(), 500);
    EXPECT_EQ(gauge.PercentText(), "0%");
}

}  // namespace
}  // namespace harbex::ui::test
