// The per-object pixel constant blender: pairing by tick and occurrence, the
// switch rules of the lighting upload, the blend and its restore, the ageing
// at frame start and the rejection line.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpolation/flags.h"
#include "interpolation/pixel_constants.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using interpolation::PixelConstantBlender;
using test_support::GuestImage;
using test_support::kScratch;
using test_support::ScopedSwitch;
using Values = std::vector<float>;

// Lighting uploads fill 63 x 16 = 1008 bytes from here, so the second address at +0x100 is used
// with one-register uploads alone; a lighting upload would run over it.
constexpr uint32_t kData = kScratch + 0x2000;
// Must not be zero, because the blender takes object 0 as no current object.
constexpr uint64_t kObject = 0x00000007'4A3C1E20ull;
constexpr uint32_t kLighting = 63;

// Packs the register range: the first register from bit 8 up, the count in the low eight bits.
// PixelFlags(12, 2) is 0x01010C02. A count above 255 would spill into the first register's field.
constexpr uint32_t PixelFlags(uint32_t first, uint32_t count) { return 0x01010000u | first << 8 | count; }

// A lighting upload of 63 registers: every value positive and well away from
// the next (so a change of 0.5 is within tolerance), the light positions c8-c15
// at x = 100 so that a 4-unit move passes the tolerance test.
Values Lighting() {
    Values v(kLighting * 4);
    // Values run from 10 to 22 and start over every 13 floats, so the neighbouring components of a
    // register differ and a value blended from the wrong float shows up.
    for (uint32_t k = 0; k < v.size(); ++k) v[k] = 10.0f + static_cast<float>(k % 13);
    // Replaces the x component alone: slot 3 sets float 44, while y, z and w keep their values
    // between 10 and 22.
    for (uint32_t slot = 0; slot < 8; ++slot) v[(8 + slot) * 4] = 100.0f;
    return v;
}
Values Plus(Values v, float d) {
    for (float& f : v) f += d;
    return v;
}
// The floats of light slot `slot`'s six registers.
std::vector<uint32_t> SlotFloats(uint32_t slot) {
    std::vector<uint32_t> floats;
    // For slot 3 these are c11, c19, c27, c35, c50 and c58, which gives 24 floats. Slot 7 ends at
    // c62, the last register of the 63, so a slot above 7 would run past the upload.
    for (uint32_t reg : {8u, 16u, 24u, 32u, 47u, 55u}) {
        for (uint32_t c = 0; c < 4; ++c) floats.push_back((reg + slot) * 4 + c);
    }
    return floats;
}
bool Contains(const std::vector<uint32_t>& list, uint32_t k) {
    for (uint32_t v : list) {
        if (v == k) return true;
    }
    return false;
}

class PixelConstants : public testing::Test {
protected:
    // The flags the rules read, at their defaults whatever the environment says.
    ScopedSwitch fromLatest_{FLAGS_pixel_blend_from_latest_storage_(), true};
    ScopedSwitch switchSlots_{FLAGS_switch_light_slots_storage_(), true};
    ScopedSwitch cameraWhole_{FLAGS_blend_lighting_camera_storage_(), true};
    // Off here because, when on, it holds back most of a lighting upload; the two tests about it
    // turn it on for themselves.
    ScopedSwitch onlySlots_{FLAGS_blend_only_light_slots_storage_(), false};
    ScopedSwitch blendState_{FLAGS_log_blend_state_storage_(), false};
    ScopedSwitch outcomes_{FLAGS_log_pixel_outcomes_storage_(), false};

