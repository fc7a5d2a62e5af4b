// Translated functions: the progress conditions object's buffers and two
// reads. AllocLists takes the record array (12 bytes a record of lists 0-3)
// and each list's entry block from VirtualAlloc, stopping at the first
// refusal; FreeList releases a list's block; ListItem answers an event
// list's available entry as its data-table item (item 0 for anything else);
// RecordAt is a record by its index.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "progress_list_steps.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace pc = progress_conditions;
namespace ps = progress_steps;
namespace ld = progress_conditions::load;

namespace {

// AllocLists: r30 the list index, r31 the object. AllocList and FreeList:
// r31 the list.
inline constexpr uint32_t kAllocFrame = 112, kAllocSaved = 2;
inline constexpr uint32_t kListFrame = 96, kListSaved = 1;
// ListItem: no saved registers.
inline constexpr uint32_t kItemFrame = 96;

inline constexpr uint32_t kFirstEventList = 4;

// li r3,0; mr r4,size; li r5,4096; li r6,4; bl VirtualAlloc.
void CommitPages(PPCContext& ctx, uint8_t* base, uint64_t size, uint32_t site) {
    ctx.r3 = 0;                                                               // li r3,0
    ctx.r4 = U32(size);                                                       // mr r4,size
    ctx.r5 = ld::kAllocCommit;                                                // li r5,4096
    ctx.r6 = ld::kReadWrite;                                                  // li r6,4
    Call(ctx, base, sub_82295398, site);                                      // bl VirtualAlloc
}

}  // namespace

// sub_82143620 ProgressConditions::AllocLists(r3 object): with records
// (+22 plus +24 positive) the record array at +156, 0 when refused; then the
// ten lists' blocks in order; 0 at the first refusal, else 1.
PPC_FUNC_IMPL(__imp__sub_82143620) {
    constexpr uint32_t kSelf = pc::fn::kAllocLists;
    guest_frames::Open(ctx, base, kAllocFrame, kAllocSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::sums::kRecordAvailable)));  // lha r11,22(r31)
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::sums::kRecordLocked)));     // lha r10,24(r31)
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                         // add r11,r11,r10
    bool ok = true;
    if (S32(ctx.r11) > 0) {                                                   // cmpwi cr6,r11,0; ble cr6
        CommitPages(ctx, base, Mulli(ctx.r11, pc::record::kSize), kSelf + 0x3C);  // mulli r4,r11,12
        PPC_STORE_U32(U32(ctx.r31 + pc::object::kRecords), U32(ctx.r3));      // stw r3,156(r31)
        ok = U32(ctx.r3) != 0;                                                // cmplwi cr6,r3,0; beq cr6
    }
    for (ctx.r30 = 0; ok && U32(ctx.r30) < pc::object::kListCount; ctx.r30 = U32(ctx.r30 + 1)) {
        ctx.r3 = U32(ctx.r31 + pc::object::kLists + Mulli(ctx.r30, pc::list::kSize));  // mulli; addi r3,r3,36
        Call(ctx, base, sub_821433A8, kSelf + 0x70);                          // bl AllocList
        ok = U32(ctx.r3) != 0;                                                // cmpwi cr6,r3,0; beq cr6
    }
    ctx.r3 = ok ? 1 : 0;                                                      // li r3,1 / li r3,0
    guest_frames::Close(ctx, base, kAllocFrame, kAllocSaved);
}

