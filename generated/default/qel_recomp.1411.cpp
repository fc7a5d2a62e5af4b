// Translated functions: binding XACT's sound bank to its wave banks and
// letting them go (records/xact_sound_bank.h, records/xact_wave_bank.h).
// XACTSoundBank::GetWaveBank (sub_825C7218) with XACTEngine::FindWaveBank
// (sub_825C0360), ReleaseWaveBanks (sub_825C6A20), OnWaveBankGone
// (sub_825C7798), and XACTEngine::ForgetWaveBank (sub_825C0408) with the
// bank's own step (sub_825C72B0). The wave banks are reached through their
// class tables: GetName at +24, AddListener and RemoveListener at +0 and +4
// of the table at wave bank + 4.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_sound_bank.h"
#include "records/xact_wave_bank.h"

using namespace ppc_ops;

namespace {

namespace xb = ::xact::bank;
namespace xh = ::xact::bank_file;
namespace xn = ::xact::engine;
namespace xw = ::xact::wave_bank;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

}  // namespace

// sub_825C0360 XACTEngine::FindWaveBank(r3 engine, r4 name) -> r3 the first
// wave bank of the engine's list with +252 set whose name equals the name
// to its terminating zero, or 0.
PPC_FUNC_IMPL(__imp__sub_825C0360) {
    guest_frames::Open(ctx, base, xf::kFindWaveBank, xf::kFindWaveBankSaved);
    ctx.r31 = U32(ctx.r3) + xn::kWaveBanks;                                   // addi r31,r3,56
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + xn::kLinkNext);                     // lwz r29,4(r31)
    for (; U32(ctx.r29) != U32(ctx.r31); ctx.r29 = PPC_LOAD_U32(U32(ctx.r29) + xn::kLinkNext)) {
        ctx.r28 = U32(ctx.r29) - xn::kWaveBankLink;                           // addi r28,r29,-8
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + xw::kBindable);                 // lwz r11,252(r28)
        if (U32(ctx.r11) == 0) continue;                                      // cmplwi r11,0; beq
        ctx.r3 = ctx.r28;                                                     // mr r3,r28
        guest_frames::CallSlot(ctx, base, xw::kSlotName / 4, sites::kFindWaveBankName);
        ctx.r10 = ctx.r30;                                                    // mr r10,r30
        for (;;) {
            ctx.r9 = PPC_LOAD_U8(U32(ctx.r3));                                // lbz r9,0(r3)
            ctx.r8 = PPC_LOAD_U8(U32(ctx.r10));                               // lbz r8,0(r10)
            if (U32(ctx.r9) != U32(ctx.r8) || U32(ctx.r9) == 0) break;        // cmpw; bne; cmpwi r9,0; beq
            ctx.r3 = U32(ctx.r3) + 1;                                         // addi r3,r3,1
            ctx.r10 = U32(ctx.r10) + 1;                                       // addi r10,r10,1
        }
        if (U32(ctx.r9) == U32(ctx.r8)) {                                     // cmpw r9,r8; bne
            ctx.r3 = ctx.r28;                                                 // mr r3,r28
            guest_frames::Close(ctx, base, xf::kFindWaveBank, xf::kFindWaveBankSaved);
            return;
        }
    }
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, xf::kFindWaveBank, xf::kFindWaveBankSaved);
}

