// Translated functions: the overlays' render targets and the world-space
// sprite recorders. A single four-corner sprite, or a list of up to 500
// quads, is recorded into the overlays' command list as one chunk: the head,
// the texture, six render states chosen by the cull and blend selectors, two
// sampler states, the product of the record's matrix and the pass's (+144)
// as four constant slots, then per quad the user callback, four vertices and
// command 15 with its unwritten slot, then the end and the z-write restore;
// the chunk is closed and submitted to the overlays' draw queue with the
// layer and the negated product float at byte 56 as its depth.
//
// Return addresses the title's layout does not fix are chosen inside each
// recorder, one per call in the order of the calls
// (records/overlay_sprites.h).
#include <atomic>
#include <cstdint>
#include <utility>

#include "base/log.h"
#include "command_list/checked_slots.h"
#include "command_list/reports.h"
#include "guest/once_log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "title_word_loads.h"

namespace ws = overlay_sprites::world_sprites;
namespace wl = overlay_sprites::world_sprites::list;
namespace wv = overlay_sprites::world_sprites::vertex;
namespace wc = overlay_sprites::world_sprites::commands;
namespace sl = overlay_sprites::sprite_list;
namespace frames = overlay_sprites::world_sprites::frames;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

static_assert(ws::fn::kOpenChunk == 0x8258C9D0u && ws::fn::kCloseChunk == 0x8258CA50u);
static_assert(ws::fn::kMultiply == 0x8209BD50u);
static_assert(Built(ws::targets::kQueue) == ws::targets::kQueue && Built(ws::targets::kList) == ws::targets::kList);

// The command list's open flag (byte +52) and the count of open chunks.
inline constexpr uint32_t kOpenFlag = 52;
inline constexpr uint32_t kOpenChunkCount = 0x8296BD28u;
// The camera pass's view-projection matrix.
inline constexpr uint32_t kPassMatrix = 144;

std::atomic<uint32_t> g_other_open{0};
std::atomic<uint32_t> g_dropped{0};
::guest::OnceLabel g_cull_once{{0}, "WorldSprites: a cull selector of 3 or more, recorded as no culling"};

// One recording: the recorder whose sites the calls return to, its name
// for the lines, and whether every reservation so far was granted.
//
// qel-fix: the title writes every command through whatever the list
// answers, so a full list had the head, the commands, the product and the
// vertices written from guest 0 and head 0 handed to the draw queue. Every
// reservation here goes through the checked helpers; after the first
// refusal nothing more is asked or written, the chunk is closed when this
// call opened it, and nothing is submitted.
struct Recording {
    PPCContext& ctx;
    uint8_t* base;
    uint32_t recorder;
    const char* name;
    bool live = true;

    uint32_t Site(ws::Step step) const { return ws::Site(recorder, step); }

    // One slot of the list (r28) into r11; false once one was refused.
    bool Reserve(ws::Step step) {
        if (!live) return false;
        ctx.r11 = command_list::ReserveSlots(ctx, base, U32(ctx.r28), 1, Site(step));  // bl AllocateSlots; mr r11,r3
        live = U32(ctx.r11) != 0;
        return live;
    }
    // Word `at` of the slot in r11.
    void Put(uint32_t at, uint32_t value) {
        ctx.r10 = value;                                                        // li r10,value
        PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                         // stw r10,at(r11)
    }
    // {id, count, w2}: the first slot of a command (w3 is never written).
    void Command(ws::Step step, uint32_t id, uint32_t count, uint32_t w2 = 0) {
        if (!Reserve(step)) return;
        Put(0, id);
        Put(4, count);
        Put(8, w2);
    }
    // An item slot {a, b} or {a, b, c}.
    void Item(ws::Step step, uint32_t a, uint32_t b) {
        if (!Reserve(step)) return;
        Put(0, a);
        Put(4, b);
    }
    void Item(ws::Step step, uint32_t a, uint32_t b, uint32_t c) {
        if (!Reserve(step)) return;
        Put(0, a);
        Put(4, b);
        Put(8, c);
    }
};

