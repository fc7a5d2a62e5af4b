// Translated functions: the colour filter's constructor, its destructor and
// its deleting destructor. The constructor builds the base (its table, the
// descriptor's 36 bytes copied to +4 with memcpy, +40 = 1, the other base
// words 0), then its own table and settings, and last the shared frame copy
// (render texture 1, keyed by the effect's size and origin).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/post_effects.h).
#include <cstdint>

#include "effect_base_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace cf = post_effects::color_filter;

using namespace ppc_ops;
using effect_base_steps::BuildBase;
using effect_base_steps::ClearBaseWords;
using effect_base_steps::RequestFrameCopy;
using effect_base_steps::DestructThenFree;
using pool_record_steps::StoreTable;
using title_word_loads::LoadK;

namespace {
static_assert(pe::kClasses[static_cast<uint32_t>(pe::DescriptorKind::kColorFilter)].table == cf::kTable);
static_assert(pe::kClasses[static_cast<uint32_t>(pe::DescriptorKind::kColorFilter)].size == cf::kSize);
static_assert(pe::kClasses[static_cast<uint32_t>(pe::DescriptorKind::kColorFilter)].constructor == cf::fn::kConstruct);
static_assert(pe::kClasses[static_cast<uint32_t>(pe::DescriptorKind::kColorFilter)].deleting_destructor ==
              cf::fn::kDelete);
static_assert(pe::fn::kMemcpy == 0x825A7410u && pe::fn::kFree == 0x825A9B58u);
static_assert(pe::fn::kRenderTexturesGet == 0x82133190u && pe::fn::kRenderTexturesRelease == 0x821332F0u);

// A title float copied into a field: lis r11; lfs f0,lo(r11); stfs f0,field(r31).
void CopyK(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t field) {
    ctx.f0 = LoadK(ctx, base, word);
    Stfs(base, U32(ctx.r31) + field, ctx.f0);
}
}  // namespace

// sub_82135008 ColorFilter::ColorFilter(r3 object, r4 descriptor, r5 device,
// not read) -> r3 the object. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82135008) {
    guest_frames::Open(ctx, base, cf::frames::kConstruct, cf::frames::kConstructSaved);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    BuildBase(ctx, base, cf::sites::kConstructMemcpy);
    ctx.r11 = 0;                                                        // li r11,0
    ClearBaseWords(ctx, base);
    StoreTable(ctx, base, cf::kTable);                                  // lis r11,-32255; addi r11,r11,-30624; stw
    ctx.r10 = 0;                                                        // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + cf::kFrameCopy, U32(ctx.r10));         // stw r10,8064(r31)
    ctx.r9 = 1;                                                         // li r9,1
    PPC_STORE_U32(U32(ctx.r31) + cf::kBool0, U32(ctx.r9));              // stw r9,8068(r31)
    PPC_STORE_U32(U32(ctx.r31) + cf::kBool1, U32(ctx.r10));             // stw r10,8072(r31)
    CopyK(ctx, base, cf::kOneWord, cf::kColor0);                        // lfs f0,-30676(r11); stfs f0,8080(r31)
    CopyK(ctx, base, cf::kOneWord, cf::kColor0 + 4);                    // stfs f0,8084(r31)
    CopyK(ctx, base, cf::kOneWord, cf::kColor0 + 8);                    // stfs f0,8088(r31)
    CopyK(ctx, base, cf::kZeroWord, cf::kColor0W);                      // lfs f0,2612(r11); stfs f0,8092(r31)
    CopyK(ctx, base, cf::kZeroWord, cf::kColor1);                       // stfs f0,8096(r31)
    CopyK(ctx, base, cf::kOneWord, cf::kColor1 + 4);                    // stfs f0,8100(r31)
    CopyK(ctx, base, cf::kOneWord, cf::kColor1 + 8);                    // stfs f0,8104(r31)
    CopyK(ctx, base, cf::kOneWord, cf::kColor1W);                       // stfs f0,8108(r31)
    CopyK(ctx, base, cf::kZeroWord, cf::kFactor);                       // stfs f0,8112(r31)
    CopyK(ctx, base, cf::kZeroWord, cf::kFactorZ);                      // stfs f0,8116(r31)
    CopyK(ctx, base, cf::kZeroWord, cf::kFactorX);                      // stfs f0,8120(r31)
    RequestFrameCopy(ctx, base, cf::kRenderTexture, cf::kFormat, cf::kFrameCopy, cf::sites::kConstructTexture);
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, cf::frames::kConstruct, cf::frames::kConstructSaved);
}

// sub_821351A8 ColorFilter::~ColorFilter(r3 object): its table back, the
// frame copy's texture released, the base's table. r31 the object.
PPC_FUNC_IMPL(__imp__sub_821351A8) {
    guest_frames::Open(ctx, base, cf::frames::kDestruct, cf::frames::kDestructSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    StoreTable(ctx, base, cf::kTable);                                  // lis; addi; stw r11,0(r31)
    ctx.r3 = U32(ctx.r31) + cf::kFrameCopy;                             // addi r3,r31,8064
    Call(ctx, base, &sub_821332F0, cf::sites::kDestructRelease);        // bl RenderTextures::Release
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis; addi; stw r11,0(r31)
    guest_frames::Close(ctx, base, cf::frames::kDestruct, cf::frames::kDestructSaved);
}

// sub_82138570 ColorFilter::~ColorFilter (deleting)(r3 object, r4 flags) ->
// r3 the object: the destructor, then the free when bit 0 of the flags is
// set. r31 object, r30 flags.
PPC_FUNC_IMPL(__imp__sub_82138570) {
    guest_frames::Open(ctx, base, cf::frames::kDelete, cf::frames::kDeleteSaved);
    // bl ColorFilter::~ColorFilter; the free
    DestructThenFree(ctx, base, &sub_821351A8, cf::sites::kDeleteDestruct, cf::sites::kDeleteFree);
    guest_frames::Close(ctx, base, cf::frames::kDelete, cf::frames::kDeleteSaved);
}
