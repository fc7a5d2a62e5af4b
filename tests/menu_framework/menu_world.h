// A small world for the menu framework's translated functions: a guest image
// with the lookup table built, four pads whose action mappers are real
// records read by the title's own Pressed and Fired reads (a virtual table of
// this world's holding their addresses), the players mapped to the pads out
// of order, and a recording fake of VirtualAlloc and VirtualFree that hands
// out item words from a chosen place.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/action_mapper.h"
#include "records/menu_framework.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

PPC_FUNC(sub_8220BA98);  // MenuList::Clear
PPC_FUNC(sub_8220BA68);  // MenuList::SwitchScreen
PPC_FUNC(sub_8220BA28);  // MenuList::ClearSelection
PPC_FUNC(sub_8220BAC0);  // MenuList::Init
PPC_FUNC(sub_8220BBB0);  // MenuList::FreeItems
PPC_FUNC(sub_8220BC00);  // MenuList::SetItem
PPC_FUNC(sub_8220BC10);  // MenuList::GetItem
PPC_FUNC(sub_8220BC20);  // MenuList::GetSelection
PPC_FUNC(sub_8220BC28);  // MenuList::GetPreviousSelection
PPC_FUNC(sub_8220BC30);  // MenuList::SetSelection
PPC_FUNC(sub_8220BD50);  // MenuList::FirstActionFired
PPC_FUNC(sub_8220BDE0);  // MenuList::SecondActionFired
PPC_FUNC(sub_8220BE70);  // MenuList::Action152Fired
PPC_FUNC(sub_8220BF00);  // MenuList::Action160Fired
PPC_FUNC(sub_8220C020);  // MenuList::ActionFired
PPC_FUNC(sub_8220C1E0);  // MenuList::Update
PPC_FUNC(sub_82186568);  // MenuInput::Read
PPC_FUNC(sub_821864C8);  // MenuInput::State

namespace menu_framework_test {

namespace mf = menu_framework;
namespace ls = menu_framework::list;
namespace in = menu_framework::input;
namespace pg = menu_framework::page;
namespace pads = menu_framework::pads;

using Actions = std::vector<uint32_t>;

// Whether this tick's set holds the action.
inline bool Has(const Actions& set, uint32_t action) {
    for (uint32_t a : set) {
        if (a == action) return true;
    }
    return false;
}

inline constexpr uint32_t kMappers = test_support::kScratch + 0x10000;  // pad n's mapper at + 0x1000 n
inline constexpr uint32_t kMapperStride = 0x1000;
inline constexpr uint32_t kVtable = test_support::kScratch + 0x20000;
inline constexpr uint32_t kAllocations = test_support::kScratch + 0x100000;  // where VirtualAlloc hands out
inline constexpr uint32_t kReturn = 0x82F00010u;
// Players 0 to 3 hold pads 2, 0, 3, 1: a list that reads the wrong table
// reads another player's pad.
inline constexpr std::array<uint32_t, 4> kPadOfPlayer = {2, 0, 3, 1};

// A 32-bit value as a register holds it after li or lwz and extsw.
constexpr uint64_t Signed(uint32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))); }

constexpr uint32_t Mapper(uint32_t pad) { return kMappers + kMapperStride * pad; }
constexpr uint32_t Entry(uint32_t pad) { return pads::kEntries + pads::kEntryBytes * pad; }
constexpr uint32_t Bit(uint32_t action) { return 1u << (action - action_mappers::kFirstActionId); }

// The words of a record, in offset order, for comparing whole records.
template <uint32_t Bytes>
using Words = std::array<uint32_t, Bytes / 4>;

class MenuWorld : public testing::Test {
protected:
    void SetUp() override {
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
        SetWord(kVtable + 4 * pads::kSlotPressed, 0x8210BF40u);  // ActionMapper::Pressed
        SetWord(kVtable + 4 * pads::kSlotFired, 0x8210C010u);    // ActionMapper::Fired
        for (uint32_t pad = 0; pad < 4; ++pad) {
            SetWord(Mapper(pad), kVtable);
            SetWord(Entry(pad) + pads::kEntryMapper, Mapper(pad));
            SetWord(Entry(pad) + pads::kEntryState, 0);
        }
        for (uint32_t player = 0; player < 4; ++player) SetWord(pads::kPlayerPads + 4 * player, kPadOfPlayer[player]);
        fakes_.BindBody(mf::fn::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.r4);
            ctx.r3 = next_allocation_;
            if (next_allocation_ != 0 && next_allocation_ >= kAllocations) next_allocation_ += (size + 0xFFF) & ~0xFFFu;
        });
        fakes_.BindBody(mf::fn::kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    }

    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    // This tick's actions of a player's pad: fired (the tick it went down
    // and the mapper's repeats) and pressed (the tick it went down only).
    void Fire(uint32_t player, const Actions& actions) const { SetBits(player, action_mappers::kFired, actions); }
    void Press(uint32_t player, const Actions& actions) const { SetBits(player, action_mappers::kPressed, actions); }
    void SetInputOff(uint32_t player, bool off) const {
        SetWord(Entry(kPadOfPlayer[player]) + pads::kEntryState, off ? pads::kInputOff : 0);
    }

    // Runs a function with r3 to r10 from `args`; the context it leaves.
    PPCContext Run(PPCFunc* function, std::initializer_list<uint64_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
        size_t i = 0;
        for (uint64_t a : args) *regs[i++] = a;
        ctx.lr = kReturn;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        function(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << "the frame is closed";
        return ctx;
    }
    uint32_t RunR3(PPCFunc* function, std::initializer_list<uint64_t> args = {}) {
        return static_cast<uint32_t>(Run(function, args).r3);
    }

    template <uint32_t Bytes>
    Words<Bytes> Read(uint32_t at) const {
        Words<Bytes> w{};
        for (uint32_t k = 0; k < w.size(); ++k) w[k] = Word(at + 4 * k);
        return w;
    }
    template <uint32_t Bytes>
    void Write(uint32_t at, const Words<Bytes>& w) const {
        for (uint32_t k = 0; k < w.size(); ++k) SetWord(at + 4 * k, w[k]);
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t next_allocation_ = kAllocations;  // 0: VirtualAlloc refuses

private:
    void SetBits(uint32_t player, uint32_t field, const Actions& actions) const {
        uint32_t word = 0;
        for (uint32_t a : actions) word |= Bit(a);
        SetWord(Mapper(kPadOfPlayer[player]) + field, word);
    }
};

}  // namespace menu_framework_test
