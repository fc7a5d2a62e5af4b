// Translated functions: the car body object's layer textures. Its ParamEntry
// records name up to 54 layers (six of their own, then six in each of eight
// groups); RequestLayerTextures reads each named one into the scene's staging
// buffer, OnLayerLoaded (on the archive's streaming thread) composes the one
// that arrived into the first texture pair through ApplyLayers and, once none
// is pending, clears the texture's last rows (ClearTextureRows) and converts
// it into the block-compressed format. The layer stage (+4088) is published
// last, so that a main thread that sees it settled sees the converted pair.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::livery_sites).
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "base/log.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "records/model_config.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "records/tga_image.h"
#include "title_word_loads.h"

namespace lv = pool_a::livery;
namespace fn = pool_a::livery_fn;
namespace sites = pool_a::livery_sites;
namespace ids = pool_a::ids;
namespace title = pool_a::title;
namespace rb = scene_core::resource_block;
namespace pe = param_entry;
namespace tp = texture_paint;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// RequestLayerTextures keeps the object in r31, the entry number in r30, the
// request count in r29 and the ParamEntry in r28.
constexpr uint32_t kRequestFrame = 128;
constexpr unsigned kRequestSaved = 4;
// OnLayerLoaded keeps the object in r31, the handle in r30 and the entry
// number in r29.
constexpr uint32_t kLoadedFrame = 112;
constexpr unsigned kLoadedSaved = 3;
// ApplyLayers keeps the object in r31, the entry number in r30, the block in
// r29, the ParamEntry in r28 and the layer's pixels in r27; its two
// descriptors lie past the painter's argument area.
constexpr uint32_t kApplyFrame = 240;
constexpr unsigned kApplySaved = 5;
constexpr uint32_t kDescriptorA = 144, kDescriptorB = 164;
constexpr uint32_t kDescriptorSize = 20;
constexpr uint32_t kArgSecondDestination = tp::kArgDestination + 8;  // the second pair's data (not read)
static_assert(kArgSecondDestination + 4 <= kDescriptorA && kDescriptorB + kDescriptorSize + 4 <= kApplyFrame - 8 - 8 * kApplySaved);
static_assert(tp::kArgScale + 16 <= tp::kArgSource && tp::kArgSource + 4 <= tp::kArgDestination);

static_assert(fn::kOnLayerLoaded == 0x820D5750u && fn::kApplyLayers == 0x820D4078u);
static_assert(fn::kClearRows == 0x820D3C80u && fn::kRequestLayers == 0x820D5B50u);
static_assert(dynamic_texture_fn::kBuildEntry == 0x820ED020u && dynamic_texture_fn::kCompress == 0x820ED090u);

uint32_t LayerEntry(uint32_t object, uint32_t k) { return object + lv::kLayers + lv::kEntrySize * k; }
uint32_t GroupEntry(uint32_t object, uint32_t i) { return object + lv::kGroupLayers + lv::kEntrySize * i; }
// The ParamEntry of group entry i: record i - 6g of the group of kind g + 1.
uint32_t GroupParams(uint32_t object, uint32_t i) {
    const uint32_t g = i / lv::kGroupEntries;
    return object + lv::kGroupParams[g] + pe::kSize * (i - lv::kGroupEntries * g);
}

uint32_t StateOf(uint8_t* base, uint32_t block) { return guest::LoadSharedWord(base, block + rb::kState); }

// qel-fix helper: the completions run on the archive's streaming thread,
// which serves the first layer reads while RequestLayerTextures is still
// requesting the later ones. The title then found "nothing pending" after
// the first completion (the entries not yet requested are not in state 2),
// converted the composed texture early and composed the later layers into
// the converted one, whose data is a quarter of the size. The objects whose
// requests are being made are kept here, and the one step that settles the
// layers (the pending test, the rows' clear, the conversion and the stage)
// runs under one lock: from the last completion once the requests are made,
// or from the end of the requests when every layer has already arrived. It
// runs once: the first to settle publishes stage 3, the other then finds it.
std::mutex g_settle_lock;
std::unordered_set<uint32_t> g_requesting;

