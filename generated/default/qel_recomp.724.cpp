// Translated functions: the engine library's intrusive lists (a node links
// itself at its owner's tail when built and unlinks itself when destroyed; a
// list deletes all its objects through their deleting destructors) and its
// 20-byte pointer vectors (construction with a reserved, zero-filled array,
// destruction, growth to exactly n entries, the checked entry access, the
// capacity and the zeroing of the entries in use).
#include "base/log.h"
#include "qel_pch.h"
#include "records/engine_lists.h"
#include "records/guest_call.h"

namespace el = engine_lists;

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 112;

// srawi rD,rS,2 on (to - from): the entries between two addresses, negative
// when they are the wrong way round.
int32_t EntriesBetween(uint32_t from, uint32_t to) { return static_cast<int32_t>(to - from) >> 2; }

// A deleting destructor: r3 = object, r4 = flags. The destructor (called
// from `destructor_site`), then operator delete on the object (from
// `delete_site`) when bit 0 of the flags is set; r3 = object.
void DestroyAndDelete(PPCContext& ctx, uint8_t* base, PPCFunc* destructor, uint32_t destructor_site,
                      uint32_t delete_site) {
    game_core::SaveGprs(ctx, base, 30);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    Call(ctx, base, destructor, destructor_site);
    if ((Low(ctx.r30) & 1) != 0) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825A70E8, delete_site);  // operator delete
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 30);
}

}  // namespace

// ListNode::ListNode (0x82594050): r3 = node, r4 = owner list. The node is
// stamped with its class table, belongs to the owner and is appended at the
// owner's tail; r3 = node.
PPC_FUNC_IMPL(__imp__sub_82594050) {
    ctx.r11 = el::kNodeClass;
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r3) + el::kNodeVtable, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + el::kNodeOwner, Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r3) + el::kNodeNext, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + el::kNodePrevious, Low(ctx.r10));
    if (Low(ctx.r4) == 0) {
        // qel-fix: the title appends to a list at guest address 0, writing
        // its head, tail and count there. The node is left unlinked (owner,
        // next and previous 0), so its destructor unlinks nothing.
        base::Log(base::LogLevel::kError, "ListNode 0x{:08X}: built with no owner list; it stays unlinked",
                  Low(ctx.r3));
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r4) + el::kListHead);
    if (Low(ctx.r11) == 0) {
        PPC_STORE_U32(Low(ctx.r4) + el::kListHead, Low(ctx.r3));
        PPC_STORE_U32(Low(ctx.r4) + el::kListTail, Low(ctx.r3));
    } else {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r4) + el::kListTail);
        PPC_STORE_U32(Low(ctx.r11) + el::kNodeNext, Low(ctx.r3));
        PPC_STORE_U32(Low(ctx.r3) + el::kNodePrevious, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r4) + el::kListTail, Low(ctx.r3));
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r4) + el::kListCount);
    ctx.r11 = Low(ctx.r11 + 1);
    PPC_STORE_U32(Low(ctx.r4) + el::kListCount, Low(ctx.r11));
}

// ListNode::~ListNode (0x825940B0): r3 = node. The class table is stamped
// again; a node with an owner is unlinked from it and the owner's count
// falls by one. The node's own owner, next and previous words stay.
PPC_FUNC_IMPL(__imp__sub_825940B0) {
    ctx.r11 = el::kNodeClass;
    PPC_STORE_U32(Low(ctx.r3) + el::kNodeVtable, Low(ctx.r11));
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + el::kNodeOwner);
    if (Low(ctx.r10) == 0) return;
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + el::kNodePrevious);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r3) + el::kNodeNext);
    ctx.r7 = 0;
    if (Low(ctx.r9) != 0) {
        if (Low(ctx.r8) != 0) {
            PPC_STORE_U32(Low(ctx.r9) + el::kNodeNext, Low(ctx.r8));
            PPC_STORE_U32(Low(ctx.r8) + el::kNodePrevious, Low(ctx.r9));
        } else {
            PPC_STORE_U32(Low(ctx.r10) + el::kListTail, Low(ctx.r9));
            PPC_STORE_U32(Low(ctx.r9) + el::kNodeNext, Low(ctx.r7));
        }
    } else if (Low(ctx.r8) != 0) {
        PPC_STORE_U32(Low(ctx.r10) + el::kListHead, Low(ctx.r8));
        PPC_STORE_U32(Low(ctx.r8) + el::kNodePrevious, Low(ctx.r7));
    } else {
        PPC_STORE_U32(Low(ctx.r10) + el::kListHead, Low(ctx.r7));
        PPC_STORE_U32(Low(ctx.r10) + el::kListTail, Low(ctx.r7));
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r10) + el::kListCount);
    ctx.r11 = Low(ctx.r11 - 1);
    PPC_STORE_U32(Low(ctx.r10) + el::kListCount, Low(ctx.r11));
}

