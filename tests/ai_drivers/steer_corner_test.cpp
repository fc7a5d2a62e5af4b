// The hand-over to the corner steering: UpdateSteerInput branches (no frame
// of its own) to SteerIntoCorner for the first corner in use of kind 2 and to
// SteerOutOfCorner for kind 3, so that they run on UpdateSteering's frame.
// In a drive the target speed clears every kind before the steering reads
// it; these cases set the kinds themselves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "ai_corner_steer_guest.h"
#include "ai_drivers/corner_steer.h"
#include "ai_drivers/records.h"
#include "ai_drivers/steering.h"
#include "guest/fp_mode.h"
#include "steer_fixture.h"
#include "support/ai_route.h"
#include "support/route_files.h"

namespace steer_test {
namespace {
namespace QEL_TEST_UNIT {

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

// Which way the corner steering goes from the hand-over: kind 2 to the
// corner point (the slide limit after it), kind 2 with its apex behind the
// path's first entry out of the corner from SteerIntoCorner, kind 2 with
// less room than the car's cross half-width out of it from
// SteerAtCornerPoint, and kind 3 out of it at once.
enum class Way { kAtCornerPoint, kApexBehind, kTooLittleRoom, kOutOfCorner };

// The frame words the corner steering may leave unlike the natives on the
// way it takes below UpdateSteering's frame: each frame's back chain, LR
// word and saves (SteerOutOfCorner's below its room word), so that every
// other word of the frames on that way, the room word in particular, is
// compared.
test_support::ScratchMask CornerSteeringFrames(Way way) {
    test_support::ScratchMask mask = Frames(Fn::kUpdateSteering);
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
    const uint32_t depth = ai_drivers::steer_frames::kUpdateSteering;
    if (way == Way::kOutOfCorner) {
        out(depth);
        return mask;
    }
    kept(depth, csf::kSteerIntoCorner, 0);
    if (way == Way::kApexBehind) {
        out(depth + csf::kSteerIntoCorner);
        return mask;
    }
    kept(depth + csf::kSteerIntoCorner, csf::kSteerAtCornerPoint, csf::kSteerAtCornerPointSaved);
    if (way == Way::kTooLittleRoom) out(depth + csf::kSteerIntoCorner + csf::kSteerAtCornerPoint);
    return mask;
}

// The stack below the entry r1, each word its own pattern, so that a word one
// form writes and the other does not shows whatever its value.
constexpr uint32_t kPatternBytes = 0x400;
void FillStack(const SteerImage& steer) {
    for (uint32_t a = kEntryR1 - kPatternBytes; a < kEntryR1; a += 4)
        steer.image().Write<uint32_t>(a, 0xA5000000u | (kEntryR1 - a));
}

// The room on the corner's outer side (turn sign 1: entry 1's high bound less
// the lateral offset), 2.75, against a cross half-width of 0.75 (3.5 for too
// little room) and a reach of 5.
constexpr float kRoom = 2.75f;

// A path of six entries around the ring's end, target index 1, a first
// corner without a profile (skipped, kind 2) and a second of `kind` that
// starts at 1 (at -3 for the apex behind), so that the corner point is index
// 2. Entry 1 names a route slice and has bounds; the stack holds the pattern.
SteerImage WithCorner(ConstantSet set, uint32_t kind, Way way) {
    SteerImage steer(set);
    FillStack(steer);
    steer.SetPath(6, 77, 1);
    PlaceProfile(steer);
    steer.SetCornerCount(2);
    steer.SetCorner(0, 0, 0, 2);
    steer.SetCorner(1, kProfile, way == Way::kApexBehind ? -3 : 1, kind);
    steer.image().Write<float>(steer.Path() + pa::kCorners + co::kSize + co::kTurnSign, 1.0f);
    const uint32_t entry1 = steer.EntryAddress(78);
    steer.image().Write<uint32_t>(entry1 + ai_drivers::entry::kSliceRecord,
                                  test_support::ai::SliceAddress(steer.image(), 0, 1));
    steer.image().Write<float>(entry1 + ai_drivers::entry::kLowBound, -2.0f);
    steer.image().Write<float>(entry1 + ai_drivers::entry::kHighBound, 3.0f);
    steer.SetFloat(dr::kLateralOffset, 0.25f);
    steer.SetFloat(dr::kCrossHalfWidth, way == Way::kTooLittleRoom ? 3.5f : 0.75f);
    steer.SetFloat(dr::kReach, 5.0f);
    return steer;
}

uint32_t SecondCorner(const SteerImage& steer) { return steer.Path() + pa::kCorners + co::kSize; }

struct Handed {
    const char* name;
    uint32_t kind;
    Way way;
    ConstantSet set;
    uint32_t kind_after;  // the corner's kind as the corner steering leaves it
    uint32_t below;       // the word at kEntryR1 - below that shows the way taken
    uint32_t word;        // its value
};

class HandOver : public testing::TestWithParam<Handed> {};

// Through UpdateSteering, both forms, the corner steering's stack words on
// the way taken compared (the index, angle, flag or room words below
// UpdateSteering's r1); the translated run shows the way by the corner's
// kind and by the index or room word it leaves.
TEST_P(HandOver, BothFormsAgreeThroughUpdateSteering) {
    const Handed& c = GetParam();
    const SteerImage steer = WithCorner(c.set, c.kind, c.way);
    const PPCContext entry = steer.Entry(Fn::kUpdateSteering);
    const auto outcome = test_support::RunTwoForms(
        steer.image(), entry, [](PPCContext& ctx, uint8_t* base) { RunTranslated(Fn::kUpdateSteering, ctx, base); },
        [](PPCContext& ctx, uint8_t* base) { RunNative(Fn::kUpdateSteering, ctx, base); }, CornerSteeringFrames(c.way));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    const auto run = steer.RunTranslated(Fn::kUpdateSteering, entry);
    EXPECT_EQ(run.image.Read<uint32_t>(SecondCorner(steer) + co::kCornerKind), c.kind_after);
    EXPECT_EQ(run.image.Read<uint32_t>(kEntryR1 - c.below), c.word) << std::hex << c.word;
    EXPECT_FALSE(std::isnan(steer.Float(run.image, dr::kSteerAccumulator)));
}

// A branch: in each form UpdateSteerInput leaves every word (the stack's
// included) as the corner steering called directly on the same r1 leaves it.
TEST_P(HandOver, IsABranchToTheCornerSteering) {
    const uint32_t kind = GetParam().kind;
    const SteerImage steer = WithCorner(GetParam().set, kind, GetParam().way);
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

// The words that show the way, below S = kEntryR1: the corner point index
// (2) at S - 128 in SteerIntoCorner's frame; SteerOutOfCorner's room at
// S - 224 from SteerIntoCorner, S - 352 from SteerAtCornerPoint and S - 128
// straight from the hand-over.
constexpr uint32_t kRoomWord = std::bit_cast<uint32_t>(kRoom);

INSTANTIATE_TEST_SUITE_P(
    Steering, HandOver,
    testing::Values(
        Handed{"Kind2SteersAtThePlausibleCornerPoint", 2, Way::kAtCornerPoint, ConstantSet::kPlausible, 2, 128, 2},
        Handed{"Kind2WithItsApexBehindSteersOut", 2, Way::kApexBehind, ConstantSet::kPlausible, 3, 224, kRoomWord},
        Handed{"Kind2WithTooLittleRoomSteersOut", 2, Way::kTooLittleRoom, ConstantSet::kPlausible, 3, 352, kRoomWord},
        Handed{"Kind3SteersOutOfThePlausibleCorner", 3, Way::kOutOfCorner, ConstantSet::kPlausible, 3, 128, kRoomWord},
        Handed{"Kind2OnTheScrambledWords", 2, Way::kAtCornerPoint, ConstantSet::kScrambled, 2, 128, 2},
        Handed{"Kind2ApexBehindOnTheScrambledWords", 2, Way::kApexBehind, ConstantSet::kScrambled, 3, 224, kRoomWord},
        Handed{"Kind2TooLittleRoomOnTheScrambledWords", 2, Way::kTooLittleRoom, ConstantSet::kScrambled, 3, 352,
               kRoomWord},
        Handed{"Kind3OnTheScrambledWords", 3, Way::kOutOfCorner, ConstantSet::kScrambled, 3, 128, kRoomWord}),
    [](const testing::TestParamInfo<Handed>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace steer_test
