// Translated functions: the title's movie slots that load, open, release and
// record the movie: Play copies the name and hands the load job to the
// owner's job queue; Open builds the path, locks the device and opens the
// wrapper's player (a failure shows the disc error screen); Release closes
// the wrapper's player under the device lock; RecordFrame puts render
// command 28 naming the movie into the frame's command list while the movie
// plays or is paused. Return addresses the title's layout does not fix are
// chosen inside each function.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "movie_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/movies.h"

namespace gm = movies::guest_movie;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;
// Release's and Open's device word at r1 + 80.
constexpr uint32_t kDeviceSlot = 80;
// Open's path string at r1 + 96: its table word and 512 bytes of text.
constexpr uint32_t kPath = 96;
constexpr uint32_t kOpenFrame = 656;
constexpr uint32_t kOpenSaved = 3;
static_assert(kPath + 4 + gm::kPathRoom <= kOpenFrame - 8 - 8 * kOpenSaved);
constexpr uint32_t kRecordSaved = 4;
static_assert(kDeviceSlot + 4 <= kFrame - 8 - 8 * 2);
static_assert(Built(gm::kThunkLoaded) == gm::kThunkLoaded && Built(gm::kDepthWord) == gm::kDepthWord);

// r30 := the video output: the owner's slot 4, then slot 3 of its answer.
void VideoOutput(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + gm::kOwner);                         // lwz r3,4(r31)
    guest_frames::CallSlot(ctx, base, gm::kOwnerSlotVideo, return_address);
    guest_frames::CallSlot(ctx, base, gm::kVideoSlotOutput, return_address + 16);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
}

// r3 := the device, locked; the word at r1 + 80 holds it.
void Lock(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_8258D8C8, return_address);                           // bl VideoOutput::LockDevice
    PPC_STORE_U32(U32(ctx.r1) + kDeviceSlot, U32(ctx.r3));                    // stw r3,80(r1)
}

void Unlock(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = U32(ctx.r1 + kDeviceSlot);                                       // addi r4,r1,80
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_8258D908, return_address);                           // bl VideoOutput::UnlockDevice
}

}  // namespace

