// Translated functions: the race overlays' slot table: the recording pass
// without ticks, the objects' destruction and release, the views' release,
// the teardown, and the slots' creation with the texture package's load
// into slot 0's object.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
//
// Integer code: the flush bits are left as they came.
#include <cstdint>

#include "base/log.h"
#include "game_data/orphan_range.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"

namespace co = car_overlays;
namespace tk = car_overlays::task;
namespace frames = car_overlays::task::frames;
namespace sites = car_overlays::task::sites;

using namespace ppc_ops;

namespace {

// lis r11,-32148; lwz r11,23340(r11): the race data.
void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(tk::kRaceDataWord);
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(tk::kRaceDataWord)));
}

// r3 := VirtualAlloc(0, 848, commit without zeroing, 4) into the slot word
// at r29; constructed when it is not 0.
void AllocateObject(PPCContext& ctx, uint8_t* base, uint32_t alloc_site, uint32_t construct_site) {
    ctx.r6 = co::kProtection;                                                 // li r6,4
    ctx.r5 = co::kChildAllocType;                                             // lis r5,128; ori r5,r5,4096
    ctx.r4 = co::kSize;                                                       // li r4,848
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82295398, alloc_site);                               // bl VirtualAlloc
    PPC_STORE_U32(U32(ctx.r29), U32(ctx.r3));                                 // stw r3,0(r29)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        Call(ctx, base, &sub_82123350, construct_site);                       // bl CarOverlays::CarOverlays
    }
}

}  // namespace

// sub_8215DF20 RaceOverlays::RecordOnly(r3 record): slot 5 (the recording
// pass) of every filled slot's object, slots 0 to 24. r31 the slot word,
// r30 the slots left.
PPC_FUNC_IMPL(__imp__sub_8215DF20) {
    guest_frames::Open(ctx, base, frames::kRecordOnly, frames::kRecordOnlySaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = tk::kSlots;                                                     // li r30,25
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                  // lwz r3,0(r31)
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            guest_frames::CallSlot(ctx, base, co::kSlotRecordSprites, sites::kRecordOnlyRecord);
        }
        ctx.r31 = U32(ctx.r31 + 4);                                           // addi r31,r31,4
        ctx.r30 = U32(ctx.r30 - 1);                                           // addic. r30,r30,-1
    } while (U32(ctx.r30) != 0);                                              // bne
    guest_frames::Close(ctx, base, frames::kRecordOnly, frames::kRecordOnlySaved);
}

// sub_8215DF80 RaceOverlays::FreeSlots(r3 record): every filled slot's
// object destroyed (slot 0, flags 0), its pages released with
// VirtualFree(object, 0, release), its slot word 0.
PPC_FUNC_IMPL(__imp__sub_8215DF80) {
    guest_frames::Open(ctx, base, frames::kFreeSlots, frames::kFreeSlotsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = tk::kSlots;                                                     // li r30,25
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                  // lwz r3,0(r31)
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            // qel-fix: a texture package still loading into the object would
            // land in freed pages; its read is orphaned, so the completion
            // releases the buffer and touches nothing else.
            if (guest_publish::ReadPublished(base, U32(ctx.r3) + co::kTexturesLoaded) == 0)
                game_data::orphan_reads::OrphanOwnedReads(ctx, base, U32(ctx.r3), sites::kFreeSlotsOrphan);
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                              // lwz r3,0(r31)
            ctx.r4 = 0;                                                       // li r4,0
            guest_frames::CallSlot(ctx, base, co::kSlotDestructor, sites::kFreeSlotsDestroy);
            ctx.r5 = co::kFreeType;                                           // li r5,0; ori r5,r5,32768
            ctx.r4 = 0;                                                       // li r4,0
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                              // lwz r3,0(r31)
            Call(ctx, base, &sub_82295330, sites::kFreeSlotsFree);            // bl VirtualFree
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                        // stw r11,0(r31)
        }
        ctx.r31 = U32(ctx.r31 + 4);                                           // addi r31,r31,4
        ctx.r30 = U32(ctx.r30 - 1);                                           // addic. r30,r30,-1
    } while (U32(ctx.r30) != 0);                                              // bne
    guest_frames::Close(ctx, base, frames::kFreeSlots, frames::kFreeSlotsSaved);
}

