// The rebuild's steps against a call log written from the title's behaviour:
// each slot's model asked of the model set by slot and parameter words (slot
// 4 not asked when P4 is 13), the block's body words in place before the
// binds, the six steps in order; a record without its model set, a body
// without its pool-A object or a record without a body; and a whole rebuild
// of a record that ends at the top of the guest window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/rebuild_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_parts_test;

constexpr uint32_t kSlotModelRoutine = 0x820D6E10u;
constexpr uint32_t kAfterBind = 0x820D6EB8u;
constexpr uint32_t kSkeletonHook = 0x820D4588u;
constexpr uint32_t kInitParts = 0x820E00F0u;
constexpr uint32_t kBindParts = 0x820E0258u;
constexpr uint32_t kLinkSlotModels = 0x820DF250u;

// Slot i's choice words: the parameter word numbers, -1 for a 0.
struct Source {
    int first, second;
};
// Most slots pass one parameter word and a 0. Slot 1 passes P1 and then P0, slots 6 and 7 share
// P6, and slots 8 and 9 both pass P7 and then P6. From slot 10 the numbers lag behind the slots:
// 10 takes P8, 12 takes P10, 13 takes none, so 14 takes P11 and 15 takes P12. Slot 16 passes two
// zeros.
const Source kSources[kSlots] = {{0, -1}, {1, 0},  {2, -1},  {3, -1},  {4, -1},  {5, -1},
                                 {6, -1}, {6, -1}, {7, 6},   {7, 6},   {8, -1},  {9, -1},
                                 {10, -1}, {-1, -1}, {11, -1}, {12, -1}, {-1, -1}};

// Steps of 7 from 0x30 give fifteen different values, from 48 to 146, so a slot that passes the
// wrong parameter word shows in the call log. Neither value used for P4, 60 or 13, falls on
// another step.
std::vector<uint32_t> DistinctParams(uint32_t p4) {
    std::vector<uint32_t> params;
    for (uint32_t k = 0; k < 15; ++k) params.push_back(0x30u + 7 * k);
    params[4] = p4;
    return params;
}
// A different nonzero word for each slot: slot 3 gives 0x4B000300, slot 16 gives 0x4B001000. They
// serve as markers only, which works because the steps that would use the models are faked.
uint32_t Answer(uint32_t slot) { return 0x4B000000u | slot << 8; }

// Runs once with an ordinary P4 and once with 13, the value for which slot 4 is not asked for.
// With the three large steps faked, the log holds just the rebuild's own calls.
TEST(ModelPartsRebuild, AsksEachSlotModelBySlotAndParameterWordsThenRunsItsStepsInOrder) {
    for (const uint32_t p4 : {0x3Cu, 13u}) {
        RebuildWorld world;
        world.BindModelSetFakes();
        world.ScriptSlotModels([](uint32_t slot, uint32_t, uint32_t) { return Answer(slot); });
        for (uint32_t a : {kInitParts, kBindParts, kLinkSlotModels}) world.fakes.BindBody(a);
        const std::vector<uint32_t> params = DistinctParams(p4);
        world.SetParams(params);
        // Old contents in every slot word show that slot 4's zero is stored by the rebuild when P4
        // is 13, not merely left from before.
        for (uint32_t slot = 0; slot < kSlots; ++slot) world.image.Write<uint32_t>(world.record + 32 + 4 * slot, 0xA5A5A5A5u);

        world.Call(&sub_820E05E0, {world.record});

        std::vector<ScriptedCall> expected;
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            // The query is skipped altogether, so no call with slot 4 may appear between those for
            // slots 3 and 5.
            if (slot == 4 && p4 == 13) continue;
            const Source s = kSources[slot];
            expected.push_back({kSlotModelRoutine,
                                {kModelSetAt, slot, s.first < 0 ? 0u : params[static_cast<size_t>(s.first)],
                                 s.second < 0 ? 0u : params[static_cast<size_t>(s.second)]}});
        }
        // All the models are gathered before the block is initialised. The binds then get the
        // address of the slot words at record +32, and the models are linked only after the model
        // set's own call.
        expected.push_back({kInitParts, {world.B()}});
        expected.push_back({kBindParts, {world.B(), world.record + 32}});
        expected.push_back({kAfterBind, {kModelSetAt}});
        expected.push_back({kLinkSlotModels, {world.record}});
        EXPECT_EQ(FirstDifferingCall(world.fakes.Calls(), expected), "") << "P4 = " << p4;
        for (uint32_t slot = 0; slot < kSlots; ++slot)
            EXPECT_EQ(world.image.Read<uint32_t>(world.record + 32 + 4 * slot), slot == 4 && p4 == 13 ? 0u : Answer(slot))
                << "slot " << slot << ", P4 = " << p4;
    }
}

