// Translated functions: the save-game object's ten state handlers, one call
// per slot per tick from the tick with (object, slot), each answering the
// slot's next state. States 0 to 3 wait for a user, a device, the result's
// acknowledgement or a request; 5 lists the device's contents and 6 checks
// that each opens; 7, 8 and 9 save, load and delete, step by step through
// the slot's operation step. States 6 to 9 hold the object's operation lock,
// so one slot at a time runs a content operation. (State 4's handler is the
// device selection poll, a content step.)
//
// The content steps are reached by address: the host's are always bound in
// the function table, the title-only polls are the title's. Return
// addresses the title's layout does not fix are chosen inside each handler.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"

namespace ob = save_game::object;
namespace sl = save_game::slot;
namespace st = save_game::states;
namespace rs = save_game::result;

using namespace ppc_ops;

namespace {

// r31 the object, r30 the slot, r29 the step's answer.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 3;

// mr r3,r31; mr r4,r30; bl step (r5 set by the caller): a content step on
// this slot, its answer in r29 as the word compares take it.
void CallStep(PPCContext& ctx, uint8_t* base, uint32_t step, uint32_t return_address) {
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.lr = return_address;
    PPC_CALL_UNBUILT(return_address - 4, step);                               // bl step
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
}

// lwz r11,offset(r30): one of the slot's words.
uint32_t SlotWord(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + offset);
    return U32(ctx.r11);
}

// li r11,value; stw r11,offset(r30).
void SetSlotWord(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t value) {
    ctx.r11 = value;
    PPC_STORE_U32(U32(ctx.r30) + offset, U32(ctx.r11));
}

// The operation lock on entry to states 6 to 9: lwz r11,72(r31); cmplwi
// r11,0; bne -> cmplw r11,r30; bne (another slot holds it: wait); stw
// r30,72(r31) when free.
bool TakeLock(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ob::kLock);
    if (U32(ctx.r11) != 0) return U32(ctx.r11) == U32(ctx.r30);
    PPC_STORE_U32(U32(ctx.r31) + ob::kLock, U32(ctx.r30));
    return true;
}

// li r11,0; stw r11,948(r30); stw r11,72(r31): the operation (or the check)
// ended, the lock free again; the answer the next state.
uint32_t End(PPCContext& ctx, uint8_t* base, uint32_t step_word, uint32_t state) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r30) + step_word, U32(ctx.r11));
    PPC_STORE_U32(U32(ctx.r31) + ob::kLock, U32(ctx.r11));
    return state;
}

// li r11,result; stw r11,992(r30), then End into state 2.
uint32_t Fail(PPCContext& ctx, uint8_t* base, uint32_t result) {
    SetSlotWord(ctx, base, sl::kResult, result);
    return End(ctx, base, sl::kOperationStep, st::kStateResult);
}

// lwz r11,952(r30); cmplwi r11,0; bne; li r11,1; stw r11,952(r30): error 1
// when none is set yet.
void FailedUnlessSet(PPCContext& ctx, uint8_t* base) {
    if (SlotWord(ctx, base, sl::kOperationError) == st::kErrorNone) {
        SetSlotWord(ctx, base, sl::kOperationError, st::kErrorFailed);
    }
}

// lwz r11,952(r30); cmplwi r11,2; li r11,2; bne; li r11,3: a failed save's
// result, 3 when the device was full.
uint32_t SaveResult(PPCContext& ctx, uint8_t* base) {
    return SlotWord(ctx, base, sl::kOperationError) == st::kErrorFull ? rs::kDeviceFull : rs::kSaveFailed;
}

// addi r3,r31,16; addi r4,r30,136; bl XamContentClose: the content closed.
void CloseContent(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = U32(ctx.r31 + ob::kRootName);                                    // addi r3,r31,16
    ctx.r4 = U32(ctx.r30 + sl::kOperationBlock);                              // addi r4,r30,136
    ctx.lr = return_address;
    PPC_CALL_UNBUILT(return_address - 4, save_game::kContentClose);           // bl XamContentClose
}

