// Viewports::Release: natively, with the native heap, for a table and two
// viewports that are all its page blocks; the translated release (its
// VirtualFree calls) whenever the heap is off, the thread keeps the game's
// heap, or any block is not one of the heap's pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cameras/flags.h"
#include "guest/thread_switch.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "viewports_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace viewports_test;

constexpr uint32_t kVirtualFree = 0x82295330u;
constexpr uint32_t kForeignBlock = 0x40400000u;  // guest memory the heap never handed out

enum class Setting { kAllPages, kHeapOff, kKeepsHeap, kTableForeign, kSecondForeign };

struct ReleaseCase {
    std::string name;
    Setting setting;
    bool native;  // the native release frees the blocks; else the translated one
};

class ViewportsRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(ViewportsRelease, FreesTheBlocksTheWayTheirOwnerAllows) {
    const ReleaseCase& c = GetParam();
    GuestImage image = MakeViewportImage(ConstantSet::kScrambled, 0, 0, 31);
    test_support::FreshHeap heap(image);
    test_support::ScopedSwitch cameras{FLAGS_native_cameras_storage_(), true};
    uint32_t table = memory::AllocPages(vp::kTableSize, 0);
    const uint32_t first = memory::AllocPages(vp::kRecordSize, 0);
    uint32_t second = memory::AllocPages(vp::kRecordSize, 0);
    if (c.setting == Setting::kTableForeign) table = kForeignBlock;
    if (c.setting == Setting::kSecondForeign) second = kForeignBlock + 0x1000;
    image.Write<uint32_t>(vp::kTableWord, table);
    image.Write<uint32_t>(table + 0, first);
    image.Write<uint32_t>(table + 4, second);

    test_support::FakeCallees fakes(image);
    fakes.BindBody(kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    test_support::ScopedSwitch heap_switch{FLAGS_native_heap_storage_(), c.setting != Setting::kHeapOff};
    if (c.setting == Setting::kKeepsHeap) guest::t_native_switch |= guest::kKeepOwnHeap;
    test_support::LogFileCapture log;
    PPCContext ctx = MakeContext();
    sub_820AA430(ctx, image.base());
    guest::t_native_switch &= static_cast<uint8_t>(~guest::kKeepOwnHeap);

    EXPECT_EQ(image.Read<uint32_t>(vp::kTableWord), 0u);
    const auto calls = fakes.CallsTo(kVirtualFree);
    const bool logged = log.Text().find("sub_820AA430 Viewports::Release") != std::string::npos;
    if (c.native) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(logged);
        for (uint32_t block : {table, first, second}) EXPECT_FALSE(memory::IsPages(block)) << std::hex << block;
    } else {
        // The translated release's VirtualFree frees the heap's own pages
        // whatever the switches; a foreign block reaches the title's function.
        EXPECT_FALSE(logged);
        std::vector<uint32_t> foreign;
        for (uint32_t block : {first, second, table}) {
            if (block >= kForeignBlock && block < kForeignBlock + 0x2000) foreign.push_back(block);
            else EXPECT_FALSE(memory::IsPages(block)) << std::hex << block;
        }
        ASSERT_EQ(calls.size(), foreign.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r3), foreign[i]);
            EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r4), 0u);
            EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r5), 0x8000u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportsRelease,
    testing::Values(ReleaseCase{"FreesThreePageBlocksNatively", Setting::kAllPages, true},
                    ReleaseCase{"RunsTheTranslatedReleaseWithTheHeapOff", Setting::kHeapOff, false},
                    ReleaseCase{"RunsTheTranslatedReleaseWhenTheThreadKeepsItsHeap", Setting::kKeepsHeap, false},
                    ReleaseCase{"RunsTheTranslatedReleaseForAForeignTable", Setting::kTableForeign, false},
                    ReleaseCase{"RunsTheTranslatedReleaseForAForeignViewport", Setting::kSecondForeign, false}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

// The three blocks between neighbours of their own, released by one form on
// a fresh heap: the heap's free ranges afterwards and whether each neighbour
// is still a page block.
struct ReleasedHeap {
    std::vector<std::pair<uint32_t, uint32_t>> free_ranges;
    std::vector<bool> neighbours_kept;
};

ReleasedHeap ReleaseAmongNeighbours(bool native) {
    GuestImage image = MakeViewportImage(ConstantSet::kPlausible, 0, 0, 41);
    test_support::FreshHeap heap(image);
    test_support::ScopedSwitch cameras{FLAGS_native_cameras_storage_(), native};
    test_support::ScopedSwitch heap_switch{FLAGS_native_heap_storage_(), true};
    std::vector<uint32_t> neighbours;
    neighbours.push_back(memory::AllocPages(0x1000, 0));
    const uint32_t first = memory::AllocPages(vp::kRecordSize, 0);
    neighbours.push_back(memory::AllocPages(0x3000, 0));
    const uint32_t table = memory::AllocPages(vp::kTableSize, 0);
    const uint32_t second = memory::AllocPages(vp::kRecordSize, 0);
    neighbours.push_back(memory::AllocPages(0x2000, 0));
    image.Write<uint32_t>(vp::kTableWord, table);
    image.Write<uint32_t>(table + 0, first);
    image.Write<uint32_t>(table + 4, second);

    test_support::FakeCallees fakes(image);
    fakes.BindBody(kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    PPCContext ctx = MakeContext();
    sub_820AA430(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(vp::kTableWord), 0u);
    EXPECT_TRUE(fakes.CallsTo(kVirtualFree).empty()) << "the heap's own pages never reach the title's VirtualFree";
    ReleasedHeap released{memory::testing::FreeRanges(), {}};
    for (uint32_t block : neighbours) released.neighbours_kept.push_back(memory::IsPages(block));
    return released;
}

// Both releases on fresh heaps; exits 0 when they leave the heap alike.
[[noreturn]] void CompareReleasesAndExit() {
    const ReleasedHeap translated = ReleaseAmongNeighbours(false);
    const ReleasedHeap native = ReleaseAmongNeighbours(true);
    const std::vector<bool> kept{true, true, true};
    const bool same = native.free_ranges == translated.free_ranges && !native.free_ranges.empty() &&
                      native.neighbours_kept == kept && translated.neighbours_kept == kept &&
                      !testing::Test::HasFailure();
    std::fprintf(stderr, same ? "released alike\n" : "the releases differ\n");
    std::exit(same ? 0 : 1);
}

// Run in a child process: the native release's once-line belongs to the
// table above, which checks that the first native release writes it.
TEST(ViewportsReleaseForms, TheNativeReleaseFreesExactlyTheThreeBlocksTheTranslatedReleaseFrees) {
    EXPECT_EXIT(CompareReleasesAndExit(), testing::ExitedWithCode(0), "released alike");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
