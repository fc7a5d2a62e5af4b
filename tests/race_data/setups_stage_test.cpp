// The stage set-up. Racers::SetUpForStage gives the local players the start
// position of the set-up type and the start float (K34 for stage types 2 and
// 3), the stage racers the float only, and with the extra-racers word set
// first adds the 16 reserve cars (models 55 to 70, flag 0x4, start {0, 0},
// the ordinary float), stopping with one line when the list's 93 entries are
// full. RaceData::SetUpCurrentStage copies the save's rank table of the
// set-up's key for race modes 0 and 4 (the extra-racers word choosing the
// variant) and hands on the set-up type and the current stage's type.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "qel_pch.h"
#include "records/rank_table.h"
#include "setups_fixture.h"
#include "support/differential.h"
#include "support/edge_values.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "vehicle_accessors/flags.h"

namespace setups_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rd = race_data;
namespace car_entry = race_data::car_entry;
namespace flags = race_data::racer_flags;
namespace race = test_support::race;
namespace physics = test_support::physics;

// The racer list inside the race data. Racers::SetUpForStage takes this address, while the entries
// are reached through race::CarEntry.
constexpr uint32_t kList = race::kRaceData + rd::kRacers;
constexpr uint32_t kCountWord = race::kRaceData + rd::kRacerCount;
// The destination of the rank table copy, inside the race's stage list.
constexpr uint32_t kStageRankTable = race::kRaceData + rd::kStages + rd::stages::kRankTable;
constexpr uint32_t kRankTableSize = game_core::rank_table::kSize;
constexpr uint32_t kSaveRankTables = race::kSaveSlot0 + race::save_slot::kRankTables;
// The save's rank tables: [key][variant] after the block's header words.
constexpr uint32_t kSaveTables = kSaveRankTables + game_core::rank_tables::kTables;
// Tables lie one after another with the variants of a key side by side, so key k and variant v
// give table 2 * k + v. With 22 tables the last is key 10, variant 1, at index 21.
constexpr uint32_t kSaveTableCount = game_core::rank_tables::kEvents * game_core::rank_tables::kVariants;
// The stack runs down from kStackTop, so this is its lowest address.
constexpr uint32_t kStackLow = test_support::kStackTop - test_support::kStackSize;

uint32_t Word(const GuestImage& image, uint32_t address) { return image.Read<uint32_t>(address); }

// One unsigned compare tests both ends: an address below kStackLow wraps to a huge number and
// fails, and kStackTop itself is already outside.
bool OnStack(uint32_t address) { return address - kStackLow < test_support::kStackSize; }

// Every address outside the stack that the call changed and `expected` does
// not name fails once (the first 32).
void ExpectChangedOnly(const GuestImage& before, const GuestImage& after,
                       const std::function<bool(uint32_t)>& expected) {
    // The stack is left out because the routine may use its frame freely. What is left has to be
    // named by `expected`, so an unwanted store shows up wherever it lands.
    const auto changed = test_support::ChangedAddresses(
        before, after, 32, [&](uint32_t address) { return !OnStack(address) && !expected(address); });
    for (const uint32_t address : changed) ADD_FAILURE() << "changed: 0x" << std::hex << address;
}

// Matches any of the word's four bytes, since changes are reported by byte address. Addresses
// below the word wrap around and do not match.
bool InWord(uint32_t address, uint32_t word) { return address - word < 4; }

// The index is not checked against the racer count, which lets a test flag an entry past the count
// to show that it is not visited.
void SetFlags(const GuestImage& image, uint32_t index, uint32_t value) {
    image.Write<uint32_t>(race::CarEntry(index) + car_entry::kFlags, value);
}

// r3 takes the racer list and not the race data, r4 the set-up type and r5 the stage type. The
// casts keep a negative stage type to 32 bits.
PPCContext ForStage(int32_t set_up_type, int32_t stage_type) {
    PPCContext ctx = EntryContext();
    ctx.r3 = kList;
    ctx.r4 = static_cast<uint32_t>(set_up_type);
    ctx.r5 = static_cast<uint32_t>(stage_type);
    return ctx;
}

// --- The players' and stage racers' start ---

