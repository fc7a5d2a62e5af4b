// The item race set-up: the player's car from the garage car list, the race
// words, the scripted first race, the item race by race mode, the condition
// race, the weekday bits, the random draw and the race counters.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "races_fixture.h"

namespace save_progress_races_test {
namespace {
namespace QEL_TEST_UNIT {

using Log = std::vector<std::string>;

// Drives the race set-up code at two levels and checks both the ordered log of its calls and the
// words it leaves in guest memory. Start runs the whole start from the save, which puts the
// player's steps first and then picks the scripted, item or condition race. SetUp enters at the
// item race alone, with an explicit key and build switch. The constructor seeds a valid save (one
// garage car, day 2, kind 7, choice 1), and a test overrides what it needs before the call. The
// log is cleared at each entry, so an expected log covers one call.
class ItemRaceSetup : public RacesTest {
protected:
    ItemRaceSetup() {
        SetCarList({0}, 0);
        Write<int32_t>(kSave + save::kDay, 2);
        Write<int32_t>(kSave + save::kRaceKind, 7);
        Write<int32_t>(kSave + save::kChoice, 1);
    }
    // An item id of -1 is passed on as 0xFFFFFFFF and selects the condition race. Tests that only
    // look at the steps common to every race use it too, since it needs no item record.
    void Start(int32_t item_id) {
        log_.clear();
        Call(&sub_82115D98, kSave, static_cast<uint32_t>(item_id));
    }
    // The three parameters make this a separate function from GoogleTest's virtual SetUp(), which
    // it hides but does not override, so the framework still calls the inherited one. With build
    // true the cars are made as new entries; with false the racers are looked up among the entries
    // already in the race. Each call must return 1 in r3.
    void SetUp(int32_t key, int32_t item_id, bool build) {
        log_.clear();
        const PPCContext after = Call(&sub_82112DB0, static_cast<uint32_t>(key), static_cast<uint32_t>(item_id), build ? 1 : 0);
        EXPECT_EQ(after.r3, 1u);
    }
    // Gives an absolute guest address, ready for Read and Write. The player's car is not among
    // these entries: after an item race with one opponent car the count is 1 and Car(0) is the
    // item's car.
    uint32_t Car(uint32_t n) const { return kRace + race_fields::kCars + car_entry::kSize * n; }
    int32_t CarCount() const { return Read<int32_t>(kRace + race_fields::kCarCount); }
    uint32_t RaceFlags() const { return Read<uint32_t>(kRace + race_fields::kRaceFlags); }
};

// What the set-up logs around the item's own steps.
const Log kPlayerSteps = {"ResetCurrent", "Clear", "Refresh", "AddPlayer", "FillSetup(0,7)"};

// Appends the parts in the given order, so a named step list and a braced list of strings can be
// mixed in one expected log.
Log Joined(std::initializer_list<Log> parts) {
    Log out;
    for (const Log& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(ItemRaceSetup, TheItemRaceBuildsTheItemsCarAndMarksTheRace) {
    // The arguments are item id, kind and race mode, followed by the opponents' item ids where
    // there are any. Mode 0 is the plain race without further opponents.
    SetItem(5, 1, 0);
    // A negative byte shows the sign extension: the car entry holds it as a 32-bit word that must
    // read -6, where a zero extension would give 250.
    Write<int8_t>(Item(5) + item::kCarByte, -6);
    Start(5);
    // The second argument-0 racer is the item's car: the car list was empty, so the car was built
    // as entry 0. The car has to be built before it is added, because AddRacer takes its entry
    // index.
    EXPECT_EQ(log_, Joined({kPlayerSteps,
                            {"ResetEntry", "InitForModel(item 5)", "Refresh", "AddRacer(0,2,-1)", "AddRacer(0,2,-1)",
                             "FillSetup(0,7)", "StagesFillSetup(0,7,-1)", "SetType(0,-1)", "SetUpCurrentStage"}}));
    EXPECT_EQ(CarCount(), 1);
    EXPECT_EQ(Read<int32_t>(Car(0) + car_entry::kItemId), 5);
    EXPECT_EQ(Read<int32_t>(Car(0) + car_entry::kCarByte), -6);
    // Compared for equality, not tested as a bit, so any further mark on the item's own car would
    // fail here.
    EXPECT_EQ(Read<uint32_t>(Car(0) + car_entry::kFlags), car_entry::kMarkBuilt);
    EXPECT_EQ(RaceFlags(), race_fields::kFlagItemRace);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kStages + stages::kWord808), 1);
    EXPECT_EQ(Read<int32_t>(kSave + save::kPendingKind), 48);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kSetupOrigin), 1);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kRaceMode), 2);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kChoice), 1);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kWord366108), 5);
}

