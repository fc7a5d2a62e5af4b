// The race object: its creation (every entry and table at its starting value,
// the section lists left as allocated, the title's end when there is no
// memory for it), the racers' reset (the in-use vehicles' collision removed in
// vehicle order, all seven AI drivers reset whatever their slots, then the
// collision world), and the accessors of the active racers and the entries.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/race_flow.h"
#include "support/differential.h"
#include "support/racers_image.h"
#include "support/title_end_catcher.h"

// Checks the race object through guest calls on a prepared image: creation, the racers' reset, and
// the accessors that find a vehicle or entry. Creation runs on an arena that can refuse memory,
// and the image is compared before and after to show what was written. The reset tests record
// calls through fakes and check their order, arguments and frame; two of them pass the AI driver
// reset on to the function declared here, so that it really writes the driver records. The
// accessor tests build tables of racers and compare the returned address, with 0 for no answer.
extern "C" void __real_sub_8213AAA8(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;
namespace ro = race_object;
namespace re = racer_entry;
using physics::ConstantSet;

// Guest address of the constant that Create copies into each entry's progress word and ResetRacers
// into the world's float word. The tests compare with what the image holds there, under either
// constant set.
constexpr uint32_t kK34 = 0x82000A34u;
constexpr uint32_t kWorldFloat = 0x826C2D80u;
constexpr uint32_t kCallerR1 = kStackTop - 0x100;

// Gives each word a value that depends on its address, so memory left alone by Create can be told
// from memory it cleared or filled. The product wraps in 32 bits, as unsigned arithmetic allows.
uint32_t ArenaPattern(uint32_t address) { return 0xA7E40000u ^ (address * 40503u); }

// ---- Race::Create ----

class CreateTest : public ::testing::TestWithParam<ConstantSet> {
protected:
    CreateTest() : image_(MakeRacersImage({.constants = GetParam()})), fakes_(image_), arena_(fakes_) {
        // None of this word's bytes is zero, so storing a null pointer changes all four of them,
        // and the byte lists expected below can name the whole word.
        image_.Write<uint32_t>(ro::kPointer, 0x13572468u);  // a stale pointer
        for (uint32_t a = race::kArenaBase; a < race::kArenaBase + ro::kSize; a += 4)
            image_.Write<uint32_t>(a, ArenaPattern(a));
    }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    // The order of these members matters: fakes_ is built on image_ and arena_ on fakes_, and C++
    // constructs members as declared and destroys them in reverse.
    GuestImage image_;
    FakeCallees fakes_;
    race::RaceArena arena_;
};

TEST_P(CreateTest, EveryEntryStartsWithoutVehicleCarOrRoutePosition) {
    const PPCContext ctx = race::Call(image_, sub_821715B8, {});
    const uint32_t race = race::kArenaBase;
    ASSERT_EQ(arena_.Allocations().size(), 1u);
    EXPECT_EQ(arena_.Allocations()[0].size, ro::kSize);
    EXPECT_EQ(Word(ro::kPointer), race);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kCallerR1);
    EXPECT_EQ(Word(race + ro::kWord0), 0u);
    const uint32_t k34 = Word(kK34);
    for (uint32_t n = 0; n < ro::kEntryCount; ++n) {
        SCOPED_TRACE("entry " + std::to_string(n));
        const uint32_t e = race + ro::kEntries + re::kSize * n;
        EXPECT_EQ(Word(e + re::kFlags), 0u);
        // The 77 main entries, 0 to 76, start with the code -1; the extra entries after them start
        // with 0.
        EXPECT_EQ(Word(e + re::kCode), n < 77 ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(image_.Read<int16_t>(e + re::kSection), -1);
        EXPECT_EQ(image_.Read<int16_t>(e + re::kSlice), -1);
        EXPECT_EQ(Word(e + re::kProgress), k34);  // the constant's word as it is
        EXPECT_EQ(Word(e + re::kPatternCounter), 0u);
        EXPECT_EQ(Word(e + re::kVehicle), 0xFFFFFFFFu);
        EXPECT_EQ(Word(e + re::kCarEntry), 0xFFFFFFFFu);
    }
}

TEST_P(CreateTest, TablesAndCountersStartEmptyAndTheSectionListsKeepTheirMemory) {
    race::Call(image_, sub_821715B8, {});
    const uint32_t race = race::kArenaBase;
    for (uint32_t i = 0; i < ro::kExtraCarCount; ++i) EXPECT_EQ(Word(race + ro::kExtraCars + 4 * i), 0xFFFFFFFFu) << i;
    // Walks the whole stretch from the active racers up to the section lists, so any field between
    // them is checked for zero as well.
    for (uint32_t offset = ro::kActive; offset < ro::kSectionLists; offset += 4)
        EXPECT_EQ(Word(race + offset), 0u) << "+" << offset;
    for (uint32_t s = 0; s < ro::kSectionCount; ++s) EXPECT_EQ(Word(race + ro::kSectionListCounts + 4 * s), 0u) << s;
    uint32_t changed_lists = 0;
    for (uint32_t a = race + ro::kSectionLists; a < race + ro::kSectionListCounts; a += 4)
        changed_lists += Word(a) != ArenaPattern(a);
    EXPECT_EQ(changed_lists, 0u);
}

TEST_P(CreateTest, WritesOnlyTheObjectAndItsPointerWord) {
    const GuestImage before = image_.Clone();
    race::Call(image_, sub_821715B8, {});
    const uint32_t race = race::kArenaBase;
    // The unsigned subtractions are range tests: an address below the start wraps to a large
    // number and counts as outside. The new object and the stack are left out.
    const auto outside = ChangedAddresses(before, image_, 16, [race](uint32_t a) {
        return a - race >= ro::kSize && a - (kStackTop - kStackSize) >= kStackSize;
    });
    EXPECT_EQ(outside, (std::vector<uint32_t>{ro::kPointer, ro::kPointer + 1, ro::kPointer + 2, ro::kPointer + 3}));
}

// The catcher turns the title's end into a TitleEnded exception, so the image can still be
// examined. The null pointer is stored before the end, and nothing else outside the stack may
// change, the refused arena memory included.
TEST_P(CreateTest, WithoutMemoryTheTitleEndsAfterStoringTheNullPointer) {
    arena_.RefuseAll();
    const GuestImage before = image_.Clone();
    TitleEndCatcher catcher;
    try {
        race::Call(image_, sub_821715B8, {});
        ADD_FAILURE() << "the title went on without a race object";
    } catch (const TitleEnded& ended) {
        EXPECT_EQ(ended.exit_code, 1);
    }
    EXPECT_EQ(Word(ro::kPointer), 0u);
    const auto outside_stack =
        ChangedAddresses(before, image_, 16, [](uint32_t a) { return a - (kStackTop - kStackSize) >= kStackSize; });
    EXPECT_EQ(outside_stack, (std::vector<uint32_t>{ro::kPointer, ro::kPointer + 1, ro::kPointer + 2, ro::kPointer + 3}));
}

// A second, scrambled set of constants catches a Create that uses a built-in number instead of the
// word in the image.
INSTANTIATE_TEST_SUITE_P(Race, CreateTest, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "plausible" : "scrambled");
                         });