// Eight racers: players by either bit (with other bits too), a stage racer,
// a player that is a stage racer too, and three that are neither; entry 8,
// past the count, is flagged as a player.
struct Racer {
    uint32_t flags;
    // What the routine should write for these flags: the start position word, the start float, or
    // neither.
    bool start_position, start_float;
};
// Either player bit is enough for both values, also when other bits are set. The stage racer bit
// alone gives the float but no position, and kPlayerFlag without one of the two player bits gives
// nothing.
constexpr Racer kRacers[] = {
    {flags::kFirstPlayer, true, true},
    {flags::kSecondPlayer, true, true},
    {flags::kStageRacer, false, true},
    {0, false, false},
    {flags::kFirstPlayer | flags::kPlayerFlag, true, true},
    {flags::kReserveCar, false, false},
    {flags::kSecondPlayer | flags::kStageRacer, true, true},
    {flags::kPlayerFlag | 0x10000u, false, false},
};
// Has to match the number of rows in kRacers, since the loops index the table with it.
constexpr uint32_t kRacerCount = 8;

struct StartCase {
    std::string name;
    int32_t stage_type;
    // Where the expected float is kept. The address is stored instead of the value because the
    // value depends on the constant set.
    uint32_t float_address;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartOfPlayers : public testing::TestWithParam<std::tuple<ConstantSet, StartCase>> {};

TEST_P(StartOfPlayers, PlayersTakeStartAndFloatAndStageRacersTheFloatOnly) {
    const auto& [set, c] = GetParam();
    const GuestImage image = SetupsImage(set, kRacerCount);
    // With the extra-racers word at 0 no reserve car is built, so this test needs no car fakes and
    // the racer count has to stay at 8.
    image.Write<uint32_t>(race::RaceField(rd::kExtraRacers), 0);
    for (uint32_t i = 0; i < kRacerCount; ++i) SetFlags(image, i, kRacers[i].flags);
    // Entry 8 is the first one past the count. A loop that ran one step too far would give it a
    // start and fail the check on changed addresses.
    SetFlags(image, kRacerCount, flags::kFirstPlayer);
    // Taken after the last set-up write, so that the changes found later come from the call.
    const GuestImage before = image.Clone();
    constexpr int32_t kSetUpType = 12;
    // The start position expected for set-up type 12: section 42 and slice 30, joined into one
    // word.
    const uint32_t start = PairWord({42, 30});

    PPCContext ctx = ForStage(kSetUpType, c.stage_type);
    const uint64_t r1 = ctx.r1;
    Call(sub_82101D50, ctx, image);

    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(Word(image, kCountWord), kRacerCount);
    const uint32_t v = ConstantWord(c.float_address, set);
    for (uint32_t i = 0; i < kRacerCount; ++i) {
        const uint32_t entry = race::CarEntry(i);
        // Section and slice are two 16-bit halves that are read here as one word. A racer that
        // gets no start must keep the word it had before the call.
        EXPECT_EQ(Word(image, entry + car_entry::kStartSection),
                  kRacers[i].start_position ? start : Word(before, entry + car_entry::kStartSection))
            << "racer " << i;
        EXPECT_EQ(Word(image, entry + car_entry::kStartFloat),
                  kRacers[i].start_float ? v : Word(before, entry + car_entry::kStartFloat))
            << "racer " << i;
    }
    // The loop above checks the values; this makes sure that nothing else in the image has moved,
    // the flags and entry 8 included.
    ExpectChangedOnly(before, image, [](uint32_t address) {
        for (uint32_t i = 0; i < kRacerCount; ++i)
            if (InWord(address, race::CarEntry(i) + car_entry::kStartSection) ||
                InWord(address, race::CarEntry(i) + car_entry::kStartFloat))
                return true;
        return false;
    });
}

// Stage types 2 and 3 are the ones that start on K34. Types 1 and 4 lie just outside that pair,
// and 0 and -1 catch a compare that handles low or negative types differently. Each case runs in
// both sets.
INSTANTIATE_TEST_SUITE_P(
    StageTypes, StartOfPlayers,
    testing::Combine(testing::ValuesIn(kBothSets),
                     testing::Values(StartCase{"StageTypeTwoStartsOnK34", 2, physics::kZeroWord},
                                     StartCase{"StageTypeThreeStartsOnK34", 3, physics::kZeroWord},
                                     StartCase{"StageTypeOneTakesTheStartFloat", 1, rd::kOrdinaryStartFloat},
                                     StartCase{"StageTypeFourTakesTheStartFloat", 4, rd::kOrdinaryStartFloat},
                                     StartCase{"StageTypeZeroTakesTheStartFloat", 0, rd::kOrdinaryStartFloat},
                                     StartCase{"StageTypeMinusOneTakesTheStartFloat", -1, rd::kOrdinaryStartFloat})),
    [](const auto& info) { return std::string(SetName(std::get<0>(info.param))) + std::get<1>(info.param).name; });

// --- The reserve cars ---

struct ReserveCase {
    std::string name;
    uint32_t racers;
    uint32_t extra_word;
    // How many of the 16 reserve cars fit: the free entries, 93 less the racers already there, but
    // no more than 16.
    uint32_t added;
    bool full_line;
};
void PrintTo(const ReserveCase& c, std::ostream* os) { *os << c.name; }

class ReserveCars : public testing::TestWithParam<ReserveCase> {};

TEST_P(ReserveCars, AreAddedAfterTheRacersUntilTheListIsFull) {
    const ReserveCase& c = GetParam();
    constexpr ConstantSet kSet = ConstantSet::kScrambled;
    test_support::LogFileCapture capture("qel_setups_reserve");
    const GuestImage image = SetupsImage(kSet, c.racers);
    image.Write<uint32_t>(race::RaceField(rd::kExtraRacers), c.extra_word);
    // Clears the flags the image came with, so that racer 0 is the one racer the start loop writes
    // to.
    for (uint32_t i = 0; i < c.racers; ++i) SetFlags(image, i, 0);
    if (c.racers > 0) SetFlags(image, 0, flags::kFirstPlayer);
    CarFakes fakes(image, kSet);
    // Cloned after the fakes are in place, so that nothing done to the image up to here counts as
    // a change made by the call.
    const GuestImage before = image.Clone();

    PPCContext ctx = ForStage(5, 2);  // {129, 0}; the players on K34
    Call(sub_82101D50, ctx, image);

    EXPECT_EQ(ctx.r3, 1u);
    // The count lies right behind the last entry. Storing one entry too many would write over it,
    // so this check guards the end of the list as well as the total.
    EXPECT_EQ(Word(image, kCountWord), c.racers + c.added) << "the racer count, the word after the entries";
    // An ASSERT, because the loop below indexes the recorded calls and must not run past them.
    ASSERT_EQ(fakes.refreshed().size(), c.added);
    for (uint32_t i = 0; i < c.added; ++i) {
        const Refreshed& r = fakes.refreshed()[i];
        EXPECT_EQ(r.model, static_cast<int32_t>(55 + i));
        // The flag has to be in the entry before the refresh is called, since the fake notes the
        // flags at that moment.
        EXPECT_EQ(r.flags, flags::kReserveCar) << "reserve car " << i << " at its refresh";
        // A car is built in a work entry on the stack and then copied into the list, which is why
        // the recorded address is not that of a list entry. The bytes in the list are compared
        // separately below.
        EXPECT_TRUE(OnStack(r.entry)) << "the work entry is in the set-up's frame";
        EXPECT_EQ(r.entry, fakes.refreshed()[0].entry) << "one work entry for all";
        const std::vector<uint8_t> expected = CarFakes::ReserveEntry(static_cast<int32_t>(55 + i), kSet);
        // Reserve cars follow the racers without a gap: with 8 racers, the car with model 55 lands
        // in entry 8.
        const uint32_t entry = race::CarEntry(c.racers + i);
        // The whole entry is compared, pattern bytes included, so a copy that misses part of the
        // work entry fails. Stopping at the first wrong byte keeps one bad car from filling the
        // report.
        for (uint32_t k = 0; k < car_entry::kSize; ++k)
            if (image.Read<uint8_t>(entry + k) != expected[k]) {
                ADD_FAILURE() << "reserve car " << i << " byte +" << k;
                break;
            }
    }
    // An empty list has no player to check. Elsewhere racer 0 must still get its start after the
    // reserve cars have been added, with K34 because the stage type is 2.
    if (c.racers > 0) {
        EXPECT_EQ(Word(image, race::CarEntry(0) + car_entry::kStartSection), PairWord({129, 0}));
        EXPECT_EQ(Word(image, race::CarEntry(0) + car_entry::kStartFloat), ConstantWord(physics::kZeroWord, kSet));
    }
    // A half-open range of the entries that were added. It is empty when none was, and then no
    // entry after the racers may change.
    const uint32_t first = race::CarEntry(c.racers), end = race::CarEntry(c.racers + c.added);
    ExpectChangedOnly(before, image, [&](uint32_t address) {
        return (address >= first && address < end) || InWord(address, kCountWord) ||
               InWord(address, race::CarEntry(0) + car_entry::kStartSection) ||
               InWord(address, race::CarEntry(0) + car_entry::kStartFloat);
    });
    const std::string line = "Racers::SetUpForStage: the racer list is full at 93 entries; " + std::to_string(c.added) +
                             " of the 16 reserve cars were added";
    EXPECT_EQ(test_support::Occurrences(capture.Text(), line), c.full_line ? 1u : 0u) << capture.Text();
    // Counts the routine's name as well, so a second line with other text would also fail, and a
    // case without a full list must write nothing.
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "Racers::SetUpForStage"), c.full_line ? 1u : 0u);
}

