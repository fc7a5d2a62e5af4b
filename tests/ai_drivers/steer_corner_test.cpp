// The hand-over to the corner steering: UpdateSteerInput branches (no frame
// of its own) to SteerIntoCorner for the first corner in use of kind 2 and to
// SteerOutOfCorner for kind 3, so that they run on UpdateSteering's frame.
// In a drive the target speed clears every kind before the steering reads
// it; these cases set the kinds themselves.
#include <gtest/gtest.h>

#include "ai_corner_steer_guest.h"
#include "ai_drivers/corner_steer.h"
#include "ai_drivers/records.h"
#include "ai_drivers/steering.h"
#include "guest/fp_mode.h"
#include "steer_fixture.h"
#include "support/route_files.h"

namespace steer_test {
namespace {

namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
namespace co = ai_drivers::corner;
namespace csf = ai_drivers::corner_steer_frames;
using test_support::physics::GuestFrame;

constexpr uint32_t kProfile = 0x44070000u;

// A corner profile of six points, its entry point 1 and apex point 2.
void PlaceProfile(const SteerImage& steer) {
    steer.image().Write<int16_t>(kProfile + 0, 6);
    steer.image().Write<float>(kProfile + 4, 0.5f);
    steer.image().Write<int16_t>(kProfile + 50, 1);
    steer.image().Write<int16_t>(kProfile + 52, 2);
    steer.image().Write<int16_t>(kProfile + 54, 3);
    for (uint32_t p = 0; p < 6; ++p) steer.image().Write<float>(kProfile + 56 + 8 * p + 4, 0.25f * p);
}

// The frame words the corner steering may leave unlike the natives, for a
// hand-over `depth` below kEntryR1: SteerIntoCorner's and its
// SteerAtCornerPoint's back chains, LR words and saves, and those of
// SteerOutOfCorner (saves below its room word) and its SteerByRoom from
// each of the three callers.
void AddCornerSteeringFrames(test_support::ScratchMask& mask, uint32_t depth) {
    auto kept = [&](uint32_t at, uint32_t size, uint32_t saved) {
        test_support::physics::AddFrameWords(mask, kEntryR1, GuestFrame{.depth = at, .size = size, .saved_bytes = saved});
    };
    auto out = [&](uint32_t at) {
        const uint32_t caller = kEntryR1 - at;
        mask.ranges.push_back({caller - csf::kSteerOutOfCorner, 4});
        mask.ranges.push_back({caller - 8, 4});
        mask.ranges.push_back(
            {caller - csf::kSteerOutOfCornerSavesBelow - csf::kSteerOutOfCornerSaved + 8, csf::kSteerOutOfCornerSaved});
        kept(at + csf::kSteerOutOfCorner, csf::kSteerByRoom, 0);
    };
    kept(depth, csf::kSteerIntoCorner, 0);
    kept(depth + csf::kSteerIntoCorner, csf::kSteerAtCornerPoint, csf::kSteerAtCornerPointSaved);
    out(depth);
    out(depth + csf::kSteerIntoCorner);
    out(depth + csf::kSteerIntoCorner + csf::kSteerAtCornerPoint);
}

// A path of six entries around the ring's end, a first corner without a
// profile (skipped, kind 2) and a second of `kind` that starts behind.
SteerImage WithCorner(ConstantSet set, uint32_t kind) {
    SteerImage steer(set);
    steer.SetPath(6, 77, 1);
    PlaceProfile(steer);
    steer.SetCornerCount(2);
    steer.SetCorner(0, 0, 0, 2);
    steer.SetCorner(1, kProfile, -1, kind);
    steer.image().Write<float>(steer.Path() + pa::kCorners + co::kSize + co::kTurnSign, 1.0f);
    return steer;
}

uint32_t SecondCorner(const SteerImage& steer) { return steer.Path() + pa::kCorners + co::kSize; }

struct Handed {
    const char* name;
    uint32_t kind;
    ConstantSet set;
};

class HandOver : public testing::TestWithParam<Handed> {};

// Through UpdateSteering, both forms, the corner steering's stack words
// compared (the index, angle, flag and room words below UpdateSteering's r1).
TEST_P(HandOver, BothFormsAgreeThroughUpdateSteering) {
    const SteerImage steer = WithCorner(GetParam().set, GetParam().kind);
    test_support::ScratchMask mask = Frames(Fn::kUpdateSteering);
    AddCornerSteeringFrames(mask, ai_drivers::steer_frames::kUpdateSteering);
    const auto outcome = test_support::RunTwoForms(
        steer.image(), steer.Entry(Fn::kUpdateSteering),
        [](PPCContext& c, uint8_t* base) { RunTranslated(Fn::kUpdateSteering, c, base); },
        [](PPCContext& c, uint8_t* base) { RunNative(Fn::kUpdateSteering, c, base); }, mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

// A branch: in each form UpdateSteerInput leaves every word (the stack's
// included) as the corner steering called directly on the same r1 leaves it.
TEST_P(HandOver, IsABranchToTheCornerSteering) {
    const uint32_t kind = GetParam().kind;
    const SteerImage steer = WithCorner(GetParam().set, kind);
    const uint32_t corner = SecondCorner(steer);
    const PPCContext entry = steer.Entry(Fn::kUpdateSteerInput);
    auto expect_same_words = [&](const test_support::GuestImage& a, const test_support::GuestImage& b, const char* form) {
        const auto changed = test_support::ChangedAddresses(a, b);
        EXPECT_TRUE(changed.empty()) << form << ": first difference at " << std::hex << changed.front();
    };

    auto input = steer.RunTranslated(Fn::kUpdateSteerInput, entry);
    test_support::GuestImage direct = steer.image().Clone();
    PPCContext ctx = entry;
    ctx.r4 = corner;
    if (kind == 2)
        ai_guest::AiDriver_SteerIntoCorner(ctx, direct.base());
    else
        ai_guest::AiDriver_SteerOutOfCorner(ctx, direct.base());
    expect_same_words(input.image, direct, "translated");
    EXPECT_EQ(input.ctx.r1, ctx.r1);

    auto native_input = steer.RunNative(Fn::kUpdateSteerInput, entry);
    test_support::GuestImage native_direct = steer.image().Clone();
    const uint32_t r1 = static_cast<uint32_t>(entry.r1);
    const uint32_t d = steer.Driver();
    if (kind == 2)
        ai_drivers::SteerIntoCorner(native_direct.base(), d, corner, r1 - csf::kSteerIntoCorner);
    else
        ai_drivers::SteerOutOfCorner(native_direct.base(), d, corner, r1 - csf::kSteerOutOfCorner);
    expect_same_words(native_input.image, native_direct, "native");
}

INSTANTIATE_TEST_SUITE_P(Steering, HandOver,
                         testing::Values(Handed{"Kind2SteersIntoThePlausibleCorner", 2, ConstantSet::kPlausible},
                                         Handed{"Kind3SteersOutOfThePlausibleCorner", 3, ConstantSet::kPlausible},
                                         Handed{"Kind2OnTheScrambledWords", 2, ConstantSet::kScrambled},
                                         Handed{"Kind3OnTheScrambledWords", 3, ConstantSet::kScrambled}),
                         [](const testing::TestParamInfo<Handed>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace steer_test
