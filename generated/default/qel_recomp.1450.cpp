// Translated functions: the car sound records' construction and end. The
// array of seven records comes from the title's array new with its count in
// a 16-byte header; each record is constructed, the whole array zeroed, and
// each constructed again with its index, engine factor and emitter; then
// the reverb submix voice is created and given the first preset. At the end
// every record's pools are stopped and its matrix block freed, the array is
// destroyed and freed, and the submix voice released.
//
// The voice pools' functions, the allocator and the platform's voice calls
// belong to other families and are reached by their addresses. Return
// addresses the title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "base/log.h"
#include "car_sound_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "title_word_loads.h"

namespace cs = car_sounds;
namespace rec = car_sounds::record;
namespace fn = car_sounds::fn;
namespace w = car_sounds::words;

using namespace ppc_ops;
using car_sound_steps::CallAt;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kCtorFrame = 96, kCtorSaved = 1;
constexpr uint32_t kInitFrame = 112, kInitSaved = 1;
constexpr uint32_t kOrigin = 80;  // the stack vector (Z, Z, Z) of InitEmitter
constexpr uint32_t kCreateFrame = 352, kCreateSaved = 3;
constexpr uint32_t kReleaseFrame = 112, kReleaseSaved = 3;
constexpr uint32_t kDeleteFrame = 112, kDeleteSaved = 4;

// The submix creation's records on Create's stack.
namespace stack {
inline constexpr uint32_t kCreation = 80;       // 28 bytes
inline constexpr uint32_t kOutputRecord = 112;  // 64 bytes: u8 count, u32 entry, six sends from +16
inline constexpr uint32_t kOutputEntry = 176;   // u32 0, u32 the channel-map record
inline constexpr uint32_t kMapRecord = 184;     // u8 count, u32 the map
inline constexpr uint32_t kChannelMap = 192;    // six 8-byte entries
inline constexpr uint32_t kPresetPair = 240;    // {block, 48}
}  // namespace stack

// The nine words +4 to +36 of the pool at `pool` cleared after its class table.
void ConstructPool(PPCContext& ctx, uint8_t* base, uint32_t pool) {
    ctx.r11 = Lis(cs::pool::kClass);                                          // lis r11,-32255
    ctx.r11 = Join(ctx.r11, Low(cs::pool::kClass));                           // addi r11,r11,2908
    PPC_STORE_U32(pool + 0, U32(ctx.r11));                                    // stw r11,0(pool)
    ctx.r10 = 0;                                                              // li r10,0
    for (uint32_t k = 1; k <= cs::pool::kWords; ++k) PPC_STORE_U32(pool + 4 * k, U32(ctx.r10));  // stw r10,4k(pool)
}

// A destructor's only work on a pool: its class table put back.
void DestructPool(PPCContext& ctx, uint8_t* base, uint32_t pool) {
    ctx.r11 = Join(Lis(cs::pool::kClass), Low(cs::pool::kClass));             // lis r11; addi r11,r11,2908
    PPC_STORE_U32(pool + 0, U32(ctx.r11));                                    // stw r11,0(pool)
}

// The record at r31 destroyed: the ten units' pools from the last, then the
// two engine layers from the second, each its pool and then its own table.
void DestructRecord(PPCContext& ctx, uint8_t* base, uint32_t record) {
    for (int k = 9; k >= 0; --k) DestructPool(ctx, base, record + cs::kUnitPools[k]);
    for (const uint32_t layer : {rec::kLayer1, rec::kLayer0}) {
        DestructPool(ctx, base, record + layer + cs::layer::kPool);
        ctx.r10 = Join(Lis(cs::layer::kClass), Low(cs::layer::kClass));       // lis r10; addi r10,r10,-32744
        PPC_STORE_U32(record + layer, U32(ctx.r10));                          // stw r10,layer(r31)
    }
}

// memset(r3, 0, r5) as the title's leaf routine leaves the bytes.
void ClearBytes(uint8_t* base, uint32_t at, uint32_t bytes) {
    for (uint32_t k = 0; k < bytes; ++k) PPC_STORE_U8(at + k, 0);
}

// The three words w0, w1, w2 at `at` (stw each).
void StoreWords(uint8_t* base, uint32_t at, uint32_t w0, uint32_t w1, uint32_t w2) {
    PPC_STORE_U32(at + 0, w0);
    PPC_STORE_U32(at + 4, w1);
    PPC_STORE_U32(at + 8, w2);
}

