// Translated functions: the save-game object's own polls of its content
// steps. Each looks at one operation block through the platform's overlapped
// result (the content block, or the file block for a write or read) without
// waiting and answers 1 done, 0 still running, or its step's error; the
// close's poll also gives the file and its event back. After the host steps
// every block is finished, so they answer at once. Return addresses the
// title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"

namespace pl = save_game::poll;
namespace sl = save_game::slot;
namespace bk = save_game::block;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;

// addi r3,r31,block; li r4,0; li r5,0; bl the overlapped-result query: the
// block's status, 996 while it runs.
void Query(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t return_address) {
    ctx.r3 = U32(ctx.r31 + block);                                            // addi r3,r31,block
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = 0;                                                               // li r5,0
    Call(ctx, base, &sub_82295C98, return_address);                           // bl the overlapped-result query
}

// cmplwi r3,0; beq: 1; cmplwi r3,996; beq: 0; else the step's error.
void Answer(PPCContext& ctx, int32_t error) {
    if (U32(ctx.r3) == 0) {
        ctx.r3 = 1;                                                           // li r3,1
    } else if (U32(ctx.r3) == bk::kIncomplete) {
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(error));          // li r3,error
    }
}

// The content block's poll of `function`: r31 the slot.
void PollBlock(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t block, int32_t error) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    Query(ctx, base, block, function + pl::kAfterQuery);
    Answer(ctx, error);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// The file block's poll of `function`: the file's overlapped result (handle
// +496, block +472, bytes into +500, no waiting); not done: the last error,
// 996 or 997 still running, 112 the device full (for a write), else `error`.
void PollFile(PPCContext& ctx, uint8_t* base, uint32_t function, int32_t error, bool device_full) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + sl::kFileHandle);                    // lwz r3,496(r31)
    ctx.r4 = U32(ctx.r31 + sl::kFileBlock);                                   // addi r4,r31,472
    ctx.r5 = U32(ctx.r31 + sl::kTransferred);                                 // addi r5,r31,500
    ctx.r6 = 0;                                                               // li r6,0
    ctx.lr = function + pl::kAfterFileResult;
    PPC_CALL_UNBUILT(function + pl::kAfterFileResult - 4, pl::kFileResult);   // bl the file's overlapped result
    if (U32(ctx.r3) != 0) {                                                   // cmpwi r3,0; beq
        ctx.r3 = 1;                                                           // li r3,1
    } else {
        ctx.lr = function + pl::kAfterLastError;
        PPC_CALL_UNBUILT(function + pl::kAfterLastError - 4, pl::kLastError);  // bl the last error
        if (U32(ctx.r3) == bk::kIncomplete || U32(ctx.r3) == bk::kPending) {  // cmplwi r3,996/997; beq
            ctx.r3 = 0;                                                       // li r3,0
        } else if (device_full && U32(ctx.r3) == pl::kDiskFull) {             // cmplwi r3,112; bne
            ctx.r3 = static_cast<uint64_t>(int64_t{pl::kDeviceFull});         // li r3,-10
        } else {
            ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(error));      // li r3,error
        }
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

}  // namespace

// sub_820A4E68 SaveGame::PollWrite(r3 object, r4 slot) -> 1 written, 0
// running, -10 the device full, -9 failed.
PPC_FUNC_IMPL(__imp__sub_820A4E68) { PollFile(ctx, base, save_game::kPollWrite, pl::kWriteFailed, true); }

// sub_820A4FF8 SaveGame::PollRead(r3 object, r4 slot) -> 1 read, 0 running,
// -11 failed (a full device too).
PPC_FUNC_IMPL(__imp__sub_820A4FF8) { PollFile(ctx, base, save_game::kPollRead, pl::kReadFailed, false); }

// sub_820A5070 SaveGame::FinishClose(r3 object, r4 slot) -> 0 running; else
// the file and its event closed (each only when held), 1 when the close
// succeeded, -8 when it failed. r31 the slot, r30 the close's status.
PPC_FUNC_IMPL(__imp__sub_820A5070) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    Query(ctx, base, sl::kOperationBlock, save_game::kFinishClose + pl::kAfterQuery);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    if (U32(ctx.r30) == bk::kIncomplete) {                                    // cmplwi r30,996; bne
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + sl::kFileHandle);                // lwz r3,496(r31)
        if (U32(ctx.r3) != sl::kNoFile) {                                     // cmpwi r3,-1; beq
            Call(ctx, base, &sub_82294E20, save_game::kFinishClose + pl::kAfterCloseFile);  // bl the handle close
        }
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + sl::kFileEvent);                 // lwz r3,492(r31)
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            Call(ctx, base, &sub_82294E20, save_game::kFinishClose + pl::kAfterCloseEvent);  // bl the handle close
        }
        ctx.r3 = U32(ctx.r30) == 0 ? 1 : static_cast<uint64_t>(int64_t{pl::kCloseFailed});  // li r3,1 / li r3,-8
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820A5190 SaveGame::PollThumbnail(r3 object, r4 slot) -> 1, 0 or -9.
PPC_FUNC_IMPL(__imp__sub_820A5190) {
    PollBlock(ctx, base, save_game::kPollThumbnail, sl::kOperationBlock, pl::kWriteFailed);
}

// sub_820A5290 SaveGame::PollDelete(r3 object, r4 slot) -> 1, 0 or -12.
PPC_FUNC_IMPL(__imp__sub_820A5290) {
    PollBlock(ctx, base, save_game::kPollDelete, sl::kOperationBlock, pl::kDeleteFailed);
}

// sub_820A4C08 SaveGame::PollCheckDone(r3 object, r4 slot) -> 1, 0 or -8
// for the check's block.
PPC_FUNC_IMPL(__imp__sub_820A4C08) {
    PollBlock(ctx, base, save_game::kPollCheckDone, sl::kCheckBlock, pl::kCloseFailed);
}