    void Write(const Values& v, uint32_t at = kData) const {
        // The address is 32-bit arithmetic and wraps at the top of guest memory, which the upload
        // at 0xFFFFFFF8 relies on.
        for (uint32_t k = 0; k < v.size(); ++k) image_.Write<float>(at + 4 * k, v[k]);
    }
    // Tests compare the result with float equality, under which -0 equals +0 and a NaN equals
    // nothing. Those that care about either compare the bits instead.
    Values Read(std::size_t n, uint32_t at = kData) const {
        Values v(n);
        for (uint32_t k = 0; k < n; ++k) v[k] = image_.Read<float>(at + 4 * k);
        return v;
    }
    // One upload: the values written where the command list holds them, then
    // blended; answers whether the blender rewrote them.
    bool Upload(const Values& v, float amount = 0.5f, uint32_t flags = 0, uint64_t object = kObject,
                uint32_t at = kData) {
        // Zero stands for a range from c0 as long as the values: 252 floats give a count of 63. A
        // test that passes its own flags still gets the register count below from the values, so
        // the two can be made to disagree.
        if (flags == 0) flags = PixelFlags(0, static_cast<uint32_t>(v.size() / 4));
        Write(v, at);
        return blender_.Blend(image_.base(), object, at, flags, static_cast<uint32_t>(v.size() / 4), amount);
    }
    // A frame of tick `tick` that replays the one upload.
    bool TickUpload(uint64_t tick, const Values& v, float amount = 0.5f, uint32_t flags = 0) {
        // Passing the same tick again starts another frame of that tick instead of a new one.
        blender_.OnFrameStart(tick);
        return Upload(v, amount, flags);
    }
    // Two ticks: `before` recorded in tick 1, `now` replayed in tick 2.
    bool Pair(const Values& before, const Values& now, float amount = 0.5f, uint32_t flags = 0) {
        // Both uploads carry the same flags, since another register range would be another key and
        // nothing would pair. The ticks are fixed at 1 and 2, so a test that pairs twice resets
        // the blender in between.
        TickUpload(1, before, amount, flags);
        return TickUpload(2, now, amount, flags);
    }

    GuestImage image_;
    PixelConstantBlender blender_;
};

TEST_F(PixelConstants, AnUploadWithoutACurrentObjectIsLeftAlone) {
    const Values v = {1, 2, 3, 4};
    TickUpload(1, Plus(v, 0.1f));
    blender_.OnFrameStart(2);
    EXPECT_FALSE(Upload(v, 0.5f, 0, /*object=*/0));
    // An unpaired upload answers false as well; the outcome is what tells the two apart.
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kNoObject);
    EXPECT_EQ(Read(4), v);
}

TEST_F(PixelConstants, BlendsEachComponentByTheAmountAndRestoresTheRecordedWords) {
    // With t = 0.25 the results are 2 + 0.25, 4 + 0.25, -8 - 0.25 and 100 + 1. Binary floats hold
    // them all exactly, so plain equality is enough.
    const Values before = {2, 4, -8, 100}, now = {3, 5, -9, 104};
    ASSERT_TRUE(Pair(before, now, 0.25f));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kBlended);
    EXPECT_EQ(Read(4), (Values{2.25f, 4.25f, -8.25f, 101}));
    // No object or range is passed: the words come from what the blender kept of the upload it has
    // just blended, so the call has to follow that upload.
    blender_.RestoreRecorded(image_.base(), kData);
    EXPECT_EQ(Read(4), now);
}

// t = 0 gives the previous tick's values, t = 1 the recorded ones.
TEST_F(PixelConstants, AmountZeroGivesThePreviousTickAndOneTheRecordedValues) {
    const Values before = Lighting(), now = Plus(Lighting(), 0.5f);
    ASSERT_TRUE(Pair(before, now, 0.0f));
    EXPECT_EQ(Read(before.size()), before);
    // At 1 the previous tick drops out of the result, so this shows the recorded end whatever tick
    // 2 left behind.
    ASSERT_TRUE(TickUpload(3, Plus(now, 0.5f), 1.0f));
    EXPECT_EQ(Read(before.size()), Plus(now, 0.5f));
}

// The ends bit for bit, where (b - a) x t + a rounds: a tiny recorded value
// would come out as 0, a recorded -0 and a previous -0 as +0.
struct BlendEndCase {
    const char* name;
    // The first two are the values of tick 1 and tick 2, in that order. They have to differ, or
    // the upload would count as unchanged and not be written at all.
    float previous, recorded, amount, expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const BlendEndCase& c, std::ostream* out) { *out << c.name; }

class BlendEnds : public PixelConstants, public testing::WithParamInterface<BlendEndCase> {};

