// Translated functions: the progress conditions object's entries that the
// race and the save progress reach whether or not the object exists. While
// there is none (the word at 0x826C6078 is 0, every race that is not an item
// race) the "if created" entries answer at once: -1 for an item id, 0 for a
// refresh, nothing for a list refresh. With the object they branch to the
// full operation on it. The record count and the placement on the instance
// take the object as it is; their callers test for it first.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/achievements.h"

using namespace ppc_ops;
namespace pc = progress_conditions;

namespace {

static_assert(Built(pc::kInstance) == pc::kInstance);

// RefreshList: r31 the list.
inline constexpr uint32_t kRefreshListFrame = 96, kRefreshListSaved = 1;

// lis r11,-32148; lwz r11,24696(r11): the object, or 0.
void LoadInstance(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(pc::kInstance);                                             // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(pc::kInstance)));                // lwz r11,24696(r11)
}

// The entries' common form: without the object r3 = `none` (li r3,none;
// blr); with it the arguments move up one register, r3 = the object and the
// full operation runs in the entry's place (b full).
void IfCreated(PPCContext& ctx, uint8_t* base, uint32_t none, unsigned arguments, PPCFunc* full) {
    LoadInstance(ctx, base);
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = none;                                                        // li r3,none
        return;                                                               // blr
    }
    if (arguments >= 2) ctx.r5 = U32(ctx.r4);                                 // mr r5,r4
    if (arguments >= 1) ctx.r4 = U32(ctx.r3);                                 // mr r4,r3
    ctx.r3 = U32(ctx.r11);                                                    // mr r3,r11
    full(ctx, base);                                                          // b full
}

}  // namespace

// sub_821434A0 ProgressConditions::EvaluateRecordIfCreated(r3 route
// position): EvaluateRecord(object, position), or -1 without the object.
PPC_FUNC_IMPL(__imp__sub_821434A0) { IfCreated(ctx, base, pc::kNoItem, 1, sub_82143210); }

// sub_821434C8 ProgressConditions::ScanSaveRecordsIfCreated():
// ScanSaveRecords(object), or -1 without the object.
PPC_FUNC_IMPL(__imp__sub_821434C8) { IfCreated(ctx, base, pc::kNoItem, 0, sub_821430A0); }

// sub_821434F8 ProgressConditions::RecordCount(): the u16 +20 of the object
// (the object must exist).
PPC_FUNC_IMPL(__imp__sub_821434F8) {
    LoadInstance(ctx, base);
    ctx.r3 = PPC_LOAD_U16(U32(ctx.r11 + pc::kRecordCount));                   // lhz r3,20(r11)
}

// sub_821442D8 ProgressConditions::PlaceRivalsAroundIfCreated(r3 route
// position, r4 flag word): PlaceRivalsAround(object, position, flag), or -1
// without the object.
PPC_FUNC_IMPL(__imp__sub_821442D8) { IfCreated(ctx, base, pc::kNoItem, 2, sub_82143740); }

// sub_82144720 ProgressConditions::RefreshIfCreated(): Refresh(object), or 0
// without the object.
PPC_FUNC_IMPL(__imp__sub_82144720) { IfCreated(ctx, base, 0, 0, sub_82144300); }

// sub_82144740 ProgressConditions::RefreshList(r3 kind): with the object,
// SortAvailable then PromoteUnlocked on list kind (object + 36 + 12 x kind);
// without it nothing.
PPC_FUNC_IMPL(__imp__sub_82144740) {
    constexpr uint32_t kSelf = pc::fn::kRefreshList;
    guest_frames::Open(ctx, base, kRefreshListFrame, kRefreshListSaved);
    LoadInstance(ctx, base);
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r3));                                  // lwz r10,0(r3)
        ctx.r10 = U32(Mulli(ctx.r10, pc::kListBytes));                        // mulli r10,r10,12
        ctx.r11 = U32(ctx.r11 + ctx.r10);                                     // add r11,r11,r10
        ctx.r31 = U32(ctx.r11 + pc::kLists);                                  // addi r31,r11,36
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, sub_82143DC8, kSelf + 0x34);                          // bl SortAvailable
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, sub_82143F90, kSelf + 0x3C);                          // bl PromoteUnlocked
    }
    guest_frames::Close(ctx, base, kRefreshListFrame, kRefreshListSaved);
}

// sub_82144A38 ProgressConditions::PlaceRecordsForModeOnInstance(r3 mode
// word, r4 route position): PlaceRecordsForMode(object, mode, position); the
// object must exist.
PPC_FUNC_IMPL(__imp__sub_82144A38) {
    ctx.r5 = U32(ctx.r4);                                                     // mr r5,r4
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    LoadInstance(ctx, base);
    ctx.r3 = U32(ctx.r11);                                                    // mr r3,r11
    sub_82144798(ctx, base);                                                  // b PlaceRecordsForMode
}
