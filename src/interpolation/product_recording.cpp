// Product recording: the matrix hooks' side of the draw state. While the
// title draws, every object's shader constants come from products it makes
// itself (a world matrix times a camera's view-projection, or a camera copied
// into place). A logic pass records each product's operands under a key that
// should find the same product again next tick, and remembers the guest
// address the result went to (an output), so that the render thread can find
// the upload made from it. A render-only pass draws the same tick again: a
// product that comes back with the same operands gets its output noted too,
// anything else is a mismatch and stays as drawn.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/log.h"
#include "frame_pacing/pass_facts.h"
#include "guest/window_access.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "interpolation/guest_matrices.h"
#include "interpolation/recording_hooks.h"
#include "interpolation/tick_plans.h"

namespace interpolation {
namespace {

// The race overlays task's draw handler: its products are keyed by their
// content, not by camera number.
constexpr uint32_t kRaceOverlaysHandler = 0x8215E150u;
// The multiply inside Model::RecordTransforms.
constexpr uint32_t kLivePoseSite = 0x82595438u;
constexpr int32_t kOverlayLinesBeforeReset = 24;

constexpr uint64_t kMismatchWindowNs = 2'000'000'000;
constexpr uint32_t kMismatchLinesPerWindow = 12;

constexpr uint64_t kOverlayHashStart = 1469598103934665603ull;
constexpr uint64_t kOverlayHashPrime = 1099511628211ull;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::atomic<MatrixHookObserver> hook_observer{nullptr};

// The race overlays' key of a product: its 16 words as read, in memory order.
uint64_t OverlayHash(const uint8_t* base, uint32_t out) {
    uint64_t h = kOverlayHashStart;
    for (uint32_t k = 0; k < 16; ++k) h = (h ^ guest::LoadWrapped<uint32_t>(base, out + 4 * k)) * kOverlayHashPrime;
    return h;
}

bool Flag(kivo::cvar::BoolValue& flag) { return flag.get(); }

void Observe(bool copy, const uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t caller) {
    const MatrixHookObserver observer = hook_observer.load(std::memory_order_acquire);
    if (!observer) return;
    observer(
        MatrixHookCall{copy, out, a, b, caller, copy ? Matrix{} : ReadGuestMatrix(base, a), ReadGuestMatrix(base, b)});
}

}  // namespace

void DrawState::SetHookObserverForTesting(MatrixHookObserver observer) {
    hook_observer.store(observer, std::memory_order_release);
}

// After sub_8209BD50 Matrix::Multiply(r3 out, r4 a, r5 b).
void DrawState::OnMultiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t caller) {
    Observe(false, base, out, a, b, caller);
    if (!OnRecordingThread()) return;
    const bool renderOnly = frame_pacing::GameMessages_IsRenderOnlyPass();
    ProductInputs inputs{{}, ReadGuestMatrix(base, b), {}, false, caller};
    const bool liveSite = caller == kLivePoseSite;
    if (liveSite) {
        inputs.callerRegs = TheCallerRegs();
    } else if (!IsCameraPassViewProjection(b) && cameraIds.Of(inputs.B, nullptr) == 0) {
        return;  // most products: not a camera's
    }
    inputs.A = ReadGuestMatrix(base, a);
    livePoseProduct = liveSite && TheLivePose().livePoseSet;
    Note(base, out, a, b, inputs, renderOnly);
    livePoseProduct = false;
}

// After sub_820A0AC0 Matrix::Copy(r3 dst, r4 src); src is the source the copy
// is noted under (the motion blur's copy may name the logic pass's).
void DrawState::OnCopy(uint8_t* base, uint32_t dst, uint32_t src, uint32_t caller) {
    Observe(true, base, dst, 0, src, caller);
    if (!OnRecordingThread()) return;
    const bool renderOnly = frame_pacing::GameMessages_IsRenderOnlyPass();
    const Matrix m = ReadGuestMatrix(base, dst);
    if (IsCameraPassViewProjection(src) || cameraIds.Of(m, nullptr) != 0) {
        Note(base, dst, 0, src, ProductInputs{kIdentity, m, {}, false, caller}, renderOnly);
        stats.copies += 1;
        return;
    }
    // Not a camera: the copy may carry an output noted earlier in the pass.
    auto& outputs = renderOnly ? renderOnlyOutputs : logicOutputs;
    const Output* source = outputs.Find(src);
    if (!source && renderOnly) source = logicOutputs.Find(src);
    if (!source) return;
    if (!SameFloats(ReadGuestMatrix(base, src), source->product)) return;  // changed since it was noted
    const ProductKey key = source->key;                                    // the entry may move when the map grows
    outputs[dst] = Output{key, m, -1, -1};
    if (!renderOnly) logicOutputsChanged = true;
    stats.copies += 1;
}