TEST_P(BlendEnds, AreTheValuesThemselves) {
    const BlendEndCase& c = GetParam();
    // The other three components stay equal, so the first alone decides the outcome. The upload
    // has to report a blend even at the ends, where the result equals one of its inputs.
    ASSERT_TRUE(Pair({c.previous, 1, 2, 3}, {c.recorded, 1, 2, 3}, c.amount));
    // Float equality would accept +0 for -0, which is the very difference two of the cases look
    // for.
    EXPECT_EQ(std::bit_cast<uint32_t>(Read(1)[0]), std::bit_cast<uint32_t>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    PixelConstants, BlendEnds,
    testing::Values(BlendEndCase{"AtOneATinyRecordedValue", 0.2f, 1e-10f, 1.0f, 1e-10f},
                    BlendEndCase{"AtOneARecordedNegativeZero", 0.2f, -0.0f, 1.0f, -0.0f},
                    BlendEndCase{"AtZeroAPreviousNegativeZero", -0.0f, 0.1f, 0.0f, -0.0f},
                    BlendEndCase{"AtZeroAPreviousTinyValue", 1e-10f, 0.2f, 0.0f, 1e-10f}),
    [](const testing::TestParamInfo<BlendEndCase>& info) { return std::string(info.param.name); });

TEST_F(PixelConstants, AnObjectMissingFromTheTickBeforeIsUnpaired) {
    const Values v = {1, 2, 3, 4};
    EXPECT_FALSE(TickUpload(1, v));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kUnpaired) << "nothing recorded before";
    EXPECT_TRUE(TickUpload(2, Plus(v, 0.1f)));
    blender_.OnFrameStart(3);  // not drawn in tick 3
    // The values of tick 2 are still stored, since entries outlive two ticks without a draw, but
    // they are not from the tick just before. Pairing needs tick 3's values, so the upload stays
    // as recorded.
    EXPECT_FALSE(TickUpload(4, Plus(v, 0.2f)));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kUnpaired);
    EXPECT_EQ(Read(4), Plus(v, 0.2f));
    EXPECT_TRUE(TickUpload(5, Plus(v, 0.3f))) << "paired again with tick 4";
}

TEST_F(PixelConstants, AnotherNumberOfRegistersUnderTheSameKeyIsUnpaired) {
    TickUpload(1, {1, 2, 3, 4}, 0.5f, PixelFlags(0, 1));
    // The flags word is the same in both ticks, so the key matches; the real size went from one
    // register to two, and the stored four floats cannot cover eight.
    EXPECT_FALSE(TickUpload(2, {1, 2, 3, 5, 6, 7, 8, 9}, 0.5f, PixelFlags(0, 1)));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kUnpaired);
}

TEST_F(PixelConstants, TwoUploadsOfOneObjectAndRangeInAFramePairByTheirOrder) {
    const Values first = {10, 20, 30, 40}, second = {-10, -20, -30, -40};
    blender_.OnFrameStart(1);
    Upload(first);
    Upload(second, 0.5f, 0, kObject, kData + 0x100);
    blender_.OnFrameStart(2);
    // The two uploads have opposite signs, so a pairing with the wrong one could not give the
    // halfway values: 10 and 12 give 11 here, and -10 and -8 give -9 for the second.
    ASSERT_TRUE(Upload(Plus(first, 2)));
    EXPECT_EQ(blender_.lastOccurrence, 0u);
    EXPECT_EQ(Read(4), Plus(first, 1));
    ASSERT_TRUE(Upload(Plus(second, 2), 0.5f, 0, kObject, kData + 0x100));
    EXPECT_EQ(blender_.lastOccurrence, 1u);
    EXPECT_EQ(Read(4, kData + 0x100), Plus(second, 1));
    // Another object and another register range count their occurrences apart.
    blender_.OnFrameStart(2);
    // The key covers object and register range. Uploads under other keys in between do not advance
    // the count, so the original key below still starts at 0.
    Upload(first, 0.5f, PixelFlags(4, 1));
    EXPECT_EQ(blender_.lastOccurrence, 0u);
    Upload(first, 0.5f, 0, kObject + 1);
    EXPECT_EQ(blender_.lastOccurrence, 0u);
    Upload(first);
    EXPECT_EQ(blender_.lastOccurrence, 0u) << "the count restarts with the frame";
}

TEST_F(PixelConstants, EqualValuesAreUnchanged) {
    const Values v = {1, 2, 3, 4};
    // The upload does pair, but with nothing to blend it answers false and needs no restore.
    EXPECT_FALSE(Pair(v, v));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kUnchanged);
}

