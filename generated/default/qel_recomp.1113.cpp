// Translated functions: the accessors that read a view's car beyond its
// vehicle words: the racer id found among the race data's 93 car entries,
// the model points (through the vehicle's model-point object or the car
// model), the body's position and world matrix, the model's matrix, and
// the car entry's flags and car kind. The matrix copies store ONE into the
// destination's four w words first and then copy all 64 bytes over them,
// row by row, so that a destination overlapping the source sees the words
// in the title's order.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "title_word_loads.h"

namespace ov = overlay_views;
namespace veh = overlay_views::vehicle;
namespace race = overlay_views::race;
namespace entry = overlay_views::car_entry;
namespace frames = overlay_views::frames;
namespace sites = overlay_views::sites;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {
static_assert(Built(race::kPointer) == race::kPointer);
static_assert(ov::fn::kRigidBodyPosition == 0x820B67D8u && ov::fn::kRigidBodyMatrix == 0x820B6930u);
static_assert(ov::fn::kMemcpy == 0x825A7410u && ov::fn::kPointPosition == 0x820DA988u);
static_assert(ov::fn::kCarKindOfModel == 0x82126D30u);

// ONE into the w words (+12, +28, +44, +60) of the matrix at r31.
void StoreOnes(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = LoadWord(ctx, base, ov::kOneWord);                              // lis r11,-32256; lwz r10,2608(r11)
    for (uint32_t row = 0; row < ov::kRows; ++row)
        PPC_STORE_U32(U32(ctx.r31 + ov::kRowSize * row + ov::kW), U32(ctx.r10));  // stw r10,12+16row(r31)
}

// The 64 bytes at r3 to r31, row by row (four lwz, then four stw).
void CopyMatrix(PPCContext& ctx, uint8_t* base) {
    for (uint32_t row = 0; row < ov::kRows; ++row) {
        const uint32_t at = ov::kRowSize * row;
        guest_frames::CopyWords(ctx, base, U32(ctx.r31 + at), U32(ctx.r3 + at));  // lwz r11..r8,at(r3); stw at(r31)
    }
}

// r11 := V's car entry (lwz r11,4(r3); lwz r11,5712(r11)).
void CarEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kVehicle);                 // lwz r11,4(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + veh::kCarEntry);                    // lwz r11,5712(r11)
}
}  // namespace

// sub_82126AE0 OverlayView::RacerId(r3 view): the racer id (+3912) of the
// race data's car entry whose address is V's entry word, searched from
// entry 0 to 92; -1 (all 64 bits) when none is. A leaf.
PPC_FUNC_IMPL(__imp__sub_82126AE0) {
    ctx.r11 = LoadWord(ctx, base, race::kPointer);                            // lis r11,-32148; lwz r11,23340(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kVehicle);                 // lwz r10,4(r3)
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + veh::kCarEntry);                    // lwz r10,5712(r10)
    ctx.r11 = U32(ctx.r11 + race::kEntries);                                  // addi r11,r11,48
    do {
        if (U32(ctx.r11) == U32(ctx.r10)) {                                   // cmplw r11,r10; beq
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + entry::kRacerId);            // lwz r3,3912(r11)
            return;                                                           // blr
        }
        ctx.r9 = U32(ctx.r9 + 1);                                             // addi r9,r9,1
        ctx.r11 = U32(ctx.r11 + race::kEntrySize);                            // addi r11,r11,3936
    } while (S32(ctx.r9) < static_cast<int32_t>(race::kEntryCount));          // cmpwi r9,93; blt
    ctx.r3 = ~0ull;                                                           // li r3,-1
}

// sub_82126ED0 OverlayView::ModelPoint(r3 out, r4 view, r5 point): with no
// model-point object (V+344 = 0) four ZERO words; otherwise its slot 12
// with the point answers a vector whose x, y, z are copied, w = ONE.
// r3 keeps out. r31 out.
PPC_FUNC_IMPL(__imp__sub_82126ED0) {
    guest_frames::Open(ctx, base, frames::kModelPoint, frames::kModelPointSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + ov::view::kVehicle);                 // lwz r11,4(r4)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + veh::kModelPoints);                  // lwz r3,344(r11)
    if (U32(ctx.r3) == 0) {                                                   // cmplwi r3,0; bne
        ctx.r10 = LoadWord(ctx, base, ov::kZeroWord);                         // lis r11,-32256; lwz r10,2612(r11)
        for (uint32_t k = 0; k < 4; ++k) PPC_STORE_U32(U32(ctx.r31 + 4 * k), U32(ctx.r10));  // stw r10,0..12(r31)
    } else {
        ctx.r4 = U32(ctx.r5);                                                 // mr r4,r5
        guest_frames::CallSlot(ctx, base, veh::kModelPointSlot, sites::kModelPointSlot);  // lwz; lwz r11,48(r11); bctrl
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + 0);                              // lwz r11,0(r3)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + 4);                              // lwz r10,4(r3)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + 8);                               // lwz r9,8(r3)
        PPC_STORE_U32(U32(ctx.r31 + 0), U32(ctx.r11));                        // stw r11,0(r31)
        PPC_STORE_U32(U32(ctx.r31 + 4), U32(ctx.r10));                        // stw r10,4(r31)
        PPC_STORE_U32(U32(ctx.r31 + 8), U32(ctx.r9));                         // stw r9,8(r31)
        ctx.r10 = LoadWord(ctx, base, ov::kOneWord);                          // lis r11,-32256; lwz r10,2608(r11)
        PPC_STORE_U32(U32(ctx.r31 + 12), U32(ctx.r10));                       // stw r10,12(r31)
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kModelPoint, frames::kModelPointSaved);
}

