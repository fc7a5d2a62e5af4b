// Race::AdvancePositionForRacer and Race::NormalizePositionForRacer: the
// slice stepped as a 16-bit value, the racer's branch masks from its index's
// low half sign-extended, the move onto the main road (the advance only) and
// the normalisation on the course route, with the normalisation's r3 as the
// result; and ProgressConditions::ToMainRoad, the course route's
// TrackRoute::ToMainRoad as a tail call.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "kivo/ppc_context.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "support/racers_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;
using ppc_ops::U32;

// The position is two 16-bit halves in scratch memory: the section at +0 and the slice at +2.
constexpr uint32_t kPosition = kScratch;
constexpr uint32_t kToMainRoad = 0x820FA728u;
constexpr uint32_t kMasksFor = 0x8213D378u;
constexpr uint32_t kSetUpFlags = race::kRaceData + 20;  // the word AiPath::BranchMasksFor reads
// The two lists the mask cases tell apart, as guest addresses: what reaches the normalisation in
// r5 is compared with the list's address, not with its contents.
constexpr uint32_t kMaskList0 = physics::ai_words::kBranchMasks;
constexpr uint32_t kMaskList2 = physics::ai_words::kBranchMasks + 32;
// A value no test passes in, so finding it in r3 afterwards shows that the normalisation's own
// answer came through.
constexpr uint32_t kNormalizeAnswer = 0x00C0FFEEu;

using PositionRoutine = void(PPCContext&, uint8_t*);

// One row per routine, so the same tests run on both. to_main_road sets how many calls are
// expected: three with the move onto the main road, two without it.
struct Routine {
    const char* name;
    PositionRoutine* function;
    bool to_main_road;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const Routine& r, std::ostream* os) { *os << r.name; }
const Routine kAdvance{"advance", sub_82170F18, true};
const Routine kNormalize{"normalize", sub_82170F90, false};

void Place(const GuestImage& image, int16_t section, int16_t slice) {
    image.Write<int16_t>(kPosition, section);
    image.Write<int16_t>(kPosition + 2, slice);
}

// What a fake saw of the position when it was called.
struct Seen {
    // The registers are kept as their low 32 bits, the width of a guest address.
    uint32_t address, r3, r4, r5, lr;
    // Read from kPosition itself rather than through an argument register, because the masks call
    // is not handed the position.
    int16_t section, slice;
    // Stays 0 for the other two callees, whose r3 is the route object and not a pointer to an
    // index.
    uint32_t racer_word;  // BranchMasksFor's word at r3
};

// Fakes for the three callees: the masks answer a marker table and record
// their word, ToMainRoad moves the position to section 7, Normalize answers
// kNormalizeAnswer in r3. Each records what it saw.
struct CalleeRecorder {
    // A marker that is only handed on: BranchMasksFor answers it in r3, and the test looks for it
    // in r5 of the normalisation.
    static constexpr uint32_t kMasksAnswer = 0x8200ABC0u;
    static constexpr int16_t kMainRoadSection = 7;
    // The fakes capture this, so the recorder has to stay in place for as long as they can be
    // called; the tests declare it after the FakeCallees and keep both to the end of the test.
    explicit CalleeRecorder(FakeCallees& fakes) {
        fakes.BindBody(kMasksFor, [this](PPCContext& ctx, uint8_t* base) {
            // The index is passed by address, so the word is fetched while the call is running;
            // the pointer alone would not show how the index was extended.
            Record(kMasksFor, ctx, base, guest::load_be<uint32_t>(base, U32(ctx.r3)));
            ctx.r3 = kMasksAnswer;
        });
        fakes.BindBody(kToMainRoad, [this](PPCContext& ctx, uint8_t* base) {
            Record(kToMainRoad, ctx, base, 0);
            // Only the section half is written, so the slice the normalisation sees is still the
            // one the routine stepped. The section 7 it finds there proves that this call came
            // first.
            guest::store_be<int16_t>(base, U32(ctx.r4), kMainRoadSection);
        });
        fakes.BindBody(callee::kNormalize, [this](PPCContext& ctx, uint8_t* base) {
            Record(callee::kNormalize, ctx, base, 0);
            ctx.r3 = kNormalizeAnswer;
        });
    }
    // Each fake calls this before it changes memory or r3, so an entry holds the state on arrival
    // and not the fake's own effect.
    void Record(uint32_t address, const PPCContext& ctx, uint8_t* base, uint32_t word) {
        seen.push_back({address, U32(ctx.r3), U32(ctx.r4), U32(ctx.r5), U32(ctx.lr),
                        guest::load_be<int16_t>(base, kPosition), guest::load_be<int16_t>(base, kPosition + 2), word});
    }
    // In call order: the tests take the front as the masks call and the back as the normalisation.
    std::vector<Seen> seen;
};

