// The part groups record's draw steps and the one-time preparation in the
// car scene: DrawStepA's wait and latch, DrawStepB's head, its one pass per
// claim and its calls on the object; the preparation's order (the B or C
// pair given A's placement values after both A groups are prepared, by the
// scene's mode at that moment); the type-A preparation's binds, bone list,
// size rows, placement size and bake; the B, C and D preparations' bakes,
// D's entry values, entry words and skin value; a record without an object;
// and a record ending at 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "part_groups/engine_fakes.h"
#include "part_groups/part_groups_fixture.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;
using cs::ExpectedCall;

// Guest addresses of the routines under test and the two helpers of the A preparation. A routine
// is run in its own tests and faked in the tests one level up, so PrepareGroups is checked by the
// arguments it hands on, not by what the preparations do with them.
inline constexpr uint32_t kFill = 0x820E6F28u;
inline constexpr uint32_t kPlacement = 0x820E7010u;
inline constexpr uint32_t kPrepareA = 0x820E7598u;
inline constexpr uint32_t kPrepareB = 0x820E79C8u;
inline constexpr uint32_t kPrepareC = 0x820E7CA0u;
inline constexpr uint32_t kPrepareD = 0x820E8028u;
// Zero selects the B pair, any other value the C pair. PrepareGroups reads it after both A groups
// are done.
inline constexpr uint32_t kSceneMode = cs::kScene + 4;
// Addresses of floats in the title's data, not values. The expectations read them through
// TitleFloat, so they hold under whichever constant set the scene was built with.
inline constexpr uint32_t kOne = 0x82000A30u, kSkinFactor = 0x82006634u;

// The block's head words and the groups' first words (from the group).
inline constexpr uint32_t kHeadOwner = 0, kHeadLink = 4, kHeadLink2 = 8, kHeadParams = 12;
// One model address per type. The second group of a pair gets the same address plus 464, so the
// head holds three words for four pairs, and B and C share one.
inline constexpr uint32_t kHeadModelA = 16, kHeadModelBC = 20, kHeadModelD = 24;
inline constexpr uint32_t kSource0 = 0, kSource1 = 4, kGroupParams = 8;
// The placement helper receives the addresses of these two words, and PrepareGroups then copies
// them to offsets 16 and 20 of the matching B or C group.
inline constexpr uint32_t kPlacementX = 352, kPlacementY = 356;  // A's
// B and C receive both words from A. D works out its skin value itself, in draw mode 0.
inline constexpr uint32_t kSkinValue = 16, kSpread = 20;         // B's, C's and D's

// The scene with the engine's calls faked (part_groups/engine_fakes.h).
class Preparation : public EngineScene {
public:
    // Mode 1 picks the C pair. Tests that need the B pair pass 0.
    explicit Preparation(ConstantSet set, uint32_t mode = 1)
        : EngineScene({.constants = set, .records = 2, .objects = 2, .mode = mode}) {}

    // The bake of node j with `bones` bones from the lists at bone_list and
    // value_list, the frame's words read from the job's call.
    std::vector<ExpectedCall> BakeScript(uint32_t model, uint32_t j, uint32_t bone_list, uint32_t value_list,
                                         uint32_t bones, uint32_t first_page) const {
        // The sizes and addresses here follow the engine fakes: a size depends on the node, and
        // every allocation moves 0x10000 on. first_page counts the allocations made earlier in the
        // run, two per bake, so a third bake has first_page 4 and its buffers at 0x4D440000 and
        // 0x4D450000.
        const uint32_t s1 = 0x100u + j, s2 = 0x200u + j;
        const uint32_t p1 = 0x4D400000u + 0x10000u * first_page, p2 = p1 + 0x10000u;
        // The order matters: both sizes come before the allocations, the skin run fills the two
        // buffers, each is copied to its target, and the frees come last because the copies still
        // read from the buffers. With bone_list 0 the list addresses in r6 and r7 go unchecked,
        // and the caller compares the lists' contents through the recorded jobs instead.
        return {
            ExpectedCall{"size 1", kPartWord268}.R(3, model).R(4, j),
            ExpectedCall{"size 2", kPartWord284}.R(3, model).R(4, j),
            ExpectedCall{"pages 1", kAllocPages}.R(4, s1),
            ExpectedCall{"pages 2", kAllocPages}.R(4, s2),
            bone_list != 0
                ? ExpectedCall{"job", kPrepareSkinJob}.R(3, model).R(5, j).R(6, bone_list).R(7, value_list).R(8, bones)
                : ExpectedCall{"job", kPrepareSkinJob}.R(3, model).R(5, j).R(8, bones),
            ExpectedCall{"skin", kRunPart}.R(3, model).R(5, p1).R(6, p2),
            ExpectedCall{"target 1", kPartWord388}.R(3, model).R(4, j),
            ExpectedCall{"copy 1", kMemcpy}.R(3, 0x4D100000u + j).R(4, p1).R(5, s1),
            ExpectedCall{"target 2", kPartWord392}.R(3, model).R(4, j),
            ExpectedCall{"copy 2", kMemcpy}.R(3, 0x4D200000u + j).R(4, p2).R(5, s2),
            ExpectedCall{"free 1", kFreePages},
            ExpectedCall{"free 2", kFreePages},
        };
    }
};