// Without a catcher the end is a real exit, so gtest runs the call in a child process and matches
// the message on its stderr. The pattern is a regular expression, hence the escaped parentheses
// around the size.
TEST(CreateDeathTest, ARefusedRaceObjectEndsTheProgramWithOneLine) {
    GuestImage image = MakeRacersImage();
    FakeCallees fakes(image);
    race::RaceArena arena(fakes);
    arena.RefuseAll();
    EXPECT_EXIT(race::Call(image, sub_821715B8, {}), ::testing::ExitedWithCode(1),
                "race object: operator new\\(363592\\) gave no record; ending the program");
}

// ---- Race::ResetRacers ----

struct ResetCase {
    const char* name;
    // Slot word of each vehicle: above zero the vehicle is in use, at zero or below it is not.
    std::array<int32_t, 7> slots;
};

// gtest finds this by name and prints the case name instead of the bytes of the struct.
void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetRacersTest : public ::testing::TestWithParam<ResetCase> {};

// The calls the reset must make, in order: for each vehicle in use its
// collision removed, then its AI driver reset (every vehicle); then the
// collision world.
std::vector<uint32_t> ExpectedOrder(const std::array<int32_t, 7>& slots) {
    std::vector<uint32_t> order;
    for (uint32_t v = 0; v < 7; ++v) {
        if (slots[v] > 0) order.push_back(callee::kDestroyCollision);
        order.push_back(callee::kAiReset);
    }
    // The world is reset once, after the last driver. For slots {-1, 3, -1, 0, 216000, -1, 60}
    // that makes 3 removals, 7 driver resets and 1 world reset, 11 calls.
    order.push_back(callee::kResetWorld);
    return order;
}

