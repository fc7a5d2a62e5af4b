// The drivers' tick through its override: every record's update step in race
// order, then every pair of racers compared once with the lower slot's record
// first, in both forms (all memory, r3, f1, the flush bits and the stack
// below r1 compared); racers without a car (slot -1) or with a slot above 6
// skipped and the racer count clamped to 7 without a word written around the
// table; and whole ticks with the real update steps, the switch off against
// on.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ai_drivers/flags.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/others.h"
#include "ai_drivers/records.h"
#include "ai_drivers/tick.h"
#include "guest/byte_order.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "support/ai_route.h"
#include "support/scoped_switch.h"
#include "tick_fixture.h"

PPC_FUNC(sub_82139628);

namespace tick_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
using test_support::GuestImage;
using test_support::ScopedSwitch;

kivo::cvar::BoolValue& Switch() { return FLAGS_native_ai_drivers_storage_(); }

struct TickRun {
    GuestImage image;
    PPCContext ctx;
};
TickRun RunUpdateAll(const GuestImage& image, const PPCContext& entry, bool native) {
    TickRun run{image.Clone(), entry};
    ScopedSwitch form{Switch(), native};
    sub_82139628(run.ctx, run.image.base());
    return run;
}

// A racer's record made distinct: its car at its own place on the route and
// its own speed, offset and length, so that each comparison's words differ.
void PlaceCars(const TickImage& image, const std::vector<int32_t>& slots) {
    for (const int32_t slot : slots) {
        if (slot < 0 || slot > 6) continue;
        const auto s = static_cast<uint32_t>(slot);
        const uint32_t d =
            image.PlaceRacer(s, {.section = static_cast<int16_t>(1 + s % 3), .slice = static_cast<int16_t>(2 + 3 * s)});
        image.image().Write<float>(d + dr::kAlongOffset, 0.25f * static_cast<float>(s) - 0.5f);
        image.image().Write<float>(d + dr::kSpeedKmh, 80.0f + 7.0f * static_cast<float>(s));
        image.image().Write<float>(d + dr::kHalfLength, 2.0f + 0.125f * static_cast<float>(s));
        image.image().Write<int16_t>(d + dr::kLane, static_cast<int16_t>(s % 2));
        image.image().Write<uint32_t>(d + dr::kFlags, s % 2 == 0 ? dr::kDriving : 0u);
    }
}

