// The updater's creation, controller update, controller factory, releases and
// destruction, seen through the call log of the world's slot fakes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "base/title_end.h"
#include "camera_updater/updater_world.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cu = camera_updater;
using namespace camera_updater_test;

// The allocator's two functions appear in the same log as the slot fakes, so the order checks
// cover allocating and freeing too.
constexpr uint32_t kNew = cu::fn::kOperatorNew;
constexpr uint32_t kDelete = cu::fn::kOperatorDelete;

// Registers are 64 bits wide and guest words 32, so comparisons use the low half.
uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }

// Turns a call list into readable slot names for the message of a failed order check.
std::string Names(const std::vector<uint32_t>& callees) {
    std::string out;
    for (uint32_t c : callees) out += SlotName(c) + "; ";
    return out;
}

// The constructors Create and CreateController call, as recording fakes
// that give the block back with its class table in its first word, as the
// built constructors leave it.
void BindConstructors(UpdaterWorld& world) {
    // Each constructor is paired with the table its class uses, so that later virtual calls on the
    // new object reach that class's slots.
    const std::pair<uint32_t, uint32_t> constructors[] = {
        {cu::fn::kGameCameraConstruct, cu::game_camera::kTable},
        {cu::fn::kStillConstruct, cu::controller::still::kTable},
        {cu::fn::kTetherConstruct, cu::controller::tether::kTable},
        {cu::fn::kSwingConstruct, cu::controller::swing::kTable},
        {cu::fn::kSettleConstruct, cu::controller::settle::kTable},
    };
    for (auto [f, table] : constructors) {
        // The function and table are captured by value because the loop variables are gone when
        // the fake runs. r3 is left as it came, which makes the block's address the constructor's
        // result.
        world.fakes.BindBody(f, [&world, f, table](PPCContext& c, uint8_t*) {
            world.Record(f, c);
            world.image.Write<uint32_t>(static_cast<uint32_t>(c.r3), table);
        });
    }
}

// The tables the world writes stay clear of each other and of every word
// of the title sets: a slot fake over a constant would make the code under
// test read the fake's address as the constant.
TEST(CameraUpdaterWorld, TablesCoverNoTitleWordAndNoOtherTable) {
    // Each table takes the half-open range from its address to 4 bytes per slot further on: 3
    // slots at 0x1000 would cover 0x1000 up to, but not including, 0x100C. The 64-bit sum cannot
    // wrap near the top of the guest's address space.
    for (const TablePlan& table : kTables) {
        const uint64_t begin = table.address, end = begin + 4ull * table.slots;
        for (const test_support::physics::TitleWord& word : test_support::physics::TitleWords())
            EXPECT_FALSE(word.address >= begin && word.address < end)
                << table.name << " covers title word " << fmt::format("{:08X}", word.address);
        // Checking only where the other table starts is enough, since each pair is visited both
        // ways round and, when two ranges overlap, one of them starts inside the other.
        for (const TablePlan& other : kTables) {
            // A table's own start lies in its own range, so it is skipped by identity; a second
            // entry with the same address would still be reported.
            if (&other == &table) continue;
            EXPECT_FALSE(other.address >= begin && other.address < end) << table.name << " covers " << other.name;
        }
    }
}

// The parameter picks the set of title constants, so expected values that depend on them have to
// be read from the image.
class CreateTest : public ::testing::TestWithParam<ConstantSet> {};

