// Translated functions: the engine model's part sequences. Model::RecordPart
// records one list of a part's mesh entries in full (declaration, streams,
// the blend wait of a computed part, samplers, and per entry its shaders,
// constants, blend and render states, textures, index buffer and indexed
// draw); Model::RecordPartSimple the reduced sequence of the simple pass.
// Each is a chunk of its own in the current command list, ended by command
// 36; the first slot is the answer. Every command reserves its header and
// items at once through the checked reservation.
//
// qel-fix: the title writes every command through whatever the list
// answers, so a full list had the rest of the part written at guest address
// 0. A refused reservation ends the sequence there: the chunk is closed and
// r3 = 0, so that the recorders queue nothing for that list.
#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model.h"
#include "records/model_drawing.h"
#include "records/track_sets.h"

namespace md = model_drawing;

using namespace ppc_ops;
using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kEngineHigh = 0x82960000u;  // lis r11,-32106

// RecordPart's frame: r17 to r31 saved, the hook's block at +96.
constexpr uint32_t kPartFrame = 256;
constexpr unsigned kPartSaved = 15;
constexpr uint32_t kHookBlock = 96;
static_assert(kHookBlock + md::kHookBlockSize <= kPartFrame - 8 * (kPartSaved + 1));
constexpr uint32_t kSimpleFrame = 160;
constexpr unsigned kSimpleSaved = 11;

// The calls' return addresses: one every eight instructions from each
// function's first call, by the call's number below.
constexpr uint32_t PartSite(uint32_t call) { return 0x825955A0u + 0x20u * call; }
constexpr uint32_t SimpleSite(uint32_t call) { return 0x82596110u + 0x20u * call; }
enum PartCall : uint32_t {
    kCount,
    kOpen,
    kDeclaration,
    kLookup,
    kStreams,
    kWait,
    kSamplers,
    kEntryCount,
    kEntry,
    kVertexShaderSlot,
    kFirstTable,
    kPixelShaderSlot,
    kSecondTable,
    kVertexBlock,
    kFloat4Count,
    kTracks32Count,
    kCopyMasked,
    kHook,
    kPixelBlock,
    kBlend,
    kListStates,
    kEntryStateSlot,
    kTextures,
    kResourceAt,
    kSamplerStates,
    kNoTextures,
    kSpecial,
    kSpecialLookup,
    kSpecialResource,
    kRange,
    kPixelVector,
    kIndices,
    kDraw,
    kRangeReset,
    kPixelReset,
    kEndSlot,
    kClose,
};

// The list being written (r24 in both functions).
struct Sequence {
    uint32_t list;
};

// li r4,1+items; bl CommandList::AllocateSlots: r11 = the command's slot,
// its id, count and third word written; false when refused.
bool Command(PPCContext& ctx, uint8_t* base, const Sequence& seq, uint32_t id, uint32_t items, uint32_t third,
             uint32_t site) {
    ctx.r11 = command_list::ReserveSlots(ctx, base, seq.list, 1 + items, site);
    if (Low(ctx.r11) == 0) return false;
    ctx.r10 = id;
    PPC_STORE_U32(Low(ctx.r11) + md::kId, Low(ctx.r10));
    ctx.r10 = items;
    PPC_STORE_U32(Low(ctx.r11) + md::kCount, Low(ctx.r10));
    ctx.r10 = third;
    PPC_STORE_U32(Low(ctx.r11) + md::kThird, Low(ctx.r10));
    return true;
}

// Item k of the command at `slot`.
uint32_t Item(uint32_t slot, uint32_t k) { return slot + md::kSlotSize * (k + 1); }

// {0, index header} and {18, 1, 0} + {type, 0, 0, primitive count} of entry r21.
bool IndexedDraw(PPCContext& ctx, uint8_t* base, const Sequence& seq, uint32_t indices_site, uint32_t draw_site) {
    if (!Command(ctx, base, seq, md::kIndices, 1, 0, indices_site)) return false;
    ctx.r10 = Low(ctx.r21) + model::kEntryIndices;
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem0, Low(ctx.r10));
    if (!Command(ctx, base, seq, md::kIndexedDraw, 1, 0, draw_site)) return false;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r21) + model::kEntryPrimitiveType);
    ctx.r9 = 0;
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r21) + model::kEntryPrimitiveCount);
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem0, Low(ctx.r10));
    PPC_STORE_U16(Item(Low(ctx.r11), 0) + md::kDrawFirstHalf, static_cast<uint16_t>(ctx.r9));
    PPC_STORE_U16(Item(Low(ctx.r11), 0) + md::kDrawSecondHalf, static_cast<uint16_t>(ctx.r9));
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem2, Low(ctx.r8));
    return true;
}

