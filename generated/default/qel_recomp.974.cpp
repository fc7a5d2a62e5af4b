// Translated functions: the course scenery's mesh recorder and the frame
// lookup of its texture animations. Scenery::RecordModel records one list of
// a part's mesh entries as a chunk of its own in the current command list:
// the device word, the streams (with the skin's part draw), sampler states
// of stages 0 to 3, and per entry its shaders (the kind offset by the
// caller's b), the vertex rows of its stages and its colour (through the
// colour track and the model's hook), the pixel rows, the blend control of
// the scenery's table, render states, textures (texture numbers through the
// model's animation set), the two stage-6 textures its flags ask for, the
// caller's range and pixel vector around the indexed draw; then sampler
// states again and the end marker. The first slot is the answer.
// AnimationSet::Frame answers an animation's current frame record.
//
// Every command reserves its header and items at once through the checked
// reservation. qel-fix: the title writes every command through whatever the
// list answers, so a full list had the rest of the part written at guest
// address 0. A refused reservation ends the sequence there: the chunk is
// closed and r3 = 0, so that the caller hands no group naming it.
#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model_draw.h"

namespace mdr = model_draw;
namespace cmd = model_draw::command;
namespace en = model_draw::entry;
namespace gl = model_draw::global;
namespace gr = model_draw::group;
namespace mo = model_draw::model;
namespace pk = model_draw::packing;
namespace pt = model_draw::part;
namespace st = model_draw::state;
namespace sm = scenery_model;

using namespace ppc_ops;
using game_core::Call;
using sm::RecordSite;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kEngineHigh = 0x82960000u;  // lis r11,-32106

// li r4,1+items; bl CommandList::AllocateSlots on list r24: r11 = the
// command's slot, its id, count and third word written; false when refused.
bool Command(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t items, uint32_t third, uint32_t site) {
    ctx.r11 = command_list::ReserveSlots(ctx, base, Low(ctx.r24), 1 + items, site);
    if (Low(ctx.r11) == 0) return false;
    ctx.r10 = id;
    PPC_STORE_U32(Low(ctx.r11) + mdr::kWord0, Low(ctx.r10));  // stw r10,0(r11)
    ctx.r10 = items;
    PPC_STORE_U32(Low(ctx.r11) + mdr::kWord1, Low(ctx.r10));  // stw r10,4(r11)
    ctx.r10 = third;
    PPC_STORE_U32(Low(ctx.r11) + mdr::kWord2, Low(ctx.r10));  // stw r10,8(r11)
    return true;
}

// Item k of the command at `slot`.
uint32_t Item(uint32_t slot, uint32_t k) { return slot + mdr::kSlotSize * (k + 1); }

// One sampler item (stage, state, value) at item k of the command r11.
void SamplerItem(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t stage, uint32_t state, uint32_t value) {
    ctx.r10 = stage;
    ctx.r9 = state;
    ctx.r8 = value;
    PPC_STORE_U32(Item(Low(ctx.r11), k) + mdr::kWord0, Low(ctx.r10));  // stw r10,0(r9)
    PPC_STORE_U32(Item(Low(ctx.r11), k) + mdr::kWord1, Low(ctx.r9));   // stw r9,4(r9)
    PPC_STORE_U32(Item(Low(ctx.r11), k) + mdr::kWord2, Low(ctx.r8));   // stw r8,8(r9)
}

// A texture item (stage, texture) at item k of the command `slot`.
void TextureItem(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t k, uint32_t stage, uint32_t texture) {
    ctx.r10 = stage;
    PPC_STORE_U32(Item(slot, k) + mdr::kWord0, Low(ctx.r10));  // stw r10,0(r9)
    PPC_STORE_U32(Item(slot, k) + mdr::kWord1, texture);       // stw r3,4(r9)
}

// TrackSet::Count of the model's set at `set`: r3.
uint32_t TrackCount(PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t site) {
    ctx.r3 = Low(ctx.r31) + set;  // addi r3,r31,set
    Call(ctx, base, &sub_825A66D8, site);
    return Low(ctx.r3);
}

// The number of texture stages of entry r21 as the recorder takes it.
//
// qel-fix: the count comes from the file and bounds the loop that writes
// vertex rows 0 to 3; past 4 it wrote rows past the five reserved data
// slots, and a negative count asked for no texture items and wrote its
// samplers past them. A negative count is taken as 0, one above 4 as 4.
uint32_t StageCount(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r21) + en::kStages);  // lwz r11,128(r21)
    const int32_t n = static_cast<int32_t>(Low(ctx.r11));
    if (n < 0) return 0;
    return n > static_cast<int32_t>(en::kStagesMost) ? en::kStagesMost : static_cast<uint32_t>(n);
}

