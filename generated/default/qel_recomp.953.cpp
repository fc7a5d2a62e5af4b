// Translated functions: the small readers of the car model's draw. The height
// test of the culling (CarModel::CheckViewHeight, sub_820DAB58): the car's
// origin against the height of the racer the camera pass follows; the named
// colour (CarModel::DrawStepTable, sub_820DAA38): the colour table's entry of
// the car's model and colour index, scaled when the draw block's alternate
// bit is set; and the two scene vectors (CarModel::SceneVectorA/B,
// sub_820DAAC8/sub_820DAB10): one of a pair of the scene's vectors by the same
// bit. Each is a draw step of the debugging aids: its override runs the body
// inside the wrapper (hidden, nothing runs and r3 stays as the caller set
// it).
#include <cmath>
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/race_scene.h"
#include "title_word_loads.h"
#include "vehicle_accessors/flags.h"
#include "vehicle_accessors/vehicle_members.h"

namespace cm = car_model;
namespace cd = car_model_draw;
namespace db = car_draw_block;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lbz r11,4295(r4); rlwinm r11,r11,26,31,31: the draw block's alternate bit.
uint32_t AlternateBit(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U8(Low32(ctx.r4) + cm::kDrawBlock + db::kFlagByte);
    ctx.r11 = (Low32(ctx.r11) & db::kAlternateBit) != 0 ? 1u : 0u;
    return Low32(ctx.r11);
}

// The scene-vector readers' leaf body: r3 = the 16 bytes at G + pair +
// 16 b, G the scene record.
void SceneVector(PPCContext& ctx, uint8_t* base, uint32_t pair) {
    const uint32_t b = AlternateBit(ctx, base);
    ctx.r10 = LoadWord(ctx, base, car_model_k::kSceneGlobal);                  // lwz r10,11844(r10)
    ctx.r11 = Low32(b << 4);                                                   // rlwinm r11,r11,4,0,27
    ctx.r11 = Low32(Low32(ctx.r11) + Low32(ctx.r10));                          // add r11,r11,r10
    guest_frames::CopyWords(ctx, base, Low32(ctx.r3), Low32(Low32(ctx.r11) + pair));  // lwz/stw x4
}

// The racer slot the height test follows for pass word h (0, 1 or 3): 1 in
// race mode 6 with two local players while the word at 0x826C7824 is 0.
uint32_t FollowedRacer(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = LoadWord(ctx, base, cd::kRaceData);                              // lwz r11,23340(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + cd::kRaceModeWord);                // lwz r10,670448(r11)
    if (Low32(ctx.r10) != cd::kRaceModeTested) return 0;                       // cmpwi r10,6; bne
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + cd::kLocalPlayersWord);            // lwz r10,366100(r11)
    if (Low32(ctx.r10) != cd::kTwoPlayers) return 0;                           // cmpwi r10,2; bne
    ctx.r10 = LoadWord(ctx, base, cd::kSecondFollow);                          // lwz r10,30756(r10)
    return Low32(ctx.r10) == 0 ? 1u : 0u;                                      // cntlzw; rlwinm
}

}  // namespace

// sub_820DAB58 CarModel::CheckViewHeight(r3 the camera-pass index word, r4
// the car's origin) -> 0 when the car is too far above or below the
// followed racer, else 1.
PPC_FUNC_IMPL(__imp__sub_820DAB58) {
    guest_frames::Open(ctx, base, cd::kHeightFrame, cd::kHeightSaved);
    EnterScalar(ctx);
    ctx.r30 = Low32(ctx.r3);                                                   // mr r30,r3
    ctx.r29 = Low32(ctx.r4);                                                   // mr r29,r4
    ctx.r31 = 1;                                                               // li r31,1
    // The first vehicle: the accessors' Vehicle::Get(0), else the table word.
    ctx.r11 = FLAGS_native_vehicle_accessors_storage_().get() ? vehicle_accessors::VehicleGet(base, 0)
                                                              : LoadWord(ctx, base, cd::kVehicleTable);  // lwz r11,11828(r11)
    const auto finish = [&] {
        ctx.r3 = Low32(ctx.r31);                                               // mr r3,r31
        guest_frames::Close(ctx, base, cd::kHeightFrame, cd::kHeightSaved);
    };
    if (Low32(ctx.r11) == 0) return finish();                                  // cmplwi r11,0; beq
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30));                                    // lwz r11,0(r30)
    if (Low32(ctx.r11) > cd::kLastPassTested) return finish();                 // cmplwi r11,3; bgt
    ctx.r3 = Low32(ctx.r11) == cd::kSecondRacerPass ? 1u : FollowedRacer(ctx, base);
    Call(ctx, base, &sub_820C9718, cd::kHeightAfterRacer);                     // Racers::Vehicle
    if (Low32(ctx.r3) == 0) return finish();                                   // cmplwi r3,0; beq
    ctx.r4 = Low32(Low32(ctx.r3) + cd::kRacerMatrix);                          // addi r4,r3,3312
    ctx.r3 = Low32(ctx.r1) + cd::kRacerMatrixCopy;                             // addi r3,r1,96
    ctx.r5 = 64;                                                               // li r5,64
    Call(ctx, base, &sub_825A7410, cd::kHeightAfterCopy);                      // memcpy
    const uint32_t origin = Low32(ctx.r1) + cd::kRacerOrigin;
    ctx.f0 = LoadK(ctx, base, cd::kZero);                                      // lfs f0,K34
    ctx.f13 = LoadK(ctx, base, cd::kOne);                                      // lfs f13,K30
    Stfs(base, origin + 0, ctx.f0);                                            // stfs f0,80(r1)
    Stfs(base, origin + 4, ctx.f0);                                            // stfs f0,84(r1)
    Stfs(base, origin + 8, ctx.f0);                                            // stfs f0,88(r1)
    Stfs(base, origin + 12, ctx.f13);                                          // stfs f13,92(r1)
    ctx.r3 = origin;                                                           // addi r3,r1,80
    ctx.r4 = Low32(ctx.r1) + cd::kRacerMatrixCopy;                             // addi r4,r1,96
    ctx.r5 = origin;                                                           // addi r5,r1,80
    debug::RunDrawStep(base, cd::fn::kVec4Transform,
                       [&] { Call(ctx, base, &sub_820AB560, cd::kHeightAfterTransform); });  // Vec4::Transform
    ctx.f0 = Lfs(base, origin + 4);                                            // lfs f0,84(r1)
    ctx.f13 = Lfs(base, Low32(ctx.r29) + 4);                                   // lfs f13,4(r29)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                           // fsubs f0,f0,f13
    ctx.f0 = std::fabs(ctx.f0);                                                // fabs f0,f0
    ctx.f13 = LoadK(ctx, base, cd::kHeightWindow);                             // lfs f13,K2DF4
    if (ctx.f0 > ctx.f13) ctx.r31 = 0;                                         // fcmpu cr6,f0,f13; ble; li r31,0
    finish();
}

