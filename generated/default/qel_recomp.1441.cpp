// Translated functions: a voice pool's voices made and played. AddWave takes
// the first free slot of four, builds the channel map (six channels, every
// gain the title's zero word), the output list (the default output and the
// reverb submix voice, both through that map) and the source-voice
// description from the wave's format, creates the voice into the slot, and
// queues one buffer over the wave's data (looped over the entry's loop region
// in bytes when asked); the voice stays stopped. Play adds a wave and starts
// it with a volume and a pitch. SetPitch turns a frequency ratio into the
// voice's pitch with a floor; SetPitchScaled does the same with a rate scale
// and an added offset, for the engine's samples.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/voice_pools.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/voice_pools.h"
#include "wave_bank_views.h"

namespace vp = voice_pools;
namespace pl = voice_pools::pool;
namespace fr = voice_pools::frames;
namespace sites = voice_pools::sites;
namespace spans = voice_pools::spans;
namespace words = voice_pools::words;

using namespace ppc_ops;
using call_sites::Inside;

namespace {

static_assert(Inside(sites::kAddWaveFormat, spans::kAddWave) && Inside(sites::kAddWaveQueue, spans::kAddWave));
static_assert(Inside(sites::kAddWaveCreate, spans::kAddWave) && Inside(sites::kAddWaveEntry, spans::kAddWave));
static_assert(Inside(sites::kAddWaveData, spans::kAddWave) && Inside(sites::kAddWaveLength, spans::kAddWave));
static_assert(Inside(sites::kPlayAdd, spans::kPlay) && Inside(sites::kPlayPitch, spans::kPlay));
static_assert(Inside(sites::kPlayStart, spans::kPlay) && Inside(sites::kPlayVolume, spans::kPlay));
static_assert(Inside(sites::kSetPitchPitch, spans::kSetPitch));
static_assert(Inside(sites::kSetPitchScaledPitch, spans::kSetPitchScaled));
static_assert(Built(words::kZero) == words::kZero && Built(vp::outputs::kReverbSubmixWord) == vp::outputs::kReverbSubmixWord);

// The pitch functions' frame: no saved registers, the conversion slot at +80.
constexpr uint32_t kPitchFrame = 96;
constexpr uint32_t kConversionSlot = 80;

// lis r11,High(w); lfs f,Low(w)(r11).
double LoadWord(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r11 = Lis(word);
    return Lfs(base, Join(ctx.r11, Low(word)));
}

// li r11,0; stw r11,k(r1+at) over `bytes`.
void ClearLocal(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t bytes) {
    ctx.r11 = 0;
    for (uint32_t k = 0; k < bytes; k += 4) PPC_STORE_U32(U32(ctx.r1) + at + k, U32(ctx.r11));
}

// Whether slot r4 of pool r3 holds a voice; its word's address into r11 and
// the voice into r3 when it does.
bool SlotVoice(PPCContext& ctx, uint8_t* base) {
    // qel-fix: the slot was not tested, so -1 (or any number past 3) named
    // the class table or the count as a voice, and an empty slot handed
    // voice 0 to the platform; such a slot does nothing.
    if (U32(ctx.r4) >= pl::kSlotCount) return false;
    ctx.r11 = U32(ctx.r4) << 2;                                               // slwi r11,r4,2
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    if (PPC_LOAD_U32(U32(ctx.r11) + pl::kSlots) == 0) return false;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + pl::kSlots);                         // lwz r3,4(r11)
    return true;
}

// The floor of choice r (0: the float at 0x82001BE0, else 0x82002A24) into f13.
void Floor(PPCContext& ctx, uint8_t* base, uint64_t choice) {
    if (U32(choice) == 0) {                                                   // cmpwi cr6,r,0; bne cr6
        ctx.f13 = LoadWord(ctx, base, words::kFloor);                         // lfs f13,7136(r11)
    } else {
        ctx.f13 = LoadWord(ctx, base, words::kOtherFloor);                    // lfs f13,10788(r11)
    }
}

// The slot's refusal: li r3,-1.
void NoSlot(PPCContext& ctx) { ctx.r3 = pl::kNoSlot; }

}  // namespace