// With pixel_blend_from_latest off only frames whose values are the tick's
// first ones blend; with it on every frame blends from the last value of the
// tick before.
TEST_F(PixelConstants, LaterFramesOfATickAgainstTheTicksFirstValues) {
    ScopedSwitch off(FLAGS_pixel_blend_from_latest_storage_(), false);
    // Differs from b in components 1 and 3 alone, 22 to 23 and 42 to 44, which is why two
    // differences are expected below.
    const Values a = {10, 20, 30, 40}, b = {12, 22, 32, 42}, changed = {12, 23, 32, 44};
    ASSERT_TRUE(Pair(a, b));
    blender_.OnFrameStart(2);
    EXPECT_FALSE(Upload(changed));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kNotAsRecorded);
    ASSERT_EQ(blender_.differences.size(), 2u);
    EXPECT_EQ(blender_.differences[0].component, 1u);
    EXPECT_EQ(blender_.differences[0].tickValue, 22.0f);
    EXPECT_EQ(blender_.differences[0].frameValue, 23.0f);
    EXPECT_EQ(blender_.differences[1].component, 3u);
    EXPECT_EQ(Read(4), changed);
    blender_.OnFrameStart(2);
    EXPECT_TRUE(Upload(b)) << "the tick's first values again blend like the first frame";
    EXPECT_EQ(Read(4), (Values{11, 21, 31, 41}));
    blender_.RestoreRecorded(image_.base(), kData);
    EXPECT_EQ(Read(4), b);
    // The next tick pairs with the tick's first values, not the changed ones.
    ASSERT_TRUE(TickUpload(3, {14, 24, 34, 46}));
    // Pairing with b gives 23 and 44 in the second and fourth components; pairing with the changed
    // values would have given 23.5 and 45.
    EXPECT_EQ(Read(4), (Values{13, 23, 33, 44}));
}

TEST_F(PixelConstants, FromTheLatestEveryFrameBlendsAndTheNextTickPairsWithTheLastValue) {
    const Values a = {10, 20, 30, 40}, b = {12, 22, 32, 42}, later = {12, 23, 32, 44};
    ASSERT_TRUE(Pair(a, b));
    blender_.OnFrameStart(2);
    ASSERT_TRUE(Upload(later));
    // The second frame still blends from tick 1: 20 and 23 give 21.5, 40 and 44 give 42.
    EXPECT_EQ(Read(4), (Values{11, 21.5f, 31, 42}));
    ASSERT_TRUE(TickUpload(3, {14, 25, 34, 46}));
    // The second component, 25 against the last value 23, gives 24. Against the tick's first value
    // 22 it would be 23.5.
    EXPECT_EQ(Read(4), (Values{13, 24, 33, 45}));
}

// A light that moves 4.0 blends with the rest; one that moves 4.01 takes the
// tick's values for its six registers while the rest blends.
struct SlotCase {
    const char* name;
    float moveX;        // of slot 3's position
    float otherChange;  // of every other component of slot 3
    bool switched;
};
class LightSlots : public PixelConstants, public testing::WithParamInterface<SlotCase> {};

TEST_P(LightSlots, ASlotSwitchesWhenItsLightMovedTooFarOrChangedBeyondTolerance) {
    const SlotCase& c = GetParam();
    const Values before = Lighting();
    Values now = Plus(before, 0.5f);
    const std::vector<uint32_t> slot = SlotFloats(3);
    // Sets all 24 floats of the slot; the position's x, y and z are then overwritten, so its w
    // keeps this change.
    for (uint32_t k : slot) now[k] = before[k] + c.otherChange;
    const uint32_t position = (8 + 3) * 4;
    now[position] = before[position] + c.moveX;
    // With y and z unchanged the distance moved is exactly moveX, which lets the cases sit right
    // at the limit of 4.
    now[position + 1] = before[position + 1];  // the move is along x alone
    now[position + 2] = before[position + 2];
    ASSERT_TRUE(Pair(before, now, 0.5f));
    const Values written = Read(now.size());
    for (uint32_t k = 0; k < now.size(); ++k) {
        const bool taken = c.switched && Contains(slot, k);
        // Written in the blender's own order of operations, because the bits are compared and
        // another order could round differently. Comparing bits also lets a NaN that was taken as
        // recorded match itself.
        const float expected = taken ? now[k] : (now[k] - before[k]) * 0.5f + before[k];
        ASSERT_EQ(std::bit_cast<uint32_t>(written[k]), std::bit_cast<uint32_t>(expected)) << "float " << k;
    }
    // The position's y and z did not change, so a switched slot counts 24 - 2 = 22 components.
    EXPECT_EQ(blender_.switchedCount, c.switched ? slot.size() - 2 : 0u) << "every component that changed";
}