// The list's chunk opened (r28 the list, r25 1 when this call opened it).
// qel-fix: the title opens without looking; with another list's chunk open
// the open does not rewind this list, and what the title records there is
// handed out again by the next open before the render thread replays it.
// Such a recording is dropped with a line. With this list's own chunk open
// the recording goes into it and closes it, as the title's does.
bool Open(Recording& r) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    ctx.r28 = LoadWord(ctx, base, ws::targets::kList);                           // lis r11,-32148; lwz r28,23904(r11)
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r28) + kOpenFlag);                             // lbz r11,52(r28)
    ctx.r25 = U32(ctx.r11) == 0 ? 1 : 0;                                         // cntlzw; rlwinm r25 (flag == 0)
    if (U32(ctx.r25) != 0) {
        ctx.r10 = LoadWord(ctx, base, kOpenChunkCount);                          // lis r11,-32106; lwz r10,-17112(r11)
        if (U32(ctx.r10) != 0) {
            if (command_list::AdmitReport(g_other_open, "world sprites recorded with another chunk open")) {
                base::Log(base::LogLevel::kWarning,
                          "{}: another command list's chunk is open ({} open) while command list 0x{:08X} records "
                          "the record at 0x{:08X}; nothing is recorded",
                          r.name, U32(ctx.r10), U32(ctx.r28), U32(ctx.r31));
            }
            return false;
        }
    }
    ctx.r3 = U32(ctx.r28);                                                       // mr r3,r28
    Call(ctx, base, &sub_8258C9D0, r.Site(ws::kOpen));                           // bl CommandList::OpenChunk
    return true;
}

// The head (r27), the texture, the render and sampler states and the
// constant product (r26) of the record in r31 (its matrix at +0) for the
// pass in r30; `texture`, `blend` and `cull` its fields' offsets.
void Begin(Recording& r, uint32_t texture, uint32_t blend, uint32_t cull) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    ctx.r27 = 0;                                                                 // li r27,0
    if (r.Reserve(ws::kHead)) {
        ctx.r27 = U32(ctx.r11);                                                  // mr r27,r3
        ctx.r10 = wc::kHeadKindValue;                                            // li r10,5
        PPC_STORE_U16(U32(ctx.r27) + wc::kHeadKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r27)
        ctx.r10 = 0;                                                             // li r10,0
        PPC_STORE_U32(U32(ctx.r27) + wc::kHeadLink, U32(ctx.r10));               // stw r10,4(r27)
    }

    // The texture on sampler 0.
    r.Command(ws::kTexture, wc::kTextures, 1);
    if (r.live) ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + texture);                   // lwz r9,texture(r31)
    r.Item(ws::kTextureItem, 0, U32(ctx.r9));                                    // stw r10,0(r11); stw r9,4(r11)

    // Six render states.
    r.Command(ws::kStates, wc::kRenderStates, wc::kStateCount);
    r.Item(ws::kState0, wc::kAlphaTest, 0);
    r.Item(ws::kState1, wc::kAlphaBlend, 1);
    r.Item(ws::kState2, wc::kZWrite, 0);
    if (r.live) {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + cull);                              // lwz r9,cull(r31)
        // qel-fix: selectors of 3 or more read past the title's three
        // cull values; they are recorded as no culling, with a line.
        if (U32(ctx.r9) < wc::kCullSelectors) {
            ctx.r9 = wc::kCullValues[U32(ctx.r9)];                               // cmplwi r9,2; bgt; lwzx r9,r10,r9
        } else {
            ::guest::LogOnceAs(g_cull_once.flag, "", g_cull_once.label);
            ctx.r9 = wc::kCullValues[0];                                         // li r9,0
        }
    }
    r.Item(ws::kState3, wc::kCullMode, U32(ctx.r9));
    if (r.live) {
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + blend);                             // lwz r8,blend(r31)
        const uint32_t row = U32(ctx.r8) < wc::kBlendSelectors ? U32(ctx.r8) : wc::kBlendAbove;  // cmplwi r8,4; bgt
        ctx.r8 = wc::kBlendFactors[row][0];                                      // li r8,source
        ctx.r7 = wc::kBlendFactors[row][1];                                      // li r7,destination
    }
    r.Item(ws::kState4, wc::kSourceBlend, U32(ctx.r8));
    r.Item(ws::kState5, wc::kDestinationBlend, U32(ctx.r7));

    // Sampler 0's filters.
    r.Command(ws::kSamplers, wc::kSamplerStates, wc::kSamplerCount);
    r.Item(ws::kSampler0, 0, wc::kMinFilter, wc::kLinear);
    r.Item(ws::kSampler1, 0, wc::kMagFilter, wc::kLinear);

    // The constants: the record's matrix times the pass's, into 64 bytes
    // taken without header.
    r.Command(ws::kConstants, wc::kConstants, wc::kConstantSlots, wc::kConstantFlags);  // lis r10,1; ori r10,r10,4
    ctx.r26 = 0;                                                                 // li r26,0
    if (!r.live) return;
    ctx.r26 = command_list::ReserveBytes(ctx, base, U32(ctx.r28), wc::kConstantBytes, false,
                                         r.Site(ws::kConstantBytes));           // li r5,0; li r4,64; bl; mr r26,r3
    r.live = U32(ctx.r26) != 0;
    if (!r.live) return;
    ctx.r5 = U32(ctx.r30 + kPassMatrix);                                         // addi r5,r30,144
    ctx.r4 = U32(ctx.r31);                                                       // mr r4,r31
    ctx.r3 = U32(ctx.r26);                                                       // mr r3,r26
    Call(ctx, base, &sub_8209BD50, r.Site(ws::kProduct));                        // bl Matrix::Multiply
}