PPC_FUNC(sub_820DAB58) {
    debug::RunDrawStep(base, cd::fn::kCheckViewHeight, [&ctx, base] { __imp__sub_820DAB58(ctx, base); });
}

// sub_820DAA38 CarModel::DrawStepTable(r3 out, r4 car model): the colour
// table's entry [model number][colour index], or with the alternate bit its
// first three floats times K(0x820029D4) and w = K30.
PPC_FUNC_IMPL(__imp__sub_820DAA38) {
    guest_frames::Open(ctx, base, cd::kTableFrame, cd::kTableSaved);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);                                                   // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                                   // mr r30,r4
    const uint32_t alternate = AlternateBit(ctx, base);
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r30) + cm::kParams);                       // lwz r4,48(r30)
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r30) + cm::kColourIndex);                  // lwz r5,3776(r30)
    if (alternate == 0) {                                                      // cmplwi r11,0; bne
        ctx.r3 = Low32(ctx.r31);                                               // mr r3,r31
        Call(ctx, base, &sub_820D35D0, cd::kTableAfterLookup);                 // ModelDraw::LookupPair
    } else {
        const uint32_t entry = Low32(ctx.r1) + cd::kEntryCopy;
        ctx.r3 = entry;                                                        // addi r3,r1,80
        Call(ctx, base, &sub_820D35D0, cd::kTableAfterAlternateLookup);        // ModelDraw::LookupPair
        ctx.f0 = LoadK(ctx, base, cd::kAlternateScale);                        // lfs f0,K29D4
        for (uint32_t lane = 0; lane < 12; lane += 4)                          // lfs f13; fmuls f13,f13,f0; stfs
            Stfs(base, Low32(ctx.r31) + lane, Fmuls(Lfs(base, entry + lane), ctx.f0));
        ctx.f13 = LoadK(ctx, base, cd::kOne);                                  // lfs f13,K30
        Stfs(base, Low32(ctx.r31) + 12, ctx.f13);                              // stfs f13,12(r31)
    }
    guest_frames::Close(ctx, base, cd::kTableFrame, cd::kTableSaved);
}

PPC_FUNC(sub_820DAA38) {
    debug::RunDrawStep(base, cd::fn::kDrawStepTable, [&ctx, base] { __imp__sub_820DAA38(ctx, base); });
}

// sub_820DAAC8 CarModel::SceneVectorA(r3 out, r4 car model): the scene's
// +5392 vector, or +5408 with the alternate bit. A leaf.
PPC_FUNC_IMPL(__imp__sub_820DAAC8) { SceneVector(ctx, base, scene_record::kVectorsA); }

// sub_820DAB10 CarModel::SceneVectorB(r3 out, r4 car model): +5456 or +5472.
PPC_FUNC_IMPL(__imp__sub_820DAB10) { SceneVector(ctx, base, scene_record::kVectorsB); }

// Reached through guest function pointers only: the overrides wrap the
// bodies as draw steps.
PPC_FUNC(sub_820DAAC8) {
    debug::RunDrawStep(base, cd::fn::kSceneVectorA, [&ctx, base] { __imp__sub_820DAAC8(ctx, base); });
}
PPC_FUNC(sub_820DAB10) {
    debug::RunDrawStep(base, cd::fn::kSceneVectorB, [&ctx, base] { __imp__sub_820DAB10(ctx, base); });
}

static_assert(cd::fn::kCheckViewHeight == 0x820DAB58u && cd::fn::kDrawStepTable == 0x820DAA38u);
static_assert(cd::fn::kSceneVectorA == 0x820DAAC8u && cd::fn::kSceneVectorB == 0x820DAB10u);
static_assert(scene_record::kVectorsA == 5392 && scene_record::kVectorsB == 5456);