TEST_F(ItemRaceSetup, Day1BuildsTheScriptedRaceWhateverTheItem) {
    Write<int32_t>(kSave + save::kDay, 1);
    // Mode 2 with opponent 6 would add building steps for items 5 and 6 if the item were
    // consulted. Their absence from the log shows that day 1 is decided before the item is looked
    // at.
    SetItem(5, 1, 2, {6});
    Start(5);
    EXPECT_EQ(log_, Joined({kPlayerSteps,
                            {"AddRacer(0,2,-1)", "ResetEntry", "SetModel(11)", "Refresh", "AddRacer(0,2,-1)", "AddStage(0)",
                             "SetUpCurrentStage"}}));
    const uint32_t car = Car(0);
    EXPECT_EQ(Read<int16_t>(car + 0), -2);
    EXPECT_EQ(Read<int16_t>(car + 6), 1);
    EXPECT_EQ(Read<int16_t>(car + 8), 234);
    EXPECT_EQ(Read<uint8_t>(car + 10), 92);
    EXPECT_EQ(Read<uint8_t>(car + 11), 64);
    const uint8_t bytes[11] = {0, 3, 7, 4, 14, 22, 25, 14, 27, 24, 27};
    // The streamed k names the first byte offset that differs, since a plain failure would only
    // show two small numbers.
    for (uint32_t k = 0; k < 11; ++k) EXPECT_EQ(Read<uint8_t>(car + 1569 + k), bytes[k]) << k;
    EXPECT_EQ(Read<uint32_t>(car + car_entry::kFlags), car_entry::kMarkBuilt);
    // Equality again: the item race flag must not be set beside the scripted one, although Start
    // was given an item.
    EXPECT_EQ(RaceFlags(), race_fields::kFlagScripted);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kStages + stages::kWord808), 1);
}

TEST_F(ItemRaceSetup, ItemMinus1BuildsTheConditionRace) {
    Write<uint32_t>(kConditionsWord, kConditions);
    Write<int16_t>(kConditions + 20, 2);
    Write<uint32_t>(kConditions + conditions::kRecords, kConditionRecords);
    // Each record is three words, 12 bytes: the item id, a word carried into the car entry, and a
    // condition word. Record {3, 77, 0} gives car 0 for item 3 with word 77 and, because its last
    // word is 0, the extra kMarkNoCondition. Record {4, 78, 1} gives car 1 without that mark.
    const uint32_t records[2][3] = {{3, 77, 0}, {4, 78, 1}};
    for (uint32_t k = 0; k < 2; ++k)
        for (uint32_t w = 0; w < 3; ++w) Write<uint32_t>(kConditionRecords + 12 * k + 4 * w, records[k][w]);
    // The item that the scan reports. It is in neither condition record, so no car entry holds it
    // and its racer is added with index -1.
    scan_answer_ = 9;
    SetItem(9, 1, 0);
    Start(-1);
    // Both condition cars are built before the first racer is added, and item 9 itself gets no
    // build steps.
    EXPECT_EQ(log_, Joined({kPlayerSteps,
                            {"Scan", "FillSetup(0,7)", "Instance", "RecordCount", "ResetEntry", "InitForModel(item 3)",
                             "Refresh", "ResetEntry", "InitForModel(item 4)", "Refresh", "AddRacer(0,2,-1)",
                             "AddRacer(-1,2,-1)", "StagesFillSetup(0,7,-1)", "SetType(0,-1)", "SetUpCurrentStage"}}));
    EXPECT_EQ(Read<uint32_t>(Car(0) + car_entry::kFlags), car_entry::kMarkBuilt | car_entry::kMarkNoCondition);
    EXPECT_EQ(Read<int32_t>(Car(0) + car_entry::kIndex), 0);
    EXPECT_EQ(Read<int32_t>(Car(0) + car_entry::kWord3904), 77);
    EXPECT_EQ(Read<uint32_t>(Car(1) + car_entry::kFlags), car_entry::kMarkBuilt);
    EXPECT_EQ(Read<int32_t>(Car(1) + car_entry::kIndex), 1);
    EXPECT_EQ(Read<int32_t>(Car(1) + car_entry::kWord3904), 78);
    // The condition race shares the scripted flag with the day 1 race; the item race flag stays
    // clear.
    EXPECT_EQ(RaceFlags(), race_fields::kFlagScripted);
}

