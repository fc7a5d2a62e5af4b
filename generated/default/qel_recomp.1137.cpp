// Translated functions: the car overlays object's tick (a car that left its
// view resets the overlays once; a changed matrix, racer or vehicle rebinds
// the car's model; the camera mode copied; the update steps for race kinds 0
// and 3; every child's update) and the update steps in their order.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
#include <cstdint>
#include <iterator>

#include "car_overlays_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "title_word_loads.h"

namespace co = car_overlays;
namespace tk = car_overlays::tick;
namespace frames = car_overlays::tick::frames;
namespace sites = car_overlays::tick::sites;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

static_assert(co::fn::kTick == 0x82126220u && co::fn::kUpdate == 0x82126158u && co::fn::kBindModel == 0x821253F0u);
static_assert(tk::fn::kView == 0x82126550u && tk::fn::kViewportEntry == 0x821264A8u);
static_assert(tk::fn::kBodyMatrixCopy == 0x82126FF0u && tk::fn::kModelMatrix == 0x821270E8u);
static_assert(tk::fn::kRacerId == 0x82126AE0u);
static_assert(tk::kUpdateSteps[0] == 0x82124EE0u && tk::kUpdateSteps[1] == 0x82125B60u);
static_assert(tk::kUpdateSteps[2] == 0x821251C0u && tk::kUpdateSteps[3] == 0x821252D0u);
static_assert(tk::kUpdateSteps[4] == 0x82124728u && tk::kUpdateSteps[5] == 0x82123E48u);
static_assert(tk::kUpdateSteps[6] == 0x82123A80u && tk::kUpdateSteps[7] == 0x82125798u);

constexpr uint32_t kVehicle = 4;  // the view's vehicle word
constexpr uint32_t kModel = 8;    // the view's model word

// The two matrices in the frame compared byte by byte: r3 0 when every byte
// is equal, else 1. lbz r11,80(r10); lbz r9,144(r10); cmplw; bne; addi;
// bdnz.
void CompareMatrices(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = U32(ctx.r1);                                                    // mr r10,r1
    ctx.ctr = co::kMatrixBytes;                                               // li r11,64; mtctr r11
    ctx.r3 = 0;                                                               // li r3,0
    do {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r10) + frames::kTickBody);              // lbz r11,80(r10)
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r10) + frames::kTickModel);              // lbz r9,144(r10)
        if (U32(ctx.r11) != U32(ctx.r9)) {                                    // cmplw cr6,r11,r9; bne cr6
            ctx.r3 = 1;                                                       // li r3,1
            return;
        }
        ctx.r10 = U32(ctx.r10 + 1);                                           // addi r10,r10,1
        ctx.ctr = U32(ctx.ctr - 1);                                           // bdnz
    } while (U32(ctx.ctr) != 0);
}

}  // namespace

