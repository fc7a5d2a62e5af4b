// The reader over SDL2's game controllers, driven by virtual joysticks: ids
// offset from SDL2's, arrivals under their instance id, unplugging before and
// after the open, five pads, buttons and axes, rumble reaching the device, a
// reader that keeps hearing its pads while no SDL window has the focus, and a
// title thread rumbling while the UI thread unplugs.
#if !defined(QEL_HAVE_SDL3)

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "input/xinput.h"
#include "reader_fixture.h"
#include "virtual_pad.h"

namespace input {
namespace {
namespace QEL_TEST_UNIT {

using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::VirtualPad;

// The line expected for an opened pad. Name, vendor and product are fixed text, so it only fits
// pads built with these values. The id is Id(), the offset one, not SDL2's own.
std::string OpenLine(const VirtualPad& pad, int slot) {
    return "gamepads: \"Test Pad\" in slot " + std::to_string(slot) + " (SDL gamepad " + std::to_string(pad.Id()) +
           ", vendor 0x1234, product 0x5678)";
}

class VirtualGamepadsTest : public testing::Test, public testing_support::ReaderFixture {
protected:
    // The fixture base is built first, so its hint and the one below are both set before the
    // joystick subsystem starts.
    VirtualGamepadsTest() {
        // The reader itself must ask for events without window focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), true) << SDL_GetError();
    }
    // The order matters. The reader stops and its waiting jobs run while the pads still exist,
    // then the pads go, and the subsystem they need closes last. The flush keeps their leftover
    // events from the next test.
    ~VirtualGamepadsTest() override {
        Gamepads_Stop();
        RunJobs();
        pads_.clear();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // Each pad lives on the heap, so a reference from here stays good when the vector grows, until
    // pads_ is cleared.
    VirtualPad& Plug() { return *pads_.emplace_back(std::make_unique<VirtualPad>()); }

    // What the UI thread does: SDL's events pumped, the posted jobs run.
    void Pump() {
        SDL_PumpEvents();
        RunJobs();
    }

    std::vector<std::unique_ptr<VirtualPad>> pads_;
};

TEST_F(VirtualGamepadsTest, APadPresentAtStartIsOpenedUnderItsOffsetId) {
    VirtualPad& pad = Plug();
    Start();
    // The start takes the slot itself; opening the device waits for the posted job, so a pad can
    // be readable before it can rumble.
    EXPECT_TRUE(Gamepads_Read(0, nullptr)) << "taken before the open job";
    EXPECT_FALSE(Gamepads_Rumble(0, 1, 1)) << "not opened yet";
    RunJobs();

    EXPECT_THAT(Lines(), ElementsAre("gamepads: started, 1 connected", OpenLine(pad, 0)));
    EXPECT_EQ(ReadSlot(0).changes, 1u);
}

TEST_F(VirtualGamepadsTest, AnArrivalAfterStartTakesItsSlotUnderItsInstanceIdNotItsDeviceIndex) {
    // The spacer uses up an instance id and leaves. The next pad gets device index 0 again but a
    // later instance id, so mixing up the two would show; the assert below makes sure they differ.
    VirtualPad(/*spacer*/).Unplug();  // instance ids now run ahead of device indices
    Start();
    VirtualPad& pad = Plug();
    ASSERT_NE(pad.Sdl2Id(), 0);
    RunJobs();

    EXPECT_THAT(Lines("gamepads: \""), ElementsAre(OpenLine(pad, 0)));
    // Accepted only if the open job got a handle, so the right id in the log line is not the only
    // proof.
    EXPECT_TRUE(Gamepads_Rumble(0, 1, 2));
}

TEST_F(VirtualGamepadsTest, ButtonsAndAxesReachTheSlotAndTheXInputView) {
    VirtualPad& pad = Plug();
    Start();
    RunJobs();
    pad.Press(SDL_CONTROLLER_BUTTON_A, true);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.Move(SDL_CONTROLLER_AXIS_LEFTX, 12345);
    pad.Move(SDL_CONTROLLER_AXIS_RIGHTY, -20000);
    Pump();

    const GamepadState state = ReadSlot(0);
    // The slot keeps SDL's button numbers, A as 0 and left on the pad as 13, while the view maps
    // them to XInput's own bits.
    EXPECT_EQ(state.buttons, (1u << 0) | (1u << 13));
    EXPECT_EQ(state.axes[0], 12345);
    EXPECT_EQ(state.axes[3], -20000);
    XInputState xinput;
    ASSERT_EQ(XInput_GetState(0, &xinput), kXInputSuccess);
    EXPECT_EQ(xinput.buttons, kXInputA | kXInputDpadLeft);
    EXPECT_EQ(xinput.thumb_lx, 12345);
    // The slot holds SDL's value with y downwards, and the view turns it round: ~(-20000) = 19999.
    // The x axis passes unchanged.
    EXPECT_EQ(xinput.thumb_ry, 19999);

    pad.Press(SDL_CONTROLLER_BUTTON_A, false);
    Pump();
    EXPECT_EQ(ReadSlot(0).buttons, 1u << 13);
}

TEST_F(VirtualGamepadsTest, ASecondStartAddsNoSecondWatch) {
    VirtualPad& pad = Plug();
    Start();
    Start();
    RunJobs();
    pad.Press(SDL_CONTROLLER_BUTTON_X, true);
    Pump();
    const GamepadState state = ReadSlot(0);
    EXPECT_EQ(state.buttons, 1u << 2);
    // The arrival counts 1 and the press 1. With a second watch the same press would be applied
    // twice and give 3.
    EXPECT_EQ(state.changes, 2u) << "one button event, applied once";
}

TEST_F(VirtualGamepadsTest, PadsKeepReportingWhileNoSdlWindowHasTheFocus) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), true) << SDL_GetError();
    // SDL2 holds joystick input back only when it has a window and none has the focus, so a window
    // must exist, though hidden. The constructor set the background hint to "0", so the press
    // below arrives only if the reader's start turned it on.
    SDL_Window* window = SDL_CreateWindow("unfocused", 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);
    VirtualPad& pad = Plug();
    Start();
    RunJobs();
    pad.Press(SDL_CONTROLLER_BUTTON_Y, true);
    Pump();

