// The scene suite's fixture: a scene record in scratch memory, recording
// fakes for every callee of the scene record's functions, and the calls they
// saw as (callee, r3) pairs, r3 given as an offset in the scene record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace scene_test {

using test_support::FakeCallees;
using test_support::GuestImage;

// The callees.
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;
inline constexpr uint32_t kPackageDestroy = 0x82597148u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;
inline constexpr uint32_t kPackageRelease = 0x825970A8u;
inline constexpr uint32_t kVectorConstruct = 0x82594850u;
inline constexpr uint32_t kVectorDestroy = 0x825943E0u;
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
// The pointer vectors' virtual operations (+8 empty, +16 fill): fakes at two
// free code addresses, reached through a virtual table in scratch memory.
inline constexpr uint32_t kVectorEmpty = 0x82600000u;
inline constexpr uint32_t kVectorFill = 0x82600010u;

inline constexpr uint32_t kScene = test_support::kScratch;  // 16-byte aligned
inline constexpr uint32_t kSub = 64;                        // the resources sub-record
inline constexpr uint32_t kVectorTable = test_support::kScratch + 0x8000u;

// The pointer vectors' scene offsets, ascending.
inline std::vector<uint32_t> VectorOffsets() {
    return {208, 228, 296, 364, 432, 1064, 1132, 4864, 4884, 4904, 4924};
}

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
             {kPackageConstruct, kPackageDestroy, kPackageLoad, kPackageRelease, kEntryDestroy})
            fakes_.BindBody(address);
        for (uint32_t address : {kVectorConstruct, kVectorDestroy, kModelConstruct, kModelDestroy, kEntryClear,
                                 kReleaseBlock, kSlotReset, kFreePages, kModelLoad, kModelUnload, kSetEntryValue,
                                 kBuildEntry, kCourseGet, kCourseReleaseAll, kCarModelRelease, kVectorEmpty,
                                 kVectorFill})
            fakes_.Bind(address);
        image_.Write<uint32_t>(kVectorTable + 8, kVectorEmpty);
        image_.Write<uint32_t>(kVectorTable + 16, kVectorFill);
        for (uint32_t offset : VectorOffsets()) image_.Write<uint32_t>(kScene + offset, kVectorTable);
    }

    uint8_t* base() const { return image_.base(); }

    // Every call the fakes saw, in order.
    std::vector<Call> Sequence() const {
        std::vector<Call> calls;
        for (const auto& call : fakes_.Calls())
            calls.push_back({call.address, static_cast<int64_t>(static_cast<uint32_t>(call.at_entry.r3)) -
                                               static_cast<int64_t>(kScene)});
        return calls;
    }

    std::vector<uint8_t> SceneBytes() const {
        const uint8_t* scene = base() + kScene;
        return {scene, scene + 5536};
    }

    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

}  // namespace scene_test
