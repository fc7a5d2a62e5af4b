// Translated functions: a car sound record's start, its engine sound set,
// its pause and resume, and the starts of the engine sound and the tyre unit.
// The start creates the looping voices (eight of the engine's two layers,
// two of the tyres, one of the speed loop), all stopped, and gives every
// unit its wave bank and the record's index; the engine set makes the record
// active. Pause and resume walk the twelve pools.
//
// The voice pools' functions belong to their own family and are reached by
// their addresses. Return addresses the title's layout does not fix are
// chosen inside each function.
#include <cstdint>

#include "car_sound_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "title_word_loads.h"

namespace cs = car_sounds;
namespace rec = car_sounds::record;
namespace st = car_sounds::start;
namespace fn = car_sounds::fn;
namespace w = car_sounds::words;

using namespace ppc_ops;
using car_sound_steps::CallAt;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kFrame = 112, kSaved = 3;

// With r31 the record, r30 the bank and r29 the index: the unit at `unit`
// gets the bank at +40 and the index byte at +44.
void BindUnit(PPCContext& ctx, uint8_t* base, uint32_t unit) {
    PPC_STORE_U32(U32(ctx.r31) + unit + cs::pool::kBank, U32(ctx.r30));      // stw r30,unit+40(r31)
    PPC_STORE_U8(U32(ctx.r31) + unit + cs::pool::kIndex, U32(ctx.r29));      // stb r29,unit+44(r31)
}

void StoreWord(PPCContext& ctx, uint8_t* base, uint32_t offset, uint64_t value) {
    PPC_STORE_U32(U32(ctx.r31) + offset, U32(value));                         // stw rN,offset(r31)
}

}  // namespace

// sub_8210D6C0 EngineSound::Start(r3 engine sound, r4 index, r5 pair of
// wave bank views) (also named CarSoundEngine::Bind): layer 1 started from
// the pair's first view, layer 0 from its second; then the throttle Z and
// the start value.
PPC_FUNC_IMPL(__imp__sub_8210D6C0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r29) + 0);                                  // lwz r5,0(r29)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31 + cs::engine::kLayer1);                              // addi r3,r31,84
    CallAt(ctx, base, fn::kLayerStart, fn::kEngineSoundStart + 0x24);         // bl EngineLayer::Start
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r29) + 4);                                  // lwz r5,4(r29)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31 + cs::engine::kLayer0);                              // mr r3,r31
    CallAt(ctx, base, fn::kLayerStart, fn::kEngineSoundStart + 0x34);         // bl EngineLayer::Start
    ctx.r11 = LoadWord(ctx, base, w::kZero);                                  // lis r11; lwz r11,2612(r11)
    PPC_STORE_U32(U32(ctx.r31) + cs::engine::kThrottle, U32(ctx.r11));        // stw r11,168(r31)
    ctx.r10 = LoadWord(ctx, base, w::kEngineStart);                           // lis r11; lwz r10,13188(r11)
    PPC_STORE_U32(U32(ctx.r31) + cs::engine::kStartValue, U32(ctx.r10));      // stw r10,172(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8210D7F8 TyreSound::Start(r3 tyre unit, r4 index, r5 wave bank view)
// (also named CarSoundLayer::Init): the index, the bank and the unit's
// state; two looping voices of wave 0 added to its pool, stopped; then the
// unit's first 24 bytes.
PPC_FUNC_IMPL(__imp__sub_8210D7F8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    PPC_STORE_U8(U32(ctx.r31) + cs::tyre::kIndex, U32(ctx.r4));               // stb r4,68(r31)
    ctx.r11 = LoadWord(ctx, base, w::kZero);                                  // lis r11; lwz r11,2612(r11)
    PPC_STORE_U32(U32(ctx.r31) + cs::tyre::kFloat80, U32(ctx.r11));           // stw r11,80(r31)
    PPC_STORE_U32(U32(ctx.r31) + cs::tyre::kFloat72, U32(ctx.r11));           // stw r11,72(r31)
    PPC_STORE_U32(U32(ctx.r31) + cs::tyre::kBank, U32(ctx.r30));              // stw r30,64(r31)
    ctx.r29 = 0;                                                              // li r29,0
    PPC_STORE_U16(U32(ctx.r31) + cs::tyre::kHalf70, U32(ctx.r29));            // sth r29,70(r31)
    PPC_STORE_U16(U32(ctx.r31) + cs::tyre::kHalf76, U32(ctx.r29));            // sth r29,76(r31)
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r6 = 1;                                                           // li r6,1
        ctx.r5 = cs::tyre::kWave;                                             // li r5,0
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31 + cs::tyre::kPool);                              // addi r3,r31,24
        CallAt(ctx, base, fn::kAddWave, fn::kTyreSoundStart + 0x48 + 0x14 * k);  // bl VoicePool::AddWave
    }
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(U32(ctx.r31) + 0, U32(ctx.r29));                            // stw r29,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + 4, U32(ctx.r29));                            // stw r29,4(r31)
    for (uint32_t k = 8; k <= 10; ++k) PPC_STORE_U8(U32(ctx.r31) + k, U32(ctx.r29));  // stb r29,8..10(r31)
    PPC_STORE_U32(U32(ctx.r31) + 12, U32(ctx.r10));                           // stw r10,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + 16, U32(ctx.r29));                           // stw r29,16(r31)
    for (uint32_t k = 20; k <= 22; ++k) PPC_STORE_U8(U32(ctx.r31) + k, U32(ctx.r29));  // stb r29,20..22(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8210CB48 CarSound::SetEngineSet(r3 record, r4 row, r5 column): the set
