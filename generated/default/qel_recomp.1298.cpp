// Translated functions: the leaderboards' reads that the results screens
// and the online screens call directly. FindPlayerRank finds the player's
// place in the rows read; ShowRowGamerCard opens a row's gamer card; the
// platform read and probe download the recording image another player
// stored with their entry (or its first 4 bytes) on the shared overlapped
// block, and CheckFinished and IsRequestDone tell when that ended.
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
using leaderboards_rows::FirstViewRows;
namespace br = leaderboards::browse;
namespace res = leaderboards::browse::results;
namespace ls = leaderboards::storage;
namespace lf = leaderboards::storage_fn;

namespace {

inline constexpr uint32_t kFrame = 96, kSaved = 1;
// The platform read's and probe's frame: r30 the XUID, r31 the object, the
// path's length word.
inline constexpr uint32_t kReadFrame = 112, kReadSaved = 2, kLengthSlot = 80;
static_assert(Built(st::kRequest) == st::kRequest && Built(st::kPlayerPad) == st::kPlayerPad);
static_assert(Built(st::kOnlinePads) == st::kOnlinePads && Built(sb::kAsyncBlock) == sb::kAsyncBlock);

// lis r11,asyncBlock; lwz r11,0(r11): r11 the block's status word.
void LoadAsyncStatus(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(sb::kAsyncBlock);                                           // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(sb::kAsyncBlock)));              // lwz r11,24704(r11)
}

// The platform read's and probe's common form (r3 the object, r4 the XUID)
// -> r3: 0 while asyncBlock is pending; the path for the XUID and the view;
// the results (+556) and asyncBlock zeroed, `before` (the probe zeroes its
// buffer), and the download for player 0's pad of `bytes` bytes into
// +`into`, the results at +556; 1 when it is pending, else 0.
template <class Before>
void Download(PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t into, uint32_t bytes, Before before) {
    LoadAsyncStatus(ctx, base);
    if (U32(ctx.r11) == sb::kPending) {                                       // cmplwi cr6,r11,997; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }
    guest_frames::Open(ctx, base, kReadFrame, kReadSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    const bool path = QueryPath(ctx, base, lf::kPathForXuid, 0, kLengthSlot, self + 0x30,
                                [&] { ctx.r3 = ctx.r30; });                   // mr r3,r30
    if (!path) {
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, kReadFrame, kReadSaved);
        return;
    }
    ctx.r5 = ls::kResultsBytes;                                               // li r5,20
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = U32(ctx.r31 + ls::kResults);                                     // addi r3,r31,556
    CallAt(ctx, base, sf::kMemset, self + 0xB4);                              // bl memset
    ZeroAsyncBlock(ctx, base, self + 0xC8);
    before();
    ctx.r11 = Lis(st::kPlayerPad);                                            // lis r11,-32149
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kPlayerPad)));                // lwz r3,-21596(r11)
    ctx.r10 = Addis(ctx.r31, rq::kPath);                                      // addis r10,r31,20
    ctx.r4 = PPC_LOAD_U32(Join(ctx.r10, Low(rq::kPath)));                     // lwz r4,-13004(r10)
    ctx.r5 = bytes;                                                           // li r5 (or lis r5; ori r5)
    ctx.r6 = U32(ctx.r31 + into);                                             // addi r6,r31,into
    ctx.r7 = ls::kResultsBytes;                                               // li r7,20
    ctx.r8 = U32(ctx.r31 + ls::kResults);                                     // addi r8,r31,556
    AsyncBlockInto(ctx, ctx.r9);
    CallAt(ctx, base, lf::kDownload, self + 0x100);                           // bl the download
    ctx.r3 = U32(ctx.r3) == sb::kPending ? 1 : 0;                             // subfic; cntlzw; rlwinm (r3 == 997)
    guest_frames::Close(ctx, base, kReadFrame, kReadSaved);
}

}  // namespace

// sub_822914A8 Leaderboards::FindPlayerRank() -> r3: the rank minus 1 of the
// first row of the first view with the player's XUID (the object's +168);
// -1 with no results, no rows or no such row. The object is read only when
// there are rows.
PPC_FUNC_IMPL(__imp__sub_822914A8) {
    if (!FirstViewRows(ctx, base) || U32(ctx.r9) == 0) {                      // cmplwi cr6,r9,0; beq cr6
        ctx.r3 = ~0ull;                                                       // li r3,-1
        return;
    }
    ctx.r11 = Lis(st::kRequest);                                              // lis r11,-32127
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kRequest)));                 // lwz r11,28220(r11)
    ctx.r8 = PPC_LOAD_U64(U32(ctx.r11 + rq::kXuid));                          // ld r8,168(r11)
    ctx.r7 = 0;                                                               // li r7,0
    do {
        ctx.r6 = PPC_LOAD_U64(U32(ctx.r10 + res::kRowXuid));                  // ld r6,0(r10)
        if (ctx.r6 == ctx.r8) {                                               // cmpld cr6,r6,r8; bne cr6
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + res::kRowRank));              // lwz r3,8(r10)
            ctx.r3 = SignWord(U32(ctx.r3 - 1));                               // addi r3,r3,-1
            return;
        }
        ctx.r7 = U32(ctx.r7 + 1);                                             // addi r7,r7,1
        ctx.r10 = U32(ctx.r10 + res::kRowBytes);                              // addi r10,r10,48
    } while (U32(ctx.r7) < U32(ctx.r9));                                      // cmplw cr6,r7,r9; blt cr6
    ctx.r3 = ~0ull;                                                           // li r3,-1
}

