// Translated functions: XACT's wave entry (records/xact_wave_entry.h). The
// constructor (sub_825CED88), GetDuration (sub_825CEE00), HasLoopRegion
// (sub_825CEE10), GetFormatTag (sub_825CEE28), the conversions MsToSamples
// (sub_825CEEA0), SamplesToMs (sub_825CEE70) and SamplesToBytes
// (sub_825CF080, through the wave bank's slot +20 and FindXmaBlock,
// sub_825CEF50, for XMA).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_wave_bank.h"
#include "records/xact_wave_entry.h"
#include "xact_xma_blocks.h"

using namespace ppc_ops;

namespace {

namespace xe = ::xact::wave_entry;
namespace xm = ::xact::wave_format;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

// r11 = the format word's sample rate.
void Rate(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xe::kFormat);                        // lwz r11,16(r3)
    ctx.r11 = Rlwinm(ctx.r11, 32 - xm::kRateShift, 14, 31);                   // rlwinm r11,r11,27,14,31
}

}  // namespace

// sub_825CED88 XACTWaveEntry::XACTWaveEntry(r3 this): not filled. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CED88) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + xe::kFilled, ctx.r11);                        // stw r11,0(r3)
}

// sub_825CEE00 XACTWaveEntry::GetDuration(r3 this) -> r3 the samples. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CEE00) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xe::kDuration);                      // lwz r11,12(r3)
    ctx.r3 = Rlwinm(ctx.r11, 28, 4, 31);                                      // srwi r3,r11,4
}

// sub_825CEE10 XACTWaveEntry::HasLoopRegion(r3 this) -> r3 1 when the loop
// length is not 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CEE10) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xe::kLoopLength);                    // lwz r11,32(r3)
    ctx.r11 = Cntlzw(ctx.r11);                                                // cntlzw r11,r11
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);                                    // rlwinm r11,r11,27,31,31
    ctx.r3 = U32(ctx.r11) ^ 1;                                                // xori r3,r11,1
}

// sub_825CEE28 XACTWaveEntry::GetFormatTag(r3 this) -> r3 0 PCM, 1 XMA, 3
// for the other two codecs. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CEE28) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xe::kFormat);                        // lwz r11,16(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 30, 31);                                     // clrlwi r11,r11,30
    if (U32(ctx.r11) <= xm::kXma) {                                           // cmplwi r11,1; bgt
        ctx.r3 = ctx.r11;                                                     // mr r3,r11
    } else {
        ctx.r3 = xm::kOtherCodec;                                             // li r3,3
    }
}

// sub_825CEEA0 XACTWaveEntry::MsToSamples(r3 this, r4 ms) -> r3 the low 32
// bits of ms x rate / 1,000, the product in 64 bits. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CEEA0) {
    Rate(ctx, base);
    ctx.r10 = U32(ctx.r4);                                                    // clrldi r10,r4,32
    ctx.r10 = ctx.r10 * ctx.r11;                                              // mulld r10,r10,r11
    ctx.r9 = 1000;                                                            // li r9,1000
    ctx.r3 = U32(ctx.r10 / ctx.r9);                                           // divdu r3,r10,r9; clrldi r3,r3,32
}

// sub_825CEE70 XACTWaveEntry::SamplesToMs(r3 this, r4 samples, r5 result)
// -> r3 1 with samples x 1,000 / rate stored at r5, or 0 for a rate of 0,
// nothing stored and nothing divided. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CEE70) {
    Rate(ctx, base);
    if (U32(ctx.r11) == 0) {                                                  // cmplwi r11,0; bne
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    ctx.r10 = U32(ctx.r4);                                                    // clrldi r10,r4,32
    ctx.r10 = Mulli(ctx.r10, 1000);                                           // mulli r10,r10,1000
    ctx.r10 = ctx.r10 / ctx.r11;                                              // divdu r10,r10,r11
    PPC_STORE_U32(U32(ctx.r5), ctx.r10);                                      // stw r10,0(r5)
    ctx.r3 = 1;                                                               // li r3,1
}

