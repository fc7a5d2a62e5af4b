// Translated function: the screen object's draw. A running object records
// one chunk into the game component's command list (the viewport of its
// camera pass, the resolve of its rectangle into its texture, the states,
// shaders, declaration and texture to draw it back, the ring mesh while the
// ring phase lasts, the fan mesh once the fan step runs, the closing states)
// and hands it to the layer renderer under its layer; on the way it advances
// the ring wave and the fan's stretch, sets post effects A and B and goes
// back to idle when the fan counter has run down.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "chunk_close_inline.h"
#include "command_list/checked_slots.h"
#include "command_list/kept_vertices.h"
#include "command_list/list_record.h"
#include "command_list/reports.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/screen_object_draw.h"
#include "records/screen_objects.h"
#include "screen_object_steps.h"
#include "title_word_loads.h"

namespace so = screen_objects;
namespace o = screen_objects::object;
namespace sd = screen_objects::draw;
namespace dw = screen_objects::draw::words;
namespace ch = screen_objects::draw::chunk;
namespace rb = screen_objects::draw::resolve;
namespace mesh = screen_objects::draw::mesh;
namespace frames = screen_objects::draw::frames;
namespace sites = screen_objects::draw::sites;
namespace cl = command_list;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;
using title_word_loads::LoadWordThrough;

