// Translated functions: a sound's volume and pitch (records/xact.h).
// XACTEngine::GetCategoryVolume (sub_825C04D8), the product of a category's
// volumes up the tree unless the category is silenced; XACTSound::GetVolume
// (sub_825CB5E8) and XACTSound::GetPitch (sub_825CAC48).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"

using namespace ppc_ops;

namespace {

namespace xs = ::xact::settings;
namespace xo = ::xact::sound;
namespace xf = ::xact::frames;

}  // namespace

// sub_825C04D8 XACTEngine::GetCategoryVolume(r3 engine, r4 category) -> f1
// the volume: ONE without settings, ZERO for a silenced category, else the
// category's and its parents' volumes times ONE, rounded after each factor.
// r3 keeps the engine unless the tree was walked (then the last parent read,
// 0xFFFF).
PPC_FUNC_IMPL(__imp__sub_825C04D8) {
    guest_frames::Open(ctx, base, xf::kCategoryVolume, xf::kCategoryVolumeSaved, xf::kCategoryVolumeSavedFloats);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r3) + ::xact::kEngineSettings);            // lwz r31,124(r3)
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    ctx.f31 = Lfs(base, Built(::xact::kOneWord));                             // lis r11,-32256; lfs f31,2608(r11)
    ctx.f1 = ctx.f31;                                                         // fmr f1,f31
    // qel-fix: the category 0xFFFF has no entry in the per-category arrays;
    // it is tested before they are read, as no category.
    if (U32(ctx.r31) != 0 && U32(ctx.r30) != ::xact::category::kNone) {       // cmplwi r31,0; beq; cmplwi r30,65535; beq
        ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                                  // rlwinm r10,r30,2,0,29
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xs::kArray112);                 // lwz r11,112(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                       // lwzx r11,r11,r10
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + xs::kWord116);                   // lwz r9,116(r31)
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + xs::kArray108);                  // lwz r8,108(r31)
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r8 + ctx.r10));                         // lwzx r8,r8,r10
        if (U32(ctx.r11) != 0 || (U32(ctx.r9) != 0 && U32(ctx.r8) == 0)) {
            ctx.f1 = Lfs(base, Built(::xact::kZeroWord));                     // lis r11,-32256; lfs f1,2612(r11)
        } else {
            do {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xs::kVolumes);          // lwz r11,120(r31)
                ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                          // rlwinm r10,r30,2,0,29
                ctx.f0 = Lfs(base, U32(ctx.r11 + ctx.r10));                   // lfsx f0,r11,r10
                ctx.f31 = Frsp(Fmul(ctx.f0, ctx.f31));                        // fmul f0,f0,f31; frsp f31,f0
                ctx.r3 = ctx.r31;                                             // mr r3,r31
                ctx.r4 = ctx.r30;                                             // mr r4,r30
                guest_frames::CallSlot(ctx, base, xs::kSlotParentCategory / 4, ::xact::sites::kCategoryVolumeParent);
                ctx.r30 = Rlwinm(ctx.r3, 0, 16, 31);                          // clrlwi r30,r3,16
            } while (U32(ctx.r30) != ::xact::category::kNone);                // cmplwi r30,65535; bne
            ctx.f1 = ctx.f31;                                                 // fmr f1,f31
        }
    }
    guest_frames::Close(ctx, base, xf::kCategoryVolume, xf::kCategoryVolumeSaved, xf::kCategoryVolumeSavedFloats);
}

// sub_825CB5E8 XACTSound::GetVolume(r3 sound) -> f1 a x (z x (v x (y x
// x))) with v the category volume (the product v x (y x x) rounded from
// double), r3 as GetCategoryVolume leaves it.
PPC_FUNC_IMPL(__imp__sub_825CB5E8) {
    guest_frames::Open(ctx, base, xf::kVolume, xf::kVolumeSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xo::kRecord);                       // lwz r11,28(r31)
    ctx.r4 = PPC_LOAD_U16(U32(ctx.r11) + xo::kRecordCategory);                // lhz r4,1(r11)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + xo::kEngine);                        // lwz r3,32(r31)
    Call(ctx, base, &sub_825C04D8, ::xact::sites::kVolumeCategory);          // bl XACTEngine::GetCategoryVolume
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xo::kFactorHolder);                 // lwz r11,48(r31)
    ctx.f0 = Lfs(base, U32(ctx.r11) + xo::kHeldFactor);                       // lfs f0,28(r11)
    ctx.f13 = Lfs(base, U32(ctx.r31) + xo::kFactorY);                         // lfs f13,88(r31)
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);                                          // fmuls f0,f13,f0
    ctx.f0 = Frsp(Fmul(ctx.f1, ctx.f0));                                      // fmul f0,f1,f0; frsp f0,f0
    ctx.f13 = Lfs(base, U32(ctx.r31) + xo::kFactorZ);                         // lfs f13,112(r31)
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);                                          // fmuls f0,f13,f0
    ctx.f13 = Lfs(base, U32(ctx.r31) + xo::kFactorA);                         // lfs f13,8(r31)
    ctx.f1 = Fmuls(ctx.f13, ctx.f0);                                          // fmuls f1,f13,f0
    guest_frames::Close(ctx, base, xf::kVolume, xf::kVolumeSaved);
}

// sub_825CAC48 XACTSound::GetPitch(r3 sound) -> f1 the sum of the pitch
// terms at +92 and +120. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CAC48) {
    ctx.f0 = Lfs(base, U32(ctx.r3) + xo::kPitchA);                            // lfs f0,92(r3)
    ctx.f13 = Lfs(base, U32(ctx.r3) + xo::kPitchB);                           // lfs f13,120(r3)
    ctx.f1 = Fadds(ctx.f0, ctx.f13);                                          // fadds f1,f0,f13
}
