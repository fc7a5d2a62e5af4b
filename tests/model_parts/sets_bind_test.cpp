// The part sets' binders against stand-in engine models whose node and bone
// names are the sets' names, on both title-word sets: each binder with every
// name present and with one name missing (that part unbound, its value call
// handed model 0 and node -1, its link step skipped), its calls against a
// script written from the table and made again by a second binding, the
// value read from the title's image before every call, a bound set
// initialised back to its fresh state, and a slot-0 set ending at the top of
// the guest window.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/sets_fixture.h"
#include "model_parts/sets_names.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/engine_model_stand_ins.h"
#include "support/first_difference.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_sets_test;
using test_support::GuestImage;
using test_support::ScriptedCall;
namespace stand_in = test_support::engine_model_stand_ins;

struct Value {
    uint32_t part;
    uint32_t word;  // the title's float handed on
};

// The binders' table: the set's place in the block and its initialiser, the
// part count, the parts bound by bone name with the node matrix, the value
// calls in their order, the link step (part, set word; part -1: none), and
// the parts whose name each case leaves out of the model.
struct BindRow {
    const char* set;
    PPCFunc* bind;
    PPCFunc* init;
    uint32_t at;  // from B
    uint32_t names;
    uint32_t parts;
    std::vector<uint32_t> with_matrix;
    std::vector<Value> values;
    int32_t link_part;
    uint32_t link_word;
    std::vector<uint32_t> missing;
};
constexpr uint32_t V = kValueWord, ONE = kOneWord;
const BindRow kBindRows[] = {
    {"slot 0", &sub_820DE140, &sub_820DE0E0, 0, 0x826025F4u, 11, {}, {{3, V}, {4, V}, {5, V}}, 8, 2644, {4, 8}},
    {"slot 2", &sub_820DE328, &sub_820DE2C8, 2896, 0x82602624u, 7, {}, {{1, ONE}, {2, V}, {3, V}, {4, V}}, 6, 1684,
     {1, 6}},
    {"slot 4", &sub_820DE4E8, &sub_820DE498, 4832, 0x82602644u, 3, {}, {{2, V}, {1, V}}, -1, 0, {2}},
    {"slot 5", &sub_820DE5B0, &sub_820DE548, 5552, 0x82602650u, 2, {0}, {}, -1, 0, {0, 1}},
    {"slot 6, mode 0", &sub_820DE668, &sub_820DE600, 6032, 0x82602658u, 25, {0, 1}, {{7, V}, {8, V}, {9, V}, {10, V}},
     -1, 0, {1, 9}},
    {"slot 7, mode 0", &sub_820DE878, &sub_820DE7E8, 12128, 0x826026C0u, 25, {0, 1}, {}, -1, 0, {0, 8}},
    {"slot 6, mode 1", &sub_820DEA20, &sub_820DE9D0, 18224, 0x82602728u, 23, {},
     {{3, V}, {4, V}, {5, V}, {6, V}, {7, V}, {8, V}, {9, V}, {10, V}}, -1, 0, {10}},
    {"slot 11", &sub_820DEC58, &sub_820DEBF0, 27680, 0x826027BCu, 15, {0, 1, 2, 3, 4, 5, 6, 7},
     {{8, V}, {9, V}, {10, V}, {11, V}, {12, V}}, -1, 0, {7, 12}},
    {"slot 12", &sub_820DED20, &sub_820DECD0, 31280, 0x826027F8u, 7, {}, {{3, V}, {4, V}}, -1, 0, {3}},
    {"slot 13", &sub_820DEED8, &sub_820DEE88, 32960, 0x82602814u, 5, {}, {{0, V}, {1, V}}, -1, 0, {0}},
};

constexpr uint32_t kModelAt = test_support::kScratch + 0x100000u;
constexpr uint32_t kLinkValue = 0x7F800001u;  // a signalling NaN's bits: copied as a raw word
constexpr uint32_t kModelCanary = 0x5A5A5A5Au;
constexpr uint32_t kLinkWord = 456;           // of the engine model

bool Has(const std::vector<uint32_t>& list, uint32_t v) {
    for (const uint32_t x : list)
        if (x == v) return true;
    return false;
}

double Widened(const World& world, uint32_t word) { return std::bit_cast<float>(world.Word(word)); }