// Part k lies at group + first + kPartSize * k, where first is 368 in an A group and 32 in the
// others. Every preparation binds all its parts to the one model before any other logged call.
std::vector<ExpectedCall> Binds(uint32_t group, uint32_t first, uint32_t parts, uint32_t model) {
    std::vector<ExpectedCall> calls;
    for (uint32_t k = 0; k < parts; ++k)
        calls.push_back(ExpectedCall{"bind", kBindToNode}.R(3, group + first + kPartSize * k).R(4, model));
    return calls;
}
void Append(std::vector<ExpectedCall>& to, const std::vector<ExpectedCall>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Each case runs under both sets, so a value written as a literal in the code under test, instead
// of being read from the title's data, shows up in one of them.
const auto kSets = ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled);
std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

// ---------------------------------------------------------------------------
// DrawStepA.
struct StepACase {
    const char* name;
    uint32_t latch;
    bool object;
    uint32_t ready;  // UpdatePart2324's answer
    uint32_t result;
    // Whether UpdatePart2324 may be called at all. The log comparison fails on an extra call as
    // well as on a missing one.
    bool asks;
    uint32_t latch_after;
};
class StepA : public ::testing::TestWithParam<std::tuple<ConstantSet, StepACase>> {};

TEST_P(StepA, WaitsForTheObjectOnce) {
    const StepACase c = std::get<1>(GetParam());
    Preparation s(std::get<0>(GetParam()));
    const uint32_t record = PartGroupsScene::Record(1), object = PartGroupsScene::Object(1);
    s.Put(record + kReadyLatch, c.latch);
    s.Put(record + kObjectWord, c.object ? object : 0);
    // The fake answers with the case's value. 0x40 shows that any nonzero answer counts as ready,
    // while the step's own result and the latch are still exactly 1.
    s.Fake(kUpdatePart2324, [&](PPCContext& ctx, uint8_t*) { ctx.r3 = c.ready; });
    EXPECT_EQ(static_cast<uint32_t>(s.Run(kDrawStepA, record).r3), c.result);
    EXPECT_EQ(s.Word(record + kReadyLatch), c.latch_after);
    std::vector<ExpectedCall> want;
    if (c.asks) want.push_back(ExpectedCall{"ready?", kUpdatePart2324}.R(3, object));
    EXPECT_EQ(s.Log(want), "");
}

// The first case sets the latch to 0x80000000 and lets the object answer 0: a latch tested as
// signed or against 1 would ask the object and return 0. It must also keep its value, not be
// rewritten to 1. Without an object the step returns 1 but leaves the latch at 0, so an object
// that arrives later is still asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepA,
    ::testing::Combine(kSets, ::testing::Values(StepACase{"ReadyLatchAnswersAtOnce", 0x80000000u, true, 0, 1, false,
                                                          0x80000000u},
                                                StepACase{"ObjectNotReady", 0, true, 0, 0, true, 0},
                                                StepACase{"ObjectReadySetsTheLatch", 0, true, 0x40, 1, true, 1},
                                                StepACase{"NoObjectIsAbsentAndReady", 0, false, 0, 1, false, 0})),
    [](const auto& info) { return std::string(std::get<1>(info.param).name) + SetName(std::get<0>(info.param)); });

// ---------------------------------------------------------------------------
// DrawStepB.
class StepB : public ::testing::TestWithParam<std::tuple<ConstantSet, bool>> {};

