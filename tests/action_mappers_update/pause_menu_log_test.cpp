// The pause-menu log: the counted reads reported once a second in order, the
// render-only read line, the mapper update line at most every 2 seconds, and
// the reads and updates that report themselves.
#include <string>
#include <vector>

#include "debug/pause_menu_log.h"
#include "debug/pause_menu_log_pass.h"
#include "mapper_fixture.h"

namespace action_mappers_test {
namespace {
namespace QEL_TEST_UNIT {

// Drives the pause-menu log by direct calls and through the wrapped guest functions, and compares
// the exact text that comes out. The fixture hands the log a line sink, a clock and a pass query
// backed by these variables, so a test moves time by setting g_now_ms and changes the pass by
// setting g_render_only. The log keeps its counts and times between calls, so SetUp resets it and
// starts the clock at 5000. The parameterised tests repeat their checks with the native form off
// and on.
std::vector<std::string> g_lines;
void Capture(std::string_view line) { g_lines.emplace_back(line); }
uint64_t g_now_ms = 0;
uint64_t Now() { return g_now_ms; }
bool g_render_only = false;
bool RenderOnly() { return g_render_only; }

class PauseMenuLog : public testing::Test {
protected:
    void SetUp() override {
        debug::PauseMenuLog_SetOutput(&Capture, &Now);
        debug::PauseMenuLog_Reset();
        debug::SetRenderOnlyPassQuery(&RenderOnly);
        g_lines.clear();
        g_now_ms = 5000;
        g_render_only = false;
        // The reported lines take their tick from this guest word, hence "tick 77" in the expected
        // texts.
        image_.Write<uint32_t>(0x826C5B90, 77);
        FLAGS_log_pause_menu_storage_().set(true);
    }
    void TearDown() override {
        // Takes the callbacks out again, so that later tests neither log into these buffers nor
        // run on this stopped clock.
        debug::PauseMenuLog_SetOutput(nullptr, nullptr);
        debug::SetRenderOnlyPassQuery(nullptr);
    }
    // Moves the clock before noting the read, so the read that reaches the one second mark is
    // itself part of the report it brings.
    void Read(uint32_t slot, uint32_t action, uint32_t caller, bool non_zero, uint64_t at_ms) {
        g_now_ms = at_ms;
        debug::NoteRead(image_.base(), slot, MapperAt(0), action, caller, non_zero, non_zero ? 1.0 : 0.0);
    }

