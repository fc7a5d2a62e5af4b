// Translated function: SceneLights::ForObject, one object's lighting for one
// draw. The object's point is its world matrix's translation; the course
// lights nearest it inside the search cone come from CourseLights::Nearest;
// each light inside the narrower spot cone is flagged, weighted (the first
// three) and given a matrix from its position towards the point; the two
// nearest fill light slots 0 and 1; last the four weights.
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_lights.h"
#include "records/object_lights.h"
#include "scene_vector_steps.h"
#include "title_word_loads.h"

namespace ol = object_lights;
namespace frame = object_lights::frame;
namespace sites = object_lights::sites;
namespace slots = object_lights::slots;
namespace sw = object_lights::scene_words;
namespace words = object_lights::words;
namespace result = course_lights::result;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

static_assert(Built(sw::kSceneGlobal) == sw::kSceneGlobal && Built(sw::kSceneryGlobal) == sw::kSceneryGlobal);
static_assert(Built(slots::kPositions) == slots::kPositions && Built(slots::kWeights) == slots::kWeights);

// f1 := cos(f1) through the runtime's cos (its switch chooses the form),
// back in scalar mode.
void Cos(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    Call(ctx, base, &sub_825A8978, return_address);                      // bl cos
    EnterScalar(ctx);
}

// The four words at `from` to light-slot array `array`'s slot r26.
void ToSlot(PPCContext& ctx, uint8_t* base, uint32_t array, uint64_t from) {
    ctx.r10 = Lis(array);                                                // lis r10,array@ha
    ctx.r10 = U32(ctx.r10 + Low(array));                                 // addi r10,r10,array@l
    ctx.r9 = Rlwinm(ctx.r26, 4, 0, 27);                                  // rlwinm r9,r26,4,0,27
    ctx.r7 = U32(ctx.r10 + ctx.r9);                                      // add r7,r10,r9
    guest_frames::CopyWords(ctx, base, ctx.r7, from);
}

// Light-slot array `array`'s slot r26 := (F.x r, F.y g, F.z b, one) for the
// colour factor F at scene + `factor` and the scaled colour f10 .. f12.
void ColourToSlot(PPCContext& ctx, uint8_t* base, uint32_t array, uint32_t factor) {
    ctx.r10 = Lis(array);                                                // lis r10,array@ha
    ctx.r10 = U32(ctx.r10 + Low(array));                                 // addi r10,r10,array@l
    ctx.r9 = Rlwinm(ctx.r26, 4, 0, 27);                                  // rlwinm r9,r26,4,0,27
    ctx.r7 = U32(ctx.r10 + ctx.r9);                                      // add r7,r10,r9
    ctx.f0 = Lfs(base, ctx.r28 + factor + 0);                            // lfs f0,F+0(r28)
    Stfs(base, ctx.r7 + 0, Fmuls(ctx.f0, ctx.f12));                      // fmuls f0,f0,f12; stfs f0,0(r7)
    ctx.f0 = Lfs(base, ctx.r28 + factor + 4);                            // lfs f0,F+4(r28)
    Stfs(base, ctx.r7 + 4, Fmuls(ctx.f0, ctx.f11));                      // fmuls f0,f0,f11; stfs f0,4(r7)
    ctx.f0 = Lfs(base, ctx.r28 + factor + 8);                            // lfs f0,F+8(r28)
    Stfs(base, ctx.r7 + 8, Fmuls(ctx.f0, ctx.f10));                      // fmuls f0,f0,f10; stfs f0,8(r7)
    ctx.f0 = LoadK(ctx, base, words::kOne);                              // lis r11; lfs f0,2608(r11)
    Stfs(base, ctx.r7 + 12, ctx.f0);                                     // stfs f0,12(r7)
}

}  // namespace

