// Translated functions: the submission's three begin steps that the request
// machine reaches through its sub-states. BeginStatsRead reads the player's
// current statistics into a new statsRows buffer (a size query, then the
// read on the shared overlapped block); BeginOwnEnumerate, after the
// session's end, reads the 100 rows around the player; BeginUpload asks the
// caller through the upload gate and then uploads a copy of the race's
// recording image to the path the storage service gives for the view.
#include <cstdint>

#include "guest_frames.h"
#include "leaderboards_rows.h"
#include "leaderboards_submit_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

using namespace ppc_ops;
using namespace leaderboards_submit_steps;
namespace cmd = leaderboards::requests;
namespace fn = leaderboards::fn;
namespace br = leaderboards::browse;
namespace ls = leaderboards::storage;
namespace lf = leaderboards::storage_fn;

namespace {

// The frame of the three steps: r31 the object; the size and handle words
// the platform answers in.
inline constexpr uint32_t kFrame = 112, kSaved = 1;
inline constexpr uint32_t kSizeSlot = 80, kHandleSlot = 84;
static_assert(Built(br::kStatsSpec) == br::kStatsSpec && Built(ls::kUploadImage) == ls::kUploadImage);
static_assert(Built(ls::kRaceImage) == ls::kRaceImage && Built(ls::kItemName) == ls::kItemName);
static_assert(Built(st::kPlayerPad) == st::kPlayerPad && Built(st::kView) == st::kView);

// statsRows = the new buffer in r3 (lis r11; stw r3).
void StoreStatsRows(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(st::kStatsRows);                                            // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(st::kStatsRows)), ctx.r3);                // stw r3,27348(r11)
}

// r3 = player 0's pad (lis r11; lwz r3).
void PlayerPadInto(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(st::kPlayerPad);                                            // lis r11,-32149
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kPlayerPad)));                // lwz r3,-21596(r11)
}

// The statistics read's arguments but the buffer (r9) and the block (r10):
// title 0, one XUID at statsXuids, one stats spec, the size word.
void StatsReadArguments(PPCContext& ctx) {
    ctx.r3 = 0;                                                               // li r3,0
    ctx.r4 = 1;                                                               // li r4,1
    ctx.r5 = Lis(sb::kXuids);                                                 // lis r5,-32148
    ctx.r5 = Join(ctx.r5, Low(sb::kXuids));                                   // addi r5,r5,25312
    ctx.r6 = 1;                                                               // li r6,1
    ctx.r7 = Lis(br::kStatsSpec);                                             // lis r7,-32148
    ctx.r7 = Join(ctx.r7, Low(br::kStatsSpec));                               // addi r7,r7,25616
    ctx.r8 = U32(ctx.r1 + kSizeSlot);                                         // addi r8,r1,80
}

}  // namespace

// sub_82292A48 Leaderboards::BeginStatsRead(r3 object): the stats spec
// built; a size query (no buffer, no block) that must answer 122, else the
// hub's request and nothing more; a buffer of that size into statsRows,
// asyncBlock zeroed and the read into it; a read that is not pending
// returns to the hub's request; sub-state 3. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82292A48) {
    constexpr uint32_t kSelf = sf::kBeginStatsRead;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    CallAt(ctx, base, br::fn::kBuildStatsSpec, kSelf + 0x18);                 // bl Leaderboards::BuildStatsSpec
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r1 + kSizeSlot), ctx.r10);                          // stw r10,80(r1)
    StatsReadArguments(ctx);
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r10 = 0;                                                              // li r10,0
    CallAt(ctx, base, lf::kStatsRead, kSelf + 0x4C);                          // bl the statistics read
    if (U32(ctx.r3) != ls::kTooSmall) {                                       // cmplwi cr6,r3,122; beq cr6
        Command(ctx, base, cmd::kHub, kSelf + 0x5C);
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    // qel-fix: the title stores the new buffer over statsRows without
    // freeing the results it held (a browse's rows), which stay allocated
    // for good. They are freed first.
    FreeStatsRows(ctx, base, kSelf + 0x64);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r1 + kSizeSlot));                           // lwz r3,80(r1)
    CallAt(ctx, base, br::fn::kOperatorNew, kSelf + 0x6C);                    // bl operator new
    // qel-fix: with no memory (0) the title read the statistics into the
    // guest's page 0. No buffer is now a read that does not start.
    if (U32(ctx.r3) == 0) {
        Command(ctx, base, cmd::kHub, kSelf + 0x5C);
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    StoreStatsRows(ctx, base);
    ZeroAsyncBlock(ctx, base, kSelf + 0x88);
    StatsReadArguments(ctx);
    ctx.r11 = Lis(st::kStatsRows);                                            // lis r11,-32148
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kStatsRows)));                // lwz r9,27348(r11)
    AsyncBlockInto(ctx, ctx.r10);
    CallAt(ctx, base, lf::kStatsRead, kSelf + 0xC4);                          // bl the statistics read
    if (U32(ctx.r3) != sb::kPending) Command(ctx, base, cmd::kHub, kSelf + 0xD4);  // cmplwi cr6,r3,997
    StoreSubState(ctx, base, sb::kReading);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82292DB8 Leaderboards::BeginOwnEnumerate(r3 object): statsRows freed