// ListNode's deleting destructor (0x82594190, class table slot 0): r3 =
// node, r4 = flags. The destructor, then operator delete on the node when
// bit 0 of the flags is set; r3 = node.
PPC_FUNC_IMPL(__imp__sub_82594190) {
    DestroyAndDelete(ctx, base, &sub_825940B0, 0x825941A8, 0x825941B8);  // ListNode::~ListNode
}

// List::DeleteAll's body (0x82593FF8): r3 = list. While the list has a head,
// the head object's slot 0 (the deleting destructor) runs with r4 = 1; each
// call unlinks the head.
PPC_FUNC_IMPL(__imp__sub_82593FF8) {
    game_core::SaveGprs(ctx, base, 30);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    for (;;) {
        ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + el::kListHead);
        if (Low(ctx.r30) == 0) break;
        ctx.r4 = 1;
        CallSlot(ctx, base, Low(ctx.r30), el::kNodeSlotDeleting, 0x82594024);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + el::kListHead);
        if (Low(ctx.r11) == Low(ctx.r30)) {
            // qel-fix: the class tables are title data, and a head object
            // whose deleting destructor leaves it linked would have the title
            // call it for ever. The loop ends with the list as it is.
            base::Log(base::LogLevel::kError,
                      "List::DeleteAll 0x{:08X}: the head 0x{:08X} is still linked after its deleting destructor; "
                      "{} objects are left in the list",
                      Low(ctx.r31), Low(ctx.r30), PPC_LOAD_U32(Low(ctx.r31) + el::kListCount));
            break;
        }
    }
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 30);
}

// List::DeleteAll (0x82594188): r3 = list; a branch to the body.
PPC_FUNC_IMPL(__imp__sub_82594188) { sub_82593FF8(ctx, base); }

// PtrVector::Capacity (0x82594290): r3 = vector; r3 = (end - first) / 4, 0
// while there is no array.
PPC_FUNC_IMPL(__imp__sub_82594290) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + el::kVectorFirst);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + el::kVectorEnd);
    ctx.r3 = game_core::SignExtended(EntriesBetween(Low(ctx.r11), Low(ctx.r10)));
}

// PtrVector::ZeroAll (0x82594328): r3 = vector. Every entry from first up to
// last becomes 0; size and capacity stay.
PPC_FUNC_IMPL(__imp__sub_82594328) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + el::kVectorFirst);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + el::kVectorLast);
    ctx.r9 = 0;
    const int32_t entries = EntriesBetween(Low(ctx.r11), Low(ctx.r10));
    if (entries <= 0) return;
    ctx.ctr = static_cast<uint32_t>(entries);
    do {
        PPC_STORE_U32(Low(ctx.r11), Low(ctx.r9));
        ctx.r11 = Low(ctx.r11 + el::kEntryBytes);
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);
}

// PtrVector::~PtrVector (0x825943E0): r3 = vector. The class table is
// stamped again, the body cleared (last = first), the array freed when there
// is one, and first, last and end zeroed.
PPC_FUNC_IMPL(__imp__sub_825943E0) {
    game_core::SaveGprs(ctx, base, 31);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = el::kVectorClass;
    PPC_STORE_U32(Low(ctx.r31) + el::kVectorVtable, Low(ctx.r11));
    ctx.r3 = Low(ctx.r31 + el::kVectorBody);
    Call(ctx, base, &sub_82590D68, 0x82594400);  // the body's Clear
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorFirst);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_825A70E8, 0x82594410);  // operator delete
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + el::kVectorFirst, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + el::kVectorLast, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + el::kVectorEnd, Low(ctx.r11));
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 31);
}

