// Translated function: the minimap, the scenery draw's last step. For the
// minimap view it draws the course area model's list 1 (in race mode 1 as
// many models as the race's option flags say), a placement marker at the
// first placement of each group of every shown placement item, and one
// marker per racer: the players' cars placed by their vehicles, the others
// by their route points and coloured by their marker index. The racer
// markers gather in five batches on the stack, batch (phase + index) mod 5,
// which the blink clock rotates; the clock moves on once per call.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it (records/minimap.h).
#include <cstdint>

#include "course_model_walk.h"
#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/minimap.h"
#include "records/scenery_markers.h"
#include "title_word_loads.h"

namespace sm = scenery_markers;
namespace mb = scenery_markers::batch;
namespace mm = minimap;
namespace fr = minimap::frames;
namespace sites = minimap::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Batch(PPCContext& ctx, uint32_t b) { return U32(ctx.r1 + fr::kStepBatches + mb::kSize * b); }

// (C_A, ONE, C_A) at the scale vector, then Matrix::Scale into the scaled
// local.
void ScaleMarker(PPCContext& ctx, uint8_t* base, uint32_t site) {
    const uint32_t scale = U32(ctx.r1 + fr::kStepScale);
    ctx.f0 = LoadK(ctx, base, sm::words::kMarkerScale);                 // lfs f0,10764(r11)
    Stfs(base, scale + 0, ctx.f0);                                      // stfs f0,240(r1)
    Stfs(base, scale + 8, ctx.f0);                                      // stfs f0,248(r1)
    ctx.f0 = LoadK(ctx, base, sm::words::kOne);                         // lfs f0,2608(r11)
    Stfs(base, scale + 4, ctx.f0);                                      // stfs f0,244(r1)
    ctx.r4 = scale;                                                     // addi r4,r1,240
    ctx.r3 = U32(ctx.r1 + fr::kStepScaled);                             // addi r3,r1,304
    Call(ctx, base, &sub_820F2EF8, site);                               // bl Matrix::Scale
}

// out := the rows' w set, then Matrix::RotateY(out, from, angle).
void TurnY(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t from, uint32_t angle, uint32_t site) {
    matrix_product_steps::SetRowsW(ctx, base, out);
    ctx.r5 = angle;                                                     // addi r5,... (the angle)
    ctx.r4 = from;                                                      // addi r4,r1,304
    ctx.r3 = out;                                                       // addi r3,r1,368
    Call(ctx, base, &sub_820A67F8, site);                               // bl Matrix::RotateY
}

// out := the rows' w set, then Matrix::MultiplyTranslation(out, from, by).
void Move(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t from, uint32_t by, uint32_t site) {
    matrix_product_steps::SetRowsW(ctx, base, out);
    ctx.r5 = by;                                                        // addi r5,r1,by
    ctx.r4 = from;                                                      // addi r4,r1,from
    ctx.r3 = out;                                                       // addi r3,r1,496
    Call(ctx, base, &sub_820B0D68, site);                               // bl Matrix::MultiplyTranslation
}

// The number of list-1 models to draw: the list's count, or in race mode 1
// the option flags' count, never more than the list holds.
uint32_t ModelCount(PPCContext& ctx, uint8_t* base, uint32_t list) {
    ctx.r26 = course_model_walk::Count(base, list);                     // lwz r26,0(r27)
    ctx.r11 = LoadWord(ctx, base, sm::race::kDataWord);                 // lwz r11,23340(r11)
    if (U32(ctx.r11) == 0) return U32(ctx.r26);                         // cmplwi r11,0; beq the models
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + sm::race::kRaceMode);              // addis r10,r11,10; lwz r10,15088(r10)
    if (U32(ctx.r10) != mm::race::kPlainMode) return U32(ctx.r26);      // cmpwi r10,1; bne the models
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + sm::race::kOptionFlags);           // lwz r10,20(r11)
    uint32_t g = 1;                                                     // li r9,1
    if ((U32(ctx.r10) & mm::race::kFourModels) != 0) {                  // rlwinm. r9,r10,0,26,26; beq
        g = 4;                                                          // li r9,4
    } else if ((U32(ctx.r10) & mm::race::kThreeModelsA) != 0 && (U32(ctx.r10) & mm::race::kThreeModelsB) != 0) {
        g = 3;                                                          // li r9,3
    } else if ((U32(ctx.r10) & mm::race::kTwoModels) != 0) {            // rlwinm. r9,r10,0,27,27; beq
        g = 2;                                                          // li r9,2
    }
    // qel-fix: the flags' count may exceed the models the list holds; only
    // those are drawn (the title walked on past the list's last node).
    return g < U32(ctx.r26) ? g : U32(ctx.r26);
}

