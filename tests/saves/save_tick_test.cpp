// The save-game object's tick (the host version of the title's): each slot's
// pad from the player list, the reset of a slot that has no user, and one
// state handler call per slot, on fakes of the list, the state query and the
// handlers.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace save_tick_test {

namespace sg = save_game;
using test_support::FakeCallees;
using test_support::GuestImage;

constexpr uint32_t kObject = 0x40000000u, kObjectTable = 0x40000200u, kSlots = 0x40001000u;
constexpr uint32_t kPlayers = 0x40003000u, kPlayersTable = 0x40003100u;
constexpr uint32_t kList = 0x40003200u, kListTable = 0x40003300u;
constexpr uint32_t kCode = 0x82F10000u;  // the fakes: the list's slots, the state query, the handlers
constexpr uint32_t kListSlot = kCode, kPadSlot = kCode + 0x10, kStateOf = kCode + 0x20, kHandlers = kCode + 0x100;

class SaveTick : public ::testing::Test {
protected:
    SaveTick() {
        image.Write<uint32_t>(kObject, kObjectTable);
        image.Write<uint32_t>(kObjectTable + 4 * sg::vslot::kStateOf, kStateOf);
        image.Write<uint32_t>(kObject + sg::object::kPlayers, kPlayers);
        image.Write<uint32_t>(kObject + sg::object::kSlots, kSlots);
        image.Write<uint32_t>(kObject + sg::object::kSlotCount, 4);
        image.Write<uint32_t>(kObject + sg::object::kListener, 0x4E4F4C53u);
        image.Write<uint32_t>(kPlayers, kPlayersTable);
        image.Write<uint32_t>(kPlayersTable + 4, kListSlot);
        image.Write<uint32_t>(kList, kListTable);
        image.Write<uint32_t>(kListTable + 8, kPadSlot);
        fakes.Bind(kListSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kList; });
        fakes.Bind(kPadSlot, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = pads[static_cast<uint32_t>(ctx.r4)]; });
        fakes.Bind(kStateOf, [](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = guest::load_be<uint32_t>(base, kSlots + static_cast<uint32_t>(ctx.r4) * sg::slot::kSize + sg::slot::kState);
        });
        for (uint32_t state = 0; state < sg::object::kStates; ++state) {
            image.Write<uint32_t>(kObject + sg::object::kHandlers + 4 * state, kHandlers + 4 * state);
            // Each handler answers its own state plus 10, so the stored answer shows which ran.
            fakes.Bind(kHandlers + 4 * state, [state](PPCContext& ctx, uint8_t*) { ctx.r3 = state + 10; });
        }
    }
    uint32_t Slot(uint32_t i) const { return kSlots + i * sg::slot::kSize; }
    void Fill(uint32_t i, uint32_t state) {
        for (const uint32_t word : kWords) image.Write<uint32_t>(Slot(i) + word, 0x77);
        image.Write<uint32_t>(Slot(i) + sg::slot::kState, state);
    }
    void Tick() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        sub_820A4610(ctx, image.base());
    }

    static constexpr uint32_t kWords[] = {sg::slot::kDevice,        sg::slot::kFound,         sg::slot::kRequestSelect,
                                          sg::slot::kRequestList,   sg::slot::kRequestSave,   sg::slot::kRequestLoad,
                                          sg::slot::kRequestDelete, sg::slot::kRequestAcknowledge};
    GuestImage image;
    FakeCallees fakes{image};
    uint32_t pads[4] = {0, 1, 2, 3};
};

TEST_F(SaveTick, ASlotWithoutAUserIsResetWhateverTheSignOfItsPad) {
    for (const uint32_t pad : {4u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        pads[2] = pad;
        for (uint32_t i = 0; i < 4; ++i) Fill(i, 3);
        Tick();
        EXPECT_EQ(image.Read<uint32_t>(Slot(2) + sg::slot::kPad), pad);
        // Reset to state 0, so state 0's handler ran; the delete and acknowledge requests stay.
        EXPECT_EQ(image.Read<uint32_t>(Slot(2) + sg::slot::kState), 10u) << std::hex << pad;
        for (const uint32_t word : kWords) {
            const bool kept = word == sg::slot::kRequestDelete || word == sg::slot::kRequestAcknowledge;
            EXPECT_EQ(image.Read<uint32_t>(Slot(2) + word), kept ? 0x77u : 0u) << std::hex << pad << " +" << std::dec << word;
        }
        // The slots with a user ran state 3's handler and kept their words.
        for (const uint32_t i : {0u, 1u, 3u}) {
            EXPECT_EQ(image.Read<uint32_t>(Slot(i) + sg::slot::kState), 13u);
            EXPECT_EQ(image.Read<uint32_t>(Slot(i) + sg::slot::kDevice), 0x77u);
        }
    }
}

TEST_F(SaveTick, ABusySlotKeepsItsWorkWhenItsUserGoes) {
    const struct {
        uint32_t state;
        bool reset;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {6, false}, {7, false}, {8, false}, {9, false}};
    for (const auto& c : cases) {
        pads[1] = 0xFFFFFFFFu;
        for (const uint32_t i : {0u, 2u, 3u}) Fill(i, 3);
        Fill(1, c.state);
        Tick();
        EXPECT_EQ(image.Read<uint32_t>(Slot(1) + sg::slot::kState), (c.reset ? 0 : c.state) + 10) << c.state;
        EXPECT_EQ(image.Read<uint32_t>(Slot(1) + sg::slot::kDevice), c.reset ? 0u : 0x77u) << c.state;
    }
}

TEST_F(SaveTick, NoListenerNoTick) {
    image.Write<uint32_t>(kObject + sg::object::kListener, 0);
    Fill(0, 3);
    Tick();
    EXPECT_EQ(image.Read<uint32_t>(Slot(0) + sg::slot::kState), 3u);
    EXPECT_TRUE(fakes.Calls().empty());
}

}  // namespace save_tick_test
