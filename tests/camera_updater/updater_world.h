// The camera updater's world: a camera image (the shared title constants and
// the library camera's table), the updater's, list's, controllers' and game
// camera's class tables with every slot at a recording fake of its own, the
// game component's interfaces A and B as recording objects with a display
// record behind B, and an operator new that hands out blocks from a test
// arena and can be told to fail.
//
// The slot fakes share one host entry that learns its slot from ctr (the
// translated calls move the target there before they branch), so a table of
// any length costs no fake of the shared pool. A test points a slot at a
// built function (PointSlot) or gives its fake an answer (Answer).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/camera_updater.h"
#include "support/camera_image.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace camera_updater_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::camera::ConstantSet;
using test_support::camera::LoggedCall;

// A class table the world writes and how many slots the tests give it.
struct TablePlan {
    uint32_t address;
    uint32_t slots;
    const char* name;
};

// The title's tables (title data the tests build) and the game component's
// test objects' tables.
inline constexpr uint32_t kInterfaceA = 0x40100000u;
inline constexpr uint32_t kInterfaceATable = 0x40100100u;
inline constexpr uint32_t kInterfaceB = 0x40100200u;
inline constexpr uint32_t kInterfaceBTable = 0x40100300u;
inline constexpr uint32_t kDisplayOwner = 0x40100400u;  // what B's slot 1 returns
inline constexpr uint32_t kDisplayOwnerTable = 0x40100500u;
inline constexpr uint32_t kDisplay = 0x40100600u;  // what its slot 3 returns
inline constexpr uint32_t kCreationRecord = 0x40100700u;
inline constexpr uint32_t kUpdater = 0x40110000u;  // a 368-byte block
inline constexpr uint32_t kArena = 0x40200000u;    // operator new's blocks
inline constexpr uint32_t kArenaSize = 0x00100000u;

// Each table holds only the slots that fit before the next title word or
// table (the title's tables sit side by side with its constants).
inline constexpr TablePlan kTables[] = {
    {camera_updater::kPrimaryTable, camera_updater::slot::kCount, "updater"},
    {camera_updater::kSecondFinalTable, 4, "updater+8"},
    {camera_updater::kThirdFinalTable, 3, "updater+12"},
    {camera_updater::kSecondBaseTable, 4, "updater+8 base"},
    {camera_updater::kThirdBaseTable, 3, "updater+12 base"},
    {camera_updater::list::kTable, camera_updater::list::slot::kSlots, "list"},
    {camera_updater::controller::kBaseTable, 20, "controller"},
    {camera_updater::controller::still::kTable, 22, "still"},
    {camera_updater::controller::tether::kTable, 20, "tether"},
    {camera_updater::controller::swing::kTable, 19, "swing"},
    {camera_updater::controller::settle::kTable, 19, "settle"},
    {camera_updater::game_camera::kTable, camera_updater::game_camera::slot::kCount, "game camera"},
    {kInterfaceATable, 8, "interface A"},
    {kInterfaceBTable, 8, "interface B"},
    {kDisplayOwnerTable, 8, "display owner"},
};

// The controller list's operations have no title address: the addresses a
// test binds them at when it points the list's table at them (UseBuiltList),
// slot n's at kListOperations + 4n.
inline constexpr uint32_t kListOperations = 0x82600200u;

// The recording fake of a table's slot: an address outside the function
// table (the resolver answers it), one per table and slot.
uint32_t SlotFake(uint32_t table, uint32_t slot);
// The table and slot a slot fake stands for ("" when the address is none).
std::string SlotName(uint32_t fake);

// The display record's viewport size words.
inline constexpr uint32_t kDisplayWidth = 0x00000500u;
inline constexpr uint32_t kDisplayHeight = 0x000002D0u;

// One call as the world saw it: a slot fake's or operator new's / delete's.
struct Call {
    uint32_t callee;  // the slot fake's address, or the function's
    PPCContext at_entry;
};

class UpdaterWorld {
public:
    using Behaviour = std::function<void(PPCContext& ctx, uint8_t* base)>;

    explicit UpdaterWorld(ConstantSet constants = ConstantSet::kScrambled);
    ~UpdaterWorld();
    UpdaterWorld(const UpdaterWorld&) = delete;
    UpdaterWorld& operator=(const UpdaterWorld&) = delete;

    GuestImage image;
    FakeCallees fakes{image};
    PPCContext ctx;
    uint8_t* base() const { return image.base(); }

    // Puts a function's address in a table's slot (the fake stays bound).
    // The host function is placed in the image's lookup table, so that the
    // call through the slot reaches it.
    void PointSlot(uint32_t table, uint32_t slot, uint32_t function, PPCFunc* host) const;
    // Points the list's table at the translated list operations: slot 0 the
    // last pointer, 1 append, 2 count, 3 remove the first, 4 clear, 5 the
    // deleting destructor.
    void UseBuiltList() const;
    // Gives a slot fake something to do after it records the call.
    void Answer(uint32_t table, uint32_t slot, Behaviour behaviour);
    // A slot fake that answers r3 = value.
    void AnswerWord(uint32_t table, uint32_t slot, uint32_t value);

    // operator new: the n-th request (counting from 0) fails when listed.
    std::vector<int> failing_news;
    uint32_t arena_next = kArena;

    // Every call of the slot fakes, operator new and operator delete, in order.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<uint32_t> Callees() const;
    // The calls to one callee.
    std::vector<Call> CallsTo(uint32_t callee) const;
    void ClearCalls() { calls_.clear(); }
    // Adds a call to the log (for the fakes a test binds itself).
    void Record(uint32_t callee, const PPCContext& c) { calls_.push_back({callee, c}); }

    // Interface A's registrations as its slots saw them: the 8-byte cell and
    // the 16-byte member callback, read at the call.
    struct Registration {
        uint32_t slot;
        uint32_t cell[2];
        uint32_t callback[4];
    };
    std::vector<Registration> registrations;

    // The creation record {interface A, interface B}.
    void WriteCreationRecord() const;

    // Runs a translated function with r3 = object and the other argument
    // registers as the test set them in ctx.
    void Run(PPCFunc* function);

    // For the slot fakes' entry.
    void Dispatch(PPCContext& ctx, uint8_t* base);

private:
    std::map<uint32_t, Behaviour> answers_;
    std::vector<Call> calls_;
    int news_ = 0;
};

}  // namespace camera_updater_test