TEST_P(ResetRacersTest, RemovesInUseCollisionsInOrderAndResetsEveryDriver) {
    const ResetCase& c = GetParam();
    GuestImage image = MakeRacersImage({.racers = {{.flags = 0x40, .vehicle = 2, .car_entry = 0}},
                                        .active = {0},
                                        .slots = c.slots});
    image.Write<uint32_t>(RaceField(ro::kSpawnTimer), 77);
    FakeCallees fakes(image);
    RacerFakes all(fakes);
    const PPCContext after = race::Call(image, sub_82170668, {kRaceObject});

    // The frame's index word lies clear of the registers it keeps for its
    // caller: r29 to r31 come back whole (the fresh context's zeros).
    EXPECT_EQ(after.r29, 0u);
    EXPECT_EQ(after.r30, 0u);
    EXPECT_EQ(after.r31, 0u);
    EXPECT_EQ(all.log.Addresses(), ExpectedOrder(c.slots));
    std::vector<uint32_t> destroyed, reset;
    for (const LoggedCall& call : all.log.To(callee::kDestroyCollision)) destroyed.push_back(call.r3);
    for (const LoggedCall& call : all.log.To(callee::kAiReset)) reset.push_back(call.r3);
    std::vector<uint32_t> want_destroyed, want_reset;
    for (uint32_t v = 0; v < 7; ++v) {
        if (c.slots[v] > 0) want_destroyed.push_back(Vehicle(v));
        want_reset.push_back(AiDriver(v));
    }
    EXPECT_EQ(destroyed, want_destroyed);
    EXPECT_EQ(reset, want_reset);
    for (uint32_t v = 0; v < 7; ++v) {
        // A used slot is cleared to 0, while zero and negative words keep their exact value.
        const int32_t want = c.slots[v] > 0 ? 0 : c.slots[v];
        EXPECT_EQ(image.Read<int32_t>(RaceField(ro::kSlots + 4 * v)), want) << "slot " << v;
    }
    // Each call is made with the stack pointer 128 bytes below the caller's, so the reset keeps a
    // single frame of that size throughout.
    for (const LoggedCall& call : all.log.Calls()) EXPECT_EQ(call.r1, kCallerR1 - 128);
    ASSERT_EQ(all.log.To(callee::kResetWorld).size(), 1u);
    EXPECT_EQ(all.log.To(callee::kResetWorld)[0].r3, kCourse);
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kSpawnTimer)), 0u);
}