// sub_825CEF50 XACTWaveEntry::FindXmaBlock(r3 seek table, r4 samples) -> r3
// the block the sample falls in: 0 before the table's first value, else
// the binary search over values 1 to count - 1. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CEF50) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    const uint32_t table = U32(ctx.r3);
    ctx.r3 = xact_xma_blocks::FindBlock(U32(ctx.r11), U32(ctx.r4), [&](uint32_t i) {
        return PPC_LOAD_U32(table + 4 * i);                                   // rlwinm; lwzx
    });
}

// sub_825CF080 XACTWaveEntry::SamplesToBytes(r3 this, r4 samples, r5 block
// offset or 0) -> r3 the bytes: PCM samples x channels x the sample width;
// XMA 65,536 per whole block before the sample, the offset within its block
// to r5; other codecs 0.
PPC_FUNC_IMPL(__imp__sub_825CF080) {
    guest_frames::Open(ctx, base, xf::kSamplesToBytes, xf::kSamplesToBytesSaved);
    ctx.r31 = ctx.r5;                                                         // mr r31,r5
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xe::kFormat);                        // lwz r11,16(r3)
    ctx.r10 = Rlwinm(ctx.r11, 0, 30, 31);                                     // clrlwi r10,r11,30
    ctx.r29 = 0;                                                              // li r29,0 (the offset)
    if (U32(ctx.r10) == xm::kPcm) {                                           // cmplwi r10,0; bne
        ctx.r9 = Rlwinm(ctx.r11, 30, 29, 31);                                 // rlwinm r9,r11,30,29,31
        ctx.r3 = U32(ctx.r30 * ctx.r9);                                       // mullw r3,r30,r9
        if ((U32(ctx.r11) & xm::kWide) != 0) ctx.r3 = U32(ctx.r3) << 1;       // rlwinm.; beq; slwi r3,r3,1
    } else if (U32(ctx.r10) == xm::kXma) {                                    // cmplwi r10,1; bne
        ctx.r4 = PPC_LOAD_U16(U32(ctx.r3) + xe::kIndex);                      // lhz r4,4(r3)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + xe::kWaveBank);                   // lwz r3,8(r3)
        guest_frames::CallSlot(ctx, base, ::xact::wave_bank::kSlotSeekTable / 4, sites::kBytesSeekTable);
        ctx.r28 = ctx.r3;                                                     // mr r28,r3
        ctx.r4 = ctx.r30;                                                     // mr r4,r30
        Call(ctx, base, &sub_825CEF50, sites::kBytesFindBlock);              // bl FindXmaBlock
        ctx.r10 = ctx.r3;                                                     // mr r10,r3
        ctx.r9 = ctx.r30;                                                     // mr r9,r30
        if (U32(ctx.r10) != 0) {                                              // cmplwi r10,0; beq
            ctx.r8 = Rlwinm(ctx.r10, 2, 0, 29);                               // slwi r8,r10,2
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r28 + ctx.r8));                     // lwzx r8,r28,r8
            ctx.r9 = U32(ctx.r30 - ctx.r8);                                   // subf r9,r8,r30
        }
        ctx.r29 = xact_xma_blocks::BlockOffset(U32(ctx.r9));                  // cmplwi r9,128; ... rlwinm
        ctx.r3 = Rlwinm(ctx.r10, 16, 0, 15);                                  // slwi r3,r10,16
    } else {
        ctx.r3 = 0;                                                           // li r3,0
    }
    if (U32(ctx.r31) != 0) PPC_STORE_U32(U32(ctx.r31), ctx.r29);              // cmplwi r31,0; beq; stw r29,0(r31)
    guest_frames::Close(ctx, base, xf::kSamplesToBytes, xf::kSamplesToBytesSaved);
}
