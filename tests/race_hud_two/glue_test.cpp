// The in-race UI's glue, translated: the pause menu's tick, the local
// player's name through the title's real narrowing, the in-race menus'
// blocks released together and the finished sub-screen's answer.
#include <string>

#include "gauges_world.h"

PPC_FUNC(sub_82211D08);  // PauseMenu::Tick
PPC_FUNC(sub_82213A70);  // RaceUi::LocalPlayerName
PPC_FUNC(sub_82217CD0);  // RaceMenus::ReleaseBlocks
PPC_FUNC(sub_82217D40);  // RaceMenus::ResumeState

namespace race_hud_test {
namespace {

namespace gl = rg::glue;
namespace gfn = rg::fn;

using Glue = GaugeWorld;

// A tail call: the update sees the block's +1012 and the tick's own caller.
TEST_P(Glue, ThePauseMenuTicksWithTheBlocksPauseMenu) {
    fakes_.BindBody(gfn::kPauseUpdate);
    for (uint32_t menu : {0x40123450u, 0u}) {
        SetWord(kUi + gl::kMenusBlock, menu);
        Run(&sub_82211D08, {kUi});
        const auto calls = CallsTo(gfn::kPauseUpdate);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), menu);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.lr), 0x82F00010u) << "returns to the tick's caller";
    }
}

// Player 0's active pad index picks the 32-byte name slot; the name is
// narrowed into the buffer, which is the answer. The index -1 reads the slot
// before the first (the title's reading, pinned).
TEST_P(Glue, TheLocalNameIsNarrowedFromTheActiveIndexsSlot) {
    constexpr uint32_t kBuffer = test_support::kScratch + 0x70000;
    int32_t index = 0;
    fakes_.BindBody(gfn::kActiveIndexOf, [&index](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
        ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(index));
    });
    auto write_name = [&](int32_t slot, const std::string& name) {
        const uint32_t at = gl::kNames + static_cast<uint32_t>(slot) * gl::kNameBytes;
        for (size_t i = 0; i <= name.size(); ++i)
            image_.Write<uint16_t>(at + 2 * static_cast<uint32_t>(i), i < name.size() ? name[i] : 0);
    };
    write_name(0, "Ann");
    write_name(1, "Bartholomew Q");
    write_name(3, "");
    write_name(-1, "Prev");
    for (const auto& [i, name] : {std::pair{0, std::string("Ann")}, {1, std::string("Bartholomew Q")},
                                  {3, std::string("")}, {-1, std::string("Prev")}}) {
        index = i;
        for (uint32_t k = 0; k < 32; ++k) image_.Write<uint8_t>(kBuffer + k, 0xEE);
        Run(&sub_82213A70, {0xDEADBEEFu, kBuffer});
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), kBuffer);
        std::string got;
        for (uint32_t k = 0; k < 32 && image_.Read<uint8_t>(kBuffer + k) != 0; ++k)
            got.push_back(static_cast<char>(image_.Read<uint8_t>(kBuffer + k)));
        EXPECT_EQ(got, name) << "index " << i;
        EXPECT_EQ(image_.Read<uint8_t>(kBuffer + static_cast<uint32_t>(name.size())), 0u);
    }
}

// The list's items first, then the three blocks released in the title's
// order, each with size 0 and MEM_RELEASE; the three words end at 0.
TEST_P(Glue, TheMenusThreeBlocksAreReleasedTogether) {
    constexpr uint32_t kFirst = 0x40A00000u, kListAt = 0x40A10000u, kSub = 0x40A20000u;
    SetWord(gl::kFirstBlock, kFirst);
    SetWord(gl::kListBlock, kListAt);
    SetWord(gl::kSubScreen, kSub);
    fakes_.BindBody(gfn::kFreeItems);
    fakes_.BindBody(gfn::kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    Run(&sub_82217CD0, {});
    std::vector<std::array<uint32_t, 4>> calls;
    for (const auto& c : fakes_.Calls())
        if (c.address == gfn::kFreeItems || c.address == gfn::kVirtualFree)
            calls.push_back({c.address, static_cast<uint32_t>(c.at_entry.r3), static_cast<uint32_t>(c.at_entry.r4),
                             static_cast<uint32_t>(c.at_entry.r5)});
    const std::vector<std::array<uint32_t, 4>> expected = {{gfn::kFreeItems, kListAt, 0, 0},
                                                           {gfn::kVirtualFree, kFirst, 0, gl::kRelease},
                                                           {gfn::kVirtualFree, kListAt, 0, gl::kRelease},
                                                           {gfn::kVirtualFree, kSub, 0, gl::kRelease}};
    ASSERT_EQ(calls.size(), expected.size());
    EXPECT_EQ(calls[0][0], expected[0][0]);
    EXPECT_EQ(calls[0][1], expected[0][1]);
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i], expected[i]) << "release " << i;
    for (uint32_t word : {gl::kFirstBlock, gl::kListBlock, gl::kSubScreen}) EXPECT_EQ(Word(word), 0u);
}

// The finished sub-screen clears the hold and answers 1 when its first word
// is 1, else 2; nothing else of the block changes.
TEST_P(Glue, TheFinishedScreenClearsTheHoldAndAnswers) {
    constexpr uint32_t kSub = 0x40A30000u;
    SetWord(gl::kSubScreen, kSub);
    for (const auto& [first, answer] : {std::pair{1u, 1u}, {0u, 2u}, {2u, 2u}, {0xFFFFFFFFu, 2u}, {0x101u, 2u}}) {
        SetWord(kSub, first);
        SetWord(kSub + gl::kHoldBack, 1);
        SetWord(kSub + 36, 9);
        Run(&sub_82217D40, {});
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), answer) << first;
        EXPECT_EQ(Word(kSub + gl::kHoldBack), 0u);
        EXPECT_EQ(Word(kSub), first);
        EXPECT_EQ(Word(kSub + 36), 9u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Glue, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
