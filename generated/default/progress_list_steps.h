// The steps the progress conditions' translated operations share: the one way
// each reaches the object's record array and a list's counts (a count whose
// block is missing counts as none), a record by its index (checked against
// the record count), an item by id, the save data's item records, the
// course route's distances in route units, the entry swap of the sorts and
// the test of a record waiting for its now available item.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/log.h"

#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

namespace progress_steps {

namespace pc = progress_conditions;
using namespace ppc_ops;

// lwz r11,156(object); lha r10,20(object): r11 the record array, r10 the
// record count.
// qel-fix: a load whose record allocation failed leaves the count set with no
// array; the walks take that as no records instead of reading guest page 0.
inline void Records(PPCContext& ctx, uint8_t* base, uint64_t object) {
    ctx.r11 = PPC_LOAD_U32(U32(object + pc::object::kRecords));               // lwz r11,156(r3)
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(object + pc::object::kRecordCount))); // lha r10,20(r3)
    if (U32(ctx.r11) == 0) ctx.r10 = 0;                                       // cmplwi cr6,r11,0; li r10,0
}

// The record of index `index` (a list entry's u16) in the array `records`
// of `count` records: its address, or 0 when the index is not below the
// count.
// qel-fix: an entry's record index reaches the array only below the record
// count (an entry pushed back holds 0xFFFF, 786,420 bytes past the array).
inline uint32_t RecordIndexed(uint64_t records, uint64_t count, uint64_t index) {
    if (U32(records) == 0 || S32(count) <= 0 || U32(index) >= U32(count)) return 0;  // cmplw cr6,index,count; bge cr6
    return U32(records + Mulli(U32(index), pc::record::kSize));               // mulli r9,index,12; add r9,r9,records
}

// lha r9,0(list); lha r8,2(list); lwz r7,4(list): r9 the available count, r8
// the locked count.
// qel-fix: a list whose entry block was refused keeps its counts; they count
// as 0 so that no sort or placement walks entries at guest 0.
inline void ListCounts(PPCContext& ctx, uint8_t* base, uint64_t list) {
    ctx.r9 = SignHalf(PPC_LOAD_U16(U32(list + pc::list::kAvailable)));       // lha r9,0(r3)
    ctx.r8 = SignHalf(PPC_LOAD_U16(U32(list + pc::list::kLocked)));          // lha r8,2(r3)
    ctx.r7 = PPC_LOAD_U32(U32(list + pc::list::kEntries));                   // lwz r7,4(r3)
    if (U32(ctx.r7) == 0) {                                                   // cmplwi cr6,r7,0; bne cr6
        ctx.r9 = 0;                                                           // li r9,0
        ctx.r8 = 0;                                                           // li r8,0
    }
}

// li r3,0; bl SaveData::Of; addis r3,r3,2; addi r3,r3,-26120: r3 the save
// data's item records.
inline void ItemRecords(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, sub_82105620, return_address);                            // bl SaveData::Of
    ctx.r3 = Addis(ctx.r3, pc::save::kItemRecords);                           // addis r3,r3,2
    ctx.r3 = Join(ctx.r3, Low(pc::save::kItemRecords));                       // addi r3,r3,-26120
}

// The item record of the id in `id` within the records at `records`.
inline uint32_t ItemRecordOf(uint64_t records, uint64_t id) {
    return U32(records + Mulli(SignHalf(id), pc::save::kItemRecordBytes));    // extsh; mulli r10,r10,12; add
}

// mr r3,id; bl DataTables::Item: r3 the item.
inline void Item(PPCContext& ctx, uint8_t* base, uint64_t id, uint32_t return_address) {
    ctx.r3 = SignWord(id);                                                    // extsw r3,id
    Call(ctx, base, sub_82117178, return_address);                            // bl DataTables::Item
}

// The course route's scale: lis r11,-32148; lwz r11,23312(r11); lfs
// f13,8(r11).
inline void RouteScale(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(pc::route::kWord);                                          // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(pc::route::kWord)));             // lwz r11,23312(r11)
    ctx.f13 = Lfs(base, U32(ctx.r11 + pc::route::kScale));                    // lfs f13,8(r11)
}

