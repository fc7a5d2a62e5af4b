// The blink lights record in the car scene: its construction by the scene's
// set-up (the head, the mode defaults, the four pointers to the modes, the
// 54 parts named from their groups' tables, the call script), the reset's
// words, the group inits, the kind-4 set-up claiming a pool-A object through
// the real pools (and, with none free, leaving the record without one:
// absent to the copy of modes, the binding and the release), the release
// with and without a holder, the destructor that releases first and then
// destroys the parts last first, Delete by its flags, the binding and the
// copy of modes; one record ending at 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "blink_lights/blink_fixture.h"
#include "pool_claims.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace blink_fixture;
using cs::ExpectedCall;
namespace bl = blink_lights;
namespace fn = blink_lights_fn;

// The pool-A kind-4 object's own handlers (fakes of the car scene).
inline constexpr uint32_t kObjectSetUp = 0x820D6B48u;
inline constexpr uint32_t kObjectRelease = 0x820D6A20u;
inline constexpr uint32_t kTop = static_cast<uint32_t>(0x100000000ull - bl::kSize);

class Records : public ::testing::TestWithParam<ConstantSet> {
protected:
    explicit Records(uint32_t objects = 7) : blink_({.constants = GetParam(), .objects = objects}) {
        pool_claims::ResetForTesting();
    }

    uint32_t Word(uint32_t at) const { return blink_.Word(at); }
    uint64_t Doubleword(uint32_t at) const { return blink_.scene.image.Read<uint64_t>(at); }
    uint32_t ObjectState(uint32_t object) const { return Word(object + pool_b_head::kState); }
    uint32_t One() const { return blink_.scene.TitleWord(blink_lights_k::kOne); }

    // The state a reset leaves, whoever ran it: no owner, holder or bound
    // model; the mode defaults; the timers 0; the scene; the four pointers to
    // the modes; every part named from its own entry and unbound.
    void ExpectReset(uint32_t record, const std::string& what) const {
        for (uint32_t at : {bl::kOwner, bl::kHolder, bl::kBoundModel, bl::kBound})
            EXPECT_EQ(Word(record + at), 0u) << what << " +" << at;
        EXPECT_EQ(Word(record + bl::kModes + blink_modes::kEntryWord), 0u) << what;
        for (uint32_t e = 0; e < blink_modes::kEntryCount; ++e) {
            EXPECT_EQ(Word(record + bl::kModes + blink_modes::Mode(e)), 0u) << what << " entry " << e;
            for (uint32_t f : {blink_modes::A(e), blink_modes::B(e), blink_modes::C(e)})
                EXPECT_EQ(Word(record + bl::kModes + f), One()) << what << " entry " << e << " +" << f;
        }
        EXPECT_EQ(Doubleword(record + bl::kFrameTimer), 0u) << what;
        for (uint32_t e = 0; e < blink_block::kTimerCount; ++e)
            EXPECT_EQ(Doubleword(record + bl::Timer(e)), 0u) << what << " timer " << e;
        EXPECT_EQ(Word(record + bl::kScene), cs::kScene) << what;
        EXPECT_EQ(Word(record + bl::kBlockModes), record + bl::kModes) << what << ": the block's pointer";
        for (uint32_t g = 0; g < blink_block::kGroupCount; ++g) {
            EXPECT_EQ(Word(record + bl::Group(g)), record + bl::kModes) << what << ": group " << g << "'s pointer";
            for (uint32_t k = 0; k < blink_group::kPartCount; ++k) {
                const uint32_t part = BlinkScene::Part(record, g, k);
                EXPECT_EQ(TextAt(blink_.scene.image, part + kNameField), NameText(g, k)) << what << " " << g << "/" << k;
                EXPECT_EQ(Word(part + model_part::kModel), 0u) << what << " " << g << "/" << k << " unbound";
            }
        }
    }

    BlinkScene blink_;
};

// Every record the scene built: its head and its reset state.
TEST_P(Records, TheScenesRecordsAreConstructedResetAndNamedByGroup) {
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t record = BlinkScene::Record(n);
        EXPECT_EQ(Word(record + bl::kVtable), bl::kVtableWord) << n;
        EXPECT_EQ(Word(record + bl::kState), 0u) << n;
        EXPECT_EQ(Word(record + bl::kIndex), n) << "numbered in list order";
        EXPECT_EQ(Word(record + bl::kNode), cs::CarScene::ListB(kKind)) << "linked into the kind-4 list";
        ExpectReset(record, "record " + std::to_string(n));
    }
}