// sub_82126F80 OverlayView::BodyPosition(r3 out, r4 view): the 16 bytes of
// RigidBody::Position of V's body copied to out; r3 keeps out.
PPC_FUNC_IMPL(__imp__sub_82126F80) {
    guest_frames::Open(ctx, base, frames::kCall, frames::kCallSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + ov::view::kVehicle);                 // lwz r11,4(r4)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + veh::kBody);                         // lwz r3,336(r11)
    Call(ctx, base, &sub_820B67D8, sites::kBodyPosition);                     // bl RigidBody::Position
    guest_frames::CopyWords(ctx, base, U32(ctx.r31), U32(ctx.r3));            // lwz r11..r8,0(r3); stw 0(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kCall, frames::kCallSaved);
}

// sub_82126FF0 OverlayView::BodyMatrixCopy(r3 out, r4 view): ONE into out's
// w words, then the 64 bytes of RigidBody::Matrix of V's body; r3 keeps out.
PPC_FUNC_IMPL(__imp__sub_82126FF0) {
    guest_frames::Open(ctx, base, frames::kCall, frames::kCallSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + ov::view::kVehicle);                 // lwz r11,4(r4)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + veh::kBody);                         // lwz r3,336(r11)
    Call(ctx, base, &sub_820B6930, sites::kBodyMatrixCopy);                   // bl RigidBody::Matrix
    StoreOnes(ctx, base);                                                     // lis; lwz; stw x4
    CopyMatrix(ctx, base);                                                    // lwz x4; stw x4, four rows
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kCall, frames::kCallSaved);
}

// sub_821270E8 OverlayView::ModelMatrix(r3 out, r4 view): ONE into out's w
// words, then memcpy(out, M+4304, 64); r3 keeps out.
PPC_FUNC_IMPL(__imp__sub_821270E8) {
    guest_frames::Open(ctx, base, frames::kCall, frames::kCallSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r4) + ov::view::kModel);                    // lwz r9,8(r4)
    StoreOnes(ctx, base);                                                     // lis; lwz; stw x4
    ctx.r5 = ov::kMatrixSize;                                                 // li r5,64
    ctx.r4 = U32(ctx.r9 + ov::car_model::kMatrix);                            // addi r4,r9,4304
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_825A7410, sites::kModelMatrixCopy);                  // bl memcpy
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kCall, frames::kCallSaved);
}

// sub_82127140 OverlayView::PointPosition(r3 out, r4 view, r5 point):
// Model::PointPosition(out, M, point); r3 keeps out.
PPC_FUNC_IMPL(__imp__sub_82127140) {
    guest_frames::Open(ctx, base, frames::kCall, frames::kCallSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r4) + ov::view::kModel);                    // lwz r4,8(r4)
    Call(ctx, base, &sub_820DA988, sites::kPointPosition);                    // bl Model::PointPosition
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kCall, frames::kCallSaved);
}

// sub_82127178 OverlayView::RacerFlags(r3 view): u32 at +3888 of V's car entry.
PPC_FUNC_IMPL(__imp__sub_82127178) {
    CarEntry(ctx, base);                                                      // lwz; lwz
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + entry::kRacerFlags);                 // lwz r3,3888(r11)
}

// sub_82127188 OverlayView::CarKind(r3 view): CarKindOfModel of the model
// number (+12) of V's car entry, a tail branch.
PPC_FUNC_IMPL(__imp__sub_82127188) {
    CarEntry(ctx, base);                                                      // lwz; lwz
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + entry::kModel);                      // lwz r3,12(r11)
    sub_82126D30(ctx, base);                                                  // b CarKindOfModel
}