// The texture of stage j of entry r21 through the source r17 (non-zero).
uint32_t StageTexture(PPCContext& ctx, uint8_t* base, uint32_t j) {
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r21) + en::kTextureWords + 4 * j);   // lwz r4,144(r9)
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r21) + en::kTextureNumbers + 4 * j);  // lwz r5,176(r9)
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + mo::kAnimationSet);                      // lwz r11,436(r31)
    if (Low(ctx.r11) != 0 && Low(ctx.r4) == 0) {
        ctx.r3 = ctx.r11;
        ctx.r4 = ctx.r5;
        Call(ctx, base, &sub_82146B80, RecordSite(sm::kFrame));  // AnimationSet::Frame
        if (Low(ctx.r3) == 0) return 0;  // no frame: the texture is 0
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r3) + 0);  // lwz r4,0(r3)
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r3) + 4);  // lwz r5,4(r3)
    }
    game_core::CallSlot(ctx, base, Low(ctx.r17), mdr::texture_source::kByNumber, RecordSite(sm::kSource));
    return Low(ctx.r3);
}

// Step 6 for entry r21 (index r22): false when a reservation was refused.
bool RecordEntry(PPCContext& ctx, uint8_t* base) {
    const uint32_t entry = Low(ctx.r21);
    const uint32_t block = Low(ctx.r1) + sm::kHookBlock;
    ctx.r18 = StageCount(ctx, base);
    // 1. S = (k30, k30, k30, k30); the blend index word = entry +108.
    ctx.r11 = kConstantsHigh;                               // lis r11,-32256
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kOne);           // lwz r10,2608(r11)
    for (uint32_t k = 0; k < en::kStagesMost; ++k)
        PPC_STORE_U32(block + sm::kHookScalars + 4 * k, Low(ctx.r10));  // stw r10,112+4k(r1)
    ctx.r9 = PPC_LOAD_U32(entry + en::kBlend);      // lwz r9,108(r21)
    PPC_STORE_U32(block + sm::kHookBlend, Low(ctx.r9));     // stw r9,96(r1)
    // 2. The shaders: kind 0 the model's pair, another kind k the library's k + b.
    if (Low(ctx.r28) != 0) {
        ctx.r11 = PPC_LOAD_U32(entry + en::kKind);  // lwz r11,392(r21)
        if (Low(ctx.r11) == 0) {
            ctx.r10 = PPC_LOAD_U32(entry + en::kMaterial);         // lwz r10,96(r21)
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + mo::kPairCount);  // lwz r9,420(r31)
            // qel-fix: the material index comes from the file; past the
            // model's shader-pair count the title read beyond its shader
            // table. Such an entry records null shaders.
            if (Low(ctx.r10) < Low(ctx.r9)) {
                ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + mo::kShaderPairs);  // lwz r9,24(r31)
                ctx.r10 = Low(ctx.r10) << 4;                               // rlwinm r10,r10,4,0,27
                ctx.r9 = Low(ctx.r9) + Low(ctx.r10);                       // add r9,r9,r10
                ctx.r20 = PPC_LOAD_U32(Low(ctx.r9) + 0);  // lwz r20,0(r9)
                ctx.r19 = PPC_LOAD_U32(Low(ctx.r9) + 4);   // lwz r19,4(r9)
            } else {
                ctx.r20 = 0;
                ctx.r19 = 0;
            }
        } else {
            ctx.r3 = Low(Low(ctx.r11) + Low(ctx.r16));  // add r3,r11,r16
            Call(ctx, base, &sub_825896D8, RecordSite(sm::kFirst));
            ctx.r20 = Low(ctx.r3);
            ctx.r11 = PPC_LOAD_U32(entry + en::kKind);  // lwz r11,392(r21)
            ctx.r3 = Low(Low(ctx.r11) + Low(ctx.r16));      // add r3,r11,r16
            Call(ctx, base, &sub_82589700, RecordSite(sm::kSecond));
            ctx.r19 = Low(ctx.r3);
        }
        if (!Command(ctx, base, cmd::kVertexShader, 1, 0, RecordSite(sm::kVertexShader))) return false;
        PPC_STORE_U32(Item(Low(ctx.r11), 0), Low(ctx.r20));  // stw r20,16(r11)
        if (!Command(ctx, base, cmd::kPixelShader, 1, 0, RecordSite(sm::kPixelShader))) return false;
        PPC_STORE_U32(Item(Low(ctx.r11), 0), Low(ctx.r19));  // stw r19,16(r11)
    }
    // 3. Vertex c9 to c13.
    if (!Command(ctx, base, cmd::kConstants, pk::kEntryRows, pk::kEntryVertex, RecordSite(sm::kVertexRows)))
        return false;
    ctx.r20 = ctx.r11;
    // qel-fix: the title leaves the rows it does not write (words 2 and 3
    // of a tracked stage's row, the rows of stages at or beyond n) as the
    // buffer held them, so the upload changed from frame to frame. They
    // hold (k34, k34, k34, k30), as the scene's recorder writes them.
    for (uint32_t k = 0; k < en::kStagesMost; ++k) {
        ctx.r11 = kConstantsHigh;                       // lis r11,-32256
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + kZero);    // lwz r8,2612(r11)
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r11) + kOne);     // lwz r7,2608(r11)
        const uint32_t row = Item(Low(ctx.r20), k);
        PPC_STORE_U32(row + 0, Low(ctx.r8));
        PPC_STORE_U32(row + 4, Low(ctx.r8));
        PPC_STORE_U32(row + 8, Low(ctx.r8));
        PPC_STORE_U32(row + 12, Low(ctx.r7));
    }
    for (ctx.r17 = 0; Low(ctx.r17) < Low(ctx.r18); ctx.r17 = Low(ctx.r17) + 1) {
        const uint32_t j = Low(ctx.r17);
        const uint32_t row = Item(Low(ctx.r20), j);
        ctx.r9 = PPC_LOAD_U32(entry + en::kTracks + 4 * j);  // lwz r9,208(r10)
        // qel-fix: the track index comes from the file; past the model's
        // track values the title read beyond them. Such an index counts as
        // -1 (none).
        const bool tracked = static_cast<int32_t>(Low(ctx.r9)) != sm::kNone &&
                             Low(ctx.r9) < TrackCount(ctx, base, mo::kTrackSet, RecordSite(sm::kTrackValueCount));
        if (tracked) {
            ctx.r9 = PPC_LOAD_U32(entry + en::kTracks + 4 * j);  // lwz r9,208(r10)
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + mo::kTrackValues);          // lwz r10,320(r31)
            ctx.r9 = Low(ctx.r9) << sm::kTrackShift;                      // rlwinm r9,r9,4,0,27
            ctx.r10 = Low(ctx.r10) + Low(ctx.r9);                              // add r10,r10,r9
            ctx.r8 = PPC_LOAD_U32(Low(ctx.r10) + 0);                           // lwz r8,0(r10)
            ctx.r7 = PPC_LOAD_U32(Low(ctx.r10) + 4);                           // lwz r7,4(r10)
            ctx.r6 = PPC_LOAD_U32(Low(ctx.r10) + sm::kTrackScalar);           // lwz r6,8(r10)
            PPC_STORE_U32(row + 0, Low(ctx.r8));                               // stw r8,0(r11)
            PPC_STORE_U32(row + 4, Low(ctx.r7));                               // stw r7,4(r11)
            PPC_STORE_U32(block + sm::kHookScalars + 4 * j, Low(ctx.r6));      // stw r6,112(r9)
        } else {
            ctx.r11 = kConstantsHigh;                                               // lis r11,-32256
            ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + kZero);                            // lwz r8,2612(r11)
            ctx.r7 = PPC_LOAD_U32(Low(ctx.r11) + kOne);                             // lwz r7,2608(r11)
            ctx.r6 = PPC_LOAD_U32(entry + en::kScalars + 4 * j);      // lwz r6,240(r10)
            PPC_STORE_U32(row + 0, Low(ctx.r8));                                    // stw r8,0(r11)
            PPC_STORE_U32(row + 4, Low(ctx.r8));                                    // stw r8,4(r11)
            PPC_STORE_U32(row + 8, Low(ctx.r8));                                    // stw r8,8(r11)
            PPC_STORE_U32(row + 12, Low(ctx.r7));                                   // stw r7,12(r11)
            PPC_STORE_U32(block + sm::kHookScalars + 4 * j, Low(ctx.r6));           // stw r6,112(r9)
        }
    }
    ctx.r19 = Item(Low(ctx.r20), en::kStagesMost);  // addi r19,r20,80: row 4
    guest_frames::CopyWords(ctx, base, Low(ctx.r19), entry + en::kColour);
    // 4. The colour track may overwrite components of row 4.
    ctx.r9 = PPC_LOAD_U32(entry + en::kColourTrack);  // lwz r9,396(r21)
    // qel-fix: past the 32-byte track set's count, as for the stage tracks.
    if (static_cast<int32_t>(Low(ctx.r9)) != sm::kNone &&
        Low(ctx.r9) < TrackCount(ctx, base, mo::kColourTracks, RecordSite(sm::kColourTrackCount))) {
        ctx.r3 = Low(ctx.r31) + mo::kColourTracks;                  // addi r3,r31,364
        ctx.r4 = ctx.r19;                                          // mr r4,r19
        ctx.r5 = PPC_LOAD_U32(entry + en::kColourTrack);     // lwz r5,396(r21)
        Call(ctx, base, &sub_825A1148, RecordSite(sm::kColourTrack));
    }
    // 5. The model's hook may change row 4 and the blend index.
    ctx.r4 = ctx.r30;     // mr r4,r30
    ctx.r5 = ctx.r22;     // mr r5,r22
    ctx.r6 = ctx.r19;     // mr r6,r19
    ctx.r7 = block + sm::kHookBlend;  // addi r7,r1,96
    game_core::CallSlot(ctx, base, Low(ctx.r31), mo::kHookSlot, RecordSite(sm::kHook));
    // 6. Pixel c63 to c67: row 1 is (entry +80, k30, k34, k34).
    if (!Command(ctx, base, cmd::kConstants, pk::kEntryRows, pk::kEntryPixel, RecordSite(sm::kPixelRows)))
        return false;
    ctx.r20 = ctx.r11;
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 0), entry + en::kPixel64);
    ctx.r11 = kConstantsHigh;                                 // lis r11,-32256
    ctx.r10 = PPC_LOAD_U32(entry + en::kPixel80);     // lwz r10,80(r21)
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + kOne);               // lwz r9,2608(r11)
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + kZero);              // lwz r8,2612(r11)
    PPC_STORE_U32(Item(Low(ctx.r20), 1) + 0, Low(ctx.r10));   // stw r10,32(r20)
    PPC_STORE_U32(Item(Low(ctx.r20), 1) + 4, Low(ctx.r9));    // stw r9,36(r20)
    PPC_STORE_U32(Item(Low(ctx.r20), 1) + 8, Low(ctx.r8));    // stw r8,40(r20)
    PPC_STORE_U32(Item(Low(ctx.r20), 1) + 12, Low(ctx.r8));   // stw r8,44(r20)
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 2), entry + en::kPixel16);
    ctx.r11 = PPC_LOAD_U32(entry + en::kPixel88);  // lwz r11,88(r21)
    PPC_STORE_U32(Item(Low(ctx.r20), 2) + 12, Low(ctx.r11));  // stw r11,60(r20)
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 3), entry + en::kPixel32);
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 4), block + sm::kHookScalars);
    // 7. The blend control of the scenery's table at the index the hook left.
    if (!Command(ctx, base, cmd::kBlendControl, 1, 0, RecordSite(sm::kBlend))) return false;
    ctx.r10 = PPC_LOAD_U32(block + sm::kHookBlend);        // lwz r10,96(r1)
    ctx.r10 = Low(ctx.r10) << 2;                           // rlwinm r10,r10,2,0,29
    ctx.r9 = PPC_LOAD_U32(gl::kSceneryBlendTable + Low(ctx.r10));  // lwzx r9,r9,r10
    ctx.r8 = 0;
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord0, Low(ctx.r8));  // stw r8,16(r11)
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord1, Low(ctx.r9));  // stw r9,20(r11)
    // 8. List 0 only: render states 96 and 100.
    if (Low(ctx.r29) == 0) {
        if (!Command(ctx, base, cmd::kRenderStates, 2, 0, RecordSite(sm::kListStates))) return false;
        ctx.r10 = PPC_LOAD_U32(entry + en::kMarked);  // lwz r10,388(r21)
        const bool marked = Low(ctx.r10) != 0;
        ctx.r9 = st::kMarked;
        ctx.r8 = marked ? 1 : 0;
        PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord0, Low(ctx.r9));
        PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord1, Low(ctx.r8));
        ctx.r9 = st::kValue100;
        ctx.r8 = marked ? st::kMarkedValue : PPC_LOAD_U32(entry + en::kState100);
        PPC_STORE_U32(Item(Low(ctx.r11), 1) + mdr::kWord0, Low(ctx.r9));
        PPC_STORE_U32(Item(Low(ctx.r11), 1) + mdr::kWord1, Low(ctx.r8));
    }
    // 9. Render state 56, the cull word as stored.
    if (!Command(ctx, base, cmd::kRenderStates, 1, 0, RecordSite(sm::kCullState))) return false;
    ctx.r9 = st::kCull;
    ctx.r8 = PPC_LOAD_U32(entry + en::kCull);  // lwz r8,344(r21)
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord0, Low(ctx.r9));
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord1, Low(ctx.r8));
    // 10. The textures with three sampler states a stage, or four null textures.
    ctx.r17 = PPC_LOAD_U32(Low(ctx.r31) + mo::kTextureSource);  // lwz r17,48(r31)
    if (Low(ctx.r17) != 0 && Low(ctx.r18) != 0) {
        if (!Command(ctx, base, cmd::kTextures, Low(ctx.r18), 0, RecordSite(sm::kTextures))) return false;
        ctx.r20 = ctx.r11;
        for (uint32_t j = 0; j < Low(ctx.r18); ++j) {
            const uint32_t texture = StageTexture(ctx, base, j);
            TextureItem(ctx, base, Low(ctx.r20), j, j, texture);
        }
        if (!Command(ctx, base, cmd::kSamplerStates, 3 * Low(ctx.r18), 0, RecordSite(sm::kStageSamplers))) return false;
        for (uint32_t j = 0; j < Low(ctx.r18); ++j) {
            SamplerItem(ctx, base, 3 * j, j, st::kSampler0, PPC_LOAD_U32(entry + en::kSampler0 + 4 * j));
            SamplerItem(ctx, base, 3 * j + 1, j, st::kSampler4, PPC_LOAD_U32(entry + en::kSampler4 + 4 * j));
            SamplerItem(ctx, base, 3 * j + 2, j, st::kSampler24, PPC_LOAD_U32(Low(ctx.r31) + mo::kSceneryStateValue));
        }
    } else {
        if (!Command(ctx, base, cmd::kTextures, en::kStagesMost, 0, RecordSite(sm::kNoTextures))) return false;
        for (uint32_t k = 0; k < en::kStagesMost; ++k) TextureItem(ctx, base, Low(ctx.r11), k, k, 0);
    }
    // 11. Stage 6: the source's seventh operation for flag 0x2, then its
    // sixth for flag 0x4, both on (entry +124, entry +120).
    struct Stage6 {
        uint32_t flag, slot, slot_site, call_site;
    };
    constexpr Stage6 kStage6[] = {
        {en::kStage6Seventh, mdr::texture_source::kStage6, RecordSite(sm::kStage6Second), RecordSite(sm::kStage6SecondLookup)},
        {en::kStage6Sixth, mdr::texture_source::kByNumber, RecordSite(sm::kStage6First), RecordSite(sm::kStage6FirstLookup)}};
    for (const Stage6& s : kStage6) {
        ctx.r10 = PPC_LOAD_U32(entry + en::kFlags);  // lwz r10,104(r21)
        if ((Low(ctx.r10) & s.flag) == 0) continue;
        if (!Command(ctx, base, cmd::kTextures, 1, 0, s.slot_site)) return false;
        ctx.r20 = ctx.r11;
        // qel-fix: the title calls the source without testing it, and the
        // minimap draws its models with no source (+48 = 0): an indirect
        // call through guest address 0. Without a source the texture is 0.
        ctx.r3 = 0;
        if (Low(ctx.r17) != 0) {
            ctx.r4 = PPC_LOAD_U32(entry + en::kStage6First);   // lwz r4,124(r21)
            ctx.r5 = PPC_LOAD_U32(entry + en::kStage6Second);  // lwz r5,120(r21)
            game_core::CallSlot(ctx, base, Low(ctx.r17), s.slot, s.call_site);
        }
        TextureItem(ctx, base, Low(ctx.r20), 0, mdr::stage6::kStage, Low(ctx.r3));
    }
    // 12. The caller's range as (p0, p1, k30 / (p1 - p0), k34), and its pixel vector.
    if (Low(ctx.r26) != 0) {
        if (!Command(ctx, base, cmd::kConstants, 1, pk::kRange, RecordSite(sm::kRange))) return false;
        EnterScalar(ctx);
        ctx.r10 = kConstantsHigh;                          // lis r10,-32256
        ctx.f0 = Lfs(base, Low(ctx.r26) + 0);              // lfs f0,0(r26)
        ctx.f13 = Lfs(base, Low(ctx.r26) + 4);             // lfs f13,4(r26)
        ctx.f12 = Lfs(base, Low(ctx.r10) + kOne);          // lfs f12,2608(r10)
        ctx.f11 = Lfs(base, Low(ctx.r10) + kZero);         // lfs f11,2612(r10)
        ctx.f10 = Fsubs(ctx.f13, ctx.f0);                  // fsubs f10,f13,f0
        ctx.f10 = Fdivs(ctx.f12, ctx.f10);                 // fdivs f10,f12,f10
        Stfs(base, Item(Low(ctx.r11), 0) + 0, ctx.f0);     // stfs f0,16(r11)
        Stfs(base, Item(Low(ctx.r11), 0) + 4, ctx.f13);    // stfs f13,20(r11)
        Stfs(base, Item(Low(ctx.r11), 0) + 8, ctx.f10);    // stfs f10,24(r11)
        Stfs(base, Item(Low(ctx.r11), 0) + 12, ctx.f11);   // stfs f11,28(r11)
    }
    if (Low(ctx.r27) != 0) {
        if (!Command(ctx, base, cmd::kConstants, 1, pk::kPixelVector, RecordSite(sm::kPixelVector))) return false;
        guest_frames::CopyWords(ctx, base, Item(Low(ctx.r11), 0), Low(ctx.r27));
    }
    // 13. The index buffer and the draw.
    if (!Command(ctx, base, cmd::kIndices, 1, 0, RecordSite(sm::kIndices))) return false;
    ctx.r10 = Low(entry + en::kIndices);                // addi r10,r21,352
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord0, Low(ctx.r10));
    if (!Command(ctx, base, cmd::kDraw, 1, 0, RecordSite(sm::kDraw))) return false;
    ctx.r10 = PPC_LOAD_U32(entry + en::kPrimitiveType);   // lwz r10,348(r21)
    ctx.r9 = 0;
    ctx.r8 = PPC_LOAD_U32(entry + en::kPrimitiveCount);   // lwz r8,340(r21)
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord0, Low(ctx.r10));
    PPC_STORE_U16(Item(Low(ctx.r11), 0) + mdr::kDrawHalf0, static_cast<uint16_t>(ctx.r9));
    PPC_STORE_U16(Item(Low(ctx.r11), 0) + mdr::kDrawHalf1, static_cast<uint16_t>(ctx.r9));
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord2, Low(ctx.r8));
    // 14. The range and the pixel vector put back from the title's rows.
    if (Low(ctx.r26) != 0) {
        if (!Command(ctx, base, cmd::kConstants, 1, pk::kRange, RecordSite(sm::kRangeAgain))) return false;
        guest_frames::CopyWords(ctx, base, Item(Low(ctx.r11), 0), gl::kRangeDefault);
    }
    if (Low(ctx.r27) != 0) {
        if (!Command(ctx, base, cmd::kConstants, 1, pk::kPixelVector, RecordSite(sm::kPixelAgain))) return false;
        guest_frames::CopyWords(ctx, base, Item(Low(ctx.r11), 0), gl::kPixelDefault);
    }
    return true;
}

