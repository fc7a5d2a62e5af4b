// Translated functions: the stage's effect settings. StageEffects::Apply
// picks the settings entry of a row and column (the default entry for row 8
// and above) and hands it to StageEffects::Set, which loads its eleven floats
// into the race's glows through their virtual slots 2 to 12 (slot 1, or
// slots 5 and then 9 when the race is seen through more than one view); Apply
// then sets the further value on the colour filters through slot 8 (slot 2,
// or 6 and then 10). The views are told apart by the viewports table's third
// word.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/post_effects.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "post_effects/stage_settings_lines.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace pe = post_effects;
namespace se = post_effects::stage_effects;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {
static_assert(pe::fn::kGet == 0x82133AE8u);

// r11 := the viewports table's third word (lwz r11,-13080(r11); lwz r11,8(r11)).
uint32_t ThirdViewport(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = LoadWord(ctx, base, se::kViewportsWord);                  // lis r11,-32148; lwz r11,11496(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + se::kThirdViewport);          // lwz r11,8(r11)
    return U32(ctx.r11);
}

// r3 := PostEffects::Get(slot).
void Get(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    ctx.r3 = slot;                                                      // li r3,slot
    Call(ctx, base, &sub_82133AE8, site);                               // bl PostEffects::Get
}

// r3's virtual slot `slot` with (r3, f1): lwz r11,0(r3); lwz r11,4 slot(r11);
// mtctr r11; bctrl.
void CallEffectSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    guest_frames::CallSlot(ctx, base, slot, site);
}

// Set's eleven calls on effect slot `slot` (Get's answer in r30), the k-th
// effect of the pair.
void LoadEntry(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t k) {
    Get(ctx, base, slot, se::sites::SetGet(k));
    ctx.r30 = U32(ctx.r3);                                              // mr r30,r3
    // qel-fix: an empty slot (the race built its slots by its own mode
    // word, or a descriptor of kind 6 or more left it empty) had the eleven
    // calls go through the words at guest 0: a wild call. It is skipped,
    // with one error line.
    if (U32(ctx.r30) == 0) {
        pe::ReportMissingStageEffect("StageEffects::Set", slot, "its eleven settings");
        return;
    }
    for (uint32_t i = 0; i < se::kSettings; ++i) {
        EnterScalar(ctx);
        ctx.f1 = Lfs(base, U32(ctx.r31) + 4 * i);                       // lfs f1,4i(r31)
        ctx.r3 = U32(ctx.r30);                                          // mr r3,r30
        CallEffectSlot(ctx, base, se::kFirstSettingSlot + i, se::sites::SetCall(k, i));
    }
}

// Apply's further value on effect slot `slot`, the k-th of the pair.
void SetFurther(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t k) {
    Get(ctx, base, slot, se::sites::ApplyGet(k));
    // qel-fix: an empty slot is skipped with one error line, not called
    // through guest 0.
    if (U32(ctx.r3) == 0) {
        pe::ReportMissingStageEffect("StageEffects::Apply", slot, "its further value");
        return;
    }
    EnterScalar(ctx);
    ctx.f1 = LoadK(ctx, base, se::kFurtherValue);                       // lis r11,-32256; lfs f1,8708(r11)
    CallEffectSlot(ctx, base, se::kFurtherSlot, se::sites::ApplyCall(k));
}
}  // namespace

// sub_8228F0B0 StageEffects::Set(r3 entry). r31 the entry, r30 the effect.
PPC_FUNC_IMPL(__imp__sub_8228F0B0) {
    guest_frames::Open(ctx, base, se::frames::kSet, se::frames::kSetSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    if (ThirdViewport(ctx, base) == 0) {                                // cmplwi r11,0; bne
        LoadEntry(ctx, base, se::kOneViewSettings, 0);
    } else {
        LoadEntry(ctx, base, se::kSplitSettings[0], 0);
        LoadEntry(ctx, base, se::kSplitSettings[1], 1);
    }
    guest_frames::Close(ctx, base, se::frames::kSet, se::frames::kSetSaved);
}

// sub_8228F5C0 StageEffects::Apply(r3 row, s32; r4 column). r31 row, r30
// column.
PPC_FUNC_IMPL(__imp__sub_8228F5C0) {
    guest_frames::Open(ctx, base, se::frames::kApply, se::frames::kApplySaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    ctx.r3 = Join(Lis(se::kDefaultEntry), Low(se::kDefaultEntry));      // lis r3,-32157; addi r3,r3,31892
    Cmpw(ctx.cr6, static_cast<int32_t>(U32(ctx.r31)), static_cast<int32_t>(se::kRows));  // cmpwi cr6,r31,8
    if (ctx.cr6.lt) {                                                   // bge cr6
        ctx.r11 = U32(ctx.r31) * se::kColumns;                          // mulli r11,r31,3
        ctx.r11 = U32(ctx.r11) + U32(ctx.r30);                          // add r11,r11,r30
        // qel-fix: the column is the race data's course variant, which the
        // race set-up hands on unchecked, and a row below 0 passes the
        // signed test: an index outside the table's 24 entries read past
        // it. It takes the default entry, with one error line.
        if (U32(ctx.r11) < se::kEntries) {
            ctx.r11 = U32(ctx.r11) * se::kEntrySize;                    // mulli r11,r11,44
            ctx.r3 = Join(Lis(se::kTable), Low(se::kTable));            // lis r3,-32157; addi r3,r3,31936
            ctx.r3 = U32(ctx.r3) + U32(ctx.r11);                        // add r3,r3,r11
        } else {
            pe::ReportStageEntryOutside(static_cast<int32_t>(U32(ctx.r31)), U32(ctx.r30), U32(ctx.r11));
        }
    }
    Call(ctx, base, &sub_8228F0B0, se::sites::kApplySet);               // bl StageEffects::Set
    if (ThirdViewport(ctx, base) == 0) {                                // cmplwi r11,0; bne
        SetFurther(ctx, base, se::kOneViewFurther, 0);
    } else {
        SetFurther(ctx, base, se::kSplitFurther[0], 0);
        SetFurther(ctx, base, se::kSplitFurther[1], 1);
    }
    guest_frames::Close(ctx, base, se::frames::kApply, se::frames::kApplySaved);
}
