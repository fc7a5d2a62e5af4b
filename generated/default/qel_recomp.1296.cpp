// Translated functions: the sign-in monitor's configuration (the accepted
// range of signed-in users, the pane count, the game component, and its
// listener made once) and its shutdown; the voice engine's creation from a
// parameter block built in the frame; the online core's creation.
#include <cstdint>

#include "guest_frames.h"
#include "online_layer_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/online_layer.h"

using namespace ppc_ops;
using online_layer_steps::StoreGlobal;
namespace ol = online_layer;
namespace st = online_layer::state;
namespace si = online_layer::sign_in;
namespace vo = online_layer::voice;
namespace vp = online_layer::voice_params;
namespace fn = online_layer::fn;

namespace {

inline constexpr uint32_t kFrame = 96;
// OnlineVoice::Create's frame: the parameter block at r1 + 80, the local mode
// array {mode A, mode B} at r1 + 128 and the remote one {mode B} at r1 + 136.
inline constexpr uint32_t kVoiceFrame = 160, kParams = 80, kLocalModes = 128, kRemoteModes = 136;
static_assert(kParams + vp::kBytes <= kLocalModes && kRemoteModes + 4 <= kVoiceFrame - 16);

}  // namespace

// sub_8214F1C0 OnlineSignIn::Configure(r3 fewest, r4 most, r5 online-enabled
// users only, r6 pane count, r7 game component interface, 0 = keep): the
// listener is made only while there is none.
PPC_FUNC_IMPL(__imp__sub_8214F1C0) {
    constexpr uint32_t kSelf = fn::kSignInConfigure;
    guest_frames::Open(ctx, base, kFrame, 0);
    StoreGlobal(ctx, base, si::kMinSignedIn, ctx.r3);                           // stw r3,31044(r11)
    StoreGlobal(ctx, base, si::kMaxSignedIn, ctx.r4);                           // stw r4,-29828(r11)
    StoreGlobal(ctx, base, si::kRequireOnline, ctx.r5);                         // stw r5,31048(r11)
    StoreGlobal(ctx, base, si::kPanes, ctx.r6);                                 // stw r6,-29824(r11)
    if (U32(ctx.r7) != 0) StoreGlobal(ctx, base, si::kComponent, ctx.r7);      // cmplwi cr6,r7,0; beq; stw r7,31132(r11)
    ctx.r10 = Lis(si::kListener);                                             // lis r10,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r10, Low(si::kListener)));               // lwz r11,31052(r10)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6,done
        ctx.r9 = 0;                                                           // li r9,0
        StoreGlobal(ctx, base, si::kSystemEvents, ctx.r9);                      // stw r9,31124(r11)
        StoreGlobal(ctx, base, si::kNeeded, ctx.r9);                            // stw r9,31076(r11)
        ctx.r3 = ol::areas::kSignIn;                                          // li r3,3
        ctx.lr = kSelf + 0x5C;
        sub_822952B8(ctx, base);                                              // bl XamNotifyCreateListener
        StoreGlobal(ctx, base, si::kListener, ctx.r3);                          // stw r3,31052(r11)
    }
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_8214F240 OnlineSignIn::Shutdown(): a held listener (neither 0 nor -1)
// goes to the platform's handle close; the listener word and the game
// component word become 0. r31 the upper half of the listener word.
PPC_FUNC_IMPL(__imp__sub_8214F240) {
    constexpr uint32_t kSelf = fn::kSignInShutdown;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Lis(si::kListener);                                             // lis r31,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r31, Low(si::kListener)));                // lwz r3,31052(r31)
    if (st::HoldsHandle(U32(ctx.r3))) {                                       // cmplwi r3,0; beq; cmpwi r3,-1; beq
        ctx.lr = kSelf + 0x24;
        sub_82294E20(ctx, base);                                              // bl NtClose
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(Join(ctx.r31, Low(si::kListener)), ctx.r11);               // stw r11,31052(r31)
    ctx.r10 = Lis(si::kComponent);                                            // lis r10,-32148
    PPC_STORE_U32(Join(ctx.r10, Low(si::kComponent)), ctx.r11);              // stw r11,31132(r10)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8214F6E8 OnlineVoice::Create(r3 voice record, r4 local peer record):
// the engine's interface goes to +0 (its creation's answer is not looked
// at), the creation tick to +444. r31 the record.
PPC_FUNC_IMPL(__imp__sub_8214F6E8) {
    constexpr uint32_t kSelf = fn::kVoiceCreate;
    guest_frames::Open(ctx, base, kVoiceFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    PPC_STORE_U32(U32(ctx.r31 + vo::kLocalPeer), ctx.r4);                    // stw r4,456(r31)
    ctx.r3 = U32(ctx.r1 + kParams);                                           // addi r3,r1,80
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = vp::kBytes;                                                      // li r5,44
    ctx.lr = kSelf + 0x24;
    sub_825A71D0(ctx, base);                                                  // bl memset
    ctx.r11 = Lis(vo::kModeA);                                                // lis r11,-32250
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(vo::kModeA)));                  // lwz r10,29996(r11)
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r11, Low(vo::kModeB)));                   // lwz r9,29992(r11)
    PPC_STORE_U32(U32(ctx.r1 + kLocalModes), ctx.r10);                       // stw r10,128(r1)
    PPC_STORE_U32(U32(ctx.r1 + kLocalModes + 4), ctx.r9);                    // stw r9,132(r1)
    PPC_STORE_U32(U32(ctx.r1 + kRemoteModes), ctx.r9);                       // stw r9,136(r1)
    ctx.r8 = vp::kRemoteTalkers;                                              // li r8,8
    ctx.r7 = vp::kLocalTalkers;                                               // li r7,4
    ctx.r6 = vp::kLocalCount;                                                 // li r6,2
    ctx.r5 = vp::kRemoteCount;                                                // li r5,1
    ctx.r10 = U32(ctx.r1 + kLocalModes);                                      // addi r10,r1,128
    ctx.r9 = U32(ctx.r1 + kRemoteModes);                                      // addi r9,r1,136
    PPC_STORE_U32(U32(ctx.r1 + kParams + vp::kMaxRemoteTalkers), ctx.r8);    // stw r8,80(r1)
    PPC_STORE_U32(U32(ctx.r1 + kParams + vp::kMaxLocalTalkers), ctx.r7);     // stw r7,84(r1)
    PPC_STORE_U32(U32(ctx.r1 + kParams + vp::kLocalModes), ctx.r10);         // stw r10,88(r1)
    PPC_STORE_U32(U32(ctx.r1 + kParams + vp::kLocalModeCount), ctx.r6);      // stw r6,92(r1)
    PPC_STORE_U32(U32(ctx.r1 + kParams + vp::kRemoteModes), ctx.r9);         // stw r9,96(r1)
    PPC_STORE_U32(U32(ctx.r1 + kParams + vp::kRemoteModeCount), ctx.r5);     // stw r5,100(r1)
    ctx.r5 = U32(ctx.r31 + vo::kEngine);                                      // addi r5,r31,0
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = U32(ctx.r1 + kParams);                                           // addi r3,r1,80
    ctx.lr = kSelf + 0x7C;
    sub_82578C78(ctx, base);                                                  // bl XHVCreateEngine
    ctx.lr = kSelf + 0x80;
    sub_822956F0(ctx, base);                                                  // bl GetTickCount
    PPC_STORE_U32(U32(ctx.r31 + vo::kLastSendTick), ctx.r3);                 // stw r3,444(r31)
    guest_frames::Close(ctx, base, kVoiceFrame, 1);
}

// sub_8225FB70 OnlineCore::Create(): the kind and selection words to 0.
PPC_FUNC_IMPL(__imp__sub_8225FB70) {
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r11 = Lis(ol::core::kKind);                                           // lis r11,-32127
    PPC_STORE_U32(Join(ctx.r11, Low(ol::core::kKind)), ctx.r10);             // stw r10,24848(r11)
    PPC_STORE_U32(Join(ctx.r11, Low(ol::core::kSelection)), ctx.r10);        // stw r10,24852(r11)
}
