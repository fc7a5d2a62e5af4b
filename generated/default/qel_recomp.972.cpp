// Translated function: ModelDraw::RecordSkinned, the game's recorder of one
// list of a part's mesh entries. The list becomes one chunk of the current
// command list: the device word of the part's stream layout, the stream
// sources (the skin's part draw when the part draws from its external
// buffers), then per entry its shaders, blend control, vertex and pixel
// constant rows, render states, textures and samplers (the entry's texture
// selection, called at its own address), index buffer and indexed draw, and
// the end slot 36. The first slot (the device word's command) is the answer.
//
// Every command reserves its header and items at once through the checked
// reservation.
//
// qel-fix: the title writes every command through whatever the list
// answers, so a full list had the rest of the part written at guest address
// 0. A refused reservation ends the sequence there: the chunk is closed and
// r3 = 0, so that the caller's group naming it is not handed over.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it (records/model_draw.h).
#include <cstdint>

#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "model_draw_guest.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_draw.h"

namespace md = model_draw;
namespace cmd = model_draw::command;
namespace en = model_draw::entry;
namespace pt = model_draw::part;
namespace mo = model_draw::model;
namespace gl = model_draw::global;
namespace st = model_draw::state;
namespace rs = model_draw_skinned;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: r17 to r31 saved, the scalar vector S at +80.
//   r31 model, r30 part index, r29 list, r28 withShaders, r27 part record,
//   r26 stream-1 buffer, r25 stream-2 buffer, r24 command list, r23 first
//   slot, r22 entry index, r21 entry, r20 a command's slot, r19 stage count.
constexpr uint32_t kFrame = 224;
constexpr unsigned kSaved = 15;
constexpr uint32_t kScalars = 80;
static_assert(kScalars + 16 <= kFrame - 8 - 8 * kSaved);

using rs::Site;

// li r4,1+items; bl CommandList::AllocateSlots: r11 = the command's slot,
// its id, count and third word written; false when refused.
bool Command(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t items, uint32_t third, uint32_t site) {
    ctx.r11 = command_list::ReserveSlots(ctx, base, Low32(ctx.r24), 1 + items, site);
    if (Low32(ctx.r11) == 0) return false;                          // cmplwi r11,0; beq
    ctx.r10 = id;                                                   // li r10,id
    PPC_STORE_U32(Low32(ctx.r11) + md::kWord0, Low32(ctx.r10));        // stw r10,0(r11)
    ctx.r10 = items;                                                // li r10,items
    PPC_STORE_U32(Low32(ctx.r11) + md::kWord1, Low32(ctx.r10));     // stw r10,4(r11)
    ctx.r10 = third;                                                // li r10,third (lis/ori)
    PPC_STORE_U32(Low32(ctx.r11) + md::kWord2, Low32(ctx.r10));     // stw r10,8(r11)
    return true;
}

// Item k of the command at `slot`.
uint32_t Item(uint32_t slot, uint32_t k) { return slot + md::kSlotSize * (k + 1); }

// The entry's stage count as the recorder takes it.
//
// qel-fix: the count (+128, "at most 4") comes from the file and bounds the
// loop that writes vertex rows 0 to 3; a larger one wrote rows past the five
// reserved data slots. A negative count is taken as 0, one above 4 as 4.
uint32_t StageCount(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r21) + en::kStages);  // lwz r11,128(r21)
    const int32_t n = static_cast<int32_t>(Low32(ctx.r11));
    if (n < 0) return 0;
    return n > static_cast<int32_t>(en::kStagesMost) ? en::kStagesMost : static_cast<uint32_t>(n);
}

