// Translated functions: XACT's categories (records/xact.h). The record
// readers through the settings' slot +4 (GetMaxInstances sub_825C2480,
// GetInstanceBehavior sub_825C24B0, GetParentCategory sub_825C24E8,
// GetVolumeByte sub_825C2518, GetCategoryFlag sub_825C2618), the walks up the
// category tree through slot +24 (IsInCategory sub_825C3548, AddInstance
// sub_825C3F90, RemoveInstance sub_825C4000), SetCategoryVolume
// (sub_825C4070) and the engine's entries (AddInstance sub_825C0598,
// RemoveInstance sub_825C05B0, GetCategoryFlag sub_825C0708).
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
namespace xk = ::xact::category;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

// The category record through slot +4 (r3 this, r4 the category kept), in
// a frame of its own; `read` then takes r3 the record.
template <class Read>
void OnRecord(PPCContext& ctx, uint8_t* base, uint32_t site, Read read) {
    guest_frames::Open(ctx, base, xf::kAccessor, 0);
    guest_frames::CallSlot(ctx, base, xs::kSlotCategoryRecord / 4, site);   // lwz; lwz r11,4(r11); mtctr; bctrl
    read();
    guest_frames::Close(ctx, base, xf::kAccessor, 0);
}

// r3 := the parent of r30 through slot +24, r30 := its low 16 bits.
void ParentOfR30(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    guest_frames::CallSlot(ctx, base, xs::kSlotParentCategory / 4, site);
    ctx.r30 = Rlwinm(ctx.r3, 0, 16, 31);                                      // clrlwi r30,r3,16
}

// The instance counts of r4 and its ancestors changed by `step` (+1 or -1):
// AddInstance and RemoveInstance.
void CountUp(PPCContext& ctx, uint8_t* base, int64_t step, uint32_t site) {
    ctx.r11 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r11,r4,16
    if (U32(ctx.r11) == xk::kNone) return;                                    // cmplwi r11,65535; beqlr
    guest_frames::Open(ctx, base, xf::kCategoryWalk, xf::kCategoryWalkSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    do {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xs::kInstanceCounts);           // lwz r11,104(r31)
        ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                                  // rlwinm r10,r30,2,0,29
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                        // lwzx r9,r11,r10
        ctx.r9 = U32(ctx.r9 + static_cast<uint64_t>(step));                   // addi r9,r9,step
        PPC_STORE_U32(U32(ctx.r11 + ctx.r10), ctx.r9);                        // stwx r9,r11,r10
        ParentOfR30(ctx, base, site);
    } while (U32(ctx.r30) != xk::kNone);                                      // cmplwi r30,65535; bne
    guest_frames::Close(ctx, base, xf::kCategoryWalk, xf::kCategoryWalkSaved);
}

}  // namespace

// sub_825C2480 XACTGlobalSettings::GetMaxInstances(r3 this, r4 category) ->
// r3 the record's byte +0.
PPC_FUNC_IMPL(__imp__sub_825C2480) {
    OnRecord(ctx, base, sites::kMaxInstancesRecord, [&] {
        ctx.r3 = PPC_LOAD_U8(U32(ctx.r3) + xk::kLimit);                       // lbz r3,0(r3)
    });
}

// sub_825C24B0 XACTGlobalSettings::GetInstanceBehavior(r3 this, r4
// category) -> r3 bits 3 to 5 of the record's byte +5.
PPC_FUNC_IMPL(__imp__sub_825C24B0) {
    OnRecord(ctx, base, sites::kBehaviorRecord, [&] {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + xk::kBehaviour);                  // lbz r11,5(r3)
        ctx.r3 = Rlwinm(ctx.r11, 29, 29, 31);                                 // rlwinm r3,r11,29,29,31
    });
}

// sub_825C24E8 XACTGlobalSettings::GetParentCategory(r3 this, r4 category)
// -> r3 the record's u16 +6.
PPC_FUNC_IMPL(__imp__sub_825C24E8) {
    OnRecord(ctx, base, sites::kParentRecord, [&] {
        ctx.r3 = PPC_LOAD_U16(U32(ctx.r3) + xk::kParent);                     // lhz r3,6(r3)
    });
}

// sub_825C2518 XACTGlobalSettings::GetVolumeByte(r3 this, r4 category) ->
// r3 the record's byte +8.
PPC_FUNC_IMPL(__imp__sub_825C2518) {
    OnRecord(ctx, base, sites::kVolumeByteRecord, [&] {
        ctx.r3 = PPC_LOAD_U8(U32(ctx.r3) + xk::kVolume);                      // lbz r3,8(r3)
    });
}

// sub_825C2618 XACTGlobalSettings::GetCategoryFlag(r3 this, r4 category) ->
// r3 bit 0 of the record's byte +9.
PPC_FUNC_IMPL(__imp__sub_825C2618) {
    OnRecord(ctx, base, sites::kCategoryFlagRecord, [&] {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + xk::kFlags);                      // lbz r11,9(r3)
        ctx.r3 = Rlwinm(ctx.r11, 0, 31, 31);                                  // clrlwi r3,r11,31
    });
}

