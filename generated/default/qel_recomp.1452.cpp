// Translated function: a car sound record's tick. A record with a car is
// placed (its listener, emitter, channel maps and output set), its Doppler
// factor clamped, the local car's reverb preset switched by the car's flag
// halfword, and, while the record is active, its units updated in their
// order: the engine, the tyres, the impacts, the fly-by and the turbo spool
// for every car, then the turbo valve, the backfire, the boost, the speed
// loop, the wheel contact and the input loop for the local player's car.
//
// The units belong to their own family and are reached by their addresses.
// Return addresses the title's layout does not fix are chosen inside the
// function.
#include <cstdint>

#include "car_sound_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "title_word_loads.h"

namespace cs = car_sounds;
namespace rec = car_sounds::record;
namespace pl = car_sounds::place;
namespace fn = car_sounds::fn;
namespace w = car_sounds::words;

using namespace ppc_ops;
using car_sound_steps::CallAt;
using title_word_loads::LoadK;

namespace {

constexpr uint32_t kFrame = 128, kSaved = 3;
constexpr uint32_t kPresetPair = 80;  // the output mix's {block, 48}

// A unit's update from the call site `site`: r3 the unit, r4 the car, r5
// the output set's eight bytes (by value).
void UpdateUnit(PPCContext& ctx, uint8_t* base, uint32_t unit, uint32_t target, uint32_t site) {
    ctx.r5 = PPC_LOAD_U64(U32(ctx.r31) + rec::kOutputSet);                    // ld r5,352(r31)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31 + unit);                                             // addi r3,r31,unit
    CallAt(ctx, base, target, site);                                          // bl the unit's update
}

}  // namespace

// sub_82110048 CarSound::Update(r3 record).
PPC_FUNC_IMPL(__imp__sub_82110048) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rec::kVehicle);                     // lwz r30,400(r31)
    if (U32(ctx.r30) == 0) {                                                  // cmplwi cr6,r30,0; beq cr6
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + pl::kVehicleFlags);                 // lwz r11,6148(r30)
    ctx.r29 = (U32(ctx.r11) & pl::kLocalBits) != 0 ? 1 : 0;                   // andi. r11,r11,129; li r29,0/1
    ctx.r5 = U32(ctx.r30);                                                    // mr r5,r30
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8210F820, fn::kUpdate + 0x3C);                       // bl CarSound::Update3D

    EnterScalar(ctx);
    ctx.f0 = Lfs(base, U32(ctx.r31) + rec::kDoppler);                         // lfs f0,204(r31)
    ctx.f13 = LoadK(ctx, base, w::kDopplerHigh);                              // lis r11; lfs f13,10708(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                          // fcmpu cr6,f0,f13
    if (ctx.cr6.gt) {                                                         // ble cr6
        Stfs(base, U32(ctx.r31) + rec::kDoppler, ctx.f13);                    // stfs f13,204(r31)
        ctx.f0 = ctx.f13;                                                     // fmr f0,f13
    }
    ctx.f13 = LoadK(ctx, base, w::kDopplerLow);                               // lis r11; lfs f13,4208(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                          // fcmpu cr6,f0,f13
    if (ctx.cr6.lt) Stfs(base, U32(ctx.r31) + rec::kDoppler, ctx.f13);        // bnl cr6; stfs f13,204(r31)

    if (U32(ctx.r29) != 0) {                                                  // cmplwi cr6,r29,0; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rec::kPresetState);             // lwz r11,0(r31)
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r30) + pl::kPresetHalf);               // lhz r10,5314(r30)
        const bool second = (U32(ctx.r10) & pl::kPresetBit) != 0;             // rlwinm. r10,r10,0,30,30
        if (U32(ctx.r11) == 0) {                                              // cmplwi cr6,r11,0; bne cr6
            if (second) {                                                     // beq
                car_sound_steps::ApplyPreset(ctx, base, cs::kSecondPreset, U32(ctx.r1) + kPresetPair,
                                             fn::kUpdate + 0xD0);
                ctx.r11 = 1;                                                  // li r11,1
                PPC_STORE_U32(U32(ctx.r31) + rec::kPresetState, U32(ctx.r11));  // stw r11,0(r31)
            }
        } else if (U32(ctx.r11) == 1 && !second) {                            // cmplwi cr6,r11,1; bne; bne
            car_sound_steps::ApplyPreset(ctx, base, cs::kFirstPreset, U32(ctx.r1) + kPresetPair,
                                         fn::kUpdate + 0x110);
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U32(U32(ctx.r31) + rec::kPresetState, U32(ctx.r11));    // stw r11,0(r31)
        }
    }

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rec::kActive);                      // lwz r11,1248(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.f2 = Lfs(base, U32(ctx.r31) + rec::kEngineFactor);                // lfs f2,1252(r31)
        ctx.f1 = Lfs(base, U32(ctx.r31) + rec::kDoppler);                     // lfs f1,204(r31)
        UpdateUnit(ctx, base, rec::kEngine, fn::kEngineUpdate, fn::kUpdate + 0x140);  // EngineSound::Update
        UpdateUnit(ctx, base, rec::kTyre, fn::kTyreUpdate, fn::kUpdate + 0x150);      // TyreSound::Update
        UpdateUnit(ctx, base, rec::kImpact, fn::kImpactUpdate, fn::kUpdate + 0x160);  // ImpactSound::Update
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + rec::kFlyByFlag);                // lwz r6,1260(r31)
        UpdateUnit(ctx, base, rec::kFlyBy, fn::kFlyByUpdate, fn::kUpdate + 0x174);    // FlyBySound::Update
        UpdateUnit(ctx, base, rec::kTurboSpool, fn::kSpoolUpdate, fn::kUpdate + 0x184);  // TurboSpoolSound::Update
        if (U32(ctx.r29) != 0) {                                              // cmplwi cr6,r29,0; beq cr6
            UpdateUnit(ctx, base, rec::kTurboValve, fn::kValveUpdate, fn::kUpdate + 0x19C);
            UpdateUnit(ctx, base, rec::kBackfire, fn::kBackfireUpdate, fn::kUpdate + 0x1AC);
            UpdateUnit(ctx, base, rec::kBoost, fn::kBoostUpdate, fn::kUpdate + 0x1BC);
            UpdateUnit(ctx, base, rec::kSpeedLoop, fn::kSpeedLoopUpdate, fn::kUpdate + 0x1CC);
            UpdateUnit(ctx, base, rec::kWheelContact, fn::kContactUpdate, fn::kUpdate + 0x1DC);
            ctx.f1 = Lfs(base, U32(ctx.r31) + rec::kDoppler);                 // lfs f1,204(r31)
            UpdateUnit(ctx, base, rec::kInputLoop, fn::kInputLoopUpdate, fn::kUpdate + 0x1F0);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