uint64_t DrawState::StickyId(uint32_t b, uint64_t id, const Signature& s) {
    StickyCamera& camera = stickyIds[(uint64_t{b} << 32) | Handler()];
    camera.lastTick = stickyTick;
    std::array<StickySlot, 16>& slots = camera.slots;
    stickyClock += 1;
    const auto matches = [&](const StickySlot& slot) {
        if (slot.id == 0) return false;
        for (std::size_t i = 0; i < 3; ++i) {
            const float limit = std::max({0.001f, std::fabs(s[i]), std::fabs(slot.signature[i])}) * 0.01f;
            if (!(std::fabs(slot.signature[i] - s[i]) <= limit)) return false;
        }
        return true;
    };
    StickySlot* chosen = nullptr;
    for (StickySlot& slot : slots)
        if (matches(slot) && (!chosen || slot.lastUse > chosen->lastUse)) chosen = &slot;
    if (chosen) {
        for (StickySlot& slot : slots)
            if (&slot != chosen && matches(slot)) slot = StickySlot{0, {}, 0};
        chosen->signature = s;
        chosen->lastUse = stickyClock;
        if (chosen->id != id) cameraCopyStats.keptNumber += 1;
        return chosen->id;
    }
    StickySlot* oldest = &slots[0];
    for (StickySlot& slot : slots)
        if (slot.lastUse < oldest->lastUse) oldest = &slot;
    if (oldest->id != 0) cameraCopyStats.pushedOut += 1;
    *oldest = StickySlot{id, s, stickyClock};
    return id;
}

void DrawState::Note(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, const ProductInputs& inputs,
                     bool renderOnly) {
    const uint32_t handler = Handler();
    const bool overlays = handler == kRaceOverlaysHandler;
    uint64_t id = 0;
    if (!overlays) {
        Signature signature{};
        id = cameraIds.Of(inputs.B, &signature);
        if (id != 0 && Flag(FLAGS_sticky_camera_ids_storage_())) id = StickyId(b, id, signature);
    }
    const uint64_t part = Flag(FLAGS_pair_by_object_storage_()) && inputs.callerRegs[0] != 0
                              ? uint64_t{inputs.callerRegs[0]} << 32 | inputs.callerRegs[8]
                              : 0;
    ProductKey key{b, a, id, handler, part, 0};
    uint32_t& earlier = occurrences[key];
    key.occurrence = static_cast<int32_t>(earlier);
    earlier += 1;
    if (!renderOnly && part != 0) {
        productsKeyedByObject += 1;
        if (key.occurrence > 0) productsSharingOne += 1;
    }
    if (overlays && Flag(FLAGS_log_overlay_products_storage_()) && overlayLogBudget < kOverlayLinesBeforeReset)
        LogOverlayKey(out, a, key, renderOnly);

    if (overlays) {
        const uint64_t h = OverlayHash(base, out);
        if (!renderOnly) {
            overlayKeys[h] = key;
        } else {
            const auto logic = previousOverlayKeys.find(h);
            if (logic == previousOverlayKeys.end()) {
                stats.mismatched += 1;
            } else {
                renderOnlyOutputs[out] = Output{logic->second, ReadGuestMatrix(base, out), -1, -1};
            }
            return;
        }
    }
    const bool logBlendState = Flag(FLAGS_log_blend_state_storage_());
    if (renderOnly && livePoseProduct && logBlendState) stats.renderOnlyLivePoseProducts += 1;

    int32_t planIndex = -1;
    if (!renderOnly) {
        recording[key] = inputs;
        notedOrder.push_back(key);
    } else if (!blendWhileDrawing) {
        const ProductInputs* tick = nullptr;
        if (publishByTick) {
            int32_t index = -1;
            if (planCursor < planKeys.size() && planKeys[planCursor] == key) {
                index = static_cast<int32_t>(planCursor);
            } else {
                index = PlanIndexOf(key);
            }
            if (index >= 0 && plans && static_cast<std::size_t>(index) < plans->products.size()) {
                tick = &plans->products[static_cast<std::size_t>(index)].inputs;
                planCursor = static_cast<uint64_t>(index) + 1;
                planIndex = index;
            }
        } else {
            const auto found = currentTick.find(key);
            if (found != currentTick.end()) tick = &found->second;
        }
        if (!tick || !SameFloats(tick->A, inputs.A) || !SameFloats(tick->B, inputs.B)) {
            stats.mismatched += 1;
            if (livePoseProduct && logBlendState) stats.livePosesLeft += 1;
            if (Flag(FLAGS_log_moving_products_storage_())) LogMismatch(key, tick, inputs);
            return;
        }
    }

    int32_t poseIndex = -1;
    if (livePoseProduct) {
        auto& poses = renderOnly ? renderOnlyLivePoses : logicLivePoses;
        poseIndex = static_cast<int32_t>(poses.size());
        poses.push_back(TheLivePose().livePose);
    }
    (renderOnly ? renderOnlyOutputs : logicOutputs)[out] =
        Output{key, ReadGuestMatrix(base, out), planIndex, poseIndex};
    if (!renderOnly) logicOutputsChanged = true;
}