// sub_820C9170 SceneLights::ForObject(r3 ObjectLights, r4 the object's world
// matrix, r5 non-zero for the flags, matrices and weights): the course lights
// nearest the object's point, light slots 0 and 1 from the nearest two.
PPC_FUNC_IMPL(__imp__sub_820C9170) {
    guest_frames::Open(ctx, base, frame::kSize, frame::kSavedGprs, frame::kSavedFprs);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    ctx.r30 = ctx.r4;                                                    // mr r30,r4
    ctx.r29 = ctx.r5;                                                    // mr r29,r5
    // The ten flags cleared; the three spot weights w0, w1, w2 := zero.
    ctx.r11 = 0;                                                         // li r11,0
    for (uint32_t i = 0; i < ol::record::kFlagCount; ++i)
        PPC_STORE_U32(ctx.r31 + ol::record::Flag(i), U32(ctx.r11));      // stw r11,4i(r31)
    ctx.f31 = LoadK(ctx, base, words::kZero);                            // lis r11,-32256; lfs f31,2612(r11)
    ctx.f30 = ctx.f31;                                                   // fmr f30,f31
    ctx.f29 = ctx.f31;                                                   // fmr f29,f31
    ctx.r28 = title_word_loads::LoadWord(ctx, base, sw::kSceneGlobal);   // lis r11,-32148; lwz r28,11844(r11)
    // qel-fix: the title took the scene as present; with none (the front
    // end before its scene, or after its release) it read the light block
    // at address 5248. No scene: the flags cleared, nothing else written.
    if (U32(ctx.r28) == 0) {                                             // cmplwi cr6,r28,0; beq done
        guest_frames::Close(ctx, base, frame::kSize, frame::kSavedGprs, frame::kSavedFprs);
        return;
    }

    // P := (0, 0, 0, 1) transformed by the object's matrix.
    ctx.f0 = LoadK(ctx, base, words::kZero);                             // lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, words::kOne);                             // lfs f13,2608(r11)
    Stfs(base, ctx.r1 + frame::kOrigin + 0, ctx.f0);                     // stfs f0,80(r1)
    Stfs(base, ctx.r1 + frame::kOrigin + 4, ctx.f0);                     // stfs f0,84(r1)
    Stfs(base, ctx.r1 + frame::kOrigin + 8, ctx.f0);                     // stfs f0,88(r1)
    Stfs(base, ctx.r1 + frame::kOrigin + 12, ctx.f13);                   // stfs f13,92(r1)
    ctx.r5 = U32(ctx.r1 + frame::kOrigin);                               // addi r5,r1,80
    ctx.r4 = ctx.r30;                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r1 + frame::kPoint);                                // addi r3,r1,96
    debug::RunDrawStep(base, ol::fn::kVec4Transform,
                       [&] { Call(ctx, base, &sub_820AB560, sites::kTransform); });  // bl Vec4::Transform
    EnterScalar(ctx);
    // N := (0, 1, 0, 0).
    ctx.f0 = LoadK(ctx, base, words::kZero);                             // lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, words::kOne);                             // lfs f13,2608(r11)
    Stfs(base, ctx.r1 + frame::kDirection + 0, ctx.f0);                  // stfs f0,112(r1)
    Stfs(base, ctx.r1 + frame::kDirection + 4, ctx.f13);                 // stfs f13,116(r1)
    Stfs(base, ctx.r1 + frame::kDirection + 8, ctx.f0);                  // stfs f0,120(r1)
    Stfs(base, ctx.r1 + frame::kDirection + 12, ctx.f0);                 // stfs f0,124(r1)

    // K := cos(A x the search angle's factor), the product and the cosine
    // rounded to single.
    ctx.f0 = Lfs(base, ctx.r28 + sw::kSpotAngle);                        // lfs f0,5500(r28)
    ctx.f13 = LoadK(ctx, base, words::kSearchAngle);                     // lis r11,-32256; lfs f13,10812(r11)
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                     // fmuls f1,f0,f13
    Cos(ctx, base, sites::kSearchCos);
    ctx.f3 = Frsp(ctx.f1);                                               // frsp f3,f1

    // n := CourseLights::Nearest(the scenery, ten records in the frame, P,
    // 10, N, R, D2, K).
    ctx.r3 = title_word_loads::LoadWord(ctx, base, sw::kSceneryGlobal);  // lis r11,-32148; lwz r3,21788(r11)
    ctx.r4 = U32(ctx.r1 + frame::kResults);                              // addi r4,r1,144
    ctx.r5 = U32(ctx.r1 + frame::kPoint);                                // addi r5,r1,96
    ctx.r6 = ol::kMostLights;                                            // li r6,10
    ctx.r9 = U32(ctx.r1 + frame::kDirection);                            // addi r9,r1,112
    ctx.f1 = LoadK(ctx, base, words::kMergeRadius);                      // lis r11,-32256; lfs f1,8696(r11)
    ctx.f2 = LoadK(ctx, base, words::kSquaredReach);                     // lis r11,-32256; lfs f2,10260(r11)
    Call(ctx, base, &sub_820F4128, sites::kNearest);                     // bl CourseLights::Nearest
    EnterScalar(ctx);
    ctx.r27 = ctx.r3;                                                    // mr r27,r3

    for (ctx.r26 = 0; U32(ctx.r26) < U32(ctx.r27); ctx.r26 = U32(ctx.r26 + 1)) {  // cmplw cr6,r26,r27; bge weights; addi r26,r26,1
        ctx.r25 = Rlwinm(ctx.r26, 5, 0, 26);                             // rlwinm r25,r26,5,0,26
        ctx.r25 = U32(ctx.r25 + ctx.r1);                                 // add r25,r25,r1
        ctx.r25 = U32(ctx.r25 + frame::kResults);                        // addi r25,r25,144
        // The light's fourth word := one.
        ctx.f0 = LoadK(ctx, base, words::kOne);                          // lis r11,-32256; lfs f0,2608(r11)
        Stfs(base, ctx.r25 + result::kW, ctx.f0);                        // stfs f0,12(r25)
        // dir := the light minus P, normalised as the search normalises.
        EnterVector(ctx);
        PPC_LOAD_V128(ctx.v[0], ctx.r25);                                // lvx v0,0,r25
        ctx.r11 = U32(ctx.r1 + frame::kPoint);                           // addi r11,r1,96
        PPC_LOAD_V128(ctx.v[1], ctx.r11);                                // lvx v1,0,r11
        Vsubfp(ctx.v[2], ctx.v[0], ctx.v[1]);                            // vsubfp v2,v0,v1
        scene_vector_steps::Normalise(ctx.v[3], ctx.v[2]);               // the normaliser's steps
        Vspltw(ctx.v[4], ctx.v[3], 1);                                   // vspltw v4,v3,1
        ctx.r11 = U32(ctx.r1 + frame::kScratch);                         // addi r11,r1,128
        Stvewx(base, ctx.r11, ctx.v[4]);                                 // stvewx v4,0,r11
        EnterScalar(ctx);
        // c := cos(A), rounded to single.
        ctx.f1 = Lfs(base, ctx.r28 + sw::kSpotAngle);                    // lfs f1,5500(r28)
        Cos(ctx, base, sites::kLightCos);
        ctx.f28 = Frsp(ctx.f1);                                          // frsp f28,f1
        if (U32(ctx.r29) != 0) {                                         // cmplwi cr6,r29,0; beq slots
            ctx.r11 = U32(ctx.r1 + frame::kScratch);                     // addi r11,r1,128
            ctx.f0 = Lfs(base, ctx.r11);                                 // lfs f0,0(r11): dir.y
            if (ctx.f0 > ctx.f28) {                                      // fcmpu cr6,f0,f28; ble slots
                ctx.r11 = 1;                                             // li r11,1
                ctx.r10 = Rlwinm(ctx.r26, 2, 0, 29);                     // rlwinm r10,r26,2,0,29
                PPC_STORE_U32(U32(ctx.r31 + ctx.r10), U32(ctx.r11));     // stwx r11,r31,r10
                ctx.f13 = Fsubs(ctx.f0, ctx.f28);                        // fsubs f13,f0,f28
                ctx.f27 = Fsqrts(ctx.f13);                               // fsqrts f27,f13: s
                ctx.f12 = LoadK(ctx, base, words::kOne);                 // lis r11,-32256; lfs f12,2608(r11)
                ctx.f12 = Fsubs(ctx.f12, ctx.f28);                       // fsubs f12,f12,f28
                ctx.f0 = Fdivs(ctx.f27, ctx.f12);                        // fdivs f0,f27,f12: k
                if (U32(ctx.r26) == 0) ctx.f31 = ctx.f0;                 // cmplwi cr6,r26,0; bne; fmr f31,f0
                else if (U32(ctx.r26) == 1) ctx.f30 = ctx.f0;            // cmplwi cr6,r26,1; bne; fmr f30,f0
                else if (U32(ctx.r26) == 2) ctx.f29 = ctx.f0;            // cmplwi cr6,r26,2; bne; fmr f29,f0
                // The light's matrix, from its position towards P.
                ctx.r3 = Rlwinm(ctx.r26, 6, 0, 25);                      // rlwinm r3,r26,6,0,25
                ctx.r3 = U32(ctx.r3 + ctx.r31);                          // add r3,r3,r31
                ctx.r3 = U32(ctx.r3 + ol::record::kMatrices);            // addi r3,r3,48
                ctx.r4 = ctx.r25;                                        // mr r4,r25
                ctx.r5 = U32(ctx.r1 + frame::kPoint);                    // addi r5,r1,96
                ctx.r6 = U32(ctx.r1 + frame::kDirection);                // addi r6,r1,112
                ctx.f1 = LoadK(ctx, base, words::kOne);                  // lis r11,-32256; lfs f1,2608(r11)
                ctx.f2 = ctx.f27;                                        // fmr f2,f27
                Call(ctx, base, &sub_82597FE0, sites::kFromDirection);   // bl Matrix::FromDirection
                EnterScalar(ctx);
            }
        }
        // Light slots 0 and 1, unless the scene's lighting word says not.
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + sw::kLighting);                 // lwz r11,5052(r28)
        if (U32(ctx.r11) != 0 || U32(ctx.r26) >= slots::kFilled) continue;  // cmplwi r11,0; bne; cmplwi r26,2; bge
        ctx.f0 = LoadK(ctx, base, words::kColourScale);                  // lis r11,-32256; lfs f0,8704(r11)
        ctx.f13 = Lfs(base, ctx.r25 + result::kColour + 0);              // lfs f13,16(r25)
        ctx.f12 = Fmuls(ctx.f13, ctx.f0);                                // fmuls f12,f13,f0: r
        ctx.f13 = Lfs(base, ctx.r25 + result::kColour + 4);              // lfs f13,20(r25)
        ctx.f11 = Fmuls(ctx.f13, ctx.f0);                                // fmuls f11,f13,f0: g
        ctx.f13 = Lfs(base, ctx.r25 + result::kColour + 8);              // lfs f13,24(r25)
        ctx.f10 = Fmuls(ctx.f13, ctx.f0);                                // fmuls f10,f13,f0: b
        ToSlot(ctx, base, slots::kPositions, ctx.r25);
        ColourToSlot(ctx, base, slots::kFirstColours, sw::kColourF1);
        ColourToSlot(ctx, base, slots::kSecondColours, sw::kColourF2);
        ToSlot(ctx, base, slots::kDirections, U32(ctx.r1 + frame::kDirection));
        ToSlot(ctx, base, slots::kConesS1, U32(ctx.r28 + sw::kConeS1));
        ToSlot(ctx, base, slots::kVectorsS2, U32(ctx.r28 + sw::kVectorS2));
    }

    // The weights: (I (R - ((w2 + w1) + w0)), I w0, w1 I, w2 I).
    if (U32(ctx.r29) != 0) {                                             // cmplwi cr6,r29,0; beq done
        ctx.f0 = Lfs(base, ctx.r28 + sw::kWeightScale);                  // lfs f0,5520(r28): I
        ctx.f13 = Fadds(ctx.f29, ctx.f30);                               // fadds f13,f29,f30
        ctx.f13 = Fadds(ctx.f13, ctx.f31);                               // fadds f13,f13,f31
        ctx.f12 = LoadK(ctx, base, words::kMergeRadius);                 // lis r11,-32256; lfs f12,8696(r11)
        ctx.f13 = Fsubs(ctx.f12, ctx.f13);                               // fsubs f13,f12,f13
        ctx.r10 = Lis(slots::kWeights);                                  // lis r10,-32154
        ctx.r10 = U32(ctx.r10 + Low(slots::kWeights));                   // addi r10,r10,-4848
        Stfs(base, ctx.r10 + 0, Fmuls(ctx.f0, ctx.f13));                 // fmuls f13,f0,f13; stfs f13,0(r10)
        Stfs(base, ctx.r10 + 4, Fmuls(ctx.f0, ctx.f31));                 // fmuls f12,f0,f31; stfs f12,4(r10)
        Stfs(base, ctx.r10 + 8, Fmuls(ctx.f30, ctx.f0));                 // fmuls f11,f30,f0; stfs f11,8(r10)
        Stfs(base, ctx.r10 + 12, Fmuls(ctx.f29, ctx.f0));                // fmuls f10,f29,f0; stfs f10,12(r10)
    }
    guest_frames::Close(ctx, base, frame::kSize, frame::kSavedGprs, frame::kSavedFprs);
}