// A computed part (kind 1) whose weight table's wait handle is set:
// {22, 1, 0} + {-, handle, 1}. r25 = the part.
bool BlendWait(PPCContext& ctx, uint8_t* base, const Sequence& seq, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartKind);
    if (Low(ctx.r11) != model::kKindSkinned) return true;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartWeights);
    // qel-fix: a computed part without a weight table (a morphed one) had
    // the title read its wait handle from guest address 20; it has none.
    if (Low(ctx.r11) == 0) return true;
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + model::kWeightWait);
    if (Low(ctx.r9) == 0) return true;
    if (!Command(ctx, base, seq, md::kBlendWait, 1, 0, site)) return false;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartWeights);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r10) + model::kWeightWait);
    ctx.r10 = 1;
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem1, Low(ctx.r9));
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem2, Low(ctx.r10));
    return true;
}

// TrackSet::Count of the model's set at `set`: r3.
uint32_t TrackCount(PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t site) {
    ctx.r3 = Low(ctx.r31) + set;
    Call(ctx, base, &sub_825A66D8, site);
    return Low(ctx.r3);
}

// An entry's texture count, as far as the draw takes it.
//
// qel-fix: t comes from the file and the title uses it unchecked: past 4
// it writes vertex registers past c13 and scalars past the hook's block on
// the stack, and a t of 0xFFFFFFFF asks for no slots at all and writes its
// items past them. The draw takes at most four textures.
uint32_t TextureCount(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r21) + model::kEntryTextureCount);
    return Low(ctx.r11) > model::kTexturesMost ? model::kTexturesMost : Low(ctx.r11);
}

