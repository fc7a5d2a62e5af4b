// Translated functions: the scenery data load and the scenery entries. The
// load copies the scenery configuration into the scenery record, sizes the
// course's resources, allocates the two lists' arrays and fills their
// catalogues (one area-lights entry per area, one area-model entry per model
// asset), builds the five pool plans and creates the object pools;
// the entries are one 272-byte record per area.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/course_scenery.h,
// course_scenery::data_load_sites).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "scenery_data_limit.h"

namespace cs = course_scenery;
namespace rec = course_scenery::record;
namespace cfg = course_scenery::config;
namespace rt = course_scenery::resource_table;
namespace lst = course_scenery::list;
namespace cat = course_scenery::catalogue;
namespace plan = course_scenery::plan;
namespace kinds = course_scenery::kinds;
namespace ent = course_scenery::entry;
namespace glob = course_scenery::global;
namespace fn = course_scenery::fn;
namespace dl = course_scenery::data_load;
namespace sites = course_scenery::data_load_sites;

using namespace ppc_ops;

namespace {

static_assert(fn::kMemcpy == 0x825A7410u && fn::kXMemSet == 0x822962B0u && fn::kSizeData == 0x820F2030u);
static_assert(fn::kAllocPhysical == 0x820F1490u && fn::kModelAsset == 0x820F1530u && fn::kInit == 0x820FBBE8u);
static_assert(fn::kLoadData == 0x820F2720u && fn::kNewPoolObject == 0x820F2638u);

// Scenery::AllocPhysical(r3 bytes) into the word at r31 + offset.
void AllocInto(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t site) {
    Call(ctx, base, &sub_820F1490, site);                    // bl Scenery::AllocPhysical
    PPC_STORE_U32(U32(ctx.r31 + offset), U32(ctx.r3));       // stw r3,offset(r31)
}

// A list at r31 + list: kind, nothing bound, no items, capacity r29 (the
// word at r31 + count), then its pointer array, item storage and catalogue
// allocated in that order.
void SetUpList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t kind, uint32_t count, uint32_t site) {
    ctx.r11 = kind;                                                   // li r11,kind
    ctx.r10 = 0;                                                      // li r10,0
    PPC_STORE_U32(U32(ctx.r31 + list + lst::kKind), U32(ctx.r11));    // stw r11,list(r31)
    PPC_STORE_U32(U32(ctx.r31 + list + lst::kBound), U32(ctx.r10));   // stw r10,list+4(r31)
    PPC_STORE_U32(U32(ctx.r31 + list + lst::kCount), U32(ctx.r10));   // stw r10,list+8(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31 + count));                     // lwz r29,count(r31)
    PPC_STORE_U32(U32(ctx.r31 + list + lst::kCapacity), U32(ctx.r29));  // stw r29,list+12(r31)
    ctx.r3 = U32(ctx.r29 << 2);                                       // rlwinm r3,r29,2,0,29
    AllocInto(ctx, base, list + lst::kPointers, site);
    ctx.r3 = U32(ctx.r29 << 4);                                       // rlwinm r3,r29,4,0,27
    AllocInto(ctx, base, list + lst::kItems, site + dl::kSiteStep);
    ctx.r3 = U32(ctx.r29 * cat::kSize);                               // mulli r3,r29,12
    AllocInto(ctx, base, list + lst::kCatalogue, site + 2 * dl::kSiteStep);
}

// XMemSet(the word at r31 + array, 0, the list's capacity x unit).
void ZeroArray(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t array, uint32_t unit, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + list + lst::kCapacity));     // lwz r11,list+12(r31)
    ctx.r5 = U32(ctx.r11 * unit);                                     // mulli r5,r11,unit
    ctx.r4 = 0;                                                       // li r4,0
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + list + array));               // lwz r3,list+array(r31)
    Call(ctx, base, &sub_822962B0, site);                             // bl XMemSet
}

// Catalogue entry r10 of the list at r31 + list: (r4 high, r5 low, r6 id, 0).
void AppendEntry(PPCContext& ctx, uint8_t* base, uint32_t list, uint64_t index) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + list + lst::kCatalogue));    // lwz r11,list+24(r31)
    ctx.r10 = U32(index * cat::kSize);                                // mulli r10,index,12
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                 // add r11,r11,r10
    ctx.r9 = 0;                                                       // li r9,0
    PPC_STORE_U16(U32(ctx.r11 + cat::kHigh), U32(ctx.r4));            // sth r4,0(r11)
    PPC_STORE_U16(U32(ctx.r11 + cat::kLow), U32(ctx.r5));             // sth r5,2(r11)
    PPC_STORE_U32(U32(ctx.r11 + cat::kResource), U32(ctx.r6));        // stw r6,4(r11)
    PPC_STORE_U32(U32(ctx.r11 + cat::kObject), U32(ctx.r9));          // stw r9,8(r11)
}

