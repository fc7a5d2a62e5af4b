// The reader's event watch and its jobs, fed events in SDL3's form directly:
// which events change a slot and how, which slot an arrival takes, and when
// the open and pump jobs are posted.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "input/flags.h"
#include "reader_fixture.h"

namespace input {
namespace {
namespace QEL_TEST_UNIT {

using testing::ElementsAre;
using testing_support::AxisEvent;
using testing_support::ButtonEvent;
using testing_support::DeviceEvent;

constexpr uint32_t kPad = 7;  // ids that no SDL device has
constexpr uint32_t kOtherPad = 8;

class GamepadEventsTest : public testing::Test, public testing_support::ReaderFixture {
protected:
    // The jobs posted by the start are run at once, so a test that counts queued jobs begins with
    // an empty list.
    void SetUp() override {
        Start();
        RunJobs();
    }
};

struct EventCase {
    const char* name;
    std::vector<SDL_Event> events;  // applied after kPad has arrived in slot 0
    // One bit for each button number: button 3 is 1 << 3 = 0x8.
    uint32_t buttons;
    std::vector<int16_t> axes;
    // The arrival counts 1 and each applied event adds 1, even one that leaves the value as it
    // was. Pressing button 0 twice after the arrival gives 3, while an ignored event leaves 1.
    uint32_t changes;
};

class EventTableTest : public GamepadEventsTest, public testing::WithParamInterface<EventCase> {};

TEST_P(EventTableTest, AppliesToTheSlotOfTheEventsGamepad) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    for (const SDL_Event& event : GetParam().events) Inject(event);

    const GamepadState state = ReadSlot(0);
    EXPECT_EQ(state.buttons, GetParam().buttons);
    EXPECT_EQ(std::vector<int16_t>(std::begin(state.axes), std::end(state.axes)), GetParam().axes);
    EXPECT_EQ(state.changes, GetParam().changes);
}

const std::vector<int16_t> kRest = {0, 0, 0, 0, 0, 0};

// The cases stand on both sides of each limit. Button 31 gives 1 << 31 = 0x80000000. Buttons 32
// and 40 have no bit in the 32-bit mask, and shifting a 32-bit value that far is undefined in C++,
// so they must be dropped before the shift. Axis 5 is the last of the six, so 6 and 7 must not be
// stored.
INSTANTIATE_TEST_SUITE_P(
    Events, EventTableTest,
    testing::Values(
        EventCase{"NothingAfterArrival", {}, 0, kRest, 1},
        EventCase{"ButtonDownSetsItsBit", {ButtonEvent(kPad, 3, true)}, 0x8, kRest, 2},
        EventCase{"ButtonUpClearsIt", {ButtonEvent(kPad, 3, true), ButtonEvent(kPad, 3, false)}, 0, kRest, 3},
        EventCase{"PressedAgainCountsAgain", {ButtonEvent(kPad, 0, true), ButtonEvent(kPad, 0, true)}, 1, kRest, 3},
        EventCase{"ReleasedAgainCountsAgain", {ButtonEvent(kPad, 0, false)}, 0, kRest, 2},
        EventCase{"Button31IsTheLast", {ButtonEvent(kPad, 31, true)}, 0x80000000u, kRest, 2},
        EventCase{"Button32IsIgnored", {ButtonEvent(kPad, 32, true)}, 0, kRest, 1},
        EventCase{"Button40IsIgnored", {ButtonEvent(kPad, 40, true)}, 0, kRest, 1},
        EventCase{"AxisKeepsItsLastValue",
                  {AxisEvent(kPad, 1, 100), AxisEvent(kPad, 1, -32768)}, 0, {0, -32768, 0, 0, 0, 0}, 3},
        EventCase{"RightTriggerIsAxis5", {AxisEvent(kPad, 5, 32767)}, 0, {0, 0, 0, 0, 0, 32767}, 2},
        EventCase{"Axis6IsIgnored", {AxisEvent(kPad, 6, 5)}, 0, kRest, 1},
        EventCase{"Axis7IsIgnored", {AxisEvent(kPad, 7, 5)}, 0, kRest, 1},
        EventCase{"AnotherGamepadsEventsPassBy",
                  {ButtonEvent(kOtherPad, 1, true), AxisEvent(kOtherPad, 0, 9)}, 0, kRest, 1},
        EventCase{"AnotherKindOfEventPassesBy", {DeviceEvent(SDL_EVENT_GAMEPAD_REMAPPED, kPad)}, 0, kRest, 1},
        EventCase{"ASecondArrivalLeavesTheSlotAsItIs",
                  {ButtonEvent(kPad, 2, true), DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad)}, 0x4, kRest, 2}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// Ids 11 to 14 fill slots 0 to 3 in order, so 15 finds no room. Once 11 has left, 16 takes slot 0
// while 14 stays in slot 3, which is why button 0 shows as 1 in the first and button 1 as 2 in the
// last.
TEST_F(GamepadEventsTest, ArrivalsTakeTheLowestFreeSlotAndAFifthIsIgnored) {
    for (uint32_t id : {11u, 12u, 13u, 14u}) Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, id));
    // Empties the list of the open jobs of the first four, so the count after the next arrival
    // speaks for that arrival alone.
    RunJobs();
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, 15));
    EXPECT_EQ(QueuedJobs(), 0u) << "an ignored arrival queues no open job";

    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_REMOVED, 15));  // never held: nothing
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_REMOVED, 11));
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, 16));
    Inject(ButtonEvent(16, 0, true));
    Inject(ButtonEvent(14, 1, true));

    EXPECT_EQ(ReadSlot(0).buttons, 1u) << "the new gamepad took the freed slot 0";
    EXPECT_EQ(ReadSlot(3).buttons, 2u);
    // One line only: the removal of 15, which held no slot, logs nothing.
    EXPECT_THAT(Lines("gamepads: slot"), ElementsAre("gamepads: slot 0 unplugged (SDL gamepad 11)"));
}

