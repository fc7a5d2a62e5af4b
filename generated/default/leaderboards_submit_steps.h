// The instruction runs the leaderboard submission's translated functions
// share: the object in r31, a call of the online layer's command, a call on
// the object, the shared overlapped block zeroed, the sub-state word, and the
// statistics session dropped (deleted without a block, closed, -1).
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

namespace leaderboards_submit_steps {

namespace st = leaderboards::statics;
namespace rq = leaderboards::request;
namespace sb = leaderboards::submit;
namespace sf = leaderboards::submit_fn;
using namespace ppc_ops;

static_assert(Built(sb::kAsyncBlock) == sb::kAsyncBlock && Built(sb::kSession) == sb::kSession);
static_assert(Built(sb::kXuids) == sb::kXuids && Built(sb::kXuidCount) == sb::kXuidCount);

// li r3,command; bl Online::Command at site.
inline void Command(PPCContext& ctx, uint8_t* base, uint32_t command, uint32_t site) {
    ctx.r3 = command;                                                         // li r3,command
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, leaderboards::fn::kOnlineCommand);                 // bl Online::Command
}

// mr r3,r31; bl target at site.
inline void CallOnObject(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);                                           // bl target
}

// bl target at site, the arguments already in place.
inline void CallAt(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);                                           // bl target
}

// lis r3,asyncBlock; addi r3,r3,asyncBlock; li r4,0; li r5,28; bl memset.
inline void ZeroAsyncBlock(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = Lis(sb::kAsyncBlock);                                            // lis r3,-32148
    ctx.r3 = Join(ctx.r3, Low(sb::kAsyncBlock));                              // addi r3,r3,24704
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = sb::kAsyncBlockBytes;                                            // li r5,28
    CallAt(ctx, base, sf::kMemset, site);                                     // bl memset
}

// r3 = asyncBlock's address (lis r3; addi r3).
inline void AsyncBlockInto(PPCContext& ctx, uint64_t& reg) {
    reg = Lis(sb::kAsyncBlock);                                               // lis rN,-32148
    reg = Join(reg, Low(sb::kAsyncBlock));                                    // addi rN,rN,24704
}

// r11 = the sub-state (addis r11,r31,20; lwz r11,-13000(r11)).
inline void LoadSubState(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Addis(ctx.r31, rq::kSubState);                                  // addis r11,r31,20
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(rq::kSubState)));                // lwz r11,-13000(r11)
}

// li r10,state; addis r9,r31,20; stw r10,-13000(r9).
inline void StoreSubState(PPCContext& ctx, uint8_t* base, uint32_t state) {
    ctx.r10 = state;                                                          // li r10,state
    ctx.r9 = Addis(ctx.r31, rq::kSubState);                                   // addis r9,r31,20
    PPC_STORE_U32(Join(ctx.r9, Low(rq::kSubState)), ctx.r10);                 // stw r10,-13000(r9)
}

// r3 = statsSession (lis r11; lwz r3).
inline void LoadSession(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(sb::kSession);                                              // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sb::kSession)));                  // lwz r3,27324(r11)
}

// The wait both advance steps start with: true while asyncBlock's status
// word is 997; else r3 = the block's extended error.
inline bool PendingOrExtendedError(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = Lis(sb::kAsyncBlock);                                           // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(sb::kAsyncBlock)));              // lwz r11,24704(r11)
    if (U32(ctx.r11) == sb::kPending) return true;                            // cmplwi cr6,r11,997; beq cr6
    AsyncBlockInto(ctx, ctx.r3);
    CallAt(ctx, base, sf::kExtendedError, site);                              // bl the overlapped-result query
    return false;
}

// When statsSession is not -1: delete it without a block (site), close it
// (site + 12) and store -1.
inline void DropSession(PPCContext& ctx, uint8_t* base, uint32_t site) {
    LoadSession(ctx, base);
    if (U32(ctx.r3) == sb::kNoSession) return;                                // cmpwi cr6,r3,-1; beq cr6
    ctx.r4 = 0;                                                               // li r4,0
    CallAt(ctx, base, sf::kSessionDelete, site);                              // bl the session delete
    LoadSession(ctx, base);
    CallAt(ctx, base, sf::kHandleClose, site + 12);                           // bl the handle close
    ctx.r10 = sb::kNoSession;                                                 // li r10,-1
    ctx.r11 = Lis(sb::kSession);                                              // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(sb::kSession)), ctx.r10);                 // stw r10,27324(r11)
}

// r11 = statsXuidCount (lis r11; lwz r11).
inline void LoadXuidCount(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(sb::kXuidCount);                                            // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(sb::kXuidCount)));               // lwz r11,27336(r11)
}

