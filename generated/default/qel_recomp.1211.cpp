// Translated functions: the save status queries. Each takes a player, reads
// the player's pad, finds the pad's save slot in the player list and asks
// the save manager about that slot; the room checks and the system save's
// search add the gates (3 a result waits, 4 the slot is not ready or still
// has requests) and look through the slot's contents. Return addresses the
// title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "records/save_status.h"

namespace ss = save_status;
namespace an = save_status::answer;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;

static_assert(Built(ss::kPlayerPads) == ss::kPlayerPads && Built(save_game::kSystemContentName) ==
                                                               save_game::kSystemContentName);

// lis r11,-32148; addi r11,r11,-21596; rlwinm r10,r3,2,0,29; lwzx r3,r10,r11;
// bl SaveStatus::SlotOfPad: the player's slot in r3.
void SlotOfPlayer(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = Lis(ss::kPlayerPads);                                           // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(ss::kPlayerPads));                            // addi r11,r11,-21596
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                                       // rlwinm r10,r3,2,0,29
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                            // lwzx r3,r10,r11
    Call(ctx, base, &sub_8228F780, return_address);                           // bl SaveStatus::SlotOfPad
}

// The player's slot passed to one of the save manager's wrappers, whose
// answer is the helper's.
void Forward(PPCContext& ctx, uint8_t* base, uint32_t function, PPCFunc* wrapper) {
    guest_frames::Open(ctx, base, kFrame, 0);
    SlotOfPlayer(ctx, base, function + 0x1C);
    Call(ctx, base, wrapper, function + 0x20);                                // bl SaveManager::...
    guest_frames::Close(ctx, base, kFrame, 0);
}

// The gates over r31 the slot: r30 the contents found (when `count`), then
// the state: 2 -> 3, not 3 -> 4, requests pending -> 4. True: the slot is
// ready and r3 is free for the caller.
bool Ready(PPCContext& ctx, uint8_t* base, uint32_t function, bool count) {
    if (count) {
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_820A02C8, function + 0x30);                      // bl SaveManager::Call16
        ctx.r30 = U32(ctx.r3);                                                // mr r30,r3
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_820A0018, function + 0x3C);                          // bl SaveManager::DeviceState
    if (U32(ctx.r3) == ss::kResultState) {                                    // cmpwi r3,2; bne
        ctx.r3 = an::kResultWaits;                                            // li r3,3
        return false;
    }
    if (U32(ctx.r3) != ss::kReadyState) {                                     // cmpwi r3,3; beq
        ctx.r3 = an::kNotReady;                                               // li r3,4
        return false;
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_820A0378, function + 0x5C);                          // bl SaveManager::Call32
    if (U32(ctx.r3) != 0) {                                                   // cmpwi r3,0; beq
        ctx.r3 = an::kNotReady;                                               // li r3,4
        return false;
    }
    return true;
}

// The first content of slot r31 among the r30 found whose file name is the
// system save's, its index in r29; false when none is.
bool FindSystemContent(PPCContext& ctx, uint8_t* base, uint32_t function) {
    for (ctx.r29 = 0; S32(ctx.r29) < S32(ctx.r30); ctx.r29 = U32(ctx.r29 + 1)) {  // li r29,0 ... cmpw r29,r30; blt
        ctx.r4 = U32(ctx.r29);                                                // mr r4,r29
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_820A0428, function + 0x90);                      // bl SaveManager::Call20
        // lbz r10,264(r3); lbz r9,0(r11); subf. r10,r9,r10; bne; cmplwi r9,0 ...:
        // the name against the title's content file name, byte for byte.
        ctx.r11 = Lis(save_game::kSystemContentName);                         // lis r11,-32157
        ctx.r11 = Join(ctx.r11, Low(save_game::kSystemContentName));          // addi r11,r11,-32536
        ctx.r8 = U32(ctx.r3 + save_game::content::kFileName);                 // addi r8,r3,264
        for (;;) {
            ctx.r10 = PPC_LOAD_U8(U32(ctx.r8));                               // lbz r10,0(r8)
            ctx.r9 = PPC_LOAD_U8(U32(ctx.r11));                               // lbz r9,0(r11)
            if (U32(ctx.r10) != U32(ctx.r9)) break;                           // cmpw r10,r9; bne
            if (U32(ctx.r9) == 0) return true;                                // cmplwi r9,0; beq
            ctx.r8 = U32(ctx.r8 + 1);                                         // addi r8,r8,1
            ctx.r11 = U32(ctx.r11 + 1);                                       // addi r11,r11,1
        }
    }
    return false;
}

// The room check's tail: free = SaveManager::FreeSpace (slot r31), need =
// the content size of `bytes` data bytes and no file: free < need -> 2, else 0.
void Room(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t bytes) {
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_820A0320, function + 0xC0);                          // bl SaveManager::FreeSpace
    ctx.r28 = U32(ctx.r3);                                                    // mr r28,r3
    ctx.r3 = Lis(bytes);                                                      // lis r3,hi
    ctx.r3 = Join(ctx.r3, Low(bytes));                                        // addi r3,r3,lo
    ctx.r4 = 0;                                                               // li r4,0
    Call(ctx, base, &sub_82295C18, function + 0xD0);                          // bl the content size
    ctx.r3 = U32(ctx.r28) < U32(ctx.r3) ? an::kNoRoom : an::kRoom;            // cmplw r28,r3; bge; li r3,2 / li r3,0
}

}  // namespace

