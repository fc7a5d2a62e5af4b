// How the post effects' natives call back into title code: the callback
// records the deleting destructors and the surface release take, and the
// hooks that build them over one call's register context and base.
#pragma once

#include <cstdint>
#include <functional>

#include "kivo/ppc_context.h"

namespace post_effects {

// The releases a destructor makes on words inside its effect; each takes
// the guest address of the word.
struct DestroyCalls {
    std::function<uint32_t(uint32_t word)> release_surface;         // PostEffect::ReleaseSurface
    std::function<uint32_t(uint32_t word)> release_render_texture;  // RenderTextures::Release
};

// What post_effects::ReleaseSurface asks of the title.
struct SurfaceCalls {
    // The application object's slot 7 and that object's slot 3: the video
    // output. The argument (0 before the lock, 1 before the unlock) picks
    // the return points the guest calls see.
    std::function<uint32_t(int when)> video_output;
    // Resource::Release on the surface.
    std::function<void(uint32_t surface)> release;
};

}  // namespace post_effects

namespace hooks {

// Both callbacks capture the context and the base only. The surface
// release runs natively while native_video_output is set, in a scratch
// frame of 112 bytes below r1, else the translated PostEffect::ReleaseSurface;
// the render-texture release natively while the native heap is active for
// the thread, else (or when the native declines) the translated
// RenderTextures::Release.
post_effects::DestroyCalls PostEffectsDestroyCalls(PPCContext& ctx, uint8_t* base);

// The video output fetched and the surface released as the translated
// PostEffect::ReleaseSurface makes those calls, from the frame at r1.
post_effects::SurfaceCalls PostEffectsReleaseSurface(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