// sub_8210CE38 VoicePool::AddWave(r3 pool, r4 wave bank view, r5 wave n, r6
// loop) -> r3 the slot 0 to 3, or -1 when all four hold voices.
PPC_FUNC_IMPL(__imp__sub_8210CE38) {
    guest_frames::Open(ctx, base, fr::kAddWave, fr::kAddWaveSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    ctx.r27 = 0;                                                              // li r27,0
    ctx.r26 = U32(ctx.r31 + pl::kSlots);                                      // addi r26,r31,4
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26));                                 // lwz r11,0(r26)
        if (U32(ctx.r11) == 0) break;                                         // cmplwi cr6,r11,0; beq cr6
        ctx.r27 = U32(ctx.r27 + 1);                                           // addi r27,r27,1
        ctx.r26 = U32(ctx.r26 + 4);                                           // addi r26,r26,4
        if (static_cast<int32_t>(U32(ctx.r27)) >= static_cast<int32_t>(pl::kSlotCount)) {  // cmpwi cr6,r27,4; blt cr6
            NoSlot(ctx);                                                      // li r3,-1
            guest_frames::Close(ctx, base, fr::kAddWave, fr::kAddWaveSaved);
            return;
        }
    }
    const uint32_t r1 = U32(ctx.r1);
    // The channel map: count 6, its entries {0, i, -, Z}.
    ctx.f0 = LoadWord(ctx, base, words::kZero);                               // lfs f0,2612(r11)
    ctx.r10 = vp::outputs::kChannels;                                         // li r10,6
    PPC_STORE_U8(r1 + fr::kChannelMap + vp::outputs::kCount, U32(ctx.r10));   // stb r10,128(r1)
    ctx.r9 = r1 + fr::kChannelEntries;                                        // addi r9,r1,136
    PPC_STORE_U32(r1 + fr::kChannelMap + vp::outputs::kEntries, U32(ctx.r9)); // stw r9,132(r1)
    ctx.r8 = 0;                                                               // li r8,0
    for (uint32_t i = 0; i < vp::outputs::kChannels; ++i) {
        const uint32_t at = U32(ctx.r9) + vp::outputs::kChannelBytes * i;
        ctx.r7 = i;                                                           // li r7,i
        PPC_STORE_U8(at, U32(ctx.r8));                                        // stb r8,8i(r9)
        PPC_STORE_U8(at + vp::outputs::kChannelIndex, U32(ctx.r7));           // stb r7,8i+1(r9)
        Stfs(base, at + vp::outputs::kChannelGain, ctx.f0);                   // stfs f0,8i+4(r9)
    }
    // The output list: count 2, the default output and the reverb submix.
    ctx.r10 = vp::outputs::kTargets;                                          // li r10,2
    PPC_STORE_U8(r1 + fr::kOutputList + vp::outputs::kCount, U32(ctx.r10));   // stb r10,184(r1)
    ctx.r9 = r1 + fr::kOutputEntries;                                         // addi r9,r1,192
    PPC_STORE_U32(r1 + fr::kOutputList + vp::outputs::kEntries, U32(ctx.r9)); // stw r9,188(r1)
    ctx.r7 = r1 + fr::kChannelMap;                                            // addi r7,r1,128
    ctx.r11 = Lis(vp::outputs::kReverbSubmixWord);                            // lis r11,-32148
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(vp::outputs::kReverbSubmixWord)));  // lwz r10,23620(r11)
    PPC_STORE_U32(U32(ctx.r9) + vp::outputs::kTarget, U32(ctx.r8));           // stw r8,0(r9)
    PPC_STORE_U32(U32(ctx.r9) + vp::outputs::kMap, U32(ctx.r7));              // stw r7,4(r9)
    PPC_STORE_U32(U32(ctx.r9) + vp::outputs::kEntryBytes + vp::outputs::kTarget, U32(ctx.r10));  // stw r10,8(r9)
    PPC_STORE_U32(U32(ctx.r9) + vp::outputs::kEntryBytes + vp::outputs::kMap, U32(ctx.r7));      // stw r7,12(r9)
    // The source-voice description from the wave's format.
    ClearLocal(ctx, base, fr::kSourceVoice, vp::source::kBytes);
    ctx.r5 = r1 + fr::kFormatRecord;                                          // addi r5,r1,80
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_8210C850, sites::kAddWaveFormat);                    // bl WaveBank::GetFormat
    // qel-fix: a wave the bank refuses (an index past the count, a format
    // other than PCM) was made a voice of zeroed format over zeroed data; it
    // is not made. A wave whose data or loop region leaves its image's block
    // is refused the same way (wave_bank_views.h).
    if (U32(ctx.r3) != 0) wave_bank_views::Report(U32(ctx.r30), U32(ctx.r29), "is refused by its bank");
    if (U32(ctx.r3) != 0 || !wave_bank_views::Admits(base, U32(ctx.r30), U32(ctx.r29), U32(ctx.r28) != 0)) {
        NoSlot(ctx);
        guest_frames::Close(ctx, base, fr::kAddWave, fr::kAddWaveSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U8(r1 + fr::kFormatRecord + vp::format::kRecordType);      // lbz r11,80(r1)
    PPC_STORE_U8(r1 + fr::kSourceVoice + vp::source::kSampleType, U32(ctx.r11)); // stb r11,208(r1)
    ctx.r11 = PPC_LOAD_U8(r1 + fr::kFormatRecord + vp::format::kRecordChannels);  // lbz r11,84(r1)
    PPC_STORE_U8(r1 + fr::kSourceVoice + vp::source::kChannels, U32(ctx.r11));   // stb r11,212(r1)
    ctx.r11 = PPC_LOAD_U32(r1 + fr::kFormatRecord + vp::format::kRecordRate);     // lwz r11,88(r1)
    PPC_STORE_U32(r1 + fr::kSourceVoice + vp::source::kRate, U32(ctx.r11));      // stw r11,216(r1)
    ctx.r11 = vp::source::kByte57Value;                                        // li r11,2
    PPC_STORE_U8(r1 + fr::kSourceVoice + vp::source::kByte57, U32(ctx.r11));      // stb r11,265(r1)
    ctx.r11 = vp::source::kByte58Value;                                        // li r11,6
    PPC_STORE_U8(r1 + fr::kSourceVoice + vp::source::kByte58, U32(ctx.r11));      // stb r11,266(r1)
    ctx.r11 = vp::source::kByte59Value;                                        // li r11,1
    PPC_STORE_U8(r1 + fr::kSourceVoice + vp::source::kByte59, U32(ctx.r11));      // stb r11,267(r1)
    ctx.r11 = r1 + fr::kOutputList;                                           // addi r11,r1,184
    PPC_STORE_U32(r1 + fr::kSourceVoice + vp::source::kOutputs, U32(ctx.r11));    // stw r11,280(r1)
    // The voice, created into the cleared slot.
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r26), U32(ctx.r11));                                // stw r11,0(r26)
    ctx.r4 = U32(ctx.r26);                                                    // mr r4,r26
    ctx.r3 = r1 + fr::kSourceVoice;                                           // addi r3,r1,208
    Call(ctx, base, &sub_8245A768, sites::kAddWaveCreate);                    // bl the voice creation
    // qel-fix: a creation that fails leaves the slot 0; that voice was
    // queued and counted. Nothing is, and the slot stays free.
    if (PPC_LOAD_U32(U32(ctx.r26)) == 0) {
        NoSlot(ctx);
        guest_frames::Close(ctx, base, fr::kAddWave, fr::kAddWaveSaved);
        return;
    }
    // The buffer: the wave's data and length, and its loop region in bytes.
    ClearLocal(ctx, base, fr::kBuffer, vp::buffer::kBytes);
    ctx.r5 = r1 + fr::kBuffer + vp::buffer::kData;                            // addi r5,r1,304
    ctx.r4 = U32(ctx.r29);
    ctx.r3 = U32(ctx.r30);
    Call(ctx, base, &sub_8210C958, sites::kAddWaveData);                      // bl WaveBank::GetData
    ctx.r5 = r1 + fr::kBuffer + vp::buffer::kLength;                          // addi r5,r1,308
    ctx.r4 = U32(ctx.r29);
    ctx.r3 = U32(ctx.r30);
    Call(ctx, base, &sub_8210C920, sites::kAddWaveLength);                    // bl WaveBank::GetLength
    if (U32(ctx.r28) != 0) {                                                  // cmplwi cr6,r28,0; beq cr6
        ctx.r5 = r1 + fr::kEntryCopy;                                         // addi r5,r1,96
        ctx.r4 = U32(ctx.r29);
        ctx.r3 = U32(ctx.r30);
        Call(ctx, base, &sub_8210C998, sites::kAddWaveEntry);                 // bl WaveBank::GetEntry
        ctx.r11 = PPC_LOAD_U32(r1 + fr::kEntryCopy + vp::entry::kFormat);     // lwz r11,100(r1)
        ctx.r10 = (U32(ctx.r11) >> vp::format::kChannelShift) & vp::format::kChannelMask;  // rlwinm r10,r11,30,29,31
        ctx.r9 = U32(ctx.r11) >> 31;                                          // rlwinm r9,r11,1,31,31
        ctx.r9 = U32(ctx.r9 + 1);                                             // addi r9,r9,1
        ctx.r10 = U32(ctx.r10 * ctx.r9);                                      // mullw r10,r10,r9
        ctx.r8 = PPC_LOAD_U32(r1 + fr::kEntryCopy + vp::entry::kLoopStart);   // lwz r8,112(r1)
        ctx.r7 = PPC_LOAD_U32(r1 + fr::kEntryCopy + vp::entry::kLoopLength);  // lwz r7,116(r1)
        ctx.r8 = U32(U32(ctx.r8) * U32(ctx.r10));                             // mullw r8,r8,r10
        ctx.r7 = U32(U32(ctx.r7) * U32(ctx.r10));                             // mullw r7,r7,r10
        ctx.r6 = vp::buffer::kEndless;                                        // li r6,-1
        PPC_STORE_U32(r1 + fr::kBuffer + vp::buffer::kLoopStart, U32(ctx.r8));    // stw r8,316(r1)
        PPC_STORE_U32(r1 + fr::kBuffer + vp::buffer::kLoopLength, U32(ctx.r7));   // stw r7,320(r1)
        PPC_STORE_U32(r1 + fr::kBuffer + vp::buffer::kLoopCount, U32(ctx.r6));    // stw r6,312(r1)
    }
    ctx.r5 = vp::buffer::kQueueFlags;                                         // li r5,1
    ctx.r4 = r1 + fr::kBuffer;                                                // addi r4,r1,304
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r26));                                      // lwz r3,0(r26)
    Call(ctx, base, &sub_8245A050, sites::kAddWaveQueue);                     // bl the buffer's queue
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pl::kCount);                        // lwz r11,20(r31)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r31) + pl::kCount, U32(ctx.r11));                   // stw r11,20(r31)
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    guest_frames::Close(ctx, base, fr::kAddWave, fr::kAddWaveSaved);
}

