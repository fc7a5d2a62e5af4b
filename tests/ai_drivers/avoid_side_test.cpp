// Choosing the side on which to pass a car and narrowing the entries on that
// side: the side-choice table over relation, room and the driver's side,
// the plan-mode differences of AvoidOnLeft and AvoidOnRight, the ramp and
// the direct narrowing, each against the translated twin.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai_avoid_guest.h"
#include "avoid_fixture.h"

namespace avoid_test {
namespace {
namespace QEL_TEST_UNIT {

namespace me = ai_drivers::measure;
namespace en = ai_drivers::entry;
namespace af = ai_drivers::avoid_frames;

constexpr uint32_t kRecordAt = 0x44470000u;  // a measure record handed over directly
constexpr uint32_t kZero = 0x82000A34u, kOne = 0x82000A30u, kMargin = 0x82002208u;

void WriteRecord(const AvoidImage& t, int16_t meet, int16_t narrow_to, float at, float shift, float room,
                 float target = 0.0f) {
    t.image().Write<int16_t>(kRecordAt + me::kMeetEntry, meet);
    t.image().Write<int16_t>(kRecordAt + me::kNarrowTo, narrow_to);
    t.image().Write<float>(kRecordAt + me::kOtherOffset, at);
    t.image().Write<float>(kRecordAt + me::kOwnShift, shift);
    t.image().Write<float>(kRecordAt + me::kRoom, room);
    t.image().Write<float>(kRecordAt + me::kTarget, target);
}

// ---- The side-choice table ----

enum class Side { kNone, kLeft, kRight };
// Room around the car's offset at the meeting entry, as bounds in units of
// the margins W (room + margin) and W2 (W + 1).
enum class Room { kBoth, kLeftW2Only, kRightW2Only, kOnlyW, kLeftWOnly, kRightWOnly, kNone };

struct SideCase {
    const char* name;
    uint16_t relation;
    Room room;
    float rel;  // the driver's side of the car: (lateralOffset + shift) - at
    Side expected;
};

std::string Name(const testing::TestParamInfo<SideCase>& info) { return info.param.name; }

class SideChoice : public testing::TestWithParam<SideCase> {};

TEST_P(SideChoice, PassesOnTheSideTheRelationAndRoomChoose) {
    // The car sits at 1 and the driver's path shift is 0.5, so the driver's
    // lateral offset is 1 + rel - 0.5: positive on both sides of the car, and
    // lateralOffset - at (rel - 0.5) has the other sign than rel whenever the
    // driver is on the car's left. A side read from the offset alone, from the
    // offset less the car's, or from bounds around 0 picks the wrong side.
    const SideCase& c = GetParam();
    AvoidImage t(ConstantSet::kPlausible);
    const float room = 1.5f, at = 1.0f, shift = 0.5f;
    const float w = room + t.K(kMargin), w2 = t.K(kOne) + w;
    float lo = 0, hi = 0;
    switch (c.room) {
        case Room::kBoth:
            lo = -(w2 + 1), hi = w2 + 1;
            break;
        case Room::kLeftW2Only:
            lo = -(w2 - 0.5f), hi = w2 + 1;
            break;
        case Room::kRightW2Only:
            lo = -(w2 + 1), hi = w2 - 0.5f;
            break;
        case Room::kOnlyW:
            lo = -(w + 0.5f), hi = w + 0.5f;
            break;
        case Room::kLeftWOnly:
            lo = -(w - 0.5f), hi = w + 0.5f;
            break;
        case Room::kRightWOnly:
            lo = -(w + 0.5f), hi = w - 0.5f;
            break;
        case Room::kNone:
            lo = -(w - 0.5f), hi = w - 0.5f;
            break;
    }
    std::vector<EntryValues> entries(6, EntryValues{.low = -6, .high = 6});
    entries[3] = {.low = at + lo, .high = at + hi};
    t.PlaceEntries(entries);
    const float lateral = at + c.rel - shift;
    ASSERT_GT(lateral, 0.0f);
    ASSERT_EQ((lateral + shift) - at, c.rel);
    t.SetOwn({.lateral = lateral});
    t.PlaceOther({.slot = 1, .gap = 8.0f, .relation = c.relation, .meet = 3});
    WriteRecord(t, 3, 4, at, shift, room, 123.0f);
    const PPCContext ctx = AvoidImage::Context(t.Path(), kRecordAt, t.OtherRecord(1));
    const auto outcome =
        t.Compare(ctx, Translated(ai_guest::AiPath_ChooseSideForOther), NativeChooseSide(), ChooseFrames());
    ExpectSame(outcome);
    const auto run = t.RunOne(ctx, NativeChooseSide());
    const float target = run.image.Read<float>(kRecordAt + me::kTarget);
    switch (c.expected) {
        case Side::kNone:
            EXPECT_EQ(target, 123.0f);
            break;
        case Side::kLeft:
            EXPECT_EQ(target, at + w) << "left: the car's offset plus W";
            break;
        case Side::kRight:
            EXPECT_EQ(target, at - w) << "right: the car's offset less W";
            break;
    }
}

constexpr float kOnLeft = 0.25f, kOnRight = -0.25f;
INSTANTIATE_TEST_SUITE_P(Table, SideChoice,
                         testing::Values(
                             // Ahead: the room decides first, then the driver's side.
                             SideCase{"AheadBothLeftSide", 1, Room::kBoth, kOnLeft, Side::kLeft},
                             SideCase{"AheadBothRightSide", 1, Room::kBoth, kOnRight, Side::kRight},
                             SideCase{"AheadLeftW2OnlyRightSide", 1, Room::kLeftW2Only, kOnRight, Side::kLeft},
                             SideCase{"AheadRightW2OnlyLeftSide", 1, Room::kRightW2Only, kOnLeft, Side::kRight},
                             SideCase{"AheadRightW2OnlyRightSide", 1, Room::kRightW2Only, kOnRight, Side::kRight},
                             SideCase{"AheadOnlyWLeftSide", 1, Room::kOnlyW, kOnLeft, Side::kLeft},
                             SideCase{"AheadOnlyWRightSide", 1, Room::kOnlyW, kOnRight, Side::kRight},
                             SideCase{"AheadLeftWOnlyRightSide", 1, Room::kLeftWOnly, kOnRight, Side::kLeft},
                             SideCase{"AheadRightWOnlyLeftSide", 1, Room::kRightWOnly, kOnLeft, Side::kRight},
                             SideCase{"AheadNoRoomLeftSide", 1, Room::kNone, kOnLeft, Side::kLeft},
                             SideCase{"AheadNoRoomRightSide", 1, Room::kNone, kOnRight, Side::kRight},
                             // Alongside and behind: the side the driver is on, whatever the room.
                             SideCase{"AlongsideNoRoomLeftSide", 2, Room::kNone, kOnLeft, Side::kLeft},
                             SideCase{"AlongsideRightW2OnlyLeftSide", 2, Room::kRightW2Only, kOnLeft, Side::kLeft},
                             SideCase{"AlongsideLeftW2OnlyRightSide", 2, Room::kLeftW2Only, kOnRight, Side::kRight},
                             SideCase{"BehindRightW2OnlyLeftSide", 3, Room::kRightW2Only, kOnLeft, Side::kLeft},
                             SideCase{"BehindLeftW2OnlyRightSide", 3, Room::kLeftW2Only, kOnRight, Side::kRight},
                             SideCase{"BehindAtZeroIsLeft", 3, Room::kBoth, 0.0f, Side::kLeft},
                             // No relation (and an unknown one): no side.
                             SideCase{"NoRelation", 0, Room::kBoth, kOnLeft, Side::kNone},
                             SideCase{"UnknownRelation", 4, Room::kBoth, kOnRight, Side::kNone}),
                         Name);

TEST(SideChoice, AMeetingEntryBeyondThePathReadsBothBoundsAsZero) {
    // With both bounds zero the car ahead at 0 leaves no room on either
    // side, so the driver's side decides; a bound read from the ring instead
    // would give room on the left and change the right-side driver's choice.
    AvoidImage t(ConstantSet::kPlausible);
    t.PlaceEntries(std::vector<EntryValues>(4, EntryValues{.low = -9, .high = 9}));
    t.SetOwn({.lateral = kOnRight});
    t.PlaceOther({.slot = 1, .relation = 1, .meet = 4});
    WriteRecord(t, 4, 4, 0.0f, 0.0f, 1.5f);
    const PPCContext ctx = AvoidImage::Context(t.Path(), kRecordAt, t.OtherRecord(1));
    ExpectSame(t.Compare(ctx, Translated(ai_guest::AiPath_ChooseSideForOther), NativeChooseSide(), ChooseFrames()));
    const auto run = t.RunOne(ctx, NativeChooseSide());
    EXPECT_LT(run.image.Read<float>(kRecordAt + me::kTarget), 0.0f);
}

TEST(SideChoice, ScrambledConstantsAgreeInBothForms) {
    for (const uint16_t relation : {1, 2, 3}) {
        for (const float own : {-0.75f, 0.75f}) {
            AvoidImage t(ConstantSet::kScrambled);
            t.PlaceEntries(std::vector<EntryValues>(6, EntryValues{.shift = 0.125f, .low = -2.5f, .high = 3.0f}));
            t.SetOwn({.lateral = own, .steering = 0.25f});
            t.PlaceOther({.slot = 2, .gap = -4.0f, .relation = relation, .meet = 2});
            WriteRecord(t, 2, 5, 0.5f, 0.25f, 1.25f);
            SCOPED_TRACE(testing::Message() << "relation " << relation << " own " << own);
            ExpectSame(t.Compare(AvoidImage::Context(t.Path(), kRecordAt, t.OtherRecord(2)),
                                 Translated(ai_guest::AiPath_ChooseSideForOther), NativeChooseSide(), ChooseFrames()));
        }
    }
}

// ---- Plan modes ----

struct ModeCase {
    const char* name;
    bool left;
    uint32_t mode;
    float steering;
    uint32_t flag;  // the extension flag handed to AdjustForOther
    bool steers;    // whether the steering demand moves the boundary Q
};

class PlanMode : public testing::TestWithParam<ModeCase> {};

TEST_P(PlanMode, SetsTheExtensionFlagAndTheSteeringShareByMode) {
    const ModeCase& c = GetParam();
    auto boundary = [&](float steering, uint32_t* flag) {
        AvoidImage t(ConstantSet::kPlausible);
        t.PlaceEntries(std::vector<EntryValues>(6, EntryValues{.low = -6, .high = 6}));
        t.SetOwn({.steering = steering, .plan_mode = c.mode});
        t.PlaceOther({.slot = 1, .gap = -6.0f, .relation = 1, .meet = 3});
        WriteRecord(t, 3, 4, 0.0f, 0.0f, 1.5f, c.left ? 2.0f : -2.0f);
        t.image().Write<uint32_t>(kSideFrame + af::kFlagWord, 0xDEADBEEFu);
        const PPCContext ctx = AvoidImage::Context(t.Path(), kRecordAt, t.OtherRecord(1));
        const Form translated = Translated(c.left ? ai_guest::AiPath_AvoidOnLeft : ai_guest::AiPath_AvoidOnRight);
        const Form native = c.left ? NativeAvoidOnLeft() : NativeAvoidOnRight();
        ExpectSame(t.Compare(ctx, translated, native, SideFrames()));
        const auto run = t.RunOne(ctx, native);
        if (flag) *flag = run.image.Read<uint32_t>(kSideFrame + af::kFlagWord);
        return run.image.Read<float>(kSideFrame + af::kBoundaryWord);
    };
    uint32_t flag = 0;
    const float with = boundary(c.steering, &flag);
    const float without = boundary(0.0f, nullptr);
    EXPECT_EQ(flag, c.flag);
    if (c.steers) {
        EXPECT_NE(with, without);
    } else {
        EXPECT_EQ(with, without);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlanMode,
                         testing::Values(ModeCase{"LeftMode0", true, 0, 0.5f, 1, true},
                                         ModeCase{"LeftMode1", true, 1, 0.5f, 0, false},
                                         ModeCase{"LeftMode2", true, 2, 0.5f, 1, true},
                                         ModeCase{"LeftMode0SteeringRight", true, 0, -0.5f, 1, false},
                                         ModeCase{"RightMode0", false, 0, -0.5f, 0, true},
                                         ModeCase{"RightMode1", false, 1, -0.5f, 1, true},
                                         ModeCase{"RightMode2", false, 2, -0.5f, 2, true},
                                         ModeCase{"RightMode1SteeringLeft", false, 1, 0.5f, 1, false}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// The boundary word Q (frame + 80) worked out by hand. The target 2 (or -2)
// is scaled by the record's reactionScale 1.5 to 3, padded by 0.1 to 3.1;
// with the car ahead (gap < 0) and the padded target beyond the driver's
// offset U = 0.5 (or -0.5) it is pushed out by (narrowTo + 1) x (t - U) =
// 5 x 2.6 to 16.1; then 0.125 more, and the steering demand x 0.1 where the
// side and plan mode take it: 16.225, 16.275, or 3.225 unextended.
struct BoundaryCase {
    const char* name;
    bool left;
    uint32_t mode;
    float gap, steering;
    uint32_t q;  // the boundary word's bits
};

class Boundary : public testing::TestWithParam<BoundaryCase> {};

TEST_P(Boundary, IsTheScaledPaddedTargetExtendedAheadWithTheSteeringShare) {
    const BoundaryCase& c = GetParam();
    AvoidImage t(ConstantSet::kPlausible);
    t.PlaceEntries(std::vector<EntryValues>(6, EntryValues{.low = -30, .high = 30}));
    t.SetOwn({.lateral = c.left ? 0.5f : -0.5f, .steering = c.steering, .plan_mode = c.mode});
    t.PlaceOther({.slot = 1, .gap = c.gap, .scale = 1.5f, .relation = 1, .meet = 3});
    WriteRecord(t, 3, 4, 0.0f, 0.0f, 1.5f, c.left ? 2.0f : -2.0f);
    const PPCContext ctx = AvoidImage::Context(t.Path(), kRecordAt, t.OtherRecord(1));
    const Form translated = Translated(c.left ? ai_guest::AiPath_AvoidOnLeft : ai_guest::AiPath_AvoidOnRight);
    const Form native = c.left ? NativeAvoidOnLeft() : NativeAvoidOnRight();
    ExpectSame(t.Compare(ctx, translated, native, SideFrames()));
    for (const Form& form : {translated, native}) {
        const auto run = t.RunOne(ctx, form);
        EXPECT_EQ(run.image.Read<uint32_t>(kSideFrame + af::kBoundaryWord), c.q)
            << run.image.Read<float>(kSideFrame + af::kBoundaryWord);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Boundary,
    testing::Values(BoundaryCase{"LeftAheadExtended", true, 0, -6.0f, 0.0f, 0x4181CCCCu},          // 16.225
                    BoundaryCase{"LeftBehindUnextended", true, 0, 6.0f, 0.0f, 0x404E6666u},        // 3.225
                    BoundaryCase{"LeftGapZeroUnextended", true, 0, 0.0f, 0.0f, 0x404E6666u},       // 3.225
                    BoundaryCase{"LeftMode0SteersLeft", true, 0, -6.0f, 0.5f, 0x41823332u},        // 16.275
                    BoundaryCase{"LeftMode1IgnoresSteering", true, 1, -6.0f, 0.5f, 0x4181CCCCu},   // 16.225
                    BoundaryCase{"LeftIgnoresSteeringRight", true, 0, -6.0f, -0.5f, 0x4181CCCCu},  // 16.225
                    BoundaryCase{"RightMode0SteersRight", false, 0, -6.0f, -0.5f, 0xC1823332u},    // -16.275
                    BoundaryCase{"RightMode1SteersRight", false, 1, -6.0f, -0.5f, 0xC1823332u},    // -16.275
                    BoundaryCase{"RightBehindIgnoresSteeringLeft", false, 0, 6.0f, 0.5f, 0xC04E6666u},  // -3.225
                    BoundaryCase{"RightMode1Behind", false, 1, 6.0f, 0.0f, 0xC04E6666u}),              // -3.225
    [](const testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.name); });

// ---- The ramp and the direct narrowing ----

struct RampCase {
    int16_t meet;
    float step_time;
    float first_low;  // entry 1's low bound after AvoidOnLeft, and the step in the frame
};

class Ramp : public testing::TestWithParam<RampCase> {};

TEST_P(Ramp, DividesTheWayOverTheEntriesBeforeTheMeetingEntryWithinStepTime) {
    // A car behind (gap above zero): no speed caps, no extension. Q =
    // (2 + 0.1) + 0.125, the way Q - U = 2.225 from the driver at 0, limited
    // to stepTime. Meeting entries 0 and 1 take the way undivided, so with a
    // stepTime above the way entry 1 lands on Q at once.
    AvoidImage t(ConstantSet::kPlausible);
    t.PlaceEntries(std::vector<EntryValues>(8, EntryValues{.low = -4, .high = 4}));
    t.SetOwn({.step_time = GetParam().step_time});
    t.PlaceOther({.slot = 1, .gap = 3.0f, .relation = 3, .meet = GetParam().meet});
    WriteRecord(t, GetParam().meet, 5, 0.0f, 0.0f, 1.5f, 2.0f);
    const PPCContext ctx = AvoidImage::Context(t.Path(), kRecordAt, t.OtherRecord(1));
    ExpectSame(t.Compare(ctx, Translated(ai_guest::AiPath_AvoidOnLeft), NativeAvoidOnLeft(), SideFrames()));
    const auto run = t.RunOne(ctx, NativeAvoidOnLeft());
    EXPECT_FLOAT_EQ(run.image.Read<float>(t.Entry(1) + en::kLowBound), GetParam().first_low);
    EXPECT_FLOAT_EQ(run.image.Read<float>(kSideFrame + af::kStepWord), GetParam().first_low);
    // The ramp stops at Q and never passes the entries beyond narrowTo - 1.
    EXPECT_LE(run.image.Read<float>(t.Entry(4) + en::kLowBound), 2.225f);
    EXPECT_EQ(run.image.Read<float>(t.Entry(5) + en::kLowBound), -4.0f);
    EXPECT_EQ(run.image.Read<float>(t.Entry(0) + en::kLowBound), -4.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, Ramp,
                         testing::Values(RampCase{0, 0.75f, 0.75f}, RampCase{1, 0.75f, 0.75f},
                                         RampCase{2, 0.75f, 0.75f}, RampCase{4, 0.75f, 2.225f / 3.0f},
                                         RampCase{0, 3.0f, 2.225f}, RampCase{1, 3.0f, 2.225f},
                                         RampCase{2, 3.0f, 2.225f}, RampCase{4, 3.0f, 2.225f / 3.0f}));

TEST(Ramp, ATargetOnTheFarSideNarrowsEveryEntryStraightToIt) {
    // The driver at 3 and a target at 0: Q = 0.225 is not beyond U, so each
    // entry's low bound becomes Q less the shifts so far, and an entry whose
    // high bound lies below that takes its high bound.
    AvoidImage t(ConstantSet::kPlausible);
    std::vector<EntryValues> entries(6, EntryValues{.shift = 0.5f, .low = -4, .high = 4});
    entries[2].high = -1.0f;
    t.PlaceEntries(entries);
    t.SetOwn({.lateral = 3.0f});
    t.PlaceOther({.slot = 1, .gap = -6.0f, .relation = 1, .meet = 3});
    WriteRecord(t, 3, 4, 0.0f, 0.0f, 1.5f, 0.0f);
    const PPCContext ctx = AvoidImage::Context(t.Path(), kRecordAt, t.OtherRecord(1));
    ExpectSame(t.Compare(ctx, Translated(ai_guest::AiPath_AvoidOnLeft), NativeAvoidOnLeft(), SideFrames()));
    const auto run = t.RunOne(ctx, NativeAvoidOnLeft());
    EXPECT_FLOAT_EQ(run.image.Read<float>(t.Entry(1) + en::kLowBound), 0.225f - 0.5f);
    EXPECT_EQ(run.image.Read<float>(t.Entry(2) + en::kLowBound), -1.0f);
    EXPECT_FLOAT_EQ(run.image.Read<float>(t.Entry(3) + en::kLowBound), 0.225f - 1.5f);
    EXPECT_EQ(run.image.Read<float>(t.Entry(4) + en::kLowBound), -4.0f);
    for (int i = 1; i < 4; ++i)
        EXPECT_LE(run.image.Read<float>(t.Entry(i) + en::kLowBound),
                  run.image.Read<float>(t.Entry(i) + en::kHighBound));
}

TEST(Ramp, OnTheRightTheHighBoundsFallAndNeverPassTheLowBounds) {
    AvoidImage t(ConstantSet::kScrambled);
    std::vector<EntryValues> entries(7, EntryValues{.shift = -0.25f, .low = -1.0f, .high = 5.0f});
    entries[3].low = 2.0f;
    t.PlaceEntries(entries, 77);  // the ring wraps inside the narrowed entries
    t.SetOwn({.lateral = 1.0f, .steering = -0.5f});
    t.PlaceOther({.slot = 4, .gap = -3.0f, .relation = 1, .meet = 4});
    WriteRecord(t, 4, 6, 0.0f, 0.0f, 1.5f, -1.0f);
    const PPCContext ctx = AvoidImage::Context(t.Path(), kRecordAt, t.OtherRecord(4));
    ExpectSame(t.Compare(ctx, Translated(ai_guest::AiPath_AvoidOnRight), NativeAvoidOnRight(), SideFrames()));
    const auto run = t.RunOne(ctx, NativeAvoidOnRight());
    for (int i = 0; i < 7; ++i)
        EXPECT_LE(run.image.Read<float>(t.Entry(i) + en::kLowBound), run.image.Read<float>(t.Entry(i) + en::kHighBound))
            << "entry " << i;
    EXPECT_LT(run.image.Read<float>(t.Entry(1) + en::kHighBound), 5.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace avoid_test