// sub_825C7218 XACTSoundBank::GetWaveBank(r3 this, r4 index) -> r3 the wave
// bank bound at the index (its low 8 bits): the cached one, else the one
// the engine finds by the image's name, which the bank then registers with
// (bank + 8) and caches; 0 when none has the name.
PPC_FUNC_IMPL(__imp__sub_825C7218) {
    guest_frames::Open(ctx, base, xf::kGetWaveBank, xf::kGetWaveBankSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = Rlwinm(ctx.r4, 2, 22, 29);                                      // rlwinm r30,r4,2,22,29
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xb::kWaveBanks);                    // lwz r11,244(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r30));                            // lwzx r3,r11,r30
    if (U32(ctx.r3) == 0) {                                                   // cmplwi r3,0; bne
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        guest_frames::CallSlot(ctx, base, xb::kSlotWaveBankNames / 4, sites::kGetWaveBankNames);
        ctx.r4 = U32(ctx.r3 + Mulli(ctx.r30, xh::kWaveBankNameSize / 4));     // rlwinm r4,r30,4,...; add r4,r3,r4
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + xb::kEngine);                    // lwz r3,24(r31)
        Call(ctx, base, &sub_825C0360, sites::kGetWaveBankFind);             // bl XACTEngine::FindWaveBank
        ctx.r29 = ctx.r3;                                                     // mr r29,r3
        if (U32(ctx.r29) != 0) {                                              // cmplwi r29,0; beq
            ctx.r3 = U32(ctx.r29) + xw::kListenerHost;                        // addi r3,r29,4
            ctx.r4 = U32(ctx.r31) + xb::kWaveListener;                        // addi r4,r31,8
            guest_frames::CallSlot(ctx, base, 0, sites::kGetWaveBankAdd);     // the wave bank's AddListener
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xb::kWaveBanks);            // lwz r11,244(r31)
            PPC_STORE_U32(U32(ctx.r11 + ctx.r30), ctx.r29);                   // stwx r29,r11,r30
        }
        ctx.r3 = ctx.r29;                                                     // mr r3,r29
    }
    guest_frames::Close(ctx, base, xf::kGetWaveBank, xf::kGetWaveBankSaved);
}

// sub_825C6A20 XACTSoundBank::ReleaseWaveBanks(r3 this) -> r3 what freeing
// the instance counts gave, or 0 without them: each bound wave bank
// unregisters the bank (bank + 8), the table is freed and cleared, then the
// counts. A bank with listeners of its own is XACT's own code.
PPC_FUNC_IMPL(__imp__sub_825C6A20) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xb::kListenerCount);                 // lwz r11,240(r3)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; bne
        PPC_CALL_UNBUILT(sites::kReleaseBranch, ::xact::work::kReleaseWithListeners);
        return;
    }
    guest_frames::Open(ctx, base, xf::kRelease, xf::kReleaseSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xb::kWaveBanks);                    // lwz r11,244(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        for (ctx.r30 = 0;; ctx.r30 = U32(ctx.r30) + 1) {                      // li r30,0; ... addi r30,r30,1
            ctx.r3 = ctx.r31;                                                 // mr r3,r31
            guest_frames::CallSlot(ctx, base, xb::kSlotHeader / 4, sites::kReleaseHeader);
            ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + xh::kWaveBankCount);          // lbz r11,17(r3)
            if (U32(ctx.r30) >= U32(ctx.r11)) break;                          // cmplw r30,r11; bge
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xb::kWaveBanks);            // lwz r11,244(r31)
            ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                              // slwi r10,r30,2
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                    // lwzx r3,r11,r10
            if (U32(ctx.r3) == 0) continue;                                   // cmplwi r3,0; beq
            ctx.r3 = U32(ctx.r3) + xw::kListenerHost;                         // addi r3,r3,4
            ctx.r4 = U32(ctx.r31) + xb::kWaveListener;                        // addi r4,r31,8
            guest_frames::CallSlot(ctx, base, 1, sites::kReleaseRemove);      // the wave bank's RemoveListener
        }
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + xb::kWaveBanks);                 // lwz r3,244(r31)
        ctx.r4 = Built(xb::kTableAttributes);                                 // lis r4,8324; ori r4,r4,1
        Call(ctx, base, &sub_82297790, sites::kReleaseTableFree);            // bl XMemFree
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + xb::kWaveBanks, ctx.r11);                // stw r11,244(r31)
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + xb::kInstanceCounts);                // lwz r3,248(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        ctx.r4 = Built(xb::kTableAttributes);                                 // lis r4,8324; ori r4,r4,1
        Call(ctx, base, &sub_82297790, sites::kReleaseCountsFree);           // bl XMemFree
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + xb::kInstanceCounts, ctx.r11);           // stw r11,248(r31)
    }
    guest_frames::Close(ctx, base, xf::kRelease, xf::kReleaseSaved);
}

