// Translated function: one pass of the font's draw. The text's glyphs are
// counted per texture channel; in the font's command list the pass records
// its head slot, the fixed state block (the current part's texture, five
// render states, the scissor rectangle or the scissor test off, three
// sampler states, the vertex declaration and shader), one block of raw
// vertex bytes per channel with glyphs, the vertices themselves (the first
// pass's builder or the second's), one draw per channel with glyphs left
// after clipping, and the closing block; the chunk closed, the head slot
// goes to the renderer with the style's layer word.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/font_draw.h).
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/font_draw.h"
#include "records/strings_font.h"
#include "title_word_loads.h"

namespace fd = font_draw;
namespace cm = font_draw::command;
namespace st = font_draw::state;
namespace fo = strings_font::font;
namespace sy = strings_font::style;
namespace cl = command_list;
namespace frames = font_draw::frames;
namespace sites = font_draw::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(Built(st::kCounts) == st::kCounts && Built(st::kHead) == st::kHead);
static_assert(Built(cl::kOpenChunkCount) == cl::kOpenChunkCount);

std::atomic<uint32_t> g_no_room{0};

// The slot requests of the pass, in recording order.
enum Request : uint32_t {
    kHead = 0,
    kTexture = 1,
    kStates = 3,
    kClip = 9,
    kSamplers = 11,
    kDeclaration = 15,
    kVertexShader = 17,
    kChannelBytes = 19,
    kChannelDraw = 20,
    kRestore = 24,
    kClose = 26,
};

// One slot of the list (r28) into r11.
void Slot(PPCContext& ctx, uint8_t* base, uint32_t request) {
    ctx.r11 = cl::ReserveSlots(ctx, base, U32(ctx.r28), 1, sites::kPassSlots + 4 * request);  // mr r3,r28; li r4,1; bl
}
void Put(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) {
    ctx.r10 = value;                                                          // li r10,value (or lwz)
    PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                           // stw r10,at(r11)
}
void Words(PPCContext& ctx, uint8_t* base, uint32_t request, uint32_t a, uint32_t b) {
    Slot(ctx, base, request);
    Put(ctx, base, 0, a);
    Put(ctx, base, 4, b);
}
void Words(PPCContext& ctx, uint8_t* base, uint32_t request, uint32_t a, uint32_t b, uint32_t c) {
    Words(ctx, base, request, a, b);
    Put(ctx, base, 8, c);
}

void Leave(PPCContext& ctx, uint8_t* base) {
    guest_frames::Close(ctx, base, frames::kDrawPass, frames::kDrawPassSaved);
}

// The slots the pass takes: the fixed blocks and, per channel with glyphs,
// nine a glyph and five more.
uint64_t PassSlots(uint8_t* base) {
    uint64_t slots = cm::kFixedSlots;
    for (uint32_t c = 0; c < st::kChannels; ++c) {
        const uint32_t count = PPC_LOAD_U32(st::kCounts + 4 * c);
        if (count != 0) slots += uint64_t{fd::vertex::kGlyphSlots} * count + cm::kChannelSlots;
    }
    return slots;
}

}  // namespace

