// The record's lifetime: the constructor's words and calls, the block's
// nineteen construction steps in block order against the set table, a
// record constructed with every step as built (each part reset and named
// from its table), the
// destructor's order with the virtual table word at each call, the block's
// destruction part by part from the last set back, Delete with each flag,
// the readiness update by readiness and scene mode, and the draw's choice
// of sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/records_fixture.h"
#include "model_parts/sets_names.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_parts_fixture;
using cs::ExpectedCall;

// Guest addresses. The first seven are routines the tests enter through Run; kDestruct is also
// faked when Delete is run, so that test sees the call without its effects. The last two are never
// entered: they are values expected in the record's word +0.
constexpr uint32_t kConstruct = 0x820E2F18u;
constexpr uint32_t kConstructBlock = 0x820E2A10u;
constexpr uint32_t kDestruct = 0x820E2E10u;
constexpr uint32_t kDelete = 0x820E2F78u;
constexpr uint32_t kDestructBlock = 0x820E2C10u;
constexpr uint32_t kUpdate = 0x820E2E68u;
constexpr uint32_t kDraw = 0x820E2EE8u;
constexpr uint32_t kVtable = 0x82006024u;
constexpr uint32_t kBaseVtable = 0x82004F90u;

class Lifecycle : public PartsScene {
protected:
    // The default mode lets TEST_F and DeleteByFlags build the fixture without an argument.
    explicit Lifecycle(uint32_t mode = 0) : PartsScene(mode) {}
    // Writes whole words, so bytes should be a multiple of 4: a count of 6 would write at +0 and
    // +4 and so touch 8 bytes.
    void Fill(uint32_t at, uint32_t bytes, uint32_t word) {
        for (uint32_t o = 0; o < bytes; o += 4) scene.image.Write<uint32_t>(at + o, word);
    }
    // The block's construction calls as the step table gives them.
    static std::vector<ExpectedCall> BlockCalls(uint32_t block) {
        // Each step gives its part constructor calls in ascending order, then the set's own call
        // on the step's address. A step with 2 parts at offset X expects X, X + kPartSize, then X
        // again; a step with 0 parts expects the set's call alone.
        std::vector<ExpectedCall> want;
        for (const BlockStep& step : BlockSteps()) {
            for (uint32_t i = 0; i < step.parts; ++i)
                want.push_back(ExpectedCall{std::string(step.set) + " part " + std::to_string(i), kPartConstruct}.R(
                    3, block + step.offset + kPartSize * i));
            want.push_back(ExpectedCall{std::string(step.set) + " set", step.callee}.R(3, block + step.offset));
        }
        return want;
    }
};

TEST_F(Lifecycle, TheConstructorLinksConstructsAndInitialises) {
    const uint32_t record = PartsRecord(0);
    // A non-zero pattern, so that the zero expected at +16 and the words at +0 and +20 must have
    // been written by the run.
    Fill(record, kRecordSize, 0xC0C0C0C0u);
    FakeBlockSteps(false);
    Fake(kPartConstruct);
    Fake(kListNode);
    Fake(kInit);
    const PPCContext ctx = Run(kConstruct, record, kList);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), record);
    // The list node is linked before the block is built, and the initialisation comes after the
    // last set, so it finds constructed parts.
    std::vector<ExpectedCall> want = {ExpectedCall{"the list node", kListNode}.R(3, record).R(4, kList)};
    for (const ExpectedCall& call : BlockCalls(record + kBlock)) want.push_back(call);
    want.push_back(ExpectedCall{"the initialisation", kInit}.R(3, record));
    EXPECT_EQ(Log(want), "");
    EXPECT_EQ(Word(record + 0), kVtable);
    EXPECT_EQ(Word(record + 16), 0u) << "free";
    EXPECT_EQ(Word(record + 20), 0xFFFFFFFFu) << "unnumbered";
}

TEST_F(Lifecycle, TheBlockIsConstructedInBlockOrder) {
    // The block routine takes the block's address, not the record's, and hands the same address
    // back in r3.
    const uint32_t block = PartsRecord(0) + kBlock;
    FakeBlockSteps(false);
    Fake(kPartConstruct);
    EXPECT_EQ(static_cast<uint32_t>(Run(kConstructBlock, block).r3), block);
    EXPECT_EQ(Log(BlockCalls(block)), "");
}

