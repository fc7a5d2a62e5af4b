// Translated functions: the handler tree's nodes, each a stack of handlers, a
// list of child nodes and a list of operations queued on the stack.
#include "qel_pch.h"

#include "base/log.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/guest_list_ops.h"
#include "records/handler_tree.h"

using namespace game_core;
namespace hn = game_core::handler_node;
namespace pl = game_core::ptr_list;
namespace hs = game_core::handler_slot;

namespace {

// The guest library's list (records/guest_list_ops.h), instantiated for
// pointers and for the 8-byte operation records; the handler tree names
// itself in the list's error line.
constexpr const char* kListOwner = "handler tree";

void Append(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t value, uint32_t site) {
    LinkBefore(ctx, base, list, false, pl::kPointerNodeSize, value, 0, site, kListOwner);
}

void PushFront(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t value, uint32_t site) {
    LinkBefore(ctx, base, list, true, pl::kPointerNodeSize, value, 0, site, kListOwner);
}

// Slot `slot` of a handler, r3 = handler, r4 = its node.
void HandlerCall(PPCContext& ctx, uint8_t* base, uint32_t handler, uint32_t slot, uint32_t node, uint32_t site) {
    ctx.r4 = node;
    CallSlot(ctx, base, handler, slot, site + 4);
}

// Slot `slot` of a node's interface, r3 = node + 4.
void InterfaceCall(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t slot, uint32_t r4, uint32_t site) {
    ctx.r4 = r4;
    CallSlot(ctx, base, node + hn::kInterface, slot, site + 4);
}

void TopHandlerCall(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t slot, uint32_t site) {
    if (!Empty(base, node + hn::kStack)) HandlerCall(ctx, base, First(base, node + hn::kStack), slot, node, site);
}

void QueueOperation(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t argument, uint32_t site) {
    const uint32_t node = R3(ctx);
    PushFrame(ctx, base, 112);
    LinkBefore(ctx, base, node + hn::kPending, false, pl::kOperationNodeSize, kind, argument, site, kListOwner);
    PopFrame(ctx, base);
}

// Takes the top handler off the stack, then its slot 2 and its deleting destructor.
void RemoveTop(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t site) {
    const uint32_t handler = First(base, node + hn::kStack);
    EraseFirst(ctx, base, node + hn::kStack, site);
    HandlerCall(ctx, base, handler, hs::kLeave, node, site + 8);
    HandlerCall(ctx, base, handler, hs::kDelete, 1, site + 16);
}

void Update(PPCContext& ctx, uint8_t* base, uint32_t handler_update, PPCFunc* child_update, uint32_t site) {
    const uint32_t node = R3(ctx);
    PushFrame(ctx, base, 112);
    TopHandlerCall(ctx, base, node, handler_update, site);
    TopHandlerCall(ctx, base, node, hs::kAfterUpdate, site + 16);
    ForEach(ctx, base, node + hn::kChildren, node, child_update, false, site + 32);
    ctx.r3 = node;
    ctx.lr = site + 52;
    sub_820ADE68(ctx, base);
    PopFrame(ctx, base);
}

void ChildUpdate(PPCContext& ctx, uint8_t* base, uint32_t interface_slot, uint32_t site) {
    const uint32_t bound = R3(ctx);
    const uint32_t child = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    InterfaceCall(ctx, base, child, interface_slot, bound, site);
    InterfaceCall(ctx, base, child, hn::kInterfaceSlotAfterUpdate, bound, site + 16);
    PopFrame(ctx, base);
}

void TopThenChildren(PPCContext& ctx, uint8_t* base, uint32_t slot, PPCFunc* child_callback, uint32_t site) {
    const uint32_t node = R3(ctx);
    PushFrame(ctx, base, 112);
    TopHandlerCall(ctx, base, node, slot, site);
    ForEach(ctx, base, node + hn::kChildren, node, child_callback, false, site + 16);
    PopFrame(ctx, base);
}

}  // namespace

// HandlerNode::ConstructEmpty (0x820AD118): tables, context, three empty lists.
PPC_FUNC_IMPL(__imp__sub_820AD118) {
    const uint32_t node = R3(ctx);
    const uint32_t context = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 112);
    PPC_STORE_U32(node + hn::kInterface, hn::kInterfaceBaseTable);
    PPC_STORE_U32(node + hn::kTable, hn::kClassTable);
    PPC_STORE_U32(node + hn::kInterface, hn::kInterfaceTable);
    PPC_STORE_U32(node + hn::kContext, context);
    MakeEmptyList(ctx, base, node + hn::kChildren, pl::kPointerNodeSize, 0x820AD150);
    MakeEmptyList(ctx, base, node + hn::kStack, pl::kPointerNodeSize, 0x820AD160);
    MakeEmptyList(ctx, base, node + hn::kPending, pl::kOperationNodeSize, 0x820AD170);
    PopFrame(ctx, base);
    ctx.r3 = node;
}

