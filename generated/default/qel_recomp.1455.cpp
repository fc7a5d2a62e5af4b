// Translated functions: a car's tyre sound. TyreSound::Update asks the car
// how many wheels touch the ground, how much they slip and how its sliding
// wheel slides; while it slides, UpdateLevels shapes the level (rising with
// the sliding time) and the pitch offset (a third of the way to the slide
// value's target each tick). UpdateVoice starts and sets channel 0's voice
// while the car slides, then glides its pitch for a fade length fixed by
// the slide's ticks and stops it.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "car_sound_unit_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sound_units.h"
#include "title_word_loads.h"

namespace car = car_sound_units::car;
namespace ty = car_sound_units::tyre;
namespace w = car_sound_units::words;
namespace fn = car_sound_units::fn;
namespace steps = car_sound_unit_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// UpdateLevels: no saved registers; the conversion slot at +80.
constexpr uint32_t kLevelsFrame = 112, kConversionSlot = 80;
// UpdateVoice: r31 the unit, r30 the channel, r29 the slot; f31 the factor;
// the output set's copy at +80, the conversion slot at +88.
constexpr uint32_t kVoiceFrame = 144, kVoiceSaved = 3, kVoiceFloats = 1;
constexpr uint32_t kSetCopy = 80, kVoiceConversion = 88;
// Update: r31 the unit, r30 the car, r29 the output set, r28 the sliding
// flag, r27 the wheel count; f31 the slide value.
constexpr uint32_t kUpdateFrame = 160, kUpdateSaved = 5, kUpdateFloats = 1;

constexpr uint32_t kVoicePlaying = fn::kTyreVoice + 0x30, kVoiceStart = fn::kTyreVoice + 0x44;
constexpr uint32_t kVoiceVolume = fn::kTyreVoice + 0x68, kVoicePitch = fn::kTyreVoice + 0x8C;
constexpr uint32_t kVoiceOutputs = fn::kTyreVoice + 0x9C, kFadeVolume = fn::kTyreVoice + 0x1F0;
constexpr uint32_t kFadePitch = fn::kTyreVoice + 0x214, kFadeOutputs = fn::kTyreVoice + 0x224;
constexpr uint32_t kFadeStop = fn::kTyreVoice + 0x24C;
constexpr uint32_t kSlide = fn::kTyre + 0x2C, kPlaying0 = fn::kTyre + 0x88, kStop0 = fn::kTyre + 0x9C;
constexpr uint32_t kPlaying1 = fn::kTyre + 0xB0, kStop1 = fn::kTyre + 0xC4, kSlip = fn::kTyre + 0xDC;
constexpr uint32_t kLevels = fn::kTyre + 0xFC, kRestPlaying0 = fn::kTyre + 0x130;
constexpr uint32_t kRestPlaying1 = fn::kTyre + 0x144, kVoice = fn::kTyre + 0x1A0;

// sraw-free halving and thirds: (a + (t - a) / d), the division truncating
// towards 0 (divw).
uint32_t StepTowards(uint32_t from, uint32_t to, int32_t d) {
    const int32_t a = static_cast<int16_t>(from);
    const int32_t diff = static_cast<int32_t>(to) - a;                        // subf r9,r10,r11
    return static_cast<uint32_t>(a + diff / d);                               // divw r9,r9,r8; add r11,r10,r9
}

// The pitch of the channel's voice from the offset +76: SetPitch(pool,
// slot, float(+76) + the float at 0x82008038, choice 0).
void PitchFromOffset(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r31) + ty::kPitch))));  // lha r11,76(r31)
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kVoiceConversion, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, w::kPitchBias);                                // lfs f13,-32712(r11)
    steps::SetPitch(ctx, base, U32(ctx.r31) + ty::kPool, U32(ctx.r29), Fadds(ctx.f0, ctx.f13), site);
}

}  // namespace

