// Translated functions: the screen copy's constructor and deleting
// destructor, and the base effect's deleting destructor. Every constructor
// first builds the base (its table, the descriptor's 36 bytes copied to +4
// with memcpy, +40 = 1); the screen copy then holds the shared render
// texture 1 keyed by its size and origin.
#include <cstdint>

#include "effect_base_steps.h"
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
using effect_base_steps::BuildBase;
using effect_base_steps::ClearBaseWords;
using effect_base_steps::RequestFrameCopy;
using pool_record_steps::FreeIfFlagged;
using pool_record_steps::StoreTable;

namespace {
static_assert(Built(fx::kBaseClassTable) == fx::kBaseClassTable);
static_assert(Built(pe::kClasses[4].table) == pe::kClasses[4].table);
static_assert(pe::fn::kMemcpy == 0x825A7410u && pe::fn::kFree == 0x825A9B58u);
static_assert(pe::fn::kRenderTexturesGet == 0x82133190u && pe::fn::kRenderTexturesRelease == 0x821332F0u);

constexpr uint32_t kScreenCopyTable = pe::kClasses[static_cast<uint32_t>(pe::DescriptorKind::kScreenCopy)].table;
}  // namespace

// sub_82133B10 ScreenCopy::ScreenCopy(r3 object, r4 descriptor, r5 device,
// not read) -> r3 the object. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82133B10) {
    guest_frames::Open(ctx, base, frames::kScreenCopy, 1);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    BuildBase(ctx, base, sites::kScreenCopyMemcpy);
    StoreTable(ctx, base, kScreenCopyTable);                            // lis r11,-32255; addi r11,r11,-30648; stw
    ctx.r11 = 0;                                                        // li r11,0
    ClearBaseWords(ctx, base);
    PPC_STORE_U32(U32(ctx.r31) + sc::kFrameCopy, U32(ctx.r11));         // stw r11,8064(r31)
    RequestFrameCopy(ctx, base, sc::kRenderTexture, sc::kFormat, sc::kFrameCopy, sites::kScreenCopyTexture);
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, frames::kScreenCopy, 1);
}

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
    FreeIfFlagged(ctx, base, sites::kScreenCopyFree);                   // clrlwi. r11,r30,31; beq; mr r3,r31; bl free; mr r3,r31
    guest_frames::Close(ctx, base, frames::kScreenCopyDelete, 2);
}

// sub_82133C18 PostEffect::~PostEffect(r3 object, r4 flags) -> r3 the
// object: the base's table, then the free when bit 0 of the flags is set.
PPC_FUNC_IMPL(__imp__sub_82133C18) {
    guest_frames::Open(ctx, base, frames::kPostEffectDelete, 2);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis; addi; stw r11,0(r31)
    FreeIfFlagged(ctx, base, sites::kPostEffectFree);                   // clrlwi. r11,r30,31; beq; mr r3,r31; bl free; mr r3,r31
    guest_frames::Close(ctx, base, frames::kPostEffectDelete, 2);
}
