// Translated functions: the race outcome screen of movie 8 (40 bytes,
// pointer at 0x82814E1C): its creation and its per-frame update, which in a
// networked two-player race first exchanges the finish message with the
// other side until its outcome arrives. The opening and the three animation
// steps are the results' (qel_recomp.1538.cpp).
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/race_data.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

namespace st = race_results::statics;
namespace bn = race_results::banner;
namespace oc = race_end_ui::outcome;
namespace fn = race_end_ui::fn;
namespace ce = race_end_ui::callee;
namespace c2 = race_results::callee2;
namespace c3 = race_results::callee3;
namespace rd = race_data;

using namespace ppc_ops;
using race_end_steps::StepOrDraw;
using race_end_steps::TakeBlock;
using race_results_steps::CallAddress;
using race_results_steps::Missing;

namespace {

// r27 to r31 saved; the stage record copied to 80(r1), the finish message
// built at 160(r1).
constexpr uint32_t kFrame = 192, kSaved = 5, kStageAt = 80, kMessageAt = 160;

void NoPlayerRecord() {
    static constinit std::atomic<uint8_t> once{0};
    if (once.exchange(1, std::memory_order_relaxed) != 0) return;
    base::Log(base::LogLevel::kWarning,
              "race outcome screen: the race data holds no racer record; the peer's outcome is not stored");
}

// mr r3,message; mr r4,address; bl the route.
void Send(PPCContext& ctx, uint8_t* base, uint32_t route, uint32_t address, uint32_t site) {
    ctx.r4 = address;
    ctx.r3 = U32(ctx.r1) + kMessageAt;                                      // addi r3,r1,160
    CallAddress(ctx, base, route, site);
}

}  // namespace

// sub_8221FA30 EndBanner::Create (RaceOutcomeScreen::Create)(): the 40-byte
// record from VirtualAlloc(0, 40, MEM_COMMIT, PAGE_READWRITE), its pointer
// stored; nothing else is set.
PPC_FUNC_IMPL(__imp__sub_8221FA30) {
    guest_frames::Open(ctx, base, 112, 1);
    TakeBlock(ctx, base, bn::kBytes, st::kBanner, "race outcome screen's record", fn::kOutcomeCreate + 0x20);
    guest_frames::Close(ctx, base, 112, 1);
}