// ShaderTables::First and ::Second of `index`: r20 the vertex shader, r18
// the pixel shader.
void LibraryShaders(PPCContext& ctx, uint8_t* base, uint32_t index) {
    ctx.r3 = index;                                                 // li r3,index
    Call(ctx, base, &sub_825896D8, Site(rs::kFirstTable));          // bl ShaderTables::First
    ctx.r20 = Low32(ctx.r3);                                        // mr r20,r3
    ctx.r3 = index;                                                 // li r3,index
    Call(ctx, base, &sub_82589700, Site(rs::kSecondTable));         // bl ShaderTables::Second
    ctx.r18 = Low32(ctx.r3);                                        // mr r18,r3
}

// a. The shaders of entry r21: commands 8 and 9.
bool Shaders(PPCContext& ctx, uint8_t* base) {
    const uint32_t entry = Low32(ctx.r21);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mo::kShaderOverride);  // lwz r11,440(r31)
    if (Low32(ctx.r11) != 0) {                                              // cmplwi r11,0; beq
        LibraryShaders(ctx, base, md::kind::kShaderOverride);
    } else {
        ctx.r11 = PPC_LOAD_U32(entry + en::kKind);         // lwz r11,392(r21)
        if (Low32(ctx.r11) == 0) {                                          // cmplwi r11,0; bne
            ctx.r10 = PPC_LOAD_U32(entry + en::kMaterial);              // lwz r10,96(r21)
            ctx.r9 = PPC_LOAD_U32(Low32(ctx.r31) + mo::kPairCount);      // lwz r9,420(r31)
            // qel-fix: the material index comes from the file; past the
            // model's shader-pair count the title read beyond its pair
            // table. Such an entry records null shaders.
            if (Low32(ctx.r10) < Low32(ctx.r9)) {                           // cmplw r10,r9; bge
                ctx.r9 = PPC_LOAD_U32(Low32(ctx.r31) + mo::kShaderPairs);  // lwz r9,24(r31)
                ctx.r10 = Low32(ctx.r10) << 4;                              // rlwinm r10,r10,4,0,27
                ctx.r9 = Low32(ctx.r9 + ctx.r10);                           // add r9,r9,r10
                ctx.r20 = PPC_LOAD_U32(Low32(ctx.r9) + 0);  // lwz r20,0(r9)
                ctx.r18 = PPC_LOAD_U32(Low32(ctx.r9) + 4);   // lwz r18,4(r9)
            } else {
                ctx.r20 = 0;                                                // li r20,0
                ctx.r18 = 0;                                                // li r18,0
            }
        } else if (Low32(ctx.r11) == md::kind::k1004) {               // cmplwi r11,1004; bne
            LibraryShaders(ctx, base, md::kind::k1000);
        } else {
            LibraryShaders(ctx, base, Low32(ctx.r11));
        }
    }
    if (!Command(ctx, base, cmd::kVertexShader, 1, 0, Site(rs::kVertexShaderSlot))) return false;
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord0, Low32(ctx.r20));    // stw r20,16(r11)
    if (!Command(ctx, base, cmd::kPixelShader, 1, 0, Site(rs::kPixelShaderSlot))) return false;
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord0, Low32(ctx.r18));    // stw r18,16(r11)
    return true;
}

// b. Command 3: {0, the blend table's word at the entry's blend index}.
bool BlendControl(PPCContext& ctx, uint8_t* base) {
    if (!Command(ctx, base, cmd::kBlendControl, 1, 0, Site(rs::kBlendSlot))) return false;
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r21) + en::kBlend);    // lwz r10,108(r21)
    ctx.r9 = Lis(gl::kBlendTable);                                  // lis r9,blend@ha
    ctx.r9 = Join(ctx.r9, Low(gl::kBlendTable));                    // addi r9,r9,blend@l
    ctx.r10 = Low32(ctx.r10) << 2;                                  // rlwinm r10,r10,2,0,29
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r9 + ctx.r10));                 // lwzx r9,r9,r10
    ctx.r8 = 0;                                                     // li r8,0
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord0, Low32(ctx.r8));  // stw r8,16(r11)
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord1, Low32(ctx.r9));  // stw r9,20(r11)
    return true;
}

