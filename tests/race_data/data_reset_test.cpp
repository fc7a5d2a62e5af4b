// The race data's reset and the resets under it. RaceData::Reset on a record
// whose every byte is 0xA5 writes its set-up flags, the words +24 to +32 and
// the tail words and nothing else, and hands the set-up, the racer list, the
// stage list and the racer records to their resets in that order;
// Racers::Reset clears the list's four words and resets all 93 entries in
// order; Car::ResetEntry writes the entry's race fields after Car::Clear,
// K34 by its word whatever the flush mode.
#include <string>
#include <vector>

#include "data_fixture.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/differential.h"

namespace data_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs the translated reset functions on a guest memory image, with fake bodies bound to some
// callees, and checks the words left behind and the calls made. ResetTest starts from filled race
// data, so an untouched byte can be told from a cleared one; the list and entry tests run the real
// entry reset over a fake Car::Clear. Tests that look for stray writes clone the image before Run,
// so their set-up has to be written before the clone.
constexpr uint8_t kFill = 0xA5;
constexpr uint32_t kFillWord = 0xA5A5A5A5u;

bool OnStack(uint32_t address) {
    // The subtraction is unsigned, so one compare checks both ends: an address below the stack
    // wraps to a huge value, and kStackTop itself gives kStackSize; both fail.
    return address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize;
}

class ResetTest : public RaceDataTest {
protected:
    ResetTest() : RaceDataTest({.fill = kFill}) {
        // Puts the fill back over the count, since the byte comparison expects kFill wherever
        // RaceData::Reset writes nothing.
        SetRaceWord(rd::kRacerCount, kFillWord);  // the image writes the count
        // With these callees faked, the changes seen in the race data are RaceData::Reset's own
        // stores.
        for (uint32_t callee : {kSetupSetDefault, kRacersReset, kStagesReset, kRacerRecordsReset}) fakes_.BindBody(callee);
    }
};

// The words RaceData::Reset writes itself, with their values.
std::vector<std::pair<uint32_t, uint32_t>> ResetWords() {
    std::vector<std::pair<uint32_t, uint32_t>> words = {
        {rd::kSetupFlags, 0}, {rd::kWord24, 0}, {rd::kWord28, 0}, {rd::kWord32, 0}, {rd::kWord670416, 1}};
    // The zeroed tail is a run of adjacent words, so entry k lies 4 * k bytes past kTailZeros.
    for (uint32_t k = 0; k < rd::kTailZeroCount; ++k) words.push_back({rd::kTailZeros + 4 * k, 0});
    words.push_back({rd::kSetupOrigin, 7});
    words.push_back({rd::kRaceMode, 2});
    return words;
}

TEST_F(ResetTest, WritesTheTailWordsAndLeavesEveryOtherByte) {
    const GuestImage before = image_.Clone();
    PPCContext ctx = Context();
    // Garbage in the upper half shows that the reset takes its address from the low 32 bits of r3.
    ctx.r3 = kHigh | race::kRaceData;
    // r31 is non-volatile in the PowerPC calling convention, so all 64 bits of this pattern must
    // come back.
    ctx.r31 = 0x0123456789ABCDEFull;
    Run(&sub_821020F0, ctx);

    std::vector<uint8_t> expected(rd::kSize, kFill);
    // Guest words are big-endian, so the top byte goes first: the value 7 becomes 00 00 00 07
    // through shifts of 24, 16, 8 and 0.
    for (const auto& [offset, value] : ResetWords())
        for (uint32_t b = 0; b < 4; ++b) expected[offset + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
    int reported = 0;
    for (uint32_t offset = 0; offset < rd::kSize && reported < 16; ++offset) {
        const uint8_t found = image_.Read<uint8_t>(race::RaceField(offset));
        if (found == expected[offset]) continue;
        ++reported;
        ADD_FAILURE() << "race data +" << offset << ": found 0x" << std::hex << +found << ", expected 0x"
                      << +expected[offset];
    }
    for (const uint32_t address : test_support::ChangedAddresses(before, image_, 8, [](uint32_t address) {
             // Addresses below the race data wrap to large values and so count as outside, like
             // those past its end. The stack is exempt because the call may use it for its frame.
             return address - race::kRaceData >= rd::kSize && !OnStack(address);
         }))
        ADD_FAILURE() << "changed outside the race data: 0x" << std::hex << address;

    // The words no reset writes.
    EXPECT_EQ(RaceWord(0), kFillWord);
    for (uint32_t offset = 36; offset < 48; offset += 4) EXPECT_EQ(RaceWord(offset), kFillWord) << offset;
    EXPECT_EQ(RaceWord(670456), kFillWord);
    EXPECT_EQ(RaceWord(670460), kFillWord);
    EXPECT_EQ(ctx.r1, Context().r1);
    EXPECT_EQ(ctx.r31, 0x0123456789ABCDEFull);
}

TEST_F(ResetTest, HandsTheFourRecordsToTheirResetsInOrder) {
    PPCContext ctx = Context();
    ctx.r3 = kHigh | race::kRaceData;
    Run(&sub_821020F0, ctx);

    std::vector<std::pair<uint32_t, uint32_t>> calls;
    for (const auto& call : fakes_.Calls()) calls.push_back({call.address, static_cast<uint32_t>(call.at_entry.r3)});
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {kSetupSetDefault, race::RaceField(rd::kSetup)},
        {kRacersReset, race::RaceField(rd::kRacers)},
        {kStagesReset, race::RaceField(rd::kStages)},
        {kRacerRecordsReset, race::RaceField(rd::kRacerRecords)},
    };
    // Comparing the whole list checks the order, the arguments and that no further faked call was
    // made.
    EXPECT_EQ(calls, expected);
}

