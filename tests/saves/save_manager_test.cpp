// The save manager's wrappers over a fake application object, player list
// and save-game object whose virtual slots record their calls.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace save_manager_test {

namespace sg = save_game;
namespace sm = save_game::manager;
using test_support::FakeCallees;
using test_support::GuestImage;

// kApplication is the fake object's address, while sm::kApplication is the address of the guest
// word that points to it.
constexpr uint32_t kApplication = 0x40000000u, kApplicationTable = 0x40000100u;
constexpr uint32_t kSaveGame = 0x40001000u, kSaveGameTable = 0x40001100u;
constexpr uint32_t kPlayers = 0x40002000u, kPlayersTable = 0x40002100u;
// The fakes' code addresses: the application's slots, the save-game object's, the list's.
constexpr uint32_t kApplicationSlots = 0x82F00000u, kSaveGameSlots = 0x82F01000u, kPlayerSlots = 0x82F02000u;

// A wrapper goes from the guest word to the application, asks one of its virtual slots for the
// save-game object or the player list, then calls a slot of that. The fixture fakes the whole
// chain, so a test has to set only answer and look at the recorded calls.
class SaveManager : public ::testing::Test {
protected:
    SaveManager() {
        image.Write<uint32_t>(sm::kApplication, kApplication);
        Table(kApplication, kApplicationTable, kApplicationSlots, 4);
        // Slots run from 0 to 17, as the highest one a wrapper is tested against is 17.
        Table(kSaveGame, kSaveGameTable, kSaveGameSlots, 18);
        Table(kPlayers, kPlayersTable, kPlayerSlots, 3);
        fakes.Bind(kApplicationSlots + 4 * sm::kPlayerListSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPlayers; });
        fakes.Bind(kApplicationSlots + 4 * sm::kSaveGameSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSaveGame; });
        for (uint32_t slot = 0; slot < 18; ++slot) {
            // The lambda captures this, so answer is read when the call happens and a test can
            // change it between calls.
            fakes.Bind(kSaveGameSlots + 4 * slot, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = answer; });
        }
        for (uint32_t slot = 1; slot < 3; ++slot) {
            fakes.Bind(kPlayerSlots + 4 * slot, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = answer; });
        }
    }
    // Gives table entries code addresses four bytes apart, so the address a call arrives at tells
    // which slot was used.
    void Table(uint32_t object, uint32_t table, uint32_t code, uint32_t slots) {
        image.Write<uint32_t>(object, table);
        for (uint32_t k = 0; k < slots; ++k) image.Write<uint32_t>(table + 4 * k, code + 4 * k);
    }
    // Calls a wrapper with its arguments from r3 on.
    uint64_t Call(PPCFunc* wrapper, const std::vector<uint32_t>& args) {
        PPCContext ctx = test_support::MakeContext();
        // Eight arguments, the most passed here, fill r3 to r10, the last register that carries an
        // integer argument.
        for (size_t k = 0; k < args.size(); ++k) ctx.gpr(3 + static_cast<unsigned>(k)) = args[k];
        ctx.r31 = 0x3131;
        wrapper(ctx, image.base());
        EXPECT_EQ(ctx.r31, 0x3131u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
        return ctx.r3;
    }

    GuestImage image;
    // Built from image, so it has to be declared after it.
    FakeCallees fakes{image};
    uint64_t answer = 0;
};

