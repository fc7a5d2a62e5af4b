// Translated functions: the save-game object made. The creation allocates the
// 116-byte object and runs the constructor; the constructor registers the
// tick and the event handler with the update manager, makes the listener,
// the slot array of four ready slots and each slot's content arrays, and
// copies the title's root name; the event handler gives both registrations
// back. Return addresses the title's layout does not fix are chosen inside
// each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "save_game_steps.h"

namespace mk = save_game::make;
namespace ob = save_game::object;
namespace sl = save_game::slot;

using namespace ppc_ops;
using save_game_steps::RefusedAllocation;

namespace {

// The constructor's frame: the stack delegate at r1 + 80, below r28 to r31
// saved from r1 + 136 down.
constexpr uint32_t kConstructFrame = 144;
constexpr uint32_t kStackDelegate = 80;
static_assert(kStackDelegate + mk::kDelegateSize <= kConstructFrame - 8 - 8 * 4);
constexpr uint32_t kFrame = 112;

static_assert(Built(mk::kDelegateTable) == mk::kDelegateTable && Built(mk::kTick) == mk::kTick);
static_assert(Built(ob::kVtable) == ob::kVtable && Built(sl::kVtable) == sl::kVtable);

// {0x82002850, this object, function} on the stack, registered through the
// update manager's `slot` with the registration word at r31 + `word`; then
// the stack delegate's base table.
void Register(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t word, uint32_t function,
              uint32_t return_address) {
    ctx.r11 = Lis(mk::kDelegateTable);                                        // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(mk::kDelegateTable));                         // addi r11,r11,10320
    PPC_STORE_U32(U32(ctx.r1) + kStackDelegate, U32(ctx.r11));                // stw r11,80(r1)
    PPC_STORE_U32(U32(ctx.r1) + kStackDelegate + 4, U32(ctx.r31));            // stw r31,84(r1)
    ctx.r10 = Lis(function);                                                  // lis r10,-32246
    ctx.r10 = Join(ctx.r10, Low(function));                                   // addi r10,r10,lo
    PPC_STORE_U32(U32(ctx.r1) + kStackDelegate + 8, U32(ctx.r10));            // stw r10,88(r1)
    ctx.r5 = U32(ctx.r1 + kStackDelegate);                                    // addi r5,r1,80
    ctx.r4 = U32(ctx.r31 + word);                                             // addi r4,r31,word
    ctx.r3 = U32(ctx.r28);                                                    // mr r3,r28
    guest_frames::CallSlot(ctx, base, slot, return_address);
    ctx.r11 = Lis(mk::kDelegateBaseTable);                                    // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(mk::kDelegateBaseTable));                     // addi r11,r11,2748
    PPC_STORE_U32(U32(ctx.r1) + kStackDelegate, U32(ctx.r11));                // stw r11,80(r1)
}

// li r11,0; stw r11,offset(r3) for each word a new slot starts with cleared.
constexpr uint32_t kClearedWords[] = {
    sl::kDevice,         sl::kFreeBytes,      sl::kFreeBytes + 4,  sl::kEnumStep,
    sl::kOperationStep,  sl::kRequestSelect,  sl::kRequestList,    sl::kRequestSave,
    sl::kRequestLoad,    sl::kRequestDelete,  sl::kRequestAcknowledge, sl::kFound,
    sl::kResult,
};

// The array new of `count` elements of `size` bytes (r3 the count): the
// size the title asks for, all ones when the product does not fit 32 bits.
void ArrayBytes(PPCContext& ctx, uint32_t size) {
    ctx.r11 = Mulhwu(ctx.r3, size);                                           // li r10,size; mulhwu r11,r3,r10
    ctx.r3 = U32(Mullw(ctx.r3, size));                                        // mullw r3,r3,r10
    if (U32(ctx.r11) != 0) ctx.r3 = mk::kTooLarge;                            // cmplwi r11,0; beq; li r3,-1
}

}  // namespace

