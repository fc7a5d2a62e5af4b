// The car overlays object as its tick, reset, model binding and recording
// pass meet it: the overlay image (support/overlay_image.h) on one of the
// two title-word sets, its overlay object made a CarOverlays record by
// writing its words (class table, own view 2, viewport entry 2, race kind,
// camera mode, bound vehicle and racer) with its 38 child words pointing at
// fake children whose slots 3, 4 and 7 are recording fakes; the eight update
// steps recording fakes; ScenePools::FindModel answered from a host list of
// models by kind.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "records/car_overlays.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"

namespace car_overlays_tick_test {

using test_support::physics::ConstantSet;
namespace co = ::car_overlays;
namespace oi = ::test_support::overlay_image;

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

inline constexpr uint32_t kObject = oi::kOverlayObject;
inline constexpr uint32_t kOwnView = 2;  // view 2 sees vehicle 2 and model 2
inline constexpr uint32_t kEntry = 2;    // viewport entry 2: viewport 1
inline constexpr uint32_t kViewport = 1;

// The fake children: one block each, all sharing one class table.
inline constexpr uint32_t kChildTable = 0x490B0000u;
inline constexpr uint32_t kChildBlocks = 0x490C0000u;
constexpr uint32_t ChildBlock(uint32_t word, uint32_t children = kChildBlocks) {
    return children + 0x40u * ((word - 148) / 4);
}
inline constexpr uint32_t kChildReset = 0x82F85000u;   // slot 3
inline constexpr uint32_t kChildUpdate = 0x82F85010u;  // slot 4
inline constexpr uint32_t kChildRecord = 0x82F85020u;  // slot 7

// The candidate models BindModel is given: model n at kCandidates + 0x2000 n.
inline constexpr uint32_t kCandidates = 0x490E0000u;
constexpr uint32_t Candidate(uint32_t n) { return kCandidates + 0x2000u * n; }

// A call a fake saw: where to, r3 and r4 at entry, the return address.
struct Seen {
    uint32_t address, r3, r4, lr;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& seen);

class TickTest : public testing::TestWithParam<ConstantSet> {
protected:
    TickTest();

    // Makes `object` a set-up CarOverlays record whose view table holds the
    // image's seven views, its children in blocks from `children`.
    void SetUpObject(uint32_t object, uint32_t children = kChildBlocks);
    // The calls of the fakes since the last ClearCalls, in order (the
    // update steps, the children's slots; FindModel with r3 the kind and r4
    // the number).
    const std::vector<Seen>& Calls() const { return log_; }
    void ClearCalls() { log_.clear(); }
    test_support::FakeCallees::Behaviour Noting(uint32_t address);

    PPCContext Run(PPCFunc* function, uint32_t object = kObject);

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t K(uint32_t address) const;
    // The racer id of car entry i (its word +3912).
    uint32_t RacerOf(uint32_t car) const;
    // Makes view v's body matrix equal to the 64 bytes at `matrix`.
    void CopyBodyMatrixFrom(uint32_t view, uint32_t matrix) const;

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::array<std::vector<uint32_t>, 4> models_{};  // FindModel's answers by kind
    std::vector<Seen> log_;
};

// The child word offsets in the title's order for the tick, the reset
// and the recording pass: for i = 0..3 trail i (+148 + 4i) then smoke emitter
// i (+164 + 4i); for i = 0..3 light sprite i (+200 + 4i) then particle set B
// i (+360 + 4i); sparks +328 + 4i (8); model sprites +396 + 4i (9); the
// marker +376; particle sets C +380 + 4i (4).
std::vector<uint32_t> PartOrder();

}  // namespace car_overlays_tick_test
