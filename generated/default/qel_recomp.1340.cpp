// Translated functions: the audio options' two category level setters. Each
// makes a level 0-15 a volume, hands it to the sound object for its category
// and keeps it in the category's level words.
#include <cstdint>
#include <span>

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/sounds.h"

using namespace ppc_ops;
namespace cl = sounds::category_level;

namespace {

// r3 = the level (its low byte, signed); `name` the category's name,
// `words` its level words, `site` the address of the slot 29 call. Levels
// outside 0-15 are not clamped: they take the product like 1-14.
void SetCategoryLevel(PPCContext& ctx, uint8_t* base, uint32_t name, std::span<const uint32_t> words, uint32_t site) {
    guest_frames::Open(ctx, base, cl::frame::kSize, cl::frame::kSaved);
    EnterScalar(ctx);
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(ctx.r3)));  // extsb r11,r3
    if (S32(ctx.r11) == 0) {                                                     // cmpwi r11,0; bne
        ctx.f0 = Lfs(base, cl::kLevelZeroVolume);                                // lfs f0,K34
    } else if (S32(ctx.r11) == cl::kFullLevel) {                                 // cmpwi r11,15; bne
        ctx.f0 = Lfs(base, cl::kLevelFullVolume);                                // lfs f0,K30
    } else {
        ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + cl::frame::kConvert, ctx.r11);  // extsw; std; lfd; fcfid; frsp
        ctx.f13 = Lfs(base, cl::kLevelStep);                                     // lfs f13,step
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                         // fmuls f0,f0,f13
    }
    Stfs(base, U32(ctx.r1) + cl::frame::kVolume, ctx.f0);                        // stfs f0,88(r1)

    ctx.r31 = U32(ctx.r1) + cl::frame::kVolume;                                  // addi r31,r1,88
    ctx.r3 = PPC_LOAD_U32(sounds::kSoundObject);                                 // lwz r3,object
    ctx.r4 = name;                                                               // lis; addi r4,name
    guest_frames::CallSlot(ctx, base, cl::kSlotFindCategory, site + 4);          // bctrl: slot 29
    if (U32(ctx.r3) != cl::kNoCategory) {                                        // cmpwi r3,-1; beq
        PPC_STORE_U32(U32(ctx.r1) + cl::frame::kHandle, ctx.r3);                 // stw r3,92(r1)
        ctx.r3 = PPC_LOAD_U32(sounds::kSoundObject);                             // lwz r3,object
        ctx.r4 = U32(ctx.r1) + cl::frame::kHandle;                               // addi r4,r1,92
        ctx.r5 = ctx.r31;                                                        // mr r5,r31
        guest_frames::CallSlot(ctx, base, cl::kSlotSetVolume, site + 0x24);      // bctrl: slot 30
    }
    ctx.f0 = Lfs(base, U32(ctx.r1) + cl::frame::kVolume);                        // lfs f0,88(r1)
    for (uint32_t word : words) Stfs(base, word, ctx.f0);                        // stfs f0,level word
    guest_frames::Close(ctx, base, cl::frame::kSize, cl::frame::kSaved);
}

}  // namespace

// Sounds::SetCategoryLevelA (0x821B9C20): r3 = level; category A.
PPC_FUNC_IMPL(__imp__sub_821B9C20) { SetCategoryLevel(ctx, base, cl::kNameA, cl::kLevelWordsA, 0x821B9C84); }

// Sounds::SetCategoryLevelB (0x821B9CF0): r3 = level; category B.
PPC_FUNC_IMPL(__imp__sub_821B9CF0) { SetCategoryLevel(ctx, base, cl::kNameB, cl::kLevelWordsB, 0x821B9D54); }
