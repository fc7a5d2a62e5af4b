// Translated step: the textures of a mesh entry, which the scene recorder
// (ModelDraw::RecordSkinned) runs inside each entry's recording. It chooses
// the textures of the entry's stages from its kind and texture source, the
// model's texture source object (model +48: its sixth operation maps a
// stage's texture word and number to a texture, its seventh the two stage-6
// keys) and the game model's override words, and records them as a texture
// command followed by its sampler-state command; then, when the entry asks
// for it, the stage-6 texture (the scene texture word, else the source's
// seventh operation) with its three sampler states. Every command reserves
// its header and items at once through the checked reservation.
//
// qel-fix: the title writes through whatever the list answers; a refused
// reservation ends the step there with r3 = 0, so that the recorder drops
// the rest of the entry instead of writing at guest address 0.
// qel-fix: the stage count comes from the model file (+128, at most 4); a
// negative count is taken as 0 and one above 4 as 4, so that the step never
// reads stage words past the entry's four nor writes items past the ones it
// reserved.
// qel-fix: the title calls the texture source through its class table
// without testing it; a model without one (the minimap's models) made every
// lookup an indirect call through guest address 0. With no source every
// lookup gives the texture 0.
#include <cstdint>

#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "model_draw_guest.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model_draw.h"

namespace mdr = model_draw;
namespace en = model_draw::entry;
namespace sites = model_draw_parts;

using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r31 the model, r30 the entry, r29 the list, r28 the texture source, r27
// the stage count as taken, r26 the command being filled.
constexpr uint32_t kFrame = 144;
constexpr unsigned kSaved = 6;

// Item k of the command at `slot`.
uint32_t Item(uint32_t slot, uint32_t k) { return slot + mdr::kSlotSize * (k + 1); }

// li r4,1+items; bl CommandList::AllocateSlots: r26 = the command's slot,
// its id, count and third word (0) written; false when refused.
bool Command(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t items, uint32_t site) {
    ctx.r26 = command_list::ReserveSlots(ctx, base, Low(ctx.r29), 1 + items, site);
    if (Low(ctx.r26) == 0) return false;                      // cmplwi r26,0; beq
    ctx.r11 = id;                                             // li r11,id
    PPC_STORE_U32(Low(ctx.r26) + mdr::kWord0, Low(ctx.r11));  // stw r11,0(r26)
    ctx.r11 = items;                                          // li r11,items
    PPC_STORE_U32(Low(ctx.r26) + mdr::kWord1, Low(ctx.r11));  // stw r11,4(r26)
    ctx.r11 = 0;                                              // li r11,0
    PPC_STORE_U32(Low(ctx.r26) + mdr::kWord2, Low(ctx.r11));  // stw r11,8(r26)
    return true;
}

// Texture item k: {stage, texture}.
void TextureItem(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t stage, uint32_t texture) {
    ctx.r11 = stage;                                                   // li r11,stage
    ctx.r10 = texture;
    PPC_STORE_U32(Item(Low(ctx.r26), k) + mdr::kWord0, Low(ctx.r11));  // stw r11,0(r9)
    PPC_STORE_U32(Item(Low(ctx.r26), k) + mdr::kWord1, Low(ctx.r10));  // stw r10,4(r9)
}

// Sampler item k: {stage, setter, value}.
void SamplerItem(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t stage, uint32_t setter, uint32_t value) {
    ctx.r11 = stage;                                                   // li r11,stage
    ctx.r10 = setter;                                                  // li r10,setter
    ctx.r9 = value;
    PPC_STORE_U32(Item(Low(ctx.r26), k) + mdr::kWord0, Low(ctx.r11));  // stw r11,0(r8)
    PPC_STORE_U32(Item(Low(ctx.r26), k) + mdr::kWord1, Low(ctx.r10));  // stw r10,4(r8)
    PPC_STORE_U32(Item(Low(ctx.r26), k) + mdr::kWord2, Low(ctx.r9));   // stw r9,8(r8)
}

// provider(j): the source's sixth operation on the stage's texture word and
// number; 0 without a source.
uint32_t Provider(PPCContext& ctx, uint8_t* base, uint32_t stage) {
    if (Low(ctx.r28) == 0) return 0;                                           // cmplwi r28,0; beq
    ctx.r3 = ctx.r28;                                                          // mr r3,r28
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r30) + en::kTextureWords + 4 * stage);       // lwz r4,144+4j(r30)
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r30) + en::kTextureNumbers + 4 * stage);     // lwz r5,176+4j(r30)
    game_core::CallSlot(ctx, base, Low(ctx.r28), mdr::texture_source::kByNumber, sites::kTextureProvider);
    return Low(ctx.r3);
}

