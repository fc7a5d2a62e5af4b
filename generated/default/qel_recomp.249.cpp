// Translated functions: the command replay's drawer executors (13, 15, 16)
// in both forms. DrawerShaders notes the primitive type and shaders in the
// drawer state and hands the shaders to the drawer; the drawer draws use what
// the state holds, skip when its vertex count is 0, and turn the viewport off
// for a draw whose vertex shader selector is 1, putting the viewport-enable
// state back as they found it.
#include "qel_pch.h"

#include "records/command_replay.h"
#include "records/guest_call.h"

namespace cr = command_replay;

using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The drawer's virtual slots.
constexpr uint32_t kSetShadersSlot = 2;
constexpr uint32_t kDrawSlot = 3;
constexpr uint32_t kDrawIndexedSlot = 4;

void LoadDevice(PPCContext& ctx, uint8_t* base) { ctx.r3 = PPC_LOAD_U32(cr::kReplayDevice); }

// Items {type, vertex shader selector, pixel shader index} from r31.
void DrawerShaderItems(PPCContext& ctx, uint8_t* base, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        ctx.r11 = PPC_LOAD_U32(cr::kDrawerState);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 0);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + 4);
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + 8);
        PPC_STORE_U32(Low(ctx.r11) + cr::kStatePrimitive, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r11) + cr::kStateVertexShader, Low(ctx.r5));
        PPC_STORE_U32(Low(ctx.r11) + cr::kStatePixelShader, Low(ctx.r6));
        ctx.r4 = PPC_LOAD_U32(cr::kReplayDevice);
        game_core::CallSlot(ctx, base, PPC_LOAD_U32(cr::kReplayDrawer), kSetShadersSlot, site);
        ctx.r31 = Low(ctx.r31 + 16);
        ctx.r30 = Low(ctx.r30 - 1);
    }
}

// One drawer draw from the drawer state, when its vertex count is not 0.
// `unbind` (the slot form) unbinds stream 0 and texture stage 0 after the
// drawer's call.
void DrawerDrawOnce(PPCContext& ctx, uint8_t* base, bool indexed, bool unbind, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(cr::kDrawerState);
    if (PPC_LOAD_U32(Low(ctx.r11) + cr::kStateVertexCount) == 0) return;
    LoadDevice(ctx, base);
    Call(ctx, base, &sub_822A2470, site);
    ctx.r28 = Low(ctx.r3);  // the viewport-enable state found
    ctx.r11 = PPC_LOAD_U32(cr::kDrawerState);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + cr::kStateVertexShader);
    ctx.r4 = Low(ctx.r10) == 1 ? 0 : 1;
    LoadDevice(ctx, base);
    Call(ctx, base, &sub_822A2430, site + 0x1C);
    ctx.r11 = PPC_LOAD_U32(cr::kDrawerState);
    ctx.r4 = PPC_LOAD_U32(cr::kReplayDevice);
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r11) + cr::kStatePrimitive);
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r11) + cr::kStateVertices);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r11) + cr::kStateVertexCount);
    if (indexed) {
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + cr::kStateIndices);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + cr::kStateIndexCount);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + cr::kStateIndexWord);
    }
    game_core::CallSlot(ctx, base, PPC_LOAD_U32(cr::kReplayDrawer), indexed ? kDrawIndexedSlot : kDrawSlot,
                        site + 0x40);
    if (unbind) {
        LoadDevice(ctx, base);
        ctx.r4 = 0;
        ctx.r5 = 0;
        ctx.r6 = 0;
        ctx.r7 = 0;
        ctx.r8 = 0x1000;
        Call(ctx, base, &sub_822A3758, site + 0x58);
        LoadDevice(ctx, base);
        ctx.r4 = 0;
        ctx.r5 = 0;
        ctx.r6 = 0x80000000000ull;
        Call(ctx, base, &sub_822A6008, site + 0x6C);
    }
    LoadDevice(ctx, base);
    ctx.r4 = ctx.r28;
    Call(ctx, base, &sub_822A2430, site + 0x78);
}

void DrawerDrawRepeats(PPCContext& ctx, uint8_t* base, bool indexed, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        DrawerDrawOnce(ctx, base, indexed, false, site);
        ctx.r30 = Low(ctx.r30 - 1);
    }
}

}  // namespace

// ReplayCommand::DrawerShaders (0x8258EA58).
PPC_FUNC_IMPL(__imp__sub_8258EA58) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawerShaderItems(ctx, base, 0x8258EAA4u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::DrawerDraw (0x82590108): n draws from the drawer state.
PPC_FUNC_IMPL(__imp__sub_82590108) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawerDrawRepeats(ctx, base, false, 0x82590130u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::DrawerDrawIndexed (0x825901B0).
PPC_FUNC_IMPL(__imp__sub_825901B0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawerDrawRepeats(ctx, base, true, 0x825901D8u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::DrawerShaders (0x8258E958): the item in w1 to w3.
PPC_FUNC_IMPL(__imp__sub_8258E958) {
    ctx.r3 = Low(ctx.r3 + 4);
    ctx.r4 = 1;
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawerShaderItems(ctx, base, 0x8258E98Cu);
    cr::LeaveItemLoop(ctx, base, frame);
    ctx.r3 = 0;
}

// ReplaySlotCommand::DrawerDraw (0x8258F5C0): once, unbinding stream 0 and
// texture stage 0 after the draw.
PPC_FUNC_IMPL(__imp__sub_8258F5C0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawerDrawOnce(ctx, base, false, true, 0x8258F5E0u);
    cr::LeaveItemLoop(ctx, base, frame);
    ctx.r3 = 0;
}

// ReplaySlotCommand::DrawerDrawIndexed (0x8258F6A0).
PPC_FUNC_IMPL(__imp__sub_8258F6A0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawerDrawOnce(ctx, base, true, true, 0x8258F6C0u);
    cr::LeaveItemLoop(ctx, base, frame);
    ctx.r3 = 0;
}
