// What the action mappers' set-up tests share: the switches, a guest image
// with the title constants and tables the mappers rely on, an input manager
// built through its overrides, an owner handing it out, a configuration table
// and an arena behind the title's operator new for the title's-heap runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "action_mappers/flags.h"
#include "guest/byte_order.h"
#include "guest/trampoline.h"
#include "hooks/heap_setup.h"
#include "input/flags.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "kivo/memory.h"
#include "qel_pch.h"
#include "records/action_mapper.h"
#include "support/ptr_list_fakes.h"
#include "support/scoped_switch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace action_mappers_setup_test {

namespace am = action_mappers;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

constexpr uint32_t kArenaNext = test_support::kScratch + 0x0FFF0;
constexpr uint32_t kArena = test_support::kScratch + 0x10000;
constexpr uint32_t kRecord = test_support::kScratch + 0x100;
constexpr uint32_t kRegistry = test_support::kScratch + 0x200;
constexpr uint32_t kRegistryTable = test_support::kScratch + 0x300;
constexpr uint32_t kOwner = test_support::kScratch + 0x400;
constexpr uint32_t kOwnerTable = test_support::kScratch + 0x500;
constexpr uint32_t kManager = test_support::kScratch + 0x1000;  // 16-byte aligned
constexpr uint32_t kMapper = test_support::kScratch + 0x3000;   // one mapper built by hand
constexpr uint32_t kHeapHandle = 0x00C0FFEE;
// Recording fakes: the registry's two registering slots and the owner's slot 9.
constexpr uint32_t kRegisterMessage = 0x82FF0100;
constexpr uint32_t kRegisterUpdate = 0x82FF0200;
constexpr uint32_t kOwnerGetManager = 0x82FF0900;
// Title constants with values that catch a literal.
constexpr float kZero = 0.125f;
constexpr float kOne = 3.0f;
constexpr float kDefaultOn = 0.625f;
constexpr float kDefaultOff = 0.375f;

class Switches {
public:
    Switches(bool mappers, bool heap)
        : mappers_(FLAGS_native_action_mappers_storage_(), mappers),
          input_(FLAGS_native_input_storage_(), true),
          heap_(FLAGS_native_heap_storage_(), heap) {}

private:
    test_support::ScopedSwitch mappers_, input_, heap_;
};

inline void ArenaNew(PPCContext& ctx, uint8_t* base) {
    const uint32_t size = static_cast<uint32_t>(ctx.r3);
    const uint32_t block = guest::load_be<uint32_t>(base, kArenaNext);
    guest::store_be<uint32_t>(base, kArenaNext, block + ((size + 15) & ~15u) + 16);
    ctx.r3 = block;
}

inline uint32_t NewNode(PPCContext& ctx, uint8_t* base) {
    PPCContext call = ctx;
    call.r3 = 12;
    ArenaNew(call, base);
    return static_cast<uint32_t>(call.r3);
}


// Configuration record 1 and its neighbours, each field distinct.
struct Config {
    float on, off;
    uint32_t lockout, delay, period;
    float centre, dead_zone, saturation;
};
inline constexpr Config kConfig0{0.9f, 0.1f, 7, 11, 2, 0.25f, 0.05f, 0.95f};
inline constexpr Config kConfig1{0.55f, 0.45f, 4, 24, 3, 0.5f, 0.15f, 0.85f};
inline constexpr Config kConfig2{0.7f, 0.2f, 9, 30, 5, 0.375f, 0.0625f, 0.75f};

