// Translated functions: the handler tree, the game component's root of
// handler nodes, updated twice per pass and told of the component's events.
#include "qel_pch.h"

#include "base/log.h"
#include "records/delegate_registration.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/guest_heap_calls.h"
#include "records/handler_map.h"
#include "records/handler_tree.h"

using namespace game_core;
namespace ht = game_core::handler_tree;
namespace hn = game_core::handler_node;

namespace {

// The context word of the nodes: slot 2 of the game component.
uint32_t NodeContext(PPCContext& ctx, uint8_t* base, uint32_t component, uint32_t site) {
    CallSlot(ctx, base, component, ht::kComponentSlotContext, site + 4);
    return R3(ctx);
}

void Unregister(PPCContext& ctx, uint8_t* base, uint32_t game_interface, uint32_t slot, uint32_t key, uint32_t frame,
                uint32_t site) {
    PPC_STORE_U32(frame + 80, key);
    ctx.r4 = frame + 80;
    CallSlot(ctx, base, game_interface, slot, site + 4);
}

// Runs a node function on the root; a tree whose root could not be allocated
// has nothing to run.
bool OnRoot(PPCContext& ctx, uint8_t* base, uint32_t tree, PPCFunc* function, uint32_t site) {
    const uint32_t root = PPC_LOAD_U32(tree + ht::kRoot);
    // qel-fix: the title calls through a null root when its allocation
    // failed; such a tree does nothing.
    if (root == 0) return false;
    ctx.r3 = root;
    ctx.lr = site + 4;
    function(ctx, base);
    return true;
}

}  // namespace

// HandlerTree::Create (0x820AE498), r3 = address of a word holding the game component.
PPC_FUNC_IMPL(__imp__sub_820AE498) {
    const uint32_t argument = R3(ctx);
    PushFrame(ctx, base, 96);
    const uint32_t tree = Allocate(ctx, base, ht::kSize, 0x820AE4B0);
    if (tree != 0) {
        ctx.r3 = tree;
        ctx.r4 = argument;
        ctx.lr = 0x820AE4C4;
        sub_820AE348(ctx, base);
    }
    PopFrame(ctx, base);
    ctx.r3 = tree;
}

// HandlerTree::HandlerTree (0x820AE348): the root node, then the tree's two
// updates and its event listener registered through the game interface.
PPC_FUNC_IMPL(__imp__sub_820AE348) {
    const uint32_t tree = R3(ctx);
    const uint32_t component = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4));
    const uint32_t frame = PushFrame(ctx, base, 128);
    PPC_STORE_U32(tree + ht::kTable, ht::kClassTable);
    PPC_STORE_U32(tree + ht::kComponent, component);
    uint32_t root = Allocate(ctx, base, hn::kSize, 0x820AE384);
    if (root != 0) {
        const uint32_t context = NodeContext(ctx, base, component, 0x820AE39C);
        ctx.r3 = root;
        ctx.r4 = context;
        ctx.lr = 0x820AE3AC;
        sub_820AD118(ctx, base);
        root = R3(ctx);
    }
    PPC_STORE_U32(tree + ht::kRoot, root);
    CallSlot(ctx, base, component, ht::kComponentSlotRegistration, 0x820AE3C4);
    const uint32_t game_interface = R3(ctx);
    RegisterNarrowDelegate(ctx, base, game_interface, ht::kSlotAddFirstUpdater, ht::kUpdateAKey, tree, 0x820AE1B8,
                           frame, 0x820AE3F0);
    RegisterNarrowDelegate(ctx, base, game_interface, ht::kSlotAddSecondUpdater, ht::kUpdateBKey, tree, 0x820AE1C0,
                           frame, 0x820AE424);
    RegisterNarrowDelegate(ctx, base, game_interface, ht::kSlotAddListener, ht::kEventKey, tree, 0x820AE1C8, frame,
                           0x820AE458);
    PopFrame(ctx, base);
    ctx.r3 = tree;
}

// HandlerTree::~HandlerTree (0x820AE2B0): releases the root.
PPC_FUNC_IMPL(__imp__sub_820AE2B0) {
    const uint32_t tree = R3(ctx);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(tree + ht::kTable, ht::kClassTable);
    ctx.r3 = tree + ht::kRoot;
    ctx.lr = 0x820AE2D4;
    sub_82090380(ctx, base);
    PPC_STORE_U32(tree + ht::kTable, ht::kBaseTable);
    PopFrame(ctx, base);
}