// sub_8228F780 SaveStatus::SlotOfPad(r3 pad) -> the index of the first entry
// of the player list holding the pad, or the list's count. r31 the pad, r30
// the count, r29 the entry.
PPC_FUNC_IMPL(__imp__sub_8228F780) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_820A05D8, ss::kSlotOfPad + 0x18);                    // bl SaveManager::PlayerCount
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    for (ctx.r29 = 0; S32(ctx.r29) < S32(ctx.r30); ctx.r29 = U32(ctx.r29 + 1)) {  // li r29,0 ... cmpw r29,r30; blt
        ctx.r3 = U32(ctx.r29);                                                // mr r3,r29
        Call(ctx, base, &sub_820A0620, ss::kSlotOfPad + 0x30);                // bl SaveManager::PlayerPad
        if (U32(ctx.r3) == U32(ctx.r31)) {                                    // cmpw r3,r31; bne
            ctx.r3 = U32(ctx.r29);                                            // mr r3,r29
            guest_frames::Close(ctx, base, kFrame, 3);
            return;
        }
    }
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_8228F7D0 SaveStatus::PlayerName(r3 player, r4 buffer) -> the
// platform's result code: the user name of the player's pad, at most 16
// characters.
PPC_FUNC_IMPL(__imp__sub_8228F7D0) {
    ctx.r11 = Lis(ss::kPlayerPads);                                           // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(ss::kPlayerPads));                            // addi r11,r11,-21596
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                                       // rlwinm r10,r3,2,0,29
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                            // lwzx r3,r10,r11
    ctx.r5 = ss::kUserNameCharacters;                                         // li r5,16
    sub_82295020(ctx, base);                                                  // b the user-name query
}

// sub_8228F9B0 SaveStatus::Call4(r3 player): asks the slot for a device selection.
PPC_FUNC_IMPL(__imp__sub_8228F9B0) { Forward(ctx, base, ss::kCall4, &sub_820A0208); }

// sub_8228F9E8 SaveStatus::DeviceState(r3 player) -> the slot's state 0-9.
PPC_FUNC_IMPL(__imp__sub_8228F9E8) { Forward(ctx, base, ss::kDeviceState, &sub_820A0018); }

// sub_8228FA20 SaveStatus::Call44(r3 player) -> the slot's result 0-5.
PPC_FUNC_IMPL(__imp__sub_8228FA20) { Forward(ctx, base, ss::kCall44, &sub_820A00F8); }

// sub_8228FA58 SaveStatus::Call48(r3 player): acknowledges the slot's result.
PPC_FUNC_IMPL(__imp__sub_8228FA58) { Forward(ctx, base, ss::kCall48, &sub_820A01B0); }

// sub_8228FA90 SaveStatus::Call8(r3 player) -> the slot's device id.
PPC_FUNC_IMPL(__imp__sub_8228FA90) { Forward(ctx, base, ss::kCall8, &sub_820A03D0); }

// sub_8228FAC8 SaveStatus::Call32(r3 player) -> the slot's pending requests.
PPC_FUNC_IMPL(__imp__sub_8228FAC8) { Forward(ctx, base, ss::kCall32, &sub_820A0378); }

// sub_8228FC50 SaveStatus::CheckRoom(r3 player) -> 0 room, 1 already saved,
// 2 no room, 3 or 4 the gates. The system save found comes before the room.
// r31 the slot, r30 the count, r29 the content, r28 the free bytes.
PPC_FUNC_IMPL(__imp__sub_8228FC50) {
    guest_frames::Open(ctx, base, kFrame, 4);
    SlotOfPlayer(ctx, base, ss::kCheckRoom + 0x24);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (Ready(ctx, base, ss::kCheckRoom, true)) {
        if (FindSystemContent(ctx, base, ss::kCheckRoom)) {
            ctx.r3 = an::kAlreadySaved;                                       // li r3,1
        } else {
            Room(ctx, base, ss::kCheckRoom, save_game::kSystemSaveSize);
        }
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// sub_82290040 SaveStatus::CheckRoomForImage(r3 player) -> 0 room, 2 no
// room for a save image, 3 or 4 the gates. It does not look at the contents.
PPC_FUNC_IMPL(__imp__sub_82290040) {
    guest_frames::Open(ctx, base, kFrame, 4);
    SlotOfPlayer(ctx, base, ss::kCheckRoomForImage + 0x24);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (Ready(ctx, base, ss::kCheckRoomForImage, false)) {
        Room(ctx, base, ss::kCheckRoomForImage, save_game::kReplaySaveSize);
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// sub_8228FD50 SaveStatus::FindSystemSave(r3 player) -> 3 not found (or a
// result waits), 4 not ready, 7 found and good, 8 found but its check failed.
PPC_FUNC_IMPL(__imp__sub_8228FD50) {
    guest_frames::Open(ctx, base, kFrame, 4);
    SlotOfPlayer(ctx, base, ss::kFindSystemSave + 0x24);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (Ready(ctx, base, ss::kFindSystemSave, true)) {
        if (FindSystemContent(ctx, base, ss::kFindSystemSave)) {
            ctx.r4 = U32(ctx.r29);                                            // mr r4,r29
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_820A0260, ss::kFindSystemSave + 0xB4);       // bl SaveManager::Call24
            ctx.r3 = U32(ctx.r3) == 0 ? an::kFoundGood : an::kFoundDamaged;   // cmpwi r3,0; li r3,7 / li r3,8
        } else {
            ctx.r3 = an::kNotFound;                                           // li r3,3
        }
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}