// Runs Create on a patterned updater and checks three things: each word of the updater, the
// contents of the objects it builds, and the full call log with its arguments.
TEST_P(CreateTest, WordsAndCallLog) {
    UpdaterWorld world(GetParam());
    BindConstructors(world);
    // The camera's slots 0 and 1 at their recording fakes, so that the log
    // shows their arguments.
    for (uint32_t slot : {cu::game_camera::slot::kViewportSize, cu::game_camera::slot::kFieldOfView})
        world.image.Write<uint32_t>(cu::game_camera::kTable + 4 * slot, SlotFake(cu::game_camera::kTable, slot));
    const GuestImage& image = world.image;
    // Mixing the offset into the fill gives each word its own value, for example 0xD0D0D0D8 at
    // offset 8, so a word copied from a neighbour cannot pass for an untouched one.
    for (uint32_t at = 0; at < cu::kSize; at += 4) image.Write<uint32_t>(kUpdater + at, 0xD0D0D0D0u ^ at);
    // The fill starts right behind the camera's 832 bytes, where the later allocations land, so
    // words their owners leave unset can be recognised.
    for (uint32_t at = 0; at < 0x400; at += 4) image.Write<uint32_t>(kArena + 832 + at, 0xA5A5A5A5u ^ at);
    world.ctx.r3 = kUpdater;
    world.ctx.r4 = kCreationRecord;
    // The stack pointer is kept to check that Create gives back the whole of its frame.
    const uint32_t r1 = U32(world.ctx.r1);
    world.Run(&sub_820A8B88);
    EXPECT_EQ(U32(world.ctx.r3), kUpdater);
    EXPECT_EQ(U32(world.ctx.r1), r1);

    // These addresses follow from the order of the allocations. The camera's 832 bytes come first,
    // the list asks for 8 but the next block starts 16 further on, and the vector record takes 16,
    // which puts the still controller at kArena + 864.
    const uint32_t camera = kArena;
    const uint32_t list = kArena + 832;
    const uint32_t vector = list + 16;
    const uint32_t still = vector + 16;
    // The constants are read as raw words from the image, so the expectations hold under either
    // constant set.
    const uint32_t one = image.Read<uint32_t>(cu::words::kOne);
    const uint32_t zero = image.Read<uint32_t>(cu::words::kZero);
    const uint32_t start = image.Read<uint32_t>(cu::words::kEyeStart);

    // The updater's words: every one Create writes, and the others untouched.
    std::vector<std::pair<uint32_t, uint32_t>> words = {
        {cu::kTable, cu::kPrimaryTable}, {cu::kOverrideBits, 0}, {cu::kSecondTable, cu::kSecondFinalTable},
        {cu::kThirdTable, cu::kThirdFinalTable}, {cu::kInterfaceB, kInterfaceB}, {cu::kCamera, camera},
        {cu::kList, list}, {cu::kMode, 0}, {cu::kFlag320, 0}, {cu::kFlag324, 1}, {cu::kFlag328, 1},
        {cu::kCount332, 10}, {cu::kCount336, 10}, {cu::kActive, 0}, {cu::kWord344, 2},
    };
    // Every offset listed in kCreateW must receive the word of the constant one.
    for (uint32_t w : cu::kCreateW) words.push_back({w, one});
    // Walking the whole object catches a stray write as well as a missing one: an offset absent
    // from the list must still hold its fill.
    for (uint32_t at = 0; at < cu::kSize; at += 4) {
        uint32_t want = 0xD0D0D0D0u ^ at;
        for (auto [offset, value] : words)
            if (offset == at) want = value;
        EXPECT_EQ(image.Read<uint32_t>(kUpdater + at), want) << "updater +" << at;
    }
    // The list: its table and its own vector record with no storage, whose
    // first word keeps what the allocation held.
    EXPECT_EQ(image.Read<uint32_t>(list), cu::list::kTable);
    EXPECT_EQ(image.Read<uint32_t>(list + cu::list::kVector), vector);
    // The vector record lies 16 bytes behind the start of the fill, hence the 16 in the expected
    // pattern.
    EXPECT_EQ(image.Read<uint32_t>(vector + cu::list::vector::kSpare), 0xA5A5A5A5u ^ 16u);
    // First, end and storage end all zero describe an empty vector that owns no storage.
    for (uint32_t w : {cu::list::vector::kFirst, cu::list::vector::kEnd, cu::list::vector::kStorageEnd})
        EXPECT_EQ(image.Read<uint32_t>(vector + w), 0u) << w;
    // The camera's eye and orientation.
    const uint32_t eye[] = {zero, start, start, one};
    const uint32_t orientation[] = {zero, zero, zero, one};
    // Words are compared rather than floats, so the check works for any bit pattern a constant set
    // may supply.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(image.Read<uint32_t>(camera + cu::game_camera::kEye + 4 * i), eye[i]) << i;
        EXPECT_EQ(image.Read<uint32_t>(camera + cu::game_camera::kOrientation + 4 * i), orientation[i]) << i;
    }

    // The calls, in order.
    const std::vector<uint32_t> expected = {
        kNew, cu::fn::kGameCameraConstruct, kNew, kNew, kNew, cu::fn::kStillConstruct,
        SlotFake(cu::list::kTable, cu::list::slot::kAppend),
        SlotFake(cu::game_camera::kTable, 1),
        SlotFake(kInterfaceBTable, 1), SlotFake(kDisplayOwnerTable, 3),
        SlotFake(cu::game_camera::kTable, 0), SlotFake(cu::game_camera::kTable, 1),
        SlotFake(kInterfaceATable, 4), SlotFake(kInterfaceATable, 3), SlotFake(kInterfaceATable, 1),
    };
    std::vector<uint32_t> seen;
    for (const Call& call : world.calls()) seen.push_back(call.callee);
    // This has to stop the test on a mismatch, because the checks below pick calls by fixed index.
    ASSERT_EQ(seen, expected) << Names(seen);
    const auto& calls = world.calls();
    // An allocation's size is in r3 at operator new, and the constructor that follows must get the
    // block it returned.
    EXPECT_EQ(U32(calls[0].at_entry.r3), 832u);
    EXPECT_EQ(U32(calls[1].at_entry.r3), camera);
    EXPECT_EQ(U32(calls[2].at_entry.r3), 8u);
    EXPECT_EQ(U32(calls[3].at_entry.r3), 16u);  // the list's vector record
    EXPECT_EQ(U32(calls[4].at_entry.r3), 16u);  // the still controller
    EXPECT_EQ(U32(calls[5].at_entry.r3), still);
    EXPECT_EQ(U32(calls[6].at_entry.r3), list);
    EXPECT_EQ(U32(calls[6].at_entry.r4), still);
    // The argument is compared by its bits, since a NaN would not compare equal even to itself.
    // The single-precision word is widened first because f1 holds a double.
    const uint64_t fov = std::bit_cast<uint64_t>(ppc_ops::SingleBitsToDouble(image.Read<uint32_t>(cu::words::kFieldOfView)));
    EXPECT_EQ(U32(calls[7].at_entry.r3), camera);
    EXPECT_EQ(std::bit_cast<uint64_t>(calls[7].at_entry.f1), fov);
    EXPECT_EQ(U32(calls[8].at_entry.r3), kInterfaceB);
    // The display owner is asked before the camera receives its width and height, and the field of
    // view is then set a second time with the same value as before.
    EXPECT_EQ(U32(calls[9].at_entry.r3), kDisplayOwner);
    EXPECT_EQ(U32(calls[10].at_entry.r3), camera);
    EXPECT_EQ(U32(calls[10].at_entry.r4), kDisplayWidth);
    EXPECT_EQ(U32(calls[10].at_entry.r5), kDisplayHeight);
    EXPECT_EQ(std::bit_cast<uint64_t>(calls[11].at_entry.f1), fov);
    ASSERT_EQ(world.registrations.size(), 3u);
    const uint32_t functions[] = {cu::fn::kOnCallbackA, cu::fn::kOnCallbackB, cu::fn::kOnCallbackC};
    for (int i = 0; i < 3; ++i) {
        // The three registrations are the last of the fifteen calls, at indexes 12 to 14, and go
        // through slots 4, 3 and 1 for callbacks A, B and C.
        const Call& reg = calls[12 + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(U32(reg.at_entry.r3), kInterfaceA);
        const auto& cell = world.registrations[i];
        EXPECT_EQ(cell.cell[0], 0u);
        EXPECT_EQ(cell.cell[1], 0u);
        // The callback record is four words: its table, the updater to call on, the function and a
        // zero.
        EXPECT_EQ(cell.callback[0], cu::kCallbackTable);
        EXPECT_EQ(cell.callback[1], kUpdater);
        EXPECT_EQ(cell.callback[2], functions[i]);
        EXPECT_EQ(cell.callback[3], 0u);
        // This word is read after Create has returned, so it shows what Create left behind: the
        // base table, not the one the registration carried.
        EXPECT_EQ(image.Read<uint32_t>(U32(reg.at_entry.r5)), cu::kCallbackBaseTable);
    }
}