// m for a player's car (flag 0x04, `with_word` false) or another car (flag
// 0x08, true) in race mode 6: 1 when the current stage's type is not 1 and
// the stage word is 0 (players) or non-zero (others), else 0.
uint32_t CarIndex(PPCContext& ctx, uint8_t* base, bool with_word, uint32_t site) {
    ctx.r11 = LoadWord(ctx, base, sm::race::kDataWord);                 // lwz r11,23340(r11)
    // qel-fix: without race data there is no race mode to test; the title
    // read the mode at address 670448.
    if (U32(ctx.r11) == 0) return 0;                                    // cmplwi r11,0; beq
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + sm::race::kRaceMode);              // lwz r10,... (670448)
    if (U32(ctx.r10) != mm::race::kOnlineMode) return 0;                // cmpwi r10,6; bne
    ctx.r5 = mm::race::kCurrentStage;                                   // li r5,-1
    ctx.r4 = U32(ctx.r11 + sm::race::kStages);                          // addis r4,r11,6; addi r4,r4,-1760
    ctx.r3 = U32(ctx.r1 + fr::kStepStage);                              // addi r3,r1,560
    Call(ctx, base, &sub_820FFD88, site);                               // bl Stages::Copy
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + fr::kStepStage);                    // lwz r10,560(r1)
    if (U32(ctx.r10) == mm::race::kSprintStage) return 0;               // cmpwi r10,1; beq
    ctx.r9 = LoadWord(ctx, base, sm::words::kStageWord);                // lwz r9,30756(r11)
    return (U32(ctx.r9) != 0) == with_word ? 1 : 0;                     // cmpwi r9,0; bne / beq
}

// The segment record of route segment `segment`, or 0 when the route does
// not hold it.
uint32_t Segment(PPCContext& ctx, uint8_t* base, uint32_t segment) {
    ctx.r10 = LoadWord(ctx, base, sm::route::kRouteWord);               // lwz r10,23312(r11)
    // qel-fix: a missing route or a segment past the route's count names no
    // segment record; the title read the segment table at any index.
    if (U32(ctx.r10) == 0) return 0;
    ctx.r9 = PPC_LOAD_U32(ctx.r10 + sm::route::kSegmentCount);
    if (S32(ctx.r9) <= 0 || segment >= U32(ctx.r9)) return 0;
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + sm::route::kSegments);             // lwz r10,12(r10)
    ctx.r9 = U32(segment << 2);                                         // rlwinm r9,r8,2,0,29
    return PPC_LOAD_U32(U32(ctx.r10 + ctx.r9));                         // lwzx r9,r9,r10
}