// (k34, k34, k34, k30) into the row at `row`.
void EmptyRow(PPCContext& ctx, uint8_t* base, uint32_t row) {
    ctx.r11 = kConstantsHigh;                                       // lis r11,-32256
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r11) + kZero);                  // lwz r8,2612(r11)
    ctx.r7 = PPC_LOAD_U32(Low32(ctx.r11) + kOne);                   // lwz r7,2608(r11)
    PPC_STORE_U32(row + 0, Low32(ctx.r8));                          // stw r8,0(row)
    PPC_STORE_U32(row + 4, Low32(ctx.r8));                          // stw r8,4(row)
    PPC_STORE_U32(row + 8, Low32(ctx.r8));                          // stw r8,8(row)
    PPC_STORE_U32(row + 12, Low32(ctx.r7));                         // stw r7,12(row)
}

// c. Vertex c9 to c13: rows 0 to 3 from the stages' tracks, row 4 the
// entry's colour; S built on the frame.
bool VertexRows(PPCContext& ctx, uint8_t* base) {
    const uint32_t entry = Low32(ctx.r21);
    const uint32_t scalars = Low32(ctx.r1) + kScalars;
    if (!Command(ctx, base, cmd::kConstants, md::packing::kEntryRows, md::packing::kEntryVertex, Site(rs::kVertexRows)))
        return false;
    ctx.r20 = ctx.r11;                                              // mr r20,r11
    for (uint32_t k = 0; k < en::kStagesMost; ++k) {
        EmptyRow(ctx, base, Item(Low32(ctx.r20), k));
        ctx.r10 = PPC_LOAD_U32(entry + en::kScalars + 4 * k);  // lwz r10,240+4k(r21)
        PPC_STORE_U32(scalars + 4 * k, Low32(ctx.r10));                       // stw r10,80+4k(r1)
    }
    for (ctx.r17 = 0; Low32(ctx.r17) < Low32(ctx.r19); ctx.r17 = Low32(ctx.r17) + 1) {  // addi; cmpw; blt
        const uint32_t k = Low32(ctx.r17);
        const uint32_t row = Item(Low32(ctx.r20), k);
        ctx.r9 = PPC_LOAD_U32(entry + en::kTracks + 4 * k);  // lwz r9,208+4k(r21)
        bool tracked = static_cast<int32_t>(Low32(ctx.r9)) != -1;  // cmpwi r9,-1
        if (tracked) {
            // qel-fix: the track index comes from the file; past the model's
            // float4 track count the title read beyond its track values. Such
            // an index counts as -1 (none).
            ctx.r3 = Low32(ctx.r31) + mo::kTrackSet;                 // addi r3,r31,304
            Call(ctx, base, &sub_825A66D8, Site(rs::kTrackCount));         // bl TrackSet::Count
            ctx.r9 = PPC_LOAD_U32(entry + en::kTracks + 4 * k);  // lwz r9,208+4k(r21)
            tracked = Low32(ctx.r9) < Low32(ctx.r3);                        // cmplw r9,r3; bge
        }
        if (tracked) {
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + mo::kTrackValues);  // lwz r10,320(r31)
            ctx.r9 = Low32(ctx.r9) << 4;                 // rlwinm r9,r9,4,0,27
            ctx.r10 = Low32(ctx.r10 + ctx.r9);                              // add r10,r10,r9
            ctx.r8 = PPC_LOAD_U32(Low32(ctx.r10) + 0);                      // lwz r8,0(r10)
            ctx.r7 = PPC_LOAD_U32(Low32(ctx.r10) + 4);                      // lwz r7,4(r10)
            ctx.r6 = PPC_LOAD_U32(Low32(ctx.r10) + 8);      // lwz r6,8(r10)
            PPC_STORE_U32(row + 0, Low32(ctx.r8));                          // stw r8,0(row)
            PPC_STORE_U32(row + 4, Low32(ctx.r7));                          // stw r7,4(row)
            PPC_STORE_U32(scalars + 4 * k, Low32(ctx.r6));                  // stw r6,80+4k(r1)
        } else {
            EmptyRow(ctx, base, row);
            ctx.r6 = PPC_LOAD_U32(entry + en::kScalars + 4 * k);  // lwz r6,240+4k(r21)
            PPC_STORE_U32(scalars + 4 * k, Low32(ctx.r6));                  // stw r6,80+4k(r1)
        }
    }
    guest_frames::CopyWords(ctx, base, Item(Low32(ctx.r20), en::kStagesMost), entry + en::kColour);
    return true;
}