// qel-fix: the member count is a word of the online layer's globals that only
// the join sets; a count past the room the members' XUIDs have is taken as
// that room, so that no XUID is read from (or handed over out of) the globals
// that follow the list.
inline uint64_t MembersWithinRoom(uint64_t count) {
    return U32(count) > sb::kXuidRoom ? sb::kXuidRoom : U32(count);
}

// Controls::ActiveIndexOf(0) at site: r3 = player 0's entry in the local
// record.
inline void PlayerZeroIndex(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = 0;                                                               // li r3,0
    CallAt(ctx, base, sf::kActiveIndexOf, site);                              // bl Controls::ActiveIndexOf
}

// qel-fix: with player 0 not signed in the index is -1 (and a stray index
// could be 4 or more), which would read the local record's words before or
// past its four players; an index outside 0..3 is no player.
inline bool IsLocalPlayer(uint64_t index) { return U32(index) < sb::kLocalPlayers; }

// statsRows to free when set, and 0.
inline void FreeStatsRows(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = Lis(st::kStatsRows);                                            // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kStatsRows)));                // lwz r3,27348(r11)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi cr6,r3,0; beq cr6
    CallAt(ctx, base, leaderboards::fn::kFree, site);                         // bl free
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r11 = Lis(st::kStatsRows);                                            // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(st::kStatsRows)), ctx.r10);               // stw r10,27348(r11)
}

// The path of a stored item into a new path buffer at +1297716, the object
// in r31: the old buffer freed (site) and 0; the query (site + 0x30) first
// for the length only (no buffer, the length word at r1 + length_slot 0),
// then into a buffer of twice the length from operator new (site + 0x48),
// queried again (site + 0x6C). `first` loads the query's first argument
// (player 0's pad, or the XUID) into r3 and `item` is the item name's
// address or 0. False when the length query does not answer 0, and where
// the path cannot be had.
template <class First>
bool QueryPath(PPCContext& ctx, uint8_t* base, uint32_t query, uint32_t item, uint32_t length_slot,
               uint32_t site, First first) {
    namespace ls = leaderboards::storage;
    ctx.r11 = Addis(ctx.r31, rq::kPath);                                      // addis r11,r31,20
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(rq::kPath)));                     // lwz r3,-13004(r11)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        CallAt(ctx, base, leaderboards::fn::kFree, site);                     // bl free
        ctx.r10 = 0;                                                          // li r10,0
        ctx.r11 = Addis(ctx.r31, rq::kPath);                                  // addis r11,r31,20
        PPC_STORE_U32(Join(ctx.r11, Low(rq::kPath)), ctx.r10);                // stw r10,-13004(r11)
    }
    const auto ask = [&](uint64_t buffer, uint32_t at) {
        first();
        ctx.r4 = ls::kFacility;                                               // li r4,1
        ctx.r5 = Lis(st::kView);                                              // lis r5,-32148
        ctx.r5 = Join(ctx.r5, Low(st::kView));                                // addi r5,r5,29428
        ctx.r6 = ls::kViewIdBytes;                                            // li r6,4
        ctx.r7 = item;                                                        // lis r7; addi r7 (or li r7,0)
        ctx.r8 = buffer;                                                      // mr r8 (or li r8,0)
        ctx.r9 = U32(ctx.r1 + length_slot);                                   // addi r9,r1,slot
        CallAt(ctx, base, query, at);                                         // bl the path query
    };
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r1 + length_slot), ctx.r10);                        // stw r10,slot(r1)
    ask(0, site + 0x30);
    if (U32(ctx.r3) != 0) return false;                                       // cmplwi cr6,r3,0; bne cr6
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + length_slot));                        // lwz r11,slot(r1)
    // qel-fix: the title sizes the buffer as twice the length the platform
    // answered: a length of 0 gave an empty buffer the second query wrote a
    // path into, and one above 0x7FFFFFFF wrapped to a buffer smaller than
    // the path. Such a length is no path, as a failed query.
    if (U32(ctx.r11) == 0 || U32(ctx.r11) > ls::kMostPathLength) return false;
    ctx.r3 = Rlwinm(ctx.r11, 1, 0, 30);                                       // slwi r3,r11,1
    CallAt(ctx, base, leaderboards::browse::fn::kOperatorNew, site + 0x48);   // bl operator new
    // qel-fix: with no memory (0) the title queried the path into the
    // guest's page 0; no buffer is now no path.
    if (U32(ctx.r3) == 0) return false;
    ctx.r11 = Addis(ctx.r31, rq::kPath);                                      // addis r11,r31,20
    PPC_STORE_U32(Join(ctx.r11, Low(rq::kPath)), ctx.r3);                     // stw r3,-13004(r11)
    ask(ctx.r3, site + 0x6C);
    // qel-fix: the title goes on whatever the second query answers, and then
    // sends the transfer to a path the platform never wrote (the heap's old
    // bytes). A query that does not answer 0 is no path.
    return U32(ctx.r3) == 0;
}

}  // namespace leaderboards_submit_steps
