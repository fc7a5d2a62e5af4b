// Translated functions: the drivetrain's events. The turbo valve plays a
// release when the turbo raises its blow-off flag in gear, scaled by the
// blow-off and the car's class, then holds off 32 ticks; the backfire pops
// on its flag and on the turbo's second event (at most every second tick);
// the boost loop swells in while its flag is set and fades out after; the
// turbo spool loop starts on a rising boost, its pitch climbing with the
// rise and its volume swelling in, and stops when the boost falls.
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

namespace units = car_sound_units;
namespace car = car_sound_units::car;
namespace en = car_sound_units::entry;
namespace w = car_sound_units::words;
namespace fn = car_sound_units::fn;
namespace steps = car_sound_unit_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// r31 the unit, r30 the car, r29 the output set; f31 the boost value; the
// conversion slot at +80.
constexpr uint32_t kFrame = 144, kSaved = 3, kFloats = 1, kConversionSlot = 80;

constexpr uint32_t kValvePlay = fn::kValve + 0xB8, kValvePool = fn::kValve + 0xE0;
constexpr uint32_t kPopPlay = fn::kBackfire + 0x3C, kEventPlay = fn::kBackfire + 0x70;
constexpr uint32_t kBackfirePool = fn::kBackfire + 0xBC;
constexpr uint32_t kSwellVolume = fn::kBoost + 0x6C, kBoostPlay = fn::kBoost + 0xF4;
constexpr uint32_t kFadeVolume = fn::kBoost + 0x16C, kFadePlaying = fn::kBoost + 0x190;
constexpr uint32_t kFadeStop = fn::kBoost + 0x1B0, kBoostPool = fn::kBoost + 0x1E8;
constexpr uint32_t kSpoolPlaying = fn::kSpool + 0x64, kSpoolPlay = fn::kSpool + 0xE4;
constexpr uint32_t kSpoolStopPlaying = fn::kSpool + 0x124, kSpoolStop = fn::kSpool + 0x140;
constexpr uint32_t kSpoolStillPlaying = fn::kSpool + 0x17C, kSpoolPitch = fn::kSpool + 0x234;
constexpr uint32_t kSpoolVolume = fn::kSpool + 0x248, kSpoolPool = fn::kSpool + 0x2B0;

void Open(PPCContext& ctx, uint8_t* base) {
    steps::OpenUnit(ctx, base, kFrame, kSaved, kFloats);
    EnterScalar(ctx);
}

// VoicePool::Update(pool, the output set); the frame closed.
void Finish(PPCContext& ctx, uint8_t* base, uint32_t site) {
    steps::UpdatePool(ctx, base, U32(ctx.r31), ctx.r29, site);
    guest_frames::Close(ctx, base, kFrame, kSaved, kFloats);
}

// The volume of the voice in the unit's slot word at `slot_word`.
void SlotVolume(PPCContext& ctx, uint8_t* base, uint32_t slot_word, double volume, uint32_t site) {
    const uint32_t voice = steps::SlotVoice(base, U32(ctx.r31), PPC_LOAD_U32(U32(ctx.r31) + slot_word));
    if (voice != 0) steps::Volume(ctx, base, voice, volume, site);
}

// The spool's ratio: (the pitch offset +56 + 8,192) as a float.
double SpoolRatio(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = static_cast<uint32_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r31) + units::spool::kPitch)));  // lha
    ctx.r11 = U32(ctx.r11 + units::spool::kPitchBase);                        // addi r11,r11,8192
    return WordToSingleThrough(base, U32(ctx.r1) + kConversionSlot, ctx.r11);  // extsw; std; lfd; fcfid; frsp
}

}  // namespace

