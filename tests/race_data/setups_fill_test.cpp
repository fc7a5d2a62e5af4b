// RaceSetup::Fill and RaceSetup::SetDefault write a set-up record's key,
// type (key + 20 for type 48), first pair and last pair, and leave its flags
// word and everything around it; the last pair comes from Pairs::Last, whose
// native twin runs while native_vehicle_accessors is on, with the same
// words. RaceSetup::MapMode14To19 picks the first key of a couple.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "setups_fixture.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "vehicle_accessors/flags.h"

namespace setups_test {
namespace {
namespace QEL_TEST_UNIT {

namespace setup = race_data::race_setup;

// Guard bytes on each side of the record. FilledTable writes them and ExpectRecord reads them
// back, so both have to use this one width.
constexpr uint32_t kMargin = 16;
// Goes into the upper half of the argument registers. Guest addresses and words are 32 bits wide,
// so a routine that let the upper half into an address or a compare would give a wrong result
// here.
constexpr uint64_t kGarbageHigh = 0xA5A5A5A500000000ull;
// Four kFill bytes read as one word, the same in either byte order: what a word holds while the
// call has not touched it.
constexpr uint32_t kFillWord = 0xA5A5A5A5u;

struct Record {
    uint32_t key, type;
    RoutePair first, last;
};

// Fills from kMargin bytes before the record to kMargin bytes after it, the record included, so
// that a byte the routine leaves alone still reads kFill.
GuestImage FilledTable(ConstantSet set) {
    GuestImage image = TableImage(set);
    for (uint32_t k = 0; k < setup::kSize + 2 * kMargin; ++k) image.Write<uint8_t>(kRecord - kMargin + k, kFill);
    return image;
}

// Reads each pair as one 32-bit word, which compares both of its halves at once. The flags word
// and the margins must still hold the fill, so the image has to come from FilledTable.
void ExpectRecord(const GuestImage& image, const Record& expected) {
    EXPECT_EQ(image.Read<uint32_t>(kRecord + setup::kKey), expected.key);
    EXPECT_EQ(image.Read<uint32_t>(kRecord + setup::kType), expected.type);
    EXPECT_EQ(image.Read<uint32_t>(kRecord + setup::kFirstPair), PairWord(expected.first));
    EXPECT_EQ(image.Read<uint32_t>(kRecord + setup::kLastPair), PairWord(expected.last));
    EXPECT_EQ(image.Read<uint32_t>(kRecord + setup::kFlags), kFillWord) << "the flags word is not Fill's";
    for (uint32_t k = 0; k < kMargin; ++k) {
        EXPECT_EQ(image.Read<uint8_t>(kRecord - kMargin + k), kFill) << "byte " << k << " before the record";
        EXPECT_EQ(image.Read<uint8_t>(kRecord + setup::kSize + k), kFill) << "byte " << k << " after the record";
    }
}

// The record's address goes in r3, the key in r4 and the type in r5, each under a garbage upper
// half.
PPCContext FillContext(uint32_t key, uint32_t type) {
    PPCContext ctx = EntryContext();
    ctx.r3 = kGarbageHigh | kRecord;
    ctx.r4 = kGarbageHigh | key;
    ctx.r5 = kGarbageHigh | type;
    return ctx;
}

// --- The title's cases, in the plausible set ---

struct TitleCase {
    std::string name;
    uint32_t key, type;
    Record expected;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class FillOfTitleTable : public testing::TestWithParam<TitleCase> {};

TEST_P(FillOfTitleTable, WritesKeyTypeAndTheEntrysFirstAndLastPairs) {
    const TitleCase& c = GetParam();
    const GuestImage image = FilledTable(ConstantSet::kPlausible);
    PPCContext ctx = FillContext(c.key, c.type);
    // r1 is the stack pointer in the PowerPC calling convention, so the routine has to give it
    // back unchanged.
    const uint64_t r1 = ctx.r1;
    Call(sub_82101A10, ctx, image);
    ExpectRecord(image, c.expected);
    EXPECT_EQ(ctx.r1, r1);
}

// Type 48 asks for the key's own type: key 13 stores 13 + 20 = 33 and key 11 stores 31. Types 47
// and 0xFFFFFFFF are stored as given, so a test for "48 or more" in place of "equal to 48" would
// fail. Keys 11 and 9 have lists of different length, which shows that the last pair is searched
// for and not read from a fixed place.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillOfTitleTable,
    testing::Values(TitleCase{"OwnTypeOfKeyThirteenIsThirtyThree", 13, 48, {13, 33, {231, 48}, {193, 43}}},
                    TitleCase{"GivenTypeIsKept", 13, 5, {13, 5, {231, 48}, {193, 43}}},
                    TitleCase{"KeyElevenEndsAtItsSecondPair", 11, 48, {11, 31, {294, 10}, {250, 3}}},
                    TitleCase{"KeyNineEndsAtItsFifthPair", 9, 48, {9, 29, {0, 10}, {0, 90}}},
                    TitleCase{"KeyZeroWithTypeZero", 0, 0, {0, 0, {248, 0}, {247, 0}}},
                    TitleCase{"TypeFortySevenIsKept", 22, 47, {22, 47, {78, 12}, {276, 14}}},
                    TitleCase{"NegativeTypeIsKept", 7, 0xFFFFFFFFu, {7, 0xFFFFFFFFu, {13, 0}, {12, 194}}}),
    [](const auto& info) { return info.param.name; });

// --- Every key, both sets, both forms of Pairs::Last ---

struct KeyCase {
    ConstantSet set;
    uint32_t key;
};
std::vector<KeyCase> AllKeys() {
    std::vector<KeyCase> cases;
    for (const ConstantSet set : kBothSets)
        for (uint32_t key = 0; key < race_data::setup_entry::kEntryCount; ++key) cases.push_back({set, key});
    return cases;
}

class FillOfEachKey : public testing::TestWithParam<KeyCase> {};

TEST_P(FillOfEachKey, TakesTheEntrysPairsWithEitherPairsLast) {
    const auto [set, key] = GetParam();
    const GuestImage image = FilledTable(set);
    // Type 48, so that the expected type below is key + 20 for each key of the table.
    const PPCContext ctx = FillContext(key, setup::kOwnType);
    // The two forms are compared with each other first. Agreement alone would also hold if both
    // were wrong in the same way, so the run below checks one against the table.
    const auto outcome =
        test_support::RunBothForms(image, ctx, sub_82101A10, FLAGS_native_vehicle_accessors_storage_());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    // The context is copied because Call lets the routine change its registers.
    PPCContext run = ctx;
    Call(sub_82101A10, run, image);
    ExpectRecord(image, {key, key + 20, EntryOf(key, set).pairs[0], LastPairOf(key, set)});
}

INSTANTIATE_TEST_SUITE_P(Table, FillOfEachKey, testing::ValuesIn(AllKeys()), [](const auto& info) {
    return std::string(SetName(info.param.set)) + "Key" + std::to_string(info.param.key);
});

TEST(FillWithKeyPastTheTable, KeepsTheKeyButTakesEntryZerosPairs) {
    // Opened before the call, so that the line the call writes falls inside the capture.
    test_support::LogFileCapture capture("qel_setups_fill");
    const GuestImage image = FilledTable(ConstantSet::kScrambled);
    // Key 23 is one past the last entry. The record keeps 23 and derives type 43 from it, while
    // the pairs are those of entry 0: the fallback applies to the lookup and not to the stored
    // key.
    PPCContext ctx = FillContext(23, setup::kOwnType);
    Call(sub_82101A10, ctx, image);
    ExpectRecord(image, {23, 43, EntryOf(0, ConstantSet::kScrambled).pairs[0], LastPairOf(0, ConstantSet::kScrambled)});
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "RaceSetups::Lookup: set-up key 23 has no table entry"), 1u);
}

// --- SetDefault ---

TEST(SetDefault, GivesKeyZeroTypeTwentyAndEntryZerosPairs) {
    const GuestImage image = FilledTable(ConstantSet::kPlausible);
    PPCContext ctx = EntryContext();
    ctx.r3 = kGarbageHigh | kRecord;
    const uint64_t r1 = ctx.r1;
    Call(sub_82101990, ctx, image);
    ExpectRecord(image, {0, 20, {248, 0}, {247, 0}});
    EXPECT_EQ(ctx.r1, r1);
}

TEST(SetDefault, WritesWhatFillOfKeyZeroAndOwnTypeWrites) {
    for (const ConstantSet set : kBothSets) {
        const GuestImage image = FilledTable(set);
        PPCContext ctx = EntryContext();
        ctx.r3 = kRecord;
        // Both forms start from the same context, so r3 still names the record when the second one
        // adds key 0 and type 48 and calls Fill.
        const auto outcome = test_support::RunTwoForms(
            image, ctx, [](PPCContext& c, uint8_t* base) { sub_82101990(c, base); },
            [](PPCContext& c, uint8_t* base) {
                c.r4 = 0;
                c.r5 = setup::kOwnType;
                sub_82101A10(c, base);
            });
        for (const auto& difference : outcome.differences) ADD_FAILURE() << SetName(set) << ": " << difference;
    }
}

// --- MapMode14To19 ---

struct MapCase {
    std::string name;
    // The arguments for r3 and r4, signed so that a case can pass mode -1.
    int32_t mode, base;
    int32_t key;
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class MapMode14To19 : public testing::TestWithParam<MapCase> {};

TEST_P(MapMode14To19, PicksTheFirstKeyOfTheModesCoupleOrEight) {
    const MapCase& c = GetParam();
    const GuestImage image;
    PPCContext ctx = EntryContext();
    // The cast to 32 bits comes before the widening to the register, so mode -1 enters as
    // 0x00000000FFFFFFFF with a clear upper half.
    ctx.r3 = static_cast<uint32_t>(c.mode);
    ctx.r4 = static_cast<uint32_t>(c.base);
    Call(sub_82101630, ctx, image);
    // Only the low word is the result; it is turned back into a signed number to match the case's
    // key.
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(ctx.r3)), c.key);
}

// Modes 13 and 20 lie just outside the range on either side, and -1 and 0 lie further below it;
// these give key 8 whatever base they carry.
INSTANTIATE_TEST_SUITE_P(Modes, MapMode14To19,
                         testing::Values(MapCase{"FourteenGivesEleven", 14, 0, 11},
                                         MapCase{"FifteenGivesThirteen", 15, 0, 13},
                                         MapCase{"SixteenWithBaseOneGivesSixteen", 16, 1, 16},
                                         MapCase{"SeventeenGivesSeventeen", 17, 0, 17},
                                         MapCase{"EighteenWithBaseOneGivesTwenty", 18, 1, 20},
                                         MapCase{"NineteenWithBaseOneGivesTwentyTwo", 19, 1, 22},
                                         MapCase{"ThirteenGivesEight", 13, 1, 8}, MapCase{"TwentyGivesEight", 20, 0, 8},
                                         MapCase{"MinusOneGivesEight", -1, 1, 8}, MapCase{"ZeroGivesEight", 0, 5, 8}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace setups_test
