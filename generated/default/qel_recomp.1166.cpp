// Translated functions: the screen rectangle's recording into the overlays'
// command list (the room for all 24 slots checked first, the chunk opened
// in place unless this list's is open already, the texture, five render
// states chosen by the blend switch, two sampler states, command 13, the
// four vertices, command 15 with its unwritten slot and the end; the chunk
// closed in place and its first slot handed to the render-target object's
// fifth operation), and its front for a hidden rectangle.
//
// Return addresses the title's layout does not fix are chosen inside the
// recorder, one per call in the order of the calls
// (records/overlay_sprites.h).
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "chunk_close_inline.h"
#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "title_word_loads.h"

namespace os = overlay_sprites;
namespace ws = overlay_sprites::world_sprites;
namespace sr = overlay_sprites::screen_rect;
namespace cl = command_list;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(sr::fn::kRecord == 0x82128E70u && sr::fn::kDraw == 0x82129280u);
static_assert(Built(ws::targets::kList) == ws::targets::kList && Built(ws::targets::kQueue) == ws::targets::kQueue);

// The frame keeps r31 the rectangle, r30 the list, r29 the head and r28 the
// caller's r5; the integers go to floats through the doubleword at +80.
inline constexpr unsigned kSaved = 4;
inline constexpr uint32_t kConvertSlot = 80;
static_assert(kConvertSlot + 8 + 8 + 8 * kSaved <= sr::kFrame);

std::atomic<uint32_t> g_other_open{0};

// One slot of the list (r30) into r11.
void Slot(PPCContext& ctx, uint8_t* base, sr::step::Step step) {
    ctx.r11 = cl::ReserveSlots(ctx, base, U32(ctx.r30), 1, sr::Site(step));  // mr r3,r30; li r4,1; bl; mr r11,r3
}
// Words 0 to n - 1 of the slot in r11 (word 3 is never written).
void Put(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) {
    ctx.r10 = value;                                                           // li r10,value
    PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                            // stw r10,at(r11)
}
void Words(PPCContext& ctx, uint8_t* base, sr::step::Step step, uint32_t a, uint32_t b) {
    Slot(ctx, base, step);
    Put(ctx, base, 0, a);
    Put(ctx, base, 4, b);
}
void Words(PPCContext& ctx, uint8_t* base, sr::step::Step step, uint32_t a, uint32_t b, uint32_t c) {
    Words(ctx, base, step, a, b);
    Put(ctx, base, 8, c);
}

// Vertex k at r11 + 24k: (x, y, ONE's word, white, u, v).
void Vertex(PPCContext& ctx, uint8_t* base, uint32_t k, double x, double y, uint32_t u, uint32_t v) {
    const uint32_t at = U32(ctx.r11) + ws::vertex::kSize * k;
    Stfs(base, at + ws::vertex::kX, x);                                        // stfs fX,24k+0(r11)
    Stfs(base, at + ws::vertex::kY, y);                                        // stfs fY,24k+4(r11)
    PPC_STORE_U32(at + ws::vertex::kZ, U32(ctx.r9));                           // stw r9,24k+8(r11)
    PPC_STORE_U32(at + ws::vertex::kColour, U32(ctx.r8));                      // stw r8,24k+12(r11)
    PPC_STORE_U32(at + ws::vertex::kU, u);                                     // stw rU,24k+16(r11)
    PPC_STORE_U32(at + ws::vertex::kV, v);                                     // stw rV,24k+20(r11)
}

void Leave(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, sr::kFrame, kSaved); }

}  // namespace