namespace {

static_assert(sd::fn::kOpenChunk == 0x8258C9D0u && sd::fn::kShaderFirst == 0x825896D8u &&
              sd::fn::kShaderSecond == 0x82589700u);
static_assert(sd::fn::kUpdateRings == 0x82130618u && sd::fn::kJitterFan == 0x8212F538u);
static_assert(so::fn::kBlendEffectsIn == 0x8212F600u && so::fn::kBlendEffects == 0x8212F778u);
static_assert(Built(dw::kGameComponent) == dw::kGameComponent && Built(so::words::kCameraPasses) == so::words::kCameraPasses);

// r31 the object, r30 the list, r29 the chunk's first slot, r28 the camera
// pass, r27 1 while the chunk is recorded, r26 1 when this draw opened it,
// r25 a shader, r24 the fan counter n, r23 the fan mode, r22 and r21 the ring
// and fan draw items; f31 the amount.
inline constexpr unsigned kSaved = 11;
inline constexpr unsigned kSavedFloats = 1;
static_assert(frames::kConvert + 8 + 8 + 8 * (kSaved + kSavedFloats) <= frames::kDraw);

// The fan's modes.
inline constexpr uint32_t kRampIn = 0, kRampOut = 1, kFull = 2;

std::atomic<uint32_t> g_other_open{0};
std::atomic<uint32_t> g_no_effect_a{0};

// r3 := the game component's graphics object's slot `slot` (1 the list, 2
// the layer renderer).
void Fetch(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t graphics_site, uint32_t fetch_site) {
    ctx.r3 = LoadWord(ctx, base, dw::kGameComponent);                          // lis r11,-32148; lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, sd::slots::kGraphics, graphics_site);    // lwz; lwz 32(r11); bctrl
    guest_frames::CallSlot(ctx, base, slot, fetch_site);                       // lwz; lwz 4*slot(r11); bctrl
}

// qel-fix: the title writes every slot through whatever the list answers
// and submits the chunk whatever happened, so a full list had its commands
// written from guest address 0 and a broken chunk handed to the layer
// renderer. Each slot is taken through the checked request; after the first
// refusal nothing more is asked or written, the chunk is closed when this
// draw opened it, and nothing is submitted. The animation steps still run.
//
// Slot s (1 to 37, the resolve block 38) of the list fetched anew into r30,
// its address in r11; false once a slot was refused (r27 0).
bool Take(PPCContext& ctx, uint8_t* base, uint32_t s) {
    if (U32(ctx.r27) == 0) return false;
    Fetch(ctx, base, sd::slots::kList, sites::SlotCall(s, 0), sites::SlotCall(s, 1));
    ctx.r30 = U32(ctx.r3);                                                     // mr r30,r3
    ctx.r11 = cl::ReserveSlots(ctx, base, U32(ctx.r30), 1, sites::SlotCall(s, 2));  // li r4,1; bl; mr r11,r3
    if (U32(ctx.r11) == 0) ctx.r27 = 0;                                        // li r27,0
    return U32(ctx.r27) != 0;
}
// Word `at` of the slot in r11.
void Put(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) {
    ctx.r10 = value;                                                           // li r10,value (or lwz)
    PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                            // stw r10,at(r11)
}
// A command's first slot {id, count, w2} (w3 is never written).
void Command(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t id, uint32_t count, uint32_t w2 = 0) {
    if (!Take(ctx, base, s)) return;
    Put(ctx, base, 0, id);
    Put(ctx, base, 4, count);
    Put(ctx, base, 8, w2);
}
// An item slot {a, b}.
void Item(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t a, uint32_t b) {
    if (!Take(ctx, base, s)) return;
    Put(ctx, base, 0, a);
    Put(ctx, base, 4, b);
}
// An item slot {a, b, c}.
void Item(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t a, uint32_t b, uint32_t c) {
    if (!Take(ctx, base, s)) return;
    Put(ctx, base, 0, a);
    Put(ctx, base, 4, b);
    Put(ctx, base, 8, c);
}
// The inline draw {19, 1, 0} and its item {type, u16 count, u16 20, the
// vertices' address} in slots s and s + 1; the item's address into `item`.
void InlineDraw(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t type, uint32_t count, uint32_t vertices,
                uint64_t& item) {
    Command(ctx, base, s, ch::kInlineDraw, 1);
    if (!Take(ctx, base, s + 1)) return;
    item = U32(ctx.r11);                                                       // mr rI,r11
    Put(ctx, base, 0, type);
    ctx.r10 = count;                                                           // lwz r10,count(r31)
    PPC_STORE_U16(U32(ctx.r11) + 4, static_cast<uint16_t>(ctx.r10));           // sth r10,4(r11)
    ctx.r10 = mesh::kStride;                                                   // li r10,20
    PPC_STORE_U16(U32(ctx.r11) + 6, static_cast<uint16_t>(ctx.r10));           // sth r10,6(r11)
    Put(ctx, base, 8, vertices);                                               // addi r10,r31,vertices; stw
}

// The list fetched and its chunk opened (r26 1 when this draw opened it).
// qel-fix: the title opens without looking; with another list's chunk open
// the open changes nothing, the next open rewinds this list over what the
// title then records, and the layer renderer still received its first slot.
// Such a draw records and submits nothing (one rate-limited line). With this
// list's own chunk open the draw records into it and closes it, as the
// title's does.
void OpenChunk(PPCContext& ctx, uint8_t* base) {
    Fetch(ctx, base, sd::slots::kList, sites::kOpenGraphics, sites::kOpenList);
    ctx.r30 = U32(ctx.r3);                                                     // mr r30,r3
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + cl::kOpenFlag);                       // lbz r11,52(r30)
    ctx.r26 = U32(ctx.r11) == 0 ? 1 : 0;
    if (U32(ctx.r26) != 0) {
        ctx.r10 = LoadWord(ctx, base, cl::kOpenChunkCount);                    // lis r11,-32105; lwz r10,-17112(r11)
        if (U32(ctx.r10) != 0) {
            if (cl::AdmitReport(g_other_open, "screen object draws with another chunk open")) {
                base::Log(base::LogLevel::kWarning,
                          "ScreenObject::Draw: another command list's chunk is open ({} open) while command list "
                          "0x{:08X} records the screen object at 0x{:08X}; nothing is recorded",
                          U32(ctx.r10), U32(ctx.r30), U32(ctx.r31));
            }
            ctx.r27 = 0;                                                       // li r27,0
            ctx.r26 = 0;
            return;
        }
    }
    ctx.r27 = 1;                                                               // li r27,1
    ctx.r3 = U32(ctx.r30);                                                     // mr r3,r30
    Call(ctx, base, &sub_8258C9D0, sites::kOpen);                              // bl CommandList::OpenChunk
}

