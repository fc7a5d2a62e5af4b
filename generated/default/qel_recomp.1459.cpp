// Translated functions: the local player's speed and input loops. The speed
// loop's one voice follows the square of the car's speed (capped) in volume
// and in whole pitch steps, and falls silent when the car stands. The input
// loop plays a looping wave of the car entry's choice while the input bit
// 0x20000 is held, pitched by the Doppler factor; in the race mode 8 it
// serves both local players, each from its own input record.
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
namespace il = car_sound_units::input_loop;
namespace w = car_sound_units::words;
namespace fn = car_sound_units::fn;
namespace steps = car_sound_unit_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The speed loop: r31 the unit, r30 the car, r29 the output set, r28 the
// voice, r27 the pitch step; f31 the level, the conversion slot at +96, the output set's copy
// at +104. The input loop: r31 the unit, r30 the car, r29 the output set,
// r28 the car entry; f31 the Doppler factor; the input record's copy at +96.
constexpr uint32_t kFrame = 176, kSaved = 5, kFloats = 1;
constexpr uint32_t kConversionSlot = 96, kSetCopy = 104, kInputCopy = 96;

constexpr uint32_t kSpeed = fn::kSpeedLoop + 0x24, kSpeedState = fn::kSpeedLoop + 0x84;
constexpr uint32_t kSpeedStop = fn::kSpeedLoop + 0xAC, kSpeedStart = fn::kSpeedLoop + 0xC8;
constexpr uint32_t kSpeedPitch = fn::kSpeedLoop + 0xF4, kSpeedVolume = fn::kSpeedLoop + 0x108;
constexpr uint32_t kSpeedOutputs = fn::kSpeedLoop + 0x120;
constexpr uint32_t kLoopPlay = fn::kInputLoop + 0x170, kLoopPitchFirst = fn::kInputLoop + 0x198;
constexpr uint32_t kLoopPitch = fn::kInputLoop + 0x1C8, kLoopPlaying = fn::kInputLoop + 0x1E4;
constexpr uint32_t kLoopStop = fn::kInputLoop + 0x200, kLoopPool = fn::kInputLoop + 0x3C0;

void Open(PPCContext& ctx, uint8_t* base) {
    steps::OpenUnit(ctx, base, kFrame, kSaved, kFloats);
    EnterScalar(ctx);
}
void Close(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, kFrame, kSaved, kFloats); }

// SetPitchScaled(pool, slot S, choice 0, scale 1,600, ratio R, offset the
// Doppler factor).
void LoopPitch(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    ctx.f3 = ctx.f31;                                                         // fmr f3,f31
    ctx.f1 = LoadK(ctx, base, w::kRatio);                                     // lfs f1,-32708(r11)
    ctx.r6 = il::kRateScale;                                                  // li r6,1600
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = slot;                                                            // lwz r4,S(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8210D080, site);                                     // bl VoicePool::SetPitchScaled
}

// One loop: its input record copied, the bit held starting the loop (state
// 0) or pitching it, the bit released ending it.
void ServeLoop(PPCContext& ctx, uint8_t* base, uint32_t input, uint32_t slot_word, uint32_t state_word) {
    for (uint32_t k = 0; k < il::kInputBytes; k += 4)
        PPC_STORE_U32(U32(ctx.r1) + kInputCopy + k, PPC_LOAD_U32(input + k));  // lwz; stw (the 20 bytes)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kInputCopy);                         // lwz r11,96(r1)
    const uint32_t state = PPC_LOAD_U32(U32(ctx.r31) + state_word);
    if ((U32(ctx.r11) & il::kHeldBit) != 0) {                                 // rlwinm. r11,r11,0,14,14; beq
        if (state == 0) {                                                     // cmplwi cr6,r10,0; bne cr6
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + units::entry::kLoopWave);   // lwz r11,1796(r28)
            const uint32_t wave = il::kFirstWave + (U32(ctx.r11) & 0xFFu);    // clrlwi r11,r11,24; addi r5,r11,11
            const uint32_t slot = steps::Play(ctx, base, U32(ctx.r31), wave, 1, LoadK(ctx, base, w::kUpperBase),
                                              LoadK(ctx, base, w::kRatio), kLoopPlay);
            PPC_STORE_U32(U32(ctx.r31) + slot_word, slot);                    // stw r3,S(r31)
            LoopPitch(ctx, base, slot, kLoopPitchFirst);
            PPC_STORE_U32(U32(ctx.r31) + state_word, 1);                      // li r11,1; stw r11,T(r31)
        } else {
            LoopPitch(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + slot_word), kLoopPitch);
        }
    } else if (state == 1) {                                                  // cmplwi cr6,r10,1; bne cr6
        const uint32_t slot = PPC_LOAD_U32(U32(ctx.r31) + slot_word);
        if (steps::IsPlaying(ctx, base, U32(ctx.r31), slot, kLoopPlaying)) {
            const uint32_t voice = steps::SlotVoice(base, U32(ctx.r31), slot);
            if (voice != 0) steps::Stop(ctx, base, voice, kLoopStop);
        }
        // qel-fix: a loop whose voice no longer played (stopped by a pause,
        // or finished and reaped) kept its state 1 and never started again;
        // the released bit ends the loop whether or not its voice plays.
        PPC_STORE_U32(U32(ctx.r31) + state_word, 0);                          // li r11,0; stw r11,T(r31)
    }
}

}  // namespace