TEST_F(ItemRaceSetup, AConditionRaceWithoutAFoundItemAppendsStage4) {
    Write<uint32_t>(kConditionsWord, kConditions);
    Write<int16_t>(kConditions + 20, 0);
    // With no item found, AddStage(4) takes the place of the racers, the stage fill and SetType.
    // The set-up is still filled and the record count still asked for, even though there are no
    // records.
    scan_answer_ = -1;
    Start(-1);
    EXPECT_EQ(log_, Joined({kPlayerSteps, {"Scan", "FillSetup(0,7)", "Instance", "RecordCount", "AddStage(4)", "SetUpCurrentStage"}}));
}

TEST_F(ItemRaceSetup, ThePlayersCarIsTheCurrentGarageCar) {
    // The second argument is a position in the list, not a car number: position 1 holds 12, so
    // garage record 12 must be the source. Mixing up the two would read record 1.
    SetCarList({7, 12, 3}, 1);
    const uint32_t garage = kSave + save::kGarageCars + garage_car::kSize * 12;
    // Since 7 is odd, the pattern runs through 256 different byte values before it repeats, so a
    // copy from a slightly wrong offset cannot match.
    for (uint32_t k = 0; k < garage_car::kSize; ++k) Write<uint8_t>(garage + k, static_cast<uint8_t>(k * 7 + 1));
    // Has to come after the fill, which runs over the whole garage record.
    Write<float>(garage + garage_car::kFloat1892, 42.5f);
    Write<int8_t>(kSave + save::kPlayerByte, -3);
    Write<uint32_t>(kSave + kBlockCarWord, 0x13579BDFu);
    std::vector<uint8_t> entry_bytes;
    // The entry is passed by address, so its bytes are copied while the call is running. That
    // shows what AddPlayer receives, whatever is written to that memory afterwards.
    fakes_.BindBody(callee::kAddPlayer, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t entry = static_cast<uint32_t>(ctx.r3);
        entry_bytes.assign(base + entry, base + entry + car_entry::kSize);
    });
    Start(-1);
    const auto calls = fakes_.CallsTo(callee::kAddPlayer);
    // Stops the test here if the call is missing, because calls[0] is read next.
    ASSERT_EQ(calls.size(), 1u);
    const PPCContext& at = calls[0].at_entry;
    EXPECT_EQ(at.r4, refresh_leaves_r4_);  // not set by the caller: Car::Refresh's r4
    EXPECT_EQ(at.r5, 0u);
    // The signed byte must be extended over the full 64-bit register, to 0xFFFFFFFFFFFFFFFD. An
    // extension to 32 bits only would leave the upper half zero and fail.
    EXPECT_EQ(at.r6, static_cast<uint64_t>(int64_t{-3}));
    EXPECT_EQ(at.f1, 42.5);
    ASSERT_EQ(entry_bytes.size(), car_entry::kSize);
    for (uint32_t k = 0; k < garage_car::kCopied; ++k) ASSERT_EQ(entry_bytes[k], static_cast<uint8_t>(k * 7 + 1)) << k;
    EXPECT_EQ(entry_bytes[garage_car::kCopied], 0);  // the rest stays as Car::Clear left it
    // Guest words are big-endian, so the first byte becomes the highest: 13 57 9B DF reads as
    // 0x13579BDF.
    auto word = [&](uint32_t at_offset) {
        return static_cast<uint32_t>(entry_bytes[at_offset]) << 24 | static_cast<uint32_t>(entry_bytes[at_offset + 1]) << 16 |
               static_cast<uint32_t>(entry_bytes[at_offset + 2]) << 8 | entry_bytes[at_offset + 3];
    };
    EXPECT_EQ(word(car_entry::kWord3892), 0x13579BDFu);
}

