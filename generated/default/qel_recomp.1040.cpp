// Translated function: Scenery::DrawView, the set-up of one scenery view.
// It brings the view's camera pass up to date from its viewport, fills the
// engine's six car light tables with the lights of up to eight lit cars (the
// first two exchanged on camera pass 2), records a projector group for each
// of the first five, and publishes the camera position and the group keys
// the model recorders read.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it (records/scenery_views.h).
#include <cstdint>

#include "command_list/checked_slots.h"
#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scenery_views.h"
#include "title_word_loads.h"
#include "vector_normalize.h"

namespace sv = scenery_views;
namespace vf = scenery_views::view_frame;
namespace vs = scenery_views::view_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r31 scenery, r30 view, r29 camera pass, r28 car, r27 scene, r26 the next
// slot, r25 the list index, r24 the walk's length, r23 the slot taken, r22
// the render context, r21 the command list and then the group's header.

// Vec4::Transform (out, M, v), run as its draw step: hidden, nothing runs
// and r3 stays as it was set here.
void Transform(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t m, uint32_t v, uint32_t site) {
    ctx.r3 = out;  // addi r3,r1,out
    ctx.r4 = m;    // addi r4,r1,112
    ctx.r5 = v;    // addi r5,...
    debug::RunDrawStep(base, sv::fn::kTransform, [&] { Call(ctx, base, &sub_820AB560, site); });  // Vec4::Transform
}

// The colour of one table slot: (K.x s.x, K.y s.y, K.z s.z, ONE), s the
// scene's three scale floats from `scale`.
void Colour(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t k, uint32_t scale) {
    for (uint32_t c = 0; c < 12; c += 4) {
        ctx.f13 = Lfs(base, k + c);                 // lfs f13,c(k)
        ctx.f12 = Lfs(base, scale + c);             // lfs f12,5296+c(r27)
        Stfs(base, out + c, Fmuls(ctx.f13, ctx.f12));  // fmuls f13,f13,f12; stfs f13,c(out)
    }
    ctx.f0 = LoadK(ctx, base, sv::k::kOne);         // lfs f0,2608(r11)
    Stfs(base, out + 12, ctx.f0);                   // stfs f0,12(out)
}

// A command slot {id, w1, w2} at r11.
void Command(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t w1, uint32_t w2) {
    ctx.r10 = id;                                    // li r10,id
    PPC_STORE_U32(Low32(ctx.r11) + 0, Low32(ctx.r10));  // stw r10,0(r11)
    ctx.r10 = w1;                                    // li r10,w1
    PPC_STORE_U32(Low32(ctx.r11) + 4, Low32(ctx.r10));  // stw r10,4(r11)
    ctx.r10 = w2;                                    // lis/ori r10,w2
    PPC_STORE_U32(Low32(ctx.r11) + 8, Low32(ctx.r10));  // stw r10,8(r11)
}