// The move of 4.01 stays within the tolerance around 100, so the distance rule alone switches it;
// the colour case moves by 0.5, so there the tolerance does. A NaN makes every ordered comparison
// false, so a test of the form "moved > 4" would let it through.
INSTANTIATE_TEST_SUITE_P(
    PixelConstants, LightSlots,
    testing::Values(SlotCase{"MovedExactly4", 4.0f, 0.5f, false}, SlotCase{"Moved4_01", 4.01f, 0.5f, true},
                    SlotCase{"ColourBeyondTolerance", 0.5f, 9.0f, true},
                    SlotCase{"PositionNaN", std::numeric_limits<float>::quiet_NaN(), 0.5f, true},
                    SlotCase{"ColourInfinite", 0.5f, std::numeric_limits<float>::infinity(), true}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST_F(PixelConstants, WithoutSlotSwitchingALightThatMovedTooFarRejectsTheUpload) {
    ScopedSwitch off(FLAGS_switch_light_slots_storage_(), false);
    const Values before = Lighting();
    Values now = Plus(before, 0.5f);
    now[(8 + 3) * 4] = before[(8 + 3) * 4] + 80.0f;  // beyond the tolerance of 100 -> 180
    EXPECT_FALSE(Pair(before, now));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kRejected);
    // Component numbers count floats from the start of the upload: c11.x is 44.
    EXPECT_EQ(blender_.rejectedComponent, (8u + 3) * 4);
    EXPECT_EQ(Read(now.size()), now);
}

// A c2 component that jumps beyond tolerance: by component it rejects the
// upload; as a whole the camera blends while c4 moved at most 8.0.
TEST_F(PixelConstants, ACameraJumpRejectsByComponentAndBlendsAsAWhole) {
    const Values before = Lighting();
    Values now = Plus(before, 0.5f);
    now[8] = before[8] + 40.0f;  // c2.x
    {
        // Lives for this block alone, so the second half of the test runs with the camera taken as
        // a whole again.
        ScopedSwitch byComponent(FLAGS_blend_lighting_camera_storage_(), false);
        EXPECT_FALSE(Pair(before, now));
        EXPECT_EQ(blender_.outcome, PixelConstantBlender::kRejected);
        EXPECT_EQ(blender_.rejectedComponent, 8u);
        EXPECT_EQ(blender_.rejectedFrom, before[8]);
        EXPECT_EQ(blender_.rejectedTo, now[8]);
        EXPECT_EQ(Read(now.size()), now);
    }
    // The next pair starts at tick 1 once more, so what ticks 1 and 2 left has to go first.
    blender_.ResetForTesting();
    ASSERT_TRUE(Pair(before, now));
    // Float 8 starts at 18 and jumps to 58, so halfway is 38.
    EXPECT_EQ(Read(1, 8 * 4 + kData)[0], before[8] + 20.0f);
    // Float 100 is c25.x, outside the camera: 19 and 19.5 give 19.25, so the rest of the upload
    // blended too.
    EXPECT_EQ(Read(now.size())[100], (now[100] - before[100]) * 0.5f + before[100]);
}

TEST_F(PixelConstants, ACameraThatMovedMoreThan8IsTakenAsRecordedAndTheRestBlends) {
    const Values before = Lighting();
    for (float move : {8.0f, 8.01f}) {
        blender_.ResetForTesting();
        Values now = Plus(before, 0.5f);
        now[16] = before[16] + move;  // c4.x
        // Keeps y and z still, so the camera's distance is the move along x alone. Exactly 8.0
        // still blends and 8.01 does not.
        now[17] = before[17];
        now[18] = before[18];
        ASSERT_TRUE(Pair(before, now)) << move;
        const Values written = Read(now.size());
        const bool taken = move > 8.0f;
        // The camera's registers are c0 to c4, floats 0 to 19, and they are taken or blended
        // together.
        for (uint32_t k = 0; k < 20; ++k) {
            const float expected = taken ? now[k] : (now[k] - before[k]) * 0.5f + before[k];
            ASSERT_EQ(written[k], expected) << "move " << move << " float " << k;
        }
        // Float 40 is c10.x, the position of light slot 2. It goes from 100 to 100.25 in both
        // rounds, whatever happened to the camera.
        EXPECT_EQ(written[40], before[40] + 0.25f);
        EXPECT_EQ(blender_.switchedCount, 0u) << "the camera is not counted as switched";
    }
}

// c1.x, c3.xyz and c4.x switch rather than move: a jump of one of them is
// taken as recorded and the rest blends.
struct SwitchCase {
    const char* name;
    uint32_t registers;
    bool cameraAsWhole;
    // A float index: 4 is c1.x, 12 is c3.x, 14 is c3.z and 16 is c4.x.
    uint32_t jumped;
};
class SwitchComponents : public PixelConstants, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchComponents, AJumpOfASwitchIsTakenAsRecorded) {
    const SwitchCase& c = GetParam();
    ScopedSwitch camera(FLAGS_blend_lighting_camera_storage_(), c.cameraAsWhole);
    // A short upload is filled with 10 throughout, so a jump of 50 is far beyond what its other
    // components do.
    const Values before = c.registers == kLighting ? Lighting() : Values(c.registers * 4, 10.0f);
    Values now = Plus(before, 0.5f);
    now[c.jumped] = before[c.jumped] + 50.0f;
    ASSERT_TRUE(Pair(before, now));
    EXPECT_EQ(blender_.switchedCount, 1u);
    EXPECT_EQ(blender_.takeCurrent[c.jumped], 1u);
    const Values written = Read(now.size());
    EXPECT_EQ(written[c.jumped], now[c.jumped]);
    // Picks a component other than the one that jumped. Float 0 starts at 10 in both kinds of
    // upload, so 10.25 shows that the rest blended.
    EXPECT_EQ(written[c.jumped == 0 ? 1 : 0], before[0] + 0.25f);
}