// The limit is tested from both sides. 77 + 16 = 93 just fits and gives no line; from 78 the list
// is full after 15 cars, so the line reports 15. With 93 racers none is added. The word 0x80000000
// shows that any non-zero value counts as wanted, not just a positive one or a set low bit.
INSTANTIATE_TEST_SUITE_P(Counts, ReserveCars,
                         testing::Values(ReserveCase{"NoneWhileNoExtraRacersAreWanted", 8, 0, 0, false},
                                         ReserveCase{"SixteenAfterEightRacers", 8, 1, 16, false},
                                         ReserveCase{"SixteenForAnyNonZeroWord", 3, 0x80000000u, 16, false},
                                         ReserveCase{"SixteenIntoAnEmptyList", 0, 2, 16, false},
                                         ReserveCase{"SixteenFillTheListFrom77", 77, 1, 16, false},
                                         ReserveCase{"FifteenFrom78ThenTheListIsFull", 78, 1, 15, true},
                                         ReserveCase{"OneFrom92", 92, 1, 1, true},
                                         ReserveCase{"NoneIntoAFullList", 93, 1, 0, true}),
                         [](const auto& info) { return info.param.name; });

// A racer count above the list's 93 entries (a corrupt saved race): no
// reserve car, the start for the 93 entries only, one line.
TEST(StartOfPlayers, StopsAtTheListsEndForACountAboveIt) {
    constexpr ConstantSet kSet = ConstantSet::kPlausible;
    test_support::LogFileCapture capture("qel_setups_count");
    const GuestImage image = SetupsImage(kSet, 0);
    // The image is built without cars and the count is written by hand, so the count no longer
    // says how many entries there are. The loop below flags all 93 entries as players, so each of
    // them should get a start.
    image.Write<uint32_t>(kCountWord, 200);
    image.Write<uint32_t>(race::RaceField(rd::kExtraRacers), 1);
    for (uint32_t i = 0; i < rd::racers::kEntryCount; ++i) SetFlags(image, i, flags::kFirstPlayer);
    CarFakes fakes(image, kSet);
    const GuestImage before = image.Clone();

    PPCContext ctx = ForStage(1, 1);
    Call(sub_82101D50, ctx, image);

    EXPECT_TRUE(fakes.refreshed().empty());
    for (uint32_t i = 0; i < rd::racers::kEntryCount; ++i)
        EXPECT_EQ(Word(image, race::CarEntry(i) + car_entry::kStartSection), PairWord({132, 0})) << "racer " << i;
    // Changes are allowed inside the 93 entries and nowhere else. The count word behind them must
    // therefore keep its 200: the routine limits its own loop and does not correct the stored
    // count.
    ExpectChangedOnly(before, image, [](uint32_t address) {
        return address - kList < rd::racers::kEntryCount * rd::racers::kEntrySize;
    });
    // Two separate lines are expected: one for the count above the limit and one for the reserve
    // cars that found no room.
    const std::string text = capture.Text();
    EXPECT_EQ(test_support::Occurrences(text, "Racers::SetUpForStage: racer count 200 is above the list's 93 entries"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "the racer list is full at 93 entries; 0 of the 16"), 1u) << text;
}

