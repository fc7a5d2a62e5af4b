/*
 * Swaps matrices in guest memory for a draw and puts the title's words back, and owns the single
 * draw state with its per-pass reset. Replace appends a record of the old and new words to a
 * caller's list, and Restore later walks that list backwards and empties it. OnLogicPassStart has
 * to run before a logic pass notes products, because it drops the previous pass's outputs and ages
 * the sticky camera numbers. The live pose and the caller registers live beside the draw state as
 * separate statics, so ResetForTesting leaves them as they are.
 */
#include "interpolation/draw_state.h"

#include <bit>
#include <chrono>

#include "guest/byte_order.h"
#include "guest/window_access.h"

namespace interpolation {
namespace {

// planShift starts at 60 to go with this size: a 64-bit value shifted right by 60 leaves 0..15,
// one value for each of the 16 slots. Change the two together, here, in the header and in
// ResetForTesting.
constexpr std::size_t kInitialPlanSlots = 16;

std::array<uint32_t, 16> ReadWords(const uint8_t* base, uint32_t address) {
    std::array<uint32_t, 16> words;
    // The address is 32-bit unsigned arithmetic, so a matrix near the top of guest memory wraps
    // around: from 0xFFFFFFF0, word 4 is at address 0.
    for (uint32_t k = 0; k < 16; ++k) words[k] = guest::LoadWrapped<uint32_t>(base, address + 4 * k);
    return words;
}

// Walks the same addresses as ReadWords, so words read from an address and written back there land
// where they came from.
void WriteWords(uint8_t* base, uint32_t address, const std::array<uint32_t, 16>& words) {
    for (uint32_t k = 0; k < 16; ++k) guest::StoreWrapped<uint32_t>(base, address + 4 * k, words[k]);
}

// A steady clock doesn't jump when the system time is set, so intervals taken from it can't be
// negative. Its starting point is unspecified, so only differences between two readings mean
// anything.
uint64_t SteadyNs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

// The table starts with its 16 slots present and marked -1, not empty, and the clock is set here
// so that Now() can call it without a null check.
DrawState::DrawState() : planIndexTable(kInitialPlanSlots, PlanSlot{ProductKey{}, -1}), clock_(&SteadyNs) {}

// A null clock brings the steady clock back, which keeps clock_ callable at all times.
void DrawState::SetClockForTesting(SteadyClock clock) { clock_ = clock ? clock : &SteadyNs; }

// Works field by field because the state holds atomics and can't be assigned from a new one. A
// field added to the class needs a line here too, with the same value as its initialiser, or one
// test's state leaks into the next.
void DrawState::ResetForTesting() {
    stickyIds.Clear();
    stickyClock = 0;
    stickyTick = 0;
    billboardLookAts.clear();
    billboardCameras.clear();
    billboardCacheValid = false;
    // A default thread id belongs to no running thread, so OnRecordingThread() is false everywhere
    // until a draw holds a thread again.
    HoldThread({});
    SetHandler(0);
    insideDraw = false;
    overlayLogBudget = 0;
    base = nullptr;
    tickCounter = 0;
    logicDraw = livePoseProduct = blendWhileDrawing = false;
    blendAmount = 0.0f;
    passViews = {};
    passCameraPairs.clear();
    passLookAts = {};
    lookAtPairs.clear();
    previousObjectTransforms.clear();
    objectTransforms.clear();
    objectOccurrences.clear();
    returnedFrames.clear();
    recording.clear();
    notedOrder.clear();
    previousNotedOrder.clear();
    currentTick.clear();
    previousTick.clear();
    occurrences.Clear();
    pairing.clear();
    objectIds.clear();
    nextObjectId = 1;
    // Gives up only this reference; plans that another shared_ptr still holds live on until that
    // one lets go.
    plans.reset();
    cameraPairCache.clear();
    pairIndex.clear();
    publishByTick = false;
    // assign also shrinks a table that has grown, so that its size agrees again with the shift of
    // 60 set next.
    planIndexTable.assign(kInitialPlanSlots, PlanSlot{ProductKey{}, -1});
    planShift = 60;
    planKeys.clear();
    planCursor = 0;
    logicOutputsChanged = true;
    tickOutputs.clear();
    spareFrames.clear();
    logicDrawsSinceMovingLine = productsKeyedByObject = productsSharingOne = 0;
    lastMovingLine = 0;
    cameraCopyStats = {};
    logicOutputs.Clear();
    renderOnlyOutputs.Clear();
    renderOnlyLivePoses.clear();
    logicLivePoses.clear();
    overlayKeys.clear();
    previousOverlayKeys.clear();
    savedPassMatrices.clear();
    savedLookAts.clear();
    savedObjectMatrices.clear();
    billboardSaved.clear();
    billboardSavedTriples.clear();
    // The counters include an atomic, which makes the struct non-assignable, so they are zeroed
    // one by one, unlike cameraCopyStats above.
    BlendCounters& c = stats;
    c.draws = c.lookAts = c.cameras = c.objects = c.unmatched = c.notTransforms = c.cameraCuts = c.objectCuts =
        c.productsPublished = c.mismatched = c.renderOnlyLivePoseProducts = c.livePosesLeft = c.copies = 0;
    c.replayedCameraProducts.store(0);
    lastStatsLine = 0;
    mismatchWindow = {};
    clock_ = &SteadyNs;
}

// The function-local static is constructed by the first call, and a thread calling at the same
// moment waits for that to finish. Access to the fields afterwards gets no such protection.
DrawState& DrawState::Get() {
    static DrawState state;
    return state;
}

LivePoseState& TheLivePose() {
    static LivePoseState pose;
    return pose;
}

// Starts as zeros, the value that stands for no recorder call in progress.
CallerRegs& TheCallerRegs() {
    static CallerRegs regs{};
    return regs;
}

// The old words must be read before the write, since Restore has no other source for them.
// Replacing the same address twice in one list is allowed: the second record saves the first one's
// substitute.
void DrawState::Replace(uint8_t* base, std::vector<Saved>& saved, uint32_t address, const Matrix& value) {
    Saved& record = saved.emplace_back();
    record.address = address;
    record.saved = ReadWords(base, address);
    // bit_cast carries the float's exact bits, so the later comparison in Restore is against
    // precisely what was written.
    for (std::size_t k = 0; k < 16; ++k) record.substituted[k] = std::bit_cast<uint32_t>(value[k]);
    WriteWords(base, address, record.substituted);
}

// A record is put back as a whole or not at all: if even one of its 16 words has changed since the
// substitution, all 16 stay as they are now.
void DrawState::Restore(uint8_t* base, std::vector<Saved>& saved) {
    // Newest first matters when an address was replaced twice. Say it held 1, then 2, then 3: the
    // newest record finds 3 and writes 2, then the older finds 2 and writes 1. Oldest first, the
    // older record would find 3, skip, and the address would end at 2.
    for (auto record = saved.rbegin(); record != saved.rend(); ++record) {
        // qel-fix: the words are compared as bit patterns: compared as
        // floats a NaN substitute never matched (and stayed in game state)
        // and a -0 the title wrote over a +0 passed for the substitute.
        if (ReadWords(base, record->address) == record->substituted) WriteWords(base, record->address, record->saved);
    }
    // Without this the next Restore would go through stale records and could write old words over
    // a matching matrix.
    saved.clear();
}

// Outputs and live poses are emptied together because an output's poseIndex points into the
// live-pose list.
void DrawState::OnLogicPassStart() {
    logicOutputs.Clear();
    logicLivePoses.clear();
    // The tick output list is built from the logic outputs just cleared, so it has to be marked
    // for rebuilding.
    logicOutputsChanged = true;
    // qel-fix: the sticky numbers of camera buffers no pass has used for a
    // few seconds are dropped (the buffers are freed and reused as screens
    // change), so the map stays bounded over a session; a buffer that comes
    // back starts with fresh slots.
    stickyTick += 1;
    // A buffer last used on pass 10 is kept through pass 100 (10 + 90 < 100 is false) and dropped
    // on pass 101. Written as a sum because stickyTick - 90 would wrap around during the first
    // passes. Removal moves the remaining entries, so pointers into stickyIds must not be kept
    // across this call.
    stickyIds.RemoveIf([this](const auto& entry) { return entry.value.lastTick + kStickyCameraTicks < stickyTick; });
}

}  // namespace interpolation
