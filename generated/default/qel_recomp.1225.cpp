// Translated functions: the leaderboards' browse. BeginEnumerate starts a
// read of 100 rows of the current leaderboard view (by first rank or around a
// player) into a new statsRows buffer on the online layer's overlapped block;
// Step1010 waits for it and finds the row asked for; TakeResults1010 turns the
// finished read into the browse status and the player's own value. All three
// reach the first view's rows through FirstViewRows.
#include <cstdint>

#include "guest_frames.h"
#include "leaderboards_rows.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

using namespace ppc_ops;
namespace st = leaderboards::statics;
namespace rq = leaderboards::request;
namespace cmd = leaderboards::requests;
namespace fn = leaderboards::fn;
namespace br = leaderboards::browse;
namespace res = leaderboards::browse::results;
namespace spec = leaderboards::browse::spec;
namespace async = leaderboards::browse::async;
using leaderboards_rows::EnumerateIntoNewRows;
using leaderboards_rows::FirstViewRows;

namespace {

inline constexpr uint32_t kFrame = 96, kSaved = 1;
// BeginEnumerate's frame: r29 to r31 saved, the size and handle words the
// enumerator's creation answers in.
inline constexpr uint32_t kEnumerateFrame = 128, kEnumerateSaved = 3;
inline constexpr uint32_t kSizeSlot = 80, kHandleSlot = 84;
static_assert(Built(st::kStatsRows) == st::kStatsRows && Built(br::kAsyncBlock) == br::kAsyncBlock);
static_assert(Built(br::kStatsSpec) == br::kStatsSpec && Built(st::kView) == st::kView);

// lis r11,asyncBlock; lwz r10,0(r11); cmpwi cr6,r10,997: the read still
// pending.
bool Pending(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(br::kAsyncBlock);                                           // lis r11,-32148
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(br::kAsyncBlock)) + async::kStatus);  // lwz r10,24704(r11)
    return U32(ctx.r10) == async::kPending;                                   // cmpwi cr6,r10,997
}

// addi r3,r11,asyncBlock; bl the extended-error query at site: r3 the read's
// final result, negative when it failed.
void ExtendedError(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = Join(ctx.r11, Low(br::kAsyncBlock));                             // addi r3,r11,24704
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, br::fn::kExtendedError);                           // bl XGetOverlappedExtendedError
}

// li r11,value; stw r11,180(r31): the browse status.
void SetStatus(PPCContext& ctx, uint8_t* base, uint32_t value) {
    ctx.r11 = value;                                                          // li r11,value
    PPC_STORE_U32(U32(ctx.r31 + rq::kBrowseStatus), ctx.r11);                 // stw r11,180(r31)
}

// The browse status, then the frame of Step1010 and TakeResults1010 closed.
void EndWithStatus(PPCContext& ctx, uint8_t* base, uint32_t value) {
    SetStatus(ctx, base, value);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_82292648 Leaderboards::BuildStatsSpec(): statsSpec's view id =
// leaderboardView; views 1 to 17 also get the columns 1, 2, 3, any other
// view keeps the rest of the stats spec as it was.
PPC_FUNC_IMPL(__imp__sub_82292648) {
    constexpr uint32_t kSelf = br::fn::kBuildStatsSpec;
    ctx.r11 = Lis(st::kView);                                                 // lis r11,-32148
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kView)));                    // lwz r10,29428(r11)
    ctx.r3 = Join(Lis(br::kStatsSpec), Low(br::kStatsSpec));                  // lis r3,-32148; addi r3,r3,25616
    PPC_STORE_U32(U32(ctx.r3 + spec::kViewId), ctx.r10);                      // stw r10,0(r3)
    ctx.r11 = U32(ctx.r10 - spec::kFirstColumnView);                          // addi r11,r10,-1
    if (U32(ctx.r11) > spec::kLastColumnView - spec::kFirstColumnView) return;  // cmplwi cr6,r11,16; bgtlr cr6
    PPC_CALL_UNBUILT(kSelf + 0x24, br::fn::kSetSpecColumns);                  // b Leaderboards::SetSpecColumns
}

// sub_82292690 Leaderboards::SetSpecColumns(r3 stats spec): 3 columns,
// ids 1, 2, 3.
PPC_FUNC_IMPL(__imp__sub_82292690) {
    ctx.r11 = spec::kColumns;                                                 // li r11,3
    PPC_STORE_U32(U32(ctx.r3 + spec::kColumnCount), ctx.r11);                 // stw r11,4(r3)
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U16(U32(ctx.r3 + spec::kColumnIds), ctx.r10);                   // sth r10,8(r3)
    ctx.r9 = 2;                                                               // li r9,2
    PPC_STORE_U16(U32(ctx.r3 + spec::kColumnIds + 2), ctx.r9);                // sth r9,10(r3)
    PPC_STORE_U16(U32(ctx.r3 + spec::kColumnIds + 4), ctx.r11);               // sth r11,12(r3)
}