// The short uploads run with the camera flag on and still switch by component: treating the camera
// as a whole is limited to uploads of the lighting's size.
INSTANTIATE_TEST_SUITE_P(PixelConstants, SwitchComponents,
                         testing::Values(SwitchCase{"C1xOfTheLightingByComponent", kLighting, false, 4},
                                         SwitchCase{"C3zOfTheLightingByComponent", kLighting, false, 14},
                                         SwitchCase{"C4xOfAShortUpload", 5, true, 16},
                                         SwitchCase{"C3xOfAShortUploadWithTheCameraFlagOn", 4, true, 12}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(PixelConstants, OnlyASwitchThatChangedLeavesTheUploadUnchanged) {
    const Values before(8, 10.0f);
    Values now = before;
    now[4] = 90.0f;  // c1.x
    EXPECT_FALSE(Pair(before, now));
    // The jump from 10 to 90 is taken as recorded, which leaves no component to blend. The result
    // is therefore unchanged, neither blended nor rejected.
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kUnchanged);
    EXPECT_EQ(Read(8), now);
}

TEST_F(PixelConstants, AJumpOutsideTheSwitchesOfAShortUploadRejectsIt) {
    const Values before(8, 10.0f);
    Values now = Plus(before, 0.5f);
    now[5] = 90.0f;  // c1.y
    now[6] = 90.0f;
    EXPECT_FALSE(Pair(before, now, 0.5f, PixelFlags(9, 2)));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kRejected);
    // Counted from the start of the upload although its range starts at c9; as an absolute
    // register number it would be 41.
    EXPECT_EQ(blender_.rejectedComponent, 5u) << "the first one found";
    EXPECT_EQ(Read(8), now);
}