// Pool plan r11 = r1 + 80 + 24 kind: (kind, header, data, objects,
// data areas, the scenery's object constructor) from r4 .. r7.
void StorePlan(PPCContext& ctx, uint8_t* base, uint32_t kind) {
    ctx.r11 = U32(ctx.r1 + dl::kPlans + plan::kSize * kind);          // addi r11,r1,80+24kind
    ctx.r10 = kind;                                                   // li r10,kind
    ctx.r9 = Lis(fn::kNewPoolObject);                                 // lis r9,-32241
    ctx.r9 = Join(ctx.r9, Low(fn::kNewPoolObject));                   // addi r9,r9,9784
    PPC_STORE_U32(U32(ctx.r11 + plan::kNumber), U32(ctx.r10));        // stw r10,0(r11)
    PPC_STORE_U32(U32(ctx.r11 + plan::kHeaderSize), U32(ctx.r4));     // stw r4,4(r11)
    PPC_STORE_U32(U32(ctx.r11 + plan::kDataSize), U32(ctx.r5));       // stw r5,8(r11)
    PPC_STORE_U32(U32(ctx.r11 + plan::kObjects), U32(ctx.r6));        // stw r6,12(r11)
    PPC_STORE_U32(U32(ctx.r11 + plan::kDataAreas), U32(ctx.r7));      // stw r7,16(r11)
    PPC_STORE_U32(U32(ctx.r11 + plan::kConstructor), U32(ctx.r9));    // stw r9,20(r11)
}
static_assert(Built(fn::kNewPoolObject) == fn::kNewPoolObject);

uint32_t SizeAt(PPCContext& ctx, uint8_t* base, uint32_t kind) {
    return PPC_LOAD_U32(U32(ctx.r1 + dl::kSizesAt + 4 * kind));       // lwz rN,208+4kind(r1)
}

// The pool block the five plans ask for, from the words stored.
uint64_t PoolBlock(PPCContext& ctx, uint8_t* base) {
    scenery_data_limit::PoolSize pools[rec::kPoolCount];
    for (uint32_t kind = 0; kind < rec::kPoolCount; ++kind) {
        const uint32_t at = U32(ctx.r1 + dl::kPlans + plan::kSize * kind);
        pools[kind] = {PPC_LOAD_U32(at + plan::kHeaderSize), PPC_LOAD_U32(at + plan::kDataSize),
                       PPC_LOAD_U32(at + plan::kObjects), PPC_LOAD_U32(at + plan::kDataAreas)};
    }
    return scenery_data_limit::PoolBlockBytes(pools, rec::kPoolCount);
}

}  // namespace

