// The game component: construction, the pause and single-step table, the
// updater maps and their registrations, events, destruction and the small
// operations of its interfaces.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kivo/guest_execution.h"
#include "records/camera_updater.h"
#include "records/controller_list.h"
#include "records/game_component.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/handler_tree.h"
#include "records/library_camera.h"
#include "records/scheduler.h"
#include "support/stand_in.h"
#include "tree_fixture.h"

QEL_TEST_STAND_IN(820AEA88)  // Movie::Movie, faked unless a test runs it

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gc = game_core::game_component;
namespace cu = camera_updater;
using Log = std::vector<std::string>;

// Slots of the game interface's table as these tests lay it out.
constexpr uint32_t kAddListenerSlot = 1, kAddConstantSlot = 2, kAddPausedSlot = 3, kAddUpdaterSlot = 4;
constexpr uint32_t kRemoveUpdaterSlot = 8;
// An arbitrary address for pad 0's processor. The owner's fakes hand it out and the two button
// fakes check that it comes back in r3.
constexpr uint32_t kPad = 0x40A0D000u;

// Builds the surroundings that a component needs: its class tables in guest memory, an owner that
// leads to a pad, button fakes driven by two flags, and a scheduler that records what is
// registered. Tests make a component with NewComponent, queue handlers with Add and Remove, drive
// it with Pass and read log_.
class GameComponentTest : public TreeTest {
protected:
    // With `real_camera_updater` the component builds its camera updater with
    // the built CameraUpdater::Create; otherwise a recording fake stands in.
    // With `real_movie` the built Movie::Movie makes the movie object.
    explicit GameComponentTest(bool real_camera_updater = false, bool real_movie = false) {
        // Each pair holds the guest address that goes into a table slot and the built function
        // that a call through that address must reach.
        const std::pair<uint32_t, PPCFunc*> primary[] = {
            {0x820947E0u, &sub_820947E0}, {0x820943F8u, &sub_820943F8}, {0x820943E0u, &sub_820943E0}};
        for (uint32_t slot = 0; slot < 3; ++slot) Place(gc::kFinalTables[0] + 4 * slot, primary[slot]);
        // The handler tree's table: slot 1 spawns, slot 3 answers idle.
        const std::pair<uint32_t, PPCFunc*> tree[] = {
            {0x820AE2F8u, &sub_820AE2F8}, {0x820AE130u, &sub_820AE130}, {0x820AE198u, &sub_820AE198},
            {0x820AE1A0u, &sub_820AE1A0}};
        for (uint32_t slot = 0; slot < 4; ++slot) Place(handler_tree::kClassTable + 4 * slot, tree[slot]);
        // The position in this array is the slot number, so the order must agree with the slot
        // constants above: entry 1 is the listener add and entry 8 the updater remove. Slot 0 has
        // no function and stays zero.
        const std::pair<uint32_t, PPCFunc*> game[] = {
            {0, nullptr},                 {0x82094A10u, &sub_82094A10}, {0x82094970u, &sub_82094970},
            {0x820948D0u, &sub_820948D0}, {0x82094830u, &sub_82094830}, {0x82094A70u, &sub_82094A70},
            {0x820949D0u, &sub_820949D0}, {0x82094930u, &sub_82094930}, {0x82094890u, &sub_82094890},
            {0x82092878u, &sub_82092878}, {0x82094AB0u, &sub_82094AB0}, {0x82092928u, &sub_82092928}};
        for (uint32_t slot = 0; slot < 12; ++slot) Place(gc::kFinalTables[5] + 4 * slot, game[slot]);
        // These functions are called through delegates and not through a table slot, so they need
        // a lookup entry but no Place.
        for (auto [address, function] : {std::pair<uint32_t, PPCFunc*>{gc::kUpdate, &sub_82093DC0},
                                         {gc::kOnMessage, &sub_82092DE0},
                                         {0x820AE1B8u, &sub_820AE1B8},
                                         {0x820AE1C0u, &sub_820AE1C0},
                                         {0x820AE1C8u, &sub_820AE1C8}}) {
            image_.PlaceInLookupTable(address, function);
        }

        // The owner: slot 1 gives the input object, whose slot 1 gives pad 0's processor.
        const uint32_t pad_of = Handler("", [this](PPCContext& ctx, uint8_t*) {
            // The pad number arrives by address, so r4 is read through and not compared directly.
            EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(ctx.r4)), 0u) << "pad 0";
            ctx.r3 = kPad;
        });
        const uint32_t input = Object({0, pad_of});
        // The component finds its pad in two steps: slot 1 of the owner returns the input object,
        // and slot 1 of that returns kPad.
        owner_ = Object({0, Answering("", [input] { return input; })});
        fakes_.Bind(gc::kTestPressed, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r3, kPad);
            // The flag is not cleared by the query, so a press lasts for each pass until the test
            // resets it. Other buttons read as not pressed.
            ctx.r3 = ctx.r4 == gc::kPauseButton && pause_pressed_ ? 1 : 0;
        });
        fakes_.Bind(gc::kTestRepeat, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r3, kPad);
            ctx.r3 = ctx.r4 == gc::kStepButton && step_pressed_ ? 1 : 0;
        });
        for (uint32_t address : {gc::kGameSystemsInit, gc::kGameSystemsRelease}) {
            fakes_.Bind(address);
        }
        if (!real_movie) fakes_.BindBody(gc::kMovieConstruct);
        fakes_.Bind(0x8258E548u);  // CriticalSection::Init, the movie wrapper's
        if (real_camera_updater) {
            image_.PlaceInLookupTable(gc::kCameraUpdaterCreate, &sub_820A8B88);
        } else {
            // This fake leaves r3 as it was on entry, so the component stores the address it
            // passed in. The construction test compares the two.
            fakes_.Bind(gc::kCameraUpdaterCreate);
        }
        fakes_.Bind(gc::kAudioManagerCreate, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x40AA0000u; });

        // The scheduler: its add and remove slots record the key.
        std::vector<uint32_t> slots(8);
        for (uint32_t slot = 1; slot <= 4; ++slot) {
            // The key is read through r4. For slots 1 and 2, the adds, r5 points to a delegate
            // whose words at +4 and +8 are recorded as object and function. The removes in slots 3
            // and 4 record zeros there, and r5 is not read.
            slots[slot] = Handler("", [this, slot](PPCContext& ctx, uint8_t*) {
                scheduler_calls_.push_back({slot, Read<uint32_t>(static_cast<uint32_t>(ctx.r4)),
                                            slot <= 2 ? Read<uint32_t>(static_cast<uint32_t>(ctx.r5) + 4) : 0,
                                            slot <= 2 ? Read<uint32_t>(static_cast<uint32_t>(ctx.r5) + 8) : 0});
            });
        }
        scheduler_ = Object(slots);
    }

    // Writes the guest address into the table and, if a function is given, makes indirect calls to
    // that address reach it. A null function gives a slot that holds just the address.
    void Place(uint32_t table_slot, std::pair<uint32_t, PPCFunc*> entry) {
        Write<uint32_t>(table_slot, entry.first);
        if (entry.second) image_.PlaceInLookupTable(entry.first, entry.second);
    }

    // A component made by GameComponent::Create; returns the object.
    uint32_t NewComponent() {
        // Create takes a block of two words, the scheduler and then the owner, and returns the
        // address of the game interface inside the object. The offset is subtracted so that tests
        // can work from the start of the component.
        const uint32_t game = static_cast<uint32_t>(Call(&sub_82094AB8, Words({scheduler_, owner_})));
        EXPECT_NE(game, 0u);
        return game - gc::kGameInterface;
    }

    // Calls a game interface operation in the way a caller of the interface would: the address
    // comes from the table, and r3 is the interface and not the component. An address that has no
    // entry in ops results in no call, so an operation that a test wants to use must be listed
    // here as well as in the constructor.
    void CallGameSlot(uint32_t self, uint32_t slot, uint64_t r4, uint64_t r5 = 0) {
        const uint32_t target = Read<uint32_t>(gc::kFinalTables[5] + 4 * slot);
        const std::pair<uint32_t, PPCFunc*> ops[] = {
            {0x82094A10u, &sub_82094A10}, {0x82094970u, &sub_82094970}, {0x820948D0u, &sub_820948D0},
            {0x82094830u, &sub_82094830}, {0x82094A70u, &sub_82094A70}, {0x820949D0u, &sub_820949D0},
            {0x82094930u, &sub_82094930}, {0x82094890u, &sub_82094890}, {0x82094AB0u, &sub_82094AB0}};
        for (const auto& [address, function] : ops) {
            if (address == target) Call(function, self + gc::kGameInterface, r4, r5);
        }
    }
    void Add(uint32_t self, uint32_t slot, uint32_t key, const std::string& name,
             std::function<void(PPCContext&, uint8_t*)> behaviour = {}) {
        // The delegate's object is an arbitrary address, since the handlers do their work in the
        // lambda and have no need of it. The add is just a request and takes effect at the end of
        // the next pass.
        CallGameSlot(self, slot, WordHolding(key), Delegate(0x40BB0000u, Handler(name, std::move(behaviour))));
    }
    void Remove(uint32_t self, uint32_t slot, uint32_t key) { CallGameSlot(self, slot, WordHolding(key)); }
    // Runs the update directly, without a scheduler loop, so a test decides exactly how many
    // passes happen.
    void Pass(uint32_t self) { Call(&sub_82093DC0, self); }

    uint32_t owner_ = 0, scheduler_ = 0;
    bool pause_pressed_ = false, step_pressed_ = false;
    std::vector<Registration> scheduler_calls_;
};

