// Translated functions: the sound effects' interface as the console's audio
// library calls it through the effects' class tables: the size and create
// operations of the three effects, info, reference counts, the init word,
// and the parameter operations, which hold the library's processing lock for
// the whole copy.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/sound_effects.h"
#include "sound_effects_steps.h"

namespace se = sound_effects;

using namespace ppc_ops;
using sound_effects_steps::CopyBlock;
using sound_effects_steps::Lock;

// sub_825A2360 SpectrumEffect::GetContextSize (r3 EffectInit, not read; r4 the size word).
PPC_FUNC_IMPL(__imp__sub_825A2360) {
    ctx.r11 = se::spectrum::kSize;                 // li r11,2092
    PPC_STORE_U32(ctx.r4, ctx.r11);                // stw r11,0(r4)
    ctx.r3 = 0;                                    // li r3,0
}

// sub_825A5828 EqualizerEffect::GetContextSize (r3 EffectInit, not read; r4 the size word).
PPC_FUNC_IMPL(__imp__sub_825A5828) {
    ctx.r11 = se::equalizer::kSize;                // li r11,332
    PPC_STORE_U32(ctx.r4, ctx.r11);                // stw r11,0(r4)
    ctx.r3 = 0;                                    // li r3,0
}

// sub_825A60E0 LevelMeterEffect::GetContextSize (r3 EffectInit, r4 the size
// word): 52 + 12 * a * b, a 32-bit product.
PPC_FUNC_IMPL(__imp__sub_825A60E0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + se::effect_init::kCountA);                          // lwz r11,8(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + se::effect_init::kCountB);                          // lwz r10,12(r3)
    ctx.r11 = static_cast<uint32_t>(ctx.r11) * static_cast<uint32_t>(ctx.r10);          // mullw r11,r11,r10
    ctx.r11 = static_cast<uint32_t>(ctx.r11) * 12u;                                     // mulli r11,r11,12
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + se::level_meter::kSize);                  // addi r11,r11,52
    PPC_STORE_U32(ctx.r4, ctx.r11);                                                     // stw r11,0(r4)
    ctx.r3 = 0;                                                                         // li r3,0
}

namespace {

// The create of the two block effects (r3 EffectInit, r4 EffectAllocator, r5
// the object word): the allocator's slot 5 with the size, the constructor on a
// block with the init word, 0 stored when the allocator gave 0.
void CreateBlockEffect(PPCContext& ctx, uint8_t* base, uint32_t size, PPCFunc* constructor, uint32_t function) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 2);
    ctx.r31 = ctx.r5;                                                   // mr r31,r5
    ctx.r30 = ctx.r3;                                                   // mr r30,r3
    ctx.r3 = ctx.r4;                                                    // mr r3,r4
    ctx.r4 = size;                                                      // li r4,size
    game_core::CallSlot(ctx, base, static_cast<uint32_t>(ctx.r3), se::kAllocateSlot, function + 0x2C);  // bctrl
    if (static_cast<uint32_t>(ctx.r3) != 0) {                           // cmplwi r3,0; beq
        ctx.r4 = PPC_LOAD_U32(ctx.r30 + se::effect_init::kInitWord);    // lwz r4,4(r30)
        game_core::Call(ctx, base, constructor, function + 0x3C);       // bl the constructor
    } else {
        ctx.r3 = 0;                                                     // li r3,0
    }
    PPC_STORE_U32(ctx.r31, ctx.r3);                                     // stw r3,0(r31)
    ctx.r3 = 0;                                                         // li r3,0
    guest_frames::Close(ctx, base, se::frames::kSmall, 2);
}

