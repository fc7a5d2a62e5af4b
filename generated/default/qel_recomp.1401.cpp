// Translated functions: XACT's global settings object and its plain readers
// of the settings file (records/xact.h). The constructors (sub_825C3508 the
// base, sub_825C21B0), GetBuffer (sub_825C2200) and the readers that reach
// the buffer through the object's slot +44 (and, for the name entry index,
// the name buckets through slot +48): GetNameBuckets (sub_825C2208),
// GetNameEntry (sub_825C2268), GetPointer (sub_825C22C8), GetCategoryRecord
// (sub_825C23C8), GetVariableRecord (sub_825C2428) and GetNameEntryIndex
// (sub_825C2548).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"

using namespace ppc_ops;

namespace {

namespace xs = ::xact::settings;
namespace xd = ::xact::file;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

// A reader of one record table: the buffer through slot +44, then buffer +
// the table's offset (at `table` in the header) + stride x (r31's low 16
// bits). r31 holds the index across the call.
void RecordOf(PPCContext& ctx, uint8_t* base, uint32_t table, int64_t stride, uint32_t site) {
    guest_frames::Open(ctx, base, xf::kAccessor, xf::kAccessorSaved);
    ctx.r31 = ctx.r4;                                                         // mr r31,r4
    guest_frames::CallSlot(ctx, base, xs::kSlotBuffer / 4, site);            // lwz; lwz r11,44(r11); mtctr; bctrl
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + table);                              // lwz r11,table(r3)
    ctx.r10 = Rlwinm(ctx.r31, 0, 16, 31);                                     // clrlwi r10,r31,16
    ctx.r10 = Mulli(ctx.r10, stride);                                         // mulli r10,r10,stride
    ctx.r3 = U32(ctx.r3 + ctx.r11);                                           // add r3,r3,r11
    ctx.r3 = U32(ctx.r3 + ctx.r10);                                           // add r3,r3,r10
    guest_frames::Close(ctx, base, xf::kAccessor, xf::kAccessorSaved);
}

}  // namespace

// sub_825C3508 XACTGlobalSettingsBase::XACTGlobalSettingsBase(r3 this, r4
// engine): the engine, the base class table, no DSP preset, no RPC objects
// and every run-time array 0. A leaf; r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_825C3508) {
    PPC_STORE_U32(U32(ctx.r3) + xs::kEngine, ctx.r4);                         // stw r4,4(r3)
    ctx.r11 = Built(xs::kBaseClassTable);                                     // lis r11,-32249; addi r11,r11,22552
    PPC_STORE_U32(U32(ctx.r3), ctx.r11);                                      // stw r11,0(r3)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + xs::kDspPreset, ctx.r11);                     // stw r11,8(r3)
    PPC_STORE_U16(U32(ctx.r3) + xs::kRpcObjects, ctx.r11);                    // sth r11,100(r3)
    for (const uint32_t at : {xs::kInstanceCounts, xs::kArray108, xs::kArray112, xs::kWord116, xs::kVolumes,
                              xs::kVariableArray, xs::kRpcRuntime}) {
        PPC_STORE_U32(U32(ctx.r3) + at, ctx.r11);                             // stw r11,104 ... 128(r3)
    }
}

// sub_825C21B0 XACTGlobalSettings::XACTGlobalSettings(r3 this, r4 engine):
// the base, then the class table and the buffer and Load's three kept
// arguments 0. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_825C21B0) {
    guest_frames::Open(ctx, base, xf::kSettingsConstruct, xf::kSettingsConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_825C3508, sites::kConstructBase);                   // bl XACTGlobalSettingsBase
    ctx.r11 = Built(xs::kClassTable);                                         // lis r11,-32249; addi r11,r11,21416
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31), ctx.r11);                                     // stw r11,0(r31)
    for (const uint32_t at : {xs::kBuffer, xs::kArgument5, xs::kArgument3, xs::kArgument4}) {
        PPC_STORE_U32(U32(ctx.r31) + at, ctx.r10);                            // stw r10,132 ... 144(r31)
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kSettingsConstruct, xf::kSettingsConstructSaved);
}

