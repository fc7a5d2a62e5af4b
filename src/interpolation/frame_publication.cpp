/*
 * Fills a replay frame with the products of one draw, hands it to the render thread, and writes
 * the blending log lines when they are due. PublishFrame sizes the frame's table, has FillByTick
 * or FillByDraw enter the outputs by address, then swaps the frame into the hand-over slot under
 * its mutex. A table entry is an index into either the shared plans or the frame's own copies, so
 * the frame carries both. The filling needs no lock because the frame is not yet in the slot.
 * WriteDrawDiagnostics both prints the counters and clears them.
 */
#include "interpolation/frame_publication.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <string>

#include "base/log.h"
#include "frame_pacing/pass_facts.h"
#include "interpolation/guest_matrices.h"
#include "interpolation/flags.h"
#include "interpolation/tick_plans.h"

namespace interpolation {
namespace {

// The floor also keeps the shift legal: an empty table would otherwise get one slot and a shift of
// 32, which is undefined for a 32-bit value.
constexpr std::size_t kMinTableSlots = 16;
constexpr uint64_t kStatsIntervalNs = 1'000'000'000;
constexpr uint64_t kMovingIntervalNs = 2'000'000'000;

using Source = ReplayedProduct::Source;

// A copy of a planned product whose object is the live pose.
TickProduct WithLivePose(TickProduct product, const Matrix& pose) {
    // The product came in by value, so the plan it was copied from, which other frames may share,
    // keeps its own pose.
    product.inputs.A = pose;
    product.inputs.livePose = true;
    return product;
}

// A negative or too large index means no live pose and gives null. The pointer goes into the
// vector, so it lasts only until that vector changes.
const Matrix* PoseAt(const std::vector<Matrix>& poses, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < poses.size() ? &poses[index] : nullptr;
}

uint32_t Appended(ReplayFrame& frame, TickProduct product) {
    frame.copies.push_back(std::move(product));
    return static_cast<uint32_t>(frame.copies.size() - 1);
}

// Order matters here, since a later Set on the same address replaces the earlier one: first the
// planned entries, then copies with live poses over them, then the render-only outputs over both.
void FillByTick(DrawState& s, ReplayFrame& frame) {
    const std::size_t planned = s.plans ? s.plans->products.size() : 0;
    const auto validPlan = [&](int32_t index) { return index >= 0 && static_cast<std::size_t>(index) < planned; };
    // Looking up the plan index of each logic output is done once per change of the outputs; draws
    // in between reuse the cached list. Outputs without a valid plan index are left out of it.
    if (s.logicOutputsChanged) {
        s.tickOutputs.clear();
        for (const auto& [address, output] : s.logicOutputs) {
            const int32_t index = s.PlanIndexOf(output.key);
            if (validPlan(index)) s.tickOutputs.push_back({address, output.product, index});
        }
        s.logicOutputsChanged = false;
    }
    for (const DrawState::TickOutput& cached : s.tickOutputs) {
        frame.table.Set(cached.address, {cached.product, Source::kPlans, static_cast<uint32_t>(cached.planIndex)});
    }
    frame.copies.reserve(s.logicLivePoses.size() + s.renderOnlyLivePoses.size());
    if (s.logicDraw && !s.logicLivePoses.empty()) {
        for (const auto& [address, output] : s.logicOutputs) {
            const Matrix* pose = PoseAt(s.logicLivePoses, output.poseIndex);
            // Without a pose the index becomes -1 and the output is skipped, which leaves the
            // planned entry set above in place.
            const int32_t index = pose ? s.PlanIndexOf(output.key) : -1;
            if (!validPlan(index)) continue;
            const uint32_t copy = Appended(frame, WithLivePose(s.plans->products[index], *pose));
            frame.table.Set(address, {output.product, Source::kCopies, copy});
        }
    }
    for (const auto& [address, output] : s.renderOnlyOutputs) {
        // An index already stored with the output saves the lookup by key; a negative one means it
        // still has to be found.
        const int32_t index = output.planIndex >= 0 ? output.planIndex : s.PlanIndexOf(output.key);
        if (!validPlan(index)) continue;
        if (const Matrix* pose = PoseAt(s.renderOnlyLivePoses, output.poseIndex)) {
            const uint32_t copy = Appended(frame, WithLivePose(s.plans->products[index], *pose));
            frame.table.Set(address, {output.product, Source::kCopies, copy});
        } else {
            frame.table.Set(address, {output.product, Source::kPlans, static_cast<uint32_t>(index)});
        }
    }
}

// Builds each product afresh from the current tick's inputs, without using the plans, so all
// entries point into the frame's copies. An output whose key has no inputs this tick gets no
// entry.
void FillByDraw(DrawState& s, ReplayFrame& frame) {
    frame.copies.reserve(s.logicOutputs.Size() + s.renderOnlyOutputs.Size());
    const auto add = [&](const FlatMap<uint32_t, DrawState::Output, DrawState::U32Hash>& outputs,
                         const std::vector<Matrix>* poses) {
        for (const auto& [address, output] : outputs) {
            const auto inputs = s.currentTick.find(output.key);
            if (inputs == s.currentTick.end()) continue;
            TickProduct product = s.TickProductOf(output.key, inputs->second);
            if (const Matrix* pose = poses ? PoseAt(*poses, output.poseIndex) : nullptr) {
                product = WithLivePose(std::move(product), *pose);
            }
            frame.table.Set(address, {output.product, Source::kCopies, Appended(frame, std::move(product))});
        }
    };
    // Outside a logic draw the logic poses are withheld, so those products keep the pose that
    // TickProductOf gave them.
    add(s.logicOutputs, s.logicDraw ? &s.logicLivePoses : nullptr);
    add(s.renderOnlyOutputs, &s.renderOnlyLivePoses);
}

// One of camera pass 0's matrices, in memory order.
std::string Pass0Line(const uint8_t* base, const char* name, uint32_t offset) {
    const Matrix m = ReadGuestMatrix(base, CameraPassRecord(0) + offset);
    return fmt::format(
        "pass 0 {}: {:.4g} {:.4g} {:.4g} {:.4g} | {:.4g} {:.4g} {:.4g} {:.4g} | {:.4g} {:.4g} {:.4g} {:.4g} | {:.4g} "
        "{:.4g} {:.4g} {:.4g}",
        name, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
}

void WriteInfo(const std::string& text) { base::WriteLogLine(base::LogLevel::kInfo, "qel", text); }

}  // namespace

// Leaves at least half the slots empty for n distinct addresses, so a probe soon meets an empty
// one. For n = 20, bit_ceil(40) gives 64 slots and the shift is 32 - 6 = 26, leaving the top 6
// bits of the hash as a slot from 0 to 63. Earlier entries are dropped.
void ProductTable::Size(std::size_t n) {
    const std::size_t count = std::max(kMinTableSlots, std::bit_ceil(2 * n));
    shift = static_cast<uint8_t>(32 - std::countr_zero(count));
    slots.assign(count, Slot{0, kEmpty});
    values.clear();
    values.reserve(n);
}

// Linear probing: returns the slot holding the address, or the empty slot where it would go. The
// loop ends only if the table has an empty slot, so Size must come first and allow for every
// address. The mask works because the slot count is a power of two.
std::size_t ProductTable::SlotOf(uint32_t address) const {
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = static_cast<uint32_t>(address * 0x9E3779B1u) >> shift;
    while (slots[slot].index != kEmpty && slots[slot].address != address) slot = (slot + 1) & mask;
    return slot;
}

// A repeated address overwrites its value in place, so the values hold one entry per distinct
// address, in order of first insertion.
void ProductTable::Set(uint32_t address, const ReplayedProduct& value) {
    const std::size_t slot = SlotOf(address);
    if (slots[slot].index != kEmpty) {
        values[slots[slot].index] = value;
        return;
    }
    slots[slot] = {address, static_cast<uint32_t>(values.size())};
    values.push_back(value);
}

const ReplayedProduct* ProductTable::Find(uint32_t address) const {
    const std::size_t slot = SlotOf(address);
    return slots[slot].index == kEmpty ? nullptr : &values[slots[slot].index];
}

FrameHandOver& TheFrameHandOver() {
    // One object for the whole process, made on the first call; the language guarantees a single
    // initialisation even if two threads call at once.
    static FrameHandOver handOver;
    return handOver;
}

CameraCutText& TheCameraCutText() {
    static CameraCutText text;
    return text;
}

void DrawState::Recycle(std::shared_ptr<const ReplayFrame> frame) {
    // A count of 1 means this parameter is the last holder. Otherwise only this reference is
    // dropped, and the frame lives on with its other holders.
    if (!frame || frame.use_count() != 1 || spareFrames.size() >= kMaxSpareFrames) return;
    if (spareFrames.capacity() < kMaxSpareFrames) spareFrames.reserve(kMaxSpareFrames);
    spareFrames.push_back(std::move(frame));
}

void PublishFrame(DrawState& s) {
    std::shared_ptr<ReplayFrame> frame;
    if (s.publishByTick && !s.spareFrames.empty()) {
        // Only frames nobody else holds are kept as spares, so this one is
        // the main thread's alone to fill again.
        frame = std::const_pointer_cast<ReplayFrame>(std::move(s.spareFrames.back()));
        s.spareFrames.pop_back();
    } else {
        frame = std::make_shared<ReplayFrame>();
    }
    frame->amount = FLAGS_interpolate_draw_state_storage_().get() ? s.blendAmount : 1.0f;
    frame->tick = s.tickCounter;
    frame->pass = frame_pacing::GameMessages_PassNumber();
    frame->plans = s.plans;
    const std::size_t outputs = s.logicOutputs.Size() + s.renderOnlyOutputs.Size();
    // Must come before the filling: a spare frame still has its old entries, and clearing them
    // keeps the allocated memory for reuse.
    frame->table.Size(outputs);
    frame->copies.clear();
    if (s.publishByTick) {
        FillByTick(s, *frame);
    } else {
        FillByDraw(s, *frame);
    }
    // Every copy was reserved for: the counts above bound the appends.
    assert(frame->copies.size() <= outputs + s.logicLivePoses.size() + s.renderOnlyLivePoses.size());
    s.stats.productsPublished += static_cast<uint32_t>(frame->table.Values().size());

    // From here the pointer carries the new frame into the slot and brings an old one out. With
    // latest in pass 5, previous in pass 4 and a new frame of pass 6, pass 5 becomes previous,
    // pass 6 latest, and pass 4 comes out here.
    std::shared_ptr<const ReplayFrame> displaced = std::move(frame);
    FrameHandOver& handOver = TheFrameHandOver();
    {
        std::lock_guard lock(handOver.mutex);
        // A frame of a new pass keeps the last one of the pass before as the
        // previous frame (displacing the older previous one); a further frame
        // of the same pass displaces the latest.
        if (handOver.latest && handOver.latest->pass != displaced->pass) std::swap(handOver.previous, handOver.latest);
        std::swap(handOver.latest, displaced);
        // The slot receives the vector emptied at the end of the last publication, so the lock
        // covers only pointer swaps and no frame is destroyed under it.
        std::swap(handOver.returned, s.returnedFrames);
    }
    if (s.publishByTick) {
        s.Recycle(std::move(displaced));
        for (std::shared_ptr<const ReplayFrame>& returned : s.returnedFrames) s.Recycle(std::move(returned));
    }
    displaced.reset();
    s.returnedFrames.clear();
}

void WriteDrawDiagnostics(DrawState& s) {
    if (s.logicDraw) s.logicDrawsSinceMovingLine += 1;
    const bool blendLines = FLAGS_log_blend_state_storage_().get();
    const bool movingLines = s.logicDraw && FLAGS_log_moving_products_storage_().get();
    if (!blendLines && !movingLines) return;
    const uint64_t now = s.Now();

    if (blendLines && now - s.lastStatsLine >= kStatsIntervalNs) {
        BlendCounters& c = s.stats;
        // Reading and zeroing in one atomic step means an increment from another thread lands in
        // this interval or the next and is not lost. It happens even when the level hides the
        // line.
        const uint32_t replayed = c.replayedCameraProducts.exchange(0, std::memory_order_relaxed);
        if (base::LevelEnabled(base::LogLevel::kInfo)) {
            // Avoids dividing by zero. The divisions are whole-number ones, so 7 objects over 2
            // draws print as 3, while the cuts are printed as totals.
            const uint32_t d = std::max(c.draws, 1u);
            WriteInfo(fmt::format(
                "blend state: {} draws; per draw {} look-ats, {} cameras, {} objects ({} unmatched, {} not "
                "transforms), {} replayed camera products; {} camera cuts, {} object cuts; {} products published per "
                "draw, {} mismatched, {} copies",
                c.draws, c.lookAts / d, c.cameras / d, c.objects / d, c.unmatched / d, c.notTransforms / d,
                replayed / d, c.cameraCuts, c.objectCuts, c.productsPublished / d, c.mismatched / d, c.copies / d));
            if (c.renderOnlyLivePoseProducts != 0 || c.livePosesLeft != 0) {
                WriteInfo(fmt::format("blend state: {} live poses on render-only passes, {} left as drawn",
                                      c.renderOnlyLivePoseProducts, c.livePosesLeft));
            }
            if (FLAGS_log_replayed_constants_storage_().get() && s.base) {
                WriteInfo(Pass0Line(s.base, "view", kPassView));
                WriteInfo(Pass0Line(s.base, "projection", kPassProjection));
                WriteInfo(Pass0Line(s.base, "view-projection", kPassViewProjection));
            }
        }
        c.draws = c.lookAts = c.cameras = c.objects = c.unmatched = c.notTransforms = c.cameraCuts = c.objectCuts =
            c.productsPublished = c.mismatched = c.renderOnlyLivePoseProducts = c.livePosesLeft = c.copies = 0;
        s.lastStatsLine = now;
    }

    if (movingLines && now - s.lastMovingLine >= kMovingIntervalNs) {
        if (base::LevelEnabled(base::LogLevel::kInfo)) {
            const double draws = static_cast<double>(std::max(s.logicDrawsSinceMovingLine, 1u));
            WriteInfo(fmt::format("moving: per tick, {:.1f} products keyed by object, {:.1f} sharing one",
                                  static_cast<double>(s.productsKeyedByObject) / draws,
                                  static_cast<double>(s.productsSharingOne) / draws));
        }
        // Cleared even when the info level is off, so that the next line covers its own interval
        // alone.
        s.logicDrawsSinceMovingLine = s.productsKeyedByObject = s.productsSharingOne = 0;
        s.lastMovingLine = now;
    }
}

}  // namespace interpolation