// Colour word k of a corner (r31 + at): red, green, blue, alpha, each from
// its word's low byte.
uint32_t PackColour(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r10 = PPC_LOAD_U32(at + 0);                                              // lwz r10,0(rC)
    ctx.r9 = PPC_LOAD_U32(at + 4);                                               // lwz r9,4(rC)
    ctx.r8 = PPC_LOAD_U32(at + 8);                                               // lwz r8,8(rC)
    ctx.r7 = PPC_LOAD_U32(at + 12);                                              // lwz r7,12(rC)
    ctx.r6 = U32(ctx.r7) << 24;                                                  // rlwinm r6,r7,24,0,7
    ctx.r6 = (U32(ctx.r6) & 0xFF00FFFFu) | (U32(ctx.r10) << 16 & 0x00FF0000u);   // rlwimi r6,r10,16,8,15
    ctx.r6 = (U32(ctx.r6) & 0xFFFF00FFu) | (U32(ctx.r9) << 8 & 0x0000FF00u);     // rlwimi r6,r9,8,16,23
    ctx.r6 = (U32(ctx.r6) & 0xFFFFFF00u) | (U32(ctx.r8) & 0x000000FFu);          // rlwimi r6,r8,0,24,31
    return U32(ctx.r6);
}

// One quad: the user callback, {5, 4, 0} and the four vertices from the
// corners at `corners` and the colours at `colours` (16 bytes apart) with
// the words u0, u1, v0, v1, then {15, 1, 0} and its unwritten slot.
void Quad(Recording& r, uint32_t corners, uint32_t colours, const uint32_t (&uv)[4]) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    r.Command(ws::kCallback, wc::kCallback, 1);
    r.Item(ws::kCallbackItem, wc::kCallbackItem[0], wc::kCallbackItem[1], wc::kCallbackItem[2]);
    r.Command(ws::kVertexData, wc::kVertexData, wv::kPerQuad);
    if (!r.live) return;
    ctx.r11 = command_list::ReserveVertices(ctx, base, U32(ctx.r28), wv::kPerQuad, false,
                                            r.Site(ws::kVertices));             // li r5,0; li r4,4; bl; mr r11,r3
    r.live = U32(ctx.r11) != 0;
    if (!r.live) return;
    for (uint32_t k = 0; k < wv::kPerQuad; ++k) {
        const uint32_t v = U32(ctx.r11) + wv::kSize * k;
        const uint32_t corner = corners + 16 * k;
        ctx.r10 = PPC_LOAD_U32(corner + 0);                                      // lwz r10,0(rK)
        PPC_STORE_U32(v + wv::kX, U32(ctx.r10));                                 // stw r10,0(rV)
        ctx.r10 = PPC_LOAD_U32(corner + 4);                                      // lwz r10,4(rK)
        PPC_STORE_U32(v + wv::kY, U32(ctx.r10));                                 // stw r10,4(rV)
        ctx.r10 = PPC_LOAD_U32(corner + 8);                                      // lwz r10,8(rK)
        PPC_STORE_U32(v + wv::kZ, U32(ctx.r10));                                 // stw r10,8(rV)
        PPC_STORE_U32(v + wv::kColour, PackColour(ctx, base, colours + 16 * k));  // stw r6,12(rV)
        // (u0, v0), (u1, v0), (u0, v1), (u1, v1).
        PPC_STORE_U32(v + wv::kU, uv[k & 1]);                                    // stw rU,16(rV)
        PPC_STORE_U32(v + wv::kV, uv[2 + (k >> 1)]);                             // stw rW,20(rV)
    }
    r.Command(ws::kDraw, wc::kDraw, 1);
    r.Reserve(ws::kDrawSlot);                                                    // bl AllocateSlots (left unwritten)
}

