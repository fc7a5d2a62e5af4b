// The skeleton's natives against their translated functions, each case on
// two copies of one image, entered with the flush bits set and clear: every
// guest word, r3, f1, the flush bits and the kept registers compared, only
// the translated frames below r1 masked. The composition's multiplies reach
// the draw state alike from both forms; a skeleton with a solver node is
// composed by the translated function, solver fake and all.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "skeleton_world.h"
#include "support/differential.h"
#include "support/matrix_hook_calls.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace skeleton_world;
using test_support::ScopedSwitch;

// Cases run once from each of these states, since the flush bits change how denormals are treated
// and a form that forgets to set or clear them can agree with the other from one state only.
constexpr uint32_t kEntryControls[] = {test_support::kDefaultFpControl,
                                       test_support::kDefaultFpControl | guest::kFlushBits};

// The upper halves of r3 and r4 hold junk, so a form that uses the whole 64-bit register as a
// guest address, instead of its low word, does not pass unnoticed. f1 holds a recognisable value,
// which a function that returns no float has to leave alike in both forms.
PPCContext EntryContext(uint32_t control, uint32_t r3, uint32_t r4 = 0) {
    PPCContext ctx = test_support::MakeContext();
    ctx.fp_control = control;
    ctx.f1 = -7.0625;
    ctx.r3 = 0xDEAD000000000000ull | r3;
    ctx.r4 = 0xBEEF000000000000ull | r4;
    return ctx;
}

// The masked range starts at the lowest stack address and is r1 minus that address long, so the
// words at r1 and above are still compared.
test_support::ScratchMask Frames(const PPCContext& ctx) {
    const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
    return {{{bottom, static_cast<uint32_t>(ctx.r1) - bottom}}};
}

// The image itself stays as it was, because the forms run on copies. Calls in a row therefore
// start from the same state, and a test that needs the effect of one step before the next has to
// apply that step to the image itself.
void ExpectSame(const GuestImage& image, PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
    for (uint32_t control : kEntryControls) {
        const PPCContext ctx = EntryContext(control, r3, r4);
        const auto outcome =
            test_support::RunBothForms(image, ctx, function, FLAGS_native_model_animation_storage_(), Frames(ctx));
        for (const auto& d : outcome.differences) ADD_FAILURE() << "control " << std::hex << control << ": " << d;
    }
}

// The multiplies each form reported, in order, compared field by field.
void ExpectSameMultiplies(const std::vector<interpolation::MatrixHookCall>& translated,
                          const std::vector<interpolation::MatrixHookCall>& native) {
    // The sizes have to agree before the loop, which indexes both lists by the length of the
    // first. A failure here leaves this helper only, and the calling test goes on.
    ASSERT_EQ(translated.size(), native.size());
    for (size_t i = 0; i < translated.size(); ++i) {
        EXPECT_EQ(translated[i].out, native[i].out) << i;
        EXPECT_EQ(translated[i].a, native[i].a) << i;
        EXPECT_EQ(translated[i].b, native[i].b) << i;
        EXPECT_EQ(translated[i].caller, native[i].caller) << i;
        // The operands are compared as bytes, so a NaN matches the same NaN, while 0.0 and -0.0
        // differ.
        EXPECT_EQ(std::memcmp(&translated[i].aWords, &native[i].aWords, sizeof native[i].aWords), 0) << i;
        EXPECT_EQ(std::memcmp(&translated[i].bWords, &native[i].bWords, sizeof native[i].bWords), 0) << i;
    }
}

// UpdateMatrices through its override, off and on, with the multiplies each
// run reported.
void ExpectSameComposition(const GuestImage& image) {
    test_support::MatrixHookCalls hooks;
    for (uint32_t control : kEntryControls) {
        const PPCContext ctx = EntryContext(control, kSkeleton);
        std::vector<interpolation::MatrixHookCall> translated, native;
        const auto run = [&](bool on, std::vector<interpolation::MatrixHookCall>& calls) {
            // The switch value is copied because it is a parameter that is gone once the outer
            // lambda returns. The list is held by reference and names the caller's vector, which
            // outlives both runs.
            return [&, on](PPCContext& c, uint8_t* base) {
                ScopedSwitch flag(FLAGS_native_model_animation_storage_(), on);
                // Drops what was reported before this run, so that the list taken after the call
                // holds this run's multiplies alone.
                hooks.Multiplies();
                sub_825998A0(c, base);
                calls = hooks.Multiplies();
            };
        };
        const auto outcome = test_support::RunTwoForms(image, ctx, run(false, translated), run(true, native), Frames(ctx));
        for (const auto& d : outcome.differences) ADD_FAILURE() << "control " << std::hex << control << ": " << d;
        // Two empty lists would compare equal, so an image passed to this helper has to lead to at
        // least one multiply.
        EXPECT_FALSE(native.empty());
        ExpectSameMultiplies(translated, native);
    }
}