// sub_82292768 Leaderboards::ShowRowGamerCard(r3 row index): when player
// 0's pad is in onlinePads, the gamer card of that row's XUID (first view)
// for player 0's pad; otherwise nothing. r31 the row index.
PPC_FUNC_IMPL(__imp__sub_82292768) {
    constexpr uint32_t kSelf = lf::kShowRowGamerCard;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Lis(st::kPlayerPad);                                            // lis r11,-32149
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kPlayerPad)));               // lwz r11,-21596(r11)
    ctx.r10 = 1;                                                              // li r10,1
    ctx.r10 = Slw(ctx.r10, ctx.r11);                                          // slw r10,r10,r11
    ctx.r9 = Lis(st::kOnlinePads);                                            // lis r9,-32148
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(st::kOnlinePads)));                // lwz r9,31068(r9)
    if (U32(ctx.r9 & ctx.r10) != 0) {                                         // and. r9,r9,r10; beq
        // qel-fix: the title takes the row by the caller's index as it
        // stands: with no results it read the XUID from the guest's page 0,
        // and an index at or past the row count read a XUID from past the
        // rows. Such an index now shows no card.
        if (FirstViewRows(ctx, base) && U32(ctx.r31) < U32(ctx.r9)) {
            ctx.r8 = Rlwinm(ctx.r31, 1, 0, 30);                               // (index * 48: slwi, add, slwi)
            ctx.r8 = U32(ctx.r8 + ctx.r31);
            ctx.r8 = Rlwinm(ctx.r8, 4, 0, 27);
            ctx.r4 = PPC_LOAD_U64(U32(ctx.r10 + ctx.r8 + res::kRowXuid));     // ldx r4,r8,r10
            ctx.r11 = Lis(st::kPlayerPad);                                    // lis r11,-32149
            ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kPlayerPad)));        // lwz r3,-21596(r11)
            CallAt(ctx, base, lf::kShowGamerCard, kSelf + 0x64);              // bl XShowGamerCardUI
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82292518 Leaderboards::BeginPlatformRead(r3 object, r4 XUID) -> r3:
// the download of the recording image the XUID's player stored for the
// view (up to 1,296,624 bytes into +1088); 1 when it is pending, else 0.
PPC_FUNC_IMPL(__imp__sub_82292518) {
    Download(ctx, base, lf::kBeginPlatformRead, ls::kDownload, ls::kImageBytes, [] {});
}

// sub_822923D8 Leaderboards::BeginPlatformProbe(r3 object, r4 XUID) -> r3:
// as the platform read, but the 52-byte probe buffer (+504) zeroed and only
// its first 4 bytes downloaded; the results still give the stored item's
// total size.
PPC_FUNC_IMPL(__imp__sub_822923D8) {
    constexpr uint32_t kSelf = lf::kBeginPlatformProbe;
    Download(ctx, base, kSelf, ls::kProbe, ls::kProbeRead, [&] {
        ctx.r5 = ls::kProbeBytes;                                             // li r5,52
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = U32(ctx.r31 + ls::kProbe);                                   // addi r3,r31,504
        CallAt(ctx, base, sf::kMemset, kSelf + 0xD4);                         // bl memset
    });
}

// sub_82292338 Leaderboards::CheckFinished(r3 object) -> r3: 0 while
// asyncBlock is pending or when the request failed; else 1 when the stored
// item's total size (+556) is exactly one recording image. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82292338) {
    constexpr uint32_t kSelf = lf::kCheckFinished;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (PendingOrExtendedError(ctx, base, kSelf + 0x30)) {
        ctx.r3 = 0;                                                           // li r3,0
    } else if (S32(ctx.r3) < 0) {                                             // cmpwi cr6,r3,0; blt cr6
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + ls::kResults + ls::kResultsTotal));  // lwz r11,556(r31)
        ctx.r3 = U32(ctx.r11) == ls::kImageBytes ? 1 : 0;                     // lis; ori; cmplw; subf; cntlzw
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822923B8 Leaderboards::IsRequestDone() -> r3: 1 when asyncBlock's
// status word is not 997, else 0.
PPC_FUNC_IMPL(__imp__sub_822923B8) {
    LoadAsyncStatus(ctx, base);
    ctx.r3 = U32(ctx.r11) != sb::kPending ? 1 : 0;                            // addi; cntlzw; rlwinm; xori
}
