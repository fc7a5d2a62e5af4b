// The constructors of the single named parts and of the sets with matrices
// of their own (tables written from the title's layout: callees in order,
// the rows whose w they set and when, the initialiser, the result), the
// slot-10 set's initialiser over a canary-filled set, its binder against a
// stand-in model with one name missing per row (the node-state float, the
// four mesh values), and the slot-15 binder's four matrix copies.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/rebuild_world.h"
#include "qel_pch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_parts_test;
using test_support::physics::TitleWordValue;

// Tests that loop over both sets take their expected words from TitleWordValue with the same set
// the world was built with. A routine that carried a literal in place of the table word would then
// fail wherever the two differ.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

constexpr uint32_t kPartConstruct = 0x820D0270u;
constexpr uint32_t kPartReset = 0x820CEA08u;
constexpr uint32_t kSetName = 0x820CE900u;
constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;
constexpr uint32_t kMatrixCopy = 0x820A0AC0u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kEntryValue = 0x82005FE4u;
constexpr uint32_t kSet = 0x40180000u;
// The pattern is neither 0 nor 0xFFFFFFFF, the two values a reset part is checked for, so a word
// nobody wrote can't pass for one that was reset.
constexpr uint32_t kCanary = 0xA5A5A5A5u;

// Writes whole words, so a size that isn't a multiple of 4 is rounded up: 6 would fill 8 bytes.
// Both `at` and `size` are expected to be word aligned.
void Fill(const GuestImage& image, uint32_t at, uint32_t size) {
    for (uint32_t k = 0; k < size; k += 4) image.Write<uint32_t>(at + k, kCanary);
}
// The string the title's table word at `word` points at, as the world wrote it.
uint32_t StringAt(const GuestImage& image, uint32_t word) { return image.Read<uint32_t>(word); }

// ---------------------------------------------------------------------------
// Single named parts.

struct NamedPartCase {
    const char* what;
    PPCFunc* constructor;
    // Address of the table word, not of the text. The word holds a pointer, which StringAt reads
    // for the expected call argument, while NameText follows it to the characters.
    uint32_t name_word;
};
const NamedPartCase kNamedParts[] = {
    {"slot 1", &sub_820DF410, 0x82602620u},      {"slot 3", &sub_820DF570, 0x82602640u},
    {"slot 8", &sub_820DF668, 0x826026BCu},      {"slot 9", &sub_820DF6B0, 0x82602724u},
    {"race slot 8", &sub_820DF6F8, 0x82602784u},
};