// Step 8 for entry r21 (index r22): false when a reservation was refused.
bool RecordEntry(PPCContext& ctx, uint8_t* base, const Sequence& seq) {
    const uint32_t entry = Low(ctx.r21);
    ctx.r18 = TextureCount(ctx, base);
    // a. The shaders: the model's own pair, or the shader library's.
    if (Low(ctx.r28) != 0) {
        ctx.r11 = PPC_LOAD_U32(entry + model::kEntryLibraryShader);
        if (Low(ctx.r11) == 0) {
            ctx.r10 = PPC_LOAD_U32(entry + model::kEntryPair);
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + model::kPairCount);
            // qel-fix: the pair index comes from the file; past the model's
            // pair count the title read beyond its shader table. Such an
            // entry records null shader objects.
            if (Low(ctx.r10) < Low(ctx.r9)) {
                ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + model::kShaderTable);
                ctx.r10 = Low(ctx.r10) << 4;  // rlwinm r10,r10,4,0,27
                ctx.r9 = Low(ctx.r9) + Low(ctx.r10);
                ctx.r20 = PPC_LOAD_U32(Low(ctx.r9) + model::kPairVertexObject);
                ctx.r19 = PPC_LOAD_U32(Low(ctx.r9) + model::kPairPixelObject);
            } else {
                ctx.r20 = 0;
                ctx.r19 = 0;
            }
            if (!Command(ctx, base, seq, md::kVertexShader, 1, 0, PartSite(kVertexShaderSlot))) return false;
            PPC_STORE_U32(Item(Low(ctx.r11), 0), Low(ctx.r20));
            if (!Command(ctx, base, seq, md::kPixelShader, 1, 0, PartSite(kPixelShaderSlot))) return false;
            PPC_STORE_U32(Item(Low(ctx.r11), 0), Low(ctx.r19));
        } else {
            if (!Command(ctx, base, seq, md::kVertexShader, 1, 0, PartSite(kVertexShaderSlot))) return false;
            ctx.r20 = ctx.r11;
            ctx.r3 = PPC_LOAD_U32(entry + model::kEntryLibraryShader);
            Call(ctx, base, &sub_825896D8, PartSite(kFirstTable));
            PPC_STORE_U32(Item(Low(ctx.r20), 0), Low(ctx.r3));
            if (!Command(ctx, base, seq, md::kPixelShader, 1, 0, PartSite(kPixelShaderSlot))) return false;
            ctx.r20 = ctx.r11;
            ctx.r3 = PPC_LOAD_U32(entry + model::kEntryLibraryShader);
            Call(ctx, base, &sub_82589700, PartSite(kSecondTable));
            PPC_STORE_U32(Item(Low(ctx.r20), 0), Low(ctx.r3));
        }
    }
    // b. The four scalars start as C1; vertex c9 to c13.
    const uint32_t block = Low(ctx.r1) + kHookBlock;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kOne);
    for (uint32_t k = 0; k < model::kTexturesMost; ++k) PPC_STORE_U32(block + md::kHookScalars + 4 * k, Low(ctx.r10));
    if (!Command(ctx, base, seq, md::kShaderConstants, md::kEntryRegisters, md::kEntryVertex, PartSite(kVertexBlock)))
        return false;
    ctx.r20 = ctx.r11;
    for (ctx.r17 = 0; Low(ctx.r17) < Low(ctx.r18); ctx.r17 = Low(ctx.r17) + 1) {
        const uint32_t k = Low(ctx.r17);
        const uint32_t reg = Item(Low(ctx.r20), k);
        ctx.r9 = PPC_LOAD_U32(entry + model::kEntryTextureTracks + 4 * k);
        // qel-fix: the track index comes from the file; past the float4
        // set's count the title read beyond its slots. Such an index counts
        // as -1 (none).
        const bool tracked = static_cast<int32_t>(Low(ctx.r9)) != model::kNoIndex &&
                             Low(ctx.r9) < TrackCount(ctx, base, model::kFloat4Tracks, PartSite(kFloat4Count));
        if (tracked) {
            ctx.r9 = PPC_LOAD_U32(entry + model::kEntryTextureTracks + 4 * k);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + model::kFloat4Tracks + track_sets::kSlots);
            ctx.r9 = Low(ctx.r9) << md::kFloat4SlotShift;
            ctx.r10 = Low(ctx.r10) + Low(ctx.r9);  // the slot
            ctx.r8 = PPC_LOAD_U32(Low(ctx.r10) + 0);
            ctx.r7 = PPC_LOAD_U32(Low(ctx.r10) + 4);
            ctx.r6 = PPC_LOAD_U32(Low(ctx.r10) + md::kFloat4Scalar);
            PPC_STORE_U32(reg + 0, Low(ctx.r8));
            PPC_STORE_U32(reg + 4, Low(ctx.r7));
            PPC_STORE_U32(block + md::kHookScalars + 4 * k, Low(ctx.r6));
        } else {
            ctx.r11 = kConstantsHigh;
            ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + kZero);
            ctx.r7 = PPC_LOAD_U32(Low(ctx.r11) + kOne);
            ctx.r6 = PPC_LOAD_U32(entry + model::kEntryTextureScalars + 4 * k);
            PPC_STORE_U32(reg + 0, Low(ctx.r8));
            PPC_STORE_U32(reg + 4, Low(ctx.r8));
            PPC_STORE_U32(reg + 8, Low(ctx.r8));
            PPC_STORE_U32(reg + 12, Low(ctx.r7));
            PPC_STORE_U32(block + md::kHookScalars + 4 * k, Low(ctx.r6));
        }
    }
    ctx.r19 = Item(Low(ctx.r20), model::kTexturesMost);  // c13
    guest_frames::CopyWords(ctx, base, Low(ctx.r19), entry + model::kEntryVector);
    ctx.r9 = PPC_LOAD_U32(entry + model::kEntryTrack32);
    // qel-fix: past the 32-byte set's count, as for the float4 tracks.
    if (static_cast<int32_t>(Low(ctx.r9)) != model::kNoIndex &&
        Low(ctx.r9) < TrackCount(ctx, base, model::kTracks32, PartSite(kTracks32Count))) {
        ctx.r3 = Low(ctx.r31) + model::kTracks32;
        ctx.r4 = ctx.r19;
        ctx.r5 = PPC_LOAD_U32(entry + model::kEntryTrack32);
        Call(ctx, base, &sub_825A1148, PartSite(kCopyMasked));
    }
    // c. The model's hook may change c13, the blend mode and the scalars.
    ctx.r11 = PPC_LOAD_U32(entry + model::kEntryBlend);
    PPC_STORE_U32(block + md::kHookBlendMode, Low(ctx.r11));
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r22;
    ctx.r6 = ctx.r19;
    ctx.r7 = block;
    game_core::CallSlot(ctx, base, Low(ctx.r31), model::kSlotEntryHook, PartSite(kHook));
    // d. Pixel c63 to c67.
    if (!Command(ctx, base, seq, md::kShaderConstants, md::kEntryRegisters, md::kEntryPixel, PartSite(kPixelBlock)))
        return false;
    ctx.r20 = ctx.r11;
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 0), entry + model::kEntryPixel64);
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 1), entry + model::kEntryPixel80);
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 2), entry + model::kEntryPixel16);
    ctx.r11 = PPC_LOAD_U32(entry + model::kEntryPixelFloat);
    PPC_STORE_U32(Item(Low(ctx.r20), 2) + 12, Low(ctx.r11));
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 3), entry + model::kEntryPixel32);
    guest_frames::CopyWords(ctx, base, Item(Low(ctx.r20), 4), block + md::kHookScalars);
    // e. The blend control of the mode the hook left.
    if (!Command(ctx, base, seq, md::kBlendControl, 1, 0, PartSite(kBlend))) return false;
    ctx.r10 = PPC_LOAD_U32(block + md::kHookBlendMode);
    ctx.r10 = Low(ctx.r10) << 2;
    ctx.r9 = PPC_LOAD_U32(model::kBlendControls + Low(ctx.r10));
    ctx.r8 = 0;
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem0, Low(ctx.r8));
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem1, Low(ctx.r9));
    // f. List 0 only: render states 96 and 100.
    if (Low(ctx.r29) == 0) {
        if (!Command(ctx, base, seq, md::kRenderStates, 2, 0, PartSite(kListStates))) return false;
        ctx.r10 = PPC_LOAD_U32(entry + model::kEntryMarked);
        const bool marked = Low(ctx.r10) != 0;
        ctx.r9 = md::kStateMarked;
        ctx.r8 = marked ? 1 : 0;
        PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem0, Low(ctx.r9));
        PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem1, Low(ctx.r8));
        ctx.r9 = md::kStateValue;
        ctx.r8 = marked ? md::kMarkedValue : PPC_LOAD_U32(entry + model::kEntryState100);
        PPC_STORE_U32(Item(Low(ctx.r11), 1) + md::kItem0, Low(ctx.r9));
        PPC_STORE_U32(Item(Low(ctx.r11), 1) + md::kItem1, Low(ctx.r8));
    }
    // g. Render state 56.
    if (!Command(ctx, base, seq, md::kRenderStates, 1, 0, PartSite(kEntryStateSlot))) return false;
    ctx.r9 = md::kStateEntry;
    ctx.r8 = PPC_LOAD_U32(entry + model::kEntryState56);
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem0, Low(ctx.r9));
    PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem1, Low(ctx.r8));
    // h. The textures and their sampler states, or four null textures.
    ctx.r17 = PPC_LOAD_U32(Low(ctx.r31) + model::kPackageList);
    if (Low(ctx.r17) != 0 && Low(ctx.r18) != 0) {
        if (!Command(ctx, base, seq, md::kTextures, Low(ctx.r18), 0, PartSite(kTextures))) return false;
        ctx.r20 = ctx.r11;
        for (uint32_t k = 0; k < Low(ctx.r18); ++k) {
            ctx.r4 = PPC_LOAD_U32(entry + model::kEntryTexturePackages + 4 * k);
            ctx.r5 = PPC_LOAD_U32(entry + model::kEntryTextureResources + 4 * k);
            game_core::CallSlot(ctx, base, Low(ctx.r17), model::kPackageVectorResourceSlot, PartSite(kResourceAt));
            ctx.r10 = k;
            PPC_STORE_U32(Item(Low(ctx.r20), k) + md::kItem0, Low(ctx.r10));
            PPC_STORE_U32(Item(Low(ctx.r20), k) + md::kItem1, Low(ctx.r3));
        }
        if (!Command(ctx, base, seq, md::kSamplerStates, 2 * Low(ctx.r18), 0, PartSite(kSamplerStates))) return false;
        for (uint32_t k = 0; k < Low(ctx.r18); ++k) {
            ctx.r10 = k;
            ctx.r9 = md::kSamplerState0;
            ctx.r8 = PPC_LOAD_U32(entry + model::kEntrySampler0 + 4 * k);
            PPC_STORE_U32(Item(Low(ctx.r11), 2 * k) + md::kItem0, Low(ctx.r10));
            PPC_STORE_U32(Item(Low(ctx.r11), 2 * k) + md::kItem1, Low(ctx.r9));
            PPC_STORE_U32(Item(Low(ctx.r11), 2 * k) + md::kItem2, Low(ctx.r8));
            ctx.r9 = md::kSamplerState4;
            ctx.r8 = PPC_LOAD_U32(entry + model::kEntrySampler4 + 4 * k);
            PPC_STORE_U32(Item(Low(ctx.r11), 2 * k + 1) + md::kItem0, Low(ctx.r10));
            PPC_STORE_U32(Item(Low(ctx.r11), 2 * k + 1) + md::kItem1, Low(ctx.r9));
            PPC_STORE_U32(Item(Low(ctx.r11), 2 * k + 1) + md::kItem2, Low(ctx.r8));
        }
    } else {
        if (!Command(ctx, base, seq, md::kTextures, md::kSamplers, 0, PartSite(kNoTextures))) return false;
        for (uint32_t k = 0; k < md::kSamplers; ++k) {
            ctx.r10 = k;
            ctx.r9 = 0;
            PPC_STORE_U32(Item(Low(ctx.r11), k) + md::kItem0, Low(ctx.r10));
            PPC_STORE_U32(Item(Low(ctx.r11), k) + md::kItem1, Low(ctx.r9));
        }
    }
    // i. The special texture of bit 1 (the list's slot 6) and of bit 2 (its
    // ResourceAt), both on sampler 6.
    ctx.r9 = PPC_LOAD_U32(entry + model::kEntrySpecialPackage);
    ctx.r8 = PPC_LOAD_U32(entry + model::kEntrySpecialResource);
    // qel-fix: the title asks the package list with no list loaded, a
    // call through the class table of guest address 0. A model without a
    // package has no special texture.
    const bool special = static_cast<int32_t>(Low(ctx.r9)) != model::kNoIndex &&
                         static_cast<int32_t>(Low(ctx.r8)) != model::kNoIndex && Low(ctx.r17) != 0;
    if (special) {
        struct Kind {
            uint32_t bit, slot, slot_site, call_site;
        };
        constexpr Kind kKinds[] = {{md::kSpecialBit1, model::kPackageVectorSpecialSlot, PartSite(kSpecial),
                                    PartSite(kSpecialLookup)},
                                   {md::kSpecialBit2, model::kPackageVectorResourceSlot, PartSite(kSpecial) + 8,
                                    PartSite(kSpecialResource)}};
        for (const Kind& kind : kKinds) {
            ctx.r10 = PPC_LOAD_U32(entry + model::kEntryFlags);
            if ((Low(ctx.r10) & kind.bit) == 0) continue;
            if (!Command(ctx, base, seq, md::kTextures, 1, 0, kind.slot_site)) return false;
            ctx.r20 = ctx.r11;
            ctx.r4 = PPC_LOAD_U32(entry + model::kEntrySpecialPackage);
            ctx.r5 = PPC_LOAD_U32(entry + model::kEntrySpecialResource);
            game_core::CallSlot(ctx, base, Low(ctx.r17), kind.slot, kind.call_site);
            ctx.r10 = md::kSpecialSampler;
            PPC_STORE_U32(Item(Low(ctx.r20), 0) + md::kItem0, Low(ctx.r10));
            PPC_STORE_U32(Item(Low(ctx.r20), 0) + md::kItem1, Low(ctx.r3));
        }
    }
    // j. The caller's range as (a, b, C1 / (b - a), C0).
    if (Low(ctx.r26) != 0) {
        if (!Command(ctx, base, seq, md::kShaderConstants, 1, md::kRangeRegister, PartSite(kRange))) return false;
        EnterScalar(ctx);
        ctx.r10 = kConstantsHigh;
        ctx.f0 = Lfs(base, Low(ctx.r26) + 0);
        ctx.f13 = Lfs(base, Low(ctx.r26) + 4);
        ctx.f12 = Lfs(base, Low(ctx.r10) + kOne);
        ctx.f11 = Lfs(base, Low(ctx.r10) + kZero);
        ctx.f10 = Fsubs(ctx.f13, ctx.f0);
        ctx.f10 = Fdivs(ctx.f12, ctx.f10);
        Stfs(base, Item(Low(ctx.r11), 0) + 0, ctx.f0);
        Stfs(base, Item(Low(ctx.r11), 0) + 4, ctx.f13);
        Stfs(base, Item(Low(ctx.r11), 0) + 8, ctx.f10);
        Stfs(base, Item(Low(ctx.r11), 0) + 12, ctx.f11);
    }
    // k. The caller's pixel vector.
    if (Low(ctx.r27) != 0) {
        if (!Command(ctx, base, seq, md::kShaderConstants, 1, md::kPixelVector, PartSite(kPixelVector))) return false;
        guest_frames::CopyWords(ctx, base, Item(Low(ctx.r11), 0), Low(ctx.r27));
    }
    // l. The index buffer and the draw.
    if (!IndexedDraw(ctx, base, seq, PartSite(kIndices), PartSite(kDraw))) return false;
    // m. The range and the pixel vector put back.
    if (Low(ctx.r26) != 0) {
        if (!Command(ctx, base, seq, md::kShaderConstants, 1, md::kRangeRegister, PartSite(kRangeReset))) return false;
        guest_frames::CopyWords(ctx, base, Item(Low(ctx.r11), 0), model::kRangeReset);
    }
    if (Low(ctx.r27) != 0) {
        if (!Command(ctx, base, seq, md::kShaderConstants, 1, md::kPixelVector, PartSite(kPixelReset))) return false;
        guest_frames::CopyWords(ctx, base, Item(Low(ctx.r11), 0), model::kPixelReset);
    }
    return true;
}