// On to the close (step 5), with the error word set unless `error` is none.
void ToClose(PPCContext& ctx, uint8_t* base, uint32_t error) {
    if (error != st::kErrorNone) SetSlotWord(ctx, base, sl::kOperationError, error);
    SetSlotWord(ctx, base, sl::kOperationStep, st::kOpClose);
}

// Step 1 of a save or a load: the content opened in `mode`, the error
// cleared; a refusal ends with `failed`, a full device (a save's open only,
// `full` non-zero) with `full`. Any other answer stays.
uint32_t OpenStep(PPCContext& ctx, uint8_t* base, uint32_t mode, uint32_t return_address, uint32_t state,
                  uint32_t failed, uint32_t full) {
    ctx.r5 = mode;                                                            // li r5,mode
    CallStep(ctx, base, save_game::kOpenContent, return_address);
    SetSlotWord(ctx, base, sl::kOperationError, st::kErrorNone);
    switch (S32(ctx.r29)) {
    case st::kStarted: SetSlotWord(ctx, base, sl::kOperationStep, st::kOpTransfer); break;
    case st::kHasNoDevice: return End(ctx, base, sl::kOperationStep, st::kStateReady);
    case st::kCantOpen:
    case st::kNoEvent: return Fail(ctx, base, failed);
    case st::kDeviceFull:
        if (full != 0) return Fail(ctx, base, full);
        break;
    default: break;
    }
    return state;
}

// Step 2 of a save or a load: the write or the read started; started goes
// to `next`, a file that could not be made, a block error or no event to
// the close with error 1, and any other answer stays.
uint32_t TransferStep(PPCContext& ctx, uint8_t* base, uint32_t step, uint32_t return_address, uint32_t state,
                      uint32_t next) {
    CallStep(ctx, base, step, return_address);
    if (S32(ctx.r29) == st::kStarted) {
        SetSlotWord(ctx, base, sl::kOperationStep, next);
    } else if (S32(ctx.r29) == st::kCantCreate || S32(ctx.r29) == st::kBlockError || S32(ctx.r29) == st::kNoEvent) {
        ToClose(ctx, base, st::kErrorFailed);
    }
    return state;
}

// Step 3 of a save, 4 of a load: the write's or the read's poll; done goes
// to the close, `failed` to the close with error 1, `full` (a save's only,
// non-zero) to the close with error 2; 0 and any other answer stay.
uint32_t PollTransferStep(PPCContext& ctx, uint8_t* base, uint32_t step, uint32_t return_address, uint32_t state,
                          int32_t failed, int32_t full) {
    CallStep(ctx, base, step, return_address);
    if (S32(ctx.r29) == st::kStarted) {
        ToClose(ctx, base, st::kErrorNone);
    } else if (S32(ctx.r29) == failed) {
        ToClose(ctx, base, st::kErrorFailed);
    } else if (full != 0 && S32(ctx.r29) == full) {
        ToClose(ctx, base, st::kErrorFull);
    }
    return state;
}

// The last step of a load or a delete: `error` sets error 1 when none is
// set; any answer but 0 ends in state 3, or in state 2 with `failed` when
// an error is set.
uint32_t LastStep(PPCContext& ctx, uint8_t* base, uint32_t step, uint32_t return_address, uint32_t state,
                  int32_t error, uint32_t failed) {
    CallStep(ctx, base, step, return_address);
    if (S32(ctx.r29) == error) FailedUnlessSet(ctx, base);
    if (S32(ctx.r29) == st::kWaiting) return state;
    if (SlotWord(ctx, base, sl::kOperationError) != st::kErrorNone) return Fail(ctx, base, failed);
    return End(ctx, base, sl::kOperationStep, st::kStateReady);
}

// Step 5 of a save or a load: the content closed, then step 6.
uint32_t CloseStep(PPCContext& ctx, uint8_t* base, uint32_t return_address, uint32_t state) {
    CloseContent(ctx, base, return_address);
    SetSlotWord(ctx, base, sl::kOperationStep, st::kOpFinishClose);
    return state;
}