// Converts the composed texture and publishes the stage settled, when the
// stage is still 2 and no entry is pending (called with g_settle_lock held).
void SettleIfDone(PPCContext& ctx, uint8_t* base, uint32_t clear_site, uint32_t convert_site) {
    const uint32_t object = U32(ctx.r31);
    if (guest_publish::ReadPublished(base, object + lv::kLayerStage) != lv::kStageRequested) return;
    // Any entry with either block requested keeps the texture open.
    for (uint32_t e = 0; e < lv::kEntries; ++e) {
        const uint32_t entry = e < lv::kLayerCount ? LayerEntry(object, e) : GroupEntry(object, e - lv::kLayerCount);
        if (StateOf(base, entry) == rb::kReading || StateOf(base, entry + lv::kSecondBlock) == rb::kReading)
            return;  // lwz; cmpwi r11,2; beq the return
    }
    ctx.r3 = ctx.r31;                                        // mr r3,r31
    Call(ctx, base, &sub_820D3C80, clear_site);              // bl PoolA0::ClearTextureRows
    ctx.r6 = U32(ctx.r31 + lv::kComposedData);               // addi r6,r31,6688
    ctx.r5 = U32(ctx.r31 + lv::kComposedHeader);             // addi r5,r31,6684
    ctx.r4 = LoadWord(ctx, base, title::kTextureHeight);     // lwz r4,height
    ctx.r3 = LoadWord(ctx, base, title::kTextureWidth);      // lwz r3,width
    Call(ctx, base, &sub_820ED090, convert_site);            // bl DynamicTexture::Compress
    guest_publish::PublishWord(base, object + lv::kLayerStage, lv::kStageSettled);  // li r11,3; stw r11,4088(r31)
}

// ModelDraw::LoadResourceBlockShared(block r3, id r4, the object, this
// callback); r29 counts the reads started.
void RequestInto(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t id, uint32_t return_address) {
    ctx.r6 = fn::kOnLayerLoaded;                   // lis r6; addi r6,r6,OnLayerLoaded
    ctx.r5 = ctx.r31;                              // mr r5,r31
    ctx.r4 = id;
    ctx.r3 = block;
    Call(ctx, base, &sub_820D0860, return_address);  // bl ModelDraw::LoadResourceBlockShared
    ctx.r29 = U32(ctx.r29 + ctx.r3);               // add r29,r29,r3
}

}  // namespace

// sub_820D5B50 PoolA0::RequestLayerTextures(r3 object): the first six
// entries upward (index + 163, from the fourth + 189), then the group entries
// 47 down to 0 (index + 383, or the index itself for kind 9); a negative
// index marks its entry with nothing to load. The stage is 2 from before the
// first read; it ends 3 when no read started, or when every read has already
// arrived.
PPC_FUNC_IMPL(__imp__sub_820D5B50) {
    guest_frames::Open(ctx, base, kRequestFrame, kRequestSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r29 = 0;       // li r29,0
    const uint32_t object = U32(ctx.r31);
    // qel-fix: the stage says "requested" before the first read starts, so
    // that the layers arriving while the later ones are requested are
    // composed; none of them settles the layers until the requests are made
    // (g_requesting).
    {
        const std::lock_guard lock(g_settle_lock);
        g_requesting.insert(object);
        guest_publish::PublishWord(base, object + lv::kLayerStage, lv::kStageRequested);
    }
    for (ctx.r30 = 0; U32(ctx.r30) < lv::kLayerCount; ctx.r30 = U32(ctx.r30 + 1)) {  // cmplwi r30,6; blt
        const uint32_t k = U32(ctx.r30);
        ctx.r28 = U32(object + lv::kLayerParams + pe::kSize * k);  // addi r28
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + pe::kIndex);              // lwz r11,0(r28)
        const uint32_t block = LayerEntry(object, k);
        if (S32(ctx.r11) < 0) {                                    // cmpwi r11,0; bge
            guest::StoreSharedWord(base, block + rb::kState, rb::kNoBlock);  // li r10,1; stw r10,20(block)
            continue;
        }
        const uint32_t add = k < lv::kFirstLayersOwnBase ? ids::kLayerFirst : ids::kLayerSecond;
        RequestInto(ctx, base, block, U32(ctx.r11 + add), sites::kLayersAfterLoad);  // addi r4,r11,163 / 189
    }
    for (ctx.r30 = lv::kGroupLayerCount - 1; S32(ctx.r30) >= 0; ctx.r30 = U32(ctx.r30 - 1)) {  // addic. r30,-1; bge
        const uint32_t i = U32(ctx.r30);
        ctx.r28 = GroupParams(object, i);                          // the group's base plus 64 l
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + pe::kIndex);              // lwz r11,0(r28)
        const uint32_t block = GroupEntry(object, i);
        if (S32(ctx.r11) < 0) {                                    // cmpwi r11,0; bge
            guest::StoreSharedWord(base, block + rb::kState, rb::kNoBlock);  // li r10,1; stw r10,20(block)
            continue;
        }
        ctx.r10 = PPC_LOAD_U32(ctx.r28 + pe::kKind);               // lwz r10,8(r28)
        if (U32(ctx.r10) != ids::kLayerOwnIndexKind) ctx.r11 = U32(ctx.r11 + ids::kLayerGroup);  // cmplwi r10,9; addi 383
        RequestInto(ctx, base, block, U32(ctx.r11), sites::kLayersAfterGroupLoad);
    }
    {
        const std::lock_guard lock(g_settle_lock);
        g_requesting.erase(object);
        if (U32(ctx.r29) == 0) {  // cmplwi r29,0; li r11,3; stw r11,4088(r31)
            guest_publish::PublishWord(base, object + lv::kLayerStage, lv::kStageSettled);
        } else {
            // Stage 2 is already published; when every read has already
            // arrived no completion is left to settle the layers.
            SettleIfDone(ctx, base, sites::kLayersAfterClearRows, sites::kLayersAfterConvert);
        }
    }
    guest_frames::Close(ctx, base, kRequestFrame, kRequestSaved);
}

