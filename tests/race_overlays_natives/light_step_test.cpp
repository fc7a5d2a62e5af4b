// The car overlays' light-sprite step natively against its translation
// (both forms of sub_821251C0 behind native_race_overlays, on two copies of
// one image, every guest word compared: the step's own frame at r1 - 256,
// the light sprites, the random state and +720; only the callees' frames
// below it are the translation's own): a seeded 200-tick run on the overlay
// image with the vehicle's byte +2504 toggling, points appearing and going,
// a model without its parts record for a stretch and the transform left
// out by the draw-step aid for another (the points then stay in the model's
// space). And the light sprite's show of a NaN template float.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "race_overlays/flags.h"
#include "race_overlays/light_sprite_step.h"
#include "records/car_model.h"
#include "records/car_overlays.h"
#include "records/car_overlays_light_step.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "records/overlay_sprites.h"
#include "records/overlay_views.h"
#include "support/caller_context.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/overlay_image.h"
#include "seeded.h"
#include "support/scoped_switch.h"

namespace race_overlays_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oi = ::test_support::overlay_image;
namespace ls = ::car_overlays::light_step;
namespace lsr = ::overlay_sprites::light_sprite;
namespace pts = ::model_parts_points;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::SetName;

constexpr uint32_t kCar = 2;  // the object's own view
constexpr uint32_t kSprites = 0x4A100000u;
constexpr uint32_t kTemplate = 0x4A101000u;
constexpr uint32_t kParts = 0x4A200000u;
constexpr uint32_t Sprite(uint32_t j) { return kSprites + 0x200u * j; }
constexpr uint32_t PartOf(uint32_t point) { return kParts + pts::kSlot15Base + model_part::kSize * point; }

class LightStep : public testing::TestWithParam<ConstantSet> {
protected:
    LightStep() : image_(oi::MakeOverlayImage({.constants = GetParam()})) {
        image_.Write<uint32_t>(oi::kOverlayObject + car_overlays::kOwnView, kCar);
        for (uint32_t j = 0; j < 4; ++j) {
            image_.Write<uint32_t>(oi::kOverlayObject + ls::kLights + 4 * j, Sprite(j));
            for (uint32_t o = 0; o < lsr::kRecordSize; o += 4) image_.Write<uint32_t>(Sprite(j) + o, oi::PatternWord(Sprite(j) + o));
            image_.Write<uint32_t>(Sprite(j) + lsr::kShown, 0);
            image_.Write<uint32_t>(Sprite(j) + lsr::kParams, kTemplate);
        }
        image_.Write<uint32_t>(kTemplate + lsr::params::kLifetime, 40);
        image_.Write<float>(kTemplate + lsr::params::kSize, 0.75f);
        image_.Write<float>(kTemplate + lsr::params::kAlpha, 300.5f);
        image_.Write<uint32_t>(kTemplate + lsr::params::kFade, 10);
        const uint32_t model = oi::CarModel(kCar);
        image_.Write<uint32_t>(model + car_model::kModelParts, kParts);
        // A body matrix of plain values.
        const uint32_t body = image_.Read<uint32_t>(oi::Vehicle(kCar) + overlay_views::vehicle::kBody);
        for (uint32_t e = 0; e < 16; ++e)
            image_.Write<float>(body + overlay_views::rigid_body::kMatrix + 4 * e, (e % 5 == 0 ? 1.0f : 0.125f) + 0.5f * (e / 4));
        for (uint32_t p = 4; p < 8; ++p)
            for (uint32_t o = 0; o < model_part::kSize; o += 4) image_.Write<uint32_t>(PartOf(p) + o, oi::PatternWord(PartOf(p) + o));
    }
    ~LightStep() override { debug::ResetDrawStepsForTesting(); }

    // One tick's inputs: the byte +2504, the word +2252, which points exist
    // and where, the parts record present or not.
    void Vary(Seeded& g, int tick) {
        const uint32_t vehicle = oi::Vehicle(kCar);
        image_.Write<uint8_t>(vehicle + overlay_views::vehicle::kByte2504, ((tick / 9) % 2 == 0) ? 0 : static_cast<uint8_t>(1 + g.Next() % 255));
        image_.Write<uint32_t>(vehicle + overlay_views::vehicle::kWord2252, g.Next());
        image_.Write<uint32_t>(oi::CarModel(kCar) + car_model::kModelParts, tick >= 120 && tick < 135 ? 0u : kParts);
        for (uint32_t p = 4; p < 8; ++p) {
            image_.Write<uint32_t>(PartOf(p) + model_part::kModel, g.Next() % 4 == 0 ? 0u : 0x4A300000u + p);
            for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(PartOf(p) + model_part::kPosition + 4 * k, g.Float(-3.0f, 3.0f));
            image_.Write<float>(PartOf(p) + model_part::kPosition + 12, 1.0f);
        }
    }

