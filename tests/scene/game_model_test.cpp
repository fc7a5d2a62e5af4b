// The game model against its description: construction over the engine
// model (class table, the eight words), the destructor's reset and its tail
// call of the engine model's destructor, the deleting destructor by its
// flags, ClearExtra and SetPair444; and the small operations: the default
// index table, the page slots' allocation and release (the slot keeps its
// word, a slot of 0 frees 0).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/scene_archive.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
using test_support::ExpectedCall;
using test_support::FirstDifferingCall;
namespace sc = scene_core;
namespace gm = scene_core::game_model;
namespace sites = scene_core::sites;

constexpr uint32_t kModel = 0x4A100000u;
// Passed in as the link register, the return address of whoever calls the tested function. A
// logged call that still carries it was a tail call, while one made the normal way carries an
// address inside the calling function.
constexpr uint32_t kCallerLr = 0x820D5A14u;

// The eight words after construction.
constexpr std::array<uint32_t, 8> kCleared{0, gm::kNoNumber, 0, 0, 0, 0, 0, 0};

class GameModels : public ::testing::TestWithParam<ConstantSet> {
protected:
    GameModels() {
        // Each word gets its own value, such as 0xB0000004 at +4, and the pattern runs 16 bytes
        // past the record, so a store at a wrong offset or beyond the end shows in Words().
        for (uint32_t o = 0; o < gm::kSize + 16; o += 4) s.Put(kModel + o, 0xB0000000u + o);
        // Faked without a body, these three are logged but leave the record alone, so changes to
        // it come from the game model's own code.
        s.Fake(sc::fn::kModelConstruct);
        s.Fake(sc::fn::kModelDestruct);
        s.Fake(sc::fn::kOperatorDelete);
    }
    std::array<uint32_t, 8> Extra() const {
        std::array<uint32_t, 8> words{};
        for (uint32_t w = 0; w < 8; ++w) words[w] = s.Word(kModel + gm::kOverrideSwitch + 4 * w);
        return words;
    }
    // Every word of the record and the one after it.
    std::vector<uint32_t> Words() const {
        std::vector<uint32_t> words;
        for (uint32_t o = 0; o < gm::kSize + 16; o += 4) words.push_back(s.Word(kModel + o));
        return words;
    }

    // The image comes before the archive because members are built in declaration order and the
    // archive is built from it.
    SceneImage s{{.constants = GetParam()}};
    SceneArchive archive{s};
};

TEST_P(GameModels, ConstructionSetsTheClassTableAndTheEightWordsOverTheEngineModel) {
    // Taken before the run, so words the constructor should not touch are expected to keep their
    // pattern.
    std::vector<uint32_t> want = Words();
    const PPCContext ctx = s.Run(sc::fn::kGameModelConstruct, kModel, 0, 0, 0, kCallerLr);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kModel);
    EXPECT_EQ(FirstDifferingCall(s.log.Calls(), {ExpectedCall{.step = "model", .callee = sc::fn::kModelConstruct,
                                                              .lr = sites::kGameModelAfterModel}
                                                     .R(3, kModel)}),
              "");
    want[0] = gm::kClassTable;
    // The offset is in bytes and want is indexed by word, hence the division by 4. Of the eight
    // words only the second is not 0: it takes kNoNumber.
    for (uint32_t w = 0; w < 8; ++w) want[gm::kOverrideSwitch / 4 + w] = kCleared[w];
    EXPECT_EQ(Words(), want);

    // ClearExtra on it changes nothing; SetPair444 only +444 and +448.
    s.Run(sc::fn::kGameModelClearExtra, kModel);
    EXPECT_EQ(Words(), want);
    s.Run(sc::fn::kGameModelSetPair444, kModel, 0x13572468u, 0x24681357u);
    want[gm::kSpecialTexture / 4] = 0x13572468u;
    want[gm::kSpecialPair / 4] = 0x24681357u;
    EXPECT_EQ(Words(), want);
}

// The record is not constructed here, so word 0 still holds its pattern and must keep it:
// ClearExtra does not set the class table.
TEST_P(GameModels, ClearExtraResetsOnlyTheEightWords) {
    std::vector<uint32_t> want = Words();
    s.Run(sc::fn::kGameModelClearExtra, kModel);
    for (uint32_t w = 0; w < 8; ++w) want[gm::kOverrideSwitch / 4 + w] = kCleared[w];
    EXPECT_EQ(Words(), want);
    EXPECT_TRUE(s.log.Calls().empty());
}