// The handlers that call: the frame around the body, which answers the state.
template <uint32_t (*Body)(PPCContext&, uint8_t*)>
void Handler(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = Body(ctx, base);                                                 // li r3,state
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// State 1: a select request starts the selection; otherwise a device makes
// the slot ready.
uint32_t NoDevice(PPCContext& ctx, uint8_t* base) {
    if (SlotWord(ctx, base, sl::kRequestSelect) != 0) {                       // lwz r11,960(r30); cmplwi; beq
        CallStep(ctx, base, save_game::kStartDeviceSelect, st::kNoDevice + 0x30);
        return S32(ctx.r29) == st::kStarted ? st::kStateSelecting : st::kStateNoDevice;  // cmpwi r29,1
    }
    return SlotWord(ctx, base, sl::kDevice) != 0 ? st::kStateReady : st::kStateNoDevice;  // lwz r11,36(r30)
}

// State 3, the first request that is set wins.
uint32_t Ready(PPCContext& ctx, uint8_t* base) {
    if (SlotWord(ctx, base, sl::kDevice) == 0) return st::kStateNoDevice;    // lwz r11,36(r30); cmplwi; bne
    if (SlotWord(ctx, base, sl::kRequestSelect) != 0) {                       // lwz r11,960(r30)
        CallStep(ctx, base, save_game::kStartDeviceSelect, st::kReady + 0x44);
        return S32(ctx.r29) == st::kStarted ? st::kStateSelecting : st::kStateReady;
    }
    if (SlotWord(ctx, base, sl::kRequestList) != 0) {                         // lwz r11,964(r30)
        SetSlotWord(ctx, base, sl::kEnumStep, st::kEnumStart);
        SetSlotWord(ctx, base, sl::kRequestList, 0);
        return st::kStateListing;
    }
    if (SlotWord(ctx, base, sl::kRequestSave) != 0) {                         // lwz r11,968(r30)
        SetSlotWord(ctx, base, sl::kOperationStep, st::kOpOpen);
        SetSlotWord(ctx, base, sl::kRequestSave, 0);
        return st::kStateSaving;
    }
    if (SlotWord(ctx, base, sl::kRequestLoad) != 0) {                         // lwz r11,972(r30)
        SetSlotWord(ctx, base, sl::kOperationStep, st::kOpOpen);
        SetSlotWord(ctx, base, sl::kRequestLoad, 0);
        return st::kStateLoading;
    }
    if (SlotWord(ctx, base, sl::kRequestDelete) != 0) {                       // lwz r11,976(r30)
        SetSlotWord(ctx, base, sl::kOperationStep, st::kOpDelete);
        SetSlotWord(ctx, base, sl::kRequestDelete, 0);
        return st::kStateDeleting;
    }
    return st::kStateReady;
}

// State 5, by the listing step +96.
uint32_t Enumerate(PPCContext& ctx, uint8_t* base) {
    switch (SlotWord(ctx, base, sl::kEnumStep)) {                             // lwz r11,96(r30)
    case st::kEnumStart:
        CallStep(ctx, base, save_game::kStartEnumerate, st::kEnumerate + 0x3C);
        if (S32(ctx.r29) == st::kStarted) {                                   // cmpwi r29,1
            SetSlotWord(ctx, base, sl::kEnumStep, st::kEnumWait);
        } else if (S32(ctx.r29) == st::kHasNoDevice) {                        // cmpwi r29,-2
            SetSlotWord(ctx, base, sl::kEnumStep, st::kEnumIdle);
            return st::kStateReady;
        } else if (S32(ctx.r29) == st::kCantEnumerate) {                      // cmpwi r29,-4
            SetSlotWord(ctx, base, sl::kFound, 0);
            SetSlotWord(ctx, base, sl::kEnumStep, st::kEnumWait);
        }
        return st::kStateListing;
    case st::kEnumWait:
        CallStep(ctx, base, save_game::kPollEnumerate, st::kEnumerate + 0x8C);
        if (S32(ctx.r29) == st::kWaiting) return st::kStateListing;          // cmpwi r29,0; beq
        SetSlotWord(ctx, base, sl::kEnumStep, st::kEnumIdle);
        if (S32(ctx.r29) != st::kStarted) return st::kStateReady;            // cmpwi r29,1; bne
        SetSlotWord(ctx, base, sl::kCheckStep, st::kCheckStart);
        return st::kStateChecking;
    default:
        return st::kStateListing;
    }
}

// State 6, by the check step +128: every found content opened in turn.
uint32_t Check(PPCContext& ctx, uint8_t* base) {
    if (!TakeLock(ctx, base)) return st::kStateChecking;
    switch (SlotWord(ctx, base, sl::kCheckStep)) {                            // lwz r11,128(r30)
    case st::kCheckStart:
        // lwz r10,984(r30); lwz r9,84(r30); li r8,1; ... stwx r8,r9,r7: every status 1.
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + sl::kFound);
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + sl::kContentStatus);
        ctx.r8 = st::kNotOpened;
        for (ctx.r7 = 0; U32(ctx.r7) < U32(ctx.r10); ctx.r7 = U32(ctx.r7 + 1)) {
            ctx.r6 = Rlwinm(ctx.r7, 2, 0, 29);                                // rlwinm r6,r7,2,0,29
            PPC_STORE_U32(U32(ctx.r6 + ctx.r9), U32(ctx.r8));                 // stwx r8,r6,r9
        }
        SetSlotWord(ctx, base, sl::kCheckIndex, 0);
        SetSlotWord(ctx, base, sl::kCheckStep, st::kCheckNext);
        return st::kStateChecking;
    case st::kCheckNext:
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r30) + sl::kCheckIndex);                // lwz r5,132(r30)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + sl::kFound);                    // lwz r10,984(r30)
        if (U32(ctx.r5) >= U32(ctx.r10)) return End(ctx, base, sl::kCheckStep, st::kStateReady);  // cmplw r5,r10
        CallStep(ctx, base, save_game::kStartCheck, st::kCheck + 0xA8);
        if (S32(ctx.r29) == st::kStarted) {
            SetSlotWord(ctx, base, sl::kCheckStep, st::kCheckWaitOpen);
        } else if (S32(ctx.r29) == st::kHasNoDevice) {
            return End(ctx, base, sl::kCheckStep, st::kStateReady);
        } else {
            SetSlotWord(ctx, base, sl::kCheckIndex, SlotWord(ctx, base, sl::kCheckIndex) + 1);
        }
        return st::kStateChecking;
    case st::kCheckWaitOpen:
        CallStep(ctx, base, save_game::kPollCheck, st::kCheck + 0x100);
        if (S32(ctx.r29) == st::kWaiting) return st::kStateChecking;
        if (S32(ctx.r29) == st::kStarted) {
            // lwz r11,132(r30); lwz r10,84(r30); rlwinm; li r9,0; stwx: opened.
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sl::kCheckIndex);
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + sl::kContentStatus);
            ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
            ctx.r9 = 0;
            PPC_STORE_U32(U32(ctx.r11 + ctx.r10), U32(ctx.r9));
            SetSlotWord(ctx, base, sl::kCheckStep, st::kCheckWaitEnd);
            return st::kStateChecking;
        }
        SetSlotWord(ctx, base, sl::kCheckStep, st::kCheckNext);
        SetSlotWord(ctx, base, sl::kCheckIndex, SlotWord(ctx, base, sl::kCheckIndex) + 1);
        return st::kStateChecking;
    case st::kCheckWaitEnd:
        CallStep(ctx, base, save_game::kPollCheckDone, st::kCheck + 0x158);
        if (S32(ctx.r29) != st::kWaiting) {
            SetSlotWord(ctx, base, sl::kCheckStep, st::kCheckNext);
            SetSlotWord(ctx, base, sl::kCheckIndex, SlotWord(ctx, base, sl::kCheckIndex) + 1);
        }
        return st::kStateChecking;
    default:
        return st::kStateChecking;
    }
}