// The get operation of the two block effects (r3 this, r4 index, r5 a word
// not read, r6 EffectParam): the local record {the float at 0x82000A34, 0},
// the blocks copied out under the lock, the local record stored over the
// caller's EffectParam whatever the index. blocks[i] = {offset, bytes}.
void GetBlockParam(PPCContext& ctx, uint8_t* base, const uint32_t (*blocks)[2], uint32_t count, uint32_t function) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    ctx.r29 = ctx.r6;                                                   // mr r29,r6
    ctx.r11 = 0x82000000u;                                              // lis r11,-32256
    ctx.f0 = Lfs(base, se::words::kZero);                               // lfs f0,2612(r11)
    Stfs(base, ctx.r1 + se::frames::kLocalParam, ctx.f0);               // stfs f0,80(r1)
    ctx.r10 = 0;                                                        // li r10,0
    PPC_STORE_U32(ctx.r1 + se::frames::kLocalParam + 4, ctx.r10);       // stw r10,84(r1)
    ctx.r28 = 0;                                                        // li r28,0
    Lock(ctx, base, se::kTakeLock, function + 0x38);
    ctx.r11 = ctx.r30 & 0xFF;                                           // clrlwi r11,r30,24
    if (static_cast<uint32_t>(ctx.r11) < count) {
        const uint32_t offset = blocks[ctx.r11][0], bytes = blocks[ctx.r11][1];
        ctx.r9 = PPC_LOAD_U32(ctx.r29 + se::effect_param::kBuffer);     // lwz r9,0(r29)
        CopyBlock(ctx, base, static_cast<uint32_t>(ctx.r9), static_cast<uint32_t>(ctx.r31 + offset), bytes);
    } else {
        ctx.r28 = se::kGenericFailure;                                  // lis r28,-32768; ori r28,r28,16389
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + se::frames::kLocalParam);           // lwz r11,80(r1)
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + se::frames::kLocalParam + 4);       // lwz r10,84(r1)
    PPC_STORE_U32(ctx.r29 + 0, ctx.r11);                                // stw r11,0(r29)
    PPC_STORE_U32(ctx.r29 + 4, ctx.r10);                                // stw r10,4(r29)
    Lock(ctx, base, se::kGiveLock, function + 0x74);
    ctx.r3 = ctx.r28;                                                   // mr r3,r28
    guest_frames::Close(ctx, base, se::frames::kSmall, 4);
}

constexpr uint32_t kSpectrumBlocks[2][2] = {{se::spectrum::kBlock0, se::spectrum::kBlock0Bytes},
                                            {se::spectrum::kBlock1, se::spectrum::kBlock1Bytes}};
constexpr uint32_t kEqualizerBlocks[1][2] = {{se::equalizer::kGains, se::equalizer::kGainsBytes}};

}  // namespace

// sub_825A50E0 SpectrumEffect::Create (r3 EffectInit, r4 EffectAllocator, r5 the object word).
PPC_FUNC_IMPL(__imp__sub_825A50E0) {
    CreateBlockEffect(ctx, base, se::spectrum::kSize, &sub_825A5020, se::fn::kSpectrumCreate);
}

// sub_825A5DB8 EqualizerEffect::Create (r3 EffectInit, r4 EffectAllocator, r5 the object word).
PPC_FUNC_IMPL(__imp__sub_825A5DB8) {
    CreateBlockEffect(ctx, base, se::equalizer::kSize, &sub_825A5CC0, se::fn::kEqualizerCreate);
}

