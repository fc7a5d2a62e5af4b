// The title's main, the application holder and the application object: its
// construction, destruction, getters, tick and the quit path.
#include <cstdint>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "records/game_app.h"
#include "records/guest_heap.h"
#include "records/scheduler.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace app = game_core::game_app;
using Log = std::vector<std::string>;

// Exercises the title's main, the one-word holder of the application, and the application's
// construction, destruction, getters and tick, by calling the translated functions in CoreTest's
// guest world. Some tests use an object built by the translated creator, others bare memory or
// fake class tables, so that one function can be watched alone. MainTest and the quit-path test
// patch the application's primary table, whose address the constructor stores in the object, and
// so decide what main and Run reach. The order of the log then shows the path through
// initialisation, start, passes, release and deletion.
class GameAppTest : public CoreTest {
protected:
    // A constructed application in a block the fake heap handed out dirty.
    uint32_t Constructed() {
        const uint32_t holder = WordHolding(0);
        Call(&sub_820909B8, holder);
        // The object has to be read from the holder word, because the creator returns the holder's
        // address and not the object's.
        return Read<uint32_t>(holder);
    }
};

TEST_F(GameAppTest, CreateStoresTheConstructedObjectAndReturnsTheWord) {
    // Filled with a nonzero pattern so that a word left unwritten cannot pass for a result.
    const uint32_t holder = WordHolding(0xAAAAAAAAu);
    EXPECT_EQ(Call(&sub_820909B8, holder), holder);
    const uint32_t object = Read<uint32_t>(holder);
    ASSERT_EQ(allocations_.size(), 1u);
    EXPECT_EQ(allocations_[0], std::make_pair(object, app::kSize));
    for (uint32_t i = 0; i < app::kInterfaceCount; ++i) {
        EXPECT_EQ(Read<uint32_t>(object + 4 * i), app::kTables[i].final_table) << "interface +" << 4 * i;
    }
    for (uint32_t offset = app::kScheduler; offset < app::kUnreadFlag; offset += 4) {
        // These five component words keep the heap's 0xCD fill after construction. They must not
        // be used or released until Init or a test has written them.
        const bool left_for_init = offset == app::kHousekeeping || offset == app::kHandlerComponent ||
                                   offset == app::kSkinningA || offset == app::kSkinningB ||
                                   offset == app::kGameInterface;
        EXPECT_EQ(Read<uint32_t>(object + offset), left_for_init ? 0xCDCDCDCDu : 0u) << "word +" << offset;
    }
    for (uint32_t offset : {app::kUnreadFlag, app::kRestartFlag, app::kQuitFlag}) EXPECT_EQ(Read<uint8_t>(object + offset), 0u);
}

TEST_F(GameAppTest, CreateLeavesZeroWhenTheAllocationFails) {
    FailAllocationsOf(app::kSize);
    const uint32_t holder = WordHolding(0xAAAAAAAAu);
    // The return value is the same on failure as on success, so a caller can tell the two apart
    // only by the word in the holder.
    EXPECT_EQ(Call(&sub_820909B8, holder), holder);
    EXPECT_EQ(Read<uint32_t>(holder), 0u);
}

struct DeleteCase {
    const char* name;
    // Passed in r4, where only bit 0 decides about freeing: 2 is binary 10 and frees nothing, 3 is
    // binary 11 and frees.
    uint32_t flags;
    bool frees;
};

