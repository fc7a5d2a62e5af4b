// Translated functions: the leaderboard entry's player and the start of a
// submission. SetPlayer takes player 0's XUID, name and profile choice into
// the request object; BeginStatsSessionCreate starts the creation of the
// statistics session a submission runs in.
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

inline constexpr uint32_t kFrame = 112, kSaved = 2;
static_assert(Built(st::kRequest) == st::kRequest && Built(st::kProfileChoice) == st::kProfileChoice);
static_assert(Built(sb::kLocalXuids) == sb::kLocalXuids && Built(sb::kLocalNames) == sb::kLocalNames);
static_assert(Built(sb::kSessionNonce) == sb::kSessionNonce && Built(sb::kSessionInfo) == sb::kSessionInfo);
static_assert(Built(st::kPlayerPad) == st::kPlayerPad);

}  // namespace

// sub_82291520 Leaderboards::SetPlayer() -> r3 1: the object's XUID (+168),
// name (+248, as 8-bit text) and choice word (+220) from player 0's entry
// in the local record and the profile value. r31 the object, r30 the
// entry's index.
PPC_FUNC_IMPL(__imp__sub_82291520) {
    constexpr uint32_t kSelf = sf::kSetPlayer;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    PlayerZeroIndex(ctx, base, kSelf + 0x14);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r11 = Lis(st::kRequest);                                              // lis r11,-32127
    ctx.r31 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kRequest)));                 // lwz r31,28220(r11)
    if (IsLocalPlayer(ctx.r30)) {
        ctx.r11 = Rlwinm(ctx.r30, 3, 0, 28);                                  // slwi r11,r30,3
        ctx.r10 = Lis(sb::kLocalXuids);                                       // lis r10,-32148
        ctx.r10 = Join(ctx.r10, Low(sb::kLocalXuids));                        // addi r10,r10,30464
        ctx.r9 = PPC_LOAD_U64(U32(ctx.r10 + ctx.r11));                        // ldx r9,r10,r11
        PPC_STORE_U64(U32(ctx.r31 + rq::kXuid), ctx.r9);                      // std r9,168(r31)
        ctx.r11 = Rlwinm(ctx.r30, 5, 0, 26);                                  // slwi r11,r30,5
        ctx.r5 = Lis(sb::kLocalNames);                                        // lis r5,-32148
        ctx.r5 = Join(ctx.r5, Low(sb::kLocalNames));                          // addi r5,r5,30334
        ctx.r5 = U32(ctx.r5 + ctx.r11);                                       // add r5,r5,r11
        ctx.r3 = 0;                                                           // li r3,0
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r6 = ~0ull;                                                       // li r6,-1
        ctx.r7 = U32(ctx.r31 + rq::kName);                                    // addi r7,r31,248
        ctx.r8 = rq::kNameBytes;                                              // li r8,256
        ctx.r9 = 0;                                                           // li r9,0
        ctx.r10 = 0;                                                          // li r10,0
        CallAt(ctx, base, sf::kWideToNarrow, kSelf + 0x5C);                   // bl the UTF-16 to 8-bit conversion
        ctx.r11 = Lis(st::kProfileChoice);                                    // lis r11,-32148
        ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kProfileChoice)));       // lwz r11,29320(r11)
        PPC_STORE_U32(U32(ctx.r31 + rq::kChoice), ctx.r11);                   // stw r11,220(r31)
    }
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822917B8 Leaderboards::BeginStatsSessionCreate(r3 object): asyncBlock
// zeroed; the create request (flags 4, player 0's pad, 1 public and 0
// private slots, statsSessionNonce, statsSessionInfo, asyncBlock,
// statsSession); a request that is not pending returns to the hub's
// request; sub-state 0 in any case. r31 the object.
PPC_FUNC_IMPL(__imp__sub_822917B8) {
    constexpr uint32_t kSelf = leaderboards::fn::kBeginStatsSessionCreate;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ZeroAsyncBlock(ctx, base, kSelf + 0x20);
    ctx.r11 = Lis(st::kPlayerPad);                                            // lis r11,-32149
    ctx.r4 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kPlayerPad)));                // lwz r4,-21596(r11)
    ctx.r3 = sb::kCreateFlags;                                                // li r3,4
    ctx.r5 = sb::kPublicSlots;                                                // li r5,1
    ctx.r6 = sb::kPrivateSlots;                                               // li r6,0
    ctx.r7 = Lis(sb::kSessionNonce);                                          // lis r7,-32148
    ctx.r7 = Join(ctx.r7, Low(sb::kSessionNonce));                            // addi r7,r7,27328
    ctx.r8 = Lis(sb::kSessionInfo);                                           // lis r8,-32148
    ctx.r8 = Join(ctx.r8, Low(sb::kSessionInfo));                             // addi r8,r8,26192
    AsyncBlockInto(ctx, ctx.r9);
    ctx.r10 = Lis(sb::kSession);                                              // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(sb::kSession));                               // addi r10,r10,27324
    CallAt(ctx, base, sf::kSessionCreate, kSelf + 0x58);                      // bl the session create
    if (U32(ctx.r3) != sb::kPending) Command(ctx, base, cmd::kHub, kSelf + 0x68);  // cmplwi cr6,r3,997; beq cr6
    StoreSubState(ctx, base, sb::kCreating);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
