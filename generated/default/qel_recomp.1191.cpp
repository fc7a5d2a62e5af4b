// Translated functions: the save-game object's destruction. The destructor
// closes the listener, frees the slot array (each slot, last first, frees
// its content records and status words, then the array block goes) and
// leaves the base class's table; the deleting forms run their destructor
// and free the object when bit 0 of their flags is set. Return addresses the
// title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"

namespace ob = save_game::object;
namespace sl = save_game::slot;
namespace ds = save_game::destroy;
namespace mk = save_game::make;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;

static_assert(Built(ob::kVtable) == ob::kVtable && Built(ob::kBaseVtable) == ob::kBaseVtable);

// bl operator delete[] with r3 set: one array freed.
void DeleteArray(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.lr = return_address;
    sub_825A71C0(ctx, base);                                                  // bl operator delete[]
}

// lis r11,hi; addi r11,r11,lo; stw r11,0(r31): the object's table.
void SetTable(PPCContext& ctx, uint8_t* base, uint32_t table) {
    ctx.r11 = Lis(table);
    ctx.r11 = Join(ctx.r11, Low(table));
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));
}

// The deleting form's tail: clrlwi r11,r30,31; cmplwi r11,0; beq; mr
// r3,r31; bl operator delete; then mr r3,r31.
void FreeWhenAsked(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = Rlwinm(ctx.r30, 0, 31, 31);                                     // clrlwi r11,r30,31
    if (U32(ctx.r11) != 0) {
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.lr = return_address;
        sub_825A70E8(ctx, base);                                              // bl operator delete
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
}

}  // namespace

// sub_820A56E8 SaveGame::~SaveGame(r3 object). r31 the object, r30 the
// array block, r29 the slot being destroyed, r28 the slots left.
PPC_FUNC_IMPL(__imp__sub_820A56E8) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    SetTable(ctx, base, ob::kVtable);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + ob::kListener);                      // lwz r3,56(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        ctx.lr = ds::kDestructor + 0x30;
        PPC_CALL_UNBUILT(ds::kDestructor + 0x2C, ds::kHandleClose);           // bl the handle close
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ob::kSlots);                        // lwz r11,44(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        // SaveGame::FreeSlots: the count from the array's header, each slot
        // (SaveSlot::~SaveSlot, inline) last first, then the block.
        ctx.r30 = U32(ctx.r11 - mk::kArrayHeader);                            // addi r30,r11,-8
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r28,0(r30)
        ctx.r10 = Mulli(ctx.r28, sl::kSize);                                  // mulli r10,r28,1000
        ctx.r29 = U32(ctx.r10 + ctx.r11);                                     // add r29,r10,r11
        while (U32(ctx.r28) != 0) {                                           // cmplwi r28,0; beq
            ctx.r29 = U32(ctx.r29 - sl::kSize);                               // addi r29,r29,-1000
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r29) + sl::kContents);              // lwz r3,80(r29)
            DeleteArray(ctx, base, ds::kDestructor + 0x74);
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r29) + sl::kContentStatus);         // lwz r3,84(r29)
            DeleteArray(ctx, base, ds::kDestructor + 0x80);
            ctx.r28 = U32(ctx.r28 - 1);                                       // addi r28,r28,-1
        }
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        DeleteArray(ctx, base, ds::kDestructor + 0x94);
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + ob::kSlots, U32(ctx.r11));               // stw r11,44(r31)
    }
    SetTable(ctx, base, ob::kBaseVtable);
    guest_frames::Close(ctx, base, kFrame, 4);
}

// sub_820A6110 SaveGame::Destroy(r3 object, r4 flags) -> r3 the object:
// the destructor, then the object freed when bit 0 is set.
PPC_FUNC_IMPL(__imp__sub_820A6110) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    Call(ctx, base, &sub_820A56E8, ds::kDestroy + 0x1C);                      // bl SaveGame::~SaveGame
    FreeWhenAsked(ctx, base, ds::kDestroy + 0x30);
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820A44C0 SaveGameBase::Destroy(r3 object, r4 flags) -> r3 the object:
// the base class's destructor (its table), then the object freed when bit 0
// is set.
PPC_FUNC_IMPL(__imp__sub_820A44C0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    SetTable(ctx, base, ob::kBaseVtable);
    FreeWhenAsked(ctx, base, ds::kBaseDestroy + 0x30);
    guest_frames::Close(ctx, base, kFrame, 2);
}
