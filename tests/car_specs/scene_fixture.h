// The scene suite's fixture: a scene record in scratch memory, recording
// fakes for the callees of the scene record's functions that are not built
// (the pointer vectors are the engine's own, on recording allocators), and
// the calls they saw as (callee, r3) pairs, r3 given as an offset in the
// scene record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "kivo/ppc_context.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "support/arena_allocators.h"
#include "support/engine_class_tables.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace scene_test {

using test_support::FakeCallees;
using test_support::GuestImage;

// The callees.
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;
inline constexpr uint32_t kPackageDestroy = 0x82597148u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;
inline constexpr uint32_t kPackageRelease = 0x825970A8u;
inline constexpr uint32_t kModelConstruct = 0x820CE928u;
inline constexpr uint32_t kModelDestroy = 0x820CE990u;
inline constexpr uint32_t kEntryClear = 0x820EEBC0u;
inline constexpr uint32_t kEntryDestroy = 0x82106540u;
inline constexpr uint32_t kReleaseBlock = 0x820D0758u;
inline constexpr uint32_t kSlotReset = 0x820D0730u;
inline constexpr uint32_t kFreePages = 0x820D09A0u;
inline constexpr uint32_t kModelLoad = 0x82596920u;
inline constexpr uint32_t kModelUnload = 0x82594970u;
inline constexpr uint32_t kSetEntryValue = 0x820D1A68u;
inline constexpr uint32_t kBuildEntry = 0x820ED020u;
inline constexpr uint32_t kCourseGet = 0x820F0E50u;
inline constexpr uint32_t kCourseReleaseAll = 0x820F0AD8u;
inline constexpr uint32_t kCarModelRelease = 0x820DA180u;
// The allocators the pointer vectors take their arrays from (the native heap
// off): operator new hands out blocks one after another from an arena,
// operator delete only notes the block.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
// The vectors' class table's special-texture lookup: not called here.
inline constexpr uint32_t kSpecialLookup = 0x82600000u;

inline constexpr uint32_t kScene = test_support::kScratch;  // 16-byte aligned
inline constexpr uint32_t kSub = 64;                        // the resources sub-record
// Each pointer vector starts as its constructor leaves it, 64 entries of 0,
// vector k's array at kVectorArrays + 256k; the arena lies beyond.
inline constexpr uint32_t kVectorArrays = test_support::kScratch + 0x10000u;
inline constexpr uint32_t kVectorEntries = 64;
inline constexpr uint32_t kArena = test_support::kScratch + 0x20000u;
inline constexpr uint32_t kArenaSize = 0x00100000u;

// The pointer vectors' scene offsets, ascending.
inline std::vector<uint32_t> VectorOffsets() {
    return {208, 228, 296, 364, 432, 1064, 1132, 4864, 4884, 4904, 4924};
}

// Vector k's array as the fixture places it.
inline uint32_t VectorArray(size_t k) { return kVectorArrays + 4 * kVectorEntries * static_cast<uint32_t>(k); }

struct Call {
    uint32_t address;
    int64_t offset;  // r3 - scene
    bool operator==(const Call&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << std::hex << "{0x" << call.address << ", " << std::dec << call.offset << "}";
}

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        for (uint32_t address :
             {kPackageConstruct, kPackageDestroy, kPackageLoad, kPackageRelease, kEntryDestroy, kModelLoad, kModelUnload,
              kEntryClear, kBuildEntry, kModelConstruct, kModelDestroy, kReleaseBlock, kSlotReset, kFreePages,
              kCourseGet, kCourseReleaseAll})
            fakes_.BindBody(address);
        for (uint32_t address : {kSetEntryValue, kCarModelRelease}) fakes_.Bind(address);
        // The engine's vector class table (title data), its operations the
        // translated ones.
        test_support::WriteEngineClassTables(image_, kSpecialLookup);
        namespace t = test_support::engine_class_tables;
        image_.PlaceInLookupTable(t::kVectorZeroAll, &sub_82594328);
        image_.PlaceInLookupTable(t::kVectorGet, &sub_825946B8);
        image_.PlaceInLookupTable(t::kVectorSet, &sub_82594718);
        const auto vectors = VectorOffsets();
        for (size_t k = 0; k < vectors.size(); ++k) {
            const uint32_t vector = kScene + vectors[k];
            image_.Write<uint32_t>(vector, t::kVectorTable);
            image_.Write<uint32_t>(vector + 8, VectorArray(k));
            image_.Write<uint32_t>(vector + 12, VectorArray(k) + 4 * kVectorEntries);
            image_.Write<uint32_t>(vector + 16, VectorArray(k) + 4 * kVectorEntries);
        }
    }

    // Entry i of the vector at a scene offset.
    uint32_t VectorEntry(uint32_t offset, uint32_t i) const {
        return image_.Read<uint32_t>(image_.Read<uint32_t>(kScene + offset + 8) + 4 * i);
    }

    uint8_t* base() const { return image_.base(); }

    // Every call the fakes saw, in order; an allocator's r3 (a size or a
    // block) is given as it is.
    std::vector<Call> Sequence() const {
        std::vector<Call> calls;
        for (const auto& call : fakes_.Calls()) {
            const bool allocator = call.address == kOperatorNew || call.address == kOperatorDelete;
            calls.push_back({call.address, static_cast<int64_t>(static_cast<uint32_t>(call.at_entry.r3)) -
                                               (allocator ? 0 : static_cast<int64_t>(kScene))});
        }
        return calls;
    }

    std::vector<uint8_t> SceneBytes() const {
        const uint8_t* scene = base() + kScene;
        return {scene, scene + 5536};
    }

    GuestImage image_;
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    FakeCallees fakes_{image_};
    test_support::ArenaAllocators arena_{image_, fakes_, {kArena, kArenaSize, {}}, {kOperatorNew}, {kOperatorDelete}};
    PPCContext ctx_ = test_support::MakeContext();
};

}  // namespace scene_test