// Steps 2 (from the device word) to 8; r23 = the first slot. False when a
// reservation was refused.
bool RecordSequence(PPCContext& ctx, uint8_t* base) {
    // The device word.
    if (!Command(ctx, base, cmd::kDeviceWord, 1, 0, RecordSite(sm::kDeviceWord))) return false;
    ctx.r23 = ctx.r11;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r25) + pt::kLookupIndex);  // lwz r3,244(r25)
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r25) + (pt::kBlockA + pt::kBlockKind));  // lwz r4,260(r25)
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r25) + (pt::kBlockB + pt::kBlockKind));  // lwz r5,276(r25)
    Call(ctx, base, &sub_82589728, RecordSite(sm::kLookup));
    PPC_STORE_U32(Item(Low(ctx.r23), 0), Low(ctx.r3));  // stw r3,16(r23)
    // Two streams for block A's kinds 9 and 10 or block B's variant 6, else three.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + (pt::kBlockA + pt::kBlockKind));  // lwz r11,260(r25)
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r25) + (pt::kBlockB + pt::kBlockKind));  // lwz r10,276(r25)
    const bool two = Low(ctx.r11) == pt::kTwoStreamKinds[0] || Low(ctx.r11) == pt::kTwoStreamKinds[1] ||
                     Low(ctx.r10) == pt::kTwoStreamVariant;
    const uint32_t streams = two ? 2u : 3u;
    if (!Command(ctx, base, cmd::kStreams, streams, 0, RecordSite(sm::kStreams))) return false;
    const uint32_t buffers[3] = {Low(ctx.r25) + pt::kBuffer0, Low(ctx.r20), Low(ctx.r19)};
    const uint32_t strides[3] = {pt::kStride0, (pt::kBlockA + pt::kBlockStride), (pt::kBlockB + pt::kBlockStride)};
    for (uint32_t s = 0; s < streams; ++s) {
        ctx.r10 = s;
        ctx.r9 = buffers[s];
        ctx.r8 = 0;
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r25) + strides[s]);
        PPC_STORE_U32(Item(Low(ctx.r11), s) + mdr::kWord0, Low(ctx.r10));
        PPC_STORE_U32(Item(Low(ctx.r11), s) + mdr::kWord1, Low(ctx.r9));
        PPC_STORE_U32(Item(Low(ctx.r11), s) + mdr::kWord2, Low(ctx.r8));
        PPC_STORE_U32(Item(Low(ctx.r11), s) + mdr::kWord3, Low(ctx.r7));
    }
    // The skin's part draw, for a part drawn from its external buffers.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + pt::kUsesExternal);  // lwz r11,428(r25)
    if (Low(ctx.r11) == sm::kExternal) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + pt::kSkin);  // lwz r11,408(r25)
        // qel-fix: a part without a skin record had the title read its word
        // from guest address 20; it has no part draw.
        ctx.r9 = Low(ctx.r11) != 0 ? PPC_LOAD_U32(Low(ctx.r11) + pt::kSkinWord) : 0;  // lwz r9,20(r11)
        if (Low(ctx.r9) != 0) {
            if (!Command(ctx, base, cmd::kPartDraw, 1, 0, RecordSite(sm::kPartDraw))) return false;
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r25) + pt::kSkin);        // lwz r10,408(r25)
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r10) + pt::kSkinWord);     // lwz r9,20(r10)
            ctx.r10 = 1;                                             // li r10,1
            PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord1, Low(ctx.r9));   // stw r9,20(r11)
            PPC_STORE_U32(Item(Low(ctx.r11), 0) + mdr::kWord2, Low(ctx.r10));  // stw r10,24(r11)
        }
    }
    // 3. Sampler state 28 of stages 0 to 3 from the part.
    if (!Command(ctx, base, cmd::kSamplerStates, en::kStagesMost, 0, RecordSite(sm::kSamplers28))) return false;
    for (uint32_t s = 0; s < en::kStagesMost; ++s)
        SamplerItem(ctx, base, s, s, st::kSampler28, PPC_LOAD_U32(Low(ctx.r25) + pt::kSampler28));
    // 4. The list's first entry.
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = ctx.r30;  // mr r4,r30
    ctx.r5 = ctx.r29;  // mr r5,r29: the list
    ctx.r6 = 0;        // li r6,0: entry 0
    Call(ctx, base, &sub_82594B20, RecordSite(sm::kEntryBase));
    ctx.r21 = Low(ctx.r3);
    // 5. Sampler states 16, 20 and 36 of stages 0 to 3.
    if (!Command(ctx, base, cmd::kSamplerStates, 3 * en::kStagesMost, 0, RecordSite(sm::kSamplersBefore))) return false;
    for (uint32_t s = 0; s < en::kStagesMost; ++s) {
        SamplerItem(ctx, base, 3 * s, s, st::kSampler16, sm::kBefore16);
        SamplerItem(ctx, base, 3 * s + 1, s, st::kSampler20, sm::kBefore20);
        SamplerItem(ctx, base, 3 * s + 2, s, st::kSampler36, sm::kBefore36);
    }
    // 6. The entries, their count asked again after each; the entry moves on
    // by 512 bytes.
    for (ctx.r22 = 0;; ctx.r22 = Low(ctx.r22) + 1, ctx.r21 = Low(Low(ctx.r21) + en::kSize)) {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r29;
        Call(ctx, base, &sub_82594AD8, RecordSite(sm::kEntryCount));
        if (Low(ctx.r22) >= Low(ctx.r3)) break;
        if (!RecordEntry(ctx, base)) return false;
    }
    // 7. Sampler states 16 and 20 of stages 0 to 3 put back.
    if (!Command(ctx, base, cmd::kSamplerStates, 2 * en::kStagesMost, 0, RecordSite(sm::kSamplersAfter))) return false;
    for (uint32_t s = 0; s < en::kStagesMost; ++s) {
        SamplerItem(ctx, base, 2 * s, s, st::kSampler16, sm::kAfter);
        SamplerItem(ctx, base, 2 * s + 1, s, st::kSampler20, sm::kAfter);
    }
    // 8. The end.
    return Command(ctx, base, cmd::kEnd, 0, 0, RecordSite(sm::kEndSlot));
}

}  // namespace