// A shader command {id, 1, 0} in slot s and its item in s + 1: the
// shader ShaderTables::First or ::Second answers for index 8.
void Shader(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t id, PPCFunc* table, uint32_t site) {
    Command(ctx, base, s, id, 1);
    if (U32(ctx.r27) == 0) return;
    ctx.r3 = ch::kShaderIndex;                                                 // li r3,8
    Call(ctx, base, table, site);                                              // bl ShaderTables::First (Second)
    ctx.r25 = U32(ctx.r3);                                                     // mr r25,r3
    if (Take(ctx, base, s + 1)) Put(ctx, base, 0, U32(ctx.r25));               // the shader
}

// S1 to S27 and the resolve block.
void OpeningSlots(PPCContext& ctx, uint8_t* base) {
    const uint32_t convert = U32(ctx.r1) + frames::kConvert;
    ctx.r29 = 0;                                                               // li r29,0
    if (Take(ctx, base, 1)) {                                                  // S1: the chunk's first slot
        ctx.r29 = U32(ctx.r11);                                                // mr r29,r3
        ctx.r10 = ch::kHeadKind;                                               // li r10,5
        PPC_STORE_U16(U32(ctx.r29) + ch::kHeadKindAt, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r29)
        ctx.r10 = 0;                                                           // li r10,0
        PPC_STORE_U32(U32(ctx.r29) + ch::kHeadLinkAt, U32(ctx.r10));           // stw r10,4(r29)
    }
    Command(ctx, base, 2, ch::kViewport, 1);
    if (Take(ctx, base, 3)) {                                                  // S3: the pass's view, depth ZERO to ONE
        const uint32_t view[4] = {dw::kViewLeft, dw::kViewTop, dw::kViewWidth, dw::kViewHeight};
        for (uint32_t k = 0; k < 4; ++k) {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r28) + view[k]);                    // lwz r10,496+4k(r28)
            PPC_STORE_U16(U32(ctx.r11) + 2 * k, static_cast<uint16_t>(ctx.r10));  // sth r10,2k(r11)
        }
        Put(ctx, base, 8, LoadWordThrough(ctx, base, ctx.r9, so::kZeroWord));  // lis r9; lwz r10,ZERO(r9); stw r10,8(r11)
        Put(ctx, base, 12, LoadWordThrough(ctx, base, ctx.r9, so::kOneWord));  // lis r9; lwz r10,ONE(r9); stw r10,12(r11)
    }
    Command(ctx, base, 4, ch::kResolve, 1);
    if (U32(ctx.r27) != 0) {                                                   // R: the resolve block, no header
        Fetch(ctx, base, sd::slots::kList, sites::SlotCall(sites::kResolveSlot, 0),
              sites::SlotCall(sites::kResolveSlot, 1));
        ctx.r30 = U32(ctx.r3);                                                 // mr r30,r3
        ctx.r11 = cl::ReserveResolve(ctx, base, U32(ctx.r30), false, sites::SlotCall(sites::kResolveSlot, 2));
        if (U32(ctx.r11) == 0) ctx.r27 = 0;                                    // li r27,0
    }
    if (U32(ctx.r27) != 0) {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + o::kLeft);                        // lwz r9,16(r31)
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + o::kTop);                         // lwz r8,20(r31)
        const bool off_origin = U32(ctx.r9) != 0 || U32(ctx.r8) != 0;          // cmpwi; bne; cmpwi; beq
        Put(ctx, base, rb::kSource, off_origin ? rb::kAreaSource : rb::kWholeSource);
        Put(ctx, base, rb::kWord4, 0);
        Put(ctx, base, rb::kLeft, U32(ctx.r9));
        Put(ctx, base, rb::kTop, U32(ctx.r8));
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + o::kWidth);                      // lwz r10,8(r31)
        Put(ctx, base, rb::kRight, U32(ctx.r9 + ctx.r10));                     // add r10,r9,r10; stw
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + o::kHeight);                     // lwz r10,12(r31)
        Put(ctx, base, rb::kBottom, U32(ctx.r8 + ctx.r10));                    // add r10,r8,r10; stw
        Put(ctx, base, rb::kTexture, PPC_LOAD_U32(U32(ctx.r31) + o::kTexture));  // lwz r10,4(r31); stw
        Put(ctx, base, rb::kWord36, 0);
        Put(ctx, base, rb::kWord40, 0);
        ctx.r10 = 0;                                                           // li r10,0
        for (uint32_t k = 0; k < 3; ++k)
            PPC_STORE_U8(U32(ctx.r11) + rb::kColour + k, static_cast<uint8_t>(ctx.r10));  // stb r10,44+k(r11)
        ctx.r10 = rb::kColourLast;                                             // li r10,255
        PPC_STORE_U8(U32(ctx.r11) + rb::kColour + 3, static_cast<uint8_t>(ctx.r10));     // stb r10,47(r11)
        Put(ctx, base, rb::kDepth, LoadWordThrough(ctx, base, ctx.r9, so::kZeroWord));  // lis r9; lwz r10,ZERO(r9); stw r10,48(r11)
        Put(ctx, base, rb::kWord52, 0);
        Put(ctx, base, rb::kFormat, rb::kFormatValue);                         // lis r10,6184; ori r10,r10,390
        Put(ctx, base, rb::kWord60, 0);
        Put(ctx, base, rb::kWord64, rb::kWord64Value);                         // lis r10,6690; ori r10,r10,407
    }
    Command(ctx, base, 5, ch::kRenderStates, 4);
    for (uint32_t k = 0; k < 4; ++k) Item(ctx, base, 6 + k, ch::kStates[k].state, ch::kStates[k].open);
    Command(ctx, base, 10, ch::kBlendControl, 1);
    Item(ctx, base, 11, 0, ch::kBlendValue);
    Command(ctx, base, 12, ch::kShaderConstants, 1, ch::kConstantsWord);
    if (Take(ctx, base, 13)) {                                                 // S13: the view's left and top
        ctx.f0 = WordToSingleThrough(base, convert, PPC_LOAD_U32(U32(ctx.r28) + dw::kViewLeft));  // lwz; extsw; std; lfd; fcfid; frsp
        Stfs(base, U32(ctx.r11) + 0, ctx.f0);                                  // stfs f0,0(r11)
        ctx.f0 = WordToSingleThrough(base, convert, PPC_LOAD_U32(U32(ctx.r28) + dw::kViewTop));
        Stfs(base, U32(ctx.r11) + 4, ctx.f0);                                  // stfs f0,4(r11)
        Put(ctx, base, 8, LoadWordThrough(ctx, base, ctx.r9, so::kZeroWord));  // lis r9; lwz r10,ZERO(r9); stw r10,8(r11)
        Put(ctx, base, 12, LoadWordThrough(ctx, base, ctx.r9, so::kZeroWord)); // stw r10,12(r11)
    }
    Shader(ctx, base, 14, ch::kVertexShader, &sub_825896D8, sites::kShaderFirstCall);   // S14, S15
    Shader(ctx, base, 16, ch::kPixelShader, &sub_82589700, sites::kShaderSecondCall);   // S16, S17
    Command(ctx, base, 18, ch::kDeviceWord, 1);
    if (Take(ctx, base, 19)) Put(ctx, base, 0, PPC_LOAD_U32(U32(ctx.r31) + o::kDeclaration));  // S19
    Command(ctx, base, 20, ch::kTexture, 1);
    if (U32(ctx.r27) != 0) ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + o::kTexture);  // lwz r9,4(r31)
    Item(ctx, base, 21, 0, U32(ctx.r9));
    Command(ctx, base, 22, ch::kSamplerStates, 5);
    for (uint32_t k = 0; k < 5; ++k)
        Item(ctx, base, 23 + k, 0, ch::kSamplerStatePairs[k][0], ch::kSamplerStatePairs[k][1]);
}