// State 7, by the operation step +948 (the error word +952).
uint32_t Save(PPCContext& ctx, uint8_t* base) {
    if (!TakeLock(ctx, base)) return st::kStateSaving;
    switch (SlotWord(ctx, base, sl::kOperationStep)) {                        // lwz r11,948(r30)
    case st::kOpOpen:
        return OpenStep(ctx, base, st::kOpenForSave, st::kSave + 0x40, st::kStateSaving, rs::kSaveFailed,
                        rs::kDeviceFull);
    case st::kOpTransfer:
        return TransferStep(ctx, base, save_game::kStartWrite, st::kSave + 0xC4, st::kStateSaving, st::kOpPollWrite);
    case st::kOpPollWrite:
        return PollTransferStep(ctx, base, save_game::kPollWrite, st::kSave + 0x11C, st::kStateSaving,
                                st::kWriteFailed, st::kDeviceFull);
    case st::kOpClose:
        return CloseStep(ctx, base, st::kSave + 0x170, st::kStateSaving);
    case st::kOpFinishClose:
        CallStep(ctx, base, save_game::kFinishClose, st::kSave + 0x190);
        if (S32(ctx.r29) == st::kWaiting) return st::kStateSaving;
        if (S32(ctx.r29) != st::kStarted) FailedUnlessSet(ctx, base);
        if (SlotWord(ctx, base, sl::kOperationError) != st::kErrorNone) {
            SetSlotWord(ctx, base, sl::kRequestList, 1);
            return Fail(ctx, base, SaveResult(ctx, base));
        }
        if (SlotWord(ctx, base, sl::kThumbnail) == 0) {                       // lwz r11,940(r30)
            SetSlotWord(ctx, base, sl::kRequestList, 1);
            return End(ctx, base, sl::kOperationStep, st::kStateReady);
        }
        SetSlotWord(ctx, base, sl::kOperationStep, st::kOpThumbnail);
        return st::kStateSaving;
    case st::kOpThumbnail:
        CallStep(ctx, base, save_game::kStartThumbnail, st::kSave + 0x230);
        if (S32(ctx.r29) != st::kStarted) return Fail(ctx, base, rs::kSaveFailed);
        SetSlotWord(ctx, base, sl::kOperationStep, st::kOpPollThumbnail);
        return st::kStateSaving;
    case st::kOpPollThumbnail:
        CallStep(ctx, base, save_game::kPollThumbnail, st::kSave + 0x268);
        if (S32(ctx.r29) == st::kWaiting) return st::kStateSaving;
        if (S32(ctx.r29) != st::kStarted) FailedUnlessSet(ctx, base);
        SetSlotWord(ctx, base, sl::kRequestList, 1);
        if (SlotWord(ctx, base, sl::kOperationError) != st::kErrorNone) return Fail(ctx, base, SaveResult(ctx, base));
        return End(ctx, base, sl::kOperationStep, st::kStateReady);
    default:
        return st::kStateSaving;
    }
}