// A negative racer count (0xFFFFFFFF from a corrupt saved race) with extra
// racers wanted: the list counts as full, so no reserve car is built (no
// refresh), the full-list line names none added, and the start loop visits
// no racer: nothing outside the stack changes.
TEST(StartOfPlayers, AddsNothingForANegativeCount) {
    constexpr ConstantSet kSet = ConstantSet::kScrambled;
    test_support::LogFileCapture capture("qel_setups_negative");
    // Two real entries exist and carry flags that would earn them a start. A loop that took
    // 0xFFFFFFFF as an unsigned count would write to them at once.
    const GuestImage image = SetupsImage(kSet, 2);
    image.Write<uint32_t>(kCountWord, 0xFFFFFFFFu);
    image.Write<uint32_t>(race::RaceField(rd::kExtraRacers), 1);
    SetFlags(image, 0, flags::kFirstPlayer);
    SetFlags(image, 1, flags::kStageRacer);
    CarFakes fakes(image, kSet);
    const GuestImage before = image.Clone();

    PPCContext ctx = ForStage(1, 1);
    Call(sub_82101D50, ctx, image);

    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_TRUE(fakes.refreshed().empty());
    // An empty refresh list would not show a car that was started and then dropped. Counting the
    // reset calls shows that the work does not begin at all.
    EXPECT_EQ(fakes.callees().CallCount(kCarResetEntry), 0u);
    // Names no address, so the count word has to stay 0xFFFFFFFF too.
    ExpectChangedOnly(before, image, [](uint32_t) { return false; });
    const std::string text = capture.Text();
    EXPECT_EQ(test_support::Occurrences(text, "the racer list is full at 93 entries; 0 of the 16"), 1u) << text;
    // One line in all: a negative count is reported as a full list and not also as a count above
    // 93.
    EXPECT_EQ(test_support::Occurrences(text, "Racers::SetUpForStage"), 1u) << text;
}

