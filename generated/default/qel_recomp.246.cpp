// Translated functions: the slot-form executors of the state commands. Each
// is called with r3 = the command's header slot, whose w1 is the item count;
// the items follow in the next slots, and the executor returns in r3 how many
// slots follow the header.
#include "qel_pch.h"

#include "base/log.h"
#include "records/command_replay.h"
#include "records/guest_call.h"

namespace cr = command_replay;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r4 = w1 (n), r3 = the first item, then the item loop's frame.
game_core::WholeSavedFrame EnterSlotItems(PPCContext& ctx, uint8_t* base) {
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r3) + 4);
    ctx.r3 = Low(ctx.r3 + 16);
    return cr::EnterItemLoop(ctx, base);
}

}  // namespace

// ReplaySlotCommand::RenderStates (0x8258EF60).
PPC_FUNC_IMPL(__imp__sub_8258EF60) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::RenderStateItems(ctx, base, 0x8258EF9Cu);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::SamplerStates (0x8258EFC0).
PPC_FUNC_IMPL(__imp__sub_8258EFC0) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::SamplerStateItems(ctx, base, 0x8258F000u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::BlendControl (0x8258F028).
PPC_FUNC_IMPL(__imp__sub_8258F028) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::BlendControlItems(ctx, base, 0x8258F05Cu);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::Texture (0x8258F080).
PPC_FUNC_IMPL(__imp__sub_8258F080) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::TextureItems(ctx, base, 0x8258F0C8u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::VertexData (0x8258E8E8): w1 = vertex count, the vertices
// from the next slot.
PPC_FUNC_IMPL(__imp__sub_8258E8E8) {
    ctx.r11 = PPC_LOAD_U32(cr::kDrawerState);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r3) + 4);
    ctx.r10 = Low(ctx.r3 + 16);
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateVertices, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateVertexCount, Low(ctx.r4));
    ctx.r10 = Low(ctx.r4) * 24u;
    ctx.r10 = Low(ctx.r10 + 15);
    ctx.r3 = Low(ctx.r10) >> 4;
}

// ReplaySlotCommand::IndexData (0x8258E918): w1 = index count, w2 = the
// 32-bit flag, the indices from the next slot.
PPC_FUNC_IMPL(__imp__sub_8258E918) {
    ctx.r11 = PPC_LOAD_U32(cr::kDrawerState);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r3) + 4);
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r3) + 8);
    ctx.r10 = Low(ctx.r3 + 16);
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateIndices, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateIndexCount, Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateIndexWord, Low(ctx.r5));
    ctx.r10 = Low(ctx.r5) != 0 ? Low(ctx.r4) << 2 : Low(ctx.r4) << 1;
    ctx.r10 = Low(ctx.r10 + 15);
    ctx.r3 = Low(ctx.r10) >> 4;
}

