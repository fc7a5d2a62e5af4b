/*
 * Builds the callback records through which native post-effect code calls back into guest
 * functions. The lambdas hold the context and base as raw pointers, so a record may be used only
 * while that context is alive. They read r1 when they run, not when they are built, which lets a
 * caller open a guest frame in between. The destroy record nests the surface record: its surface
 * release opens a frame, builds the surface callbacks over it, runs the native release and
 * restores r1.
 */
#include "post_effects/calls.h"

#include <type_traits>

#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "guest/byte_order.h"
#include "guest/trampoline.h"
#include "memory/override_support.h"
#include "post_effects/releases.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace hooks {

namespace {

using guest::GuestEnv;
using guest::load_be;

// The capture of every callback here: the context and the base, two
// pointers, which std::function keeps without allocating.
struct Capture {
    PPCContext* ctx;
    uint8_t* base;

    GuestEnv Env() const { return GuestEnv{ctx, base}; }
    // Keeps the low 32 bits of the 64-bit register, the width of a guest address.
    uint32_t R1() const { return static_cast<uint32_t>(ctx->r1); }
};
static_assert(sizeof(Capture) <= 2 * sizeof(void*) && std::is_trivially_copyable_v<Capture>);

// A virtual call on `object` made from the frame at r1.
uint32_t CallSlot(const Capture& c, uint32_t object, uint32_t slot, uint32_t return_address) {
    // Two loads: the object's first word is its table's address, and each slot takes four bytes
    // there, so slot 7 is read at table + 28.
    const uint32_t function = load_be<uint32_t>(c.base, load_be<uint32_t>(c.base, object) + 4u * slot);
    return guest::CallGuestArgs(c.Env(), function, c.R1(), return_address, {object});
}

// A translated release run on the word, in the caller's frame, with the
// destructors' adapter's zero return address.
uint32_t RunTranslated(const Capture& c, uint32_t function, uint32_t word) {
    return guest::CallGuestArgs(c.Env(), function, c.R1(), 0u, {word});
}

// The flag is tested first, so the graphics side is not asked while it is off.
bool NativeVideoOutputOn() {
    return FLAGS_native_video_output_storage_().get() && graphics::video_output::NativeVideoOutput();
}

}  // namespace

post_effects::SurfaceCalls PostEffectsReleaseSurface(PPCContext& ctx, uint8_t* base) {
    const Capture c{&ctx, base};
    post_effects::SurfaceCalls calls;
    calls.video_output = [c](int when) {
        namespace site = post_effects::surface_sites;
        // Only 0 selects the lock's return addresses; any other value gets the unlock's.
        const bool lock = when == 0;
        const uint32_t app = load_be<uint32_t>(c.base, post_effects::application::kWord);
        // The first call's result is the object of the second, so the two cannot be reordered or
        // merged.
        const uint32_t services = CallSlot(c, app, post_effects::application::kSlotServices,
                                           lock ? site::kLockServices : site::kUnlockServices);
        return CallSlot(c, services, post_effects::application::kSlotVideoOutput,
                        lock ? site::kLockVideoOutput : site::kUnlockVideoOutput);
    };
    calls.release = [c](uint32_t surface) {
        guest::CallGuestArgs(c.Env(), post_effects::render_texture_calls::kResourceRelease, c.R1(),
                             post_effects::surface_sites::kRelease, {surface});
    };
    return calls;
}

post_effects::DestroyCalls PostEffectsDestroyCalls(PPCContext& ctx, uint8_t* base) {
    const Capture c{&ctx, base};
    post_effects::DestroyCalls calls;
    calls.release_surface = [c](uint32_t word) -> uint32_t {
        // Decided at each call; the translated release runs in the caller's frame, with r1 left as
        // it stands.
        if (!NativeVideoOutputOn()) return RunTranslated(c, post_effects::fn::kReleaseSurface, word);
        const uint64_t r1 = c.ctx->r1;
        // Subtracted in 32 bits: with r1 at 0x70001000, the 112-byte frame starts at 0x70000F90.
        const uint32_t frame = static_cast<uint32_t>(r1) - post_effects::frames::kReleaseSurface;
        // The back chain: a PowerPC frame's lowest word holds the caller's stack pointer.
        guest::store_be<uint32_t>(c.base, frame, static_cast<uint32_t>(r1));
        // Must come before the release, whose callbacks take their guest frame from this register.
        c.ctx->r1 = frame;
        const post_effects::SurfaceCalls surface = PostEffectsReleaseSurface(*c.ctx, c.base);
        const uint32_t result = post_effects::ReleaseSurface(c.base, frame, word, surface);
        // Puts back the full 64-bit value, not the truncated one the frame was computed from.
        c.ctx->r1 = r1;
        return result;
    };
    calls.release_render_texture = [c](uint32_t word) -> uint32_t {
        if (memory::CrtHeapActive()) {
            if (const auto record = post_effects::RenderTexturesRelease(c.base, word)) return *record;
        }
        return RunTranslated(c, post_effects::fn::kRenderTexturesRelease, word);
    };
    return calls;
}

}  // namespace hooks
