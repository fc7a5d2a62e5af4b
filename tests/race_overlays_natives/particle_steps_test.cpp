// The car overlays' two particle steps natively against their translations
// (sub_821252D0 and sub_82125798 behind native_race_overlays) with the
// eight lists' ticks after them, on two copies of one image: a seeded
// 300-tick run of one car whose model gains and loses its points, whose
// speed and rate change and whose camera passes it (points going behind the
// camera and coming back), the transform left out by the draw-step aid for
// a stretch. Every word is compared each tick: the four lists B and four
// lists C, the steps' frame words at r1 - 256 and r1 - 240, the car's
// words and the random state; only the callees' frames below are the
// translation's own. And list B's step declining as a whole.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/accessors.h"
#include "race_overlays/flags.h"
#include "race_overlays/particle_steps.h"
#include "records/car_model.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/car_overlays_marker_steps.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "records/overlay_sprites.h"
#include "records/overlay_views.h"
#include "records/particle_lists.h"
#include "support/caller_context.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "particle_steps_world.h"
#include "race_overlays/views.h"
#include "seeded.h"
#include "support/overlay_image.h"
#include "support/scoped_switch.h"

namespace race_overlays_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oi = ::test_support::overlay_image;
namespace es = ::car_overlays::effect_steps;
namespace pl = ::particle_lists;
namespace pts = ::model_parts_points;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::SetName;

using particle_steps_world::ListB;
using particle_steps_world::ListC;
using particle_steps_world::PartOf;
using particle_steps_world::Tick;

class ParticleSteps : public testing::TestWithParam<ConstantSet> {
protected:
    ParticleSteps() : image_(oi::MakeOverlayImage({.constants = GetParam()})) { particle_steps_world::SetUp(image_); }
    ~ParticleSteps() override { debug::ResetDrawStepsForTesting(); }

    void Vary(Seeded& g, int tick) const { particle_steps_world::Vary(image_, g, tick); }

    // Every word but the callees' frames below the steps' own: below r1 -
    // 240, where step C's callees keep their registers over the first words
    // of step B's frame (its back chain).
    static test_support::ScratchMask CalleeFrames(const PPCContext& ctx) {
        const uint32_t lowest = static_cast<uint32_t>(ctx.r1) - es::frames::kParticlesC;
        return {{{lowest - 0x10000u, 0x10000u}}};
    }

    // The two forms from `ctx` on copies of the image; r3 and f1, which the
    // steps' callers do not read, and the flush bits are not compared.
    void ExpectBothForms(const PPCContext& ctx, const std::function<void(PPCContext&, uint8_t*)>& run) {
        const auto outcome = test_support::RunTwoForms(
            image_, ctx,
            [&](PPCContext& c, uint8_t* base) {
                test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
                run(c, base);
            },
            [&](PPCContext& c, uint8_t* base) {
                test_support::ScopedSwitch on(FLAGS_native_race_overlays_storage_(), true);
                run(c, base);
            },
            CalleeFrames(ctx));
        for (const std::string& d : outcome.differences) {
            if (d.rfind("r3:", 0) != 0 && d.rfind("f1:", 0) != 0 && d.rfind("flush bits:", 0) != 0) ADD_FAILURE() << d;
        }
    }

    GuestImage image_;
};

PPCContext StepContext() { return test_support::CallerContext(oi::kOverlayObject); }

TEST_P(ParticleSteps, ThreeHundredTicksOfBothStepsAndTheirListsInBothForms) {
    Seeded g{0xC0FFEEu + static_cast<uint32_t>(GetParam())};
    uint32_t emitted_b = 0, live_c = 0, behind = 0, in_front = 0;
    for (int tick = 0; tick < 300; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        Vary(g, tick);
        const bool hide = tick >= 100 && tick < 115;
        test_support::ScopedText hide_list(FLAGS_debug_hide_storage_(), hide ? "820AB560" : "");
        debug::ResetDrawStepsForTesting();
        const PPCContext ctx = StepContext();
        ExpectBothForms(ctx, &Tick);
        if (HasFailure()) return;
        test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
        PPCContext run = ctx;
        const uint32_t host = _mm_getcsr();
        _mm_setcsr(run.fp_control);
        Tick(run, image_.base());
        _mm_setcsr(host);
        for (uint32_t j = 0; j < 4; ++j) {
            emitted_b += image_.Read<uint32_t>(ListB(j) + pl::b::kLive);
            live_c += image_.Read<uint32_t>(ListC(j) + pl::c::kLive);
        }
        // Where step C's last point stood against the camera this tick.
        const uint32_t world = static_cast<uint32_t>(ctx.r1) - es::frames::kParticlesC + es::frames::kWorldPoint;
        (race_overlays::IsBehindCamera(image_.base(), oi::kOverlayObject, world) ? behind : in_front) += 1;
    }
    // The run met what it was made for: puffs, chains, and the camera on
    // both sides of the car's points.
    EXPECT_GT(emitted_b, 0u);
    EXPECT_GT(live_c, 0u);
    EXPECT_GT(behind, 0u);
    EXPECT_GT(in_front, 0u);
}