// sub_825A6460 LevelMeterEffect::Create (r3 EffectInit, r4 EffectAllocator, r5
// the object word): 52 bytes from the allocator; on a block the class table,
// the count 1 and the cleared words, then the initialise operation (slot 7)
// with the EffectInit and the allocator, its status not looked at.
PPC_FUNC_IMPL(__imp__sub_825A6460) {
    namespace lm = se::level_meter;
    guest_frames::Open(ctx, base, se::frames::kSmall, 3);
    ctx.r31 = ctx.r5;                                                   // mr r31,r5
    ctx.r30 = ctx.r3;                                                   // mr r30,r3
    ctx.r29 = ctx.r4;                                                   // mr r29,r4
    ctx.r3 = ctx.r4;                                                    // mr r3,r4
    ctx.r4 = lm::kSize;                                                 // li r4,52
    game_core::CallSlot(ctx, base, static_cast<uint32_t>(ctx.r3), se::kAllocateSlot, se::fn::kLevelMeterCreate + 0x30);
    if (static_cast<uint32_t>(ctx.r3) != 0) {                           // cmplwi r3,0; beq
        ctx.r11 = se::kLevelMeterTable;                                 // lis r11; addi r11
        PPC_STORE_U32(ctx.r3 + 0, ctx.r11);                             // stw r11,0(r3)
        ctx.r10 = 1;                                                    // li r10,1
        PPC_STORE_U32(ctx.r3 + lm::kReferences, ctx.r10);               // stw r10,4(r3)
        ctx.r9 = 0;                                                     // li r9,0
        for (uint32_t offset : {8u, 12u, 16u, 20u, 24u, 28u, 44u, 48u})
            PPC_STORE_U32(ctx.r3 + offset, ctx.r9);                     // stw r9,offset(r3)
        PPC_STORE_U32(ctx.r1 + 80, ctx.r3);                             // stw r3,80(r1)
        ctx.r4 = ctx.r30;                                               // mr r4,r30
        ctx.r5 = ctx.r29;                                               // mr r5,r29
        game_core::CallSlot(ctx, base, static_cast<uint32_t>(ctx.r3), se::kInitializeSlot,
                            se::fn::kLevelMeterCreate + 0x68);          // bctrl
        ctx.r3 = PPC_LOAD_U32(ctx.r1 + 80);                             // lwz r3,80(r1)
    } else {
        ctx.r3 = 0;                                                     // li r3,0
    }
    PPC_STORE_U32(ctx.r31, ctx.r3);                                     // stw r3,0(r31)
    ctx.r3 = 0;                                                         // li r3,0
    guest_frames::Close(ctx, base, se::frames::kSmall, 3);
}

// sub_825A2238 SpectrumEffect::GetInfo (r3 this, r4 EffectInfo): kind 2, value 1.
PPC_FUNC_IMPL(__imp__sub_825A2238) {
    ctx.r11 = se::effect_info::kSpectrumKind;                           // li r11,2
    PPC_STORE_U8(ctx.r4 + se::effect_info::kKind, ctx.r11);             // stb r11,0(r4)
    ctx.r10 = se::effect_info::kValueOne;                               // li r10,1
    PPC_STORE_U16(ctx.r4 + se::effect_info::kValue, ctx.r10);           // sth r10,2(r4)
    ctx.r3 = 0;                                                         // li r3,0
}

// sub_825A5778 EqualizerEffect::GetInfo (r3 this, r4 EffectInfo): kind 1, value 1.
PPC_FUNC_IMPL(__imp__sub_825A5778) {
    ctx.r11 = se::effect_info::kEqualizerKind;                          // li r11,1
    PPC_STORE_U8(ctx.r4 + se::effect_info::kKind, ctx.r11);             // stb r11,0(r4)
    PPC_STORE_U16(ctx.r4 + se::effect_info::kValue, ctx.r11);           // sth r11,2(r4)
    ctx.r3 = 0;                                                         // li r3,0
}

// sub_825A2370 AudioEffect::AddRef (r3 this): the count at +8 plus one; r3 the new count.
PPC_FUNC_IMPL(__imp__sub_825A2370) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + se::effect::kReferences);           // lwz r11,8(r3)
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + 1);                       // addi r11,r11,1
    PPC_STORE_U32(ctx.r3 + se::effect::kReferences, ctx.r11);           // stw r11,8(r3)
    ctx.r3 = ctx.r11;                                                   // mr r3,r11
}