// ReplaySlotCommand::VertexShader (0x8258F3E0).
PPC_FUNC_IMPL(__imp__sub_8258F3E0) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::OneWordItems(ctx, base, &sub_822A8958, 0x8258F414u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::PixelShader (0x8258F438).
PPC_FUNC_IMPL(__imp__sub_8258F438) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::OneWordItems(ctx, base, &sub_822A8618, 0x8258F46Cu);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::VertexDeclaration (0x8258F490).
PPC_FUNC_IMPL(__imp__sub_8258F490) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::OneWordItems(ctx, base, &sub_822A8960, 0x8258F4C4u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::StreamSource (0x8258F4E8).
PPC_FUNC_IMPL(__imp__sub_8258F4E8) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::StreamSourceItems(ctx, base, 0x8258F540u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::Indices (0x8258F568).
PPC_FUNC_IMPL(__imp__sub_8258F568) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::OneWordItems(ctx, base, &sub_822A3908, 0x8258F59Cu);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::ReleaseResource (0x8258F898).
PPC_FUNC_IMPL(__imp__sub_8258F898) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::ReleaseItems(ctx, base, 0x8258F8C8u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::RenderTarget (0x8258F8F0): the index at +4, the surface
// at +8 of each item.
PPC_FUNC_IMPL(__imp__sub_8258F8F0) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::RenderTargetItems(ctx, base, 4, 0x8258F924u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::DepthStencil (0x8258F948): the surface at +4.
PPC_FUNC_IMPL(__imp__sub_8258F948) {
    const auto frame = EnterSlotItems(ctx, base);
    cr::DepthStencilItems(ctx, base, 4, 0x8258F97Cu);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::ShaderConstants (0x8258F0F0): w1 = stage (0 vertex, 1
// pixel, else nothing and no slots), w2 = type (0 integer, 1 float, 2
// boolean, 4 a boolean bit mask, else nothing), the first register and the
// count in the bytes at +12 and +13; the count is also the slots that follow.
// Type 4 reads {bits, count} from the next slot and hands the stage's
// boolean setter one u32 per boolean, built in the frame.
PPC_FUNC_IMPL(__imp__sub_8258F0F0) {
    constexpr uint32_t kBooleansAt = cr::kFrameRecord;
    constexpr uint32_t kFrame = kBooleansAt + 4 * cr::kExpandedBooleansMost + 32;
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U64(caller - 16, ctx.r30);
    PPC_STORE_U64(caller - 8, ctx.r31);
    const auto frame = game_core::PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = PPC_LOAD_U8(Low(ctx.r31) + 13);  // the count, and the slots that follow
    const uint32_t stage = PPC_LOAD_U32(Low(ctx.r31) + 4);
    const uint32_t type = PPC_LOAD_U32(Low(ctx.r31) + 8);
    if (stage > 1) {
        ctx.r30 = 0;
    } else {
        ctx.r4 = PPC_LOAD_U8(Low(ctx.r31) + 12);
        ctx.r5 = Low(ctx.r31 + 16);
        ctx.r6 = Low(ctx.r30);
        if (type == 4) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r5));      // the bits
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r5) + 4);  // the count
            // qel-fix: the count comes from the recorded data and the words
            // are built in the frame; a count past the stage's boolean
            // registers would write past the frame, so it is cut there.
            if (Low(ctx.r10) > cr::kExpandedBooleansMost) {
                base::Log(base::LogLevel::kError,
                          "command replay: a boolean bit mask at 0x{:08X} counts {} booleans; only the first {} "
                          "are set",
                          Low(ctx.r5), Low(ctx.r10), cr::kExpandedBooleansMost);
                ctx.r10 = cr::kExpandedBooleansMost;
            }
            const uint32_t booleans = Low(ctx.r1) + kBooleansAt;
            for (uint32_t i = 0; i < Low(ctx.r10); ++i) {
                const uint32_t bit = i < 32 ? (Low(ctx.r11) >> i) & 1u : 0u;
                PPC_STORE_U32(booleans + 4 * i, bit);
            }
            ctx.r5 = booleans;
            ctx.r6 = Low(ctx.r10);
            cr::ShaderConstantCall(ctx, base, stage == 1, 2, 0x8258F2F8u);
        } else {
            cr::ShaderConstantCall(ctx, base, stage == 1, type, 0x8258F1A4u);
        }
    }
    ctx.r3 = Low(ctx.r30);
    game_core::PopWholeSaved(ctx, frame);
    ctx.r30 = PPC_LOAD_U64(Low(ctx.r1) - 16);
    ctx.r31 = PPC_LOAD_U64(Low(ctx.r1) - 8);
}

// ReplaySlotCommand::SelectSkip (0x8258E618): w1 = the address of a selector
// s; the slots that follow are the word at header + 8 + 4 x s.
PPC_FUNC_IMPL(__imp__sub_8258E618) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 4);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r11));
    ctx.r11 = Low(ctx.r11 << 2);  // slwi
    ctx.r10 = Low(ctx.r3 + ctx.r11);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r10) + 8);
}
