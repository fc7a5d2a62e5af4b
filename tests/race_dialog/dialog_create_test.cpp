// The in-race dialog's records made: three allocations in order (list,
// switch record, status), their addresses kept in the three statics, the
// switch record cleared to screen 0 by the menu framework's clear, and the
// status's start words; a refused list leaves 0 and goes on, a refused switch
// record or status ends the program with one line before any write.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/race_dialog.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "suite_helpers.h"
#include "support/title_end_catcher.h"

PPC_FUNC(__imp__sub_82217D70);

namespace dialog_create_test {
namespace {

using race_dialog_test::Count;
namespace dl = race_dialog::dialog;
namespace fn = race_dialog::fn;
using test_support::FakeCallees;
using test_support::GuestImage;

// Neither value is one the tests expect to be stored, so a word still holding it after a run was
// not written.
constexpr uint32_t kPattern = 0x5A5A5A5Au, kOldStatic = 0x0BADF00Du;

struct Layout {
    const char* name;
    uint32_t list, switch_record, status;
};
// The second layout stacks the records downwards from 2^32: the list ends exactly there, the
// switch record ends where the list begins, and the status lies below both. The subtraction is
// done in 64 bits because 2^32 does not fit a uint32_t; the list's end address taken in 32 bits is
// 0.
const Layout kLayouts[] = {
    {"low", 0x40000000u, 0x40001000u, 0x40002000u},
    {"each record at the top", static_cast<uint32_t>(0x100000000ull - dl::kListSize),
     static_cast<uint32_t>(0x100000000ull - dl::kListSize - dl::kSwitchSize),
     static_cast<uint32_t>(0x100000000ull - dl::kListSize - dl::kSwitchSize - dl::kStatusSize)},
};

struct Event {
    uint32_t callee, r3, r4, r5, r6;
    // Whole call lists are compared with this, so the order, the number of calls and the arguments
    // are checked together. The clear's events carry 0 for r5 and r6, which it does not record.
    bool operator==(const Event&) const = default;
};

class DialogCreate : public ::testing::TestWithParam<Layout> {
protected:
    // refused: which allocation (0 list, 1 switch, 2 status) answers 0, -1 none.
    void Build(int refused) {
        const Layout& l = GetParam();
        const uint32_t records[] = {l.list, l.switch_record, l.status};
        const uint32_t sizes[] = {dl::kListSize, dl::kSwitchSize, dl::kStatusSize};
        // Every word of all three records gets the pattern first, so the tests can tell a word set
        // to 0 from one left alone.
        for (int k = 0; k < 3; ++k)
            for (uint32_t w = 0; w < sizes[k]; w += 4) image.Write<uint32_t>(records[k] + w, kPattern);
        for (uint32_t s : {dl::kList, dl::kSwitch, dl::kStatus}) image.Write<uint32_t>(s, kOldStatic);
        fakes.Bind(fn::kVirtualAlloc, [this, refused, l](PPCContext& ctx, uint8_t*) {
            // The answer is picked by the call's number, not by the size asked for: with refused =
            // 1 the first call gets the list, the second gets 0. Sizes are checked separately
            // through the events.
            const int k = allocations++;
            events.push_back({fn::kVirtualAlloc, U(ctx.r3), U(ctx.r4), U(ctx.r5), U(ctx.r6)});
            const uint32_t answer[] = {l.list, l.switch_record, l.status};
            ctx.r3 = k == refused ? 0u : answer[k];
        });
        fakes.Bind(fn::kListClear, [this](PPCContext& ctx, uint8_t* base) {
            events.push_back({fn::kListClear, U(ctx.r3), U(ctx.r4), 0, 0});
            // What the clear leaves: +0, +4, +8 = screen 0, +12 and +20 = -1, +24 = 0.
            const uint32_t r = U(ctx.r3);
            // The word at +16 is not written here and keeps the pattern.
            for (uint32_t w : {0u, 4u, 8u, 24u}) guest::store_be<uint32_t>(base, r + w, 0);
            for (uint32_t w : {12u, 20u}) guest::store_be<uint32_t>(base, r + w, 0xFFFFFFFFu);
        });
    }
    static uint32_t U(uint64_t v) { return static_cast<uint32_t>(v); }
    void Run() {
        PPCContext ctx = test_support::MakeContext();
        const uint64_t r1 = ctx.r1;
        // A marker in a register the callee has to preserve; it and the stack pointer are compared
        // afterwards. When the run ends in TitleEnded the exception leaves before these checks.
        ctx.r31 = 0x31;
        __imp__sub_82217D70(ctx, image.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r31, 0x31u);
    }
    uint32_t W(uint32_t at) const { return image.Read<uint32_t>(at); }