// sub_82109EF0 Font::DrawPass(r3 font, r4 text, r5 pass): nothing for a
// null or empty text; else the counts zeroed and CountGlyphs; the chunk
// opened; the head slot (its address at 0x826C5BFC), the state block, the
// channels' vertex blocks (each block's address the channel's cursor and
// start), the vertices (BuildVertices for pass 0, the second pass's builder
// otherwise), the draws, the closing block; the chunk closed; the head slot
// to the renderer's slot 4 (r4 the head, r5 the layer word + 1, f1 the zero
// word after pass 0, the word at 0x82006808 after another), 0x826C5BFC 0.
// r31 font, r30 text, r29 pass, r28 the list, r27 the channel, r26 the
// style, r25 the channel's count.
PPC_FUNC_IMPL(__imp__sub_82109EF0) {
    guest_frames::Open(ctx, base, frames::kDrawPass, frames::kDrawPassSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    if (U32(ctx.r30) == 0) return Leave(ctx, base);                           // cmplwi cr6,r30,0; beq cr6
    ctx.r11 = Lis(st::kCounts);                                               // lis r11,-32148
    ctx.r4 = Join(ctx.r11, Low(st::kCounts));                                 // addi r4,r11,23500
    ctx.r10 = 0;                                                              // li r10,0
    for (uint32_t c = 0; c < st::kChannels; ++c) PPC_STORE_U32(U32(ctx.r4) + 4 * c, U32(ctx.r10));  // stw r10
    ctx.r5 = U32(ctx.r30);                                                    // mr r5,r30
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82108210, sites::kPassCount);                        // bl Font::CountGlyphs
    if (PPC_LOAD_U16(U32(ctx.r30)) == 0) return Leave(ctx, base);             // wcslen: lhz; cmplwi; beq
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + fo::kCommandList);                  // lwz r28,4(r31)
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParams);                       // lwz r26,16(r31)

    // qel-fix: the title records the pass into whatever the list answers, so
    // a full list has it write its slots at guest address 0, and with
    // another list's chunk open its chunk is rewound by the next open before
    // it is replayed. A pass is recorded only when the list has room for all
    // its slots and its chunk can be opened; otherwise nothing is written.
    {
        const uint32_t used = PPC_LOAD_U32(U32(ctx.r28) + cl::kUsed);
        const uint32_t capacity = PPC_LOAD_U32(U32(ctx.r28) + cl::kCapacity);
        const bool open = PPC_LOAD_U8(U32(ctx.r28) + cl::kOpenFlag) != 0;
        const uint32_t others = LoadWord(ctx, base, cl::kOpenChunkCount);
        const uint64_t slots = PassSlots(base);
        if (used + slots >= capacity || (!open && others != 0)) {
            if (base::AdmitReport(g_no_room, [] {
                    base::Log(base::LogLevel::kWarning, "Font::DrawPass: further texts left out are not logged");
                })) {
                base::Log(base::LogLevel::kWarning,
                          "Font::DrawPass: command list 0x{:08X} has {} of {} slots used and {} chunk(s) open "
                          "elsewhere; the text at 0x{:08X} needs {} slots and is left out",
                          U32(ctx.r28), used, capacity, open ? 0u : others, U32(ctx.r30), slots);
            }
            return Leave(ctx, base);
        }
    }
    ctx.r3 = U32(ctx.r28);                                                    // mr r3,r28
    Call(ctx, base, &sub_8258C9D0, sites::kPassOpen);                         // bl CommandList::OpenChunk

    // The head slot.
    Slot(ctx, base, kHead);
    ctx.r10 = cm::kHeadKindValue;                                             // li r10,5
    PPC_STORE_U16(U32(ctx.r11) + cm::kHeadKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r11)
    Put(ctx, base, cm::kHeadLink, 0);                                         // li r10,0; stw r10,4(r11)
    ctx.r9 = Lis(st::kHead);                                                  // lis r9,-32148
    PPC_STORE_U32(Join(ctx.r9, Low(st::kHead)), U32(ctx.r11));                // stw r11,23548(r9)

    // The texture, the render states, the scissor, the samplers, the shaders.
    Words(ctx, base, kTexture, cm::kTexture, 1, 0);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + fo::kCurrentPart);                  // lwz r10,36(r31)
    Words(ctx, base, kTexture + 1, 0, PPC_LOAD_U32(U32(ctx.r10) + strings_font::part::kTexture));  // lwz r10,12(r10)
    Words(ctx, base, kStates, cm::kRenderStates, 5, 0);
    for (uint32_t k = 0; k < 5; ++k) Words(ctx, base, kStates + 1 + k, cm::kStates[k][0], cm::kStates[k][1]);
    const uint32_t cx = PPC_LOAD_U32(U32(ctx.r26) + sy::kClipX), cy = PPC_LOAD_U32(U32(ctx.r26) + sy::kClipY);
    const uint32_t cw = PPC_LOAD_U32(U32(ctx.r26) + sy::kClipWidth);
    const uint32_t ch = PPC_LOAD_U32(U32(ctx.r26) + sy::kClipHeight);
    if (cx == 0 && cy == 0 && cw == 0 && ch == 0) {                           // or; or; or.; bne
        Words(ctx, base, kClip, cm::kRenderStates, 1, 0);
        Words(ctx, base, kClip + 1, cm::kScissorOff[0], cm::kScissorOff[1]);
    } else {
        Words(ctx, base, kClip, cm::kScissor, 1, 0);
        Slot(ctx, base, kClip + 1);
        PPC_STORE_U16(U32(ctx.r11) + 0, static_cast<uint16_t>(cx));           // sth r10,0(r11)
        PPC_STORE_U16(U32(ctx.r11) + 2, static_cast<uint16_t>(cy));           // sth r9,2(r11)
        PPC_STORE_U16(U32(ctx.r11) + 4, static_cast<uint16_t>(cw));           // sth r8,4(r11)
        PPC_STORE_U16(U32(ctx.r11) + 6, static_cast<uint16_t>(ch));           // sth r7,6(r11)
    }
    Words(ctx, base, kSamplers, cm::kSamplerStates, 3, 0);
    for (uint32_t k = 0; k < 3; ++k)
        Words(ctx, base, kSamplers + 1 + k, cm::kSamplers[k][0], cm::kSamplers[k][1], cm::kSamplers[k][2]);
    Words(ctx, base, kDeclaration, cm::kDeclaration, 1, 0);
    Slot(ctx, base, kDeclaration + 1);
    Put(ctx, base, 0, PPC_LOAD_U32(U32(ctx.r31) + fo::kDeclaration));         // lwz r10,16560(r31); stw
    Words(ctx, base, kVertexShader, cm::kVertexShader, 1, 0);
    Slot(ctx, base, kVertexShader + 1);
    Put(ctx, base, 0, PPC_LOAD_U32(U32(ctx.r31) + fo::kVertexShader));        // lwz r10,16564(r31); stw

    // Each channel's vertex block.
    for (ctx.r27 = 0; U32(ctx.r27) < st::kChannels; ctx.r27 = U32(ctx.r27 + 1)) {
        const uint32_t c = U32(ctx.r27);
        ctx.r25 = PPC_LOAD_U32(st::kCounts + 4 * c);                          // lwzx r25,r11,r24
        ctx.r3 = 0;                                                           // li r3,0
        if (U32(ctx.r25) != 0) {
            const uint32_t bytes = U32(ctx.r25) * fd::vertex::kGlyphBytes;    // mulli r4,r25,144
            Words(ctx, base, kChannelBytes, cm::kRawBytes, bytes, 0);
            ctx.r3 = cl::ReserveBytes(ctx, base, U32(ctx.r28), bytes, false, sites::kPassBytes);  // li r5,0; bl
        }
        PPC_STORE_U32(st::kCursors + 4 * c, U32(ctx.r3));                     // stwx r3,r11,r23
        PPC_STORE_U32(st::kStarts + 4 * c, U32(ctx.r3));                      // stwx r3,r11,r22
    }

    // The vertices.
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    if (U32(ctx.r29) == 0)                                                    // cmpwi cr6,r29,0; bne cr6
        Call(ctx, base, &sub_82109AA8, sites::kPassBuild);                    // bl Font::BuildVertices
    else
        Call(ctx, base, &sub_82109D80, sites::kPassBuild + 8);                // bl Font::BuildVerticesSecondPass

    // One draw per channel with glyphs left.
    for (ctx.r27 = 0; U32(ctx.r27) < st::kChannels; ctx.r27 = U32(ctx.r27 + 1)) {
        const uint32_t c = U32(ctx.r27);
        ctx.r25 = PPC_LOAD_U32(st::kCounts + 4 * c);                          // lwzx r25,r11,r24
        if (U32(ctx.r25) == 0) continue;
        Words(ctx, base, kChannelDraw, cm::kPixelShader, 1, 0);
        Slot(ctx, base, kChannelDraw + 1);
        Put(ctx, base, 0, PPC_LOAD_U32(U32(ctx.r31) + fo::kPixelShaders + 4 * c));  // lwzx r10; stw
        Words(ctx, base, kChannelDraw + 2, cm::kDraw, 1, 0);
        Slot(ctx, base, kChannelDraw + 3);
        Put(ctx, base, 0, cm::kTriangleList);                                 // li r10,4; stw r10,0(r11)
        PPC_STORE_U16(U32(ctx.r11) + 4, static_cast<uint16_t>(U32(ctx.r25) * fd::vertex::kPerGlyph));  // mulli; sth
        PPC_STORE_U16(U32(ctx.r11) + 6, static_cast<uint16_t>(fd::vertex::kBytes));  // li r10,24; sth
        Put(ctx, base, 8, PPC_LOAD_U32(st::kStarts + 4 * c));                 // lwzx r10,r11,r22; stw
    }

    // The closing block, the chunk closed.
    Words(ctx, base, kRestore, cm::kRenderStates, 1, 0);
    Words(ctx, base, kRestore + 1, cm::kRestore[0], cm::kRestore[1]);
    Words(ctx, base, kClose, cm::kClose, 0, 0);
    ctx.r3 = U32(ctx.r28);                                                    // mr r3,r28
    Call(ctx, base, &sub_8258CA50, sites::kPassClose);                        // bl CommandList::CloseChunk

    // The head slot to the renderer.
    ctx.r4 = LoadWord(ctx, base, st::kHead);                                  // lis r11,-32148; lwz r4,23548(r11)
    if (U32(ctx.r4) != 0) {
        ctx.f1 = LoadK(ctx, base, U32(ctx.r29) == 0 ? fd::data::kZero : fd::data::kSecondDepth);  // lfs f1
        ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(S32(PPC_LOAD_U32(U32(ctx.r26) + sy::kLayer))) + 1);  // lwz; addi
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fo::kRenderer);                  // lwz r3,8(r31)
        guest_frames::CallSlot(ctx, base, fd::kRendererSlot, sites::kPassHandOver);  // lwz; lwz r11,16(r11); bctrl
    }
    ctx.r11 = Lis(st::kHead);                                                 // lis r11,-32148
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(Join(ctx.r11, Low(st::kHead)), U32(ctx.r10));               // stw r10,23548(r11)
    Leave(ctx, base);
}
