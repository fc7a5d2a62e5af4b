/*
 * Swaps a blended camera into guest memory around each billboard build and takes it out again
 * afterwards. The blend has two possible sources: an installed callback, held by a scope object
 * whose destructor restores the words, or the draw state's camera pairs, whose overwritten words
 * go into shared save lists. The callback wins when both could apply. With caching on, the
 * callback's answers are kept per pass and the pairs' blends per draw. The save lists and kept
 * answers are unlocked statics, so builds must stay on one thread and must not nest.
 */
#include "frame_pacing/billboard_override.h"

#include <atomic>
#include <vector>

#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "interpolation/guest_matrices.h"
#include "qel_pch.h"
#include "records/light_billboards.h"
#include "sprites/billboard_vertices.h"
#include "sprites/flags.h"
#include "sprites/slot_allocator.h"

namespace frame_pacing {
namespace {

namespace lb = light_billboards;
using interpolation::DrawState;
using interpolation::Matrix;
using interpolation::Vec3;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// previous + (current - previous) x amount, each step rounded to float, as
// the draw's own look-at substitution blends.
Vec3 BlendVec3(const Vec3& previous, const Vec3& current, float amount) {
    Vec3 v;
    // A component of 10 before and 14 now, with amount 0.25, gives 10 + 4 x 0.25 = 11; amount 0
    // gives the previous value.
    for (std::size_t c = 0; c < 3; ++c) v[c] = previous[c] + (current[c] - previous[c]) * amount;
    return v;
}

std::array<float, 9> BlendLookAt(const interpolation::LookAtPair& pair, float amount) {
    const Vec3 eye = BlendVec3(pair.previous.eye, pair.current.eye, amount);
    const Vec3 target = BlendVec3(pair.previous.target, pair.current.target, amount);
    const Vec3 up = BlendVec3(pair.previous.up, pair.current.up, amount);
    // ApplyLookAt takes triple s from index 3 x s, so this order must match its slots: eye,
    // target, up.
    return {eye[0], eye[1], eye[2], target[0], target[1], target[2], up[0], up[1], up[2]};
}

DrawState::BillboardCamera BlendCamera(const interpolation::PassCameraPair& pair, float amount) {
    // The transforms are blended first and the view matrix is made from the result. The pair's one
    // projection is used as it stands, and the same view goes into both matrices so that they
    // agree.
    const Matrix view =
        interpolation::ViewMatrixFromTransform(interpolation::Blend(pair.previous, pair.current, amount));
    return {interpolation::CameraPassRecord(pair.pass), view, interpolation::Multiply(view, pair.projection)};
}

// The words the build covers, put back after it (main guest thread only).
struct BuildSaves {
    std::vector<DrawState::Saved> matrices;
    std::vector<interpolation::SavedTriple> lookAts;
};
// Static so that the lists keep their memory between builds; BuildBillboards empties both before
// anything is saved.
BuildSaves& Saves() {
    static BuildSaves saves;
    return saves;
}

void ApplyLookAt(uint8_t* base, BuildSaves& saves, uint32_t camera, const std::array<float, 9>& lookAt) {
    const uint32_t slots[3] = {interpolation::kPassLookAtEye, interpolation::kPassLookAtTarget,
                               interpolation::kPassLookAtUp};
    for (uint32_t s = 0; s < 3; ++s) {
        DrawState::ReplaceTriple(base, saves.lookAts, camera + slots[s],
                                 Vec3{lookAt[3 * s], lookAt[3 * s + 1], lookAt[3 * s + 2]});
    }
}

void ApplyMatrices(uint8_t* base, BuildSaves& saves, uint32_t camera, const Matrix& view, const Matrix& viewProjection) {
    DrawState::Replace(base, saves.matrices, camera + interpolation::kPassView, view);
    DrawState::Replace(base, saves.matrices, camera + interpolation::kPassViewProjection, viewProjection);
}

// Writes the draw's blended camera of `camera` into it. With
// cache_billboard_cameras the blends of every moving pass are made once a
// draw and each set copies its own; without, each set blends its pass's
// pairs itself. The two give the same bits.
void SubstituteCamera(DrawState& s, uint8_t* base, BuildSaves& saves, uint32_t camera) {
    const float amount = s.blendAmount;
    if (FLAGS_cache_billboard_cameras_storage_().get()) {
        // The cached blends have the amount worked in, so whatever changes blendAmount or the
        // pairs must also clear billboardCacheValid, or later sets get the earlier camera.
        if (!s.billboardCacheValid) {
            s.billboardLookAts.clear();
            s.billboardCameras.clear();
            for (const interpolation::LookAtPair& pair : s.lookAtPairs) {
                s.billboardLookAts.push_back({interpolation::CameraPassRecord(pair.pass), BlendLookAt(pair, amount)});
            }
            for (const interpolation::PassCameraPair& pair : s.passCameraPairs) {
                s.billboardCameras.push_back(BlendCamera(pair, amount));
            }
            s.billboardCacheValid = true;
        }
        // A camera without an entry keeps what its pass holds; if several entries match, the last
        // one written stands.
        for (const DrawState::BillboardLookAt& entry : s.billboardLookAts) {
            if (entry.pass == camera) ApplyLookAt(base, saves, camera, entry.lookAt);
        }
        for (const DrawState::BillboardCamera& entry : s.billboardCameras) {
            if (entry.pass == camera) ApplyMatrices(base, saves, camera, entry.view, entry.viewProjection);
        }
        return;
    }
    for (const interpolation::LookAtPair& pair : s.lookAtPairs) {
        if (interpolation::CameraPassRecord(pair.pass) == camera) ApplyLookAt(base, saves, camera, BlendLookAt(pair, amount));
    }
    for (const interpolation::PassCameraPair& pair : s.passCameraPairs) {
        if (interpolation::CameraPassRecord(pair.pass) != camera) continue;
        const DrawState::BillboardCamera blended = BlendCamera(pair, amount);
        ApplyMatrices(base, saves, camera, blended.view, blended.viewProjection);
    }
}

// A camera blend installed by a caller (the builder's own tests) stands in
// for the draw state's: asked per camera pass, once a pass with
// cache_billboard_cameras.
std::atomic<BillboardCameraBlend> g_blend{nullptr};

// The blends of the current pass, by camera pass (the builds run on the main
// guest thread only).
struct KeptBlend {
    uint32_t pass;
    bool blended;
    BlendedCameraWords words;
};
struct KeptBlends {
    // All ones stands for no pass kept, so the first build finds a different number and asks the
    // blend.
    uint64_t pass_number = ~0ull;
    std::vector<KeptBlend> blends;
};
KeptBlends& Kept() {
    static KeptBlends kept;
    return kept;
}

// The blend for `pass`: asked once a pass with cache_billboard_cameras set,
// on every build otherwise.
bool Blend(uint8_t* base, uint32_t pass, BillboardCameraBlend blend, BlendedCameraWords& out) {
    if (!FLAGS_cache_billboard_cameras_storage_().get()) return blend(base, pass, out);
    KeptBlends& kept = Kept();
    const uint64_t number = GameMessages_PassNumber();
    if (kept.pass_number != number) {
        kept.pass_number = number;
        kept.blends.clear();
    }
    for (const KeptBlend& entry : kept.blends) {
        if (entry.pass != pass) continue;
        out = entry.words;
        return entry.blended;
    }
    // A false answer is kept too, so an unblended pass is not asked again for its next set. The
    // words are copied out even then, so the caller must go by the return value.
    KeptBlend entry{pass, false, {}};
    entry.blended = blend(base, pass, entry.words);
    kept.blends.push_back(entry);
    out = entry.words;
    return entry.blended;
}

void ReadWords(const uint8_t* base, uint32_t at, std::array<uint32_t, 16>& words) {
    // The words move as integers, never as floats, so a saved matrix goes back bit for bit. Index
    // 15 lies at + 60, the last word of 64 bytes.
    for (uint32_t i = 0; i < 16; ++i) words[i] = guest::load_be<uint32_t>(base, at + 4 * i);
}
void WriteWords(uint8_t* base, uint32_t at, const std::array<uint32_t, 16>& words) {
    for (uint32_t i = 0; i < 16; ++i) guest::store_be<uint32_t>(base, at + 4 * i, words[i]);
}

// Puts the blended matrices in the pass for the build and the title's back
// afterwards.
class BlendedCamera {
public:
    BlendedCamera(uint8_t* base, uint32_t view) : base_(base) {
        const BillboardCameraBlend blend = g_blend.load(std::memory_order_acquire);
        if (blend == nullptr) return;
        // Kept for the destructor, which must restore this same pass even if the set's pass word
        // changes during the build.
        pass_ = guest::load_be<uint32_t>(base, view + lb::kViewPass);
        BlendedCameraWords blended;
        if (!Blend(base, pass_, blend, blended)) return;
        // Both matrices are saved before either is overwritten. Every early return above leaves
        // active_ false, and the destructor then writes nothing.
        ReadWords(base, pass_ + lb::kViewMatrix, saved_.view);
        ReadWords(base, pass_ + lb::kThirdMatrix, saved_.third);
        WriteWords(base, pass_ + lb::kViewMatrix, blended.view);
        WriteWords(base, pass_ + lb::kThirdMatrix, blended.third);
        active_ = true;
    }
    ~BlendedCamera() {
        if (!active_) return;
        WriteWords(base_, pass_ + lb::kViewMatrix, saved_.view);
        WriteWords(base_, pass_ + lb::kThirdMatrix, saved_.third);
    }
    BlendedCamera(const BlendedCamera&) = delete;
    BlendedCamera& operator=(const BlendedCamera&) = delete;

private:
    uint8_t* base_;
    uint32_t pass_ = 0;
    bool active_ = false;
    BlendedCameraWords saved_{};
};

}  // namespace

void SetBillboardCameraBlend(BillboardCameraBlend blend) {
    g_blend.store(blend, std::memory_order_release);
    // Without this, answers kept from the previous blend would still be served for the rest of the
    // current pass.
    ForgetBillboardCamerasForTesting();
}

void ForgetBillboardCamerasForTesting() {
    Kept().pass_number = ~0ull;
    Kept().blends.clear();
}

void BuildBillboards(PPCContext& ctx, uint8_t* base) {
    DrawState& s = DrawState::Get();
    BuildSaves& saves = Saves();
    saves.matrices.clear();
    saves.lookAts.clear();
    const uint32_t set = Low(ctx.r3), list = Low(ctx.r4), material = Low(ctx.r5);
    const uint32_t camera = guest::load_be<uint32_t>(base, set + lb::kViewPass);
    // This has to be a named local: it lives to the end of the function, so the blend covers the
    // whole build.
    const BlendedCamera installed(base, set);
    // An installed blend shuts out the draw state's even when it answers false; the pass then
    // keeps its own camera.
    if (g_blend.load(std::memory_order_acquire) == nullptr && FLAGS_interpolate_draw_state_storage_().get() &&
        s.insideDraw) {
        SubstituteCamera(s, base, saves, camera);
    }

    if (FLAGS_native_billboards_storage_().get()) {
        guest::ClearFlushMode(ctx);
        // The slot allocator is handed ctx and can reach lr through it, so the caller's value is
        // saved here and put back after the build.
        const uint64_t lr = ctx.lr;
        const sprites::SlotAllocator slots{&sprites::AllocateBillboardSlots, {&ctx, base, list}};
        ctx.r3 = sprites::BuildBillboardVertices(base, set, material, slots);
        ctx.lr = lr;
    } else {
        // This name is the translated body; calling sub_8209C6E0 here would come straight back
        // into this function.
        __imp__sub_8209C6E0(ctx, base);
    }

    DrawState::Restore(base, saves.matrices);
    // A look-at slot the builder itself changed keeps the builder's words.
    DrawState::RestoreTriples(base, saves.lookAts);
}

}  // namespace frame_pacing

extern "C" void sub_8209C6E0(PPCContext& ctx, uint8_t* base) { frame_pacing::BuildBillboards(ctx, base); }