// The construction's calls as the record's description orders them: the
// list node, each group's 18 parts then its init, and the record's reset
// (the mode defaults, then the three inits again); the inits, the part
// constructions and the defaults faked.
TEST_P(Records, ConstructionCallsItsStepsInOrder) {
    const uint32_t record = BlinkScene::Record(2), list = 0x4AE00000u;
    blink_.Trace(fn::kListNode, &__imp__sub_82594050);
    blink_.Trace(fn::kConstructGroups, &__imp__sub_820DDCF8);
    blink_.Trace(fn::kReset, &__imp__sub_820DCA40);
    blink_.Trace(fn::kInitGroups, &__imp__sub_820DC8A8);
    for (uint32_t a : {fn::kPartConstruct, fn::kInitGroup[0], fn::kInitGroup[1], fn::kInitGroup[2], fn::kInitBlock52})
        blink_.Fake(a);
    const PPCContext out = blink_.Run(fn::kConstruct, record, list);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), record);

    const uint32_t block = record + bl::kBlock;
    std::vector<ExpectedCall> want;
    want.push_back(ExpectedCall{"list node", fn::kListNode}.R(3, record).R(4, list));
    want.push_back(ExpectedCall{"groups", fn::kConstructGroups}.R(3, block));
    for (uint32_t g = 0; g < 3; ++g) {
        for (uint32_t k = 0; k < 18; ++k)
            want.push_back(ExpectedCall{"part constructed", fn::kPartConstruct}.R(3, BlinkScene::Part(record, g, k)));
        want.push_back(ExpectedCall{"group init", fn::kInitGroup[g]}.R(3, record + bl::Group(g)));
    }
    want.push_back(ExpectedCall{"record reset", fn::kReset}.R(3, record));
    want.push_back(ExpectedCall{"mode defaults", fn::kInitBlock52}.R(3, record + bl::kModes));
    want.push_back(ExpectedCall{"groups init", fn::kInitGroups}.R(3, block));
    for (uint32_t g = 0; g < 3; ++g)
        want.push_back(ExpectedCall{"group init", fn::kInitGroup[g]}.R(3, record + bl::Group(g)));
    EXPECT_EQ(blink_.Log(want), "");
    EXPECT_EQ(Word(record + bl::kVtable), bl::kVtableWord);
    EXPECT_EQ(Word(record + bl::kState), 0u);
    EXPECT_EQ(Word(record + bl::kIndex), 0xFFFFFFFFu);
}

// Each group init: its word +0 = 0 (seen at the first part's reset), then
// part by part the reset and the name from the part's own entry of the
// group's table, read at the part (an entry changed by its part's reset
// shows).
TEST_P(Records, GroupInitsClearTheirPointerThenResetAndNameEachPartFromItsEntry) {
    const uint32_t record = BlinkScene::Record(0);
    for (uint32_t g = 0; g < 3; ++g) {
        blink_.scene.log.Clear();
        const uint32_t group = record + bl::Group(g);
        std::vector<uint32_t> pointer_at_reset;
        blink_.Fake(fn::kPartReset, [&, g](PPCContext& ctx, uint8_t*) {
            pointer_at_reset.push_back(Word(group));
            const uint32_t k = (static_cast<uint32_t>(ctx.r3) - BlinkScene::Part(record, g, 0)) / 240;
            blink_.Put(blink_lights_k::kNames[g] + 4 * k, 0x7E000000u + 0x100u * g + k);
        });
        blink_.Fake(fn::kPartSetName);
        blink_.Run(fn::kInitGroup[g], group);
        std::vector<ExpectedCall> want;
        for (uint32_t k = 0; k < 18; ++k) {
            const uint32_t part = BlinkScene::Part(record, g, k);
            want.push_back(ExpectedCall{"part reset", fn::kPartReset}.R(3, part));
            want.push_back(ExpectedCall{"part named", fn::kPartSetName}.R(3, part).R(4, 0x7E000000u + 0x100u * g + k));
        }
        EXPECT_EQ(blink_.Log(want), "") << "group " << g;
        ASSERT_EQ(pointer_at_reset.size(), 18u);
        EXPECT_EQ(pointer_at_reset.front(), 0u) << "group " << g << ": the init clears its pointer first";
        EXPECT_EQ(Word(group), 0u) << "group " << g << ": the init alone leaves it 0";
        WriteNameTables(blink_.scene.image);
    }
}

