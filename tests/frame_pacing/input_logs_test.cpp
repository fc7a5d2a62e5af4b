// The input logs: input listener 0 and the watched ranges from the input
// manager, the runs tally by pass state, the writes tally with its line cap,
// and the writes emptied once a second whatever log_input says.
#include "frame_pacing/input_logs.h"

#include <string>

#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

// The regions lie 64 KB apart, so the manager, the list nodes and the listeners never overlap. The
// lists are inside the manager itself, 12 bytes each from +3920.
constexpr uint32_t kManager = test_support::kScratch + 0x40000;
constexpr uint32_t kLists = kManager + 3920;
constexpr uint32_t kNodes = test_support::kScratch + 0x50000;
constexpr uint32_t kListener = test_support::kScratch + 0x60000;

// The tallies and the watched ranges outlive a test, so they are reset on both sides of each one.
class InputLogsTest : public PacingWorld {
protected:
    InputLogsTest() { frame_pacing::ResetInputLogsForTesting(); }
    ~InputLogsTest() override { frame_pacing::ResetInputLogsForTesting(); }

    // List i with one entry holding `object`, or an empty list (its head's
    // next is the head) when object is 0.
    void List(int i, uint32_t object) {
        // Heads are 0x40 apart with the node at +0x20, so the entries of neighbouring lists do not
        // collide. The word at +8 of the list is 1 even when the list is empty; only the head's
        // link back to itself tells the two apart.
        const uint32_t list = kLists + 12 * i, head = kNodes + 0x40 * i, node = head + 0x20;
        image_.Write<uint32_t>(list + 4, head);
        image_.Write<uint32_t>(list + 8, 1);
        image_.Write<uint32_t>(head + 4, object == 0 ? head : node);
        image_.Write<uint32_t>(node + 8, object);
    }
    void Update() {
        PPCContext ctx = Context();
        ctx.r3 = kManager;
        frame_pacing::InputLogs_OnInputUpdate(ctx, image_.base());
    }
    // Moves the clock a full second on and then begins a logic pass, after which the tests look
    // for the tallies' lines.
    void NextSecond() {
        FakeClock::Advance(1'000'000'000);
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
    }
    test_support::LogFileCapture log_;
};

// List 2 is filled while list 0 is empty, so a listener found in a later list must not be taken
// for listener 0. The second update shows that the answer is read anew once list 0 has an entry.
TEST_F(InputLogsTest, AnEmptyFirstListHasNoListenerAndNoWatchedRange) {
    test_support::ScopedSwitch writes(FLAGS_log_input_writes_storage_(), true);
    List(0, 0);
    List(2, kListener);
    Update();
    EXPECT_EQ(frame_pacing::GameMessages_InputListener0(), 0u);
    const auto& ranges = frame_pacing::InputLogs_WatchedRanges();
    ASSERT_EQ(ranges.size(), 2u);
    // 996 words are 3984 bytes, which takes in the lists at +3920 as well. The manager comes
    // first, and a listener's number is the index of its list, here 2.
    EXPECT_EQ(std::tuple(ranges[0].address, ranges[0].words, ranges[0].name), std::tuple(kManager, 996u, "manager"));
    EXPECT_EQ(std::tuple(ranges[1].address, ranges[1].words, ranges[1].number), std::tuple(kListener, 104u, 2));
    List(0, kListener + 0x100);
    Update();
    EXPECT_EQ(frame_pacing::GameMessages_InputListener0(), kListener + 0x100);
}

// The first argument picks the kind, 0 for a message and 1 for a tick. Runs with the same kind and
// id share a line, where a repeated target adds to its count: 8215E150 ran twice and is printed as
// x2, after 82159948 although it ran first.
TEST_F(InputLogsTest, RunsArePrintedOneLinePerPassStateKindAndId) {
    test_support::ScopedSwitch input(FLAGS_log_input_storage_(), true);
    frame_pacing::InputLog_Run(0, 1, 0x8215E150);
    frame_pacing::InputLog_Run(0, 1, 0x82159948);
    frame_pacing::InputLog_Run(0, 1, 0x8215E150);
    frame_pacing::InputLog_Run(1, 0x82091A58, 0x82091A58);
    NextSecond();
    const std::string text = log_.Text();
    EXPECT_EQ(test_support::Occurrences(text,
                                        "input runs: logic in_race 0 r31+588 0 record0 0 (0 passes): message 1: "
                                        "82159948x1 8215E150x2"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text,
                                        "input runs: logic in_race 0 r31+588 0 record0 0 (0 passes): tick "
                                        "82091A58: 82091A58x1"),
              1u)
        << text;
}

TEST_F(InputLogsTest, WritesPastOneHundredAndTwentyEndInACountOfTheRest) {
    test_support::ScopedSwitch input(FLAGS_log_input_storage_(), true);
    test_support::ScopedSwitch writes(FLAGS_log_input_writes_storage_(), true);
    // The order matters: the update finds the ranges, the copy keeps their words, and the call
    // after the writes compares against that copy and charges the changes to the handler it is
    // given.
    Update();
    frame_pacing::InputWatch_Copy(image_.base());
    // Each write changes a different word, so each needs a line of its own. Word 7 lies at 4 * 7 =
    // 28, or +1C, and goes from 0 to 0x100 + 7 = 0x107.
    for (uint32_t w = 0; w < 130; ++w) image_.Write<uint32_t>(kManager + 4 * w, 0x100 + w);
    frame_pacing::InputWatch_After(image_.base(), 0, 0x8216CF08);
    NextSecond();
    const std::string text = log_.Text();
    EXPECT_EQ(test_support::Occurrences(text,
                                        "input writes: logic in_race 0 r31+588 0 record0 0 (0 passes): message "
                                        "8216CF08: manager 0 +1C x1 (last 00000000 -> 00000107)"),
              1u)
        << text;
    // The closing count does not hold the word logic, so this finds just the 120 write lines; 130
    // - 120 leaves the 10 more.
    EXPECT_EQ(test_support::Occurrences(text, "input writes: logic"), 120u);
    EXPECT_EQ(test_support::Occurrences(text, "input writes: 10 more"), 1u);
}

TEST_F(InputLogsTest, WritesAreEmptiedEverySecondEvenWithoutTheInputLog) {
    test_support::ScopedSwitch writes(FLAGS_log_input_writes_storage_(), true);
    Update();
    frame_pacing::InputWatch_Copy(image_.base());
    image_.Write<uint32_t>(kManager + 8, 5);
    frame_pacing::InputWatch_After(image_.base(), 1, 0x82123450);
    NextSecond();  // without log_input: nothing written, the tally emptied
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "input writes"), 0u);
    test_support::ScopedSwitch input(FLAGS_log_input_storage_(), true);
    // No write was made since the last second, so a line here could only come from a tally that
    // was held back instead of emptied. The check before it cannot tell those two apart.
    NextSecond();
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "input writes"), 0u) << "no write of a second long gone";
}

