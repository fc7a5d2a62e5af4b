// Translated functions: XACT's wave bank object (records/xact_wave_bank.h).
// The constructors, nested root (sub_825CC620), base (sub_825CEBE0) and the
// wave bank (sub_825C8310); the readers GetEntry (sub_825C8398),
// GetSeekTable (sub_825C8580), GetName (sub_825C85B8), GetEntryCount
// (sub_825C85E8) and GetWaveFormat (sub_825CC320, through slot +16); the
// listener list's AddListener (sub_825C8690) and RemoveListener
// (sub_825C8540) on the interface at wave bank + 4.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_wave_bank.h"
#include "xact_listener_steps.h"

using namespace ppc_ops;

namespace {

namespace xw = ::xact::wave_bank;
namespace xd = ::xact::wave_data;
namespace xr = ::xact::wave_entry_record;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

// The class tables at +0, +4 and +8 of the wave bank in r31.
void Tables(PPCContext& ctx, uint8_t* base, uint32_t primary, uint32_t link) {
    ctx.r11 = Built(primary);                                                 // lis r11; addi r11
    ctx.r10 = Built(xw::kListenerHostTable);                                  // lis r10; addi r10
    ctx.r9 = Built(link);                                                     // lis r9; addi r9
    PPC_STORE_U32(U32(ctx.r31), ctx.r11);                                     // stw r11,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + xw::kListenerHost, ctx.r10);                 // stw r10,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + xw::kLink, ctx.r9);                          // stw r9,8(r31)
}

}  // namespace

// sub_825CC620 XACTWaveBankRoot::XACTWaveBankRoot(r3 this, r4 engine): the
// root's tables, the link unlinked (pointing at itself), the engine and an
// empty listener pool. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_825CC620) {
    guest_frames::Open(ctx, base, xf::kWaveConstruct, xf::kWaveConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Tables(ctx, base, xw::kRootClassTable, xw::kRootLinkTable);
    ctx.r11 = U32(ctx.r31) + xw::kLink;                                       // addi r11,r31,8
    PPC_STORE_U32(U32(ctx.r31) + xw::kLinkNext, ctx.r11);                     // stw r11,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + xw::kLinkPrevious, ctx.r11);                 // stw r11,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + xw::kEngine, ctx.r4);                        // stw r4,20(r31)
    ctx.r3 = U32(ctx.r31) + xw::kPool;                                        // addi r3,r31,24
    Call(ctx, base, &sub_825C2060, sites::kWaveRootPool);                    // bl XACTNodePool::XACTNodePool
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kWaveConstruct, xf::kWaveConstructSaved);
}

// sub_825CEBE0 XACTWaveBankBase::XACTWaveBankBase(r3 this, r4 engine): the
// root, then the base's tables and the empty second list at +240.
PPC_FUNC_IMPL(__imp__sub_825CEBE0) {
    guest_frames::Open(ctx, base, xf::kWaveConstruct, xf::kWaveConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_825CC620, sites::kWaveBaseRoot);                    // bl XACTWaveBankRoot
    Tables(ctx, base, xw::kBaseClassTable, xw::kBaseLinkTable);
    ctx.r11 = Built(xw::kSentinelTable);                                      // lis r11; addi r11
    PPC_STORE_U32(U32(ctx.r31) + xw::kSentinel, ctx.r11);                     // stw r11,240(r31)
    ctx.r11 = U32(ctx.r31) + xw::kSentinel;                                   // addi r11,r31,240
    PPC_STORE_U32(U32(ctx.r31) + xw::kSentinelNext, ctx.r11);                 // stw r11,244(r31)
    PPC_STORE_U32(U32(ctx.r31) + xw::kSentinelPrevious, ctx.r11);             // stw r11,248(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kWaveConstruct, xf::kWaveConstructSaved);
}