TEST(SkeletonForms, TwelveNodeCompositionIsTheSame) {
    GuestImage image = ScrambledImage();
    WriteSkeleton(image, TwelveNodes());
    ExpectSameComposition(image);
}

TEST(SkeletonForms, CompositionOfGeneralMatricesIsTheSame) {
    // Rotations and scales with inexact products, denormals and a NaN among
    // the words, so that the rounding of every product shows.
    GuestImage image = ScrambledImage();
    WriteSkeleton(image, TwelveNodes());
    uint32_t seed = 12345;
    // The generator has a fixed seed, so each run of the test sees the same words. The shifted
    // seed is below 2^24 and the cast never turns negative: values run from 0 to 1999/777, about
    // 2.573. The first seed is 3554416254, which shifts to 13884438, leaves 438 and gives about
    // 0.564.
    for (uint32_t a = kMatrices; a < kMatrices + 12 * sk::kMatrixSize; a += 4) {
        seed = seed * 1103515245u + 12345u;
        image.Write<float>(a, static_cast<float>(static_cast<int32_t>(seed >> 8) % 2000) / 777.0f);
    }
    // A denormal in node 5's matrix, which shows whether the flush bits are honoured, and below it
    // a quiet NaN with a payload in node 9's. Both are written after the loop, which would
    // overwrite them.
    image.Write<uint32_t>(kMatrices + 5 * 64 + 8, 0x00000123u);
    image.Write<uint32_t>(kMatrices + 9 * 64 + 20, 0x7FC00001u);
    ExpectSameComposition(image);
}

TEST(SkeletonForms, NoNodeTimesIsTheSame) {
    GuestImage image = ScrambledImage();
    WriteSkeleton(image, TwelveNodes());
    // With the node-times word zero the comparison goes through ExpectSame, which asks for no
    // multiplies, where ExpectSameComposition fails on an empty list.
    image.Write<uint32_t>(kSkeleton + sk::kNodeTimes, 0);
    ExpectSame(image, &sub_825998A0, kSkeleton);
}

// A kind-8 node: the native declines, and the translated composition runs
// and hands the node to the look-at solver (whose first call sets the
// solver's statics).
TEST(SkeletonForms, ALookAtNodeIsComposedByTheTranslatedFunction) {
    GuestImage image = ScrambledImage();
    Skeleton s = TwelveNodes();
    s.nodes[5].kind = sk::kKindLookAt;
    WriteSkeleton(image, s);
    // Asked of a clone, so that the image goes into the run below untouched whatever the native
    // does before it declines.
    ASSERT_EQ(ma::SkeletonUpdateMatrices(image.Clone().base(), kSkeleton), ma::UpdateStatus::kDeclined);
    // Serves twice: as the matrices to compare node 5 with, and as the start of the last
    // comparison, where the solver's statics must not yet be set by the run below.
    const GuestImage before = image.Clone();
    {
        ScopedSwitch on(FLAGS_native_model_animation_storage_(), true);
        PPCContext ctx = EntryContext(test_support::kDefaultFpControl, kSkeleton);
        sub_825998A0(ctx, image.base());
    }
    // Both bits set shows that the solver was really reached through the override with the switch
    // on.
    EXPECT_EQ(image.Read<uint32_t>(sk::kLookAtStatics), sk::kLookAtUpSet | sk::kLookAtReferenceSet);
    // One changed word among the sixteen of node 5's matrix is enough.
    bool solved = false;
    for (uint32_t k = 0; k < 64; k += 4)
        solved |= image.Read<uint32_t>(kMatrices + 5 * 64 + k) != before.Read<uint32_t>(kMatrices + 5 * 64 + k);
    EXPECT_TRUE(solved) << "node 5 keeps its matrix";
    ExpectSameComposition(before);
}