// A context whose saved registers hold patterns, so that a frame that does
// not give them back shows.
PPCContext CallRoutine(const GuestImage& image, PositionRoutine* function, uint32_t step, uint32_t racer) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kPosition;
    ctx.r4 = step;
    ctx.r5 = racer;
    // The patterns fill all 64 bits, so a save or restore of only the low word would show as well.
    ctx.r30 = 0x3030303030303030ull;
    ctx.r31 = 0x3131313131313131ull;
    ctx.lr = race::kReturnAddress;
    function(ctx, image.base());
    return ctx;
}

class PositionRoutines : public ::testing::TestWithParam<Routine> {};

// The whole sequence with plain numbers: slice 5 stepped by 3 is 8, for racer 4. The masks call
// must still see 5, and every later call 8.
TEST_P(PositionRoutines, CallTheMasksThenTheRouteWithTheSteppedPosition) {
    const Routine& routine = GetParam();
    GuestImage image = MakeRacersImage();
    FakeCallees fakes(image);
    CalleeRecorder callees(fakes);
    Place(image, 2, 5);

    const PPCContext ctx = CallRoutine(image, routine.function, 3, 4);

    // An assertion rather than an expectation, since front(), back() and [1] below rely on these
    // entries being there.
    ASSERT_EQ(callees.seen.size(), routine.to_main_road ? 3u : 2u);
    const Seen& masks = callees.seen.front();
    EXPECT_EQ(masks.address, kMasksFor);
    EXPECT_EQ(masks.racer_word, 4u);
    EXPECT_EQ(masks.slice, 5) << "the masks are asked before the step";
    if (routine.to_main_road) {
        const Seen& main_road = callees.seen[1];
        EXPECT_EQ(main_road.address, kToMainRoad);
        EXPECT_EQ(main_road.r3, kRouteObject);
        EXPECT_EQ(main_road.r4, kPosition);
        // The advance supplies this 1 itself; it is not among the arguments the routine was given.
        EXPECT_EQ(main_road.r5, 1u);
        EXPECT_EQ(main_road.slice, 8);
    }
    const Seen& normalize = callees.seen.back();
    EXPECT_EQ(normalize.address, callee::kNormalize);
    EXPECT_EQ(normalize.r3, kRouteObject);
    EXPECT_EQ(normalize.r4, kPosition);
    EXPECT_EQ(normalize.r5, CalleeRecorder::kMasksAnswer);
    // Section 7 means the normalisation works on the position as the main road move left it.
    // Without that move the section is still the 2 placed at the start.
    EXPECT_EQ(normalize.section, routine.to_main_road ? CalleeRecorder::kMainRoadSection : 2);
    EXPECT_EQ(normalize.slice, 8);

    EXPECT_EQ(U32(ctx.r3), kNormalizeAnswer);
    // The stack pointer and the saved registers must be back at their values on entry, whatever
    // was called in between.
    EXPECT_EQ(U32(ctx.r1), kStackTop - 0x100);
    EXPECT_EQ(ctx.r30, 0x3030303030303030ull);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(U32(ctx.lr), race::kReturnAddress);
    // Each call comes back into the routine, not to its caller.
    for (const Seen& s : callees.seen) EXPECT_NE(s.lr, race::kReturnAddress) << std::hex << s.address;
}