// The reset writes its own words and nothing else (the defaults and the
// groups' init faked): the owner, holder, bound model and flag, the scene,
// and the four pointers; the words between keep what they held.
TEST_P(Records, ResetWritesItsWordsOnly) {
    const uint32_t record = BlinkScene::Record(1);
    for (uint32_t o = bl::kOwner; o < bl::kSize; o += 4) blink_.Put(record + o, 0xC0DE0000u + o);
    for (uint32_t a : {fn::kInitBlock52, fn::kInitGroups}) blink_.Fake(a);
    const test_support::GuestImage before = blink_.scene.image.Clone();
    blink_.Run(fn::kReset, record);
    std::set<uint32_t> want;
    for (uint32_t at : {bl::kOwner, bl::kHolder, bl::kBoundModel, bl::kBound, bl::kScene, bl::kBlockModes,
                        bl::Group(0), bl::Group(1), bl::Group(2)})
        want.insert(record + at);
    std::set<uint32_t> changed;
    for (uint32_t byte : test_support::race::ChangedOffStack(before, blink_.scene.image, 256)) changed.insert(byte & ~3u);
    EXPECT_EQ(changed, want);
    EXPECT_EQ(blink_.Log({ExpectedCall{"mode defaults", fn::kInitBlock52}.R(3, record + bl::kModes),
                          ExpectedCall{"groups init", fn::kInitGroups}.R(3, record + bl::kBlock)}),
              "");
}

// A reset as built over a record in use: everything it owns back to the
// unclaimed state, the timers included.
TEST_P(Records, ResetOverAUsedRecordRestoresTheUnclaimedState) {
    const uint32_t record = BlinkScene::Record(1);
    for (uint32_t o = bl::kOwner; o < bl::kBlock; o += 4) blink_.Put(record + o, 0xC0DE0000u + o);
    for (uint32_t at = bl::kFrameTimer; at < bl::Group(0); at += 4) blink_.Put(record + at, 0x7FFFFFFFu);
    for (uint32_t at : {bl::kBoundModel, bl::kBound, bl::kScene}) blink_.Put(record + at, 0xC0DE0000u + at);
    for (uint32_t g = 0; g < 3; ++g)
        for (uint32_t k = 0; k < 18; ++k) blink_.Put(BlinkScene::Part(record, g, k) + model_part::kModel, 0x4B000000u);
    blink_.Run(fn::kReset, record);
    ExpectReset(record, "after the reset");
}

TEST_P(Records, SetUpCopiesTheModesClaimsAHolderThatFollowsTheBody) {
    const uint32_t record = BlinkScene::Record(0), modes = blink_.Modes(0);
    const uint32_t body = 0x4AD00000u, body_object = 0x4AD10000u;
    blink_.Put(body + blink_owner::kObject, body_object);
    blink_.Put(record + bl::kOwner, body);
    blink_.Trace(fn::kClaimA, &__imp__sub_820C42C8);
    blink_.Trace(fn::kCallClaimedA, &__imp__sub_820C4338);
    const PPCContext out = blink_.Run(fn::kSetUpB4, record, modes);
    for (uint32_t o = 0; o < 52; o += 4) EXPECT_EQ(Word(record + bl::kModes + o), Word(modes + o)) << "+" << 32 + o;
    EXPECT_EQ(Word(record + bl::kBlockModes), record + bl::kModes) << "the copy ends before the block";
    EXPECT_EQ(Word(record + bl::kHolder), BlinkScene::Object(0));
    EXPECT_EQ(Word(BlinkScene::Object(0) + blink_holder::kFollows), body_object) << "the lamps follow the body";
    EXPECT_EQ(ObjectState(BlinkScene::Object(0)), 3u);
    EXPECT_EQ(
        blink_.Log({ExpectedCall{"claim", fn::kClaimA}.R(3, cs::kPoolA).R(4, 4),
                    ExpectedCall{"holder set-up", fn::kCallClaimedA}.R(3, cs::kPoolA).R(4, 4).R(5, 0).R(6, record + 32),
                    ExpectedCall{"the holder's own set-up", kObjectSetUp}.R(3, BlinkScene::Object(0)).R(4, record + 32)}),
        "");
    EXPECT_EQ(static_cast<uint32_t>(out.r3), BlinkScene::Object(0)) << "the set-up's answer";
}