// The submix creation record and the records it points to, on the stack.
void BuildSubmixRecords(PPCContext& ctx, uint8_t* base) {
    const uint32_t sp = U32(ctx.r1);
    const uint32_t creation = sp + stack::kCreation;
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U8(creation + 0, U32(ctx.r11));                                 // stb r11,80(r1)
    PPC_STORE_U8(creation + 1, U32(ctx.r10));                                 // stb r10,81(r1)
    PPC_STORE_U16(creation + 2, U32(ctx.r11));                                // sth r11,82(r1)
    ctx.r9 = cs::submix::kSampleRate;                                         // li r9,-17536; clrlwi (48000)
    PPC_STORE_U32(creation + 4, U32(ctx.r9));                                 // stw r9,84(r1)
    ctx.r8 = cs::submix::kChannels;                                           // li r8,6
    PPC_STORE_U8(creation + 8, U32(ctx.r11));                                 // stb r11,88(r1)
    PPC_STORE_U8(creation + 9, U32(ctx.r8));                                  // stb r8,89(r1)
    PPC_STORE_U16(creation + 10, U32(ctx.r11));                               // sth r11,90(r1)
    ctx.r7 = Join(Lis(cs::kSubmixFormat), Low(cs::kSubmixFormat));            // lis r7; addi r7,r7,32784
    PPC_STORE_U32(creation + 12, U32(ctx.r7));                                // stw r7,92(r1)
    PPC_STORE_U32(creation + 16, sp + stack::kOutputRecord);                  // addi r6,r1,112; stw r6,96(r1)
    PPC_STORE_U32(creation + 20, U32(ctx.r11));                               // stw r11,100(r1)
    PPC_STORE_U32(creation + 24, U32(ctx.r11));                               // stw r11,104(r1)

    const uint32_t output = sp + stack::kOutputRecord;
    PPC_STORE_U8(output + 0, U32(ctx.r10));                                   // stb r10,112(r1)
    PPC_STORE_U32(output + 4, sp + stack::kOutputEntry);                      // addi r6,r1,176; stw r6,116(r1)
    ctx.r6 = LoadWord(ctx, base, w::kOne);                                    // lis r11; lwz r6,32712(r11)
    for (uint32_t k = 0; k < cs::submix::kChannels; ++k) {
        PPC_STORE_U8(output + 16 + 8 * k, 0);                                 // stb r0,128+8k(r1)
        PPC_STORE_U8(output + 17 + 8 * k, k);                                 // li r5,k; stb r5,129+8k(r1)
        PPC_STORE_U32(output + 20 + 8 * k, U32(ctx.r6));                      // stw r6,132+8k(r1)
    }
    PPC_STORE_U32(sp + stack::kOutputEntry + 0, 0);                           // stw r0,176(r1)
    PPC_STORE_U32(sp + stack::kOutputEntry + 4, sp + stack::kMapRecord);      // addi r5,r1,184; stw r5,180(r1)
    PPC_STORE_U8(sp + stack::kMapRecord + 0, U32(ctx.r8));                    // stb r8,184(r1)
    PPC_STORE_U32(sp + stack::kMapRecord + 4, sp + stack::kChannelMap);       // addi r5,r1,192; stw r5,188(r1)
    ctx.r5 = LoadWord(ctx, base, w::kZero);                                   // lis r11; lwz r5,2612(r11)
    ctx.r4 = LoadWord(ctx, base, w::kCurve1);                                 // lis r11; lwz r4,8712(r11)
    for (uint32_t k = 0; k < cs::submix::kChannels; ++k) {
        const uint32_t entry = sp + stack::kChannelMap + 8 * k;
        PPC_STORE_U8(entry + 0, k);                                           // li r3,k; stb r3,192+8k(r1)
        PPC_STORE_U8(entry + 1, k);                                           // stb r3,193+8k(r1)
        PPC_STORE_U32(entry + 4, k == cs::submix::kSilentChannel ? U32(ctx.r5) : U32(ctx.r4));  // stw r5/r4
    }
}

}  // namespace