// sub_820F2720 Scenery::LoadData(r3 scenery, r4 config): the configuration
// copied to +8, the sizes, both lists' arrays and catalogues, the five pool
// plans and ObjectPools::Init; +192 = 0.
PPC_FUNC_IMPL(__imp__sub_820F2720) {
    guest_frames::Open(ctx, base, dl::kLoadFrame, dl::kLoadSaved);
    ctx.r31 = ctx.r3;                                                 // mr r31,r3
    ctx.r30 = ctx.r4;                                                 // mr r30,r4
    // Step 1: the physical total and the kind-0 buffer words.
    ctx.r11 = Lis(glob::kPhysical);                                   // lis r11,-32148
    ctx.r10 = 0;                                                      // li r10,0
    PPC_STORE_U32(Join(ctx.r11, Low(glob::kPhysical)), U32(ctx.r10));  // stw r10,21784(r11)
    PPC_STORE_U32(U32(ctx.r31 + rec::kKind0Size), U32(ctx.r10));      // stw r10,180(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kKind0Buffer), U32(ctx.r10));    // stw r10,184(r31)
    // Step 2: the configuration, and the mode from its word when asked.
    ctx.r5 = cfg::kSize;                                              // li r5,44
    ctx.r4 = ctx.r30;                                                 // mr r4,r30
    ctx.r3 = U32(ctx.r31 + rec::kConfig);                             // addi r3,r31,8
    Call(ctx, base, &sub_825A7410, sites::kLoadCopy);                 // bl memcpy
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kMode));                // lwz r11,8(r31)
    if (U32(ctx.r11) == cfg::kModeFromWord) {                         // cmplwi cr6,r11,2; bne cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kLastView));        // lwz r11,12(r31)
        if (U32(ctx.r11) == 0) {                                      // cmplwi cr6,r11,0; bne cr6
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kModeWord));    // lwz r11,40(r31)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));                     // lwz r11,0(r11)
            PPC_STORE_U32(U32(ctx.r31 + rec::kMode), U32(ctx.r11));   // stw r11,8(r31)
        }
    }
    // Step 3: the counts and the five data sizes.
    ctx.r6 = U32(ctx.r31 + rec::kConfig);                             // addi r6,r31,8
    ctx.r5 = U32(ctx.r1 + dl::kSizesAt);                              // addi r5,r1,208
    ctx.r4 = U32(ctx.r31 + rec::kModels);                             // addi r4,r31,100
    ctx.r3 = U32(ctx.r31 + rec::kAreas);                              // addi r3,r31,92
    Call(ctx, base, &sub_820F2030, sites::kLoadSize);                 // bl Scenery::SizeData
    // Step 4: the lists' arrays.
    SetUpList(ctx, base, rec::kAreaList, rec::kAreaListKind, rec::kAreas, sites::kLoadAreaArrays);
    SetUpList(ctx, base, rec::kObjectList, rec::kObjectListKind, rec::kModels, sites::kLoadModelArrays);
    // Step 5: the item storage and the catalogues zeroed.
    ZeroArray(ctx, base, rec::kAreaList, lst::kItems, lst::kItemSize, sites::kLoadZero);
    ZeroArray(ctx, base, rec::kAreaList, lst::kCatalogue, cat::kSize, sites::kLoadZero + dl::kSiteStep);
    ZeroArray(ctx, base, rec::kObjectList, lst::kItems, lst::kItemSize, sites::kLoadZero + 2 * dl::kSiteStep);
    ZeroArray(ctx, base, rec::kObjectList, lst::kCatalogue, cat::kSize, sites::kLoadZero + 3 * dl::kSiteStep);
    // Step 6: the catalogues, r28 lights entries and r27 model entries, over
    // the areas r26 until every area's lights entry is written.
    ctx.r28 = 0;                                                      // li r28,0
    ctx.r27 = 0;                                                      // li r27,0
    ctx.r26 = 0;                                                      // li r26,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kAreaList + lst::kCapacity));  // lwz r11,128(r31)
        if (U32(ctx.r28) >= U32(ctx.r11)) break;                      // cmplw cr6,r28,r11; bge cr6
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r31 + rec::kResourceTable));   // lwz r29,36(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29 + rt::kAreaCount));        // lwz r11,16(r29)
        if (U32(ctx.r26) < U32(ctx.r11)) {                            // cmplw cr6,r26,r11; bge cr6
            ctx.r11 = U32(ctx.r26 * rt::kAreaSize);                   // mulli r11,r26,12
            ctx.r11 = U32(ctx.r11 + ctx.r29);                         // add r11,r11,r29
            ctx.r6 = PPC_LOAD_U32(U32(ctx.r11 + rt::Area(0) + rt::kAreaLights));  // lwz r6,20(r11)
            if (S32(ctx.r6) >= 0) {                                   // cmpwi cr6,r6,0; blt cr6
                ctx.r5 = 0;                                           // li r5,0
                ctx.r4 = ctx.r26;                                     // mr r4,r26
                AppendEntry(ctx, base, rec::kAreaList, ctx.r28);
                ctx.r28 = U32(ctx.r28 + 1);                           // addi r28,r28,1
                ctx.r25 = 0;                                          // li r25,0: m
                for (;;) {
                    ctx.r11 = U32(ctx.r26 * rt::kAreaSize);           // mulli r11,r26,12
                    ctx.r11 = U32(ctx.r11 + ctx.r29);                 // add r11,r11,r29
                    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + rt::Area(0) + rt::kAreaFirstModel));  // lwz r10,24(r11)
                    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + rt::Area(0) + rt::kAreaLastModel));    // lwz r9,28(r11)
                    ctx.r9 = U32(ctx.r9 - ctx.r10);                   // subf r9,r10,r9
                    if (S32(ctx.r25) > S32(ctx.r9)) break;            // cmpw cr6,r25,r9; bgt cr6
                    ctx.r5 = ctx.r25;                                 // mr r5,r25
                    ctx.r4 = ctx.r26;                                 // mr r4,r26
                    ctx.r3 = U32(ctx.r31 + rec::kConfig);             // addi r3,r31,8
                    Call(ctx, base, &sub_820F1530, sites::kLoadModelAsset);  // bl SceneryConfig::ModelAsset
                    ctx.r6 = ctx.r3;                                  // mr r6,r3
                    if (S32(ctx.r6) >= 0) {                           // cmpwi cr6,r6,0; blt cr6
                        ctx.r5 = ctx.r25;                             // mr r5,r25
                        ctx.r4 = ctx.r26;                             // mr r4,r26
                        AppendEntry(ctx, base, rec::kObjectList, ctx.r27);
                        ctx.r27 = U32(ctx.r27 + 1);                   // addi r27,r27,1
                    }
                    ctx.r25 = U32(ctx.r25 + 1);                       // addi r25,r25,1
                }
            }
        }
        ctx.r26 = U32(ctx.r26 + 1);                                   // addi r26,r26,1
    }
    // Step 7: the five pool plans.
    ctx.r24 = PPC_LOAD_U32(U32(ctx.r31 + rec::kMode));                // lwz r24,8(r31)
    // Kind 0: one object with its data in a buffer of its own, or none.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kHasKind0));            // lwz r11,44(r31)
    if (U32(ctx.r11) != 0) {                                          // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = SizeAt(ctx, base, kinds::kBufferObject);             // lwz r3,208(r1)
        PPC_STORE_U32(U32(ctx.r31 + rec::kKind0Size), U32(ctx.r3));   // stw r3,180(r31)
        scenery_data_limit::Check(base, U32(ctx.r31 + rec::kConfig), U32(ctx.r3), "the kind-0 object's data");
        AllocInto(ctx, base, rec::kKind0Buffer, sites::kLoadKind0Buffer);
        ctx.r4 = kinds::kSmallObjectSize;                             // li r4,60
        ctx.r5 = 0;                                                   // li r5,0
        ctx.r6 = 1;                                                   // li r6,1
        ctx.r7 = 0;                                                   // li r7,0
    } else {
        ctx.r4 = 0;                                                   // li r4,0
        ctx.r5 = SizeAt(ctx, base, kinds::kBufferObject);             // lwz r5,208(r1)
        ctx.r6 = 0;                                                   // li r6,0
        ctx.r7 = 0;                                                   // li r7,0
    }
    StorePlan(ctx, base, kinds::kBufferObject);
    // Kind 1: plain objects' headers only when the course has them; none.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kHasKind1));            // lwz r11,48(r31)
    ctx.r4 = U32(ctx.r11) != 0 ? kinds::kSmallObjectSize : 0;         // cmplwi; li r4,60 / li r4,0
    ctx.r5 = 0;                                                       // li r5,0
    ctx.r6 = 0;                                                       // li r6,0
    ctx.r7 = 0;                                                       // li r7,0
    StorePlan(ctx, base, kinds::kPlainObject);
    // Kind 2: the course area model, one object and its data area.
    ctx.r4 = kinds::kCourseAreaModelSize;                             // li r4,3824
    ctx.r5 = SizeAt(ctx, base, kinds::kCourseAreaModel);              // lwz r5,216(r1)
    ctx.r6 = 1;                                                       // li r6,1
    ctx.r7 = 1;                                                       // li r7,1
    StorePlan(ctx, base, kinds::kCourseAreaModel);
    // Kind 3: one area-lights object per area; one data area of the summed
    // size in the resident mode, one per object otherwise.
    ctx.r4 = kinds::kAreaLightsSize;                                  // li r4,88
    ctx.r5 = SizeAt(ctx, base, kinds::kAreaLights);                   // lwz r5,220(r1)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31 + rec::kAreas));                // lwz r6,92(r31)
    if (U32(ctx.r24) == 0) {                                          // cmplwi cr6,r24,0; bne cr6
        ctx.r7 = 1;                                                   // li r7,1
    } else {
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r31 + rec::kAreasKept));        // lwz r7,96(r31)
    }
    StorePlan(ctx, base, kinds::kAreaLights);
    // Kind 4: the area models load into the shared buffer when it is large
    // enough; every model asset resident, or at most 16 objects streaming.
    ctx.r11 = Lis(glob::kSharedBufferSize);                           // lis r11,-32150
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(glob::kSharedBufferSize)));  // lwz r10,20784(r11)
    ctx.r9 = SizeAt(ctx, base, kinds::kAreaModel);                    // lwz r9,224(r1)
    if (U32(ctx.r10) >= U32(ctx.r9)) {                                // cmplw cr6,r10,r9; blt cr6
        ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(glob::kSharedBuffer)));  // lwz r10,20788(r11)
    } else {
        ctx.r10 = 0;                                                  // li r10,0
    }
    PPC_STORE_U32(U32(ctx.r31 + rec::kSharedBuffer), U32(ctx.r10));   // stw r10,188(r31)
    ctx.r4 = kinds::kAreaModelSize;                                   // li r4,560
    ctx.r5 = 0;                                                       // li r5,0
    if (U32(ctx.r24) == 0) {                                          // cmplwi cr6,r24,0; bne cr6
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r31 + rec::kModels));           // lwz r6,100(r31)
        ctx.r7 = 1;                                                   // li r7,1
    } else {
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r31 + rec::kModelsKept));       // lwz r6,104(r31)
        ctx.r7 = ctx.r6;                                              // mr r7,r6
    }
    StorePlan(ctx, base, kinds::kAreaModel);
    static_assert(Built(glob::kSharedBuffer) == glob::kSharedBuffer && High(glob::kSharedBuffer) ==
                  High(glob::kSharedBufferSize));
    // Step 8: the pools, carved from one physical block.
    scenery_data_limit::Check(base, U32(ctx.r31 + rec::kConfig), PoolBlock(ctx, base), "the object pools");
    ctx.r5 = U32(ctx.r1 + dl::kPlans);                                // addi r5,r1,80
    ctx.r4 = rec::kPoolCount;                                         // li r4,5
    ctx.r3 = ctx.r31;                                                 // mr r3,r31
    Call(ctx, base, &sub_820FBBE8, sites::kLoadPools);                // bl ObjectPools::Init
    ctx.r11 = 0;                                                      // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + rec::kLoading), U32(ctx.r11));        // stw r11,192(r31)
    guest_frames::Close(ctx, base, dl::kLoadFrame, dl::kLoadSaved);
}