// PrepareGroups is faked, so this covers just the step's own work: the head words, the latch and
// the three calls.
TEST_P(StepB, FillsTheHeadPreparesOnceAndHandsTheParametersOn) {
    const bool with_owner = std::get<1>(GetParam());
    Preparation s(std::get<0>(GetParam()));
    const uint32_t record = PartGroupsScene::Record(0), object = PartGroupsScene::Object(1);
    const uint32_t block = record + kBlock, owner = 0x4AE00000u;
    s.Put(record + kObjectWord, object);
    s.Put(record + kOwnerWord, with_owner ? owner : 0);
    s.Put(record + kLinkWord, 0x4AD00010u);
    s.Put(record + kLink2Word, 0x4AD00020u);
    // Marker values tell a word that was left alone from one that was written with zero.
    for (uint32_t o : {kHeadOwner, kHeadLink, kHeadLink2}) s.Put(block + o, 0xEE000000u + o);
    s.Put(record + kDoneLatch, 0);
    s.Fake(kPrepareGroups);
    s.Fake(kCopyParams156);
    s.Fake(kUpdatePart2336);
    s.Run(kDrawStepB, record);
    // The owner and the links exclude each other. With an owner its word is written and both links
    // keep their markers; without one the links are written and the owner word keeps its marker,
    // not zero.
    EXPECT_EQ(s.Word(block + kHeadOwner), with_owner ? owner : 0xEE000000u);
    EXPECT_EQ(s.Word(block + kHeadLink), with_owner ? 0xEE000004u : 0x4AD00010u);
    EXPECT_EQ(s.Word(block + kHeadLink2), with_owner ? 0xEE000008u : 0x4AD00020u);
    // The head holds the address of the record's parameters, not a copy, and the same address goes
    // to the object in the copy call.
    EXPECT_EQ(s.Word(block + kHeadParams), record + kParams);
    EXPECT_EQ(s.Word(block + kHeadModelA), object + 240);
    EXPECT_EQ(s.Word(block + kHeadModelBC), object + 1216);
    EXPECT_EQ(s.Word(block + kHeadModelD), object + 2336);
    EXPECT_EQ(s.Word(record + kDoneLatch), 1u);
    // The preparation gets the block, the other two calls get the object. The groups are prepared
    // before the object receives the parameters, and the object is updated after that.
    const std::vector<ExpectedCall> once = {
        ExpectedCall{"prepare", kPrepareGroups}.R(3, block),
        ExpectedCall{"copy", kCopyParams156}.R(3, object).R(4, record + kParams),
        ExpectedCall{"update", kUpdatePart2336}.R(3, object),
    };
    EXPECT_EQ(s.Log(once), "");
    // A second call does nothing at all.
    const test_support::GuestImage before = s.scene.image.Clone();
    s.Run(kDrawStepB, record);
    // The log still holds the first run's calls, so matching the same three entries shows that the
    // second run added none.
    EXPECT_EQ(s.Log(once), "");
    EXPECT_TRUE(test_support::race::ChangedOffStack(before, s.scene.image).empty());
}

// The whole image outside the stack must stay as it was. That covers the done latch, which stays
// 0, so the record still counts as unprepared, and the head, which is not filled in part.
TEST_P(StepB, ARecordWithoutAnObjectPreparesNothing) {
    Preparation s(std::get<0>(GetParam()));
    const uint32_t record = PartGroupsScene::Record(1);
    s.Put(record + kObjectWord, 0);
    s.Put(record + kOwnerWord, std::get<1>(GetParam()) ? 0x4AE00000u : 0);
    s.Put(record + kDoneLatch, 0);
    s.Fake(kPrepareGroups);
    s.Fake(kCopyParams156);
    s.Fake(kUpdatePart2336);
    const test_support::GuestImage before = s.scene.image.Clone();
    s.Run(kDrawStepB, record);
    EXPECT_EQ(s.Log({}), "");
    EXPECT_TRUE(test_support::race::ChangedOffStack(before, s.scene.image).empty());
}

INSTANTIATE_TEST_SUITE_P(Owners, StepB, ::testing::Combine(kSets, ::testing::Bool()), [](const auto& info) {
    return (std::get<1>(info.param) ? std::string("WithOwner") : std::string("WithoutOwner")) +
           SetName(std::get<0>(info.param));
});

// ---------------------------------------------------------------------------
// PrepareGroups: the order, the sources and the copied placement values.
struct GroupsCase {
    const char* name;
    bool owner;
    uint32_t mode;
};
class GroupOrder : public ::testing::TestWithParam<std::tuple<ConstantSet, GroupsCase>> {};