// The projector group of slot r23: Q from the projector camera, then the
// inline group {header, upload of Q to registers 119 + 4 s, end} in a chunk
// of its own, handed to the group collector.
void Projector(PPCContext& ctx, uint8_t* base) {
    namespace pj = sv::projector;
    const uint32_t frame = Low32(ctx.r1);
    // target = P - N (vsubfp over the four lanes).
    PPC_LOAD_V128(ctx.v[0], frame + vf::kP);         // lvx v0,r1,176
    PPC_LOAD_V128(ctx.v[13], frame + vf::kN);        // lvx v13,r1,240
    EnterVector(ctx);
    Vsubfp(ctx.v[12], ctx.v[0], ctx.v[13]);          // vsubfp v12,v0,v13
    PPC_STORE_V128(frame + vf::kTarget, ctx.v[12]);  // stvx v12,r1,256
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, Low32(ctx.r27) + sv::scene::kProjectorFov);  // lfs f1,5436(r27)
    ctx.f2 = LoadK(ctx, base, sv::k::kOne);          // lfs f2,2608(r11)
    ctx.f3 = LoadK(ctx, base, sv::k::kNear);         // lfs f3,8124(r11)
    ctx.f4 = LoadK(ctx, base, sv::k::kFar);          // lfs f4,12200(r11)
    ctx.r3 = frame + vf::kQ;                         // addi r3,r1,320
    ctx.r4 = frame + vf::kP;                         // addi r4,r1,176
    ctx.r5 = frame + vf::kTarget;                    // addi r5,r1,256
    ctx.r6 = frame + vf::kU;                         // addi r6,r1,224
    Call(ctx, base, &sub_82597610, vs::kLookAt);     // SceneCamera::SetPerspectiveLookAt (its override is the step)

    ctx.r3 = LoadWord(ctx, base, sv::global::kRenderOwner);  // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, sv::global::kOwnerContextSlot, vs::kOwnerContext);  // the RenderContext
    ctx.r22 = Low32(ctx.r3);                                                        // mr r22,r3
    guest_frames::CallSlot(ctx, base, sv::global::kContextListSlot, vs::kContextList);  // the CommandList
    ctx.r21 = Low32(ctx.r3);                                                        // mr r21,r3
    const uint32_t list = Low32(ctx.r21);
    Call(ctx, base, &sub_8258C9D0, vs::kOpen);       // CommandList::OpenChunk

    // qel-fix: the title writes the group through whatever the list answers,
    // and a full list answers 0: the words landed in guest page 0 and the
    // collector was handed address 0. Each slot is reserved through the
    // checked requests; a refused one drops the group: its chunk is closed
    // and nothing is handed over.
    bool complete = true;
    const uint32_t header = command_list::ReserveSlots(ctx, base, list, 1, vs::kHeader);
    if (header != 0) {
        ctx.r10 = pj::kHeaderKind;                                                       // li r10,5
        PPC_STORE_U16(header + pj::kHeaderKindOffset, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r3)
        ctx.r10 = 0;                                                                     // li r10,0
        PPC_STORE_U32(header + pj::kHeaderLink, Low32(ctx.r10));                         // stw r10,4(r3)
    }
    complete = complete && header != 0;
    ctx.r11 = command_list::ReserveSlots(ctx, base, list, 1, vs::kUpload);
    if (Low32(ctx.r11) != 0)
        Command(ctx, base, pj::kUploadCommand, pj::kUploadRows, pj::UploadWord(Low32(ctx.r23)));  // rlwinm; addis
    complete = complete && Low32(ctx.r11) != 0;
    ctx.r11 = command_list::ReserveBytes(ctx, base, list, pj::kMatrixBytes, false, vs::kMatrix);
    if (Low32(ctx.r11) != 0) {
        ctx.r3 = Low32(ctx.r11);                      // mr r3,r11
        ctx.r4 = frame + vf::kQ;                      // addi r4,r1,320
        Call(ctx, base, &sub_820A0AC0, vs::kCopyMatrix);  // Matrix::Copy
    }
    complete = complete && Low32(ctx.r11) != 0;
    ctx.r11 = command_list::ReserveSlots(ctx, base, list, 1, vs::kEnd);
    if (Low32(ctx.r11) != 0) Command(ctx, base, pj::kEndCommand, 0, 0);
    complete = complete && Low32(ctx.r11) != 0;
    ctx.r3 = list;                                    // mr r3,r21
    Call(ctx, base, &sub_8258CA50, vs::kClose);       // CommandList::CloseChunk
    if (!complete) return;

    ctx.r21 = header;                                 // mr r21,r3 (the header)
    ctx.r3 = LoadWord(ctx, base, sv::global::kRenderOwner);  // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, sv::global::kOwnerContextSlot, vs::kOwnerContext2);
    guest_frames::CallSlot(ctx, base, sv::global::kContextCollectorSlot, vs::kContextCollector);  // the collector
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kPassIndex);  // lwz r10,20(r30)
    ctx.r5 = Low32(ctx.r10) == sv::lights::kExchangedPass ? sv::lights::kKeyExchanged : sv::lights::kKey;  // li r5,150 / 371
    ctx.r4 = Low32(ctx.r21);                          // mr r4,r21
    ctx.f1 = LoadK(ctx, base, sv::k::kZero);          // lfs f1,2612(r11)
    guest_frames::CallSlot(ctx, base, sv::global::kCollectorAddSlot, vs::kCollectorAdd);  // GroupCollector add
}