// sub_8210EBF0 TurboValveSound::Update(r3 unit, r4 car, r5 the output set
// by value): nothing in neutral; the blow-off flag with the hold-off at 0
// plays wave 4 at (blow-off x F) x the float at 0x82002C50, F by the car
// entry's class, and holds off 32 ticks; with the flag clear the hold-off
// counts down; the pool updated.
PPC_FUNC_IMPL(__imp__sub_8210EBF0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + car::kGear);                         // lwz r11,2252(r4)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi cr6,r11,0; beqlr cr6
    Open(ctx, base);
    namespace va = units::valve;
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + car::kBlowOffFlag);                  // lbz r11,2948(r30)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + va::kHoldOff);                      // lwz r10,48(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        if (U32(ctx.r10) != 0) PPC_STORE_U32(U32(ctx.r31) + va::kHoldOff, U32(ctx.r10 - 1));  // addi; stw
    } else {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + car::kCarEntry);                 // lwz r9,5712(r30)
        ctx.r8 = PPC_LOAD_U8(U32(ctx.r9) + en::kClassByte);                   // lbz r8,2019(r9)
        if (U32(ctx.r8) == 1) {                                               // cmplwi cr6,r8,1; bne cr6
            ctx.f0 = LoadK(ctx, base, w::kOne);
        } else {
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r9) + en::kClass);                  // lwz r8,1656(r9)
            if (U32(ctx.r8) < va::kFirstClass) ctx.f0 = LoadK(ctx, base, w::kLayerFactor);   // cmplwi 2; bge
            else if (U32(ctx.r8) <= va::kLastClass) ctx.f0 = LoadK(ctx, base, w::kStillDecay);  // cmplwi 4; bgt
            else ctx.f0 = LoadK(ctx, base, w::kOne);
        }
        if (U32(ctx.r10) == 0) {                                              // cmpwi cr6,r10,0; bne cr6
            ctx.f13 = Lfs(base, U32(ctx.r30) + car::kBlowOff);                // lfs f13,2952(r30)
            ctx.f0 = Fmuls(ctx.f13, ctx.f0);                                  // fmuls f0,f13,f0
            ctx.f13 = LoadK(ctx, base, w::kReleaseVolume);                    // lfs f13,11344(r11)
            const uint32_t slot = steps::Play(ctx, base, U32(ctx.r31), va::kWave, 0, Fmuls(ctx.f0, ctx.f13),
                                              LoadK(ctx, base, w::kRatio), kValvePlay);
            PPC_STORE_U32(U32(ctx.r31) + va::kSlot, slot);                    // stw r3,52(r31)
            PPC_STORE_U32(U32(ctx.r31) + va::kHoldOff, static_cast<uint32_t>(va::kReleaseHoldOff));  // li r11,32
        }
    }
    Finish(ctx, base, kValvePool);
}

// sub_8210ECF0 BackfireSound::Update(r3 unit, r4 car, r5 the output set by
// value): wave 6 on every tick of the backfire flag; wave 18 for the
// turbo's second event while the guard is 0, the guard then 2; the guard
// counted down to 0; the pool updated.
PPC_FUNC_IMPL(__imp__sub_8210ECF0) {
    Open(ctx, base);
    namespace bf = units::backfire;
    if (PPC_LOAD_U8(U32(ctx.r30) + car::kBackfireFlag) != 0)                  // lbz r11,2504(r30); beq
        steps::Play(ctx, base, U32(ctx.r31), bf::kPopWave, 0, LoadK(ctx, base, w::kVolume),
                    LoadK(ctx, base, w::kRatio), kPopPlay);
    if (PPC_LOAD_U8(U32(ctx.r30) + car::kTurboEvent) != 0 &&                  // lbz r11,2960(r30); beq
        PPC_LOAD_U8(U32(ctx.r31) + bf::kGuard) == 0) {                        // lbz r11,45(r31); extsb.; bne
        steps::Play(ctx, base, U32(ctx.r31), bf::kEventWave, 0, LoadK(ctx, base, w::kVolume),
                    LoadK(ctx, base, w::kRatio), kEventPlay);
        PPC_STORE_U8(U32(ctx.r31) + bf::kGuard, static_cast<uint32_t>(bf::kGuardTicks));  // li r11,2; stb
    }
    ctx.r11 = static_cast<uint32_t>(static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r31) + bf::kGuard)));  // lbz; extsb
    ctx.r11 = U32(ctx.r11 - 1);                                               // addi r11,r11,-1
    const int8_t guard = static_cast<int8_t>(U32(ctx.r11));                   // extsb. r11,r11
    PPC_STORE_U8(U32(ctx.r31) + bf::kGuard, guard < 0 ? 0u : static_cast<uint8_t>(guard));  // bge; li r11,0; stb
    Finish(ctx, base, kBackfirePool);
}