// sub_8210CA28 TyreSound::UpdateLevels(r3 unit, r4 car (not read), f1 slide
// value v): the level from the sliding time, the pitch target from v (the
// rising target while v is Z for the first seven ticks), clamped to
// +-1,170, and the offset a third of the way to it.
PPC_FUNC_IMPL(__imp__sub_8210CA28) {
    guest_frames::Open(ctx, base, kLevelsFrame, 0);
    EnterScalar(ctx);
    const uint32_t unit = U32(ctx.r3);
    ctx.f0 = Lfs(base, unit + ty::kTime);                                     // lfs f0,72(r3)
    ctx.f13 = LoadK(ctx, base, w::kRiseTime);                                 // lfs f13,26544(r11)
    ctx.f12 = LoadK(ctx, base, w::kOne);                                      // lfs f12,-32824(r11)
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);                                          // fcmpu cr6,f13,f0
    if (ctx.cr6.gt) {                                                         // ble cr6
        ctx.f11 = LoadK(ctx, base, w::kRiseRate);                             // lfs f11,10848(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f11);                                      // fmuls f0,f0,f11
        Fcmpu(ctx.cr6, ctx.f0, ctx.f12);                                      // fcmpu cr6,f0,f12
        if (ctx.cr6.gt) ctx.f0 = ctx.f12;                                     // ble cr6; fmr f0,f12
        Stfs(base, unit + ty::kLevel, ctx.f0);                                // stfs f0,80(r3)
    } else {
        Stfs(base, unit + ty::kLevel, ctx.f12);                               // stfs f12,80(r3)
    }
    ctx.f13 = LoadK(ctx, base, w::kZero);                                     // lfs f13,2612(r11)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f13);                                          // fcmpu cr6,f1,f13
    if (ctx.cr6.eq) {                                                         // bne cr6
        ctx.f0 = Lfs(base, unit + ty::kLevel);                                // lfs f0,80(r3)
        ctx.f12 = LoadK(ctx, base, w::kStillDecay);                           // lfs f12,10588(r11)
        Stfs(base, unit + ty::kLevel, Fmuls(ctx.f0, ctx.f12));                // fmuls f0,f0,f12; stfs f0,80(r3)
        ctx.r11 = PPC_LOAD_U16(unit + ty::kSliding);                          // lhz r11,70(r3)
        if (U32(ctx.r11) <= static_cast<uint32_t>(ty::kRisingTicks)) {        // cmplwi cr6,r11,6; bgt cr6
            ctx.r10 = U32(ctx.r11) * static_cast<uint32_t>(ty::kRisingStep);  // mulli r10,r11,14
            ctx.r9 = static_cast<uint32_t>(ty::kRisingTarget) - U32(ctx.r10);   // subfic r9,r10,8192
        } else {
            ctx.r9 = 0;                                                       // li r9,0
        }
    } else {
        ctx.f0 = LoadK(ctx, base, w::kSlideScale);                            // lfs f0,-32740(r11)
        ctx.f0 = Fmuls(ctx.f1, ctx.f0);                                       // fmuls f0,f1,f0
        ctx.r9 = steps::Truncate(ctx, base, ctx.f0, U32(ctx.r1) + kConversionSlot) & 0xFFFFu;  // fctiwz; stfiwx; lhz r9
        ctx.f12 = LoadK(ctx, base, w::kVolume);                               // lfs f12,-32788(r11)
        const bool below = ctx.f1 < ctx.f13;                                  // fcmpu cr6,f1,f13; blt cr6
        const bool small = ctx.f1 > ctx.f13 && !(ctx.f1 > ctx.f12);           // ble cr6; fcmpu cr6,f1,f12; bgt cr6
        if (below || small) ctx.r9 = (0u - U32(ctx.r9)) & 0xFFFFu;            // neg r9,r9
    }
    ctx.r9 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(U32(ctx.r9))));  // extsh r9,r9
    if (static_cast<int32_t>(U32(ctx.r9)) > ty::kPitchLimit) ctx.r9 = ty::kPitchLimit;  // cmpwi; ble; li r9,1170
    if (static_cast<int32_t>(U32(ctx.r9)) < -ty::kPitchLimit)                 // cmpwi; bge; li r9,-1170
        ctx.r9 = static_cast<uint32_t>(-ty::kPitchLimit);
    ctx.r10 = PPC_LOAD_U16(unit + ty::kPitch);                                // lha r10,76(r3)
    PPC_STORE_U16(unit + ty::kPitch, StepTowards(U32(ctx.r10), U32(ctx.r9), 3) & 0xFFFFu);  // li r8,3; divw; sth
    guest_frames::Close(ctx, base, kLevelsFrame, 0);
}