// One lit car r28 into slot r23.
void CarLight(PPCContext& ctx, uint8_t* base) {
    namespace lt = sv::lights;
    const uint32_t frame = Low32(ctx.r1);
    const uint32_t scene = Low32(ctx.r27);
    ctx.r3 = frame + vf::kM;                                  // addi r3,r1,112
    ctx.r4 = Low32(Low32(ctx.r28) + sv::car::kWorld);         // addi r4,r28,4304
    ctx.r5 = 64;                                              // li r5,64
    Call(ctx, base, &sub_825A7410, vs::kCopyWorld);           // memcpy
    Transform(ctx, base, frame + vf::kP, frame + vf::kM, scene + sv::scene::kLightOffset, vs::kTransformP);
    ctx.f0 = LoadK(ctx, base, sv::k::kZero);                  // lfs f0,2612(r11)
    for (uint32_t c = 0; c < 16; c += 4) Stfs(base, frame + vf::kM + 48 + c, ctx.f0);  // stfs f0,160+c(r1)
    Transform(ctx, base, frame + vf::kV, frame + vf::kM, frame + vf::kDc, vs::kTransformV);
    ctx.f13 = LoadK(ctx, base, sv::k::kOne);                  // lfs f13,2608(r11)
    Stfs(base, frame + vf::kUp + 0, ctx.f0);                  // stfs f0,208(r1)
    Stfs(base, frame + vf::kUp + 4, ctx.f13);                 // stfs f13,212(r1)
    Stfs(base, frame + vf::kUp + 8, ctx.f0);                  // stfs f0,216(r1)
    Stfs(base, frame + vf::kUp + 12, ctx.f0);                 // stfs f0,220(r1)
    Transform(ctx, base, frame + vf::kU, frame + vf::kM, frame + vf::kUp, vs::kTransformU);

    // N = -V (vxor with the sign mask), normalised in place.
    PPC_LOAD_V128(ctx.v[0], frame + vf::kV);                  // lvx v0,r1,192
    for (int lane = 0; lane < 4; ++lane) VSetLane(ctx.v[0], lane, VNeg(VLane(ctx.v[0], lane)));  // vxor v0,v0,v1
    PPC_STORE_V128(frame + vf::kN, ctx.v[0]);                 // stvx v0,r1,240
    NormalizeVectorAt(ctx, base, frame + vf::kN, frame + vf::kN);

    ctx.r3 = frame + vf::kB;                                  // addi r3,r1,272
    ctx.r4 = Low32(ctx.r28);                                  // mr r4,r28
    Call(ctx, base, &sub_820DAB10, vs::kPickB);               // CarModel::PickVectorB (its override is the step)
    ctx.r3 = frame + vf::kK1;                                 // addi r3,r1,288
    ctx.r4 = Low32(ctx.r28);                                  // mr r4,r28
    Call(ctx, base, &sub_820DAA38, vs::kTableA);              // CarModel::DrawStepTable (its override is the step)
    ctx.r3 = frame + vf::kK2;                                 // addi r3,r1,304
    ctx.r4 = Low32(ctx.r28);                                  // mr r4,r28
    Call(ctx, base, &sub_820DAA38, vs::kTableB);              // CarModel::DrawStepTable

    const uint32_t s = Low32(ctx.r23);
    EnterScalar(ctx);
    Colour(ctx, base, lt::Slot(lt::kColourA, s), frame + vf::kK1, scene + sv::scene::kScaleA);
    Colour(ctx, base, lt::Slot(lt::kColourB, s), frame + vf::kK2, scene + sv::scene::kScaleB);
    guest_frames::CopyWords(ctx, base, lt::Slot(lt::kPosition, s), frame + vf::kP);        // lwz/stw x4
    guest_frames::CopyWords(ctx, base, lt::Slot(lt::kSecond, s), frame + vf::kB);
    guest_frames::CopyWords(ctx, base, lt::Slot(lt::kDirection, s), frame + vf::kN);
    guest_frames::CopyWords(ctx, base, lt::Slot(lt::kThird, s), scene + sv::scene::kThird);
    if (s < lt::kProjectors) Projector(ctx, base);            // cmplwi r23,5; bge
}

// The car lights: the colour tables cleared, then up to eight list entries.
void CarLights(PPCContext& ctx, uint8_t* base) {
    namespace lt = sv::lights;
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, sv::k::kZero);                  // lfs f0,2612(r11)
    for (uint32_t w = 0; w < lt::kTableSize; w += 4) {
        Stfs(base, lt::kColourA + w, ctx.f0);                 // stfs f0,w(r10)
        Stfs(base, lt::kColourB + w, ctx.f0);                 // stfs f0,w(r9)
    }
    ctx.r26 = 0;                                              // li r26,0
    ctx.r24 = PPC_LOAD_U32(Low32(ctx.r27) + sv::scene::kCarCount);  // lwz r24,5036(r27)
    if (static_cast<int32_t>(Low32(ctx.r24)) > static_cast<int32_t>(sv::scene::kCarsWalked))  // cmpwi r24,8; ble
        ctx.r24 = sv::scene::kCarsWalked;                     // li r24,8
    for (ctx.r25 = 0; static_cast<int32_t>(Low32(ctx.r25)) < static_cast<int32_t>(Low32(ctx.r24));  // cmpw r25,r24
         ctx.r25 = Low32(ctx.r25) + 1) {                      // addi r25,r25,1
        ctx.r3 = Low32(Low32(ctx.r27) + sv::scene::kCars);    // addi r3,r27,5028
        ctx.r4 = Low32(ctx.r25);                              // mr r4,r25
        Call(ctx, base, &sub_82593FC0, vs::kListAt);          // List::At
        ctx.r28 = Low32(ctx.r3);                              // mr. r28,r3
        if (Low32(ctx.r28) == 0) continue;                    // beq
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + sv::car::kState);      // lwz r11,16(r28)
        if (Low32(ctx.r11) != sv::car::kSetUp) continue;              // cmpwi r11,3; bne
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + sv::car::kBody);       // lwz r11,5048(r28)
        if (Low32(ctx.r11) == 0) continue;                            // cmpwi r11,0; beq
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + sv::car::kLightState); // lwz r11,32(r28)
        ctx.r11 = Low32(ctx.r11) - sv::car::kLightsOnLow;             // addi r11,r11,-1
        if (Low32(ctx.r11) > sv::car::kLightsOnHigh - sv::car::kLightsOnLow) continue;  // cmplwi r11,1; bgt
        ctx.r3 = Low32(ctx.r1) + vf::kDc;                     // addi r3,r1,96
        ctx.r4 = Low32(ctx.r28);                              // mr r4,r28
        Call(ctx, base, &sub_820DAAC8, vs::kPickA);           // CarModel::PickVectorA (its override is the step)
        ctx.r23 = Low32(ctx.r26);                             // mr r23,r26
        ctx.r26 = Low32(ctx.r26) + 1;                         // addi r26,r26,1
        if (Low32(ctx.r23) >= lt::kSlots) break;              // cmplwi r23,8; bge
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kPassIndex);  // lwz r10,20(r30)
        if (Low32(ctx.r10) == lt::kExchangedPass && Low32(ctx.r23) < 2)  // cmpwi r10,2; cmplwi r23,2
            ctx.r23 = Low32(ctx.r23) ^ 1;                     // xori r23,r23,1
        CarLight(ctx, base);
    }
}

}  // namespace

