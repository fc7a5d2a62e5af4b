// Translated function: the race overlays' set-up at race start: the views
// released, the texture table shared once slot 0's package has loaded, the
// first two cars' view descriptions built on the frame, every object's
// views made and bound, and every object set up through its slot 6 (Init),
// slot 0's last.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
//
// Integer code: the flush bits are left as they came.
#include <chrono>
#include <cstdint>
#include <thread>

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

constexpr uint32_t kModelKind = 2;  // ScenePools::FindModel's id for the cars' models
constexpr uint32_t kDescriptionWords = co::description::kWords;

// Frame addresses of the descriptions.
uint32_t At(PPCContext& ctx, uint32_t offset) { return U32(ctx.r1 + offset); }

// lis r11,hi; lwz rD,lo(r11): a word of the title's globals.
uint32_t LoadGlobal(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = Lis(address);
    return PPC_LOAD_U32(Join(ctx.r11, Low(address)));
}

// r3 := Vehicle::Get(n), stored as W's vehicle.
void VehicleIntoW(PPCContext& ctx, uint8_t* base, uint32_t n, uint32_t site) {
    ctx.r3 = n;                                                               // li r3,n (mr r3,r27)
    Call(ctx, base, &sub_820C0468, site);                                     // bl Vehicle::Get
    PPC_STORE_U32(At(ctx, frames::kSetUpW) + 0, U32(ctx.r3));                 // stw r3,80(r1)
}

// r3 := ScenePools::FindModel(scene, 2, n), stored as W's model.
void ModelIntoW(PPCContext& ctx, uint8_t* base, uint32_t n, uint32_t site) {
    ctx.r3 = LoadGlobal(ctx, base, co::kSceneWord);                     // lwz r3,11844(r11)
    ctx.r5 = n;                                                               // li r5,n
    ctx.r4 = kModelKind;                                                      // li r4,2
    Call(ctx, base, &sub_820C5D70, site);                                     // bl ScenePools::FindModel
    PPC_STORE_U32(At(ctx, frames::kSetUpW) + 4, U32(ctx.r3));                 // stw r3,84(r1)
}

// W's first three words into the description at `to`.
void CopyW(PPCContext& ctx, uint8_t* base, uint32_t to) {
    for (uint32_t w = 0; w < 3; ++w) {
        ctx.r11 = PPC_LOAD_U32(At(ctx, frames::kSetUpW) + 4 * w);             // lwz r11,80+4w(r1)
        PPC_STORE_U32(At(ctx, to) + 4 * w, U32(ctx.r11));                     // stw r11,to+4w(r1)
    }
}

// The object's view `number` (the register's value) made and bound to the
// description at r1 + `desc`: MakeView, View, OverlayView::Set. The three
// calls return to `site`, `site` + 4 and `site` + 8 (one call's length
// apart, as laid out in the records).
void MakeAndBind(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t number, uint32_t desc,
                 uint32_t site) {
    ctx.r4 = number;                                                          // mr r4,number
    ctx.r3 = object;                                                          // mr r3,object
    Call(ctx, base, &sub_82126660, site);                                     // bl CarOverlays::MakeView
    ctx.r4 = number;                                                          // mr r4,number
    ctx.r3 = object;                                                          // mr r3,object
    Call(ctx, base, &sub_82126550, site + 4);                                 // bl CarOverlays::View
    ctx.r4 = At(ctx, desc);                                                   // addi r4,r1,desc
    Call(ctx, base, &sub_82126890, site + 8);                                 // bl OverlayView::Set
}

// r3 := RaceOverlays::SlotOf(r27).
void SlotOfK(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    Call(ctx, base, &sub_8215E048, site);                                     // bl RaceOverlays::SlotOf
}

// The set-up description on the frame: {w0, w1, 0, view, race data +4,
// +28, +32}, then the object's slot 6 with it (r5 the word count).
void InitObject(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t w0, uint32_t w1, uint32_t view,
                uint32_t site) {
    const uint32_t d = At(ctx, frames::kSetUpDescription);
    ctx.r11 = w0;                                                             // li r11,w0
    PPC_STORE_U32(d + co::description::Word(0), U32(ctx.r11));                // stw r11,128(r1)
    ctx.r11 = w1;                                                             // li r11,w1
    PPC_STORE_U32(d + co::description::Word(1), U32(ctx.r11));                // stw r11,132(r1)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(d + co::description::Word(2), U32(ctx.r11));                // stw r11,136(r1)
    ctx.r11 = view;                                                           // mr r11,view
    PPC_STORE_U32(d + co::description::Word(3), U32(ctx.r11));                // stw r11,140(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + tk::kRaceWord4);                    // lwz r11,4(r30)
    PPC_STORE_U32(d + co::description::Word(4), U32(ctx.r11));                // stw r11,144(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + tk::kRaceKind);                     // lwz r11,28(r30)
    PPC_STORE_U32(d + co::description::Word(5), U32(ctx.r11));                // stw r11,148(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + tk::kRaceWord32);                   // lwz r11,32(r30)
    PPC_STORE_U32(d + co::description::Word(6), U32(ctx.r11));                // stw r11,152(r1)
    ctx.r5 = kDescriptionWords;                                               // li r5,7
    ctx.r4 = d;                                                               // addi r4,r1,128
    ctx.r3 = object;                                                          // mr r3,object
    guest_frames::CallSlot(ctx, base, co::kSlotInit, site);                   // lwz/lwz/mtctr/bctrl: Init
}