TEST_P(Records, EachRecordClaimsAHolderOfItsOwn) {
    const uint32_t first = BlinkScene::Record(0), second = BlinkScene::Record(1);
    blink_.Run(fn::kSetUpB4, first, blink_.Modes(0));
    blink_.Run(fn::kSetUpB4, second, blink_.Modes(1));
    EXPECT_EQ(Word(first + bl::kHolder), BlinkScene::Object(0));
    EXPECT_EQ(Word(second + bl::kHolder), BlinkScene::Object(1));
}

class Exhausted : public Records {
protected:
    Exhausted() : Records(1) {}
};

// No free object: +28 stays 0, one error line for all refusals, nothing of
// another record's changes (the other car's holder keeps its body and its
// modes); the record is then absent: new modes reach only the record, the
// binding answers 1 without binding, the release only resets.
TEST_P(Exhausted, ARecordWithoutAHolderLeavesTheOthersAloneAndIsAbsent) {
    test_support::LogFileCapture lines;
    const uint32_t first = BlinkScene::Record(0), record = BlinkScene::Record(1), again = BlinkScene::Record(2);
    blink_.Run(fn::kSetUpB4, first, blink_.Modes(0));
    ASSERT_EQ(Word(first + bl::kHolder), BlinkScene::Object(0));
    const uint32_t modes = blink_.Modes(1);
    blink_.Put(record + bl::kOwner, 0x4AD00000u);
    blink_.Put(0x4AD00000u + blink_owner::kObject, 0x4AD10000u);
    const test_support::GuestImage before = blink_.scene.image.Clone();
    const PPCContext out = blink_.Run(fn::kSetUpB4, record, modes);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), 0u);
    EXPECT_EQ(Word(record + bl::kHolder), 0u);
    for (uint32_t address : test_support::race::ChangedOffStack(before, blink_.scene.image, 8000))
        EXPECT_LT(address - (record + bl::kModes), 52u)
            << "changed outside the record's modes: 0x" << std::hex << address;
    blink_.Run(fn::kSetUpB4, again, blink_.Modes(2));
    EXPECT_EQ(Word(again + bl::kHolder), 0u);
    const std::string text = lines.Text();
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::SetUpB4: pool A has no free object of kind 4"), 1u) << text;

    blink_.scene.log.Clear();
    for (uint32_t a : {fn::kKindIsNot2, fn::kCopyToHolder, fn::kSetEntryWords144, fn::kBindGroups, fn::kCallA, fn::kReset})
        blink_.Fake(a);
    const uint32_t next = blink_.Modes(3);
    const test_support::GuestImage before_copy = blink_.scene.image.Clone();
    blink_.Run(fn::kCopyModes, record, next);
    for (uint32_t o = 0; o < 52; o += 4) EXPECT_EQ(Word(record + bl::kModes + o), Word(next + o)) << "+" << 32 + o;
    for (uint32_t address : test_support::race::ChangedOffStack(before_copy, blink_.scene.image, 8000))
        EXPECT_LT(address - (record + bl::kModes), 52u) << "the copy wrote 0x" << std::hex << address;
    EXPECT_EQ(static_cast<uint32_t>(blink_.Run(fn::kBind, record).r3), 1u) << "answers bound";
    EXPECT_EQ(Word(record + bl::kBound), 0u) << "but is not bound";
    EXPECT_EQ(Word(record + bl::kBoundModel), 0u);
    blink_.Run(fn::kOnClaimedB4, record);
    EXPECT_EQ(blink_.Log({ExpectedCall{"the release's reset", fn::kReset}.R(3, record)}), "")
        << "no copy to a holder, no bind, no pool-A release";
}

TEST_P(Records, ReleaseGivesTheHolderBackThenResets) {
    const uint32_t record = BlinkScene::Record(0);
    blink_.Run(fn::kSetUpB4, record, blink_.Modes(0));
    blink_.scene.log.Clear();
    blink_.Trace(fn::kReset, &__imp__sub_820DCA40);
    blink_.Run(fn::kOnClaimedB4, record);
    EXPECT_EQ(blink_.Log({ExpectedCall{"the holder's release", kObjectRelease}.R(3, BlinkScene::Object(0)),
                          ExpectedCall{"the reset", fn::kReset}.R(3, record)}),
              "");
    EXPECT_EQ(ObjectState(BlinkScene::Object(0)), 0u);
    ExpectReset(record, "after the release");
}