INSTANTIATE_TEST_SUITE_P(Route, PositionRoutines, ::testing::Values(kAdvance, kNormalize),
                         [](const auto& info) { return std::string(info.param.name); });

// The step and the racer index as the guest passes them: only their low
// halves count, the slice wraps at 16 bits, the index is sign-extended.
struct WordCase {
    const char* name;
    int16_t slice;
    uint32_t step, racer;
    // The slice the normalisation is handed, after the 16-bit wrap and before any carrying across
    // sections.
    int16_t slice_seen;
    uint32_t racer_word;
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class PositionWords : public ::testing::TestWithParam<std::tuple<Routine, WordCase>> {};

// The masks call shows the index as extended, and the normalisation shows the slice as stepped, so
// one run checks both words.
TEST_P(PositionWords, TakeTheLowHalves) {
    const auto& [routine, c] = GetParam();
    GuestImage image = MakeRacersImage();
    FakeCallees fakes(image);
    CalleeRecorder callees(fakes);
    Place(image, 1, c.slice);

    CallRoutine(image, routine.function, c.step, c.racer);

    ASSERT_FALSE(callees.seen.empty());
    EXPECT_EQ(callees.seen.front().racer_word, c.racer_word);
    EXPECT_EQ(callees.seen.back().slice, c.slice_seen);
    EXPECT_EQ(image.Read<int16_t>(kPosition + 2), c.slice_seen) << "the fakes leave the slice as stepped";
}

// Worked through: 32760 + 10 = 32770, which as a signed 16-bit value is 32770 - 65536 = -32766.
// Step 0xFFFF counts as -1, so 0 becomes -1. Step 0x00050002 counts as 2, so 3 becomes 5. Racer
// 0x8000 has its sign bit set and widens to 0xFFFF8000, while 0x7FFF0005 keeps only its 5.
INSTANTIATE_TEST_SUITE_P(
    Route, PositionWords,
    ::testing::Combine(
        ::testing::Values(kAdvance, kNormalize),
        ::testing::Values(
            WordCase{"a_step_past_32767_wraps_to_negative", 32760, 10, 0, -32766, 0},
            WordCase{"a_step_of_0xFFFF_moves_back_one", 0, 0xFFFF, 0, -1, 0},
            WordCase{"the_step_high_half_is_ignored", 3, 0x00050002u, 0, 5, 0},
            WordCase{"racer_0xFFFF_is_minus_one", 3, 0, 0xFFFF, 3, 0xFFFFFFFFu},
            WordCase{"racer_0x8000_is_negative", 3, 0, 0x8000, 3, 0xFFFF8000u},
            WordCase{"the_racer_high_half_is_ignored", 3, 0, 0x7FFF0005u, 3, 5},
            WordCase{"a_negative_slice_steps_from_its_half", -2, 1, 0, -1, 0})),
    [](const auto& info) {
        // The routine's name leads because each case runs once per routine, and GoogleTest
        // requires test names to be unique within a suite.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The real masks: with the set-up flags' 0x10, racer kind 2 follows list 2,
// and no racer (-1) the default list, with the AI drivers' native on or off.
struct MaskCase {
    const char* name;
    uint32_t racer;
    // The guest address of the list expected in the normalisation's r5.
    uint32_t masks;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

// The bool is the AI drivers' native switch: each case must give the same list with it on and off.
class PositionMasks : public ::testing::TestWithParam<std::tuple<Routine, bool, MaskCase>> {};

TEST_P(PositionMasks, FollowTheRacersList) {
    const auto& [routine, native, c] = GetParam();
    GuestImage image = MakeRacersImage();
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), native);
    // Bound to do nothing, so the advance gets past this call with the position untouched.
    // BranchMasksFor is not replaced here.
    fakes.BindBody(kToMainRoad, [](PPCContext&, uint8_t*) {});
    image.Write<uint32_t>(kSetUpFlags, 0x10);
    Place(image, 0, 1);

    CallRoutine(image, routine.function, 1, c.racer);

    const auto normalize = racer_fakes.log.To(callee::kNormalize);
    ASSERT_EQ(normalize.size(), 1u);
    EXPECT_EQ(normalize[0].r5, c.masks);
}

// 0x00010002 and 0xFFFF0002 both have the low half 2 and must choose list 2, the second although
// the whole word is negative. 0xFFFF is positive as a word, but its low half extends to -1 and
// takes the default list.
INSTANTIATE_TEST_SUITE_P(
    Route, PositionMasks,
    ::testing::Combine(::testing::Values(kAdvance, kNormalize), ::testing::Bool(),
                       ::testing::Values(MaskCase{"kind_2_follows_list_2", 2, kMaskList2},
                                         MaskCase{"kind_0x10002_is_kind_2", 0x00010002u, kMaskList2},
                                         MaskCase{"racer_0xFFFF_takes_the_default", 0xFFFF, kMaskList0},
                                         MaskCase{"kind_0xFFFF0002_is_kind_2", 0xFFFF0002u, kMaskList2})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_native_" : "_title_") +
               std::get<2>(info.param).name;
    });

// On the scripted route the stepped slice is carried across sections.
struct RouteCase {
    const char* name;
    int16_t section, slice;
    uint32_t step;
    int16_t want_section, want_slice;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class PositionOnRoute : public ::testing::TestWithParam<std::tuple<Routine, RouteCase>> {};

// With the main road move bound to do nothing, both routines must land on the same place, so one
// table of wanted positions serves both.
TEST_P(PositionOnRoute, LandsOnTheNormalisedSlice) {
    const auto& [routine, c] = GetParam();
    GuestImage image = MakeRacersImage({.sections = {{10, 0}, {5, 1}, {8, 2}}});
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    fakes.BindBody(kToMainRoad, [](PPCContext&, uint8_t*) {});
    Place(image, c.section, c.slice);

    // Racer 0xFFFF extends to -1, no racer.
    CallRoutine(image, routine.function, c.step, 0xFFFF);

    EXPECT_EQ(image.Read<int16_t>(kPosition), c.want_section);
    EXPECT_EQ(image.Read<int16_t>(kPosition + 2), c.want_slice);
}

// The sections are 10, 5 and 8 slices long. From section 0, slice 8, a step of 4 gives 12, and 12
// - 10 is slice 2 of section 1. A step of 9 gives 17, and 17 - 10 - 5 is slice 2 of section 2.
// Step 0xFFFD is -3: from section 1, slice 1 it gives -2, and -2 + 10 is slice 8 of section 0.
INSTANTIATE_TEST_SUITE_P(
    Route, PositionOnRoute,
    ::testing::Combine(::testing::Values(kAdvance, kNormalize),
                       ::testing::Values(RouteCase{"a_step_inside_the_section", 0, 2, 5, 0, 7},
                                         RouteCase{"a_step_into_the_next_section", 0, 8, 4, 1, 2},
                                         RouteCase{"a_step_over_a_section", 0, 8, 9, 2, 2},
                                         RouteCase{"a_step_back_across_the_start", 1, 1, 0xFFFD, 0, 8},
                                         RouteCase{"no_step", 2, 3, 0, 2, 3})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The caller gives only the position and the 1; the routine itself adds the course route as the
// object in r3. The recorder's single entry also shows that neither the masks nor the
// normalisation is involved.
TEST(ProgressConditionsToMainRoad, HandsThePositionAndKeepToTheCourseRoute) {
    GuestImage image = MakeRacersImage();
    FakeCallees fakes(image);
    CalleeRecorder callees(fakes);

    const PPCContext ctx = race::Call(image, sub_82143608, {kPosition, 1});

    ASSERT_EQ(callees.seen.size(), 1u);
    EXPECT_EQ(callees.seen[0].address, kToMainRoad);
    EXPECT_EQ(callees.seen[0].r3, kRouteObject);
    EXPECT_EQ(callees.seen[0].r4, kPosition);
    EXPECT_EQ(callees.seen[0].r5, 1u);
    EXPECT_EQ(callees.seen[0].lr, race::kReturnAddress) << "a tail call returns to the caller";
    EXPECT_EQ(U32(ctx.r1), kStackTop - 0x100);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
