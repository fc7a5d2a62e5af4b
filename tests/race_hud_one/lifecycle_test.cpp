// The in-race UI block's creation and destruction, translated: the block's
// pages, the menus' and screens' creations and releases in order, the set-up
// for the race's kind and the shutdown, and a block that could not be made.
#include <cstdint>
#include <string>
#include <vector>

#include "hud_world.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"

// Runs the race UI block's creation and destruction with the menus, screens, set-up and shutdown
// replaced by recording fakes. The first fixture also fakes the page calls, so a test can compare
// the full order of steps and make the allocation fail. The second leaves the page calls alone and
// compares the native heap's free ranges around a create and destroy pair. Both follow the word at
// ui::kPointer, which creation stores and destruction clears.
PPC_FUNC(sub_82211F40);  // RaceUi::Create
PPC_FUNC(sub_82211D18);  // RaceUi::Destroy

namespace race_hud_test {
namespace {

namespace ui = rh::ui;

// Bound to fakes by Lifecycle alone; HeapLifecycle must leave both unbound, or no pages would come
// from the heap.
inline constexpr uint32_t kVirtualAlloc = 0x82295398u, kVirtualFree = 0x82295330u;

struct Step {
    uint32_t address;
    const char* name;
};
// The array order is the expected call order: Names copies it as it stands and the tests compare
// whole lists.
inline constexpr Step kCreates[] = {
    {0x8220D7E8u, "PauseMenu::Create"},    {0x82210868u, "RaceMenus::Create3"},
    {0x8221B1F0u, "PostRaceMenu::Create"}, {0x82219138u, "RaceMenus::AllocBuffer"},
    {0x8221F390u, "RaceSummary::Create"},  {0x8221FA30u, "EndBanner::Create"},
    {0x82217D70u, "RaceMenus::CreateBlocks"}, {0x8221BDD0u, "ResultsFlow::Create"},
};
// Releases run in the same order as the creations, not in reverse.
inline constexpr Step kReleases[] = {
    {0x8220C4C8u, "PauseMenu::Destroy"},    {0x8220FC98u, "RaceMenus::Destroy3"},
    {0x8221A3E8u, "PostRaceMenu::Destroy"}, {0x82219170u, "RaceMenus::FreeBuffer"},
    {0x8221F3C8u, "RaceSummary::Free"},     {0x8221FA68u, "EndBanner::Free"},
    {0x82217CD0u, "RaceMenus::ReleaseBlocks"}, {0x8221BE30u, "ResultsFlow::Free"},
};
// Kept out of the arrays because the set-up is skipped when there is no block, while the shutdown
// runs either way.
inline constexpr Step kInit{0x82211DA0u, "RaceUi::Init"}, kShutdown{0x82211B98u, "RaceUi::Shutdown"};

// Each fake pushes one entry to steps_ and one to args_, so an index means the same call in both.
class Lifecycle : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // The third value recorded is the block pointer as it stands during the call, which shows
        // whether the block was stored before that step ran.
        auto record = [this](const char* name) {
            return [this, name](PPCContext& ctx, uint8_t*) {
                steps_.push_back(name);
                args_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                 Word(ui::kPointer)});
            };
        };
        for (const Step& s : kCreates) fakes_.BindBody(s.address, record(s.name));
        for (const Step& s : kReleases) fakes_.BindBody(s.address, record(s.name));
        fakes_.BindBody(kInit.address, record(kInit.name));
        fakes_.BindBody(kShutdown.address, record(kShutdown.name));
        fakes_.BindBody(kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            steps_.push_back("VirtualAlloc");
            args_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                             static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6)});
            // r3 carries both the first argument and the result, so the arguments have to be
            // recorded before this write.
            ctx.r3 = block_;
        });
        fakes_.BindBody(kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
            steps_.push_back("VirtualFree");
            args_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                             static_cast<uint32_t>(ctx.r5)});
        });
    }
    // Builds the expected list as head, then the n steps, then tail; a full creation is 1 + 8 + 1
    // = 10 names.
    static std::vector<std::string> Names(std::initializer_list<const char*> head, const Step* steps, size_t n,
                                          std::initializer_list<const char*> tail) {
        std::vector<std::string> out(head.begin(), head.end());
        for (size_t i = 0; i < n; ++i) out.push_back(steps[i].name);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }

    // The address the allocation fake answers; a test sets it to 0 to make the allocation fail.
    uint32_t block_ = kUi;
    std::vector<std::string> steps_;
    std::vector<std::vector<uint32_t>> args_;
};

TEST_P(Lifecycle, CreationAllocatesTheBlockCreatesTheMenusThenSetsItUpForTheKind) {
    // A stale non-zero pointer, so that the later check proves creation wrote the word.
    SetWord(ui::kPointer, 0x12345678u);
    Run(&sub_82211F40, {7});
    EXPECT_EQ(steps_, Names({"VirtualAlloc"}, kCreates, std::size(kCreates), {"RaceUi::Init"}));
    EXPECT_EQ(args_.front(), (std::vector<uint32_t>{0, ui::kBytes, 0x1000, 4})) << "committed read-write pages";
    EXPECT_EQ(Word(ui::kPointer), kUi);
    // Skips the allocation at index 0 and the set-up at the end, whose entries hold other values;
    // with ten entries this covers 1 to 8.
    for (size_t i = 1; i + 1 < args_.size(); ++i) EXPECT_EQ(args_[i][2], kUi) << steps_[i] << " sees the block stored";
    EXPECT_EQ(args_.back()[0], kUi);
    EXPECT_EQ(args_.back()[1], 7u) << "the kind";
}