// The game model's word at `offset` of the model.
uint32_t GameWord(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + offset);  // lwz r11,offset(r31)
    return Low(ctx.r11);
}

// The sampler-state command of `stages` stages: {j, 0, +272+4j}, {j, 4,
// +304+4j} for each.
bool Samplers(PPCContext& ctx, uint8_t* base, uint32_t stages) {
    if (!Command(ctx, base, mdr::command::kSamplerStates, 2 * stages, sites::kSamplerCommand)) return false;
    for (uint32_t j = 0; j < stages; ++j) {
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r30) + en::kSampler0 + 4 * j);  // lwz r8,272+4j(r30)
        SamplerItem(ctx, base, 2 * j, j, mdr::state::kSampler0, Low(ctx.r8));
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r30) + en::kSampler4 + 4 * j);  // lwz r8,304+4j(r30)
        SamplerItem(ctx, base, 2 * j + 1, j, mdr::state::kSampler4, Low(ctx.r8));
    }
    return true;
}

// A texture set of r27 stages: stage j gets texture(j), asked in ascending
// stage order as its item is written; then the stages' sampler states.
template <class Texture>
bool TextureSet(PPCContext& ctx, uint8_t* base, Texture texture) {
    const uint32_t stages = Low(ctx.r27);
    if (!Command(ctx, base, mdr::command::kTextures, stages, sites::kTextureCommand)) return false;
    for (uint32_t j = 0; j < stages; ++j) {
        const uint32_t t = texture(j);
        TextureItem(ctx, base, j, j, t);
    }
    return Samplers(ctx, base, stages);
}

// A single texture: the set of one stage with T(0) = t.
bool Single(PPCContext& ctx, uint8_t* base, uint32_t t) {
    if (!Command(ctx, base, mdr::command::kTextures, 1, sites::kTextureCommand)) return false;
    TextureItem(ctx, base, 0, 0, t);
    return Samplers(ctx, base, 1);
}

bool ProviderSet(PPCContext& ctx, uint8_t* base) {
    return TextureSet(ctx, base, [&](uint32_t j) { return Provider(ctx, base, j); });
}

// Stage 0's texture number equals the game model's replaced number (+436).
bool Stage0Replaced(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + en::kTextureNumbers);  // lwz r10,176(r30)
    return Low(ctx.r10) == GameWord(ctx, base, mdr::model::kReplacedNumber);  // cmpw r10,r11
}

// The textures of a kind-0 entry (steps 1 and 2).
bool PlainEntry(PPCContext& ctx, uint8_t* base) {
    if (Low(ctx.r28) == 0 || Low(ctx.r27) == 0) {
        // No source or no stages: stages 0 to 3 get no texture.
        if (!Command(ctx, base, mdr::command::kTextures, en::kStagesMost, sites::kTextureCommand)) return false;
        for (uint32_t j = 0; j < en::kStagesMost; ++j) TextureItem(ctx, base, j, j, 0);
        return true;
    }
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r30) + en::kSource);  // lwz r9,408(r30)
    const uint32_t source = Low(ctx.r9);
    if (source == mdr::kind::kSource3) {
        const uint32_t t = GameWord(ctx, base, mdr::model::kSource3Texture);
        if (t != 0 && Low(ctx.r27) == 1) return Single(ctx, base, t);
        return ProviderSet(ctx, base);
    }
    if (source == mdr::kind::kSource5) {
        if (Low(ctx.r27) != 1) return ProviderSet(ctx, base);
        // CameraPasses::RenderTarget(0) as its draw step: hidden, r3 stays 0.
        ctx.r3 = 0;                                                   // li r3,0
        Call(ctx, base, &sub_8209F7A8, sites::kTextureRenderTarget);  // bl CameraPasses::RenderTarget
        return Single(ctx, base, Low(ctx.r3));
    }
    const uint32_t override_texture = GameWord(ctx, base, mdr::model::kOverrideTexture);
    if (GameWord(ctx, base, mdr::model::kOverrideSwitch) != 0 && override_texture != 0)
        return TextureSet(ctx, base, [&](uint32_t) { return override_texture; });
    const uint32_t replacement = GameWord(ctx, base, mdr::model::kReplacement);
    if (replacement != 0 && Stage0Replaced(ctx, base))
        return TextureSet(ctx, base, [&](uint32_t) { return replacement; });
    return ProviderSet(ctx, base);
}