// INT32_MIN is 0x80000000, which an unsigned test would take as in use; the comparison with zero
// has to be signed. 216000 and 60 show that the size of a positive word does not matter.
INSTANTIATE_TEST_SUITE_P(
    Race, ResetRacersTest,
    ::testing::Values(ResetCase{"no_slot_in_use_still_resets_all_drivers", {0, 0, 0, 0, 0, 0, 0}},
                      ResetCase{"every_slot_in_use", {1, 1, 1, 1, 1, 1, 1}},
                      ResetCase{"slots_of_minus_one_are_left_alone", {-1, 3, -1, 0, 216000, -1, 60}},
                      ResetCase{"only_the_last_vehicle_in_use", {0, 0, 0, 0, 0, 0, 5}},
                      ResetCase{"a_negative_counted_word_is_not_in_use", {INT32_MIN, 1, -7, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Racer 0 has vehicle 0, the one vehicle in use, yet its entry and active slot must survive the
// reset: only the slot words and the spawn timer may change inside the race object.
TEST(ResetRacers, LeavesEntriesAndActiveRacersAndCopiesK34IntoTheWorldWord) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        GuestImage image = MakeRacersImage({.constants = set,
                                            .racers = {{.flags = 0x240, .vehicle = 0, .car_entry = 3, .section = 2,
                                                        .slice = 9},
                                                       {.flags = 0x4, .vehicle = -1, .car_entry = 1}},
                                            .active = {0},
                                            .slots = {1, 0, 0, 0, 0, 0, -1}});
        image.Write<uint32_t>(kWorldFloat, 0xDEADBEEFu);
        const GuestImage before = image.Clone();
        FakeCallees fakes(image);
        RacerFakes all(fakes);
        race::Call(image, sub_82170668, {kRaceObject});
        EXPECT_EQ(image.Read<uint32_t>(kWorldFloat), image.Read<uint32_t>(kK34));
        const auto changed = ChangedAddresses(before, image, 64, [](uint32_t a) {
            return a - kRaceObject < ro::kSize && a - RaceField(ro::kSlots) >= 4 * ro::kVehicleCount && a - RaceField(ro::kSpawnTimer) >= 4;
        });
        // gtest evaluates the streamed message only on failure, so front() is not reached with an
        // empty list.
        EXPECT_TRUE(changed.empty()) << "first change at " << std::hex << changed.front();
        // Vehicle 0 was in use: its collision went (the fake clears +6148).
        EXPECT_EQ(image.Read<uint32_t>(Vehicle(0) + vehicle_mark::kCarFlags), 0u);
        EXPECT_EQ(image.Read<uint32_t>(Vehicle(1) + vehicle_mark::kCarFlags),
                  VehicleWordPattern(Vehicle(1) + vehicle_mark::kCarFlags));
    }
}

// The missing table does not shorten the loop: seven calls are still made, each with a driver
// address of 0.
TEST(ResetRacers, WithoutAnAiTableEachDriverResetGetsNoDriver) {
    GuestImage image = MakeRacersImage({.ai_table = false});
    FakeCallees fakes(image);
    RacerFakes all(fakes);
    race::Call(image, sub_82170668, {kRaceObject});
    const auto resets = all.log.To(callee::kAiReset);
    ASSERT_EQ(resets.size(), 7u);
    for (const LoggedCall& call : resets) EXPECT_EQ(call.r3, 0u);
}

// AiDriver::Of and AiDriver::Reset are reached as calls whatever
// native_ai_drivers says; their overrides choose the natives or the title's
// forms. Run with the switch off and on, each on its own copy of one image,
// the drivers are reset in order, 0 to 6, each once, and both runs leave the
// same memory, registers and flush bits. Only the stack below the reset's own
// frame (the translated callees' frames) is left out.
class ResetRacersDrivers : public ::testing::TestWithParam<bool> {};

TEST_P(ResetRacersDrivers, ResetEveryDriverInOrderAlikeWithTheNativesOnAndOff) {
    const bool ai_table = GetParam();
    const GuestImage image = MakeRacersImage({.slots = {2, -1, 0, 0, 1, 0, 0}, .ai_table = ai_table});
    FakeCallees fakes(image);
    RacerFakes all(fakes);
    std::vector<uint32_t> reset;
    // Notes which driver is given and then runs the wrapped function, so the memory comparison
    // covers real driver writes and not those of a fake.
    fakes.BindBody(callee::kAiReset, [&reset](PPCContext& ctx, uint8_t* base) {
        reset.push_back(static_cast<uint32_t>(ctx.r3));
        __real_sub_8213AAA8(ctx, base);
    });
    PPCContext ctx = MakeContext();
    ctx.r3 = kRaceObject;
    ctx.lr = race::kReturnAddress;
    ctx.fp_control |= guest::kFlushBits;  // as vector code leaves it
    const uint32_t frame = kCallerR1 - 128;
    // Masks from the bottom of the stack up to the reset's own frame, 128 bytes below the caller's
    // r1; the frame itself and all above it are still compared.
    const ScratchMask below_frame{{{kStackTop - kStackSize, frame - (kStackTop - kStackSize)}}};
    const DifferentialOutcome outcome =
        RunBothForms(image, ctx, sub_82170668, FLAGS_native_ai_drivers_storage_(), below_frame);
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;

    std::vector<uint32_t> want;
    // The body bound above serves both runs, so the list holds seven drivers for the first and the
    // same seven for the second, 14 in all; without a table they are all 0.
    for (int run = 0; run < 2; ++run)
        for (uint32_t v = 0; v < 7; ++v) want.push_back(ai_table ? AiDriver(v) : 0u);
    EXPECT_EQ(reset, want);
    EXPECT_EQ(all.log.To(callee::kDestroyCollision).size(), 4u);  // vehicles 0 and 4, in each run
}

INSTANTIATE_TEST_SUITE_P(Race, ResetRacersDrivers, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "with_the_ai_table" : "without_an_ai_table");
});