// The end, the z-write restore, the chunk closed and, when every
// reservation was granted, submitted with the layer (r29) and the negated
// product float at byte 56.
void Finish(Recording& r) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    r.Command(ws::kEnd, wc::kEnd, 0);
    r.Command(ws::kRestore, wc::kRenderStates, 1);
    r.Item(ws::kRestoreItem, wc::kZWrite, 1);
    if (!r.live) {
        if (U32(ctx.r25) != 0) {
            ctx.r3 = U32(ctx.r28);                                               // mr r3,r28
            Call(ctx, base, &sub_8258CA50, r.Site(ws::kClose));                  // bl CommandList::CloseChunk
        }
        if (command_list::AdmitReport(g_dropped, "dropped world sprite chunks")) {
            base::Log(base::LogLevel::kWarning,
                      "{}: command list 0x{:08X} refused room for the record at 0x{:08X}; its chunk is not submitted",
                      r.name, U32(ctx.r28), U32(ctx.r31));
        }
        return;
    }
    ctx.r3 = U32(ctx.r28);                                                       // mr r3,r28
    Call(ctx, base, &sub_8258CA50, r.Site(ws::kClose));                          // bl CommandList::CloseChunk
    ctx.f0 = Lfs(base, U32(ctx.r26) + wc::kDepthElement);                        // lfs f0,56(r26)
    ctx.r3 = LoadWord(ctx, base, ws::targets::kQueue);                           // lis r11,-32148; lwz r3,23900(r11)
    ctx.r5 = U32(ctx.r29);                                                       // mr r5,r29
    ctx.r4 = U32(ctx.r27);                                                       // mr r4,r27
    ctx.f1 = Fneg(ctx.f0);                                                       // fneg f1,f0
    guest_frames::CallSlot(ctx, base, ws::fn::kQueueSubmitSlot, r.Site(ws::kSubmit));  // DrawQueue::Submit
}

// The texture coordinates (u0, u1, v0, v1) of a list quad by its cell and
// mirror: h the float at 0x82001BE4, ONE and ZERO the title's; mirror bit 0
// exchanges u0 and u1, bit 1 v0 and v1; a cell of 3 or more or a mirror of
// 4 or more the whole texture.
void CellCoordinates(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t mirror, uint32_t (&uv)[4]) {
    ctx.r10 = LoadWord(ctx, base, overlay_sprites::kZeroWord);                   // lwz r10,2612(r11)
    ctx.r9 = LoadWord(ctx, base, overlay_sprites::kOneWord);                     // lwz r9,2608(r11)
    ctx.r8 = LoadWord(ctx, base, ws::kCellEdge);                                 // lwz r8,7140(r11)
    const uint32_t zero = U32(ctx.r10), one = U32(ctx.r9), h = U32(ctx.r8);
    uint32_t u0 = zero, u1 = one, v0 = zero, v1 = one;
    if (cell < ws::kWholeCells && mirror < ws::kWholeMirrors) {                  // cmplwi; bge (both)
        u0 = cell == 1 ? h : zero;
        u1 = cell == 1 ? one : h;
        v0 = cell == 2 ? h : zero;
        v1 = cell == 2 ? one : h;
        if ((mirror & 1) != 0) std::swap(u0, u1);
        if ((mirror & 2) != 0) std::swap(v0, v1);
    }
    uv[0] = u0;
    uv[1] = u1;
    uv[2] = v0;
    uv[3] = v1;
}

}  // namespace