// Steps 4 to 9 of the full sequence; r23 = the first slot. False when a
// reservation was refused.
bool RecordPartSequence(PPCContext& ctx, uint8_t* base, const Sequence& seq) {
    // 4. The vertex declaration.
    if (!Command(ctx, base, seq, md::kVertexDeclaration, 1, 0, PartSite(kDeclaration))) return false;
    ctx.r23 = ctx.r11;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartCode0);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartCode1);
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartCode2);
    Call(ctx, base, &sub_82589728, PartSite(kLookup));
    PPC_STORE_U32(Item(Low(ctx.r23), 0), Low(ctx.r3));
    // 5. Two streams for codes 9 and 10 of stream 1 or 6 of stream 2, else three.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartCode1);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartCode2);
    const bool two = Low(ctx.r11) == md::kTwoStreamsCode9 || Low(ctx.r11) == md::kTwoStreamsCode10 ||
                     Low(ctx.r10) == md::kNoThirdStreamCode;
    if (!Command(ctx, base, seq, md::kStreamSources, two ? 2 : 3, 0, PartSite(kStreams))) return false;
    const uint32_t buffers[3] = {Low(ctx.r25) + model::kPartBuffer0, Low(ctx.r20), Low(ctx.r19)};
    const uint32_t strides[3] = {model::kPartStride0, model::kPartStride1, model::kPartStride2};
    for (uint32_t s = 0; s < (two ? 2u : 3u); ++s) {
        ctx.r10 = s;
        ctx.r9 = buffers[s];
        ctx.r8 = 0;
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r25) + strides[s]);
        PPC_STORE_U32(Item(Low(ctx.r11), s) + md::kItem0, Low(ctx.r10));
        PPC_STORE_U32(Item(Low(ctx.r11), s) + md::kItem1, Low(ctx.r9));
        PPC_STORE_U32(Item(Low(ctx.r11), s) + md::kItem2, Low(ctx.r8));
        PPC_STORE_U32(Item(Low(ctx.r11), s) + md::kItem3, Low(ctx.r7));
    }
    // 6. A computed part's blend wait.
    if (!BlendWait(ctx, base, seq, PartSite(kWait))) return false;
    // 7. Sampler state 28 of the four samplers.
    if (!Command(ctx, base, seq, md::kSamplerStates, md::kSamplers, 0, PartSite(kSamplers))) return false;
    for (uint32_t s = 0; s < md::kSamplers; ++s) {
        ctx.r10 = s;
        ctx.r9 = md::kSamplerState28;
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartSampler);
        PPC_STORE_U32(Item(Low(ctx.r11), s) + md::kItem0, Low(ctx.r10));
        PPC_STORE_U32(Item(Low(ctx.r11), s) + md::kItem1, Low(ctx.r9));
        PPC_STORE_U32(Item(Low(ctx.r11), s) + md::kItem2, Low(ctx.r8));
    }
    // 8. The entries, their count asked again after each.
    for (ctx.r22 = 0;; ctx.r22 = Low(ctx.r22) + 1) {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r29;
        Call(ctx, base, &sub_82594AD8, PartSite(kEntryCount));
        if (Low(ctx.r22) >= Low(ctx.r3)) break;
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r29;
        ctx.r6 = ctx.r22;
        Call(ctx, base, &sub_82594B20, PartSite(kEntry));
        ctx.r21 = Low(ctx.r3);
        if (!RecordEntry(ctx, base, seq)) return false;
    }
    // 9. The end.
    return Command(ctx, base, seq, md::kEnd, 0, 0, PartSite(kEndSlot));
}