// Takes the words from inside the faked bind step, because looking after the rebuild couldn't tell
// whether they were there in time for the binds.
TEST(ModelPartsRebuild, StoresTheBodyWordsBeforeTheBinds) {
    RebuildWorld world;
    world.BindModelSetFakes();
    world.fakes.BindBody(kInitParts);
    world.fakes.BindBody(kLinkSlotModels);
    std::vector<uint32_t> at_bind;
    world.fakes.BindBody(kBindParts, [&](PPCContext& ctx, uint8_t*) {
        const uint32_t b = static_cast<uint32_t>(ctx.r3);
        // Five words from block offset 37076 to 37092. The block starts 176 bytes into the record,
        // so the first is record offset 37252, the figure noted beside the checks.
        at_bind = Words(world.image, b + 37076, 5);
    });
    world.Call(&sub_820E05E0, {world.record});
    // Also fails when the bind step isn't reached, since the list is then empty, and stops the
    // test before the words are indexed.
    ASSERT_EQ(at_bind.size(), 5u);
    EXPECT_EQ(at_bind[0], kBodyObjectAt + 32);    // +37252
    EXPECT_EQ(at_bind[1], world.record + 108);    // +37256
    EXPECT_EQ(at_bind[2], kBodyAt);               // +37260
    // Index 3 is passed over: that word, the scene's, is stored by the block initialiser, which is
    // faked in this test.
    EXPECT_EQ(at_bind[4], kBodyObjectAt + 3760);  // +37268
}

// A zero at record +104 drops the queries and the call after the binds, but the other three steps
// still run. The slot words are planted first so that the zeros expected at the end must have been
// stored.
TEST(ModelPartsRebuild, WithoutAModelSetAsksNothingOfItAndHasNoSlotModels) {
    RebuildWorld world;
    world.BindModelSetFakes();
    for (uint32_t a : {kInitParts, kBindParts, kLinkSlotModels}) world.fakes.BindBody(a);
    world.image.Write<uint32_t>(world.record + 104, 0);
    for (uint32_t slot = 0; slot < kSlots; ++slot) world.image.Write<uint32_t>(world.record + 32 + 4 * slot, 0xA5A5A5A5u);

    world.Call(&sub_820E05E0, {world.record});

    EXPECT_EQ(FirstDifferingCall(world.fakes.Calls(), {{kInitParts, {world.B()}},
                                                    {kBindParts, {world.B(), world.record + 32}},
                                                    {kLinkSlotModels, {world.record}}}),
              "");
    EXPECT_EQ(Words(world.image, world.record + 32, kSlots), std::vector<uint32_t>(kSlots, 0u));
}

