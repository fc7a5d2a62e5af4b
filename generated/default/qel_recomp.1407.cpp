// Translated functions: XACT's sound bank readers of its file image and its
// listener list (records/xact_sound_bank.h). GetHeader (sub_825C7AA8) and,
// through the bank's slot +64 that holds it, GetSimpleCues (sub_825C7AB0),
// GetWaveBankNames (sub_825C7B70), GetPointer (sub_825C7C90), GetCueCount
// (sub_825C6928), FirstEvent (sub_825C7F30), NextEvent (sub_825C7F98) and
// GetCueRecord (sub_825C8230); AddListener (sub_825C7858) and RemoveListener
// (sub_825C7758) on the listener-host interface at bank + 4.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_sound_bank.h"
#include "xact_listener_steps.h"

using namespace ppc_ops;

namespace {

namespace xb = ::xact::bank;
namespace xh = ::xact::bank_file;
namespace xc = ::xact::cursor;
namespace xe = ::xact::events;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

// The header through slot +64 into r3, in a frame saving r31..; r31 holds r4.
void OpenWithHeader(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned saved, uint32_t site) {
    guest_frames::Open(ctx, base, size, saved);
    ctx.r31 = ctx.r4;                                                         // mr r31,r4
    guest_frames::CallSlot(ctx, base, xb::kSlotHeader / 4, site);            // lwz; lwz r11,64(r11); mtctr; bctrl
}

// header + the u32 at header + `field`.
void HeaderPlusOffset(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t site) {
    OpenWithHeader(ctx, base, xf::kBankReader, xf::kBankReaderSaved, site);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + field);                              // lwz r11,field(r3)
    ctx.r3 = U32(ctx.r3 + ctx.r11);                                           // add r3,r3,r11
    guest_frames::Close(ctx, base, xf::kBankReader, xf::kBankReaderSaved);
}

}  // namespace

// sub_825C7AA8 XACTSoundBank::GetHeader(r3 bank) -> r3 the file image. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C7AA8) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + xb::kHeader);                        // lwz r3,260(r3)
}

// sub_825C7AB0 XACTSoundBank::GetSimpleCues(r3 bank) -> r3 the simple cue table.
PPC_FUNC_IMPL(__imp__sub_825C7AB0) {
    HeaderPlusOffset(ctx, base, xh::kSimpleCues, sites::kSimpleCuesHeader);
}

// sub_825C7B70 XACTSoundBank::GetWaveBankNames(r3 bank) -> r3 the name table.
PPC_FUNC_IMPL(__imp__sub_825C7B70) {
    HeaderPlusOffset(ctx, base, xh::kWaveBankNames, sites::kNamesHeader);
}

// sub_825C7C90 XACTSoundBank::GetPointer(r3 bank, r4 offset) -> r3 header +
// offset, wrapping at 2^32.
PPC_FUNC_IMPL(__imp__sub_825C7C90) {
    OpenWithHeader(ctx, base, xf::kBankReader, xf::kBankReaderSaved, sites::kPointerHeader);
    ctx.r3 = U32(ctx.r3 + ctx.r31);                                           // add r3,r3,r31
    guest_frames::Close(ctx, base, xf::kBankReader, xf::kBankReaderSaved);
}

// sub_825C6928 XACTSoundBank::GetCueCount(r3 bank) -> r3 the simple plus the
// complex cue count, in 16 bits.
PPC_FUNC_IMPL(__imp__sub_825C6928) {
    OpenWithHeader(ctx, base, xf::kBankReader, xf::kBankReaderSaved, sites::kCueCountHeader);
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r3) + xh::kSimpleCueCount);                // lhz r11,9(r3)
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r3) + xh::kComplexCueCount);               // lhz r10,11(r3)
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                         // add r11,r11,r10
    ctx.r3 = Rlwinm(ctx.r11, 0, 16, 31);                                      // clrlwi r3,r11,16
    guest_frames::Close(ctx, base, xf::kBankReader, xf::kBankReaderSaved);
}

// sub_825C7F30 XACTSoundBank::FirstEvent(r3 bank, r4 cursor) -> r3 the first
// event (header + the list's offset + 1, even for a count of 0); the cursor
// takes that offset, index 0 and the list's count.
PPC_FUNC_IMPL(__imp__sub_825C7F30) {
    OpenWithHeader(ctx, base, xf::kBankReader, xf::kBankReaderSaved, sites::kFirstEventHeader);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xc::kList);                         // lwz r11,0(r31)
    ctx.r10 = U32(ctx.r11) + 1;                                               // addi r10,r11,1
    PPC_STORE_U32(U32(ctx.r31) + xc::kCurrent, ctx.r10);                      // stw r10,4(r31)
    ctx.r9 = PPC_LOAD_U8(U32(ctx.r3 + ctx.r11));                              // lbzx r9,r3,r11
    ctx.r8 = 0;                                                               // li r8,0
    PPC_STORE_U8(U32(ctx.r31) + xc::kIndex, ctx.r8);                          // stb r8,9(r31)
    PPC_STORE_U8(U32(ctx.r31) + xc::kCount, ctx.r9);                          // stb r9,8(r31)
    ctx.r3 = U32(ctx.r3 + ctx.r10);                                           // add r3,r3,r10
    guest_frames::Close(ctx, base, xf::kBankReader, xf::kBankReaderSaved);
}