// PtrVector's deleting destructor (0x82594440): r3 = vector, r4 = flags.
// The destructor, then operator delete on the vector when bit 0 of the
// flags is set; r3 = vector.
PPC_FUNC_IMPL(__imp__sub_82594440) {
    DestroyAndDelete(ctx, base, &sub_825943E0, 0x82594460, 0x82594470);  // PtrVector::~PtrVector
}

// PtrVector::Reserve (0x825946B0): r3 = vector, r4 = n. A vector whose
// capacity is below n gets an array of exactly n entries holding its entries
// in use; the old array is freed.
PPC_FUNC_IMPL(__imp__sub_825946B0) {
    game_core::SaveGprs(ctx, base, 28);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    if (Low(ctx.r30) >= el::kTooManyEntries) {
        // qel-fix: the title raises its length error here, which nothing
        // catches; the vector stays as it was.
        base::Log(base::LogLevel::kError, "PtrVector 0x{:08X}: {} entries are too many to reserve", Low(ctx.r31),
                  Low(ctx.r30));
        PopWholeSaved(ctx, saved);
        game_core::RestoreGprs(ctx, base, 28);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorFirst);
    ctx.r10 = 0;
    if (Low(ctx.r11) != 0) {
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorEnd);
        ctx.r10 = static_cast<uint32_t>(EntriesBetween(Low(ctx.r11), Low(ctx.r9)));
    }
    if (Low(ctx.r10) < Low(ctx.r30)) {
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_825942B8, 0x825945F8);  // PtrVector::AllocArray
        ctx.r29 = Low(ctx.r3);
        if (Low(ctx.r29) == 0) {
            // qel-fix: the title would copy the entries to guest address 0
            // and keep it as the array; the vector stays as it was.
            base::Log(base::LogLevel::kError, "PtrVector 0x{:08X}: no array of {} entries; nothing reserved",
                      Low(ctx.r31), Low(ctx.r30));
        } else {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorFirst);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorLast);
            ctx.r28 = 0;
            if (Low(ctx.r11) != 0) ctx.r28 = static_cast<uint32_t>(EntriesBetween(Low(ctx.r11), Low(ctx.r10)));
            ctx.r9 = ctx.r29;
            ctx.r8 = ctx.r11;
            if (static_cast<int32_t>(Low(ctx.r28)) > 0) {
                ctx.ctr = ctx.r28;
                do {
                    ctx.r7 = PPC_LOAD_U32(Low(ctx.r8));
                    PPC_STORE_U32(Low(ctx.r9), Low(ctx.r7));
                    ctx.r8 = Low(ctx.r8 + el::kEntryBytes);
                    ctx.r9 = Low(ctx.r9 + el::kEntryBytes);
                    ctx.ctr = ctx.ctr - 1;
                } while (ctx.ctr != 0);
            }
            ctx.r3 = ctx.r11;
            if (Low(ctx.r3) != 0) Call(ctx, base, &sub_825A70E8, 0x82594640);  // operator delete
            PPC_STORE_U32(Low(ctx.r31) + el::kVectorEnd, Low(ctx.r29 + (Low(ctx.r30) << 2)));
            PPC_STORE_U32(Low(ctx.r31) + el::kVectorLast, Low(ctx.r29 + (Low(ctx.r28) << 2)));
            PPC_STORE_U32(Low(ctx.r31) + el::kVectorFirst, Low(ctx.r29));
        }
    }
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 28);
}

