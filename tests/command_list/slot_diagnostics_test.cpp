// The slot-allocation diagnostics: the slot tables the interpolation reads
// (overlay stamps, slot owners, the overlays' allocation list), the two
// periodic reports with their exact lines, and the override that reaches them
// only while one of their flags is set.
#include "command_list/slot_diagnostics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/log.h"
#include "base/log_testing.h"
#include "command_list/slot_tables.h"
#include "frame_pacing/pass_facts.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "list_fixture.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/temp_folder.h"

namespace command_list_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using interpolation::OverlayAllocation;
using interpolation::OverlaySlot;
using test_support::ScopedSwitch;

// The diagnostics' clock counts nanoseconds here, so the one-second and two-second report periods
// are written as multiples of this.
constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kStart = 50 * kSecond;  // the test clock's reading at the start of a test
// A slot is 16 bytes, so the tests name slot i of a request as kSlots + 16 * i, and any address
// between two of those is no slot.
constexpr uint32_t kSlots = 0x40321000u;
// Caller A has the higher address of the two, so a report in key order names B (82107E10) before A
// (8213A5C4) whichever of them asked first.
constexpr uint32_t kCallerA = 0x8213A5C4u;
constexpr uint32_t kCallerB = 0x82107E10u;
constexpr uint32_t kOtherHandler = 0x82160A08u;

// A global because the diagnostics take the clock as a plain function pointer, which can carry no
// state. The fixture's constructor sets it back to kStart, so no test inherits another's time.
int64_t g_now = kStart;
int64_t TestClock() { return g_now; }

// The lines the log file holds at info level under "qel", without their
// time, level, category and thread stamps.
std::vector<std::string> InfoTexts(const std::string& text) {
    std::vector<std::string> texts;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Lines of another level or category are dropped here, so the diagnostics' output is
        // compared without whatever else the log holds.
        if (line.find("] [info] [qel] [t") == std::string::npos) continue;
        // The inner search stops at the bracket that closes the category, and the + 1 steps past
        // it, so the outer search finds the bracket that closes the thread stamp. With "[qel] [t7]
        // slot callers: x" the text kept starts two characters after that bracket, at "slot
        // callers".
        const size_t thread_end = line.find("] ", line.find("] [t") + 1);
        texts.push_back(line.substr(thread_end + 2));
    }
    return texts;
}

// Lines of one report: those that start with `prefix`.
std::vector<std::string> Starting(const std::vector<std::string>& texts, const std::string& prefix) {
    std::vector<std::string> kept;
    for (const std::string& text : texts) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test. An empty prefix matches every line, which Lines("") relies on.
        if (text.rfind(prefix, 0) == 0) kept.push_back(text);
    }
    return kept;
}