// sub_82292CC0 Leaderboards::BeginEnumerate(r3 object, r4 first rank, r5
// XUID): +180 = 4; the old statsRows freed; the stats spec built; the
// enumerator by rank when the rank's low word is non-zero, else around the
// XUID; on success a buffer of the size it asked for into statsRows,
// asyncBlock zeroed and the enumeration started, +144 = 1 when it is
// pending. r31 the object, r30 the rank, r29 the XUID.
PPC_FUNC_IMPL(__imp__sub_82292CC0) {
    constexpr uint32_t kSelf = fn::kBeginEnumerate;
    guest_frames::Open(ctx, base, kEnumerateFrame, kEnumerateSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    SetStatus(ctx, base, br::kStatusFailed);
    ctx.r11 = Lis(st::kStatsRows);                                            // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kStatsRows)));                // lwz r3,27348(r11)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.lr = kSelf + 0x2C;
        PPC_CALL_UNBUILT(kSelf + 0x28, fn::kFree);                            // bl free
        ctx.r10 = 0;                                                          // li r10,0
        ctx.r11 = Lis(st::kStatsRows);                                        // lis r11,-32148
        PPC_STORE_U32(Join(ctx.r11, Low(st::kStatsRows)), ctx.r10);           // stw r10,27348(r11)
    }
    ctx.lr = kSelf + 0x3C;
    PPC_CALL_UNBUILT(kSelf + 0x38, br::fn::kBuildStatsSpec);                  // bl Leaderboards::BuildStatsSpec
    ctx.r9 = U32(ctx.r1 + kHandleSlot);                                       // addi r9,r1,84
    ctx.r8 = U32(ctx.r1 + kSizeSlot);                                         // addi r8,r1,80
    ctx.r7 = Join(Lis(br::kStatsSpec), Low(br::kStatsSpec));                  // lis r7,-32148; addi r7,r7,25616
    ctx.r6 = 1;                                                               // li r6,1
    ctx.r5 = br::kRowsAsked;                                                  // li r5,100
    ctx.r3 = 0;                                                               // li r3,0
    if (U32(ctx.r30) != 0) {                                                  // clrlwi. r11,r30,0; beq
        ctx.r4 = U32(ctx.r30);                                                // clrldi r4,r30,32
        ctx.lr = kSelf + 0x64;
        PPC_CALL_UNBUILT(kSelf + 0x60, br::fn::kEnumeratorByRank);            // bl XUserCreateStatsEnumeratorByRank
    } else {
        ctx.r4 = ctx.r29;                                                     // mr r4,r29
        ctx.lr = kSelf + 0x70;
        PPC_CALL_UNBUILT(kSelf + 0x6C, br::fn::kEnumeratorAroundXuid);        // bl XUserCreateStatsEnumeratorByXuid
    }
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; bne cr6
        guest_frames::Close(ctx, base, kEnumerateFrame, kEnumerateSaved);
        return;
    }
    if (!EnumerateIntoNewRows(ctx, base, kSizeSlot, kHandleSlot, kSelf + 0x7C)) {
        guest_frames::Close(ctx, base, kEnumerateFrame, kEnumerateSaved);
        return;
    }
    if (U32(ctx.r3) == async::kPending) {                                     // cmplwi cr6,r3,997; bne cr6
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r31 + rq::kBrowsePending), ctx.r11);            // stw r11,144(r31)
    }
    guest_frames::Close(ctx, base, kEnumerateFrame, kEnumerateSaved);
}