// sub_82128E70 ScreenRect::Record(r3 rect, r4, r5): r4 is not read; r5 goes
// to the render-target object as it came.
PPC_FUNC_IMPL(__imp__sub_82128E70) {
    guest_frames::Open(ctx, base, sr::kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                     // mr r31,r3
    ctx.r28 = ctx.r5;                                                          // mr r28,r5
    ctx.r30 = LoadWord(ctx, base, ws::targets::kList);                         // lis r11,-32148; lwz r30,23904(r11)

    // Room for all 24 slots, or nothing at all.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + cl::kUsed);                          // lwz r11,12(r30)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + cl::kCapacity);                      // lwz r10,8(r30)
    ctx.r11 = U32(ctx.r11 + sr::kSlots);                                       // addi r11,r11,24
    if (U32(ctx.r11) >= U32(ctx.r10)) return Leave(ctx, base);                 // cmplw r11,r10; bge

    // The chunk, opened in place when no chunk is open.
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + cl::kOpenFlag);                       // lbz r11,52(r30)
    if (U32(ctx.r11) == 0) {
        ctx.r10 = LoadWord(ctx, base, cl::kOpenChunkCount);                    // lis r11,-32105; lwz r10,-17112(r11)
        if (U32(ctx.r10) != 0) {
            // qel-fix: the title records on while another list holds the
            // open chunk; the next open rewinds this list's write pointer
            // to its write base, so the chunk it submits is overwritten
            // before the render thread replays it. Nothing is recorded.
            if (base::AdmitReport(g_other_open, [] {
                    base::Log(base::LogLevel::kWarning, "ScreenRect::Record: further records with another chunk "
                                                        "open are not logged");
                })) {
                base::Log(base::LogLevel::kWarning,
                          "ScreenRect::Record: another command list's chunk is open ({} open) while command list "
                          "0x{:08X} records the rectangle at 0x{:08X}; nothing is recorded",
                          U32(ctx.r10), U32(ctx.r30), U32(ctx.r31));
            }
            return Leave(ctx, base);
        }
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + cl::kWriteBase);                  // lwz r9,32(r30)
        PPC_STORE_U32(U32(ctx.r30) + cl::kChunkStart, U32(ctx.r9));            // stw r9,36(r30)
        PPC_STORE_U32(U32(ctx.r30) + cl::kWritePointer, U32(ctx.r9));          // stw r9,44(r30)
        PPC_STORE_U32(U32(ctx.r30) + cl::kChunkOrigin, U32(ctx.r9));           // stw r9,48(r30)
        PPC_STORE_U32(U32(ctx.r30) + cl::kChunkEnd, U32(ctx.r9));              // stw r9,40(r30)
        ctx.r8 = 1;                                                            // li r8,1
        PPC_STORE_U8(U32(ctx.r30) + cl::kOpenFlag, static_cast<uint8_t>(ctx.r8));  // stb r8,52(r30)
        ctx.r11 = Lis(cl::kOpenChunkCount);                                    // lis r11,-32105
        PPC_STORE_U32(Join(ctx.r11, Low(cl::kOpenChunkCount)), U32(ctx.r8));   // stw r8,-17112(r11)
    }

    // The head, for the render-target object.
    Slot(ctx, base, sr::step::kHead);
    ctx.r29 = U32(ctx.r11);                                                    // mr r29,r3
    ctx.r10 = sr::kHeadKindValue;                                              // li r10,5
    PPC_STORE_U16(U32(ctx.r29) + sr::kHeadKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r29)
    ctx.r10 = 0;                                                               // li r10,0
    PPC_STORE_U32(U32(ctx.r29) + sr::kHeadLink, U32(ctx.r10));                 // stw r10,4(r29)

    // The texture on sampler 0.
    Words(ctx, base, sr::step::kTexture, ws::commands::kTextures, 1, 0);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + sr::kTexture);                        // lwz r9,112(r31)
    Words(ctx, base, sr::step::kTextureItem, 0, U32(ctx.r9));

    // Five render states, three by the blend switch.
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31) + sr::kBlend);                          // lwz r7,116(r31)
    const sr::BlendValues& blend = sr::kBlendValues[U32(ctx.r7) != 0 ? 1 : 0];  // cmpwi r7,0; beq
    Words(ctx, base, sr::step::kStates, ws::commands::kRenderStates, 5, 0);
    Words(ctx, base, sr::step::kState0, sr::kCullMode, sr::kCullNone);
    Words(ctx, base, sr::step::kState1, sr::kAlphaTest, 0);
    Words(ctx, base, sr::step::kState2, sr::kAlphaBlend, blend.alpha_blend);
    Words(ctx, base, sr::step::kState3, sr::kSourceBlend, blend.source);
    Words(ctx, base, sr::step::kState4, sr::kDestinationBlend, blend.destination);

    // Sampler 0's filters.
    Words(ctx, base, sr::step::kSamplers, ws::commands::kSamplerStates, 2, 0);
    Words(ctx, base, sr::step::kSampler0, 0, sr::kMinFilter, sr::kLinear);
    Words(ctx, base, sr::step::kSampler1, 0, sr::kMagFilter, sr::kLinear);

    Words(ctx, base, sr::step::kCallback, ws::commands::kCallback, 1, 0);
    Words(ctx, base, sr::step::kCallbackItem, sr::kCallbackItem[0], sr::kCallbackItem[1], sr::kCallbackItem[2]);

    // The four vertices: the edges as 32-bit sums, each converted to the
    // nearest single through the frame's doubleword.
    Words(ctx, base, sr::step::kVertexData, ws::commands::kVertexData, sr::kVertices, 0);
    ctx.r11 = cl::ReserveVertices(ctx, base, U32(ctx.r30), sr::kVertices, false, sr::Site(sr::step::kVertexBlock));
    const uint32_t convert = U32(ctx.r1 + kConvertSlot);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + sr::kLeft);                          // lwz r10,80(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + sr::kWidth);                          // lwz r9,88(r31)
    ctx.r9 = U32(ctx.r10 + ctx.r9);                                            // add r9,r10,r9: r
    ctx.f13 = WordToSingleThrough(base, convert, ctx.r10);                     // extsw; std; lfd; fcfid; frsp: l
    ctx.f12 = WordToSingleThrough(base, convert, ctx.r9);                      // r
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + sr::kTop);                           // lwz r10,84(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + sr::kHeight);                         // lwz r9,92(r31)
    ctx.r9 = U32(ctx.r10 + ctx.r9);                                            // add r9,r10,r9: b
    ctx.f11 = WordToSingleThrough(base, convert, ctx.r10);                     // t
    ctx.f10 = WordToSingleThrough(base, convert, ctx.r9);                      // b
    ctx.r9 = LoadWord(ctx, base, os::kOneWord);                                // lis r11,-32256; lwz r9,2608(r11)
    ctx.r11 = U32(ctx.r3);                                                     // mr r11,r3 (the vertices)
    ctx.r8 = sr::kWhite;                                                       // li r8,-1
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31) + sr::kULeft);                          // lwz r7,96(r31)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + sr::kVTop);                           // lwz r6,100(r31)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + sr::kURight);                         // lwz r5,104(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + sr::kVBottom);                        // lwz r4,108(r31)
    Vertex(ctx, base, 0, ctx.f13, ctx.f11, U32(ctx.r7), U32(ctx.r6));
    Vertex(ctx, base, 1, ctx.f12, ctx.f11, U32(ctx.r5), U32(ctx.r6));
    Vertex(ctx, base, 2, ctx.f13, ctx.f10, U32(ctx.r7), U32(ctx.r4));
    Vertex(ctx, base, 3, ctx.f12, ctx.f10, U32(ctx.r5), U32(ctx.r4));

    Words(ctx, base, sr::step::kDraw, ws::commands::kDraw, 1, 0);
    Slot(ctx, base, sr::step::kDrawSlot);                                            // bl AllocateSlots (left unwritten)
    Words(ctx, base, sr::step::kEnd, ws::commands::kEnd, 0, 0);

    chunk_close_inline::CloseChunk(ctx, base, U32(ctx.r30));                   // lbz; beq; lwz; stw; stw; stb; lwz; addi; stw

    // The chunk to the render-target object: (object, head, r5, ZERO).
    ctx.r3 = LoadWord(ctx, base, ws::targets::kQueue);                         // lis r11,-32148; lwz r3,23900(r11)
    ctx.f1 = LoadK(ctx, base, os::kZeroWord);                                  // lis r11,-32256; lfs f1,2612(r11)
    ctx.r5 = ctx.r28;                                                          // mr r5,r28
    ctx.r4 = U32(ctx.r29);                                                     // mr r4,r29
    guest_frames::CallSlot(ctx, base, sr::kSubmitSlot, sr::Site(sr::step::kSubmit));  // lwz r11,0(r3); lwz r11,16(r11); bctrl
    Leave(ctx, base);
}

// sub_82129280 ScreenRect::Draw(r3 rect, r4, r5): nothing while hidden;
// otherwise a branch on to ScreenRect::Record with the registers and the
// link register as they came.
PPC_FUNC_IMPL(__imp__sub_82129280) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + sr::kHidden);                         // lwz r11,64(r3)
    if (U32(ctx.r11) != 0) return;                                             // cmpwi r11,0; bnelr
    sub_82128E70(ctx, base);                                                   // b ScreenRect::Record
}
