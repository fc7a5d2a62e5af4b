// Translated functions: the camera updater's controller list, {+0 class table,
// +4 the vector record}, and the operations of that vector, the title's
// standard vector of 32-bit pointers {+0 a word left alone, +4 first, +8 end,
// +12 end of storage} with checked iterators. Storage grows by half of its
// capacity, at least to what is needed, through operator new; a failed
// iterator check is the title's trap 22, which is logged, and execution goes
// on. All pointer arithmetic is the guest's 32-bit arithmetic: a vector whose
// storage crosses 2^32 continues at guest 0.
#include <fmt/format.h>

#include "base/log.h"
#include "base/title_end.h"
#include "qel_pch.h"
#include "records/camera_updater.h"
#include "records/controller_list.h"
#include "records/guest_call.h"

namespace cl = camera_updater::list;
namespace vr = camera_updater::list::vector;

using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::RestoreGprs;
using game_core::SaveGprs;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 112;

// The element count between two pointers: subf, then srwi 2 (the offset
// modulo 2^32 in whole elements).
uint32_t Elements(uint32_t from, uint32_t to) { return (to - from) >> 2; }

// The iterators an operation makes from the record (begin = first, end) are
// valid when, with no storage (first 0), end and the end of storage are 0 as
// well; with storage, when first is word-aligned and end lies on an element
// boundary within [first, end of storage], offsets taken from first.
bool IteratorsValid(uint32_t first, uint32_t end, uint32_t storage_end) {
    if (first == 0) return end == 0 && storage_end == 0;
    return (first & 3) == 0 && ((end - first) & 3) == 0 && end - first <= storage_end - first;
}

// The record's words in r10 (first), r9 (end) and r8 (end of storage) from
// the record in r11: every operation that makes an iterator reads them
// through here. A failed check traps (type 22) and answers false.
// qel-fix: the title's operation carries on with the invalid iterator and
// reads or writes wherever it points; here the operation that follows
// leaves the vector and its storage as they are. The title's checks hold
// an iterator to [first, end]; the end of storage and the word alignment
// are checked here as well, so that a corrupt record whose end passes its
// storage, or whose words are not on elements, takes no access outside it.
bool LoadChecked(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + vr::kFirst);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + vr::kEnd);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r11) + vr::kStorageEnd);
    if (IteratorsValid(Low(ctx.r10), Low(ctx.r9), Low(ctx.r8))) return true;
    ppc_trap(ctx, base, cl::kTrapType);
    return false;
}

// These functions have no title address, so their calls have no title site
// to return to: a callee sees in lr the return address the list's caller
// gave, the title site that reached the list.
void CallOut(PPCContext& ctx, uint8_t* base, PPCFunc* callee, const WholeSavedFrame& saved) {
    ctx.lr = saved.lr;
    callee(ctx, base);
}

// size(): 0 with no storage, else (end - first) / 4. r10 = first, r9 = end.
uint32_t Size(const PPCContext& ctx) { return Low(ctx.r10) == 0 ? 0 : Elements(Low(ctx.r10), Low(ctx.r9)); }

}  // namespace

namespace controller_list {

// ControllerList::ControllerList: r3 = the list's 8 bytes. The class table,
// then a new vector record with no storage at +4; r3 = the list.
void ControllerList_Construct(PPCContext& __restrict ctx, uint8_t* base) {
    SaveGprs(ctx, base, 31);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = cl::kTable;
    PPC_STORE_U32(Low(ctx.r31) + 0, Low(ctx.r11));
    ctx.r3 = vr::kSize;
    CallOut(ctx, base, &sub_825A6880, saved);  // operator new
    if (Low(ctx.r3) == 0) {
        // qel-fix: the title stores the 0 and every later operation reads the
        // vector's words from guest address 0. A few bytes at boot: the
        // title ends with a line naming the record.
        base::EndTitle(1, fmt::format("camera updater: operator new({}) gave no controller list vector; "
                                      "ending the program",
                                      vr::kSize));
    }
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r3) + vr::kFirst, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + vr::kEnd, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + vr::kStorageEnd, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + cl::kVector, Low(ctx.r3));
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreGprs(ctx, base, 31);
}