// sub_825A2388 AudioEffect::Release (r3 this): the count at +8 minus one; r3
// the new count. Nothing is freed: the memory is the audio library's.
PPC_FUNC_IMPL(__imp__sub_825A2388) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + se::effect::kReferences);           // lwz r11,8(r3)
    ctx.r11 = static_cast<uint32_t>(ctx.r11 - 1);                       // addi r11,r11,-1
    PPC_STORE_U32(ctx.r3 + se::effect::kReferences, ctx.r11);           // stw r11,8(r3)
    ctx.r3 = ctx.r11;                                                   // mr r3,r11
}

// sub_825A5818 AudioEffect::GetInitWord (r3 this, r4 the out word).
PPC_FUNC_IMPL(__imp__sub_825A5818) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + se::effect::kInitWord);             // lwz r11,4(r3)
    PPC_STORE_U32(ctx.r4, ctx.r11);                                     // stw r11,0(r4)
    ctx.r3 = 0;                                                         // li r3,0
}

// sub_825A2250 SpectrumEffect::GetParam (r3 this, r4 index, r6 EffectParam):
// index 0 copies block 0 (1,024 bytes), 1 block 1 (32 bytes).
PPC_FUNC_IMPL(__imp__sub_825A2250) {
    GetBlockParam(ctx, base, kSpectrumBlocks, 2, se::fn::kSpectrumGetParam);
}

// sub_825A5790 EqualizerEffect::GetParam (r3 this, r4 index, r6 EffectParam):
// index 0 copies the forty bytes of gains.
PPC_FUNC_IMPL(__imp__sub_825A5790) {
    GetBlockParam(ctx, base, kEqualizerBlocks, 1, se::fn::kEqualizerGetParam);
}

// sub_825A22E8 SpectrumEffect::SetParam (r3 this, r4 index, r6 EffectParam):
// under the lock, index 0 copies 1,024 bytes from the caller's buffer into
// block 0, 1 copies 32 bytes into block 1; the EffectParam is not written.
PPC_FUNC_IMPL(__imp__sub_825A22E8) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    ctx.r29 = ctx.r6;                                                   // mr r29,r6
    ctx.r28 = 0;                                                        // li r28,0
    Lock(ctx, base, se::kTakeLock, se::fn::kSpectrumSetParam + 0x28);
    ctx.r11 = ctx.r30 & 0xFF;                                           // clrlwi r11,r30,24
    if (static_cast<uint32_t>(ctx.r11) < 2) {
        const uint32_t offset = kSpectrumBlocks[ctx.r11][0], bytes = kSpectrumBlocks[ctx.r11][1];
        ctx.r9 = PPC_LOAD_U32(ctx.r29 + se::effect_param::kBuffer);     // lwz r9,0(r29)
        CopyBlock(ctx, base, static_cast<uint32_t>(ctx.r31 + offset), static_cast<uint32_t>(ctx.r9), bytes);
    } else {
        ctx.r28 = se::kGenericFailure;                                  // lis r28,-32768; ori r28,r28,16389
    }
    Lock(ctx, base, se::kGiveLock, se::fn::kSpectrumSetParam + 0x64);
    ctx.r3 = ctx.r28;                                                   // mr r3,r28
    guest_frames::Close(ctx, base, se::frames::kSmall, 4);
}

// sub_825A6070 LevelMeterEffect::SetParam (r3 this, r4 index): the lock taken
// and given back; 0 for index 0 (low 8 bits), else 0x80004005.
PPC_FUNC_IMPL(__imp__sub_825A6070) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 1);
    ctx.r31 = ctx.r4;                                                   // mr r31,r4
    Lock(ctx, base, se::kTakeLock, se::fn::kLevelMeterSetParam + 0x18);
    Lock(ctx, base, se::kGiveLock, se::fn::kLevelMeterSetParam + 0x20);
    ctx.r11 = ctx.r31 & 0xFF;                                           // clrlwi r11,r31,24
    ctx.r3 = ctx.r11 == 0 ? 0u : se::kGenericFailure;                   // cmplwi; li r3,0 / lis; ori
    guest_frames::Close(ctx, base, se::frames::kSmall, 1);
}