// sub_825C2200 XACTGlobalSettings::GetBuffer(r3 this) -> r3 the buffer. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C2200) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + xs::kBuffer);                        // lwz r3,132(r3)
}

// sub_825C2208 XACTGlobalSettings::GetNameBuckets(r3 this) -> r3 buffer +
// the offset at +31.
PPC_FUNC_IMPL(__imp__sub_825C2208) {
    guest_frames::Open(ctx, base, xf::kAccessor, 0);
    guest_frames::CallSlot(ctx, base, xs::kSlotBuffer / 4, sites::kNameBucketsBuffer);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xd::kBuckets);                       // lwz r11,31(r3)
    ctx.r3 = U32(ctx.r3 + ctx.r11);                                           // add r3,r3,r11
    guest_frames::Close(ctx, base, xf::kAccessor, 0);
}

// sub_825C2268 XACTGlobalSettings::GetNameEntry(r3 this, r4 index) -> r3
// buffer + the offset at +35 + 6 x index.
PPC_FUNC_IMPL(__imp__sub_825C2268) {
    RecordOf(ctx, base, xd::kNames, xd::kNameEntrySize, sites::kNameEntryBuffer);
}

// sub_825C22C8 XACTGlobalSettings::GetPointer(r3 this, r4 offset) -> r3
// buffer + offset.
PPC_FUNC_IMPL(__imp__sub_825C22C8) {
    guest_frames::Open(ctx, base, xf::kAccessor, xf::kAccessorSaved);
    ctx.r31 = ctx.r4;                                                         // mr r31,r4
    guest_frames::CallSlot(ctx, base, xs::kSlotBuffer / 4, sites::kPointerBuffer);
    ctx.r3 = U32(ctx.r3 + ctx.r31);                                           // add r3,r3,r31
    guest_frames::Close(ctx, base, xf::kAccessor, xf::kAccessorSaved);
}

// sub_825C23C8 XACTGlobalSettings::GetCategoryRecord(r3 this, r4 index) ->
// r3 buffer + the offset at +23 + 10 x index.
PPC_FUNC_IMPL(__imp__sub_825C23C8) {
    RecordOf(ctx, base, xd::kCategories, xd::kCategorySize, sites::kCategoryRecordBuffer);
}

// sub_825C2428 XACTGlobalSettings::GetVariableRecord(r3 this, r4 index) ->
// r3 buffer + the offset at +27 + 13 x index.
PPC_FUNC_IMPL(__imp__sub_825C2428) {
    RecordOf(ctx, base, xd::kVariables, xd::kVariableSize, sites::kVariableRecordBuffer);
}

// sub_825C2548 XACTGlobalSettings::GetNameEntryIndex(r3 this, r4 entry) ->
// r3 the entry's index counted from the end of the name buckets: (entry -
// (buckets + 2 x bucket count)) / 6, wrapping, in its low 16 bits.
PPC_FUNC_IMPL(__imp__sub_825C2548) {
    guest_frames::Open(ctx, base, xf::kEntryIndex, xf::kEntryIndexSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    guest_frames::CallSlot(ctx, base, xs::kSlotNameBuckets / 4, sites::kEntryIndexBuckets);
    ctx.r29 = ctx.r3;                                                         // mr r29,r3
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::CallSlot(ctx, base, xs::kSlotBuffer / 4, sites::kEntryIndexBuffer);
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r3) + xd::kBucketCount);                   // lhz r11,13(r3)
    ctx.r11 = Rlwinm(ctx.r11, 1, 0, 30);                                      // rlwinm r11,r11,1,0,30
    ctx.r11 = U32(ctx.r29 + ctx.r11);                                         // add r11,r29,r11
    ctx.r11 = U32(ctx.r30 - ctx.r11);                                         // subf r11,r11,r30
    ctx.r10 = xd::kNameEntrySize;                                             // li r10,6
    ctx.r11 = U32(ctx.r11) / U32(ctx.r10);                                    // divwu r11,r11,r10
    ctx.r3 = Rlwinm(ctx.r11, 0, 16, 31);                                      // clrlwi r3,r11,16
    guest_frames::Close(ctx, base, xf::kEntryIndex, xf::kEntryIndexSaved);
}