// Constructed with the real part constructor, every part of every set is
// reset: model 0, node and part index -1, both names empty.
TEST_F(Lifecycle, AConstructedRecordHasEveryPartReset) {
    FakeBlockSteps();
    const uint32_t record = Constructed(0);
    for (const SetParts& set : AllSetParts())
        for (uint32_t i = 0; i < set.parts; ++i) {
            const uint32_t part = record + kBlock + set.first + kPartSize * i;
            EXPECT_EQ(Word(part + 4), 0u) << set.set << " part " << i;
            EXPECT_EQ(Word(part + 224), 0xFFFFFFFFu) << set.set << " part " << i;
            EXPECT_EQ(Word(part + 228), 0xFFFFFFFFu) << set.set << " part " << i;
            // An empty name is judged by its first byte being 0; the bytes after it are not
            // checked.
            EXPECT_EQ(image().Read<uint8_t>(part + 160), 0u) << set.set << " part " << i;
            EXPECT_EQ(image().Read<uint8_t>(part + 192), 0u) << set.set << " part " << i;
        }
}

// Every step as built, over name tables whose strings are distinct per set
// and part: each part is reset and carries its table's name, in its name
// field or, for the first parts of some sets, in its second name field.
struct NamedSet {
    const char* set;
    // Block offset of the first part, not of the set: slot 15's set starts at 34640 and its parts
    // 256 bytes later.
    uint32_t first;
    uint32_t parts;
    // Guest address of the set's name table, one word per part: slot 0's 11 names fill 0x826025F4
    // up to 0x82602620, where slot 1's table starts.
    uint32_t table;
    uint32_t second_named;  // parts 0 .. second_named - 1 named through the second name
};
// Rows follow the block's layout. Offsets cannot be summed from the part counts: slot 0's 11 parts
// of 240 bytes end at 2640, yet slot 1 starts at 2656.
constexpr NamedSet kNamedSets[] = {
    {"slot 0", 0, 11, 0x826025F4u, 0},           {"slot 1", 2656, 1, 0x82602620u, 0},
    {"slot 2", 2896, 7, 0x82602624u, 0},         {"slot 3", 4592, 1, 0x82602640u, 0},
    {"slot 4", 4832, 3, 0x82602644u, 0},         {"slot 5", 5552, 2, 0x82602650u, 1},
    {"slot 6, mode 0", 6032, 25, 0x82602658u, 2}, {"slot 7, mode 0", 12128, 25, 0x826026C0u, 2},
    {"slot 6, mode 1", 18224, 23, 0x82602728u, 0}, {"slot 8, mode 0", 23760, 1, 0x826026BCu, 0},
    {"slot 9, mode 0", 24000, 1, 0x82602724u, 0}, {"slot 8, mode 1", 24240, 1, 0x82602784u, 0},
    {"slot 10", 24480, 13, 0x82602788u, 7},      {"slot 11", 27680, 15, 0x826027BCu, 8},
    {"slot 12", 31280, 7, 0x826027F8u, 0},       {"slot 13", 32960, 5, 0x82602814u, 0},
    {"slot 14", 34160, 2, 0x82602828u, 0},       {"slot 15", 34640 + 256, 5, 0x82602830u, 4},
    {"slot 16, mode 1", 36096, 4, 0x82602844u, 0},
};

TEST_F(Lifecycle, ARecordConstructedAsBuiltHasEveryPartNamedFromItsTable) {
    // The tables must be in the image before the run, since the constructor takes the names from
    // them.
    part_sets_test::WriteNameTables(image());
    const uint32_t record = PartsRecord(0);
    Fill(record, kRecordSize, 0xC0DEC0DEu);
    EXPECT_EQ(static_cast<uint32_t>(Run(kConstruct, record, kList).r3), record);
    for (const NamedSet& set : kNamedSets)
        for (uint32_t i = 0; i < set.parts; ++i) {
            const uint32_t part = record + kBlock + set.first + kPartSize * i;
            const std::string what = std::string(set.set) + " part " + std::to_string(i);
            const std::string name = part_sets_test::NameText(set.table, i);
            // In slot 10, parts 0..6 carry their name at +160 and parts 7..12 at +192. The other
            // field must be empty, so a name put in the wrong field fails too.
            const bool second = i < set.second_named;
            EXPECT_EQ(part_sets_test::TextAt(image(), part + 160), second ? name : "") << what;
            EXPECT_EQ(part_sets_test::TextAt(image(), part + 192), second ? "" : name) << what;
            EXPECT_EQ(Word(part + 4), 0u) << what;
            EXPECT_EQ(Word(part + 224), 0xFFFFFFFFu) << what;
            EXPECT_EQ(Word(part + 228), 0xFFFFFFFFu) << what;
        }
    // Record +160, ahead of the block. With nothing faked here, this word and the scene address
    // below come from the real construction.
    EXPECT_EQ(Word(record + 108 + 4 * 13), 3u) << "initialised: P13";
    EXPECT_EQ(Word(record + 37284), cs::kScene);
}