TEST_P(Records, ReleaseHandsCallATheHoldersOwnIndex) {
    const uint32_t record = BlinkScene::Record(0), object = BlinkScene::Object(4);
    blink_.Put(record + bl::kHolder, object);
    blink_.Put(object + blink_holder::kIndex, 0x0000A5C3u);  // an index CallA would not find: its call is faked
    blink_.Fake(fn::kCallA);
    blink_.Fake(fn::kReset);
    blink_.Run(fn::kOnClaimedB4, record);
    EXPECT_EQ(blink_.Log({ExpectedCall{"release", fn::kCallA}.R(3, cs::kPoolA).R(4, 4).R(5, 0x0000A5C3u),
                          ExpectedCall{"the reset", fn::kReset}.R(3, record)}),
              "");
}

// The destructor: the release handler first under the record's table (it
// gives the holder back), then the 54 parts destroyed from group 2's part
// 17 to group 0's part 0, then the list node under the base's table.
TEST_P(Records, DestructorReleasesThenDestroysThePartsLastFirst) {
    const uint32_t record = BlinkScene::Record(0);
    blink_.Run(fn::kSetUpB4, record, blink_.Modes(0));
    blink_.Put(record + bl::kVtable, 0x12345678u);
    blink_.scene.log.Clear();
    std::vector<uint32_t> tables;
    auto table = [&](PPCContext&, uint8_t*) { tables.push_back(Word(record)); };
    blink_.Trace(fn::kOnClaimedB4, &__imp__sub_820DCB20);
    blink_.Fake(fn::kReset);
    blink_.Fake(fn::kEmptyDestructor, table);
    blink_.Fake(fn::kListNodeDestruct, table);
    blink_.Run(fn::kDestruct, record);
    std::vector<ExpectedCall> want;
    want.push_back(ExpectedCall{"release handler", fn::kOnClaimedB4}.R(3, record));
    want.push_back(ExpectedCall{"the holder's release", kObjectRelease}.R(3, BlinkScene::Object(0)));
    want.push_back(ExpectedCall{"the reset", fn::kReset}.R(3, record));
    for (uint32_t g = 3; g-- > 0;)
        for (uint32_t k = 18; k-- > 0;)
            want.push_back(ExpectedCall{"part destroyed", fn::kEmptyDestructor}.R(3, BlinkScene::Part(record, g, k)));
    want.push_back(ExpectedCall{"list node", fn::kListNodeDestruct}.R(3, record));
    EXPECT_EQ(blink_.Log(want), "");
    ASSERT_EQ(tables.size(), 55u);
    EXPECT_EQ(tables.front(), bl::kVtableWord);
    EXPECT_EQ(tables[53], bl::kVtableWord);
    EXPECT_EQ(tables.back(), 0x82004F90u) << "the pool object base's";
    EXPECT_EQ(ObjectState(BlinkScene::Object(0)), 0u) << "given back";
}

struct DeleteCase {
    uint32_t flags;
    bool frees;
};

class Deletes : public ::testing::TestWithParam<DeleteCase> {
protected:
    BlinkScene blink_;
};

TEST_P(Deletes, DestroysAndFreesByBitZero) {
    const uint32_t record = BlinkScene::Record(0);
    blink_.Fake(fn::kDestruct);
    blink_.Fake(fn::kFree);
    const PPCContext out = blink_.Run(fn::kDelete, record, GetParam().flags);
    std::vector<ExpectedCall> want{ExpectedCall{"destructor", fn::kDestruct}.R(3, record)};
    if (GetParam().frees) want.push_back(ExpectedCall{"free", fn::kFree}.R(3, record));
    EXPECT_EQ(blink_.Log(want), "");
    EXPECT_EQ(static_cast<uint32_t>(out.r3), record);
}

INSTANTIATE_TEST_SUITE_P(Flags, Deletes,
                         ::testing::Values(DeleteCase{0, false}, DeleteCase{1, true}, DeleteCase{2, false},
                                           DeleteCase{0xFFFFFFFFu, true}),
                         [](const auto& info) { return "Flags" + std::to_string(info.param.flags & 0xFu); });