// The racer marker matrix of a racer without a vehicle, from its route
// point: false when the racer's route position is not on the route.
bool RouteMarker(PPCContext& ctx, uint8_t* base) {
    ctx.r8 = PPC_LOAD_U16(ctx.r31 + sm::entry::kSegment);               // lhz r8,8(r31)
    ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r31 + sm::entry::kPoint));       // lha r7,10(r31)
    const uint32_t segment = Segment(ctx, base, U32(ctx.r8));
    // qel-fix: a point outside the segment's points gives no marker; the
    // title read the point's floats at any index.
    if (segment == 0 || S32(ctx.r7) < 0) return false;
    ctx.r6 = SignHalf(PPC_LOAD_U16(segment + sm::route::kPointCount));
    if (S32(ctx.r7) >= S32(ctx.r6)) return false;
    ctx.r20 = U32(segment + U32(Mulli(ctx.r7, sm::route::kPointSize)) + sm::route::kPoints);  // mulli; add; addi r20
    ScaleMarker(ctx, base, sites::kRouteScale);
    ctx.f1 = Lfs(base, U32(ctx.r20 + sm::route::kDirectionY));          // lfs f1,44(r20)
    ctx.f2 = Lfs(base, U32(ctx.r20 + sm::route::kDirectionX));          // lfs f2,48(r20)
    Call(ctx, base, &sub_825A8770, sites::kRouteAtan2);                 // bl atan2
    ctx.f0 = Frsp(ctx.f1);                                              // frsp f0,f1
    Stfs(base, U32(ctx.r1 + fr::kStepAngle), ctx.f0);                   // stfs f0,272(r1)
    TurnY(ctx, base, U32(ctx.r1 + fr::kStepTurned), U32(ctx.r1 + fr::kStepScaled), U32(ctx.r1 + fr::kStepAngle),
          sites::kRouteTurn);
    const uint32_t move = U32(ctx.r1 + fr::kStepMove);
    ctx.f0 = Lfs(base, U32(ctx.r20 + sm::route::kPointX));              // lfs f0,0(r20)
    Stfs(base, move + 0, ctx.f0);                                       // stfs f0,288(r1)
    ctx.f0 = LoadK(ctx, base, sm::words::kZero);                        // lfs f0,2612(r11)
    Stfs(base, move + 4, ctx.f0);                                       // stfs f0,292(r1)
    ctx.f0 = Lfs(base, U32(ctx.r20 + sm::route::kPointZ));              // lfs f0,8(r20)
    Stfs(base, move + 8, ctx.f0);                                       // stfs f0,296(r1)
    Move(ctx, base, U32(ctx.r1 + fr::kStepMarker), U32(ctx.r1 + fr::kStepTurned), move, sites::kRouteMove);
    return true;
}

// The racer marker matrix of a racer with vehicle r29.
void CarMarker(PPCContext& ctx, uint8_t* base) {
    ScaleMarker(ctx, base, sites::kCarScale);
    TurnY(ctx, base, U32(ctx.r1 + fr::kStepTurned), U32(ctx.r1 + fr::kStepScaled), sm::words::kCarTurn,
          sites::kCarTurn);
    ctx.r5 = 64;                                                        // li r5,64
    ctx.r4 = U32(ctx.r29 + mm::race::kVehicleMatrix);                   // addi r4,r29,3312
    ctx.r3 = U32(ctx.r1 + fr::kStepVehicle);                            // addi r3,r1,432
    Call(ctx, base, &sub_825A7410, sites::kCarCopy);                    // bl memcpy
    ctx.f0 = LoadK(ctx, base, sm::words::kZero);                        // lfs f0,2612(r11)
    Stfs(base, U32(ctx.r1 + fr::kStepVehicle + 52), ctx.f0);            // stfs f0,484(r1)
    matrix_product_steps::Product(ctx, base, U32(ctx.r1 + fr::kStepMarker), U32(ctx.r1 + fr::kStepTurned),
                                  U32(ctx.r1 + fr::kStepVehicle), sites::kCarProduct);
}

