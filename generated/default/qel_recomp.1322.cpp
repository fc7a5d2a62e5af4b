// Translated functions: the UI movies' two quad recorders. A quad becomes one
// chunk of the UI command list (the word at 0x82970C1C): the head, the clip
// (a scissor or none), the texture when textured, the render-state table of
// its mode (0 to 4; none above), the sampler filters, the shader, the
// vertices (x, y, z, colour and, when textured, u and v), the draw with its
// unwritten slot and the end; the chunk is closed and its head handed to the
// UI renderer (the word at 0x82970C18) through slot 4 of its table with the
// layer word and depth zero.
//
// Return addresses the title's layout does not fix are chosen inside each
// recorder (records/ui_movie_quads.h).
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "chunk_close_inline.h"
#include "command_list/list_record.h"
#include "command_list/reports.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"
#include "title_word_loads.h"

namespace q = ui_movies::quad;
namespace qc = ui_movies::quad_chunk;
namespace qw = ui_movies::quad_words;
namespace cl = command_list;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;
namespace table = ui_movies::table;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(Built(table::kRendererWord) == table::kRendererWord && Built(table::kListWord) == table::kListWord);
static_assert(Built(cl::kOpenChunkCount) == cl::kOpenChunkCount);

std::atomic<uint32_t> g_no_renderer{0};
std::atomic<uint32_t> g_other_open{0};

// One slot of the list in r29, taken as the list takes it: r27 the slot at
// the write pointer, the used count and the write pointer stepped.
void Take(PPCContext& ctx, uint8_t* base) {
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r29) + cl::kWritePointer);                 // lwz r27,44(r29)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + cl::kUsed);                         // lwz r11,12(r29)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r29) + cl::kUsed, U32(ctx.r11));                    // stw r11,12(r29)
    ctx.r10 = U32(ctx.r27 + cl::kSlotSize);                                   // addi r10,r27,16
    PPC_STORE_U32(U32(ctx.r29) + cl::kWritePointer, U32(ctx.r10));            // stw r10,44(r29)
}

// Word `at` of the slot in r27.
void Put(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) {
    ctx.r10 = value;                                                          // li r10,value
    PPC_STORE_U32(U32(ctx.r27) + at, U32(ctx.r10));                           // stw r10,at(r27)
}

// A slot {a, b} and a slot {a, b, c}.
void Slot(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
    Take(ctx, base);
    Put(ctx, base, 0, a);
    Put(ctx, base, 4, b);
}
void Slot(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, uint32_t c) {
    Slot(ctx, base, a, b);
    Put(ctx, base, 8, c);
}

// Whether the quad in r31 is recorded at all: the renderer (r26) is there,
// the list (r29) can have its chunk open (its own open, or none anywhere)
// and has room for every slot of the chunk.
bool Admitted(PPCContext& ctx, uint8_t* base, bool textured, const char* who) {
    // qel-fix: with no renderer the title hands the chunk to a table read
    // from guest 0; the quad is not recorded and nothing is handed over.
    if (U32(ctx.r26) == 0) {
        if (cl::AdmitReport(g_no_renderer, "UI quads without a renderer")) {
            base::Log(base::LogLevel::kWarning,
                      "{}: no UI renderer (the word at 0x{:08X} is 0); the quad at 0x{:08X} is not recorded", who,
                      table::kRendererWord, U32(ctx.r31));
        }
        return false;
    }
    // Another list's chunk open: the title writes into this list without
    // opening it, where the next open hands the slots out again.
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r29) + cl::kOpenFlag);                      // lbz r11,52(r29)
    if (U32(ctx.r11) == 0) {
        ctx.r10 = LoadWord(ctx, base, cl::kOpenChunkCount);                   // lis r11,-32106; lwz r10,-17112(r11)
        if (U32(ctx.r10) != 0) {
            if (cl::AdmitReport(g_other_open, "UI quads recorded with another chunk open")) {
                base::Log(base::LogLevel::kWarning,
                          "{}: another command list's chunk is open ({} open) while command list 0x{:08X} records "
                          "the quad at 0x{:08X}; nothing is recorded",
                          who, U32(ctx.r10), U32(ctx.r29), U32(ctx.r31));
            }
            return false;
        }
    }
    // The title takes slot after slot through whatever the list answers;
    // the chunk is recorded only when all of it fits.
    const uint64_t wanted = qc::ChunkSlots(textured, PPC_LOAD_U32(U32(ctx.r31) + q::kMode),
                                           PPC_LOAD_U32(U32(ctx.r31) + q::kVertexCount));
    const uint32_t used = PPC_LOAD_U32(U32(ctx.r29) + cl::kUsed);
    const uint32_t capacity = PPC_LOAD_U32(U32(ctx.r29) + cl::kCapacity);
    if (uint64_t{used} + wanted >= capacity) {
        cl::ReportFull(who, U32(ctx.r29), used, static_cast<uint32_t>(wanted), capacity);
        return false;
    }
    return true;
}

