// The selected entry value: ModelDraw::SetEntryValuesD keeps the value in the
// model and, once the model is set up and the value is below the count its
// pointer vector's record gives, writes it into every mesh entry of both
// lists of the chosen parts, against recording fakes of the mesh accessors
// and mesh entries that no other write may touch.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "shared_model/shared_model_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace shared_model_fixture;
namespace smd = shared_model_draw;
namespace entry = shared_model_entry;
using test_support::ExpectedCall;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// The pointer vector's class table and its slot 3, the record it answers.
constexpr uint32_t kVectorClass = 0x4A000000u;
constexpr uint32_t kValuesFake = 0x82FE0100u;
constexpr uint32_t kValuesRecord = 0x4A000100u;
constexpr uint32_t kEntries = 0x4A100000u;
constexpr uint32_t kParts = 3;
constexpr uint32_t kMostEntries = 4;  // entries laid out per part and list
constexpr uint32_t kFill = 0x5E5E0000u;
constexpr uint32_t kReturn = 0x82FF0000u;

// Entries a part's list holds, by part and list (list 0: the first selector
// word's, list 1: the second's): an empty list, a negative count, lists of
// one to three entries.
constexpr int32_t kCounts[kParts][2] = {{2, 1}, {0, 3}, {-1, 1}};

class EntryWorld : public World {
public:
    EntryWorld(ConstantSet set, uint32_t model = kModel, uint32_t entries = kEntries)
        : World(set), model(model), entries(entries) {
        Put(model + sm::kPointerVector, kVectorClass);
        Put(kVectorClass + 4 * sm::kValuesSlot, kValuesFake);
        Put(kValuesRecord + sm::kValuesCount, kAvailable);
        Put(model + sm::kPartCount, kParts);
        Put(model + sm::kSetUp, 1);
        Put(model + sm::kSelectedValue, 0xAAAA0000u);
        fakes.Bind(kValuesFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kValuesRecord; });
        Fake(fn::kPartMeshWord, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t list = ListOf(static_cast<uint32_t>(ctx.r5));
            ctx.r3 = static_cast<uint32_t>(list < 2 ? kCounts[ctx.r4 % kParts][list] : 0);
            if (rewrite_selectors) {  // the selector words change under the caller
                ++rewrites;
                Put(sk::kSelectors, 0x5C000000u + rewrites);
                Put(sk::kSelectors + 4, 0x5D000000u + rewrites);
            }
        });
        Fake(fn::kPartMeshEntry, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Entry(static_cast<uint32_t>(ctx.r4) % kParts, ListOf(static_cast<uint32_t>(ctx.r5)) % 2,
                           static_cast<uint32_t>(ctx.r6) % kMostEntries);
        });
        for (uint32_t p = 0; p < kParts; ++p)
            for (uint32_t l = 0; l < 2; ++l)
                for (uint32_t i = 0; i < kMostEntries; ++i)
                    for (uint32_t o = 0; o < entry::kSize; o += 4) Put(Entry(p, l, i) + o, kFill + o);
        selectors[0] = Word(sk::kSelectors);
        selectors[1] = Word(sk::kSelectors + 4);
    }

    uint32_t Entry(uint32_t part, uint32_t list, uint32_t i) const {
        return entries + entry::kSize * ((part * 2 + list) * kMostEntries + i);
    }
    // The list a selector value names, by the words the set holds.
    uint32_t ListOf(uint32_t selector) const {
        return selector == selectors[0] ? 0 : selector == selectors[1] ? 1 : 2;
    }

    void Set(uint32_t value, int32_t part) const {
        Run(&sub_820EF568, model, value, static_cast<uint32_t>(part), 0, kReturn);
    }

    // The calls the title makes for `parts`, and a check that exactly the
    // entries they reach hold 8 zero words and 8 value words, every other
    // word of every entry its fill.
    std::vector<ExpectedCall> Script(const std::vector<uint32_t>& parts) const {
        std::vector<ExpectedCall> want;
        want.push_back(ExpectedCall{"values record", kValuesFake}.R(3, model + sm::kPointerVector).R(4, 0));
        want.back().lr = smd::kEntrySites.values;
        for (uint32_t p : parts)
            for (uint32_t l = 0; l < 2; ++l) {
                const std::string at = "part " + std::to_string(p) + " list " + std::to_string(l);
                want.push_back(ExpectedCall{at + " count", fn::kPartMeshWord}.R(3, model).R(4, p).R(5, selectors[l]));
                want.back().lr = smd::kEntrySites.mesh_word;
                for (int32_t i = 0; i < kCounts[p][l]; ++i) {
                    want.push_back(ExpectedCall{at + " entry " + std::to_string(i), fn::kPartMeshEntry}
                                       .R(3, model)
                                       .R(4, p)
                                       .R(5, selectors[l])
                                       .R(6, static_cast<uint32_t>(i)));
                    want.back().lr = smd::kEntrySites.mesh_entry;
                }
            }
        return want;
    }
    void ExpectEntries(const std::vector<uint32_t>& parts, uint32_t value) const {
        for (uint32_t p = 0; p < kParts; ++p)
            for (uint32_t l = 0; l < 2; ++l)
                for (uint32_t i = 0; i < kMostEntries; ++i) {
                    bool reached = false;
                    for (uint32_t q : parts) reached = reached || (q == p && static_cast<int32_t>(i) < kCounts[p][l]);
                    for (uint32_t o = 0; o < entry::kSize; o += 4) {
                        uint32_t want = kFill + o;
                        if (reached && o >= entry::kCleared && o < entry::kValues) want = 0;
                        if (reached && o >= entry::kValues && o < entry::kValues + 4 * entry::kWords) want = value;
                        ASSERT_EQ(Word(Entry(p, l, i) + o), want)
                            << "part " << p << " list " << l << " entry " << i << " word +" << o;
                    }
                }
    }

    static constexpr uint32_t kAvailable = 5;
    uint32_t model, entries;
    uint32_t selectors[2] = {};
    bool rewrite_selectors = false;
    uint32_t rewrites = 0;
};