TEST_F(ResetTest, TheSetUpDefaultSeesTheSetUpWordsBeforeTheyAreCleared) {
    // The set-up's flags word is cleared after its default is filled: a
    // default that wrote it would lose the word.
    uint32_t flags_seen = 0;
    fakes_.BindBody(kSetupSetDefault, [&](PPCContext&, uint8_t*) {
        flags_seen = RaceWord(rd::kSetupFlags);
        // A non-zero value, so the final 0 has to come from a store made after this call returns.
        SetRaceWord(rd::kSetupFlags, 0x77u);
    });
    PPCContext ctx = Context();
    ctx.r3 = race::kRaceData;
    Run(&sub_821020F0, ctx);
    EXPECT_EQ(flags_seen, kFillWord);
    EXPECT_EQ(RaceWord(rd::kSetupFlags), 0u);
}

TEST_F(ResetTest, ResetCurrentResetsTheRecordThePointerWordNames) {
    fakes_.BindBody(kRaceDataReset);
    PPCContext ctx = Context();
    ctx.lr = 0x82001234u;
    // r3 is not set to the race data here: the function has to load the address from the pointer
    // word itself.
    Run(&sub_821021A8, ctx);
    const auto calls = fakes_.CallsTo(kRaceDataReset);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), race::kRaceData);
    EXPECT_EQ(calls[0].at_entry.lr, 0x82001234u) << "a tail call: the reset returns to the caller";
}

// --- Racers::Reset and Car::ResetEntry ---

class RacerListResetTest : public RaceDataTest {
protected:
    RacerListResetTest() : RaceDataTest({.cars = 5}) {
        fakes_.BindBody(kCarClear);
        // Non-zero values, so that a word the reset skipped would not read as cleared.
        SetRaceWord(rd::kPlayerCount, 2);
        SetRaceWord(rd::kExtraRacers, 9);
        SetRaceWord(rd::kWord366108, 0x1234u);
    }
};

TEST_F(RacerListResetTest, ClearsTheFourWordsAndResetsAllNinetyThreeEntriesInOrder) {
    const GuestImage before = image_.Clone();
    PPCContext ctx = Context();
    ctx.r3 = kHigh | race::RaceField(rd::kRacers);
    Run(&sub_820FF978, ctx);

    EXPECT_EQ(RaceWord(rd::kRacerCount), 0u);
    EXPECT_EQ(RaceWord(rd::kPlayerCount), 0u);
    EXPECT_EQ(RaceWord(rd::kExtraRacers), 0u);
    EXPECT_EQ(RaceWord(rd::kWord366108), 0u);
    const auto clears = fakes_.CallsTo(kCarClear);
    // The image is set up with 5 cars, yet 93 clears are expected: the loop must not stop at the
    // cars in use. The assert also guards the clears[i] reads below.
    ASSERT_EQ(clears.size(), rd::racers::kEntryCount);
    const uint32_t k34 = test_support::physics::TitleWordValue(test_support::physics::kZeroWord,
                                                               test_support::physics::ConstantSet::kScrambled);
    for (uint32_t i = 0; i < rd::racers::kEntryCount; ++i) {
        const uint32_t entry = race::CarEntry(i);
        EXPECT_EQ(static_cast<uint32_t>(clears[i].at_entry.r3), entry) << i;
        EXPECT_EQ(image_.Read<int16_t>(entry + rd::car_entry::kStartSection), -1) << i;
        EXPECT_EQ(image_.Read<int16_t>(entry + rd::car_entry::kStartSlice), -1) << i;
        EXPECT_EQ(Word(entry + rd::car_entry::kRacerId), 0xFFFFFFFFu) << i;
        EXPECT_EQ(Word(entry + rd::car_entry::kSecondId), 0xFFFFFFFFu) << i;
        EXPECT_EQ(Word(entry + rd::car_entry::kAddFloat), k34) << i;
        EXPECT_EQ(Word(entry + rd::car_entry::kAddWord), 0u) << i;
    }
    // Nothing after the list's last word: the stage list keeps its words.
    for (const uint32_t address : test_support::ChangedAddresses(before, image_, 8, [](uint32_t address) {
             return address - race::RaceField(rd::kRacers) >= rd::racers::kSize && !OnStack(address);
         }))
        ADD_FAILURE() << "changed outside the racer list: 0x" << std::hex << address;
}

