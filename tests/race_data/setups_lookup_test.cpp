// RaceSetups::Lookup copies entry `key` of the image's table, all 46 words
// and nothing around them, in both sets: the scrambled table shows that no
// entry's values come from the code. A key past 22 (from a saved race) is
// refused with one error line and entry 0 is copied. Pairs::Last reads the
// copied entries 11 and 9 as the title's race rules do, through both forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "setups_fixture.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "vehicle_accessors/flags.h"

namespace setups_test {
namespace {
namespace QEL_TEST_UNIT {

namespace entry = race_data::setup_entry;

// The width of the guard area on each side of a copied entry, shared by the fill and the check.
constexpr uint32_t kMargin = 16;
// Garbage for a register's upper half, to show that the routine uses the low 32 bits alone.
constexpr uint64_t kGarbageHigh = 0xA5A5A5A500000000ull;

// Covers the entry and both margins. Filling the entry too means that a word the copy leaves out
// reads as fill and does not match the table.
void FillAround(const GuestImage& image, uint32_t at, uint32_t size) {
    for (uint32_t k = 0; k < size + 2 * kMargin; ++k) image.Write<uint8_t>(at - kMargin + k, kFill);
}

// Lookup(kRecord, key) on a filled record.
GuestImage LookUp(ConstantSet set, uint64_t key) {
    // The key is taken as 64 bits, so that the caller decides what the upper half holds: the test
    // of each key puts garbage there, the others pass a plain number.
    GuestImage image = TableImage(set);
    FillAround(image, kRecord, entry::kSize);
    PPCContext ctx = EntryContext();
    ctx.r3 = kGarbageHigh | kRecord;
    ctx.r4 = key;
    Call(sub_820FFF50, ctx, image);
    return image;
}

// Compares the entry word by word against the set's table, then the margins byte by byte, so a
// copy that runs one word too far shows up even when the entry itself is right.
void ExpectEntryAt(const GuestImage& image, uint32_t at, uint32_t key, ConstantSet set) {
    const std::vector<uint32_t> words = EntryWords(key, set);
    for (uint32_t w = 0; w < words.size(); ++w)
        EXPECT_EQ(image.Read<uint32_t>(at + 4 * w), words[w]) << "entry " << key << " word +" << 4 * w;
    for (uint32_t k = 0; k < kMargin; ++k) {
        EXPECT_EQ(image.Read<uint8_t>(at - kMargin + k), kFill) << "byte " << k << " before the entry";
        EXPECT_EQ(image.Read<uint8_t>(at + entry::kSize + k), kFill) << "byte " << k << " after the entry";
    }
}

struct KeyCase {
    ConstantSet set;
    uint32_t key;
};
std::string KeyName(const testing::TestParamInfo<KeyCase>& info) {
    return std::string(SetName(info.param.set)) + "Entry" + std::to_string(info.param.key);
}
std::vector<KeyCase> AllKeys() {
    std::vector<KeyCase> cases;
    for (const ConstantSet set : kBothSets)
        for (uint32_t key = 0; key < entry::kEntryCount; ++key) cases.push_back({set, key});
    return cases;
}

class LookupOfEachKey : public testing::TestWithParam<KeyCase> {};

TEST_P(LookupOfEachKey, CopiesTheWholeEntryAndNothingAroundIt) {
    const auto [set, key] = GetParam();
    const GuestImage image = LookUp(set, kGarbageHigh | key);
    ExpectEntryAt(image, kRecord, key, set);
}

INSTANTIATE_TEST_SUITE_P(Table, LookupOfEachKey, testing::ValuesIn(AllKeys()), KeyName);

// The plausible table is the title's: each entry's pairs, its id list ended
// by -1 and the float of its constant.
TEST(LookupOfTitleTable, GivesEachEntrysPairsIdsAndFloatConstant) {
    // One image serves all keys. Each lookup writes over the entry left by the one before, so a
    // part that was not copied would still show the previous key's values.
    const GuestImage image = TableImage(ConstantSet::kPlausible);
    for (uint32_t key = 0; key < entry::kEntryCount; ++key) {
        PPCContext ctx = EntryContext();
        ctx.r3 = kRecord;
        ctx.r4 = key;
        Call(sub_820FFF50, ctx, image);
        const SetupTableEntry& title = TitleSetupTable()[key];
        for (uint32_t k = 0; k < entry::kPairCount; ++k) {
            // The title's lists are shorter than the entry's fixed room. Places past a list's end
            // must hold the unused pair; entry 11, for example, has two real pairs and then unused
            // ones.
            const RoutePair expected = k < title.pairs.size() ? title.pairs[k] : kUnusedPair;
            EXPECT_EQ(image.Read<uint32_t>(kRecord + entry::kPairs + 4 * k), PairWord(expected))
                << "entry " << key << " pair " << k;
        }
        for (uint32_t k = 0; k < entry::kIdCount; ++k) {
            // Ids are padded in the same way, with -1 in each place past the list's end.
            const int32_t expected = k < title.ids.size() ? title.ids[k] : -1;
            EXPECT_EQ(image.Read<int32_t>(kRecord + entry::kIds + 4 * k), expected) << "entry " << key << " id " << k;
        }
        // Compared as a word, so the float's exact bits count and no floating-point compare is
        // involved.
        EXPECT_EQ(image.Read<uint32_t>(kRecord + entry::kFloat),
                  ConstantWord(title.float_address, ConstantSet::kPlausible))
            << "entry " << key;
    }
}

struct BadKeyCase {
    std::string name;
    uint32_t key;
};
void PrintTo(const BadKeyCase& c, std::ostream* os) { *os << c.name; }

class LookupOfKeyOutsideTable : public testing::TestWithParam<BadKeyCase> {};

TEST_P(LookupOfKeyOutsideTable, WritesOneLineAndCopiesEntryZero) {
    // The capture starts before LookUp, which makes the call that writes the line.
    test_support::LogFileCapture capture("qel_setups_lookup");
    const GuestImage image = LookUp(ConstantSet::kScrambled, GetParam().key);
    ExpectEntryAt(image, kRecord, 0, ConstantSet::kScrambled);
    // The line prints the key as a signed number, so 0xFFFFFFFF appears as -1 and 0x80000000 as
    // -2147483648.
    const std::string line = "RaceSetups::Lookup: set-up key " + std::to_string(static_cast<int32_t>(GetParam().key)) +
                             " has no table entry; entry 0 is copied";
    EXPECT_EQ(test_support::Occurrences(capture.Text(), line), 1u) << capture.Text();
}

// An entry is 46 words, or 184 bytes. In 32 bits 0x20000005 * 184 wraps to 920, which is 5 * 184,
// so a check made on the computed offset would accept it and copy entry 5. 0x80000000 * 184 wraps
// to 0, where the copied entry is right anyway and the log line alone shows that the key was
// refused.
INSTANTIATE_TEST_SUITE_P(Keys, LookupOfKeyOutsideTable,
                         testing::Values(BadKeyCase{"OnePastTheLast", 23}, BadKeyCase{"MinusOne", 0xFFFFFFFFu},
                                         BadKeyCase{"SignBitOnly", 0x80000000u},
                                         BadKeyCase{"WrappingOntoEntryFive", 0x20000005u}),
                         [](const auto& info) { return info.param.name; });

// The other side of the limit: key 22 is the last valid one and must be copied without any line
// from the lookup.
TEST(LookupOfLastKey, WritesNoLine) {
    test_support::LogFileCapture capture("qel_setups_lookup_last");
    const GuestImage image = LookUp(ConstantSet::kScrambled, entry::kEntryCount - 1);
    ExpectEntryAt(image, kRecord, entry::kEntryCount - 1, ConstantSet::kScrambled);
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "RaceSetups::Lookup"), 0u);
}

// Pairs::Last on a copied entry: entry 11 has two pairs, entry 9 five.
struct LastCase {
    std::string name;
    uint32_t key;
    RoutePair title_last;
};
void PrintTo(const LastCase& c, std::ostream* os) { *os << c.name; }

class PairsLastOfCopiedEntry : public testing::TestWithParam<LastCase> {};

TEST_P(PairsLastOfCopiedEntry, GivesTheLastUsedPairInBothForms) {
    const LastCase& c = GetParam();
    for (const ConstantSet set : kBothSets) {
        const GuestImage image = LookUp(set, c.key);
        // Well past the copied entry, which takes 184 bytes, and its margin, so the result cannot
        // overlap the pairs being read.
        constexpr uint32_t kOut = kRecord + 0x400;
        // A fill word, so that a call which stores nothing does not pass with an old value.
        image.Write<uint32_t>(kOut, 0xA5A5A5A5u);
        PPCContext ctx = EntryContext();
        ctx.r3 = kOut;
        // r4 points at the pairs inside the copied record and not at the table, so this tests the
        // lookup's output as input for Pairs::Last.
        ctx.r4 = kRecord + entry::kPairs;
        const auto outcome =
            test_support::RunBothForms(image, ctx, sub_820FFEB0, FLAGS_native_vehicle_accessors_storage_());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << SetName(set) << ": " << difference;
        // Holds the native form on for the direct call below, so its result is also checked
        // against the table and not just against the other form.
        test_support::ScopedSwitch accessors{FLAGS_native_vehicle_accessors_storage_(), true};
        Call(sub_820FFEB0, ctx, image);
        EXPECT_EQ(image.Read<uint32_t>(kOut), PairWord(LastPairOf(c.key, set))) << SetName(set);
        // The literal pairs belong to the title's table. In the scrambled set the expected pair
        // comes from LastPairOf alone.
        if (set == ConstantSet::kPlausible) {
            EXPECT_EQ(image.Read<uint32_t>(kOut), PairWord(c.title_last));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, PairsLastOfCopiedEntry,
                         testing::Values(LastCase{"EntryElevenEndsAtItsSecondPair", 11, {250, 3}},
                                         LastCase{"EntryNineHasFivePairs", 9, {0, 90}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace setups_test