// d. Pixel c63 to c67: +64, +80, (+16, +20, +24, +88), +32, S.
bool PixelRows(PPCContext& ctx, uint8_t* base) {
    const uint32_t entry = Low32(ctx.r21);
    if (!Command(ctx, base, cmd::kConstants, md::packing::kEntryRows, md::packing::kEntryPixel, Site(rs::kPixelRows)))
        return false;
    ctx.r20 = ctx.r11;                                              // mr r20,r11
    guest_frames::CopyWords(ctx, base, Item(Low32(ctx.r20), 0), entry + en::kPixel64);
    guest_frames::CopyWords(ctx, base, Item(Low32(ctx.r20), 1), entry + en::kPixel80);
    guest_frames::CopyWords(ctx, base, Item(Low32(ctx.r20), 2), entry + en::kPixel16);
    ctx.r11 = PPC_LOAD_U32(entry + en::kPixel88);        // lwz r11,88(r21)
    PPC_STORE_U32(Item(Low32(ctx.r20), 2) + 12, Low32(ctx.r11));    // stw r11,60(r20)
    guest_frames::CopyWords(ctx, base, Item(Low32(ctx.r20), 3), entry + en::kPixel32);
    guest_frames::CopyWords(ctx, base, Item(Low32(ctx.r20), 4), Low32(ctx.r1) + kScalars);
    return true;
}

// e, f. Render state 96 (list 0 only), then 48, 100 and 56.
bool RenderStates(PPCContext& ctx, uint8_t* base) {
    const uint32_t entry = Low32(ctx.r21);
    if (Low32(ctx.r29) == 0) {                                                // cmplwi r29,0; bne
        if (!Command(ctx, base, cmd::kRenderStates, 1, 0, Site(rs::kListState))) return false;
        ctx.r10 = PPC_LOAD_U32(entry + en::kMarked);                  // lwz r10,388(r21)
        ctx.r9 = st::kMarked;                                            // li r9,96
        ctx.r8 = Low32(ctx.r10) != 0 ? 1 : 0;                                 // cntlzw; rlwinm; xori
        PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord0, Low32(ctx.r9));   // stw r9,16(r11)
        PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord1, Low32(ctx.r8));   // stw r8,20(r11)
    }
    if (!Command(ctx, base, cmd::kRenderStates, 3, 0, Site(rs::kEntryStates))) return false;
    ctx.r10 = Lis(gl::kDrawMode);                                              // lis r10,-32148
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r10, Low(gl::kDrawMode)));                  // lwz r9,20740(r10)
    ctx.r8 = st::kDrawMode;                                                    // li r8,48
    ctx.r9 = Low32(ctx.r9) == 0 ? 1 : 0;                                      // cntlzw; rlwinm r9,r9,27,31,31
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord0, Low32(ctx.r8));       // stw r8,16(r11)
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord1, Low32(ctx.r9));       // stw r9,20(r11)
    ctx.r8 = st::kValue100;                                                 // li r8,100
    ctx.r9 = PPC_LOAD_U32(entry + en::kState100);                     // lwz r9,112(r21)
    PPC_STORE_U32(Item(Low32(ctx.r11), 1) + md::kWord0, Low32(ctx.r8));       // stw r8,32(r11)
    PPC_STORE_U32(Item(Low32(ctx.r11), 1) + md::kWord1, Low32(ctx.r9));       // stw r9,36(r11)
    ctx.r9 = PPC_LOAD_U32(entry + en::kCull);                      // lwz r9,344(r21)
    ctx.r7 = PPC_LOAD_U32(Join(ctx.r10, Low(gl::kMirrored)));               // lwz r7,20736(r10)
    if (Low32(ctx.r7) != 0) {                                                 // cmplwi r7,0; beq
        if (Low32(ctx.r9) == st::kCullA) {                            // cmplwi r9,2; bne
            ctx.r9 = st::kCullB;                                        // li r9,6
        } else if (Low32(ctx.r9) == st::kCullB) {                       // cmplwi r9,6; bne
            ctx.r9 = st::kCullA;                                      // li r9,2
        }
    }
    ctx.r8 = st::kCull;                                                 // li r8,56
    PPC_STORE_U32(Item(Low32(ctx.r11), 2) + md::kWord0, Low32(ctx.r8));       // stw r8,48(r11)
    PPC_STORE_U32(Item(Low32(ctx.r11), 2) + md::kWord1, Low32(ctx.r9));       // stw r9,52(r11)
    return true;
}