// The four preparations are faked, which leaves the order of the calls, the choice of pair and the
// words written into each group before its call.
TEST_P(GroupOrder, PreparesAThenBOrCWithTheNewPlacementValuesThenD) {
    const GroupsCase c = std::get<1>(GetParam());
    Preparation s(std::get<0>(GetParam()), c.mode);
    const uint32_t record = PartGroupsScene::Record(0), block = record + kBlock;
    const uint32_t owner = 0x4AE00000u, owner_object = 0x4AE10000u;
    const uint32_t params = record + kParams;
    s.Put(block + kHeadOwner, c.owner ? owner : 0);
    s.Put(owner + 24, owner_object);
    // The links are set in the owner cases too, with addresses that differ from the owner's, so
    // those cases show that an owner takes precedence.
    s.Put(block + kHeadLink, 0x4AD00010u);
    s.Put(block + kHeadLink2, 0x4AD00020u);
    s.Put(block + kHeadParams, params);
    s.Put(block + kHeadModelA, 0x4B000000u);
    s.Put(block + kHeadModelBC, 0x4B100000u);
    s.Put(block + kHeadModelD, 0x4B200000u);
    // The links are used crosswise: the second link becomes source 0 and the first becomes source
    // 1. With an owner both come from the object at owner + 24: 0x4AE10000 gives 0x4AE11B40 for
    // source 0 and 0x4AE10020 for source 1.
    const uint32_t source0 = c.owner ? owner_object + 6976 : 0x4AD00020u;
    const uint32_t source1 = c.owner ? owner_object + 32 : 0x4AD00010u;
    // The A preparations write placement values of their own; the old
    // values in A must not reach B or C.
    for (uint32_t g : {kA, kA2}) {
        s.Put(PartGroupsScene::Group(record, g) + kPlacementX, 0x0BAD0000u + g);
        s.Put(PartGroupsScene::Group(record, g) + kPlacementY, 0x0BAD0100u + g);
    }
    // The scene's mode changes while the A groups are prepared: the mode
    // read after them decides.
    s.Fake(kPrepareA, [&s, &c](PPCContext& ctx, uint8_t*) {
        const uint32_t group = static_cast<uint32_t>(ctx.r3);
        // The low half of the group's address goes into the value, so A and A' write different
        // words and a copy taken from the wrong one of the two is caught.
        s.Put(group + kPlacementX, 0x3F000000u + group % 0x10000u);
        s.Put(group + kPlacementY, 0x3E000000u + group % 0x10000u);
        s.Put(kSceneMode, c.mode);
    });
    // This replaces the mode given to the constructor with one that picks the other pair: 0
    // becomes 1, and 1 or 2 becomes 0. The fake above restores the case's mode, so a mode read too
    // early prepares the wrong pair.
    s.Put(kSceneMode, c.mode == 0 ? 1u : 0u);
    s.Fake(kPrepareB);
    s.Fake(kPrepareC);
    s.Fake(kPrepareD);
    // Taken after all setup, so later differences come from the run alone.
    const test_support::GuestImage fresh = s.scene.image.Clone();
    s.Run(kPrepareGroups, block);
    const uint32_t a = PartGroupsScene::Group(record, kA), a2 = PartGroupsScene::Group(record, kA2);
    const uint32_t first = PartGroupsScene::Group(record, c.mode != 0 ? kC : kB);
    const uint32_t second = PartGroupsScene::Group(record, c.mode != 0 ? kC2 : kB2);
    const uint32_t prepare = c.mode != 0 ? kPrepareC : kPrepareB;
    const uint32_t d = PartGroupsScene::Group(record, kD), d2 = PartGroupsScene::Group(record, kD2);
    EXPECT_EQ(s.Log({
                  ExpectedCall{"A", kPrepareA}.R(3, a).R(4, 0x4B000000u),
                  ExpectedCall{"A'", kPrepareA}.R(3, a2).R(4, 0x4B000000u + 464),
                  ExpectedCall{"B or C", prepare}.R(3, first).R(4, 0x4B100000u),
                  ExpectedCall{"B' or C'", prepare}.R(3, second).R(4, 0x4B100000u + 464),
                  ExpectedCall{"D", kPrepareD}.R(3, d).R(4, 0x4B200000u),
                  ExpectedCall{"D'", kPrepareD}.R(3, d2).R(4, 0x4B200000u + 464),
              }),
              "");
    for (uint32_t g : {a, a2, d, d2}) {
        EXPECT_EQ(s.Word(g + kSource0), source0);
        EXPECT_EQ(s.Word(g + kSource1), source1);
        EXPECT_EQ(s.Word(g + kGroupParams), params);
    }
    for (uint32_t g : {first, second}) {
        EXPECT_EQ(s.Word(g + kSource0), source0);
        EXPECT_EQ(s.Word(g + kGroupParams), params);
    }
    // The copy goes by side: the first group of the chosen pair takes A's two values, the second
    // takes those of A'.
    EXPECT_EQ(s.Word(first + kSkinValue), 0x3F000000u + a % 0x10000u);
    EXPECT_EQ(s.Word(first + kSpread), 0x3E000000u + a % 0x10000u);
    EXPECT_EQ(s.Word(second + kSkinValue), 0x3F000000u + a2 % 0x10000u);
    EXPECT_EQ(s.Word(second + kSpread), 0x3E000000u + a2 % 0x10000u);
    // The pair not chosen is left as the scene built it.
    const uint32_t other = PartGroupsScene::Group(record, c.mode != 0 ? kB : kC);
    for (uint32_t o : {kSource0, kGroupParams, kSkinValue, kSpread})
        EXPECT_EQ(s.Word(other + o), fresh.Read<uint32_t>(other + o)) << o;
}