// sub_8210CBA0 EngineSound::EngineSound(r3 engine sound): each layer its
// class table, its pool's table and the pool's nine zero words; returns r3.
PPC_FUNC_IMPL(__imp__sub_8210CBA0) {
    for (const uint32_t layer : {cs::engine::kLayer0, cs::engine::kLayer1}) {
        ctx.r11 = Join(Lis(cs::layer::kClass), Low(cs::layer::kClass));       // lis r11; addi r11,r11,-32744
        PPC_STORE_U32(U32(ctx.r3) + layer, U32(ctx.r11));                     // stw r11,layer(r3)
        ConstructPool(ctx, base, U32(ctx.r3) + layer + cs::layer::kPool);
    }
}

// sub_8210CC18 CarSound::CarSound(r3 record): the engine sound at +408, then
// the ten units' pools; nothing else is written. Returns the record.
PPC_FUNC_IMPL(__imp__sub_8210CC18) {
    guest_frames::Open(ctx, base, kCtorFrame, kCtorSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = U32(ctx.r31 + rec::kEngine);                                     // addi r3,r31,408
    Call(ctx, base, &sub_8210CBA0, fn::kConstruct + 0x18);                    // bl EngineSound::EngineSound
    for (const uint32_t pool : cs::kUnitPools) ConstructPool(ctx, base, U32(ctx.r31) + pool);
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, kCtorFrame, kCtorSaved);
}