class GameAppDelete : public GameAppTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(GameAppDelete, RestoresTheBaseTablesAndFreesOnBitZero) {
    const uint32_t object = Constructed();
    // A marker value with no object behind it; it has to come through the destructor untouched.
    Write<uint32_t>(object + app::kInput, 0x40001000u);
    EXPECT_EQ(Call(&sub_82090790, object, GetParam().flags), object);
    for (uint32_t i = 0; i < app::kInterfaceCount; ++i) {
        // Destruction puts the base class's table back into the same leading words where
        // construction stored the final ones.
        EXPECT_EQ(Read<uint32_t>(object + 4 * i), app::kTables[i].base_table) << "interface +" << 4 * i;
    }
    // Components therefore have to be released before deletion. On the normal path the run calls
    // the release slot first, and a failed Init releases what it made.
    EXPECT_EQ(Read<uint32_t>(object + app::kInput), 0x40001000u) << "the destructor releases nothing";
    EXPECT_EQ(Freed(), GetParam().frees ? std::vector<uint32_t>{object} : std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Flags, GameAppDelete,
                         testing::Values(DeleteCase{"ZeroFreesNothing", 0, false}, DeleteCase{"OneFrees", 1, true},
                                         DeleteCase{"TwoFreesNothing", 2, false}, DeleteCase{"ThreeFrees", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InterfaceBaseCase {
    const char* name;
    PPCFunc* destructor;
    uint32_t table;
};

class InterfaceBaseDelete : public CoreTest, public testing::WithParamInterface<InterfaceBaseCase> {};

TEST_P(InterfaceBaseDelete, StoresItsTableAndFreesOnBitZero) {
    // A bare address, not a constructed object: these destructors are expected to touch nothing
    // but the first word.
    const uint32_t object = 0x40700000u;
    // A value that is not the expected table, so that the destructor's store becomes visible.
    Write<uint32_t>(object, 0x12345678u);
    EXPECT_EQ(Call(GetParam().destructor, object, 0), object);
    EXPECT_EQ(Read<uint32_t>(object), GetParam().table);
    EXPECT_TRUE(Freed().empty());
    EXPECT_EQ(Call(GetParam().destructor, object, 1), object);
    // Freed() covers both calls, so a single entry means that the call with flag 0 freed nothing
    // and the call with flag 1 freed the object once.
    EXPECT_EQ(Freed(), std::vector<uint32_t>{object});
}

// Each row pairs a destructor with the class table it has to store; the expected behaviour is
// otherwise the same.
INSTANTIATE_TEST_SUITE_P(
    Bases, InterfaceBaseDelete,
    testing::Values(InterfaceBaseCase{"AppInterface0", &sub_82090148, 0x82000A38},
                    InterfaceBaseCase{"AppInterface24", &sub_82090190, 0x82000A50},
                    InterfaceBaseCase{"AppInterface28", &sub_820901D8, 0x82000A74},
                    InterfaceBaseCase{"AppInterface36", &sub_82090220, 0x82000A88},
                    InterfaceBaseCase{"ServiceInterface", &sub_82090268, 0x82000AB4},
                    InterfaceBaseCase{"RegistryInterface", &sub_82091A10, 0x82000D48},
                    InterfaceBaseCase{"HousekeepingComponent", &sub_820926C8, 0x82000D84},
                    InterfaceBaseCase{"GameInterfaceBase", &sub_820927E8, 0x82000DA0},
                    InterfaceBaseCase{"GameComponentInterface16", &sub_82092830, 0x82000DD0},
                    InterfaceBaseCase{"NotificationBase", &sub_820994E0, 0x82000F78},
                    InterfaceBaseCase{"SchedulerBase", &sub_82099A50, 0x82000FC8}),
    [](const auto& info) { return std::string(info.param.name); });

struct GetterCase {
    const char* name;
    PPCFunc* getter;
    uint32_t offset;
    bool byte;
};

class Getter : public CoreTest, public testing::WithParamInterface<GetterCase> {};

TEST_P(Getter, ReadsItsField) {
    const uint32_t object = 0x40800000u;
    // Neighbouring bytes differ by 3, so reading at a slightly wrong offset gives a different
    // value. The word at 60, for example, is made of the bytes C5 C8 CB CE.
    for (uint32_t i = 0; i < app::kSize; ++i) Write<uint8_t>(object + i, static_cast<uint8_t>(0x11 + 3 * i));
    // The comparison is made on 64 bits, so a getter must zero-extend its field; a sign-extended
    // C5 would not match.
    const uint64_t expected = GetParam().byte ? uint64_t{Read<uint8_t>(object + GetParam().offset)}
                                              : uint64_t{Read<uint32_t>(object + GetParam().offset)};
    EXPECT_EQ(Call(GetParam().getter, object), expected);
}

INSTANTIATE_TEST_SUITE_P(Getters, Getter,
                         testing::Values(GetterCase{"RestartFlag", &sub_82090760, app::kRestartFlag, true},
                                         GetterCase{"QuitFlag", &sub_82090768, app::kQuitFlag, true},
                                         GetterCase{"WordAt60", &sub_82090770, 60, false},
                                         GetterCase{"Scheduler", &sub_82090778, app::kScheduler, false},
                                         GetterCase{"InputManager", &sub_82090780, app::kInputManager, false},
                                         GetterCase{"Input", &sub_82090788, app::kInput, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tick over fake input, game interface and scheduler.
class GameAppTick : public GameAppTest, public testing::WithParamInterface<bool> {
protected:
    GameAppTick() {
        // Only the slots the tick is expected to call receive a handler; the others stay 0.
        std::vector<uint32_t> input_slots(2), game_slots(12), scheduler_slots(5);
        input_slots[app::kInputSlotUpdate] = Handler("input", [this](PPCContext& ctx, uint8_t*) {
            // r4 is the address of a word that must be 0 when the input's update is called.
            EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(ctx.r4)), 0u);
        });
        game_slots[app::kGameSlotIsRunning] = Handler("running?", [this](PPCContext& ctx, uint8_t*) {
            // The upper bits are set in both answers, so a tick that tested more than the low byte
            // would take 0xFFFFFF00 for a running game.
            ctx.r3 = running_ ? 0xFFFFFF01u : 0xFFFFFF00u;  // a byte answer
        });
        scheduler_slots[scheduler::kSlotRemoveTickHandler] = Handler("", [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r3, scheduler_);
            // The key is passed by address, so it is read through r4.
            log_.push_back("remove " + std::to_string(Read<uint32_t>(static_cast<uint32_t>(ctx.r4))));
        });
        application_ = Constructed();
        Write<uint32_t>(application_ + app::kInput, Object(input_slots));
        Write<uint32_t>(application_ + app::kGameInterface, Object(game_slots));
        scheduler_ = Object(scheduler_slots);
        // The constructor clears this flag, so it is set by hand to make the tick's own clearing
        // visible.
        Write<uint8_t>(application_ + app::kRestartFlag, 1);
    }
    uint32_t application_ = 0, scheduler_ = 0;
    bool running_ = true;
};

TEST_P(GameAppTick, UpdatesTheInputAndQuitsOnceTheGameStops) {
    // The handler reads this member when the tick asks, so it must be set before the call.
    running_ = GetParam();
    Call(&sub_820902C8, application_, scheduler_);
    EXPECT_EQ(Read<uint8_t>(application_ + app::kRestartFlag), 0u);
    if (running_) {
        EXPECT_EQ(log_, (Log{"input", "running?"}));
        EXPECT_EQ(Read<uint8_t>(application_ + app::kQuitFlag), 0u);
    } else {
        // The tick asks the scheduler it was given to remove key 7, and sets the quit flag checked
        // below.
        EXPECT_EQ(log_, (Log{"input", "running?", "remove 7"}));
        EXPECT_EQ(Read<uint8_t>(application_ + app::kQuitFlag), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Game, GameAppTick, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WhileTheGameRuns" : "WhenTheGameStops"; });

TEST_F(GameAppTest, ForwardToGameCallsSlot9OfTheGameInterfaceWithTheScheduler) {
    std::vector<uint32_t> game_slots(10);
    std::vector<PPCContext> calls;
    // The whole context is copied because the registers change once the handler has returned.
    game_slots[app::kGameSlotStart] = Handler("start", [&](PPCContext& ctx, uint8_t*) { calls.push_back(ctx); });
    const uint32_t game = Object(game_slots);
    const uint32_t object = Constructed();
    // The constructor leaves this word as heap fill, so it must be written before the call that
    // follows it.
    Write<uint32_t>(object + app::kGameInterface, game);
    Call(&sub_820902B0, object, 0x40900000u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3, game);
    EXPECT_EQ(calls[0].r4, 0x40900000u);
}

// The whole quit path: a scheduler run by GameApp::Run over the application's
// own tick, quit and restart getters; the game stops on its third pass.
TEST_F(GameAppTest, WhenTheGameStopsTheTickRemovesItselfAndTheRunEndsThatPass) {
    std::vector<uint32_t> input_slots(2), game_slots(12);
    input_slots[app::kInputSlotUpdate] = Handler("input");
    int passes = 0;
    game_slots[app::kGameSlotIsRunning] = Handler("running?", [&](PPCContext& ctx, uint8_t*) {
        // Passes 1 and 2 answer 1, and pass 3 answers 0.
        ctx.r3 = ++passes < 3 ? 1 : 0;
    });
    const uint32_t object = Constructed();
    Write<uint32_t>(object + app::kInput, Object(input_slots));
    Write<uint32_t>(object + app::kGameInterface, Object(game_slots));
    // The application's primary table as the image holds it.
    const uint32_t table = app::kTables[0].final_table;
    Write<uint32_t>(table + 4 * app::kSlotInit, Handler("init", [&](PPCContext& ctx, uint8_t*) {
        // The run passes its scheduler in r4. Registering the tick is the one part of
        // initialisation this test needs, and the answer 1 lets the run go on to its start.
        AddTick(static_cast<uint32_t>(ctx.r4), app::kTickKey, app::kTick, object);
        ctx.r3 = 1;
    }));
    Write<uint32_t>(table + 4 * app::kSlotStart, Handler("start"));
    Write<uint32_t>(table + 4 * app::kSlotRelease, Handler("release"));
    // With the real getters in these slots, the run sees the flag bytes that the tick itself
    // writes.
    Write<uint32_t>(table + 4 * app::kSlotRestartQuery, 0x82090760);
    Write<uint32_t>(table + 4 * app::kSlotQuitQuery, 0x82090768);
    // Table slots and delegates hold guest addresses; the lookup table is what leads such a call
    // to the translated function.
    image_.PlaceInLookupTable(0x82090760, &sub_82090760);
    image_.PlaceInLookupTable(0x82090768, &sub_82090768);
    image_.PlaceInLookupTable(app::kTick, &sub_820902C8);

    EXPECT_EQ(Call(&sub_8209ABE8, object), 0u);
    // Three pairs of input and running? with no fourth: the quit flag set during the third pass
    // ends the run before another tick.
    EXPECT_EQ(log_, (Log{"init", "start", "input", "running?", "input", "running?", "input", "running?", "release"}));
    EXPECT_EQ(Read<uint8_t>(object + app::kQuitFlag), 1u);
    EXPECT_EQ(released_functions_, std::vector<uint32_t>{app::kTick}) << "the removal released the tick's delegate";
}

// main over an application whose table is fakes.
class MainTest : public CoreTest {
protected:
    MainTest() {
        // main creates its own application, so the slots are patched in the image beforehand, and
        // the new object reaches them through the table address its constructor stores.
        const uint32_t table = app::kTables[0].final_table;
        Write<uint32_t>(table + 4 * app::kSlotDeletingDestructor, Handler("delete", [this](PPCContext& ctx, uint8_t*) {
            deleted_with_ = ctx.r4;
        }));
        Write<uint32_t>(table + 4 * app::kSlotInit, Answering("init", [] { return 1; }));
        Write<uint32_t>(table + 4 * app::kSlotStart, Handler("start"));
        Write<uint32_t>(table + 4 * app::kSlotRelease, Handler("release"));
        Write<uint32_t>(table + 4 * app::kSlotRestartQuery, Answering("restart?", [] { return 0; }));
        // Both queries answer 0, asking neither for a quit nor for a restart.
        Write<uint32_t>(table + 4 * app::kSlotQuitQuery, Answering("quit?", [] { return 0; }));
    }
    uint64_t deleted_with_ = 0;
};

TEST_F(MainTest, CreatesRunsAndDeletesTheApplicationAndReturnsZero) {
    EXPECT_EQ(Call(&sub_82090108), 0u);
    // The fake init queues no tick handler, and the run ends after asking quit? once although the
    // answer is 0. Release still belongs to the run; the deletion comes after it.
    EXPECT_EQ(log_, (Log{"init", "start", "quit?", "restart?", "release", "delete"}));
    // Bit 0 is set, so the deleting destructor is asked to free the block too.
    EXPECT_EQ(deleted_with_, 1u);
}

TEST_F(MainTest, ReturnsOneWhenInitialisationFails) {
    const uint32_t table = app::kTables[0].final_table;
    // Replaces the fixture's answer of 1; this must happen before main starts the run.
    Write<uint32_t>(table + 4 * app::kSlotInit, Answering("init", [] { return 0; }));
    EXPECT_EQ(Call(&sub_82090108), 1u);
    // Neither start nor release follows a failed init, because the real Init releases its own
    // components on failure. The application object itself still has to be deleted.
    EXPECT_EQ(log_, (Log{"init", "delete"}));
}

TEST_F(MainTest, AnApplicationThatCannotBeAllocatedEndsTheTitleWithoutACallAndReturnsOne) {
    FailAllocationsOf(app::kSize);
    // The result is the same 1 as for a failed initialisation; the empty log shows that without an
    // object not even the deletion slot is called.
    EXPECT_EQ(Call(&sub_82090108), 1u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(CoreTest, TheHolderDestructorOfAnEmptyHolderDoesNothing) {
    const uint32_t holder = WordHolding(0);
    Call(&sub_82090350, holder);
    // A zero word means there is nothing to delete, so no fake at all may be entered, neither a
    // destructor nor the heap.
    EXPECT_TRUE(fakes_.Calls().empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