// --- The start floats after a callee that sets the flush bits ---

// Car::Refresh returns with the flush bits set; the start floats are a
// denormal or a signalling NaN in both words (the ordinary start float and
// K34, each its own value). Every reserve car and every player and stage
// racer gets the exact word, whatever the stage type picks.
struct FlushCase {
    const char* name;
    // Both floats are held as raw words, because passing them through float arithmetic could turn
    // a denormal into zero or make a signalling NaN quiet.
    uint32_t start_float;
    uint32_t k34;
};
void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

// Finds the bits of a named edge value. A name that is not in the table gives 0, so the names used
// below must match the table's spelling exactly.
constexpr uint32_t Edge(std::string_view name) {
    for (const test_support::EdgeFloat& edge : test_support::kEdgeFloats)
        if (edge.name == name) return edge.bits;
    return 0;
}

// The two words differ in each case, so storing the ordinary start float where K34 belongs, or the
// reverse, is noticed. In the second case the sign bit makes the difference and the value remains
// a signalling NaN.
const FlushCase kFlushCases[] = {
    {"Denormals", Edge("SmallestDenormal"), Edge("MinusLargestDenormal")},
    {"SignallingNaNs", Edge("SignallingNaN"), Edge("SignallingNaN") | 0x80000000u},
    {"ADenormalAndASignallingNaN", Edge("MinusLargestDenormal"), Edge("SignallingNaN")},
};

class FloatsAfterFlushingRefresh : public testing::TestWithParam<std::tuple<ConstantSet, FlushCase, int32_t>> {};

