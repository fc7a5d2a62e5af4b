// The SDL3 names over whichever SDL the build has: an event watch written
// against SDL3 sees events in SDL3's form, and hears nothing once removed.
#include <vector>

#include <gtest/gtest.h>

#include "kivo/sdl/sdl3_api.h"
#include "ui_loop_fixture.h"

namespace kivo::sdl {
namespace {
namespace QEL_TEST_UNIT {

using SdlApiTest = ui::testing_support::UiLoopTest;

bool RecordType(void* userdata, SDL_Event* event) {
    static_cast<std::vector<Uint32>*>(userdata)->push_back(event->type);
    return true;
}

TEST_F(SdlApiTest, AnEventWatchSeesWindowEventsUnderTheirSdl3TypeUntilRemoved) {
    std::vector<Uint32> seen;
    ASSERT_TRUE(SDL_AddEventWatch(RecordType, &seen));

    SDL_Event focus{};
    focus.type = SDL_EVENT_WINDOW_FOCUS_GAINED;
    focus.window.windowID = 1;
    ASSERT_TRUE(SDL_PushEvent(&focus));
    SDL_RemoveEventWatch(RecordType, &seen);
    ASSERT_TRUE(SDL_PushEvent(&focus));

    EXPECT_EQ(seen, std::vector<Uint32>{SDL_EVENT_WINDOW_FOCUS_GAINED});
}

TEST_F(SdlApiTest, APushedWindowEventComesOutOfTheQueueAsItWentIn) {
    SDL_Event resized{};
    resized.type = SDL_EVENT_WINDOW_RESIZED;
    resized.window.windowID = 42;
    resized.window.data1 = 1001;
    resized.window.data2 = 720;
    SDL_Event out{};
    while (SDL_PollEvent(&out)) {
    }  // whatever start-up queued
    ASSERT_TRUE(SDL_PushEvent(&resized));

    ASSERT_TRUE(SDL_PollEvent(&out));
    EXPECT_EQ(out.type, static_cast<Uint32>(SDL_EVENT_WINDOW_RESIZED));
    EXPECT_EQ(out.window.windowID, 42u);
    EXPECT_EQ(out.window.data1, 1001);
    EXPECT_EQ(out.window.data2, 720);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace kivo::sdl