// sub_825C7F98 XACTSoundBank::NextEvent(r3 bank, r4 cursor) -> r3 the next
// event, or 0 once the index reaches the count. The current event's length
// comes from its type: a fixed length, a length by item count for types 3,
// 6, 11 and 20, none for 21 to 31.
PPC_FUNC_IMPL(__imp__sub_825C7F98) {
    OpenWithHeader(ctx, base, xf::kBankEvents, xf::kBankEventsSaved, sites::kNextEventHeader);
    ctx.r30 = ctx.r3;                                                         // mr r30,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xc::kCurrent);                      // lwz r11,4(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30 + ctx.r11));                           // lwzx r10,r30,r11
    ctx.r10 = Rlwinm(ctx.r10, 0, 27, 31);                                     // clrlwi r10,r10,27
    bool items = false;
    for (const xe::Items& kind : xe::kItems) {
        if (U32(ctx.r10) != kind.type) continue;                              // cmplwi r10,3 / 6 / 11 / 20; beq
        items = true;
        ctx.r9 = U32(ctx.r11) + kind.fixed;                                   // addi r9,r11,fixed
        PPC_STORE_U32(U32(ctx.r31) + xc::kCurrent, ctx.r9);                   // stw r9,4(r31)
        ctx.r8 = PPC_LOAD_U16(U32(ctx.r30 + ctx.r9) + 2);                     // add r8,r30,r9; lhz r8,2(r8)
        ctx.r8 = Mulli(ctx.r8, kind.item);                                    // mulli r8,r8,item
        ctx.r9 = U32(ctx.r9) + 8;                                             // addi r9,r9,8
        ctx.r9 = U32(ctx.r9 + ctx.r8);                                        // add r9,r9,r8
        PPC_STORE_U32(U32(ctx.r31) + xc::kCurrent, ctx.r9);                   // stw r9,4(r31)
    }
    if (!items && U32(ctx.r10) < xe::kLengths.size()) {                       // cmplwi r10,21; bge
        ctx.r9 = xe::kLengths[U32(ctx.r10)];                                  // lbzx r9,table,r10
        ctx.r9 = U32(ctx.r11 + ctx.r9);                                       // add r9,r11,r9
        PPC_STORE_U32(U32(ctx.r31) + xc::kCurrent, ctx.r9);                   // stw r9,4(r31)
    }
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + xc::kIndex);                         // lbz r11,9(r31)
    ctx.r11 = Rlwinm(U32(ctx.r11) + 1, 0, 24, 31);                            // addi r11,r11,1; clrlwi r11,r11,24
    PPC_STORE_U8(U32(ctx.r31) + xc::kIndex, ctx.r11);                         // stb r11,9(r31)
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r31) + xc::kCount);                         // lbz r10,8(r31)
    if (U32(ctx.r11) == U32(ctx.r10)) {                                       // cmplw r11,r10; bne
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xc::kCurrent);                  // lwz r11,4(r31)
        ctx.r3 = U32(ctx.r30 + ctx.r11);                                      // add r3,r30,r11
    }
    guest_frames::Close(ctx, base, xf::kBankEvents, xf::kBankEventsSaved);
}

// sub_825C8230 XACTSoundBank::GetCueRecord(r3 bank, r4 index) -> r3 the
// simple cue table + 5 x index for a simple cue (the index's low 16 bits
// below the simple cue count); a complex cue's record is found by XACT's own
// code, not translated yet.
PPC_FUNC_IMPL(__imp__sub_825C8230) {
    guest_frames::Open(ctx, base, xf::kBankCueRecord, xf::kBankCueRecordSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    guest_frames::CallSlot(ctx, base, xb::kSlotHeader / 4, sites::kCueRecordHeader);
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r3) + xh::kSimpleCueCount);                // lhz r11,9(r3)
    if (U32(ctx.r30) >= U32(ctx.r11)) {                                       // cmplw r30,r11; bge
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r4 = ctx.r30;                                                     // mr r4,r30
        PPC_CALL_UNBUILT(sites::kCueRecordBranch, ::xact::work::kComplexCueRecord);
    } else {
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        Call(ctx, base, &sub_825C7AB0, sites::kCueRecordSimple);             // bl XACTSoundBank::GetSimpleCues
        ctx.r11 = Mulli(ctx.r30, xh::kSimpleCueSize);                         // mulli r11,r30,5
        ctx.r3 = U32(ctx.r3 + ctx.r11);                                       // add r3,r3,r11
    }
    guest_frames::Close(ctx, base, xf::kBankCueRecord, xf::kBankCueRecordSaved);
}

// sub_825C7858 XACTSoundBank::AddListener(r3 bank + 4, r4 listener) -> r3 the
// new node or 0.
PPC_FUNC_IMPL(__imp__sub_825C7858) {
    xact_listener_steps::Add(ctx, base, ::xact::listeners::kBankPool);
}

// sub_825C7758 XACTSoundBank::RemoveListener(r3 bank + 4, r4 listener) ->
// r3 the pool when a node was removed, else the interface.
PPC_FUNC_IMPL(__imp__sub_825C7758) {
    xact_listener_steps::Remove(ctx, base, ::xact::listeners::kBankPool, ::xact::listeners::kBankHead);
}