// sub_822200E0 RaceResultsScreen::DrawMovie8 (RaceOutcomeScreen::Update)(r3
// outcome): outside race mode 6, on a stage whose word 0 is 1 or once the
// peer's outcome is taken, the screen's step runs (with none, movie 8 is
// drawn). Otherwise one finish message a frame goes out (the first by the
// peer route, later ones by the main route; to every peer with peer sockets,
// else to the one address) until the peer's outcome byte arrives, which is
// stored in the player's racer record and the outcome word (not with peer
// sockets); after 900 messages the input layer's request 6 is raised once and
// nothing more is sent.
PPC_FUNC_IMPL(__imp__sub_822200E0) {
    const uint32_t f = fn::kOutcomeUpdate;
    if (Missing(ctx, U32(ctx.r3), "the race outcome screen's update")) return;  // qel-fix: no block (1538)
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = Lis(rd::kPointer);                                            // lis r11,hi
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11 + Low(rd::kPointer)));               // lwz r30,lo(r11): the race data
    ctx.r5 = race_results::list::kNone;                                     // li r5,-1
    ctx.r4 = U32(ctx.r30 + rd::kStages);                                    // addis; addi r4,r30,...
    ctx.r3 = U32(ctx.r1) + kStageAt;                                        // addi r3,r1,80
    CallAddress(ctx, base, c2::kStagesCopy, f + 0x38);                      // bl Stages::Copy
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rd::kSetupOrigin);                // lwz r11,... (670448)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + kStageAt);                         // lwz r10,80(r1)
    ctx.r29 = Lis(st::kBannerTimed);                                        // lis r29,hi
    ctx.r9 = PPC_LOAD_U32(st::kBannerTimed);                                // lwz r9,lo(r29)
    if (U32(ctx.r11) != oc::kExchangeMode || U32(ctx.r10) == oc::kStageSkips || U32(ctx.r9) != 0) {
        StepOrDraw(ctx, base, oc::kSteps, 3, bn::kList, bn::kMovie, f + 0x70);
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r28 = Lis(st::kBannerTicks);                                        // lis r28,hi
    ctx.r11 = PPC_LOAD_U32(st::kBannerTicks);                               // lwz r11,lo(r28)
    if (U32(ctx.r11) >= oc::kMostMessages) {                                // cmplwi r11,900; blt
        ctx.r10 = PPC_LOAD_U32(oc::kRequestFlag);                           // lwz r10,lo(r9)
        if (U32(ctx.r10) == 0) {                                            // cmpwi r10,0; bne
            ctx.r8 = 1;                                                     // li r8,1
            PPC_STORE_U32(oc::kRequestFlag, U32(ctx.r8));                   // stw r8,lo(r9)
            ctx.r8 = oc::kTimedOut;                                         // li r8,6
            PPC_STORE_U32(oc::kRequestCode, U32(ctx.r8));                   // stw r8,lo(r7)
        }
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    const uint32_t message = U32(ctx.r1) + kMessageAt;
    ctx.r10 = oc::kMessageType;                                             // li r10,23
    PPC_STORE_U8(message + oc::kTypeAt, U32(ctx.r10) & 0xFF);               // stb r10,162(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + bn::kA);                          // lwz r10,0(r31)
    PPC_STORE_U8(message + oc::kOutcomeAt, U32(ctx.r10) & 0xFF);            // stb r10,163(r1)
    ctx.r10 = PPC_LOAD_U32(oc::kValueRecord);                               // lwz r10,lo(r10)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + oc::kValueWord);                  // lwz r10,7244(r10)
    PPC_STORE_U32(message + oc::kValueAt, U32(ctx.r10));                    // stw r10,165(r1)
    ctx.r27 = U32(ctx.r11) == 0 ? ce::kSendToPeer : ce::kSendTo;            // the route by the count
    ctx.r10 = PPC_LOAD_U32(oc::kPeerSockets);                               // lwz r10,lo(r10)
    if (U32(ctx.r10) != 0) {                                                // cmpwi r10,0; beq
        ctx.r29 = PPC_LOAD_U32(oc::kPeersFirst);                            // lwz r29,lo(r11)
        while (U32(ctx.r29) < PPC_LOAD_U32(oc::kPeersEnd)) {                // lwz r11; cmplw r29,r11; bge
            Send(ctx, base, U32(ctx.r27), PPC_LOAD_U32(U32(ctx.r29) + oc::kPeerAddress), f + 0x110);
            ctx.r29 = U32(ctx.r29 + oc::kPeerBytes);                        // addi r29,r29,384
        }
    } else {
        Send(ctx, base, U32(ctx.r27), PPC_LOAD_U32(oc::kSinglePeer), f + 0x134);
    }
    ctx.r11 = PPC_LOAD_U32(st::kBannerTicks);                               // lwz r11,lo(r28)
    ctx.r11 = U32(ctx.r11 + 1);                                             // addi r11,r11,1
    PPC_STORE_U32(st::kBannerTicks, U32(ctx.r11));                          // stw r11,lo(r28)
    ctx.r10 = PPC_LOAD_U8(oc::kPeerOutcome);                                // lbz r10,lo(r10)
    if (U32(ctx.r10) != oc::kNoOutcome) {                                   // cmplwi r10,255; beq
        if (PPC_LOAD_U32(oc::kPeerSockets) == 0) {                          // lwz; cmpwi r11,0; bne
            ctx.r29 = U32(ctx.r10);                                         // mr r29,r10
            ctx.r4 = U32(PPC_LOAD_U32(U32(ctx.r30) + rd::kRacerRecordCount) - 1);  // lwz; addi r4,r11,-1
            ctx.r3 = U32(ctx.r30 + rd::kRacerRecords);                      // addis; addi r3,r30,...
            CallAddress(ctx, base, c3::kRacerRecordsAt, f + 0x184);         // bl RacerRecords::At
            // qel-fix: with no racer records At answers 0 and the title
            // wrote the outcome at guest 3920 and 3924. The outcome is then
            // not stored (the screen keeps its opening's words), with one
            // line; the exchange still ends.
            if (U32(ctx.r3) == 0) {
                NoPlayerRecord();
            } else if (U32(ctx.r29) == 0) {                                 // cmplwi r29,0; bne
                ctx.r11 = 1;                                                // li r11,1
                PPC_STORE_U32(U32(ctx.r3) + oc::kResult, U32(ctx.r11));     // stw r11,3924(r3)
                PPC_STORE_U32(U32(ctx.r31) + bn::kA, U32(ctx.r11));         // stw r11,0(r31)
            } else if (U32(ctx.r29) == 1) {                                 // cmplwi r29,1; bne
                ctx.r11 = 2;                                                // li r11,2
                PPC_STORE_U32(U32(ctx.r3) + oc::kResult, U32(ctx.r11));     // stw r11,3924(r3)
                ctx.r11 = 0;                                                // li r11,0
                PPC_STORE_U32(U32(ctx.r31) + bn::kA, U32(ctx.r11));         // stw r11,0(r31)
            } else {
                ctx.r11 = 0;                                                // li r11,0
                PPC_STORE_U32(U32(ctx.r3) + oc::kFinish, U32(ctx.r11));     // stw r11,3920(r3)
                ctx.r11 = 2;                                                // li r11,2
                PPC_STORE_U32(U32(ctx.r31) + bn::kA, U32(ctx.r11));         // stw r11,0(r31)
            }
        }
        ctx.r11 = 1;                                                        // li r11,1
        PPC_STORE_U32(st::kBannerTimed, U32(ctx.r11));                      // stw r11,lo(r29)
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(st::kBannerTicks, U32(ctx.r11));                      // stw r11,lo(r28)
        PPC_STORE_U32(oc::kOutcomeTaken, U32(ctx.r11));                     // stw r11,lo(r10)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
