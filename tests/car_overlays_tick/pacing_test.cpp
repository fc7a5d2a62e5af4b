// Frame pacing's replacement of the race overlays' update reaching real car
// overlays objects: on a logic pass every filled slot's tick (slot 4) then
// every filled slot's recording pass (slot 5); on a render-only pass the
// recording passes alone. The children count their updates (slot 4) and
// records (slot 7).
#include <cstdint>

#include <gtest/gtest.h>

#include "frame_pacing/pass_facts.h"
#include "frame_pacing/per_tick_work.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "tick_fixture.h"

extern "C" {
PPC_FUNC(sub_8215DEA0);
}

namespace car_overlays_tick_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace tk = ::car_overlays::tick;

constexpr uint32_t kSlots = test_support::kScratch + 0x5000;  // the task's 25 overlay slots
constexpr uint32_t kSecond = kObject + 0x1000;
constexpr uint32_t kSecondChildren = kChildBlocks + 0x2000;
constexpr uint32_t kSecondView = 4;

class Pacing : public TickTest {
protected:
    Pacing() {
        frame_pacing::ResetPassFactsForTesting();
        frame_pacing::ResetPerTickWorkForTesting();
        frame_pacing::GameMessages_SetInRace(true);
        for (uint32_t slot = 0; slot < 25; ++slot) SetWord(kSlots + 4 * slot, 0);
        SetWord(kSlots + 4 * 1, kObject);
        SetUpObject(kSecond, kSecondChildren);
        SetWord(kSecond + co::kOwnView, kSecondView);
        SetWord(kSecond + co::kBoundVehicle, oi::Vehicle(kSecondView));
        SetWord(kSecond + co::kBoundRacer, RacerOf(kSecondView));
        for (uint32_t k = 0; k < co::kMatrixBytes; k += 4) {
            SetWord(oi::CarModel(kSecondView) + co::kModelMatrix + k,
                    Word(oi::Body(kSecondView) + ov::rigid_body::kMatrix + k));
        }
        SetWord(kSlots + 4 * 4, kSecond);
        // Camera mode 1, the mode of the last pass too: whole screen.
        SetWord(oi::Viewport(kViewport) + co::kViewportCameraMode, 1);
        for (const uint32_t object : {kObject, kSecond}) SetWord(object + co::kRecordedMode, 1);
    }
    ~Pacing() override {
        frame_pacing::ResetPerTickWorkForTesting();
        frame_pacing::ResetPassFactsForTesting();
    }

    struct Counts {
        uint32_t updates = 0, records = 0, steps = 0;
    };
    Counts CountFor(uint32_t object, uint32_t children) const {
        Counts c;
        for (const Seen& s : Calls()) {
            const bool mine = s.r3 >= children && s.r3 < ChildBlock(428, children) + 0x40;
            c.updates += mine && s.address == kChildUpdate;
            c.records += mine && s.address == kChildRecord;
            for (const uint32_t step : tk::kUpdateSteps) c.steps += s.address == step && s.r3 == object;
        }
        return c;
    }
    void RunPass(bool render_only) {
        frame_pacing::GameMessages_SetRenderOnlyPass(render_only);
        ClearCalls();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kSlots;
        sub_8215DEA0(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100u);
    }
};

// Mode 1 on a whole screen records every trail, smoke emitter, light sprite,
// particle set B, spark (the mode unchanged), model sprite (views 2 and 4)
// and the marker for passes 0 and 3 (2 x 34), and the four particle sets C
// for pass 0: 72 records an object.
constexpr uint32_t kRecordsAnObject = 2 * 34 + 4;

TEST_P(Pacing, LogicPassTicksThenRecordsAndRenderOnlyPassRecordsOnly) {
    RunPass(false);
    for (const auto& [object, children] : {std::pair{kObject, kChildBlocks}, std::pair{kSecond, kSecondChildren}}) {
        SCOPED_TRACE(object);
        const Counts c = CountFor(object, children);
        EXPECT_EQ(c.steps, tk::kUpdateSteps.size());
        EXPECT_EQ(c.updates, co::kChildren);
        EXPECT_EQ(c.records, kRecordsAnObject);
    }
    // Every update before any record: both ticks, then both recording passes.
    size_t last_update = 0, first_record = Calls().size();
    for (size_t k = 0; k < Calls().size(); ++k) {
        if (Calls()[k].address == kChildUpdate) last_update = k;
        if (Calls()[k].address == kChildRecord && k < first_record) first_record = k;
    }
    EXPECT_LT(last_update, first_record);
    EXPECT_EQ(Calls().front().r3, kObject) << "slot 1 first";

    RunPass(true);
    for (const auto& [object, children] : {std::pair{kObject, kChildBlocks}, std::pair{kSecond, kSecondChildren}}) {
        SCOPED_TRACE(object);
        const Counts c = CountFor(object, children);
        EXPECT_EQ(c.steps, 0u);
        EXPECT_EQ(c.updates, 0u);
        EXPECT_EQ(c.records, kRecordsAnObject);
        EXPECT_EQ(Word(object + co::kRecordedMode), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Pacing, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_tick_test