    GuestImage image;
    FakeCallees fakes{image};
    std::vector<Event> events;
    int allocations = 0;
};

TEST_P(DialogCreate, TheThreeRecordsAreMadeInOrderWithTheirStartWords) {
    const Layout& l = GetParam();
    Build(-1);
    Run();
    // The clear stands between the second and third allocations: the switch record is cleared
    // before the status is asked for.
    const std::vector<Event> want = {
        {fn::kVirtualAlloc, 0, dl::kListSize, 0x1000, 4},
        {fn::kVirtualAlloc, 0, dl::kSwitchSize, 0x1000, 4},
        {fn::kListClear, l.switch_record, 0, 0, 0},
        {fn::kVirtualAlloc, 0, dl::kStatusSize, 0x1000, 4},
    };
    EXPECT_EQ(events, want);
    EXPECT_EQ(W(dl::kList), l.list);
    EXPECT_EQ(W(dl::kSwitch), l.switch_record);
    EXPECT_EQ(W(dl::kStatus), l.status);
    // Just two words of the list are zeroed; the pattern in the others shows that the creation
    // does not clear the whole record.
    for (uint32_t w = 0; w < dl::kListSize; w += 4)
        EXPECT_EQ(W(l.list + w), w == dl::kListPadSlot || w == dl::kListItems ? 0u : kPattern) << "list +" << w;
    // Words +0, +4, +8 and +28 stay as the allocation gave them; +12, +16 and +20 start at -1, and
    // +24, +32 and +36 at 0.
    const uint32_t status[] = {kPattern, kPattern, kPattern, 0xFFFFFFFFu, 0xFFFFFFFFu,
                               0xFFFFFFFFu, 0, kPattern, 0, 0};
    for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(W(l.status + 4 * k), status[k]) << "status +" << 4 * k;
    EXPECT_EQ(W(l.switch_record + 12), 0xFFFFFFFFu) << "the clear's words are left as it made them";
}

TEST_P(DialogCreate, ARefusedListLeavesZeroInItsStaticAndTheRestIsMade) {
    const Layout& l = GetParam();
    Build(0);
    Run();
    EXPECT_EQ(W(dl::kList), 0u);
    // The block the list would have had is untouched, since the allocation answered 0 and its
    // address was never handed out.
    for (uint32_t w = 0; w < dl::kListSize; w += 4) EXPECT_EQ(W(l.list + w), kPattern);
    EXPECT_EQ(W(dl::kSwitch), l.switch_record);
    EXPECT_EQ(W(dl::kStatus), l.status);
    EXPECT_EQ(W(l.status + dl::kMessage), 0xFFFFFFFFu);
    EXPECT_EQ(allocations, 3);
}

TEST_P(DialogCreate, ARefusedSwitchRecordOrStatusEndsTheProgramBeforeAnyWrite) {
    struct Case {
        int refused;
        const char* line;
    };
    for (const Case c : {Case{1, "race dialog: no memory for the dialog's switch record (28 bytes); ending the program"},
                         {2, "race dialog: no memory for the dialog's status (40 bytes); ending the program"}}) {
        SCOPED_TRACE(c.line);
        const Layout& l = GetParam();
        // Both cases run on one fixture, so the call list and the allocation counter are reset
        // here; Build then refills the records and statics and binds the fakes with the new
        // refusal.
        events.clear();
        allocations = 0;
        Build(c.refused);
        test_support::LogFileCapture log;
        test_support::TitleEndCatcher catcher;
        try {
            Run();
            // Reached only if the refusal did not end the program; without it a normal return
            // would pass unnoticed by the catch.
            ADD_FAILURE() << "the creation returned";
        } catch (const test_support::TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
        }
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
        EXPECT_EQ(Count(log.Text(), "race dialog:"), 1u);
        EXPECT_EQ(W(dl::kList), l.list);
        // A static is stored only after its allocation is accepted. With refused = 1 the switch
        // static keeps its old value; with refused = 2 it already holds the new record.
        EXPECT_EQ(W(dl::kSwitch), c.refused == 1 ? kOldStatic : l.switch_record);
        EXPECT_EQ(W(dl::kStatus), kOldStatic) << "the refused record's static is not written";
        EXPECT_EQ(allocations, c.refused + 1) << "nothing is allocated after the refusal";
        // Limited to the first case because with refused = 2 the switch record exists and is
        // cleared.
        if (c.refused == 1) {
            EXPECT_TRUE(fakes.CallsTo(fn::kListClear).empty()) << "no clear through 0";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DialogCreate, testing::ValuesIn(kLayouts), race_dialog_test::LayoutName());

}  // namespace
}  // namespace dialog_create_test
