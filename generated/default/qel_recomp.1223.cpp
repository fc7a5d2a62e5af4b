// Translated functions: the leaderboard request machine. Step passes the
// gate (the signed-in count in range, player 0's pad signed in and online)
// and runs the step of the online layer's request word; RunHandler runs the
// handler of the request word after a step; OnOnlineMessage is how the race
// results steer the machine from outside. The request steps here read the
// selector word (+160) and leave -1 in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

using namespace ppc_ops;
namespace st = leaderboards::statics;
namespace rq = leaderboards::request;
namespace cmd = leaderboards::requests;
namespace fn = leaderboards::fn;

namespace {

inline constexpr uint32_t kFrame = 96, kSaved = 1;
static_assert(Built(st::kView) == st::kView && Built(st::kSignedInCount) == st::kSignedInCount);
static_assert(Built(st::kMinSignedIn) == st::kMinSignedIn && Built(st::kMaxSignedIn) == st::kMaxSignedIn);
static_assert(Built(st::kSignedInPads) == st::kSignedInPads && Built(st::kOnlinePads) == st::kOnlinePads);
static_assert(Built(st::kPlayerPad) == st::kPlayerPad);

// li r3,command; bl Online::Command at site.
void Command(PPCContext& ctx, uint8_t* base, uint32_t command, uint32_t site) {
    ctx.r3 = command;                                                         // li r3,command
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, fn::kOnlineCommand);                               // bl Online::Command
}

// mr r3,r31; bl target at site.
void CallOnObject(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);                                           // bl target
}

// li r11,-1; stw r11,160(r31): the selector consumed.
void ConsumeSelector(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = ~0ull;                                                          // li r11,-1
    PPC_STORE_U32(U32(ctx.r31 + rq::kSelector), ctx.r11);                     // stw r11,160(r31)
}

// The sub-state (+1297720 of r31) into r11; outside `state` the step
// `otherwise` runs on the object and the answer is false.
bool AtSubState(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t otherwise, uint32_t site) {
    ctx.r11 = Addis(ctx.r31, rq::kSubState);                                  // addis r11,r31,20
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(rq::kSubState)));                // lwz r11,-13000(r11)
    if (U32(ctx.r11) == state) return true;                                   // cmplwi cr6,r11,state; beq cr6
    CallOnObject(ctx, base, otherwise, site);
    return false;
}

// leaderboardView = the object's +188 (r31 the object).
void SetView(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + rq::kViewId));                       // lwz r10,188(r31)
    ctx.r11 = Lis(st::kView);                                                 // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(st::kView)), ctx.r10);                    // stw r10,29428(r11)
}

}  // namespace