// The block initialiser's steps: the tail words first, then every set in
// block order, the single parts reset and named from their table words.
TEST(ModelPartsInitParts, SetsTheTailWordsThenInitialisesEverySetInBlockOrder) {
    // Calls the block initialiser alone with the set initialisers and the part's reset and naming
    // faked, so the log gives the order of the block and the address handed to each step.
    RebuildWorld world;
    constexpr uint32_t kReset = 0x820CEA08u, kSetName = 0x820CE900u;
    for (uint32_t a : kInitialisers) world.fakes.BindBody(a);
    world.fakes.BindBody(0x820DF740u);
    world.fakes.BindBody(kReset);
    world.fakes.BindBody(kSetName);
    // Covers the five tail words, 37076 to 37092, so that those the initialiser leaves alone can
    // be told from those it clears.
    for (uint32_t at = 37076; at < 37096; at += 4) world.image.Write<uint32_t>(world.B() + at, 0xA5A5A5A5u);
    std::vector<uint32_t> tail_at_first_set;
    // Slot 0's initialiser is the first to be called, so a copy taken here shows which tail words
    // were already in place before any set was touched.
    world.fakes.BindBody(0x820DE0E0u, [&](PPCContext&, uint8_t*) {
        tail_at_first_set = Words(world.image, world.B() + 37076, 5);
    });

    world.Call(&sub_820E00F0, {world.B()});

    const uint32_t b = world.B();
    // A single part has no initialiser of its own to call: it is reset and then named with the
    // pointer held in its table word. The naming has to come second, as a reset may not follow it
    // in the log.
    auto named = [&](uint32_t part, uint32_t word) -> std::vector<ScriptedCall> {
        return {{kReset, {b + part}}, {kSetName, {b + part, world.image.Read<uint32_t>(word)}}};
    };
    // The offsets follow from the sizes: slot 1's single part at 2656 is 240 bytes, which puts
    // slot 2's set at 2896. In the same way the single parts at 23760, 24000 and 24240 lead up to
    // slot 10's set at 24480.
    std::vector<ScriptedCall> expected = {{0x820DE0E0u, {b}}};
    for (const auto& c : named(2656, 0x82602620u)) expected.push_back(c);
    expected.push_back({0x820DE2C8u, {b + 2896}});
    for (const auto& c : named(4592, 0x82602640u)) expected.push_back(c);
    for (const ScriptedCall& c : std::vector<ScriptedCall>{{0x820DE498u, {b + 4832}},
                                                           {0x820DE548u, {b + 5552}},
                                                           {0x820DE600u, {b + 6032}},
                                                           {0x820DE7E8u, {b + 12128}},
                                                           {0x820DE9D0u, {b + 18224}}})
        expected.push_back(c);
    for (const auto& c : named(23760, 0x826026BCu)) expected.push_back(c);
    for (const auto& c : named(24000, 0x82602724u)) expected.push_back(c);
    for (const auto& c : named(24240, 0x82602784u)) expected.push_back(c);
    for (const ScriptedCall& c : std::vector<ScriptedCall>{{0x820DF740u, {b + 24480}},
                                                           {0x820DEBF0u, {b + 27680}},
                                                           {0x820DECD0u, {b + 31280}},
                                                           {0x820DEE88u, {b + 32960}},
                                                           {0x820DF020u, {b + 34160}},
                                                           {0x820DF0C0u, {b + 34640}},
                                                           {0x820DF128u, {b + 36096}}})
        expected.push_back(c);
    EXPECT_EQ(FirstDifferingCall(world.fakes.Calls(), expected), "");
    // The first and last words are cleared, the fourth gets the scene and the two between keep the
    // canary. As the first and last are the words taken from the body's object, a rebuild has to
    // store those after this step or they would be lost.
    const std::vector<uint32_t> tail = {0, 0xA5A5A5A5u, 0xA5A5A5A5u, kSceneAt, 0};
    EXPECT_EQ(tail_at_first_set, tail);
    // Read again at the end to show that the rest of the initialiser leaves the tail as it was
    // when the first set was reached.
    EXPECT_EQ(Words(world.image, b + 37076, 5), tail);
}

// A record whose body holds no pool-A object, and one linked to no body.
struct NoBodyObject {
    const char* what;
    // True keeps the record's link and clears the object word inside the body; false clears the
    // record's link, so there is no body to read an object from.
    bool body_linked;
};
const NoBodyObject kNoBodyObject[] = {{"body without its pool-A object", true}, {"record without a body", false}};