// sub_820AEC10 Movie::Play(r3 movie, r4 name): the owner's job queue (slot
// 2); the name into +48 (strncpy, 260 bytes); the job reset with the
// delegate {the movie, the thunk to slot 8}; the job submitted (the queue's
// slot 1 with 1) and its deferred call run; state 1. r31 the movie, r30 the
// name, r29 the queue.
PPC_FUNC_IMPL(__imp__sub_820AEC10) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + gm::kOwner);                         // lwz r3,4(r31)
    guest_frames::CallSlot(ctx, base, gm::kOwnerSlotJobs, gm::kPlay + 0x2C);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r5 = gm::kNameBytes;                                                  // li r5,260
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31 + gm::kName);                                        // addi r3,r31,48
    Call(ctx, base, &sub_825A7F50, gm::kPlay + 0x3C);                         // bl strncpy
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(U32(ctx.r31) + gm::kJobBegin, U32(ctx.r11));                // stw r11,20(r31)
    PPC_STORE_U32(U32(ctx.r31) + gm::kJobStatus, U32(ctx.r11));               // stw r11,24(r31)
    PPC_STORE_U8(U32(ctx.r31) + gm::kJobCancelled, static_cast<uint8_t>(ctx.r11));  // stb r11,28(r31)
    PPC_STORE_U8(U32(ctx.r31) + gm::kJobAttach, static_cast<uint8_t>(ctx.r10));     // stb r10,29(r31)
    PPC_STORE_U8(U32(ctx.r31) + gm::kJobPending, static_cast<uint8_t>(ctx.r11));    // stb r11,30(r31)
    PPC_STORE_U32(U32(ctx.r31) + gm::kDelegateTarget, U32(ctx.r31));          // stw r31,40(r31)
    ctx.r11 = Lis(gm::kThunkLoaded);                                          // lis r11,-32245
    ctx.r11 = Join(ctx.r11, Low(gm::kThunkLoaded));                           // addi r11,r11,-6152
    PPC_STORE_U32(U32(ctx.r31) + gm::kDelegateFunction, U32(ctx.r11));        // stw r11,44(r31)
    ctx.r5 = 1;                                                               // li r5,1
    ctx.r4 = U32(ctx.r31 + gm::kJob);                                         // addi r4,r31,12
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    guest_frames::CallSlot(ctx, base, gm::kJobsSlotSubmit, gm::kPlay + 0x84);
    ctx.r3 = U32(ctx.r31 + gm::kJob);                                         // addi r3,r31,12
    Call(ctx, base, &sub_82094B10, gm::kPlay + 0x8C);                         // bl DeferredCall::Run
    ctx.r11 = gm::kStopped;                                                   // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + gm::kState, U32(ctx.r11));                   // stw r11,308(r31)
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820AE5D0 Movie::Open(r3 movie): the path built from +48 (a path string
// on the stack, kind 0); under the video output's device lock the wrapper's
// open (slot 0) with the device and the path; a non-zero answer shows the
// disc error screen. r31 the movie, r30 the video output, r29 the path's
// text, then the answer.
PPC_FUNC_IMPL(__imp__sub_820AE5D0) {
    guest_frames::Open(ctx, base, kOpenFrame, kOpenSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = U32(ctx.r1 + kPath);                                             // addi r3,r1,96
    Call(ctx, base, &sub_82593C28, gm::kOpen + 0x1C);                         // bl PathString::PathString
    ctx.r5 = U32(ctx.r31 + gm::kName);                                        // addi r5,r31,48
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = U32(ctx.r1 + kPath);                                             // addi r3,r1,96
    Call(ctx, base, &sub_82593CA0, gm::kOpen + 0x2C);                         // bl PathString::Build
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    VideoOutput(ctx, base, gm::kOpen + 0x40);
    Lock(ctx, base, gm::kOpen + 0x64);
    ctx.r5 = U32(ctx.r29);                                                    // mr r5,r29
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + gm::kWrapper);                       // lwz r3,8(r31)
    guest_frames::CallSlot(ctx, base, gm::kWrapperSlotOpen, gm::kOpen + 0x80);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    Unlock(ctx, base, gm::kOpen + 0x90);
    if (U32(ctx.r29) != 0) {                                                  // cmpwi cr6,r29,0; beq cr6
        Call(ctx, base, &sub_8209AC78, gm::kOpen + 0x9C);                     // bl DirtyDisc::ShowError
    }
    ctx.r3 = U32(ctx.r1 + kPath);                                             // addi r3,r1,96
    Call(ctx, base, &sub_82593C48, gm::kOpen + 0xA4);                         // bl PathString::~PathString
    guest_frames::Close(ctx, base, kOpenFrame, kOpenSaved);
}

// sub_820AE528 Movie::Release(r3 movie): loaded and not playing: under the
// video output's device lock the wrapper's close (slot 6) with 0. r31 the
// movie, r30 the video output.
PPC_FUNC_IMPL(__imp__sub_820AE528) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (movie_steps::Loaded(ctx, base)) {                                     // bne cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gm::kState);                    // lwz r11,308(r31)
        if (U32(ctx.r11) != gm::kPlaying) {                                   // cmpwi cr6,r11,2; beq cr6
            VideoOutput(ctx, base, gm::kRelease + 0x3C);
            Lock(ctx, base, gm::kRelease + 0x60);
            ctx.r4 = 0;                                                       // li r4,0
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + gm::kWrapper);               // lwz r3,8(r31)
            guest_frames::CallSlot(ctx, base, gm::kWrapperSlotClose, gm::kRelease + 0x7C);
            Unlock(ctx, base, gm::kRelease + 0x8C);
        }
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820AE688 Movie::RecordFrame(r3 movie), on the logic pass: in states 2
// and 3 a chunk of the graphics object's command list (its slot 1) holding
// the header {0, 0, 0, slots - 1, 0} and the command {28, the movie}, the
// header handed to the draw list (its slot 2; the list's slot 4 with the
// depth word in f1). r31 the movie, r30 the graphics object, then the draw
// list, r29 the command list, r28 the header.
PPC_FUNC_IMPL(__imp__sub_820AE688) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + gm::kState);                         // lwz r11,308(r3)
    ctx.r11 = U32(ctx.r11 - gm::kPlaying);                                    // addi r11,r11,-2
    if (U32(ctx.r11) > 1) return;                                             // cmplwi cr6,r11,1; bgtlr cr6
    guest_frames::Open(ctx, base, kFrame, kRecordSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + gm::kOwner);                         // lwz r3,4(r31)
    guest_frames::CallSlot(ctx, base, gm::kOwnerSlotGraphics, gm::kRecordFrame + 0x34);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    guest_frames::CallSlot(ctx, base, gm::kGraphicsSlotCommands, gm::kRecordFrame + 0x48);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    guest_frames::CallSlot(ctx, base, gm::kGraphicsSlotDraws, gm::kRecordFrame + 0x60);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_8258C9D0, gm::kRecordFrame + 0x6C);                  // bl CommandList::OpenChunk
    ctx.r4 = 1;                                                               // li r4,1
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_8258CAA0, gm::kRecordFrame + 0x78);                  // bl CommandList::AllocateSlots
    ctx.r28 = U32(ctx.r3);                                                    // mr r28,r3
    // qel-fix: a full list answers 0 for a slot, and the title wrote the
    // header or the command at guest address 0. Without a header nothing is
    // recorded; without a command slot the chunk is recorded empty.
    if (U32(ctx.r28) == 0) {
        base::Log(base::LogLevel::kError, "Movie::RecordFrame: the command list is full; movie {:08X} not drawn",
                  U32(ctx.r31));
        ctx.r3 = U32(ctx.r29);
        Call(ctx, base, &sub_8258CA50, gm::kRecordFrame + 0x98);
        guest_frames::Close(ctx, base, kFrame, kRecordSaved);
        return;
    }
    ctx.r4 = 1;                                                               // li r4,1
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_8258CAA0, gm::kRecordFrame + 0x84);                  // bl CommandList::AllocateSlots
    if (U32(ctx.r3) != 0) {
        ctx.r11 = gm::kRenderCommand;                                         // li r11,28
        PPC_STORE_U32(U32(ctx.r3), U32(ctx.r11));                             // stw r11,0(r3)
        PPC_STORE_U32(U32(ctx.r3 + 4), U32(ctx.r31));                         // stw r31,4(r3)
    }
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_8258CA50, gm::kRecordFrame + 0x98);                  // bl CommandList::CloseChunk
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_8258CA88, gm::kRecordFrame + 0xA0);                  // bl CommandList::ChunkSlots
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = U32(ctx.r3 - 1);                                                // addi r10,r3,-1
    PPC_STORE_U16(U32(ctx.r28), static_cast<uint16_t>(ctx.r11));              // sth r11,0(r28)
    PPC_STORE_U16(U32(ctx.r28 + 2), static_cast<uint16_t>(ctx.r11));          // sth r11,2(r28)
    PPC_STORE_U32(U32(ctx.r28 + 4), U32(ctx.r11));                            // stw r11,4(r28)
    PPC_STORE_U32(U32(ctx.r28 + gm::kHeaderCount), U32(ctx.r10));             // stw r10,8(r28)
    PPC_STORE_U32(U32(ctx.r28 + 12), U32(ctx.r11));                           // stw r11,12(r28)
    ctx.r11 = Lis(gm::kDepthWord);                                            // lis r11,-32256
    ctx.f1 = static_cast<double>(PPC_LOAD_F32(Join(ctx.r11, Low(gm::kDepthWord))));  // lfs f1,2612(r11)
    ctx.r4 = U32(ctx.r28);                                                    // mr r4,r28
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    guest_frames::CallSlot(ctx, base, gm::kDrawsSlotAdd, gm::kRecordFrame + 0xE0);
    guest_frames::Close(ctx, base, kFrame, kRecordSaved);
}