// sub_820D5750 PoolA0::OnLayerLoaded(r3 handle, r4 data, r6 object): the
// archive's completion of a layer read. The entry whose handle it is is
// marked loaded, composed (ApplyLayers) and re-initialised; when no entry is
// pending any more the composed texture's last rows are cleared, the texture
// is converted (the old one destroyed at once) and the stage is published
// settled, last of all.
PPC_FUNC_IMPL(__imp__sub_820D5750) {
    guest_frames::Open(ctx, base, kLoadedFrame, kLoadedSaved);
    ctx.r31 = ctx.r6;  // mr r31,r6
    ctx.r30 = ctx.r3;  // mr r30,r3
    const uint32_t object = U32(ctx.r31);
    // qel-fix: the title took any completion whose handle an entry still
    // held. After a release or a rebuild the reset clears only nine of the 54
    // entries, so a read still outstanding then composed stale staging bytes
    // into the textures the object had handed to the pool (or, their words
    // cleared, into guest memory from address 0), and a completion after the
    // layers had settled converted the converted texture again. A completion
    // counts only while the layers are requested (stage 2), and only for an
    // entry still waiting for it (state 2).
    if (guest_publish::ReadPublished(base, object + lv::kLayerStage) != lv::kStageRequested) {
        guest_frames::Close(ctx, base, kLoadedFrame, kLoadedSaved);
        return;
    }
    const auto take = [&](uint32_t block, uint32_t after_apply, uint32_t after_init) {
        ctx.r11 = PPC_LOAD_U32(block + rb::kRequest);             // lwz r11,4(block)
        if (U32(ctx.r11) != U32(ctx.r30)) return;                 // cmplw r11,r30; bne
        if (StateOf(base, block) != rb::kReading) return;
        guest::StoreSharedWord(base, block + rb::kState, rb::kUsed);  // li r11,3; stw r11,20(block)
        ctx.r3 = ctx.r31;                                         // mr r3,r31
        Call(ctx, base, &sub_820D4078, after_apply);              // bl PoolA0::ApplyLayers
        ctx.r3 = block;                                           // addi r3,r31,entry
        Call(ctx, base, &sub_820D0730, after_init);               // bl ModelDraw::InitResourceBlock
    };
    for (ctx.r29 = 0; U32(ctx.r29) < lv::kLayerCount; ctx.r29 = U32(ctx.r29 + 1))
        take(LayerEntry(object, U32(ctx.r29)), sites::kLoadedAfterApply, sites::kLoadedAfterInit);
    for (ctx.r29 = 0; U32(ctx.r29) < lv::kGroupLayerCount; ctx.r29 = U32(ctx.r29 + 1))
        take(GroupEntry(object, U32(ctx.r29)), sites::kLoadedAfterGroupApply, sites::kLoadedAfterGroupInit);
    {
        const std::lock_guard lock(g_settle_lock);
        if (!g_requesting.contains(object))
            SettleIfDone(ctx, base, sites::kLoadedAfterClearRows, sites::kLoadedAfterConvert);
    }
    guest_frames::Close(ctx, base, kLoadedFrame, kLoadedSaved);
}