// P of the table's row and column for layer 1, the set at P + 820 for layer
// 0, each with its first word; the record active.
PPC_FUNC_IMPL(__imp__sub_8210CB48) {
    ctx.r11 = Lis(cs::kEngineSetTable);                                       // lis r11,-32159
    ctx.r11 = Join(ctx.r11, Low(cs::kEngineSetTable));                        // addi r11,r11,25368
    ctx.r10 = Rlwinm(ctx.r4, 4, 0, 27);                                       // rlwinm r10,r4,4,0,27
    ctx.r9 = Rlwinm(ctx.r5, 2, 0, 29);                                        // rlwinm r9,r5,2,0,29
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                           // lwzx r11,r10,r11
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r11));                            // lwzx r11,r9,r11
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r10,0(r11)
    const uint32_t layer1 = U32(ctx.r3) + rec::kLayer1, layer0 = U32(ctx.r3) + rec::kLayer0;
    PPC_STORE_U32(layer1 + cs::layer::kSet, U32(ctx.r11));                    // stw r11,496(r3)
    PPC_STORE_U32(layer1 + cs::layer::kSetCopy, U32(ctx.r11));                // stw r11,500(r3)
    PPC_STORE_U32(layer1 + cs::layer::kSetWord, U32(ctx.r10));                // stw r10,504(r3)
    PPC_STORE_U32(layer1 + cs::layer::kSetWordCopy, U32(ctx.r10));            // stw r10,508(r3)
    ctx.r11 = U32(ctx.r11 + cs::layer::kSecondSet);                           // addi r11,r11,820
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r10,0(r11)
    PPC_STORE_U32(layer0 + cs::layer::kSet, U32(ctx.r11));                    // stw r11,412(r3)
    PPC_STORE_U32(layer0 + cs::layer::kSetCopy, U32(ctx.r11));                // stw r11,416(r3)
    PPC_STORE_U32(layer0 + cs::layer::kSetWord, U32(ctx.r10));                // stw r10,420(r3)
    PPC_STORE_U32(layer0 + cs::layer::kSetWordCopy, U32(ctx.r10));            // stw r10,424(r3)
    ctx.r9 = 1;                                                               // li r9,1
    PPC_STORE_U32(U32(ctx.r3) + rec::kActive, U32(ctx.r9));                   // stw r9,1248(r3)
}