// Checks the whole result of construction in one place: the words of the object, the two scheduler
// registrations, the queued requests of the handler tree and the arguments given to each
// constructor that is faked.
TEST_F(GameComponentTest, ConstructionLaysOutTheComponentAndRegistersWithTheScheduler) {
    const uint32_t self = NewComponent();
    // The interfaces lie side by side at the start of the object, one table word each, so
    // interface i is at self + 4 * i.
    for (uint32_t i = 0; i < gc::kInterfaceCount; ++i) {
        EXPECT_EQ(Read<uint32_t>(self + 4 * i), gc::kFinalTables[i]) << "interface " << i;
    }
    EXPECT_EQ(Read<uint32_t>(self + gc::kOwner), owner_);
    // Three zero words mean an empty event vector that has no buffer yet.
    for (uint32_t word : {gc::kEventsFirst, gc::kEventsEnd, gc::kEventsEndOfStorage}) {
        EXPECT_EQ(Read<uint32_t>(self + word), 0u) << word;
    }
    EXPECT_EQ(Read<uint8_t>(self + gc::kPaused), 0u);
    EXPECT_EQ(Read<uint8_t>(self + gc::kStep), 0u);
    EXPECT_EQ(Read<uint8_t>(self + gc::kSpare), 0u);
    EXPECT_EQ(Read<uint32_t>(self + gc::kAudioManager), 0x40AA0000u);

    // The checks below index into the list, so the size is asserted first. The order is part of
    // the test: the tick handler at key 8 comes before the listener at key 9.
    ASSERT_EQ(scheduler_calls_.size(), 2u);
    EXPECT_EQ(scheduler_calls_[0].slot, scheduler::kSlotAddTickHandler);
    EXPECT_EQ(scheduler_calls_[0].key, 8u);
    EXPECT_EQ(scheduler_calls_[0].object, self);
    EXPECT_EQ(scheduler_calls_[0].function, gc::kUpdate);
    EXPECT_EQ(scheduler_calls_[1].slot, scheduler::kSlotAddListener);
    EXPECT_EQ(scheduler_calls_[1].key, 9u);
    EXPECT_EQ(scheduler_calls_[1].function, gc::kOnMessage);

    const uint32_t tree = Read<uint32_t>(self + gc::kHandlerTree);
    EXPECT_EQ(Read<uint32_t>(tree + handler_tree::kComponent), self);
    EXPECT_EQ(Read<uint32_t>(Root(tree) + handler_node::kContext), self + gc::kInterface16)
        << "slot 2 of the primary table gives the nodes' context";
    // The tree's three registrations wait in the queue.
    EXPECT_EQ((Read<uint32_t>(self + gc::kRequestsEnd) - Read<uint32_t>(self + gc::kRequestsFirst)) / 12, 3u);

    const auto camera = fakes_.CallsTo(gc::kCameraUpdaterCreate);
    ASSERT_EQ(camera.size(), 1u);
    const uint32_t camera_args = static_cast<uint32_t>(camera[0].at_entry.r4);
    // The camera updater gets a block of two interface addresses. The one at +20 is where it
    // registers its callbacks, and the one at +4 is kept as its interface B.
    EXPECT_EQ(Read<uint32_t>(camera_args), self + 20);
    EXPECT_EQ(Read<uint32_t>(camera_args + 4), self + 4);
    EXPECT_EQ(Read<uint32_t>(self + gc::kCameraUpdater), static_cast<uint32_t>(camera[0].at_entry.r3));
    const auto movie = fakes_.CallsTo(gc::kMovieConstruct);
    ASSERT_EQ(movie.size(), 1u);
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(movie[0].at_entry.r4)), self + 20);
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(movie[0].at_entry.r4) + 4), self + 8);
    const auto audio = fakes_.CallsTo(gc::kAudioManagerCreate);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].at_entry.r3, self + 12);
    EXPECT_EQ(audio[0].at_entry.r4, gc::kAudioManagerData);
    // The third argument is the address of a word that holds 3, so it is read through r5.
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(audio[0].at_entry.r5)), 3u);
    const auto systems = fakes_.CallsTo(gc::kGameSystemsInit);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0].at_entry.r3, self + 16);
}