// ControllerList::Count: r3 = the list; r3 = the element count, 0 when there
// is no storage. No iterator is made, so nothing is checked.
void ControllerList_Count(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + cl::kVector);  // lwz r11,4(r3)
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + vr::kFirst);  // lwz r10,4(r11)
    if (Low(ctx.r10) == 0) {                            // cmplwi cr6,r10,0; beq
        ctx.r3 = 0;
        return;
    }
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + vr::kEnd);   // lwz r9,8(r11)
    ctx.r3 = Elements(Low(ctx.r10), Low(ctx.r9));     // subf r3,r10,r9; srwi r3,r3,2
}

// ControllerList::Last: r3 = the list; r3 = the last pointer, 0 when the
// count is 0. back() is *(end() - 1): end() is checked.
void ControllerList_Last(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + cl::kVector);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + vr::kFirst);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + vr::kEnd);
    if (Size(ctx) == 0) {
        ctx.r3 = 0;
        return;
    }
    if (!LoadChecked(ctx, base)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r9 - vr::kElementSize));  // lwz r3,-4(r9)
}

// ControllerList::RemoveFirst: r3 = the list. With at least one element,
// erase(begin()): begin() is checked, the elements after the first move down
// one and end steps back by one element.
void ControllerList_RemoveFirst(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + cl::kVector);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + vr::kFirst);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r11) + vr::kEnd);
    if (Size(ctx) == 0) return;
    if (!LoadChecked(ctx, base)) return;
    ctx.r7 = Low(ctx.r10 + vr::kElementSize);  // addi r7,r10,4
    while (Low(ctx.r7) != Low(ctx.r9)) {       // cmplw cr6,r7,r9; beq
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r7));
        PPC_STORE_U32(Low(ctx.r7 - vr::kElementSize), Low(ctx.r6));
        ctx.r7 = Low(ctx.r7 + vr::kElementSize);
    }
    ctx.r9 = Low(ctx.r9 - vr::kElementSize);  // addi r9,r9,-4
    PPC_STORE_U32(Low(ctx.r11) + vr::kEnd, Low(ctx.r9));
}

// ControllerList::Clear: r3 = the list. erase(begin(), end()): both are
// checked; end := first (the elements are pointers: nothing to destroy).
void ControllerList_Clear(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + cl::kVector);
    if (!LoadChecked(ctx, base)) return;
    if (Low(ctx.r9) == Low(ctx.r10)) return;  // cmplw cr6,r9,r10; beq
    PPC_STORE_U32(Low(ctx.r11) + vr::kEnd, Low(ctx.r10));
}