namespace {

// One entry of ApplyLayers: r29 = its block, r28 = its ParamEntry.
void ApplyEntry(PPCContext& ctx, uint8_t* base, const sites::ApplySites& at) {
    const uint32_t r1 = U32(ctx.r1);
    ctx.r3 = r1 + kDescriptorA;                               // addi r3,r1,144
    Call(ctx, base, &sub_820EEBC0, at.clear_a);               // bl Slot20::Clear
    ctx.r3 = r1 + kDescriptorB;                               // addi r3,r1,164
    Call(ctx, base, &sub_820EEBC0, at.clear_b);               // bl Slot20::Clear
    if (StateOf(base, U32(ctx.r29)) == rb::kUsed) {           // lwz r11,20(r29); cmpwi r11,3; bne
        // The file in the block's buffer, its size word and the buffer word,
        // which takes the converted pixels.
        ctx.r6 = U32(ctx.r29 + rb::kBuffer);                  // addi r6,r29,16
        ctx.r5 = U32(ctx.r29 + rb::kBytes);                   // addi r5,r29,8
        ctx.r4 = guest::LoadSharedWord(base, U32(ctx.r29 + rb::kBuffer));  // lwz r4,16(r29)
        ctx.r3 = r1 + kDescriptorA;                           // addi r3,r1,144
        Call(ctx, base, &sub_820ED020, at.build);             // bl DynamicTexture::BuildEntry
        ctx.r27 = guest::LoadSharedWord(base, U32(ctx.r29 + rb::kBuffer));  // lwz r27,16(r29)
        ctx.r3 = ctx.r29;                                     // mr r3,r29
        Call(ctx, base, &sub_820D0758, at.release);           // bl ModelDraw::ReleaseBlock
        guest_frames::CopyWords(ctx, base, r1 + tp::kArgScale, ctx.r28 + pe::kRowB);  // the colour row
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + lv::kComposedData);  // lwz r11,6688(r31)
        // qel-fix: a file the decoder refused leaves no pixels, and a texture
        // Create could not make has no data; the title painted from, or into,
        // guest memory at address 0. Such a layer is left out, with a line
        // (pixels it has still go back).
        if (U32(ctx.r27) == 0 || U32(ctx.r11) == 0) {
            base::Log(base::LogLevel::kWarning, "car body {:08X}: layer block {:08X} {}; the layer is left out",
                      U32(ctx.r31), U32(ctx.r29),
                      U32(ctx.r27) == 0 ? "gave no image" : "has no texture to compose into");
        } else {
            PPC_STORE_U32(r1 + tp::kArgSource, U32(ctx.r27));                      // stw r27,116(r1)
            PPC_STORE_U32(r1 + tp::kArgDestination, U32(ctx.r11));                 // stw r11,132(r1)
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + lv::kSecondData);                     // lwz r10,6696(r31)
            PPC_STORE_U32(r1 + kArgSecondDestination, U32(ctx.r10));               // stw r10,140(r1)
            ctx.r9 = PPC_LOAD_U64(ctx.r28 + pe::kRowA + 8);                        // ld r9,24(r28)
            ctx.r8 = PPC_LOAD_U64(ctx.r28 + pe::kRowA);                            // ld r8,16(r28)
            ctx.r7 = PPC_LOAD_U64(r1 + kDescriptorA + 16);                         // ld r7,160(r1)
            ctx.r6 = PPC_LOAD_U64(r1 + kDescriptorA + 8);                          // ld r6,152(r1)
            ctx.r5 = PPC_LOAD_U64(r1 + kDescriptorA);                              // ld r5,144(r1)
            ctx.f1 = Lfs(base, ctx.r28 + pe::kValue);                              // lfs f1,32(r28)
            ctx.r4 = PPC_LOAD_U32(ctx.r28 + pe::kFlag);                            // lwz r4,4(r28)
            ctx.r3 = PPC_LOAD_U32(ctx.r28 + pe::kKind);                            // lwz r3,8(r28)
            const uint32_t w = PPC_LOAD_U16(r1 + kDescriptorA + tga_header::kWidth);   // lhz r11,158(r1)
            const uint32_t h = PPC_LOAD_U16(r1 + kDescriptorA + tga_header::kHeight);  // lhz r10,160(r1)
            const bool swatch = w == lv::kSwatchTexels && h == lv::kSwatchTexels;
            Call(ctx, base, &sub_820EE638, swatch ? at.paint_swatch : at.paint);   // bl TexturePaint::DrawImage
        }
        if (U32(ctx.r27) != 0) {
            ctx.r5 = scene_core::kMemRelease;                                      // lis r5,0; ori r5,r5,32768
            ctx.r4 = 0;                                                            // li r4,0
            ctx.r3 = ctx.r27;                                                      // mr r3,r27
            Call(ctx, base, &sub_82295330, at.free);                               // bl VirtualFree
        }
    }
    ctx.r3 = r1 + kDescriptorB;                               // addi r3,r1,164
    Call(ctx, base, &sub_82106540, at.end_b);                 // bl EmptyDestructor
    ctx.r3 = r1 + kDescriptorA;                               // addi r3,r1,144
    Call(ctx, base, &sub_82106540, at.end_a);                 // bl EmptyDestructor
}

}  // namespace

