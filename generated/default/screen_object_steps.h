// The steps the screen object's translated functions share: the video output
// reached through the game component, as the release and the set-up reach it
// before the device lock and again before the unlock; and the two keys a
// screen position is filed under in the map of ring points.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/screen_object_setup.h"
#include "records/screen_objects.h"
#include "title_word_loads.h"

namespace screen_object_steps {

// r3 := the VideoOutput: the game component (the word at 0x8266D088), its
// slot 7 (the video component), that one's slot 3.
inline void VideoOutput(PPCContext& ctx, uint8_t* base, uint32_t component_site, uint32_t output_site) {
    namespace so = screen_objects;
    ctx.r3 = title_word_loads::LoadWord(ctx, base, so::words::kGameComponent);  // lis r11; lwz r3,-12152(r11)
    guest_frames::CallSlot(ctx, base, so::effect_slots::kVideoComponent, component_site);
    guest_frames::CallSlot(ctx, base, so::effect_slots::kVideoOutput, output_site);
}

// The camera pass record of the object in r31 (0x826BAC00 + 592 x its
// +80) into r11, through r10.
inline uint32_t PassRecord(PPCContext& ctx, uint8_t* base) {
    namespace so = screen_objects;
    using namespace ppc_ops;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + so::object::kPass);                     // lwz r11,80(r31)
    ctx.r11 = U32(ctx.r11 * so::words::kCameraPassSize);                          // mulli r11,r11,592
    ctx.r10 = Lis(so::words::kCameraPasses);                                      // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(so::words::kCameraPasses));                       // addi r10,r10,-21504
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                             // add r11,r11,r10
    return U32(ctx.r11);
}

// The keys of the position x (f1), y (f30): f31 := floor(fma(x, SC, OF)) IN
// and f30 := floor(fma(y, SC, OF)) IN, in double, through the runtime
// library's floor (its calls returning to the two sites).
inline void RingKeys(PPCContext& ctx, uint8_t* base, uint32_t floor_x_site, uint32_t floor_y_site) {
    namespace rings = screen_objects::setup::rings;
    using namespace ppc_ops;
    for (uint32_t k = 0; k < 2; ++k) {
        if (k == 1) ctx.f1 = ctx.f30;                                             // (fmadd f1,f30,...)
        ctx.r11 = Lis(rings::kKeyScale);
        ctx.f13 = Lfd(base, Join(ctx.r11, Low(rings::kKeyScale)));                // lfd f13,SC
        ctx.r11 = Lis(rings::kKeyOffset);
        ctx.f12 = Lfd(base, Join(ctx.r11, Low(rings::kKeyOffset)));               // lfd f12,OF
        ctx.f1 = Fmadd(ctx.f1, ctx.f13, ctx.f12);                                 // fmadd f1,f1,f13,f12
        Call(ctx, base, &sub_825A8CA0, k == 0 ? floor_x_site : floor_y_site);    // bl floor
        ctx.r11 = Lis(rings::kKeyStep);
        ctx.f0 = Lfd(base, Join(ctx.r11, Low(rings::kKeyStep)));                  // lfd f0,IN
        (k == 0 ? ctx.f31 : ctx.f30) = Fmul(ctx.f1, ctx.f0);                      // fmul f31 (f30),f1,f0
    }
}

}  // namespace screen_object_steps