TEST_F(GamepadEventsTest, ARemovalFreesTheSlotAtOnceAndQueuesOneOpenJob) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kOtherPad));
    RunJobs();
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_REMOVED, kPad));

    GamepadState untouched;
    // A marker that no event here could produce, so a write by the refused read would show.
    untouched.buttons = 0xDEAD;
    EXPECT_FALSE(Gamepads_Read(0, &untouched));
    EXPECT_EQ(untouched.buttons, 0xDEADu) << "a free slot writes nothing";
    // A null state only asks whether the slot is taken. The second gamepad keeps slot 1; slots do
    // not move up when a lower one is freed.
    EXPECT_TRUE(Gamepads_Read(1, nullptr));
    // The removal queues the open job, and the two reads above add no more than one pump job
    // between them.
    EXPECT_EQ(QueuedJobs(), 2u) << "the open job and one pump job";
}

// Id 7 belongs to no SDL device, so the open job is bound to fail. The slot follows the events and
// not the handle: it stays readable, and only rumble needs the open to have worked.
TEST_F(GamepadEventsTest, AnOpenJobThatCannotOpenLeavesTheSlotTakenAndWarns) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    RunJobs();

    const auto warnings = Lines("gamepads: couldn't open");
    ASSERT_EQ(warnings.size(), 1u);
    // Only the start of the line is compared; the text after the colon may vary.
    EXPECT_EQ(warnings[0].rfind("gamepads: couldn't open SDL gamepad 7: ", 0), 0u) << warnings[0];
    // Still the 1 of the arrival: a failed open is not a change.
    EXPECT_EQ(ReadSlot(0).changes, 1u);
    EXPECT_FALSE(Gamepads_Rumble(0, 1, 1)) << "no handle, no rumble";
}

TEST_F(GamepadEventsTest, ASecondArrivalOfAHeldGamepadStillQueuesAnOpenJob) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    // Without this run the count below would include the open job of the first arrival.
    RunJobs();
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    EXPECT_EQ(QueuedJobs(), 1u);
}

