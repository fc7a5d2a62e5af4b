// Translated functions: filling XACT's wave entry from its wave bank and the
// wave bank's durations and regions (records/xact_wave_entry.h,
// records/xact_wave_bank.h). Set (sub_825CED98), the play offset getter the
// linker shares with the menus (sub_8220BC28), the loop's region, start
// bytes and length bytes (sub_825CEDF8, sub_825CF210, sub_825CF288), and
// the wave bank's GetWaveDurations (sub_825CC380) and GetWaveRegion
// (sub_825C8440), which keeps its wave entry in its own frame.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_wave_bank.h"
#include "records/xact_wave_entry.h"

using namespace ppc_ops;

namespace {

namespace xe = ::xact::wave_entry;
namespace xm = ::xact::wave_format;
namespace xr = ::xact::wave_region;
namespace xw = ::xact::wave_bank;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

}  // namespace

// sub_8220BC28 XACTWaveEntry::GetPlayOffset, the one load the menus call
// MenuList::GetPreviousSelection (r3 any object) -> r3 its word at +20. A
// leaf.
PPC_FUNC_IMPL(__imp__sub_8220BC28) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + xe::kPlayOffset);                     // lwz r3,20(r3)
}

// sub_825CED98 XACTWaveEntry::Set(r3 this, r4 index, r5 wave bank) -> r3
// this + 12: the index and the wave bank kept, the wave bank's entry (its
// slot +16) copied to +12 to +35, then the entry marked filled.
PPC_FUNC_IMPL(__imp__sub_825CED98) {
    guest_frames::Open(ctx, base, xf::kSet, xf::kSetSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    PPC_STORE_U16(U32(ctx.r31) + xe::kIndex, ctx.r30);                        // sth r30,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + xe::kWaveBank, ctx.r29);                     // stw r29,8(r31)
    ctx.r3 = ctx.r29;                                                         // mr r3,r29
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    guest_frames::CallSlot(ctx, base, xw::kSlotEntry / 4, sites::kSetEntry);
    ctx.r4 = ctx.r3;                                                          // mr r4,r3
    ctx.r3 = U32(ctx.r31) + xe::kData;                                        // addi r3,r31,12
    ctx.r5 = ::xact::wave_entry_record::kSize;                                // li r5,24
    Call(ctx, base, &sub_825A7410, sites::kSetCopy);                         // bl memcpy
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + xe::kFilled, ctx.r11);                       // stw r11,0(r31)
    guest_frames::Close(ctx, base, xf::kSet, xf::kSetSaved);
}

// sub_825CEDF8 XACTWaveEntry::GetLoopRegion(r3 this, r4 region): the loop
// start and end in samples to region +20 and +24. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CEDF8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xe::kLoopStart);                     // lwz r11,28(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + xe::kLoopLength);                    // lwz r10,32(r3)
    PPC_STORE_U32(U32(ctx.r4) + xr::kLoopStart, ctx.r11);                     // stw r11,20(r4)
    ctx.r10 = U32(ctx.r11 + ctx.r10);                                         // add r10,r11,r10
    PPC_STORE_U32(U32(ctx.r4) + xr::kLoopEnd, ctx.r10);                       // stw r10,24(r4)
}

// sub_825CF210 XACTWaveEntry::GetLoopStartBytes(r3 this) -> r3 the loop
// start's bytes, no block offset.
PPC_FUNC_IMPL(__imp__sub_825CF210) {
    guest_frames::Open(ctx, base, xf::kStartBytes, xf::kStartBytesSaved);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + xe::kLoopStart);                      // lwz r4,28(r3)
    ctx.r5 = 0;                                                               // li r5,0
    Call(ctx, base, &sub_825CF080, sites::kStartBytes);                      // bl SamplesToBytes
    guest_frames::Close(ctx, base, xf::kStartBytes, xf::kStartBytesSaved);
}

// sub_825CF288 XACTWaveEntry::GetLoopLengthBytes(r3 this) -> r3 the bytes
// from the loop's start to its end; for XMA the end is one block further,
// at most the play length.
PPC_FUNC_IMPL(__imp__sub_825CF288) {
    guest_frames::Open(ctx, base, xf::kLengthBytes, xf::kLengthBytesSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xe::kLoopStart);                    // lwz r11,28(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + xe::kLoopLength);                   // lwz r10,32(r31)
    ctx.r4 = U32(ctx.r11 + ctx.r10);                                          // add r4,r11,r10
    ctx.r5 = 0;                                                               // li r5,0
    Call(ctx, base, &sub_825CF080, sites::kLengthBytesEnd);                  // bl SamplesToBytes
    ctx.r30 = ctx.r3;                                                         // mr r30,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xe::kFormat);                       // lwz r11,16(r31)
    ctx.r11 = Rlwinm(ctx.r11, 0, 30, 31);                                     // clrlwi r11,r11,30
    if (U32(ctx.r11) == xm::kXma) {                                           // cmplwi r11,1; bne
        ctx.r30 = U32(ctx.r30) + xm::kXmaBlock;                               // addis r30,r30,1
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + xe::kPlayLength);               // lwz r10,24(r31)
        if (U32(ctx.r10) < U32(ctx.r30)) ctx.r30 = ctx.r10;                   // cmplw r30,r10; ble; mr r30,r10
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_825CF210, sites::kLengthBytesStart);                // bl GetLoopStartBytes
    ctx.r3 = U32(ctx.r30 - ctx.r3);                                           // subf r3,r3,r30
    guest_frames::Close(ctx, base, xf::kLengthBytes, xf::kLengthBytesSaved);
}