// sub_82128190 Overlays::SetRenderTargets(r3 queue, r4 list).
PPC_FUNC_IMPL(__imp__sub_82128190) {
    ctx.r11 = Lis(ws::targets::kQueue);                                          // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(ws::targets::kQueue)), U32(ctx.r3));         // stw r3,23900(r11)
    ctx.r10 = Lis(ws::targets::kList);                                           // lis r10,-32148
    PPC_STORE_U32(Join(ctx.r10, Low(ws::targets::kList)), U32(ctx.r4));          // stw r4,23904(r10)
}

// sub_821281A8 WorldSprites::RecordSingle(r3 sprite, r4 camera pass, r5
// layer). The sprite is read, never written.
PPC_FUNC_IMPL(__imp__sub_821281A8) {
    guest_frames::Open(ctx, base, frames::kSingle, frames::kSingleSaved);
    ctx.r31 = U32(ctx.r3);                                                       // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                       // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                       // mr r29,r5
    Recording r{ctx, base, ws::fn::kRecordSingle, "WorldSprites::RecordSingle"};
    if (Open(r)) {
        Begin(r, sl::kTexture, sl::kBlend, sl::kCull);
        uint32_t uv[4] = {};
        if (r.live) {
            uv[0] = PPC_LOAD_U32(U32(ctx.r31) + sl::kRect + 0);                  // lwz r24,208(r31) u0
            uv[1] = PPC_LOAD_U32(U32(ctx.r31) + sl::kRect + 8);                  // lwz r23,216(r31) u1
            uv[2] = PPC_LOAD_U32(U32(ctx.r31) + sl::kRect + 4);                  // lwz r22,212(r31) v0
            uv[3] = PPC_LOAD_U32(U32(ctx.r31) + sl::kRect + 12);                 // lwz r21,220(r31) v1
        }
        Quad(r, U32(ctx.r31) + sl::Corner(0), U32(ctx.r31) + sl::Colour(0), uv);
        Finish(r);
    }
    guest_frames::Close(ctx, base, frames::kSingle, frames::kSingleSaved);
}

// sub_82128750 WorldSprites::RecordList(r3 list, r4 camera pass, r5 layer):
// at most 500 quads. The list is read, never written.
PPC_FUNC_IMPL(__imp__sub_82128750) {
    guest_frames::Open(ctx, base, frames::kList, frames::kListSaved);
    ctx.r31 = U32(ctx.r3);                                                       // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                       // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                       // mr r29,r5
    ctx.r24 = PPC_LOAD_U32(U32(ctx.r31) + wl::kCount);                           // addis r11,r31,1; lwz r24,2544(r11)
    if (U32(ctx.r24) > wl::kMostQuads) ctx.r24 = wl::kMostQuads;                 // cmplwi r24,500; ble; li r24,500
    Recording r{ctx, base, ws::fn::kRecordList, "WorldSprites::RecordList"};
    if (Open(r)) {
        Begin(r, wl::kTexture, wl::kBlend, wl::kCull);
        for (ctx.r23 = 0; r.live && U32(ctx.r23) < U32(ctx.r24); ctx.r23 = U32(ctx.r23) + 1) {  // cmplw r23,r24
            ctx.r22 = U32(ctx.r23) << 6;                                         // rlwinm r22,r23,6,0,25
            const uint32_t quad = U32(ctx.r31 + ctx.r22);
            ctx.r10 = U32(ctx.r23) << 2;                                         // rlwinm r10,r23,2,0,29
            const uint32_t mirror = PPC_LOAD_U32(U32(ctx.r31 + ctx.r10) + wl::kMirrors);  // addis; lwz (mirror)
            const uint32_t cell = PPC_LOAD_U32(U32(ctx.r31 + ctx.r10) + wl::kCells);      // addis; lwz (cell)
            uint32_t uv[4];
            CellCoordinates(ctx, base, cell, mirror, uv);
            Quad(r, quad + wl::kCorners, quad + wl::kColours, uv);
        }
        Finish(r);
    }
    guest_frames::Close(ctx, base, frames::kList, frames::kListSaved);
}