// Three nodes make 0 to 2 the indices in range. The rows put a parent, a source or the root just
// past the end (3), far outside (0x7FFFFFFF) or below zero, where -1 stands for no parent or
// source; the last two take the second pass out of range.
const HostileCase kHostileForms[] = {
    {"ParentAtN", Three({{-1}, {3}, {0}}), 2},
    {"ParentFarBelow", Three({{-1}, {-7}, {0}}), 2},
    {"SourceOutside", Three({{-1, 3}, {0, 0x7FFFFFFF}, {0, -2}}), 3},
    {"RootAtN", Three({{-1}, {0}, {1}}, 3), 2},
    {"RootNegative", Three({{-1}, {0}, {1}}, -2), 2},
    {"SecondPassPastTheNodes", Three({{-1}, {0, -1, 0x80}, {0, -1, 0x80}}, 0, 40, 1), 3},
    {"SecondPassParentOutside", Three({{-1}, {0, -1, 0x80}, {5, -1, 0x80}}, 0, 2, 1), 2},
};

class HostileForms : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileForms, CompositionIsTheSameOnACanaryImage) {
    GuestImage image = ScrambledImage();
    // The fill comes before the skeleton is written, so words the skeleton does not set keep the
    // canary. An index out of range that lands here reads a known word, and a stray write shows as
    // a difference.
    for (uint32_t a = kModel; a < kModel + 0x14000; a += 4) image.Write<uint32_t>(a, kCanary);
    WriteSkeleton(image, GetParam().skeleton);
    ExpectSameComposition(image);
}

// The case name becomes part of the test name, so googletest needs it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HostileForms, testing::ValuesIn(kHostileForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkeletonForms, OutOfRangeEntriesAndTargetsAreTheSame) {
    GuestImage image = ScrambledImage();
    for (uint32_t a = kModel; a < kModel + 0x14000; a += 4) image.Write<uint32_t>(a, kCanary);
    WriteSkeleton(image, Three({{-1}, {0}, {1}}));
    // The first three entries name nodes outside 0 to 2. The next two name node 1 with targets 16
    // and 0xFFFFFFFF, past the last target, 15, which the final entry uses on node 2.
    WriteAnimation(image, {{3, 0}, {-1, 0}, {0x7FFFFFFF, 0}, {1, 16}, {1, 0xFFFFFFFFu}, {2, 15}});
    ExpectSame(image, &sub_825997E0, kSkeleton, kAnimation);
    // Loads on the image itself, because the comparison above left it unloaded and the animation
    // step below works from what loading sets up.
    ma::SkeletonLoadNodeValues(image.base(), kSkeleton, kAnimation);
    ExpectSame(image, &sub_825998B8, kSkeleton);
}

// The remembered-segment curve: the native's steps against the translated
// function, each time of a case sampled in turn on the index left by the
// one before.
void RunCursorCurveSample(PPCContext& ctx, uint8_t* base) {
    // The sampler is given no context and cannot change the flush mode itself, so this wrapper
    // clears it, and the flush bits after the call are compared too.
    guest::ClearFlushMode(ctx);
    uint32_t segment = 0;
    ctx.f1 = ma::CursorCurveSample(base, Low(ctx.r3), Low(ctx.r4), static_cast<int32_t>(Low(ctx.r5)), ctx.f1, &segment);
    // The sampler reports a key's address through this variable. When it stays zero, r3 keeps its
    // entry value, junk upper half included, and that is what the translated function's r3 is
    // compared with.
    if (segment != 0) ctx.r3 = segment;  // no key lies at 0 here
}

// The stored index is written once, before the first time, and the times are then sampled in
// order, so their order is part of the case. PrintTo makes googletest show the name instead of the
// raw bytes.
struct CurveCase {
    const char* name;
    std::vector<KeyPlan> keys;
    int32_t stored;
    std::vector<float> times;
    friend void PrintTo(const CurveCase& c, std::ostream* out) { *out << c.name; }
};