// ControllerList::Append: r3 = the list, r4 = the pointer. push_back: end()
// is checked. With room the pointer goes at end; else the storage grows to
// capacity + capacity / 2 (0 when that passes the limit), or to size + 1
// when that is more: the elements and the pointer are copied into a new
// block from operator new, the old block goes back to operator delete, and
// the record takes the new end of storage, end and first, in that order.
void ControllerList_Append(PPCContext& __restrict ctx, uint8_t* base) {
    SaveGprs(ctx, base, 27);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);                                       // the list
    ctx.r30 = Low(ctx.r4);                                       // the pointer
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + cl::kVector);
    ctx.r29 = ctx.r11;                                           // the record
    if (!LoadChecked(ctx, base)) {
        PopWholeSaved(ctx, saved);
        RestoreGprs(ctx, base, 27);
        return;
    }
    const uint32_t size = Size(ctx);
    const uint32_t capacity = Low(ctx.r10) == 0 ? 0 : Elements(Low(ctx.r10), Low(ctx.r8));
    if (size < capacity) {
        PPC_STORE_U32(Low(ctx.r9), Low(ctx.r30));
        PPC_STORE_U32(Low(ctx.r29) + vr::kEnd, Low(ctx.r9 + vr::kElementSize));
    } else if (vr::kMaxElements - size < 1) {
        // qel-fix: the title raises the vector's length error here, which
        // nothing catches; the pointer is dropped with an error line and the
        // vector stays as it was.
        base::Log(base::LogLevel::kError,
                  "ControllerList 0x{:08X}: the vector holds {} elements, the most it can; 0x{:08X} is not appended",
                  Low(ctx.r31), size, Low(ctx.r30));
    } else {
        ctx.r28 = vr::kMaxElements - capacity / 2 < capacity ? 0 : Low(capacity + capacity / 2);
        if (Low(ctx.r28) < size + 1) ctx.r28 = size + 1;
        ctx.r27 = size;
        ctx.r3 = Low(ctx.r28 << 2);
        CallOut(ctx, base, &sub_825A6880, saved);  // operator new
        if (Low(ctx.r3) == 0) {
            // qel-fix: the title would copy the elements to guest address 0;
            // the pointer is dropped with an error line and the vector stays
            // as it was.
            base::Log(base::LogLevel::kError,
                      "ControllerList 0x{:08X}: operator new({}) gave no storage for {} elements; 0x{:08X} is not "
                      "appended",
                      Low(ctx.r31), Low(ctx.r28 << 2), Low(ctx.r28), Low(ctx.r30));
        } else {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + vr::kFirst);
            ctx.r8 = ctx.r3;  // the destination
            for (uint32_t i = 0; i < Low(ctx.r27); ++i) {
                ctx.r7 = PPC_LOAD_U32(Low(ctx.r11));
                PPC_STORE_U32(Low(ctx.r8), Low(ctx.r7));
                ctx.r11 = Low(ctx.r11 + vr::kElementSize);
                ctx.r8 = Low(ctx.r8 + vr::kElementSize);
            }
            PPC_STORE_U32(Low(ctx.r8), Low(ctx.r30));
            ctx.r26 = ctx.r3;  // the new block
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r29) + vr::kFirst);
            if (Low(ctx.r3) != 0) CallOut(ctx, base, &sub_825A70E8, saved);  // operator delete
            PPC_STORE_U32(Low(ctx.r29) + vr::kStorageEnd, Low(ctx.r26 + (Low(ctx.r28) << 2)));
            PPC_STORE_U32(Low(ctx.r29) + vr::kEnd, Low(ctx.r26 + (Low(ctx.r27 + 1) << 2)));
            PPC_STORE_U32(Low(ctx.r29) + vr::kFirst, Low(ctx.r26));
        }
    }
    PopWholeSaved(ctx, saved);
    RestoreGprs(ctx, base, 27);
}

// ControllerList's deleting destructor: r3 = the list, r4 = the flags. The
// vector's storage (when it has one) and the vector record go back to
// operator delete, then the list itself when bit 0 of the flags is set. No
// iterator is made. r3 = the list.
void ControllerList_DeletingDestructor(PPCContext& __restrict ctx, uint8_t* base) {
    SaveGprs(ctx, base, 29);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r31) + cl::kVector);
    if (Low(ctx.r29) != 0) {
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r29) + vr::kFirst);
        if (Low(ctx.r3) != 0) CallOut(ctx, base, &sub_825A70E8, saved);  // operator delete: the storage
        ctx.r3 = ctx.r29;
        CallOut(ctx, base, &sub_825A70E8, saved);  // operator delete: the record
    }
    if ((Low(ctx.r30) & 1) != 0) {  // clrlwi. r11,r30,31
        ctx.r3 = ctx.r31;
        CallOut(ctx, base, &sub_825A70E8, saved);  // operator delete: the list
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreGprs(ctx, base, 29);
}

}  // namespace controller_list