class MapperImage {
public:
    MapperImage() {
        memory::testing::ResetHeap();
        image.Write<uint32_t>(hooks::kProcessHeapHandle, kHeapHandle);
        image.Write<uint32_t>(kArenaNext, kArena);
        image.Write<float>(am::kZeroConstant, kZero);
        image.Write<float>(am::kOneConstant, kOne);
        image.Write<float>(am::kDefaultOnConstant, kDefaultOn);
        image.Write<float>(am::kDefaultOffConstant, kDefaultOff);
        image.Write<float>(0x82001BE4, 0.5f);
        // The repeat's and curve's reset slots and the mapper's setter slots.
        image.Write<uint32_t>(am::kRepeatTable, am::kRepeatResetFunction);
        image.Write<uint32_t>(am::kCurveTable, am::kCurveResetFunction);
        image.Write<uint32_t>(am::kMapperTable + 4 * am::kSlotSetThreshold, 0x8210B698);
        image.Write<uint32_t>(am::kMapperTable + 4 * am::kSlotSetRepeat, 0x8210BDF0);
        image.Write<uint32_t>(am::kMapperTable + 4 * am::kSlotSetCurve, 0x8210BE30);
        image.PlaceInLookupTable(am::kRepeatResetFunction, &sub_8243DC88);
        image.PlaceInLookupTable(am::kCurveResetFunction, &sub_82106540);
        image.PlaceInLookupTable(0x8210B698, &sub_8210B698);
        image.PlaceInLookupTable(0x8210BDF0, &sub_8210BDF0);
        image.PlaceInLookupTable(0x8210BE30, &sub_8210BE30);
        // The manager's and pads' slots the binding calls.
        image.Write<uint32_t>(0x82000F48 + 8, 0x82098CD0);
        image.Write<uint32_t>(0x82000F48 + 12, 0x82099430);
        image.Write<uint32_t>(0x82000F48 + 16, 0x82099048);
        image.Write<uint32_t>(0x8206CBEC + 4, 0x82591B30);
        image.Write<uint32_t>(0x8206CBF4 + 4, 0x820988B8);
        image.PlaceInLookupTable(0x82098CD0, &sub_82098CD0);
        image.PlaceInLookupTable(0x82099430, &sub_82099430);
        image.PlaceInLookupTable(0x82099048, &sub_82099048);
        image.PlaceInLookupTable(0x82591B30, &sub_82591B30);
        // The manager's creator and its registry; the owner handing out the manager.
        image.Write<uint32_t>(kRecord, kRegistry);
        image.Write<uint32_t>(kRecord + 4, 0x5EED1234);
        image.Write<uint32_t>(kRegistry, kRegistryTable);
        image.Write<uint32_t>(kRegistryTable + 4, kRegisterMessage);
        image.Write<uint32_t>(kRegistryTable + 8, kRegisterUpdate);
        image.Write<uint32_t>(kOwner, kOwnerTable);
        image.Write<uint32_t>(kOwnerTable + 4 * am::kOwnerManagerSlot, kOwnerGetManager);
        fakes.Bind(kRegisterMessage);
        fakes.Bind(kRegisterUpdate);
        fakes.Bind(kOwnerGetManager, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kManager; });
        fakes.Bind(0x825A18D8, &test_support::ClearValuesInit);
        fakes.Bind(0x825A6880, &ArenaNew);
        fakes.BindBody(0x825A6880, &ArenaNew);
        fakes.BindBody(0x820AD058, &test_support::PtrListConstruct<&NewNode>);
        fakes.BindBody(0x82095958, &test_support::PtrListInsert<&NewNode>);
        WriteConfig(0, kConfig0);
        WriteConfig(1, kConfig1);
        WriteConfig(2, kConfig2);
    }

    void WriteConfig(uint32_t n, const Config& c) {
        const uint32_t r = am::kConfigTable + am::kConfigSize * n;
        image.Write<float>(r + am::kConfigOn, c.on);
        image.Write<float>(r + am::kConfigOff, c.off);
        image.Write<uint32_t>(r + am::kConfigLockout, c.lockout);
        image.Write<uint32_t>(r + am::kConfigDelay, c.delay);
        image.Write<uint32_t>(r + am::kConfigPeriod, c.period);
        image.Write<float>(r + am::kConfigCentre, c.centre);
        image.Write<float>(r + am::kConfigDeadZone, c.dead_zone);
        image.Write<float>(r + am::kConfigSaturation, c.saturation);
    }

    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    float Float(uint32_t address) const { return image.Read<float>(address); }
    uint8_t Byte(uint32_t address) const { return image.Read<uint8_t>(address); }

    // The input manager at kManager, built through its constructor's override.
    void BuildManager() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kManager;
        ctx.r4 = kRecord;
        sub_820991E0(ctx, image.base());
    }

    GuestImage image;
    // The runtime's memory over the image, from which the native heap takes its range.
    std::unique_ptr<kivo::memory::Memory> memory_ = kivo::memory::Memory::CreateOver(image.base());
    FakeCallees fakes{image};

    ~MapperImage() { memory::testing::ResetHeap(); }
};

// The stack below the context's r1: the translated functions' frames and the
// pad numbers they hand the manager.
inline test_support::ScratchMask StackFrames(const PPCContext& ctx) {
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    return test_support::ScratchMask{{{r1 - 0x1000, 0x1000}}};
}

}  // namespace action_mappers_setup_test