std::string Hex(uint32_t value) {
    // Eight digits and the terminating zero. The padding and the capitals must match the way the
    // reports print a caller.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

class SlotDiagnostics : public testing::Test {
protected:
    // The log level is a parameter so that a derived fixture can shut info lines out. The members
    // declared at the end of the class already exist when this body runs, so the image and the
    // folder can be used in it.
    explicit SlotDiagnostics(const char* level = "debug") {
        cl::ResetSlotDiagnosticsForTesting();
        frame_pacing::ResetPassFactsForTesting();
        g_now = kStart;
        cl::SetSlotDiagnosticsClockForTesting(&TestClock);
        // Handler 0 is not the overlays' handler, so slots get empty stamps until a test sets
        // another one.
        interpolation::BlendState_SetHandler(0);
        // Announcing a draw makes the test's own thread the drawing thread; without it no request
        // made from the test body would be stamped.
        interpolation::BlendState_BeforeDraw(image_.base(), false);
        base::testing::ResetLogForTest();
        base::StartLogFile(folder_.File("log.txt"), level);
    }
    ~SlotDiagnostics() override {
        // The log is reset in the destructor's body, while folder_ still exists; the members are
        // destroyed only after the body ends.
        base::testing::ResetLogForTest();
        cl::SetSlotDiagnosticsClockForTesting(nullptr);
        cl::ResetSlotDiagnosticsForTesting();
        frame_pacing::ResetPassFactsForTesting();
        interpolation::BlendState_SetHandler(0);
        // A default-constructed id names no thread, so the next user of the draw state does not
        // find this test's thread still marked as drawing.
        interpolation::DrawState::Get().HoldThread(std::thread::id{});
    }

    // One request as the override hands it on: its answer in r3.
    void Request(uint32_t answer, uint32_t n, uint32_t caller) {
        // Only r3 matters to the diagnostics here: the address of the first slot, or 0 for a
        // refused request. Size and caller go in as arguments, so these tests need no guest list.
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = answer;
        cl::AllocateSlots_Diagnostics(ctx, n, caller);
    }
    // The file is read from its start on every call, so within a test the lines of earlier reports
    // stay in the result, and the expected lists grow from report to report.
    std::vector<std::string> Lines(const std::string& prefix) const {
        return Starting(InfoTexts(test_support::ReadAll(folder_.path() / "log.txt")), prefix);
    }

    test_support::GuestImage image_;
    test_support::TempFolder folder_{"qel_slot_diagnostics"};
};

// Slot owners and the constant caller counts (log_slot_callers).

struct OwnerCase {
    const char* name;
    uint32_t answer, n;
    // How many owners the table must hold afterwards; 0 for a refused request, whatever its size.
    uint32_t owner_entries;
    // Among the cases below, sizes 4 and 9 are counted and size 5 is not, whether or not the
    // request was granted.
    bool counted;  // a constant caller line for the request
};

class SlotOwners : public SlotDiagnostics, public testing::WithParamInterface<OwnerCase> {};

TEST_P(SlotOwners, EverySlotHandedOutNamesItsCaller) {
    const OwnerCase& c = GetParam();
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
    Request(c.answer, c.n, kCallerA);

    EXPECT_EQ(cl::SlotOwnerEntries(), c.owner_entries);
    for (uint32_t i = 0; i < c.owner_entries; ++i) {
        EXPECT_EQ(cl::LookUpSlotOwner(c.answer + 16 * i), kCallerA) << "slot " << i;
    }
    // For four slots at 40321000 this is 40321040, the first address past them. For a refused
    // request the loop above does not run and this looks up address 0, which must have no owner
    // either.
    EXPECT_EQ(cl::LookUpSlotOwner(c.answer + 16 * c.owner_entries), 0u) << "the slot after the request";
    EXPECT_EQ(cl::LookUpSlotOwner(c.answer + 8), 0u) << "only slot addresses";

    std::vector<std::string> expected;
    // The first request reports at once, so its line is in the file already, with a count of 1.
    if (c.counted)
        expected.push_back("slot callers: " + Hex(kCallerA) + " x" + std::to_string(c.n) + " logic pass: 1 calls");
    EXPECT_EQ(Lines("slot callers"), expected);
}

// The case names become the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Requests, SlotOwners,
                         testing::Values(OwnerCase{"FourSlotsStoreFourOwnersAndCountOnce", kSlots, 4, 4, true},
                                         OwnerCase{"NineSlotsAreCountedToo", kSlots, 9, 9, true},
                                         OwnerCase{"FiveSlotsStoreFiveOwnersAndAreNotCounted", kSlots, 5, 5, false},
                                         OwnerCase{"ARefusedRequestOfFourIsCountedButOwnsNothing", 0, 4, 0, true},
                                         OwnerCase{"ARefusedRequestOfFiveLeavesNoTrace", 0, 5, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second request covers only the middle slot of the first. Its owner is replaced and not
// added, so the table still holds three entries and the slots on either side stay with caller A.
TEST_F(SlotDiagnostics, ALaterRequestOfTheSameSlotsTakesThemOver) {
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
    Request(kSlots, 3, kCallerA);
    Request(kSlots + 16, 1, kCallerB);
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots), kCallerA);
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots + 16), kCallerB);
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots + 32), kCallerA);
    EXPECT_EQ(cl::SlotOwnerEntries(), 3u);
}

TEST_F(SlotDiagnostics, ConstantCallersReportOnceASecondInKeyOrderThenStartAgain) {
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
    Request(kSlots, 4, kCallerB);  // the first request reports at once
    ASSERT_EQ(Lines("slot callers").size(), 1u);

    // One nanosecond short of a full second after the first report: everything up to the next step
    // of the clock must gather without being written.
    g_now += kSecond - 1;
    // The kind of pass is part of the key. The two requests made while this is set are counted
    // apart from those of the same caller and size on a logic pass.
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    Request(kSlots, 9, kCallerA);
    Request(kSlots, 4, kCallerB);
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    Request(kSlots, 4, kCallerB);
    // A refused request, which still gives caller A its one x4 call in the report below.
    Request(0, 4, kCallerA);
    Request(kSlots, 4, kCallerB);
    EXPECT_EQ(Lines("slot callers").size(), 1u) << "less than a second since the last report";

    // Exactly one second since the first report, which is enough. The request that finds the
    // period over is itself in the report: it is the one call of A x9 on a logic pass.
    g_now += 1;
    Request(kSlots, 9, kCallerA);
    // The first line is the first report's. The others are the second report, ordered by caller,
    // then size, then logic before render-only; B's two logic calls are the ones on either side of
    // the refused request.
    const std::vector<std::string> expected = {
        "slot callers: 82107E10 x4 logic pass: 1 calls",       "slot callers: 82107E10 x4 logic pass: 2 calls",
        "slot callers: 82107E10 x4 render-only pass: 1 calls", "slot callers: 8213A5C4 x4 logic pass: 1 calls",
        "slot callers: 8213A5C4 x9 logic pass: 1 calls",       "slot callers: 8213A5C4 x9 render-only pass: 1 calls",
    };
    EXPECT_EQ(Lines("slot callers"), expected);

    // Caller A already had one x4 call in the last report, so a count of 1 here, and not 2, shows
    // that the counts began again.
    g_now += kSecond;
    Request(kSlots, 4, kCallerA);
    EXPECT_EQ(Lines("slot callers").back(), "slot callers: 8213A5C4 x4 logic pass: 1 calls") << "emptied at its report";
}

