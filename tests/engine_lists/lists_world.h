// A guest world for the engine's lists and vectors: the class tables written
// as title data, the built destructors and vector operations placed in the
// lookup table so that calls through the tables reach them, and recording
// arena allocators (the native heap off) for operator new and delete.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "memory/flags.h"
#include "qel_pch.h"
#include "records/engine_lists.h"
#include "support/arena_allocators.h"
#include "support/engine_class_tables.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace engine_lists_test {

namespace el = engine_lists;
namespace tables = test_support::engine_class_tables;

inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kEnginePrint = 0x825A1318u;
// The special-texture lookup of the vector's slot 6: a recording fake at a
// free code address.
inline constexpr uint32_t kSpecialLookup = 0x82600040u;

inline constexpr uint32_t kArena = test_support::kScratch + 0x00100000u;
inline constexpr uint32_t kArenaSize = 0x00100000u;
inline constexpr uint32_t kArenaWord = 0xEEEEEEEEu;

using test_support::AllocatorCall;

class ListsWorld {
public:
    ListsWorld() {
        test_support::WriteEngineClassTables(image_, kSpecialLookup);
        image_.PlaceInLookupTable(tables::kNodeDeleting, &sub_82594190);
        image_.PlaceInLookupTable(tables::kVectorDeleting, &sub_82594440);
        image_.PlaceInLookupTable(tables::kVectorCapacity, &sub_82594290);
        image_.PlaceInLookupTable(tables::kVectorZeroAll, &sub_82594328);
        image_.PlaceInLookupTable(tables::kVectorGet, &sub_825946B8);
        image_.PlaceInLookupTable(tables::kVectorSet, &sub_82594718);
        image_.PlaceInLookupTable(tables::kVectorReserve, &sub_825946B0);
        fakes_.Bind(kSpecialLookup);
        fakes_.BindBody(kEnginePrint);
    }

    PPCContext Call(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        // Garbage in the upper halves: every address is the low word.
        ctx.r3 = 0xDEAD000000000000ull | r3;
        ctx.r4 = 0xBEEF000000000000ull | r4;
        ctx.r5 = 0xF00D000000000000ull | r5;
        function(ctx, image_.base());
        return ctx;
    }
    uint32_t Call32(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
        return static_cast<uint32_t>(Call(function, r3, r4, r5).r3);
    }

    uint32_t U32(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void Put(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }

    test_support::GuestImage image_;
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes_{image_};
    test_support::ArenaAllocators arena_{
        image_, fakes_, {kArena, kArenaSize, kArenaWord}, {kOperatorNew}, {kOperatorDelete}};
};

}  // namespace engine_lists_test