// sub_8210DDC8 CarSound::InitEmitter(r3 record): the listener, the emitter,
// the cone, the volume curve and the results' counts from the title's words
// (copied as words), a new 24-byte matrix block, and both previous positions
// from the stack vector (Z, Z, Z).
PPC_FUNC_IMPL(__imp__sub_8210DDC8) {
    guest_frames::Open(ctx, base, kInitFrame, kInitSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    const uint32_t r = U32(ctx.r31);
    const uint32_t z = LoadWord(ctx, base, w::kZero);                         // lis r11; lwz r10,2612(r11)
    ctx.r10 = z;
    const uint32_t o = LoadWord(ctx, base, w::kOne);                          // lis r11; lwz r9,32712(r11)
    ctx.r9 = o;
    StoreWords(base, r + rec::kListenerFront, z, z, o);                       // stw r10,4; stw r10,8; stw r9,12
    StoreWords(base, r + rec::kListenerTop, z, o, z);                         // stw r10,16; stw r9,20; stw r10,24
    ctx.r8 = LoadWord(ctx, base, w::kListenerHeight);                         // lis r11; lwz r8,10108(r11)
    StoreWords(base, r + rec::kListenerPosition, z, z, U32(ctx.r8));          // stw r10,28; stw r10,32; stw r8,36
    StoreWords(base, r + rec::kListenerVelocity, z, z, z);                    // stw r10,40 ... 48

    PPC_STORE_U32(r + rec::kConePointer, r + rec::kCone);                     // addi r11,r31,144; stw r11,52(r31)
    StoreWords(base, r + rec::kEmitterFront, z, z, o);
    StoreWords(base, r + rec::kEmitterTop, z, o, z);
    StoreWords(base, r + rec::kEmitterPosition, z, z, z);
    StoreWords(base, r + rec::kEmitterVelocity, z, z, z);
    ctx.r7 = 1;                                                               // li r7,1
    PPC_STORE_U32(r + rec::kChannelCount, U32(ctx.r7));                       // stw r7,104(r31)
    PPC_STORE_U32(r + rec::kChannelRadius, z);                                // stw r10,108(r31)
    ctx.r6 = Join(Lis(cs::kAzimuthWord), Low(cs::kAzimuthWord));              // lis r6; addi r6,r6,23608
    PPC_STORE_U32(r + rec::kAzimuthPointer, U32(ctx.r6));                     // stw r6,112(r31)
    PPC_STORE_U32(r + rec::kVolumeCurvePointer, r + rec::kCurveHeader);       // addi r5,r31,1240; stw r5,116(r31)
    ctx.r4 = 0;                                                               // li r4,0
    for (uint32_t k = 0; k < 4; ++k) PPC_STORE_U32(r + rec::kOtherCurves + 4 * k, U32(ctx.r4));  // stw r4,120+4k
    PPC_STORE_U32(r + rec::kDistanceScaler, LoadWord(ctx, base, w::kDistanceScaler));  // lwz r8,10784(r11); stw
    PPC_STORE_U32(r + rec::kDopplerScaler, o);                                // stw r9,140(r31)

    const uint32_t cone[8] = {z, z, z, o, z, o, z, o};
    for (uint32_t k = 0; k < 8; ++k) PPC_STORE_U32(r + rec::kCone + 4 * k, cone[k]);  // stw 144+4k(r31)

    const uint32_t f1 = LoadWord(ctx, base, w::kCurve1), f2 = LoadWord(ctx, base, w::kCurve2);
    const uint32_t f3 = LoadWord(ctx, base, w::kCurve3), f4 = LoadWord(ctx, base, w::kCurve4);
    const uint32_t f5 = LoadWord(ctx, base, w::kCurve5), f6 = LoadWord(ctx, base, w::kCurve6);
    const uint32_t curve[12] = {z, o, f1, o, f2, f3, f4, f1, f5, f6, o, z};
    for (uint32_t k = 0; k < 12; ++k) PPC_STORE_U32(r + rec::kVolumeCurve + 4 * k, curve[k]);  // stw 1192+4k(r31)
    PPC_STORE_U32(r + rec::kCurveHeader, r + rec::kVolumeCurve);              // addi r11,r31,1192; stw r11,1240(r31)
    ctx.r11 = 6;                                                              // li r11,6
    PPC_STORE_U32(r + rec::kCurveHeader + 4, U32(ctx.r11));                   // stw r11,1244(r31)

    PPC_STORE_U32(r + rec::kSourceChannels, U32(ctx.r7));                     // stw r7,184(r31)
    PPC_STORE_U32(r + rec::kDestinationChannels, U32(ctx.r11));               // stw r11,188(r31)
    ctx.r3 = 24;                                                              // li r3,24
    CallAt(ctx, base, fn::kOperatorNew, fn::kInitEmitter + 0x1A0);            // bl operator new
    PPC_STORE_U32(U32(ctx.r31) + rec::kMatrixPointer, U32(ctx.r3));           // stw r3,176(r31)

    ctx.r10 = LoadWord(ctx, base, w::kZero);                                  // lis r11; lwz r10,2612(r11)
    const uint32_t origin = U32(ctx.r1) + kOrigin;
    StoreWords(base, origin, U32(ctx.r10), U32(ctx.r10), U32(ctx.r10));       // stw r10,80/84/88(r1)
    for (const uint32_t previous : {rec::kPreviousEmitter, rec::kPreviousListener})
        for (uint32_t k = 0; k < 3; ++k) {
            ctx.r9 = PPC_LOAD_U32(origin + 4 * k);                            // lwz r9,80+4k(r1)
            PPC_STORE_U32(U32(ctx.r31) + previous + 4 * k, U32(ctx.r9));      // stw r9,previous+4k(r31)
        }
    guest_frames::Close(ctx, base, kInitFrame, kInitSaved);
}

// sub_8210FE00 CarSounds::Create(): the array of seven records, stored at
// 0x826C5C3C, zeroed and constructed again, each with its index, the engine
// factor O and its emitter; 0x826C5C40 cleared; the reverb submix voice
// created into 0x826C5C44 and given the first preset.
PPC_FUNC_IMPL(__imp__sub_8210FE00) {
    guest_frames::Open(ctx, base, kCreateFrame, kCreateSaved);
    ctx.r3 = cs::kArrayBytes;                                                 // li r3,8864
    CallAt(ctx, base, fn::kArrayNew, fn::kCreate + 0x14);                     // bl operator new[]
    ctx.r31 = 0;                                                              // li r31,0
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r11 = cs::kRecordCount;                                           // li r11,7
        PPC_STORE_U32(U32(ctx.r3), U32(ctx.r11));                             // stw r11,0(r3)
        ctx.r31 = U32(ctx.r3 + cs::kArrayHeader);                             // addi r31,r3,16
        ctx.r30 = U32(ctx.r31);                                               // mr r30,r31
        for (ctx.r29 = cs::kRecordCount - 1; static_cast<int32_t>(U32(ctx.r29)) >= 0; ctx.r29 = U32(ctx.r29 - 1)) {
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            Call(ctx, base, &sub_8210CC18, fn::kCreate + 0x40);               // bl CarSound::CarSound
            ctx.r30 = U32(ctx.r30 + cs::kRecordSize);                         // addi r30,r30,1264
        }                                                                     // addi r29,r29,-1; bge
    }
    ctx.r11 = Lis(cs::kArrayWord);                                            // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(cs::kArrayWord)), U32(ctx.r31));          // stw r31,23612(r11)
    // qel-fix: with no array the zeroing and the second construction would
    // write 8,848 bytes at guest address 0; the race runs without car sounds.
    if (U32(ctx.r31) == 0) {
        base::Log(base::LogLevel::kError,
                  "CarSounds::Create: no memory for the seven car sound records ({} bytes); the cars run silent",
                  cs::kArrayBytes);
    } else {
        ClearBytes(base, U32(ctx.r31), cs::kRecordsBytes);                   // li r5,8848; li r4,0; bl memset
        ctx.r30 = U32(ctx.r31);                                               // mr r30,r31
        for (ctx.r29 = 0; U32(ctx.r29) < cs::kRecordCount; ctx.r29 = U32(ctx.r29 + 1)) {
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            Call(ctx, base, &sub_8210CC18, fn::kCreate + 0x78);               // bl CarSound::CarSound
            ctx.r11 = LoadWord(ctx, base, w::kOne);                           // lis r11; lwz r11,32712(r11)
            PPC_STORE_U32(U32(ctx.r30) + rec::kEngineFactor, U32(ctx.r11));   // stw r11,1252(r30)
            PPC_STORE_U8(U32(ctx.r30) + rec::kIndex, U32(ctx.r29));           // stb r29,404(r30)
            ctx.r10 = 0;                                                      // li r10,0
            PPC_STORE_U32(U32(ctx.r30) + rec::kVehicle, U32(ctx.r10));        // stw r10,400(r30)
            PPC_STORE_U32(U32(ctx.r30) + rec::kPresetState, U32(ctx.r10));    // stw r10,0(r30)
            PPC_STORE_U32(U32(ctx.r30) + rec::kActive, U32(ctx.r10));         // stw r10,1248(r30)
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            Call(ctx, base, &sub_8210DDC8, fn::kCreate + 0xA8);               // bl CarSound::InitEmitter
            ctx.r30 = U32(ctx.r30 + cs::kRecordSize);                         // addi r30,r30,1264
        }                                                                     // addi r29,r29,1; cmplwi r29,7; blt
    }
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r11 = Lis(cs::kClearedWord);                                          // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(cs::kClearedWord)), U32(ctx.r10));        // stw r10,23616(r11)
    // qel-fix: the creation reports a failure only by leaving the out word
    // alone; cleared first, a failed creation leaves no stale voice there.
    PPC_STORE_U32(cs::kSubmixWord, U32(ctx.r10));
    BuildSubmixRecords(ctx, base);
    ctx.r4 = Join(Lis(cs::kSubmixWord), Low(cs::kSubmixWord));                // lis r4; addi r4,r4,23620
    ctx.r3 = U32(ctx.r1 + stack::kCreation);                                  // addi r3,r1,80
    CallAt(ctx, base, fn::kCreateSubmix, fn::kCreate + 0x1B0);                // bl the submix creation
    car_sound_steps::ApplyPreset(ctx, base, cs::kFirstPreset, U32(ctx.r1) + stack::kPresetPair, fn::kCreate + 0x1D8);
    guest_frames::Close(ctx, base, kCreateFrame, kCreateSaved);
}

