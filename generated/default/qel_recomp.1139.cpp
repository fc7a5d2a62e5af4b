// Translated function: the car overlays object's recording pass, which asks
// each child to record itself (its slot 7) for the camera passes of the
// car's view: passes 1 and 2 on a split screen, pass 0 and, in camera modes 1
// and 2, pass 3 otherwise, with the sparks', model sprites' and marker's own
// rules; then the camera mode is kept as the mode of the last pass.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/car_overlays.h).
#include <cstdint>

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
using co::Family;
using title_word_loads::LoadWord;

namespace {

static_assert(co::fn::kRecordSprites == 0x82122958u);

constexpr uint32_t kVehicle = 4;  // the view's vehicle word
constexpr uint32_t kModel = 8;    // the view's model word
constexpr uint32_t kOwnViewA = 0, kOwnViewB = 1;

// The camera pass numbers each call records.
constexpr uint32_t kPass0 = 0, kPass1 = 1, kPass2 = 2, kPass3 = 3;

// Slot 7 of child r29 of `family` for `pass`, from the family's call `call`.
void RecordFor(PPCContext& ctx, uint8_t* base, Family family, uint32_t pass, uint32_t call) {
    ctx.r4 = pass;                                                            // li r4,pass
    car_overlays_steps::CallChildSlot(ctx, base, U32(ctx.r31), co::Child(family, U32(ctx.r29)), co::kSlotRecordPass,
                                      sites::RecordCall(family, call));  // lwz r3; lwz; lwz 28(r11); bctrl
}

// Whether the screen is split: the viewports table's third word.
bool Split(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = LoadWord(ctx, base, co::kViewportsWord);                        // lis r11,-32148; lwz r11,11496(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + tk::kSplitWord);                    // lwz r11,8(r11)
    return U32(ctx.r11) != 0;                                                 // cmplwi cr6,r11,0
}

uint32_t Word(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + offset);                            // lwz r10,offset(r31)
    return U32(ctx.r10);
}

// Split: pass 1 unless the own view is 0, then pass 2 unless it is 1.
void RecordSplitByView(PPCContext& ctx, uint8_t* base, Family family) {
    if (Word(ctx, base, co::kOwnView) != kOwnViewA) RecordFor(ctx, base, family, kPass1, sites::kSplitFirst);
    if (Word(ctx, base, co::kOwnView) != kOwnViewB) RecordFor(ctx, base, family, kPass2, sites::kSplitSecond);
}

// Pass 3 when the camera mode is 1 or 2 (not split).
void RecordPass3(PPCContext& ctx, uint8_t* base, Family family) {
    if (tk::AddsPass3(Word(ctx, base, co::kCameraMode))) RecordFor(ctx, base, family, kPass3, sites::kWholeSecond);
}

// Trails, smoke emitters, light sprites, particle sets B and the marker.
void RecordCommon(PPCContext& ctx, uint8_t* base, Family family) {
    if (Split(ctx, base)) {
        RecordFor(ctx, base, family, kPass1, sites::kSplitFirst);
        RecordFor(ctx, base, family, kPass2, sites::kSplitSecond);
        return;
    }
    RecordFor(ctx, base, family, kPass0, sites::kWholeFirst);
    RecordPass3(ctx, base, family);
}

// The marker and the model sprites of views other than 0 follow the common
// rule when the screen is whole, the view rule when it is split.
void RecordByView(PPCContext& ctx, uint8_t* base, Family family) {
    if (Split(ctx, base)) {
        RecordSplitByView(ctx, base, family);
        return;
    }
    RecordFor(ctx, base, family, kPass0, sites::kWholeFirst);
    RecordPass3(ctx, base, family);
}