struct TickCase {
    const char* name;
    std::vector<int32_t> slots;  // race order; negative: no car
    std::optional<int32_t> count;
    std::vector<uint32_t> steps;                       // the slots whose step runs, in order
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // (lower, other) in the order compared
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

const TickCase kTickCases[] = {
    {"OneRacerMakesNoComparison", {3}, {}, {3}, {}},
    {"PairsInRaceOrderLowerSlotFirst", {4, 1, 6}, {}, {4, 1, 6}, {{1, 4}, {4, 6}, {1, 6}}},
    {"ARacerWithoutACarIsSkipped", {2, -1, 5}, {}, {2, 5}, {{2, 5}}},
    {"ASlotAboveSixIsSkipped", {0, 9, 3}, {}, {0, 3}, {{0, 3}}},
    {"TheCountIsClampedToSeven",
     {6, 5, 4, 3, 2, 1, 0, 0, 1},
     9,
     {6, 5, 4, 3, 2, 1, 0},
     {{5, 6}, {4, 6}, {3, 6}, {2, 6}, {1, 6}, {0, 6}, {4, 5}, {3, 5}, {2, 5}, {1, 5}, {0, 5},
      {3, 4}, {2, 4}, {1, 4}, {0, 4}, {2, 3}, {1, 3}, {0, 3}, {1, 2}, {0, 2}, {0, 1}}},
    {"NoRacers", {}, 0, {}, {}},
    {"ANegativeCount", {1, 2}, -3, {}, {}},
};

class UpdateAllTick : public testing::TestWithParam<TickCase> {};

// The reference: the steps' log written and each expected pair compared by
// the native comparison directly, in the expected order.
GuestImage Reference(const TickImage& image, const TickCase& c, uint64_t* r3) {
    GuestImage reference = image.image().Clone();
    uint8_t* base = reference.base();
    uint32_t n = 0;
    for (const uint32_t slot : c.steps) {
        guest::store_be<uint32_t>(base, kStepLog + 4 + 4 * n, image.Driver(slot));
        guest::store_be<uint32_t>(base, kStepLog, ++n);
        *r3 = RecordingSteps::ResultFor(kStepA, image.Driver(slot));
    }
    const uint32_t frame = kEntryR1 - ai_drivers::frames::kUpdateAll;
    ScopedSwitch on{Switch(), true};
    for (const auto& [lower, other] : c.pairs) {
        guest::store_be<uint32_t>(base, frame + 80, other);
        *r3 = ai_drivers::CompareWith(base, image.Driver(lower), frame + 80,
                                      frame - ai_drivers::others_frames::kCompareWith);
    }
    return reference;
}

TEST_P(UpdateAllTick, RunsTheStepsAndComparesThePairsInBothForms) {
    const TickCase& c = GetParam();
    TickImage image;
    PlaceCars(image, c.slots);
    image.FillOthers();
    image.FillGuards();
    image.PlaceRace(c.slots, c.count);
    // The other slot's word, marked so that a word left alone shows.
    const uint32_t other_word = kEntryR1 - ai_drivers::frames::kUpdateAll + 80;
    image.image().Write<uint32_t>(other_word, 0x0DD5107Du);
    RecordingSteps steps(image.image());
    const PPCContext entry = Entry();

    const auto outcome =
        test_support::RunBothForms(image.image(), entry, &sub_82139628, Switch(), UpdateAllFrames(false));
    ExpectSame(outcome);
    EXPECT_EQ(outcome.native.f1, entry.f1) << "f1 as it came";

    uint64_t expected_r3 = static_cast<uint32_t>(c.count.value_or(static_cast<int32_t>(c.slots.size())));
    const GuestImage reference = Reference(image, c, &expected_r3);
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "switch on" : "switch off");
        const TickRun run = RunUpdateAll(image.image(), entry, native);
        EXPECT_EQ(run.ctx.r3, expected_r3);
        std::vector<uint32_t> expected_log;
        for (const uint32_t slot : c.steps) expected_log.push_back(image.Driver(slot));
        EXPECT_EQ(RecordingSteps::Log(run.image), expected_log);
        EXPECT_TRUE(image.GuardsIntact(run.image));
        // Every word off the stack as the reference has it: the same pairs,
        // each with the lower slot's record first.
        const auto changed = test_support::ChangedAddresses(reference, run.image, 16, [](uint32_t a) {
            return a >= test_support::kStackTop || a < kEntryR1 - 0x4000u;
        });
        EXPECT_TRUE(changed.empty()) << "first difference at 0x" << std::hex << (changed.empty() ? 0 : changed[0]);
        // The other slot's word sits at UpdateAll's frame + 80: it holds the
        // last pair's other slot, and is left alone when no pair is compared.
        EXPECT_EQ(run.image.Read<uint32_t>(other_word), c.pairs.empty() ? 0x0DD5107Du : c.pairs.back().second);
    }
}

