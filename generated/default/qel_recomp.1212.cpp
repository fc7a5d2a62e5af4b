// Translated functions: the save buffers and the system save. The buffers
// block (its address at 0x828161F0) holds the system save's load buffer, one
// save image, one replay descriptor and the two replay lists, all taken with
// the platform's page allocation; the system save queues a save of player
// 0's save data with a display name printed from the local date, or a load
// into the load buffer. Return addresses the title's layout does not fix are
// chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "records/save_status.h"
#include "save_game_steps.h"

namespace ss = save_status;
namespace bf = save_status::buffers;
namespace st = save_status::time;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;
// The system save's frame: the display name at r1 + 96 (256 characters),
// the local time record behind it, r29 to r31 saved at the top.
constexpr uint32_t kDisplay = 96;
constexpr uint32_t kTime = kDisplay + 2 * ss::kDisplayUnits;
constexpr uint32_t kSaveFrame = 656;
static_assert(kTime + st::kSize <= kSaveFrame - 8 - 8 * 3);

static_assert(Built(bf::kPointer) == bf::kPointer && Built(ss::kDisplayFormat) == ss::kDisplayFormat);

// li r3,0; lis/addi r4,bytes; li r5,4096; li r6,4; bl VirtualAlloc.
void Allocate(PPCContext& ctx, uint8_t* base, uint32_t bytes, const char* what, uint32_t return_address) {
    ctx.r3 = 0;                                                               // li r3,0
    ctx.r4 = Lis(bytes);                                                      // lis r4,hi
    ctx.r4 = Join(ctx.r4, Low(bytes));                                        // addi r4,r4,lo
    ctx.r5 = ss::kCommit;                                                     // li r5,4096
    ctx.r6 = ss::kReadWrite;                                                  // li r6,4
    Call(ctx, base, &sub_82295398, return_address);                           // bl VirtualAlloc
    // qel-fix: a refused allocation left 0 in the block and the title wrote
    // the save data, the image or the lists through it.
    if (U32(ctx.r3) == 0) save_game_steps::RefusedAllocation(bytes, what);
}

// lwz r3,word(r31); cmplwi r3,0; beq; li r4,0; lis r5,0; ori r5,r5,32768;
// bl VirtualFree; li r11,0; stw r11,word(r31): one buffer of block r31 given
// back when it is held.
void Release(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + word);                               // lwz r3,word(r31)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi r3,0; beq
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = ss::kRelease;                                                    // lis r5,0; ori r5,r5,32768
    Call(ctx, base, &sub_82295330, return_address);                           // bl VirtualFree
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + word, U32(ctx.r11));                         // stw r11,word(r31)
}

// lis r11,-32127; lwz r31,25072(r11): the block's address.
void Block(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(bf::kPointer);                                              // lis r11,-32127
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11) + Low(bf::kPointer));                 // lwz r31,25072(r11)
}

}  // namespace