// The size is checked before a request is noted, not after. A table with exactly 200,000 entries
// is therefore kept and may grow past that, and only the request after it finds too many and
// starts from nothing.
TEST_F(SlotDiagnostics, TheOwnerTableIsEmptiedOnlyOncePastItsLimit) {
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
    constexpr uint32_t kMany = 0x50000000u;
    // 200,000 slots of 16 bytes from 50000000 end at 5030D400, well clear of kSlots, so no entry
    // of one range replaces one of the other.
    Request(kMany, 200'000, kCallerA);
    Request(kSlots, 1, kCallerB);  // 200,000 held: kept, one more
    ASSERT_EQ(cl::SlotOwnerEntries(), 200'001u);
    EXPECT_EQ(cl::LookUpSlotOwner(kMany), kCallerA);

    Request(kSlots + 16, 2, kCallerB);  // 200,001 held: emptied first
    EXPECT_EQ(cl::SlotOwnerEntries(), 2u);
    EXPECT_EQ(cl::LookUpSlotOwner(kMany), 0u);
    // The slot noted just before goes with the rest: emptying drops every entry, and only the two
    // slots of the current request are put back.
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots), 0u);
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots + 32), kCallerB);
}

// A request the used count's 32-bit wrap granted can name billions of slots:
// each table notes no more of them than it holds.
class HugeRequests : public SlotDiagnostics, public testing::WithParamInterface<uint32_t> {};