// sub_820D4078 PoolA0::ApplyLayers(r3 object): every entry whose block is
// loaded (state 3), the first six and then the 48 group entries upward: its
// file becomes a descriptor and pixels (DynamicTexture::BuildEntry), the
// block is released, and the painter (TexturePaint::DrawImage) draws the
// pixels into the composed texture in the rectangle of the ParamEntry's kind,
// mirrored by its flag, turned by its float, moved by its first row and
// scaled by its second; the pixels are then freed.
PPC_FUNC_IMPL(__imp__sub_820D4078) {
    guest_frames::Open(ctx, base, kApplyFrame, kApplySaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    const uint32_t object = U32(ctx.r31);
    for (ctx.r30 = 0; U32(ctx.r30) < lv::kLayerCount; ctx.r30 = U32(ctx.r30 + 1)) {  // cmplwi r30,6; blt
        ctx.r29 = LayerEntry(object, U32(ctx.r30));                                  // addi r29
        ctx.r28 = U32(object + lv::kLayerParams + pe::kSize * U32(ctx.r30));         // addi r28
        ApplyEntry(ctx, base, sites::kApplyLayer);
    }
    for (ctx.r30 = 0; U32(ctx.r30) < lv::kGroupLayerCount; ctx.r30 = U32(ctx.r30 + 1)) {  // cmplwi r30,48; blt
        ctx.r29 = GroupEntry(object, U32(ctx.r30));
        ctx.r28 = GroupParams(object, U32(ctx.r30));
        ApplyEntry(ctx, base, sites::kApplyGroup);
    }
    guest_frames::Close(ctx, base, kApplyFrame, kApplySaved);
}

// sub_820D3C80 PoolA0::ClearTextureRows(r3 object): with w, h, c, r the
// geometry words, the first c texels of each of the composed texture's last
// r rows (h - r to h - 1, rows of 4w bytes) are zeroed; nothing when r is 0
// or less. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D3C80) {
    ctx.r10 = LoadWord(ctx, base, title::kClearRows);             // lwz r10,rows
    if (S32(ctx.r10) <= 0) return;                                // cmpwi r10,0; blelr
    ctx.r9 = LoadWord(ctx, base, title::kTextureHeight);          // lwz r9,height
    ctx.r8 = LoadWord(ctx, base, title::kTextureWidth);           // lwz r8,width
    ctx.r7 = LoadWord(ctx, base, title::kClearWidth);             // lwz r7,texels
    ctx.r6 = PPC_LOAD_U32(ctx.r3 + lv::kComposedData);            // lwz r6,6688(r3)
    // qel-fix: a texture Create could not make has a data word of 0; the
    // title cleared rows from guest address 0 on.
    if (U32(ctx.r6) == 0) return;
    ctx.r0 = 0;                                                   // li r0,0
    for (ctx.r11 = U32(ctx.r9 - ctx.r10); S32(ctx.r11) < S32(ctx.r9); ctx.r11 = U32(ctx.r11 + 1)) {  // cmpw r11,r9; blt
        ctx.r5 = U32(U32(ctx.r11) * U32(ctx.r8) << 2);            // mullw r5,r11,r8; slwi r5,r5,2
        ctx.r5 = U32(ctx.r5 + ctx.r6);                            // add r5,r5,r6
        for (ctx.r4 = 0; S32(ctx.r4) < S32(ctx.r7); ctx.r4 = U32(ctx.r4 + 1)) {  // cmpw r4,r7; blt
            PPC_STORE_U32(U32(ctx.r5 + (U32(ctx.r4) << 2)), U32(ctx.r0));  // stwx r0
        }
    }
}