// Button 0 is already down when the switch goes on, so pressing button 3 logs 1 | 8 = 9. The
// repeated press logs 9 again, button 40 and the axis log nothing, and releasing button 0 leaves
// 8.
TEST_F(GamepadEventsTest, ButtonChangesAreLoggedOnlyWithTheSwitch) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    Inject(ButtonEvent(kPad, 0, true));
    FLAGS_log_gamepads_storage_().set(true);
    Inject(ButtonEvent(kPad, 3, true));
    Inject(ButtonEvent(kPad, 3, true));
    Inject(ButtonEvent(kPad, 40, true));
    Inject(AxisEvent(kPad, 0, 1));
    Inject(ButtonEvent(kPad, 0, false));
    FLAGS_log_gamepads_storage_().set(false);
    // This release comes after the switch is off, so it must not add a fourth line.
    Inject(ButtonEvent(kPad, 3, false));

    EXPECT_THAT(Lines("gamepads: slot"),
                ElementsAre("gamepads: slot 0 buttons 00000009", "gamepads: slot 0 buttons 00000009",
                            "gamepads: slot 0 buttons 00000008"));
}

// The valid slots are 0 to 3, so 4 and -1 are the nearest numbers outside on each side.
TEST_F(GamepadEventsTest, ReadsOutsideTheSlotsAreRefusedWithoutAPumpJob) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    RunJobs();
    GamepadState state;
    EXPECT_FALSE(Gamepads_Read(4, &state));
    EXPECT_FALSE(Gamepads_Read(-1, &state));
    EXPECT_FALSE(Gamepads_Rumble(4, 1, 1));
    EXPECT_FALSE(Gamepads_Rumble(-1, 1, 1));
    EXPECT_EQ(QueuedJobs(), 0u);
}

// The first read posts the pump job, and the next two find it still waiting and add none, whether
// or not their slot is taken. Once it has run, the next read may post again.
TEST_F(GamepadEventsTest, ReadsPostOnePumpJobUntilItHasRun) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    RunJobs();
    EXPECT_TRUE(Gamepads_Read(0, nullptr));
    EXPECT_FALSE(Gamepads_Read(1, nullptr));
    EXPECT_TRUE(Gamepads_Read(0, nullptr));
    EXPECT_EQ(QueuedJobs(), 1u);
    RunJobs();
    EXPECT_TRUE(Gamepads_Read(0, nullptr));
    EXPECT_EQ(QueuedJobs(), 1u);
}

TEST_F(GamepadEventsTest, AStoppedReaderReadsNothingAndIgnoresEvents) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    // The open job is out of the list before the stop, so the 0 below shows that the refused read
    // and rumble posted nothing.
    RunJobs();
    Gamepads_Stop();
    EXPECT_FALSE(Gamepads_Read(0, nullptr));
    EXPECT_FALSE(Gamepads_Rumble(0, 1, 1));
    EXPECT_EQ(QueuedJobs(), 0u);

    // If this event were kept while the reader is stopped, its gamepad would hold slot 0 after the
    // restart and the last read would succeed.
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kOtherPad));
    Gamepads_Stop();  // stopping twice does nothing
    Start();
    RunJobs();
    EXPECT_FALSE(Gamepads_Read(0, nullptr)) << "the slots start empty again";
}

// A restart that cleared the slots would lose the gamepad and make the read of slot 0 fail.
TEST_F(GamepadEventsTest, ASecondStartWhileRunningIsRefused) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    Start();
    EXPECT_THAT(Lines("gamepads: already"), ElementsAre("gamepads: already started"));
    EXPECT_EQ(ReadSlot(0).changes, 1u) << "the slots are kept";
}

// The start in SetUp wrote the line. No virtual pad is plugged here, so 0 is right only where SDL
// itself lists no gamepad.
TEST_F(GamepadEventsTest, TheStartLineCountsTheGamepadsSdlListed) {
    EXPECT_THAT(Lines("gamepads: started"), ElementsAre("gamepads: started, 0 connected"));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input