// A model for the set's table of names: a node for each part bound by name,
// a bone for each part bound by bone name (after a bone of no part's name),
// the part `missing` (-1: none) left out. Answers each part's node index or bone
// index (-1 for the missing part).
struct SetModel {
    stand_in::Layout layout;
    std::vector<int32_t> index;  // by part
};
SetModel WriteSetModel(const World& world, const BindRow& row, int64_t missing) {
    SetModel model{stand_in::PackedLayout(kModelAt, 32, 16), std::vector<int32_t>(row.parts, -1)};
    world.Fill(model.layout.model, stand_in::PackedSize(32, 16), 0);
    std::vector<std::string> nodes, bones{"no_part_bone"};
    std::vector<uint32_t> node_parts, bone_parts;
    for (uint32_t i = 0; i < row.parts; ++i) {
        if (static_cast<int64_t>(i) == missing) continue;
        if (Has(row.with_matrix, i)) {
            bone_parts.push_back(i);
            bones.push_back(NameText(row.names, i));
        } else {
            node_parts.push_back(i);
            nodes.push_back(NameText(row.names, i));
        }
    }
    const std::vector<int32_t> records = stand_in::WriteNamedModel(world.image, model.layout, nodes);
    stand_in::WriteSkeleton(world.image, model.layout, bones);
    for (size_t k = 0; k < node_parts.size(); ++k) model.index[node_parts[k]] = records[k];
    for (size_t k = 0; k < bone_parts.size(); ++k) model.index[bone_parts[k]] = static_cast<int32_t>(k + 1);
    world.image.Write<uint32_t>(model.layout.model + kLinkWord, kModelCanary);
    return model;
}

// The script of one binding: the binds in part order, then the value calls
// with the models and node indexes the binds give.
std::vector<ScriptedCall> BindScript(const World& world, const BindRow& row, uint32_t set, const SetModel& model,
                                     int64_t missing) {
    std::vector<ScriptedCall> script;
    for (uint32_t i = 0; i < row.parts; ++i)
        script.push_back({Has(row.with_matrix, i) ? kBindToNodeWithMatrix : kBindToNode,
                          {set + kPartSize * i, model.layout.model}, {}, {}});
    for (const Value& v : row.values) {
        const bool bound = static_cast<int64_t>(v.part) != missing;
        const bool by_bone = Has(row.with_matrix, v.part);
        const uint32_t node = bound && !by_bone ? static_cast<uint32_t>(model.index[v.part]) : 0xFFFFFFFFu;
        script.push_back({kSetEntryValueAndWord, {bound ? model.layout.model : 0u, node}, Widened(world, v.word), {}});
    }
    return script;
}