// sub_82126220 CarOverlays::Tick(r3 this): slot 4. r31 this, r30 the own
// view, r29 the viewport entry, r28 whether the matrices differ.
PPC_FUNC_IMPL(__imp__sub_82126220) {
    guest_frames::Open(ctx, base, frames::kTick, frames::kTickSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView);                       // lwz r4,128(r31)
    Call(ctx, base, &sub_82126550, sites::kTickView);                         // bl CarOverlays::View
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kViewportEntry);                 // lwz r4,116(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_821264A8, sites::kTickViewportEntry);                // bl CarOverlays::ViewportEntry
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + kVehicle);                          // lwz r11,4(r30)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + co::kBoundVehicle);             // lwz r10,832(r31)
        if (U32(ctx.r10) != 0) {                                              // cmplwi cr6,r10,0; beq cr6
            PPC_STORE_U32(U32(ctx.r31) + co::kBoundVehicle, U32(ctx.r11));    // stw r11,832(r31)
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            guest_frames::CallSlot(ctx, base, co::kSlotReset, sites::kTickLeftReset);  // lwz; lwz r11,12(r11); bctrl
        }
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + kVehicle);                          // lwz r11,4(r30)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        guest_frames::Close(ctx, base, frames::kTick, frames::kTickSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + kModel);                            // lwz r11,8(r30)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        guest_frames::Close(ctx, base, frames::kTick, frames::kTickSaved);
        return;
    }

    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r1 + frames::kTickBody);                                 // addi r3,r1,80
    Call(ctx, base, &sub_82126FF0, sites::kTickBodyMatrix);                   // bl OverlayView::BodyMatrixCopy
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r1 + frames::kTickModel);                                // addi r3,r1,144
    Call(ctx, base, &sub_821270E8, sites::kTickModelMatrix);                  // bl OverlayView::ModelMatrix
    CompareMatrices(ctx, base);
    ctx.r28 = U32(ctx.r3);                                                    // mr r28,r3
    bool rebind = U32(ctx.r28) != 0;                                          // cmplwi cr6,r28,0; bne cr6
    if (!rebind) {
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_82126AE0, sites::kTickRacerCompare);             // bl OverlayView::RacerId
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kBoundRacer);               // lwz r11,836(r31)
        rebind = U32(ctx.r3) != U32(ctx.r11);                                 // cmpw cr6,r3,r11; bne cr6
    }
    if (!rebind) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + kVehicle);                      // lwz r11,4(r30)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + co::kBoundVehicle);             // lwz r10,832(r31)
        rebind = U32(ctx.r11) != U32(ctx.r10);                                // cmplw cr6,r11,r10; beq cr6
    }
    if (rebind) {
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_821253F0, sites::kTickBindModel);                // bl CarOverlays::BindModel
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + kVehicle);                      // lwz r11,4(r30)
        PPC_STORE_U32(U32(ctx.r31) + co::kBoundVehicle, U32(ctx.r11));        // stw r11,832(r31)
    }

    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_82126AE0, sites::kTickRacerStore);                   // bl OverlayView::RacerId
    PPC_STORE_U32(U32(ctx.r31) + co::kBoundRacer, U32(ctx.r3));               // stw r3,836(r31)
    ctx.r10 = LoadWord(ctx, base, co::kViewportsWord);                        // lis r11,-32148; lwz r10,11496(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));                                     // lwz r11,0(r29)
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);                                      // rlwinm r11,r11,2,0,29
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                           // lwzx r11,r11,r10
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + co::kViewportCameraMode);           // lwz r11,1860(r11)
    PPC_STORE_U32(U32(ctx.r31) + co::kCameraMode, U32(ctx.r11));              // stw r11,784(r31)

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kRaceKind);                     // lwz r11,136(r31)
    if (U32(ctx.r11) == tk::kStepKindA || U32(ctx.r11) == tk::kStepKindB) {   // cmplwi 0; beq; cmplwi 3; bne
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82126158, sites::kTickUpdate);                   // bl CarOverlays::Update
    }
    car_overlays_steps::CallEveryChild(ctx, base, co::kSlotUpdate, sites::kTickChildren);
    guest_frames::Close(ctx, base, frames::kTick, frames::kTickSaved);
}

// sub_82126158 CarOverlays::Update(r3 this): the eight update steps, each
// called with this, in their order. r31 this.
PPC_FUNC_IMPL(__imp__sub_82126158) {
    static PPCFunc* const kSteps[] = {&sub_82124EE0, &sub_82125B60, &sub_821251C0, &sub_821252D0,
                                      &sub_82124728, &sub_82123E48, &sub_82123A80, &sub_82125798};
    static_assert(std::size(kSteps) == tk::kUpdateSteps.size());
    guest_frames::Open(ctx, base, frames::kUpdate, frames::kUpdateSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    for (uint32_t k = 0; k < std::size(kSteps); ++k) {
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, kSteps[k], sites::UpdateStep(k));                     // bl the step
    }
    guest_frames::Close(ctx, base, frames::kUpdate, frames::kUpdateSaved);
}
