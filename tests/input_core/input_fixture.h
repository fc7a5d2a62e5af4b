// What the input core's tests share: the switches, a guest-memory arena behind
// the title's operator new, the pointer list's translated bodies over it, and
// a task registry whose two registering slots record their calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/byte_order.h"
#include "guest/trampoline.h"
#include "hooks/heap_setup.h"
#include "input/flags.h"
#include "input/input_manager.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "std_list/ptr_list.h"
#include "support/ptr_list_fakes.h"
#include "support/scoped_switch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace input_core_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

constexpr uint32_t kArenaNext = test_support::kScratch + 0x0FFF0;
constexpr uint32_t kArena = test_support::kScratch + 0x10000;
constexpr uint32_t kRecord = test_support::kScratch + 0x100;
constexpr uint32_t kRegistry = test_support::kScratch + 0x200;
constexpr uint32_t kRegistryTable = test_support::kScratch + 0x300;
constexpr uint32_t kIndexWord = test_support::kScratch + 0x400;
constexpr uint32_t kMaskWord = test_support::kScratch + 0x404;
constexpr uint32_t kManager = test_support::kScratch + 0x1000;  // 16-byte aligned
constexpr uint32_t kManagerWord = 0x5EED1234;                  // the creator's record +4
constexpr uint32_t kHeapHandle = 0x00C0FFEE;
// The registry's slots 1 and 2 (recording fakes).
constexpr uint32_t kRegisterMessage = 0x82FF0100;
constexpr uint32_t kRegisterUpdate = 0x82FF0200;
// Title constants the constructors copy, with values that catch a literal.
constexpr float kZeroConstant = 0.125f;
constexpr float kOneConstant = 3.0f;

inline void FakeOperatorNew(PPCContext& ctx, uint8_t* base) {
    const uint32_t size = static_cast<uint32_t>(ctx.r3);
    const uint32_t block = guest::load_be<uint32_t>(base, kArenaNext);
    guest::store_be<uint32_t>(base, kArenaNext, block + ((size + 15) & ~15u) + 16);
    ctx.r3 = block;
}

inline uint32_t NewNode(PPCContext& ctx, uint8_t* base) {
    return static_cast<uint32_t>(guest::CallGuest(guest::GuestEnv{&ctx, base}, std_list::kOperatorNew,
                                                  static_cast<uint32_t>(ctx.r1), static_cast<uint32_t>(ctx.lr), 12));
}


class Switches {
public:
    Switches(bool input, bool heap)
        : input_(FLAGS_native_input_storage_(), input), heap_(FLAGS_native_heap_storage_(), heap) {}

private:
    test_support::ScopedSwitch input_, heap_;
};

// A guest image with the title constants, the process heap's handle, the
// arena, the creator's record and its registry.
class InputImage {
public:
    InputImage() {
        image.Write<uint32_t>(hooks::kProcessHeapHandle, kHeapHandle);
        image.Write<uint32_t>(kArenaNext, kArena);
        image.Write<float>(0x82000A34, kZeroConstant);
        image.Write<float>(0x82000A30, kOneConstant);
        image.Write<float>(0x82001BE4, 0.5f);
        image.Write<uint32_t>(kRecord, kRegistry);
        image.Write<uint32_t>(kRecord + 4, kManagerWord);
        image.Write<uint32_t>(kRegistry, kRegistryTable);
        image.Write<uint32_t>(kRegistryTable + 4, kRegisterMessage);
        image.Write<uint32_t>(kRegistryTable + 8, kRegisterUpdate);
        // Slot 1 of the pads' and the processor's tables, and what they reach.
        image.Write<uint32_t>(0x8206CBEC + 4, 0x82591B30);
        image.Write<uint32_t>(0x8206CBF4 + 4, 0x820988B8);
        image.Write<uint32_t>(0x8206C0C4 + 4, 0x82592188);
        image.PlaceInLookupTable(0x82591B30, &sub_82591B30);
        image.PlaceInLookupTable(0x820988B8, &sub_820988B8);
        image.PlaceInLookupTable(0x82592188, &sub_82592188);
        fakes.Bind(std_list::kOperatorNew, &FakeOperatorNew);
        fakes.Bind(kRegisterMessage, [this](PPCContext& ctx, uint8_t* base) { Capture(ctx, base); });
        fakes.Bind(kRegisterUpdate, [this](PPCContext& ctx, uint8_t* base) { Capture(ctx, base); });
        fakes.Bind(0x825A18D8, &test_support::ClearValuesInit);
        fakes.BindBody(0x820AD058, &test_support::PtrListConstruct<&NewNode>);
        fakes.BindBody(0x82095958, &test_support::PtrListInsert<&NewNode>);
    }

    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    float Float(uint32_t address) const { return image.Read<float>(address); }

    // Builds the manager at kManager through the constructor's override.
    void BuildManager() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kManager;
        ctx.r4 = kRecord;
        sub_820991E0(ctx, image.base());
    }

    // A registering call as the registry saw it: the id and the callback record.
    struct Registration {
        uint32_t id, table, object, handler;
    };
    void Capture(PPCContext& ctx, uint8_t* base) {
        const uint32_t record = static_cast<uint32_t>(ctx.r5);
        registrations.push_back({guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4)),
                                 guest::load_be<uint32_t>(base, record), guest::load_be<uint32_t>(base, record + 4),
                                 guest::load_be<uint32_t>(base, record + 8)});
    }

    GuestImage image;
    FakeCallees fakes{image};
    std::vector<Registration> registrations;
};

// The stack below the context's r1: the translated functions' frames.
inline test_support::ScratchMask StackFrames(const PPCContext& ctx) {
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    return test_support::ScratchMask{{{r1 - 0x1000, 0x1000}}};
}

}  // namespace input_core_test