// The fan step's effects: A's slots 2, 10 and 11 with its targets, then B's
// slot 4 with its three when B is there.
void SetTargets(PPCContext& ctx, uint8_t* base) {
    namespace slots = sd::slots;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                         // lwz r3,88(r31)
    // qel-fix: the title calls A's slots without looking at the word, so a
    // draw without effect A (only the race's draw stores it) called through
    // the table at guest 0. A's three calls are left out, with a line; B is
    // tested as the title tests it.
    if (U32(ctx.r3) == 0) {
        if (cl::AdmitReport(g_no_effect_a, "screen object draws without effect A")) {
            base::Log(base::LogLevel::kError,
                      "ScreenObject::Draw: the screen object at 0x{:08X} has no effect A in its fan step; its "
                      "targets are not set", U32(ctx.r31));
        }
    } else {
        const uint32_t set[3] = {slots::kSetA1, slots::kSetA2, slots::kSetA3};
        const uint32_t at[3] = {sites::kSetA1, sites::kSetA2, sites::kSetA3};
        for (uint32_t k = 0; k < 3; ++k) {
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                 // lwz r3,88(r31)
            ctx.f1 = Lfs(base, U32(ctx.r31) + o::kTargetA + 4 * k);            // lfs f1,40+4k(r31)
            guest_frames::CallSlot(ctx, base, set[k], at[k]);                  // slot 2, 10, 11
        }
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectB);                         // lwz r3,92(r31)
    if (U32(ctx.r3) != 0) {                                                    // cmplwi r3,0; beq
        ctx.f1 = Lfs(base, U32(ctx.r31) + o::kTargetB + 0);                    // lfs f1,64(r31)
        ctx.f2 = Lfs(base, U32(ctx.r31) + o::kTargetB + 4);                    // lfs f2,68(r31)
        ctx.f3 = Lfs(base, U32(ctx.r31) + o::kTargetB + 8);                    // lfs f3,72(r31)
        guest_frames::CallSlot(ctx, base, slots::kSetB, sites::kSetB);         // slot 4
    }
}

