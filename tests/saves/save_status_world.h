// The save status queries' world: the application object whose tables give
// the player list and the save-game object, the object's operations reached
// through its table, four slots with their contents and statuses, and what
// the object's real tick and state handlers need on top (root name, state
// handlers, slot tables), placed over an image and fakes the caller owns, so
// that a suite running another part of the title over the same image can use
// the real save stack. Addresses from 0x40000000 to 0x40054000 are taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "records/save_status.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace save_status_world {

namespace sg = save_game;
namespace sl = save_game::slot;
namespace sm = save_game::manager;
namespace ss = save_status;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr uint32_t kApplication = 0x40000000u, kApplicationTable = 0x40000100u;
constexpr uint32_t kPlayers = 0x40000200u, kPlayersTable = 0x40000300u;
constexpr uint32_t kObject = 0x40001000u, kObjectTable = 0x40001100u;
constexpr uint32_t kPlayersObject = 0x40000400u, kPlayersObjectTable = 0x40000500u;
constexpr uint32_t kSlots = 0x40002000u;
constexpr uint32_t kContents = 0x40010000u, kStatuses = 0x40050000u;
constexpr uint32_t kMost = 8;
constexpr uint32_t kFakeCode = 0x82F00000u;  // the application's and the list's slots
constexpr uint32_t kCountCode = kFakeCode + 0x100 + 4 * sm::kPlayerCountSlot;
constexpr uint32_t kPadCode = kFakeCode + 0x100 + 4 * sm::kPlayerPadSlot;

struct Operation {
    uint32_t slot;
    uint32_t address;
    PPCFunc* body;
};
inline const Operation kOperations[] = {
    {1, 0x820A5750u, &sub_820A5750}, {2, 0x820A5768u, &sub_820A5768},  {3, 0x820A5780u, &sub_820A5780},
    {4, 0x820A5798u, &sub_820A5798}, {5, 0x820A57B0u, &sub_820A57B0},  {6, 0x820A57D0u, &sub_820A57D0},
    {7, 0x820A57F0u, &sub_820A57F0}, {8, 0x820A5808u, &sub_820A5808},  {11, 0x820A5848u, &sub_820A5848},
    {12, 0x820A5860u, &sub_820A5860}, {15, 0x820A52E0u, &sub_820A52E0}, {16, 0x820A53E8u, &sub_820A53E8},
    {17, 0x820A54E8u, &sub_820A54E8},
};

// One slot's words as the queries see them.
struct SlotWords {
    uint32_t state = 3;
    uint32_t pending = 0;  // which request word is set: 0 none, else its offset
    uint32_t result = 0;
    uint32_t device = 1;
    uint64_t free = sg::kHostFreeBytes;
    std::vector<std::string> names;  // content file names found
    std::vector<uint32_t> statuses;
};