// The destructor resets the words and ends in the engine model's
// destructor, which returns to the destructor's caller; the deleting
// destructor frees only with bit 0 of its flags.
TEST_P(GameModels, DestructorsByFlags) {
    struct Case {
        uint32_t address;
        uint32_t flags;
        bool deletes;
    };
    // The flag values tell a test of bit 0 from looser ones: 0xFFFFFFFE is non-zero but must not
    // free, and 3 is not 1 but must.
    for (const Case& c : {Case{sc::fn::kGameModelDestruct, 0, false}, Case{sc::fn::kGameModelDelete, 0, false},
                          Case{sc::fn::kGameModelDelete, 1, true}, Case{sc::fn::kGameModelDelete, 0xFFFFFFFEu, false},
                          Case{sc::fn::kGameModelDelete, 3, true}}) {
        SCOPED_TRACE(std::to_string(c.address) + " flags " + std::to_string(c.flags));
        // The case before has already reset the words, so the pattern and the log are renewed;
        // otherwise a destructor that stored nothing would pass.
        for (uint32_t o = 0; o < gm::kSize + 16; o += 4) s.Put(kModel + o, 0xB0000000u + o);
        s.log.Clear();
        std::vector<uint32_t> want = Words();
        const PPCContext ctx = s.Run(c.address, kModel, c.flags, 0, 0, kCallerLr);
        const bool deleting = c.address == sc::fn::kGameModelDelete;
        // The plain destructor tail-calls the engine model's, so the caller's link register is
        // still in place. Reached through the deleting destructor, the same tail call carries the
        // return address inside that function instead.
        std::vector<ExpectedCall> calls{ExpectedCall{.step = "engine model", .callee = sc::fn::kModelDestruct,
                                                     .lr = deleting ? sites::kDeleteAfterDestruct : kCallerLr}
                                            .R(3, kModel)};
        if (c.deletes)
            calls.push_back(ExpectedCall{.step = "delete", .callee = sc::fn::kOperatorDelete,
                                         .lr = sites::kDeleteAfterFree}
                                .R(3, kModel));
        EXPECT_EQ(FirstDifferingCall(s.log.Calls(), calls), "");
        if (deleting) { EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kModel); }
        // Word 0 held the pattern, so finding the class table there shows that the destructor
        // stores it again before it hands over to the engine model.
        want[0] = gm::kClassTable;
        for (uint32_t w = 0; w < 8; ++w) want[gm::kOverrideSwitch / 4 + w] = kCleared[w];
        EXPECT_EQ(Words(), want);
    }
}

TEST_P(GameModels, DefaultIndexesFillTwelveWords) {
    constexpr uint32_t kTable = 0x4A200000u;
    // Fourteen words are patterned for a table of twelve: the last two, at +48 and +52, are guards
    // that must still read 0xEEEE000C and 0xEEEE000D.
    for (uint32_t w = 0; w < 14; ++w) s.Put(kTable + 4 * w, 0xEEEE0000u + w);
    s.Run(sc::fn::kFillDefaultIndexes, kTable);
    const std::vector<uint32_t> want{0, 0, 1, 2, 3, 29, 36, 31, 32, 37, 34, 35, 0xEEEE000Cu, 0xEEEE000Du};
    std::vector<uint32_t> got;
    for (uint32_t w = 0; w < 14; ++w) got.push_back(s.Word(kTable + 4 * w));
    EXPECT_EQ(got, want);
}

TEST_P(GameModels, PageSlotsAllocateAndFreeKeepingTheSlot) {
    constexpr uint32_t kSlot = 0x4A200100u;
    s.Put(kSlot, 0xDDDDDDDDu);
    s.Run(sc::fn::kAllocPages, kSlot, 1120, 0, 0, kCallerLr);
    const uint32_t pages = s.Word(kSlot);
    EXPECT_EQ(pages, kPages);
    s.Run(sc::fn::kFreePages, kSlot, 0, 0, 0, kCallerLr);
    EXPECT_EQ(s.Word(kSlot), pages);
    // The free does not test for 0: the call is still made, with r3 = 0, and is the third one
    // expected below.
    s.Put(kSlot, 0);
    s.Run(sc::fn::kFreePages, kSlot, 0, 0, 0, kCallerLr);
    EXPECT_EQ(s.Word(kSlot), 0u);
    // Both frees carry the caller's link register, so the free is a tail call. The allocation
    // cannot be one, since it has to store the pages in the slot after the call returns.
    const ExpectedCall free_call{.step = "free", .callee = sc::fn::kVirtualFree, .lr = kCallerLr};
    EXPECT_EQ(FirstDifferingCall(
                  s.log.Calls(),
                  {ExpectedCall{.step = "alloc", .callee = sc::fn::kVirtualAlloc, .lr = sites::kAllocAfterAlloc}
                       .R(3, 0).R(4, 1120).R(5, sc::kMemCommit).R(6, sc::kPageReadWrite),
                   ExpectedCall(free_call).R(3, pages).R(4, 0).R(5, sc::kMemRelease),
                   ExpectedCall(free_call).R(3, 0).R(4, 0).R(5, sc::kMemRelease)}),
              "");
}

INSTANTIATE_TEST_SUITE_P(BothSets, GameModels, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