// AnimationSet::Frame (0x82146B80): r3 = set, r4 = animation index. r3 = the
// address of the animation's current frame record, 0 when its current frame
// is not below its frame count.
//
// qel-fix: the index is a texture number of the model file; outside 0 to
// n - 1 the title read an offset past the set's table. Such an index, and a
// negative current frame, give no frame.
PPC_FUNC_IMPL(__imp__sub_82146B80) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sm::kSetCount);  // lwz r11,0(r3)
    if (static_cast<int32_t>(Low(ctx.r4)) < 0 || static_cast<int32_t>(Low(ctx.r4)) >= static_cast<int32_t>(Low(ctx.r11))) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = Low(ctx.r4) << 2;                                      // rlwinm r10,r4,2,0,29
    ctx.r10 = Low(Low(ctx.r10) + Low(ctx.r3));                       // add r10,r10,r3
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r10) + sm::kSetOffsets);          // lwz r10,4(r10)
    ctx.r11 = Low(ctx.r11) << 2;                                     // rlwinm r11,r11,2,0,29
    ctx.r11 = Low(Low(ctx.r11) + Low(ctx.r3));                       // add r11,r11,r3
    ctx.r11 = Low(Low(ctx.r11) + Low(ctx.r10));                      // add r11,r11,r10
    ctx.r11 = Low(Low(ctx.r11) + sm::kSetOffsets);                   // addi r11,r11,4: the animation
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + sm::kAnimCurrent);         // lwz r10,4(r11)
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + sm::kAnimFrames);           // lwz r9,0(r11)
    if (static_cast<int32_t>(Low(ctx.r10)) < 0 || static_cast<int32_t>(Low(ctx.r10)) >= static_cast<int32_t>(Low(ctx.r9))) {
        ctx.r3 = 0;                                                  // li r3,0
        return;
    }
    ctx.r9 = Low(ctx.r9) << 2;                                       // rlwinm r9,r9,2,0,29
    ctx.r9 = Low(Low(ctx.r9) + Low(ctx.r11));                        // add r9,r9,r11
    ctx.r10 = Low(ctx.r10) << 3;                                     // rlwinm r10,r10,3,0,28
    ctx.r3 = Low(Low(ctx.r9) + Low(ctx.r10));                        // add r3,r9,r10
    ctx.r3 = Low(Low(ctx.r3) + sm::kAnimTicks);                      // addi r3,r3,16
}

