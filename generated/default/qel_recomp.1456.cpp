// Translated functions: the wheel contact and fly-by units. The wheel
// contact plays its one-shot once per contact of a wheel's contact record at
// a speed above the threshold, louder with speed and in the in-car view; the
// fly-by plays its one-shot on every tick the placement raises the fly-by
// word for a local player's car. Both reap their pool's finished voices.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "car_sound_unit_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sound_units.h"
#include "records/vehicle.h"
#include "title_word_loads.h"

namespace car = car_sound_units::car;
namespace ct = car_sound_units::contact;
namespace w = car_sound_units::words;
namespace fn = car_sound_units::fn;
namespace pl = car_sounds::place;
namespace steps = car_sound_unit_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// r31 the unit, r30 the car, r29 the output set.
constexpr uint32_t kFrame = 128, kSaved = 3;
constexpr uint32_t kContactSpeed = fn::kContact + 0x5C, kContactSpeedAgain = fn::kContact + 0x78;
constexpr uint32_t kContactPlay = fn::kContact + 0xF0, kContactPool = fn::kContact + 0x114;
constexpr uint32_t kFlyByPlay = fn::kFlyBy + 0x58, kFlyByPool = fn::kFlyBy + 0x6C;

// The bit 0x0001 of each wheel contact record's halfword +82.
constexpr uint32_t kContactHalf = 82, kTouchingBit = 0x0001;

}  // namespace

// sub_8210EDB0 WheelContactSound::Update(r3 unit, r4 car, r5 the output set
// by value) (also named CarSound::UpdateContactLayer): a contact of any of
// the four wheels fires wave 5 once while the state is 0 and the speed is
// above the float at 0x8200257C (volume (g x min(speed x the float at
// 0x82002A08, O)) x the float at 0x82001FBC, g by the first viewport's view
// kind) and sets the state 1; no contact sets it 0; the pool updated.
PPC_FUNC_IMPL(__imp__sub_8210EDB0) {
    steps::OpenUnit(ctx, base, kFrame, kSaved);
    bool touching = false;
    for (uint32_t k = 0; k < vehicles::record::kContactCount && !touching; ++k) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r30) + vehicles::record::kWheelContacts + vehicles::record::kContactSize * k +
                               kContactHalf);                                 // lhz r11,5410+96k(r30)
        touching = (U32(ctx.r11) & kTouchingBit) != 0;                        // clrlwi. r11,r11,31; bne
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ct::kState);                        // lwz r11,48(r31)
    if (touching && U32(ctx.r11) == 0) {                                      // cmplwi cr6,r11,0; bne cr6
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_820C0128, kContactSpeed);                        // bl Vehicle::GetSpeedKmh
        EnterScalar(ctx);
        ctx.f0 = LoadK(ctx, base, w::kContactSpeed);                          // lfs f0,9596(r11)
        Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                       // fcmpu cr6,f1,f0
        if (ctx.cr6.gt) {                                                     // ble cr6
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            Call(ctx, base, &sub_820C0128, kContactSpeedAgain);               // bl Vehicle::GetSpeedKmh
            EnterScalar(ctx);
            ctx.f0 = LoadK(ctx, base, w::kContactScale);                      // lfs f0,10760(r11)
            ctx.f0 = Fmuls(ctx.f0, ctx.f1);                                   // fmuls f0,f0,f1
            ctx.f13 = LoadK(ctx, base, w::kOne);                              // lfs f13,-32824(r11)
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                  // fcmpu cr6,f0,f13
            if (ctx.cr6.gt) ctx.f0 = ctx.f13;                                 // ble cr6; fmr f0,f13
            ctx.r11 = LoadWord(ctx, base, pl::kViewports);                    // lis r11; lwz r11,11496(r11)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));                             // lwz r11,0(r11)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + pl::kViewKind);             // lwz r11,1860(r11)
            ctx.f13 = U32(ctx.r11) == pl::kInCarView                          // cmpwi cr6,r11,1; bne cr6
                          ? LoadK(ctx, base, w::kInCarGain)                   // lfs f13,8692(r11)
                          : LoadK(ctx, base, w::kOtherGain);                  // lfs f13,8676(r11)
            ctx.f0 = Fmuls(ctx.f13, ctx.f0);                                  // fmuls f0,f13,f0
            ctx.f13 = LoadK(ctx, base, w::kContactVolume);                    // lfs f13,8124(r11)
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                  // fmuls f1,f0,f13
            steps::Play(ctx, base, U32(ctx.r31), ct::kWave, 0, ctx.f0, LoadK(ctx, base, w::kRatio), kContactPlay);
            PPC_STORE_U32(U32(ctx.r31) + ct::kState, 1);                      // li r11,1; stw r11,48(r31)
        }
    } else if (!touching && U32(ctx.r11) == 1) {                              // cmplwi cr6,r11,1; bne cr6
        PPC_STORE_U32(U32(ctx.r31) + ct::kState, 0);                          // li r11,0; stw r11,48(r31)
    }
    steps::UpdatePool(ctx, base, U32(ctx.r31), ctx.r29, kContactPool);        // bl VoicePool::Update
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8210F088 FlyBySound::Update(r3 unit, r4 car, r5 the output set by
// value, r6 the fly-by word) (also named CarSound::UpdateTriggerLayer):
// nothing without a car; a local player's car (a bit of 0x81) plays wave 15
// once on every tick the word is not 0; the pool updated.
PPC_FUNC_IMPL(__imp__sub_8210F088) {
    if (U32(ctx.r4) == 0) return;                                             // cmplwi cr6,r4,0; beqlr cr6
    steps::OpenUnit(ctx, base, kFrame, kSaved);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kFlags);                       // lwz r11,6148(r30)
    if ((U32(ctx.r11) & car::kLocalBits) != 0 && U32(ctx.r6) != 0) {          // andi. r11,r11,129; beq; cmplwi r6,0
        ctx.f0 = LoadK(ctx, base, w::kFlyByVolume);                           // lfs f1,10768(r11)
        steps::Play(ctx, base, U32(ctx.r31), car_sound_units::fly_by::kWave, 0, ctx.f0, LoadK(ctx, base, w::kRatio),
                    kFlyByPlay);
    }
    steps::UpdatePool(ctx, base, U32(ctx.r31), ctx.r29, kFlyByPool);         // bl VoicePool::Update
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
