#include "frame_pacing/billboard_override.h"

#include <atomic>
#include <vector>

#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "records/light_billboards.h"
#include "sprites/billboard_vertices.h"
#include "sprites/flags.h"
#include "sprites/slot_allocator.h"

namespace frame_pacing {
namespace {

namespace lb = light_billboards;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

std::atomic<BillboardCameraBlend> g_blend{nullptr};

// The blends of the current pass, by camera pass (the builds run on the main
// guest thread only).
struct KeptBlend {
    uint32_t pass;
    bool blended;
    BlendedCameraWords words;
};
struct KeptBlends {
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
    KeptBlend entry{pass, false, {}};
    entry.blended = blend(base, pass, entry.words);
    kept.blends.push_back(entry);
    out = entry.words;
    return entry.blended;
}

void ReadWords(const uint8_t* base, uint32_t at, std::array<uint32_t, 16>& words) {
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
        pass_ = guest::load_be<uint32_t>(base, view + lb::kViewPass);
        BlendedCameraWords blended;
        if (!Blend(base, pass_, blend, blended)) return;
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
    ForgetBillboardCamerasForTesting();
}

void ForgetBillboardCamerasForTesting() {
    Kept().pass_number = ~0ull;
    Kept().blends.clear();
}

void BuildBillboards(PPCContext& ctx, uint8_t* base) {
    const uint32_t view = Low(ctx.r3), list = Low(ctx.r4), material = Low(ctx.r5);
    const BlendedCamera camera(base, view);
    if (FLAGS_native_billboards_storage_().get()) {
        guest::ClearFlushMode(ctx);
        const uint64_t lr = ctx.lr;
        const sprites::SlotAllocator slots{&sprites::AllocateBillboardSlots, {&ctx, base, list}};
        const uint32_t drawn = sprites::BuildBillboardVertices(base, view, material, slots);
        ctx.lr = lr;
        ctx.r3 = drawn;
    } else {
        __imp__sub_8209C6E0(ctx, base);
    }
}

}  // namespace frame_pacing

extern "C" void sub_8209C6E0(PPCContext& ctx, uint8_t* base) { frame_pacing::BuildBillboards(ctx, base); }