// Keys lie two apart: a count of 5 gives times 0, 2, 4, 6 and 8, so 8.0 is the last key and 9.5 is
// past it.
std::vector<KeyPlan> Linear(int count) {
    std::vector<KeyPlan> keys;
    for (int i = 0; i < count; ++i) keys.push_back(KeyAt(static_cast<float>(2 * i), 2, static_cast<float>(i * i) - 3.5f));
    return keys;
}
// Keys lie 1.5 apart, and each third one (2, 5, 8) carries 8 instead of 0 as its second argument,
// so one curve mixes both.
std::vector<KeyPlan> Cubic(int count) {
    std::vector<KeyPlan> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(KeyAt(1.5f * static_cast<float>(i), i % 3 == 2 ? 8u : 0u, 0.3f * static_cast<float>(i % 4), 0.7f, -1.25f));
    return keys;
}
// Runs up or down by the sign of the step, with the end included when it is hit exactly; the step
// must not be zero. From 13 to -1 by -0.3125 it gives 45 times, the last -0.75. The steps used
// here are exact in binary, so no rounding builds up.
std::vector<float> Steps(float from, float to, float step) {
    std::vector<float> times;
    for (float t = from; step > 0 ? t <= to : t >= to; t += step) times.push_back(t);
    return times;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The cases cross both ends of a curve, land on keys, and start from stored indices that fit no
// segment: 0, the key count and -1. In the last row a comparison with the NaN key is false, so
// neither segment holds 5.0, and sampling it twice shows what index the first call left.
const CurveCase kCurves[] = {
    {"ForwardLinear", Linear(8), 0, Steps(-1.0f, 15.0f, 0.25f)},
    {"BackwardCubic", Cubic(9), 4, Steps(13.0f, -1.0f, -0.3125f)},
    {"InteriorKeyTimes", Cubic(6), 1, {1.5f, 3.0f, 4.5f, 6.0f, 1.5f}},
    {"AtAndBeforeKeyZero", Cubic(5), 3, {0.0f, -4.0f, -0.0f}},
    {"AtAndAfterTheLastKey", Linear(5), 2, {8.0f, 9.5f, kNaN}},
    {"StoredZero", Cubic(5), 0, {4.0f}},
    {"StoredK", Cubic(5), 5, {4.0f}},
    {"StoredNegative", Cubic(5), -1, {4.0f}},
    {"OneKey", Linear(1), 7, {3.0f}},
    {"NoSegmentHoldsTheTime", {KeyAt(0.0f, 2, 1.0f), KeyAt(kNaN, 2, 2.0f), KeyAt(10.0f, 2, 3.0f)}, 1, {5.0f, 5.0f}},
};

class CurveForms : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveForms, SampleIsTheSame) {
    const CurveCase& c = GetParam();
    GuestImage image = ScrambledImage();
    WriteKeys(image, c.keys);
    image.Write<int32_t>(kIndex, c.stored);
    for (float t : c.times) {
        for (uint32_t control : kEntryControls) {
            PPCContext ctx = EntryContext(control, kKeys, kIndex);
            ctx.r5 = c.keys.size();
            ctx.f1 = t;
            const auto outcome = test_support::RunTwoForms(image, ctx, &__imp__sub_825A20E8, &RunCursorCurveSample,
                                                           Frames(ctx));
            for (const auto& d : outcome.differences) ADD_FAILURE() << "t " << t << ": " << d;
        }
        // The image's own index moves only here, once for each time, after both entry states were
        // compared from the same stored index.
        PPCContext carry = EntryContext(test_support::kDefaultFpControl, kKeys, kIndex);
        carry.r5 = c.keys.size();
        carry.f1 = t;
        __imp__sub_825A20E8(carry, image.base());  // the index carried on to the next time
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveForms, testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkeletonForms, LoadApplyCountClearAndConstructAreTheSame) {
    GuestImage image = ScrambledImage();
    WriteSkeleton(image, TwelveNodes());
    WriteAnimation(image, {{2, 5}, {0, 15}, {11, 0}, {7, 3}});
    ExpectSame(image, &sub_825997E0, kSkeleton, kAnimation);
    ExpectSame(image, &sub_825997E0, kSkeleton, 0);
    ma::SkeletonLoadNodeValues(image.base(), kSkeleton, kAnimation);
    // The times are set for nodes 2 and 11, which entries of the animation name, so the step below
    // has values to move.
    image.Write<float>(kTimes + 2 * 16 + sk::kTimeCurrent, 2.5f);
    image.Write<float>(kTimes + 11 * 16 + sk::kTimeCurrent, 12.0f);
    ExpectSame(image, &sub_825998B8, kSkeleton);
    ExpectSame(image, &sub_82599880, kSkeleton);
    ExpectSame(image, &sub_825A2068, kCursor);
    ExpectSame(image, &sub_8259A140, kSkeleton);
    ExpectSame(image, &sub_82599758, kSkeleton);
    image.Write<uint32_t>(kSkeleton + sk::kNodeTimes, 0);
    ExpectSame(image, &sub_82599880, kSkeleton);
    ExpectSame(image, &sub_825997E0, kSkeleton, kAnimation);
    // A cursor over no block, and one whose block has no entries: nothing.
    image.Write<uint32_t>(kSkeleton + sk::kNodeTimes, kTimes);
    // Loading with no animation leaves the cursor over no block. The second load points it at the
    // block again, and only then is the count made negative, so the step meets a loaded cursor
    // whose block has no entries.
    ma::SkeletonLoadNodeValues(image.base(), kSkeleton, 0);
    ExpectSame(image, &sub_825998B8, kSkeleton);
    ma::SkeletonLoadNodeValues(image.base(), kSkeleton, kAnimation);
    image.Write<int32_t>(kAnimation + sk::kBlockCount, -3);
    ExpectSame(image, &sub_825998B8, kSkeleton);
}


// Sixty ticks of the pose reset, the animation and the composition, the node
// times advanced by the test and the local matrices restored before each
// composition, the switch flipped on a schedule, against the same sixty
// ticks all translated: after every call the same words, r3, f1 and flush
// bits.
bool NativeOnCall(int call) { return (call / 7) % 2 == 0 || call % 5 == 0; }

// The rest data takes three blocks 0x400 apart, the last ending at 0x168C0 from kModel, so it
// stays below the local matrices.
constexpr uint32_t kRest = kModel + 0x16000;
constexpr uint32_t kLocal = kModel + 0x17000;

GuestImage WholeRunImage() {
    GuestImage image = ScrambledImage();
    Skeleton s = TwelveNodes();
    WriteSkeleton(image, s);
    // Each block holds one four-float record per node, with values from -1.0 to 1.75. Node 2's
    // second float in block 1 is word 9: (9 + 7) % 23 is 16, and 0.125 * 16 - 1 gives 1.0.
    for (uint32_t r = 0; r < 3; ++r) {
        image.Write<uint32_t>(kSkeleton + sk::kRest0 + 4 * r, kRest + 0x400 * r);
        for (uint32_t a = 0; a < 12 * 16; a += 4)
            image.Write<float>(kRest + 0x400 * r + a, 0.125f * static_cast<float>((a / 4 + r * 7) % 23) - 1.0f);
    }
    for (uint32_t i = 0; i < 12; ++i)
        for (uint32_t k = 0; k < 16; ++k) image.Write<float>(kNodeRecords + sk::kNodeSize * i + sk::kNodeVector + 4 * k, 3.0f + i);
    WriteAnimation(image, {{2, 5}, {0, 15}, {11, 0}, {7, 3}, {10, 12}});
    // Needs the skeleton and the animation in place, and runs before the image is cloned, so both
    // runs start from the same cursors.
    ma::SkeletonLoadNodeValues(image.base(), kSkeleton, kAnimation);
    uint32_t seed = 99;
    for (uint32_t a = 0; a < 12 * sk::kMatrixSize; a += 4) {
        seed = seed * 1103515245u + 12345u;
        image.Write<float>(kLocal + a, static_cast<float>(static_cast<int32_t>(seed >> 9) % 4000) / 1999.0f);
    }
    return image;
}

TEST(SkeletonWholeRun, SixtyTicksWithTheSwitchFlippedMatchAnAllTranslatedRun) {
    const GuestImage all_translated = WholeRunImage();
    const GuestImage scheduled = all_translated.Clone();
    const uint32_t stack_bottom = test_support::kStackTop - test_support::kStackSize;
    // One unsigned comparison covers both ends: an address below the stack wraps to a huge number
    // and counts as outside, like one above it. The whole stack is left out here, not just the
    // part below r1.
    auto outside_frames = [&](uint32_t address) { return address - stack_bottom >= test_support::kStackSize; };
    auto& flag = FLAGS_native_model_animation_storage_();
    // The two contexts live through the whole run, so registers one call leaves behind go into the
    // next, as the guest words do.
    PPCContext a = test_support::MakeContext();
    PPCContext b = a;
    int call = 0;
    for (int tick = 0; tick < 60; ++tick) {
        for (const GuestImage* image : {&all_translated, &scheduled}) {
            for (uint32_t i = 0; i < 12; ++i) {
                const uint32_t time = kTimes + 16 * i + sk::kTimeCurrent;
                // Ten steps of 0.375 and one of -6 move a time back by 2.25 over eleven ticks, so
                // the remembered key indices have to follow it in both directions.
                image->Write<float>(time, image->Read<float>(time) + (tick % 11 == 10 ? -6.0f : 0.375f));
            }
            // The composition writes its results over the node matrices, so without this copy each
            // tick would compose the results of the one before.
            std::memcpy(image->base() + kMatrices, image->base() + kLocal, 12 * sk::kMatrixSize);
        }
        for (PPCFunc* function : {&sub_82599AF0, &sub_825998B8, &sub_825998A0}) {
            a.r3 = b.r3 = kSkeleton;
            // With three calls a tick, the pose reset is entered with the flush bits set and the
            // other two with them clear.
            a.fp_control = b.fp_control = call % 3 == 0 ? test_support::kDefaultFpControl | guest::kFlushBits
                                                        : test_support::kDefaultFpControl;
            {
                const ScopedSwitch off{flag, false};
                function(a, all_translated.base());
            }
            {
                // Calls 0 to 6 run native, 7 to 9 translated and 10 native again, so each form has
                // to carry on from state the other left.
                const ScopedSwitch scheduled_switch{flag, NativeOnCall(call)};
                function(b, scheduled.base());
            }
            const auto changed = test_support::ChangedAddresses(all_translated, scheduled, 8, outside_frames);
            // googletest evaluates the streamed message only on failure, so the first address is
            // never taken from an empty list.
            ASSERT_TRUE(changed.empty()) << "tick " << tick << " call " << call << " first at " << std::hex
                                         << changed.front();
            ASSERT_EQ(a.r3, b.r3) << "call " << call;
            // Compared as bits, so equal NaNs pass and zeros of different sign do not.
            ASSERT_EQ(std::bit_cast<uint64_t>(a.f1), std::bit_cast<uint64_t>(b.f1)) << "call " << call;
            ASSERT_EQ(a.fp_control & guest::kFlushBits, b.fp_control & guest::kFlushBits) << "call " << call;
            ++call;
        }
    }
    // The animation moved the poses: node 2's component 5 is not its rest value.
    EXPECT_NE(scheduled.Read<uint32_t>(kPoses + 2 * sk::kPoseSize + 20), scheduled.Read<uint32_t>(kRest + 0x400 + 2 * 16 + 4));
}

// Node matrices and pose records where they cross the top of the window:
// the words wrap to the bottom in both forms.
TEST(SkeletonForms, ArraysAcrossTheTopOfTheWindowWrapAlike) {
    GuestImage image = WholeRunImage();
    constexpr uint32_t kTopMatrices = 0xFFFFFF80u;  // nodes 0 and 1 at the top, 2.. from 0
    constexpr uint32_t kTopPoses = 0xFFFFFEC0u;     // node 2's record crosses 2^32
    // The address is a 32-bit sum, so from node 2 on the copy lands at 0 and up.
    for (uint32_t a = 0; a < 12 * sk::kMatrixSize; a += 4) image.Write<uint32_t>(kTopMatrices + a, image.Read<uint32_t>(kLocal + a));
    image.Write<uint32_t>(kSkeleton + sk::kMatrices, kTopMatrices);
    image.Write<uint32_t>(kSkeleton + sk::kPoses, kTopPoses);
    ExpectSame(image, &sub_825998B8, kSkeleton);
    ExpectSame(image, &sub_82599AF0, kSkeleton);
    ExpectSameComposition(image);
    // Natively: node 2's matrix (at 0) composed with node 1's (at the top).
    test_support::MatrixHookCalls hooks;
    // Called directly on the image with the hooks already in place, since the comparisons above
    // worked on copies and left these matrices uncomposed.
    ASSERT_EQ(ma::SkeletonUpdateMatrices(image.base(), kSkeleton), ma::UpdateStatus::kComposed);
    const auto calls = hooks.Multiplies();
    ASSERT_GE(calls.size(), 3u);
    // The third multiply belongs to node 2: it writes at 0xFFFFFF80 + 2 * 64, which wraps to 0,
    // and takes node 1's matrix at 0xFFFFFF80 + 64.
    EXPECT_EQ(calls[2].out, 0x00000000u);
    EXPECT_EQ(calls[2].b, 0xFFFFFFC0u);
    ma::SkeletonApplyAnimation(image.base(), kSkeleton);
    // Entry {2, 5} drives this component, so its remembered key index shows that the native
    // reached node 2's record across the wrap.
    EXPECT_EQ(image.Read<int32_t>(kTopPoses + 2 * sk::kPoseSize + sk::kPoseKeyIndices + 4 * 5), 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