TEST_F(Lifecycle, TheBlockIsDestroyedFromTheLastPartBackAndNothingWritten) {
    const uint32_t block = PartsRecord(0) + kBlock;
    // block - kBlock is the record's start. The non-zero fill makes a stray clearing of any word
    // show up in the comparison.
    Fill(block - kBlock, kRecordSize, 0x5EEDF00Du);
    Fake(kEmptyDestructor);
    std::vector<ExpectedCall> want;
    const std::vector<SetParts>& sets = AllSetParts();
    // Walks the sets backwards and, within each, the parts from the highest index down. The inner
    // loop tests i before lowering it, so 3 parts give 2, 1, 0 and the unsigned index never wraps
    // inside the body.
    for (auto set = sets.rbegin(); set != sets.rend(); ++set)
        for (uint32_t i = set->parts; i-- > 0;)
            want.push_back(ExpectedCall{std::string(set->set) + " part " + std::to_string(i), kEmptyDestructor}.R(
                3, block + set->first + kPartSize * i));
    // Cloned after the fill and before the run, so the comparison holds just what the destruction
    // changed; the stack is left out because a call may use it.
    const test_support::GuestImage before = image().Clone();
    Run(kDestructBlock, block);
    EXPECT_EQ(Log(want), "");
    EXPECT_TRUE(test_support::race::ChangedOffStack(before, image()).empty());
}

// Destruct: ModelParts' table while the release and the block's destruction
// run, the base's table for the list node's destructor.
TEST_F(Lifecycle, TheDestructorReleasesDestroysTheBlockAndUnlinks) {
    const uint32_t record = PartsRecord(0);
    Fill(record, kRecordSize, 0);
    std::vector<std::pair<uint32_t, uint32_t>> vtable_at;  // (callee, +0 at its call)
    // Builds a fake body that reads the record's word +0 at the moment of the call, which the
    // final image could not show. The callee is captured by value, the list by reference.
    auto note = [this, record, &vtable_at](uint32_t callee) {
        return [this, record, callee, &vtable_at](PPCContext&, uint8_t*) {
            vtable_at.emplace_back(callee, Word(record));
        };
    };
    Fake(kOnClaimedB1, note(kOnClaimedB1));
    Fake(kEmptyDestructor, note(kEmptyDestructor));
    Fake(kListNodeDestruct, note(kListNodeDestruct));
    Run(kDestruct, record);
    // Stops the test here if there are fewer than three calls, since front, back and index 1 are
    // read below.
    ASSERT_GE(scene.log.Calls().size(), 3u);
    const auto& calls = scene.log.Calls();
    EXPECT_EQ(calls.front().callee, kOnClaimedB1);
    EXPECT_EQ(calls.front().r[0], record);
    EXPECT_EQ(calls.back().callee, kListNodeDestruct);
    EXPECT_EQ(calls.back().r[0], record);
    EXPECT_EQ(scene.fakes.CallCount(kEmptyDestructor), calls.size() - 2) << "the block between them";
    // Destruction starts at the block's end: 36096 + 3 * 240 = 36816, the last of slot 16's four
    // parts.
    EXPECT_EQ(calls[1].r[0], record + kBlock + 36096 + 3 * kPartSize) << "slot 16's last part first";
    for (const auto& [callee, vtable] : vtable_at)
        EXPECT_EQ(vtable, callee == kListNodeDestruct ? kBaseVtable : kVtable) << std::hex << callee;
    // The base's table stays in place after the return; the list node's destructor is a fake and
    // does not touch it.
    EXPECT_EQ(Word(record), kBaseVtable);
}

struct FlagsCase {
    uint32_t flags;
    bool frees;
};

class DeleteByFlags : public Lifecycle, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(DeleteByFlags, DestroysAndFreesOnlyWithBitZero) {
    const uint32_t record = PartsRecord(0);
    Fake(kDestruct);
    Fake(kFree);
    const PPCContext ctx = Run(kDelete, record, GetParam().flags);
    // The record's address comes back in r3 whether or not it was freed.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), record);
    std::vector<ExpectedCall> want = {ExpectedCall{"the destructor", kDestruct}.R(3, record)};
    if (GetParam().frees) want.push_back(ExpectedCall{"the free", kFree}.R(3, record));
    EXPECT_EQ(Log(want), "");
}

// Flags 2 and 0xFFFFFFFE set other bits without bit 0 and must not free; 3 frees although bit 1 is
// set as well.
INSTANTIATE_TEST_SUITE_P(Flags, DeleteByFlags,
                         ::testing::Values(FlagsCase{0, false}, FlagsCase{1, true}, FlagsCase{2, false},
                                           FlagsCase{3, true}, FlagsCase{0xFFFFFFFEu, false}),
                         [](const auto& info) { return "Flags" + std::to_string(info.param.flags); });

// ---------------------------------------------------------------------------
// The readiness update.

