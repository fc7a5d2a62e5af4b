// The trail's and the marker's natives against their translations on two
// copies of one image (RunBothForms through the overrides, RunTwoForms for
// AddPoint and SetLastPosition, which have no override of their own), on
// both title-word sets, from contexts whose flush bits are set and whose
// argument registers carry garbage in their high words: every byte of
// memory (the translated frames below r1 aside), r3, f1, the flush bits and
// the kept registers compared. Records at the top of the 4 GiB window among
// them; the declines of rings of 0 and 0xFFFFFFFF slots.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/marker.h"
#include "race_overlays/override_table.h"
#include "race_overlays/trail.h"
#include "records/trail_marker.h"
#include "support/differential.h"
#include "support/first_difference.h"
#include "support/scoped_switch.h"
#include "trail_fixture.h"

namespace trail_marker_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tr = ::trail_marker::trail;
namespace pt = ::trail_marker::point;
namespace mk = ::trail_marker::marker;
namespace ms = ::trail_marker::marker_settings;
namespace fn = ::trail_marker::fn;

constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The frames the translations open below r1 (theirs and their callees').
constexpr uint32_t kFrames = 0x1000;

PPCContext Context(uint32_t r3, uint32_t r4 = 0) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbage | r3;
    ctx.r4 = kGarbage | r4;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

test_support::ScratchMask Frames(const PPCContext& ctx) {
    return {{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
}

void ExpectNoDifferences(const std::string& what, const test_support::DifferentialOutcome& outcome) {
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << what << ": " << difference;
}

class TrailNatives : public TrailTest {
protected:
    void ExpectSameForms(const std::string& what, PPCFunc* function, uint32_t r3, uint32_t r4 = 0) const {
        const PPCContext ctx = Context(r3, r4);
        ExpectNoDifferences(what, test_support::RunBothForms(image_, ctx, function,
                                                             FLAGS_native_race_overlays_storage_(), Frames(ctx)));
    }
    // AddPoint's registers as the trail step sets them, the up vector (0, 1,
    // 0, 0) by value.
    static PPCContext AddPointContext(uint32_t trail, uint32_t mode, uint32_t visible, double speed, double width) {
        PPCContext ctx = Context(trail, kPoint);
        ctx.r5 = 0x000000003F800000ull;
        ctx.r6 = 0;
        ctx.r7 = mode;
        ctx.r8 = visible;
        ctx.f1 = static_cast<float>(speed);
        ctx.f2 = static_cast<float>(width);
        return ctx;
    }
    static void NativeAddPoint(PPCContext& ctx, uint8_t* base) {
        guest::ClearFlushMode(ctx);
        const race_overlays::TrailUp up{std::bit_cast<float>(static_cast<uint32_t>(ctx.r5 >> 32)),
                                        std::bit_cast<float>(static_cast<uint32_t>(ctx.r5)),
                                        std::bit_cast<float>(static_cast<uint32_t>(ctx.r6 >> 32))};
        ctx.r3 = race_overlays::TrailAddPoint(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), up,
                                              static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8), ctx.f1,
                                              ctx.f2);
    }
    // AddPoint in both forms from the image as it is; then the translation
    // lays it on the image itself, so that the next case starts from it.
    uint32_t ExpectSameAddPoint(const std::string& what, uint32_t trail, uint32_t mode, uint32_t visible, double speed,
                                double width) {
        const PPCContext ctx = AddPointContext(trail, mode, visible, speed, width);
        const auto outcome = test_support::RunTwoForms(image_, ctx, &sub_82129598, &NativeAddPoint, Frames(ctx));
        ExpectNoDifferences(what, outcome);
        PPCContext run = ctx;
        sub_82129598(run, image_.base());
        return static_cast<uint32_t>(run.r3);
    }
    void SetLastTranslated(uint32_t trail = kTrail) const {
        PPCContext ctx = Context(trail, kPoint);
        sub_821299D8(ctx, image_.base());
    }
    void UpdateTranslated(uint32_t trail = kTrail) const {
        test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
        test_support::RunFrom(sub_821292E8, image_, trail);
    }
};

TEST_P(TrailNatives, ConstructResetAndInitInBothForms) {
    for (const uint32_t trail : {kTrail, kTopTrail}) {
        const std::string at = trail == kTopTrail ? " at the top" : "";
        ExpectSameForms("Trail::Trail" + at, sub_8212A140, trail);
        Build(trail);
        for (const uint32_t n : {500u, 7u, 1u, tr::kNoCapacity, tr::kWrappedCapacity, 0x80000000u}) {
            image_.Write<uint32_t>(trail + tr::kCapacity, n);
            ExpectSameForms("Trail::Reset" + at + ", N = " + std::to_string(n), sub_82129498, trail);
        }
    }
}

// One point a tick over a trail's life and past it, the ring aged in both
// forms after each: expiry, visibility, the fade, peaks at and above the cap
// and a NaN peak; then the ring wrapped at its last slot.
TEST_P(TrailNatives, UpdateInBothFormsOverALife) {
    for (const uint32_t trail : {kTrail, kTopTrail}) {
        const std::string at = trail == kTopTrail ? " at the top" : "";
        Build(trail);
        ExpectSameForms("Trail::Update, empty" + at, sub_821292E8, trail);
        for (int tick = 0; tick < 90; ++tick) {
            if (tick < 40 || tick % 7 == 0) {
                WritePoint(0.5f * tick, 0.0f, tick % 5 == 0 ? -0.25f * tick : 0.125f * tick);
                const double speed = tick == 9 ? kNaN : tick % 11 == 0 ? 1.0e9 : 3.5 * tick;
                ExpectSameAddPoint("AddPoint, tick " + std::to_string(tick) + at, trail, tick % 3 == 0 ? 1 : 2,
                                   tick % 2, speed, 0.75);
                SetLastTranslated(trail);
            }
            ExpectSameForms("Trail::Update, tick " + std::to_string(tick) + at, sub_821292E8, trail);
            UpdateTranslated(trail);
        }
    }
    // head 499 and two live points, the second in slot 0; lives of 0, -3
    // and 1 (the expiry; a negative count clamped; the last tick).
    Build();
    for (const int32_t life : {0, -3, 1}) {
        image_.Write<uint32_t>(kTrail + tr::kHead, 499);
        image_.Write<uint32_t>(kTrail + tr::kTail, 1);
        image_.Write<uint32_t>(kTrail + tr::kLive, 2);
        image_.Write<int32_t>(kTrail + tr::Slot(499) + pt::kLife, life);
        image_.Write<int32_t>(kTrail + tr::Slot(0) + pt::kLife, 5);
        image_.Write<float>(kTrail + tr::Slot(499) + pt::kPeak, 300.7f);
        image_.Write<float>(kTrail + tr::Slot(0) + pt::kPeak, std::numeric_limits<float>::quiet_NaN());
        ExpectSameForms("Trail::Update, the ring wrapped, life " + std::to_string(life), sub_821292E8, kTrail);
    }
}

// N of 0 and 0xFFFFFFFF: the native declines and writes nothing, and the
// override's answer is the translation's.
TEST_P(TrailNatives, UpdateDeclinesForRingsOfNoSlots) {
    const race_overlays::OverrideRow* row = race_overlays::FindOverrideRow(fn::kTrailUpdate);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->declines);
    for (const uint32_t n : {tr::kNoCapacity, tr::kWrappedCapacity}) {
        Build(kTrail, n);
        const GuestImage before = image_.Clone();
        EXPECT_FALSE(race_overlays::TrailUpdate(image_.base(), kTrail)) << n;
        EXPECT_TRUE(test_support::ChangedAddresses(before, image_).empty()) << n;
        ExpectSameForms("Trail::Update, N = " + std::to_string(n), sub_821292E8, kTrail);
    }
}

