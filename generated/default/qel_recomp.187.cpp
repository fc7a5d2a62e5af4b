// Translated functions: the engine's client nodes and client list, and the
// input processor's held tests.
#include "qel_pch.h"

#include "ppc_float_ops.h"
#include "records/guest_call.h"

namespace {

using game_core::R3;

constexpr uint32_t kListGlobal = 0x82970C14;
constexpr uint32_t kNodeTable = 0x82071380;
constexpr uint32_t kListTable = 0x820713C0;
constexpr uint32_t kOne = 0x82000A30;
constexpr uint32_t kZero = 0x82000A34;

// The counted word of the list; the increment flag's low byte adds one first.
void CountAt(PPCContext& __restrict ctx, uint8_t* base, uint32_t first_count) {
    const uint32_t word = R3(ctx) + first_count + 4 * static_cast<uint32_t>(ctx.r4);
    uint32_t value = PPC_LOAD_U32(word);
    if ((ctx.r5 & 0xFF) != 0) {
        value += 1;
        PPC_STORE_U32(word, value);
    }
    ctx.r3 = value;
}

// Calls the node's slot 8 (its held test) with r4 = the argument.
uint32_t NodeHeld(PPCContext& __restrict ctx, uint8_t* base, uint32_t node, uint32_t argument, uint32_t site) {
    ctx.r4 = argument;
    game_core::CallSlot(ctx, base, node, 8, site);
    return R3(ctx) & 0xFF;
}

}  // namespace

// ClientNode::ClientNode (0x8259C6D0): r3 = node, r4 = kind.
PPC_FUNC_IMPL(__imp__sub_8259C6D0) {
    const uint32_t node = R3(ctx);
    PPC_STORE_U32(node + 4, static_cast<uint32_t>(ctx.r4));
    PPC_STORE_U32(node + 8, 0);
    PPC_STORE_U32(node, kNodeTable);
}

// ClientNode::~ClientNode (0x8259C6F0).
PPC_FUNC_IMPL(__imp__sub_8259C6F0) { PPC_STORE_U32(R3(ctx), kNodeTable); }

// ClientNode::Destroy (0x8259C8C8): r3 = node, r4 = flags (bit 0: free) -> r3 = node.
PPC_FUNC_IMPL(__imp__sub_8259C8C8) {
    const uint32_t node = R3(ctx), flags = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.lr = 0x8259C8E8;
    sub_8259C6F0(ctx, base);
    if ((flags & 1) != 0) {
        ctx.r3 = node;
        ctx.lr = 0x8259C8F8;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = node;
    game_core::PopSaved(ctx, frame);
}

// ClientNode::WhenHeld (0x8259C700): r3 = node, r4 = argument.
PPC_FUNC_IMPL(__imp__sub_8259C700) {
    const uint32_t node = R3(ctx), argument = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (NodeHeld(ctx, base, node, argument, 0x8259C728) != 0) {
        ctx.r4 = argument;
        game_core::CallSlot(ctx, base, node, 13, 0x8259C750);
    } else {
        ctx.r3 = 0;
    }
    game_core::PopSaved(ctx, frame);
}

// ClientNode::HeldValue (0x8259C770): r3 = node, r4 = argument -> f1.
PPC_FUNC_IMPL(__imp__sub_8259C770) {
    const uint32_t node = R3(ctx), argument = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const bool held = NodeHeld(ctx, base, node, argument, 0x8259C798) != 0;
    ctx.f1 = ppc_ops::Lfs(base, held ? kOne : kZero);
    game_core::PopSaved(ctx, frame);
}

// ClientList::ClientList (0x8259C7B8): r3 = list -> r3 = list.
PPC_FUNC_IMPL(__imp__sub_8259C7B8) {
    const uint32_t list = R3(ctx);
    for (uint32_t offset = 4; offset <= 32; offset += 4) PPC_STORE_U32(list + offset, 0);
    PPC_STORE_U32(list, kListTable);
    PPC_STORE_U32(kListGlobal, list);
}

// ClientList::~ClientList (0x8259C7F8).
PPC_FUNC_IMPL(__imp__sub_8259C7F8) {
    PPC_STORE_U32(R3(ctx), kListTable);
    PPC_STORE_U32(kListGlobal, 0);
}

// ClientList::Destroy (0x8259C910): r3 = list, r4 = flags -> r3 = list.
PPC_FUNC_IMPL(__imp__sub_8259C910) {
    const uint32_t list = R3(ctx), flags = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.lr = 0x8259C930;
    sub_8259C7F8(ctx, base);
    if ((flags & 1) != 0) {
        ctx.r3 = list;
        ctx.lr = 0x8259C940;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = list;
    game_core::PopSaved(ctx, frame);
}

// ClientList::Add (0x8259C960): r3 = node, appended to the registered list.
PPC_FUNC_IMPL(__imp__sub_8259C960) {
    const uint32_t node = R3(ctx);
    const uint32_t list = PPC_LOAD_U32(kListGlobal);
    if (list == 0) return;
    if (PPC_LOAD_U32(list + 4) == 0) {
        PPC_STORE_U32(list + 4, node);
    } else {
        PPC_STORE_U32(PPC_LOAD_U32(list + 8) + 8, node);
    }
    PPC_STORE_U32(list + 8, node);
    const uint32_t count = list + 12 + 4 * PPC_LOAD_U32(node + 4);
    PPC_STORE_U32(count, PPC_LOAD_U32(count) + 1);
}

// ClientList::Find (0x8259C818): r3 = kind, r4 = index -> r3 = the node or 0.
PPC_FUNC_IMPL(__imp__sub_8259C818) {
    const uint32_t kind = R3(ctx);
    uint32_t index = static_cast<uint32_t>(ctx.r4);
    const uint32_t list = PPC_LOAD_U32(kListGlobal);
    uint32_t node = list == 0 ? 0 : PPC_LOAD_U32(list + 4);
    for (; node != 0; node = PPC_LOAD_U32(node + 8)) {
        if (PPC_LOAD_U32(node + 4) != kind) continue;
        if (index == 0) break;
        --index;
    }
    ctx.r3 = node;
}

// ClientList::Count (0x8259C868) and ClientList::BoundCount (0x8259C898):
// r3 = list, r4 = kind, r5 = increment.
PPC_FUNC_IMPL(__imp__sub_8259C868) { CountAt(ctx, base, 12); }
PPC_FUNC_IMPL(__imp__sub_8259C898) { CountAt(ctx, base, 24); }

// InputProcessor::AllHeld (0x825924E0): r3 = processor, r4 = &mask.
PPC_FUNC_IMPL(__imp__sub_825924E0) {
    const uint32_t mask = PPC_LOAD_U32(ctx.r4);
    ctx.r3 = (PPC_LOAD_U32(R3(ctx) + 272) & mask) == mask ? 1 : 0;
}

// InputProcessor::TestHeld (0x8258CF10): r3 = processor, r4 = &mask; the mask
// is copied into the frame and tested there.
PPC_FUNC_IMPL(__imp__sub_8258CF10) {
    const uint32_t mask = PPC_LOAD_U32(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const uint32_t copy = static_cast<uint32_t>(ctx.r1) + 80;
    PPC_STORE_U32(copy, mask);
    ctx.r4 = copy;
    ctx.lr = 0x8258CF30;
    sub_825924E0(ctx, base);
    game_core::PopSaved(ctx, frame);
}