TEST_P(HugeRequests, NoteNoMoreSlotsThanATableHolds) {
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
    // No overlay handler is set, so the stamps written are empty ones; they fill the table all the
    // same.
    ScopedSwitch overlays(FLAGS_log_overlay_uploads_storage_(), true);
    // At 16 bytes a slot, 0xFFFFFFF0 slots would run far past the 32-bit address space, so the
    // count has to be cut before the loop that notes them.
    Request(kSlots, GetParam(), kCallerA);
    // The table ends up holding exactly the constant. As the next request empties it, the constant
    // must lie above the 200,000 entries that TheOwnerTableIsEmptiedOnlyOncePastItsLimit sees
    // kept.
    EXPECT_EQ(cl::SlotOwnerEntries(), cl::kSlotOwnerLimit);
    EXPECT_EQ(cl::OverlaySlotEntries(), cl::kOverlaySlotLimit);
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots), kCallerA);
    // The slots noted are the first ones of the request: the last that fits has an owner and the
    // one after it has none.
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots + 16 * (cl::kSlotOwnerLimit - 1)), kCallerA);
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots + 16 * cl::kSlotOwnerLimit), 0u);
    // The next request empties the full tables first, as any other.
    Request(kSlots, 2, kCallerB);
    EXPECT_EQ(cl::SlotOwnerEntries(), 2u);
    EXPECT_EQ(cl::OverlaySlotEntries(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeRequests, testing::Values(1'000'000u, 0xFFFFFFF0u),
                         [](const auto& info) { return info.param == 1'000'000u ? "AMillion" : "AlmostTwoTo32"; });

// Recording by pass (log_recording_by_pass), in races.

class RecordingByPass : public SlotDiagnostics {
protected:
    // This has to follow the base constructor, which resets the pass facts and would undo it. The
    // tests of this class then start inside a race.
    RecordingByPass() { frame_pacing::GameMessages_SetInRace(true); }
    // Held as a member, so the flag is on for the whole body of each test.
    ScopedSwitch by_pass_{FLAGS_log_recording_by_pass_storage_(), true};
};

// Caller A makes 60 requests over 30 logic passes, 2.0 each, and none on the others, so it is
// named. Caller B makes one on every pass of either kind, 30 over 30 and 90 over 90, and is left
// out because its rates are equal.
TEST_F(RecordingByPass, ThirtyLogicAndNinetyRenderOnlyPassesIn2Seconds) {
    for (int pass = 0; pass < 30; ++pass) {
        // Each call announces a new pass, even when the value is the same as before; thirty calls
        // with false count as thirty logic passes.
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        Request(kSlots, 2, kCallerA);
        Request(kSlots, 2, kCallerA);
        Request(kSlots, 1, kCallerB);
    }
    for (int pass = 0; pass < 90; ++pass) {
        frame_pacing::GameMessages_SetRenderOnlyPass(true);
        // The period runs from the first request, at kStart. One nanosecond before its end the
        // requests of pass 88 must still bring no report.
        if (pass == 88) g_now = kStart + 2 * kSecond - 1;
        if (pass == 89) {
            EXPECT_EQ(Lines("recording by pass"), std::vector<std::string>{}) << "2 s since the first request";
            g_now = kStart + 2 * kSecond;
            Request(0, 1, kCallerB);  // refused, and counted all the same
        } else {
            Request(kSlots, 1, kCallerB);
        }
    }
    const std::vector<std::string> expected = {
        "recording by pass: 8213A5C4: 2.0 per logic pass, 0.0 per render-only pass",
        "recording by pass: 30 logic, 90 render-only passes",
    };
    EXPECT_EQ(Lines("recording by pass"), expected);
}

TEST_F(RecordingByPass, WithoutRenderOnlyPassesTheirRateIsDividedByOne) {
    // A render-only pass runs across the first report; its later requests fall
    // in a period without render-only passes.
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    // Starts the period. Caller B has no logic requests in it, so the report that follows names
    // nobody and gives only the totals.
    Request(kSlots, 1, kCallerB);
    g_now += 2 * kSecond;
    Request(kSlots, 1, kCallerB);
    ASSERT_EQ(Lines("recording by pass"), std::vector<std::string>{"recording by pass: 0 logic, 1 render-only passes"});
    // No new pass is announced, so these three fall in a period with 0 render-only passes.
    // Dividing by 1 in place of 0 gives the 3.0 expected below.
    for (int k = 0; k < 3; ++k) Request(kSlots, 1, kCallerB);

    for (int pass = 0; pass < 10; ++pass) {
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        // Fifty requests over ten logic passes give caller B 5.0, which is enough above 3.0 for it
        // to be named.
        for (int k = 0; k < 5; ++k) Request(kSlots, 1, kCallerB);
        Request(kSlots, 1, kCallerA);
        // The clock moves between the last pass's two requests by caller A, so the second of them
        // brings the report and is still counted: 20 over 10 passes, 2.0.
        if (pass == 9) g_now += 2 * kSecond;
        Request(kSlots, 1, kCallerA);
    }
    const std::vector<std::string> expected = {
        "recording by pass: 0 logic, 1 render-only passes",
        "recording by pass: 82107E10: 5.0 per logic pass, 3.0 per render-only pass",
        "recording by pass: 8213A5C4: 2.0 per logic pass, 0.0 per render-only pass",
        "recording by pass: 10 logic, 0 render-only passes",
    };
    EXPECT_EQ(Lines("recording by pass"), expected);
}

TEST_F(RecordingByPass, ACallerIsNamedOnlyWhenItRecordsOverHalfARequestLessOnRenderOnlyPasses) {
    // Over 10 logic and 10 render-only passes: requests on each kind.
    const struct {
        // The difference must be more than 0.5: 2.0 against 1.4 is named, 2.0 against 1.5 is not;
        // 0.6 against 0 is named, 0.5 against 0 is not. The last caller records only on
        // render-only passes and is never named, however large its rate.
        uint32_t caller;
        int logic, render_only;
    } callers[] = {
        {0x82000010u, 20, 14}, {0x82000020u, 20, 15}, {0x82000030u, 6, 0}, {0x82000040u, 5, 0}, {0x82000050u, 0, 20}};
    // Rates are totals over the period, so the passes can all be announced first and the requests
    // made afterwards. Passes announced before the first request count as well.
    for (int pass = 0; pass < 10; ++pass) frame_pacing::GameMessages_SetRenderOnlyPass(false);
    for (const auto& c : callers) {
        for (int k = 0; k < c.logic; ++k) Request(kSlots, 1, c.caller);
    }
    for (int pass = 0; pass < 10; ++pass) frame_pacing::GameMessages_SetRenderOnlyPass(true);
    for (const auto& c : callers) {
        for (int k = 0; k < c.render_only; ++k) Request(kSlots, 1, c.caller);
    }
    g_now += 2 * kSecond;
    // A sixth caller brings the report, so none of the five counts under test changes. Its own
    // rates, 0 and 0.1, do not get it named.
    Request(kSlots, 1, 0x82000060u);
    const std::vector<std::string> expected = {
        "recording by pass: 82000010: 2.0 per logic pass, 1.4 per render-only pass",
        "recording by pass: 82000030: 0.6 per logic pass, 0.0 per render-only pass",
        "recording by pass: 10 logic, 10 render-only passes",
    };
    EXPECT_EQ(Lines("recording by pass"), expected);
}

TEST_F(RecordingByPass, EachReportCountsOnlyItsOwnPeriod) {
    for (int pass = 0; pass < 4; ++pass) frame_pacing::GameMessages_SetRenderOnlyPass(false);
    Request(kSlots, 1, kCallerA);
    g_now += 2 * kSecond;
    // The rate is 2 / 4 = 0.5, just not enough.
    Request(kSlots, 1, kCallerA);  // 2 requests over 4 passes: not named
    for (int pass = 0; pass < 3; ++pass) frame_pacing::GameMessages_SetRenderOnlyPass(false);
    for (int k = 0; k < 3; ++k) Request(kSlots, 1, kCallerA);
    for (int pass = 0; pass < 2; ++pass) frame_pacing::GameMessages_SetRenderOnlyPass(true);
    g_now += 2 * kSecond;
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    // If the first period's numbers were carried over, the rate would be 6 requests over 8 logic
    // passes, and neither the 1.0 nor the 4 logic passes below would appear.
    Request(kSlots, 1, kCallerA);  // 4 requests over 4 logic and 2 render-only passes
    const std::vector<std::string> expected = {
        "recording by pass: 4 logic, 0 render-only passes",
        "recording by pass: 8213A5C4: 1.0 per logic pass, 0.0 per render-only pass",
        "recording by pass: 4 logic, 2 render-only passes",
    };
    EXPECT_EQ(Lines("recording by pass"), expected);
}

TEST_F(RecordingByPass, OutsideRacesNothingIsCounted) {
    frame_pacing::GameMessages_SetInRace(false);
    // Six seconds pass with a request in each, three times the report period, so a report would
    // have shown up if these requests were counted.
    for (int second = 0; second < 6; ++second) {
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        Request(kSlots, 1, kCallerA);
        g_now += kSecond;
    }
    EXPECT_EQ(Lines("recording by pass"), std::vector<std::string>{});

    // The first request in the race starts the period; caller A's six requests
    // outside it would have named it (1.0 per logic pass).
    frame_pacing::GameMessages_SetInRace(true);
    Request(kSlots, 1, kCallerB);
    EXPECT_EQ(Lines("recording by pass"), std::vector<std::string>{});
    g_now += 2 * kSecond;
    Request(kSlots, 1, kCallerB);
    // The six passes announced outside the race are in the total, although the requests made on
    // them are not. Caller B's 2 requests over 6 passes are too few to name it.
    EXPECT_EQ(Lines("recording by pass"), std::vector<std::string>{"recording by pass: 6 logic, 0 render-only passes"});
}

// Without info lines admitted nothing is written, and the reports still empty
// their tables.
class QuietSlotDiagnostics : public SlotDiagnostics {
protected:
    QuietSlotDiagnostics() : SlotDiagnostics("warning") {}
};

TEST_F(QuietSlotDiagnostics, ReportsWriteNothingYetStillEmptyTheirTables) {
    frame_pacing::GameMessages_SetInRace(true);
    {
        // The switches are in a block of their own, so the flags are back to their earlier values
        // while the log is started again.
        ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
        ScopedSwitch by_pass(FLAGS_log_recording_by_pass_storage_(), true);
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        for (int k = 0; k < 5; ++k) Request(kSlots, 4, kCallerA);
        g_now += 2 * kSecond;
        // Both reports fall due on this request; the file must stay without info lines.
        Request(kSlots, 4, kCallerA);
        EXPECT_EQ(Lines(""), std::vector<std::string>{});
    }
    base::testing::ResetLogForTest();
    base::StartLogFile(folder_.File("log.txt"), "debug");
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
    ScopedSwitch by_pass(FLAGS_log_recording_by_pass_storage_(), true);
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    g_now += 2 * kSecond;
    // One request on one pass. Had the quiet reports kept their numbers, this would be the seventh
    // request of caller A and its call count would be above 1.
    Request(kSlots, 4, kCallerA);
    // An empty prefix keeps all the info lines, so this also fixes the order when both reports are
    // due on one request: recording by pass first, then the slot callers.
    const std::vector<std::string> expected = {
        "recording by pass: 8213A5C4: 1.0 per logic pass, 0.0 per render-only pass",
        "recording by pass: 1 logic, 0 render-only passes",
        "slot callers: 8213A5C4 x4 logic pass: 1 calls",
    };
    EXPECT_EQ(Lines(""), expected);
}

// Overlay slots (log_overlay_uploads): stamps for the race overlays' slots,
// on the thread that announced the draw.

class OverlaySlots : public SlotDiagnostics {
protected:
    ScopedSwitch overlays_{FLAGS_log_overlay_uploads_storage_(), true};
};

TEST_F(OverlaySlots, TheOverlaysSlotsOnALogicPassAreStampedAndListed) {
    // Alternates the two kinds, starting with a logic pass. The number in a stamp counts passes of
    // both kinds, so seven here and one more below make 8.
    for (int pass = 0; pass < 7; ++pass) frame_pacing::GameMessages_SetRenderOnlyPass(pass % 2 == 1);
    frame_pacing::GameMessages_SetRenderOnlyPass(false);  // pass number 8
    // The low bit is set on purpose: a handler address that differs from the overlays' only there
    // must still be recognised.
    interpolation::BlendState_SetHandler(cl::kRaceOverlaysHandler | 1);
    Request(kSlots, 3, kCallerA);

    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cl::LookUpOverlaySlot(kSlots + 16 * i), (OverlaySlot{8, false})) << "slot " << i;
    }
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots + 48), std::nullopt);
    // One entry for a request, with its first slot, its size and its caller, and not one entry for
    // each slot.
    EXPECT_EQ(cl::TakeOverlayAllocations(), (std::vector<OverlayAllocation>{{kSlots, 3, kCallerA}}));
    EXPECT_TRUE(cl::TakeOverlayAllocations().empty()) << "taking empties the list";
}