// Words the title would read through a zero object word: planted so that a
// read shows.
void PlantLowWords(const GuestImage& image) {
    // Following a zero body link to its object word would load address 24. The value planted there
    // is nonzero, so it would be taken for an object and show up in the words checked.
    image.Write<uint32_t>(24, 0x00BAD024u);
    image.Write<uint32_t>(6700, 0x0BAD6700u);
    image.Write<uint32_t>(6708, 0x0BAD6708u);
}
// Clears exactly one link, the body's object word or the record's body word, both at +24 of their
// owner, and plants the low words in either case.
void RemoveBodyObject(RebuildWorld& world, const NoBodyObject& c) {
    if (c.body_linked)
        world.image.Write<uint32_t>(kBodyAt + 24, 0);
    else
        world.image.Write<uint32_t>(world.record + 24, 0);
    PlantLowWords(world.image);
}

// The two words that derive from the object are skipped, not zeroed, while the record's and the
// body's are stored as usual. The initialiser must be faked here, since the real one clears both
// marked words.
TEST(ModelPartsRebuild, WithoutABodyObjectLeavesTheBlocksBodyObjectWords) {
    for (const NoBodyObject& c : kNoBodyObject) {
        RebuildWorld world;
        world.BindModelSetFakes();
        for (uint32_t a : {kInitParts, kBindParts, kLinkSlotModels}) world.fakes.BindBody(a);
        RemoveBodyObject(world, c);
        world.image.Write<uint32_t>(world.B() + 37076, 0x11111111u);
        world.image.Write<uint32_t>(world.B() + 37092, 0x22222222u);
        world.Call(&sub_820E05E0, {world.record});
        EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 37076), 0x11111111u) << c.what;
        EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 37092), 0x22222222u) << c.what;
        EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 37080), world.record + 108) << c.what;
        // The body word is stored even when it is zero, so a record without a body ends with 0
        // here.
        EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 37084), c.body_linked ? kBodyAt : 0u) << c.what;
        // The lack of an object doesn't end the rebuild early: its last step is still reached.
        EXPECT_EQ(world.fakes.CallCount(kLinkSlotModels), 1u) << c.what;
    }
}

TEST(ModelPartsBindParts, WithoutABodyObjectLeavesTheSlot0AndSlot2LinkWords) {
    for (const NoBodyObject& c : kNoBodyObject) {
        RebuildWorld world;
        world.FakeSetRoutines();
        RemoveBodyObject(world, c);
        // The bind step is called directly, so the test supplies the block's body and scene words
        // that would otherwise be there from the earlier steps.
        world.image.Write<uint32_t>(world.B() + 37084, c.body_linked ? kBodyAt : 0u);
        world.image.Write<uint32_t>(world.B() + 37088, kSceneAt);
        // Each link word lies 4 bytes past its set's last part: slot 0 has 11 parts, 11 * 240 + 4
        // = 2644, and slot 2 has 7 from 2896, 2896 + 1680 + 4 = 4580.
        world.image.Write<uint32_t>(world.B() + 2644, 0x33333333u);
        world.image.Write<uint32_t>(world.B() + 4580, 0x44444444u);
        const uint32_t no_models = world.record + 32;
        for (uint32_t slot = 0; slot < kSlots; ++slot) world.image.Write<uint32_t>(no_models + 4 * slot, 0);
        world.Call(&sub_820E0258, {world.B(), no_models});
        EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 2644), 0x33333333u) << c.what;
        EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 4580), 0x44444444u) << c.what;
    }
}

