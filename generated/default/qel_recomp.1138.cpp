// Translated functions: the car overlays object's model binding (the scene's
// claimed models of kinds 2, 1 and 3 gathered into a list of candidates, the
// first whose matrix equals the car's body matrix bound to the own view, the
// first kind-2 model when none does) and its reset (every child's reset, the
// step state zeroed, the recorded mode 6 and the third position at the
// origin).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
#include <cstdint>

#include "car_overlays_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"
#include "records/overlay_views.h"
#include "title_word_loads.h"
#include "word_runs.h"

namespace co = car_overlays;
namespace tk = car_overlays::tick;
namespace frames = car_overlays::tick::frames;
namespace sites = car_overlays::tick::sites;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

static_assert(co::fn::kReset == 0x82123880u && tk::fn::kFindModel == 0x820C5D70u);
static_assert(co::kCandidateKinds[0] == 2 && co::kCandidateKinds[1] == 1 && co::kCandidateKinds[2] == 3);

constexpr uint32_t kModel = 8;  // the view's model word
constexpr uint32_t kFirstKind = 2;

// r3 := ScenePools::FindModel(the scene, kind, n) from `site`.
void FindModel(PPCContext& ctx, uint8_t* base, uint32_t kind, uint64_t n, uint32_t site) {
    ctx.r5 = U32(n);                                                          // mr r5,r28 (li r5,0)
    ctx.r4 = kind;                                                            // li r4,kind
    ctx.r3 = LoadWord(ctx, base, co::kSceneWord);                             // lis r11,-32148; lwz r3,11844(r11)
    Call(ctx, base, &sub_820C5D70, site);                                     // bl ScenePools::FindModel
}

// Whether the 64 bytes at the candidate r11's +4304 equal the body matrix in
// the frame: lbz r9,4304(r10); lbz r8,80(r7); cmplw; bne; bdnz.
bool MatrixEquals(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = U32(ctx.r11);                                                   // mr r10,r11
    ctx.r7 = U32(ctx.r1);                                                     // mr r7,r1
    ctx.ctr = co::kMatrixBytes;                                               // li r9,64; mtctr r9
    do {
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r10) + co::kModelMatrix);                // lbz r9,4304(r10)
        ctx.r8 = PPC_LOAD_U8(U32(ctx.r7) + frames::kBindMatrix);              // lbz r8,80(r7)
        if (U32(ctx.r9) != U32(ctx.r8)) return false;                         // cmplw cr6,r9,r8; bne cr6
        ctx.r10 = U32(ctx.r10 + 1);                                           // addi r10,r10,1
        ctx.r7 = U32(ctx.r7 + 1);                                             // addi r7,r7,1
        ctx.ctr = U32(ctx.ctr - 1);                                           // bdnz
    } while (U32(ctx.ctr) != 0);
    return true;
}

}  // namespace