// and 0; the stats spec built; the enumerator of 100 rows around the
// player's XUID (+168): when it fails +180 = 4 and nothing more (the
// sub-state stays 6); a buffer of the size it asked for into statsRows,
// asyncBlock zeroed and the enumeration (a refused one frees the buffer
// again); one that is not pending returns to the hub's request; sub-state
// 9. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82292DB8) {
    constexpr uint32_t kSelf = sf::kBeginOwnEnumerate;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    FreeStatsRows(ctx, base, kSelf + 0x20);
    CallAt(ctx, base, br::fn::kBuildStatsSpec, kSelf + 0x30);                 // bl Leaderboards::BuildStatsSpec
    ctx.r9 = U32(ctx.r1 + kHandleSlot);                                       // addi r9,r1,84
    ctx.r8 = U32(ctx.r1 + kSizeSlot);                                         // addi r8,r1,80
    ctx.r7 = Lis(br::kStatsSpec);                                             // lis r7,-32148
    ctx.r7 = Join(ctx.r7, Low(br::kStatsSpec));                               // addi r7,r7,25616
    ctx.r6 = 1;                                                               // li r6,1
    ctx.r5 = br::kRowsAsked;                                                  // li r5,100
    ctx.r4 = PPC_LOAD_U64(U32(ctx.r31 + rq::kXuid));                          // ld r4,168(r31)
    ctx.r3 = 0;                                                               // li r3,0
    CallAt(ctx, base, br::fn::kEnumeratorAroundXuid, kSelf + 0x5C);           // bl XUserCreateStatsEnumeratorByXuid
    const auto failed = [&] {
        ctx.r11 = br::kStatusFailed;                                          // li r11,4
        PPC_STORE_U32(U32(ctx.r31 + rq::kBrowseStatus), ctx.r11);             // stw r11,180(r31)
        guest_frames::Close(ctx, base, kFrame, kSaved);
    };
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        failed();
        return;
    }
    // No buffer counts as a failed creation (+180 = 4, tried again on the
    // next tick).
    if (!leaderboards_rows::EnumerateIntoNewRows(ctx, base, kSizeSlot, kHandleSlot, kSelf + 0x74)) {
        failed();
        return;
    }
    if (U32(ctx.r3) != sb::kPending) Command(ctx, base, cmd::kHub, kSelf + 0xCC);  // cmplwi cr6,r3,997
    StoreSubState(ctx, base, sb::kEnumerating);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82293028 Leaderboards::BeginUpload(r3 object): by the upload gate
// (+236): 0 sets it 1 (the caller reads the new rows and decides) and 1
// waits; 3 goes to the leave's sub-state 10 without an upload; 2 (or any
// other value) asks the storage service for the view's path for player 0's
// pad (the length, then the path into a new path buffer), and on a path
// zeroes asyncBlock, copies the race's recording image into uploadImage and
// uploads it (1,296,624 bytes) to the path; sub-state 10. A failed path
// query leaves the sub-state at 9, to be tried on the next tick. r31 the
// object.
PPC_FUNC_IMPL(__imp__sub_82293028) {
    constexpr uint32_t kSelf = sf::kBeginUpload;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kUploadGate));                   // lwz r11,236(r31)
    if (U32(ctx.r11) == ls::kGateAsk) {                                       // cmplwi cr6,r11,0; bne cr6
        ctx.r10 = ls::kGateWaiting;                                           // li r10,1
        PPC_STORE_U32(U32(ctx.r31 + rq::kUploadGate), ctx.r10);               // stw r10,236(r31)
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    if (U32(ctx.r11) == ls::kGateWaiting) {                                   // cmplwi cr6,r11,1; beq cr6
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    if (U32(ctx.r11) != ls::kGateSkip) {                                      // cmplwi cr6,r11,3; beq cr6
        const bool path = QueryPath(ctx, base, lf::kPathForUser, Built(ls::kItemName), kSizeSlot, kSelf + 0x44,
                                    [&] { PlayerPadInto(ctx, base); });
        if (!path) {
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
        ZeroAsyncBlock(ctx, base, kSelf + 0xC0);
        ctx.r11 = Lis(ls::kRaceImage);                                        // lis r11,-32148
        ctx.r4 = PPC_LOAD_U32(Join(ctx.r11, Low(ls::kRaceImage)));            // lwz r4,23376(r11)
        // qel-fix: with no recording image (its word 0) the title copied
        // the guest's first 1,296,624 bytes and uploaded them as the race.
        // Nothing is uploaded now and the machine goes on to the leave, as
        // when the caller skips the upload.
        if (U32(ctx.r4) != 0) {
            ctx.r3 = Lis(ls::kUploadImage);                                   // lis r3,-32127
            ctx.r3 = Join(ctx.r3, Low(ls::kUploadImage));                     // addi r3,r3,28240
            CallAt(ctx, base, lf::kSaveImageCopy, kSelf + 0xD8);              // bl SaveImage::Copy
            PlayerPadInto(ctx, base);
            ctx.r11 = Addis(ctx.r31, rq::kPath);                              // addis r11,r31,20
            ctx.r4 = PPC_LOAD_U32(Join(ctx.r11, Low(rq::kPath)));             // lwz r4,-13004(r11)
            ctx.r5 = ls::kImageBytes;                                         // lis r5,19; ori r5,r5,51440
            ctx.r6 = Lis(ls::kUploadImage);                                   // lis r6,-32127
            ctx.r6 = Join(ctx.r6, Low(ls::kUploadImage));                     // addi r6,r6,28240
            AsyncBlockInto(ctx, ctx.r7);
            CallAt(ctx, base, lf::kUpload, kSelf + 0x10C);                    // bl the upload
        }
    }
    StoreSubState(ctx, base, sb::kUploading);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
