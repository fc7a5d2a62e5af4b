// Translated function: PostEffect::ReleaseSurface, the release of an
// effect's EDRAM surface under the video output's device lock. The video
// output is fetched through the application object (its slot 7, then slot 3
// of the answer) before the lock and again before the unlock; the device the
// lock returns is kept in the frame for the unlock.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it (records/post_effects.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace app = post_effects::application;
namespace frames = post_effects::frames;
namespace sites = post_effects::surface_sites;

using namespace ppc_ops;

namespace {

static_assert(Built(app::kWord) == app::kWord);

// r3 := the video output: the application object's slot 7, then slot 3 of
// what it returns.
void VideoOutput(PPCContext& ctx, uint8_t* base, uint32_t services_site, uint32_t output_site) {
    ctx.r11 = Lis(app::kWord);                                              // lis r11,-32153
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(app::kWord)));                  // lwz r3,-12152(r11)
    guest_frames::CallSlot(ctx, base, app::kSlotServices, services_site);   // lwz; lwz r11,28(r11); bctrl
    guest_frames::CallSlot(ctx, base, app::kSlotVideoOutput, output_site);  // lwz; lwz r11,12(r11); bctrl
}

}  // namespace

// sub_82133C60 PostEffect::ReleaseSurface(r3 the address of a word holding
// a surface): under the device lock the surface loses a reference
// (Resource::Release) and the word becomes 0.
PPC_FUNC_IMPL(__imp__sub_82133C60) {
    guest_frames::Open(ctx, base, frames::kReleaseSurface, frames::kReleaseSurfaceSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    // qel-fix: an empty word (a surface creation that answered 0, a
    // destructor releasing every word) is left alone, with no call: the
    // title would drop a count at guest 0.
    if (PPC_LOAD_U32(U32(ctx.r31)) != 0) {
        VideoOutput(ctx, base, sites::kLockServices, sites::kLockVideoOutput);
        Call(ctx, base, &sub_8258D8C8, sites::kLock);                       // bl VideoOutput::LockDevice
        PPC_STORE_U32(U32(ctx.r1) + frames::kReleaseSurfaceDevice, U32(ctx.r3));  // stw r3,80(r1)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                // lwz r3,0(r31)
        Call(ctx, base, &sub_822A67B0, sites::kRelease);                    // bl Resource::Release
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                          // stw r11,0(r31)
        VideoOutput(ctx, base, sites::kUnlockServices, sites::kUnlockVideoOutput);
        ctx.r4 = U32(U32(ctx.r1) + frames::kReleaseSurfaceDevice);          // addi r4,r1,80
        Call(ctx, base, &sub_8258D908, sites::kUnlock);                     // bl VideoOutput::UnlockDevice
    }
    guest_frames::Close(ctx, base, frames::kReleaseSurface, frames::kReleaseSurfaceSaved);
}