// sub_820F3020 Scenery::CreateEntries(r3 scenery, r4 config): the data load,
// then one 272-byte entry per area with its index at +4 and the course's
// model assets at +8.
PPC_FUNC_IMPL(__imp__sub_820F3020) {
    guest_frames::Open(ctx, base, dl::kEntriesFrame, dl::kEntriesSaved);
    ctx.r31 = ctx.r3;                                                 // mr r31,r3
    Call(ctx, base, &sub_820F2720, sites::kEntriesLoad);              // bl Scenery::LoadData
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kAreas));               // lwz r11,92(r31)
    ctx.r10 = 0;                                                      // li r10,0
    PPC_STORE_U32(U32(ctx.r31 + rec::kFilled), U32(ctx.r10));         // stw r10,216(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kEntryCount), U32(ctx.r11));     // stw r11,220(r31)
    // qel-fix: 272 x areas is computed in 64 bits and refused from 256 MiB.
    scenery_data_limit::Check(base, U32(ctx.r31 + rec::kConfig), uint64_t{U32(ctx.r11)} * ent::kSize,
                              "the scenery entries");
    ctx.r3 = U32(ctx.r11 * ent::kSize);                               // mulli r3,r11,272
    Call(ctx, base, &sub_820F1490, sites::kEntriesAlloc);             // bl Scenery::AllocPhysical
    PPC_STORE_U32(U32(ctx.r31 + rec::kEntries), U32(ctx.r3));         // stw r3,224(r31)
    ctx.r11 = 0;                                                      // li r11,0
    for (;;) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + rec::kEntryCount));      // lwz r10,220(r31)
        if (U32(ctx.r11) >= U32(ctx.r10)) break;                      // cmplw cr6,r11,r10; bge cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + rec::kEntries));         // lwz r10,224(r31)
        ctx.r9 = U32(ctx.r11 * ent::kSize);                           // mulli r9,r11,272
        ctx.r10 = U32(ctx.r10 + ctx.r9);                              // add r10,r10,r9
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + rec::kModels));           // lwz r9,100(r31)
        PPC_STORE_U32(U32(ctx.r10 + ent::kIndex), U32(ctx.r11));      // stw r11,4(r10)
        PPC_STORE_U32(U32(ctx.r10 + ent::kModels), U32(ctx.r9));      // stw r9,8(r10)
        ctx.r11 = U32(ctx.r11 + 1);                                   // addi r11,r11,1
    }
    guest_frames::Close(ctx, base, dl::kEntriesFrame, dl::kEntriesSaved);
}