// Whether the object moves this draw: its speed updated and not hidden.
bool Animated(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + o::kSpeedUpdated);                    // lbz r11,27(r31)
    if (U32(ctx.r11) == 0) return false;                                       // cmplwi r11,0; beq
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + o::kHidden);                          // lbz r11,25(r31)
    return U32(ctx.r11) == 0;                                                  // cmplwi r11,0; bne
}

// The fan step: the targets, the amount by the mode, the stretch and the
// counter, the fan mesh, the blend of a released object, the reset at n = 0.
void FanStep(PPCContext& ctx, uint8_t* base) {
    SetTargets(ctx, base);
    const uint32_t convert = U32(ctx.r1) + frames::kConvert;
    ctx.f13 = Lfs(base, U32(ctx.r31) + o::kRampIn);                            // lfs f13,76116(r31): a
    ctx.f12 = Lfs(base, U32(ctx.r31) + o::kRampOut);                           // lfs f12,76120(r31): b
    ctx.r24 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanCounter);                     // lwz r24,76112(r31): n
    ctx.f11 = Lfs(base, U32(ctx.r31) + o::kSpeed);                             // lfs f11,76(r31)
    ctx.f10 = LoadK(ctx, base, dw::kDrawsPerUnit);                             // lfs f10,N0
    ctx.f9 = UnsignedWordToSingleThrough(base, convert, ctx.r24);              // clrldi; std; lfd; fcfid; frsp: float(n)
    ctx.f8 = Fmuls(ctx.f13, ctx.f10);                                          // fmuls f8,f13,f10: a N0
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + o::kReleased);                        // lbz r11,26(r31)
    Fcmpu(ctx.cr6, ctx.f9, ctx.f8);                                            // fcmpu cr6,f9,f8
    if (ctx.cr6.lt && U32(ctx.r11) == 0) {                                     // bge cr6; cmplwi r11,0; bne
        ctx.r23 = kRampIn;
        ctx.f0 = Fdivs(ctx.f9, ctx.f8);                                        // fdivs f0,f9,f8
        ctx.f0 = Fadds(ctx.f0, LoadK(ctx, base, so::kOneWord));                // lfs f7,ONE; fadds f0,f0,f7
        ctx.f0 = Fmuls(ctx.f0, ctx.f11);                                       // fmuls f0,f0,f11
        ctx.f31 = Fmuls(ctx.f0, LoadK(ctx, base, so::kCentreWord));            // lfs f7,K; fmuls f31,f0,f7
    } else if (U32(ctx.r11) != 0) {                                            // cmplwi r11,0; beq
        ctx.r23 = kRampOut;
        ctx.f0 = Fmuls(ctx.f10, ctx.f12);                                      // fmuls f0,f10,f12: N0 b
        ctx.f0 = Fdivs(ctx.f9, ctx.f0);                                        // fdivs f0,f9,f0
        ctx.f31 = Fmuls(ctx.f11, ctx.f0);                                      // fmuls f31,f11,f0
    } else {
        ctx.r23 = kFull;
        ctx.f31 = ctx.f11;                                                     // fmr f31,f11
    }
    if (Animated(ctx, base)) {
        ctx.f1 = ctx.f31;                                                      // fmr f1,f31
        ctx.r3 = ctx.r31;                                                      // mr r3,r31
        Call(ctx, base, &sub_8212F538, sites::kJitterFanCall);                 // bl ScreenObject::JitterFan
        if (U32(ctx.r23) == kRampIn) {
            ctx.r24 = U32(ctx.r24 + 1);                                        // addi r24,r24,1
            PPC_STORE_U32(U32(ctx.r31) + o::kFanCounter, U32(ctx.r24));        // stw r24,76112(r31)
        } else if (U32(ctx.r23) == kRampOut && U32(ctx.r24) != 0) {
            ctx.r24 = U32(ctx.r24 - 1);                                        // addi r24,r24,-1
            PPC_STORE_U32(U32(ctx.r31) + o::kFanCounter, U32(ctx.r24));        // stw r24,76112(r31)
        }
    }
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanCount);                        // lwz r9,60096(r31)
    if (U32(ctx.r9) != 0) InlineDraw(ctx, base, 30, mesh::kFanList, U32(ctx.r9), U32(ctx.r31 + o::kFan), ctx.r21);
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + o::kReleased);                        // lbz r11,26(r31)
    if (U32(ctx.r11) != 0) {                                                   // cmplwi r11,0; beq
        ctx.f1 = ctx.f31;                                                      // fmr f1,f31
        ctx.r3 = ctx.r31;                                                      // mr r3,r31
        Call(ctx, base, &sub_8212F778, sites::kBlendEffectsCall);              // bl ScreenObject::BlendEffects
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanCounter);                     // lwz r11,76112(r31)
    if (U32(ctx.r11) != 0) return;                                             // cmplwi r11,0; bne
    ctx.r10 = LoadWord(ctx, base, so::kZeroWord);                              // lwz r10,ZERO
    ctx.r9 = 0;                                                                // li r9,0
    PPC_STORE_U32(U32(ctx.r31) + o::kRingFraction, U32(ctx.r10));              // stw r10,127996(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kRunning, static_cast<uint8_t>(ctx.r9));    // stb r9,24(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kRingPhaseOver, static_cast<uint8_t>(ctx.r9));  // stb r9,76108(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kFanCounter, U32(ctx.r9));                 // stw r9,76112(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kReleased, static_cast<uint8_t>(ctx.r9));   // stb r9,26(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kRingPhase, U32(ctx.r10));                 // stw r10,127980(r31)
}

