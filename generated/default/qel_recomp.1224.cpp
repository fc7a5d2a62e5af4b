// Translated functions: the leaderboards' step without a request and the
// status lines the handler runs. Without a request the step notes player 0's
// back action as a sign-in wish, enters the leaderboards (request 0x1011) and
// sets the player; the status lines of requests 0, 0x100D, 0x100E and 0x100F
// only call the title's empty print.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

using namespace ppc_ops;
namespace st = leaderboards::statics;
namespace cmd = leaderboards::requests;
namespace fn = leaderboards::fn;
namespace br = leaderboards::browse;

namespace {

inline constexpr uint32_t kFrame = 96;
static_assert(Built(br::kMappers) == br::kMappers && Built(br::kSystemUiShown) == br::kSystemUiShown);
static_assert(High(br::kSystemUiShown) == High(br::kSignInNeeded), "one lis reaches both sign-in words");

// mflr r12; stw r12,-8(r1); stwu r1,-96(r1); bl EmptyDestructor at site;
// addi r1,r1,96; lwz r12,-8(r1); mtlr r12; blr.
void StatusLine(PPCContext& ctx, uint8_t* base, uint32_t site) {
    guest_frames::Open(ctx, base, kFrame, 0);
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, fn::kEmptyDestructor);                             // bl EmptyDestructor
    guest_frames::Close(ctx, base, kFrame, 0);
}

}  // namespace

// sub_82292938 Leaderboards::StepNoRequest(r3 object): when player 0's
// mapper is active, reports the back action (slot 10, action 158) and no
// system UI is up nor a sign-in asked for, signInNeeded = 1; then always
// Online::Command(0x1011) and Leaderboards::SetPlayer.
PPC_FUNC_IMPL(__imp__sub_82292938) {
    constexpr uint32_t kSelf = fn::kStepNoRequest;
    guest_frames::Open(ctx, base, kFrame, 0);
    ctx.r11 = Lis(st::kPlayerPad);                                            // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kPlayerPad)));               // lwz r11,-21596(r11)
    ctx.r10 = Lis(br::kMappers);                                              // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(br::kMappers));                               // addi r10,r10,-21632
    ctx.r11 = Rlwinm(ctx.r11, 3, 0, 28);                                      // rlwinm r11,r11,3,0,28
    ctx.r9 = U32(ctx.r10 + ctx.r11);                                          // add r9,r10,r11
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r9 + 4));                                   // lwz r8,4(r9)
    if (U32(ctx.r8) != 1) {                                                   // cmpwi cr6,r8,1; beq cr6
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r9));                                   // lwz r3,0(r9)
        ctx.r4 = br::kBackAction;                                             // li r4,158
        guest_frames::CallSlot(ctx, base, br::kActionSlot, kSelf + 0x48);     // lwz; lwz r11,40(r11); mtctr; bctrl
        ctx.r3 = Rlwinm(ctx.r3, 0, 24, 31);                                   // clrlwi r3,r3,24
        if (U32(ctx.r3) != 0) {                                               // cmplwi cr6,r3,0; beq cr6
            ctx.r11 = Lis(br::kSystemUiShown);                                // lis r11,-32148
            ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(br::kSystemUiShown)));   // lwz r10,31072(r11)
            if (U32(ctx.r10) == 0) {                                          // cmpwi cr6,r10,0; bne cr6
                ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(br::kSignInNeeded)));  // lwz r10,31076(r11)
                if (U32(ctx.r10) == 0) {                                      // cmpwi cr6,r10,0; bne cr6
                    ctx.r10 = 1;                                              // li r10,1
                    PPC_STORE_U32(Join(ctx.r11, Low(br::kSignInNeeded)), ctx.r10);  // stw r10,31076(r11)
                }
            }
        }
    }
    ctx.r3 = cmd::kEntry;                                                     // li r3,4113
    ctx.lr = kSelf + 0x84;
    PPC_CALL_UNBUILT(kSelf + 0x80, fn::kOnlineCommand);                       // bl Online::Command
    ctx.lr = kSelf + 0x88;
    PPC_CALL_UNBUILT(kSelf + 0x84, br::fn::kSetPlayer);                       // bl Leaderboards::SetPlayer
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_822916D0 Leaderboards::PrintStatusNone(r3 object): the status line of
// request 0, printed through the empty print.
PPC_FUNC_IMPL(__imp__sub_822916D0) { StatusLine(ctx, base, fn::kPrintStatusNone + 0x30); }

// sub_82291C48 Leaderboards::PrintStatus100D(r3 object): the hub's status line.
PPC_FUNC_IMPL(__imp__sub_82291C48) { StatusLine(ctx, base, fn::kPrintStatus100D + 0x30); }

// sub_82291D28 Leaderboards::PrintStatus100E(r3 object): the choice's status line.
PPC_FUNC_IMPL(__imp__sub_82291D28) { StatusLine(ctx, base, fn::kPrintStatus100E + 0x30); }

// sub_82291F20 Leaderboards::PrintStatus100F(r3 object): the submission's status line.
PPC_FUNC_IMPL(__imp__sub_82291F20) { StatusLine(ctx, base, fn::kPrintStatus100F + 0x30); }