// g. The textures, samplers and stage 6 of the entry: the selection records
// them in the open chunk and answers 0 when a reservation was refused.
bool Textures(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ctx.r31;                                               // mr r3,r31
    ctx.r4 = ctx.r21;                                               // mr r4,r21
    ctx.r5 = ctx.r24;                                               // mr r5,r24
    model_draw_guest::RecordEntryTextures(ctx, base);
    return Low32(ctx.r3) != 0;                                      // cmplwi r3,0; beq
}

// h. Command 12 {entry + 352}, then command 18 {type, 0, 0, count}.
bool IndexedDraw(PPCContext& ctx, uint8_t* base) {
    const uint32_t entry = Low32(ctx.r21);
    if (!Command(ctx, base, cmd::kIndices, 1, 0, Site(rs::kIndices))) return false;
    ctx.r10 = entry + en::kIndices;                                   // addi r10,r21,352
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord0, Low32(ctx.r10));      // stw r10,16(r11)
    if (!Command(ctx, base, cmd::kDraw, 1, 0, Site(rs::kDraw))) return false;
    ctx.r10 = PPC_LOAD_U32(entry + en::kPrimitiveType);               // lwz r10,348(r21)
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r8 = PPC_LOAD_U32(entry + en::kPrimitiveCount);               // lwz r8,340(r21)
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord0, Low32(ctx.r10));      // stw r10,16(r11)
    PPC_STORE_U16(Item(Low32(ctx.r11), 0) + md::kDrawHalf0, static_cast<uint16_t>(ctx.r9));   // sth r9,20(r11)
    PPC_STORE_U16(Item(Low32(ctx.r11), 0) + md::kDrawHalf1, static_cast<uint16_t>(ctx.r9));  // sth r9,22(r11)
    PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord2, Low32(ctx.r8));       // stw r8,24(r11)
    return true;
}

// Step 7 for entry r21: false when a reservation was refused.
bool RecordEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r19 = StageCount(ctx, base);
    if (Low32(ctx.r28) != 0 && !Shaders(ctx, base)) return false;  // cmplwi r28,0; beq
    return BlendControl(ctx, base) && VertexRows(ctx, base) && PixelRows(ctx, base) && RenderStates(ctx, base) &&
           Textures(ctx, base) && IndexedDraw(ctx, base);
}