// sub_821253F0 CarOverlays::BindModel(r3 this): the candidates in the
// frame's list at +144 (50 words, zero at first), compared in list order
// with the body matrix at +80; the model found, or the first kind-2 model,
// stored in the own view's +8; then slot 3 of this. r31 this, r30 the view,
// r29 the list cursor, r28 n, r27 the candidates appended, r26 the kind.
PPC_FUNC_IMPL(__imp__sub_821253F0) {
    guest_frames::Open(ctx, base, frames::kBind, frames::kBindSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView);                       // lwz r4,128(r31)
    Call(ctx, base, &sub_82126550, sites::kBindView);                         // bl CarOverlays::View
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r1 + frames::kBindMatrix);                               // addi r3,r1,80
    Call(ctx, base, &sub_82126FF0, sites::kBindBodyMatrix);                   // bl OverlayView::BodyMatrixCopy

    word_runs::ZeroRun(ctx, base, U32(ctx.r1 + frames::kBindList), co::kCandidateWords);  // addi r10,r1,144; li r9,50

    ctx.r29 = U32(ctx.r1 + frames::kBindList);                                // addi r29,r1,144
    ctx.r27 = 0;                                                              // li r27,0
    bool full = false;
    for (uint32_t k = 0; k < co::kCandidateKinds.size() && !full; ++k) {
        ctx.r26 = co::kCandidateKinds[k];                                     // li r26,kind
        ctx.r28 = 0;                                                          // li r28,0
        for (;;) {
            FindModel(ctx, base, U32(ctx.r26), ctx.r28, sites::kBindFind[k]);
            if (U32(ctx.r3) == 0) break;                                      // cmplwi cr6,r3,0; beq cr6
            // qel-fix: the list holds 50 words with its terminating zero; the
            // title appended every claimed model of the three kinds, and past
            // 49 it wrote over the frame's saved registers. It stops at 49,
            // with one error line.
            if (U32(ctx.r27) == tk::kMostCandidates) {
                race_overlays::ReportCandidatesFull(U32(ctx.r31), tk::kMostCandidates);
                full = true;
                break;
            }
            PPC_STORE_U32(U32(ctx.r29), U32(ctx.r3));                         // stw r3,0(r29)
            ctx.r29 = U32(ctx.r29 + 4);                                       // addi r29,r29,4
            ctx.r27 = U32(ctx.r27 + 1);                                       // addi r27,r27,1
            ctx.r28 = U32(ctx.r28 + 1);                                       // addi r28,r28,1
        }
    }

    ctx.r29 = U32(ctx.r1 + frames::kBindList);                                // addi r29,r1,144
    ctx.r28 = 0;                                                              // li r28,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));                                 // lwz r11,0(r29)
        if (U32(ctx.r11) == 0) break;                                         // cmplwi cr6,r11,0; beq cr6
        if (MatrixEquals(ctx, base)) {
            ctx.r28 = U32(ctx.r11);                                           // mr r28,r11
            break;
        }
        ctx.r29 = U32(ctx.r29 + 4);                                           // addi r29,r29,4
    }
    if (U32(ctx.r28) == 0) {                                                  // cmplwi cr6,r28,0; bne cr6
        FindModel(ctx, base, kFirstKind, 0, sites::kBindFallback);
        ctx.r28 = U32(ctx.r3);                                                // mr r28,r3
    }
    PPC_STORE_U32(U32(ctx.r30) + kModel, U32(ctx.r28));                       // stw r28,8(r30)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::CallSlot(ctx, base, co::kSlotReset, sites::kBindReset);     // lwz; lwz r11,12(r11); bctrl
    guest_frames::Close(ctx, base, frames::kBind, frames::kBindSaved);
}

// sub_82123880 CarOverlays::Reset(r3 this): slot 3. Every child's slot 3;
// the 72 words from +432 zero; +788 6; the third position (ZERO, ZERO, ZERO,
// ONE). r31 this, r30 the index.
PPC_FUNC_IMPL(__imp__sub_82123880) {
    guest_frames::Open(ctx, base, frames::kReset, frames::kResetSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    car_overlays_steps::CallEveryChild(ctx, base, co::kSlotReset, sites::kResetChildren);

    word_runs::ZeroRun(ctx, base, U32(ctx.r31 + co::kStepState), co::kStepStateWords);  // addi r10,r31,432; li r9,72
    ctx.r10 = co::kInitialRecordedMode;                                       // li r10,6
    PPC_STORE_U32(U32(ctx.r31) + co::kRecordedMode, U32(ctx.r10));            // stw r10,788(r31)
    title_word_loads::StoreOriginPoint(ctx, base, U32(ctx.r31) + co::kThirdPosition, overlay_views::kZeroWord,
                                       overlay_views::kOneWord);              // lfs f0; stfs x3 768(r31); lfs f13; stfs
    guest_frames::Close(ctx, base, frames::kReset, frames::kResetSaved);
}