TEST_F(InputLogsTest, InARaceTheObjectsAreDumpedOncePerRace) {
    test_support::ScopedSwitch input(FLAGS_log_input_storage_(), true);
    constexpr uint32_t kPadTable = test_support::kScratch + 0x70000, kDeviceSlot1 = 0x825E0100;
    // Physical pads start at +988 and are 212 bytes each, so pad 1 is at +1200, or 400404B0 in the
    // log.
    const uint32_t pad1 = kManager + 988 + 212;
    image_.Write<uint32_t>(pad1, kPadTable);
    // Slot 1 is the second word of the table, hence +4.
    image_.Write<uint32_t>(kPadTable + 4, kDeviceSlot1);
    image_.Write<uint8_t>(kManager + 8 + 4, 1);  // pad 0 binding 0: enabled, the physical pad 1
    image_.Write<uint32_t>(kManager + 8 + 8, pad1);
    // Logical pads are 196 bytes apart. The enabled byte of this binding, four bytes before the
    // device word, is not written and reads as disabled; the device lies outside the physical
    // pads, so its number is -1.
    image_.Write<uint32_t>(kManager + 8 + 196 + 4 + 4, kListener);  // pad 1 binding 0: another device, disabled
    image_.Write<uint32_t>(kListener, kPadTable);
    // Answers the device's own address plus 8, which the dump compares and reports: 400404B0 gives
    // 400404B8 and "true".
    fakes_.Bind(kDeviceSlot1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(ctx.r3) + 8; });
    List(0, 0);
    frame_pacing::GameMessages_SetInRace(true);
    Update();
    Update();
    const std::string text = log_.Text();
    EXPECT_EQ(test_support::Occurrences(text, "input manager 40040000"), 1u) << "once a race";
    EXPECT_EQ(test_support::Occurrences(text,
                                        "input logical pad 0 binding 0: enabled 1 device 400404B0 (physical pad "
                                        "1) vtable 40070000 slot 1 825E0100 returns 400404B8 (device + 8: true)"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text,
                                        "input logical pad 1 binding 0: enabled 0 device 40060000 (physical pad "
                                        "-1) vtable 40070000 slot 1 825E0100 not called (disabled)"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, ", empty list"), 1u);
    // One call for two updates and two bindings: the second update dumps nothing, and the disabled
    // binding's slot is printed but not called.
    EXPECT_EQ(fakes_.CallsTo(kDeviceSlot1).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kDeviceSlot1)[0].at_entry.lr), 0x82591970u);
    // The update outside the race and the one in the next race add one dump between them, which
    // brings the count from 1 to 2.
    frame_pacing::GameMessages_SetInRace(false);
    Update();
    frame_pacing::GameMessages_SetInRace(true);
    Update();
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "input manager 40040000"), 2u) << "the next race";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