// PtrVector::Get (0x825946B8, class table slot 3): r3 = vector, r4 = index;
// r3 = the entry at index when there is an array and index < size
// (unsigned), else 0.
PPC_FUNC_IMPL(__imp__sub_825946B8) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + el::kVectorFirst);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + el::kVectorLast);
    ctx.r10 = static_cast<uint32_t>(EntriesBetween(Low(ctx.r11), Low(ctx.r10)));
    if (Low(ctx.r4) >= Low(ctx.r10)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11 + (Low(ctx.r4) << 2)));
}

// PtrVector::Set (0x82594718, class table slot 4): r3 = vector, r4 = index,
// r5 = value. An index at or past the capacity prints the two diagnostics;
// the value is stored at index when index < size.
PPC_FUNC_IMPL(__imp__sub_82594718) {
    game_core::SaveGprs(ctx, base, 29);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorFirst);
    ctx.r10 = 0;
    if (Low(ctx.r11) != 0) {
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorEnd);
        ctx.r10 = static_cast<uint32_t>(EntriesBetween(Low(ctx.r11), Low(ctx.r9)));
    }
    if (Low(ctx.r30) >= Low(ctx.r10)) {
        ctx.r3 = el::kSetRangeFormat;
        ctx.r4 = el::kSetRangeSource;
        ctx.r5 = el::kSetRangeLine;
        Call(ctx, base, &sub_825A1318, 0x82594760);  // EngineDebug::Print
        ctx.r3 = el::kSetRangeText;
        Call(ctx, base, &sub_825A1318, 0x8259476C);  // EngineDebug::Print
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorFirst);
    ctx.r10 = 0;
    if (Low(ctx.r11) != 0) {
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorLast);
        ctx.r10 = static_cast<uint32_t>(EntriesBetween(Low(ctx.r11), Low(ctx.r9)));
    }
    if (Low(ctx.r30) >= Low(ctx.r10)) {
        // qel-fix: the title raises its range error here, which ends it;
        // nothing is stored and the vector stays as it was.
        base::Log(base::LogLevel::kError, "PtrVector 0x{:08X}: no entry {} to set (it holds {}); nothing stored",
                  Low(ctx.r31), Low(ctx.r30), Low(ctx.r10));
    } else {
        PPC_STORE_U32(Low(ctx.r11 + (Low(ctx.r30) << 2)), Low(ctx.r29));
    }
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 29);
}

// PtrVector::PtrVector (0x82594850): r3 = vector, r4 = count, -1 for 64.
// The class table is stamped and first, last and end zeroed; count entries
// are reserved and filled with 0, so size = capacity = count. r3 = vector.
PPC_FUNC_IMPL(__imp__sub_82594850) {
    game_core::SaveGprs(ctx, base, 30);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    if (Low(ctx.r30) == el::kDefaultCountRequest) ctx.r30 = el::kDefaultCount;
    ctx.r11 = el::kVectorClass;
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r31) + el::kVectorVtable, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + el::kVectorFirst, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r31) + el::kVectorLast, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r31) + el::kVectorEnd, Low(ctx.r10));
    if (Low(ctx.r30) >= el::kTooManyEntries) {
        // qel-fix: the title raises its length error here, which nothing
        // catches; the vector is left empty, with no array.
        base::Log(base::LogLevel::kError, "PtrVector 0x{:08X}: {} entries are too many; the vector is left empty",
                  Low(ctx.r31), Low(ctx.r30));
    } else if (Low(ctx.r30) != 0) {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        Call(ctx, base, &sub_825946B0, 0x82594894);  // PtrVector::Reserve
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + el::kVectorLast);
        // With no array the reserve refused (and said so): no fill.
        if (PPC_LOAD_U32(Low(ctx.r31) + el::kVectorFirst) != 0) {
            ctx.r10 = 0;
            ctx.ctr = ctx.r30;
            do {
                PPC_STORE_U32(Low(ctx.r11), Low(ctx.r10));
                ctx.r11 = Low(ctx.r11 + el::kEntryBytes);
                ctx.ctr = ctx.ctr - 1;
            } while (ctx.ctr != 0);
            PPC_STORE_U32(Low(ctx.r31) + el::kVectorLast, Low(ctx.r11));
        }
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    game_core::RestoreGprs(ctx, base, 30);
}