// The body both recorders share (r3 quad, r4 layer word). r31 the quad, r30
// the layer, r29 the list, r28 the head slot, r27 the slot being written,
// r26 the renderer, r25 the vertex data.
void RecordQuad(PPCContext& ctx, uint8_t* base, bool textured, uint32_t hand_over, const char* who) {
    guest_frames::Open(ctx, base, frames::kRecord, frames::kRecordSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = LoadWord(ctx, base, table::kListWord);                          // lis r11,-32105; lwz r29,3100(r11)
    ctx.r26 = LoadWord(ctx, base, table::kRendererWord);                      // lis r11,-32105; lwz r26,3096(r11)
    if (!Admitted(ctx, base, textured, who)) {
        guest_frames::Close(ctx, base, frames::kRecord, frames::kRecordSaved);
        return;
    }

    // The list's chunk, opened when it is not.
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r29) + cl::kOpenFlag);                      // lbz r11,52(r29)
    if (U32(ctx.r11) == 0) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + cl::kWriteBase);                // lwz r11,32(r29)
        PPC_STORE_U32(U32(ctx.r29) + cl::kChunkStart, U32(ctx.r11));          // stw r11,36(r29)
        PPC_STORE_U32(U32(ctx.r29) + cl::kChunkEnd, U32(ctx.r11));            // stw r11,40(r29)
        PPC_STORE_U32(U32(ctx.r29) + cl::kWritePointer, U32(ctx.r11));        // stw r11,44(r29)
        PPC_STORE_U32(U32(ctx.r29) + cl::kChunkOrigin, U32(ctx.r11));         // stw r11,48(r29)
        ctx.r10 = 1;                                                          // li r10,1
        PPC_STORE_U8(U32(ctx.r29) + cl::kOpenFlag, static_cast<uint8_t>(ctx.r10));  // stb r10,52(r29)
        ctx.r9 = Lis(cl::kOpenChunkCount);                                    // lis r9,-32106
        PPC_STORE_U32(Join(ctx.r9, Low(cl::kOpenChunkCount)), U32(ctx.r10));  // stw r10,-17112(r9)
    }

    // The head.
    Take(ctx, base);
    ctx.r28 = U32(ctx.r27);                                                   // mr r28,r27
    ctx.r10 = qc::kHeadKindValue;                                             // li r10,5
    PPC_STORE_U16(U32(ctx.r28) + qc::kHeadKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r28)
    Put(ctx, base, qc::kHeadLink, 0);                                         // stw r10,4(r27)

    // The clip.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + q::kClipped);                       // lwz r11,100(r31)
    if (U32(ctx.r11) != 0) {
        Slot(ctx, base, qc::kClip, 1);
        Take(ctx, base);
        for (uint32_t at = q::kClipX0; at <= q::kClipY1; at += 2) {
            ctx.r10 = PPC_LOAD_U16(U32(ctx.r31) + at);                        // lhz r10,at(r31)
            PPC_STORE_U16(U32(ctx.r27) + at - q::kClipX0, static_cast<uint16_t>(ctx.r10));  // sth r10,at-104(r27)
        }
    } else {
        Slot(ctx, base, qc::kNoClip, 1, 0);
        Slot(ctx, base, qc::kNoClipItem, 0);
    }

    // The texture.
    if (textured) {
        Slot(ctx, base, qc::kTextures, 1, 0);
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + q::kTexture);                    // lwz r9,84(r31)
        Slot(ctx, base, 0, U32(ctx.r9));
    }

    // The mode's render states.
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + q::kMode);                           // lwz r8,68(r31)
    if (U32(ctx.r8) < qc::kModes) {                                           // cmplwi cr6,r8,4; bgt cr6
        const uint32_t mode = U32(ctx.r8);
        Slot(ctx, base, qc::kRenderStates, qc::kItemCounts[mode], 0);
        for (uint32_t k = 0; k < qc::kItemCounts[mode]; ++k)
            Slot(ctx, base, qc::kStates[mode][k].setter, qc::kStates[mode][k].value, 0);
    }

    // The sampler filters: 1 when the quad is scaled.
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + q::kScaled);                         // lwz r9,112(r31)
    ctx.r9 = U32(ctx.r9) != 0 ? 1 : 0;                                        // cntlzw; rlwinm; xori
    Slot(ctx, base, qc::kSamplerStates, 2, 0);
    Slot(ctx, base, 0, qc::kMinFilter, U32(ctx.r9));
    Slot(ctx, base, 0, qc::kMagFilter, U32(ctx.r9));

    // The shader.
    Slot(ctx, base, qc::kShader, 1, 0);
    Slot(ctx, base, qc::kShaderItem, 1, textured ? qc::kTexturedShader : qc::kPlainShader);

    // The vertices, from the slot after their command.
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31) + q::kVertexCount);                    // lwz r7,80(r31)
    Slot(ctx, base, qc::kVertices, U32(ctx.r7), 0);
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r29) + cl::kWritePointer);                 // lwz r25,44(r29)
    const uint32_t data_slots = static_cast<uint32_t>(qc::VertexSlots(U32(ctx.r7)));
    for (uint32_t k = 0; k < data_slots; ++k) Take(ctx, base);
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + q::kPositions);                      // lwz r6,88(r31)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + q::kColours);                        // lwz r5,92(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + q::kCoords);                         // lwz r4,96(r31)
    for (ctx.r3 = 0; U32(ctx.r3) < U32(ctx.r7); ctx.r3 = U32(ctx.r3 + 1)) {
        const uint32_t entry = q::kEntryBytes * U32(ctx.r3);
        const uint32_t vertex = U32(ctx.r25 + qc::kVertexBytes * U32(ctx.r3));
        ctx.f0 = Lfs(base, U32(ctx.r6 + entry + 0));                          // lfs f0,0(r6)
        Stfs(base, vertex + qc::kVertexX, ctx.f0);                            // stfs f0,0(r25)
        ctx.f0 = Lfs(base, U32(ctx.r6 + entry + 4));                          // lfs f0,4(r6)
        Stfs(base, vertex + qc::kVertexY, ctx.f0);                            // stfs f0,4(r25)
        ctx.f0 = Lfs(base, U32(ctx.r6 + entry + 8));                          // lfs f0,8(r6)
        Stfs(base, vertex + qc::kVertexZ, ctx.f0);                            // stfs f0,8(r25)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r5 + entry + 12));                     // lwz r11,12(r5): alpha
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r5 + entry + 0));                      // lwz r10,0(r5): red
        ctx.r11 = (U32(ctx.r11) << 24) | ((U32(ctx.r10) & 0xFF) << 16);       // rlwinm; rlwimi
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r5 + entry + 4));                      // lwz r10,4(r5): green
        ctx.r11 = U32(ctx.r11) | ((U32(ctx.r10) & 0xFF) << 8);                // rlwimi r11,r10,8,16,23
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r5 + entry + 8));                      // lwz r10,8(r5): blue
        ctx.r11 = U32(ctx.r11) | (U32(ctx.r10) & 0xFF);                       // rlwimi r11,r10,0,24,31
        PPC_STORE_U32(vertex + qc::kVertexColour, U32(ctx.r11));              // stw r11,12(r25)
        if (textured) {
            ctx.f0 = Lfs(base, U32(ctx.r4 + entry + 0));                      // lfs f0,0(r4)
            Stfs(base, vertex + qc::kVertexU, ctx.f0);                        // stfs f0,16(r25)
            ctx.f0 = Lfs(base, U32(ctx.r4 + entry + 4));                      // lfs f0,4(r4)
            Stfs(base, vertex + qc::kVertexV, ctx.f0);                        // stfs f0,20(r25)
        }
    }

    // The draw, its unwritten slot, the end.
    Slot(ctx, base, qc::kDraw, 1, 0);
    Take(ctx, base);
    Slot(ctx, base, qc::kEnd, 0, 0);

    // The chunk closed.
    chunk_close_inline::CloseChunk(ctx, base, U32(ctx.r29));

    // The hand-over.
    ctx.f1 = LoadK(ctx, base, qw::kZero);                                     // lis r11,-32256; lfs f1,2612(r11)
    ctx.r5 = U32(ctx.r30);                                                    // mr r5,r30
    ctx.r4 = U32(ctx.r28);                                                    // mr r4,r28
    ctx.r3 = U32(ctx.r26);                                                    // mr r3,r26
    guest_frames::CallSlot(ctx, base, qc::kRendererSlot, hand_over);          // lwz r11,0(r3); lwz r11,16(r11); bctrl
    guest_frames::Close(ctx, base, frames::kRecord, frames::kRecordSaved);
}

}  // namespace

// sub_8259DAD0 UiMovie::RecordTexturedQuad(r3 quad, r4 layer word).
PPC_FUNC_IMPL(__imp__sub_8259DAD0) {
    RecordQuad(ctx, base, true, sites::kTexturedHandOver, "UiMovie::RecordTexturedQuad");
}

// sub_8259E098 UiMovie::RecordUntexturedQuad(r3 quad, r4 layer word).
PPC_FUNC_IMPL(__imp__sub_8259E098) {
    RecordQuad(ctx, base, false, sites::kUntexturedHandOver, "UiMovie::RecordUntexturedQuad");
}