// Without an object the hook isn't asked for, but each linked model's word at +452 is still
// stored, as 0, so no earlier hook remains in it.
TEST(ModelPartsLinkSlotModels, WithoutABodyObjectGivesEachSlotModelNoHook) {
    for (const NoBodyObject& c : kNoBodyObject) {
        RebuildWorld world;
        world.BindModelSetFakes();
        RemoveBodyObject(world, c);
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            world.image.Write<uint32_t>(world.record + 32 + 4 * slot, slot % 3 == 0 ? 0u : world.SlotModel(slot));
            world.image.Write<uint32_t>(world.SlotModel(slot) + 452, 0xA5A5A5A5u);
        }
        world.Call(&sub_820DF250, {world.record});
        EXPECT_EQ(world.fakes.CallCount(kSkeletonHook), 0u) << c.what;
        for (uint32_t slot = 0; slot < kSlots; ++slot)
            EXPECT_EQ(world.image.Read<uint32_t>(world.SlotModel(slot) + 452), slot % 3 == 0 ? 0xA5A5A5A5u : 0u)
                << c.what << ", slot " << slot;
    }
}

TEST(ModelPartsLinkSlotModels, AsksTheBodyObjectsHookOnceForEachSlotModel) {
    RebuildWorld world;
    world.BindModelSetFakes();
    std::vector<ScriptedCall> expected;
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        // Slots 1, 5, 9 and 13 are left empty, so 13 of the 17 slots have a model and the hook
        // must be asked for 13 times, once per model and not once for all.
        const bool present = slot % 4 != 1;
        world.image.Write<uint32_t>(world.record + 32 + 4 * slot, present ? world.SlotModel(slot) : 0u);
        world.image.Write<uint32_t>(world.SlotModel(slot) + 452, 0xA5A5A5A5u);
        if (present) expected.push_back({kSkeletonHook, {kBodyObjectAt}});
    }
    world.Call(&sub_820DF250, {world.record});
    EXPECT_EQ(FirstDifferingCall(world.fakes.Calls(), expected), "");
    for (uint32_t slot = 0; slot < kSlots; ++slot)
        EXPECT_EQ(world.image.Read<uint32_t>(world.SlotModel(slot) + 452),
                  slot % 4 != 1 ? HookFor(kBodyObjectAt) : 0xA5A5A5A5u)
            << "slot " << slot;
}

// The whole rebuild of a race car's record ending at 0xFFFFFFF0: its last
// set (slot 16's four parts, in the record's last 1,024 bytes) bound,
// the tail words and slot models stored, nothing past the record written.
TEST(ModelPartsRebuild, ARecordEndingAtTheTopOfTheWindow) {
    // Leaves 16 bytes up to the end of the 32-bit address space, so a write running past the
    // record lands in guard bytes instead of wrapping to address 0.
    constexpr uint32_t kTop = 0xFFFFFFF0u;
    RebuildWorld world(ConstantSet::kScrambled, kTop - kRecordSize);
    world.BindModelSetFakes();
    world.SetMode(1);
    for (uint32_t k = 0; k < 16; ++k) world.image.Write<uint8_t>(kTop + k, 0xA5);

    // Nothing but the model set's side is faked here, so the real initialiser, binds and linking
    // work together at the highest addresses.
    world.Call(&sub_820E05E0, {world.record});

    for (uint32_t slot = 0; slot < kSlots; ++slot)
        EXPECT_EQ(world.image.Read<uint32_t>(world.record + 32 + 4 * slot), world.SlotModel(slot)) << "slot " << slot;
    for (uint32_t part = 0; part < 4; ++part)
        EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 36096 + 240 * part + 4), world.SlotModel(16)) << "part " << part;
    // Slot 16's four parts take 960 bytes from 36096, so this word comes directly after the last
    // of them.
    EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 37056), world.record + 108);
    // The initialiser clears the first and last of these words, so finding the object's addresses
    // in them shows that they were stored after it ran.
    EXPECT_EQ(Words(world.image, world.B() + 37076, 5),
              (std::vector<uint32_t>{kBodyObjectAt + 32, world.record + 108, kBodyAt, kSceneAt, kBodyObjectAt + 3760}));
    EXPECT_EQ(world.image.Read<uint32_t>(world.SlotModel(16) + 452), HookFor(kBodyObjectAt));
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(world.image.Read<uint8_t>(kTop + k), 0xA5) << "byte " << k;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