// Allocations are failed by size, so each call here hits one kind of object while the rest of the
// construction goes on.
TEST_F(GameComponentTest, FailedAllocationsLeaveZeros) {
    FailAllocationsOf(gc::kCameraUpdaterSize);
    FailAllocationsOf(gc::kMovieSize);
    const uint32_t self = NewComponent();
    EXPECT_EQ(Read<uint32_t>(self + gc::kCameraUpdater), 0u);
    EXPECT_EQ(Read<uint32_t>(self + gc::kMovie), 0u);
    // With no memory for the object its constructor must not be called, as it would write through
    // address 0.
    EXPECT_TRUE(fakes_.CallsTo(gc::kCameraUpdaterCreate).empty());
    FailAllocationsOf(gc::kSize);
    // Create is called directly because NewComponent expects a non-zero result. The answer must be
    // a plain 0, without the interface offset added to the null address.
    EXPECT_EQ(Call(&sub_82094AB8, Words({scheduler_, owner_})), 0u);
}

// The component with the built CameraUpdater::Create and its real
// neighbours: the game camera's and the library camera's constructors and
// set-up operations, the still controller's constructor, the component's own
// registration operations (interface A at +20) and interface B at +4, whose
// slot 1 leads to the display record, and the list's append (at an address
// of this test's choosing). The updater's slot 45 is a recording fake.
class GameComponentWithCameraTest : public GameComponentTest {
protected:
    GameComponentWithCameraTest() : GameComponentTest(true) {
        // The updater's translated code calls operator new directly (the heap
        // override, whose switch is off here, runs the body): the body is the
        // fixture's fake heap.
        fakes_.BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t* base) {
            kivo::runtime::FindBoundFunction(kOperatorNew)(ctx, base);
        });
        // A display record of 76 zero words, or 304 bytes, in which just the width and height are
        // filled in.
        display_ = Words(std::vector<uint32_t>(76, 0));
        Write<uint32_t>(display_ + cu::interface::kDisplayWidth, 1280);
        Write<uint32_t>(display_ + cu::interface::kDisplayHeight, 720);
        // The display is reached in two steps: a slot of interface B returns this owner, and slot
        // 3 of the owner returns the record. All of it is in place before NewComponent, because
        // the camera updater is created during the component's construction.
        const uint32_t owner = Object({0, 0, 0, Answering("", [this] { return display_; })});
        Write<uint32_t>(gc::kFinalTables[1] + 4 * cu::interface::kBSlotDisplayOwner,
                        Answering("", [owner] { return owner; }));
        Place(cu::game_camera::kTable + 4 * cu::game_camera::slot::kViewportSize,
              {library_camera::fn::kSetViewportSize, &sub_82593500});
        Place(cu::game_camera::kTable + 4 * cu::game_camera::slot::kFieldOfView,
              {library_camera::fn::kSetFieldOfView, &sub_82593278});
        Place(cu::list::kTable + 4 * cu::list::slot::kAppend,
              {kListAppend, &controller_list::ControllerList_Append});
        // The callback ends in this slot of the updater's own table, so the log entry proves that
        // a pass got through to the updater.
        Write<uint32_t>(cu::kPrimaryTable + 4 * cu::slot::kCallbackA, Handler("updater.45"));
        for (auto [address, function] : {std::pair<uint32_t, PPCFunc*>{cu::fn::kOnCallbackA, &sub_820A8860},
                                         {cu::fn::kOnCallbackB, &sub_820A8840},
                                         {cu::fn::kOnCallbackC, &sub_820A8850}}) {
            // The handler maps store these callbacks as guest addresses, so a pass can reach them
            // only through the lookup table.
            image_.PlaceInLookupTable(address, function);
        }
    }
    static constexpr uint32_t kListAppend = 0x82600304u;
    uint32_t display_ = 0;
};

