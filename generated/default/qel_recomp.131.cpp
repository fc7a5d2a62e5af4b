// Translated functions: the guest node list under the archive's request
// queue (nodes linked through word +4, the last node's next 0) and the small
// node helpers reached through its tables.
#include "game_data/archive_calls.h"
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

namespace ar = game_data::archive;
using ar::SetWord;
using ar::Word;
using game_core::R3;

// Each node from first on; with owns set, its table's slot 0 with r4 = 1.
void DestroyNodes(PPCContext& __restrict ctx, uint8_t* base, uint32_t node, uint32_t owns, uint32_t site) {
    while (node != 0) {
        const uint32_t next = Word(base, node + ar::kNodeNext);
        if (owns != 0) {
            ctx.r4 = 1;
            game_core::CallSlot(ctx, base, node, 0, site + 4);
        }
        node = next;
    }
}

void ClearList(PPCContext& __restrict ctx, uint8_t* base, uint32_t list, uint32_t site) {
    DestroyNodes(ctx, base, Word(base, list + ar::kListHead), Word(base, list + ar::kListOwns), site);
    SetWord(base, list + ar::kListCount, 0);
    SetWord(base, list + ar::kListHead, 0);
    SetWord(base, list + ar::kListTail, 0);
}

void DeletingDestructor(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) {
    const uint32_t list = R3(ctx);
    const bool free_it = (ctx.r4 & 1) != 0;
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    SetWord(base, list, ar::kListBaseTable);
    ClearList(ctx, base, list, site);
    if (free_it) {
        ctx.r3 = list;
        ctx.lr = site + 0x14;
        sub_825A70E8(ctx, base);
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = list;
}

}  // namespace

// NodeList::InitNode (0x82294B68).
PPC_FUNC_IMPL(__imp__sub_82294B68) {
    SetWord(base, R3(ctx), ar::kNodeBaseTable);
    SetWord(base, R3(ctx) + ar::kNodeNext, static_cast<uint32_t>(ctx.r4));
}

// NodeList::NodeList (0x82294B80).
PPC_FUNC_IMPL(__imp__sub_82294B80) {
    const uint32_t list = R3(ctx);
    SetWord(base, list, ar::kListBaseTable);
    SetWord(base, list + ar::kListOwns, static_cast<uint32_t>(ctx.r4));
    SetWord(base, list + ar::kListCount, 0);
    SetWord(base, list + ar::kListHead, 0);
    SetWord(base, list + ar::kListTail, 0);
}

// NodeList::PushBack (0x82294BA8): appends; 0 for a null node.
PPC_FUNC_IMPL(__imp__sub_82294BA8) {
    const uint32_t list = R3(ctx), node = static_cast<uint32_t>(ctx.r4);
    if (node == 0) {
        ctx.r3 = 0;
        return;
    }
    SetWord(base, node + ar::kNodeNext, 0);
    const uint32_t tail = Word(base, list + ar::kListTail);
    if (tail != 0)
        SetWord(base, tail + ar::kNodeNext, node);
    else
        SetWord(base, list + ar::kListHead, node);
    SetWord(base, list + ar::kListTail, node);
    SetWord(base, list + ar::kListCount, Word(base, list + ar::kListCount) + 1);
    ctx.r3 = 1;
}

// NodeList::Remove (0x82294C00): unlinks the node; its own next is kept.
PPC_FUNC_IMPL(__imp__sub_82294C00) {
    const uint32_t list = R3(ctx), node = static_cast<uint32_t>(ctx.r4);
    const uint32_t head = Word(base, list + ar::kListHead);
    ctx.r3 = 0;
    if (node == 0 || head == 0) return;
    uint32_t previous = 0;
    if (node != head) {
        previous = head;
        // qel-fix: the walk gives up after as many nodes as the list counts
        // (and a few more), so a damaged list with a cycle cannot hang it.
        uint32_t steps = Word(base, list + ar::kListCount) + 2;
        while (Word(base, previous + ar::kNodeNext) != node) {
            previous = Word(base, previous + ar::kNodeNext);
            if (previous == 0 || steps-- == 0) return;
        }
        SetWord(base, previous + ar::kNodeNext, Word(base, node + ar::kNodeNext));
    } else {
        SetWord(base, list + ar::kListHead, Word(base, node + ar::kNodeNext));
    }
    if (Word(base, list + ar::kListTail) == node) SetWord(base, list + ar::kListTail, previous);
    SetWord(base, list + ar::kListCount, Word(base, list + ar::kListCount) - 1);
    ctx.r3 = 1;
}

// NodeList::Clear (0x82294CF0).
PPC_FUNC_IMPL(__imp__sub_82294CF0) {
    const uint32_t list = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ClearList(ctx, base, list, 0x82294D10);
    game_core::PopSaved(ctx, frame);
}

// NodeList::DestroyNodes (0x82294C88).
PPC_FUNC_IMPL(__imp__sub_82294C88) {
    const uint32_t first = R3(ctx), owns = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    DestroyNodes(ctx, base, first, owns, 0x82294CC0);
    game_core::PopSaved(ctx, frame);
}

// NodeList::~NodeList (0x82294D38).
PPC_FUNC_IMPL(__imp__sub_82294D38) {
    const uint32_t list = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    SetWord(base, list, ar::kListBaseTable);
    ClearList(ctx, base, list, 0x82294D40);
    game_core::PopSaved(ctx, frame);
}

// NodeList::DeletingDestructor (0x82294D48).
PPC_FUNC_IMPL(__imp__sub_82294D48) { DeletingDestructor(ctx, base, 0x82294D68); }

// RequestQueue::DeletingDestructor (0x8209D888): the queue's table, then as
// the base class's.
PPC_FUNC_IMPL(__imp__sub_8209D888) {
    SetWord(base, R3(ctx), ar::kQueueTable);
    DeletingDestructor(ctx, base, 0x8209D8A8);
}

// QueueNode::Clone (0x8209DF50): a new 8-byte node with the source's next.
PPC_FUNC_IMPL(__imp__sub_8209DF50) {
    const uint32_t source = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = 8;
    ctx.lr = 0x8209DF68;
    sub_825A6880(ctx, base);
    const uint32_t node = R3(ctx);
    if (node != 0) {
        SetWord(base, node, ar::kCloneTable);
        SetWord(base, node + ar::kNodeNext, Word(base, source + ar::kNodeNext));
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = node;
}

// Archive::CallThrough (0x8209DD80): the function at object +4 with r3 = r4.
PPC_FUNC_IMPL(__imp__sub_8209DD80) {
    const uint32_t target = Word(base, R3(ctx) + 4);
    ctx.r3 = ctx.r4;
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}