TEST_F(OverlaySlots, OnARenderOnlyPassTheSlotsAreStampedButNotListed) {
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    interpolation::BlendState_SetHandler(cl::kRaceOverlaysHandler);
    Request(kSlots, 2, kCallerA);
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots), (OverlaySlot{2, true}));
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots + 16), (OverlaySlot{2, true}));
    // The list holds only allocations made on logic passes, whereas the stamp records the kind of
    // pass and is written on both.
    EXPECT_EQ(cl::OverlayAllocationEntries(), 0u);
}

TEST_F(OverlaySlots, AnotherHandlersSlotsOverwriteTheStampsWithEmptyOnes) {
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    interpolation::BlendState_SetHandler(cl::kRaceOverlaysHandler);
    Request(kSlots, 2, kCallerA);
    interpolation::BlendState_SetHandler(kOtherHandler);
    // Overlaps the second overlay slot and adds one beyond it. Both get an empty stamp, so a slot
    // that has passed to another draw is no longer taken for an overlay's.
    Request(kSlots + 16, 2, kCallerB);
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots), (OverlaySlot{1, false}));
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots + 16), std::nullopt);
    EXPECT_EQ(cl::OverlaySlotEntries(), 3u) << "the empty stamps are entries";
    // The list keeps the request as it was made, with both slots, although one of them has since
    // been taken over.
    EXPECT_EQ(cl::TakeOverlayAllocations(), (std::vector<OverlayAllocation>{{kSlots, 2, kCallerA}}));
}