// State 8, by the operation step +948. A load asks for no new listing.
uint32_t Load(PPCContext& ctx, uint8_t* base) {
    if (!TakeLock(ctx, base)) return st::kStateLoading;
    switch (SlotWord(ctx, base, sl::kOperationStep)) {                        // lwz r11,948(r30)
    case st::kOpOpen:
        return OpenStep(ctx, base, st::kOpenForLoad, st::kLoad + 0x40, st::kStateLoading, rs::kLoadFailed, 0);
    case st::kOpTransfer:
        return TransferStep(ctx, base, save_game::kStartRead, st::kLoad + 0xB4, st::kStateLoading, st::kOpPollRead);
    case st::kOpPollRead:
        return PollTransferStep(ctx, base, save_game::kPollRead, st::kLoad + 0x10C, st::kStateLoading,
                                st::kReadFailed, 0);
    case st::kOpClose:
        return CloseStep(ctx, base, st::kLoad + 0x150, st::kStateLoading);
    case st::kOpFinishClose:
        return LastStep(ctx, base, save_game::kFinishClose, st::kLoad + 0x170, st::kStateLoading, st::kCloseError,
                        rs::kLoadFailed);
    default:
        return st::kStateLoading;
    }
}

// State 9, by the operation step +948. A delete asks for no new listing.
uint32_t Delete(PPCContext& ctx, uint8_t* base) {
    if (!TakeLock(ctx, base)) return st::kStateDeleting;
    switch (SlotWord(ctx, base, sl::kOperationStep)) {                        // lwz r11,948(r30)
    case st::kOpDelete:
        CallStep(ctx, base, save_game::kStartDelete, st::kDelete + 0x3C);
        SetSlotWord(ctx, base, sl::kOperationError, st::kErrorNone);
        if (S32(ctx.r29) == st::kStarted) {
            SetSlotWord(ctx, base, sl::kOperationStep, st::kOpPollDelete);
        } else if (S32(ctx.r29) == st::kHasNoDevice) {
            return End(ctx, base, sl::kOperationStep, st::kStateReady);
        } else if (S32(ctx.r29) == st::kDeleteFailed) {
            return Fail(ctx, base, rs::kDeleteFailed);
        }
        return st::kStateDeleting;
    case st::kOpPollDelete:
        return LastStep(ctx, base, save_game::kPollDelete, st::kDelete + 0xA0, st::kStateDeleting, st::kDeleteFailed,
                        rs::kDeleteFailed);
    default:
        return st::kStateDeleting;
    }
}