// sub_8210DCA8 CarSound::VectorDelete(r3 records, r4 flags): with bit 1, the
// count 16 bytes before the records, each destroyed from the last, and with
// bit 0 the block (records - 16) freed with operator delete[]; without bit 1
// one record destroyed and, with bit 0, freed with operator delete. Returns
// the block.
PPC_FUNC_IMPL(__imp__sub_8210DCA8) {
    guest_frames::Open(ctx, base, kDeleteFrame, kDeleteSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    if ((U32(ctx.r30) & 2) != 0) {                                            // clrlwi. r11,r30,30 ...; beq
        ctx.r29 = U32(ctx.r31 - cs::kArrayHeader);                            // addi r29,r31,-16
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r29));                                 // lwz r28,0(r29)
        while (U32(ctx.r28) != 0) {                                           // cmpwi r28,0; beq
            ctx.r28 = U32(ctx.r28 - 1);                                       // addi r28,r28,-1
            DestructRecord(ctx, base, U32(ctx.r31) + cs::kRecordSize * U32(ctx.r28));  // mulli; add
        }
        if ((U32(ctx.r30) & 1) != 0) {                                        // clrlwi. r11,r30,31; beq
            ctx.r3 = U32(ctx.r29);                                            // mr r3,r29
            CallAt(ctx, base, fn::kArrayDelete, fn::kVectorDelete + 0x8C);    // bl operator delete[]
        }
        ctx.r3 = U32(ctx.r29);                                                // mr r3,r29
    } else {
        DestructRecord(ctx, base, U32(ctx.r31));
        if ((U32(ctx.r30) & 1) != 0) {                                        // clrlwi. r11,r30,31; beq
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            CallAt(ctx, base, fn::kOperatorDelete, fn::kVectorDelete + 0xE4);  // bl operator delete
        }
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
    }
    guest_frames::Close(ctx, base, kDeleteFrame, kDeleteSaved);
}

