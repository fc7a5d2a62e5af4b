// The race cameras task's registration: the 34 rows it adds as the table
// keeps them, and a scripted run through the game core's delivery that walks
// every transition of the table with the handlers the rows name.
#include <gtest/gtest.h>

#include <vector>

#include "records/message_tables.h"
#include "race_cameras/task_world.h"

PPC_FUNC(sub_82159950);  // RaceCameras::Register
PPC_FUNC(sub_82106280);  // GameMessages::Deliver
PPC_FUNC(sub_82153150);  // RaceCameras::Restart

namespace race_cameras_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gc = game_core;
namespace rc = race_cameras;

constexpr uint32_t kMember = 0x82010978u, kEmpty = 0x820069BCu;
constexpr uint32_t kTable = kTask + 16;

// The rows as the task's design gives them: {state, message, handler (0 =
// none), next state}.
struct Row {
    uint32_t state, message, handler, next;
};
constexpr uint32_t kOnSetUp = 0x82152338u, kOnRaceStart = 0x821596B0u, kUpdate = 0x821594B8u,
                   kRequestTrackside = 0x82152400u, kRequestDirector = 0x821524B8u, kUpdateForward = 0x82159948u,
                   kRequestStageView = 0x821524D8u, kRestoreMode = 0x821597F0u, kIfAllowed = 0x82153160u,
                   kRestart = 0x82153150u, kOnRaceEnd = 0x82153098u, kEmptyDestructor = 0x82106540u;
constexpr Row kRows[] = {
    {1, 0, kOnSetUp, 3},          {3, 3, kOnRaceStart, 4},      {4, 0, kUpdate, 0},
    {4, 5, 0, 5},                 {4, 14, 0, 10},               {4, 43, kRequestTrackside, 38},
    {4, 46, kRequestTrackside, 38}, {4, 44, 0, 32},             {4, 17, 0, 38},
    {5, 0, kUpdate, 0},           {5, 7, 0, 38},                {10, 0, kUpdate, 0},
    {10, 10, kRequestDirector, 11}, {11, 0, kUpdateForward, 0}, {11, 11, kRequestStageView, 38},
    {38, 0, kUpdate, 0},          {38, 29, 0, 24},              {38, 49, 0, 37},
    {38, 37, kRestoreMode, 0},    {38, 14, 0, 10},              {38, 24, 0, 10},
    {38, 44, 0, 32},              {38, 43, kRequestTrackside, 0}, {38, 27, kIfAllowed, 21},
    {24, 29, 0, 38},              {24, 49, 0, 37},              {24, 0, kEmptyDestructor, 0},
    {24, 44, 0, 32},              {21, 0, kUpdate, 0},          {21, 26, kRestoreMode, 38},
    {21, 19, kRestoreMode, 38},   {32, 0, kRestart, 0},         {37, 0, kEmptyDestructor, 0},
    {37, 50, kOnRaceEnd, 35},
};

TEST(RaceCamerasRegister, AddsTheThirtyFourRowsInOrderAndClearsTheModes) {
    TaskWorld world;
    // Whatever the record held before.
    for (uint32_t at = 16; at < 16 + 9608; at += 4) world.SetWord(at, 0xBADC0DE0u + at);
    world.SetWord(gc::message_handlers::kCount + 16, 0);
    for (uint32_t at : {9624u, 9628u, 9632u, 9636u}) world.SetWord(at, 0x5A5A0000u + at);
    world.Run(&sub_82159950);

    EXPECT_EQ(world.Read<uint32_t>(kTable + gc::message_handlers::kState), 1u);
    ASSERT_EQ(world.Read<uint32_t>(kTable + gc::message_handlers::kCount), std::size(kRows));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        const uint32_t entry = kTable + 48 * static_cast<uint32_t>(i);
        const uint32_t expected[12] = {
            row.state, row.message, 0, 0,
            entry + 20,                              // the delegate pointer: the entry's own delegate
            row.handler ? kMember : kEmpty,          // its class
            row.handler ? kTask : 0u,                // its object
            row.handler,                             // its member function
            0, 0, 0,                                 // the delegate's other words and the description's +24
            row.next,
        };
        for (uint32_t w = 0; w < 12; ++w)
            EXPECT_EQ(world.Read<uint32_t>(entry + 4 * w), expected[w]) << "row " << i + 1 << " word " << w;
    }
    // The entry after the last is untouched.
    EXPECT_EQ(world.Read<uint32_t>(kTable + 48 * 34), 0xBADC0DE0u + 16 + 48 * 34);
    for (uint32_t at : {9624u, 9628u, 9632u}) EXPECT_EQ(world.Word(at), 0u) << at;
    EXPECT_EQ(world.Word(9636), 0x5A5A0000u + 9636) << "the followed slot is not the registration's";
}

// Registering again (a restarted race) replaces every row in place.
TEST(RaceCamerasRegister, ASecondRegistrationKeepsThirtyFourRows) {
    TaskWorld world;
    world.SetWord(rc::kTableCount, 0);  // as the constructor leaves it
    world.Run(&sub_82159950);
    world.Run(&sub_82159950);
    EXPECT_EQ(world.Read<uint32_t>(kTable + gc::message_handlers::kCount), 34u);
}