    EXPECT_EQ(ReadSlot(0).buttons, 1u << 3);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(VirtualGamepadsTest, APadUnpluggedBeforeItWasOpenedFreesItsSlot) {
    Start();
    // The arrival reaches the reader inside this call: the slot is taken on the next line with no
    // pump between.
    VirtualPad& pad = Plug();
    ASSERT_TRUE(Gamepads_Read(0, nullptr));
    pad.Unplug();  // the open job has not run

    EXPECT_FALSE(Gamepads_Read(0, nullptr));
    EXPECT_THAT(Lines("gamepads: slot"),
                ElementsAre("gamepads: slot 0 unplugged (SDL gamepad " + std::to_string(pad.Id()) + ")"));
    // The job queued by the arrival runs only now, with its pad gone, and must not try to open it.
    RunJobs();
    EXPECT_THAT(Lines("gamepads: couldn't"), IsEmpty()) << "nothing left to open";
}

TEST_F(VirtualGamepadsTest, APadUnpluggedAfterItWasOpenedFreesItsSlotOnceAndIsClosed) {
    VirtualPad& first = Plug();
    VirtualPad& second = Plug();
    Start();
    RunJobs();
    // Kept from before the unplugging, for the lookup once the device is gone.
    const SDL_JoystickID first_id = first.Sdl2Id();
    first.Unplug();
    EXPECT_FALSE(Gamepads_Read(0, nullptr));
    EXPECT_TRUE(Gamepads_Read(1, nullptr));
    RunJobs();
    // SDL finds a controller by instance id only while it is open, so null here means the handle
    // was closed. The slot was already free before that job ran.
    EXPECT_EQ(SDL_GameControllerFromInstanceID(first_id), nullptr) << "the open job closed it";
    EXPECT_THAT(Lines("gamepads: slot"),
                ElementsAre("gamepads: slot 0 unplugged (SDL gamepad " + std::to_string(first.Id()) + ")"));

    VirtualPad& third = Plug();
    RunJobs();
    EXPECT_THAT(Lines("gamepads: \""), ElementsAre(OpenLine(first, 0), OpenLine(second, 1), OpenLine(third, 0)));
}

TEST_F(VirtualGamepadsTest, FivePadsFillFourSlotsAndTheFifthWaits) {
    for (int i = 0; i < 5; ++i) Plug();
    Start();
    RunJobs();

    // This counts what SDL lists, not the slots taken, so it may be more than four.
    EXPECT_THAT(Lines("gamepads: started"), ElementsAre("gamepads: started, 5 connected"));
    EXPECT_THAT(Lines("gamepads: \""), ElementsAre(OpenLine(*pads_[0], 0), OpenLine(*pads_[1], 1),
                                                   OpenLine(*pads_[2], 2), OpenLine(*pads_[3], 3)));
    pads_[1]->Unplug();
    RunJobs();
    EXPECT_FALSE(Gamepads_Read(1, nullptr)) << "the fifth takes no slot until it arrives again";
    // The fifth pad is connected but holds no slot, so its press must not turn up in another
    // pad's.
    pads_[4]->Press(SDL_CONTROLLER_BUTTON_B, true);
    Pump();
    for (int slot : {0, 2, 3}) EXPECT_EQ(ReadSlot(slot).buttons, 0u);
}

// The pad under test is the second one plugged, so a rumble sent to slot 0 by mistake would show
// in the first pad's list. Both paths, direct and through the view, must keep the order of the two
// motor values.
TEST_F(VirtualGamepadsTest, RumbleReachesTheDeviceOfItsSlot) {
    Plug();
    VirtualPad& pad = Plug();
    Start();
    RunJobs();

    EXPECT_TRUE(Gamepads_Rumble(1, 0x1234, 0xFEDC));
    EXPECT_EQ(XInput_SetState(1, 0, 0xFFFF), kXInputSuccess);
    EXPECT_THAT(pad.Rumbles(), ElementsAre(std::pair<Uint16, Uint16>{0x1234, 0xFEDC},
                                           std::pair<Uint16, Uint16>{0, 0xFFFF}));
    EXPECT_THAT(pads_[0]->Rumbles(), IsEmpty());
}

TEST_F(VirtualGamepadsTest, TheAdapterListsOpensAndFindsGamepadsByOffsetIds) {
    VirtualPad& pad = Plug();
    int count = 0;
    // SDL counts the starts of a subsystem, so this one is paired with the quit at the end and
    // leaves the fixture's own in place.
    SDL_InitSubSystem(SDL_INIT_GAMEPAD);
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], static_cast<SDL_JoystickID>(pad.Id()));
    // The list ends with a 0 that count leaves out. SDL2's instance ids begin at 0, which SDL3
    // keeps for "no gamepad"; the offset keeps the two apart.
    EXPECT_EQ(ids[1], 0);
    SDL_free(ids);