// sub_8210E3E8 VoicePool::Play(r3 pool, r4 view, r5 wave, r8 loop, f1 volume,
// f2 frequency ratio; r6 and r7 not read) -> r3 the slot or -1.
PPC_FUNC_IMPL(__imp__sub_8210E3E8) {
    guest_frames::Open(ctx, base, fr::kPlay, fr::kPlaySaved, fr::kPlayFloats);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.f31 = ctx.f2;                                                         // fmr f31,f2
    ctx.f30 = ctx.f1;                                                         // fmr f30,f1
    ctx.r6 = U32(ctx.r8);                                                     // mr r6,r8
    Call(ctx, base, &sub_8210CE38, sites::kPlayAdd);                          // bl VoicePool::AddWave
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    if (static_cast<int32_t>(U32(ctx.r30)) != -1) {                           // cmpwi cr6,r30,-1; beq cr6
        ctx.r11 = U32(ctx.r30) << 2;                                          // slwi r11,r30,2
        ctx.r11 = U32(ctx.r11 + ctx.r31);                                     // add r11,r11,r31
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + pl::kSlots);                     // lwz r3,4(r11)
        Call(ctx, base, &sub_8245A168, sites::kPlayStart);                    // bl the voice's start
        ctx.r11 = U32(ctx.r30) << 2;
        ctx.r11 = U32(ctx.r11 + ctx.r31);
        ctx.f1 = ctx.f30;                                                     // fmr f1,f30
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + pl::kSlots);                     // lwz r3,4(r11)
        Call(ctx, base, &sub_8245A2C8, sites::kPlayVolume);                   // bl the voice's volume
        ctx.r7 = 0;                                                           // li r7,0
        ctx.f1 = ctx.f31;                                                     // fmr f1,f31
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8210D158, sites::kPlayPitch);                    // bl VoicePool::SetPitch
    }
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    guest_frames::Close(ctx, base, fr::kPlay, fr::kPlaySaved, fr::kPlayFloats);
}