struct EntryCase {
    const char* name;
    uint32_t set_up;      // +1048
    uint32_t value;
    int32_t part;         // r5
    bool asks_values;     // the pointer vector's record is asked for
    std::vector<uint32_t> parts;  // the parts whose entries change
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryValues : public ::testing::TestWithParam<std::tuple<EntryCase, ConstantSet>> {};

TEST_P(EntryValues, ReachExactlyTheEntriesOfTheChosenParts) {
    const auto& [c, set] = GetParam();
    EntryWorld world(set);
    world.Put(world.model + sm::kSetUp, c.set_up);
    world.Set(c.value, c.part);
    EXPECT_EQ(world.Word(world.model + sm::kSelectedValue), c.value) << "the value is kept whatever follows";
    std::vector<ExpectedCall> want;
    if (c.asks_values) want = world.Script(c.parts);
    EXPECT_EQ(world.Differs(want), "");
    world.ExpectEntries(c.parts, c.value);
}

const EntryCase kEntryCases[] = {
    {"BeforeSetUpOnlyTheValueIsKept", 0, 2, -1, false, {}},
    {"AValueEqualToTheCountChangesNoEntry", 1, EntryWorld::kAvailable, -1, true, {}},
    {"AValueAboveTheCountUnsignedChangesNoEntry", 1, 0x80000001u, -1, true, {}},
    {"EveryPartForMinusOne", 1, 4, -1, true, {0, 1, 2}},
    {"EveryPartForAnyNegativeSelector", 1, 0, -7, true, {0, 1, 2}},
    {"SelectorZeroChangesPartZero", 1, 3, 0, true, {0}},
    // The range runs from the selector up to, not including, 1.
    {"SelectorOneChangesNothing", 1, 3, 1, true, {}},
    {"SelectorTwoChangesNothing", 1, 3, 2, true, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, EntryValues, ::testing::Combine(::testing::ValuesIn(kEntryCases), ::testing::ValuesIn(kSets)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// A model whose part count is 0 or negative asks for no list at all.
TEST(EntryValuesParts, APartCountOfZeroOrBelowVisitsNoPart) {
    for (int32_t count : {0, -3}) {
        EntryWorld world(ConstantSet::kScrambled);
        world.Put(world.model + sm::kPartCount, static_cast<uint32_t>(count));
        world.Set(1, -1);
        EXPECT_EQ(world.Differs(world.Script({})), "") << "part count " << count;
        world.ExpectEntries({}, 1);
    }
}

// The selector words are the title's, read again for every call: a fake that
// changes them after each count sees its new words in the entry calls and
// the next count.
TEST(EntryValuesSelectors, AreReadAtEveryUse) {
    EntryWorld world(ConstantSet::kScrambled);
    world.rewrite_selectors = true;
    world.Put(world.model + sm::kPartCount, 1);
    world.Set(2, -1);
    const std::vector<test_support::RecordedCall> counts = world.fakes.CallsTo(fn::kPartMeshWord);
    const std::vector<test_support::RecordedCall> entries = world.fakes.CallsTo(fn::kPartMeshEntry);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(counts[0].at_entry.r5), world.selectors[0]);
    EXPECT_EQ(static_cast<uint32_t>(counts[1].at_entry.r5), 0x5D000001u) << "the second word after the first rewrite";
    // The rewritten words name no list the fake knows: list 0's entries are
    // asked for with the first rewrite's word.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& call : entries) EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r5), 0x5C000001u);
}

// A model that ends at 2^32 with its entries right below it: every word is
// written inside the window and the addresses do not wrap into low memory.
TEST(EntryValuesWindow, AModelAndEntriesEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTopModel = 0u - sm::kSize;
    constexpr uint32_t kTopEntries = kTopModel - entry::kSize * kParts * 2 * kMostEntries;
    EntryWorld world(ConstantSet::kPlausible, kTopModel, kTopEntries);
    for (uint32_t o = 0; o < 256; o += 4) world.Put(o, 0x10000000u + o);
    world.Set(4, -1);
    EXPECT_EQ(world.Differs(world.Script({0, 1, 2})), "");
    world.ExpectEntries({0, 1, 2}, 4);
    EXPECT_EQ(world.Word(kTopModel + sm::kSelectedValue), 4u);
    for (uint32_t o = 0; o < 256; o += 4) ASSERT_EQ(world.Word(o), 0x10000000u + o) << "guest " << o;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