    GuestImage image_;
};

PPCContext StepContext() { return test_support::CallerContext(oi::kOverlayObject); }

// The callees' frames below the step's own: the translation's.
test_support::ScratchMask CalleeFrames(const PPCContext& ctx) {
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - ls::kFrame;
    return {{{frame - 0x800u, 0x800u}}};
}

TEST_P(LightStep, TwoHundredTicksInBothForms) {
    Seeded g{0x1234567u + static_cast<uint32_t>(GetParam())};
    image_.Write<uint32_t>(overlay_sprites::random::kState, 0x0BADF00Du);
    uint32_t shown = 0, hidden_transforms = 0;
    for (int tick = 0; tick < 200; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        Vary(g, tick);
        const bool hide = tick >= 60 && tick < 80;
        test_support::ScopedText hide_list(FLAGS_debug_hide_storage_(), hide ? "820AB560" : "");
        debug::ResetDrawStepsForTesting();
        hidden_transforms += hide;
        const PPCContext ctx = StepContext();
        const test_support::DifferentialOutcome both =
            test_support::RunBothForms(image_, ctx, &sub_821251C0, FLAGS_native_race_overlays_storage_(), CalleeFrames(ctx));
        for (const std::string& d : both.differences) ADD_FAILURE() << d;
        if (!both.differences.empty()) return;
        // Carry the run on with the translation.
        test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
        PPCContext run = ctx;
        const uint32_t host = _mm_getcsr();
        _mm_setcsr(run.fp_control);
        sub_821251C0(run, image_.base());
        _mm_setcsr(host);
        EXPECT_EQ(image_.Read<uint32_t>(oi::kOverlayObject + ls::kKept),
                  image_.Read<uint32_t>(oi::Vehicle(kCar) + overlay_views::vehicle::kWord2252));
        for (uint32_t j = 0; j < 4; ++j) shown += image_.Read<uint32_t>(Sprite(j) + lsr::kShown);
    }
    EXPECT_GT(shown, 0u);
    EXPECT_GT(hidden_transforms, 0u);
}

// A light sprite whose words end at 2^32 and a step frame written in both
// forms: the words where the guest's 32-bit arithmetic puts them.
TEST_P(LightStep, ALightSpriteAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = 0u - lsr::kRecordSize;
    for (uint32_t o = 0; o < lsr::kRecordSize; o += 4) image_.Write<uint32_t>(kTop + o, oi::PatternWord(kTop + o));
    image_.Write<uint32_t>(kTop + lsr::kShown, 0);
    image_.Write<uint32_t>(kTop + lsr::kParams, kTemplate);
    image_.Write<uint32_t>(oi::kOverlayObject + ls::LightWord(7), kTop);
    Seeded g{77};
    for (int tick = 0; tick < 12; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        Vary(g, tick);
        image_.Write<uint32_t>(PartOf(7) + model_part::kModel, 1);
        const PPCContext ctx = StepContext();
        const test_support::DifferentialOutcome both =
            test_support::RunBothForms(image_, ctx, &sub_821251C0, FLAGS_native_race_overlays_storage_(), CalleeFrames(ctx));
        for (const std::string& d : both.differences) ADD_FAILURE() << d;
        test_support::ScopedSwitch on(FLAGS_native_race_overlays_storage_(), true);
        PPCContext run = ctx;
        sub_821251C0(run, image_.base());
    }
    EXPECT_EQ(image_.Read<uint32_t>(kTop + lsr::kShown), 1u);
}