// sub_8210D158 VoicePool::SetPitch(r3 pool, r4 slot, f1 frequency ratio, r7
// floor choice): the floor when the ratio is the zero word, else (r - K1) x K2
// raised to the floor when the floor is above it (a NaN stays).
PPC_FUNC_IMPL(__imp__sub_8210D158) {
    guest_frames::Open(ctx, base, kPitchFrame, 0);
    Floor(ctx, base, ctx.r7);
    ctx.f0 = LoadWord(ctx, base, words::kZero);                               // lfs f0,2612(r11)
    if (ctx.f1 == ctx.f0) {                                                   // fcmpu cr6,f1,f0; bne cr6
        ctx.f1 = ctx.f13;                                                     // fmr f1,f13
    } else {
        ctx.f12 = LoadWord(ctx, base, words::kRatioBase);                     // lfs f12,-32740(r11)
        ctx.f11 = LoadWord(ctx, base, words::kRatioScale);                    // lfs f11,-32736(r11)
        ctx.f0 = Fsubs(ctx.f1, ctx.f12);                                      // fsubs f0,f1,f12
        ctx.f1 = Fmuls(ctx.f0, ctx.f11);                                      // fmuls f1,f0,f11
        if (ctx.f13 > ctx.f1) ctx.f1 = ctx.f13;                               // fcmpu cr6,f13,f1; ble cr6; fmr f1,f13
    }
    if (SlotVoice(ctx, base)) Call(ctx, base, &sub_8245A340, sites::kSetPitchPitch);  // bl the voice's pitch
    guest_frames::Close(ctx, base, kPitchFrame, 0);
}