// sub_82291B50 Leaderboards::Step1010(r3 object) -> r3: while a read is
// pending (+144): 0 until asyncBlock leaves 997; a failed read sets +180 = 4
// and answers its negative extended error (+144 stays); a finished one puts
// the index of the first row with the rank +148 (or, with +148 = 0, the
// XUID +152) in +184 (0 when none), clears +144 and answers 0, the selector
// untouched. Without a read selector 0 returns to the hub and the selector
// is consumed. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82291B50) {
    constexpr uint32_t kSelf = fn::kStep1010;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kBrowsePending));                // lwz r11,144(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kSelector));                 // lwz r11,160(r31)
        if (U32(ctx.r11) == 0) {                                              // cmpwi cr6,r11,0; bne cr6
            ctx.r3 = cmd::kHub;                                               // li r3,4109
            ctx.lr = kSelf + 0x34;
            PPC_CALL_UNBUILT(kSelf + 0x30, fn::kOnlineCommand);               // bl Online::Command
        }
        ctx.r11 = ~0ull;                                                      // li r11,-1
        PPC_STORE_U32(U32(ctx.r31 + rq::kSelector), ctx.r11);                 // stw r11,160(r31)
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    if (Pending(ctx, base)) {                                                 // beq cr6 (997)
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ExtendedError(ctx, base, kSelf + 0x60);
    if (S32(ctx.r3) < 0) {                                                    // cmpwi cr6,r3,0; blt cr6
        EndWithStatus(ctx, base, br::kStatusFailed);
        return;
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + br::kFoundRow), ctx.r11);                     // stw r11,184(r31)
    if (FirstViewRows(ctx, base) && U32(ctx.r9) != 0) {                       // cmplwi cr6,r9,0; beq cr6
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r31 + br::kFindRank));                  // lwz r8,148(r31)
        ctx.r7 = 0;                                                           // li r7,0
        ctx.r6 = U32(ctx.r10);                                                // mr r6,r10
        do {
            bool match;
            if (U32(ctx.r8) != 0) {                                           // cmplwi cr6,r8,0; beq cr6
                ctx.r5 = PPC_LOAD_U32(U32(ctx.r6 + res::kRowRank));           // lwz r5,8(r6)
                match = U32(ctx.r5) == U32(ctx.r8);                           // cmplw cr6,r5,r8
            } else {
                ctx.r5 = PPC_LOAD_U64(U32(ctx.r6 + res::kRowXuid));           // ld r5,0(r6)
                ctx.r4 = PPC_LOAD_U64(U32(ctx.r31 + br::kFindXuid));          // ld r4,152(r31)
                match = ctx.r5 == ctx.r4;                                     // cmpld cr6,r5,r4
            }
            if (match) {                                                      // beq cr6
                PPC_STORE_U32(U32(ctx.r31 + br::kFoundRow), ctx.r7);          // stw r7,184(r31)
                break;
            }
            ctx.r7 = U32(ctx.r7 + 1);                                         // addi r7,r7,1
            ctx.r6 = U32(ctx.r6 + res::kRowBytes);                            // addi r6,r6,48
        } while (U32(ctx.r7) < U32(ctx.r9));                                  // cmplw cr6,r7,r9; blt cr6
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + rq::kBrowsePending), ctx.r11);                // stw r11,144(r31)
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82292020 Leaderboards::TakeResults1010(r3 object): +180 = 1 while
// asyncBlock is pending, 4 when the read failed, 3 when the first view has
// no rows; otherwise every row of the player's XUID (+168) puts its first
// column's 64-bit value in +208 (the last such row wins) and +180 = 2.
// r31 the object.
PPC_FUNC_IMPL(__imp__sub_82292020) {
    constexpr uint32_t kSelf = fn::kTakeResults1010;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (Pending(ctx, base)) {                                                 // bne cr6
        EndWithStatus(ctx, base, br::kStatusPending);
        return;
    }
    ExtendedError(ctx, base, kSelf + 0x3C);
    if (S32(ctx.r3) < 0) {                                                    // cmpwi cr6,r3,0; bge cr6
        EndWithStatus(ctx, base, br::kStatusFailed);
        return;
    }
    // qel-fix: with no results (a read that never started, or results the
    // online layer released) the browse counts as failed, not as rows read
    // from the guest's page 0.
    if (!FirstViewRows(ctx, base)) {
        EndWithStatus(ctx, base, br::kStatusFailed);
        return;
    }
    if (U32(ctx.r9) == 0) {                                                   // cmplwi cr6,r9,0; bne cr6
        EndWithStatus(ctx, base, br::kStatusNoRows);
        return;
    }
    ctx.r8 = PPC_LOAD_U64(U32(ctx.r31 + rq::kXuid));                          // ld r8,168(r31)
    ctx.r7 = 0;                                                               // li r7,0
    do {
        ctx.r6 = PPC_LOAD_U64(U32(ctx.r10 + res::kRowXuid));                  // ld r6,0(r10)
        // qel-fix: a row without columns has no first column; the title read
        // the column pointer such a row leaves unset. It gives no value now.
        if (ctx.r6 == ctx.r8 && PPC_LOAD_U32(U32(ctx.r10 + res::kRowColumnCount)) != 0) {  // cmpld cr6,r6,r8; bne cr6
            ctx.r6 = PPC_LOAD_U32(U32(ctx.r10 + res::kRowColumns));           // lwz r6,44(r10)
            ctx.r6 = PPC_LOAD_U64(U32(ctx.r6 + res::kColumnValue));           // ld r6,16(r6)
            PPC_STORE_U64(U32(ctx.r31 + rq::kOwnValue), ctx.r6);              // std r6,208(r31)
        }
        ctx.r7 = U32(ctx.r7 + 1);                                             // addi r7,r7,1
        ctx.r10 = U32(ctx.r10 + res::kRowBytes);                              // addi r10,r10,48
    } while (U32(ctx.r7) < U32(ctx.r9));                                      // cmplw cr6,r7,r9; blt cr6
    SetStatus(ctx, base, br::kStatusDone);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