class Stack {
public:
    Stack(GuestImage& image, FakeCallees& fakes, ConstantSet set = ConstantSet::kPlausible)
        : image(image), fakes(fakes), set_(set) {
        test_support::physics::WriteTitleConstants(image, set);
        image.Write<uint32_t>(sm::kApplication, kApplication);
        image.Write<uint32_t>(kApplication, kApplicationTable);
        image.Write<uint32_t>(kApplicationTable + 4 * sm::kPlayerListSlot, kFakeCode + 4 * sm::kPlayerListSlot);
        image.Write<uint32_t>(kApplicationTable + 4 * sm::kSaveGameSlot, kFakeCode + 4 * sm::kSaveGameSlot);
        fakes.Bind(kFakeCode + 4 * sm::kPlayerListSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPlayers; });
        fakes.Bind(kFakeCode + 4 * sm::kSaveGameSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kObject; });
        image.Write<uint32_t>(kPlayers, kPlayersTable);
        image.Write<uint32_t>(kPlayersTable + 4 * sm::kPlayerCountSlot, kCountCode);
        image.Write<uint32_t>(kPlayersTable + 4 * sm::kPlayerPadSlot, kPadCode);
        fakes.Bind(kCountCode, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = count_override.value_or(list.size()); });
        fakes.Bind(kPadCode, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t i = static_cast<uint32_t>(ctx.r4);
            ctx.r3 = i < list.size() ? list[i] : 0xFFFFFFFFu;
        });
        image.Write<uint32_t>(kObject, kObjectTable);
        for (const Operation& o : kOperations) {
            image.Write<uint32_t>(kObjectTable + 4 * o.slot, o.address);
            image.PlaceInLookupTable(o.address, o.body);
        }
        image.Write<uint32_t>(kObject + sg::object::kSlots, kSlots);
        image.Write<uint32_t>(kObject + sg::object::kMostContents, kMost);
        // What the tick reads: the listener, the slot count and the players object.
        image.Write<uint32_t>(kObject + sg::object::kListener, 0x4E4F4C53u);
        image.Write<uint32_t>(kObject + sg::object::kSlotCount, 4);
        image.Write<uint32_t>(kObject + sg::object::kPlayers, kPlayersObject);
        image.Write<uint32_t>(kPlayersObject, kPlayersObjectTable);
        image.Write<uint32_t>(kPlayersObjectTable + 4, kFakeCode + 0x200);
        fakes.Bind(kFakeCode + 0x200, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPlayers; });
        for (uint32_t i = 0; i < 4; ++i) image.Write<uint32_t>(Slot(i) + sl::kFileHandle, sl::kNoFile);
        for (uint32_t i = 0; i < 4; ++i) {
            image.Write<uint32_t>(Slot(i) + sl::kContents, kContents + 0x10000 * i);
            image.Write<uint32_t>(Slot(i) + sl::kContentStatus, kStatuses + 0x1000 * i);
            Put(i, SlotWords{});
        }
        Pads({0, 1, 2, 3});
    }
    static uint32_t Slot(uint32_t i) { return kSlots + sl::kSize * i; }
    void Pads(const std::vector<uint32_t>& pads) const {
        for (uint32_t p = 0; p < 4; ++p) image.Write<uint32_t>(ss::kPlayerPads + 4 * p, p < pads.size() ? pads[p] : 0);
    }
    void Put(uint32_t i, const SlotWords& w) const {
        const uint32_t s = Slot(i);
        image.Write<uint32_t>(s + sl::kState, w.state);
        for (uint32_t r = sl::kRequestSelect; r <= sl::kRequestAcknowledge; r += 4) image.Write<uint32_t>(s + r, 0);
        if (w.pending != 0) image.Write<uint32_t>(s + w.pending, 1);
        image.Write<uint32_t>(s + sl::kResult, w.result);
        image.Write<uint32_t>(s + sl::kDevice, w.device);
        image.Write<uint64_t>(s + sl::kFreeBytes, w.free);
        image.Write<uint32_t>(s + sl::kFound, static_cast<uint32_t>(w.names.size()));
        for (uint32_t k = 0; k < w.names.size(); ++k) {
            const uint32_t c = kContents + 0x10000 * i + sg::content::kSize * k;
            for (uint32_t b = 0; b < sl::kContentNameSize; ++b) image.Write<uint8_t>(c + sg::content::kFileName + b, 0);
            image.WriteText(c + sg::content::kFileName, w.names[k]);
            image.Write<uint32_t>(kStatuses + 0x1000 * i + 4 * k, k < w.statuses.size() ? w.statuses[k] : 1);
        }
    }
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> words;
        for (uint32_t w = 0; w < 4 * sl::kSize; w += 4) words.push_back(image.Read<uint32_t>(kSlots + w));
        return words;
    }
    uint32_t Call(PPCFunc* f, std::vector<uint32_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        for (size_t k = 0; k < args.size(); ++k) ctx.gpr(3 + static_cast<unsigned>(k)) = args[k];
        ctx.r31 = 0x3131;
        ctx.r28 = 0x2828;
        f(ctx, image.base());
        EXPECT_EQ(ctx.r31, 0x3131u);
        EXPECT_EQ(ctx.r28, 0x2828u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
        return static_cast<uint32_t>(ctx.r3);
    }
    std::string SystemName() const {
        return set_ == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleContentName
                                               : test_support::physics::save_words::kScrambledContentName;
    }

    GuestImage& image;
    FakeCallees& fakes;
    std::vector<uint32_t> list = {0, 1, 2, 3};
    std::optional<uint32_t> count_override;

private:
    ConstantSet set_;
};

// Makes the object tickable by its real tick (sub_820A4610 on kObject): the
// root name, the state handlers and the slots' table, the title's lookup
// table built for the handlers' calls.
inline void MakeTickable(const Stack& s) {
    kivo::runtime::BuildLookupTable(s.image.base(), qel::kImageInfo);
    s.image.WriteText(kObject + sg::object::kRootName, "SAV");
    for (uint32_t k = 0; k < sg::object::kStates; ++k) {
        s.image.Write<uint32_t>(kObject + sg::object::kHandlers + 4 * k, sg::kStateHandlers[k]);
    }
    for (uint32_t i = 0; i < 4; ++i) s.image.Write<uint32_t>(Stack::Slot(i), sl::kVtable);
}

// One tick of the save-game object.
inline void TickObject(const Stack& s) {
    PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x4000);
    ctx.r3 = kObject;
    sub_820A4610(ctx, s.image.base());
}

}  // namespace save_status_world