// sub_82293358 Leaderboards::Step(r3 object) -> r3: 0 while the gate is
// shut; else the step of requestState and 1, or 0 when request 0x1010's
// step answered negative. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82293358) {
    constexpr uint32_t kSelf = fn::kStep;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Lis(st::kSignedInCount);                                        // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kSignedInCount)));           // lwz r11,31064(r11)
    ctx.r10 = Lis(st::kMinSignedIn);                                          // lis r10,-32148
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r10, Low(st::kMinSignedIn)));             // lwz r10,31044(r10)
    ctx.r9 = Lis(st::kMaxSignedIn);                                           // lis r9,-32159
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(st::kMaxSignedIn)));               // lwz r9,-29828(r9)
    const bool outside = U32(ctx.r11) < U32(ctx.r10) || U32(ctx.r11) > U32(ctx.r9);  // cmplw; blt; cmplw; bgt
    if (!outside) {
        ctx.r8 = Lis(st::kPlayerPad);                                         // lis r8,-32149
        ctx.r8 = PPC_LOAD_U32(Join(ctx.r8, Low(st::kPlayerPad)));             // lwz r8,-21596(r8)
        ctx.r7 = 1;                                                           // li r7,1
        ctx.r7 = Slw(ctx.r7, ctx.r8);                                         // slw r7,r7,r8
        ctx.r6 = Lis(st::kSignedInPads);                                      // lis r6,-32148
        ctx.r6 = PPC_LOAD_U32(Join(ctx.r6, Low(st::kSignedInPads)));          // lwz r6,31060(r6)
        ctx.r5 = Lis(st::kOnlinePads);                                        // lis r5,-32148
        ctx.r5 = PPC_LOAD_U32(Join(ctx.r5, Low(st::kOnlinePads)));            // lwz r5,31068(r5)
        if (U32(ctx.r6 & ctx.r7) != 0 && U32(ctx.r5 & ctx.r7) != 0) {         // and. r6,r6,r7; beq; and. r5,r5,r7; beq
            ctx.r11 = Lis(st::kRequestState);                                 // lis r11,-32148
            ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kRequestState)));    // lwz r11,27304(r11)
            switch (U32(ctx.r11)) {                                           // cmplwi cr6,r11,...; beq cr6 (each)
            case cmd::kNone: CallOnObject(ctx, base, fn::kStepNoRequest, kSelf + 0x80); break;
            case cmd::kHub: CallOnObject(ctx, base, fn::kStep100D, kSelf + 0x90); break;
            case cmd::kChoose: CallOnObject(ctx, base, fn::kStep100E, kSelf + 0x98); break;
            case cmd::kSubmit: CallOnObject(ctx, base, fn::kStep100F, kSelf + 0xA0); break;
            case cmd::kBrowse:
                CallOnObject(ctx, base, fn::kStep1010, kSelf + 0xA8);
                if (S32(ctx.r3) < 0) {                                        // cmpwi cr6,r3,0; blt cr6
                    ctx.r3 = 0;                                               // li r3,0
                    guest_frames::Close(ctx, base, kFrame, kSaved);
                    return;
                }
                break;
            case cmd::kEntry: CallOnObject(ctx, base, fn::kStep1011, kSelf + 0xB8); break;
            default: break;
            }
            ctx.r3 = 1;                                                       // li r3,1
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
    }
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82292828 Leaderboards::RunHandler(r3 object): 0x1010 takes the
// browse's results; 0, 0x100D, 0x100E and 0x100F run their status lines
// and 0x1011 its own, which print nothing. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82292828) {
    constexpr uint32_t kSelf = fn::kRunHandler;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Lis(st::kRequestState);                                         // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kRequestState)));            // lwz r11,27304(r11)
    switch (U32(ctx.r11)) {                                                   // cmplwi cr6,r11,...; beq cr6 (each)
    case cmd::kNone: CallOnObject(ctx, base, fn::kPrintStatusNone, kSelf + 0x60); break;
    case cmd::kHub: CallOnObject(ctx, base, fn::kPrintStatus100D, kSelf + 0x68); break;
    case cmd::kChoose: CallOnObject(ctx, base, fn::kPrintStatus100E, kSelf + 0x70); break;
    case cmd::kSubmit: CallOnObject(ctx, base, fn::kPrintStatus100F, kSelf + 0x78); break;
    case cmd::kBrowse: CallOnObject(ctx, base, fn::kTakeResults1010, kSelf + 0x80); break;
    case cmd::kEntry:
        ctx.lr = kSelf + 0x8C;
        PPC_CALL_UNBUILT(kSelf + 0x88, fn::kEmptyDestructor);                 // bl EmptyDestructor
        break;
    default: break;
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822927B0 Leaderboards::OnOnlineMessage(r3 code): 0x100D, 0x100F (and
// the statistics session's creation) and 0x1010 (leaderboardView = +188,
// +180 = 0) become the request; other codes do nothing. r31 the object.
PPC_FUNC_IMPL(__imp__sub_822927B0) {
    constexpr uint32_t kSelf = fn::kOnOnlineMessage;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r11 = Lis(st::kRequest);                                              // lis r11,-32127
    ctx.r31 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kRequest)));                 // lwz r31,28220(r11)
    switch (U32(ctx.r3)) {                                                    // cmplwi cr6,r3,...; beq cr6 (each)
    case cmd::kHub: Command(ctx, base, cmd::kHub, kSelf + 0x30); break;
    case cmd::kSubmit:
        Command(ctx, base, cmd::kSubmit, kSelf + 0x3C);
        CallOnObject(ctx, base, fn::kBeginStatsSessionCreate, kSelf + 0x44);
        break;
    case cmd::kBrowse:
        Command(ctx, base, cmd::kBrowse, kSelf + 0x50);
        SetView(ctx, base);
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U32(U32(ctx.r31 + rq::kBrowseStatus), ctx.r10);             // stw r10,180(r31)
        break;
    default: break;
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82291760 Leaderboards::Step1011(r3 object): selector 0 enters the hub
// (sub-state 11, request 0x100D). r31 the object.
PPC_FUNC_IMPL(__imp__sub_82291760) {
    constexpr uint32_t kSelf = fn::kStep1011;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kSelector));                     // lwz r11,160(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmpwi cr6,r11,0; bne cr6
        ctx.r10 = rq::kHub;                                                   // li r10,11
        ctx.r9 = Addis(ctx.r31, rq::kSubState);                               // addis r9,r31,20
        PPC_STORE_U32(Join(ctx.r9, Low(rq::kSubState)), ctx.r10);             // stw r10,-13000(r9)
        Command(ctx, base, cmd::kHub, kSelf + 0x30);
    }
    ConsumeSelector(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822929E8 Leaderboards::Step100E(r3 object): selector 0 starts a
// submission (request 0x100F and the statistics session's creation), 1
// returns to the hub. r31 the object.
PPC_FUNC_IMPL(__imp__sub_822929E8) {
    constexpr uint32_t kSelf = fn::kStep100E;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kSelector));                     // lwz r11,160(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmpwi cr6,r11,0; bne cr6
        Command(ctx, base, cmd::kSubmit, kSelf + 0x24);
        CallOnObject(ctx, base, fn::kBeginStatsSessionCreate, kSelf + 0x2C);
    } else if (U32(ctx.r11) == 1) {                                           // cmpwi cr6,r11,1; bne cr6
        Command(ctx, base, cmd::kHub, kSelf + 0x3C);
    }
    ConsumeSelector(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82293288 Leaderboards::Step100D(r3 object): outside sub-state 11 the
// submission's teardown goes on and the selector stays; in the hub the
// upload gate is cleared and selector 0 chooses (0x100E), 1 goes back to
// the entry (0x1011), 2 browses (0x1010: around the player's XUID or from
// the rank at +192), 3 leaves (request 0). r31 the object.
PPC_FUNC_IMPL(__imp__sub_82293288) {
    constexpr uint32_t kSelf = fn::kStep100D;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (!AtSubState(ctx, base, rq::kHub, fn::kAdvanceTeardown, kSelf + 0x24)) {
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31 + rq::kUploadGate), ctx.r10);                   // stw r10,236(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kSelector));                     // lwz r11,160(r31)
    switch (U32(ctx.r11)) {                                                   // cmplwi cr6,r11,...; beq cr6 (each)
    case 0: Command(ctx, base, cmd::kChoose, kSelf + 0x58); break;
    case 1: Command(ctx, base, cmd::kEntry, kSelf + 0x64); break;
    case 2:
        Command(ctx, base, cmd::kBrowse, kSelf + 0x70);
        SetView(ctx, base);
        ctx.r11 = Addis(ctx.r31, rq::kAroundMe);                              // addis r11,r31,20
        ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(rq::kAroundMe)));            // lwz r11,-13008(r11)
        if (U32(ctx.r11) != 0) {                                              // cmplwi cr6,r11,0; beq cr6
            ctx.r4 = 0;                                                       // li r4,0
            ctx.r5 = PPC_LOAD_U64(U32(ctx.r31 + rq::kXuid));                  // ld r5,168(r31)
        } else {
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + rq::kFirstRank));             // lwz r4,192(r31)
            ctx.r5 = 0;                                                       // li r5,0
        }
        CallOnObject(ctx, base, fn::kBeginEnumerate, kSelf + 0xA0);
        break;
    case 3: Command(ctx, base, cmd::kNone, kSelf + 0xB0); break;
    default: break;
    }
    ConsumeSelector(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82292FB0 Leaderboards::Step100F(r3 object): in sub-state 5 selector
// 1 writes the statistics of the race time (+1297724 = the low word of
// +200) and any selector is consumed; in the other sub-states the
// submission goes on and the selector stays. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82292FB0) {
    constexpr uint32_t kSelf = fn::kStep100F;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (!AtSubState(ctx, base, rq::kWriteState, fn::kAdvanceSubmit, kSelf + 0x24)) {
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rq::kSelector));                     // lwz r11,160(r31)
    if (U32(ctx.r11) == 1) {                                                  // cmpwi cr6,r11,1; bne cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + rq::kRaceTime + 4));             // lwz r10,204(r31)
        ctx.r9 = Addis(ctx.r31, rq::kSubmitTime);                             // addis r9,r31,20
        PPC_STORE_U32(Join(ctx.r9, Low(rq::kSubmitTime)), ctx.r10);           // stw r10,-12996(r9)
        ctx.r4 = 1;                                                           // li r4,1
        CallOnObject(ctx, base, fn::kWriteStats, kSelf + 0x48);
    }
    ConsumeSelector(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