// The title's AiDriver::Reset writes the driver it is given: with the table
// each of the seven records changes, and nothing outside them but the race's
// slot words and spawn timer and the world's float word.
TEST(ResetRacers, TheTitlesDriverResetReachesEachDriverRecord) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native AI drivers" : "translated AI drivers");
        const GuestImage image = MakeRacersImage({.slots = {0, 0, 0, 0, 0, 0, 0}});
        const GuestImage before = image.Clone();
        FakeCallees fakes(image);
        RacerFakes all(fakes);
        fakes.BindBody(callee::kAiReset,
                       [](PPCContext& ctx, uint8_t* base) { __real_sub_8213AAA8(ctx, base); });
        ScopedSwitch drivers(FLAGS_native_ai_drivers_storage_(), native);
        race::Call(image, sub_82170668, {kRaceObject});
        for (uint32_t v = 0; v < 7; ++v) {
            // One changed byte is enough to show that a driver was reached. Addresses below the
            // record wrap to large numbers and fall outside.
            const auto inside = ChangedAddresses(before, image, 1, [v](uint32_t a) {
                return a - AiDriver(v) < ::race_flow::ai_driver::kSize;
            });
            EXPECT_FALSE(inside.empty()) << "driver " << v << " was not reset";
        }
    }
}

// ---- Race::VehicleOfRacer ----

TEST(VehicleOfRacer, AnswersTheVehicleOfEachActiveSlotsEntry) {
    // Two steps lead to the answer: active slot to entry, entry to vehicle. Slot 0 names entry 2,
    // whose vehicle is 6; slot 1 names entry 0 with vehicle 3; slot 2 names entry 1 with vehicle
    // 0.
    GuestImage image = MakeRacersImage({.racers = {{.vehicle = 3}, {.vehicle = 0}, {.vehicle = 6}},
                                        .active = {2, 0, 1}});
    const std::array<uint32_t, 3> want = {Vehicle(6), Vehicle(3), Vehicle(0)};
    for (uint32_t n = 0; n < want.size(); ++n)
        EXPECT_EQ(static_cast<uint32_t>(race::Call(image, sub_82170578, {n}).r3), want[n]) << "slot " << n;
}

TEST(VehicleOfRacer, ASlotPastTheRacerCountIsStillAnswered) {
    GuestImage image = MakeRacersImage({.racers = {{.vehicle = 1}, {.vehicle = 4}}, .active = {0}});
    // One racer is active, and slot 5 is filled by hand with entry 1, whose vehicle is 4. The
    // answer comes from the slot word and not from the racer count.
    image.Write<uint32_t>(RaceField(ro::kActive + 4 * 5), Entry(1));
    EXPECT_EQ(static_cast<uint32_t>(race::Call(image, sub_82170578, {5}).r3), Vehicle(4));
}

TEST(VehicleOfRacer, IsZeroWithoutARaceObjectOrAVehicleTable) {
    GuestImage image = MakeRacersImage({.racers = {{.vehicle = 2}}, .active = {0}});
    image.Write<uint32_t>(ro::kPointer, 0);
    EXPECT_EQ(race::Call(image, sub_82170578, {0}).r3, 0u);
    GuestImage no_vehicles = MakeRacersImage({.racers = {{.vehicle = 2}}, .active = {0}, .vehicle_table = false});
    EXPECT_EQ(race::Call(no_vehicles, sub_82170578, {0}).r3, 0u);
}

// ---- Race::FindRacerEntry ----

struct FindEntryCase {
    const char* name;
    std::vector<int32_t> car_entries;  // entries 0.. +24; the main count is their number unless `count` is set
    int32_t count;                     // main entry count (+2368)
    uint32_t key;
    int32_t want;                      // entry index, -1 for 0
};

void PrintTo(const FindEntryCase& c, std::ostream* os) { *os << c.name; }

class FindRacerEntryTest : public ::testing::TestWithParam<FindEntryCase> {};

TEST_P(FindRacerEntryTest, AnswersTheFirstMainEntryWithTheKey) {
    const FindEntryCase& c = GetParam();
    std::vector<Racer> racers;
    for (const int32_t car : c.car_entries) racers.push_back({.car_entry = car});
    GuestImage image = MakeRacersImage({.racers = racers});
    image.Write<int32_t>(RaceField(ro::kMainCount), c.count);
    // The extra entries hold every key a case asks for: never answered.
    for (uint32_t n = 77; n < 80; ++n) image.Write<uint32_t>(Entry(n) + re::kCarEntry, c.key);
    const uint32_t got = static_cast<uint32_t>(race::Call(image, sub_821705A8, {c.key}).r3);
    EXPECT_EQ(got, c.want < 0 ? 0u : Entry(static_cast<uint32_t>(c.want)));
}