// sub_8210DB60 SpeedLoopSound::Update(r3 unit, r4 car, r5 the output set by
// value): v = min((s x s) x the float at 0x82008044, O) x the float at
// 0x82007FEC from the car's speed s, n its truncation in steps of the float
// at 0x82008040; the unit's voice (+4) stopped at v = Z, started when it
// rises, and while it sounds pitched at n + R, given the volume and the
// output set.
PPC_FUNC_IMPL(__imp__sub_8210DB60) {
    Open(ctx, base);
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    // The speed query tells the state capture of the car first.
    Call(ctx, base, &sub_820C0128, kSpeed);                                   // bl Vehicle::GetSpeedKmh
    EnterScalar(ctx);
    ctx.f0 = Fmuls(ctx.f1, ctx.f1);                                           // fmuls f0,f1,f1
    ctx.f13 = LoadK(ctx, base, w::kSpeedSquare);                              // lfs f13,-32700(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f0,f0,f13
    ctx.f13 = LoadK(ctx, base, w::kOne);                                      // lfs f13,-32824(r11)
    if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;                                   // fcmpu; ble; fmr f0,f13
    ctx.f13 = LoadK(ctx, base, w::kVolume);                                   // lfs f13,-32788(r11)
    ctx.f31 = Fmuls(ctx.f0, ctx.f13);                                         // fmuls f31,f0,f13
    ctx.f0 = LoadK(ctx, base, w::kSpeedSteps);                                // lfs f0,-32704(r11)
    ctx.r27 = steps::Truncate(ctx, base, Fmuls(ctx.f31, ctx.f0), U32(ctx.r1) + kConversionSlot);  // fctiwz; stfiwx; lwz
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + units::speed_loop::kVoice);         // lwz r28,4(r31)
    const bool playing = U32(ctx.r28) != 0 && steps::Started(ctx, base, U32(ctx.r28), kSpeedState);
    ctx.f0 = LoadK(ctx, base, w::kZero);                                      // lfs f0,2612(r11)
    const bool silent = ctx.f31 == ctx.f0;                                    // fcmpu cr6,f31,f0
    if (playing && silent) {
        steps::Stop(ctx, base, U32(ctx.r28), kSpeedStop);
        Close(ctx, base);
        return;
    }
    // qel-fix: the voice word was started, pitched and routed without a
    // test; a record whose creation made no voice there does nothing with it.
    if ((!playing && silent) || U32(ctx.r28) == 0) {
        Close(ctx, base);
        return;
    }
    if (!playing) steps::Start(ctx, base, U32(ctx.r28), kSpeedStart);
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kConversionSlot, ctx.r27);  // extsw; std; lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, w::kRatio);                                    // lfs f13,-32708(r11)
    steps::SetPitch(ctx, base, U32(ctx.r31), 0, Fadds(ctx.f0, ctx.f13), kSpeedPitch);
    ctx.f0 = LoadK(ctx, base, w::kVolume);                                    // lfs f0,-32788(r11)
    steps::Volume(ctx, base, U32(ctx.r28), Fmuls(ctx.f0, ctx.f31), kSpeedVolume);  // fmuls f1,f0,f31
    PPC_STORE_U64(U32(ctx.r1) + kSetCopy, ctx.r29);                          // std r29,104(r1)
    steps::Outputs(ctx, base, U32(ctx.r28), U32(ctx.r1) + kSetCopy, kSpeedOutputs);
    Close(ctx, base);
}

// sub_8210F118 InputLoopSound::Update(r3 unit, r4 car, r5 the output set by
// value, f1 Doppler factor): nothing without a car; outside the race mode 8
// the first loop from input record 0; in it, the first loop for the car's
// bit 0x80 (online word 0) or 0x01 (not 0) from input record 1 or 0, the
// second for the other bit from the record at 0x826C62CC; the pool updated.
PPC_FUNC_IMPL(__imp__sub_8210F118) {
    if (U32(ctx.r4) == 0) return;                                             // cmplwi cr6,r4,0; beqlr cr6
    Open(ctx, base);
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r30) + car::kCarEntry);                    // lwz r28,5712(r30)
    ctx.r11 = LoadWord(ctx, base, car_sounds::place::kRaceData);              // lis r11; lwz r11,23340(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + car_sounds::place::kRaceMode);      // addis; lwz r11,15220(r11)
    if (U32(ctx.r11) != il::kTwoPlayerMode) {                                 // cmpwi cr6,r11,8; beq cr6
        ctx.r11 = LoadWord(ctx, base, il::kInputTable);                       // lis r11; lwz r11,23344(r11)
        ServeLoop(ctx, base, U32(ctx.r11), il::kSlotA, il::kStateA);
    } else {
        const uint32_t online = LoadWord(ctx, base, il::kOnlineWord);         // lis r11; lwz r10,30756(r11)
        const uint32_t flags = PPC_LOAD_U32(U32(ctx.r30) + car::kFlags);      // lwz r9,6148(r30)
        const bool first = online == 0 ? (flags & car::kFirstPlayerBit) != 0 : (flags & car::kSecondPlayerBit) != 0;
        const bool second = online == 0 ? (flags & car::kSecondPlayerBit) != 0 : (flags & car::kFirstPlayerBit) != 0;
        if (first) {
            const uint32_t entry = online == 0 ? 4u : 0u;                     // entry 1 or 0 of the table
            ctx.r11 = LoadWord(ctx, base, il::kInputTable + entry);
            ServeLoop(ctx, base, U32(ctx.r11), il::kSlotA, il::kStateA);
        }
        if (second) ServeLoop(ctx, base, il::kSecondInput, il::kSlotB, il::kStateB);
    }
    steps::UpdatePool(ctx, base, U32(ctx.r31), ctx.r29, kLoopPool);          // bl VoicePool::Update
    Close(ctx, base);
}