    // Built before SetUp turns the log flag on, so its destructor puts back the values from before
    // the test.
    SwitchGuard guard_;
    GuestImage image_;
};

TEST_F(PauseMenuLog, CountedReadsAreReportedOnceASecondInSlotOrder) {
    Read(10, 155, 0x8210B000, false, 5000);
    Read(8, 151, 0x8210A000, true, 5200);
    Read(8, 151, 0x8210A000, true, 5900);
    EXPECT_TRUE(g_lines.empty());
    // 1000 ms after the first read at 5000, which closes the count. Slot 8 has the reads at 5200,
    // 5900 and 6000, two of them non-zero; slot 10 was read first but is listed second.
    Read(8, 151, 0x8210A000, false, 6000);
    EXPECT_EQ(g_lines, (std::vector<std::string>{
                           "pause menu reads: tick 77 logic - slot 8 (8210BE70 held) action 151 from 8210A000: calls 3 non-zero 2",
                           "pause menu reads: tick 77 logic - slot 10 (8210BF40 pressed) action 155 from 8210B000: calls 1 non-zero 0"}));
    g_lines.clear();
    Read(8, 151, 0x8210A000, false, 6500);
    EXPECT_TRUE(g_lines.empty());  // counting again from the last report
}

TEST_F(PauseMenuLog, AReadOnARenderOnlyPassIsReportedAtOnce) {
    g_render_only = true;
    // A single read is enough for a line here, with no second to wait for. The mapper prints as
    // the guest address MapperAt(0) gives.
    Read(12, 160, 0x8210C000, true, 5000);
    EXPECT_EQ(g_lines, (std::vector<std::string>{
                           "pause menu read on render-only pass: tick 77 pass render-only slot 12 (8210C010 fired) mapper "
                           "40010000 action 160 from 8210C000 = 1"}));
}

TEST_F(PauseMenuLog, MapperUpdateOfTheMenuActionsIsReportedAtMostEveryTwoSeconds) {
    const uint32_t m = MapperAt(0);
    image_.Write<uint32_t>(m + 448, 0x4);  // index 2 held
    image_.Write<uint32_t>(m + 456, 0x4);
    image_.Write<uint32_t>(m + 464, 0x4);
    // Reports and starts the two seconds at 5000; the call at 6999 is 1999 ms later and gives no
    // line.
    debug::PauseMenuLog_AfterMapperUpdate(image_.base(), m, 0x8210B058, 0);
    g_now_ms = 6999;
    debug::PauseMenuLog_AfterMapperUpdate(image_.base(), m, 0x8210B058, 0);
    // Pressed still has bit 2, which alone brings no line: at 8000 the call with no fired bits
    // before stays silent and the one with 0x20000 before reports. The silent call does not use up
    // the interval either, as both run at the same time.
    image_.Write<uint32_t>(m + 448, 0x100);  // no menu action
    image_.Write<uint32_t>(m + 464, 0);
    g_now_ms = 8000;
    debug::PauseMenuLog_AfterMapperUpdate(image_.base(), m, 0x8210B058, 0);
    debug::PauseMenuLog_AfterMapperUpdate(image_.base(), m, 0x8210B058, 0x20000);  // fired before: index 17
    EXPECT_EQ(g_lines, (std::vector<std::string>{
                           "pause menu: tick 77 pass logic - mapper 40010000 update from 8210B058: held 00000004 "
                           "pressed 00000004 fired 00000000 -> 00000004",
                           "pause menu: tick 77 pass logic - mapper 40010000 update from 8210B058: held 00000100 "
                           "pressed 00000004 fired 00020000 -> 00000000"}));
}

TEST_F(PauseMenuLog, NothingIsReportedWhileTheFlagIsOff) {
    FLAGS_log_pause_menu_storage_().set(false);
    image_.Write<uint32_t>(MapperAt(0) + 448, 0x4);
    debug::PauseMenuLog_AfterMapperUpdate(image_.base(), MapperAt(0), 0x8210B058, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = MapperAt(0);
    ctx.r4 = 153;
    // A count begun here at 5000 would be 4000 ms old at the read below and bring a report, so the
    // empty result shows that this read left none.
    sub_8210BE70(ctx, image_.base());
    g_now_ms = 9000;
    Read(8, 151, 0x8210A000, true, 9000);  // the first counted read after the flag: no report yet
    EXPECT_TRUE(g_lines.empty());
}

// The reads report under their slots in both forms, with the caller's address.
class ReportedReads : public PauseMenuLog, public testing::WithParamInterface<bool> {};

TEST_P(ReportedReads, EveryWrappedReadCountsUnderItsSlot) {
    FLAGS_native_action_mappers_storage_().set(GetParam());
    const uint32_t m = MapperAt(0);
    image_.Write<uint32_t>(m + 448, 0x1);
    PPCFunc* reads[] = {&sub_8210BE70, &sub_8210BED8, &sub_8210BF40, &sub_8210BFA8, &sub_8210C010, &sub_8210BA28,
                        &sub_8210BA68};
    // All the calls share the mapper, the id and the return address, so only the slot tells their
    // lines apart.
    for (PPCFunc* read : reads) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = m;
        ctx.r4 = 151;
        ctx.lr = 0x82200000;
        read(ctx, image_.base());
    }
    // Comes 2000 ms after the wrapped reads and so brings the report, adding slot 0 as the eighth
    // line.
    Read(0, 0, 0x82107A00, false, 7000);
    ASSERT_EQ(g_lines.size(), 8u);
    EXPECT_EQ(g_lines[0], "pause menu reads: tick 77 logic - slot 0 (8210B018 update) action 0 from 82107A00: calls 1 non-zero 0");
    EXPECT_EQ(g_lines[1], "pause menu reads: tick 77 logic - slot 5 (8210BA68 analog) action 151 from 82200000: calls 1 non-zero 0");
    // Id 151 is index 0, whose held bit was set above; the analog values were never written and
    // count as zero.
    EXPECT_EQ(g_lines[2], "pause menu reads: tick 77 logic - slot 8 (8210BE70 held) action 151 from 82200000: calls 1 non-zero 1");
    EXPECT_EQ(g_lines[7], "pause menu reads: tick 77 logic - slot 14 (8210BA28 analog u16) action 151 from 82200000: calls 1 non-zero 0");
}

TEST_P(ReportedReads, TheListUpdateReportsItsMarker) {
    FLAGS_native_action_mappers_storage_().set(GetParam());
    // The update calls the repeats and curves through tables, so their functions must be placed
    // before it runs.
    WriteConstants(image_);
    WriteList(image_, 1);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kList;
    ctx.lr = 0x82107A00;
    sub_8210B018(ctx, image_.base());
    // The marker is only counted at 5000; this later read brings the report, in which slot 0 sorts
    // ahead of slot 8.
    Read(8, 151, 0x8210A000, false, 7000);
    ASSERT_FALSE(g_lines.empty());
    EXPECT_EQ(g_lines[0], "pause menu reads: tick 77 logic - slot 0 (8210B018 update) action 0 from 82107A00: calls 1 non-zero 0");
}

INSTANTIATE_TEST_SUITE_P(Forms, ReportedReads, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "native" : "translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_test