TEST_F(OverlaySlots, RequestsOffTheDrawingThreadOrRefusedAreNotStamped) {
    interpolation::BlendState_SetHandler(cl::kRaceOverlaysHandler);
    // The handler is the overlays', but this thread has not announced a draw, so nothing is noted.
    // The refused request below runs on the drawing thread and leaves nothing either.
    std::thread other([this] { Request(kSlots, 2, kCallerA); });
    other.join();
    Request(0, 2, kCallerA);
    EXPECT_EQ(cl::OverlaySlotEntries(), 0u);
    EXPECT_EQ(cl::OverlayAllocationEntries(), 0u);

    std::thread drawing([this] {
        // Announcing the draw moves the drawing role to this thread. The handler set by the test's
        // thread applies here too, so the slot gets a full stamp, with pass 0 because no pass has
        // been announced.
        interpolation::BlendState_BeforeDraw(image_.base(), false);
        Request(kSlots, 1, kCallerB);
    });
    drawing.join();
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots), (OverlaySlot{0, false})) << "the thread that announced the draw";
    Request(kSlots + 16, 1, kCallerA);
    EXPECT_EQ(cl::OverlaySlotEntries(), 1u) << "this thread no longer draws";
}

TEST_F(OverlaySlots, TheSlotTableIsEmptiedOnlyOncePastItsLimit) {
    constexpr uint32_t kMany = 0x50000000u;
    // With handler 0 these are all empty stamps, which count towards the limit like full ones. At
    // 400,000 the table is kept, and the next request brings it to 400,001.
    Request(kMany, 400'000, kCallerA);
    Request(kSlots, 1, kCallerB);
    ASSERT_EQ(cl::OverlaySlotEntries(), 400'001u);
    interpolation::BlendState_SetHandler(cl::kRaceOverlaysHandler);
    // Finds 400,001 entries and empties the table before noting its own two slots.
    Request(kSlots + 16, 2, kCallerB);
    EXPECT_EQ(cl::OverlaySlotEntries(), 2u);
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots + 16), (OverlaySlot{0, false}));
}

