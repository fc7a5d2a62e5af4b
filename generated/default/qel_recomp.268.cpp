// Translated function: LightBillboards::RecordMaterial, the commands a light
// list's material asks for: blend states by kind, depth states by depth mode,
// the fixed states, the transform constants (view x projection, through an
// identity product into the constant block), the two billboard shaders and
// the textures.
#include <initializer_list>
#include <utility>

#include "command_list/checked_slots.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/light_billboards.h"

namespace lb = light_billboards;

using command_list::ReserveBytes;
using command_list::ReserveSlots;
using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: the view copy, the view x projection product and the identity,
// 64 bytes each on 16-byte boundaries.
constexpr uint32_t kFrame = 320;
constexpr uint32_t kViewCopy = 96;
constexpr uint32_t kViewProjection = 160;
constexpr uint32_t kIdentity = 224;
constexpr uint32_t kOneBits = 0x3F800000u;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 28); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 28); }

// One header slot {id, count, 0} of the list in r29, returning to `site`;
// r3 = the slot or 0.
void Header(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t count, uint32_t site) {
    ReserveSlots(ctx, base, Low(ctx.r29), 1, site);
    if (Low(ctx.r3) == 0) return;
    ctx.r11 = id;
    PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
    ctx.r11 = count;
    PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r11));
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r11));
}

// One item slot {first, second}, returning to `site`.
void Item(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second, uint32_t site) {
    ReserveSlots(ctx, base, Low(ctx.r29), 1, site);
    if (Low(ctx.r3) == 0) return;
    ctx.r11 = first;
    PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
    ctx.r10 = second;
    PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r10));
}

// RenderStates with its {state, value} items; the items' calls return 0x14
// bytes apart after the header's.
void States(PPCContext& ctx, uint8_t* base, std::initializer_list<std::pair<uint32_t, uint32_t>> items,
            uint32_t site) {
    Header(ctx, base, lb::kRenderStatesCommand, static_cast<uint32_t>(items.size()), site);
    uint32_t at = site;
    for (const auto& [state, value] : items) {
        at += 0x14;
        Item(ctx, base, state, value, at);
    }
}

}  // namespace

// LightBillboards::RecordMaterial (0x8209C1A0): r3 = view, r4 = list,
// r5 = material.
PPC_FUNC_IMPL(__imp__sub_8209C1A0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r29 = Low(ctx.r4);
    ctx.r30 = Low(ctx.r5);

    // Blend states by kind.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + lb::kKind);
    switch (Low(ctx.r11)) {
    case 16:
    case 32:
    case 64:
    case 256:
        States(ctx, base, {{56, 0}}, 0x8209C1E4u);
        break;
    case 1024:
        ctx.r28 = PPC_LOAD_U32(lb::kState208Value);
        States(ctx, base, {{56, 0}, {208, Low(ctx.r28)}}, 0x8209C22Cu);
        break;
    default:
        break;
    }

    // Depth states by depth mode.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + lb::kDepthMode);
    switch (Low(ctx.r11)) {
    case 1:
        States(ctx, base, {{96, 0}}, 0x8209C294u);
        break;
    case 2:
        States(ctx, base, {{96, 1}, {100, 64}}, 0x8209C2D4u);
        break;
    case 4:
        States(ctx, base, {{60, 1}, {80, 0}, {76, 1}, {72, 1}}, 0x8209C330u);
        break;
    case 8:
        States(ctx, base, {{76, 4}, {72, 0}}, 0x8209C3B8u);
        break;
    case 16:
        States(ctx, base, {{80, 4}, {76, 1}, {72, 6}}, 0x8209C404u);
        break;
    default:
        break;
    }

    States(ctx, base, {{48, 0}, {40, 1}}, 0x8209C46Cu);

    // The transform constants: the view matrix copied out, then
    // I x (view x projection) into the block behind the header.
    ctx.r3 = Low(ctx.r1) + kViewCopy;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + lb::kViewPass);
    ctx.r4 = Low(ctx.r11) + lb::kViewMatrix;
    ctx.r5 = lb::kMatrixBytes;
    Call(ctx, base, &sub_825A7410, 0x8209C4B8u);
    ReserveSlots(ctx, base, Low(ctx.r29), 1, 0x8209C4C8u);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = lb::kShaderConstantsCommand;
        PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
        ctx.r11 = lb::kTransformRegisters;
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r11));
        ctx.r11 = lb::kTransformDescriptor;
        PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r11));
    }
    ctx.r28 = ReserveBytes(ctx, base, Low(ctx.r29), lb::kMatrixBytes, false, 0x8209C4F8u);
    ctx.r3 = Low(ctx.r1) + kViewProjection;
    ctx.r4 = Low(ctx.r1) + kViewCopy;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + lb::kViewPass);
    ctx.r5 = Low(ctx.r11) + lb::kProjection;
    Call(ctx, base, &sub_8209BD50, 0x8209C514u);
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            ctx.r11 = row == column ? kOneBits : 0u;
            PPC_STORE_U32(Low(ctx.r1) + kIdentity + 16 * row + 4 * column, Low(ctx.r11));
        }
    }
    // qel-fix: a refused constant block gets no product (the title would
    // write the 64 bytes at guest address 0).
    if (Low(ctx.r28) != 0) {
        ctx.r3 = ctx.r28;
        ctx.r4 = Low(ctx.r1) + kIdentity;
        ctx.r5 = Low(ctx.r1) + kViewProjection;
        Call(ctx, base, &sub_8209BD50, 0x8209C580u);
    }

    // The shaders.
    Header(ctx, base, lb::kVertexShaderCommand, 1, 0x8209C594u);
    ctx.r28 = PPC_LOAD_U32(lb::kVertexShaderWord);
    ReserveSlots(ctx, base, Low(ctx.r29), 1, 0x8209C5B4u);
    if (Low(ctx.r3) != 0) PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r28));
    Header(ctx, base, lb::kPixelShaderCommand, 1, 0x8209C5D0u);
    ctx.r28 = PPC_LOAD_U32(lb::kPixelShaderWord);
    ReserveSlots(ctx, base, Low(ctx.r29), 1, 0x8209C5F0u);
    if (Low(ctx.r3) != 0) PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r28));

    // The textures: sampler 0's, or samplers 0 to 3 unbound.
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r30) + lb::kTexture);
    if (Low(ctx.r28) == 0) {
        Header(ctx, base, lb::kTextureCommand, 4, 0x8209C61Cu);
        for (uint32_t sampler = 0; sampler < 4; ++sampler) Item(ctx, base, sampler, 0, 0x8209C63Cu + 0x14 * sampler);
    } else {
        Header(ctx, base, lb::kTextureCommand, 1, 0x8209C6A0u);
        Item(ctx, base, 0, Low(ctx.r28), 0x8209C6B8u);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