// sub_8228F6B0 SaveStatus::AllocBuffers(): the block and its three buffers,
// unless the block is there already.
PPC_FUNC_IMPL(__imp__sub_8228F6B0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    Block(ctx, base);
    if (U32(ctx.r31) == 0) {                                                  // cmplwi r31,0; bne
        Allocate(ctx, base, bf::kSize, "the save buffers", ss::kAllocBuffers + 0x30);
        ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
        ctx.r11 = Lis(bf::kPointer);                                          // lis r11,-32127
        PPC_STORE_U32(U32(ctx.r11) + Low(bf::kPointer), U32(ctx.r31));        // stw r31,25072(r11)
        ctx.r11 = 0;                                                          // li r11,0
        for (uint32_t word = 0; word < bf::kSize; word += 4) {
            PPC_STORE_U32(U32(ctx.r31) + word, U32(ctx.r11));                 // stw r11,word(r31)
        }
        Allocate(ctx, base, bf::kLoadBytes, "the save load buffer", ss::kAllocBuffers + 0x6C);
        PPC_STORE_U32(U32(ctx.r31) + bf::kLoad, U32(ctx.r3));                 // stw r3,0(r31)
        Allocate(ctx, base, bf::kImageBytes, "the save image buffer", ss::kAllocBuffers + 0x88);
        PPC_STORE_U32(U32(ctx.r31) + bf::kImage, U32(ctx.r3));                // stw r3,4(r31)
        Allocate(ctx, base, bf::kDescriptorBytes, "the replay descriptor", ss::kAllocBuffers + 0xA4);
        PPC_STORE_U32(U32(ctx.r31) + bf::kDescriptor, U32(ctx.r3));           // stw r3,8(r31)
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8228F7E8 SaveStatus::FreeReplayEntries(): the list of descriptors
// given back and its word cleared.
PPC_FUNC_IMPL(__imp__sub_8228F7E8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    Block(ctx, base);
    if (U32(ctx.r31) != 0) Release(ctx, base, bf::kDescriptors, ss::kFreeReplayEntries + 0x38);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8228F8F8 SaveStatus::FreeBuffers(): nothing without a block; else the
// lists, then the three buffers, then the block itself.
PPC_FUNC_IMPL(__imp__sub_8228F8F8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    Block(ctx, base);
    if (U32(ctx.r31) != 0) {                                                  // cmplwi r31,0; beq
        Call(ctx, base, &sub_8228F7E8, ss::kFreeBuffers + 0x1C);              // bl SaveStatus::FreeReplayEntries
        Block(ctx, base);
        Release(ctx, base, bf::kNames, ss::kFreeBuffers + 0x40);
        Release(ctx, base, bf::kLoad, ss::kFreeBuffers + 0x60);
        Release(ctx, base, bf::kImage, ss::kFreeBuffers + 0x80);
        Release(ctx, base, bf::kDescriptor, ss::kFreeBuffers + 0xA0);
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r5 = ss::kRelease;                                                // lis r5,0; ori r5,r5,32768
        Call(ctx, base, &sub_82295330, ss::kFreeBuffers + 0xB4);              // bl VirtualFree
        ctx.r11 = Lis(bf::kPointer);                                          // lis r11,-32127
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U32(U32(ctx.r11) + Low(bf::kPointer), U32(ctx.r10));        // stw r10,25072(r11)
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8228FB00 SaveStatus::SaveSystemData() -> 1 queued, 0 the slot not
// ready: the play time brought up to date, the display name printed from
// the local date, and a save of player 0's save data (129,400 bytes, no
// thumbnail) asked of player 0's slot. r31 the save data, r30 the slot.
PPC_FUNC_IMPL(__imp__sub_8228FB00) {
    guest_frames::Open(ctx, base, kSaveFrame, 3);
    ctx.r11 = 0;                                                              // li r11,0
    for (uint32_t at = 0; at < 2 * ss::kDisplayUnits; at += 4) {              // the display name cleared
        PPC_STORE_U32(U32(ctx.r1) + kDisplay + at, U32(ctx.r11));             // stw r11,96+at(r1)
    }
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82105620, ss::kSaveSystemData + 0x2C);               // bl SaveData::Of
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_82112838, ss::kSaveSystemData + 0x34);               // bl SaveData::UpdatePlayTime
    ctx.r3 = U32(ctx.r1 + kTime);                                             // addi r3,r1,608
    Call(ctx, base, &sub_822968B8, ss::kSaveSystemData + 0x3C);               // bl the local time
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r1) + kTime + st::kMinute);                // lhz r10,618(r1)
    ctx.r9 = PPC_LOAD_U16(U32(ctx.r1) + kTime + st::kHour);                   // lhz r9,616(r1)
    ctx.r8 = PPC_LOAD_U16(U32(ctx.r1) + kTime + st::kDay);                    // lhz r8,614(r1)
    ctx.r7 = PPC_LOAD_U16(U32(ctx.r1) + kTime + st::kMonth);                  // lhz r7,610(r1)
    ctx.r6 = PPC_LOAD_U16(U32(ctx.r1) + kTime + st::kYear);                   // lhz r6,608(r1)
    ctx.r5 = Lis(ss::kDisplayTitle);                                          // lis r5,-32255
    ctx.r5 = Join(ctx.r5, Low(ss::kDisplayTitle));                            // addi r5,r5,7948
    ctx.r4 = Lis(ss::kDisplayFormat);                                         // lis r4,-32255
    ctx.r4 = Join(ctx.r4, Low(ss::kDisplayFormat));                           // addi r4,r4,7900
    ctx.r3 = U32(ctx.r1 + kDisplay);                                          // addi r3,r1,96
    Call(ctx, base, &sub_8210A490, ss::kSaveSystemData + 0x6C);               // bl swprintf
    ctx.r11 = Lis(ss::kPlayerPads);                                           // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(ss::kPlayerPads));               // lwz r3,-21596(r11)
    Call(ctx, base, &sub_8228F780, ss::kSaveSystemData + 0x78);               // bl SaveStatus::SlotOfPad
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r8 = Lis(save_game::kSystemSaveSize);                                 // lis r8,2
    ctx.r8 = Join(ctx.r8, Low(save_game::kSystemSaveSize));                   // addi r8,r8,-3720
    ctx.r7 = U32(ctx.r31);                                                    // mr r7,r31
    ctx.r6 = Lis(save_game::kSavePathText);                                   // lis r6,-32255
    ctx.r6 = Join(ctx.r6, Low(save_game::kSavePathText));                     // addi r6,r6,7880
    ctx.r5 = Lis(save_game::kSystemContentName);                              // lis r5,-32157
    ctx.r5 = Join(ctx.r5, Low(save_game::kSystemContentName));                // addi r5,r5,-32536
    ctx.r4 = U32(ctx.r1 + kDisplay);                                          // addi r4,r1,96
    Call(ctx, base, &sub_820A0490, ss::kSaveSystemData + 0xA8);               // bl SaveManager::Call60
    guest_frames::Close(ctx, base, kSaveFrame, 3);
}

// sub_8228FBC0 SaveStatus::LoadSystemData(r3 player) -> 1 queued, 0 the slot
// not ready: a load of the system save into the load buffer asked of the
// player's slot, and the buffer zeroed. r31 the slot, r30 the load buffer.
PPC_FUNC_IMPL(__imp__sub_8228FBC0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r11 = Lis(ss::kPlayerPads);                                           // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(ss::kPlayerPads));                            // addi r11,r11,-21596
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                                       // rlwinm r10,r3,2,0,29
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                            // lwzx r3,r10,r11
    Call(ctx, base, &sub_8228F780, ss::kLoadSystemData + 0x24);               // bl SaveStatus::SlotOfPad
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Lis(bf::kPointer);                                              // lis r11,-32127
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(bf::kPointer));                 // lwz r11,25072(r11)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + bf::kLoad);                         // lwz r30,0(r11)
    ctx.r8 = Lis(save_game::kSystemSaveSize);                                 // lis r8,2
    ctx.r8 = Join(ctx.r8, Low(save_game::kSystemSaveSize));                   // addi r8,r8,-3720
    ctx.r7 = U32(ctx.r30);                                                    // mr r7,r30
    ctx.r6 = Lis(save_game::kSavePathText);                                   // lis r6,-32255
    ctx.r6 = Join(ctx.r6, Low(save_game::kSavePathText));                     // addi r6,r6,7880
    ctx.r5 = Lis(save_game::kSystemContentName);                              // lis r5,-32157
    ctx.r5 = Join(ctx.r5, Low(save_game::kSystemContentName));                // addi r5,r5,-32536
    ctx.r4 = Lis(ss::kLoadDisplayName);                                       // lis r4,-32255
    ctx.r4 = Join(ctx.r4, Low(ss::kLoadDisplayName));                         // addi r4,r4,7968
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_820A0510, ss::kLoadSystemData + 0x74);               // bl SaveManager::Call64
    // qel-fix: the title zeroed the buffer before it asked, so a refused
    // request (a load still running into it) left zeros that the caller
    // then copied as the loaded save; the buffer is zeroed only for a
    // request that was taken, before the slot's tick reads into it.
    if (U32(ctx.r3) != 0) {
        ctx.r10 = 0;                                                          // li r10,0
        ctx.r11 = U32(ctx.r30);                                               // mr r11,r30
        for (ctx.ctr = bf::kLoadBytes / 4; ctx.ctr != 0; --ctx.ctr) {         // mtctr; stw r10,0(r11); addi; bdnz
            PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));
            ctx.r11 = U32(ctx.r11 + 4);
        }
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}