struct UpdateCase {
    // Also the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    uint32_t mode;
    uint32_t ready_before;  // +100
    uint32_t readiness;     // what the model set's readiness answers
    // Equals the readiness when it was asked, but is 1 for a record already ready, whatever +100
    // holds.
    uint32_t answer;
    uint32_t ready_after;
    bool asks;
    bool rebuilds;
};

class UpdateByCase : public PartsScene, public ::testing::WithParamInterface<UpdateCase> {
protected:
    UpdateByCase() : PartsScene(GetParam().mode) {}
};

TEST_P(UpdateByCase, AnswersAndRebuildsAsTheReadinessAndModeSay) {
    const UpdateCase& c = GetParam();
    const uint32_t record = PartsRecord(0);
    scene.image.Write<uint32_t>(record + 100, c.ready_before);
    // The model set the readiness call must receive in r3.
    scene.image.Write<uint32_t>(record + 104, ModelSet(3));
    scene.image.Write<uint32_t>(record + 37284, cs::kScene);
    const uint32_t readiness = c.readiness;
    Fake(kReadiness, [readiness](PPCContext& ctx, uint8_t*) { ctx.r3 = readiness; });
    Fake(kRebuild);
    EXPECT_EQ(static_cast<uint32_t>(Run(kUpdate, record).r3), c.answer);
    EXPECT_EQ(Word(record + 100), c.ready_after);
    std::vector<ExpectedCall> want;
    if (c.asks) want.push_back(ExpectedCall{"the readiness", kReadiness}.R(3, ModelSet(3)));
    if (c.rebuilds) want.push_back(ExpectedCall{"the rebuild", kRebuild}.R(3, record));
    EXPECT_EQ(Log(want), "");
}

// AlreadyReady has a readiness of 9 that must not surface: +100 stays 5 and the answer is 1. Modes
// 2 and 0xFFFFFFFF still store and return the readiness but do not rebuild, so the rebuild belongs
// to modes 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateByCase,
    ::testing::Values(UpdateCase{"AlreadyReady", 0, 5, 9, 1, 5, false, false},
                      UpdateCase{"NotReadyYet", 0, 0, 0, 0, 0, true, false},
                      UpdateCase{"ReadyInTheFrontEnd", 0, 0, 7, 7, 7, true, true},
                      UpdateCase{"ReadyInTheRace", 1, 0, 1, 1, 1, true, true},
                      UpdateCase{"ReadyInModeTwo", 2, 0, 7, 7, 7, true, false},
                      UpdateCase{"ReadyInModeMinusOne", 0xFFFFFFFFu, 0, 1, 1, 1, true, false},
                      UpdateCase{"NotReadyInModeTwo", 2, 0, 0, 0, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The draw.

struct DrawCase {
    uint32_t mode;
    uint32_t sequence;  // 0: none
};

class DrawByMode : public PartsScene, public ::testing::WithParamInterface<DrawCase> {
protected:
    DrawByMode() : PartsScene(GetParam().mode) {}
};

TEST_P(DrawByMode, TheScenesModeChoosesTheSequence) {
    const uint32_t record = PartsRecord(0);
    scene.image.Write<uint32_t>(record + 37284, cs::kScene);
    uint32_t lr = 0;
    // Both sequences are faked, so a call to the wrong one is logged and fails the comparison.
    for (uint32_t sequence : {kDrawMode0, kDrawMode1})
        Fake(sequence, [&lr](PPCContext& ctx, uint8_t*) { lr = static_cast<uint32_t>(ctx.lr); });
    Run(kDraw, record, kCarModel + 4288, 0, 0, 0x820DA8F0u);
    std::vector<ExpectedCall> want;
    // The sequence receives the block's address in r3, not the record's, while r4 passes through
    // unchanged.
    if (GetParam().sequence != 0)
        want.push_back(ExpectedCall{"the sequence", GetParam().sequence}.R(3, record + kBlock).R(4, kCarModel + 4288));
    EXPECT_EQ(Log(want), "");
    if (GetParam().sequence != 0) {
        // The last argument of Run is the link register on entry. Finding it unchanged inside the
        // sequence shows that the draw jumped there and the sequence returns straight to the
        // draw's caller.
        EXPECT_EQ(lr, 0x820DA8F0u) << "a tail call";
    }
}

// Mode 0x80000000 is negative when read as signed, so a signed "below 1" test would wrongly pick
// mode 0's sequence.
INSTANTIATE_TEST_SUITE_P(Modes, DrawByMode,
                         ::testing::Values(DrawCase{0, kDrawMode0}, DrawCase{1, kDrawMode1}, DrawCase{2, 0},
                                           DrawCase{0x80000000u, 0}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

}  // namespace QEL_TEST_UNIT
}  // namespace