// sub_8210E218 CarSound::Stop(r3 record) (also named CarSound::StopAll):
// every pool stopped and its voices released, then the record inactive.
PPC_FUNC_IMPL(__imp__sub_8210E218) {
    guest_frames::Open(ctx, base, kCtorFrame, kCtorSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    car_sound_steps::EachPool(ctx, base, cs::kStopOrder, fn::kPoolStopAll, fn::kStop + 0x14);
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + rec::kActive, U32(ctx.r11));                 // stw r11,1248(r31)
    guest_frames::Close(ctx, base, kCtorFrame, kCtorSaved);
}

// sub_8210F7C8 CarSounds::StopAll(): CarSound::Stop on each of the seven
// records; nothing while the array word is 0.
PPC_FUNC_IMPL(__imp__sub_8210F7C8) {
    guest_frames::Open(ctx, base, kReleaseFrame, kReleaseSaved);
    ctx.r30 = Lis(cs::kArrayWord);                                            // lis r30,-32148
    ctx.r31 = 0;                                                              // li r31,0
    do {
        ctx.r11 = PPC_LOAD_U32(Join(ctx.r30, Low(cs::kArrayWord)));           // lwz r11,23612(r30)
        if (U32(ctx.r11) == 0) break;                                         // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = U32(ctx.r11 + ctx.r31);                                      // add r3,r11,r31
        Call(ctx, base, &sub_8210E218, fn::kStopAll + 0x28);                  // bl CarSound::Stop
        ctx.r31 = U32(ctx.r31 + cs::kRecordSize);                             // addi r31,r31,1264
    } while (U32(ctx.r31) < cs::kRecordsBytes);                               // cmplwi cr6,r31,8848; blt cr6
    guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
}

// sub_8210F750 CarSounds::Release(): each record's pools stopped, its matrix
// block freed (operator delete[]) and the record inactive; the array
// destroyed and freed; the submix voice released.
PPC_FUNC_IMPL(__imp__sub_8210F750) {
    guest_frames::Open(ctx, base, kReleaseFrame, kReleaseSaved);
    ctx.r29 = LoadWord(ctx, base, cs::kArrayWord);                            // lis r11; lwz r29,23612(r11)
    if (U32(ctx.r29) != 0) {                                                  // cmplwi cr6,r29,0; beq cr6
        for (ctx.r30 = 0; U32(ctx.r30) < cs::kRecordCount; ctx.r30 = U32(ctx.r30 + 1)) {
            ctx.r31 = U32(ctx.r29 + cs::kRecordSize * U32(ctx.r30));          // mulli r11,r30,1264; add r31,r29,r11
            car_sound_steps::EachPool(ctx, base, cs::kStopOrder, fn::kPoolStopAll, fn::kRelease + 0x30);
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rec::kMatrixPointer);        // lwz r3,176(r31)
            CallAt(ctx, base, fn::kArrayDelete, fn::kRelease + 0x94);         // bl operator delete[]
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U32(U32(ctx.r31) + rec::kActive, U32(ctx.r11));         // stw r11,1248(r31)
        }
        ctx.r4 = 3;                                                           // li r4,3
        ctx.r3 = U32(ctx.r29);                                                // mr r3,r29
        Call(ctx, base, &sub_8210DCA8, fn::kRelease + 0xB8);                  // bl CarSound::VectorDelete
        // qel-fix: the freed array's address stayed in the word that the car
        // audio task tests before it reaches a record.
        PPC_STORE_U32(cs::kArrayWord, 0);
    }
    ctx.r3 = LoadWord(ctx, base, cs::kSubmixWord);                            // lis r11; lwz r3,23620(r11)
    // qel-fix: no submix voice (its creation failed) is nothing to release.
    if (U32(ctx.r3) != 0) CallAt(ctx, base, fn::kVoiceRelease, fn::kRelease + 0xC8);  // bl the voice release
    guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
}