// sub_820A4560 SaveSlot::AllocContents(r3 slot, r4 most contents): the
// content records and the status words, each by array new.
PPC_FUNC_IMPL(__imp__sub_820A4560) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = ctx.r30;                                                         // mr r3,r30
    ArrayBytes(ctx, save_game::content::kSize);
    ctx.lr = mk::kAllocContents + 0x2C;
    sub_825A6940(ctx, base);                                                  // bl operator new[]
    PPC_STORE_U32(U32(ctx.r31) + sl::kContents, U32(ctx.r3));                 // stw r3,80(r31)
    ctx.r3 = ctx.r30;                                                         // mr r3,r30
    ArrayBytes(ctx, 4);
    ctx.lr = mk::kAllocContents + 0x4C;
    sub_825A6940(ctx, base);                                                  // bl operator new[]
    PPC_STORE_U32(U32(ctx.r31) + sl::kContentStatus, U32(ctx.r3));            // stw r3,84(r31)
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820A6160 SaveGame::SaveGame(r3 object, r4 parameters, r5 most
// contents) -> r3 the object. r31 the object, r30 the parameters, r29 the
// most contents, r28 the update manager, then the slot walk.
PPC_FUNC_IMPL(__imp__sub_820A6160) {
    guest_frames::Open(ctx, base, kConstructFrame, 4);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r11 = Lis(ob::kVtable);                                               // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(ob::kVtable));                                // addi r11,r11,8600
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                                // stw r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + mk::kParamPlayers);                 // lwz r11,4(r30)
    PPC_STORE_U32(U32(ctx.r31) + ob::kPlayers, U32(ctx.r11));                 // stw r11,12(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + mk::kParamUpdate);                  // lwz r11,8(r30)
    PPC_STORE_U32(U32(ctx.r31) + ob::kUpdateRegistration, U32(ctx.r11));      // stw r11,4(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + mk::kParamEvent);                   // lwz r11,12(r30)
    PPC_STORE_U32(U32(ctx.r31) + ob::kEventRegistration, U32(ctx.r11));       // stw r11,8(r31)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r30) + mk::kParamManager);                 // lwz r28,0(r30)
    Register(ctx, base, mk::kRegisterTick, ob::kUpdateRegistration, mk::kTick, mk::kConstruct + 0x6C);
    Register(ctx, base, mk::kRegisterEvent, ob::kEventRegistration, mk::kOnEvent, mk::kConstruct + 0xA8);

    ctx.r3 = mk::kListenerAreas;                                              // li r3,0
    Call(ctx, base, &sub_822952B8, mk::kConstruct + 0xBC);                    // bl XNotifyCreateListener
    PPC_STORE_U32(U32(ctx.r31) + ob::kListener, U32(ctx.r3));                 // stw r3,56(r31)
    ctx.r11 = mk::kContentFlagsValue;                                         // li r11,512
    PPC_STORE_U32(U32(ctx.r31) + ob::kContentFlags, U32(ctx.r11));            // stw r11,52(r31)
    ctx.r11 = ob::kSlotsPerObject;                                            // li r11,4
    PPC_STORE_U32(U32(ctx.r31) + ob::kSlotCount, U32(ctx.r11));               // stw r11,48(r31)

    ctx.r3 = mk::kArrayBytes;                                                 // li r3,4008
    ctx.lr = mk::kConstruct + 0xD4;
    sub_825A6940(ctx, base);                                                  // bl operator new[]
    if (U32(ctx.r3) == 0) RefusedAllocation(mk::kArrayBytes, "the save slots");
    ctx.r11 = ob::kSlotsPerObject;                                            // li r11,4
    PPC_STORE_U32(U32(ctx.r3), U32(ctx.r11));                                 // stw r11,0(r3)
    ctx.r30 = U32(ctx.r3 + mk::kArrayHeader);                                 // addi r30,r3,8
    ctx.r10 = Lis(sl::kVtable);                                               // lis r10,-32256
    ctx.r10 = Join(ctx.r10, Low(sl::kVtable));                                // addi r10,r10,8592
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r8 = mk::kReadyState;                                                 // li r8,3
    ctx.r11 = ctx.r30;                                                        // mr r11,r30
    for (ctx.ctr = ob::kSlotsPerObject; ctx.ctr != 0; --ctx.ctr) {            // li r7,4; mtctr r7 ... bdnz
        PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));                            // stw r10,0(r11)
        for (uint32_t word : kClearedWords) PPC_STORE_U32(U32(ctx.r11) + word, U32(ctx.r9));  // stw r9,...(r11)
        PPC_STORE_U32(U32(ctx.r11) + sl::kState, U32(ctx.r8));                // stw r8,988(r11)
        ctx.r11 = U32(ctx.r11 + sl::kSize);                                   // addi r11,r11,1000
    }
    PPC_STORE_U32(U32(ctx.r31) + ob::kSlots, U32(ctx.r30));                   // stw r30,44(r31)
    PPC_STORE_U32(U32(ctx.r31) + ob::kMostContents, U32(ctx.r29));            // stw r29,68(r31)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + ob::kLock, U32(ctx.r11));                    // stw r11,72(r31)

    for (ctx.r28 = 0; U32(ctx.r28) < ob::kSlotsPerObject; ++ctx.r28) {        // li r28,0 ... cmplwi r28,4; blt
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        ctx.r4 = U32(ctx.r29);                                                // mr r4,r29
        Call(ctx, base, &sub_820A4560, mk::kConstruct + 0x16C);               // bl SaveSlot::AllocContents
        if (U32(ctx.r29) != 0) {  // qel-fix: see RefusedAllocation
            if (PPC_LOAD_U32(U32(ctx.r30) + sl::kContents) == 0)
                RefusedAllocation(uint64_t{U32(ctx.r29)} * save_game::content::kSize, "the save contents");
            if (PPC_LOAD_U32(U32(ctx.r30) + sl::kContentStatus) == 0)
                RefusedAllocation(uint64_t{U32(ctx.r29)} * 4, "the save content statuses");
        }
        ctx.r30 = U32(ctx.r30 + sl::kSize);                                   // addi r30,r30,1000
    }

    ctx.r11 = mk::kContentDataSizeValue;                                      // li r11,1024
    PPC_STORE_U32(U32(ctx.r31) + ob::kContentDataSize, U32(ctx.r11));         // stw r11,60(r31)
    ctx.r11 = mk::kContentFileCountValue;                                     // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + ob::kContentFileCount, U32(ctx.r11));        // stw r11,64(r31)
    for (uint32_t state = 0; state < ob::kStates; ++state) {                  // lis; addi; stw r11,76+4k(r31)
        PPC_STORE_U32(U32(ctx.r31) + ob::kHandlers + 4 * state, save_game::kStateHandlers[state]);
    }
    // lbz r10,0(r11); stb r10,0(r9); addi; cmplwi r10,0; bne: the root name, up to its NUL.
    ctx.r11 = Lis(save_game::kRootNameText);                                  // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(save_game::kRootNameText));                   // addi r11,r11,8672
    ctx.r9 = U32(ctx.r31 + ob::kRootName);                                    // addi r9,r31,16
    do {
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r11));
        PPC_STORE_U8(U32(ctx.r9), static_cast<uint8_t>(ctx.r10));
        ctx.r11 = U32(ctx.r11 + 1);
        ctx.r9 = U32(ctx.r9 + 1);
    } while (U32(ctx.r10) != 0);
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, kConstructFrame, 4);
}