// sub_825CC380 XACTWaveBank::GetWaveDurations(r3 this, r4 index, r5 play
// ms, r6 loop ms) -> r3 0: the entry (slot +16) read as the data part of a
// wave entry at entry - 12; its duration and loop length in milliseconds,
// each stored only when the sample rate is not 0.
PPC_FUNC_IMPL(__imp__sub_825CC380) {
    guest_frames::Open(ctx, base, xf::kDurations, xf::kDurationsSaved);
    ctx.r31 = ctx.r5;                                                         // mr r31,r5
    ctx.r30 = ctx.r6;                                                         // mr r30,r6
    guest_frames::CallSlot(ctx, base, xw::kSlotEntry / 4, sites::kDurationsEntry);
    ctx.r29 = U32(ctx.r3) - xe::kData;                                        // addi r29,r3,-12
    ctx.r3 = ctx.r29;                                                         // mr r3,r29
    Call(ctx, base, &sub_825CEE00, sites::kDurationsSamples);                // bl GetDuration
    ctx.r4 = ctx.r3;                                                          // mr r4,r3
    ctx.r3 = ctx.r29;                                                         // mr r3,r29
    ctx.r5 = ctx.r31;                                                         // mr r5,r31
    Call(ctx, base, &sub_825CEE70, sites::kDurationsPlay);                   // bl SamplesToMs
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + xe::kLoopLength);                    // lwz r4,32(r29)
    ctx.r3 = ctx.r29;                                                         // mr r3,r29
    ctx.r5 = ctx.r30;                                                         // mr r5,r30
    Call(ctx, base, &sub_825CEE70, sites::kDurationsLoop);                   // bl SamplesToMs
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, xf::kDurations, xf::kDurationsSaved);
}

// sub_825C8440 XACTWaveBank::GetWaveRegion(r3 this, r4 index, r5 region)
// -> r3 the loop's length in bytes, or the duration in samples for a wave
// without a loop: the wave entry built and set in the frame, then the
// region's start and play length, the loop's bytes and samples.
PPC_FUNC_IMPL(__imp__sub_825C8440) {
    guest_frames::Open(ctx, base, xf::kRegion, xf::kRegionSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    ctx.r28 = U32(ctx.r1) + (xf::kRegion - xr::kScratchBelow);                // addi r28,r1,64
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    Call(ctx, base, &sub_825CED88, sites::kRegionConstruct);                 // bl XACTWaveEntry
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r5 = ctx.r31;                                                         // mr r5,r31
    Call(ctx, base, &sub_825CED98, sites::kRegionSet);                       // bl XACTWaveEntry::Set
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    Call(ctx, base, &sub_8220BC28, sites::kRegionPlayOffset);                // bl GetPlayOffset
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xw::kPlayBase);                     // lwz r11,276(r31)
    ctx.r3 = U32(ctx.r3 + ctx.r11);                                           // add r3,r3,r11
    PPC_STORE_U32(U32(ctx.r29) + xr::kStart, ctx.r3);                         // stw r3,0(r29)
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    Call(ctx, base, &sub_82099BA0, sites::kRegionPlayLength);                // bl GetPlayLength
    PPC_STORE_U32(U32(ctx.r29) + xr::kPlayLength, ctx.r3);                    // stw r3,4(r29)
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    Call(ctx, base, &sub_825CF210, sites::kRegionStartBytes);                // bl GetLoopStartBytes
    PPC_STORE_U32(U32(ctx.r29) + xr::kLoopStartBytes, ctx.r3);                // stw r3,12(r29)
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    ctx.r4 = ctx.r29;                                                         // mr r4,r29
    Call(ctx, base, &sub_825CEDF8, sites::kRegionLoop);                      // bl GetLoopRegion
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + xe::kLoopStart);                    // lwz r11,28(r28)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r28) + xe::kLoopLength);                   // lwz r10,32(r28)
    if ((U32(ctx.r11) | U32(ctx.r10)) == 0) {                                 // or. r11,r11,r10; bne
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + xe::kPlayLength);               // lwz r11,24(r28)
        PPC_STORE_U32(U32(ctx.r29) + xr::kLoopLengthBytes, ctx.r11);          // stw r11,16(r29)
        ctx.r3 = ctx.r28;                                                     // mr r3,r28
        Call(ctx, base, &sub_825CEE00, sites::kRegionDuration);              // bl GetDuration
        PPC_STORE_U32(U32(ctx.r29) + xr::kLoopEnd, ctx.r3);                   // stw r3,24(r29)
    } else {
        ctx.r3 = ctx.r28;                                                     // mr r3,r28
        Call(ctx, base, &sub_825CF288, sites::kRegionLengthBytes);           // bl GetLoopLengthBytes
        PPC_STORE_U32(U32(ctx.r29) + xr::kLoopLengthBytes, ctx.r3);           // stw r3,16(r29)
    }
    guest_frames::Close(ctx, base, xf::kRegion, xf::kRegionSaved);
}