// The scripted run: each message delivered through GameMessages::Deliver,
// the entry's handler invoked as the pump invokes it (the delegate's slot 0
// with r3 = the delegate). The handlers the walk does not need to run are
// answered by recording fakes; Restart runs its code.
class TransitionWalk : public testing::Test {
protected:
    TransitionWalk() {
        world_.SetWord(rc::kTableCount, 0);
        world_.Run(&sub_82159950);
        world_.image.PlaceInLookupTable(kRestart, &sub_82153150);
        for (uint32_t handler : {kOnSetUp, kOnRaceStart, kUpdate, kRequestTrackside, kRequestDirector,
                                 kUpdateForward, kRequestStageView, kRestoreMode, kIfAllowed, kOnRaceEnd,
                                 kEmptyDestructor}) {
            world_.fakes.Bind(handler, [this, handler](PPCContext& ctx, uint8_t*) {
                handled_.push_back(handler);
                EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kTask) << std::hex << handler;
            });
        }
    }
    // Delivers one message; returns the handler that ran (0: none).
    uint32_t Deliver(uint32_t message) {
        handled_.clear();
        const uint32_t message_at = test_support::kScratch + 0x100;
        world_.Write<uint32_t>(message_at, message);
        world_.Write<uint32_t>(message_at + 4, 0);
        world_.Write<uint32_t>(message_at + 8, 0);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kTable;
        ctx.r4 = message_at;
        sub_82106280(ctx, world_.base());
        const uint32_t slot = static_cast<uint32_t>(ctx.r3);
        ctx.r3 = world_.Read<uint32_t>(slot + gc::handler_slot::kDelegatePointer);
        ctx.r4 = test_support::kScratch + 0x200;
        const uint32_t class_table = world_.Read<uint32_t>(static_cast<uint32_t>(ctx.r3));
        guest::CallIndirect(ctx, world_.base(), world_.Read<uint32_t>(class_table + 4 * gc::table_delegate::kSlotInvoke));
        return handled_.empty() ? 0 : handled_.back();
    }
    uint32_t State() const { return world_.Read<uint32_t>(kTable + gc::message_handlers::kState); }

    TaskWorld world_;
    std::vector<uint32_t> handled_;
};

TEST_F(TransitionWalk, EveryRowTakesItsStateAndRunsItsHandler) {
    struct Step {
        uint32_t message, handler, state_after;
    };
    // From state 1: set-up, race start, the requests and temporary views,
    // pause, restart back to 3, and the race's end into 35.
    const Step steps[] = {
        {0, kOnSetUp, 3},          {0, 0, 3},                 {3, kOnRaceStart, 4},     {0, kUpdate, 4},
        {5, 0, 5},                 {0, kUpdate, 5},           {7, 0, 38},               {0, kUpdate, 38},
        {14, 0, 10},               {0, kUpdate, 10},          {10, kRequestDirector, 11}, {0, kUpdateForward, 11},
        {11, kRequestStageView, 38}, {24, 0, 10},             {10, kRequestDirector, 11}, {11, kRequestStageView, 38},
        {27, kIfAllowed, 21},      {0, kUpdate, 21},          {26, kRestoreMode, 38},   {27, kIfAllowed, 21},
        {19, kRestoreMode, 38},    {43, kRequestTrackside, 38}, {37, kRestoreMode, 38}, {29, 0, 24},
        {0, kEmptyDestructor, 24}, {29, 0, 38},               {29, 0, 24},              {49, 0, 37},
        {0, kEmptyDestructor, 37}, {50, kOnRaceEnd, 35},      {0, 0, 35},
    };
    ASSERT_EQ(State(), 1u);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(Deliver(s.message), s.handler) << "step " << i << " message " << s.message;
        EXPECT_EQ(State(), s.state_after) << "step " << i << " message " << s.message;
    }
}

TEST_F(TransitionWalk, RestartReturnsToTheRaceStartFromEveryRacingState) {
    // 4, 38 and 24 each go to 32 on message 44; its tick sets state 3.
    for (uint32_t from : {4u, 38u, 24u}) {
        world_.Write<uint32_t>(kTable + gc::message_handlers::kState, from);
        EXPECT_EQ(Deliver(44), 0u) << from;
        EXPECT_EQ(State(), 32u) << from;
        EXPECT_EQ(Deliver(0), 0u) << "Restart runs its own code";
        EXPECT_EQ(State(), 3u) << from;
    }
    // Both trackside messages from state 4; 17 too.
    for (uint32_t message : {43u, 46u, 17u}) {
        world_.Write<uint32_t>(kTable + gc::message_handlers::kState, 4);
        EXPECT_EQ(Deliver(message), message == 17 ? 0u : kRequestTrackside) << message;
        EXPECT_EQ(State(), 38u) << message;
    }
    // State 24 ends the race on 49; state 35 answers nothing.
    world_.Write<uint32_t>(kTable + gc::message_handlers::kState, 24);
    Deliver(49);
    EXPECT_EQ(State(), 37u);
    world_.Write<uint32_t>(kTable + gc::message_handlers::kState, 35);
    for (uint32_t message : {0u, 3u, 43u, 50u}) {
        EXPECT_EQ(Deliver(message), 0u) << message;
        EXPECT_EQ(State(), 35u) << message;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_cameras_test