// Mode 2 shows that the test is for nonzero, not for 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupOrder,
    ::testing::Combine(kSets, ::testing::Values(GroupsCase{"OwnerRace", true, 1}, GroupsCase{"LinksRace", false, 1},
                                                GroupsCase{"OwnerFrontEnd", true, 0},
                                                GroupsCase{"LinksRaceModeTwo", false, 2})),
    [](const auto& info) { return std::string(std::get<1>(info.param).name) + SetName(std::get<0>(info.param)); });

// ---------------------------------------------------------------------------
// PartGroupA::Prepare.
struct ACase {
    const char* name;
    uint32_t group;  // kA or kA2
    // -1 means the parameters carry no size of their own, and the row tables are used instead.
    int32_t size;    // the triple's size word
    // Kind 3 switches to the link tables. It has an effect just when the size is -1.
    uint32_t kind;   // the parameters' source kind
    // Mode 0 bakes; the other modes bind, fill and place but start no skin job.
    uint32_t mode;   // the draw mode
};
class PrepareAGroup : public ::testing::TestWithParam<std::tuple<ConstantSet, ACase>> {};

TEST_P(PrepareAGroup, BindsFillsPlacesAndBakesInModeA) {
    const ACase c = std::get<1>(GetParam());
    Preparation s(std::get<0>(GetParam()));
    s.FakeEngine();
    // Both helpers are faked, so their arguments are checked and the words they would write are
    // not.
    s.Fake(kFill);
    s.Fake(kPlacement);
    const uint32_t record = PartGroupsScene::Record(0), group = PartGroupsScene::Group(record, c.group);
    const bool side1 = c.group == kA;
    const uint32_t params = record + kParams, model = 0x4B300000u, m = 3;
    const uint32_t source0 = s.DistinctBlock(0x4AC00000u, 0, 64), source1 = 0x4AC10000u;
    // Source 1 points at the row number used for the car rows and for the size rows.
    s.Put(source1, m);
    s.Put(group + kSource0, source0);
    s.Put(group + kSource1, source1);
    s.Put(group + kGroupParams, params);
    s.Put(group + 300, side1 ? 1u : 0u);
    s.Put(params + 0, c.kind);
    s.Put(params + 8, c.mode);
    // Each side has a triple of size, middle word and float, 12 bytes apart: side one at 44, side
    // zero at 56.
    const uint32_t triple = params + (side1 ? 44 : 56);
    s.Put(triple, static_cast<uint32_t>(c.size));
    s.scene.image.Write<float>(triple + 8, side1 ? 1.75f : -0.625f);
    // Added to the car row's size for side one and side zero, unless the kind is 3.
    s.Put(params + 72, 2);
    s.Put(params + 76, 5);
    s.WriteCarRow(m, {14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    s.WriteCarRow(m + 45, {19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The four sizes 13, 16, 15 and 21 all differ, as do the floats within a row, so the wrong
    // table or the wrong side cannot pass.
    for (uint32_t table : {kSizeRows, kSizeRowsLink})
        s.WriteSizeRow(table, m, {table == kSizeRows ? 13 : 15, 0.5f, 2.25f},
                       {table == kSizeRows ? 16 : 21, 0.75f, 3.5f});
    const uint32_t sixth_bone = s.Word(group + 324);
    s.Run(kPrepareA, group, model);

    std::vector<ExpectedCall> want = Binds(group, 368, 6, model);
    if (c.size != -1) {
        want.push_back(ExpectedCall{"fill", kFill}
                           .R(3, group + 12)
                           .R(4, static_cast<uint32_t>(c.size))
                           .R(5, triple + 4)
                           .F(1, std::bit_cast<uint64_t>(static_cast<double>(side1 ? 1.75f : -0.625f))));
    } else {
        // Side zero's triple follows side one's within the row, 12 bytes on. With kind 3 and side
        // zero the fill gets size 21 and the float 3.5, widened to a double in f1.
        const uint32_t row = (c.kind == 3 ? kSizeRowsLink : kSizeRows) + kSizeRow * m + (side1 ? 0 : 12);
        const float value = s.scene.image.Read<float>(row + 8);
        want.push_back(ExpectedCall{"fill from the row", kFill}
                           .R(3, group + 12)
                           .R(4, s.Word(row))
                           .R(5, row + 4)
                           .F(1, std::bit_cast<uint64_t>(static_cast<double>(value))));
    }
    // The placement size is not the fill's size when the rows are used. For side one with kind 0,
    // the fill gets 13 from the size row and the placement gets 14 + 2 = 16 from car row 3. Kind 3
    // takes 19 from car row 3 + 45 with nothing added. A size in the parameters, such as 17, goes
    // to both.
    const uint32_t placed = c.size != -1 ? static_cast<uint32_t>(c.size) : c.kind == 3 ? 19u : 14u + (side1 ? 2u : 5u);
    want.push_back(ExpectedCall{"place", kPlacement}
                       .R(3, placed)
                       .R(4, group + 12)
                       .R(5, group + 328)
                       .R(6, group + 352)
                       .R(7, group + 356));
    const uint32_t j = NodeOf(group + 368);
    // Part 0 is the node baked, with five bones. The placement call gets group + 328 before the
    // job reads its values from there, so the bake has to come after it.
    if (c.mode == 0) Append(want, s.BakeScript(model, j, group + 304, group + 328, 5, 0));
    EXPECT_EQ(s.Log(want), "");
    // The bone list is filled in every mode, even when nothing is baked. Bone b is part b + 1, so
    // the last word, at group + 320, names part 5.
    for (uint32_t b = 0; b < 5; ++b)
        EXPECT_EQ(s.Word(group + 304 + 4 * b), NodeOf(group + 368 + kPartSize * (b + 1))) << b;
    EXPECT_EQ(s.Word(group + 324), sixth_bone) << "the sixth bone word is not filled";
    // Source 0 holds two blocks of 32 bytes, the first for side one and the second for side zero.
    for (uint32_t o = 0; o < 32; o += 4)
        EXPECT_EQ(s.Word(group + 1808 + o), s.Word(source0 + (side1 ? 0 : 32) + o)) << o;
    if (c.mode == 0) {
        ASSERT_EQ(s.jobs.size(), 1u);
        for (uint32_t b = 0; b < 5; ++b) EXPECT_EQ(s.jobs[0].bones[b], s.Word(group + 304 + 4 * b)) << b;
    } else {
        EXPECT_TRUE(s.jobs.empty());
    }
}

// The second case pairs kind 3 with its own size 22 and must ignore the link tables. Modes 1 and 2
// both stand for no bake.
INSTANTIATE_TEST_SUITE_P(Cases, PrepareAGroup,
                         ::testing::Combine(kSets, ::testing::Values(ACase{"SideOneOwnTripleModeA", kA, 17, 0, 0},
                                                                     ACase{"SideZeroOwnTripleModeA", kA2, 22, 3, 0},
                                                                     ACase{"SideOneRowModeA", kA, -1, 0, 0},
                                                                     ACase{"SideZeroRowModeB", kA2, -1, 0, 1},
                                                                     ACase{"SideOneLinkRowModeA", kA, -1, 3, 0},
                                                                     ACase{"SideZeroLinkRowModeB", kA2, -1, 3, 2},
                                                                     ACase{"SideOneOwnTripleModeB", kA, 12, 0, 1})),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + SetName(std::get<0>(info.param));
                         });

// ---------------------------------------------------------------------------
// The B, C and D preparations.
struct BakeCase {
    const char* name;
    uint32_t group;
    uint32_t mode;
    // False leaves part 0 without a node, which makes a B group skip that part's bake.
    bool part0_bound;
};
class PrepareOther : public ::testing::TestWithParam<std::tuple<ConstantSet, BakeCase>> {};

TEST_P(PrepareOther, BindsCopiesTheVectorsAndBakesTheEvenPartsInModeA) {
    const BakeCase c = std::get<1>(GetParam());
    Preparation s(std::get<0>(GetParam()), c.group == kB || c.group == kB2 ? 0 : 1);
    s.FakeEngine();
    const uint32_t record = PartGroupsScene::Record(1), group = PartGroupsScene::Group(record, c.group);
    const bool d = c.group == kD || c.group == kD2;
    // Groups alternate between the sides, so the first of each pair has an even number and is side
    // one. The side flag is at offset 12 here, not at 300 as in an A group.
    const bool side1 = c.group % 2 == 0;
    const uint32_t parts = Groups()[c.group].parts, vectors = Groups()[c.group].vectors;
    const uint32_t params = record + kParams, model = 0x4B500000u;
    const uint32_t source0 = s.DistinctBlock(0x4AC00000u, 1, 64);
    s.Put(group + kSource0, source0);
    s.Put(group + kGroupParams, params);
    s.Put(group + 12, side1 ? 1u : 0u);
    s.Put(params + 8, c.mode);
    s.Put(params + 68, 4);            // a variant of 3..5: q + 1
    s.Put(params + 88, 0x7E570088u);  // the entry word
    s.Put(params + 108, 17);
    s.Put(params + 112, 6);
    s.scene.image.Write<float>(group + kSkinValue, 0.3125f);
    if (!c.part0_bound) s.unbound.push_back(group + 32);
    // Kept to show that D leaves its skin value alone when it does not bake.
    const uint32_t value_before = s.Word(group + kSkinValue);
    s.Run(d ? kPrepareD : c.group <= kB2 ? kPrepareB : kPrepareC, group, model);

    std::vector<ExpectedCall> want = Binds(group, 32, parts, model);
    // These three calls are expected in every draw mode, before any bake. Parts 10 and 11 are D's
    // last pair.
    if (d) {
        const uint64_t one = std::bit_cast<uint64_t>(static_cast<double>(s.TitleFloat(kOne)));
        want.push_back(ExpectedCall{"part 10's values", kSetEntryValueAndWord}
                           .R(3, model)
                           .R(4, NodeOf(group + 32 + kPartSize * 10))
                           .F(1, one));
        want.push_back(ExpectedCall{"part 11's values", kSetEntryValueAndWord}
                           .R(3, model)
                           .R(4, NodeOf(group + 32 + kPartSize * 11))
                           .F(1, one));
        want.push_back(ExpectedCall{"entry words", kSetEntryWords144}.R(3, model).R(4, 0x7E570088u).R(5, 0xFFFFFFFFu));
    }
    std::vector<uint32_t> bake_parts;
    if (c.mode == 0) {
        // Parts work in pairs: the even one is baked and the odd one after it is its single bone.
        // B bakes parts 0 and 2, C bakes 0, 2 and 4, and D bakes 0 to 10 in steps of two. A B
        // group with part 0 unbound bakes part 2 alone.
        const uint32_t pairs = d ? 6 : c.group <= kB2 ? 2 : 3;
        for (uint32_t p = 0; p < pairs; ++p)
            if (p != 0 || c.part0_bound || c.group > kB2) bake_parts.push_back(2 * p);
    }
    uint32_t page = 0;
    for (uint32_t a : bake_parts) {
        Append(want, s.BakeScript(model, NodeOf(group + 32 + kPartSize * a), 0, 0, 1, page));
        // Two allocations per bake; the addresses keep rising even though each bake frees its
        // buffers.
        page += 2;
    }
    EXPECT_EQ(s.Log(want), "");
    for (uint32_t o = 0; o < 32; o += 4)
        EXPECT_EQ(s.Word(group + vectors + o), s.Word(source0 + (side1 ? 0 : 32) + o)) << o;
    // Each job's one bone is the next part's node, its value the group's
    // skin value (D's computed here in mode A).
    const float w =
        d ? static_cast<float>(s.TitleFloat(kSkinFactor) * static_cast<float>((side1 ? 17 : 6) + 1 - 9)) : 0.3125f;
    ASSERT_EQ(s.jobs.size(), bake_parts.size());
    for (size_t n = 0; n < bake_parts.size(); ++n) {
        const uint32_t a = bake_parts[n];
        EXPECT_EQ(s.jobs[n].bones, std::vector<uint32_t>{NodeOf(group + 32 + kPartSize * (a + 1))}) << a;
        EXPECT_EQ(s.jobs[n].values, std::vector<uint32_t>{std::bit_cast<uint32_t>(w)}) << a;
    }
    if (d) {
        EXPECT_EQ(s.Word(group + kSkinValue), c.mode == 0 ? std::bit_cast<uint32_t>(w) : value_before);
    }
}

// Mode 3 joins mode 1 as a case without a bake, so the bake depends on mode 0 and not on a single
// other value.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareOther,
    ::testing::Combine(kSets,
                       ::testing::Values(BakeCase{"BModeA", kB, 0, true}, BakeCase{"BPrimeModeA", kB2, 0, true},
                                         BakeCase{"BPartZeroUnbound", kB, 0, false}, BakeCase{"BModeB", kB2, 1, true},
                                         BakeCase{"CModeA", kC, 0, true}, BakeCase{"CPrimeModeA", kC2, 0, true},
                                         BakeCase{"CModeB", kC, 3, true}, BakeCase{"DModeA", kD, 0, true},
                                         BakeCase{"DPrimeModeA", kD2, 0, true}, BakeCase{"DModeB", kD, 1, true})),
    [](const auto& info) { return std::string(std::get<1>(info.param).name) + SetName(std::get<0>(info.param)); });

// D's skin value by variant and count: c6634 (q - 9), q raised by 1 for
// variants 3..5 and by 2 for 6.
struct WeightCase {
    int32_t variant;
    int32_t count;
    // What the variant is expected to add to the count.
    int32_t raise;
};
class SkinValue : public ::testing::TestWithParam<std::tuple<ConstantSet, WeightCase>> {};

// Both D groups run for each case, since each side reads its own count: side one at 108, side zero
// at 112.
TEST_P(SkinValue, FollowsTheVariantAndTheSidesCount) {
    const WeightCase c = std::get<1>(GetParam());
    for (uint32_t g : {kD, kD2}) {
        Preparation s(std::get<0>(GetParam()));
        s.FakeEngine();
        const uint32_t record = PartGroupsScene::Record(0), group = PartGroupsScene::Group(record, g);
        const uint32_t params = record + kParams;
        s.Put(group + kSource0, 0x4AC00000u);
        s.Put(group + kGroupParams, params);
        s.Put(group + 12, g == kD ? 1u : 0u);
        s.Put(params + 8, 0);
        s.Put(params + 68, static_cast<uint32_t>(c.variant));
        s.Put(params + (g == kD ? 108 : 112), static_cast<uint32_t>(c.count));
        // The other side's count is 0x55, far from every case's count, so reading the wrong word
        // changes the result.
        s.Put(params + (g == kD ? 112 : 108), 0x55);
        s.Run(kPrepareD, group, 0x4B500000u);
        // Variant 6 with count 12 gives 12 + 2 - 9 = 5 times the factor. Variant 4 with count -7
        // gives -15 times, so the count must be read as signed and the result not clamped at zero.
        // The bits are compared, not a rounded value.
        const float want = s.TitleFloat(kSkinFactor) * static_cast<float>(c.count + c.raise - 9);
        EXPECT_EQ(s.Word(group + kSkinValue), std::bit_cast<uint32_t>(want)) << Groups()[g].name;
    }
}

// Variants 2 and 7 lie just outside the raised range 3 to 6, and -3 shows that a negative variant
// raises nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SkinValue,
                         ::testing::Combine(kSets, ::testing::Values(WeightCase{0, 12, 0}, WeightCase{2, 9, 0},
                                                                     WeightCase{3, 12, 1}, WeightCase{5, 4, 1},
                                                                     WeightCase{6, 12, 2}, WeightCase{7, 20, 0},
                                                                     WeightCase{-3, 0, 0}, WeightCase{4, -7, 1})),
                         [](const auto& info) {
                             const WeightCase c = std::get<1>(info.param);
                             // Test names cannot hold a minus sign, so both numbers are shifted by
                             // 10: variant -3 appears as 7 and count -7 as 3.
                             return "Variant" + std::to_string(c.variant + 10) + "Count" +
                                    std::to_string(c.count + 10) + SetName(std::get<0>(info.param));
                         });

// A record ending at 2^32: the head's words and the groups' words where the
// guest's 32-bit arithmetic puts them.
TEST(PrepareAtTheTop, ARecordEndingAtTwoToThe32) {
    Preparation s(ConstantSet::kScrambled);
    // The subtraction wraps, so that record + kRecordSize is 0 in 32 bits.
    const uint32_t record = 0u - kRecordSize, object = PartGroupsScene::Object(0);
    const uint32_t block = record + kBlock;
    // The loop counts offsets, not addresses, because the end address wraps to 0. The pattern
    // gives every word a known nonzero value, so a word that the run fails to write is noticed.
    for (uint32_t o = 0; o < kRecordSize; o += 4) s.Put(record + o, 0xA5000000u + o);
    s.Put(record + kObjectWord, object);
    s.Put(record + kOwnerWord, 0);
    s.Put(record + kLinkWord, 0x4AD00010u);
    s.Put(record + kLink2Word, 0x4AD00020u);
    s.Put(record + kDoneLatch, 0);
    // Without an owner the step leaves this word alone and PrepareGroups then tests it, so the
    // fill pattern here would be taken for an owner's address.
    s.Put(block + kHeadOwner, 0);  // as the reset leaves it
    // PrepareGroups itself is not faked in this test: the draw step runs through it, down to the
    // four preparations.
    s.Fake(kPrepareA);
    s.Fake(kPrepareB);
    s.Fake(kPrepareC);
    s.Fake(kPrepareD);
    s.Fake(kCopyParams156);
    s.Fake(kUpdatePart2336);
    s.Run(kDrawStepB, record);
    EXPECT_EQ(s.Word(block + kHeadLink), 0x4AD00010u);
    EXPECT_EQ(s.Word(block + kHeadParams), record + kParams);
    EXPECT_EQ(s.Word(record + kDoneLatch), 1u);
    // D' is the last group prepared, and its words are checked at addresses computed in 32 bits
    // from the block.
    const uint32_t d2 = block + Groups()[kD2].offset;
    EXPECT_EQ(s.Word(d2 + kSource0), 0x4AD00020u);
    EXPECT_EQ(s.Word(d2 + kSource1), 0x4AD00010u);
    EXPECT_EQ(s.Word(d2 + kGroupParams), record + kParams);
    const std::vector<test_support::car_scene::LoggedCall> d_calls = s.scene.log.CallsTo(kPrepareD);
    ASSERT_EQ(d_calls.size(), 2u);
    // The first two logged registers are the group and the model. The second D call must carry the
    // D model of the object plus 464, which is object + 2800.
    EXPECT_EQ(d_calls[1].r[0], d2);
    EXPECT_EQ(d_calls[1].r[1], object + 2336 + 464);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