// sub_825A6110 LevelMeterEffect::Release (r3 this): the count at +4 minus
// one; at 0 the words +28 and +32 are cleared (the memory is the
// allocator's). r3 the new count.
PPC_FUNC_IMPL(__imp__sub_825A6110) {
    namespace lm = se::level_meter;
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + lm::kReferences);                   // lwz r11,4(r3)
    ctx.r11 = static_cast<uint32_t>(ctx.r11 - 1);                       // addi r11,r11,-1
    PPC_STORE_U32(ctx.r3 + lm::kReferences, ctx.r11);                   // stw r11,4(r3)
    if (static_cast<uint32_t>(ctx.r11) == 0) {                          // cmplwi r11,0; bne
        ctx.r10 = 0;                                                    // li r10,0
        PPC_STORE_U32(ctx.r3 + lm::kOver, ctx.r10);                     // stw r10,28(r3)
        PPC_STORE_U32(ctx.r3 + lm::kPeak, ctx.r10);                     // stw r10,32(r3)
    }
    ctx.r3 = ctx.r11;                                                   // mr r3,r11
}

// sub_825A6138 LevelMeterEffect::Initialize (r3 this, r4 EffectInit, r5
// EffectAllocator): the four init words at +8 .. +20, the allocator at +48,
// then three buffers of 4 * a * b bytes (a 32-bit product) from the
// allocator's slot 5 at +28, +32 and +36, each cleared. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_825A6138) {
    namespace lm = se::level_meter;
    guest_frames::Open(ctx, base, se::frames::kSmall, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r5;                                                   // mr r30,r5
    for (uint32_t k = 0; k < 16; k += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + k);                             // lwz r11,k(r4)
        PPC_STORE_U32(ctx.r31 + lm::kInitWords + k, ctx.r11);           // stw r11,8+k(r31)
    }
    PPC_STORE_U32(ctx.r31 + lm::kAllocator, ctx.r30);                   // stw r30,48(r31)
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + lm::kChannels);                    // lwz r11,16(r31)
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + lm::kHistory);                     // lwz r10,20(r31)
    ctx.r29 = static_cast<uint32_t>(static_cast<uint32_t>(ctx.r11) * static_cast<uint32_t>(ctx.r10) * 4u);  // mullw; rlwinm ,2
    ctx.r28 = 0;                                                        // li r28,0 (no allocation gave 0)
    for (uint32_t buffer : {lm::kOver, lm::kPeak, lm::kRms}) {
        ctx.r4 = ctx.r29;                                               // mr r4,r29
        game_core::CallSlot(ctx, base, static_cast<uint32_t>(ctx.r30), se::kAllocateSlot,
                            se::fn::kLevelMeterInitialize + 0x40 + 2 * buffer);  // bctrl
        PPC_STORE_U32(ctx.r31 + buffer, ctx.r3);                        // stw r3,buffer(r31)
        // qel-fix: a buffer the allocator did not give is not cleared through address 0.
        if (static_cast<uint32_t>(ctx.r3) == 0) {
            ctx.r28 = 1;
            continue;
        }
        ctx.r9 = 0;                                                     // li r9,0
        for (uint32_t k = 0; k < static_cast<uint32_t>(ctx.r29); k += 4)
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3 + k), ctx.r9);   // the block cleared
    }
    // qel-fix: when an allocation gave 0 the meter stays inert: no buffers and no
    // history, so that processing and the parameter calls touch no buffer.
    if (ctx.r28 != 0) {
        ctx.r9 = 0;
        for (uint32_t word : {lm::kOver, lm::kPeak, lm::kRms, lm::kHistory}) PPC_STORE_U32(ctx.r31 + word, ctx.r9);
    }
    ctx.r3 = 0;                                                         // li r3,0
    guest_frames::Close(ctx, base, se::frames::kSmall, 4);
}
