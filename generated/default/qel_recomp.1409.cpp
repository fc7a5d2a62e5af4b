// Translated functions: constructing and loading XACT's sound bank
// (records/xact_sound_bank.h). XACTSoundBankBase (sub_825C76A0) and
// XACTSoundBank (sub_825C79B8); Load (sub_825C7E40), which keeps its
// arguments, makes the zeroed wave bank table and has InitInstanceCounts
// (sub_825C7448) make the zeroed instance counts.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_sound_bank.h"
#include "xact_bank_checks.h"

using namespace ppc_ops;

namespace {

namespace xb = ::xact::bank;
namespace xh = ::xact::bank_file;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

}  // namespace

// sub_825C76A0 XACTSoundBankBase::XACTSoundBankBase(r3 this, r4 engine):
// the engine link unlinked (pointing at itself), the engine, an empty
// listener pool and +244 to +264 0. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_825C76A0) {
    guest_frames::Open(ctx, base, xf::kBankConstruct, xf::kBankConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = Built(xb::kLinkTable);                                          // lis r11; addi r11
    PPC_STORE_U32(U32(ctx.r31) + xb::kEngineLink, ctx.r11);                   // stw r11,12(r31)
    ctx.r11 = U32(ctx.r31) + xb::kEngineLink;                                 // addi r11,r31,12
    PPC_STORE_U32(U32(ctx.r31) + xb::kLinkNext, ctx.r11);                     // stw r11,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + xb::kLinkPrevious, ctx.r11);                 // stw r11,20(r31)
    PPC_STORE_U32(U32(ctx.r31) + xb::kEngine, ctx.r4);                        // stw r4,24(r31)
    ctx.r3 = U32(ctx.r31) + xb::kPool;                                        // addi r3,r31,28
    Call(ctx, base, &sub_825C2060, sites::kBankBasePool);                    // bl XACTNodePool::XACTNodePool
    ctx.r11 = 0;                                                              // li r11,0
    for (uint32_t at = xb::kWaveBanks; at <= xb::kImageSize; at += 4) {
        PPC_STORE_U32(U32(ctx.r31) + at, ctx.r11);                            // stw r11,244 ... 264(r31)
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kBankConstruct, xf::kBankConstructSaved);
}

// sub_825C79B8 XACTSoundBank::XACTSoundBank(r3 this, r4 engine): the base,
// then the class tables at +0, +4 and +8. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_825C79B8) {
    guest_frames::Open(ctx, base, xf::kBankConstruct, xf::kBankConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_825C76A0, sites::kBankConstructBase);               // bl XACTSoundBankBase
    ctx.r11 = Built(xb::kClassTable);                                         // lis r11; addi r11
    ctx.r10 = Built(xb::kListenerHostTable);                                  // lis r10; addi r10
    ctx.r9 = Built(xb::kWaveListenerTable);                                   // lis r9; addi r9
    PPC_STORE_U32(U32(ctx.r31), ctx.r11);                                     // stw r11,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + xb::kListenerHost, ctx.r10);                 // stw r10,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + xb::kWaveListener, ctx.r9);                  // stw r9,8(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kBankConstruct, xf::kBankConstructSaved);
}

// sub_825C7448 XACTSoundBank::InitInstanceCounts(r3 this) -> r3 0, or
// 0x8007000E when the block of one u32 per cue could not be had; the block
// is zeroed and kept at +248. No cues: 0, nothing allocated.
PPC_FUNC_IMPL(__imp__sub_825C7448) {
    guest_frames::Open(ctx, base, xf::kBankCounts, xf::kBankCountsSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_825C6928, sites::kCountsCueCount);                  // bl XACTSoundBank::GetCueCount
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        ctx.r30 = Rlwinm(ctx.r3, 2, 0, 29);                                   // slwi r30,r3,2
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        ctx.r4 = Built(xb::kTableAttributes);                                 // lis r4,8324; ori r4,r4,1
        Call(ctx, base, &sub_822976F8, sites::kCountsAlloc);                 // bl XMemAlloc
        if (U32(ctx.r3) == 0) {                                               // cmplwi r3,0; bne
            ctx.r3 = xact_bank_checks::kOutOfMemory;                          // lis r3,-32761; ori r3,r3,14
        } else {
            ctx.r29 = ctx.r3;                                                 // mr r29,r3
            ctx.r4 = 0;                                                       // li r4,0
            ctx.r5 = ctx.r30;                                                 // mr r5,r30
            Call(ctx, base, &sub_825A71D0, sites::kCountsFill);              // bl memset
            PPC_STORE_U32(U32(ctx.r31) + xb::kInstanceCounts, ctx.r29);       // stw r29,248(r31)
            ctx.r3 = 0;                                                       // li r3,0
        }
    }
    guest_frames::Close(ctx, base, xf::kBankCounts, xf::kBankCountsSaved);
}

