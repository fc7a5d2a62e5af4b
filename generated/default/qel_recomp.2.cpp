// Translated functions: the standard library's list of 32-bit pointers,
// PtrList {+0 a word left alone, +4 head node, +8 count}, nodes {+0 next,
// +4 previous, +8 value}, circular through the head node. Nodes come from
// PtrList::AllocateNodes (operator new) and go back through operator delete; the library's
// iterator checks raise trap 22, which is logged, and execution goes on.
#include "qel_pch.h"

#include "base/log.h"

namespace {

// cmplwi rN, 0
inline bool IsNull(uint64_t reg) { return static_cast<uint32_t>(reg) == 0; }

// The element count an insertion may not pass (the list's max_size).
constexpr uint32_t kMaxCount = 0x3FFFFFFFu;
// The largest node count whose 12-byte nodes fit in 32 bits.
constexpr uint32_t kMaxNodes = 0x15555555u;

}  // namespace

// PtrList::AllocateNodes (0x82099C08): r3 = the node count -> r3 = 12 x count
// bytes from operator new, not initialised.
PPC_FUNC_IMPL(__imp__sub_82099C08) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r11 = kMaxNodes;  // lis r11,0x1555; ori r11,r11,0x5555
    if (static_cast<uint32_t>(ctx.r3) > static_cast<uint32_t>(ctx.r11)) {
        // qel-fix: the library raises its length error here and never
        // returns; the request answers no nodes with an error line, which the
        // list's constructor and insertion take as no memory.
        base::Log(base::LogLevel::kError, "PtrList: {} nodes do not fit in 32 bits; no nodes allocated",
                  static_cast<uint32_t>(ctx.r3));
        ctx.r3 = 0;
    } else {
        ctx.r3 = static_cast<uint32_t>(ctx.r3) * 12u;  // mulli r3,r3,12
        ctx.lr = 0x82099C30;
        sub_825A6880(ctx, base);  // operator new
    }
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}