// Running with scrambled constants as well shows that the code reads these words from the image
// and does not rely on their usual values.
INSTANTIATE_TEST_SUITE_P(Constants, CreateTest, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// A failed allocation in Create ends the title with one line naming the record.
struct EndSeen {
    int code;
};
// Throwing is how the test gets control back from the title end: it unwinds out of the running
// function, so nothing after the failed allocation is executed.
void ThrowEnd(int code) { throw EndSeen{code}; }

// Create cannot go on without its camera, list or vector record, so each of these failures must
// reach the title end with code 1 and leave one line in the log.
TEST(CameraUpdaterCreate, AFailedAllocationEndsTheTitleNamingTheRecord) {
    struct Row {
        // Counts the calls to operator new from zero.
        int failing;
        const char* line;
    };
    // The order is Create's own: camera, list, vector record. The fourth allocation, the still
    // controller, is absent because Create survives its failure.
    const Row rows[] = {
        {0, "operator new(832) gave no game camera;"},
        {1, "operator new(8) gave no controller list;"},
        {2, "operator new(16) gave no controller list vector;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        test_support::LogFileCapture log;
        UpdaterWorld world;
        BindConstructors(world);
        world.failing_news = {row.failing};
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = kCreationRecord;
        // The handler outlives this test's world, so the previous one is kept and put back once
        // the run is over; otherwise a later test would meet the throwing one.
        const auto previous = base::SetTitleEndHandler(&ThrowEnd);
        bool ended = false;
        try {
            world.Run(&sub_820A8B88);
        } catch (const EndSeen& end) {
            ended = true;
            EXPECT_EQ(end.code, 1);
        }
        base::SetTitleEndHandler(previous);
        EXPECT_TRUE(ended);
        // The row supplies the middle of the message. For the second one the log must contain
        // "camera updater: operator new(8) gave no controller list; ending the program".
        EXPECT_NE(log.Text().find(std::string("camera updater: ") + row.line + " ending the program"),
                  std::string::npos)
            << log.Text();
        // Nothing went through the zero pointer: no slot of the camera or the
        // list was called after the failure.
        for (const Call& call : world.calls())
            EXPECT_NE(SlotName(call.callee).rfind("game camera", 0), 0u) << SlotName(call.callee);
    }
}

// The first still controller's allocation failing: Create appends 0 to the
// list and goes on (the updater's steps take a zero controller as none).
TEST(CameraUpdaterCreate, AFailedStillControllerAppendsZero) {
    auto run = [](UpdaterWorld& world) {
        BindConstructors(world);
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = kCreationRecord;
        world.Run(&sub_820A8B88);
    };
    // Counted in a first run without failures, so the test finds the last allocation by itself.
    // With Create's four allocations the failing index becomes 3.
    int news = 0;
    {
        UpdaterWorld world;
        run(world);
        news = static_cast<int>(world.CallsTo(kNew).size());
    }
    // A fresh world is needed because the first run has already used its arena and filled its log.
    UpdaterWorld world;
    world.failing_news = {news - 1};  // the still controller is Create's last allocation
    run(world);
    const auto news_seen = world.CallsTo(kNew);
    // The failed request is logged like the others, so an equal count shows that Create neither
    // retries nor stops early.
    ASSERT_EQ(static_cast<int>(news_seen.size()), news);
    // Confirms that the allocation made to fail was really the still controller's.
    EXPECT_EQ(U32(news_seen.back().at_entry.r3), cu::controller::still::kSize);
    // The constructor must not run on a zero block, yet the append below still takes place.
    EXPECT_TRUE(world.CallsTo(cu::fn::kStillConstruct).empty());
    const auto appends = world.CallsTo(SlotFake(cu::list::kTable, cu::list::slot::kAppend));
    ASSERT_EQ(appends.size(), 1u);
    EXPECT_EQ(U32(appends[0].at_entry.r4), 0u);
    EXPECT_EQ(U32(world.ctx.r3), kUpdater);
    EXPECT_EQ(world.registrations.size(), 3u) << "Create went on to its registrations";
}

// The real neighbours of a kind-10 controller: Create, CreateController and
// the swing's constructor and update as built, the updater's second table
// with Frame1 in slot 0 (the title's sub-object getter). The swing's look-at
// is the frame's position: the updater's M1 row 3 as SetMatrix1 stored it.
TEST(CameraUpdaterCreate, ASwingControllerReadsTheUpdatersFrameThroughItsSecondTable) {
    // Data travels through several real steps here: the matrix is stored in the updater, the swing
    // controller is given the address of the updater's second table, and its update asks that
    // table for the frame and passes the position to the camera.
    UpdaterWorld world(ConstantSet::kPlausible);
    for (auto [f, table] : {std::pair{cu::fn::kGameCameraConstruct, cu::game_camera::kTable},
                            std::pair{cu::fn::kStillConstruct, cu::controller::still::kTable}}) {
        // These fakes only set the table and record nothing, since the test does not check
        // Create's calls.
        world.fakes.BindBody(f, [&world, table](PPCContext& c, uint8_t*) {
            world.image.Write<uint32_t>(static_cast<uint32_t>(c.r3), table);
        });
    }
    // PointSlot puts built functions in these two slots in place of the recording fakes, so that
    // the swing's update and its frame query really run.
    world.PointSlot(cu::kSecondFinalTable, cu::controller::kTargetFrameSlot, cu::fn::kFrame1, &sub_820A8A48);
    world.PointSlot(cu::controller::swing::kTable, cu::controller::slot::kFirstStep, cu::fn::kSwingUpdate,
                    &sub_820A7218);
    // Without a nonzero answer the controller update would skip the swing's steps and no look-at
    // would be set.
    world.AnswerWord(cu::kPrimaryTable, cu::slot::kMayRun, 1);
    uint32_t look[4] = {};
    // The four words are copied while the call is running, because the memory r4 points at belongs
    // to the caller and may be reused once it returns.
    world.Answer(cu::game_camera::kTable, cu::game_camera::slot::kLookGoal, [&](PPCContext& c, uint8_t*) {
        for (uint32_t i = 0; i < 4; ++i) look[i] = world.image.Read<uint32_t>(static_cast<uint32_t>(c.r4) + 4 * i);
    });
    world.ctx.r3 = kUpdater;
    world.ctx.r4 = kCreationRecord;
    world.Run(&sub_820A8B88);

    // M1: a frame turned a little about Y, placed at (3, 2, -7).
    constexpr uint32_t kMatrix = 0x40130000u;
    // The first three rows are of unit length, as 0.96 squared plus 0.28 squared is 1. The
    // position is the last row, elements 12 to 14.
    const float m[16] = {0.96f, 0, -0.28f, 0, 0, 1, 0, 0, 0.28f, 0, 0.96f, 0, 3, 2, -7, 1};
    for (uint32_t i = 0; i < 16; ++i) world.image.Write<float>(kMatrix + 4 * i, m[i]);
    world.ctx.r3 = kUpdater;
    world.ctx.r4 = kMatrix;
    // The matrix must be stored before the controller is updated, as the swing reads the updater's
    // copy and not this one.
    world.Run(&sub_820A8A00);

    world.ctx.r3 = kUpdater;
    world.ctx.r4 = cu::controller::kKindSwing;
    world.Run(&sub_820A81C0);
    const uint32_t swing = U32(world.ctx.r3);
    ASSERT_NE(swing, 0u);
    // The swing keeps the address of the second table inside the updater, not the updater's own,
    // because it makes its frame query through that sub-object.
    EXPECT_EQ(world.image.Read<uint32_t>(swing + cu::controller::swing::kTarget), kUpdater + cu::kSecondTable);

    // Creation is dropped from the log, so the count below covers the update alone.
    world.ClearCalls();
    world.ctx.r3 = kUpdater;
    world.ctx.r4 = swing;
    world.Run(&sub_820A8508);
    ASSERT_EQ(world.CallsTo(SlotFake(cu::game_camera::kTable, cu::game_camera::slot::kLookGoal)).size(), 1u);
    // Row 3 starts 48 bytes into the matrix, after three rows of four 4-byte floats.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(look[i], world.image.Read<uint32_t>(kUpdater + cu::kMatrix1 + 48 + 4 * i)) << i;
    // The values are also checked against the input, since the comparison above would pass if the
    // stored matrix and the look-at were wrong in the same way.
    EXPECT_EQ(std::bit_cast<float>(look[0]), 3.0f);
    EXPECT_EQ(std::bit_cast<float>(look[2]), -7.0f);
}

// UpdateController's order with a recording controller.
struct UpdateRow {
    const char* name;
    uint32_t may_run;       // the updater's slot 33
    uint32_t wants_camera;  // the controller's slot 13
    uint32_t wants_after;   // the controller's slot 14
    // Passes 0 in r4, while the other answers stay as they would be for a full run.
    bool zero_controller;
};

// The expected log is built from the row by the same conditions the update must follow, then
// compared as a whole, so a missing, extra or misplaced step fails.
TEST(CameraUpdaterUpdateController, RunsTheStepsInSlotOrder) {
    // The third row answers 0x100 and 2 to show that the whole word counts as true: the first has
    // a zero low byte and the second a clear low bit.
    const UpdateRow rows[] = {
        {"all", 1, 1, 1, false},
        {"no camera step", 1, 0, 1, false},
        {"no after step", 0x100, 2, 0, false},
        {"may not run", 0, 1, 1, false},
        {"zero controller", 1, 1, 1, true},
    };
    constexpr uint32_t kController = 0x40140000u;
    constexpr uint32_t kCamera = 0x40150000u;
    constexpr uint32_t kTick = 0x5A5A0001u;
    // The still controller's table merely stands for any controller here; its slots are recording
    // fakes.
    constexpr uint32_t kTable = cu::controller::still::kTable;
    for (const UpdateRow& row : rows) {
        SCOPED_TRACE(row.name);
        UpdaterWorld world;
        world.image.Write<uint32_t>(kUpdater, cu::kPrimaryTable);
        world.image.Write<uint32_t>(kUpdater + cu::kInterfaceB, kInterfaceB);
        world.image.Write<uint32_t>(kUpdater + cu::kCamera, kCamera);
        world.image.Write<uint32_t>(kCamera, cu::game_camera::kTable);
        world.image.Write<uint32_t>(kController, kTable);
        world.AnswerWord(cu::kPrimaryTable, cu::slot::kMayRun, row.may_run);
        world.AnswerWord(kInterfaceBTable, cu::interface::kBSlotTick, kTick);
        world.AnswerWord(kTable, cu::controller::slot::kWantsCameraStep, row.wants_camera);
        world.AnswerWord(kTable, cu::controller::slot::kWantsAfterUpdate, row.wants_after);
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = row.zero_controller ? 0 : kController;
        world.Run(&sub_820A8508);

        const auto ctl = [&](uint32_t slot) { return SlotFake(kTable, slot); };
        std::vector<uint32_t> expected;
        // A zero controller is noticed before the updater is even asked whether it may run. The
        // "all" row logs fifteen calls, "may not run" three and "zero controller" two.
        if (!row.zero_controller) expected.push_back(SlotFake(cu::kPrimaryTable, cu::slot::kMayRun));
        if (!row.zero_controller && row.may_run != 0) {
            expected.push_back(SlotFake(kInterfaceBTable, cu::interface::kBSlotTick));
            // Slot 16 brackets the steps: it gets the tick word before them and zero afterwards.
            expected.push_back(ctl(16));
            for (uint32_t s = 3; s <= 7; ++s) expected.push_back(ctl(s));
            expected.push_back(ctl(13));
            // The camera's step depends on the answer of slot 13 and has to come before the
            // closing call of slot 16.
            if (row.wants_camera != 0) expected.push_back(SlotFake(cu::game_camera::kTable, 17));
            expected.push_back(ctl(16));
            expected.push_back(ctl(14));
            if (row.wants_after != 0) expected.push_back(SlotFake(cu::kPrimaryTable, cu::slot::kAfterUpdate));
        }
        // The camera's slots 2 and 5 finish the update on each path, even when no controller ran.
        expected.push_back(SlotFake(cu::game_camera::kTable, 2));
        expected.push_back(SlotFake(cu::game_camera::kTable, 5));
        const std::vector<uint32_t> seen = world.Callees();
        ASSERT_EQ(seen, expected) << Names(seen);
        // The arguments: 16 with the tick word then 0, 3..7 with (controller, camera).
        int ticks = 0;
        for (const Call& call : world.calls()) {
            // The counter moves only on slot 16, so its first call is checked against the tick and
            // the second against zero.
            if (call.callee == ctl(16)) {
                EXPECT_EQ(U32(call.at_entry.r3), kController);
                EXPECT_EQ(U32(call.at_entry.r4), ticks++ == 0 ? kTick : 0u);
            }
            for (uint32_t s = 3; s <= 7; ++s) {
                if (call.callee != ctl(s)) continue;
                EXPECT_EQ(U32(call.at_entry.r3), kController) << s;
                EXPECT_EQ(U32(call.at_entry.r4), kCamera) << s;
            }
            if (call.callee == SlotFake(cu::game_camera::kTable, 2) ||
                call.callee == SlotFake(cu::game_camera::kTable, 5)) {
                EXPECT_EQ(U32(call.at_entry.r3), kCamera);
            }
        }
    }
}

// CreateController by kind, and with the allocation failing.
TEST(CameraUpdaterCreateController, KindsSizesAndConstructorArguments) {
    struct Row {
        uint32_t kind;
        uint32_t size;         // 0: no allocation
        uint32_t constructor;  // 0: none
        uint32_t r4;           // the constructor's r4 (still: none)
        int mode;              // slot 20's argument, -1 none
    };
    // Kinds 4 and 5 build the same class and differ only in the argument of slot 20. Kind 9 is
    // given the updater itself, while 10 and 11 get addresses 8 and 12 bytes into it. The last
    // three rows are kinds for which nothing is made.
    const Row rows[] = {
        {4, 16, cu::fn::kStillConstruct, 0, 0},
        {5, 16, cu::fn::kStillConstruct, 0, 1},
        {9, 64, cu::fn::kTetherConstruct, kUpdater, -1},
        {10, 16, cu::fn::kSwingConstruct, kUpdater + 8, -1},
        {11, 16, cu::fn::kSettleConstruct, kUpdater + 12, -1},
        {6, 0, 0, 0, -1},
        {0, 0, 0, 0, -1},
        {0xFFFFFFFFu, 0, 0, 0, -1},
    };
    for (bool failing : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(fmt::format("kind {} failing {}", row.kind, failing));
            UpdaterWorld world;
            BindConstructors(world);
            // Index 0 is the first and only allocation of a run; for kinds that allocate nothing
            // the setting changes nothing.
            if (failing) world.failing_news = {0};
            world.ctx.r3 = kUpdater;
            world.ctx.r4 = row.kind;
            world.Run(&sub_820A81C0);
            const bool made = row.size != 0 && !failing;
            EXPECT_EQ(U32(world.ctx.r3), made ? kArena : 0u);
            std::vector<uint32_t> seen = world.Callees();
            // Guards the access to the first call below, which exists only for kinds that
            // allocate.
            ASSERT_GE(seen.size(), row.size != 0 ? 1u : 0u) << Names(seen);
            if (row.size == 0) {
                EXPECT_TRUE(seen.empty()) << Names(seen);
                continue;
            }
            EXPECT_EQ(U32(world.calls()[0].at_entry.r3), row.size);
            // After a failed allocation the log must end there: neither a constructor nor slot 20
            // may see the zero block, and the answer is 0.
            if (failing) {
                EXPECT_EQ(seen.size(), 1u) << Names(seen);
                continue;
            }
            ASSERT_GE(seen.size(), 2u) << Names(seen);
            EXPECT_EQ(seen[1], row.constructor);
            EXPECT_EQ(U32(world.calls()[1].at_entry.r3), kArena);
            // Only constructors that take an owner have their r4 checked. For the still controller
            // the mode arrives afterwards through slot 20.
            if (row.mode < 0) {
                EXPECT_EQ(U32(world.calls()[1].at_entry.r4), row.r4);
                EXPECT_EQ(seen.size(), 2u) << Names(seen);
            } else {
                ASSERT_EQ(seen.size(), 3u) << Names(seen);
                EXPECT_EQ(seen[2], SlotFake(cu::controller::still::kTable, 20));
                EXPECT_EQ(U32(world.calls()[2].at_entry.r3), kArena);
                EXPECT_EQ(U32(world.calls()[2].at_entry.r4), static_cast<uint32_t>(row.mode));
            }
        }
    }
}

// The releases: slot 4 (camera) or 5 (list) with 1, the cell cleared; an
// empty cell calls nothing.
TEST(CameraUpdaterRelease, CellsAreReleasedThroughTheirSlot) {
    struct Row {
        PPCFunc* function;
        // The table given to the fake object, which decides which class's slots the release
        // reaches.
        uint32_t table;
        uint32_t slot;
    };
    const Row rows[] = {{&sub_820A87A0, cu::game_camera::kTable, 4}, {&sub_820A87F0, cu::list::kTable, 5}};
    constexpr uint32_t kCell = 0x40160000u;
    constexpr uint32_t kObject = 0x40160100u;
    for (const Row& row : rows) {
        UpdaterWorld world;
        world.image.Write<uint32_t>(kObject, row.table);
        world.image.Write<uint32_t>(kCell, kObject);
        // The functions take the address of the cell that holds the pointer, not the object, which
        // is what lets them clear it.
        world.ctx.r3 = kCell;
        world.Run(row.function);
        ASSERT_EQ(world.Callees(), std::vector<uint32_t>{SlotFake(row.table, row.slot)}) << Names(world.Callees());
        EXPECT_EQ(U32(world.calls()[0].at_entry.r3), kObject);
        // The 1 is the flags argument passed to the object's slot.
        EXPECT_EQ(U32(world.calls()[0].at_entry.r4), 1u);
        EXPECT_EQ(world.image.Read<uint32_t>(kCell), 0u);
        // The second run starts from the cell the first one cleared, so a repeated release must do
        // nothing.
        world.ClearCalls();
        world.ctx.r3 = kCell;
        world.Run(row.function);
        EXPECT_TRUE(world.calls().empty());
    }
}

// The destructor: the final tables, the list's slot 2, +340 := 0, the
// camera's slot 4 and the list's slot 5, both cells cleared; the deleting
// destructor frees the block only with bit 0 of its flags.
TEST(CameraUpdaterDestroy, OrderAndTheDeletingFlag) {
    // Flags 2 and 3 show that only bit 0 counts: 2 must not free the block and 3 must free it just
    // as 1 does.
    for (uint32_t flags : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(flags);
        constexpr uint32_t kCamera = 0x40170000u;
        constexpr uint32_t kList = 0x40170400u;
        UpdaterWorld world;
        // The three tables start with other values and the active word with 1, so the writes
        // expected of the destructor can be seen.
        world.image.Write<uint32_t>(kUpdater, 0);
        world.image.Write<uint32_t>(kUpdater + cu::kSecondTable, cu::kSecondBaseTable);
        world.image.Write<uint32_t>(kUpdater + cu::kThirdTable, cu::kThirdBaseTable);
        world.image.Write<uint32_t>(kUpdater + cu::kCamera, kCamera);
        world.image.Write<uint32_t>(kUpdater + cu::kList, kList);
        world.image.Write<uint32_t>(kUpdater + cu::kActive, 1);
        world.image.Write<uint32_t>(kCamera, cu::game_camera::kTable);
        world.image.Write<uint32_t>(kList, cu::list::kTable);
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = flags;
        world.Run(&sub_820A8B38);
        // The list's slot 2 must run while camera and list both still exist; the releases follow,
        // and freeing the updater comes last.
        std::vector<uint32_t> expected = {SlotFake(cu::list::kTable, 2), SlotFake(cu::game_camera::kTable, 4),
                                          SlotFake(cu::list::kTable, 5)};
        if (flags & 1) expected.push_back(kDelete);
        ASSERT_EQ(world.Callees(), expected) << Names(world.Callees());
        // The updater's address is the answer in all four cases, including those where its block
        // was handed to operator delete.
        EXPECT_EQ(U32(world.ctx.r3), kUpdater);
        if (flags & 1) {
            // Index 3 is the delete, right after the three slot calls.
            EXPECT_EQ(U32(world.calls()[3].at_entry.r3), kUpdater);
        }
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater), cu::kPrimaryTable);
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kSecondTable), cu::kSecondFinalTable);
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kThirdTable), cu::kThirdFinalTable);
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kActive), 0u);
        // Both cells must be zero afterwards, so that neither keeps the address of a released
        // object.
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kCamera), 0u);
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kList), 0u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