// sub_825C8310 XACTWaveBank::XACTWaveBank(r3 this, r4 engine): the base,
// then the wave bank's tables and +252 to +276 and +288 cleared.
PPC_FUNC_IMPL(__imp__sub_825C8310) {
    guest_frames::Open(ctx, base, xf::kWaveConstruct, xf::kWaveConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_825CEBE0, sites::kWaveBankBase);                    // bl XACTWaveBankBase
    Tables(ctx, base, xw::kClassTable, xw::kLinkTable);
    ctx.r11 = 0;                                                              // li r11,0
    for (uint32_t at = xw::kBindable; at <= xw::kPlayBase; at += 4) {
        PPC_STORE_U32(U32(ctx.r31) + at, ctx.r11);                            // stw r11,252 ... 276(r31)
    }
    PPC_STORE_U32(U32(ctx.r31) + xw::kSeekTables, ctx.r11);                   // stw r11,288(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kWaveConstruct, xf::kWaveConstructSaved);
}

// sub_825C8398 XACTWaveBank::GetEntry(r3 this, r4 index) -> r3 the entry
// table + 24 x (the index's low 16 bits). A leaf.
PPC_FUNC_IMPL(__imp__sub_825C8398) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xw::kEntries);                       // lwz r11,272(r3)
    ctx.r10 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r10,r4,16
    ctx.r10 = Mulli(ctx.r10, xr::kSize);                                      // mulli r10,r10,24
    ctx.r3 = U32(ctx.r11 + ctx.r10);                                          // add r3,r11,r10
}

// sub_825C8580 XACTWaveBank::GetSeekTable(r3 this, r4 index) -> r3 0 for an
// entry without one (offset 0xFFFFFFFF), else the block + the offset + 4 x
// the entry count. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C8580) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xw::kSeekTables);                    // lwz r11,288(r3)
    ctx.r10 = Rlwinm(ctx.r4, 2, 14, 29);                                      // rlwinm r10,r4,2,14,29
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                           // lwzx r10,r11,r10
    if (U32(ctx.r10) == ::xact::kNoSeekTable) {                               // cmpwi r10,-1; bne
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + xw::kData);                           // lwz r9,284(r3)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9) + xd::kEntryCount);                     // lwz r9,4(r9)
    ctx.r9 = Rlwinm(ctx.r9, 2, 0, 29);                                        // slwi r9,r9,2
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                         // add r11,r11,r10
    ctx.r3 = U32(ctx.r11 + ctx.r9);                                           // add r3,r11,r9
}

// sub_825C85B8 XACTWaveBank::GetName(r3 this) -> r3 the name in the data
// header. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C85B8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xw::kData);                          // lwz r11,284(r3)
    ctx.r3 = U32(ctx.r11) + xd::kName;                                        // addi r3,r11,8
}

// sub_825C85E8 XACTWaveBank::GetEntryCount(r3 this) -> r3 the data header's
// entry count. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C85E8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xw::kData);                          // lwz r11,284(r3)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + xd::kEntryCount);                    // lwz r3,4(r11)
}

// sub_825CC320 XACTWaveBank::GetWaveFormat(r3 this, r4 index, r5
// destination) -> r3 the entry: its format word's four bytes copied one at
// a time. The entry comes through slot +16.
PPC_FUNC_IMPL(__imp__sub_825CC320) {
    guest_frames::Open(ctx, base, xf::kWaveFormat, xf::kWaveFormatSaved);
    ctx.r31 = ctx.r5;                                                         // mr r31,r5
    guest_frames::CallSlot(ctx, base, xw::kSlotEntry / 4, sites::kWaveFormatEntry);
    for (uint32_t k = 0; k < 4; ++k) {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + xr::kFormat + k);                 // lbz r11,4+k(r3)
        PPC_STORE_U8(U32(ctx.r31) + k, ctx.r11);                              // stb r11,k(r31)
    }
    guest_frames::Close(ctx, base, xf::kWaveFormat, xf::kWaveFormatSaved);
}

// sub_825C8690 XACTWaveBank::AddListener(r3 wave bank + 4, r4 listener) ->
// r3 the new node or 0.
PPC_FUNC_IMPL(__imp__sub_825C8690) {
    xact_listener_steps::Add(ctx, base, ::xact::listeners::kWavePool);
}

// sub_825C8540 XACTWaveBank::RemoveListener(r3 wave bank + 4, r4 listener)
// -> r3 the pool when a node was removed, else the interface.
PPC_FUNC_IMPL(__imp__sub_825C8540) {
    xact_listener_steps::Remove(ctx, base, ::xact::listeners::kWavePool, ::xact::listeners::kWaveHead);
}