// PtrList::PtrList (0x820AD058): r3 = the list. A head node linked to itself
// both ways, count 0; r3 = the list on return.
PPC_FUNC_IMPL(__imp__sub_820AD058) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r3 = 1;
    ctx.lr = 0x820AD074;
    sub_82099C08(ctx, base);  // PtrList::AllocateNodes(1)
    if (IsNull(ctx.r3)) {
        // qel-fix: the library throws when the head node cannot be had; the
        // list is left without one (head 0, count 0) with an error line, and
        // the list operations leave such a list alone.
        base::Log(base::LogLevel::kError, "PtrList 0x{:08X}: no memory for the head node",
                  static_cast<uint32_t>(ctx.r31));
    } else {
        PPC_STORE_U32(ctx.r3 + 0, ctx.r3);
        PPC_STORE_U32(ctx.r3 + 4, ctx.r3);
    }
    PPC_STORE_U32(ctx.r31 + 4, ctx.r3);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 8, ctx.r11);
    ctx.r3 = ctx.r31;
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// PtrList::Insert (0x82095958): r3 = the list, r4 = the node to insert before
// (the head: at the end), r5 = the address of the value. A new node takes the
// value between the node's previous and the node; the count rises by one
// (PtrList::IncSize, inline). r3 comes back as it came.
PPC_FUNC_IMPL(__imp__sub_82095958) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 8);
    ctx.r10 = kMaxCount;
    if (IsNull(ctx.r30)) {
        // qel-fix: the end of a list left without a head node is no node to
        // link to; the library's iterator check traps and nothing is inserted.
        ppc_trap(ctx, base, 22);
    } else if (static_cast<uint32_t>(ctx.r11) >= static_cast<uint32_t>(ctx.r10)) {
        // qel-fix: the library raises its length error here, after taking the
        // node; the element is dropped with an error line and no node is taken.
        base::Log(base::LogLevel::kError, "PtrList 0x{:08X}: the list is full; the element is dropped",
                  static_cast<uint32_t>(ctx.r31));
    } else {
        ctx.r3 = 1;
        ctx.lr = 0x82095994;
        sub_82099C08(ctx, base);  // PtrList::AllocateNodes(1)
        if (IsNull(ctx.r3)) {
            // qel-fix: the library throws here; the element is dropped with an error line.
            base::Log(base::LogLevel::kError, "PtrList 0x{:08X}: no memory for a node; the element is dropped",
                      static_cast<uint32_t>(ctx.r31));
        } else {
            ctx.r11 = PPC_LOAD_U32(ctx.r30 + 4);
            ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
            PPC_STORE_U32(ctx.r3 + 0, ctx.r30);
            PPC_STORE_U32(ctx.r3 + 4, ctx.r11);
            PPC_STORE_U32(ctx.r3 + 8, ctx.r10);
            ctx.r9 = PPC_LOAD_U32(ctx.r31 + 8);
            ctx.r9 = ctx.r9 + 1;
            PPC_STORE_U32(ctx.r31 + 8, ctx.r9);
            PPC_STORE_U32(ctx.r30 + 4, ctx.r3);
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + 4);
            PPC_STORE_U32(ctx.r11 + 0, ctx.r3);
        }
    }
    ctx.r3 = ctx.r31;
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// PtrList::Erase (0x82098E80): r3 = the 8-byte iterator to return, r4 = the
// list, r5 = the iterator {list in the high word, node in the low}. The node
// is unlinked, the count lowered and the node freed; the iterator written at
// r3 is {list, the node that followed}, and r3 is returned.
PPC_FUNC_IMPL(__imp__sub_82098E80) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = static_cast<uint32_t>(ctx.r4);
    ctx.r11 = ctx.r5 >> 32;                   // the iterator's list
    ctx.r10 = static_cast<uint32_t>(ctx.r5);  // its node
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 4);       // the head node
    if (ctx.r11 != ctx.r30 || ctx.r10 == ctx.r9 || IsNull(ctx.r10) || IsNull(ctx.r9)) {
        // The iterator is not this list's, or is its end (a list without a
        // head node has nothing to erase).
        ppc_trap(ctx, base, 22);
        // qel-fix: the library would go on to unlink the node it names (the
        // head node, or a node of another list, under this list's count).
        // Nothing is erased and the iterator returned is the list's end.
        PPC_STORE_U32(ctx.r31 + 0, ctx.r30);
        PPC_STORE_U32(ctx.r31 + 4, ctx.r9);
    } else {
        ctx.r29 = PPC_LOAD_U32(ctx.r10 + 0);  // next
        ctx.r8 = PPC_LOAD_U32(ctx.r10 + 4);   // previous
        PPC_STORE_U32(ctx.r8 + 0, ctx.r29);
        PPC_STORE_U32(ctx.r29 + 4, ctx.r8);
        ctx.r7 = PPC_LOAD_U32(ctx.r30 + 8);
        ctx.r7 = ctx.r7 - 1;
        PPC_STORE_U32(ctx.r30 + 8, ctx.r7);
        ctx.r3 = ctx.r10;
        ctx.lr = 0x82098EF0;
        sub_825A70E8(ctx, base);  // operator delete
        PPC_STORE_U32(ctx.r31 + 0, ctx.r30);
        PPC_STORE_U32(ctx.r31 + 4, ctx.r29);
    }
    ctx.r3 = ctx.r31;
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// PtrList::Clear (0x820ACF88): r3 = the list. The head node is linked to
// itself and the count set to 0 first; then every node that followed it is
// freed, first to last, each one's next read before it is freed.
PPC_FUNC_IMPL(__imp__sub_820ACF88) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 4);
    // qel-fix: a list left without a head node is left alone; clearing it
    // would walk from guest address 0.
    if (!IsNull(ctx.r30)) {
        ctx.r29 = PPC_LOAD_U32(ctx.r30 + 0);
        PPC_STORE_U32(ctx.r30 + 0, ctx.r30);
        PPC_STORE_U32(ctx.r30 + 4, ctx.r30);
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + 8, ctx.r11);
        while (ctx.r29 != ctx.r30) {
            ctx.r3 = ctx.r29;
            ctx.r29 = PPC_LOAD_U32(ctx.r29 + 0);
            ctx.lr = 0x820ACFCC;
            sub_825A70E8(ctx, base);  // operator delete
        }
    }
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