TEST_F(SaveManager, EachWrapperCallsItsSlotWithItsArgumentsInOrder) {
    struct Case {
        PPCFunc* wrapper;
        const char* name;
        uint32_t slot;
        unsigned args;
    };
    // The number in a Call name is the slot's byte offset in the table: Call60 is slot 15, as 15 *
    // 4 = 60. No slot is listed twice, which the check for exactly one recorded call depends on.
    const Case cases[] = {
        {&sub_820A0208, "Call4", 1, 1},   {&sub_820A03D0, "Call8", 2, 1},  {&sub_820A0320, "FreeSpace", 3, 1},
        {&sub_820A02C8, "Call16", 4, 1},  {&sub_820A0428, "Call20", 5, 2}, {&sub_820A0260, "Call24", 6, 2},
        {&sub_820A0018, "DeviceState", 7, 1}, {&sub_820A0378, "Call32", 8, 1}, {&sub_820A00F8, "Call44", 11, 1},
        {&sub_820A01B0, "Call48", 12, 1}, {&sub_820A0490, "Call60", 15, 8}, {&sub_820A0510, "Call64", 16, 6},
        {&sub_820A0580, "Call68", 17, 3},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> args;
        for (unsigned k = 0; k < c.args; ++k) args.push_back(0x51000000u + 0x1111u * (k + 1));
        // 2 lies within the ranges of the wrappers that limit their answer, so it must come back
        // unchanged from all of them.
        answer = 2;
        // The recorded calls pile up over the loop, so the count is taken beforehand and the
        // growth is compared.
        const size_t asked = fakes.CallsTo(kApplicationSlots + 4 * sm::kSaveGameSlot).size();
        EXPECT_EQ(Call(c.wrapper, args), 2u) << c.name;
        const auto calls = fakes.CallsTo(kSaveGameSlots + 4 * c.slot);
        ASSERT_EQ(calls.size(), 1u) << c.name;
        const PPCContext& at = calls[0].at_entry;
        EXPECT_EQ(at.r3, kSaveGame) << c.name;
        // The object takes r3 and moves the wrapper's arguments up by one register. Seven fit in
        // r4 to r10; an eighth has to go on the stack.
        for (unsigned k = 0; k < c.args && k < 7; ++k) EXPECT_EQ(at.gpr(4 + k), args[k]) << c.name << " " << k;
        if (c.args == 8) {
            // The thumbnail size, the ninth argument of the operation, on the stack.
            EXPECT_EQ(image.Read<uint32_t>(static_cast<uint32_t>(at.r1) + sg::ArgumentWord(8)), args[7]);
        }
        // The object is asked for anew on every call.
        EXPECT_EQ(fakes.CallsTo(kApplicationSlots + 4 * sm::kSaveGameSlot).size(), asked + 1) << c.name;
    }
}

TEST_F(SaveManager, StatesAndResultsOutsideTheirRangesAnswerZero) {
    // The device state passes up to 9 and becomes 0 from 10; the slot 11 result passes up to 5 and
    // becomes 0 from 6. 0x80000002 would slip under a signed upper limit, so it must count as
    // large. Free space keeps the low 32 bits, 0x100001000 giving 0x1000, and 0xC0000000 must not
    // be sign-extended.
    const struct {
        PPCFunc* wrapper;
        uint64_t from, to;
    } cases[] = {{&sub_820A0018, 0, 0},  {&sub_820A0018, 9, 9},  {&sub_820A0018, 10, 0},
                 {&sub_820A0018, 12, 0}, {&sub_820A0018, 0xFFFFFFFFu, 0},
                 {&sub_820A00F8, 5, 5},  {&sub_820A00F8, 6, 0},  {&sub_820A00F8, 0x80000002u, 0},
                 {&sub_820A0320, 0x100001000ull, 0x1000}, {&sub_820A0320, 0xC0000000ull, 0xC0000000ull}};
    for (const auto& c : cases) {
        answer = c.from;
        EXPECT_EQ(Call(c.wrapper, {1}), c.to) << std::hex << c.from;
    }
}

TEST_F(SaveManager, ThePlayerListIsAskedThroughTheApplication) {
    answer = 3;
    EXPECT_EQ(Call(&sub_820A05D8, {}), 3u);
    ASSERT_EQ(fakes.CallsTo(kPlayerSlots + 4 * sm::kPlayerCountSlot).size(), 1u);
    EXPECT_EQ(fakes.CallsTo(kPlayerSlots + 4 * sm::kPlayerCountSlot)[0].at_entry.r3, kPlayers);
    answer = 1;
    // The list takes r3, so the wrapper's own argument has to move to r4.
    EXPECT_EQ(Call(&sub_820A0620, {2}), 1u);
    const auto pad = fakes.CallsTo(kPlayerSlots + 4 * sm::kPlayerPadSlot);
    ASSERT_EQ(pad.size(), 1u);
    EXPECT_EQ(pad[0].at_entry.r3, kPlayers);
    EXPECT_EQ(pad[0].at_entry.r4, 2u);
}

TEST_F(SaveManager, InitKeepsTheApplicationAndSetsTheRootNameShutdownClearsIt) {
    // The fixture has already stored the pointer, so it is cleared first; otherwise the check
    // after the call would pass even if nothing were stored.
    image.Write<uint32_t>(sm::kApplication, 0);
    Call(&sub_8209FFB8, {kApplication});
    EXPECT_EQ(image.Read<uint32_t>(sm::kApplication), kApplication);
    const auto named = fakes.CallsTo(kSaveGameSlots + 4 * save_game::vslot::kSetRootName);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].at_entry.r3, kSaveGame);
    // The name is passed as the guest address of its text, and that address is what is compared,
    // not the characters.
    EXPECT_EQ(named[0].at_entry.r4, sg::kManagerRootNameText);
    Call(&sub_820A0008, {});
    EXPECT_EQ(image.Read<uint32_t>(sm::kApplication), 0u);
}

}  // namespace save_manager_test
