// The UI thread's queue and loop: posted functions run on the UI thread in the
// order posted, the loop ends with the code given to the quit, and nothing
// posted after the loop ended ever runs.
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/windowed_app_context.h"
#include "ui_loop_fixture.h"

namespace kivo::ui {
namespace {
namespace QEL_TEST_UNIT {

using testing_support::UiLoopTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using WindowedAppContextTest = UiLoopTest;

// The quit comes from the last of the 800 functions to run, so the loop cannot end while a posted
// function is still waiting. Order is checked per poster; how the four posters interleave is left
// open.
TEST_F(WindowedAppContextTest, FunctionsPostedFromManyThreadsRunOnTheUiThreadInEachPostersOrder) {
    constexpr int kPosters = 4;
    constexpr int kEach = 200;
    const auto ui_thread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kPosters);  // touched on the UI thread only
    std::atomic<int> off_ui_thread{0};
    // A plain int is enough while the functions run on one thread. 4 posters times 200 makes 800,
    // and the call that brings the count there quits the loop.
    int ran = 0;

    std::vector<std::thread> posters;
    for (int poster = 0; poster < kPosters; ++poster) {
        // `poster` is copied because the loop variable changes while the thread runs; the captured
        // locals outlive the threads, which are joined below.
        posters.emplace_back([&, poster] {
            for (int i = 0; i < kEach; ++i) {
                // `i` and `poster` are copied again, since the function runs after this iteration
                // has moved on.
                context_.CallInUIThreadDeferred([&, poster, i] {
                    if (std::this_thread::get_id() != ui_thread) ++off_ui_thread;
                    seen[poster].push_back(i);
                    if (++ran == kPosters * kEach) context_.QuitFromUIThread(0);
                });
            }
        });
    }
    const int code = RunLoop();
    // Joined after the loop, because the posts feed it. Destroying a thread that is still joinable
    // would terminate the program.
    for (auto& poster : posters) poster.join();