// Key 7 is in entries 1 and 3, and entry 1 is answered. With a count of 2 the key 3 in entry 2 is
// out of reach, and with the full 77 the key 50, held only by entries 77 to 79, is still not
// found. A key of 0xFFFFFFFF matches a word of -1 as any other.
INSTANTIATE_TEST_SUITE_P(
    Race, FindRacerEntryTest,
    ::testing::Values(FindEntryCase{"the_first_of_two_entries_with_the_key", {4, 7, 9, 7}, 4, 7, 1},
                      FindEntryCase{"the_first_entry", {5, 5}, 2, 5, 0},
                      FindEntryCase{"no_entry_has_the_key", {1, 2, 3}, 3, 8, -1},
                      FindEntryCase{"an_entry_past_the_count_is_not_seen", {1, 2, 3}, 2, 3, -1},
                      FindEntryCase{"a_count_of_zero_finds_nothing", {6}, 0, 6, -1},
                      FindEntryCase{"a_negative_count_finds_nothing", {6}, -1, 6, -1},
                      FindEntryCase{"a_key_of_minus_one_finds_an_unused_entry", {2, -1}, 2, 0xFFFFFFFFu, 1},
                      FindEntryCase{"the_extra_entries_are_never_answered", {0, 1}, 77, 50, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindRacerEntry, IsZeroWithoutARaceObject) {
    GuestImage image = MakeRacersImage({.racers = {{.car_entry = 0}}});
    image.Write<uint32_t>(ro::kPointer, 0);
    EXPECT_EQ(race::Call(image, sub_821705A8, {0}).r3, 0u);
}

// ---- Race::FindFlaggedRacer ----

struct FlaggedCase {
    const char* name;
    std::vector<uint32_t> flags;
    int32_t count;
    // 64 bits wide so that a case can fill the upper half of the register.
    uint64_t selector;
    int32_t want;
};

void PrintTo(const FlaggedCase& c, std::ostream* os) { *os << c.name; }

class FindFlaggedRacerTest : public ::testing::TestWithParam<FlaggedCase> {};

TEST_P(FindFlaggedRacerTest, AnswersTheFirstMainEntryWithTheSelectedBit) {
    const FlaggedCase& c = GetParam();
    std::vector<Racer> racers;
    for (const uint32_t f : c.flags) racers.push_back({.flags = f});
    GuestImage image = MakeRacersImage({.racers = racers});
    image.Write<int32_t>(RaceField(ro::kMainCount), c.count);
    const uint32_t got = static_cast<uint32_t>(race::Call(image, sub_82170608, {kRaceObject, c.selector}).r3);
    EXPECT_EQ(got, c.want < 0 ? 0u : Entry(static_cast<uint32_t>(c.want)));
}

// A non-zero selector looks for 0x4 and zero for 0x8. 0xFFFFFFFB has every bit but 0x4 and so
// fails selector 7, while 0xC answers to zero despite its extra bit. 0x100000000 has a zero low
// word and finds 0x8 in entry 1; a 64-bit test would find 0x4 in entry 0.
INSTANTIATE_TEST_SUITE_P(
    Race, FindFlaggedRacerTest,
    ::testing::Values(FlaggedCase{"a_non_zero_selector_finds_the_followed_bit", {0x8, 0x4, 0x4}, 3, 1, 1},
                      FlaggedCase{"a_zero_selector_finds_the_chosen_first_bit", {0x4, 0x8}, 2, 0, 1},
                      FlaggedCase{"a_zero_selector_ignores_the_followed_bit", {0x4, 0x4}, 2, 0, -1},
                      FlaggedCase{"a_non_zero_selector_ignores_the_chosen_first_bit", {0x8, 0xFFFFFFFB}, 2, 7, -1},
                      FlaggedCase{"both_bits_match_either_selector", {0x0, 0xC}, 2, 0, 1},
                      FlaggedCase{"an_entry_past_the_count_is_not_seen", {0x0, 0x4}, 1, 1, -1},
                      FlaggedCase{"a_negative_count_finds_nothing", {0x4}, -3, 1, -1},
                      FlaggedCase{"only_the_selectors_low_word_counts", {0x4, 0x8}, 2, 0x100000000ull, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