TEST_F(PixelConstants, OnlyLightSlotsBlendsTheLightPositionsAndDirections) {
    ScopedSwitch only(FLAGS_blend_only_light_slots_storage_(), true);
    const Values before = Lighting(), now = Plus(before, 0.5f);
    ASSERT_TRUE(Pair(before, now));
    const Values written = Read(now.size());
    for (uint32_t k = 0; k < now.size(); ++k) {
        // Floats 32 to 63 are c8 to c15 and floats 96 to 127 are c24 to c31. What lies outside
        // them is taken as recorded and does not count as switched.
        const bool blends = (k >= 32 && k < 64) || (k >= 96 && k < 128);
        ASSERT_EQ(written[k], blends ? before[k] + 0.25f : now[k]) << "float " << k;
    }
    EXPECT_EQ(blender_.switchedCount, 0u);
}

TEST_F(PixelConstants, OnlyLightSlotsDoesNotApplyToOtherUploads) {
    ScopedSwitch only(FLAGS_blend_only_light_slots_storage_(), true);
    // Four registers are not a lighting upload, so the flag is ignored and each component blends
    // from 10 to 10.25.
    const Values before(16, 10.0f);
    ASSERT_TRUE(Pair(before, Plus(before, 0.5f)));
    EXPECT_EQ(Read(16), Plus(before, 0.25f));
}

TEST_F(PixelConstants, EntriesAndCountersNotDrawnForThreeTicksAreDropped) {
    TickUpload(1, {1, 2, 3, 4});
    blender_.OnFrameStart(2);
    blender_.OnFrameStart(3);
    EXPECT_EQ(blender_.entries.size(), 1u);
    EXPECT_EQ(blender_.occurrences.size(), 1u);
    // Last drawn in tick 1: at the start of tick 3 the entry is two ticks old and kept, at tick 4
    // it is three ticks old and goes along with its occurrence counter.
    blender_.OnFrameStart(4);
    EXPECT_TRUE(blender_.entries.empty());
    EXPECT_TRUE(blender_.occurrences.empty());
}

TEST_F(PixelConstants, TheFrameStartPointsTheRecordedValuesAtTheScratch) {
    Pair({1, 2, 3, 4}, {2, 3, 4, 5});
    EXPECT_NE(blender_.recordedValues, &blender_.scratch);
    // Another frame of tick 2, so the reset does not depend on a new tick. It also makes three
    // frames in two ticks, which the frame count below tells apart.
    blender_.OnFrameStart(2);
    EXPECT_EQ(blender_.recordedValues, &blender_.scratch);
    EXPECT_EQ(blender_.frameCount, 3u);
}

TEST_F(PixelConstants, TheOutcomesLogKeepsWhatTheUploadCarried) {
    ScopedSwitch log(FLAGS_log_pixel_outcomes_storage_(), true);
    const Values before = {2, 4, 6, 8}, now = {3, 5, 6, 9};
    TickUpload(1, before);
    EXPECT_TRUE(blender_.logged);
    EXPECT_EQ(blender_.uploaded, before) << "unpaired: as recorded";
    ASSERT_TRUE(TickUpload(2, now));
    // Holds what the memory contains after the blend, while the recorded values keep what was
    // there before it.
    EXPECT_EQ(blender_.uploaded, (Values{2.5f, 4.5f, 6, 8.5f}));
    EXPECT_EQ(*blender_.recordedValues, now);
}

TEST_F(PixelConstants, AnUploadAcrossTheTopOfGuestMemoryWraps) {
    // Leaves room for two floats, at ...F8 and ...FC. The third and fourth land at addresses 0 and
    // 4.
    constexpr uint32_t kTop = 0xFFFFFFF8u;
    const Values before = {2, 4, 6, 8};
    blender_.OnFrameStart(1);
    Upload(before, 0.5f, 0, kObject, kTop);
    blender_.OnFrameStart(2);
    ASSERT_TRUE(Upload(Plus(before, 1), 0.5f, 0, kObject, kTop));
    EXPECT_EQ(image_.Read<float>(kTop), 2.5f);
    EXPECT_EQ(image_.Read<float>(0), 6.5f);
    EXPECT_EQ(image_.Read<float>(4), 8.5f);
    blender_.RestoreRecorded(image_.base(), kTop);
    EXPECT_EQ(image_.Read<float>(4), 9.0f);
}