// The racer markers into the batches (r22 the race object, r23 the
// reference kind, r24 the racer, r25 the count, r31 the entry).
void RacerMarkers(PPCContext& ctx, uint8_t* base) {
    ctx.r22 = LoadWord(ctx, base, sm::racers::kObjectWord);             // lwz r22,-32012(r11)
    // qel-fix: without a race object there are no racers to mark.
    if (U32(ctx.r22) == 0) return;
    ctx.r4 = 1;                                                         // li r4,1
    ctx.r3 = ctx.r22;                                                   // mr r3,r22
    Call(ctx, base, &sub_82170608, sites::kFindReference);              // bl Race::FindFlaggedRacer
    ctx.r23 = mm::race::kNoReferenceKind;                               // li r23,-1
    // qel-fix: with no racer flagged 0x04 there is no reference racer; the
    // reference kind -1 matches no section, so only markers of index 1
    // remain. The title read the entry at guest 0.
    if (U32(ctx.r3) != 0) {
        ctx.r8 = PPC_LOAD_U16(ctx.r3 + sm::entry::kSegment);            // lhz r8,8(r3)
        const uint32_t segment = Segment(ctx, base, U32(ctx.r8));
        if (segment != 0) ctx.r23 = PPC_LOAD_U8(segment + sm::route::kKind);  // lbz r23,3(r9)
    }
    ctx.r25 = PPC_LOAD_U32(ctx.r22 + sm::racers::kCount);               // lwz r25,2368(r22)
    // qel-fix: the count is clamped to the race object's entries; the title
    // walked past the table.
    if (U32(ctx.r25) > sm::racers::kEntryCount) ctx.r25 = sm::racers::kEntryCount;
    for (ctx.r24 = 0; U32(ctx.r24) < U32(ctx.r25); ctx.r24 = U32(ctx.r24 + 1)) {  // addi r24,r24,1; cmpw r24,r25
        ctx.r31 = U32(ctx.r22 + sm::racers::kEntries + sm::entry::kSize * U32(ctx.r24));  // mulli; add; addi r31
        ctx.r30 = 0;                                                    // li r30,0 (m)
        ctx.r29 = 0;                                                    // li r29,0 (v)
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + sm::entry::kFlags);            // lwz r11,0(r31)
        if ((U32(ctx.r11) & sm::entry::kReference) != 0) {              // rlwinm. r10,r11,0,29,29; beq
            ctx.r3 = ctx.r24;                                           // mr r3,r24
            Call(ctx, base, &sub_82170578, sites::kPlayerVehicle);      // bl Race::VehicleOfRacer
            ctx.r29 = U32(ctx.r3);                                      // mr r29,r3
            ctx.r30 = CarIndex(ctx, base, false, sites::kPlayerStage);
        } else if ((U32(ctx.r11) & sm::entry::kOtherCar) != 0) {        // rlwinm. r10,r11,0,28,28; beq
            ctx.r3 = ctx.r24;                                           // mr r3,r24
            Call(ctx, base, &sub_82170578, sites::kOtherVehicle);       // bl Race::VehicleOfRacer
            ctx.r29 = U32(ctx.r3);                                      // mr r29,r3
            ctx.r30 = CarIndex(ctx, base, true, sites::kOtherStage);
        } else {
            if ((U32(ctx.r11) & sm::entry::kMarked) == 0) continue;     // clrlwi. r10,r11,31; beq the next
            if ((U32(ctx.r11) & sm::entry::kNoMarker) != 0) continue;   // rlwinm. r10,r11,0,26,26; bne the next
            ctx.r4 = ctx.r23;                                           // mr r4,r23
            ctx.r3 = ctx.r31;                                           // mr r3,r31
            Call(ctx, base, &sub_820F2D28, sites::kRacerIndex);         // bl SceneryMarker::RacerIndex
            ctx.r30 = U32(ctx.r3);                                      // mr r30,r3
            if (S32(ctx.r30) == -1) continue;                           // cmpwi r30,-1; beq the next
        }
        // The batch: (phase + m) mod 5.
        ctx.r11 = LoadWord(ctx, base, sm::blink::kPhase);               // lwz r11,23208(r11)
        ctx.r11 = U32(ctx.r11 + ctx.r30);                               // add r11,r11,r30
        // qel-fix: the remainder is taken unsigned, so a phase word outside
        // 0 to 5 still names one of the five batches.
        ctx.r10 = U32(ctx.r11) / mb::kCount;                            // li r10,5; divwu r10,r11,r10
        ctx.r10 = U32(Mulli(ctx.r10, mb::kCount));                      // mulli r10,r10,5
        ctx.r28 = U32(ctx.r11 - ctx.r10);                               // subf r28,r10,r11
        ctx.r27 = Batch(ctx, U32(ctx.r28));                             // mulli r27,r28,5488; add r27,r27,r1
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + mb::kOwner);                   // lwz r11,704(r27)
        if (S32(ctx.r11) == -1) {                                       // cmpwi r11,-1; bne the matrix
            PPC_STORE_U32(ctx.r27 + mb::kOwner, U32(ctx.r30));          // stw r30,704(r27)
            // qel-fix: a marker index past the five colours takes none.
            if (U32(ctx.r30) < sm::statics::kColourCount) {
                ctx.r11 = U32(sm::statics::kColours + sm::statics::kColourSize * U32(ctx.r30));  // rlwinm; lis; addi; add
                guest_frames::CopyWords(ctx, base, U32(ctx.r27 + mb::kColour), ctx.r11);
            }
        }
        // The marker matrix.
        if (U32(ctx.r29) != 0) {                                        // cmplwi r29,0; beq the route
            CarMarker(ctx, base);
        } else if (!RouteMarker(ctx, base)) {
            continue;
        }
        ctx.r5 = PPC_LOAD_U16(ctx.r27 + mb::kList + mb::kUsed);         // lhz r5,360(r27)
        if (U32(ctx.r5) >= mb::kNodeCount) continue;                    // cmplwi r5,80; bge the next (dropped)
        ctx.r4 = U32(ctx.r1 + fr::kStepMarker);                         // addi r4,r1,496
        ctx.r3 = U32(ctx.r27 + mb::kList);                              // addi r3,r27,32
        Call(ctx, base, &sub_820F5238, sites::kBatchAdd);               // bl MarkerBatch::Add
    }
}

}  // namespace