// fctiwz f0,f0; stfiwx f0,0,frame; lhz r3,2(frame): the low 16 bits of the
// value truncated toward zero, through the frame word at `slot`.
inline uint32_t RouteUnits(PPCContext& ctx, uint8_t* base, uint32_t slot) {
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    Stfiwx(base, slot, ctx.f0);                                               // stfiwx f0,0,r11
    return PPC_LOAD_U16(slot + 2);                                            // lhz r3,2(r11)
}

// constant / scale in route units (lfs f0,constant; fdivs f0,f0,f13).
inline uint32_t DistanceUnits(PPCContext& ctx, uint8_t* base, uint32_t constant, uint32_t slot) {
    RouteScale(ctx, base);
    ctx.r10 = Lis(constant);                                                  // lis r10,constant@ha
    ctx.f0 = Lfs(base, Join(ctx.r10, Low(constant)));                         // lfs f0,constant@l(r10)
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);                                          // fdivs f0,f0,f13
    return RouteUnits(ctx, base, slot);
}

// lwz r12,0(a); lwz r0,0(b); stw r0,0(a); stw r12,0(b): two list entries
// change places.
inline void SwapEntries(PPCContext& ctx, uint8_t* base, uint64_t a, uint64_t b) {
    ctx.r12 = PPC_LOAD_U32(U32(a));                                           // lwz r12,0(a)
    ctx.r0 = PPC_LOAD_U32(U32(b));                                            // lwz r0,0(b)
    PPC_STORE_U32(U32(a), ctx.r0);                                            // stw r0,0(a)
    PPC_STORE_U32(U32(b), ctx.r12);                                           // stw r12,0(b)
}

// The pending record at r11 whose item (fetched into `item`) is listed
// locked (+46 is 1) and now available (ItemState 1); `also` a further test
// on the item before its state is asked.
template <typename Also>
bool WaitingAndAvailable(PPCContext& ctx, uint8_t* base, uint64_t& item, uint32_t site, Also also) {
    if (PPC_LOAD_U32(U32(ctx.r11 + pc::record::kState)) != 0) return false;   // lwz r10,8(r11); cmplwi; bne
    Item(ctx, base, PPC_LOAD_U32(U32(ctx.r11 + pc::record::kItem)), site);
    item = U32(ctx.r3);                                                       // mr item,r3
    if (PPC_LOAD_U8(U32(item + pc::item::kVisibility)) != pc::item::kListedLocked) return false;  // lbz r11,46(item)
    if (!also(ctx, base, item)) return false;
    ctx.r3 = U32(item);                                                       // mr r3,item
    Call(ctx, base, sub_82142EC0, site + 0x20);                               // bl ItemState
    return U32(ctx.r3) == pc::kAvailable;                                     // cmpwi cr6,r3,1; bne cr6
}

// The ids of a chain of linked items being followed on this thread, the
// outermost first; a ChainLevel holds one id on it while its links are
// followed.
struct ChainPath {
    std::vector<int32_t> ids;
    bool Holds(int32_t id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};
class ChainLevel {
public:
    ChainLevel(ChainPath& path, int32_t id) : path_(path) { path_.ids.push_back(id); }
    ~ChainLevel() { path_.ids.pop_back(); }
    ChainLevel(const ChainLevel&) = delete;
    ChainLevel& operator=(const ChainLevel&) = delete;

private:
    ChainPath& path_;
};

// qel-fix: a chain of linked items that comes back to an item it is
// following made the title recurse until its stack ran out. True (with a
// line) when `next`, linked from `item`, is on the path and is not followed
// again.
inline bool ComesBack(const ChainPath& path, int32_t item, int32_t next) {
    if (!path.Holds(next)) return false;
    base::Log(base::LogLevel::kWarning,
              "ProgressConditions: the linked items of item {} come back to item {}; the chain is not followed again",
              item, next);
    return true;
}

// li r4,0; lis r5,0; ori r5,r5,32768; bl VirtualFree: the pages at r3 given
// back (the answer is not looked at).
inline void ReleasePages(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = pc::load::kRelease;                                              // lis r5,0; ori r5,r5,32768
    Call(ctx, base, sub_82295330, site);                                      // bl VirtualFree
}

}  // namespace progress_steps
