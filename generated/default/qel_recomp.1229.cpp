// Translated function: the submission's statistics write. Its first call
// builds the submitted view at +32 (leaderboardView, four properties at +48:
// the time, 3,600,000 less the time, the choice word and the word at +216);
// each later call writes the view for the next member of the statistics
// session and, once every member was written, ends the session.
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
namespace fn = leaderboards::fn;

namespace {

inline constexpr uint32_t kFrame = 96, kSaved = 1;
static_assert(Built(st::kView) == st::kView);

// One property record at r31 + record: lis/ori r10,id; stw r10,record(r31);
// li r10,kind; stb r10,record+8(r31); the value (in r11) stored as the kind
// says: std for a 64-bit one, stw for a 32-bit one.
void Property(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t id, uint32_t kind) {
    ctx.r10 = SignWord(id & 0xFFFF0000u);                                     // lis r10,id@h
    ctx.r10 = U32(ctx.r10 | (id & 0xFFFFu));                                  // ori r10,r10,id@l
    PPC_STORE_U32(U32(ctx.r31 + record + sb::kPropertyId), ctx.r10);          // stw r10,record(r31)
    ctx.r10 = kind;                                                           // li r10,kind
    PPC_STORE_U8(U32(ctx.r31 + record + sb::kPropertyKind), static_cast<uint8_t>(ctx.r10));  // stb r10,record+8(r31)
    if (kind == sb::kKind64)
        PPC_STORE_U64(U32(ctx.r31 + record + sb::kPropertyValue), ctx.r11);   // std r11,record+16(r31)
    else
        PPC_STORE_U32(U32(ctx.r31 + record + sb::kPropertyValue), ctx.r11);   // stw r11,record+16(r31)
}

}  // namespace

// sub_82292B28 Leaderboards::WriteStats(r3 object, r4 first). First non-zero:
// asyncBlock zeroed, +224, +232 and the member index 0, the view built,
// sub-state 4. First 0: past the last member, back to the hub's request, the
// session's end and +224 = 1; otherwise asyncBlock zeroed and the view
// written for member k (a write not pending: the hub's request and +232 =
// 1), k + 1. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82292B28) {
    constexpr uint32_t kSelf = fn::kWriteStats;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (U32(ctx.r4) != 0) {                                                   // cmpwi cr6,r4,0; beq cr6
        ZeroAsyncBlock(ctx, base, kSelf + 0x2C);
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31 + rq::kWriteDone), ctx.r11);                // stw r11,224(r31)
        PPC_STORE_U32(U32(ctx.r31 + rq::kWriteFailed), ctx.r11);              // stw r11,232(r31)
        ctx.r9 = Addis(ctx.r31, sb::kNextMember);                             // addis r9,r31,20
        PPC_STORE_U32(Join(ctx.r9, Low(sb::kNextMember)), ctx.r11);           // stw r11,-12992(r9)
        ctx.r10 = Lis(st::kView);                                             // lis r10,-32148
        ctx.r10 = PPC_LOAD_U32(Join(ctx.r10, Low(st::kView)));                // lwz r10,29428(r10)
        PPC_STORE_U32(U32(ctx.r31 + sb::kView), ctx.r10);                     // stw r10,32(r31)
        ctx.r10 = sb::kPropertyCount;                                         // li r10,4
        PPC_STORE_U32(U32(ctx.r31 + sb::kView + 4), ctx.r10);                 // stw r10,36(r31)
        ctx.r10 = U32(ctx.r31 + sb::kProperties);                             // addi r10,r31,48
        PPC_STORE_U32(U32(ctx.r31 + sb::kView + 8), ctx.r10);                 // stw r10,40(r31)
        ctx.r8 = PPC_LOAD_U32(Join(ctx.r9, Low(rq::kSubmitTime)));            // lwz r8,-12996(r9)
        ctx.r11 = ctx.r8;                                                     // mr r11,r8
        Property(ctx, base, sb::kProperties, sb::kTimeProperty, sb::kKind64);
        ctx.r7 = U32((sb::kTimeLimit >> 16) << 16);                           // lis r7,54
        ctx.r7 = U32(ctx.r7 | (sb::kTimeLimit & 0xFFFFu));                    // ori r7,r7,61056
        ctx.r11 = ctx.r7 - ctx.r8;                                            // subf r11,r8,r7
        Property(ctx, base, sb::kProperties + sb::kPropertyBytes, sb::kRemainingProperty, sb::kKind64);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kChoice));                   // lwz r11,220(r31)
        Property(ctx, base, sb::kProperties + 2 * sb::kPropertyBytes, sb::kChoiceProperty, sb::kKind32);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kSubmitValue));              // lwz r11,216(r31)
        Property(ctx, base, sb::kProperties + 3 * sb::kPropertyBytes, sb::kValueProperty, sb::kKind32);
        StoreSubState(ctx, base, sb::kWriting);
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r9 = Addis(ctx.r31, sb::kNextMember);                                 // addis r9,r31,20
    ctx.r8 = PPC_LOAD_U32(Join(ctx.r9, Low(sb::kNextMember)));                // lwz r8,-12992(r9)
    LoadXuidCount(ctx, base);
    ctx.r11 = MembersWithinRoom(ctx.r11);
    if (U32(ctx.r8) >= U32(ctx.r11)) {                                        // cmplw cr6,r8,r11; blt cr6
        Command(ctx, base, cmd::kHub, kSelf + 0x13C);
        CallOnObject(ctx, base, sf::kBeginStatsSessionEnd, kSelf + 0x144);
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r31 + rq::kWriteDone), ctx.r11);                // stw r11,224(r31)
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ZeroAsyncBlock(ctx, base, kSelf + 0x160);
    ctx.r9 = Addis(ctx.r31, sb::kNextMember);                                 // addis r9,r31,20
    ctx.r8 = PPC_LOAD_U32(Join(ctx.r9, Low(sb::kNextMember)));                // lwz r8,-12992(r9)
    ctx.r8 = Rlwinm(ctx.r8, 3, 0, 28);                                        // slwi r8,r8,3
    ctx.r10 = Lis(sb::kXuids);                                                // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(sb::kXuids));                                 // addi r10,r10,25312
    ctx.r4 = PPC_LOAD_U64(U32(ctx.r10 + ctx.r8));                             // ldx r4,r10,r8
    LoadSession(ctx, base);
    ctx.r5 = 1;                                                               // li r5,1
    ctx.r6 = U32(ctx.r31 + sb::kView);                                        // addi r6,r31,32
    AsyncBlockInto(ctx, ctx.r7);
    CallAt(ctx, base, sf::kSessionWriteStats, kSelf + 0x190);                 // bl the statistics write
    if (U32(ctx.r3) != sb::kPending) {                                        // cmplwi cr6,r3,997; beq cr6
        Command(ctx, base, cmd::kHub, kSelf + 0x1A0);
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r31 + rq::kWriteFailed), ctx.r11);              // stw r11,232(r31)
    }
    ctx.r9 = Addis(ctx.r31, sb::kNextMember);                                 // addis r9,r31,20
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r9, Low(sb::kNextMember)));               // lwz r11,-12992(r9)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U32(Join(ctx.r9, Low(sb::kNextMember)), ctx.r11);               // stw r11,-12992(r9)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