// One K34 bit pattern, held as an integer so that the test itself never passes it through a float.
struct EntryCase {
    std::string name;
    uint32_t k34;  // the title's word at 0x82000A34
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class ResetEntryTest : public RaceDataTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(ResetEntryTest, ClearsTheCarThenWritesTheRaceFieldsOnly) {
    fakes_.BindBody(kCarClear);
    image_.Write<uint32_t>(test_support::physics::kZeroWord, GetParam().k34);
    const uint32_t entry = race::CarEntry(7);
    const GuestImage before = image_.Clone();
    PPCContext ctx = Context();
    ctx.r3 = kHigh | entry;
    Run(&sub_820FF808, ctx);

    const auto clears = fakes_.CallsTo(kCarClear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(clears[0].at_entry.r3), entry);
    EXPECT_EQ(Word(entry + rd::car_entry::kStartSection), 0xFFFFFFFFu) << "both halves -1";
    EXPECT_EQ(Word(entry + rd::car_entry::kRacerId), 0xFFFFFFFFu);
    EXPECT_EQ(Word(entry + rd::car_entry::kSecondId), 0xFFFFFFFFu);
    EXPECT_EQ(Word(entry + rd::car_entry::kAddFloat), GetParam().k34);
    EXPECT_EQ(Word(entry + rd::car_entry::kAddWord), 0u);
    // The start float (+3908) and everything else keep their bytes.
    const auto written = [&](uint32_t address) {
        const uint32_t at = address - entry;
        const bool field = at == rd::car_entry::kStartSection || at == rd::car_entry::kRacerId ||
                           at == rd::car_entry::kSecondId || at == rd::car_entry::kAddFloat ||
                           at == rd::car_entry::kAddWord;
        return !field && !OnStack(address);
    };
    for (const uint32_t address : test_support::ChangedAddresses(before, image_, 8, [&](uint32_t address) {
             // Rounds a byte address down to its word, so a change in byte +3 of a field still
             // matches the field's offset.
             return written(address & ~3u);
         }))
        ADD_FAILURE() << "changed: entry +" << address - entry;
    EXPECT_EQ(ctx.r1, Context().r1);
}

// Several patterns would not survive a copy through floating point: flushing turns 0x00000001 into
// 0, and on x86 a float-to-double conversion quiets 0x7F800001 to 0x7FC00001. 0x80000000 equals
// zero as a float but not as a word.
INSTANTIATE_TEST_SUITE_P(
    K34Words, ResetEntryTest,
    testing::Values(EntryCase{"PlausibleZero", 0x00000000u}, EntryCase{"NegativeZero", 0x80000000u},
                    EntryCase{"ScrambledWord", 0x3E8A3D71u}, EntryCase{"SmallestDenormal", 0x00000001u},
                    EntryCase{"SignallingNaN", 0x7F800001u}),
    [](const auto& info) { return info.param.name; });

// Car::Clear may leave the flush bits set (a callee of vector code); K34 is
// stored by its word all the same.
class ResetEntryAfterFlushingClearTest : public RaceDataTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(ResetEntryAfterFlushingClearTest, StoresK34ByItsWord) {
    // Sets the mode on the context the entry reset goes on with, so it is in force when K34 is
    // stored.
    fakes_.BindBody(kCarClear, [](PPCContext& ctx, uint8_t*) { guest::SetFlushMode(ctx); });
    image_.Write<uint32_t>(test_support::physics::kZeroWord, GetParam().k34);
    const uint32_t entry = race::CarEntry(7);
    PPCContext ctx = Context();
    ctx.r3 = entry;
    Run(&sub_820FF808, ctx);
    ASSERT_EQ(fakes_.CallsTo(kCarClear).size(), 1u);
    EXPECT_EQ(Word(entry + rd::car_entry::kAddFloat), GetParam().k34);
}

// Flushing would turn 0x00000001 into 0x00000000 and 0x807FFFFF into 0x80000000, so both cases
// would expose a store that flushes.
INSTANTIATE_TEST_SUITE_P(DenormalK34Words, ResetEntryAfterFlushingClearTest,
                         testing::Values(EntryCase{"SmallestDenormal", 0x00000001u},
                                         EntryCase{"LargestNegativeDenormal", 0x807FFFFFu}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_test