TEST_F(GameComponentWithCameraTest, BuildsItsCameraUpdaterAndRunsItsCallbackInAPass) {
    const uint32_t self = NewComponent();
    const uint32_t updater = Read<uint32_t>(self + gc::kCameraUpdater);
    ASSERT_NE(updater, 0u);
    EXPECT_EQ(Read<uint32_t>(updater + cu::kTable), cu::kPrimaryTable);
    EXPECT_EQ(Read<uint32_t>(updater + cu::kInterfaceB), self + 4);
    const uint32_t camera = Read<uint32_t>(updater + cu::kCamera);
    ASSERT_NE(camera, 0u);
    EXPECT_EQ(Read<uint32_t>(camera), cu::game_camera::kTable);
    const uint32_t list = Read<uint32_t>(updater + cu::kList);
    EXPECT_EQ(Read<uint32_t>(list), cu::list::kTable);
    const uint32_t vector = Read<uint32_t>(list + cu::list::kVector);
    const uint32_t first = Read<uint32_t>(vector + cu::list::vector::kFirst);
    // One controller pointer takes 4 bytes, so the end of the vector is 4 past its start.
    ASSERT_EQ(Read<uint32_t>(vector + cu::list::vector::kEnd) - first, 4u) << "one controller";
    // The inner read gives the controller that the vector's first element points to, and the outer
    // read gives that controller's table.
    EXPECT_EQ(Read<uint32_t>(Read<uint32_t>(first)), cu::controller::still::kTable) << "the first still controller";

    Pass(self);  // applies the registrations: the updater's three at key 0 (its zeroed cells)
    // Each of the three callbacks belongs to a different map: A to the running updaters, B to the
    // paused updaters and C to the listeners. Key 0 finds them because the cells that supply the
    // keys are zero here.
    EXPECT_EQ(Entries(self + gc::kUpdaters)[0], cu::fn::kOnCallbackA);
    EXPECT_EQ(Entries(self + gc::kPausedUpdaters)[0], cu::fn::kOnCallbackB);
    EXPECT_EQ(Entries(self + gc::kListeners)[0], cu::fn::kOnCallbackC);
    log_.clear();
    Pass(self);
    EXPECT_EQ(log_, (Log{"updater.45"})) << "a running pass reaches the updater through OnCallbackA";
}