// HandlerNode::HandlerNode (0x820ADBD8): an empty node whose first handler is
// pushed through its pending list.
PPC_FUNC_IMPL(__imp__sub_820ADBD8) {
    const uint32_t node = R3(ctx);
    const uint32_t handler = static_cast<uint32_t>(ctx.r5);
    PushFrame(ctx, base, 112);
    ctx.lr = 0x820ADC04;
    sub_820AD118(ctx, base);
    ctx.r3 = node;
    ctx.r4 = handler;
    ctx.lr = 0x820ADC14;
    sub_820ADAD0(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = node;
}

// HandlerNode::~HandlerNode (0x820AD190): empties the three lists; the
// handlers and children themselves are not destroyed here.
PPC_FUNC_IMPL(__imp__sub_820AD190) {
    const uint32_t node = R3(ctx);
    PushFrame(ctx, base, 112);
    PPC_STORE_U32(node + hn::kTable, hn::kClassTable);
    PPC_STORE_U32(node + hn::kInterface, hn::kInterfaceTable);
    DestroyList(ctx, base, node + hn::kPending, 0x820AD1C0);
    DestroyList(ctx, base, node + hn::kStack, 0x820AD1E0);
    DestroyList(ctx, base, node + hn::kChildren, 0x820AD200);
    PPC_STORE_U32(node + hn::kInterface, hn::kInterfaceBaseTable);
    PPC_STORE_U32(node + hn::kTable, hn::kBaseTable);
    PopFrame(ctx, base);
}

// HandlerNode::DeletingDestructor (0x820AD350).
PPC_FUNC_IMPL(__imp__sub_820AD350) {
    const uint32_t node = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.lr = 0x820AD370;
    sub_820AD190(ctx, base);
    if (flags & 1) Free(ctx, base, node, 0x820AD37C);
    PopFrame(ctx, base);
    ctx.r3 = node;
}

// The queue operations: one {kind, argument} record at the end of the pending list.
PPC_FUNC_IMPL(__imp__sub_820ADB80) { QueueOperation(ctx, base, hn::kSpawn, static_cast<uint32_t>(ctx.r4), 0x820ADBA8); }
PPC_FUNC_IMPL(__imp__sub_820ADA70) { QueueOperation(ctx, base, hn::kPop, 0, 0x820ADA98); }
PPC_FUNC_IMPL(__imp__sub_820ADAD0) { QueueOperation(ctx, base, hn::kPush, static_cast<uint32_t>(ctx.r4), 0x820ADAF8); }
PPC_FUNC_IMPL(__imp__sub_820ADB28) { QueueOperation(ctx, base, hn::kReplace, static_cast<uint32_t>(ctx.r4), 0x820ADB50); }

// HandlerNode::ApplyPending (0x820ADE68): every pending record from the front,
// including those appended while the list is applied, then the list emptied.
PPC_FUNC_IMPL(__imp__sub_820ADE68) {
    const uint32_t node = R3(ctx);
    PushFrame(ctx, base, 112);
    const uint32_t list = node + hn::kPending;
    if (const uint32_t head = Head(base, list); head != 0) {
        for (uint32_t n = Next(base, head); n != head; n = Next(base, n)) {
            ctx.r3 = node;
            ctx.r4 = (uint64_t{PPC_LOAD_U32(n + pl::kKind)} << 32) | PPC_LOAD_U32(n + pl::kArgument);
            ctx.lr = 0x820ADEA4;
            sub_820ADC60(ctx, base);
        }
        Clear(ctx, base, list, 0x820ADEC0);
    }
    PopFrame(ctx, base);
}

// HandlerNode::ApplyOperation (0x820ADC60), r4 = kind (high word) and argument.
PPC_FUNC_IMPL(__imp__sub_820ADC60) {
    const uint32_t node = R3(ctx);
    const uint32_t kind = static_cast<uint32_t>(ctx.r4 >> 32);
    const uint32_t argument = static_cast<uint32_t>(ctx.r4);
    const uint32_t stack = node + hn::kStack;
    PushFrame(ctx, base, 128);
    if ((kind == hn::kPop || kind == hn::kReplace) && Empty(base, stack)) {
        // qel-fix: the title takes the list head for the top handler here and
        // calls through it; the list check's trap is logged and the operation
        // is skipped instead. The new handler of a skipped replace never
        // reaches a stack, so nothing else would destroy it: it is destroyed
        // unentered, through its deleting destructor as a removed handler is.
        ppc_trap(ctx, base, 22);
        if (kind == hn::kReplace && argument != 0) HandlerCall(ctx, base, argument, hs::kDelete, 1, 0x820ADDB0);
        PopFrame(ctx, base);
        return;
    }
    switch (kind) {
    case hn::kSpawn: {
        const uint32_t child = Allocate(ctx, base, hn::kSize, 0x820ADC98);
        if (child == 0) {
            // qel-fix: the title adds nothing and says nothing; the lost spawn is reported.
            base::Log(base::LogLevel::kError, "handler tree: no memory for a node; handler {:08X} is not spawned",
                      argument);
            break;
        }
        ctx.r3 = child;
        ctx.r4 = PPC_LOAD_U32(node + hn::kContext);
        ctx.r5 = argument;
        ctx.lr = 0x820ADCB4;
        sub_820ADBD8(ctx, base);
        ctx.r3 = node;
        ctx.r4 = child;
        ctx.lr = 0x820ADCC0;
        sub_820ADA08(ctx, base);
        break;
    }
    case hn::kPop:
        RemoveTop(ctx, base, node, 0x820ADCE0);
        TopHandlerCall(ctx, base, node, hs::kUncovered, 0x820ADD10);
        break;
    case hn::kPush:
        TopHandlerCall(ctx, base, node, hs::kCovered, 0x820ADD40);
        PushFront(ctx, base, stack, argument, 0x820ADD60);
        HandlerCall(ctx, base, argument, hs::kEnter, node, 0x820ADD78);
        break;
    case hn::kReplace:
        RemoveTop(ctx, base, node, 0x820ADDA0);
        PushFront(ctx, base, stack, argument, 0x820ADDD0);
        HandlerCall(ctx, base, argument, hs::kEnter, node, 0x820ADDE8);
        break;
    default:
        break;
    }
    PopFrame(ctx, base);
}

// HandlerNode::AddChild (0x820ADA08): the child learns its parent, then joins
// the end of the children.
PPC_FUNC_IMPL(__imp__sub_820ADA08) {
    const uint32_t node = R3(ctx);
    const uint32_t child = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 112);
    InterfaceCall(ctx, base, child, hn::kInterfaceSlotAttached, node, 0x820ADA30);
    Append(ctx, base, node + hn::kChildren, child, 0x820ADA48);
    PopFrame(ctx, base);
}