// r25 = part r30 of model r31.
void PartOf(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kParts);
    ctx.r10 = Low(ctx.r30) * model::kPartSize;  // mulli r10,r30,544
    ctx.r25 = Low(ctx.r11) + Low(ctx.r10);
}

}  // namespace

// Model::RecordPart (0x82595550): r3 = model, r4 = part index, r5 = list (0
// or 1), r6 = record shaders (non-zero), r7 = pixel vector or 0, r8 = range
// or 0. 0 when the list has no entries; else the part's full sequence in a
// chunk of its own, r3 = its first slot (0 when a reservation was refused).
// A computed part (kind 1) streams from its +412 and +420 headers.
PPC_FUNC_IMPL(__imp__sub_82595550) {
    guest_frames::Open(ctx, base, kPartFrame, kPartSaved);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    ctx.r28 = Low(ctx.r6);
    ctx.r27 = Low(ctx.r7);
    ctx.r26 = Low(ctx.r8);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    Call(ctx, base, &sub_82594AD8, PartSite(kCount));
    if (Low(ctx.r3) == 0) {
        guest_frames::Close(ctx, base, kPartFrame, kPartSaved);
        return;
    }
    PartOf(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartKind);
    if (Low(ctx.r11) == model::kKindSkinned) {
        ctx.r20 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartSkinned1);
        ctx.r19 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartSkinned2);
    } else {
        ctx.r20 = Low(ctx.r25) + model::kPartBuffer1;
        ctx.r19 = Low(ctx.r25) + model::kPartBuffer2;
    }
    ctx.r11 = kEngineHigh;
    ctx.r24 = PPC_LOAD_U32(Low(ctx.r11) + (md::kCurrentList & 0xFFFFu));
    ctx.r3 = ctx.r24;
    Call(ctx, base, &sub_8258C9D0, PartSite(kOpen));
    const Sequence seq{Low(ctx.r24)};
    const bool recorded = RecordPartSequence(ctx, base, seq);
    ctx.r3 = ctx.r24;
    Call(ctx, base, &sub_8258CA50, PartSite(kClose));
    ctx.r3 = recorded ? Low(ctx.r23) : 0;
    guest_frames::Close(ctx, base, kPartFrame, kPartSaved);
}