// The pause and single-step table: the flags before the pass, the buttons,
// then what the pass ran, what the listeners received and the flags after.
struct PauseCase {
    const char* name;
    bool paused;
    // Whether each button counts as pressed throughout the tested pass.
    bool pause_pressed, step_pressed;
    Log trace;
    bool paused_after;
};

class PauseAndStep : public GameComponentTest, public testing::WithParamInterface<PauseCase> {};

// One handler goes into each of the four maps under the same key, so the names in the trace show
// which maps the pass walked and in what order.
TEST_P(PauseAndStep, Pass) {
    const uint32_t self = NewComponent();
    Add(self, kAddUpdaterSlot, 20, "updater");
    Add(self, kAddPausedSlot, 20, "paused");
    Add(self, kAddConstantSlot, 20, "constant");
    // The event number is read through r5 and written to the log, so deliveries appear in the same
    // trace as the updaters.
    Add(self, kAddListenerSlot, 20, "", [this](PPCContext& ctx, uint8_t*) {
        log_.push_back("event " + std::to_string(Read<uint32_t>(static_cast<uint32_t>(ctx.r5))));
    });
    Pass(self);  // applies the registrations
    // The flag is written straight into the component after the first pass, so a case can start
    // out paused without a button press, which would also post an event.
    Write<uint8_t>(self + gc::kPaused, GetParam().paused ? 1 : 0);
    log_.clear();
    pause_pressed_ = GetParam().pause_pressed;
    step_pressed_ = GetParam().step_pressed;
    Pass(self);
    EXPECT_EQ(log_, GetParam().trace);
    EXPECT_EQ(Read<uint8_t>(self + gc::kPaused), GetParam().paused_after ? 1u : 0u);
    EXPECT_EQ(Read<uint8_t>(self + gc::kStep), 0u) << "a step is used up in its own pass";
    // Equal first and end words show that delivery has emptied the queue.
    EXPECT_EQ(Read<uint32_t>(self + gc::kEventsEnd), Read<uint32_t>(self + gc::kEventsFirst));
}