// HandlerTree::DeletingDestructor (0x820AE2F8).
PPC_FUNC_IMPL(__imp__sub_820AE2F8) {
    const uint32_t tree = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.lr = 0x820AE318;
    sub_820AE2B0(ctx, base);
    if (flags & 1) {
        ctx.r3 = tree;
        ctx.lr = 0x820AE328;
        PPC_CALL_UNBUILT(0x820AE324, kFree);
    }
    PopFrame(ctx, base);
    ctx.r3 = tree;
}

// HandlerTree::UpdateA (0x820AE1B8), key 8, and UpdateB (0x820AE1C0), key 2.
PPC_FUNC_IMPL(__imp__sub_820AE1B8) { OnRoot(ctx, base, R3(ctx), &sub_820ADF00, 0x820AE1BC); }
PPC_FUNC_IMPL(__imp__sub_820AE1C0) { OnRoot(ctx, base, R3(ctx), &sub_820AE010, 0x820AE1C4); }

// HandlerTree::OnEvent (0x820AE1C8), r4 = the game interface, r5 = address of
// the event: pause entered, step and pause left reach the handlers; restart
// empties the tree; shut-down empties it and removes the registrations.
PPC_FUNC_IMPL(__imp__sub_820AE1C8) {
    const uint32_t tree = R3(ctx);
    const uint32_t game_interface = static_cast<uint32_t>(ctx.r4);
    const uint32_t event = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r5));
    const uint32_t frame = PushFrame(ctx, base, 112);
    switch (event) {
    case ht::kEventPauseEntered:
        OnRoot(ctx, base, tree, &sub_820AD4E0, 0x820AE20C);
        break;
    case ht::kEventStep:
        OnRoot(ctx, base, tree, &sub_820AD5B0, 0x820AE218);
        break;
    case ht::kEventPauseLeft:
        OnRoot(ctx, base, tree, &sub_820AD680, 0x820AE224);
        break;
    case ht::kEventRestart:
        OnRoot(ctx, base, tree, &sub_820AD8D0, 0x820AE230);
        break;
    case ht::kEventShutDown:
        OnRoot(ctx, base, tree, &sub_820AD8D0, 0x820AE23C);
        Unregister(ctx, base, game_interface, ht::kSlotRemoveFirstUpdater, ht::kUpdateAKey, frame, 0x820AE258);
        Unregister(ctx, base, game_interface, ht::kSlotRemoveSecondUpdater, ht::kUpdateBKey, frame, 0x820AE274);
        Unregister(ctx, base, game_interface, ht::kSlotRemoveListener, ht::kEventKey, frame, 0x820AE290);
        break;
    default:
        break;
    }
    PopFrame(ctx, base);
}

// HandlerTree::Spawn (0x820AE130), r4 = a handler: a new node under the root
// whose stack starts with it.
PPC_FUNC_IMPL(__imp__sub_820AE130) {
    const uint32_t tree = R3(ctx);
    const uint32_t handler = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 112);
    const uint32_t root = PPC_LOAD_U32(tree + ht::kRoot);
    const uint32_t node = Allocate(ctx, base, hn::kSize, 0x820AE150);
    if (node == 0 || root == 0) {
        // qel-fix: the title constructs on the null block and adds it; the
        // node is dropped instead, and the handler is neither entered nor destroyed.
        base::Log(base::LogLevel::kError, "handler tree: no node for handler {:08X}; it is not spawned", handler);
        PopFrame(ctx, base);
        return;
    }
    const uint32_t context = NodeContext(ctx, base, PPC_LOAD_U32(tree + ht::kComponent), 0x820AE164);
    ctx.r3 = node;
    ctx.r4 = context;
    ctx.r5 = handler;
    ctx.lr = 0x820AE174;
    sub_820ADBD8(ctx, base);
    ctx.r3 = root;
    ctx.r4 = node;
    ctx.lr = 0x820AE180;
    sub_820ADA08(ctx, base);
    PopFrame(ctx, base);
}

// HandlerTree::CountHandlers (0x820AE198).
PPC_FUNC_IMPL(__imp__sub_820AE198) {
    if (!OnRoot(ctx, base, R3(ctx), &sub_820AD228, 0x820AE19C)) ctx.r3 = 0;
}

// HandlerTree::IsIdle (0x820AE1A0): slot 11 of the root's interface.
PPC_FUNC_IMPL(__imp__sub_820AE1A0) {
    const uint32_t root = PPC_LOAD_U32(R3(ctx) + ht::kRoot);
    if (root == 0) {  // qel-fix: no root, nothing runs: the tree is idle
        ctx.r3 = 1;
        return;
    }
    ctx.r3 = root + hn::kInterface;
    const uint32_t target = SlotTarget(base, root + hn::kInterface, hn::kInterfaceSlotIsEmpty);
    ctx.ctr = target;
    guest::CallIndirect(ctx, base, target);
}