// Sparks: pass 0 only while the sparks state is set and the mode is the one
// of the last pass.
void RecordSparks(PPCContext& ctx, uint8_t* base) {
    if (Split(ctx, base)) {
        RecordSplitByView(ctx, base, Family::kSparks);
        return;
    }
    if (Word(ctx, base, co::kSparksState) != 0) {                             // cmplwi; beq
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + co::kRecordedMode);              // lwz r9,788(r31)
        if (U32(ctx.r9) == Word(ctx, base, co::kCameraMode)) {                // lwz r10,784(r31); cmplw; bne
            RecordFor(ctx, base, Family::kSparks, kPass0, sites::kWholeFirst);
        }
    }
    RecordPass3(ctx, base, Family::kSparks);
}

// Model sprites: own view 0 records pass 0 only outside modes 1 and 2.
void RecordModelSprite(PPCContext& ctx, uint8_t* base) {
    if (Split(ctx, base) || Word(ctx, base, co::kOwnView) != kOwnViewA) {
        RecordByView(ctx, base, Family::kModelSprite);
        return;
    }
    if (!tk::AddsPass3(Word(ctx, base, co::kCameraMode))) {
        RecordFor(ctx, base, Family::kModelSprite, kPass0, sites::kWholeFirst);
    }
}

}  // namespace

// sub_82122958 CarOverlays::RecordSprites(r3 this): slot 5. Nothing without
// the own view, its vehicle or its model; else each child's slot 7 for its
// passes, in the children's order, and +788 = +784. r31 this, r30 the view,
// r29 the index within each run.
PPC_FUNC_IMPL(__imp__sub_82122958) {
    guest_frames::Open(ctx, base, frames::kRecord, frames::kRecordSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView);                       // lwz r4,128(r31)
    Call(ctx, base, &sub_82126550, sites::kRecordView);                       // bl CarOverlays::View
    ctx.r30 = U32(ctx.r3);                                                    // mr. r30,r3
    if (U32(ctx.r30) == 0 || PPC_LOAD_U32(U32(ctx.r30) + kVehicle) == 0 ||    // beq; lwz r11,4(r30); cmplwi; beq
        PPC_LOAD_U32(U32(ctx.r30) + kModel) == 0) {                           // lwz r11,8(r30); cmplwi; beq
        guest_frames::Close(ctx, base, frames::kRecord, frames::kRecordSaved);
        return;
    }

    for (ctx.r29 = 0; U32(ctx.r29) < 4; ctx.r29 = U32(ctx.r29 + 1)) {
        RecordCommon(ctx, base, Family::kTrail);
        RecordCommon(ctx, base, Family::kSmoke);
    }
    for (ctx.r29 = 0; U32(ctx.r29) < 4; ctx.r29 = U32(ctx.r29 + 1)) {
        RecordCommon(ctx, base, Family::kLightSprite);
        RecordCommon(ctx, base, Family::kParticlesB);
    }
    for (ctx.r29 = 0; U32(ctx.r29) < co::Info(Family::kSparks).count; ctx.r29 = U32(ctx.r29 + 1)) {
        RecordSparks(ctx, base);
    }
    for (ctx.r29 = 0; U32(ctx.r29) < co::Info(Family::kModelSprite).count; ctx.r29 = U32(ctx.r29 + 1)) {
        RecordModelSprite(ctx, base);
    }
    ctx.r29 = 0;                                                              // li r29,0
    if (Word(ctx, base, co::kMarkerShown) != 0) RecordByView(ctx, base, Family::kMarker);  // lwz r10,816(r31); beq
    for (ctx.r29 = 0; U32(ctx.r29) < co::Info(Family::kParticlesC).count; ctx.r29 = U32(ctx.r29 + 1)) {
        if (!Split(ctx, base)) RecordFor(ctx, base, Family::kParticlesC, kPass0, sites::kWholeFirst);
    }

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kCameraMode);                   // lwz r11,784(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kRecordedMode, U32(ctx.r11));            // stw r11,788(r31)
    guest_frames::Close(ctx, base, frames::kRecord, frames::kRecordSaved);
}