// Steps 4 to 8; r23 = the first slot. False when a reservation was refused.
bool RecordSequence(PPCContext& ctx, uint8_t* base) {
    // 4. The device word of the part's stream layout.
    if (!Command(ctx, base, cmd::kDeviceWord, 1, 0, Site(rs::kDeviceSlot))) return false;
    ctx.r23 = ctx.r11;                                                        // mr r23,r11
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kLookupIndex);                // lwz r3,244(r27)
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kBlockA + pt::kBlockKind);                // lwz r4,260(r27)
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kBlockB + pt::kBlockKind);                // lwz r5,276(r27)
    Call(ctx, base, &sub_82589728, Site(rs::kLookup));                        // bl CommandTables::Lookup
    PPC_STORE_U32(Item(Low32(ctx.r23), 0) + md::kWord0, Low32(ctx.r3));       // stw r3,16(r23)
    // 5. Two streams for kinds 9 and 10 of block A or variant 6 of block B.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kBlockA + pt::kBlockKind);               // lwz r11,260(r27)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kBlockB + pt::kBlockKind);               // lwz r10,276(r27)
    const bool two = Low32(ctx.r11) == pt::kTwoStreamKinds[0] || Low32(ctx.r11) == pt::kTwoStreamKinds[1] ||
                     Low32(ctx.r10) == pt::kTwoStreamVariant;
    const uint32_t streams = two ? 2 : 3;
    if (!Command(ctx, base, cmd::kStreams, streams, 0, Site(rs::kStreams))) return false;
    const uint32_t buffers[3] = {Low32(ctx.r27) + pt::kBuffer0, Low32(ctx.r26), Low32(ctx.r25)};
    const uint32_t strides[3] = {pt::kStride0, pt::kBlockA + pt::kBlockStride, pt::kBlockB + pt::kBlockStride};
    for (uint32_t s = 0; s < streams; ++s) {
        ctx.r10 = s;                                                          // li r10,s
        ctx.r9 = buffers[s];                                                  // addi r9,r27,288 / mr r9,r26 / r25
        ctx.r8 = 0;                                                           // li r8,0
        ctx.r7 = PPC_LOAD_U32(Low32(ctx.r27) + strides[s]);                   // lwz r7,stride(r27)
        PPC_STORE_U32(Item(Low32(ctx.r11), s) + md::kWord0, Low32(ctx.r10));  // stw r10,16+16s(r11)
        PPC_STORE_U32(Item(Low32(ctx.r11), s) + md::kWord1, Low32(ctx.r9));   // stw r9,20+16s(r11)
        PPC_STORE_U32(Item(Low32(ctx.r11), s) + md::kWord2, Low32(ctx.r8));   // stw r8,24+16s(r11)
        PPC_STORE_U32(Item(Low32(ctx.r11), s) + md::kWord3, Low32(ctx.r7));   // stw r7,28+16s(r11)
    }
    // 6. The skin's part draw of a part that draws from its external buffers.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kUsesExternal);                // lwz r11,428(r27)
    if (Low32(ctx.r11) == rs::kUsesExternal) {                              // cmplwi r11,1; bne
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kSkin);         // lwz r10,408(r27)
        // qel-fix: a part that draws from its external buffers without a skin
        // record had the title read its word from guest address 20; it has no
        // part draw.
        ctx.r9 = Low32(ctx.r10) == 0 ? 0 : PPC_LOAD_U32(Low32(ctx.r10) + pt::kSkinWord);  // lwz r9,20(r10)
        if (Low32(ctx.r9) != 0) {                                             // cmplwi r9,0; beq
            if (!Command(ctx, base, cmd::kPartDraw, 1, 0, Site(rs::kPartDraw))) return false;
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kSkin);               // lwz r10,408(r27)
            ctx.r9 = PPC_LOAD_U32(Low32(ctx.r10) + pt::kSkinWord);            // lwz r9,20(r10)
            ctx.r8 = 1;                                                       // li r8,1
            PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord1, Low32(ctx.r9));  // stw r9,20(r11)
            PPC_STORE_U32(Item(Low32(ctx.r11), 0) + md::kWord2, Low32(ctx.r8));  // stw r8,24(r11)
        }
    }
    // 7. The entries, their count asked again after each.
    for (ctx.r22 = 0;; ctx.r22 = Low32(ctx.r22) + 1) {                      // addi r22,r22,1
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r4 = ctx.r30;                                                     // mr r4,r30
        ctx.r5 = ctx.r29;                                                     // mr r5,r29
        Call(ctx, base, &sub_82594AD8, Site(rs::kEntryCount));               // bl Model::PartMeshWord
        if (Low32(ctx.r22) >= Low32(ctx.r3)) break;                          // cmplw r22,r3; bge
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r4 = ctx.r30;                                                     // mr r4,r30
        ctx.r5 = ctx.r29;                                                     // mr r5,r29
        ctx.r6 = 0;                                                           // li r6,0
        Call(ctx, base, &sub_82594B20, Site(rs::kEntry));                    // bl Model::PartMeshEntry
        ctx.r11 = Low32(ctx.r22) << 9;                                        // rlwinm r11,r22,9,0,22
        ctx.r21 = Low32(ctx.r3 + ctx.r11);                                    // add r21,r3,r11
        if (!RecordEntry(ctx, base)) return false;
    }
    // 8. The end.
    return Command(ctx, base, cmd::kEnd, 0, 0, Site(rs::kEndSlot));
}

}  // namespace

