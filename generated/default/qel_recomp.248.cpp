// Translated functions: the command replay's draw executors (17 to 19) and
// object calls (28) in both forms. The slot forms carry their one item in
// the header's words 1 to 3 and run the list form's item body once from
// there, returning 0.
#include "qel_pch.h"

#include "command_list/kept_vertices.h"

#include "records/command_replay.h"
#include "records/guest_call.h"

namespace cr = command_replay;

using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The title's element counts per primitive type: {a, b}, 8 bytes a type; a
// draw of c primitives hands the device c x a + b.
constexpr uint32_t kPrimitiveCounts = 0x82000950u;

void LoadDevice(PPCContext& ctx, uint8_t* base) { ctx.r3 = PPC_LOAD_U32(cr::kReplayDevice); }

// r11 = count x a + b for the type in r4 and the count in r11 (32-bit).
void ElementCount(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = Low(ctx.r4 << 3);  // slwi
    ctx.r10 = Low(ctx.r10 + kPrimitiveCounts);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r10) + 0);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r10) + 4);
    ctx.r11 = Low(Low(ctx.r11) * Low(ctx.r9));  // mullw
    ctx.r11 = Low(ctx.r11 + ctx.r8);
}

// Items {type, start vertex, primitive count} from r31, r30 of them.
void DrawVerticesItems(PPCContext& ctx, uint8_t* base, uint32_t stride, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 0);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + 4);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 8);
        ElementCount(ctx, base);
        ctx.r6 = ctx.r11;
        Call(ctx, base, &sub_825BE300, site);
        ctx.r31 = Low(ctx.r31 + stride);
        ctx.r30 = Low(ctx.r30 - 1);
    }
}

// Items {type, base vertex (i16 high) and start index (u16 low), count}.
void DrawIndexedItems(PPCContext& ctx, uint8_t* base, uint32_t stride, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 0);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 4);
        ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Low(ctx.r10)) >> 16));  // srawi
        ctx.r6 = Low(ctx.r10) & 0xFFFFu;  // clrlwi
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 8);
        ElementCount(ctx, base);
        ctx.r7 = ctx.r11;
        Call(ctx, base, &sub_825BE708, site);
        ctx.r31 = Low(ctx.r31 + stride);
        ctx.r30 = Low(ctx.r30 - 1);
    }
}

// Items {type, u16 vertex count at +4, u16 stride at +6, source at +8}: the
// vertices are copied into the area the device hands out, when it does.
void DrawInlineItems(PPCContext& ctx, uint8_t* base, uint32_t stride, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        LoadDevice(ctx, base);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 0);
        ctx.r5 = PPC_LOAD_U16(Low(ctx.r31) + 4);
        ctx.r6 = PPC_LOAD_U16(Low(ctx.r31) + 6);
        ctx.r28 = Low(Low(ctx.r5) * Low(ctx.r6));  // the bytes to copy
        Call(ctx, base, &sub_825BD8F0, site);
        if (Low(ctx.r3) != 0) {
            ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 8);
            ctx.r5 = ctx.r28;
            // qel-fix: the item names vertices the main thread may already be
            // rewriting for its next frame while this replays the last one; a
            // recorder that kept a copy when it closed its chunk has that copy
            // drawn (command_list/kept_vertices.h).
            if (!command_list::ReplayKeptVertices(base, Low(ctx.r31), Low(ctx.r4), Low(ctx.r5), Low(ctx.r3)))
                Call(ctx, base, &sub_825A7410, site + 0x18);
            LoadDevice(ctx, base);
            Call(ctx, base, &sub_825BDDA0, site + 0x24);
        }
        ctx.r31 = Low(ctx.r31 + stride);
        ctx.r30 = Low(ctx.r30 - 1);
    }
}

// Items {not read, object}: slot 0 of the object with (object, device).
void ObjectCallItems(PPCContext& ctx, uint8_t* base, uint32_t site) {
    while (Low(ctx.r30) != 0) {
        ctx.r4 = PPC_LOAD_U32(cr::kReplayDevice);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 4);
        game_core::CallSlot(ctx, base, Low(ctx.r11), 0, site);
        ctx.r31 = Low(ctx.r31 + 16);
        ctx.r30 = Low(ctx.r30 - 1);
    }
}

// The slot form's one item starts at `at` from the header: r3 = header + at,
// r4 = 1, then the item loop's frame.
game_core::WholeSavedFrame EnterOneItem(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r3 = Low(ctx.r3 + at);
    ctx.r4 = 1;
    return cr::EnterItemLoop(ctx, base);
}

// The slot forms report no slots after the header.
void LeaveOneItem(PPCContext& ctx, uint8_t* base, const game_core::WholeSavedFrame& frame) {
    cr::LeaveItemLoop(ctx, base, frame);
    ctx.r3 = 0;
}

}  // namespace

// ReplayCommand::DrawVertices (0x82590268): items of 16 bytes.
PPC_FUNC_IMPL(__imp__sub_82590268) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawVerticesItems(ctx, base, 16, 0x825902B8u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::DrawIndexed (0x825902E0): items of 12 bytes, packed.
PPC_FUNC_IMPL(__imp__sub_825902E0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawIndexedItems(ctx, base, 12, 0x82590338u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::DrawInline (0x82590360): items of 12 bytes, packed.
PPC_FUNC_IMPL(__imp__sub_82590360) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    DrawInlineItems(ctx, base, 12, 0x82590390u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::ObjectCalls (0x8258EAE0).
PPC_FUNC_IMPL(__imp__sub_8258EAE0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    ObjectCallItems(ctx, base, 0x8258EB18u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplaySlotCommand::DrawVertices (0x8258F770): the item in w1 to w3.
PPC_FUNC_IMPL(__imp__sub_8258F770) {
    const auto frame = EnterOneItem(ctx, base, 4);
    DrawVerticesItems(ctx, base, 16, 0x8258F7A8u);
    LeaveOneItem(ctx, base, frame);
}

// ReplaySlotCommand::DrawIndexed (0x8258F7C8): the item in w1 to w3.
PPC_FUNC_IMPL(__imp__sub_8258F7C8) {
    const auto frame = EnterOneItem(ctx, base, 4);
    DrawIndexedItems(ctx, base, 12, 0x8258F808u);
    LeaveOneItem(ctx, base, frame);
}

// ReplaySlotCommand::DrawInline (0x8258F828): w1 = type, u16 at +8 = vertex
// count, u16 at +10 = stride, w3 = source.
PPC_FUNC_IMPL(__imp__sub_8258F828) {
    const auto frame = EnterOneItem(ctx, base, 4);
    DrawInlineItems(ctx, base, 12, 0x8258F850u);
    LeaveOneItem(ctx, base, frame);
}

// ReplaySlotCommand::ObjectCalls (0x8258E9B8): w1 = the object.
PPC_FUNC_IMPL(__imp__sub_8258E9B8) {
    const auto frame = EnterOneItem(ctx, base, 0);
    ObjectCallItems(ctx, base, 0x8258E9DCu);
    LeaveOneItem(ctx, base, frame);
}