// sub_825C3548 XACTGlobalSettings::IsInCategory(r3 this, r4 category, r5
// ancestor) -> r3 1 when the ancestor is the category or one of its
// parents, else 0.
PPC_FUNC_IMPL(__imp__sub_825C3548) {
    guest_frames::Open(ctx, base, xf::kCategoryWalk, xf::kCategoryWalkSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    ctx.r29 = Rlwinm(ctx.r5, 0, 16, 31);                                      // clrlwi r29,r5,16
    ctx.r3 = 0;                                                               // li r3,0
    if (U32(ctx.r30) != xk::kNone) {                                          // cmplwi r30,65535; beq
        for (;;) {
            if (U32(ctx.r30) == U32(ctx.r29)) {                               // cmplw r30,r29; beq
                ctx.r3 = 1;                                                   // li r3,1
                break;
            }
            ParentOfR30(ctx, base, sites::kIsInCategoryParent);
            if (U32(ctx.r30) == xk::kNone) {                                  // cmplwi r30,65535; bne
                ctx.r3 = 0;                                                   // li r3,0
                break;
            }
        }
    }
    guest_frames::Close(ctx, base, xf::kCategoryWalk, xf::kCategoryWalkSaved);
}

// sub_825C3F90 XACTGlobalSettings::AddInstance(r3 this, r4 category): 1
// added to the counts of the category and each of its parents; r3 is the
// last parent read (0xFFFF), or this for the category 0xFFFF.
PPC_FUNC_IMPL(__imp__sub_825C3F90) {
    CountUp(ctx, base, 1, sites::kAddInstanceParent);
}

// sub_825C4000 XACTGlobalSettings::RemoveInstance(r3 this, r4 category):
// AddInstance with 1 taken away.
PPC_FUNC_IMPL(__imp__sub_825C4000) {
    CountUp(ctx, base, -1, sites::kRemoveInstanceParent);
}

// sub_825C4070 XACTGlobalSettings::SetCategoryVolume(r3 this, r4 category,
// f1 volume) -> r3 the category's volume byte: the category's volume := f1
// x the volume table's entry for that byte, rounded once to single.
PPC_FUNC_IMPL(__imp__sub_825C4070) {
    guest_frames::Open(ctx, base, xf::kSetVolume, xf::kSetVolumeSaved, xf::kSetVolumeSavedFloats);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    guest_frames::CallSlot(ctx, base, xs::kSlotVolumeByte / 4, sites::kSetVolumeByte);
    ctx.r11 = Built(::xact::kVolumeTable);                                    // lis r11,-32249; addi r11,r11,21528
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                                       // rlwinm r10,r3,2,0,29
    ctx.f0 = Lfs(base, U32(ctx.r11 + ctx.r10));                               // lfsx f0,r11,r10
    ctx.f0 = Frsp(Fmul(ctx.f31, ctx.f0));                                     // fmul f0,f31,f0; frsp f0,f0
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + xs::kVolumes);                       // lwz r9,120(r31)
    ctx.r8 = Rlwinm(ctx.r30, 2, 0, 29);                                       // rlwinm r8,r30,2,0,29
    Stfs(base, U32(ctx.r9 + ctx.r8), ctx.f0);                                 // stfsx f0,r9,r8
    guest_frames::Close(ctx, base, xf::kSetVolume, xf::kSetVolumeSaved, xf::kSetVolumeSavedFloats);
}

// sub_825C0598 XACTEngine::AddInstance(r3 engine, r4 category) -> r3 the
// settings' AddInstance, 0 without settings.
PPC_FUNC_IMPL(__imp__sub_825C0598) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ::xact::kEngineSettings);             // lwz r3,124(r3)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi r3,0; beqlr
    sub_825C3F90(ctx, base);                                                  // b XACTGlobalSettings::AddInstance
}

// sub_825C05B0 XACTEngine::RemoveInstance(r3 engine, r4 category) -> r3 the
// settings' RemoveInstance, 0 without settings.
PPC_FUNC_IMPL(__imp__sub_825C05B0) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ::xact::kEngineSettings);             // lwz r3,124(r3)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi r3,0; beqlr
    sub_825C4000(ctx, base);                                                  // b XACTGlobalSettings::RemoveInstance
}

// sub_825C0708 XACTEngine::GetCategoryFlag(r3 engine, r4 category) -> r3
// the settings' flag through their slot +32, 0 without settings.
PPC_FUNC_IMPL(__imp__sub_825C0708) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ::xact::kEngineSettings);             // lwz r3,124(r3)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi r3,0; beqlr
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + xs::kSlotCategoryFlag);             // lwz r11,32(r11)
    ctx.ctr = ctx.r11;                                                        // mtctr r11
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);                                          // bctr
}