    ASSERT_EQ(code, 0);
    EXPECT_EQ(off_ui_thread.load(), 0);
    for (int poster = 0; poster < kPosters; ++poster) {
        // The size is asserted first so that the indexing below stays inside the vector.
        ASSERT_EQ(seen[poster].size(), static_cast<size_t>(kEach)) << "poster " << poster;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[poster][i], i) << "poster " << poster;
    }
}

TEST_F(WindowedAppContextTest, FunctionsPostedBeforeTheLoopStartsRunInOrderOnceItRuns) {
    std::vector<int> order;
    context_.CallInUIThreadDeferred([&] { order.push_back(1); });
    context_.CallInUIThreadDeferred([&] { order.push_back(2); });
    // Posted last, so both pushes must come before the quit if the order holds.
    context_.CallInUIThreadDeferred([&] { context_.QuitFromUIThread(0); });
    EXPECT_TRUE(order.empty()) << "a deferred call must not run before the loop does";
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_THAT(order, ElementsAre(1, 2));
}

TEST_F(WindowedAppContextTest, CallInUiThreadOnTheUiThreadRunsAtOnce) {
    bool ran = false;
    // No loop is running here, so `ran` can become true only if the call runs the function
    // directly instead of queueing it.
    EXPECT_TRUE(context_.CallInUIThread([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST_F(WindowedAppContextTest, TheLoopReturnsTheCodeGivenToTheQuit) {
    // 7 differs from the 0 of an ordinary end, so a loop that ignored the given code would fail.
    context_.CallInUIThreadDeferred([&] { context_.QuitFromUIThread(7); });
    EXPECT_EQ(RunLoop(), 7);
}

TEST_F(WindowedAppContextTest, AQuitPostedFromAnotherThreadEndsTheLoop) {
    // As the watcher thread does when the title's main thread ends.
    std::thread watcher([&] { context_.CallInUIThread([&] { context_.QuitFromUIThread(3); }); });
    // The watcher may post before or after the loop starts; both timings must end it with 3.
    EXPECT_EQ(RunLoop(), 3);
    watcher.join();
}

TEST_F(WindowedAppContextTest, AQuitCalledOffTheUiThreadIsForwardedToIt) {
    testing::internal::CaptureStderr();
    std::thread stray([&] { context_.QuitFromUIThread(4); });
    // Joined before the loop starts, so the quit is already requested by then and has to survive
    // until the loop picks it up.
    stray.join();
    EXPECT_EQ(RunLoop(), 4);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("off the UI thread"));
}

TEST_F(WindowedAppContextTest, TheFirstQuitDecidesTheExitCode) {
    // Both quits happen inside one function, with no return to the loop between them, so the 9
    // arrives while the 2 is still being acted on.
    context_.CallInUIThreadDeferred([&] {
        context_.QuitFromUIThread(2);
        context_.QuitFromUIThread(9);
    });
    EXPECT_EQ(RunLoop(), 2);
}

TEST_F(WindowedAppContextTest, SdlsQuitEventEndsTheLoopWithCodeZero) {
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    // Asserted, because without the event nothing in this test would end the loop. SDL copies the
    // event into its queue, so a local is enough.
    ASSERT_TRUE(SDL_PushEvent(&quit)) << SDL_GetError();
    EXPECT_EQ(RunLoop(), 0);
}

TEST_F(WindowedAppContextTest, AFunctionPostedAfterTheLoopEndedIsDroppedAndAnsweredFalse) {
    context_.CallInUIThreadDeferred([&] { context_.QuitFromUIThread(0); });
    ASSERT_EQ(RunLoop(), 0);

    bool ran = false;
    // Starts as true so that the false expected below can only come from the call's own answer.
    bool answer = true;
    std::thread late([&] { answer = context_.CallInUIThread([&] { ran = true; }); });
    late.join();
    // A final drain would run the function if it had been kept in the queue, so this tells a
    // dropped function from one that is merely waiting.
    context_.ExecutePendingFunctionsFromUIThread(true);

    EXPECT_FALSE(answer);
    EXPECT_FALSE(ran);
}

TEST_F(WindowedAppContextTest, FunctionsQueuedBeforeTheLoopEndedStillRunWhenMainDrainsTheQueue) {
    bool ran = false;
    context_.CallInUIThreadDeferred([&] {
        context_.QuitFromUIThread(0);
        // Queued in the loop's last round, after the quit: main's drain runs it.
        context_.CallInUIThreadDeferred([&] { ran = true; });
    });
    ASSERT_EQ(RunLoop(), 0);
    // The loop itself must leave the function queued; the drain below is what runs it.
    EXPECT_FALSE(ran);
    context_.ExecutePendingFunctionsFromUIThread(false);
    EXPECT_TRUE(ran);
}

struct DrainCase {
    const char* name;
    bool is_final;
    std::vector<int> expected;  // what has run after one drain
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const DrainCase& c, std::ostream* os) { *os << c.name; }

class PendingDrainTest : public UiLoopTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(PendingDrainTest, ADrainRunsWhatWasQueuedAndOnlyAFinalOneWhatThatQueues) {
    std::vector<int> ran;
    // Each function queues the next one while it runs, so every number belongs to a later round: a
    // single round gives {1}, and draining until nothing is left gives {1, 2, 3}.
    context_.CallInUIThreadDeferred([&] {
        ran.push_back(1);
        context_.CallInUIThreadDeferred([&] {
            ran.push_back(2);
            context_.CallInUIThreadDeferred([&] { ran.push_back(3); });
        });
    });
    context_.ExecutePendingFunctionsFromUIThread(GetParam().is_final);
    EXPECT_EQ(ran, GetParam().expected);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drain, PendingDrainTest,
                         ::testing::Values(DrainCase{"NotFinal_RunsOnlyTheFirstRound", false, {1}},
                                           DrainCase{"Final_RunsUntilTheQueueStaysEmpty", true, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowedAppContextTest, DrainingOffTheUiThreadRunsNothing) {
    bool ran = false;
    context_.CallInUIThreadDeferred([&] { ran = true; });
    testing::internal::CaptureStderr();
    std::thread stray([&] { context_.ExecutePendingFunctionsFromUIThread(true); });
    stray.join();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("off the UI thread"));
    EXPECT_FALSE(ran);
    // The refused drain must also leave the queue as it was: the function still runs when the UI
    // thread drains it.
    context_.ExecutePendingFunctionsFromUIThread(false);
    EXPECT_TRUE(ran);
}

TEST(SdlWindowedAppContext, ALoopWithoutSdlEndsAtOnceWithCodeOne) {
    // Initialize is not called, so the loop has no SDL to wait on and must return instead of
    // blocking.
    SDLWindowedAppContext context;
    EXPECT_EQ(context.RunMainMessageLoop(), 1);
}

TEST(SdlWindowedAppContext, AFailedStartOfSdlSaysWhyOnStderrAndAnswersFalse) {
    // Set before Initialize, which is when SDL picks its video driver; a name it does not know
    // makes the start fail.
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    testing::internal::CaptureStderr();
    bool initialised = true;
    {
        // The inner scope destroys the context before the capture is read, so output from its
        // destructor is captured too.
        SDLWindowedAppContext context;
        initialised = context.Initialize();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("SDL_VIDEODRIVER");

    EXPECT_FALSE(initialised);
    EXPECT_THAT(err, HasSubstr("Failed to initialise SDL: "));
    // The bare prefix with its newline is 27 characters, so anything longer carries some reason
    // text.
    EXPECT_GT(err.size(), std::string("Failed to initialise SDL: \n").size()) << "SDL's reason is missing";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace kivo::ui