// sub_8210E030 CarSound::Start(r3 record, r4 pair of engine wave bank
// views, r5 the effects' wave bank view): the engine sound and the tyre
// unit started, every unit given the bank and the record's index and its
// start values, the speed loop's voice added stopped, the previous Doppler
// factor Z. The active word is left as it is.
PPC_FUNC_IMPL(__imp__sub_8210E030) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r29 = PPC_LOAD_U8(U32(ctx.r31) + rec::kIndex);                        // lbz r29,404(r31)
    ctx.r5 = U32(ctx.r4);                                                     // mr r5,r4
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r31 + rec::kEngine);                                     // addi r3,r31,408
    Call(ctx, base, &sub_8210D6C0, fn::kStart + 0x28);                        // bl EngineSound::Start
    ctx.r5 = U32(ctx.r30);                                                    // mr r5,r30
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r31 + rec::kTyre);                                       // addi r3,r31,652
    Call(ctx, base, &sub_8210D7F8, fn::kStart + 0x38);                        // bl TyreSound::Start

    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = ~0ull;                                                          // li r10,-1
    BindUnit(ctx, base, rec::kImpact);
    StoreWord(ctx, base, st::kImpactWords[0], ctx.r11);                       // stw r11,632(r31)
    StoreWord(ctx, base, st::kImpactWords[1], ctx.r11);                       // stw r11,636(r31)
    StoreWord(ctx, base, st::kImpactWords[2], ctx.r10);                       // stw r10,640(r31)
    StoreWord(ctx, base, st::kImpactWords[3], ctx.r11);                       // stw r11,644(r31)
    StoreWord(ctx, base, st::kImpactWords[4], ctx.r10);                       // stw r10,648(r31)
    BindUnit(ctx, base, rec::kTurboValve);
    StoreWord(ctx, base, st::kValveHoldOff, ctx.r11);                         // stw r11,784(r31)
    StoreWord(ctx, base, st::kValveSlot, ctx.r10);                            // stw r10,788(r31)
    BindUnit(ctx, base, rec::kBackfire);
    PPC_STORE_U8(U32(ctx.r31) + st::kBackfireGuard, U32(ctx.r11));           // stb r11,885(r31)
    BindUnit(ctx, base, rec::kSpeedLoop);
    ctx.r6 = 1;                                                               // li r6,1
    ctx.r5 = st::kSpeedLoopWave;                                              // li r5,1
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31 + rec::kSpeedLoop);                                  // addi r3,r31,792
    CallAt(ctx, base, fn::kAddWave, fn::kStart + 0xA4);                       // bl VoicePool::AddWave

    ctx.r9 = LoadWord(ctx, base, w::kBoostLevel);                             // lis r11; lwz r9,7136(r11)
    ctx.r8 = LoadWord(ctx, base, w::kZero);                                   // lis r11; lwz r8,2612(r11)
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = ~0ull;                                                          // li r10,-1
    BindUnit(ctx, base, rec::kBoost);
    StoreWord(ctx, base, st::kBoostState, ctx.r11);                           // stw r11,936(r31)
    StoreWord(ctx, base, st::kBoostSlot, ctx.r10);                            // stw r10,940(r31)
    StoreWord(ctx, base, st::kBoostFade, ctx.r9);                             // stw r9,944(r31)
    StoreWord(ctx, base, st::kBoostSwell, ctx.r9);                            // stw r9,948(r31)
    BindUnit(ctx, base, rec::kTurboSpool);
    StoreWord(ctx, base, st::kSpoolSlot, ctx.r10);                            // stw r10,1000(r31)
    StoreWord(ctx, base, st::kSpoolLevel, ctx.r8);                            // stw r8,1004(r31)
    PPC_STORE_U16(U32(ctx.r31) + st::kSpoolHalf, U32(ctx.r11));               // sth r11,1008(r31)
    PPC_STORE_U8(U32(ctx.r31) + st::kSpoolByte0, U32(ctx.r11));               // stb r11,1010(r31)
    PPC_STORE_U8(U32(ctx.r31) + st::kSpoolByte1, U32(ctx.r11));               // stb r11,1011(r31)
    StoreWord(ctx, base, st::kSpoolPitch, ctx.r8);                            // stw r8,1012(r31)
    BindUnit(ctx, base, rec::kWheelContact);
    StoreWord(ctx, base, st::kContactState, ctx.r11);                         // stw r11,1064(r31)
    StoreWord(ctx, base, st::kContactSlot, ctx.r10);                          // stw r10,1068(r31)
    BindUnit(ctx, base, rec::kInputLoop);
    StoreWord(ctx, base, st::kInputSlotA, ctx.r10);                           // stw r10,1120(r31)
    StoreWord(ctx, base, st::kInputSlotB, ctx.r10);                           // stw r10,1124(r31)
    StoreWord(ctx, base, st::kInputWordA, ctx.r11);                           // stw r11,1128(r31)
    StoreWord(ctx, base, st::kInputWordB, ctx.r11);                           // stw r11,1132(r31)
    BindUnit(ctx, base, rec::kFlyBy);
    StoreWord(ctx, base, st::kFlyBySlot, ctx.r10);                            // stw r10,1184(r31)
    StoreWord(ctx, base, st::kFlyByWord, ctx.r11);                            // stw r11,1188(r31)
    StoreWord(ctx, base, rec::kPreviousDoppler, ctx.r8);                      // stw r8,1256(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8210E2B8 CarSound::Pause(r3 record): VoicePool::Pause on the twelve
// pools, the engine layers' first and the turbo spool's third.
PPC_FUNC_IMPL(__imp__sub_8210E2B8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    car_sound_steps::EachPool(ctx, base, cs::kPauseOrder, fn::kPoolPause, fn::kPause + 0x14);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8210E350 CarSound::Resume(r3 record): VoicePool::Resume on the twelve
// pools in the pause's order.
PPC_FUNC_IMPL(__imp__sub_8210E350) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    car_sound_steps::EachPool(ctx, base, cs::kPauseOrder, fn::kPoolResume, fn::kResume + 0x14);
    guest_frames::Close(ctx, base, kFrame, 1);
}
