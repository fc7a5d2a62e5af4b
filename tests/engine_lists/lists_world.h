// A guest world for the engine's lists and vectors: the class tables written
// as title data, the built destructors and vector operations placed in the
// lookup table so that calls through the tables reach them, and recording
// allocators (the native heap off): operator new hands out blocks one after
// another from an arena filled with a pattern, operator delete only notes
// what it was given, both in one log in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "memory/flags.h"
#include "qel_pch.h"
#include "records/engine_lists.h"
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

struct AllocatorCall {
    uint32_t address;  // operator new or delete
    uint32_t argument;  // the size asked or the block given back
    bool operator==(const AllocatorCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const AllocatorCall& call) {
    return out << std::hex << "{0x" << call.address << ", 0x" << call.argument << "}";
}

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
        for (uint32_t a = kArena; a < kArena + kArenaSize; a += 4) image_.Write<uint32_t>(a, kArenaWord);
        fakes_.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.r3);
            allocations_.push_back({kOperatorNew, size});
            const uint32_t n = news_++;
            if (refused_.count(n) != 0 || size > kArenaSize - (next_ - kArena)) {
                ctx.r3 = 0;
                return;
            }
            ctx.r3 = next_;
            next_ += (size + 15) & ~15u;
        });
        fakes_.BindBody(kOperatorDelete, [this](PPCContext& ctx, uint8_t*) {
            allocations_.push_back({kOperatorDelete, static_cast<uint32_t>(ctx.r3)});
        });
        fakes_.BindBody(kEnginePrint);
    }

    // The n-th allocation from now on (counting from 0) answers 0.
    void Refuse(uint32_t n) { refused_.insert(news_ + n); }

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
    std::vector<AllocatorCall> allocations_;
    uint32_t next_ = kArena;

private:
    uint32_t news_ = 0;
    std::set<uint32_t> refused_;
};

}  // namespace engine_lists_test