// sub_8215E160 RaceOverlays::ReleaseSlots(r3 record): for every filled
// slot's object, each of its views SlotOf(k), k = 0 to 24, released when
// View answers one. The objects stay. r31 the slot word, r30 the slots
// left, r29 k, r28 the object.
PPC_FUNC_IMPL(__imp__sub_8215E160) {
    guest_frames::Open(ctx, base, frames::kReleaseSlots, frames::kReleaseSlotsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = tk::kSlots;                                                     // li r30,25
    do {
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r31));                                 // lwz r28,0(r31)
        if (U32(ctx.r28) != 0) {                                              // cmplwi r28,0; beq
            ctx.r29 = 0;                                                      // li r29,0
            do {
                ctx.r3 = U32(ctx.r29);                                        // mr r3,r29
                Call(ctx, base, &sub_8215E048, sites::kReleaseSlotOf);        // bl RaceOverlays::SlotOf
                ctx.r4 = U32(ctx.r3);                                         // mr r4,r3
                ctx.r3 = U32(ctx.r28);                                        // mr r3,r28
                Call(ctx, base, &sub_82126550, sites::kReleaseView);          // bl CarOverlays::View
                if (U32(ctx.r3) != 0) {                                       // cmplwi r3,0; beq
                    ctx.r3 = U32(ctx.r29);                                    // mr r3,r29
                    Call(ctx, base, &sub_8215E048, sites::kReleaseSlotOf);    // bl RaceOverlays::SlotOf
                    ctx.r4 = U32(ctx.r3);                                     // mr r4,r3
                    ctx.r3 = U32(ctx.r28);                                    // mr r3,r28
                    Call(ctx, base, &sub_82126570, sites::kReleaseRelease);   // bl CarOverlays::ReleaseView
                }
                ctx.r29 = U32(ctx.r29 + 1);                                   // addi r29,r29,1
            } while (U32(ctx.r29) < tk::kSlots);                              // cmplwi r29,25; blt
        }
        ctx.r31 = U32(ctx.r31 + 4);                                           // addi r31,r31,4
        ctx.r30 = U32(ctx.r30 - 1);                                           // addic. r30,r30,-1
    } while (U32(ctx.r30) != 0);                                              // bne
    guest_frames::Close(ctx, base, frames::kReleaseSlots, frames::kReleaseSlotsSaved);
}

// sub_8215E1D0 RaceOverlays::Shutdown(r3 record): ReleaseSlots, then
// FreeSlots.
PPC_FUNC_IMPL(__imp__sub_8215E1D0) {
    guest_frames::Open(ctx, base, frames::kShutdown, frames::kShutdownSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_8215E160, sites::kShutdownRelease);                  // bl RaceOverlays::ReleaseSlots
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8215DF80, sites::kShutdownFree);                     // bl RaceOverlays::FreeSlots
    guest_frames::Close(ctx, base, frames::kShutdown, frames::kShutdownSaved);
}

// sub_8215E208 RaceOverlays::CreateSlots(r3 record): what the slots hold
// released and freed, the 25 words 0, slot 0's object and then those of
// slots 1 to n - 1 (n the race's car count, at most 7) allocated and
// constructed, and the texture package (resource 71) requested into slot
// 0's object. r31 the record, r30 n, r29 the slot word.
PPC_FUNC_IMPL(__imp__sub_8215E208) {
    guest_frames::Open(ctx, base, frames::kCreateSlots, frames::kCreateSlotsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_8215E160, sites::kCreateRelease);                    // bl RaceOverlays::ReleaseSlots
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8215DF80, sites::kCreateFree);                       // bl RaceOverlays::FreeSlots
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = U32(ctx.r31);                                                   // mr r10,r31
    ctx.r9 = tk::kSlots;                                                      // li r9,25
    do {
        PPC_STORE_U32(U32(ctx.r10), U32(ctx.r11));                            // stw r11,0(r10)
        ctx.r10 = U32(ctx.r10 + 4);                                           // addi r10,r10,4
        ctx.r9 = U32(ctx.r9 - 1);                                             // addic. r9,r9,-1
    } while (U32(ctx.r9) != 0);                                               // bne
    ctx.r29 = U32(ctx.r31);                                                   // mr r29,r31
    AllocateObject(ctx, base, sites::kCreateAlloc0, sites::kCreateConstruct0);
    LoadRaceData(ctx, base);
    ctx.r11 = Addis(ctx.r11, tk::kRaceCarCount);                              // addis r11,r11,6
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + Low(tk::kRaceCarCount));            // lwz r30,-27120(r11)
    if (U32(ctx.r30) > tk::kMaxCars) ctx.r30 = tk::kMaxCars;                  // cmplwi r30,7; ble; li r30,7
    if (U32(ctx.r30) > 1) {                                                   // cmplwi r30,1; ble
        ctx.r30 = U32(ctx.r30 - 1);                                           // addi r30,r30,-1
        do {
            ctx.r29 = U32(ctx.r29 + 4);                                       // addi r29,r29,4
            AllocateObject(ctx, base, sites::kCreateAlloc, sites::kCreateConstruct);
            ctx.r30 = U32(ctx.r30 - 1);                                       // addic. r30,r30,-1
        } while (U32(ctx.r30) != 0);                                          // bne
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                      // lwz r3,0(r31)
    // qel-fix: the title requests the package into slot 0's object without
    // testing it; with no object there the completion would write guest 0.
    if (U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError,
                  "RaceOverlays: slot 0 holds no car overlays object; the overlay textures are not loaded");
        guest_frames::Close(ctx, base, frames::kCreateSlots, frames::kCreateSlotsSaved);
        return;
    }
    ctx.r4 = co::textures::kResource;                                         // li r4,71
    Call(ctx, base, &sub_82125888, sites::kCreateLoad);                       // bl CarOverlays::LoadTextures
    guest_frames::Close(ctx, base, frames::kCreateSlots, frames::kCreateSlotsSaved);
}