// sub_820F34C8 Scenery::DrawView(r3 scenery, r4 view record).
PPC_FUNC_IMPL(__imp__sub_820F34C8) {
    guest_frames::Open(ctx, base, vf::kSize, vf::kSaved);
    ctx.r31 = Low32(ctx.r3);                                               // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                               // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kPassIndex);         // lwz r11,20(r30)
    ctx.r11 = Low32(Low32(ctx.r11) * camera_pass::kRecordSize);            // mulli r11,r11,592
    ctx.r10 = Lis(camera_pass::kPasses);                                   // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));                    // addi r10,r10,-21504
    ctx.r29 = Low32(Low32(ctx.r10) + Low32(ctx.r11));                      // add r29,r10,r11
    PPC_STORE_U32(Low32(ctx.r30) + sv::view::kPass, Low32(ctx.r29));       // stw r29,8(r30)
    ctx.r3 = Low32(ctx.r29);                                               // mr r3,r29
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kViewport);           // lwz r4,12(r30)
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kEntry);              // lwz r5,16(r30)
    Call(ctx, base, &sub_820AA4A8, vs::kFromViewport);                     // CameraPass::FromViewport

    bool lights_ran = false;
    ctx.r11 = LoadWord(ctx, base, sv::global::kVehicleTable);              // lwz r11,11828(r11)
    if (Low32(ctx.r11) != 0) {                                             // cmpwi r11,0; beq
        ctx.r27 = LoadWord(ctx, base, sv::scene::kSceneWord);              // lwz r27,11844(r11)
        // qel-fix: the title reads the scene's car list whenever the vehicle
        // table exists, through address 0 when no scene is set up; without a
        // scene the car lights are skipped, as without a vehicle table.
        if (Low32(ctx.r27) != 0) {
            CarLights(ctx, base);
            lights_ran = true;
        }
    }
    if (lights_ran)  // the scene's vector published
        guest_frames::CopyWords(ctx, base, sv::global::kSceneVector, Low32(ctx.r27) + sv::scene::kPublished);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kKeyA);              // lwz r11,24(r30)
    PPC_STORE_U32(sv::global::kKeyA, Low32(ctx.r11));                      // stw r11,-18164(r10)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kKeyB);              // lwz r11,28(r30)
    PPC_STORE_U32(sv::global::kKeyB, Low32(ctx.r11));                      // stw r11,-18176(r10)
    guest_frames::CopyWords(ctx, base, sv::global::kEye, Low32(ctx.r29) + camera_pass::kEye);  // lwz/stw x4 from 400(r29)
    guest_frames::Close(ctx, base, vf::kSize, vf::kSaved);
}

static_assert(sv::fn::kListAt == 0x82593FC0u && sv::fn::kMemcpy == 0x825A7410u);
static_assert(sv::fn::kPickVectorA == 0x820DAAC8u && sv::fn::kPickVectorB == 0x820DAB10u);
static_assert(sv::fn::kDrawStepTable == 0x820DAA38u && sv::fn::kPerspectiveLookAt == 0x82597610u);
static_assert(sv::fn::kOpenChunk == 0x8258C9D0u && sv::fn::kCloseChunk == 0x8258CA50u);
static_assert(sv::fn::kFromViewport == 0x820AA4A8u && sv::fn::kMatrixCopy == 0x820A0AC0u);
static_assert(camera_pass::kEye == 400);
