// The one estimate routine in its two forms: the battery row's and the remaining-time box's.
#include <gtest/gtest.h>
#include "core/estimate.h"

namespace {

// 120 s per percent over all time, 100 s this charge, 90 s at the last drop; 50 %, 60 s into the interval.
StatusSnapshot statistics()
{
    StatusSnapshot s = {};
    s.mainPercent = 50;
    s.tppTotalSum = 360.0;
    s.tppTotalCount = 3;
    s.tppChargeSum = 200.0;
    s.tppChargeCount = 2;
    s.tppLastMeasSecs = 90;
    s.measureStartTicks = 1000;
    return s;
}

const uint32_t now = 61000;

TEST(RemainingSeconds, TheFormsDifferOnlyWhereTheirRulesDo)
{
    const struct {
        const char* name;
        void (*change)(StatusSnapshot& s);
        int32_t basis;
        int64_t row;
        int64_t box;
    } cases[] = {
        {"last drop", [](StatusSnapshot&) {}, lastDropBasis, 4440, 4440},
        {"charge average", [](StatusSnapshot&) {}, chargeAverageBasis, 4940, 4940},
        {"all time", [](StatusSnapshot&) {}, allTimeBasis, 5940, 5940},
        {"on external power", [](StatusSnapshot& s) { s.onExternalPower = 1; }, allTimeBasis, 6000, 6000},
        {"no points this charge: the row falls back to all time, the box has none",
         [](StatusSnapshot& s) { s.tppChargeCount = 0; }, chargeAverageBasis, 5940, 0},
        {"no statistics", [](StatusSnapshot& s) { s.tppTotalCount = 0; }, allTimeBasis, 0, 0},
        {"run out: the row stops at 0, the box goes negative", [](StatusSnapshot& s) { s.mainPercent = 0; },
         lastDropBasis, 0, -60},
        {"a basis beyond 2 means all time", [](StatusSnapshot&) {}, 3, 5940, 5940},
        {"beyond 32 bits: the row keeps unsigned seconds, the box clamps",
         [](StatusSnapshot& s) { s.tppLastMeasSecs = 60000000; }, lastDropBasis, 2999999940, INT32_MAX},
    };
    for (const auto& c : cases) {
        StatusSnapshot s = statistics();
        c.change(s);
        EXPECT_EQ(remainingSeconds(s, c.basis, now, rowEstimate), c.row) << c.name;
        EXPECT_EQ(remainingSeconds(s, c.basis, now, boxEstimate), c.box) << c.name;
    }
}

}  // namespace