// sub_8210D890 TyreSound::UpdateVoice(r3 unit, r4 channel, r5 sliding, f1
// volume factor, r7 the output set by value): while sliding the channel's
// voice started, its volume, pitch and outputs set and its slide counted;
// afterwards its fade length fixed from the slide's ticks, the pitch gliding
// half way to the fade's target each tick until the fade ends and the voice
// is stopped.
PPC_FUNC_IMPL(__imp__sub_8210D890) {
    guest_frames::Open(ctx, base, kVoiceFrame, kVoiceSaved, kVoiceFloats);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    PPC_STORE_U64(U32(ctx.r1) + kSetCopy, ctx.r7);                           // std r7,80(r1)
    const uint32_t sliding = U32(ctx.r5);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r30) + ty::kSlot);                         // lwz r29,0(r30)
    const uint32_t pool = U32(ctx.r31) + ty::kPool;
    const bool playing = steps::IsPlaying(ctx, base, pool, U32(ctx.r29), kVoicePlaying);
    const uint32_t voice = steps::SlotVoice(base, pool, U32(ctx.r29));
    if (sliding != 0) {                                                       // cmplwi cr6,r5,0; beq cr6
        if (!playing && voice != 0) steps::Start(ctx, base, voice, kVoiceStart);
        ctx.f0 = Lfs(base, U32(ctx.r31) + ty::kLevel);                        // lfs f0,80(r31)
        ctx.f0 = Fmuls(ctx.f0, ctx.f31);                                      // fmuls f0,f0,f31
        ctx.f13 = LoadK(ctx, base, w::kVolume);                               // lfs f13,-32788(r11)
        if (voice != 0) steps::Volume(ctx, base, voice, Fmuls(ctx.f0, ctx.f13), kVoiceVolume);
        PitchFromOffset(ctx, base, kVoicePitch);
        if (voice != 0) steps::Outputs(ctx, base, voice, U32(ctx.r1) + kSetCopy, kVoiceOutputs);
        PPC_STORE_U8(U32(ctx.r30) + ty::kFadeTicks, 0);                       // li r11,0; stb r11,9(r30)
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + ty::kSlideTicks);                // lbz r11,8(r30)
        PPC_STORE_U8(U32(ctx.r30) + ty::kSlideTicks, (U32(ctx.r11) + 1) & 0xFFu);  // addi; stb
        PPC_STORE_U32(U32(ctx.r30) + ty::kWasSliding, 1);                     // li r11,1; stw r11,4(r30)
        guest_frames::Close(ctx, base, kVoiceFrame, kVoiceSaved, kVoiceFloats);
        return;
    }
    if (!playing) {                                                           // cmpwi cr6,r3,0; bne cr6
        PPC_STORE_U32(U32(ctx.r30) + ty::kWasSliding, 0);                     // li r11,0; stw r11,4(r30)
        guest_frames::Close(ctx, base, kVoiceFrame, kVoiceSaved, kVoiceFloats);
        return;
    }
    if (PPC_LOAD_U32(U32(ctx.r30) + ty::kWasSliding) != 0) {                  // lwz r11,4(r30); beq
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + ty::kSlideTicks);                // lbz r11,8(r30)
        ctx.r11 = U32(ctx.r11) * 10;                                          // mulli r11,r11,10
        ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kVoiceConversion, ctx.r11);  // extsw; std; lfd; fcfid; frsp
        ctx.f13 = LoadK(ctx, base, w::kPerTick);                              // lfs f13,10732(r11)
        ctx.r9 = steps::Truncate(ctx, base, Fmuls(ctx.f0, ctx.f13), U32(ctx.r1) + kVoiceConversion) & 0xFFu;  // fctiwz; stfiwx; lbz r9
        if (U32(ctx.r9) < ty::kFadeLengthLeast) {                             // cmplwi cr6,r9,10; bge cr6
            ctx.f0 = LoadK(ctx, base, w::kFadeShortest);                      // lfs f0,8152(r11)
            ctx.r9 = steps::Truncate(ctx, base, ctx.f0, U32(ctx.r1) + kVoiceConversion) & 0xFFu;
        } else {
            ctx.f0 = LoadK(ctx, base, w::kFadeLongest);                       // lfs f0,-32716(r11)
            ctx.r10 = steps::Truncate(ctx, base, ctx.f0, U32(ctx.r1) + kVoiceConversion) & 0xFFu;
            if (U32(ctx.r10) < U32(ctx.r9)) ctx.r9 = U32(ctx.r10);            // cmplw cr6,r10,r9; bge; mr r9,r10
        }
        PPC_STORE_U8(U32(ctx.r30) + ty::kFadeLength, U32(ctx.r9));            // stb r9,10(r30)
    }
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + ty::kFadeTicks);                     // lbz r11,9(r30)
    const uint32_t target = static_cast<int8_t>(U32(ctx.r11)) < 0             // extsb. r10,r11; bge
                                ? static_cast<uint32_t>(ty::kFadePitchTop)    // li r10,16383
                                : U32(ctx.r11) * static_cast<uint32_t>(ty::kFadePitchStep);  // slwi r10,r11,7
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r31) + ty::kPitch);                        // lha r10,76(r31)
    PPC_STORE_U16(U32(ctx.r31) + ty::kPitch, StepTowards(U32(ctx.r10), target, 2) & 0xFFFFu);  // li r8,2; divw; sth
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + ty::kFadeTicks);                     // lbz r11,9(r30)
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r30) + ty::kFadeLength);                    // lbz r10,10(r30)
    if (U32(ctx.r11) < U32(ctx.r10)) {                                        // cmplw cr6,r11,r10; bge cr6
        ctx.f0 = Lfs(base, U32(ctx.r31) + ty::kLevel);                        // lfs f0,80(r31)
        ctx.f13 = LoadK(ctx, base, w::kVolume);                               // lfs f13,-32788(r11)
        if (voice != 0) steps::Volume(ctx, base, voice, Fmuls(ctx.f0, ctx.f13), kFadeVolume);
        PitchFromOffset(ctx, base, kFadePitch);
        if (voice != 0) steps::Outputs(ctx, base, voice, U32(ctx.r1) + kSetCopy, kFadeOutputs);
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + ty::kFadeTicks);
        PPC_STORE_U8(U32(ctx.r30) + ty::kFadeTicks, (U32(ctx.r11) + 1) & 0xFFu);  // addi; stb r11,9(r30)
    } else {
        if (voice != 0) steps::Stop(ctx, base, voice, kFadeStop);
        PPC_STORE_U8(U32(ctx.r30) + ty::kSlideTicks, 0);                      // li r11,0; stb r11,8(r30)
        PPC_STORE_U8(U32(ctx.r30) + ty::kFadeTicks, 1);                       // li r11,1; stb r11,9(r30)
    }
    PPC_STORE_U32(U32(ctx.r30) + ty::kWasSliding, 0);                         // li r11,0; stw r11,4(r30)
    guest_frames::Close(ctx, base, kVoiceFrame, kVoiceSaved, kVoiceFloats);
}