// The host models composed (the effect steps' model handing its calls to
// the lists' model) against the translation over a seeded 120-tick run:
// the eight lists' words and the random state after every tick.
TEST_P(ParticleSteps, TheHostModelsFollowTheTranslationTickByTick) {
    GuestImage model = image_.Clone();
    Seeded g{0xBEEFu + static_cast<uint32_t>(GetParam())};
    for (int tick = 0; tick < 120; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        Seeded same = g;
        Vary(g, tick);
        particle_steps_world::Vary(model, same, tick);
        test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
        PPCContext run = StepContext();
        const uint32_t host = _mm_getcsr();
        _mm_setcsr(run.fp_control);
        Tick(run, image_.base());
        _mm_setcsr(host);
        particle_steps_world::ModelTick(model, static_cast<uint32_t>(StepContext().r1));
        const auto expect_same = [&](uint32_t at, uint32_t size) {
            for (uint32_t k = 0; k < size; k += 4) {
                ASSERT_EQ(image_.Read<uint32_t>(at + k), model.Read<uint32_t>(at + k)) << std::hex << at << " +" << std::dec << k;
            }
        };
        expect_same(overlay_sprites::random::kState, 4);
        for (uint32_t j = 0; j < 4; ++j) {
            expect_same(ListB(j), pl::b::kSize);
            expect_same(ListC(j), pl::c::kSize);
        }
        if (HasFailure()) return;
    }
}

// A list B with a count of 0 or -1 among the four: the native declines
// before writing anything, and the step runs as its translation.
TEST_P(ParticleSteps, ListBStepDeclinesAsAWholeForOneListsCount) {
    Seeded g{5};
    Vary(g, 0);
    for (const uint32_t count : {0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        image_.Write<uint32_t>(ListB(2) + pl::b::kCount, count);
        const GuestImage copy = image_.Clone();
        const uint32_t frame = static_cast<uint32_t>(StepContext().r1) - es::frames::kParticlesB;
        EXPECT_FALSE(race_overlays::UpdateParticlesB(copy.base(), oi::kOverlayObject, frame));
        EXPECT_TRUE(test_support::ChangedAddresses(image_, copy).empty());
        ExpectBothForms(StepContext(), [](PPCContext& c, uint8_t* base) { sub_821252D0(c, base); });
    }
}

// A model with only point 6 among 4 to 7: the third list B is emitted into
// and moved, the other three keep their last positions; in both forms.
TEST_P(ParticleSteps, OnlyPointSixFeedsTheThirdListB) {
    Seeded g{9};
    Vary(g, 0);
    for (uint32_t p = 4; p < 8; ++p) image_.Write<uint32_t>(PartOf(p) + model_part::kModel, p == 6 ? 1u : 0u);
    ExpectBothForms(StepContext(), [](PPCContext& c, uint8_t* base) { sub_821252D0(c, base); });
    const GuestImage before = image_.Clone();
    PPCContext run = StepContext();
    sub_821252D0(run, image_.base());
    for (uint32_t j = 0; j < 4; ++j) {
        const bool fed = j == 2;
        EXPECT_EQ(image_.Read<uint32_t>(ListB(j) + pl::b::kLive), fed ? 1u : 0u) << j;
        for (uint32_t k = 0; k < 16; k += 4) {
            const uint32_t at = ListB(j) + pl::b::kLast + k;
            if (!fed) {
                EXPECT_EQ(image_.Read<uint32_t>(at), before.Read<uint32_t>(at)) << j;
            }
        }
    }
}

// Every list C point behind the camera (the eye at the body's translation):
// no emission, yet each list's position and speed follow its point; in both
// forms.
TEST_P(ParticleSteps, ListCPointsBehindTheCameraMoveTheirListsWithoutAnEmission) {
    Seeded g{11};
    Vary(g, 0);
    for (uint32_t p = 14; p < 18; ++p) image_.Write<uint32_t>(PartOf(p) + model_part::kModel, 1);
    const uint32_t body = image_.Read<uint32_t>(oi::Vehicle(particle_steps_world::kCar) + overlay_views::vehicle::kBody);
    for (uint32_t k = 0; k < 12; k += 4) {
        image_.Write<uint32_t>(particle_steps_world::kPass + car_overlays::marker_steps::kEye + k,
                               image_.Read<uint32_t>(body + overlay_views::rigid_body::kMatrix + 48 + k));
    }
    ExpectBothForms(StepContext(), [](PPCContext& c, uint8_t* base) { sub_82125798(c, base); });
    PPCContext run = StepContext();
    sub_82125798(run, image_.base());
    uint32_t vehicle = 0;
    const float speed = race_overlays::SpeedKmh(image_.base(), oi::View(particle_steps_world::kCar), &vehicle);
    const uint32_t world = static_cast<uint32_t>(run.r1) - es::frames::kParticlesC + es::frames::kWorldPoint;
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(image_.Read<uint32_t>(ListC(j) + pl::c::kLive), 0u) << j;
        EXPECT_EQ(image_.Read<float>(ListC(j) + pl::c::kSpeed), speed) << j;
    }
    for (uint32_t k = 0; k < 16; k += 4) EXPECT_EQ(image_.Read<uint32_t>(ListC(3) + pl::c::kPosition + k), image_.Read<uint32_t>(world + k));
}

INSTANTIATE_TEST_SUITE_P(Sets, ParticleSteps, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_natives_test
