// Translated functions: the online layer's start-up and shutdown. Init
// configures the sign-in monitor, sets up the layer's state, marks the main
// socket closed, waits for the title's network address, creates the voice
// engine and clears the request words; InitState starts the online library,
// creates the invitation and mute-list listeners and clears the shared
// blocks; Shutdown closes the two listeners and the sign-in monitor.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "online_layer_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/online_layer.h"

using namespace ppc_ops;
using online_layer_steps::ClearBytes;
using online_layer_steps::StoreGlobal;
namespace ol = online_layer;
namespace st = online_layer::state;
namespace si = online_layer::sign_in;
namespace fn = online_layer::fn;

namespace {

// The title-address record lives in Init's frame at r1 + 80.
inline constexpr uint32_t kInitFrame = 144, kAddressRecord = 80;
inline constexpr uint32_t kFrame = 96;
static_assert(kAddressRecord + 36 <= kInitFrame - 16, "the record stays below the saved registers");

}  // namespace

// sub_8214E190 Online::Init(r3 game component interface): r31 the interface.
PPC_FUNC_IMPL(__imp__sub_8214E190) {
    constexpr uint32_t kSelf = fn::kInit;
    guest_frames::Open(ctx, base, kInitFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    // qel-fix: a second start-up without a shutdown between would create two
    // more listeners and a second voice engine over the first ones' words
    // (the first ones never closed) and clear the request block under a
    // request the platform may still complete. The sign-in monitor's
    // listener word is 0 until the first start-up makes it and again after
    // the shutdown (the title's own configuration relies on that): while it
    // holds a listener the layer is started, and the call changes nothing.
    ctx.r11 = Lis(si::kListener);
    if (PPC_LOAD_U32(Join(ctx.r11, Low(si::kListener))) != 0) {
        base::Log(base::LogLevel::kWarning,
                  "online: the online layer is started already; a second start-up changes nothing");
        guest_frames::Close(ctx, base, kInitFrame, 1);
        return;
    }
    ctx.r7 = ctx.r31;                                                         // mr r7,r31
    ctx.r6 = si::kStartPanes;                                                 // li r6,1
    ctx.r5 = si::kStartRequireOnline;                                         // li r5,0
    ctx.r4 = si::kStartMax;                                                   // li r4,4
    ctx.r3 = si::kStartMin;                                                   // li r3,0
    ctx.lr = kSelf + 0x2C;
    sub_8214F1C0(ctx, base);                                                  // bl OnlineSignIn::Configure
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    ctx.lr = kSelf + 0x34;
    sub_82148868(ctx, base);                                                  // bl Online::InitState
    ctx.r10 = ~0ull;                                                          // li r10,-1
    StoreGlobal(ctx, base, st::kMainSocket, ctx.r10);                           // stw r10,27296(r11)
    do {
        ctx.r3 = U32(ctx.r1 + kAddressRecord);                                // addi r3,r1,80
        ctx.lr = kSelf + 0x48;
        sub_82459D50(ctx, base);                                              // bl XNetGetTitleXnAddr
    } while (U32(ctx.r3) == 0);                                               // cmplwi cr6,r3,0; beq cr6,loop
    ctx.r4 = U32(Join(Lis(ol::local_peer::kRecord), Low(ol::local_peer::kRecord)));  // lis r4 / addi r4,r4,30320
    ctx.r3 = U32(Join(Lis(ol::voice::kRecord), Low(ol::voice::kRecord)));    // lis r3 / addi r3,r3,29856
    ctx.lr = kSelf + 0x64;
    sub_8214F6E8(ctx, base);                                                  // bl OnlineVoice::Create
    ctx.r10 = 0;                                                              // li r10,0
    StoreGlobal(ctx, base, st::kRequestState, ctx.r10);                         // stw r10,27304(r11)
    StoreGlobal(ctx, base, st::kStatsRows, ctx.r10);                            // stw r10,27348(r11)
    StoreGlobal(ctx, base, st::kPadMapChanged, ctx.r10);                        // stw r10,31032(r11)
    StoreGlobal(ctx, base, st::kProfileReadStarted, ctx.r10);                   // stw r10,31036(r11)
    StoreGlobal(ctx, base, st::kTalkersChanged, ctx.r10);                       // stw r10,31040(r11)
    guest_frames::Close(ctx, base, kInitFrame, 1);
}

// sub_82148868 Online::InitState(r3 game component interface): r31 the
// interface. The online library's answer is not looked at.
PPC_FUNC_IMPL(__imp__sub_82148868) {
    constexpr uint32_t kSelf = fn::kInitState;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.lr = kSelf + 0x18;
    sub_82575B08(ctx, base);                                                  // bl XOnlineStartup
    ctx.r3 = ol::areas::kInvite;                                              // li r3,2
    ctx.lr = kSelf + 0x20;
    sub_822952B8(ctx, base);                                                  // bl XamNotifyCreateListener
    StoreGlobal(ctx, base, st::kInviteListener, ctx.r3);                        // stw r3,27316(r11)
    ctx.r3 = ol::areas::kMute;                                                // li r3,1
    ctx.lr = kSelf + 0x30;
    sub_822952B8(ctx, base);                                                  // bl XamNotifyCreateListener
    StoreGlobal(ctx, base, st::kMuteListener, ctx.r3);                          // stw r3,27320(r11)
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r9 = ~0ull;                                                           // li r9,-1
    StoreGlobal(ctx, base, st::kSearchResults, ctx.r10);                        // stw r10,27312(r11)
    StoreGlobal(ctx, base, st::kLeaderboardWord, ctx.r9);                       // stw r9,27324(r11)
    ClearBytes(ctx, base, st::kLeaderboardBlock, st::kLeaderboardBlockBytes, kSelf + 0x5C);
    ClearBytes(ctx, base, st::kAsyncBlock, st::kAsyncBlockBytes, kSelf + 0x70);
    ctx.r10 = 0;                                                              // li r10,0
    StoreGlobal(ctx, base, st::kInvitePending, ctx.r10);                        // stw r10,29436(r11)
    StoreGlobal(ctx, base, st::kGameComponent, ctx.r31);                        // stw r31,29440(r11)
    ClearBytes(ctx, base, ol::local_peer::kRecord, ol::local_peer::kBytes, kSelf + 0x98);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8214E240 Online::Shutdown(): the listeners' close, then the sign-in
// monitor's shutdown.
PPC_FUNC_IMPL(__imp__sub_8214E240) {
    constexpr uint32_t kSelf = fn::kShutdown;
    guest_frames::Open(ctx, base, kFrame, 0);
    ctx.lr = kSelf + 0x10;
    sub_82148920(ctx, base);                                                  // bl Online::CloseListeners
    guest_frames::Close(ctx, base, kFrame, 0);
    sub_8214F240(ctx, base);                                                  // b OnlineSignIn::Shutdown
}

// sub_82148920 Online::CloseListeners(): the invitation listener, then the
// mute-list listener, go to the platform's handle close. r31 the upper half
// of the two words.
PPC_FUNC_IMPL(__imp__sub_82148920) {
    constexpr uint32_t kSelf = fn::kCloseListeners;
    static_assert(High(st::kInviteListener) == High(st::kMuteListener));
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Lis(st::kInviteListener);                                       // lis r31,-32148
    const uint32_t listeners[] = {st::kInviteListener, st::kMuteListener};
    for (uint32_t i = 0; i < 2; ++i) {
        const int32_t low = Low(listeners[i]);
        ctx.r3 = PPC_LOAD_U32(Join(ctx.r31, low));                            // lwz r3,low(r31)
        // qel-fix: the title closes both words without looking, and leaves
        // them as they were: a shutdown without a start-up closes whatever
        // the words hold, and a second shutdown closes the same handles
        // again (by then perhaps another object's). A word without a
        // listener (0 or -1) is passed over, and a closed one becomes 0.
        if (!st::HoldsHandle(U32(ctx.r3))) continue;
        ctx.lr = kSelf + 0x18 + 0xC * i;
        sub_82294E20(ctx, base);                                              // bl NtClose
        ctx.r11 = 0;
        PPC_STORE_U32(Join(ctx.r31, low), ctx.r11);                           // stw r11,low(r31)
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}