// qel-fix: the title shares slot 0's texture words whether or not its
// package has loaded; a set-up before the completion handed every child
// the words of an empty table. While the archive holds the package's read
// and +112 is 0 (read with acquire), the set-up waits, a bounded time.
void AwaitTextures(PPCContext& ctx, uint8_t* base, uint32_t object) {
    const uint32_t loaded = object + co::kTexturesLoaded;
    for (uint32_t poll = 0; poll < tk::kTextureWaitPolls; ++poll) {
        if (guest_publish::ReadPublished(base, loaded) != 0) return;
        if (!game_data::orphan_reads::ReadOutstandingFor(ctx, base, object, sites::kSetUpRelease)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (guest_publish::ReadPublished(base, loaded) != 0) return;
    base::Log(base::LogLevel::kError,
              "RaceOverlays: the overlay textures of the object at 0x{:08X} have not loaded after {} ms; "
              "the set-up goes on without them",
              object, tk::kTextureWaitPolls);
}

}  // namespace

// sub_8215E2E0 RaceOverlays::SetUp(r3 record). r31 the record, r30 the race
// data, r29 split, r28 the viewports table, r27 k, r26 slot 1's object, r25
// slot 0's object, r24 the slot word of k.
PPC_FUNC_IMPL(__imp__sub_8215E2E0) {
    guest_frames::Open(ctx, base, frames::kSetUp, frames::kSetUpSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_8215E160, sites::kSetUpRelease);                     // bl RaceOverlays::ReleaseSlots
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r31) + tk::Slot(0));                       // lwz r25,0(r31)
    if (U32(ctx.r25) != 0) AwaitTextures(ctx, base, U32(ctx.r25));
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8215E000, sites::kSetUpShare);                       // bl RaceOverlays::ShareTextures
    ctx.r3 = At(ctx, frames::kSetUpW);                                        // addi r3,r1,80
    Call(ctx, base, &sub_82126860, sites::kSetUpClearW);                      // bl ViewDesc::Clear
    ctx.r3 = At(ctx, frames::kSetUpP0);                                       // addi r3,r1,96
    Call(ctx, base, &sub_82126860, sites::kSetUpClearP0);                     // bl ViewDesc::Clear
    ctx.r3 = At(ctx, frames::kSetUpP1);                                       // addi r3,r1,112
    Call(ctx, base, &sub_82126860, sites::kSetUpClearP1);                     // bl ViewDesc::Clear
    VehicleIntoW(ctx, base, 0, sites::kSetUpVehicle0);
    ModelIntoW(ctx, base, 0, sites::kSetUpModel0);
    ctx.r28 = LoadGlobal(ctx, base, co::kViewportsWord);                // lwz r28,11496(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + 0);                                 // lwz r11,0(r28)
    PPC_STORE_U32(At(ctx, frames::kSetUpW) + 8, U32(ctx.r11));                // stw r11,88(r1)
    CopyW(ctx, base, frames::kSetUpP0);
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r31) + tk::Slot(0));                       // lwz r25,0(r31)
    // qel-fix: the title makes and binds slot 0's view 0 without testing
    // the slot; an empty slot 0 is skipped (one line), as in every loop.
    const bool has0 = U32(ctx.r25) != 0;
    if (has0) {
        MakeAndBind(ctx, base, U32(ctx.r25), 0, frames::kSetUpW, sites::kSetUpMake0);
    } else {
        base::Log(base::LogLevel::kError, "RaceOverlays: slot 0 holds no car overlays object; its set-up is skipped");
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + 8);                                 // lwz r11,8(r28)
    ctx.r29 = U32(ctx.r11) != 0 ? 1 : 0;                                      // cntlzw/rlwinm/xori: split
    ctx.r30 = LoadGlobal(ctx, base, tk::kRaceDataWord);                       // lwz r30,23340(r11)
    ctx.r11 = Addis(ctx.r30, tk::kRaceCarCount);                              // addis r11,r30,6
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(tk::kRaceCarCount));            // lwz r11,-27120(r11)
    const bool two = U32(ctx.r11) >= 2;                                       // cmplwi r11,2; blt
    if (two) {
        if (U32(ctx.r29) != 0) {                                              // cmplwi r29,0; beq
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + 4);                         // lwz r11,4(r28)
            PPC_STORE_U32(At(ctx, frames::kSetUpW) + 8, U32(ctx.r11));        // stw r11,88(r1)
            ModelIntoW(ctx, base, 1, sites::kSetUpModel1);
        } else {
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U32(At(ctx, frames::kSetUpW) + 4, U32(ctx.r11));        // stw r11,84(r1)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + 0);                         // lwz r11,0(r28)
            PPC_STORE_U32(At(ctx, frames::kSetUpW) + 8, U32(ctx.r11));        // stw r11,88(r1)
        }
        ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + tk::Slot(1));                   // lwz r26,4(r31)
        if (U32(ctx.r26) != 0) {                                              // cmplwi r26,0; beq
            VehicleIntoW(ctx, base, 1, sites::kSetUpVehicle1);
            CopyW(ctx, base, frames::kSetUpP1);
            const uint32_t pair = sites::kSetUpPair;
            MakeAndBind(ctx, base, U32(ctx.r26), 1, frames::kSetUpW, pair);
            // qel-fix: slot 0's view 1 only when slot 0 holds an object.
            if (has0) MakeAndBind(ctx, base, U32(ctx.r25), 1, frames::kSetUpP1, pair + sites::kSetUpPairStep);
            MakeAndBind(ctx, base, U32(ctx.r26), 0, frames::kSetUpP0, pair + 2 * sites::kSetUpPairStep);
        } else {
            // qel-fix: with slot 1 empty P1 describes no car (its viewport a
            // stack word); the other cars get no view 1.
            base::Log(base::LogLevel::kError,
                      "RaceOverlays: slot 1 holds no car overlays object; the other cars get no view 1");
        }
        ctx.r27 = 2;                                                          // li r27,2
        ctx.r24 = U32(ctx.r31 + tk::Slot(2));                                 // addi r24,r31,8
        do {
            const uint32_t object = PPC_LOAD_U32(U32(ctx.r24));               // lwz r11,0(r24)
            if (object != 0) {                                                // cmplwi r11,0; beq
                VehicleIntoW(ctx, base, U32(ctx.r27), sites::kSetUpVehicleK);
                ctx.r11 = 0;                                                  // li r11,0
                PPC_STORE_U32(At(ctx, frames::kSetUpW) + 4, U32(ctx.r11));    // stw r11,84(r1)
                SlotOfK(ctx, base, sites::kSetUpSlotOfK);
                const uint32_t own = U32(ctx.r3);
                const uint32_t triple = sites::kSetUpTriple;
                MakeAndBind(ctx, base, object, own, frames::kSetUpW, triple);
                MakeAndBind(ctx, base, object, 0, frames::kSetUpP0, triple + sites::kSetUpPairStep);
                if (U32(ctx.r26) != 0)
                    MakeAndBind(ctx, base, object, 1, frames::kSetUpP1, triple + 2 * sites::kSetUpPairStep);
            }
            ctx.r27 = U32(ctx.r27 + 1);                                       // addi r27,r27,1
            ctx.r24 = U32(ctx.r24 + 4);                                       // addi r24,r24,4
        } while (U32(ctx.r27) < tk::kSlots);                                  // cmplwi r27,25; blt

        // The other cars' objects set up.
        const bool split = U32(ctx.r29) != 0;
        ctx.r27 = split ? 2 : 1;                                              // li r27,2 (or 1)
        if (split) {
            // qel-fix: slot 1's object only when there is one.
            if (U32(ctx.r26) != 0) InitObject(ctx, base, U32(ctx.r26), 3, 3, 1, sites::kSetUpInitSplit1);
        }
        ctx.r24 = U32(ctx.r31 + tk::Slot(U32(ctx.r27)));                      // addi r24,r31,4k
        do {
            const uint32_t object = PPC_LOAD_U32(U32(ctx.r24));               // lwz r11,0(r24)
            if (object != 0) {                                                // cmplwi r11,0; beq
                SlotOfK(ctx, base, sites::kSetUpSlotOfInit);
                InitObject(ctx, base, object, split ? 3 : 0, split ? 3 : 2, U32(ctx.r3), sites::kSetUpInit);
            }
            ctx.r27 = U32(ctx.r27 + 1);                                       // addi r27,r27,1
            ctx.r24 = U32(ctx.r24 + 4);                                       // addi r24,r24,4
        } while (U32(ctx.r27) < tk::kSlots);                                  // cmplwi r27,25; blt
    }
    if (has0) {
        const uint32_t w0 = (two && U32(ctx.r29) != 0) ? 2 : 0;
        InitObject(ctx, base, U32(ctx.r25), w0, 2, 0, sites::kSetUpInit0);
    }
    guest_frames::Close(ctx, base, frames::kSetUp, frames::kSetUpSaved);
}