void DrawState::LogOverlayKey(uint32_t out, uint32_t world, const ProductKey& key, bool renderOnly) {
    if (renderOnly && previousTick.contains(key)) return;
    overlayLogBudget += 1;
    base::Log(base::LogLevel::kInfo,
              "overlay key ({}{}): out {:08X} camera {:08X} world {:08X} id {} occurrence {} (tick {}) in current "
              "tick {} previous {}",
              renderOnly ? "render-only" : "logic", world == 0 ? ", copy" : "", out, key.camera, key.world, key.id,
              key.occurrence, tickCounter, currentTick.contains(key), previousTick.contains(key));
}

void DrawState::LogMismatch(const ProductKey& key, const ProductInputs* tickInputs, const ProductInputs& inputs) {
    MismatchWindow& w = mismatchWindow;
    const uint64_t now = clock_();
    if (!w.begun) w = MismatchWindow{true, now, 0, 0};
    w.count += 1;
    if (now - w.start >= kMismatchWindowNs) {
        base::Log(base::LogLevel::kInfo, "moving: {} render-only mismatches in the last 2 s", w.count);
        w.start = now;
        w.count = 0;
        w.lines = 1;
    } else {
        if (w.lines >= kMismatchLinesPerWindow) return;
        w.lines += 1;
    }
    const Matrix& at = inputs.A;
    if (tickInputs) {
        const Matrix& was = tickInputs->A;
        base::Log(base::LogLevel::kInfo,
                  "moving: render-only mismatch: tick {} camera {:08X} world {:08X} id {} handler {:08X} occurrence "
                  "{}, world at {:.3f} {:.3f} {:.3f}, logic pass's {:.3f} {:.3f} {:.3f}; camera {}",
                  tickCounter, key.camera, key.world, key.id, key.handler, key.occurrence, at[12], at[13], at[14],
                  was[12], was[13], was[14], SameFloats(tickInputs->B, inputs.B) ? "same" : "differs");
    } else {
        base::Log(base::LogLevel::kInfo,
                  "moving: render-only mismatch, key not in the tick: tick {} camera {:08X} world {:08X} id {} "
                  "handler {:08X} occurrence {}, world at {:.3f} {:.3f} {:.3f}",
                  tickCounter, key.camera, key.world, key.id, key.handler, key.occurrence, at[12], at[13], at[14]);
    }
}

void BlendState_OnMultiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t caller) {
    DrawState::Get().OnMultiply(base, out, a, b, caller);
}

void BlendState_OnCopy(uint8_t* base, uint32_t dst, uint32_t src, uint32_t caller) {
    DrawState::Get().OnCopy(base, dst, src, caller);
}

}  // namespace interpolation