// A model without its parts record shows nothing and draws nothing, yet
// +720 is written; with the byte +2504 clear no rand is drawn.
TEST_P(LightStep, NoPointsOrNoByteDrawsNothing) {
    for (const bool parts : {false, true}) {
        image_.Write<uint32_t>(oi::CarModel(kCar) + car_model::kModelParts, parts ? kParts : 0u);
        for (uint32_t p = 4; p < 8; ++p) image_.Write<uint32_t>(PartOf(p) + model_part::kModel, 1);
        image_.Write<uint8_t>(oi::Vehicle(kCar) + overlay_views::vehicle::kByte2504, 0);
        image_.Write<uint32_t>(oi::Vehicle(kCar) + overlay_views::vehicle::kWord2252, 0xFEEDu + parts);
        image_.Write<uint32_t>(overlay_sprites::random::kState, 99);
        const uint32_t frame = test_support::kStackTop - 0x100 - ls::kFrame;
        race_overlays::UpdateLightSprites(image_.base(), oi::kOverlayObject, frame);
        EXPECT_EQ(image_.Read<uint32_t>(overlay_sprites::random::kState), 99u);
        EXPECT_EQ(image_.Read<uint32_t>(oi::kOverlayObject + ls::kKept), 0xFEEDu + parts);
        for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(image_.Read<uint32_t>(Sprite(j) + lsr::kShown), 0u);
    }
}

// The show's fourth channel: T2 toward zero, 300 for 300.5, 0x80000000 for
// a NaN; one rand per show.
TEST_P(LightStep, ShowTakesTheTemplateFloatTowardZero) {
    const float kValues[] = {300.5f, -2.75f, std::numeric_limits<float>::quiet_NaN(), 3e9f};
    const uint32_t kWant[] = {300u, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu};
    for (int i = 0; i < 4; ++i) {
        image_.Write<float>(kTemplate + lsr::params::kAlpha, kValues[i]);
        image_.Write<uint32_t>(overlay_sprites::random::kState, 0);
        race_overlays::LightSpriteShow(image_.base(), Sprite(0), PartOf(4) + model_part::kPosition);
        EXPECT_EQ(image_.Read<uint32_t>(Sprite(0) + lsr::kAlpha), kWant[i]) << kValues[i];
        EXPECT_EQ(image_.Read<uint32_t>(overlay_sprites::random::kState), 0x00003039u);
        EXPECT_EQ(image_.Read<uint32_t>(Sprite(0) + lsr::kUvVariant), 0u);
    }
}

// A light whose word is 0 is left out in both forms: guest page 0 stays as
// it was, one error line names the word and the step, and the other lights
// end as in a run with that light present (the byte +2504 clear, so no
// light draws a random number; the lights shown, so each is moved).
TEST_P(LightStep, AMissingLightIsLeftOut) {
    for (uint32_t j = 0; j < 4; ++j) image_.Write<uint32_t>(Sprite(j) + lsr::kShown, 1);
    for (uint32_t p = 4; p < 8; ++p) image_.Write<uint32_t>(PartOf(p) + model_part::kModel, 1);
    image_.Write<uint8_t>(oi::Vehicle(kCar) + overlay_views::vehicle::kByte2504, 0);
    const PPCContext ctx = StepContext();
    GuestImage present = image_.Clone();
    {
        test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
        PPCContext run = ctx;
        sub_821251C0(run, present.base());
    }
    for (uint32_t a = 0; a < 0x1000; a += 4) image_.Write<uint32_t>(a, 0xCA000000u | a);
    image_.Write<uint32_t>(oi::kOverlayObject + ls::LightWord(5), 0);
    race_overlays::ResetCarOverlaysLinesForTesting();
    test_support::LogFileCapture log;
    const test_support::DifferentialOutcome both =
        test_support::RunBothForms(image_, ctx, &sub_821251C0, FLAGS_native_race_overlays_storage_(), CalleeFrames(ctx));
    for (const std::string& d : both.differences) ADD_FAILURE() << d;
    const std::string line = fmt::format(
        "CarOverlays: the object at 0x{:08X} has no child in its word +{} (its block was never had); the step at "
        "0x{:08X} leaves it out",
        oi::kOverlayObject, ls::LightWord(5), ls::fn::kStep);
    EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
    {
        test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
        PPCContext run = ctx;
        sub_821251C0(run, image_.base());
    }
    for (uint32_t a = 0; a < 0x1000; a += 4) ASSERT_EQ(image_.Read<uint32_t>(a), 0xCA000000u | a) << a;
    for (const uint32_t j : {0u, 2u, 3u})
        for (uint32_t o = 0; o < lsr::kRecordSize; o += 4)
            EXPECT_EQ(image_.Read<uint32_t>(Sprite(j) + o), present.Read<uint32_t>(Sprite(j) + o)) << j << " +" << o;
    EXPECT_EQ(image_.Read<uint32_t>(oi::kOverlayObject + ls::kKept), present.Read<uint32_t>(oi::kOverlayObject + ls::kKept));
}

INSTANTIATE_TEST_SUITE_P(Sets, LightStep, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_natives_test
