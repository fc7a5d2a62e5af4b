// Translated step of Scene::Draw: the other cars' light slots. Before a car
// model of the race is drawn (while the scene lights itself), the engine's
// two light-colour arrays are cleared and slots 2 to 7 of the six light-slot
// arrays take, in list order, the claimed cars other than the one drawn:
// each car's lamp point and lamp direction carried through its world
// matrix, its second scene vector, the scene's cone record and two colours,
// the car's named colour scaled by the light block's two factors.
//
// The step is inline in Scene::Draw; its locals live in a frame of its own
// below the draw's, and its calls return at addresses of the draw's range
// (records/scene.h, light_slots_sites).
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/scene.h"
#include "scene_draw_parts.h"
#include "title_word_loads.h"
#include "vector_normalize.h"

namespace sc = scene_core;
namespace ls = sc::light_slots;
namespace scn = sc::car_passes_scene;
namespace car = sc::car_passes_car;
namespace k = sc::car_passes_k;
namespace fn = sc::car_passes_fn;
namespace sites = sc::light_slots_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: r31 the scene, r30 i, r29 n, r28 j, r27 the next slot, r26 the
// car M2. Every local is a 16-byte vector (or the 64-byte matrix) at a
// 16-byte boundary.
constexpr uint32_t kFrame = 400;
constexpr unsigned kSaved = 6;      // r26 .. r31
constexpr unsigned kSavedFloats = 2;  // f30 z, f31 e
constexpr uint32_t kMatrix = 80;          // R, the car's matrix copied
constexpr uint32_t kLamp = 144;           // Q, the scene's lamp point
constexpr uint32_t kAim = 160;            // A, CarModel::SceneVectorA
constexpr uint32_t kPosition = 176;
constexpr uint32_t kTransformed = 192;    // G
constexpr uint32_t kReversed = 208;       // -G
constexpr uint32_t kDirection = 224;      // -G normalised
constexpr uint32_t kSecondVector = 240;   // B, CarModel::SceneVectorB
constexpr uint32_t kColour = 256;         // c
constexpr uint32_t kSecondColour = 272;   // c'
constexpr uint32_t kFirstLight = 288;
constexpr uint32_t kSecondLight = 304;
static_assert(kSecondLight + 16 <= kFrame - 8 - 8 * (kSaved + kSavedFloats) && kFrame % 16 == 0);

uint32_t Local(PPCContext& ctx, uint32_t offset) { return Low32(ctx.r1) + offset; }

// bl Vec4::Transform(r3 out, r4 matrix, r5 vector), a draw step of its own.
void Transform(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t matrix, uint32_t vector, uint32_t site) {
    ctx.r3 = out;     // addi r3,r1,out
    ctx.r4 = matrix;  // addi r4,r1,80
    ctx.r5 = vector;  // addi r5,r1,vector
    debug::RunDrawStep(base, fn::kTransform, [&] { Call(ctx, base, &sub_820AB560, site); });
}

// bl picker(r3 out, r4 M2): the picks and the named colour, whose overrides
// run them as draw steps.
void AskCar(PPCContext& ctx, uint8_t* base, PPCFunc* picker, uint32_t out, uint32_t site) {
    ctx.r3 = out;                // addi r3,r1,out
    ctx.r4 = Low32(ctx.r26);     // mr r4,r26
    Call(ctx, base, picker, site);
}

// (a0 f0, a1 f1, a2 f2, e) or (f0 a0, ...) at `out`: three lfs, fmuls and
// stfs, then e.
void Scaled(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t first, uint32_t second) {
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        ctx.f13 = Lfs(base, first + lane);       // lfs f13,lane(first)
        ctx.f12 = Lfs(base, second + lane);      // lfs f12,lane(second)
        ctx.f13 = Fmuls(ctx.f13, ctx.f12);       // fmuls f13,f13,f12
        Stfs(base, out + lane, ctx.f13);         // stfs f13,lane(out)
    }
    Stfs(base, out + 12, ctx.f31);               // stfs f31,12(out): e
}