// sub_8210EEE0 BoostSound::Update(r3 unit, r4 car, r5 the output set by
// value): state 1 swells the loop's volume down to its floor and starts the
// fade when the flag drops; state 0 with the flag starts the loop; a
// running fade steps down by O each tick and ends the loop at Z; the pool
// updated.
PPC_FUNC_IMPL(__imp__sub_8210EEE0) {
    Open(ctx, base);
    namespace bo = units::boost;
    ctx.f12 = LoadK(ctx, base, w::kLevelBase);                                // lfs f12,7136(r11): B
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + bo::kState);                        // lwz r11,48(r31)
    if (U32(ctx.r11) == 1) {                                                  // cmplwi cr6,r11,1; bne cr6
        ctx.f0 = Lfs(base, U32(ctx.r31) + bo::kSwell);                        // lfs f0,60(r31)
        ctx.f13 = LoadK(ctx, base, w::kOne);                                  // lfs f13,-32824(r11)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                      // fsubs f0,f0,f13
        ctx.f13 = LoadK(ctx, base, w::kZero);                                 // lfs f13,2612(r11)
        if (ctx.f13 > ctx.f0) ctx.f0 = ctx.f13;                               // fcmpu cr6,f13,f0; ble; fmr f0,f13
        Stfs(base, U32(ctx.r31) + bo::kSwell, ctx.f0);                        // stfs f0,60(r31)
        ctx.f13 = LoadK(ctx, base, w::kPerTick);                              // lfs f13,10732(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f0,f0,f13
        ctx.f13 = LoadK(ctx, base, w::kUpperBase);                            // lfs f13,-32808(r11)
        ctx.f11 = LoadK(ctx, base, w::kReleaseVolume);                        // lfs f11,11344(r11)
        // qel-fix: the volume went to the loop's slot without testing it; a
        // refused loop (-1) or a creation that left 0 holds no voice.
        SlotVolume(ctx, base, bo::kSlot, Fmadds(ctx.f0, ctx.f13, ctx.f11), kSwellVolume);  // fmadds f1,f0,f13,f11
        ctx.f12 = LoadK(ctx, base, w::kLevelBase);                            // lfs f12,7136(r11)
        ctx.f0 = Lfs(base, U32(ctx.r31) + bo::kFade);                         // lfs f0,56(r31)
        if (PPC_LOAD_U8(U32(ctx.r30) + car::kBoostFlag) == 0 && ctx.f0 == ctx.f12)  // lbz 2424; bne; fcmpu; bne
            Stfs(base, U32(ctx.r31) + bo::kFade, LoadK(ctx, base, w::kFadeStart));  // lfs f0,10704(r11); stfs
    } else if (U32(ctx.r11) == 0 && PPC_LOAD_U8(U32(ctx.r30) + car::kBoostFlag) != 0) {  // cmplwi; bne; lbz; beq
        ctx.f0 = Lfs(base, U32(ctx.r31) + bo::kSwell);                        // lfs f0,60(r31)
        if (ctx.f0 == ctx.f12) Stfs(base, U32(ctx.r31) + bo::kSwell, LoadK(ctx, base, w::kSwellStart));  // fcmpu; bne
        const uint32_t slot = steps::Play(ctx, base, U32(ctx.r31), bo::kWave, 1, LoadK(ctx, base, w::kReleaseVolume),
                                          LoadK(ctx, base, w::kRatio), kBoostPlay);
        ctx.f12 = LoadK(ctx, base, w::kLevelBase);                            // lfs f12,7136(r11)
        Stfs(base, U32(ctx.r31) + bo::kFade, ctx.f12);                        // stfs f12,56(r31)
        PPC_STORE_U32(U32(ctx.r31) + bo::kSlot, slot);                        // stw r3,52(r31)
        PPC_STORE_U32(U32(ctx.r31) + bo::kState, 1);                          // li r11,1; stw r11,48(r31)
    }
    ctx.f12 = LoadK(ctx, base, w::kLevelBase);                                // lfs f12,7136(r11)
    ctx.f0 = Lfs(base, U32(ctx.r31) + bo::kFade);                             // lfs f0,56(r31)
    if (!(ctx.f0 == ctx.f12)) {                                               // fcmpu cr6,f0,f12; beq cr6
        ctx.f13 = LoadK(ctx, base, w::kOne);                                  // lfs f13,-32824(r11)
        ctx.f31 = Fsubs(ctx.f0, ctx.f13);                                     // fsubs f31,f0,f13
        Stfs(base, U32(ctx.r31) + bo::kFade, ctx.f31);                        // stfs f31,56(r31)
        ctx.f13 = LoadK(ctx, base, w::kFadeVolume);                           // lfs f13,-32672(r11)
        ctx.f0 = Fmuls(ctx.f31, ctx.f13);                                     // fmuls f0,f31,f13
        ctx.f13 = LoadK(ctx, base, w::kReleaseVolume);                        // lfs f13,11344(r11)
        SlotVolume(ctx, base, bo::kSlot, Fmuls(ctx.f0, ctx.f13), kFadeVolume);
        ctx.f0 = LoadK(ctx, base, w::kZero);                                  // lfs f0,2612(r11)
        // qel-fix: the fade ended only when it met Z exactly; steps that
        // skip Z ran it on below Z for good (a negative volume every tick,
        // the loop never started again). It ends when it is not above Z.
        if (!(ctx.f31 > ctx.f0)) {
            const uint32_t slot = PPC_LOAD_U32(U32(ctx.r31) + bo::kSlot);
            if (steps::IsPlaying(ctx, base, U32(ctx.r31), slot, kFadePlaying)) {
                const uint32_t voice = steps::SlotVoice(base, U32(ctx.r31), slot);
                if (voice != 0) steps::Stop(ctx, base, voice, kFadeStop);
            }
            PPC_STORE_U32(U32(ctx.r31) + bo::kState, 0);                      // li r11,0; stw r11,48(r31)
            ctx.f12 = LoadK(ctx, base, w::kLevelBase);                        // lfs f12,7136(r11)
            Stfs(base, U32(ctx.r31) + bo::kFade, ctx.f12);                    // stfs f12,56(r31)
            Stfs(base, U32(ctx.r31) + bo::kSwell, ctx.f12);                   // stfs f12,60(r31)
        }
    }
    Finish(ctx, base, kBoostPool);
}