TEST_P(FloatsAfterFlushingRefresh, StoreTheExactWords) {
    const auto& [set, c, stage_type] = GetParam();
    constexpr uint32_t kRacers = 2;
    const GuestImage image = SetupsImage(set, kRacers);
    // Replaces the words that SetupsImage wrote from the constant set, so this has to come after
    // the image is built and before the call. Expected values come from the case and not from
    // ConstantWord.
    image.Write<uint32_t>(rd::kOrdinaryStartFloat, c.start_float);
    image.Write<uint32_t>(physics::kZeroWord, c.k34);
    image.Write<uint32_t>(race::RaceField(rd::kExtraRacers), 1);
    SetFlags(image, 0, flags::kFirstPlayer);
    SetFlags(image, 1, flags::kStageRacer);
    // From the first refresh on, the guest code runs with the flush bits set. Each start float
    // stored after that has to be moved as a word to keep its bits.
    CarFakes fakes(image, set, /*refresh_sets_flush=*/true);

    PPCContext ctx = ForStage(5, stage_type);
    Call(sub_82101D50, ctx, image);

    ASSERT_EQ(fakes.refreshed().size(), rd::racers::kReserveCars);
    // Reserve cars take the ordinary start float even for stage type 2; K34 is for the player and
    // the stage racer.
    for (uint32_t i = 0; i < rd::racers::kReserveCars; ++i) {
        const uint32_t entry = race::CarEntry(kRacers + i);
        EXPECT_EQ(Word(image, entry + car_entry::kStartFloat), c.start_float) << "reserve car " << i;
    }
    // The same choice the routine makes from the stage type. Types 1 and 2 are run, so each of the
    // two words is picked once per case.
    const bool on_k34 = stage_type == 2 || stage_type == 3;
    const uint32_t racer_float = on_k34 ? c.k34 : c.start_float;
    EXPECT_EQ(Word(image, race::CarEntry(0) + car_entry::kStartFloat), racer_float) << "the player";
    EXPECT_EQ(Word(image, race::CarEntry(1) + car_entry::kStartFloat), racer_float) << "the stage racer";
}

INSTANTIATE_TEST_SUITE_P(Words, FloatsAfterFlushingRefresh,
                         testing::Combine(testing::ValuesIn(kBothSets), testing::ValuesIn(kFlushCases),
                                          testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(SetName(std::get<0>(info.param))) + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) == 2 ? "OnK34" : "OnTheStartFloat");
                         });

// --- The stage set-up ---

uint32_t RankWord(uint32_t table, uint32_t offset) { return 0x5A000000u | table << 12 | offset; }

// Two racers (a player and a stage racer), the set-up key and type, race
// mode, extra-racers word, and two stages with the current one of type 3;
// the save's 22 rank tables hold their own patterns.
GuestImage StageSetUpImage(ConstantSet set, int32_t mode, uint32_t key, uint32_t extra) {
    GuestImage image = SetupsImage(set, 2);
    // One racer that gets both start values and one that gets the float alone, so a test can tell
    // the two apart.
    SetFlags(image, 0, flags::kFirstPlayer);
    SetFlags(image, 1, flags::kStageRacer);
    image.Write<uint32_t>(race::RaceField(rd::kRaceMode), static_cast<uint32_t>(mode));
    image.Write<uint32_t>(race::RaceField(rd::kSetupKey), key);
    image.Write<uint32_t>(race::RaceField(rd::kSetupType), 45);  // {40, 40}
    image.Write<uint32_t>(race::RaceField(rd::kExtraRacers), extra);
    image.Write<uint32_t>(race::RaceField(rd::kStageCount), 2);
    // The current stage is the second one. Its type 3 selects K34 while stage 0 has type 1, so
    // reading the wrong stage would give the racers the ordinary start float.
    image.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCurrent), 1);
    image.Write<uint32_t>(race::Stage(0) + rd::stage::kType, 1);
    image.Write<uint32_t>(race::Stage(1) + rd::stage::kType, 3);
    // Each word names its table and its offset: the word at +8 of table 15 is 0x5A00F008. A copy
    // from the wrong table, or one shifted by a word, is therefore noticed. The two parts stay
    // apart as long as offsets are below 0x1000.
    for (uint32_t t = 0; t < kSaveTableCount; ++t)
        for (uint32_t o = 0; o < kRankTableSize; o += 4)
            image.Write<uint32_t>(kSaveTables + kRankTableSize * t + o, RankWord(t, o));
    return image;
}

// A negative `table` means that no copy is expected, and the stage list must then keep the words
// it had in `before`. The check ends at the first wrong word, since a wrong table would fail on
// all of them.
void ExpectStageTable(const GuestImage& image, const GuestImage& before, int table) {
    for (uint32_t o = 0; o < kRankTableSize; o += 4) {
        const uint32_t expected =
            table < 0 ? Word(before, kStageRankTable + o) : RankWord(static_cast<uint32_t>(table), o);
        if (Word(image, kStageRankTable + o) != expected) {
            ADD_FAILURE() << "the stage list's rank table, word +" << o << ": expected table " << table;
            return;
        }
    }
}

