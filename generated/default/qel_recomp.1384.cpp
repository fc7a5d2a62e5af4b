// Translated functions: the statistics session's join, start, end, leave
// and delete requests of a submission. Each zeroes the shared overlapped
// block, starts its request on statsSession and sets the sub-state that
// waits for it; the join and the start return to the hub's request when
// their request does not start, the end, leave and delete go to the hub
// (sub-state 11), as they do when there is no session.
#include <cstdint>

#include "guest_frames.h"
#include "leaderboards_submit_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

using namespace ppc_ops;
using namespace leaderboards_submit_steps;
namespace cmd = leaderboards::requests;

namespace {

inline constexpr uint32_t kFrame = 96, kSaved = 1;
static_assert(Built(st::kStatsRows) == st::kStatsRows && Built(sb::kLocalXuids) == sb::kLocalXuids);

// When the request's answer in r3 is not 997 (pending), the hub's request.
void HubUnlessPending(PPCContext& ctx, uint8_t* base, uint32_t site) {
    if (U32(ctx.r3) != sb::kPending) Command(ctx, base, cmd::kHub, site);     // cmplwi cr6,r3,997; beq cr6
}

// The end's, leave's and delete's common form (r3 the object, kept in r31;
// the end first frees statsRows): with statsSession -1 sub-state 11;
// otherwise the waiting sub-state, asyncBlock zeroed, the request (its
// arguments after the handle set by `arguments`, the block last), and
// sub-state 11 when it is not pending.
template <class Arguments>
void TeardownRequest(PPCContext& ctx, uint8_t* base, uint32_t waiting, uint32_t request, uint32_t self,
                     bool frees_rows, Arguments arguments) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (frees_rows) FreeStatsRows(ctx, base, self + 0x20);
    LoadSession(ctx, base);
    if (U32(ctx.r3) == sb::kNoSession) {                                      // cmpwi cr6,r3,-1; bne cr6
        StoreSubState(ctx, base, leaderboards::request::kHub);
    } else {
        StoreSubState(ctx, base, waiting);
        ZeroAsyncBlock(ctx, base, self + 0x54);
        LoadSession(ctx, base);
        arguments();
        CallAt(ctx, base, request, self + 0x70);                              // bl the session request
        if (U32(ctx.r3) != sb::kPending) StoreSubState(ctx, base, leaderboards::request::kHub);  // cmplwi cr6,r3,997
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_82291858 Leaderboards::BeginStatsSessionJoin(r3 object): statsXuidCount
// 0, the four join flags (+16) 0, statsXuids[0] = player 0's XUID from the
// local record, statsXuidCount 1; asyncBlock zeroed and the join (1 member,
// statsXuids, the flags); a join that is not pending returns to the hub's
// request; sub-state 1. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82291858) {
    constexpr uint32_t kSelf = sf::kBeginStatsSessionJoin;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r11 = Lis(sb::kXuidCount);                                            // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(sb::kXuidCount)), ctx.r10);               // stw r10,27336(r11)
    for (uint32_t k = 0; k < sb::kJoinFlagWords; ++k)
        PPC_STORE_U32(U32(ctx.r31 + sb::kJoinFlags + 4 * k), ctx.r10);        // stw r10,16+4k(r31)
    PlayerZeroIndex(ctx, base, kSelf + 0x30);
    if (IsLocalPlayer(ctx.r3)) {
        ctx.r11 = Rlwinm(ctx.r3, 3, 0, 28);                                   // slwi r11,r3,3
        ctx.r10 = Lis(sb::kLocalXuids);                                       // lis r10,-32148
        ctx.r10 = Join(ctx.r10, Low(sb::kLocalXuids));                        // addi r10,r10,30464
        ctx.r9 = PPC_LOAD_U64(U32(ctx.r10 + ctx.r11));                        // ldx r9,r10,r11
        ctx.r8 = Lis(sb::kXuids);                                             // lis r8,-32148
        PPC_STORE_U64(Join(ctx.r8, Low(sb::kXuids)), ctx.r9);                 // std r9,25312(r8)
        ctx.r7 = 1;                                                           // li r7,1
        ctx.r11 = Lis(sb::kXuidCount);                                        // lis r11,-32148
        PPC_STORE_U32(Join(ctx.r11, Low(sb::kXuidCount)), ctx.r7);            // stw r7,27336(r11)
        ZeroAsyncBlock(ctx, base, kSelf + 0x64);
        LoadSession(ctx, base);
        ctx.r4 = 1;                                                           // li r4,1
        ctx.r5 = Lis(sb::kXuids);                                             // lis r5,-32148
        ctx.r5 = Join(ctx.r5, Low(sb::kXuids));                               // addi r5,r5,25312
        ctx.r6 = U32(ctx.r31 + sb::kJoinFlags);                               // addi r6,r31,16
        AsyncBlockInto(ctx, ctx.r7);
        CallAt(ctx, base, sf::kSessionJoin, kSelf + 0x88);                    // bl the session join
    } else {
        // qel-fix: with no signed-in player 0 there is no one to join: no
        // request starts, as a join that did not start.
        ctx.r3 = 0;
    }
    HubUnlessPending(ctx, base, kSelf + 0x98);
    StoreSubState(ctx, base, sb::kJoining);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82291920 Leaderboards::BeginStatsSessionStart(r3 object): asyncBlock
// zeroed and the start (flags 0); a start that is not pending returns to the
// hub's request; sub-state 2. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82291920) {
    constexpr uint32_t kSelf = sf::kBeginStatsSessionStart;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ZeroAsyncBlock(ctx, base, kSelf + 0x20);
    LoadSession(ctx, base);
    ctx.r4 = 0;                                                               // li r4,0
    AsyncBlockInto(ctx, ctx.r5);
    CallAt(ctx, base, sf::kSessionStart, kSelf + 0x38);                       // bl the session start
    HubUnlessPending(ctx, base, kSelf + 0x48);
    StoreSubState(ctx, base, sb::kStarting);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822919A0 Leaderboards::BeginStatsSessionEnd(r3 object): statsRows
// freed and 0; without a session sub-state 11, else sub-state 6 and the end
// request, sub-state 11 when it is not pending. r31 the object.
PPC_FUNC_IMPL(__imp__sub_822919A0) {
    TeardownRequest(ctx, base, sb::kEnding, sf::kSessionEnd, sf::kBeginStatsSessionEnd, true,
                    [&] { AsyncBlockInto(ctx, ctx.r4); });
}

// sub_82291A40 Leaderboards::BeginStatsSessionLeave(r3 object): without a
// session sub-state 11, else sub-state 7 and the leave of statsXuidCount
// members from statsXuids, sub-state 11 when it is not pending. r31 the
// object.
PPC_FUNC_IMPL(__imp__sub_82291A40) {
    TeardownRequest(ctx, base, sb::kLeaving, sf::kSessionLeave, sf::kBeginStatsSessionLeave, false, [&] {
        LoadXuidCount(ctx, base);
        ctx.r4 = MembersWithinRoom(ctx.r11);                                  // mr r4,r11
        ctx.r5 = Lis(sb::kXuids);                                             // lis r5,-32148
        ctx.r5 = Join(ctx.r5, Low(sb::kXuids));                               // addi r5,r5,25312
        AsyncBlockInto(ctx, ctx.r6);
    });
}

// sub_82291AD0 Leaderboards::BeginStatsSessionDelete(r3 object): without a
// session sub-state 11, else sub-state 8 and the delete request, sub-state
// 11 when it is not pending. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82291AD0) {
    TeardownRequest(ctx, base, sb::kDeleting, sf::kSessionDelete, sf::kBeginStatsSessionDelete, false,
                    [&] { AsyncBlockInto(ctx, ctx.r4); });
}