    EXPECT_EQ(SDL_OpenGamepad(0), nullptr) << "0 is no gamepad";
    EXPECT_EQ(SDL_GetGamepadFromID(0), nullptr);
    SDL_Gamepad* gamepad = SDL_OpenGamepad(static_cast<SDL_JoystickID>(pad.Id()));
    ASSERT_NE(gamepad, nullptr) << SDL_GetError();
    EXPECT_EQ(SDL_GetGamepadID(gamepad), static_cast<SDL_JoystickID>(pad.Id()));
    EXPECT_EQ(SDL_GetGamepadFromID(static_cast<SDL_JoystickID>(pad.Id())), gamepad);
    EXPECT_EQ(SDL_GetGamepadVendor(gamepad), 0x1234);
    SDL_CloseGamepad(gamepad);
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
}

// An event watch that notes the id of each button press in the vector passed as userdata. SDL
// ignores what a watch returns.
bool RecordButtonIds(void* userdata, SDL_Event* event) {
    if (event->type == SDL_EVENT_GAMEPAD_BUTTON_DOWN)
        static_cast<std::vector<SDL_JoystickID>*>(userdata)->push_back(kivo::sdl::GamepadEventId(*event));
    return true;
}

TEST_F(VirtualGamepadsTest, APushedGamepadEventKeepsItsIdThroughWatchAndQueue) {
    std::vector<SDL_JoystickID> seen;
    SDL_InitSubSystem(SDL_INIT_GAMEPAD);
    // Comes after the subsystem start, so events left by it are gone too and the poll below gets
    // the pushed event first.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(SDL_AddEventWatch(RecordButtonIds, &seen));
    SDL_Event pushed = testing_support::ButtonEvent(5, 2, true);
    ASSERT_TRUE(SDL_PushEvent(&pushed));
    // SDL runs the watches inside SDL_PushEvent, so seen is already filled and the watch can go
    // before the queue is read. It must go before seen does, as SDL holds a pointer to it.
    SDL_RemoveEventWatch(RecordButtonIds, &seen);

    SDL_Event out{};
    ASSERT_TRUE(SDL_PollEvent(&out));
    EXPECT_THAT(seen, ElementsAre(5));
    EXPECT_EQ(out.type, static_cast<Uint32>(SDL_EVENT_GAMEPAD_BUTTON_DOWN));
    EXPECT_EQ(kivo::sdl::GamepadEventId(out), 5);
    EXPECT_EQ(kivo::sdl::GamepadEventButton(out), 2);
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
}