// The words binding leaves in each part of the set.
void ExpectBound(const World& world, const BindRow& row, uint32_t set, const SetModel& model, int64_t missing) {
    const uint32_t m = model.layout.model;
    for (uint32_t i = 0; i < row.parts; ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        const uint32_t p = set + kPartSize * i;
        if (static_cast<int64_t>(i) == missing) {
            EXPECT_EQ(world.Word(p + 0), 0u);
            EXPECT_EQ(world.Word(p + 4), 0u);
            EXPECT_EQ(world.Word(p + 228), 0xFFFFFFFFu);
        } else if (Has(row.with_matrix, i)) {
            EXPECT_EQ(world.Word(p + 0), m + 112);
            EXPECT_EQ(world.Word(p + 4), m);
            EXPECT_EQ(world.Word(p + 224), static_cast<uint32_t>(model.index[i]));
            EXPECT_EQ(world.Word(p + 228), 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(world.Word(p + 0), 0u);
            EXPECT_EQ(world.Word(p + 4), m);
            EXPECT_EQ(world.Word(p + 8), model.layout.parts + 544 * static_cast<uint32_t>(model.index[i]));
            EXPECT_EQ(world.Word(p + 228), static_cast<uint32_t>(model.index[i]));
        }
    }
}

// ---------------------------------------------------------------------------

TEST(PartSetBind, EachBinderBindsByNameSetsItsValuesAndLinksWithEveryNameOrOneMissing) {
    for (const ConstantSet constants : kSets) {
        for (const BindRow& row : kBindRows) {
            std::vector<int64_t> cases{-1};
            for (const uint32_t m : row.missing) cases.push_back(m);
            for (const int64_t missing : cases) {
                SCOPED_TRACE(std::string(row.set) + (missing < 0 ? ", every name" : ", part " + std::to_string(missing) + " missing"));
                World world(constants);
                const uint32_t set = kBlock + row.at;
                world.Fill(kRecord, kRecordSize, kCanary);
                world.Call(row.init, {set});
                if (row.link_part >= 0) world.image.Write<uint32_t>(set + row.link_word, kLinkValue);
                const SetModel model = WriteSetModel(world, row, missing);
                world.RecordPartCalls();

                world.Call(row.bind, {set, model.layout.model});
                ExpectBound(world, row, set, model, missing);
                const std::vector<ScriptedCall> script = BindScript(world, row, set, model, missing);
                EXPECT_EQ(test_support::FirstDifferingCall(world.PartCalls(), script), "");
                const bool linked = row.link_part >= 0 && missing != row.link_part;
                EXPECT_EQ(world.Word(model.layout.model + kLinkWord), linked ? kLinkValue : kModelCanary);
                EXPECT_EQ(world.Word(kLinkWord), 0u);  // no link through a model word of 0

                // Binding again gives the same part words and makes the same
                // calls again.
                const GuestImage first = world.image.Clone();
                world.Call(row.bind, {set, model.layout.model});
                EXPECT_EQ(test_support::FirstDifference(first, world.image, kRecord, kRecordSize), "");
                std::vector<ScriptedCall> twice = script;
                twice.insert(twice.end(), script.begin(), script.end());
                EXPECT_EQ(test_support::FirstDifferingCall(world.PartCalls(), twice), "");
            }
        }
    }
}

// The link step copies the set word as it is when the step runs, and skips a
// set word's change while its part has no model.
TEST(PartSetBind, TheLinkStepCopiesTheSetWordItFindsThen) {
    for (const BindRow& row : kBindRows) {
        if (row.link_part < 0) continue;
        SCOPED_TRACE(row.set);
        World world(ConstantSet::kScrambled);
        const uint32_t set = kBlock + row.at;
        world.Call(row.init, {set});
        const SetModel model = WriteSetModel(world, row, -1);
        world.Call(row.bind, {set, model.layout.model});
        EXPECT_EQ(world.Word(model.layout.model + kLinkWord), 0u);  // the initialiser's 0
        world.image.Write<uint32_t>(set + row.link_word, 0x820000F0u);
        world.Call(row.bind, {set, model.layout.model});
        EXPECT_EQ(world.Word(model.layout.model + kLinkWord), 0x820000F0u);
    }
}

// The value is read from the title's image before each call: a value that
// changes between two calls reaches the second.
TEST(PartSetBind, TheValueIsReadBeforeEveryCall) {
    const BindRow& row = kBindRows[6];  // slot 6, mode 1: eight calls
    ASSERT_EQ(row.values.size(), 8u);
    World world(ConstantSet::kPlausible);
    const uint32_t set = kBlock + row.at;
    world.Call(row.init, {set});
    const SetModel model = WriteSetModel(world, row, -1);
    const uint32_t first = world.Word(kValueWord);
    std::vector<uint64_t> f1;
    world.fakes.BindBody(kSetEntryValueAndWord, [&](PPCContext& ctx, uint8_t*) {
        f1.push_back(std::bit_cast<uint64_t>(ctx.f1));
        world.image.Write<uint32_t>(kValueWord, world.Word(kValueWord) + 1);
    });
    world.Call(row.bind, {set, model.layout.model});
    std::vector<uint64_t> expected;
    for (uint32_t k = 0; k < 8; ++k) expected.push_back(std::bit_cast<uint64_t>(double{std::bit_cast<float>(first + k)}));
    EXPECT_EQ(f1, expected);
}

// Initialising a bound set gives the state of a fresh initialisation.
TEST(PartSetBind, InitialisingABoundSetGivesTheFreshState) {
    for (const BindRow& row : kBindRows) {
        SCOPED_TRACE(row.set);
        World world(ConstantSet::kScrambled);
        const uint32_t set = kBlock + row.at;
        world.Fill(kRecord, kRecordSize, kCanary);
        world.Call(row.init, {set});
        const GuestImage fresh = world.image.Clone();
        const SetModel model = WriteSetModel(world, row, -1);
        world.Call(row.bind, {set, model.layout.model});
        ASSERT_NE(test_support::FirstDifference(fresh, world.image, kRecord, kRecordSize), "");
        world.Call(row.init, {set});
        EXPECT_EQ(test_support::FirstDifference(fresh, world.image, kRecord, kRecordSize), "");
    }
}

// A slot-0 set whose last word (+2648) ends at 2^32: initialised, bound and
// linked there, nothing wrapping onto the window's start.
TEST(PartSetBind, ASlot0SetEndingAtTheTopOfTheWindow) {
    const BindRow& row = kBindRows[0];
    constexpr uint32_t kTop = 0u - 2652u;
    World world(ConstantSet::kScrambled);
    world.Fill(kTop, 2652, kCanary);
    world.Call(row.init, {kTop});
    EXPECT_EQ(world.Word(kTop + 2648), 0u);
    EXPECT_EQ(world.Word(kTop + 2640), 1u);
    EXPECT_EQ(TextAt(world.image, kTop + 10 * kPartSize + 192), NameText(row.names, 10));
    world.image.Write<uint32_t>(kTop + 2644, kLinkValue);
    const SetModel model = WriteSetModel(world, row, -1);
    world.RecordPartCalls();
    world.Call(row.bind, {kTop, model.layout.model});
    ExpectBound(world, row, kTop, model, -1);
    EXPECT_EQ(test_support::FirstDifferingCall(world.PartCalls(), BindScript(world, row, kTop, model, -1)), "");
    EXPECT_EQ(world.Word(model.layout.model + kLinkWord), kLinkValue);
    for (uint32_t a = 0; a < 64; a += 4) EXPECT_EQ(world.Word(a), 0u) << "guest " << a;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
