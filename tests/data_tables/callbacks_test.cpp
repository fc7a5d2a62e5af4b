// The load callbacks and the entry swaps, in each form, on tables placed in
// guest memory as the archive delivers them (little-endian words).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tables_fixture.h"

namespace data_tables_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace data_tables;

// Tables start past the placed object at scratch + 0x100 and the second object at + 0x800, so a
// table and an object share no bytes.
constexpr uint32_t kTable = test_support::kScratch + 0x1000;
constexpr uint32_t kSentinel = 0x5A5A5A5A;  // little-endian or not, the same bytes
// Above one, so that counting one arrival (5 to 4) can be told from a count simply set to zero.
constexpr uint32_t kPendingBefore = 5;

std::string FormName(const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; }

// One table callback on one delivered table.
struct TableCase {
    const char* name;
    PPCFunc* callback;
    uint32_t entry_size;
    std::vector<uint32_t> words;  // the table as the guest should read it after the swap
    uint32_t size;                // r5: the resource's size
    // The end entry counts too, because the callback swaps it as well: three ordinary entries and
    // their end entry make 4.
    uint32_t swapped_entries;     // entries the walk must swap
    bool reports_missing_end;
};

// googletest finds this overload through the argument's type and prints the row's name; without it
// a failure would show the struct as raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// No entry built here is given an end mark. The seed step of 0x100 keeps the words of different
// entries apart: Entries(14, 3, 0x5600) starts its entries at 0x5600, 0x5700 and 0x5800.
std::vector<uint32_t> Entries(uint32_t words, uint32_t count, uint32_t seed) {
    std::vector<uint32_t> out;
    for (uint32_t e = 0; e < count; ++e) {
        const std::vector<uint32_t> entry = EntryWords(words, seed + 0x100 * e);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

std::vector<uint32_t> Then(std::vector<uint32_t> words, const std::vector<uint32_t>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The size is listed apart from the words because the two may disagree. In the cut-entry row, 60
// bytes hold one whole 40-byte entry and 20 bytes of a second, so one entry is swapped; in the
// last row, 10 bytes hold no 56-byte entry at all.
const TableCase kTableCases[] = {
    {"FortyWordZeroIsNotTheEnd", &sub_82117058, 40, Forty(), 120, 3, false},
    {"FortyEndOnly", &sub_82117058, 40, EntryWords(10, 0x400, true, kEntry40EndWord), 40, 1, false},
    {"FiftySixEndOnly", &sub_821170F0, 56, EntryWords(14, 0x560, true, kEntry56EndWord), 56, 1, false},
    {"FiftySixThreeEntries", &sub_821170F0, 56, Then(Entries(14, 3, 0x5600), EntryWords(14, 0x56F0, true)), 224, 4,
     false},
    {"TwentyShipped", &sub_82116FF0, 20, Twenty(), 100, 5, false},
    {"TwentyEndOnly", &sub_82116FF0, 20, EntryWords(5, 0x200, true, kEntry20EndWord), 20, 1, false},
    // Hostile resources: the walk ends at the resource's size.
    {"TwentyWithoutEndStopsAtItsSize", &sub_82116FF0, 20, Entries(5, 3, 0x2000), 60, 3, true},
    {"FortyCutEntryIsLeftAlone", &sub_82117058, 40, Entries(10, 1, 0x4000), 60, 1, true},
    {"SizeBelowOneEntrySwapsNothing", &sub_821170F0, 56, {}, 10, 0, true},
};

// The parameter is a pair: first the form (true is native), then the row of kTableCases.
class TableCallbackTest : public testing::TestWithParam<std::tuple<bool, TableCase>> {
protected:
    TableCallbackTest() {
        object_ = world_.PlaceObject();
        world_.image.Write<uint32_t>(object_ + kPending, kPendingBefore);
        const TableCase& c = Case();
        const std::vector<uint8_t> bytes = LittleEndian(c.words);
        world_.image.WriteBytes(kTable, bytes);
        // What lies past the delivered words must stay as it is.
        for (uint32_t i = 0; i < 64; i += 4) world_.image.Write<uint32_t>(kTable + bytes.size() + i, kSentinel);
    }
    const TableCase& Case() const { return std::get<1>(GetParam()); }

    // Declared before the world, so the form is chosen before the world is built and restored only
    // after it is gone.
    FormSwitch form_{std::get<0>(GetParam())};
    TablesWorld world_;
    uint32_t object_ = 0;
};

// The callback gets a ticket in r3, the table in r4, its size in r5 and the user word in r6, here
// the table again. The log capture has to exist before the call, or a message about a missing end
// entry would be lost.
TEST_P(TableCallbackTest, SwapsUpToTheEndEntryAndCountsOneArrival) {
    const TableCase& c = Case();
    LogCapture log;
    const uint64_t r3 = world_.Call(c.callback, 0x77, kTable, c.size, kTable);

    const uint32_t swapped_words = c.swapped_entries * c.entry_size / 4;
    for (uint32_t w = 0; w < c.words.size(); ++w) {
        // A word the callback did not reach still reads byte-swapped: 0x00000400 is delivered as
        // 00 04 00 00, which the guest reads as 0x00040000.
        const uint32_t expected = w < swapped_words ? c.words[w] : __builtin_bswap32(c.words[w]);
        EXPECT_EQ(world_.Word(kTable + 4 * w), expected) << "word " << w;
    }
    for (uint32_t i = 0; i < 64; i += 4)
        EXPECT_EQ(world_.Word(kTable + 4 * static_cast<uint32_t>(c.words.size()) + i), kSentinel) << "past +" << i;
    // One arrival is counted in every row, even when the end entry is missing or nothing was
    // swapped; otherwise a malformed table would keep the tables loading.
    EXPECT_EQ(world_.Field(kPending), kPendingBefore - 1);
    // Five entries of 20 bytes end with the word at +96. With no entry swapped, the answer is the
    // table's own address and not the 0x77 passed in r3.
    const uint64_t last_word = c.swapped_entries == 0 ? kTable : kTable + c.swapped_entries * c.entry_size - 4;
    EXPECT_EQ(r3, last_word) << "what the last swap answered";
    EXPECT_EQ(log.Text().find("has no end entry within its") != std::string::npos, c.reports_missing_end)
        << log.Text();
}

// Two forms times nine rows give 18 tests. The form goes into the name because googletest requires
// unique names within a suite.
INSTANTIATE_TEST_SUITE_P(Tables, TableCallbackTest, testing::Combine(testing::Values(false, true), testing::ValuesIn(kTableCases)),
                         [](const testing::TestParamInfo<std::tuple<bool, TableCase>>& info) {
                             return std::string(std::get<1>(info.param).name) +
                                    (std::get<0>(info.param) ? "_Native" : "_Translated");
                         });

class CallbackTest : public testing::TestWithParam<bool> {
protected:
    CallbackTest() { object_ = world_.PlaceObject(); }

    FormSwitch form_{GetParam()};
    TablesWorld world_;
    uint32_t object_ = 0;
};

// The two counts start at different values, 2 and 7, so the final 1 and 7 show which object was
// used.
TEST_P(CallbackTest, ItemsCountFourHundredInTheObjectOfTheUserWord) {
    // The user word names a second object; the pointer word's stays untouched.
    const uint32_t other = test_support::kScratch + 0x800;
    world_.image.Write<uint32_t>(other + kPending, 2);
    world_.image.Write<uint32_t>(object_ + kPending, 7);
    EXPECT_EQ(world_.Call(&sub_821170D8, 0xABCD, 0, 0, other), 0xABCDu) << "r3 is left alone";
    EXPECT_EQ(world_.Word(other + kItemCount), kLoadedItemCount);
    EXPECT_EQ(world_.Word(other + kPending), 1u);
    EXPECT_EQ(world_.Field(kPending), 7u);
    EXPECT_EQ(world_.Field(kItemCount), 0u);
}

// The user word 0x12345678 is not the object's address, so the count can reach 0 only through the
// pointer word.
TEST_P(CallbackTest, Resource84CountsInTheObjectOfThePointerWord) {
    world_.image.Write<uint32_t>(object_ + kPending, 1);
    EXPECT_EQ(world_.Call(&sub_821170C0, 0xABCD, 0, 0, 0x12345678), 0xABCDu) << "r3 is left alone";
    EXPECT_EQ(world_.Field(kPending), 0u);
}

TEST_P(CallbackTest, ATableCallbackClearsTheFlushModeAndAnAccessorKeepsIt) {
    world_.image.WriteBytes(kTable, LittleEndian(Twenty()));
    world_.ctx.fp_control = test_support::kDefaultFpControl | 0x8040;
    // The accessor has to run first: both calls share one context, and the table callback that
    // follows puts the default control value back.
    world_.Call(&sub_82117178, 3);
    EXPECT_EQ(world_.ctx.fp_control, test_support::kDefaultFpControl | 0x8040);
    world_.Call(&sub_82116FF0, 0, kTable, 100, kTable);
    EXPECT_EQ(world_.ctx.fp_control, test_support::kDefaultFpControl);
}

TEST_P(CallbackTest, AWalkNeverPassesTheTopOfGuestMemory) {
    // Two 20-byte entries without an end entry in the last 40 bytes, with a
    // size that reaches far past the top.
    constexpr uint32_t kNearTop = 0xFFFFFFD8;
    const std::vector<uint32_t> words = Entries(5, 2, 0x7000);
    world_.image.WriteBytes(kNearTop, LittleEndian(words));
    // The second entry starts at 0xFFFFFFEC and its last word is at 0xFFFFFFFC. A third would
    // start at 0x100000000, which is address 0 in 32 bits, so the walk must stop there although
    // the size allows more.
    EXPECT_EQ(world_.Call(&sub_82116FF0, 0, kNearTop, 0x10000, kNearTop), 0xFFFFFFFCu);
    for (uint32_t w = 0; w < words.size(); ++w) EXPECT_EQ(world_.Word(kNearTop + 4 * w), words[w]);
}

TEST_P(CallbackTest, SwapWordAnswersItsAddress) {
    world_.image.Write<uint32_t>(kTable, 0x11223344);
    EXPECT_EQ(world_.Call(&sub_820C97D8, kTable), kTable);
    EXPECT_EQ(world_.Word(kTable), 0x44332211u);
}

// A word at 0xFFFFFFFE has only two of its four bytes below the top. Those two must keep their
// value, and the address is still answered in r3.
TEST_P(CallbackTest, SwapWordRefusesAWordAcrossTheTop) {
    world_.image.Write<uint16_t>(0xFFFFFFFE, 0x1234);
    EXPECT_EQ(world_.Call(&sub_820C97D8, 0xFFFFFFFE), 0xFFFFFFFEu);
    EXPECT_EQ(world_.image.Read<uint16_t>(0xFFFFFFFE), 0x1234u);
}

INSTANTIATE_TEST_SUITE_P(Forms, CallbackTest, testing::Values(false, true), FormName);

struct SwapCase {
    const char* name;
    PPCFunc* swap;
    uint32_t entry_size;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

const SwapCase kSwapCases[] = {
    {"Entry20", &sub_82111AE0, 20},
    {"Entry56", &sub_82111B30, 56},
    {"Entry40", &sub_821128E0, 40},
};

// Runs the entry swaps directly, with no object and no count involved.
class EntrySwapTest : public testing::TestWithParam<std::tuple<bool, SwapCase>> {
protected:
    FormSwitch form_{std::get<0>(GetParam())};
    TablesWorld world_;
};

TEST_P(EntrySwapTest, SwapsEveryWordOfOneEntryAndAnswersItsLastWord) {
    const SwapCase& c = std::get<1>(GetParam());
    // The four bytes of the seed differ, so a swap shows in each word. For a 20-byte entry six
    // words are placed: the answer is the address of +16, and the word at +20 must still read as
    // delivered, 0x050C0B0A for 0x0A0B0C05.
    const std::vector<uint32_t> words = EntryWords(c.entry_size / 4 + 1, 0x0A0B0C00);  // one word more
    world_.image.WriteBytes(kTable, LittleEndian(words));
    EXPECT_EQ(world_.Call(c.swap, kTable), kTable + c.entry_size - 4);
    for (uint32_t w = 0; w + 1 < words.size(); ++w) EXPECT_EQ(world_.Word(kTable + 4 * w), words[w]) << "word " << w;
    EXPECT_EQ(world_.Word(kTable + c.entry_size), __builtin_bswap32(words.back())) << "the next entry's first word";
}

INSTANTIATE_TEST_SUITE_P(Swaps, EntrySwapTest, testing::Combine(testing::Values(false, true), testing::ValuesIn(kSwapCases)),
                         [](const testing::TestParamInfo<std::tuple<bool, SwapCase>>& info) {
                             return std::string(std::get<1>(info.param).name) +
                                    (std::get<0>(info.param) ? "_Native" : "_Translated");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_tables_test