// HandlerNode::UpdateA (0x820ADF00) and UpdateB (0x820AE010): the top
// handler's update and after-update, the children's, then the pending list.
PPC_FUNC_IMPL(__imp__sub_820ADF00) { Update(ctx, base, hs::kUpdateA, &sub_820ACD80, 0x820ADF30); }
PPC_FUNC_IMPL(__imp__sub_820AE010) { Update(ctx, base, hs::kUpdateB, &sub_820ACDE8, 0x820AE040); }

// The events: the top handler, then each child in the order added.
PPC_FUNC_IMPL(__imp__sub_820AD4E0) { TopThenChildren(ctx, base, hs::kPauseEntered, &sub_820ACD38, 0x820AD510); }
PPC_FUNC_IMPL(__imp__sub_820AD5B0) { TopThenChildren(ctx, base, hs::kStep, &sub_820ACD40, 0x820AD5E0); }
PPC_FUNC_IMPL(__imp__sub_820AD680) { TopThenChildren(ctx, base, hs::kPauseLeft, &sub_820ACD60, 0x820AD6B0); }

// HandlerNode::Shutdown (0x820AD8D0): destroys the handlers from the top down
// and the children from the last added, then empties both lists.
PPC_FUNC_IMPL(__imp__sub_820AD8D0) {
    const uint32_t node = R3(ctx);
    PushFrame(ctx, base, 128);
    if (!Empty(base, node + hn::kStack)) {
        ForEach(ctx, base, node + hn::kStack, node, &sub_820ACEC8, false, 0x820AD910);
    }
    ForEach(ctx, base, node + hn::kChildren, node, &sub_820ACE80, true, 0x820AD960);
    Clear(ctx, base, node + hn::kChildren, 0x820AD980);
    Clear(ctx, base, node + hn::kStack, 0x820AD9A0);
    PopFrame(ctx, base);
}