// Model::RecordPartSimple (0x825960D0): r3 = model, r4 = part index, r5 =
// list, r6 not read, r7 = entry mask, r8 = include marked entries (low
// byte). 0 when the list has no entries; else the reduced sequence: the
// declaration word of 0x8296B8D0 (stream-1 code 11) or 0x8296B8CC, stream 1
// alone, pixel c43, a computed part's blend wait, and per entry drawn
// render states 100 and 56, the index buffer and the draw. An entry is
// skipped when the mask is set and none of its +404 bits is, or when it is
// marked and marked entries are not asked for.
PPC_FUNC_IMPL(__imp__sub_825960D0) {
    guest_frames::Open(ctx, base, kSimpleFrame, kSimpleSaved);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    ctx.r28 = Low(ctx.r7);
    ctx.r27 = Low(ctx.r8);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    Call(ctx, base, &sub_82594AD8, SimpleSite(0));
    if (Low(ctx.r3) == 0) {
        guest_frames::Close(ctx, base, kSimpleFrame, kSimpleSaved);
        return;
    }
    PartOf(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartKind);
    ctx.r26 = Low(ctx.r11) == model::kKindSkinned ? PPC_LOAD_U32(Low(ctx.r25) + model::kPartSkinned1)
                                                  : Low(ctx.r25) + model::kPartBuffer1;
    ctx.r11 = kEngineHigh;
    ctx.r24 = PPC_LOAD_U32(Low(ctx.r11) + (md::kCurrentList & 0xFFFFu));
    ctx.r3 = ctx.r24;
    Call(ctx, base, &sub_8258C9D0, SimpleSite(1));
    const Sequence seq{Low(ctx.r24)};
    const auto sequence = [&]() {
        if (!Command(ctx, base, seq, md::kVertexDeclaration, 1, 0, SimpleSite(2))) return false;
        ctx.r23 = ctx.r11;
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartCode1);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r10) == md::kSimpleKind11 ? model::kSimpleDeclaration11
                                                                : model::kSimpleDeclaration);
        PPC_STORE_U32(Item(Low(ctx.r23), 0), Low(ctx.r9));
        if (!Command(ctx, base, seq, md::kStreamSources, 1, 0, SimpleSite(3))) return false;
        ctx.r10 = 1;
        ctx.r9 = 0;
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r25) + model::kPartStride1);
        PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem0, Low(ctx.r10));
        PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem1, Low(ctx.r26));
        PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem2, Low(ctx.r9));
        PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem3, Low(ctx.r8));
        if (!Command(ctx, base, seq, md::kShaderConstants, 1, md::kSimpleVector, SimpleSite(4))) return false;
        guest_frames::CopyWords(ctx, base, Item(Low(ctx.r11), 0), model::kSimpleVector);
        if (!BlendWait(ctx, base, seq, SimpleSite(5))) return false;
        for (ctx.r22 = 0;; ctx.r22 = Low(ctx.r22) + 1) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = ctx.r29;
            Call(ctx, base, &sub_82594AD8, SimpleSite(6));
            if (Low(ctx.r22) >= Low(ctx.r3)) break;
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = ctx.r29;
            ctx.r6 = ctx.r22;
            Call(ctx, base, &sub_82594B20, SimpleSite(7));
            ctx.r21 = Low(ctx.r3);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r21) + model::kEntryMask);
            if (Low(ctx.r28) != 0 && (Low(ctx.r11) & Low(ctx.r28)) == 0) continue;
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r21) + model::kEntryMarked);
            if (Low(ctx.r11) != 0 && (Low(ctx.r27) & 0xFFu) == 0) continue;
            if (!Command(ctx, base, seq, md::kRenderStates, 2, 0, SimpleSite(8))) return false;
            ctx.r10 = md::kStateValue;
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r21) + model::kEntryState100);
            PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem0, Low(ctx.r10));
            PPC_STORE_U32(Item(Low(ctx.r11), 0) + md::kItem1, Low(ctx.r9));
            ctx.r10 = md::kStateEntry;
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r21) + model::kEntryState56);
            PPC_STORE_U32(Item(Low(ctx.r11), 1) + md::kItem0, Low(ctx.r10));
            PPC_STORE_U32(Item(Low(ctx.r11), 1) + md::kItem1, Low(ctx.r9));
            if (!IndexedDraw(ctx, base, seq, SimpleSite(9), SimpleSite(10))) return false;
        }
        return Command(ctx, base, seq, md::kEnd, 0, 0, SimpleSite(11));
    };
    const bool recorded = sequence();
    ctx.r3 = ctx.r24;
    Call(ctx, base, &sub_8258CA50, SimpleSite(12));
    ctx.r3 = recorded ? Low(ctx.r23) : 0;
    guest_frames::Close(ctx, base, kSimpleFrame, kSimpleSaved);
}