// SDL keeps data of its own for every thread that calls it (its error text);
// a title thread whose rumble SDL refused must leave none of it behind.
TEST_F(VirtualGamepadsTest, ATitleThreadWhoseRumbleSdlRefusedLeavesNoSdlDataBehind) {
    pads_.emplace_back(std::make_unique<VirtualPad>("Test Pad", 0x1234, 0x5678, VirtualPad::Motors::kWithout));
    Start();
    RunJobs();
    ASSERT_TRUE(Gamepads_Read(0, nullptr));

    const int allocations_before = SDL_GetNumAllocations();
    // Starts as true, so the check below fails if the thread never stores the refusal.
    bool accepted = true;
    std::thread title([&] { accepted = Gamepads_Rumble(0, 100, 200); });
    // The count is compared only after the thread has ended, when anything SDL still holds for it
    // has been left behind.
    title.join();

    EXPECT_FALSE(accepted) << "a pad without motors refuses the rumble";
    EXPECT_EQ(SDL_GetNumAllocations(), allocations_before) << "SDL's data of the ended thread is still allocated";
}

// The title's thread reads and rumbles every pad while the UI thread plugs,
// unplugs and runs the open jobs that close the unplugged pads.
TEST_F(VirtualGamepadsTest, RumbleFromTheTitleThreadSurvivesPadsClosingOnTheUiThread) {
    // No value is checked inside the loop; the test is that 300 rounds of opening and closing end
    // without a crash or a hang. Both threads post jobs, which the fixture's list takes under its
    // mutex.
    Start();
    std::atomic<bool> done{false};
    std::thread title([&] {
        while (!done.load()) {
            for (uint32_t user = 0; user < 4; ++user) {
                XInput_GetState(user, nullptr);
                XInput_SetState(user, 100, 200);
            }
        }
    });
    for (int round = 0; round < 300; ++round) {
        VirtualPad& pad = Plug();
        Pump();
        pad.Unplug();
        // Runs the job that closes the handle, while the other thread may be sending a rumble to
        // that very slot.
        Pump();
        // Destroys the pad before the next round, so at most one is plugged at a time.
        pads_.clear();
    }
    done.store(true);
    title.join();
    // The other thread may have posted a last pump job after the final round; once it is joined,
    // nobody else adds to the list.
    RunJobs();
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(Gamepads_Read(slot, nullptr));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input

#endif  // SDL2