// HandlerNode::CountHandlers (0x820AD228): the handlers of the whole subtree.
PPC_FUNC_IMPL(__imp__sub_820AD228) {
    const uint32_t node = R3(ctx);
    PushFrame(ctx, base, 112);
    uint32_t count = Head(base, node + hn::kStack) == 0 ? 0 : Size(base, node + hn::kStack);
    if (const uint32_t head = Head(base, node + hn::kChildren); head != 0) {
        for (uint32_t n = Next(base, head); n != head; n = Next(base, n)) {
            ctx.r3 = PPC_LOAD_U32(n + pl::kValue);
            ctx.lr = 0x820AD27C;
            sub_820AD228(ctx, base);
            count += R3(ctx);
        }
    }
    PopFrame(ctx, base);
    ctx.r3 = count;
}

// HandlerNode::IsEmpty (0x820ACE50), r3 = node + 4: no handler and no child.
PPC_FUNC_IMPL(__imp__sub_820ACE50) {
    const uint32_t node = R3(ctx) - hn::kInterface;
    ctx.r3 = Empty(base, node + hn::kStack) && Empty(base, node + hn::kChildren) ? 1 : 0;
}

// HandlerNode::CoverTop (0x820AD2B0) and UncoverTop (0x820AD300), r3 = node + 4.
PPC_FUNC_IMPL(__imp__sub_820AD2B0) {
    const uint32_t node = R3(ctx) - hn::kInterface;
    PushFrame(ctx, base, 96);
    TopHandlerCall(ctx, base, node, hs::kCovered, 0x820AD2D8);
    PopFrame(ctx, base);
}
PPC_FUNC_IMPL(__imp__sub_820AD300) {
    const uint32_t node = R3(ctx) - hn::kInterface;
    PushFrame(ctx, base, 96);
    TopHandlerCall(ctx, base, node, hs::kUncovered, 0x820AD328);
    PopFrame(ctx, base);
}

// HandlerNodeInterface::DeletingDestructor (0x820ACCF0).
PPC_FUNC_IMPL(__imp__sub_820ACCF0) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PPC_STORE_U32(object, hn::kInterfaceBaseTable);
    if (flags & 1) {
        PushFrame(ctx, base, 96);
        Free(ctx, base, object, 0x820ACD18);
        PopFrame(ctx, base);
    }
    ctx.r3 = object;
}

// Walk callbacks, r3 = the bound node, r4 = one list element.
PPC_FUNC_IMPL(__imp__sub_820ACD38) {
    ctx.r3 = ctx.r4;
    sub_820AD4E0(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_820ACD40) {
    const uint32_t bound = R3(ctx);
    PushFrame(ctx, base, 96);
    InterfaceCall(ctx, base, static_cast<uint32_t>(ctx.r4), hn::kInterfaceSlotStep, bound, 0x820ACD50);
    PopFrame(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_820ACD60) {
    const uint32_t bound = R3(ctx);
    PushFrame(ctx, base, 96);
    InterfaceCall(ctx, base, static_cast<uint32_t>(ctx.r4), hn::kInterfaceSlotPauseLeft, bound, 0x820ACD70);
    PopFrame(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_820ACD80) { ChildUpdate(ctx, base, hn::kInterfaceSlotUpdateA, 0x820ACDA8); }
PPC_FUNC_IMPL(__imp__sub_820ACDE8) { ChildUpdate(ctx, base, hn::kInterfaceSlotUpdateB, 0x820ACE10); }

// HandlerNode::DestroyChild (0x820ACE80): the child shuts down, then is deleted.
PPC_FUNC_IMPL(__imp__sub_820ACE80) {
    const uint32_t bound = R3(ctx);
    const uint32_t child = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    InterfaceCall(ctx, base, child, hn::kInterfaceSlotShutdown, bound, 0x820ACE98);
    ctx.r4 = 1;
    CallSlot(ctx, base, child, 0, 0x820ACEB0);
    PopFrame(ctx, base);
}

// HandlerNode::DestroyHandler (0x820ACEC8): slot 2, then the deleting destructor.
PPC_FUNC_IMPL(__imp__sub_820ACEC8) {
    const uint32_t bound = R3(ctx);
    const uint32_t handler = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    HandlerCall(ctx, base, handler, hs::kLeave, bound, 0x820ACEE0);
    HandlerCall(ctx, base, handler, hs::kDelete, 1, 0x820ACEF0);
    PopFrame(ctx, base);
}