struct ModeCase {
    std::string name;
    int32_t mode;
    bool copies;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class SetUpCurrentStage : public testing::TestWithParam<std::tuple<ModeCase, uint32_t>> {};

TEST_P(SetUpCurrentStage, CopiesTheKeysRankTableInModesZeroAndFourThenStartsTheRacers) {
    const auto& [c, extra] = GetParam();
    constexpr ConstantSet kSet = ConstantSet::kScrambled;
    // A key other than 0, so that copying key 0's table by mistake does not pass. Its two variants
    // are tables 14 and 15.
    constexpr uint32_t kKey = 7;
    test_support::LogFileCapture capture("qel_setups_stage");
    const GuestImage image = StageSetUpImage(kSet, c.mode, kKey, extra);
    CarFakes fakes(image, kSet);
    const GuestImage before = image.Clone();

    PPCContext ctx = EntryContext();
    const uint64_t r1 = ctx.r1;
    Call(sub_82102048, ctx, image);

    EXPECT_EQ(ctx.r1, r1);
    // A zero extra-racers word selects variant 1 and any other value variant 0. For key 7 this
    // means table 2 * 7 + 1 = 15 without extra racers and table 14 with them.
    const int variant = extra == 0 ? 1 : 0;
    ExpectStageTable(image, before, c.copies ? static_cast<int>(2 * kKey) + variant : -1);
    // The set-up type's start and the current stage's (type 3) K34.
    EXPECT_EQ(Word(image, race::CarEntry(0) + car_entry::kStartSection), PairWord({40, 40}));
    EXPECT_EQ(Word(image, race::CarEntry(0) + car_entry::kStartFloat), ConstantWord(physics::kZeroWord, kSet));
    EXPECT_EQ(Word(image, race::CarEntry(1) + car_entry::kStartFloat), ConstantWord(physics::kZeroWord, kSet));
    // The stage racer keeps its old position and takes just the float, which shows that the
    // racers' flags are still respected when the call comes through here.
    EXPECT_EQ(Word(image, race::CarEntry(1) + car_entry::kStartSection),
              Word(before, race::CarEntry(1) + car_entry::kStartSection));
    // The same word that chooses the variant also asks for the reserve cars: 2 racers become 2 +
    // 16 = 18.
    EXPECT_EQ(Word(image, kCountWord), extra == 0 ? 2u : 18u);
    EXPECT_EQ(fakes.refreshed().size(), extra == 0 ? 0u : 16u);
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "RaceData::SetUpCurrentStage"), 0u);
    const uint32_t reserve_end = race::CarEntry(extra == 0 ? 2 : 18);
    // The rank table is allowed to change in each mode, because ExpectStageTable has already
    // checked its words exactly. The race's key, type, mode and stage fields are not named here
    // and must stay as they were.
    ExpectChangedOnly(before, image, [&](uint32_t address) {
        return address - kStageRankTable < kRankTableSize || InWord(address, kCountWord) ||
               (address >= race::CarEntry(2) && address < reserve_end) ||
               InWord(address, race::CarEntry(0) + car_entry::kStartSection) ||
               InWord(address, race::CarEntry(0) + car_entry::kStartFloat) ||
               InWord(address, race::CarEntry(1) + car_entry::kStartFloat);
    });
}

// Modes 0 and 4 copy. Their neighbours -1, 1, 3 and 5 do not, so a range check in place of two
// equal tests would fail. Each mode runs with both variants.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetUpCurrentStage,
    testing::Combine(testing::Values(ModeCase{"ModeZeroCopies", 0, true}, ModeCase{"ModeFourCopies", 4, true},
                                     ModeCase{"ModeTwoDoesNot", 2, false}, ModeCase{"ModeOneDoesNot", 1, false},
                                     ModeCase{"ModeThreeDoesNot", 3, false}, ModeCase{"ModeFiveDoesNot", 5, false},
                                     ModeCase{"ModeEightDoesNot", 8, false},
                                     ModeCase{"ModeMinusOneDoesNot", -1, false}),
                     testing::Values(0u, 1u)),
    [](const auto& info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) == 0 ? "VariantOne" : "VariantZero");
    });

