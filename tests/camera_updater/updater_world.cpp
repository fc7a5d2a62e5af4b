/*
 * Builds the guest memory and callable fakes that updater tests run translated code against.
 * Construction fills the class tables with distinct fake addresses, all bound to one host entry,
 * then overrides selected slots and sets up the interface objects and allocator. A call through a
 * fake slot reaches that entry, which finds the live world through a file-level pointer, logs the
 * registers and runs the answer registered for that slot, if there is one. Because of that
 * pointer, one world must be destroyed before the next is constructed.
 */
#include "camera_updater/updater_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/controller_list.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

// The constructors Create and CreateController call (see CMakeLists.txt).
QEL_TEST_STAND_IN(820A9E28)
QEL_TEST_STAND_IN(820A75E8)
QEL_TEST_STAND_IN(820A7688)
QEL_TEST_STAND_IN(820A70F8)
QEL_TEST_STAND_IN(820A7AF8)

namespace camera_updater_test {

namespace cu = camera_updater;

namespace {

constexpr uint32_t kFakeBase = 0x82FA0000u;
constexpr uint32_t kFakeStride = 0x100u;  // room for 64 slots per table
constexpr uint32_t kOperatorNew = cu::fn::kOperatorNew;
constexpr uint32_t kOperatorDelete = cu::fn::kOperatorDelete;

// SlotEntry is a plain function pointer with no room for captured state, so it reaches the world
// through this. Set in the constructor, cleared in the destructor.
UpdaterWorld* g_world = nullptr;

// The list's table stops short of the game camera's title words after it.
static_assert(cu::list::kTable + 4 * cu::list::slot::kSlots <= cu::words::kCamera808);

void SlotEntry(PPCContext& ctx, uint8_t* base) { g_world->Dispatch(ctx, base); }

int TableIndex(uint32_t table) {
    for (size_t i = 0; i < std::size(kTables); ++i)
        if (kTables[i].address == table) return static_cast<int>(i);
    return -1;
}

}  // namespace

// The position in kTables picks the stride and the slot picks the word: "updater+8" is entry 1, so
// its slot 2 gives 0x82FA0000 + 0x100 + 8 = 0x82FA0108. An unlisted table fails the expectation
// but still returns an address, one stride below the base.
uint32_t SlotFake(uint32_t table, uint32_t slot) {
    const int index = TableIndex(table);
    EXPECT_GE(index, 0) << fmt::format("{:08X} is no table of the world", table);
    return kFakeBase + static_cast<uint32_t>(index) * kFakeStride + 4 * slot;
}

// Reverses SlotFake: 0x82FA0108 has offset 0x108, so index 1 and remainder 8, giving "updater+8
// slot 2". Other addresses come back as eight hex digits.
std::string SlotName(uint32_t fake) {
    if (fake == kOperatorNew) return "operator new";
    if (fake == kOperatorDelete) return "operator delete";
    // Below the base this unsigned subtraction wraps, so the next line must test the range before
    // index is used.
    const uint32_t index = (fake - kFakeBase) / kFakeStride;
    if (fake < kFakeBase || index >= std::size(kTables)) return fmt::format("{:08X}", fake);
    return fmt::format("{} slot {}", kTables[index].name, (fake - kFakeBase) % kFakeStride / 4);
}

UpdaterWorld::UpdaterWorld(ConstantSet constants)
    : image(test_support::camera::MakeCameraImage({.constants = constants})), ctx(test_support::MakeContext()) {
    EXPECT_EQ(g_world, nullptr) << "one updater world at a time";
    g_world = this;
    for (const TablePlan& table : kTables) {
        for (uint32_t slot = 0; slot < table.slots; ++slot) {
            const uint32_t fake = SlotFake(table.address, slot);
            image.Write<uint32_t>(table.address + 4 * slot, fake);
            kivo::runtime::BindFunction(fake, &SlotEntry);
        }
    }
    test_support::camera::WriteEngineCameraSlots(image);
    test_support::camera::BindEngineCameraFakes(fakes);
    // The game camera's table holds the library camera's two set-up
    // operations where the updater calls them.
    PointSlot(cu::game_camera::kTable, cu::game_camera::slot::kViewportSize,
              library_camera::fn::kSetViewportSize, &sub_82593500);
    // Both PointSlot calls must follow the table loop, which writes a fake into these same slots.
    PointSlot(cu::game_camera::kTable, cu::game_camera::slot::kFieldOfView, library_camera::fn::kSetFieldOfView,
              &sub_82593278);

    // The first word of each object is its table's address, which is what a virtual call loads.
    image.Write<uint32_t>(kInterfaceA, kInterfaceATable);
    image.Write<uint32_t>(kInterfaceB, kInterfaceBTable);
    image.Write<uint32_t>(kDisplayOwner, kDisplayOwnerTable);
    image.Write<uint32_t>(kDisplay + cu::interface::kDisplayWidth, kDisplayWidth);
    image.Write<uint32_t>(kDisplay + cu::interface::kDisplayHeight, kDisplayHeight);
    AnswerWord(kInterfaceBTable, cu::interface::kBSlotDisplayOwner, kDisplayOwner);
    AnswerWord(kDisplayOwnerTable, cu::interface::kDisplaySlot, kDisplay);
    WriteCreationRecord();
    for (uint32_t slot : {cu::interface::kASlotFirst, cu::interface::kASlotSecond, cu::interface::kASlotThird}) {
        // The cell and callback are copied during the call, so later changes to that guest memory
        // don't alter the registration.
        Answer(kInterfaceATable, slot, [this, slot](PPCContext& c, uint8_t*) {
            Registration r{slot, {}, {}};
            for (uint32_t i = 0; i < 2; ++i) r.cell[i] = image.Read<uint32_t>(static_cast<uint32_t>(c.r4) + 4 * i);
            for (uint32_t i = 0; i < 4; ++i) r.callback[i] = image.Read<uint32_t>(static_cast<uint32_t>(c.r5) + 4 * i);
            registrations.push_back(r);
        });
    }

    fakes.BindBody(kOperatorNew, [this](PPCContext& c, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(c.r3);
        calls_.push_back({kOperatorNew, c});
        // Failed requests count too, so failing_news = {0, 1} fails the first two.
        const int n = news_++;
        if (std::find(failing_news.begin(), failing_news.end(), n) != failing_news.end()) {
            c.r3 = 0;
            return;
        }
        c.r3 = arena_next;
        // Sizes round up to 16 bytes: 20 becomes (20 + 15) & ~15 = 32. A failed request leaves
        // arena_next where it was.
        arena_next += (size + 15) & ~15u;
        EXPECT_LE(arena_next, kArena + kArenaSize);
    });
    // Deleting only logs the call; the arena never takes a block back.
    fakes.BindBody(kOperatorDelete, [this](PPCContext& c, uint8_t*) { calls_.push_back({kOperatorDelete, c}); });
}

UpdaterWorld::~UpdaterWorld() {
    for (const TablePlan& table : kTables)
        for (uint32_t slot = 0; slot < table.slots; ++slot)
            kivo::runtime::UnbindFunction(SlotFake(table.address, slot));
    g_world = nullptr;
}

// Calls through a redirected slot go to host, so they no longer appear in calls() and an Answer
// for that slot isn't run.
void UpdaterWorld::PointSlot(uint32_t table, uint32_t slot, uint32_t function, PPCFunc* host) const {
    image.Write<uint32_t>(table + 4 * slot, function);
    image.PlaceInLookupTable(function, host);
}

void UpdaterWorld::UseBuiltList() const {
    namespace ops = controller_list;
    // Array position is the slot number, so order matters; the assertion below checks only the
    // length. Slot 2, the count, lands at 0x82600208.
    PPCFunc* const operations[] = {&ops::ControllerList_Last,        &ops::ControllerList_Append,
                                   &ops::ControllerList_Count,       &ops::ControllerList_RemoveFirst,
                                   &ops::ControllerList_Clear,       &ops::ControllerList_DeletingDestructor};
    static_assert(std::size(operations) == cu::list::slot::kSlots);
    for (uint32_t slot = 0; slot < cu::list::slot::kSlots; ++slot)
        PointSlot(cu::list::kTable, slot, kListOperations + 4 * slot, operations[slot]);
}

// A second answer for the same slot replaces the first.
void UpdaterWorld::Answer(uint32_t table, uint32_t slot, Behaviour behaviour) {
    answers_[SlotFake(table, slot)] = std::move(behaviour);
}

void UpdaterWorld::AnswerWord(uint32_t table, uint32_t slot, uint32_t value) {
    Answer(table, slot, [value](PPCContext& c, uint8_t*) { c.r3 = value; });
}

std::vector<uint32_t> UpdaterWorld::Callees() const {
    std::vector<uint32_t> out;
    for (const Call& call : calls_) out.push_back(call.callee);
    return out;
}

std::vector<Call> UpdaterWorld::CallsTo(uint32_t callee) const {
    std::vector<Call> out;
    for (const Call& call : calls_)
        if (call.callee == callee) out.push_back(call);
    return out;
}

void UpdaterWorld::WriteCreationRecord() const {
    image.Write<uint32_t>(kCreationRecord + cu::interface::kRecordA, kInterfaceA);
    image.Write<uint32_t>(kCreationRecord + cu::interface::kRecordB, kInterfaceB);
}

// Works on ctx in place: results are read from it afterwards, and leftover registers carry into
// the next run.
void UpdaterWorld::Run(PPCFunc* function) { function(ctx, base()); }

void UpdaterWorld::Dispatch(PPCContext& c, uint8_t* b) {
    const uint32_t fake = static_cast<uint32_t>(c.ctr);
    // Logged before the answer runs, so at_entry keeps the caller's arguments and nested calls
    // come later in the log. Without an answer the registers stay unchanged, r3 included.
    calls_.push_back({fake, c});
    auto it = answers_.find(fake);
    if (it != answers_.end()) it->second(c, b);
}

}  // namespace camera_updater_test