// The traces show event 0 on pausing, 1 on a step and 2 on resuming. The buttons act before the
// walk: pressing pause while running already runs the paused updaters in that pass. With both
// buttons pressed while paused, the component resumes, posts 2 and then 1, and runs the updaters
// once. The constant updaters run in each case, and events come last.
INSTANTIATE_TEST_SUITE_P(
    GameComponent, PauseAndStep,
    testing::Values(
        PauseCase{"RunningRunsTheUpdaters", false, false, false, {"updater", "constant"}, false},
        PauseCase{"PauseWhileRunningRunsThePausedUpdatersAtOnce", false, true, false,
                  {"paused", "constant", "event 0"}, true},
        PauseCase{"StepWhileRunningIsIgnored", false, false, true, {"updater", "constant"}, false},
        PauseCase{"PausedRunsThePausedUpdaters", true, false, false, {"paused", "constant"}, true},
        PauseCase{"StepWhilePausedRunsTheUpdatersOnce", true, false, true, {"updater", "constant", "event 1"}, true},
        PauseCase{"PauseWhilePausedResumes", true, true, false, {"updater", "constant", "event 2"}, false},
        PauseCase{"PauseAndStepWhilePausedResumeAndStep", true, true, true,
                  {"updater", "constant", "event 2", "event 1"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first pass after pausing has the step button pressed and runs the updaters. The next has it
// released and goes back to the paused updaters, so the step leaves nothing behind although the
// component stays paused.
TEST_F(GameComponentTest, TwoPausedStepsRunTheUpdatersOnlyInTheirOwnPasses) {
    const uint32_t self = NewComponent();
    Add(self, kAddUpdaterSlot, 20, "updater");
    Add(self, kAddPausedSlot, 20, "paused");
    Pass(self);
    Write<uint8_t>(self + gc::kPaused, 1);
    log_.clear();
    step_pressed_ = true;
    Pass(self);
    step_pressed_ = false;
    Pass(self);
    EXPECT_EQ(log_, (Log{"updater", "paused"}));
}

// Registrations requested in one pass: what the map holds at its end.
struct RegistrationCase {
    const char* name;
    // The name is unused for a remove, which is why those entries hold an empty string.
    std::vector<std::pair<bool, std::string>> requests;  // add (with a name) or remove, all of key 30
    Log trace_next_pass;
};

class Registrations : public GameComponentTest, public testing::WithParamInterface<RegistrationCase> {};

// The requests are queued in the order given and applied together at the end of the first pass.
// The second pass then runs whatever the map holds, so its trace shows the outcome.
TEST_P(Registrations, ApplyAtTheEndOfThePass) {
    const uint32_t self = NewComponent();
    for (const auto& [add, name] : GetParam().requests) {
        if (add) {
            Add(self, kAddUpdaterSlot, 30, name);
        } else {
            Remove(self, kRemoveUpdaterSlot, 30);
        }
    }
    Pass(self);
    EXPECT_TRUE(log_.empty()) << "nothing applies before the end of the pass";
    Pass(self);
    EXPECT_EQ(log_, GetParam().trace_next_pass);
}

// Requests are applied in order and an add does not replace an existing entry. For add a, add b
// the map keeps a. To replace a handler the remove has to come first, as in the third case.
INSTANTIATE_TEST_SUITE_P(GameComponent, Registrations,
                         testing::Values(RegistrationCase{"TheFirstOfTwoAddsWins", {{true, "a"}, {true, "b"}}, {"a"}},
                                         RegistrationCase{"AddThenRemoveLeavesNothing", {{true, "a"}, {false, ""}}, {}},
                                         RegistrationCase{"RemoveThenAddLeavesTheNew", {{false, ""}, {true, "b"}}, {"b"}},
                                         RegistrationCase{"RemovingAnAbsentKeyDoesNothing", {{false, ""}}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pass 1 applies "first". Pass 2 runs it and queues "late", which is applied when that pass ends.
// Pass 3 then runs key 20 before key 25, giving the last two entries of the log.
TEST_F(GameComponentTest, AnUpdaterAddedDuringTheWalkRunsFromTheNextPass) {
    const uint32_t self = NewComponent();
    bool added = false;
    Add(self, kAddUpdaterSlot, 20, "first", [&](PPCContext&, uint8_t*) {
        // The flag stops the handler from requesting "late" again in pass 3.
        if (!added) Add(self, kAddUpdaterSlot, 25, "late");
        added = true;
    });
    Pass(self);
    Pass(self);
    EXPECT_EQ(log_, (Log{"first"}));
    Pass(self);
    EXPECT_EQ(log_, (Log{"first", "first", "late"}));
}

// Events posted during the walk are delivered later in the same pass, in the order of posting. The
// listener's own posts, 900 to 907, never reach the log, and the queue is empty afterwards, so
// they are not carried over to a later pass either.
TEST_F(GameComponentTest, EventsPostedByUpdatersArriveInTheSamePassAndThoseOfListenersAreDropped) {
    const uint32_t self = NewComponent();
    Add(self, kAddUpdaterSlot, 20, "", [&](PPCContext&, uint8_t*) {
        for (uint32_t event : {40u, 41u}) CallGameSlot(self, gc::kSlotPostEvent, WordHolding(event));
    });
    Add(self, kAddListenerSlot, 20, "", [&](PPCContext& ctx, uint8_t*) {
        const uint32_t event = Read<uint32_t>(static_cast<uint32_t>(ctx.r5));
        log_.push_back("event " + std::to_string(event));
        // Enough posts to reallocate the buffer under the delivery.
        for (uint32_t i = 0; i < 8; ++i) CallGameSlot(self, gc::kSlotPostEvent, WordHolding(900 + i));
    });
    Pass(self);
    log_.clear();
    Pass(self);
    EXPECT_EQ(log_, (Log{"event 40", "event 41"}));
    EXPECT_EQ(Read<uint32_t>(self + gc::kEventsEnd), Read<uint32_t>(self + gc::kEventsFirst));
}

TEST_F(GameComponentTest, RequestsOfUnknownKindsAreDropped) {
    const uint32_t self = NewComponent();
    // This pass applies the requests left by construction, so the next one has just the three
    // stray requests to deal with.
    Pass(self);
    const uint32_t function = Handler("stray");
    for (uint32_t kind : {8u, 9u, 0xFFFFFFFFu}) {
        // The request's kind is in the upper half of r4 and its key in the lower half, so kind 8
        // with key 20 is 0x0000000800000014.
        Call(&sub_82093BE0, self, (uint64_t{kind} << 32) | 20, Delegate(0, function));
    }
    Pass(self);
    EXPECT_TRUE(log_.empty());
    // A dropped request leaves no release on record for its delegate's function.
    EXPECT_TRUE(released_functions_.empty());
}

TEST_F(GameComponentTest, DestructionReleasesItsObjectsAndFreesItsStorage) {
    const uint32_t self = NewComponent();
    Pass(self);
    // The fakes used during construction left no usable class tables behind, so the three members
    // are replaced with objects whose slots log. Destruction calls through those tables. The
    // camera's table has 49 entries and the movie's 12, which makes 48 and 11 their last slots.
    Write<uint32_t>(self + gc::kAudioManager, Object({Handler("audio.delete")}));
    Write<uint32_t>(self + gc::kCameraUpdater, Object(std::vector<uint32_t>(49, Handler("camera.slot48"))));
    Write<uint32_t>(self + gc::kMovie, Object(std::vector<uint32_t>(12, Handler("movie.slot11"))));
    // The 1 in r4 asks the deleting destructor to free the component's memory as well, which the
    // count of self in the freed list confirms.
    Call(&sub_820947E0, self, 1);
    EXPECT_EQ(fakes_.CallsTo(gc::kGameSystemsRelease).size(), 1u);
    EXPECT_EQ(log_, (Log{"audio.delete", "camera.slot48", "movie.slot11"}));
    EXPECT_EQ(Read<uint32_t>(self + gc::kHandlerTree), 0u) << "the tree is released last";
    for (uint32_t i = 0; i < gc::kInterfaceCount; ++i) {
        // The tables have gone back from the final class to the base class. The words can still be
        // read here because the fake heap leaves freed memory readable.
        EXPECT_EQ(Read<uint32_t>(self + 4 * i), gc::kBaseTables[i]) << "interface " << i;
    }
    for (uint32_t map : {gc::kUpdaters, gc::kPausedUpdaters, gc::kConstantUpdaters, gc::kListeners}) {
        EXPECT_EQ(Read<uint32_t>(self + map + handler_map::kHead), 0u);
    }
    const std::vector<uint32_t> freed = Freed();
    // The count must be exactly 1, so both a missing and a repeated release fail the test.
    EXPECT_EQ(std::count(freed.begin(), freed.end(), self), 1);
    EXPECT_EQ(Read<uint32_t>(self + gc::kRequestsFirst), 0u);
}

// Follows one handler from spawning to deletion and checks which of its operations each kind of
// pass calls. The log is cleared between stages so that each expectation covers a single pass or
// message.
TEST_F(GameComponentTest, TheHandlerTreeRunsThroughTheComponentsPassesEventsAndShutDown) {
    const uint32_t self = NewComponent();
    const uint32_t tree = Read<uint32_t>(self + gc::kHandlerTree);
    Pass(self);  // applies the tree's registrations
    // Spawning does not enter the handler at once. H.enter appears during the next pass.
    Call(&sub_820AE130, tree, NewHandler("H"));
    Pass(self);
    EXPECT_EQ(log_, (Log{"H.enter"}));
    log_.clear();
    Pass(self);
    EXPECT_EQ(log_, (Log{"H.updateA", "H.after"}));
    log_.clear();
    pause_pressed_ = true;
    Pass(self);
    EXPECT_EQ(log_, (Log{"H.updateB", "H.after", "H.pauseEntered"})) << "update B is the paused update";
    log_.clear();
    // Releasing the button does not resume the component, since a press toggles the pause. The
    // next pass is therefore a step taken while paused, which runs update A and then delivers the
    // step event.
    pause_pressed_ = false;
    step_pressed_ = true;
    Pass(self);
    EXPECT_EQ(log_, (Log{"H.updateA", "H.after", "H.step"}));
    log_.clear();
    step_pressed_ = false;
    EXPECT_EQ(Call(&sub_82092928, self + gc::kGameInterface), 1u) << "a handler is alive: running";

    // The two registrations from construction are dropped from the record, so the list checked at
    // the end holds just the removals.
    scheduler_calls_.clear();
    // The message is passed by address, as the scheduler does it. The handler leaves and is
    // deleted during this call, without waiting for another pass.
    Call(&sub_82092DE0, self, scheduler_, WordHolding(scheduler::kMessageShutDown));
    EXPECT_EQ(log_, (Log{"H.leave", "H.delete"}));
    EXPECT_EQ(Call(&sub_82092928, self + gc::kGameInterface), 0u) << "the tree is idle";
    // The tree has asked for its removals, but like other requests they stay queued until a pass
    // ends. Before this pass the maps would still hold its entries.
    Pass(self);  // applies the tree's removals
    for (uint32_t map : {gc::kUpdaters, gc::kPausedUpdaters, gc::kListeners}) {
        EXPECT_TRUE(Entries(self + map).empty()) << map;
    }
    // The component removes what it registered at construction, under the same keys: the tick
    // handler at 8 and then the listener at 9.
    ASSERT_EQ(scheduler_calls_.size(), 2u);
    EXPECT_EQ(scheduler_calls_[0].slot, scheduler::kSlotRemoveTickHandler);
    EXPECT_EQ(scheduler_calls_[0].key, 8u);
    EXPECT_EQ(scheduler_calls_[1].slot, scheduler::kSlotRemoveListener);
    EXPECT_EQ(scheduler_calls_[1].key, 9u);
}

// The owner forwarders: the sub-object they work in and the owner slot they reach.
struct ForwarderCase {
    const char* name;
    PPCFunc* function;
    uint32_t sub_object;
    uint32_t owner_slot;
};

class OwnerForwarders : public GameComponentTest, public testing::WithParamInterface<ForwarderCase> {};

TEST_P(OwnerForwarders, PassTheArgumentsToTheOwnersSlot) {
    // No component is constructed. A forwarder reads just the owner word, so writing that one word
    // at an arbitrary address is enough.
    constexpr uint32_t kSelf = 0x40C00000u;
    std::vector<uint32_t> slots;
    PPCContext seen{};
    uint32_t reached = 0;
    for (uint32_t slot = 0; slot < 12; ++slot) {
        // Each slot has its own handler that notes its number, so a call to a wrong slot shows up
        // as a wrong value in reached. The slot number is captured by value because the loop
        // variable changes.
        slots.push_back(Handler("", [&, slot](PPCContext& ctx, uint8_t*) {
            reached = slot;
            // The registers are copied before r3 is overwritten with the answer, otherwise the
            // check that r3 held the owner would fail.
            seen = ctx;
            ctx.r3 = 0x7E5u;
        }));
    }
    const uint32_t owner = Object(slots);
    Write<uint32_t>(kSelf + gc::kOwner, owner);
    // The function receives the address of a sub-object and has to step back to the component to
    // find the owner. The owner's answer, 0x7E5, must come back unchanged.
    EXPECT_EQ(Call(GetParam().function, kSelf + GetParam().sub_object, 0x1111, 0x2222), 0x7E5u);
    EXPECT_EQ(reached, GetParam().owner_slot);
    EXPECT_EQ(seen.r3, owner);
    EXPECT_EQ(seen.r4, 0x1111u);
    EXPECT_EQ(seen.r5, 0x2222u);
}

// The sub-object offset and the owner slot go together: slots 1 and 2 are reached from +4, slots 3
// to 5 from +8, and slots 6, 9 and 10 from +16.
INSTANTIATE_TEST_SUITE_P(GameComponent, OwnerForwarders,
                         testing::Values(ForwarderCase{"Slot1", &sub_82094350, 4, 1},
                                         ForwarderCase{"Slot2", &sub_82094320, 4, 2},
                                         ForwarderCase{"Slot3", &sub_82094338, 8, 3},
                                         ForwarderCase{"Slot4", &sub_82094368, 8, 4},
                                         ForwarderCase{"Slot5", &sub_82094380, 8, 5},
                                         ForwarderCase{"Slot6", &sub_82094398, 16, 6},
                                         ForwarderCase{"Slot9", &sub_820943C8, 16, 9},
                                         ForwarderCase{"Slot10", &sub_820943B0, 16, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameComponentTest, AccessorsOfTheInterfaces) {
    constexpr uint32_t kSelf = 0x40C00000u;
    EXPECT_EQ(Call(&sub_820943E0, kSelf), kSelf + 16);
    // A null component must give null and not the bare offset 16, as a conversion between base
    // classes does in C++.
    EXPECT_EQ(Call(&sub_820943E0, 0), 0u);
    EXPECT_EQ(Call(&sub_820943F8, kSelf), kSelf + 20);
    EXPECT_EQ(Call(&sub_820943F8, 0), 0u);
    Write<uint32_t>(kSelf + gc::kCameraUpdater, 0xCA3E0001u);
    EXPECT_EQ(Call(&sub_82094410, kSelf + 16), 0xCA3E0001u);
    EXPECT_EQ(Call(&sub_82094418, kSelf + 16), 9u);

    PPCContext seen{};
    const uint32_t target = Object({0, Handler("", [&](PPCContext& ctx, uint8_t*) {
                                        seen = ctx;
                                        ctx.r3 = 0x5EEu;
                                    })});
    const uint32_t sibling_slot2 = Answering("", [target] { return target; });
    // The operation is called on the interface at +16 but works through its sibling at +4. Slot 2
    // of the sibling's table returns the target, and the call then goes on to slot 1 of that
    // target with r4 unchanged.
    Write<uint32_t>(kSelf + 4, Words({0, 0, sibling_slot2}));
    EXPECT_EQ(Call(&sub_82094420, kSelf + 16, 0x4444), 0x5EEu);
    EXPECT_EQ(seen.r3, target);
    EXPECT_EQ(seen.r4, 0x4444u);
}

// The component's constructor makes its movie object with the built
// Movie::Movie: the record names its owner and holds a wrapper, and its two
// delegates are registered through the game interface's slots 2 and 1.
class GameComponentWithMovieTest : public GameComponentTest {
protected:
    // The camera updater stays a recording fake, so it adds no requests of its own to the queue
    // that the test counts.
    GameComponentWithMovieTest() : GameComponentTest(false, true) {}
};

TEST_F(GameComponentWithMovieTest, TheConstructorMakesTheMovieObjectWithTheBuiltConstructor) {
    const uint32_t self = NewComponent();
    const uint32_t movie = Read<uint32_t>(self + gc::kMovie);
    ASSERT_NE(movie, 0u);
    EXPECT_EQ(Read<uint32_t>(movie), 0x82002910u);
    EXPECT_EQ(Read<uint32_t>(movie + 4), self + 8) << "the owner";
    // The wrapper is an object of its own, so its address is checked before its first word is
    // read.
    const uint32_t wrapper = Read<uint32_t>(movie + 8);
    ASSERT_NE(wrapper, 0u);
    EXPECT_EQ(Read<uint32_t>(wrapper), 0x8206CC90u);
    EXPECT_EQ(Read<uint32_t>(movie + 12), 0x820066DCu);
    EXPECT_EQ(Read<uint32_t>(movie + 308), 0u);
    // The tree's three registrations and the movie's two wait in the queue.
    EXPECT_EQ((Read<uint32_t>(self + gc::kRequestsEnd) - Read<uint32_t>(self + gc::kRequestsFirst)) / 12, 5u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