struct KeyCase {
    std::string name;
    uint32_t key;
    // The key whose table should arrive, which is 0 when the race's own key has no table.
    uint32_t table_key;
    bool line;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class SetUpCurrentStageKey : public testing::TestWithParam<KeyCase> {};

TEST_P(SetUpCurrentStageKey, TakesKeyZerosTableForAKeyWithoutOne) {
    const KeyCase& c = GetParam();
    test_support::LogFileCapture capture("qel_setups_stage_key");
    // Mode 4, so that the key is looked at, and no extra racers, which gives variant 1 and needs
    // no car fakes. Key 10 then takes table 21, the last one, and a refused key takes table 1.
    const GuestImage image = StageSetUpImage(ConstantSet::kPlausible, 4, c.key, 0);
    const GuestImage before = image.Clone();
    PPCContext ctx = EntryContext();
    Call(sub_82102048, ctx, image);
    ExpectStageTable(image, before, static_cast<int>(2 * c.table_key + 1));
    // The fallback is used for the copy alone; the key stored in the race is not replaced by 0.
    EXPECT_EQ(Word(image, race::RaceField(rd::kSetupKey)), c.key) << "the race keeps its key";
    // The key is printed as a signed number, so 0xFFFFFFFF is reported as -1.
    const std::string line = "RaceData::SetUpCurrentStage: set-up key " + std::to_string(static_cast<int32_t>(c.key)) +
                             " has no rank table; key 0's table is copied";
    EXPECT_EQ(test_support::Occurrences(capture.Text(), line), c.line ? 1u : 0u) << capture.Text();
}

// Rank tables end at key 10 although the set-up table goes on to key 22. Key 11 is therefore a
// valid set-up key without a rank table, while 23 and -1 are outside both.
INSTANTIATE_TEST_SUITE_P(Keys, SetUpCurrentStageKey,
                         testing::Values(KeyCase{"KeyTenHasTheLastTable", 10, 10, false},
                                         KeyCase{"KeyElevenHasNone", 11, 0, true},
                                         KeyCase{"KeyTwentyThreeHasNone", 23, 0, true},
                                         KeyCase{"KeyMinusOneHasNone", 0xFFFFFFFFu, 0, true}),
                         [](const auto& info) { return info.param.name; });

// Outside race modes 0 and 4 the key is not looked at: a key without a rank
// table gives no line and the stage list's table stays as it was.
class SetUpCurrentStageKeyOutsideTheTableModes : public testing::TestWithParam<uint32_t> {};

TEST_P(SetUpCurrentStageKeyOutsideTheTableModes, WritesNoLineAndCopiesNothing) {
    const uint32_t key = GetParam();
    test_support::LogFileCapture capture("qel_setups_stage_key_mode3");
    // Mode 3 is one that does not copy. The keys used here would each give a line in mode 4, so
    // silence shows that the mode is tested before the key.
    const GuestImage image = StageSetUpImage(ConstantSet::kPlausible, 3, key, 0);
    const GuestImage before = image.Clone();
    PPCContext ctx = EntryContext();
    Call(sub_82102048, ctx, image);
    ExpectStageTable(image, before, -1);
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "RaceData::SetUpCurrentStage"), 0u) << capture.Text();
}

INSTANTIATE_TEST_SUITE_P(Keys, SetUpCurrentStageKeyOutsideTheTableModes, testing::Values(11u, 23u, 0xFFFFFFFFu),
                         [](const auto& info) {
                             return info.param == 11u   ? std::string("KeyElevenInModeThree")
                                    : info.param == 23u ? std::string("KeyTwentyThreeInModeThree")
                                                        : std::string("KeyMinusOneInModeThree");
                         });

// The save slot's and the stage list's readers run natively or translated
// with the same words.
TEST(SetUpCurrentStageForms, AgreeWithTheAccessorsNativeAndTranslated) {
    for (const ConstantSet set : kBothSets) {
        // Mode 0 with an extra-racers word of 1 takes the longest way through: the copy of key 3's
        // variant 0, table 6, then the 16 reserve cars and the start values. The fakes are needed
        // because those cars are built.
        const GuestImage image = StageSetUpImage(set, 0, 3, 1);
        CarFakes fakes(image, set);
        const auto outcome =
            test_support::RunBothForms(image, EntryContext(), sub_82102048, FLAGS_native_vehicle_accessors_storage_());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << SetName(set) << ": " << difference;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace setups_test