TEST_F(OverlaySlots, TheAllocationListStopsAt4096UntilItIsEmptied) {
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    interpolation::BlendState_SetHandler(cl::kRaceOverlaysHandler);
    // Each request has its own slot and its own caller, so the checks on the first and last
    // entries show that the newest request is the one left out, not the oldest.
    for (uint32_t k = 0; k < 4'097; ++k) Request(kSlots + 16 * k, 1, kCallerA + 4 * k);
    const std::vector<OverlayAllocation> listed = cl::TakeOverlayAllocations();
    ASSERT_EQ(listed.size(), 4'096u);
    EXPECT_EQ(listed.front(), (OverlayAllocation{kSlots, 1, kCallerA}));
    EXPECT_EQ(listed.back(), (OverlayAllocation{kSlots + 16 * 4'095, 1, kCallerA + 4 * 4'095}));
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots + 16 * 4'096), (OverlaySlot{1, false})) << "stamped though not listed";

    // Taking the list made room again, so this request is listed as usual.
    Request(kSlots, 5, kCallerB);
    EXPECT_EQ(cl::TakeOverlayAllocations(), (std::vector<OverlayAllocation>{{kSlots, 5, kCallerB}}));
}

// The render thread looks slots up while the recording thread notes them.
TEST_F(OverlaySlots, TheRenderThreadReadsTheTablesWhileSlotsAreNoted) {
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
    interpolation::BlendState_SetHandler(cl::kRaceOverlaysHandler);
    std::atomic<bool> done{false};
    std::thread render([&] {
        while (!done.load()) {
            for (uint32_t i = 0; i < 64; ++i) {
                cl::LookUpSlotOwner(kSlots + 16 * i);
                cl::LookUpOverlaySlot(kSlots + 16 * i);
            }
        }
    });
    // Requests of four slots start at slots 0 to 59, so together they cover slots 0 to 62: the 63
    // owners expected at the end.
    for (uint32_t k = 0; k < 2'000; ++k) Request(kSlots + 16 * (k % 60), 4, kCallerA);
    // Must come before the join, as the other thread loops until it sees this.
    done.store(true);
    render.join();
    EXPECT_EQ(cl::LookUpSlotOwner(kSlots + 16 * 62), kCallerA);
    EXPECT_EQ(cl::LookUpOverlaySlot(kSlots + 16 * 62), (OverlaySlot{0, false}));
    EXPECT_EQ(cl::SlotOwnerEntries(), 63u);
}

// The override: the diagnostics see every request, native or translated,
// granted or refused, with its size and caller, and nothing while their
// flags are off.

struct FlagCase {
    const char* name;
    bool overlays, callers, by_pass;
};

class DiagnosticsCalls : public SlotDiagnostics, public testing::WithParamInterface<FlagCase> {};

TEST_P(DiagnosticsCalls, TheOverrideCallsTheDiagnosticsOnlyWhileAFlagIsSet) {
    const FlagCase& c = GetParam();
    ScopedSwitch overlays(FLAGS_log_overlay_uploads_storage_(), c.overlays);
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), c.callers);
    ScopedSwitch by_pass(FLAGS_log_recording_by_pass_storage_(), c.by_pass);
    MakeList(image_, kListRecord, 1'000);
    // Taken as a starting value, so that only the calls made below are counted.
    const uint64_t before = cl::SlotDiagnosticsCallsForTesting();
    // Four slots a call make 1,600 slots in one form, against a capacity of 1,000.
    constexpr int kCalls = 400;  // past the capacity: the later ones are refused
    for (const bool native : {true, false}) {
        ScopedSwitch form(FLAGS_native_allocate_slots_storage_(), native);
        for (int k = 0; k < kCalls; ++k) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kListRecord;
            ctx.r4 = 4;
            // The override tells the diagnostics who asked from the link register, so the test
            // sets it as a guest call would.
            ctx.lr = kCallerA;
            sub_8258CAA0(ctx, image_.base());
        }
    }
    const bool on = c.overlays || c.callers || c.by_pass;
    // One flag is enough, and a request brings exactly one call: 400 in each form, 800 in all,
    // refused ones included.
    EXPECT_EQ(cl::SlotDiagnosticsCallsForTesting() - before, on ? 2u * kCalls : 0u);
}

INSTANTIATE_TEST_SUITE_P(Flags, DiagnosticsCalls,
                         testing::Values(FlagCase{"AllThreeOff", false, false, false},
                                         FlagCase{"OverlayUploads", true, false, false},
                                         FlagCase{"SlotCallers", false, true, false},
                                         FlagCase{"RecordingByPass", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class OverrideDiagnostics : public SlotDiagnostics, public testing::WithParamInterface<bool> {};

TEST_P(OverrideDiagnostics, TheDiagnosticsSeeTheAnswerTheSizeAndTheCallerOfEitherForm) {
    ScopedSwitch form(FLAGS_native_allocate_slots_storage_(), GetParam());
    ScopedSwitch callers(FLAGS_log_slot_callers_storage_(), true);
    // Room for 10 slots with 3 used: 3 + 4 = 7 fits and starts at slot 3 of the buffer, then 7 + 9
    // = 16 does not.
    MakeList(image_, kListRecord, 10, 3);
    for (const uint32_t n : {4u, 9u}) {  // granted, then refused (3 + 4 + 9 reaches 10)
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kListRecord;
        ctx.r4 = n;
        ctx.lr = kCallerB;
        sub_8258CAA0(ctx, image_.base());
        // A second between the requests lets each bring its own report; otherwise the x9 line
        // would not be written yet.
        g_now += kSecond;
    }
    // The refused nine are counted as a call but own no slots, so only the four granted ones are
    // in the table.
    EXPECT_EQ(cl::SlotOwnerEntries(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(cl::LookUpSlotOwner(kBuffer + 16 * (3 + i)), kCallerB);
    const std::vector<std::string> expected = {"slot callers: 82107E10 x4 logic pass: 1 calls",
                                               "slot callers: 82107E10 x9 logic pass: 1 calls"};
    EXPECT_EQ(Lines("slot callers"), expected);
}

// Whatever the diagnostics note, the list, the answer and the registers are
// those of the same request without them.
TEST_P(OverrideDiagnostics, EachFlagLeavesTheGuestAsTheRequestWithoutIt) {
    ScopedSwitch form(FLAGS_native_allocate_slots_storage_(), GetParam());
    // In a race and under the overlays' handler, so the recording and overlay flags have something
    // to note and do not return early.
    frame_pacing::GameMessages_SetInRace(true);
    interpolation::BlendState_SetHandler(cl::kRaceOverlaysHandler);
    // With 3 used, 3 + 4 = 7 fits in 10; with 8 used, 8 + 4 = 12 does not.
    for (const uint32_t used : {3u, 8u}) {  // granted, then refused
        MakeList(image_, kListRecord, 10, used);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kListRecord;
        ctx.r4 = 4;
        ctx.lr = kCallerB;
        // A PowerPC compare copies this bit into its condition field, so with it set, a cr6.so
        // that was not carried over shows up below.
        ctx.xer_so = 1;
        // The 96 bytes below the stack pointer are scratch for the call and may differ between the
        // two runs.
        const test_support::ScratchMask frame{{{static_cast<uint32_t>(ctx.r1) - 96, 96}}};
        for (auto* flag : {&FLAGS_log_overlay_uploads_storage_(), &FLAGS_log_slot_callers_storage_(),
                           &FLAGS_log_recording_by_pass_storage_()}) {
            // The switch flipped between the runs is the diagnostics flag, not the form: the
            // outcome called translated is the run with the flag off, the one called native the
            // run with it on.
            const auto outcome = test_support::RunBothForms(image_, ctx, &sub_8258CAA0, *flag, frame);
            for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
            const PPCContext &without = outcome.translated, &with = outcome.native;
            EXPECT_EQ(with.r4, without.r4);
            EXPECT_EQ(with.r9, without.r9);
            EXPECT_EQ(with.r10, without.r10);
            EXPECT_EQ(with.r11, without.r11);
            EXPECT_EQ(with.r12, without.r12);
            EXPECT_EQ(with.lr, without.lr);
            EXPECT_EQ(with.r1, without.r1);
            EXPECT_EQ(std::tie(with.cr6.lt, with.cr6.gt, with.cr6.eq, with.cr6.so),
                      std::tie(without.cr6.lt, without.cr6.gt, without.cr6.eq, without.cr6.so));
        }
    }
    // Guards against a hollow pass: if the diagnostics noted nothing, the two runs would be equal
    // for no reason.
    EXPECT_GT(cl::SlotOwnerEntries() + cl::OverlaySlotEntries(), 0u) << "the diagnostics ran";
}

INSTANTIATE_TEST_SUITE_P(Forms, OverrideDiagnostics, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_list_test