TEST_F(ItemRaceSetup, OneRandomDrawGivesTheRaceTenth) {
    const uint32_t seed = 0x2468ACE1u;
    Write<uint32_t>(0x82638188u, seed);
    Start(-1);
    // Unsigned 32-bit arithmetic wraps as the generator needs. This seed gives state 0x3C445A06,
    // whose upper half is 15428, so the race gets 15428 % 10 = 8. A second draw would move the
    // stored state on and fail the next check.
    const uint32_t state = seed * 1103515245u + 12345u;
    EXPECT_EQ(Read<uint32_t>(0x82638188u), state);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kRandomTenth), static_cast<int32_t>(((state >> 16) & 0x7FFFu) % 10));
}

TEST_F(ItemRaceSetup, TheWeekdayBitsOfTheDay) {
    for (uint32_t w = 0; w < 7; ++w) {
        // Each weekday has a 4-byte entry of two bit numbers, here w and 40 + w. The weekday is
        // the day modulo 7, so day 9 uses entry 2 and day 12 entry 5.
        Write<int16_t>(kWeekdayBits + 4 * w, static_cast<int16_t>(w));
        Write<int16_t>(kWeekdayBits + 4 * w + 2, static_cast<int16_t>(40 + w));
    }
    // A bit number of -1 stands for no bit, so day 9 sets bit 2 and nothing in the second word.
    Write<int16_t>(kWeekdayBits + 4 * 2 + 2, -1);
    Write<uint32_t>(kRace + race_fields::kWeekdayBits, 0xFFFFFFFFu);  // cleared first
    Write<uint32_t>(kSave + save::kSetupFlags, 0xF00DF00Du);
    Write<int32_t>(kSave + save::kDay, 9);  // w = 2
    Start(-1);
    EXPECT_EQ(Read<uint32_t>(kRace + race_fields::kWeekdayBits), 1u << 2);
    EXPECT_EQ(Read<uint32_t>(kRace + race_fields::kWeekdayBits + 4), 0u);
    Write<int32_t>(kSave + save::kDay, 12);  // w = 5
    Start(-1);
    // Bit 2 from the first start must be gone, which shows that the words are rebuilt on every
    // start and not added to.
    EXPECT_EQ(Read<uint32_t>(kRace + race_fields::kWeekdayBits), 1u << 5);
    // Bit numbers run on across the two words: 40 + 5 = 45 lands in the second word as bit 13.
    EXPECT_EQ(Read<uint32_t>(kRace + race_fields::kWeekdayBits + 4), 1u << (45 - 32));
    EXPECT_EQ(Read<uint32_t>(kRace + race_fields::kSetupFlags), 0xF00DF00Du);
}

struct ChoiceWordCase {
    const char* name;
    int32_t choice, word;
};

class ChoiceWords : public ItemRaceSetup, public testing::WithParamInterface<ChoiceWordCase> {};

TEST_P(ChoiceWords, SetTheRaceWord) {
    // Replaces the choice 1 of the constructor. In the cases below the race word is the choice
    // plus one.
    Write<int32_t>(kSave + save::kChoice, GetParam().choice);
    Start(-1);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kExtraRacers), GetParam().word);
}
INSTANTIATE_TEST_SUITE_P(Words, ChoiceWords,
                         testing::Values(ChoiceWordCase{"One", 1, 2}, ChoiceWordCase{"Two", 2, 3}, ChoiceWordCase{"Zero", 0, 1}),
                         [](const testing::TestParamInfo<ChoiceWordCase>& info) { return info.param.name; });

// The counter field is the index of the one counter expected to reach 1. With -1 no index matches,
// so all counters must stay 0.
struct KindCase {
    const char* name;
    int32_t kind;
    int32_t counter;  // -1: none
};

