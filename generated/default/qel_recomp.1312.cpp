// Translated functions: the online layer's two static records around main.
// Before main the session record starts without a platform session and the
// voice record's first nine words are cleared; at exit the session record's
// platform session (when it has one) is deleted and its handle closed, and
// the voice record releases its engine (when it has one) and closes its
// handle word.
#include <cstdint>

#include "guest_frames.h"
#include "online_layer_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/online_layer.h"

using namespace ppc_ops;
using online_layer_steps::CallAt;
namespace sr = online_layer::static_records;
namespace vo = online_layer::voice;

namespace {

inline constexpr uint32_t kFrame = 96;

}  // namespace

// sub_8214E608 OnlineSession::Construct(r3 record) -> r3 the record. A leaf:
// the 60 bytes +8 to +67 as fifteen words.
PPC_FUNC_IMPL(__imp__sub_8214E608) {
    ctx.r11 = ~0ull;                                                          // li r11,-1
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r3 + sr::kHandle), ctx.r11);                        // stw r11,0(r3)
    PPC_STORE_U32(U32(ctx.r3 + sr::kWord4), ctx.r10);                         // stw r10,4(r3)
    for (uint32_t at = 0; at < sr::kInfoBytes; at += 4)
        PPC_STORE_U32(U32(ctx.r3 + sr::kInfo + at), ctx.r10);                 // stw r10,8+at(r3)
    ctx.r9 = sr::kStartFlags;                                                 // li r9,46
    ctx.r8 = 1;                                                               // li r8,1
    PPC_STORE_U32(U32(ctx.r3 + sr::kFlags), ctx.r9);                          // stw r9,80(r3)
    PPC_STORE_U32(U32(ctx.r3 + sr::kUser), ctx.r10);                          // stw r10,84(r3)
    PPC_STORE_U32(U32(ctx.r3 + sr::kWord88), ctx.r10);                        // stw r10,88(r3)
    PPC_STORE_U32(U32(ctx.r3 + sr::kPublicSlots), ctx.r8);                    // stw r8,120(r3)
    PPC_STORE_U32(U32(ctx.r3 + sr::kPrivateSlots), ctx.r8);                   // stw r8,124(r3)
    PPC_STORE_U32(U32(ctx.r3 + sr::kWord136), ctx.r10);                       // stw r10,136(r3)
    PPC_STORE_U32(U32(ctx.r3 + sr::kWord140), ctx.r10);                       // stw r10,140(r3)
}

// sub_8214E678 OnlineSession::Delete(r3 record): r31 the record. The delete
// request runs synchronously (no overlapped block).
PPC_FUNC_IMPL(__imp__sub_8214E678) {
    constexpr uint32_t kSelf = sr::kSessionDelete;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + sr::kHandle));                        // lwz r3,0(r31)
    if (U32(ctx.r3) != sr::kNoSession) {                                      // cmpwi cr6,r3,-1; beq cr6,done
        ctx.r4 = 0;                                                           // li r4,0
        CallAt(ctx, base, sr::kPlatformSessionDelete, kSelf + 0x20);          // bl the session delete request
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + sr::kHandle));                    // lwz r3,0(r31)
        CallAt(ctx, base, sr::kHandleClose, kSelf + 0x28);                    // bl NtClose
        ctx.r11 = ~0ull;                                                      // li r11,-1
        PPC_STORE_U32(U32(ctx.r31 + sr::kHandle), ctx.r11);                   // stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8214F660 OnlineState::ClearNine(r3 record): a leaf, the words +0 to +32.
PPC_FUNC_IMPL(__imp__sub_8214F660) {
    ctx.r11 = 0;                                                              // li r11,0
    for (uint32_t k = 0; k < sr::kClearedWords; ++k) PPC_STORE_U32(U32(ctx.r3 + 4 * k), ctx.r11);  // stw r11,4k(r3)
}

// sub_8214F690 OnlineVoice::Release(r3 record): r31 the record. The engine's
// slot 1 is its release; the handle word keeps its value after the close.
PPC_FUNC_IMPL(__imp__sub_8214F690) {
    constexpr uint32_t kSelf = sr::kVoiceRelease;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + vo::kEngine));                        // lwz r3,0(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6,close
        guest_frames::CallSlot(ctx, base, sr::kEngineReleaseSlot, kSelf + 0x2C);  // bctrl slot 1
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31 + vo::kEngine), ctx.r11);                   // stw r11,0(r31)
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + vo::kHandle));                        // lwz r3,448(r31)
    CallAt(ctx, base, sr::kHandleClose, kSelf + 0x3C);                        // bl NtClose
    guest_frames::Close(ctx, base, kFrame, 1);
}