TEST_P(Lifecycle, ABlockThatCannotBeMadeLeavesNoUiAndIsNotSetUp) {
    block_ = 0;
    // Starts non-zero so that the 0 expected below must have been stored by the failed creation.
    SetWord(ui::kPointer, 0x12345678u);
    test_support::LogFileCapture log("qel_race_ui");
    Run(&sub_82211F40, {2});
    const std::string out = log.Text();
    EXPECT_EQ(Word(ui::kPointer), 0u);
    EXPECT_EQ(steps_, Names({"VirtualAlloc"}, kCreates, std::size(kCreates), {})) << "the menus are made; no set-up";
    EXPECT_NE(out.find("in-race UI: can't allocate its 1040-byte block"), std::string::npos) << out;
    // The first and last match coincide when the text occurs once, but also when it is absent,
    // which the check before this one rules out.
    EXPECT_EQ(out.find("can't allocate"), out.rfind("can't allocate")) << "one line";
}

TEST_P(Lifecycle, DestructionReleasesTheMenusShutsDownAndFreesTheBlock) {
    SetWord(ui::kPointer, kUi);
    Run(&sub_82211D18, {});
    EXPECT_EQ(steps_, Names({}, kReleases, std::size(kReleases), {"RaceUi::Shutdown", "VirtualFree"}));
    // The eight releases fill entries 0 to 7, so entry 8 is the shutdown.
    EXPECT_EQ(args_[std::size(kReleases)][0], kUi) << "the shutdown gets the block";
    // A release passes size 0, as VirtualFree requires with 0x8000.
    EXPECT_EQ(args_.back(), (std::vector<uint32_t>{kUi, 0, 0x8000})) << "released";
    EXPECT_EQ(Word(ui::kPointer), 0u);
}

TEST_P(Lifecycle, DestructionWithNoBlockReleasesTheMenusAndFreesNothing) {
    SetWord(ui::kPointer, 0);
    Run(&sub_82211D18, {});
    EXPECT_EQ(steps_, Names({}, kReleases, std::size(kReleases), {"RaceUi::Shutdown"}));
    EXPECT_EQ(args_.back()[0], 0u) << "the shutdown runs with no block";
    EXPECT_EQ(Word(ui::kPointer), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Lifecycle, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// The block's pages from the native heap: made among a neighbour's pages and
// given back, the heap's free ranges are as before the creation, and the
// neighbour keeps its pages. The menus' creations and releases, the set-up
// and the shutdown are recording fakes.
class HeapLifecycle : public HudWorld {
protected:
    // These fakes have no bodies and only record their calls, so nothing here writes into the
    // block.
    void SetUp() override {
        HudWorld::SetUp();
        for (const Step& s : kCreates) fakes_.BindBody(s.address);
        for (const Step& s : kReleases) fakes_.BindBody(s.address);
        fakes_.BindBody(kInit.address);
        fakes_.BindBody(kShutdown.address);
    }
};

TEST_P(HeapLifecycle, TheHeapsFreeRangesAfterTheBlockAreThoseBeforeIt) {
    test_support::FreshHeap heap(image_);
    // Allocated before the snapshot, so the neighbour's pages already count as taken in it.
    const uint32_t before_neighbour = memory::AllocPages(0x3000, 0);
    const auto before = memory::testing::FreeRanges();
    ASSERT_FALSE(before.empty());
    // The second round starts from the first one's result, so pages left behind by either would
    // show in the comparison.
    for (uint32_t kind : {0u, 5u}) {
        Run(&sub_82211F40, {kind});
        // Read now because destruction clears the word, and the address is needed afterwards to
        // ask whether its pages are gone.
        const uint32_t block = Word(ui::kPointer);
        ASSERT_NE(block, 0u);
        EXPECT_TRUE(memory::IsPages(block));
        EXPECT_NE(memory::testing::FreeRanges(), before) << "the block's pages are taken";
        for (uint32_t at = 0; at < ui::kBytes; at += 4) ASSERT_EQ(Word(block + at), 0u) << "a fresh block is zero";
        // Calls pile up over both rounds, so the last one belongs to this round.
        const auto inits = CallsTo(kInit.address);
        ASSERT_FALSE(inits.empty());
        EXPECT_EQ(static_cast<uint32_t>(inits.back().at_entry.r3), block);
        EXPECT_EQ(static_cast<uint32_t>(inits.back().at_entry.r4), kind);
        Run(&sub_82211D18, {});
        EXPECT_EQ(Word(ui::kPointer), 0u);
        EXPECT_FALSE(memory::IsPages(block));
        EXPECT_EQ(memory::testing::FreeRanges(), before) << "kind " << kind;
        EXPECT_TRUE(memory::IsPages(before_neighbour));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, HeapLifecycle, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