void Leave(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, frames::kDraw, kSaved, kSavedFloats); }

}  // namespace

// sub_82130978 ScreenObject::Draw(r3 this): nothing but the speed-updated
// mark cleared for an idle object; otherwise one chunk (38 slots, 2 more for
// the rings and 2 for the fan) recorded and submitted, the ring step while
// the ring phase lasts, the blend-in, the fan step once q passes HI or the
// ring phase is over.
PPC_FUNC_IMPL(__imp__sub_82130978) {
    guest_frames::Open(ctx, base, frames::kDraw, kSaved, kSavedFloats);
    ctx.r31 = ctx.r3;                                                          // mr r31,r3
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + o::kRunning);                         // lbz r11,24(r31)
    if (U32(ctx.r11) == 0) {                                                   // cmplwi r11,0; bne
        ctx.r10 = 0;                                                           // li r10,0
        PPC_STORE_U8(U32(ctx.r31) + o::kSpeedUpdated, static_cast<uint8_t>(ctx.r10));  // stb r10,27(r31)
        return Leave(ctx, base);
    }
    ctx.r28 = screen_object_steps::PassRecord(ctx, base);                      // the pass; mr r28,r11

    ctx.r22 = 0;                                                               // li r22,0
    ctx.r21 = 0;                                                               // li r21,0
    OpenChunk(ctx, base);
    const bool recorded = U32(ctx.r27) != 0;
    OpeningSlots(ctx, base);

    // The ring step, while the ring phase lasts.
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + o::kRingPhaseOver);                   // lbz r11,76108(r31)
    if (U32(ctx.r11) == 0) {
        if (Animated(ctx, base)) {
            ctx.r3 = ctx.r31;                                                  // mr r3,r31
            Call(ctx, base, &sub_82130618, sites::kUpdateRingsCall);           // bl ScreenObject::UpdateRings
            ctx.r11 = (U32(ctx.r3) & 0xFFu) == 0 ? 1 : 0;                      // clrlwi; cntlzw; rlwinm
            PPC_STORE_U8(U32(ctx.r31) + o::kRingPhaseOver, static_cast<uint8_t>(ctx.r11));  // stb r11,76108(r31)
        }
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + o::kRingCount);                   // lwz r9,127976(r31)
        if (U32(ctx.r9) != 0) InlineDraw(ctx, base, 28, mesh::kRingStrip, U32(ctx.r9), U32(ctx.r31 + o::kRings), ctx.r22);
    }

    ctx.r3 = ctx.r31;                                                          // mr r3,r31
    Call(ctx, base, &sub_8212F600, sites::kBlendEffectsInCall);                // bl ScreenObject::BlendEffectsIn

    // The fan step, once q passes HI or the ring phase is over.
    ctx.f0 = Lfs(base, U32(ctx.r31) + o::kRingFraction);                       // lfs f0,127996(r31)
    Fcmpu(ctx.cr6, ctx.f0, LoadK(ctx, base, dw::kFanStart));                   // lfs f13,HI; fcmpu cr6,f0,f13
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + o::kRingPhaseOver);                   // lbz r11,76108(r31)
    if (ctx.cr6.gt || U32(ctx.r11) != 0) FanStep(ctx, base);

    // The closing states and the end.
    Command(ctx, base, 32, ch::kRenderStates, 4);
    for (uint32_t k = 0; k < 4; ++k) Item(ctx, base, 33 + k, ch::kStates[k].state, ch::kStates[k].close);
    Command(ctx, base, 37, ch::kEnd, 0);

    if (U32(ctx.r27) != 0) {
        chunk_close_inline::CloseChunk(ctx, base, U32(ctx.r30));               // lbz; beq; lwz; stw; stw; stb; lwz; addi; stw
        // qel-fix: the two items name the object's own vertex arrays, which
        // the next draw rewrites on this thread while the render thread may
        // still replay this chunk (it replays the list handed over at the
        // last frame wait while this thread records the next pass). The
        // arrays are kept as they stand now, and the replay of the two items
        // copies what was kept; the recorded words stay the title's.
        for (const uint64_t item : {ctx.r22, ctx.r21}) {
            if (U32(item) == 0) continue;
            const uint32_t bytes = uint32_t{PPC_LOAD_U16(U32(item) + 4)} * PPC_LOAD_U16(U32(item) + 6);
            cl::KeepInlineVertices(base, U32(item), PPC_LOAD_U32(U32(item) + 8), bytes);
        }
        Fetch(ctx, base, sd::slots::kRenderer, sites::kRendererGraphics, sites::kRendererFetch);
        ctx.f1 = LoadK(ctx, base, so::kZeroWord);                              // lfs f1,ZERO
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + o::kLayer);                       // lwz r5,84(r31)
        ctx.r4 = U32(ctx.r29);                                                 // mr r4,r29
        guest_frames::CallSlot(ctx, base, sd::slots::kSubmit, sites::kSubmit);  // slot 4
    } else if (recorded && U32(ctx.r26) != 0) {
        chunk_close_inline::CloseChunk(ctx, base, U32(ctx.r30));               // the lost chunk closed, not submitted
    }
    ctx.r10 = 0;                                                               // li r10,0
    PPC_STORE_U8(U32(ctx.r31) + o::kSpeedUpdated, static_cast<uint8_t>(ctx.r10));  // stb r10,27(r31)
    Leave(ctx, base);
}