INSTANTIATE_TEST_SUITE_P(Races, UpdateAllTick, testing::ValuesIn(kTickCases),
                         [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// A comparison in the other order (the higher slot's record first) leaves
// other words: the reference's order is the one that shows.
TEST(UpdateAllTickOrder, TheHigherSlotFirstWouldWriteOtherWords) {
    TickImage image;
    PlaceCars(image, {1, 4});
    image.FillOthers();
    const uint32_t frame = kEntryR1 - ai_drivers::frames::kUpdateAll;
    GuestImage lower = image.image().Clone(), higher = image.image().Clone();
    ScopedSwitch on{Switch(), true};
    guest::store_be<uint32_t>(lower.base(), frame + 80, 4);
    ai_drivers::CompareWith(lower.base(), image.Driver(1), frame + 80, frame - 144);
    guest::store_be<uint32_t>(higher.base(), frame + 80, 1);
    ai_drivers::CompareWith(higher.base(), image.Driver(4), frame + 80, frame - 144);
    EXPECT_FALSE(
        test_support::ChangedAddresses(lower, higher, 4, [](uint32_t a) { return a < kEntryR1 - 0x4000u; }).empty());
}

TEST(UpdateAllTickTable, WithoutADriverTableNothingRunsAndR3IsTheCount) {
    TickImage image;
    PlaceCars(image, {0, 1});
    image.PlaceRace({0, 1});
    image.ai().RemoveDriverTable();
    RecordingSteps steps(image.image());
    const PPCContext entry = Entry();
    ExpectSame(test_support::RunBothForms(image.image(), entry, &sub_82139628, Switch(), UpdateAllFrames(false)));
    const TickRun run = RunUpdateAll(image.image(), entry, true);
    EXPECT_EQ(run.ctx.r3, 2u);
    EXPECT_TRUE(RecordingSteps::Log(run.image).empty());
}

// Three ticks with the records' own steps: ObserveFirst on the first tick
// for the cars it can read, Observe after; a record without a car stays in
// ObserveFirst. A local player's car in section 13 sets the progress flags.
// The cars move between ticks. The switch off against on.
void ThreeTicks(PPCContext& ctx, uint8_t* base) {
    const PPCContext entry = ctx;
    for (int tick = 0; tick < 3; ++tick) {
        ctx = PPCContext(entry);
        ctx.r3 = entry.r3 + static_cast<uint64_t>(tick);
        sub_82139628(ctx, base);
        for (uint32_t slot : {0u, 2u, 5u}) {
            const uint32_t car = AiImage::Vehicle(slot) + ai_drivers::vehicle::kTrackPosition;
            guest::store_be<uint16_t>(base, car + 6,
                                      static_cast<uint16_t>(guest::load_be<uint16_t>(base, car + 6) + 1));
        }
    }
}

class UpdateAllTicks : public testing::TestWithParam<ConstantSet> {};

TEST_P(UpdateAllTicks, WithTheRealStepsBothFormsAgree) {
    TickImage image(GetParam());
    kivo::runtime::BuildLookupTable(image.image().base(), qel::kImageInfo);  // the records' steps
    image.PlaceRacer(0, {.section = 13, .slice = 8, .flag_word = 0x01}, ai_drivers::kObserveFirst);
    image.PlaceRacer(2, {.section = 3, .slice = 4}, ai_drivers::kObserveFirst);
    const uint32_t d5 = image.PlaceRacer(5, {.section = 13, .slice = 2}, ai_drivers::kObserveFirst);
    image.image().Write<uint32_t>(image.Driver(3) + dr::kUpdateEntry, ai_drivers::kObserveFirst);  // no car
    // Slot 5's path holds two entries from ring number 79: the car is read
    // against ring entry 0's slice.
    image.image().Write<int16_t>(d5 + dr::kPath + ai_drivers::path::kEntryCount, 2);
    image.image().Write<int16_t>(d5 + dr::kPath + ai_drivers::path::kHeadIndex, 79);
    image.image().Write<uint32_t>(d5 + dr::kPath + ai_drivers::path::kRing + ai_drivers::entry::kSliceRecord,
                                  test_support::ai::SliceAddress(image.image(), 13, 3));
    image.FillGuards();
    image.PlaceRace({5, -1, 0, 3, 2});

    const PPCContext entry = Entry();
    const auto translated = [](PPCContext& c, uint8_t* base) {
        ScopedSwitch off{Switch(), false};
        ThreeTicks(c, base);
    };
    const auto native = [](PPCContext& c, uint8_t* base) {
        ScopedSwitch on{Switch(), true};
        ThreeTicks(c, base);
    };
    const auto outcome = test_support::RunTwoForms(image.image(), entry, translated, native, UpdateAllFrames(true));
    ExpectSame(outcome);

    TickRun run{image.image().Clone(), entry};
    native(run.ctx, run.image.base());
    EXPECT_TRUE(image.GuardsIntact(run.image));
    for (uint32_t slot : {0u, 2u, 5u})
        EXPECT_EQ(run.image.Read<uint32_t>(image.Driver(slot) + dr::kUpdateEntry), ai_drivers::kObserve) << slot;
    EXPECT_EQ(run.image.Read<uint32_t>(image.Driver(3) + dr::kUpdateEntry), ai_drivers::kObserveFirst);
    // Slot 0's car went from slice 8 to 10 of section 13: the flag set at
    // slices 8 and 9 stays at slice 10.
    EXPECT_EQ(run.image.Read<uint32_t>(test_support::ai::kProgressConditions + 4), 1u);
}

INSTANTIATE_TEST_SUITE_P(ConstantSets, UpdateAllTicks,
                         testing::Values(ConstantSet::kScrambled, ConstantSet::kPlausible),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return std::string(info.param == ConstantSet::kScrambled ? "Scrambled" : "Plausible");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace tick_test
