// Translated functions: the wave bank views. Init fills a 24-byte view over a
// wave bank image in guest memory (the image twice, the bank data header, the
// entry table and the wave data, each the image plus a word of its own);
// GetFormat, GetLength, GetData and GetEntry read entry n of it. Each answers
// 0, or 1 when n is not below the bank's entry count (unsigned); GetFormat
// also refuses a format tag other than PCM, and GetEntry copies the entry
// without testing n.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/voice_pools.h).
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/voice_pools.h"
#include "wave_bank_views.h"

namespace vp = voice_pools;
namespace vw = voice_pools::view;
namespace en = voice_pools::entry;
namespace hd = voice_pools::header;
namespace fm = voice_pools::format;

using namespace ppc_ops;

namespace {

static_assert(call_sites::Inside(vp::sites::kInitRegionSize, vp::spans::kInit));

// lwz r11,12(r3); lwz r10,4(r11); cmplw cr6,r4,r10: whether n is below the
// entry count.
bool BelowCount(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + vw::kHeader);                        // lwz r11,12(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + hd::kEntryCount);                   // lwz r10,4(r11)
    return U32(ctx.r4) < U32(ctx.r10);                                        // cmplw cr6,r4,r10
}

// mulli r10,r4,24; lwz r9,16(r3); add r10,r10,r9: entry n into r10.
void EntryAddress(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = U32(ctx.r4) * en::kBytes;                                       // mulli r10,r4,24
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + vw::kEntries);                        // lwz r9,16(r3)
    ctx.r10 = U32(ctx.r10 + ctx.r9);                                          // add r10,r10,r9
}

}  // namespace

// sub_8210C850 WaveBank::GetFormat(r3 view, r4 n, r5 format record) -> r3 0,
// or 1 for an n at or past the count or a tag other than PCM.
PPC_FUNC_IMPL(__imp__sub_8210C850) {
    if (!BelowCount(ctx, base)) {                                             // bge cr6,.fail
        ctx.r3 = 1;                                                           // li r3,1
        return;
    }
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + hd::kFlags);                         // lwz r9,0(r11)
    ctx.r9 = U32(ctx.r9) & hd::kCompact;                                      // rlwinm r9,r9,0,14,14
    if (U32(ctx.r9) != 0) {                                                   // cmplwi cr6,r9,0; beq cr6
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + hd::kCompactFormat);             // lwz r9,84(r11)
    } else {
        EntryAddress(ctx, base);
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + en::kFormat);                    // lwz r9,4(r10)
    }
    ctx.r10 = U32(ctx.r9) & fm::kTagMask;                                     // clrlwi r10,r9,30
    if (U32(ctx.r10) != fm::kPcm) {                                           // cmplwi cr6,r10,0; bne cr6,.fail
        ctx.r3 = 1;
        return;
    }
    ctx.r10 = U32(ctx.r9) >> 31;                                              // rlwinm r10,r9,1,31,31
    ctx.r10 = U32(fm::kEightBitType - ctx.r10);                               // subfic r10,r10,2
    PPC_STORE_U8(U32(ctx.r5) + fm::kRecordType, U32(ctx.r10));                // stb r10,0(r5)
    ctx.r10 = (U32(ctx.r9) >> fm::kRateShift) & fm::kRateMask;                // rlwinm r10,r9,27,14,31
    PPC_STORE_U32(U32(ctx.r5) + fm::kRecordRate, U32(ctx.r10));               // stw r10,8(r5)
    ctx.r10 = (U32(ctx.r9) >> fm::kChannelShift) & fm::kChannelMask;          // rlwinm r10,r9,30,29,31
    PPC_STORE_U8(U32(ctx.r5) + fm::kRecordChannels, U32(ctx.r10));            // stb r10,4(r5)
    ctx.r3 = 0;                                                               // li r3,0
}

// sub_8210C920 WaveBank::GetLength(r3 view, r4 n, r5 out word) -> r3 0 with
// the entry's length word stored, or 1 with nothing stored.
PPC_FUNC_IMPL(__imp__sub_8210C920) {
    if (!BelowCount(ctx, base)) {
        ctx.r3 = 1;
        return;
    }
    EntryAddress(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + en::kLength);                       // lwz r11,12(r10)
    PPC_STORE_U32(U32(ctx.r5), U32(ctx.r11));                                 // stw r11,0(r5)
    ctx.r3 = 0;
}

// sub_8210C958 WaveBank::GetData(r3 view, r4 n, r5 out word) -> r3 0 with the
// wave data's address plus the entry's offset stored, or 1.
PPC_FUNC_IMPL(__imp__sub_8210C958) {
    if (!BelowCount(ctx, base)) {
        ctx.r3 = 1;
        return;
    }
    EntryAddress(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + en::kOffset);                       // lwz r11,8(r10)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + vw::kData);                           // lwz r9,20(r3)
    ctx.r11 = U32(ctx.r11 + ctx.r9);                                          // add r11,r11,r9
    PPC_STORE_U32(U32(ctx.r5), U32(ctx.r11));                                 // stw r11,0(r5)
    ctx.r3 = 0;
}

// sub_8210C998 WaveBank::GetEntry(r3 view, r4 n, r5 24 bytes) -> r3 0: entry
// n copied, n untested.
PPC_FUNC_IMPL(__imp__sub_8210C998) {
    EntryAddress(ctx, base);
    for (uint32_t k = 0; k < en::kBytes; k += 4) {                            // lwz r11,k(r10); stw r11,k(r5)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + k);
        PPC_STORE_U32(U32(ctx.r5) + k, U32(ctx.r11));
    }
    ctx.r3 = 0;
}

// sub_8210C9D8 WaveBank::Init(r3 view, r4 image) -> r3 0.
PPC_FUNC_IMPL(__imp__sub_8210C9D8) {
    PPC_STORE_U32(U32(ctx.r3) + vw::kImage, U32(ctx.r4));                     // stw r4,0(r3)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + vw::kZero, U32(ctx.r11));                     // stw r11,4(r3)
    PPC_STORE_U32(U32(ctx.r3) + vw::kImageAgain, U32(ctx.r4));                // stw r4,8(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + vp::image::kHeaderOffset);           // lwz r11,8(r4)
    ctx.r11 = U32(ctx.r11 + ctx.r4);                                          // add r11,r11,r4
    PPC_STORE_U32(U32(ctx.r3) + vw::kHeader, U32(ctx.r11));                   // stw r11,12(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + vp::image::kEntriesOffset);          // lwz r11,16(r4)
    ctx.r11 = U32(ctx.r11 + ctx.r4);
    PPC_STORE_U32(U32(ctx.r3) + vw::kEntries, U32(ctx.r11));                  // stw r11,16(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + vp::image::kDataOffset);             // lwz r11,40(r4)
    ctx.r11 = U32(ctx.r11 + ctx.r4);
    PPC_STORE_U32(U32(ctx.r3) + vw::kData, U32(ctx.r11));                     // stw r11,20(r3)
    // qel-fix: the image is disc data; the size of the block it was read
    // into is kept with the view so that no voice reads past it.
    PPCContext query = ctx;
    query.r3 = U32(ctx.r4);
    Call(query, base, &sub_822965C0, vp::sites::kInitRegionSize);             // MmQueryAllocationSize
    wave_bank_views::Remember(U32(ctx.r3), U32(ctx.r4), U32(query.r3));
    ctx.r3 = 0;                                                               // li r3,0
}