// sub_821433A8 ProgressConditions::AllocList(r3 list): n = available plus
// locked count; none gives 1; else the entry block (+4) of 4n bytes and its
// locked part (+8) behind the available entries, 0 when refused.
PPC_FUNC_IMPL(__imp__sub_821433A8) {
    constexpr uint32_t kSelf = pc::fn::kAllocList;
    guest_frames::Open(ctx, base, kListFrame, kListSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::list::kAvailable)));    // lha r11,0(r31)
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::list::kLocked)));       // lha r10,2(r31)
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                         // add r11,r11,r10
    if (S32(ctx.r11) <= 0) {                                                  // cmpwi cr6,r11,0; bgt cr6
        ctx.r3 = 1;                                                           // li r3,1
    } else {
        CommitPages(ctx, base, Rlwinm(ctx.r11, 2, 0, 29), kSelf + 0x38);      // slwi r4,r11,2
        PPC_STORE_U32(U32(ctx.r31 + pc::list::kEntries), U32(ctx.r3));        // stw r3,4(r31)
        if (U32(ctx.r3) == 0) {                                               // cmplwi cr6,r3,0; bne cr6
            ctx.r3 = 0;                                                       // li r3,0
        } else {
            ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::list::kAvailable)));  // lha r11,0(r31)
            ctx.r11 = U32(ctx.r3 + Rlwinm(ctx.r11, 2, 0, 29));                // slwi r11,r11,2; add r11,r11,r3
            PPC_STORE_U32(U32(ctx.r31 + pc::list::kLockedPart), U32(ctx.r11));  // stw r11,8(r31)
            ctx.r3 = 1;                                                       // li r3,1
        }
    }
    guest_frames::Close(ctx, base, kListFrame, kListSaved);
}

// sub_82143358 ProgressConditions::FreeList(r3 list): a block at +4 is
// released (VirtualFree, size 0, release) and +4 and +8 are cleared.
PPC_FUNC_IMPL(__imp__sub_82143358) {
    constexpr uint32_t kSelf = pc::fn::kFreeList;
    guest_frames::Open(ctx, base, kListFrame, kListSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pc::list::kEntries));                 // lwz r3,4(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ps::ReleasePages(ctx, base, kSelf + 0x28);
        PPC_STORE_U32(U32(ctx.r31 + pc::list::kEntries), 0);                  // li r11,0; stw r11,4(r31)
        PPC_STORE_U32(U32(ctx.r31 + pc::list::kLockedPart), 0);               // stw r11,8(r31)
    }
    guest_frames::Close(ctx, base, kListFrame, kListSaved);
}

// sub_821431C0 ProgressConditions::ListItem(r3 object, r4 pointer to a
// kind, r5 pointer to an index): for kinds 4-9 and an index within that
// list's available part the data-table item of the entry's id; otherwise
// item 0.
PPC_FUNC_IMPL(__imp__sub_821431C0) {
    constexpr uint32_t kSelf = pc::fn::kListItem;
    guest_frames::Open(ctx, base, kItemFrame, 0);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r11,0(r4)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r5));                                      // lwz r10,0(r5)
    uint64_t id = 0;                                                          // li r3,0
    if (S32(ctx.r11) >= S32(kFirstEventList) && S32(ctx.r11) < S32(pc::object::kListCount)) {  // cmpwi 4; 9
        ctx.r6 = U32(ctx.r3 + pc::object::kLists + Mulli(ctx.r11, pc::list::kSize));  // mulli r11,r11,12; add
        const uint64_t index = ctx.r10;
        ps::ListCounts(ctx, base, ctx.r6);
        if (S32(index) >= 0 && S32(index) < S32(ctx.r9))                      // cmpwi; blt; cmpw cr6,r10,r9; bge
            id = PPC_LOAD_U16(U32(ctx.r7 + Rlwinm(index, 2, 0, 29)));         // slwi r10,r10,2; lhzx r3,r10,r7
    }
    ps::Item(ctx, base, id, kSelf + 0x58);
    guest_frames::Close(ctx, base, kItemFrame, 0);
}

// sub_82143508 ProgressConditions::RecordAt(r3 pointer to a record index):
// the object's record array (+156) plus 12 times the index; the object must
// exist.
PPC_FUNC_IMPL(__imp__sub_82143508) {
    ctx.r10 = Lis(pc::kInstance);                                             // lis r10,-32148
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r10, Low(pc::kInstance)));                // lwz r10,24696(r10)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + pc::object::kRecords));              // lwz r10,156(r10)
    ctx.r3 = U32(ctx.r10 + Mulli(ctx.r11, pc::record::kSize));                // mulli r11,r11,12; add r3,r11,r10
}