// sub_8210F4E8 TurboSpoolSound::Update(r3 unit, r4 car, r5 the output set
// by value): the volume ramp; with the hold-off at 0 a rising boost above O
// starts the loop (ratio from the pitch offset) and holds off 16 ticks, or
// a boost below the float at 0x82002A2C stops it; while it plays the pitch
// offset climbs with the rise up to 3,072, the pitch and volume follow; while
// it is silent the offset sinks by 255 a tick; the boost kept; the pool
// updated.
PPC_FUNC_IMPL(__imp__sub_8210F4E8) {
    Open(ctx, base);
    namespace sp = units::spool;
    ctx.f31 = Lfs(base, U32(ctx.r30) + car::kBoostValue);                     // lfs f31,2944(r30)
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + sp::kTicks);                         // lbz r11,59(r31)
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kConversionSlot, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, w::kSpoolRamp);                                // lfs f13,-32664(r11)
    ctx.f12 = Lfs(base, U32(ctx.r31) + sp::kVolume);                          // lfs f12,60(r31)
    ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);                                // fmadds f0,f0,f13,f12
    ctx.f13 = LoadK(ctx, base, w::kSpoolVolumeTop);                           // lfs f13,-32668(r11)
    if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;                                   // fcmpu cr6,f0,f13; ble; fmr
    Stfs(base, U32(ctx.r31) + sp::kVolume, ctx.f0);                           // stfs f0,60(r31)
    const uint32_t pool = U32(ctx.r31);
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + sp::kHoldOff);                       // lbz r11,58(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        const bool playing = steps::IsPlaying(ctx, base, pool, PPC_LOAD_U32(pool + sp::kSlot), kSpoolPlaying);
        ctx.f0 = LoadK(ctx, base, w::kOne);                                   // lfs f0,-32824(r11)
        ctx.f13 = Lfs(base, U32(ctx.r31) + sp::kPrevious);                    // lfs f13,52(r31)
        if (!playing && ctx.f31 > ctx.f0 && ctx.f31 > ctx.f13) {              // fcmpu; ble; fcmpu; ble
            const uint32_t slot = steps::Play(ctx, base, U32(ctx.r31), sp::kWave, 1,
                                              Lfs(base, U32(ctx.r31) + sp::kVolume), SpoolRatio(ctx, base),
                                              kSpoolPlay);
            PPC_STORE_U32(U32(ctx.r31) + sp::kSlot, slot);                    // stw r3,48(r31)
            Stfs(base, U32(ctx.r31) + sp::kVolume, LoadK(ctx, base, w::kZero));  // lfs f0,2612(r11); stfs
            PPC_STORE_U8(U32(ctx.r31) + sp::kTicks, 0);                       // li r11,0; stb r11,59(r31)
            PPC_STORE_U8(U32(ctx.r31) + sp::kHoldOff, static_cast<uint32_t>(sp::kStartHoldOff));  // li r11,16
        } else {
            ctx.f0 = LoadK(ctx, base, w::kSpoolStop);                         // lfs f0,10796(r11)
            if (ctx.f31 < ctx.f0 &&                                           // fcmpu cr6,f31,f0; bnl cr6
                steps::IsPlaying(ctx, base, pool, PPC_LOAD_U32(pool + sp::kSlot), kSpoolStopPlaying)) {
                const uint32_t voice = steps::SlotVoice(base, pool, PPC_LOAD_U32(pool + sp::kSlot));
                if (voice != 0) steps::Stop(ctx, base, voice, kSpoolStop);
                Stfs(base, U32(ctx.r31) + sp::kVolume, LoadK(ctx, base, w::kZero));  // stfs f0,60(r31)
                PPC_STORE_U8(U32(ctx.r31) + sp::kTicks, 0);                   // stb r11,59(r31)
            }
        }
    } else {
        PPC_STORE_U8(U32(ctx.r31) + sp::kHoldOff, U32(ctx.r11 - 1) & 0xFFu);  // addi r11,r11,-1; stb
    }
    if (steps::IsPlaying(ctx, base, pool, PPC_LOAD_U32(pool + sp::kSlot), kSpoolStillPlaying)) {
        // The offset is held in r10: LoadK below puts the title words' page in r11.
        ctx.r10 = static_cast<uint32_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r31) + sp::kPitch)));  // lha r10,56(r31)
        ctx.f13 = Lfs(base, U32(ctx.r31) + sp::kPrevious);                    // lfs f13,52(r31)
        ctx.f0 = Fsubs(ctx.f31, ctx.f13);                                     // fsubs f0,f31,f13
        ctx.f13 = LoadK(ctx, base, w::kZero);                                 // lfs f13,2612(r11)
        if (static_cast<int32_t>(U32(ctx.r10)) < sp::kPitchTop && !(ctx.f0 < ctx.f13)) {  // cmpwi 3072; bge; fcmpu; blt
            ctx.f12 = WordToSingleThrough(base, U32(ctx.r1) + kConversionSlot, ctx.r10);  // extsw; std; lfd; fcfid; frsp
            ctx.f13 = LoadK(ctx, base, w::kSpoolRise);                        // lfs f13,8684(r11)
            ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);                        // fmadds f0,f0,f13,f12
            ctx.f13 = LoadK(ctx, base, w::kHitKc);                            // lfs f13,10700(r11)
            ctx.r11 = steps::Truncate(ctx, base, Fadds(ctx.f0, ctx.f13), U32(ctx.r1) + kConversionSlot);
            int32_t h = static_cast<int16_t>(U32(ctx.r11));                   // extsh r11,r11
            if (h > sp::kPitchTop) h = sp::kPitchTop;                         // cmpwi; ble; li r11,3072
            PPC_STORE_U16(U32(ctx.r31) + sp::kPitch, static_cast<uint32_t>(h) & 0xFFFFu);  // sth r11,56(r31)
        }
        steps::SetPitch(ctx, base, pool, PPC_LOAD_U32(pool + sp::kSlot), SpoolRatio(ctx, base), kSpoolPitch);
        SlotVolume(ctx, base, sp::kSlot, Lfs(base, U32(ctx.r31) + sp::kVolume), kSpoolVolume);
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + sp::kTicks);                     // lbz r11,59(r31)
        PPC_STORE_U8(U32(ctx.r31) + sp::kTicks, U32(ctx.r11 + 1) & 0xFFu);    // addi; stb
    } else {
        const int32_t h = static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r31) + sp::kPitch));  // lha r11,56(r31)
        PPC_STORE_U16(U32(ctx.r31) + sp::kPitch,
                      h >= sp::kPitchFall ? static_cast<uint32_t>(h - sp::kPitchFall) & 0xFFFFu : 0u);  // cmpwi 255
    }
    Stfs(base, U32(ctx.r31) + sp::kPrevious, ctx.f31);                        // stfs f31,52(r31)
    Finish(ctx, base, kSpoolPool);
}