// The textures of an entry of another kind (step 3).
bool KindEntry(PPCContext& ctx, uint8_t* base, uint32_t kind) {
    switch (kind) {
    case mdr::kind::k1000:
    case mdr::kind::k1004:
        return Single(ctx, base, GameWord(ctx, base, mdr::model::kSpecialTexture));
    case mdr::kind::k1001:
        return Single(ctx, base, Provider(ctx, base, 0));
    case mdr::kind::k1002: {
        if (!Command(ctx, base, mdr::command::kTextures, 2, sites::kTextureCommand)) return false;
        TextureItem(ctx, base, 0, 0, Provider(ctx, base, 0));
        TextureItem(ctx, base, 1, 1, GameWord(ctx, base, mdr::model::kSpecialTexture));
        return Samplers(ctx, base, 2);
    }
    case mdr::kind::k1003: {
        const uint32_t replacement = GameWord(ctx, base, mdr::model::kReplacement);
        if (replacement == 0 || !Stage0Replaced(ctx, base)) return Single(ctx, base, Provider(ctx, base, 0));
        const uint32_t replaced = GameWord(ctx, base, mdr::model::kReplacedNumber);
        return TextureSet(ctx, base, [&](uint32_t j) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + en::kTextureNumbers + 4 * j);  // lwz r10,176+4j(r30)
            return Low(ctx.r10) == replaced ? replacement : Provider(ctx, base, j);
        });
    }
    default:
        return true;
    }
}

// Step 4: stage 6, when the flag bit 4 is set, the kind is 0 or the source
// is 1, 2, 7, 9 or 10.
bool Stage6(PPCContext& ctx, uint8_t* base, uint32_t kind) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + en::kFlags);   // lwz r11,104(r30)
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + en::kSource);  // lwz r10,408(r30)
    bool asks = (Low(ctx.r11) & en::kForceStage6) != 0 || kind == mdr::kind::kPlain;
    for (uint32_t s : mdr::kind::kStage6Sources) asks = asks || Low(ctx.r10) == s;
    if (!asks) return true;
    ctx.r11 = PPC_LOAD_U32(mdr::global::kSceneTexture);  // lis r11,-32106; lwz r11,-18192(r11)
    uint32_t t6 = Low(ctx.r11);
    if (t6 == 0 && Low(ctx.r28) != 0) {
        ctx.r3 = ctx.r28;                                          // mr r3,r28
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r30) + en::kStage6First);    // lwz r4,124(r30)
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r30) + en::kStage6Second);   // lwz r5,120(r30)
        game_core::CallSlot(ctx, base, Low(ctx.r28), mdr::texture_source::kStage6, sites::kTextureStage6);
        t6 = Low(ctx.r3);
    }
    if (!Command(ctx, base, mdr::command::kTextures, 1, sites::kStage6Texture)) return false;
    TextureItem(ctx, base, 0, mdr::stage6::kStage, t6);
    if (!Command(ctx, base, mdr::command::kSamplerStates, mdr::stage6::kSamplerCount, sites::kStage6Samplers))
        return false;
    for (uint32_t k = 0; k < mdr::stage6::kSamplerCount; ++k)
        SamplerItem(ctx, base, k, mdr::stage6::kStage, mdr::stage6::kSamplers[k].setter,
                    mdr::stage6::kSamplers[k].value);
    return true;
}

}  // namespace

// The texture step (model_draw_guest.h): r3 = model, r4 = entry, r5 = list.
void model_draw_guest::RecordEntryTextures(PPCContext& __restrict ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low(ctx.r3);                                              // mr r31,r3
    ctx.r30 = Low(ctx.r4);                                              // mr r30,r4
    ctx.r29 = Low(ctx.r5);                                              // mr r29,r5
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r31) + mdr::model::kTextureSource);  // lwz r28,48(r31)
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + en::kStages);                 // lwz r11,128(r30)
    const int32_t n = static_cast<int32_t>(Low(ctx.r11));
    ctx.r27 = n < 0 ? 0u : n > static_cast<int32_t>(en::kStagesMost) ? en::kStagesMost : static_cast<uint32_t>(n);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + en::kKind);  // lwz r11,392(r30)
    const uint32_t kind = Low(ctx.r11);
    const bool recorded = (kind == mdr::kind::kPlain ? PlainEntry(ctx, base) : KindEntry(ctx, base, kind)) &&
                          Stage6(ctx, base, kind);
    ctx.r3 = recorded ? 1 : 0;
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