// sub_820F5740 Scenery::StepObjects(r3 scenery, r4 view record).
PPC_FUNC_IMPL(__imp__sub_820F5740) {
    guest_frames::Open(ctx, base, fr::kStep, fr::kStepSaved);
    ctx.r21 = U32(ctx.r3);                                              // mr r21,r3
    ctx.r20 = U32(ctx.r4);                                              // mr r20,r4
    ctx.r19 = PPC_LOAD_U32(ctx.r21 + mm::area::kSceneryWord);           // lwz r19,112(r21)
    // 1. Nothing at all with an empty list 1.
    ctx.r11 = PPC_LOAD_U32(ctx.r19 + mm::area::kModels);                // lwz r11,1064(r19)
    if (U32(ctx.r11) == 0) {                                            // cmplwi r11,0; beq the end
        guest_frames::Close(ctx, base, fr::kStep, fr::kStepSaved);
        return;
    }
    // 2. W, V, the group keys and the pass's +16 matrix.
    ctx.r11 = PPC_LOAD_U32(ctx.r20 + mm::view::kPassIndex);             // lwz r11,20(r20)
    ctx.r11 = U32(Mulli(ctx.r11, camera_pass::kRecordSize));            // mulli r11,r11,592
    ctx.r10 = Lis(camera_pass::kPasses);                                // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));                 // addi r10,r10,-21504
    ctx.r18 = U32(ctx.r10 + ctx.r11);                                   // add r18,r10,r11
    matrix_product_steps::StoreIdentity(base, U32(ctx.r1 + fr::kStepW), ctx.r10, ctx.r11);
    ctx.r5 = camera_pass::kMatrixSize;                                  // li r5,64
    ctx.r4 = U32(ctx.r18 + camera_pass::kViewProjection);               // addi r4,r18,144
    ctx.r3 = U32(ctx.r1 + fr::kStepV);                                  // addi r3,r1,144
    Call(ctx, base, &sub_825A7410, sites::kViewCopy);                   // bl memcpy
    ctx.r11 = PPC_LOAD_U32(ctx.r20 + mm::view::kKey0);                  // lwz r11,24(r20)
    ctx.r10 = Lis(mm::globals::kKeyList0);                              // lis r10,-32106
    PPC_STORE_U32(Join(ctx.r10, Low(mm::globals::kKeyList0)), U32(ctx.r11));  // stw r11,-18164(r10)
    ctx.r11 = PPC_LOAD_U32(ctx.r20 + mm::view::kKey1);                  // lwz r11,28(r20)
    PPC_STORE_U32(Join(ctx.r10, Low(mm::globals::kKeyList1)), U32(ctx.r11));  // stw r11,-18176(r10)
    matrix_product_steps::CopyMatrix(ctx, base, mm::globals::kViewMatrix, U32(ctx.r18 + camera_pass::kView),
                                     sites::kPassMatrix);               // Matrix::Copy(0x8265ECA0, pass + 16)
    // 3. The models of list 1, every part.
    const uint32_t colour = U32(ctx.r1 + fr::kStepColour);
    ctx.f0 = LoadK(ctx, base, sm::words::kObjectColourX);               // lfs f0,10260(r11)
    Stfs(base, colour + 0, ctx.f0);                                     // stfs f0,208(r1)
    ctx.f0 = LoadK(ctx, base, sm::words::kObjectColourY);               // lfs f0,26628(r11)
    Stfs(base, colour + 4, ctx.f0);                                     // stfs f0,212(r1)
    ctx.f0 = LoadK(ctx, base, sm::words::kZero);                        // lfs f0,2612(r11)
    Stfs(base, colour + 8, ctx.f0);                                     // stfs f0,216(r1)
    Stfs(base, colour + 12, ctx.f0);                                    // stfs f0,220(r1)
    ctx.r27 = U32(ctx.r19 + mm::area::kModels);                         // addi r27,r19,1064
    ctx.r26 = ModelCount(ctx, base, U32(ctx.r27));
    for (ctx.r25 = 0; U32(ctx.r25) < U32(ctx.r26); ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpw r25,r26
        if (!course_model_walk::ModelAt(ctx, base, U32(ctx.r27), U32(ctx.r25))) break;
        ctx.r24 = U32(ctx.r3);                                          // mr r24,r3
        ctx.r11 = 0;                                                    // li r11,0
        PPC_STORE_U32(ctx.r24 + mm::model::kTextureSource, U32(ctx.r11));  // stw r11,48(r24)
        ctx.r23 = PPC_LOAD_U32(ctx.r24 + mm::model::kPartCount);        // lwz r23,412(r24)
        for (ctx.r22 = 0; S32(ctx.r22) < S32(ctx.r23); ctx.r22 = U32(ctx.r22 + 1)) {  // addi r22,r22,1; cmpw r22,r23
            ctx.r10 = 0;                                                // li r10,0
            ctx.r9 = colour;                                            // addi r9,r1,208
            ctx.r8 = 0;                                                 // li r8,0
            ctx.r7 = 0;                                                 // li r7,0
            ctx.r6 = ctx.r22;                                           // mr r6,r22
            ctx.r5 = U32(ctx.r1 + fr::kStepW);                          // addi r5,r1,80
            ctx.r4 = U32(ctx.r1 + fr::kStepV);                          // addi r4,r1,144
            ctx.r3 = ctx.r24;                                           // mr r3,r24
            Call(ctx, base, &sub_82147D88, sites::kDrawModel);          // bl Scenery::DrawModel
        }
    }
    // 4. The placement markers.
    ctx.r27 = U32(ctx.r19 + mm::area::kPlacements);                     // addi r27,r19,3180
    ctx.r26 = PPC_LOAD_U32(ctx.r27 + mm::area::kPlacementItems);        // lwz r26,620(r27)
    // qel-fix: the list holds 20 block addresses; a larger item count ends
    // the loop at 20.
    if (S32(ctx.r26) < 0) ctx.r26 = 0;
    if (U32(ctx.r26) > mm::area::kPlacementBlocks) ctx.r26 = mm::area::kPlacementBlocks;
    const uint32_t point = U32(ctx.r1 + fr::kStepPoint);
    for (ctx.r25 = 0; U32(ctx.r25) < U32(ctx.r26); ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpw r25,r26
        ctx.r4 = ctx.r25;                                               // mr r4,r25
        ctx.r3 = ctx.r27;                                               // mr r3,r27
        Call(ctx, base, &sub_82147B18, sites::kPlacementShown);         // bl SceneryObjects::PlacementShown
        if (U32(ctx.r3) == 0) continue;                                 // cmpwi r3,0; beq the next
        for (ctx.r24 = 0; U32(ctx.r24) < mm::area::kGroups; ctx.r24 = U32(ctx.r24 + 1)) {  // addi r24,r24,1; cmplwi r24,4
            ctx.r7 = 0;                                                 // li r7,0
            ctx.r6 = ctx.r24;                                           // mr r6,r24
            ctx.r5 = ctx.r25;                                           // mr r5,r25
            ctx.r4 = point;                                             // addi r4,r1,224
            ctx.r3 = ctx.r27;                                           // mr r3,r27
            Call(ctx, base, &sub_82147D18, sites::kPlacementPoint);     // bl SceneryObjects::PlacementPoint
            ctx.f0 = Lfs(base, point + 4);                              // lfs f0,228(r1)
            ctx.f13 = LoadK(ctx, base, sm::words::kHeightLimit);        // lfs f13,26632(r11)
            if (ctx.f0 > ctx.f13) continue;                             // fcmpu cr6,f0,f13; bgt cr6 the next
            ctx.f0 = LoadK(ctx, base, sm::words::kZero);                // lfs f0,2612(r11)
            Stfs(base, point + 4, ctx.f0);                              // stfs f0,228(r1)
            ScaleMarker(ctx, base, sites::kPlacementScale);
            Move(ctx, base, U32(ctx.r1 + fr::kStepMarker), U32(ctx.r1 + fr::kStepScaled), point,
                 sites::kPlacementMove);
            const auto& words = U32(ctx.r24) == mm::colours::kLastGroupIndex ? mm::colours::kLastGroup
                                                                              : mm::colours::kPlacement;
            for (uint32_t c = 0; c < 4; ++c) {
                ctx.r11 = words[c];                                     // li r11,...
                PPC_STORE_U32(ctx.r1 + fr::kStepShapeColour + 4 * c, U32(ctx.r11));  // stw r11,256+4c(r1)
            }
            ctx.r5 = U32(ctx.r1 + fr::kStepMarker);                     // addi r5,r1,496
            ctx.r4 = U32(ctx.r1 + fr::kStepShapeColour);                // addi r4,r1,256
            ctx.r3 = ctx.r18;                                           // mr r3,r18
            Call(ctx, base, &sub_820F4BA8, sites::kPlacementShape);     // bl SceneryMarker::RecordShapeB
        }
    }
    // 5. The marker colour table, on the first call.
    ctx.r11 = LoadWord(ctx, base, sm::statics::kColoursGuard);          // lwz r11,23296(r11)
    if ((U32(ctx.r11) & sm::statics::kGuardBit) == 0) {                 // clrlwi. r10,r11,31; bne the batches
        ctx.r11 = U32(ctx.r11) | sm::statics::kGuardBit;                // ori r11,r11,1
        PPC_STORE_U32(sm::statics::kColoursGuard, U32(ctx.r11));        // stw r11,23296(r10)
        for (uint32_t m = 0; m < sm::statics::kColourCount; ++m) {
            for (uint32_t c = 0; c < 4; ++c) {
                ctx.r11 = mm::colours::kTable[m][c];                    // li r11,...
                PPC_STORE_U32(sm::statics::kColours + sm::statics::kColourSize * m + 4 * c, U32(ctx.r11));  // stw
            }
        }
        ctx.r3 = sm::statics::kColoursCleanUp;                          // lis r3,-32163; addi r3,r3,-20752
        Call(ctx, base, &sub_825A7068, sites::kColoursAtexit);          // bl atexit
    }
    // 6. The five marker batches.
    for (uint32_t b = 0; b < mb::kCount; ++b) {
        ctx.r17 = Batch(ctx, b);                                        // addi r17,r1,704 + 5488 b
        ctx.r6 = sm::fn::kSetWsToOne;                                   // lis r6,-32223; addi r6,r6,-20424
        ctx.r5 = mb::kNodeCount;                                        // li r5,80
        ctx.r4 = mb::kMatrixSize;                                       // li r4,64
        ctx.r3 = U32(ctx.r17 + mb::kList + mb::kMatrices);              // addi r3,r17,368
        Call(ctx, base, &sub_820911A8, sites::kBatchConstruct);         // bl the array constructor
        ctx.r11 = 0xFFFFFFFFu;                                          // li r11,-1
        PPC_STORE_U32(ctx.r17 + mb::kOwner, U32(ctx.r11));              // stw r11,0(r17)
        for (uint32_t c = 0; c < 4; ++c) {
            ctx.r11 = mm::colours::kUnclaimed[c];                       // li r11,0 / li r11,1
            PPC_STORE_U32(ctx.r17 + mb::kColour + 4 * c, U32(ctx.r11)); // stw r11,16+4c(r17)
        }
        const uint32_t list = U32(ctx.r17 + mb::kList);
        for (uint32_t j = 0; j < mb::kNodeCount; ++j) {                 // mtctr r5; the node loop
            ctx.r11 = j + 1 < mb::kNodeCount ? j + 1 : mb::kEnd;        // addi r11,r10,1
            PPC_STORE_U16(list + mb::Next(j), static_cast<uint16_t>(ctx.r11));  // sth r11,0(r9)
            PPC_STORE_U16(list + mb::Slot(j), static_cast<uint16_t>(j));        // sth r10,2(r9)
        }
        ctx.r11 = 0;                                                    // li r11,0
        PPC_STORE_U16(list + mb::kFreeHead, static_cast<uint16_t>(ctx.r11));  // sth r11,352(r17)
        ctx.r10 = mb::kEnd;                                             // li r10,-1
        PPC_STORE_U16(list + mb::kWord322, static_cast<uint16_t>(ctx.r10));  // sth r10,354(r17)
        PPC_STORE_U16(list + mb::kUsedHead, static_cast<uint16_t>(ctx.r10));  // sth r10,356(r17)
        PPC_STORE_U16(list + mb::kWord326, static_cast<uint16_t>(ctx.r10));  // sth r10,358(r17)
        PPC_STORE_U16(list + mb::kUsed, static_cast<uint16_t>(ctx.r11));     // sth r11,360(r17)
    }
    // 7. The racer markers, while vehicles exist.
    ctx.r11 = LoadWord(ctx, base, sm::words::kVehicleTable);            // lwz r11,11828(r11)
    if (U32(ctx.r11) != 0) RacerMarkers(ctx, base);                     // cmplwi r11,0; beq the record
    // 8. The batches recorded, each in its own colour.
    for (ctx.r28 = 0; U32(ctx.r28) < mb::kCount; ctx.r28 = U32(ctx.r28 + 1)) {  // addi r28,r28,1; cmplwi r28,5
        ctx.r27 = Batch(ctx, U32(ctx.r28));                             // mulli r27,r28,5488; add r27,r27,r1
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + mb::kOwner);                   // lwz r11,704(r27)
        if (S32(ctx.r11) == -1) continue;                               // cmpwi r11,-1; beq the next
        ctx.r26 = PPC_LOAD_U16(ctx.r27 + mb::kList + mb::kUsed);        // lhz r26,360(r27)
        for (ctx.r25 = 0; U32(ctx.r25) < U32(ctx.r26); ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpw r25,r26
            ctx.r5 = ctx.r25;                                           // mr r5,r25
            ctx.r4 = U32(ctx.r27 + mb::kList);                          // addi r4,r27,32
            ctx.r3 = U32(ctx.r1 + fr::kStepRecorded);                   // addi r3,r1,640
            Call(ctx, base, &sub_820F51A8, sites::kMatrixAt);           // bl MarkerBatch::MatrixAt
            ctx.r5 = U32(ctx.r1 + fr::kStepRecorded);                   // addi r5,r1,640
            ctx.r4 = U32(ctx.r27 + mb::kColour);                        // addi r4,r27,16
            ctx.r3 = ctx.r18;                                           // mr r3,r18
            Call(ctx, base, &sub_820F4888, sites::kRecordShape);        // bl SceneryMarker::RecordShapeA
        }
    }
    // 9. The blink clock.
    ctx.r10 = Lis(sm::blink::kCounter);                                 // lis r10,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r10, Low(sm::blink::kCounter)));    // lwz r11,23204(r10)
    ctx.r11 = U32(ctx.r11 + 1);                                         // addi r11,r11,1
    PPC_STORE_U32(Join(ctx.r10, Low(sm::blink::kCounter)), U32(ctx.r11));  // stw r11,23204(r10)
    if (U32(ctx.r11) > sm::blink::kMostCounter) {                       // cmplwi r11,4; ble the batches' end
        ctx.r11 = 0;                                                    // li r11,0
        PPC_STORE_U32(Join(ctx.r10, Low(sm::blink::kCounter)), U32(ctx.r11));  // stw r11,23204(r10)
        ctx.r11 = PPC_LOAD_U32(Join(ctx.r10, Low(sm::blink::kPhase)));  // lwz r11,23208(r10)
        ctx.r11 = U32(ctx.r11 + 1);                                     // addi r11,r11,1
        PPC_STORE_U32(Join(ctx.r10, Low(sm::blink::kPhase)), U32(ctx.r11));  // stw r11,23208(r10)
        if (U32(ctx.r11) > sm::blink::kMostPhase) {                     // cmplwi r11,5; ble
            ctx.r11 = 0;                                                // li r11,0
            PPC_STORE_U32(Join(ctx.r10, Low(sm::blink::kPhase)), U32(ctx.r11));  // stw r11,23208(r10)
        }
    }
    // 10. The batches' matrices destroyed, the last batch first.
    for (uint32_t b = mb::kCount; b-- > 0;) {
        ctx.r6 = sm::fn::kEmptyDestructor;                              // lis r6,-32240; addi r6,r6,25920
        ctx.r5 = mb::kNodeCount;                                        // li r5,80
        ctx.r4 = mb::kMatrixSize;                                       // li r4,64
        ctx.r3 = U32(Batch(ctx, b) + mb::kList + mb::kMatrices);        // addi r3,r1,1072 + 5488 b
        Call(ctx, base, &sub_820900C0, sites::kBatchDestroy);           // bl the array destructor
    }
    guest_frames::Close(ctx, base, fr::kStep, fr::kStepSaved);
}