// sub_8210E5C0 TyreSound::Update(r3 unit, r4 car, r5 the output set by
// value): the car's slide value, its wheels on the ground (none: both voices
// stopped), its slip (not Z: sliding, the levels updated, the sliding ticks
// and time counted); at rest with no voice playing the unit's level, ticks,
// time and offset return to their rest values; channel 0's voice updated.
PPC_FUNC_IMPL(__imp__sub_8210E5C0) {
    steps::OpenUnit(ctx, base, kUpdateFrame, kUpdateSaved, kUpdateFloats);
    ctx.f1 = LoadK(ctx, base, w::kSlideArgument);                             // lfs f1,11212(r11)
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_820C0310, kSlide);                                   // bl Vehicle::MaxSlipWheelValue
    EnterScalar(ctx);
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.r27 = 0;                                                              // li r27,0
    for (uint32_t k = 0; k < car::kWheelCount; ++k) {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + car::kWheelContact + car::kWheelStride * k);  // lbz r11,433+368k(r30)
        if (U32(ctx.r11) != 0) ctx.r27 = U32(ctx.r27 + 1);                    // cmplwi; beq; addi r27,r27,1
    }
    ctx.r28 = 0;                                                              // li r28,0
    const uint32_t pool = U32(ctx.r31) + ty::kPool;
    if (U32(ctx.r27) == 0) {                                                  // cmpwi cr6,r27,0; bne cr6
        for (uint32_t k = 0; k < 2; ++k) {
            if (!steps::IsPlaying(ctx, base, pool, k, k == 0 ? kPlaying0 : kPlaying1)) continue;
            const uint32_t voice = steps::SlotVoice(base, pool, k);           // lwz r3,28+4k(r31)
            if (voice != 0) steps::Stop(ctx, base, voice, k == 0 ? kStop0 : kStop1);
        }
    } else {
        ctx.f1 = LoadK(ctx, base, w::kSlipArgument);                          // lfs f1,-32784(r11)
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_820C0290, kSlip);                                // bl Vehicle::MaxWheelSlip
        EnterScalar(ctx);
        ctx.f0 = LoadK(ctx, base, w::kZero);                                  // lfs f0,2612(r11)
        Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                       // fcmpu cr6,f1,f0
        if (!ctx.cr6.eq) {                                                    // beq cr6
            ctx.r28 = 1;                                                      // li r28,1
            ctx.f1 = ctx.f31;                                                 // fmr f1,f31
            ctx.r4 = U32(ctx.r30);                                            // mr r4,r30
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_8210CA28, kLevels);                          // bl TyreSound::UpdateLevels
            ctx.r11 = PPC_LOAD_U16(U32(ctx.r31) + ty::kSliding);              // lhz r11,70(r31)
            PPC_STORE_U16(U32(ctx.r31) + ty::kSliding, (U32(ctx.r11) + 1) & 0xFFFFu);  // addi; sth
            ctx.f0 = Lfs(base, U32(ctx.r31) + ty::kTime);                     // lfs f0,72(r31)
            ctx.f13 = LoadK(ctx, base, w::kOne);                              // lfs f13,-32824(r11)
            Stfs(base, U32(ctx.r31) + ty::kTime, Fadds(ctx.f0, ctx.f13));     // fadds; stfs f0,72(r31)
        }
    }
    if (U32(ctx.r28) == 0 &&                                                  // cmplwi cr6,r28,0; bne cr6
        !steps::IsPlaying(ctx, base, pool, PPC_LOAD_U32(U32(ctx.r31) + ty::kSlot), kRestPlaying0) &&
        !steps::IsPlaying(ctx, base, pool, PPC_LOAD_U32(U32(ctx.r31) + ty::kChannel1 + ty::kSlot), kRestPlaying1)) {
        ctx.f0 = LoadK(ctx, base, w::kZero);                                  // lfs f0,2612(r11)
        Stfs(base, U32(ctx.r31) + ty::kLevel, ctx.f0);                        // stfs f0,80(r31)
        PPC_STORE_U16(U32(ctx.r31) + ty::kSliding, 0);                        // li r11,0; sth r11,70(r31)
        Stfs(base, U32(ctx.r31) + ty::kTime, ctx.f0);                         // stfs f0,72(r31)
        PPC_STORE_U16(U32(ctx.r31) + ty::kPitch, 0);                          // sth r11,76(r31)
    }
    ctx.r7 = ctx.r29;                                                         // mr r7,r29
    ctx.f1 = LoadK(ctx, base, w::kOne);                                       // lfs f1,-32824(r11)
    ctx.r5 = U32(ctx.r28);                                                    // mr r5,r28
    ctx.r4 = U32(ctx.r31);                                                    // mr r4,r31
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8210D890, kVoice);                                   // bl TyreSound::UpdateVoice
    guest_frames::Close(ctx, base, kUpdateFrame, kUpdateSaved, kUpdateFloats);
}