// Scenery::RecordModel (0x82146BD0): r3 = model, r4 = part index, r5 = list
// (0 or 1), r6 = record shaders (non-zero), r7 = pixel vector or 0, r8 =
// range (two floats) or 0, r9 = b, the offset added to a non-zero entry
// kind for the shader library. r3 = 0 when the list has no entries; else
// the list's sequence in a chunk of its own, r3 = its first slot (0 when a
// reservation was refused).
PPC_FUNC_IMPL(__imp__sub_82146BD0) {
    guest_frames::Open(ctx, base, sm::kRecordFrame, sm::kRecordSaved);
    ctx.r31 = Low(ctx.r3);  // mr r31,r3
    ctx.r30 = Low(ctx.r4);  // mr r30,r4
    ctx.r29 = Low(ctx.r5);  // mr r29,r5
    ctx.r28 = Low(ctx.r6);  // mr r28,r6
    ctx.r27 = Low(ctx.r7);  // mr r27,r7
    ctx.r26 = Low(ctx.r8);  // mr r26,r8
    ctx.r16 = Low(ctx.r9);  // mr r16,r9
    // 1. Nothing for an empty list.
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    Call(ctx, base, &sub_82594AD8, RecordSite(sm::kCount));
    if (Low(ctx.r3) == 0) {
        guest_frames::Close(ctx, base, sm::kRecordFrame, sm::kRecordSaved);
        return;
    }
    // 2. The part record and its stream-1 and stream-2 buffers.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + mo::kParts);  // lwz r11,40(r31)
    ctx.r10 = Low(Low(ctx.r30) * pt::kSize);        // mulli r10,r30,544
    ctx.r25 = Low(Low(ctx.r11) + Low(ctx.r10));            // add r25,r11,r10
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + pt::kUsesExternal);  // lwz r11,428(r25)
    if (Low(ctx.r11) == sm::kExternal) {
        ctx.r20 = PPC_LOAD_U32(Low(ctx.r25) + pt::kExternal1);  // lwz r20,412(r25)
        ctx.r19 = PPC_LOAD_U32(Low(ctx.r25) + pt::kExternal2);  // lwz r19,420(r25)
    } else {
        ctx.r20 = Low(Low(ctx.r25) + pt::kBuffer1);  // addi r20,r25,320
        ctx.r19 = Low(Low(ctx.r25) + pt::kBuffer2);  // addi r19,r25,352
    }
    ctx.r11 = kEngineHigh;
    ctx.r24 = PPC_LOAD_U32(Low(ctx.r11) + (gl::kCurrentList & 0xFFFFu));  // lwz r24,-18152(r11)
    ctx.r3 = ctx.r24;
    Call(ctx, base, &sub_8258C9D0, RecordSite(sm::kOpen));
    const bool recorded = RecordSequence(ctx, base);
    ctx.r3 = ctx.r24;
    Call(ctx, base, &sub_8258CA50, RecordSite(sm::kClose));
    ctx.r3 = recorded ? Low(ctx.r23) : 0;
    guest_frames::Close(ctx, base, sm::kRecordFrame, sm::kRecordSaved);
}
