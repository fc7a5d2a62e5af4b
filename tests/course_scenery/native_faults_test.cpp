// The faults the native layer mends as the translated forms do: the
// resident mode's overlapping pools, block sizes summed past 32 bits, and
// the archive reads into a pool block that Shutdown frees. Each in both
// forms where the outcome is not a word-for-word comparison already.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "game_data/archive_layout.h"
#include "game_data/orphan_reads.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/title_end_catcher.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using namespace test_support::course_scenery::native;
using test_support::ScopedSwitch;
namespace po = cs::pool_object;
namespace ar = game_data::archive;
namespace orphans = game_data::orphan_reads;

constexpr uint32_t kCancel = 0x8209DB20u;

uint32_t RunInit(CourseSceneryImage& s, uint32_t n) { return static_cast<uint32_t>(s.Run(cs::fn::kInit, kPools, n, kPlans).r3); }

class NativeFaults : public ::testing::TestWithParam<bool> {
protected:
    NativeFaults() {
        BindClasses(s);
        s.QuietArchive();
    }
    bool Native() const { return GetParam(); }
    CourseSceneryImage s{ConstantSet::kScrambled};
    ScopedSwitch form{FLAGS_native_course_scenery_storage_(), GetParam()};
};

// The resident mode's area lights: three objects of 88-byte headers with one
// data area of all their lights. Every object's data lies inside the block,
// and the next pool starts after it.
TEST_P(NativeFaults, FewerDataAreasThanObjectsStayInsideTheBlock) {
    test_support::FreshHeap heap(s.image);
    WritePlans(s, {{88, 300 + 700 + 40, 3, 1}, {560, 64, 2, 2}});
    RunInit(s, 2);
    const uint32_t block = s.Word(kPools + cs::pools::kBlock);
    const uint64_t stride0 = 128 + 1088;
    for (uint32_t j = 0; j < 3; ++j)
        EXPECT_LE(ObjectAt(s.image, kPools, 0, j) + stride0, ObjectAt(s.image, kPools, 1, 0)) << j;
    const uint64_t end = uint64_t{ObjectAt(s.image, kPools, 1, 1)} + 576 + 64;
    EXPECT_EQ(end - block, 64 + 3 * stride0 + 2 * 640);
}

TEST_P(NativeFaults, ABlockOf256MiBOrMoreEndsTheTitleWithOneLine) {
    const std::vector<std::vector<Plan>> cases = {
        {{64, 0x10000, 0x10000, 0x10000}},                  // wraps to 0 in 32 bits
        {{64, 0x100000, 255, 1}, {64, 0x100000, 1, 1}},     // 256 MiB and a little
        {{0xFFFFFFF0u, 0, 1, 1}},                          // a header rounded past 32 bits
    };
    test_support::FreshHeap heap(s.image);
    for (const auto& plans : cases) {
        test_support::LogFileCapture log;
        test_support::TitleEndCatcher catcher;
        WritePlans(s, plans);
        s.Put(kPools + cs::pools::kBlock, 0x0BADu);
        EXPECT_THROW(RunInit(s, static_cast<uint32_t>(plans.size())), test_support::TitleEnded);
        EXPECT_NE(log.Text().find("object pools: "), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("256 MiB or more"), std::string::npos);
        EXPECT_EQ(s.Word(kPools + cs::pools::kBlock), 0x0BADu) << "nothing allocated, nothing written";
    }
}

// A read queued for an object and one in flight into another's data:
// Shutdown withdraws the first and orphans the second before it frees the
// block, so that no completion reaches the freed block.
TEST_P(NativeFaults, ShutdownWithdrawsAndOrphansTheBlocksReads) {
    orphans::Clear();
    test_support::FreshHeap heap(s.image);
    WritePlans(s, {{128, 256, 3, 3}});
    RunInit(s, 1);
    const uint32_t block = s.Word(kPools + cs::pools::kBlock);
    const uint32_t queued_context = ObjectAt(s.image, kPools, 0, 1);
    const uint32_t started_destination = ObjectAt(s.image, kPools, 0, 2) + 128;
    auto request = [&](uint32_t n, uint32_t ticket, uint32_t user, uint32_t destination) {
        const uint32_t slot = ar::SlotAddress(n);
        s.Put(slot + ar::kTicket, ticket);
        s.Put(slot + ar::kFlags, ar::kBaseFlags | ar::kHasCallback);
        s.Put(slot + ar::kUser, user);
        s.Put(slot + ar::kDestination, destination);
    };
    request(2, 0x301, queued_context, 0x4B000000u);
    request(4, 0x302, 0x4A000000u, started_destination);
    request(6, 0x303, 0x4A000000u, 0x4B000000u);  // another owner's
    s.Fake(kCancel, [](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(ctx.r3) == 0x302u ? 0u : 1u; });
    s.Run(cs::fn::kShutdown, kPools);
    std::vector<uint32_t> cancelled;
    for (const auto& call : s.log.CallsTo(kCancel)) {
        cancelled.push_back(call.r[0]);
        EXPECT_EQ(call.lr, cs::sites::kShutdownOrphans);
    }
    EXPECT_EQ(cancelled, (std::vector<uint32_t>{0x301, 0x302}));
    EXPECT_FALSE(orphans::IsOrphaned(0x301));
    EXPECT_TRUE(orphans::BeginCompletion(0x302).orphaned);
    EXPECT_FALSE(orphans::IsOrphaned(0x303));
    EXPECT_EQ(s.Word(kPools + cs::pools::kBlock), 0u);
    EXPECT_NE(block, 0u);
    orphans::Clear();
}

INSTANTIATE_TEST_SUITE_P(BothForms, NativeFaults, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