// The copy of new modes: into the record, then the holder's copy with the
// same source.
TEST_P(Records, CopyModesCopiesIntoTheRecordThenHandsTheSourceToTheHolder) {
    const uint32_t record = BlinkScene::Record(0), holder = BlinkScene::Object(2), modes = blink_.Modes(5);
    blink_.Put(record + bl::kHolder, holder);
    std::vector<uint32_t> seen;
    blink_.Fake(fn::kCopyToHolder, [&](PPCContext&, uint8_t*) {
        for (uint32_t o = 0; o < 52; o += 4) seen.push_back(Word(record + bl::kModes + o));
    });
    blink_.Run(fn::kCopyModes, record, modes);
    EXPECT_EQ(blink_.Log({ExpectedCall{"holder's copy", fn::kCopyToHolder}.R(3, holder).R(4, modes)}), "");
    ASSERT_EQ(seen.size(), 13u);
    for (uint32_t i = 0; i < 13; ++i) EXPECT_EQ(seen[i], Word(modes + 4 * i)) << "copied before the holder's";
    EXPECT_EQ(Word(record + bl::kBlockModes), record + bl::kModes);
}

// The binding as built against a stand-in engine model at the holder's
// +112 that names two of every three lamps: the entry word sent to every
// part, the model's +48 = the scene + 364, then group by group, part by
// part, the bind and the entry value ONE with the part's model and node
// (a lamp the model does not name hands on model 0).
TEST_P(Records, BindBindsTheGroupsToTheHoldersModel) {
    const uint32_t record = BlinkScene::Record(1), model = cs::CarScene::EngineModel(0), holder = model - 112;
    cs::EngineModelLayout layout;
    std::vector<bool> named;
    for (uint32_t g = 0; g < 3; ++g)
        for (uint32_t k = 0; k < 18; ++k) {
            named.push_back((g * 18 + k) % 3 != 2);
            if (named.back()) layout.parts.push_back(NameText(g, k));
        }
    for (int32_t i = 0; i < static_cast<int32_t>(layout.parts.size()); ++i) layout.nodes.push_back(i);
    blink_.scene.PlaceEngineModel(0, layout);
    blink_.Put(holder + blink_holder::kState, 0);
    blink_.Put(record + bl::kHolder, holder);
    blink_.Put(record + bl::kModes + blink_modes::kEntryWord, 0x5EED0001u);
    blink_.Fake(fn::kKindIsNot2, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = Word(static_cast<uint32_t>(ctx.r3) + blink_holder::kState) != blink_holder::kNotReady;
    });
    blink_.Fake(fn::kSetEntryWords144);
    blink_.Fake(fn::kSetEntryValueAndWord);
    blink_.Trace(fn::kBindGroups, &__imp__sub_820DC900);
    blink_.Trace(fn::kBindGroup, &__imp__sub_820DC850);
    blink_.Trace(fn::kBindToNode, &__imp__sub_820CEB30);
    const PPCContext out = blink_.Run(fn::kBind, record);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), 1u);
    EXPECT_EQ(Word(record + bl::kBound), 1u);
    EXPECT_EQ(Word(record + bl::kBoundModel), model);
    EXPECT_EQ(Word(model + blink_model::kSceneWord), cs::kScene + 364);

    const uint64_t one = std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(One())));
    std::vector<ExpectedCall> want;
    want.push_back(ExpectedCall{"ready check", fn::kKindIsNot2}.R(3, holder));
    want.push_back(ExpectedCall{"entry word", fn::kSetEntryWords144}.R(3, model).R(4, 0x5EED0001u).R(5, 0xFFFFFFFFu));
    want.push_back(ExpectedCall{"groups", fn::kBindGroups}.R(3, record + bl::kBlock).R(4, model));
    for (uint32_t g = 0; g < 3; ++g) {
        want.push_back(ExpectedCall{"group", fn::kBindGroup}.R(3, record + bl::Group(g)).R(4, model));
        for (uint32_t k = 0; k < 18; ++k) {
            const uint32_t part = BlinkScene::Part(record, g, k);
            const std::string at = std::to_string(g) + "/" + std::to_string(k);
            EXPECT_EQ(Word(part + model_part::kModel), named[g * 18 + k] ? model : 0u) << at;
            want.push_back(ExpectedCall{"bind " + at, fn::kBindToNode}.R(3, part).R(4, model));
            want.push_back(ExpectedCall{"value " + at, fn::kSetEntryValueAndWord}
                               .R(3, Word(part + model_part::kModel))
                               .R(4, Word(part + model_part::kPartIndex))
                               .F(1, one));
        }
    }
    EXPECT_EQ(blink_.Log(want), "");
}