// Each constructor runs twice. The first pass fakes the three part routines to check their order
// and arguments. The second lets them run, to check what they leave in the part.
TEST(ModelPartsConstructors, ASingleNamedPartIsConstructedResetAndNamedFromItsTableWord) {
    for (const NamedPartCase& c : kNamedParts) {
        RebuildWorld world;
        for (uint32_t a : {kPartConstruct, kPartReset, kSetName}) world.fakes.BindBody(a);
        const PPCContext ctx = world.Call(c.constructor, {kSet});
        EXPECT_EQ(ctx.r3, kSet) << c.what;
        EXPECT_EQ(FirstDifferingCall(world.fakes.Calls(), {{kPartConstruct, {kSet}},
                                                        {kPartReset, {kSet}},
                                                        {kSetName, {kSet, StringAt(world.image, c.name_word)}}}),
                  "")
            << c.what;
    }
    // A fresh world without the fakes, over a part full of canaries: the name at +192, the zero
    // model word at +4 and the all-ones word at +228 must therefore have been written by the
    // constructor's own calls.
    for (const NamedPartCase& c : kNamedParts) {
        RebuildWorld world;
        Fill(world.image, kSet, 240);
        world.Call(c.constructor, {kSet});
        EXPECT_EQ(Text(world.image, kSet + 192), NameText(c.name_word, 0)) << c.what;
        EXPECT_EQ(world.image.Read<uint32_t>(kSet + 4), 0u) << c.what;
        EXPECT_EQ(world.image.Read<uint32_t>(kSet + 228), 0xFFFFFFFFu) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Set constructors.

struct SetConstructorCase {
    const char* what;
    PPCFunc* constructor;
    uint32_t parts, first_part;
    // Byte offsets from the start of the set. A row is 16 bytes with its w at +12, so a row at
    // 3120 has its w at 3132.
    std::vector<uint32_t> w_words;  // the rows' fourth words the constructor sets
    // Decides what the first part's construction should find in the w words: the title's one when
    // true, the canary when false.
    bool w_first;                   // before the parts are constructed
    uint32_t initialiser;
    // Must cover the parts and the rows, because the test fills and checks this many bytes plus 16
    // more to catch a write past the end.
    uint32_t span;                  // the set's bytes
};
// Slots 6, 7 and 10 keep their matrix behind the parts: 13 parts of 240 bytes end at 3120, so slot
// 10's first w is at 3132. Slot 15 has four 64-byte matrices in front, hence 16 w words, the last
// at 252, and a first part at 256. Its five parts end at 256 + 1200 = 1456.
const SetConstructorCase kSetConstructors[] = {
    {"slot 6", &sub_820DF5B8, 25, 0, {6028, 6044, 6060, 6076}, false, 0x820DE600u, 6096},
    {"slot 7", &sub_820DF610, 25, 0, {6028, 6044, 6060, 6076}, false, 0x820DE7E8u, 6096},
    {"slot 10", &sub_820E1388, 13, 0, {3132, 3148, 3164, 3180}, false, 0x820DF740u, 3200},
    {"slot 15", &sub_820E0010, 5, 256,
     {12, 28, 44, 60, 76, 92, 108, 124, 140, 156, 172, 188, 204, 220, 236, 252}, true, 0x820DF0C0u, 1456},
};

// The part constructor and the initialiser are both faked, so whatever changes in the filled
// memory is the set constructor's own work. That lets one pass check the call order, the moment
// the w words are stored and that nothing else is touched.
TEST(ModelPartsConstructors, ASetsPartsAreConstructedInOrderItsRowsGetTheirWAndItIsInitialised) {
    for (const ConstantSet set : kSets) {
        for (const SetConstructorCase& c : kSetConstructors) {
            RebuildWorld world(set);
            Fill(world.image, kSet, c.span + 16);
            const uint32_t one = TitleWordValue(kOne, set);
            std::vector<uint32_t> w_at_first_part;
            world.fakes.BindBody(kPartConstruct, [&](PPCContext&, uint8_t*) {
                // The fake runs for every part, but only the first call may take the snapshot.
                // Later calls couldn't tell a w stored before the parts from one stored between
                // them.
                if (!w_at_first_part.empty()) return;
                for (uint32_t w : c.w_words) w_at_first_part.push_back(world.image.Read<uint32_t>(kSet + w));
            });
            // Faked as well, since the real initialiser would overwrite the canaries that the
            // word-by-word check below relies on.
            world.fakes.BindBody(c.initialiser);

            const PPCContext ctx = world.Call(c.constructor, {kSet});

            EXPECT_EQ(ctx.r3, kSet) << c.what;
            std::vector<ScriptedCall> expected;
            for (uint32_t i = 0; i < c.parts; ++i) expected.push_back({kPartConstruct, {kSet + c.first_part + 240 * i}});
            expected.push_back({c.initialiser, {kSet}});
            EXPECT_EQ(FirstDifferingCall(world.fakes.Calls(), expected), "") << c.what;
            // One comparison covers both orders: slot 15 must show every w already set at the
            // first part, the other sets must still show the canary in all four.
            EXPECT_EQ(w_at_first_part, std::vector<uint32_t>(c.w_words.size(), c.w_first ? one : kCanary)) << c.what;
            // The parts' own words are the (faked) part constructor's; every
            // other word of the set keeps its canary but the rows' w.
            for (uint32_t at = 0; at < c.span + 16; at += 4) {
                // For slot 10 this skips +0 to +3119 and leaves the rows, the tail and the 16
                // bytes behind the set to be checked.
                if (at >= c.first_part && at < c.first_part + 240 * c.parts) continue;
                bool w = false;
                for (uint32_t word : c.w_words) w = w || word == at;
                EXPECT_EQ(world.image.Read<uint32_t>(kSet + at), w ? one : kCanary) << c.what << ", +" << at;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The slot-10 set.

constexpr uint32_t kSlot10Names = 0x82602788u;

// Runs the initialiser over canaries, so each expected word has to be written rather than happen
// to be there, then runs it again to show that the result doesn't depend on the earlier contents.
TEST(ModelPartsSlot10Set, InitialiserResetsAndNamesEveryPartAndSetsTheIdentity) {
    for (const ConstantSet set : kSets) {
        RebuildWorld world(set);
        Fill(world.image, kSet, 3200 + 16);
        world.Call(&sub_820DF740, {kSet});
        // Snapshot of the set and the 16 bytes after it, kept for comparison with the second run.
        const std::vector<uint32_t> first = Words(world.image, kSet, (3200 + 16) / 4);
        for (uint32_t i = 0; i < 13; ++i) {
            const uint32_t part = kSet + 240 * i;
            EXPECT_EQ(world.image.Read<uint32_t>(part + 4), 0u) << "part " << i;
            EXPECT_EQ(world.image.Read<uint32_t>(part + 224), 0xFFFFFFFFu) << "part " << i;
            EXPECT_EQ(world.image.Read<uint32_t>(part + 228), 0xFFFFFFFFu) << "part " << i;
            // The thirteen table names are split between two fields: parts 0 to 6 carry theirs at
            // +160 with an empty text at +192, parts 7 to 12 the other way round. The binder test
            // shows the same split, with the first seven bound to a node.
            EXPECT_EQ(Text(world.image, part + 160), i < 7 ? NameText(kSlot10Names, i) : "") << "part " << i;
            EXPECT_EQ(Text(world.image, part + 192), i < 7 ? "" : NameText(kSlot10Names, i)) << "part " << i;
        }
        std::vector<uint32_t> identity;
        // In a 4 by 4 matrix stored as 16 words the diagonal is at 0, 5, 10 and 15, the multiples
        // of 5. The ones are a literal 1.0f here under both constant sets.
        for (uint32_t e = 0; e < 16; ++e) identity.push_back(e % 5 == 0 ? 0x3F800000u : 0u);
        EXPECT_EQ(Words(world.image, kSet + 3120, 16), identity);
        // Eight words from +3184 are the last 16 bytes of the set and the 16 behind it. The
        // initialiser leaves them alone, including the word at +3184 that the binder fills later.
        EXPECT_EQ(Words(world.image, kSet + 3184, 8), std::vector<uint32_t>(8, kCanary));

        world.Call(&sub_820DF740, {kSet});
        EXPECT_EQ(Words(world.image, kSet, (3200 + 16) / 4), first) << "a second initialisation";
    }
}

// A binder row: the slot-10 model without the names listed.
struct Slot10BindCase {
    const char* what;
    std::vector<std::string> missing;
    // When false, the word at +3184 must keep its old contents and no entry value may be set on
    // parts 7 to 10.
    bool value_taken;                   // part 0 found its node
    std::vector<uint32_t> unbound;      // parts left unbound
};
// The rows separate the two conditions: losing part 0's node stops the value and the four calls,
// while losing another part's node leaves only that part unbound. Part 8 is one of the four that
// get a value, and its call is still expected when it is unbound.
const Slot10BindCase kSlot10Binds[] = {
    {"every name present", {}, true, {}},
    {"part 0's node missing", {"slot10_0"}, false, {0}},
    {"part 8's node missing", {"slot10_8"}, true, {8}},
    {"part 3's and part 12's nodes missing", {"slot10_3", "slot10_12"}, true, {3, 12}},
};

TEST(ModelPartsSlot10Set, BinderTakesPart0sNodeStateValueAndGivesFourPartsTheEntryValue) {
    for (const ConstantSet set : kSets) {
        for (const Slot10BindCase& c : kSlot10Binds) {
            RebuildWorld world(set);
            world.BindModelSetFakes();
            world.WriteSlotModel(10, c.missing);
            const uint32_t model = world.SlotModel(10);
            // The binder finds nodes and entries through the names in the parts, so the real
            // initialiser has to run first.
            world.Call(&sub_820DF740, {kSet});
            // Planted after the initialiser so that the case without part 0's node can tell an
            // untouched word from one stored as zero.
            world.image.Write<uint32_t>(kSet + 3184, kCanary);

            world.Call(&sub_820DF7F0, {kSet, model});

            for (uint32_t i = 0; i < 13; ++i) {
                bool unbound = false;
                for (uint32_t u : c.unbound) unbound = unbound || u == i;
                EXPECT_EQ(world.image.Read<uint32_t>(kSet + 240 * i + 4), unbound ? 0u : model) << c.what << ", part " << i;
                // Only the first seven parts are checked for the word at +0, which points 112
                // bytes into the model once a part is bound to a node.
                if (i < 7 && !unbound) {
                    EXPECT_EQ(world.image.Read<uint32_t>(kSet + 240 * i + 0), model + 112) << c.what << ", part " << i;
                }
            }
            // Read after the bind, because the expected node-state value depends on the bone index
            // that the bind stored in part 0.
            const uint32_t bone0 = world.image.Read<uint32_t>(kSet + 224);
            EXPECT_EQ(world.image.Read<uint32_t>(kSet + 3184),
                      c.value_taken ? world.NodeStateValue(10, bone0) : kCanary)
                << c.what;
            // The arguments are the parts' own model and entry words as the bind left them, in the
            // order 7, 8, 9, 10. With no value taken the list stays empty, so any call at all is a
            // difference.
            std::vector<ScriptedCall> expected;
            if (c.value_taken)
                for (uint32_t p : {7u, 8u, 9u, 10u})
                    expected.push_back({kSetEntryValueAndWord, {world.image.Read<uint32_t>(kSet + 240 * p + 4),
                                                                world.image.Read<uint32_t>(kSet + 240 * p + 228)}});
            const auto calls = world.fakes.CallsTo(kSetEntryValueAndWord);
            EXPECT_EQ(FirstDifferingCall(calls, expected), "") << c.what;
            // Floating-point registers hold doubles, so the argument is narrowed to a float and
            // compared by its bits with the title's word.
            for (const RecordedCall& call : calls)
                EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(call.at_entry.f1)), TitleWordValue(kEntryValue, set))
                    << c.what;
        }
    }
}

// ---------------------------------------------------------------------------
// The slot-15 set.

TEST(ModelPartsSlot15Set, BinderCopiesTheFirstFourPartsNodeMatricesThroughMatrixCopy) {
    for (const ConstantSet set : kSets) {
        RebuildWorld world(set);
        world.BindModelSetFakes();
        const uint32_t model = world.SlotModel(15);
        Fill(world.image, kSet, 256 + 5 * 240);
        // As the slot-15 initialiser leaves them: parts 0-3 named through the
        // second name, part 4 through the name.
        for (uint32_t i = 0; i < 5; ++i) {
            const uint32_t part = kSet + 256 + 240 * i;
            world.image.WriteText(part + 160, i < 4 ? NameText(0x82602830u, i) : "");
            world.image.WriteText(part + 192, i < 4 ? "" : NameText(0x82602830u, i));
        }
        // The source words are kept at the moment of each call, since a temporary on the stack may
        // be overwritten before the test can look at it.
        std::vector<std::vector<uint32_t>> copied_from;
        world.fakes.BindBody(kMatrixCopy, [&](PPCContext& ctx, uint8_t*) {
            const auto from = Words(world.image, static_cast<uint32_t>(ctx.r4), 16);
            // The subtraction is unsigned, so an address below the set wraps to a large number and
            // one check covers both ends. Offsets 0 to 255 are the four matrices; part 0's own
            // matrix is at 256 + 16 = 272 and is left out.
            if (static_cast<uint32_t>(ctx.r3) - kSet < 256) copied_from.push_back(from);
            for (uint32_t e = 0; e < 16; ++e) world.image.Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4 * e, from[e]);
        });

        world.Call(&sub_820E0080, {kSet, model});

        // The bone binds copy matrices of their own into the parts; the set's
        // copies are those into its four matrices.
        std::vector<RecordedCall> copies;
        for (const RecordedCall& call : world.fakes.CallsTo(kMatrixCopy))
            if (static_cast<uint32_t>(call.at_entry.r3) - kSet < 256) copies.push_back(call);
        // These two stop the test before the loop indexes either list, should the binder make
        // fewer copies than four.
        ASSERT_EQ(copies.size(), 4u);
        ASSERT_EQ(copied_from.size(), 4u);
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t part = kSet + 256 + 240 * i;
            EXPECT_EQ(static_cast<uint32_t>(copies[i].at_entry.r3), kSet + 64 * i) << "copy " << i;
            // The copy's source must not be the part's matrix itself, yet its contents at the call
            // must equal it, so the address and the words are checked separately.
            EXPECT_NE(static_cast<uint32_t>(copies[i].at_entry.r4), part + 16) << "copy " << i << " is of a temporary";
            EXPECT_EQ(copied_from[i], Words(world.image, part + 16, 16)) << "copy " << i;
            EXPECT_EQ(Words(world.image, kSet + 64 * i, 16), Words(world.image, part + 16, 16)) << "matrix " << i;
            EXPECT_EQ(world.image.Read<uint32_t>(part + 4), model) << "part " << i;
            EXPECT_EQ(world.image.Read<uint32_t>(part + 0), model + 112) << "part " << i;
        }
        EXPECT_EQ(world.image.Read<uint32_t>(kSet + 256 + 240 * 4 + 4), model);
        // The set was filled with canaries, so this zero was written during the bind. It sets part
        // 4 apart from the first four, whose word points into the model.
        EXPECT_EQ(world.image.Read<uint32_t>(kSet + 256 + 240 * 4 + 0), 0u) << "part 4 bound by name";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