// sub_8210D080 VoicePool::SetPitchScaled(r3 pool, r4 slot, r5 floor choice,
// r6 rate scale s, f1 ratio, f3 offset): with t = the float at 0x82008024 x s,
// the floor (the float at 0x82001BE0, or 0x82002A24 for another choice) when
// the ratio is the zero word, else ((r - K1) x t) x K2 raised to the floor
// (t x the float at 0x82001BE0 for choice 0) when below it; the voice gets
// that + offset - the float at 0x82007FC8.
PPC_FUNC_IMPL(__imp__sub_8210D080) {
    guest_frames::Open(ctx, base, kPitchFrame, 0);
    ctx.f0 = LoadWord(ctx, base, words::kZero);                               // lfs f0,2612(r11)
    if (ctx.f1 == ctx.f0) {                                                   // fcmpu cr6,f1,f0; bne cr6
        Floor(ctx, base, ctx.r5);
        ctx.f1 = ctx.f13;                                                     // fmr f1,f13
    } else {
        ctx.f12 = LoadWord(ctx, base, words::kRateScale);                     // lfs f12,-32732(r11)
        ctx.f11 = WordToSingleThrough(base, U32(ctx.r1) + kConversionSlot, ctx.r6);  // extsw; std; lfd; fcfid; frsp
        ctx.f12 = Fmuls(ctx.f12, ctx.f11);                                    // fmuls f12,f12,f11
        ctx.f10 = LoadWord(ctx, base, words::kRatioBase);                     // lfs f10,-32740(r11)
        ctx.f9 = LoadWord(ctx, base, words::kRatioScale);                     // lfs f9,-32736(r11)
        ctx.f0 = Fsubs(ctx.f1, ctx.f10);                                      // fsubs f0,f1,f10
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);                                      // fmuls f0,f0,f12
        ctx.f1 = Fmuls(ctx.f0, ctx.f9);                                       // fmuls f1,f0,f9
        if (U32(ctx.r5) == 0) {                                               // cmpwi cr6,r5,0; bne cr6
            ctx.f13 = LoadWord(ctx, base, words::kFloor);                     // lfs f13,7136(r11)
            ctx.f13 = Fmuls(ctx.f12, ctx.f13);                                // fmuls f13,f12,f13
        } else {
            ctx.f13 = LoadWord(ctx, base, words::kOtherFloor);                // lfs f13,10788(r11)
        }
        if (ctx.f13 > ctx.f1) ctx.f1 = ctx.f13;                               // fcmpu cr6,f13,f1; ble cr6; fmr f1,f13
    }
    ctx.f0 = Fadds(ctx.f1, ctx.f3);                                           // fadds f0,f1,f3
    ctx.f13 = LoadWord(ctx, base, words::kPitchBias);                         // lfs f13,-32824(r11)
    ctx.f1 = Fsubs(ctx.f0, ctx.f13);                                          // fsubs f1,f0,f13
    if (SlotVoice(ctx, base)) Call(ctx, base, &sub_8245A340, sites::kSetPitchScaledPitch);  // bl the voice's pitch
    guest_frames::Close(ctx, base, kPitchFrame, 0);
}