class KindCounters : public ItemRaceSetup, public testing::WithParamInterface<KindCase> {};

TEST_P(KindCounters, CountTheRaceKind) {
    Write<int32_t>(kSave + save::kRaceKind, GetParam().kind);
    Start(-1);
    // Walks over every counter, so a count that lands in the wrong place is caught as well as a
    // missing one.
    for (int32_t k = 0; k < save::kKindCounterCount; ++k)
        EXPECT_EQ(save_.Half(save::kKindCounters + 2 * static_cast<uint32_t>(k)), k == GetParam().counter ? 1 : 0) << k;
}
// Kinds 14 to 19 fold back onto the first counters by subtracting 14: 14 counts in 0, 15 in 1 and
// 19 in 5. Kind 13 still has its own counter, while 20, 48 and negative kinds count nowhere.
INSTANTIATE_TEST_SUITE_P(Kinds, KindCounters,
                         testing::Values(KindCase{"Kind0", 0, 0}, KindCase{"Kind13", 13, 13}, KindCase{"Kind14", 14, 0},
                                         KindCase{"Kind15", 15, 1}, KindCase{"Kind19", 19, 5}, KindCase{"Kind20", 20, -1},
                                         KindCase{"Kind48", 48, -1}, KindCase{"Negative", -1, -1}),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.name; });

TEST_F(ItemRaceSetup, CountersSaturateAndTheRepeatCountFollowsTheChoiceWord) {
    // The counters are half-words, hence 2 * 7 for kind 7. Starting at the cap of 9999, two more
    // starts must leave it there.
    Write<int16_t>(kSave + save::kKindCounters + 2 * 7, 9999);
    Write<int32_t>(kSave + save::kChoice, 2);
    Start(-1);
    Start(-1);
    EXPECT_EQ(save_.Half(save::kKindCounters + 2 * 7), 9999);
    EXPECT_EQ(save_.Half(save::kChoiceRecords + save::kChoiceRecordSize * 2 + save::choice::kStarted), 2);
    EXPECT_EQ(save_.Word(save::kLastChoice), 2);
    EXPECT_EQ(save_.Half(save::kChoiceRepeat), 2);
    // A different choice restarts the repeat count at 1 and counts in its own record, record 0.
    // The two starts before it had the same choice, 2, and so reached a repeat count of 2.
    Write<int32_t>(kSave + save::kChoice, 0);
    Start(-1);
    EXPECT_EQ(save_.Word(save::kLastChoice), 0);
    EXPECT_EQ(save_.Half(save::kChoiceRepeat), 1);
    EXPECT_EQ(save_.Half(save::kChoiceRecords + save::choice::kStarted), 1);
}

struct SelectorCase {
    const char* name;
    int8_t selector;
    int32_t key;
};

class Selectors : public ItemRaceSetup, public testing::WithParamInterface<SelectorCase> {};

// Key 48 is replaced by a key chosen from the item's selector. The replacement has to reach both
// FillSetup and StagesFillSetup, so the expected key is put into both log lines.
TEST_P(Selectors, Key48TakesTheKeyFromTheItem) {
    SetItem(5, 1, 0);
    Write<int8_t>(Item(5) + item::kSelector, GetParam().selector);
    SetUp(48, 5, true);
    const std::string key = std::to_string(GetParam().key);
    EXPECT_EQ(log_, (Log{"ResetEntry", "InitForModel(item 5)", "Refresh", "AddRacer(0,2,-1)", "AddRacer(0,2,-1)",
                         "FillSetup(0," + key + ")", "StagesFillSetup(0," + key + ",-1)", "SetType(0,-1)"}));
}
// The keys follow no single formula (24 is followed by 25, then 31), so each selector is listed.
// Values just outside 0 to 9, here 10 and -1, leave the key at 48.
INSTANTIATE_TEST_SUITE_P(
    Keys, Selectors,
    testing::Values(SelectorCase{"S0", 0, 20}, SelectorCase{"S1", 1, 22}, SelectorCase{"S2", 2, 24}, SelectorCase{"S3", 3, 25},
                    SelectorCase{"S4", 4, 31}, SelectorCase{"S5", 5, 33}, SelectorCase{"S6", 6, 35}, SelectorCase{"S7", 7, 37},
                    SelectorCase{"S8", 8, 39}, SelectorCase{"S9", 9, 41}, SelectorCase{"S10Keeps48", 10, 48},
                    SelectorCase{"NegativeKeeps48", -1, 48}),
    [](const testing::TestParamInfo<SelectorCase>& info) { return info.param.name; });