// ModelDraw::RecordSkinned (0x820CECA0): r3 = model, r4 = part index, r5 =
// list (0 or 1), r6 = withShaders. r3 = 0 when the list has no entries
// (nothing recorded) or a reservation was refused (the chunk closed where
// it stopped); else the chunk's first slot.
PPC_FUNC_IMPL(__imp__sub_820CECA0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                                                  // mr r29,r5
    ctx.r28 = Low32(ctx.r6);                                                  // mr r28,r6
    // 1. The list's entries.
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r5 = ctx.r29;                                                         // mr r5,r29
    Call(ctx, base, &sub_82594AD8, Site(rs::kCount));                        // bl Model::PartMeshWord
    if (Low32(ctx.r3) == 0) {                                                 // cmplwi r3,0; bne
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    // 2. The part record and its stream-1 and stream-2 buffers.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mo::kParts);                   // lwz r11,40(r31)
    ctx.r10 = Low32(Low32(ctx.r30) * pt::kSize);                       // mulli r10,r30,544
    ctx.r27 = Low32(ctx.r11 + ctx.r10);                                       // add r27,r11,r10
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kUsesExternal);                // lwz r11,428(r27)
    if (Low32(ctx.r11) == rs::kUsesExternal) {                              // cmplwi r11,1; bne
        ctx.r26 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kExternal1);        // lwz r26,412(r27)
        ctx.r25 = PPC_LOAD_U32(Low32(ctx.r27) + pt::kExternal2);        // lwz r25,420(r27)
    } else {
        ctx.r26 = Low32(ctx.r27) + pt::kBuffer1;                       // addi r26,r27,320
        ctx.r25 = Low32(ctx.r27) + pt::kBuffer2;                       // addi r25,r27,352
    }
    // 3. The chunk, on the current list.
    ctx.r11 = Lis(gl::kCurrentList);                                          // lis r11,-32106
    ctx.r24 = PPC_LOAD_U32(Join(ctx.r11, Low(gl::kCurrentList)));             // lwz r24,-18152(r11)
    ctx.r3 = ctx.r24;                                                         // mr r3,r24
    Call(ctx, base, &sub_8258C9D0, Site(rs::kOpen));                         // bl CommandList::OpenChunk
    const bool recorded = RecordSequence(ctx, base);
    ctx.r3 = ctx.r24;                                                         // mr r3,r24
    Call(ctx, base, &sub_8258CA50, Site(rs::kClose));                        // bl CommandList::CloseChunk
    ctx.r3 = recorded ? Low32(ctx.r23) : 0;                                   // mr r3,r23
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
