// Translated functions: the screen copy's constructor and deleting
// destructor, and the base effect's deleting destructor. Every constructor
// first builds the base (its table, the descriptor's 36 bytes copied to +4
// with memcpy, +40 = 1); the screen copy then holds the shared render
// texture 1 keyed by its size and origin.
#include <cstdint>

#include "guest_frames.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace sc = post_effects::screen_copy;
namespace frames = post_effects::frames;
namespace sites = post_effects::sites;

using namespace ppc_ops;
using pool_record_steps::StoreTable;

namespace {
static_assert(Built(fx::kBaseClassTable) == fx::kBaseClassTable);
static_assert(Built(pe::kClasses[4].table) == pe::kClasses[4].table);
static_assert(pe::fn::kMemcpy == 0x825A7410u && pe::fn::kFree == 0x825A9B58u);
static_assert(pe::fn::kRenderTexturesGet == 0x82133190u && pe::fn::kRenderTexturesRelease == 0x821332F0u);

constexpr uint32_t kScreenCopyTable = pe::kClasses[static_cast<uint32_t>(pe::DescriptorKind::kScreenCopy)].table;

// The table pointer is the record's word +0 (lis r11; addi r11; stw r11,0(r31)).
static_assert(fx::kTable == 0);

// When bit 0 of r30 is set: free(r31) returning to `site`.
void FreeIfAsked(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = U32(Rlwinm(ctx.r30, 0, 31, 31));                          // clrlwi. r11,r30,31
    if (U32(ctx.r11) == 0) return;                                      // beq
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    Call(ctx, base, &sub_825A9B58, site);                               // bl free
}
}  // namespace

// sub_82133B10 ScreenCopy::ScreenCopy(r3 object, r4 descriptor, r5 device,
// not read) -> r3 the object. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82133B10) {
    guest_frames::Open(ctx, base, frames::kScreenCopy, 1);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis r11,-32255; addi r11,r11,-30664; stw
    ctx.r5 = pe::descriptor::kSize;                                     // li r5,36
    ctx.r3 = U32(ctx.r31) + fx::kDescriptor;                            // addi r3,r31,4
    Call(ctx, base, &sub_825A7410, sites::kScreenCopyMemcpy);           // bl memcpy
    ctx.r11 = fx::kFirstRecordValue;                                    // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));       // stw r11,40(r31)
    StoreTable(ctx, base, kScreenCopyTable);                            // lis r11,-32255; addi r11,r11,-30648; stw
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kNoHistory, U32(ctx.r11));         // stw r11,44(r31)
    PPC_STORE_U32(U32(ctx.r31) + fx::kUpdated, U32(ctx.r11));           // stw r11,48(r31)
    PPC_STORE_U32(U32(ctx.r31) + fx::kOff, U32(ctx.r11));               // stw r11,52(r31)
    PPC_STORE_U32(U32(ctx.r31) + fx::kVerticesUsed, U32(ctx.r11));      // stw r11,8056(r31)
    PPC_STORE_U32(U32(ctx.r31) + fx::kBank, U32(ctx.r11));              // stw r11,8060(r31)
    PPC_STORE_U32(U32(ctx.r31) + sc::kFrameCopy, U32(ctx.r11));         // stw r11,8064(r31)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + fx::kY);                       // lwz r8,28(r31)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31) + fx::kX);                       // lwz r7,24(r31)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);                  // lwz r6,20(r31)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);                   // lwz r5,16(r31)
    ctx.r4 = Lis(sc::kFormat);                                          // lis r4,6688
    ctx.r4 = U32(ctx.r4) | (sc::kFormat & 0xFFFFu);                     // ori r4,r4,346
    ctx.r3 = sc::kRenderTexture;                                        // li r3,1
    Call(ctx, base, &sub_82133190, sites::kScreenCopyTexture);          // bl RenderTextures::Get
    PPC_STORE_U32(U32(ctx.r31) + sc::kFrameCopy, U32(ctx.r3));          // stw r3,8064(r31)
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, frames::kScreenCopy, 1);
}
static_assert((sc::kFormat & 0xFFFFu) < 0x8000u && U32(Lis(sc::kFormat)) == (sc::kFormat & 0xFFFF0000u));

// sub_82133BB0 ScreenCopy::~ScreenCopy(r3 object, r4 flags) -> r3 the
// object: its table back, the frame copy's texture released, the base's
// table, then the free when bit 0 of the flags is set. r31 object, r30 flags.
PPC_FUNC_IMPL(__imp__sub_82133BB0) {
    guest_frames::Open(ctx, base, frames::kScreenCopyDelete, 2);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    StoreTable(ctx, base, kScreenCopyTable);                            // lis; addi; stw r11,0(r31)
    ctx.r3 = U32(ctx.r31) + sc::kFrameCopy;                             // addi r3,r31,8064
    Call(ctx, base, &sub_821332F0, sites::kScreenCopyRelease);          // bl RenderTextures::Release
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis; addi; stw r11,0(r31)
    FreeIfAsked(ctx, base, sites::kScreenCopyFree);
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, frames::kScreenCopyDelete, 2);
}

// sub_82133C18 PostEffect::~PostEffect(r3 object, r4 flags) -> r3 the
// object: the base's table, then the free when bit 0 of the flags is set.
PPC_FUNC_IMPL(__imp__sub_82133C18) {
    guest_frames::Open(ctx, base, frames::kPostEffectDelete, 2);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis; addi; stw r11,0(r31)
    FreeIfAsked(ctx, base, sites::kPostEffectFree);
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, frames::kPostEffectDelete, 2);
}