// sub_825C7E40 XACTSoundBank::Load(r3 this, r4 image, r5 size, r6 flag, r7
// attribute word) -> r3 0, or 0x8007000E: the arguments kept, a zeroed
// table of one word per wave bank the image names (none for none), then
// the instance counts.
PPC_FUNC_IMPL(__imp__sub_825C7E40) {
    // qel-fix: the image is checked before anything is kept or allocated.
    if (const char* failed = xact_bank_checks::FirstFailedCheck(base, U32(ctx.r4), U32(ctx.r5))) {
        xact_bank_checks::Report(U32(ctx.r4), U32(ctx.r5), failed);
        ctx.r3 = xact_bank_checks::kOutOfMemory;
        return;
    }
    guest_frames::Open(ctx, base, xf::kBankLoad, xf::kBankLoadSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    PPC_STORE_U32(U32(ctx.r31) + xb::kLoadFlags, ctx.r6);                     // stw r6,252(r31)
    PPC_STORE_U32(U32(ctx.r31) + xb::kLoadAttributes, ctx.r7);                // stw r7,256(r31)
    PPC_STORE_U32(U32(ctx.r31) + xb::kImageSize, ctx.r5);                     // stw r5,264(r31)
    PPC_STORE_U32(U32(ctx.r31) + xb::kHeader, ctx.r30);                       // stw r4,260(r31)
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + xh::kWaveBankCount);                 // lbz r11,17(r30)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        ctx.r3 = Rlwinm(ctx.r11, 2, 0, 29);                                   // slwi r3,r11,2
        ctx.r4 = Built(xb::kTableAttributes);                                 // lis r4,8324; ori r4,r4,1
        Call(ctx, base, &sub_822976F8, sites::kBankLoadTable);               // bl XMemAlloc
        PPC_STORE_U32(U32(ctx.r31) + xb::kWaveBanks, ctx.r3);                 // stw r3,244(r31)
        if (U32(ctx.r3) == 0) {                                               // cmplwi r3,0; bne
            ctx.r3 = xact_bank_checks::kOutOfMemory;                          // lis r3,-32761; ori r3,r3,14
            guest_frames::Close(ctx, base, xf::kBankLoad, xf::kBankLoadSaved);
            return;
        }
        ctx.r8 = 0;                                                           // li r8,0
        for (ctx.r10 = 0;; ctx.r10 = U32(ctx.r10) + 1) {                      // li r10,0; ... addi r10,r10,1
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + xb::kHeader);                // lwz r9,260(r31)
            ctx.r9 = PPC_LOAD_U8(U32(ctx.r9) + xh::kWaveBankCount);           // lbz r9,17(r9)
            if (U32(ctx.r10) >= U32(ctx.r9)) break;                           // cmplw r10,r9; bge
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xb::kWaveBanks);            // lwz r11,244(r31)
            ctx.r9 = Rlwinm(ctx.r10, 2, 0, 29);                               // slwi r9,r10,2
            PPC_STORE_U32(U32(ctx.r11 + ctx.r9), ctx.r8);                     // stwx r8,r11,r9
        }
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_825C7448, sites::kBankLoadCounts);                  // bl InitInstanceCounts
    guest_frames::Close(ctx, base, xf::kBankLoad, xf::kBankLoadSaved);
}