struct ModeCase {
    const char* name;
    int16_t mode;
    bool build;
    Log steps;  // after the item's own racer
    int32_t race_mode;
};

class Modes : public ItemRaceSetup, public testing::WithParamInterface<ModeCase> {};

// Item 5 with opponents 6 and 7; car entry 3 already holds item 6's car.
TEST_P(Modes, PlaceTheRacersAndStagesOfTheRaceMode) {
    SetItem(5, 1, GetParam().mode, {6, 7});
    Write<int8_t>(Item(5) + item::kVariant, 3);
    // New cars go behind the existing four: item 5 becomes entry 4 and, in modes 2 and 5,
    // opponents 6 and 7 become entries 5 and 6.
    Write<int32_t>(kRace + race_fields::kCarCount, 4);
    // In place, item 6 is found here as racer 3, while items 5 and 7 have no entry and give -1.
    // When building, item 6 gets a new entry all the same.
    Write<int32_t>(Car(3) + car_entry::kItemId, 6);
    // Starts at 2 so that the 3 expected for modes 4 and 5 can only come from the call.
    Write<int32_t>(kRace + race_fields::kRaceMode, 2);
    SetUp(16, 5, GetParam().build);
    const Log own = GetParam().build
                        ? Log{"ResetEntry", "InitForModel(item 5)", "Refresh", "AddRacer(0,2,-1)", "AddRacer(4,2,-1)"}
                        : Log{"AddRacer(0,2,-1)", "AddRacer(-1,2,-1)"};
    EXPECT_EQ(log_, Joined({own, GetParam().steps}));
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kRaceMode), GetParam().race_mode);
}
const Log kBuild6 = {"ResetEntry", "InitForModel(item 6)", "Refresh"};
const Log kBuild7 = {"ResetEntry", "InitForModel(item 7)", "Refresh"};
// In place, a mode drops the build steps and FillSetup. Mode 1 builds its opponents after the
// stage fill without adding them as racers, while mode 2 adds each one before the set-up is
// filled. Mode 4 maps key 16 and variant 3 first, then fills with (18,48) and sets type 1. Mode 5
// combines the racers of mode 2 with that mapping. Mode 6 adds nothing after the item's own
// racers.
INSTANTIATE_TEST_SUITE_P(
    RaceModes, Modes,
    testing::Values(
        ModeCase{"Mode0Build", 0, true, {"FillSetup(0,16)", "StagesFillSetup(0,16,-1)", "SetType(0,-1)"}, 2},
        ModeCase{"Mode0InPlace", 0, false, {"StagesFillSetup(0,16,-1)", "SetType(0,-1)"}, 2},
        ModeCase{"Mode1Build", 1, true,
                 Joined({{"FillSetup(0,16)", "StagesFillSetup(0,16,-1)"}, kBuild6, kBuild7, {"SetWord4(1,-1)", "SetType(0,-1)"}}), 2},
        ModeCase{"Mode1InPlace", 1, false, {"StagesFillSetup(0,16,-1)", "SetWord4(1,-1)", "SetType(0,-1)"}, 2},
        ModeCase{"Mode2Build", 2, true,
                 Joined({kBuild6, {"AddRacer(5,2,-1)"}, kBuild7, {"AddRacer(6,2,-1)"},
                         {"FillSetup(0,16)", "StagesFillSetup(0,16,-1)", "SetType(0,-1)"}}), 2},
        ModeCase{"Mode2InPlace", 2, false,
                 {"AddRacer(3,2,-1)", "AddRacer(-1,2,-1)", "StagesFillSetup(0,16,-1)", "SetType(0,-1)"}, 2},
        ModeCase{"Mode4Build", 4, true, {"Map(16,3)", "FillSetup(18,48)", "StagesFillSetup(18,48,-1)", "SetType(1,-1)"}, 3},
        ModeCase{"Mode4InPlace", 4, false, {"Map(16,3)", "StagesFillSetup(18,48,-1)", "SetType(1,-1)"}, 3},
        ModeCase{"Mode5Build", 5, true,
                 Joined({kBuild6, {"AddRacer(5,2,-1)"}, kBuild7, {"AddRacer(6,2,-1)"},
                         {"Map(16,3)", "FillSetup(18,48)", "StagesFillSetup(18,48,-1)", "SetType(1,-1)"}}), 3},
        ModeCase{"Mode5InPlace", 5, false,
                 {"AddRacer(3,2,-1)", "AddRacer(-1,2,-1)", "Map(16,3)", "StagesFillSetup(18,48,-1)"}, 3},
        ModeCase{"Mode6", 6, true, {}, 2}),
    [](const testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_F(ItemRaceSetup, AnOpponentTakenInPlaceIsMarked) {
    SetItem(5, 1, 2, {6});
    Write<int32_t>(kRace + race_fields::kCarCount, 4);
    Write<int32_t>(Car(3) + car_entry::kItemId, 6);
    // A bit already set must survive the marking: 0x1 becomes 0x801, not 0x800.
    Write<uint32_t>(Car(3) + car_entry::kFlags, 0x1);
    SetUp(16, 5, false);
    EXPECT_EQ(Read<uint32_t>(Car(3) + car_entry::kFlags), 0x801u);
}

TEST_F(ItemRaceSetup, BuiltOpponentsCarryTheirMarks) {
    SetItem(5, 1, 1, {6});
    SetUp(16, 5, true);
    EXPECT_EQ(Read<uint32_t>(Car(1) + car_entry::kFlags), car_entry::kMarkOpponent);
    SetItem(5, 1, 2, {6});
    // Without this reset the second build would append behind the two cars of the first, and
    // Car(1) would still be the mode 1 opponent.
    Write<int32_t>(kRace + race_fields::kCarCount, 0);
    SetUp(16, 5, true);
    EXPECT_EQ(Read<uint32_t>(Car(1) + car_entry::kFlags), car_entry::kMarkStageOpponent);
}

TEST_F(ItemRaceSetup, AMode3ChainFollowsTheLastOpponentsItem) {
    // Each further stage takes the opponents of the last opponent before it: item 5 leads to 6,
    // item 6 to 7 and 8, and item 8 has none, which ends the chain. Items 6 and 8 have mode 0, so
    // the chain does not depend on their mode.
    SetItem(5, 1, 3, {6});
    SetItem(6, 1, 0, {7, 8});
    SetItem(8, 1, 0, {});
    SetUp(16, 5, true);
    // Every later stage opens with racer 0, then builds and adds its opponents one by one, and
    // closes with SetType. Items 6, 7 and 8 become entries 1, 2 and 3.
    EXPECT_EQ(log_, Joined({{"ResetEntry", "InitForModel(item 5)", "Refresh", "AddRacer(0,2,-1)", "AddRacer(0,2,-1)",
                             "FillSetup(0,16)", "StagesFillSetup(0,16,-1)", "SetType(0,-1)", "AddRacer(0,2,-1)"},
                            kBuild6,
                            {"AddRacer(1,2,-1)", "SetType(0,-1)", "AddRacer(0,2,-1)"},
                            kBuild7,
                            {"AddRacer(2,2,-1)", "ResetEntry", "InitForModel(item 8)", "Refresh", "AddRacer(3,2,-1)",
                             "SetType(0,-1)"}}));
    for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(Read<uint32_t>(Car(n) + car_entry::kFlags), car_entry::kMarkOpponent);
}

TEST_F(ItemRaceSetup, AMode3ItemWithoutOpponentsYieldsTheFirstStageOnly) {
    SetItem(5, 1, 3, {});
    SetUp(16, 5, false);
    // Item 5 is not in the car list and nothing is built, hence the racer index -1.
    EXPECT_EQ(log_, (Log{"AddRacer(0,2,-1)", "AddRacer(-1,2,-1)", "StagesFillSetup(0,16,-1)", "SetType(0,-1)"}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_races_test