// One eligible car into slot `slot`.
void FillSlot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
    ctx.r3 = Local(ctx, kMatrix);                                     // addi r3,r1,80
    ctx.r4 = Low32(Low32(ctx.r26) + car::kWorld);                     // addi r4,r26,4304
    ctx.r5 = 64;                                                      // li r5,64
    Call(ctx, base, &sub_825A7410, sites::kAfterCopy);                // memcpy
    Transform(ctx, base, Local(ctx, kPosition), Local(ctx, kMatrix), Local(ctx, kLamp), sites::kAfterPosition);
    for (uint32_t lane = 0; lane < 16; lane += 4)
        Stfs(base, Local(ctx, kMatrix) + 48 + lane, ctx.f30);         // stfs f30,128+lane(r1): z
    Transform(ctx, base, Local(ctx, kTransformed), Local(ctx, kMatrix), Local(ctx, kAim), sites::kAfterDirection);
    for (uint32_t lane = 0; lane < 16; lane += 4) {
        ctx.f0 = Lfs(base, Local(ctx, kTransformed) + lane);          // lfs f0,lane+192(r1)
        ctx.f0 = Fneg(ctx.f0);                                        // fneg f0,f0
        Stfs(base, Local(ctx, kReversed) + lane, ctx.f0);             // stfs f0,lane+208(r1)
    }
    NormalizeVectorAt(ctx, base, Local(ctx, kReversed), Local(ctx, kDirection));  // lvx; ...; stvx
    AskCar(ctx, base, &sub_820DAB10, Local(ctx, kSecondVector), sites::kAfterPickB);   // SceneVectorB
    AskCar(ctx, base, &sub_820DAA38, Local(ctx, kColour), sites::kAfterFirstColour);  // DrawStepTable
    Scaled(ctx, base, Local(ctx, kFirstLight), Low32(ctx.r31) + scn::kFirstFactor, Local(ctx, kColour));
    AskCar(ctx, base, &sub_820DAA38, Local(ctx, kSecondColour), sites::kAfterSecondColour);  // DrawStepTable
    Scaled(ctx, base, Local(ctx, kSecondLight), Local(ctx, kSecondColour), Low32(ctx.r31) + scn::kSecondFactor);

    const uint32_t at = ls::kSlotSize * slot;
    ctx.r7 = Lis(ls::kPositions);                                     // lis r7,-32106
    ctx.r7 = Join(ctx.r7, Low(ls::kPositions));                       // addi r7,r7,-18080
    ctx.r7 = Low32(Low32(ctx.r7) + at);                               // add r7,r7,slot*16
    guest_frames::CopyWords(ctx, base, Low32(ctx.r7) + (ls::kDirections - ls::kPositions), Local(ctx, kDirection));
    guest_frames::CopyWords(ctx, base, Low32(ctx.r7), Local(ctx, kPosition));
    guest_frames::CopyWords(ctx, base, Low32(ctx.r7) + (ls::kFirstColours - ls::kPositions), Local(ctx, kFirstLight));
    guest_frames::CopyWords(ctx, base, Low32(ctx.r7) + (ls::kSecondColours - ls::kPositions),
                            Local(ctx, kSecondLight));
    guest_frames::CopyWords(ctx, base, Low32(ctx.r7) + (ls::kCones - ls::kPositions),
                            Low32(ctx.r31) + scn::kOtherCarsCone);
    guest_frames::CopyWords(ctx, base, Low32(ctx.r7) + (ls::kSecondVectors - ls::kPositions),
                            Local(ctx, kSecondVector));
}

static_assert(Built(ls::kPositions) == ls::kPositions);

}  // namespace

namespace scene_draw_guest {

// r3 the scene, r4 i the car model about to be drawn, r5 n the list's count.
void FillCarLightSlots(PPCContext& __restrict ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                          // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                                          // mr r29,r5
    ctx.f30 = LoadK(ctx, base, k::kZero);                             // lfs f30,K34
    ctx.f31 = LoadK(ctx, base, k::kOne);                              // lfs f31,K30
    // The two colour arrays lie one after the other: sixteen zero vectors.
    ctx.r11 = Lis(ls::kFirstColours);                                 // lis r11,-32106
    ctx.r11 = Join(ctx.r11, Low(ls::kFirstColours));                  // addi r11,r11,-17696
    for (uint32_t word = 0; word < 2 * ls::kArraySize; word += 4)
        Stfs(base, Low32(ctx.r11) + word, ctx.f30);                   // stfs f30,word(r11)
    guest_frames::CopyWords(ctx, base, Local(ctx, kLamp), Low32(ctx.r31) + scn::kLampOffset);  // Q
    ctx.r27 = ls::kFirstCarSlot;                                      // li r27,2
    for (ctx.r28 = 0; static_cast<int32_t>(Low32(ctx.r28)) < static_cast<int32_t>(Low32(ctx.r29));
         ctx.r28 = Low32(ctx.r28 + 1)) {                              // cmpw r28,r29; blt
        ctx.r3 = Low32(Low32(ctx.r31) + scn::kCarModels);             // addi r3,r31,5028
        ctx.r4 = Low32(ctx.r28);                                      // mr r4,r28
        Call(ctx, base, &sub_82593FC0, sites::kAfterListAt);          // List::At
        ctx.r26 = Low32(ctx.r3);                                      // mr r26,r3
        AskCar(ctx, base, &sub_820DAAC8, Local(ctx, kAim), sites::kAfterPickA);  // SceneVectorA, every j
        if (Low32(ctx.r28) == Low32(ctx.r30)) continue;               // cmpw r28,r30; beq
        if (Low32(ctx.r26) == 0) continue;                            // cmplwi r26,0; beq
        if (PPC_LOAD_U32(Low32(ctx.r26) + car::kState) != sc::pool_object::kClaimed) continue;  // lwz; cmpwi 3
        if (PPC_LOAD_U32(Low32(ctx.r26) + car::kBody) == 0) continue;                           // lwz r11,5048(r26)
        if (PPC_LOAD_U32(Low32(ctx.r26) + car::kConfigState) == car::kUnlit) continue;          // lwz r11,32(r26)
        if (static_cast<int32_t>(Low32(ctx.r27)) >= static_cast<int32_t>(ls::kSlots)) break;   // cmpwi r27,8; bge
        const uint32_t slot = Low32(ctx.r27);
        ctx.r27 = Low32(ctx.r27 + 1);                                 // addi r27,r27,1
        FillSlot(ctx, base, slot);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}

}  // namespace scene_draw_guest