static_assert(save_game::kStateHandlers[st::kStateSelecting] == save_game::kPollDeviceSelect);

}  // namespace

// sub_820A4870 SaveGame::StateNoUser(r3 object, r4 slot) -> r3 the state:
// ready once the slot's pad is 0 to 3 (unsigned). A leaf.
PPC_FUNC_IMPL(__imp__sub_820A4870) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + sl::kPad);                           // lwz r11,956(r4)
    ctx.r3 = U32(ctx.r11) < st::kPads ? st::kStateReady : st::kStateNoUser;   // cmplwi r11,4; li r3,3; blt; li r3,0
}

// sub_820A5878 SaveGame::StateNoDevice(r3 object, r4 slot) -> r3 the state.
PPC_FUNC_IMPL(__imp__sub_820A5878) { Handler<NoDevice>(ctx, base); }

// sub_820A4890 SaveGame::StateResult(r3 object, r4 slot) -> r3 the state:
// the acknowledgement clears itself and the result and makes the slot ready.
// A leaf.
PPC_FUNC_IMPL(__imp__sub_820A4890) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + sl::kRequestAcknowledge);            // lwz r11,980(r4)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi r11,0; bne
        ctx.r3 = st::kStateResult;                                            // li r3,2
        return;
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r4) + sl::kRequestAcknowledge, U32(ctx.r11));       // stw r11,980(r4)
    PPC_STORE_U32(U32(ctx.r4) + sl::kResult, U32(ctx.r11));                   // stw r11,992(r4)
    ctx.r3 = st::kStateReady;                                                 // li r3,3
}

// sub_820A58D8 SaveGame::StateReady(r3 object, r4 slot) -> r3 the state.
PPC_FUNC_IMPL(__imp__sub_820A58D8) { Handler<Ready>(ctx, base); }

// sub_820A59C0 SaveGame::StateEnumerate(r3 object, r4 slot) -> r3 the state.
PPC_FUNC_IMPL(__imp__sub_820A59C0) { Handler<Enumerate>(ctx, base); }

// sub_820A5A88 SaveGame::StateCheck(r3 object, r4 slot) -> r3 the state.
PPC_FUNC_IMPL(__imp__sub_820A5A88) { Handler<Check>(ctx, base); }

// sub_820A5BE8 SaveGame::StateSave(r3 object, r4 slot) -> r3 the state.
PPC_FUNC_IMPL(__imp__sub_820A5BE8) { Handler<Save>(ctx, base); }

// sub_820A5E68 SaveGame::StateLoad(r3 object, r4 slot) -> r3 the state.
PPC_FUNC_IMPL(__imp__sub_820A5E68) { Handler<Load>(ctx, base); }

// sub_820A6010 SaveGame::StateDelete(r3 object, r4 slot) -> r3 the state.
PPC_FUNC_IMPL(__imp__sub_820A6010) { Handler<Delete>(ctx, base); }
