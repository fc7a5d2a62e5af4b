// The car overlays object's set-up and release as the tests drive them: the
// overlay image on one title-word set, the native heap fresh over it behind
// a recording page allocator, every child a recording fake (the six
// constructors not built yet, and slots 0, 3 and 6 of all eight class
// tables), the object's Reset and BindModel recorded, the render context's
// frame answering a list and a queue, the archive answering resource 71 from
// a package file written by the package builder, and the package's engine
// memory taken from two arenas. Every call lands in one ordered log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/car_overlays.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"
#include "support/package_file.h"

namespace car_overlays_setup_test {

namespace co = car_overlays;
namespace su = car_overlays::setup;
using test_support::physics::ConstantSet;

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

// Where the tests put things.
// The children's constructors that are built (the light sprite's, the
// model sprite's and both particle lists'); the tests fake the others.
constexpr bool BuiltConstructor(uint32_t address) {
    return address == 0x8211F060u || address == 0x82122880u || address == 0x8212BFE8u || address == 0x8212CAF8u;
}

inline constexpr uint32_t kObject = test_support::kScratch + 0x10000;
inline constexpr uint32_t kDescription = test_support::kScratch + 0x400;
inline constexpr uint32_t kRenderContext = test_support::kScratch + 0x100;
inline constexpr uint32_t kRenderContextTable = test_support::kScratch + 0x200;
inline constexpr uint32_t kFrame = test_support::kScratch + 0x280;
inline constexpr uint32_t kFrameTable = test_support::kScratch + 0x300;
inline constexpr uint32_t kList = 0x4C150000u;
inline constexpr uint32_t kQueue = 0x4C160000u;
inline constexpr uint32_t kPackageFile = test_support::kScratch + 0x100000;
inline constexpr uint32_t kHeaderArena = test_support::kScratch + 0x200000;
inline constexpr uint32_t kHeaderArenaBytes = 0x23000;
inline constexpr uint32_t kDataArena = test_support::kScratch + 0x243000;
inline constexpr uint32_t kDataArenaBytes = 0x40000;
inline constexpr uint32_t kStreamingStack = 0x70030000u;  // the completion's thread's stack top

// The fakes' addresses (outside the function table: the resolver answers).
inline constexpr uint32_t kSlotFakes = 0x82F90000u;
constexpr uint32_t SlotFake(uint32_t family, uint32_t slot) { return kSlotFakes + 0x100u * family + 4u * slot; }
inline constexpr uint32_t kFrameFake = 0x82F98000u, kListFake = 0x82F98010u, kQueueFake = 0x82F98020u;

// The words of the set-up description the tests hand Init.
inline constexpr uint32_t kOwnViewNumber = 2;
inline constexpr std::array<uint32_t, co::description::kWords> kDescriptionWords = {
    1, 4, 0xD0D0D0D2u, kOwnViewNumber, 0x00000104u, 3, 0x00000120u};

enum class Kind { kAlloc, kFree, kConstruct, kSlot, kReset, kBindModel, kSetTextures };

struct Event {
    Kind kind;
    uint32_t object = 0;   // r3 (the size for kAlloc)
    uint32_t family = 0;   // the child's family (kConstruct, kSlot)
    uint32_t slot = 0;
    uint32_t r4 = 0, r5 = 0;
    uint32_t lr = 0;
    uint32_t result = 0;   // kAlloc: the block had
    std::vector<uint32_t> description;  // kSlot 6: the words at r4 when called
    bool operator==(const Event&) const = default;
};
std::string Describe(const Event& e);
void PrintTo(const Event& e, std::ostream* out);
std::string Describe(const std::vector<Event>& events);

class SetupTest : public testing::TestWithParam<ConstantSet> {
protected:
    SetupTest();

    // Runs a function on the main thread's context.
    PPCContext Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0);
    // Constructs the object at `object` over a pattern of its addresses and
    // fills its view table with the image's seven views; LoadTextures and
    // CompleteLoad load the package into it (the completion on a thread of
    // its own).
    void Construct(uint32_t object = kObject);
    void LoadTextures(uint32_t object = kObject);
    void CompleteLoad();
    void Init(uint32_t object = kObject);
    void Destroy(uint32_t object = kObject, uint32_t flags = 0);

    // The package file: `entries` textures, written at kPackageFile.
    test_support::PackageFile WritePackage(uint32_t entries);
    uint32_t PackageFileBytes() const { return 12 + package_.header_bytes + package_.data_bytes; }

    // The heap in use before anything of the object's: one page taken and
    // given back, so that the range is reserved; its free ranges.
    Ranges WarmHeap();

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    std::vector<Event> EventsOf(Kind kind) const;
    std::vector<uint32_t> ChildWords(uint32_t object = kObject) const;
    uint32_t K(uint32_t address) const;

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::FreshHeap heap_{image_};
    test_support::PackageFile package_;
    std::vector<Event> events_;

    // Knobs: refuse the children's blocks; refuse the package holder.
    bool refuse_children_ = false;
    bool refuse_holder_ = false;
    // What the archive was asked: the buffer, the completion and its context.
    uint32_t requested_buffer_ = 0, requested_callback_ = 0, requested_context_ = 0;
    uint32_t header_given_ = 0, data_given_ = 0;
};

}  // namespace car_overlays_setup_test