// qel-fix: a register count larger than the flags word can name never sizes
// a host buffer.
TEST_F(PixelConstants, AnImplausibleRegisterCountIsLeftAsRecorded) {
    blender_.OnFrameStart(1);
    Write({1, 2, 3, 4});
    // Four floats for each of 0x40000000 registers make 2^32, which is 0 in 32 bits, so the count
    // has to be turned down before any size is computed from it.
    EXPECT_FALSE(blender_.Blend(image_.base(), kObject, kData, PixelFlags(0, 1), 0x40000000u, 0.5f));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kUnpaired);
    EXPECT_TRUE(blender_.scratch.empty());
    EXPECT_EQ(Read(4), (Values{1, 2, 3, 4}));
}

TEST(PixelConstantOutcomes, NamesAsTheDiagnosticsPrintThem) {
    const char* const names[] = {"no object", "unpaired", "not as recorded", "rejected", "unchanged", "blended"};
    // The index is the outcome's numeric value, so reordering the outcomes without their names
    // fails here.
    for (uint32_t k = 0; k < 6; ++k) EXPECT_STREQ(PixelConstantBlender::OutcomeName(k), names[k]);
}

int64_t g_now = 0;
// The clock hook takes a plain function, so the time is a global in nanoseconds. It carries over
// between tests, and a test has to set it before its first rejection.
int64_t TestNow() { return g_now; }

TEST(PixelConstantRejections, CountsPerComponentAndWritesThemEveryTwoSeconds) {
    test_support::LogFileCapture capture;
    PixelConstantBlender blender;
    blender.SetClockForTesting(TestNow);
    // The first rejection opens the window and writes nothing, even though the clock is already
    // well past two seconds.
    g_now = 5'000'000'000;
    // A component number splits into register and component: 37 is 9 x 4 + 1, so c9.y.
    blender.LogRejection(9 * 4 + 1, 1.5f, 20.0f);
    g_now += 1'000'000'000;
    blender.LogRejection(2 * 4 + 3, 1.0f, 9.0f);
    g_now += 999'999'999;
    blender.LogRejection(9 * 4 + 1, 1.5f, 21.0f);
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "pixel constants rejected"), 0u);
    // Exactly two seconds after the first rejection. The one that closes the window is counted in
    // its line and serves as the example.
    g_now += 1;
    blender.LogRejection(40 * 4, 0.25f, -3.5f);
    g_now += 1'999'999'999;
    blender.LogRejection(2 * 4 + 3, 1.0f, 9.0f);
    const std::string text = capture.Text();
    EXPECT_NE(text.find("pixel constants rejected (register.component:count): c2.w:1 c9.y:2 c40.x:1; "
                        "e.g. c40.x 0.25 -> -3.5"),
              std::string::npos)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "pixel constants rejected"), 1u);
    // The new window began with the line at 7 s, so it ends at 9 s and holds c2.w and c0.w. The
    // line lists them by register, not by arrival.
    g_now += 1;
    blender.LogRejection(3, 2.0f, 4.0f);
    EXPECT_NE(capture.Text().find("(register.component:count): c0.w:1 c2.w:1; e.g. c0.w 2 -> 4"), std::string::npos)
        << "counts cleared by the line before";
}

TEST_F(PixelConstants, ARejectionIsReportedWithItsRegisterFromTheUploadsFirst) {
    test_support::LogFileCapture capture;
    ScopedSwitch blendState(FLAGS_log_blend_state_storage_(), true);
    blender_.SetClockForTesting(TestNow);
    g_now = 1'000;
    const Values before(8, 10.0f);
    Values now = before;
    now[6] = 70.0f;  // c1.z of an upload from c12
    // Tick 2 is rejected for going from 10 to 70. Its values are recorded all the same, so tick 3
    // below compares with 70 and is rejected for the way back.
    Pair(before, now, 0.5f, PixelFlags(12, 2));
    g_now += 2'000'000'000;
    TickUpload(3, before, 0.5f, PixelFlags(12, 2));
    EXPECT_EQ(blender_.outcome, PixelConstantBlender::kRejected);
    // The register is the range's first plus the upload's own: 12 + 1, and float 6 is its z. Both
    // rejections fall in the one window.
    EXPECT_NE(capture.Text().find("pixel constants rejected (register.component:count): c13.z:2; e.g. c13.z 70 -> 10"),
              std::string::npos)
        << capture.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