// sub_820A63C8 SaveComponent::Create (the save-game object's creation)
// (r3 parameters, r4 most contents) -> r3 the object.
PPC_FUNC_IMPL(__imp__sub_820A63C8) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = ob::kSize;                                                       // li r3,116
    ctx.lr = mk::kCreate + 0x20;
    sub_825A6880(ctx, base);                                                  // bl operator new
    if (U32(ctx.r3) == 0) RefusedAllocation(ob::kSize, "the save-game object");  // cmplwi r3,0; beq
    ctx.r4 = ctx.r31;                                                         // mr r4,r31
    ctx.r5 = ctx.r30;                                                         // mr r5,r30
    Call(ctx, base, &sub_820A6160, mk::kCreate + 0x34);                       // bl SaveGame::SaveGame
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820A4800 SaveGame::OnEvent(r3 object, r4 update manager, r5 event word
// address): event 1 gives the tick's and the event handler's registrations back.
PPC_FUNC_IMPL(__imp__sub_820A4800) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r5));                                      // lwz r11,0(r5)
    if (U32(ctx.r11) == mk::kReleaseEventWord) {                              // cmplwi r11,1; bne
        ctx.r4 = U32(ctx.r31 + ob::kUpdateRegistration);                      // addi r4,r31,4
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        guest_frames::CallSlot(ctx, base, mk::kReleaseTick, mk::kOnEvent + 0x38);
        ctx.r4 = U32(ctx.r31 + ob::kEventRegistration);                       // addi r4,r31,8
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        guest_frames::CallSlot(ctx, base, mk::kReleaseEvent, mk::kOnEvent + 0x50);
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}