// AddPoint's edges against the translation: the same place (a distance of
// ZERO), a NaN distance, a full ring, the run word with an empty and a
// non-empty ring, the peak's cap, a NaN speed, a direction of denormals,
// the ring's wrap, and the point copied to the last position.
TEST_P(TrailNatives, AddPointAgainstItsTranslation) {
    for (const uint32_t trail : {kTrail, kTopTrail}) {
        const std::string at = trail == kTopTrail ? " at the top" : "";
        Build(trail, 3);
        for (uint32_t k = 0; k < 16; k += 4) WriteBoth<uint32_t>(kPoint + k, image_.Read<uint32_t>(trail + tr::kLast + k));
        // A distance of 0 is refused only where ZERO is 0.
        EXPECT_EQ(ExpectSameAddPoint("at the last position" + at, trail, 2, 1, 40.0, 1.0),
                  set_ == ConstantSet::kPlausible ? 0u : 1u);
        WritePoint(1.0f, 2.0f, 3.0f);
        EXPECT_EQ(ExpectSameAddPoint("a new mark" + at, trail, 2, 1, 300.7, 1.0), 1u);
        SetLastTranslated(trail);
        WritePoint(1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(ExpectSameAddPoint("a NaN distance" + at, trail, 2, 0, kNaN, 0.5), 1u);
        WritePoint(1.0f, 2.0f, 3.0f + 1.0e-40f);
        ExpectSameAddPoint("a denormal step" + at, trail, 1, 1, 1.0e30, 2.0);
        ExpectSameAddPoint("a full ring" + at, trail, 2, 1, 10.0, 1.0);
        image_.Write<uint32_t>(trail + tr::kLive, 0);
        image_.Write<uint32_t>(trail + tr::kTail, 2);
        WritePoint(-7.0f, 0.0f, 1.0e-39f);
        EXPECT_EQ(ExpectSameAddPoint("the last slot, then the first" + at, trail, 2, 1, 60.0, 0.25), 1u);
        EXPECT_EQ(image_.Read<uint32_t>(trail + tr::kTail), 0u);
        const PPCContext ctx = Context(trail, kPoint);
        ExpectNoDifferences("SetLastPosition" + at,
                            test_support::RunTwoForms(
                                image_, ctx, &sub_821299D8,
                                [](PPCContext& c, uint8_t* base) {
                                    race_overlays::TrailSetLastPosition(base, static_cast<uint32_t>(c.r3),
                                                                        static_cast<uint32_t>(c.r4));
                                },
                                Frames(ctx)));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, TrailNatives, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// ---------------------------------------------------------------------------
// The marker.

constexpr uint32_t kMarker = 0x40300000u;
constexpr uint32_t kTopMarker = 0xFFFFFED0u;  // its last word the window's last
constexpr uint32_t kMarkerDescription = 0x40301000u;
constexpr uint32_t kPosition = 0x40301100u;
constexpr uint32_t kMarkerSettings = 0x40301200u;
constexpr uint32_t kTextureTable = 0x40301300u;

class MarkerNatives : public testing::TestWithParam<ConstantSet> {
protected:
    MarkerNatives() : set_(GetParam()) {
        test_support::physics::WriteTitleConstants(image_, set_);
        image_.Write<uint32_t>(mk::kClassTable + 12, fn::kMarkerReset);
        image_.Write<uint32_t>(mk::kClassTable + 24, fn::kMarkerInit);
        image_.PlaceInLookupTable(fn::kMarkerReset, &sub_8212CC38);
        image_.PlaceInLookupTable(fn::kMarkerInit, &sub_8212CBC8);
        image_.Write<uint32_t>(kMarkerDescription + 8, kMarkerSettings);
        const bool plausible = set_ == ConstantSet::kPlausible;
        image_.Write<int32_t>(kMarkerSettings + ms::kAge, plausible ? 0 : -5);
        image_.Write<float>(kMarkerSettings + ms::kSize, plausible ? 3.0f : 3.28125f);
        image_.Write<float>(kMarkerSettings + ms::kAlpha, plausible ? 200.0f : 2.5e9f);
        for (const uint32_t m : {kMarker, kTopMarker})
            for (uint32_t k = 0; k < mk::kRecordSize; k += 4) image_.Write<uint32_t>(m + k, 0x5B000000u + k);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kPosition + 4 * k, 10.5f + k);
    }
    void ExpectSameForms(const std::string& what, PPCFunc* function, const PPCContext& ctx) const {
        ExpectNoDifferences(what, test_support::RunBothForms(image_, ctx, function,
                                                             FLAGS_native_race_overlays_storage_(), Frames(ctx)));
    }
    void ExpectSameForms(const std::string& what, PPCFunc* function, uint32_t r3, uint32_t r4 = 0) const {
        ExpectSameForms(what, function, Context(r3, r4));
    }
    void Build(uint32_t m) const {
        test_support::RunFrom(sub_8212D620, image_, m);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = m;
        ctx.r4 = kMarkerDescription;
        ctx.r5 = 1;
        ::guest::CallIndirect(ctx, image_.base(), image_.Read<uint32_t>(mk::kClassTable + 24));
    }
    static PPCContext SetContext(uint32_t m, double f, uint32_t index) {
        PPCContext ctx = Context(m, kPosition);
        ctx.r5 = 0xDEADBEEFu;  // not read
        ctx.r6 = kGarbage | 0x600DF00Du;
        ctx.r7 = kGarbage | index;
        ctx.f1 = f;
        return ctx;
    }

    ConstantSet set_;
    GuestImage image_;
};

TEST_P(MarkerNatives, EachRowInBothForms) {
    for (const uint32_t m : {kMarker, kTopMarker}) {
        const std::string at = m == kTopMarker ? " at the top" : "";
        ExpectSameForms("Marker::Marker" + at, sub_8212D620, m);
        Build(m);
        ExpectSameForms("Marker::Reset" + at, sub_8212CC38, m);
        ExpectSameForms("Marker::SetTextures" + at, sub_8212CC10, m, kTextureTable);
        ExpectSameForms("Marker::SetTextures, wrapping" + at, sub_8212CC10, m, 0xFFFFFFF8u);
        ExpectSameForms("Marker::SetCameraPosition" + at, sub_8212CE18, m, kPosition);
        ExpectSameForms("Marker::Update, inactive" + at, sub_8212CBE0, m);
        for (const int32_t age : {0, 41, 0x7FFFFFFF, -9}) {
            image_.Write<uint32_t>(m + mk::kActive, 1);
            image_.Write<int32_t>(m + mk::kAge, age);
            ExpectSameForms("Marker::Update, age " + std::to_string(age) + at, sub_8212CBE0, m);
        }
    }
}

// Set over a table of size inputs and indices, inactive (the first set after
// a reset) and active.
TEST_P(MarkerNatives, SetInBothForms) {
    const float zero = test_support::physics::TitleK(::trail_marker::kZeroWord, set_);
    const double inputs[] = {zero, -0.0, kNaN, 4.0, 100.0, 250.0, 1.0e6, -40.0,
                             std::numeric_limits<double>::infinity(), 1.0e-320};
    for (const uint32_t m : {kMarker, kTopMarker}) {
        const std::string at = m == kTopMarker ? " at the top" : "";
        Build(m);
        for (const bool active : {false, true}) {
            image_.Write<uint32_t>(m + mk::kActive, active ? 1u : 0u);
            for (const double f : inputs)
                for (const uint32_t index : {0u, 3u, 4u, 0xFFFFFFFFu}) {
                    ExpectSameForms("Marker::Set f " + std::to_string(f) + " index " + std::to_string(index) +
                                        (active ? " active" : "") + at,
                                    sub_8212CCE0, SetContext(m, f, index));
                }
        }
    }
}

TEST_P(MarkerNatives, TheRowsMoveWordsInTheModeTheyFind) {
    for (const uint32_t address : {fn::kMarkerConstruct, fn::kMarkerReset, fn::kMarkerUpdate, fn::kMarkerSetTextures,
                                   fn::kMarkerSetCameraPosition, fn::kTrailConstruct, fn::kTrailReset}) {
        const race_overlays::OverrideRow* row = race_overlays::FindOverrideRow(address);
        ASSERT_NE(row, nullptr) << std::hex << address;
        EXPECT_EQ(row->flush, race_overlays::Flush::kKeep) << std::hex << address;
        EXPECT_FALSE(row->declines);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, MarkerNatives, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace trail_marker_test