struct BindCase {
    const char* name;
    uint32_t bound;         // +13156 before
    uint32_t holder_state;  // the holder's +100
    uint32_t answer;
    bool checks;            // the ready check is called
};

class Binds : public ::testing::TestWithParam<BindCase> {
protected:
    BlinkScene blink_;
};

// A bound record answers 1 and calls nothing; a holder whose model is not
// ready (+100 = 2) gives 0 after the check alone, the record left unbound.
TEST_P(Binds, AnswersWithoutBinding) {
    const BindCase& c = GetParam();
    const uint32_t record = BlinkScene::Record(0), holder = BlinkScene::Object(3);
    blink_.Put(record + bl::kHolder, holder);
    blink_.Put(record + bl::kBound, c.bound);
    blink_.Put(holder + blink_holder::kState, c.holder_state);
    blink_.Put(holder + blink_holder::kModel + blink_model::kSceneWord, 0xC0DE0030u);
    blink_.Fake(fn::kKindIsNot2, [&blink = blink_](PPCContext& ctx, uint8_t*) {
        ctx.r3 = blink.Word(static_cast<uint32_t>(ctx.r3) + blink_holder::kState) != blink_holder::kNotReady;
    });
    for (uint32_t a : {fn::kSetEntryWords144, fn::kBindGroups}) blink_.Fake(a);
    const PPCContext out = blink_.Run(fn::kBind, record);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), c.answer);
    std::vector<ExpectedCall> want;
    if (c.checks) want.push_back(ExpectedCall{"ready check", fn::kKindIsNot2}.R(3, holder));
    EXPECT_EQ(blink_.Log(want), "");
    EXPECT_EQ(blink_.Word(record + bl::kBound), c.bound);
    EXPECT_EQ(blink_.Word(record + bl::kBoundModel), 0u);
    EXPECT_EQ(blink_.Word(holder + blink_holder::kModel + blink_model::kSceneWord), 0xC0DE0030u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Binds,
                         ::testing::Values(BindCase{"SecondBind", 1, 0, 1, false},
                                           BindCase{"SecondBindWhileNotReady", 1, 2, 1, false},
                                           BindCase{"HolderNotReady", 0, 2, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record whose last byte is the window's last: constructed, set up with
// a holder and bound, every word where the guest's 32-bit arithmetic puts
// it.
TEST(RecordAtTheTop, ConstructsAndSetsUpInsideTheWindow) {
    BlinkScene blink;
    const uint32_t list = 0x4AE00000u;
    blink.Fake(fn::kListNode);
    blink.Fake(fn::kListNodeDestruct);
    blink.Run(fn::kConstruct, kTop, list);
    EXPECT_EQ(blink.Word(kTop + bl::kVtable), bl::kVtableWord);
    for (uint32_t g = 0; g < 3; ++g) EXPECT_EQ(blink.Word(kTop + bl::Group(g)), kTop + bl::kModes) << g;
    EXPECT_EQ(TextAt(blink.scene.image, BlinkScene::Part(kTop, 2, 17) + kNameField), NameText(2, 17));
    EXPECT_EQ(blink.Word(kTop + bl::kScene), cs::kScene);
    blink.Run(fn::kSetUpB4, kTop, blink.Modes(0));
    EXPECT_EQ(blink.Word(kTop + bl::kHolder), BlinkScene::Object(0));
    blink.Fake(fn::kKindIsNot2, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    for (uint32_t a : {fn::kSetEntryWords144, fn::kBindGroups}) blink.Fake(a);
    EXPECT_EQ(static_cast<uint32_t>(blink.Run(fn::kBind, kTop).r3), 1u);
    EXPECT_EQ(blink.Word(kTop + bl::kBoundModel), BlinkScene::Object(0) + 112);
    EXPECT_EQ(blink.Word(kTop + bl::kBound), 1u);
    blink.Run(fn::kDestruct, kTop);
    EXPECT_EQ(blink.Word(kTop + bl::kVtable), bl::kBaseVtable);
    EXPECT_EQ(blink.Word(kTop + bl::kHolder), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sets, Records, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(Sets, Exhausted, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