// sub_825C7798 XACTSoundBank::OnWaveBankGone(r3 bank + 8, r4 wave bank + 4)
// -> r3 what the wave bank's RemoveListener gives for the bank (0 for a
// null bank, r3 = 8). A bank with listeners of its own is XACT's own code.
PPC_FUNC_IMPL(__imp__sub_825C7798) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + (xb::kListenerHead - xb::kWaveListener));  // lwz r11,224(r3)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; bne
        PPC_CALL_UNBUILT(sites::kGoneBranch, ::xact::work::kGoneWithListeners);
        return;
    }
    guest_frames::Open(ctx, base, xf::kGone, xf::kGoneSaved);
    ctx.r5 = (U32(ctx.r3) == xb::kWaveListener) ? 0 : U32(ctx.r3);            // cmplwi r3,8; beq; mr r5,r3
    ctx.r3 = ctx.r4;                                                          // mr r3,r4
    ctx.r4 = ctx.r5;                                                          // mr r4,r5
    guest_frames::CallSlot(ctx, base, 1, sites::kGoneRemove);                 // the wave bank's RemoveListener
    guest_frames::Close(ctx, base, xf::kGone, xf::kGoneSaved);
}

// sub_825C72B0 XACTSoundBank::ForgetWaveBank(r3 this, r4 wave bank) -> r3
// the image when the bank has a table (its first slot holding the wave bank
// cleared), else the bank.
PPC_FUNC_IMPL(__imp__sub_825C72B0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xb::kWaveBanks);                     // lwz r11,244(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmplwi r11,0; beqlr
    guest_frames::Open(ctx, base, xf::kBankForget, xf::kBankForgetSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    guest_frames::CallSlot(ctx, base, xb::kSlotHeader / 4, sites::kBankForgetHeader);
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r3) + xh::kWaveBankCount);                  // lbz r10,17(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xb::kWaveBanks);                    // lwz r11,244(r31)
    for (ctx.r9 = 0; U32(ctx.r9) < U32(ctx.r10); ctx.r9 = U32(ctx.r9) + 1) {  // li r9,0; cmplw; bge
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r11) + 4 * U32(ctx.r9));                // lwzx r8,r11,r9*4
        if (U32(ctx.r8) == U32(ctx.r30)) {                                    // cmplw r8,r30; bne
            ctx.r8 = 0;                                                       // li r8,0
            PPC_STORE_U32(U32(ctx.r11) + 4 * U32(ctx.r9), ctx.r8);            // stwx r8,r11,r9*4
            break;
        }
    }
    guest_frames::Close(ctx, base, xf::kBankForget, xf::kBankForgetSaved);
}

// sub_825C0408 XACTEngine::ForgetWaveBank(r3 engine, r4 wave bank): every
// sound bank of the engine's list forgets it; r3 as the last bank's step
// left it (the engine when the list is empty).
PPC_FUNC_IMPL(__imp__sub_825C0408) {
    guest_frames::Open(ctx, base, xf::kForget, xf::kForgetSaved);
    ctx.r31 = U32(ctx.r3) + xn::kSoundBanks;                                  // addi r31,r3,44
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + xn::kLinkNext);                     // lwz r29,4(r31)
    for (; U32(ctx.r29) != U32(ctx.r31); ctx.r29 = PPC_LOAD_U32(U32(ctx.r29) + xn::kLinkNext)) {
        ctx.r3 = U32(ctx.r29) - xn::kBankLink;                                // addi r3,r29,-12
        ctx.r4 = ctx.r30;                                                     // mr r4,r30
        Call(ctx, base, &sub_825C72B0, sites::kForgetEach);                  // bl XACTSoundBank::ForgetWaveBank
    }
    guest_frames::Close(ctx, base, xf::kForget, xf::kForgetSaved);
}
