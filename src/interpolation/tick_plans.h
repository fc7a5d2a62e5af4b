// What the pairing of ticks hands the render thread. After a logic draw the
// tick's products are paired with the previous tick's and planned once
// (TickPlans, shared and immutable); after every draw a ReplayFrame lists the
// products the render thread will meet in that draw's command list, by the
// guest address the title wrote each one to, with the draw's blend amount.
//
// Frames travel through one hand-over slot: the main thread swaps the newest
// frame in and takes back the frames the render thread has finished with;
// with publish_by_tick it keeps up to 4 of those as spares for reuse, so a
// steady run publishes without allocating.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/interpolation_math.h"

namespace interpolation {

// How to treat one paired product's object between the two ticks.
struct PairPlan {
    uint8_t objectBlend;  // 0 leave as recorded (cut, or no decomposition), 1 blend, 2 blend as spinning
    bool worldChanged;    // the two left matrices differ in some element
    bool cameraCut;       // the camera matrices differ and failed the camera check
    int32_t cameraIndex;  // into TickPlans::cameras; -1 when equal, not split, or cut
    ScaledTransform from;  // the previous tick's left matrix decomposed (identity when either fails)
    ScaledTransform to;    // this tick's
};

inline constexpr uint8_t kLeaveObject = 0, kBlendObject = 1, kBlendSpinning = 2;

// A camera pair that passed the camera check.
struct CameraPair {
    PerspectiveCamera from;  // previous tick
    PerspectiveCamera to;    // this tick
};

// What the render thread needs of one product of the tick.
struct TickProduct {
    uint64_t objectId;  // kept across ticks through the pairing; the key's hash when it has none
    uint32_t handler;
    int32_t pairIndex;  // into TickPlans::pairs; -1 when unpaired
    ProductInputs inputs;
    ProductInputs previous;  // the paired product's inputs of the previous tick, when hasPrevious
    bool hasPrevious;
};

struct TickPlans {
    std::vector<PairPlan> pairs;        // one per pairing whose two products were found
    std::vector<CameraPair> cameras;    // one per distinct camera pair that may be blended
    std::vector<TickProduct> products;  // in plan order; empty unless publish_by_tick
};

// One product of a frame: what the title wrote at the address, and which
// TickProduct replays it.
struct ReplayedProduct {
    Matrix recorded;
    // qel-fix: the product is named by its index into the plans' products or
    // into the frame's own copies, never by a pointer into the copies: a
    // pointer taken while the copies were still being appended to is left
    // dangling (the render thread reading freed memory) by any append that
    // outgrows their reserve.
    enum class Source : uint32_t { kPlans, kCopies };
    Source source;
    uint32_t index;
};

// Guest output address -> ReplayedProduct, open addressing, values in
// insertion order. Sized once before a frame is filled; it never grows.
class ProductTable {
public:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        uint32_t address;
        uint32_t index;  // into values, kEmpty for an empty slot
    };

    ProductTable() { Size(0); }
    // Room for n addresses: the smallest power of two of at least 2n slots,
    // 16 at least, all empty; no values.
    void Size(std::size_t n);
    // Overwrites the value of a known address, or adds the address.
    void Set(uint32_t address, const ReplayedProduct& value);
    const ReplayedProduct* Find(uint32_t address) const;

    std::size_t SlotCount() const { return slots.size(); }
    const std::vector<ReplayedProduct>& Values() const { return values; }
    uint8_t Shift() const { return shift; }

private:
    std::size_t SlotOf(uint32_t address) const;

    std::vector<Slot> slots;
    std::vector<ReplayedProduct> values;
    uint8_t shift = 28;
};

struct ReplayFrame {
    ProductTable table;
    std::vector<TickProduct> copies;  // owned here: live-pose copies, or every product without publish_by_tick
    std::shared_ptr<const TickPlans> plans;
    float amount = 1.0f;
    uint64_t tick = 0;
    // The number of the pass whose draw published the frame: the render
    // thread replays a list with the frame of the pass that recorded it.
    uint64_t pass = 0;

    // The TickProduct a value of the table replays.
    const TickProduct& ProductOf(const ReplayedProduct& value) const {
        return value.source == ReplayedProduct::Source::kPlans ? plans->products[value.index] : copies[value.index];
    }
};

// The hand-over slot between the main thread (which publishes) and the
// render thread (which takes the frame of its list's pass at the start of
// each replayed list and gives its previous one back).
//
// qel-fix: frames are published after every draw, so while the render
// thread is still to start list N the main thread may already have published
// pass N+1's frame; with one slot list N was replayed with pass N+1's
// products and amount. The slot keeps the last frame of the newest pass and
// the last frame of the pass before it, so the render thread can pick the
// frame of its list's pass.
struct FrameHandOver {
    std::mutex mutex;
    std::shared_ptr<const ReplayFrame> latest;
    // The last frame published by a pass before latest's; empty until a
    // second pass has published.
    std::shared_ptr<const ReplayFrame> previous;
    std::vector<std::shared_ptr<const ReplayFrame>> returned;
};
FrameHandOver& TheFrameHandOver();

// The descriptions of camera cuts, collected under log_blend_state for the
// render thread's once-a-second line (which prints and empties them).
struct CameraCutText {
    std::mutex mutex;
    std::string text;
};
CameraCutText& TheCameraCutText();

inline constexpr std::size_t kMaxSpareFrames = 4;

}  // namespace interpolation
