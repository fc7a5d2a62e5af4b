// Translated functions: the course scenery's record and its lifetime. Its
// creation, initialisation, unloading and destruction with the three
// globals (the owned record, the current record, the count of physical
// memory), the physical blocks it counts, the constructor its five pools
// name, the model-asset lookup of its configuration, and the model lists'
// initialisation.
#include <cstdint>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace po = course_scenery::pool_object;
namespace glob = course_scenery::global;
namespace rec = course_scenery::record;
namespace lst = course_scenery::list;
namespace rt = course_scenery::resource_table;
namespace ml = course_scenery::model_list;
namespace kinds = course_scenery::kinds;
namespace config = course_scenery::config;
namespace frames = course_scenery::frames;
namespace sites = course_scenery::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(glob::kCurrent) == glob::kCurrent && Built(glob::kOwner) == glob::kOwner);
static_assert(Built(kinds::kBufferVtableWord) == kinds::kBufferVtableWord);
static_assert(rec::kPointerVectorCapacity == 0xFFFFFFFFu);
static_assert(course_scenery::fn::kPhysicalSize == 0x822965C0u && course_scenery::fn::kPtrVector == 0x82594850u);
static_assert(course_scenery::fn::kResourcePackage == 0x82596E68u && course_scenery::fn::kXMemSet == 0x822962B0u);

// The 28 bytes of a list at r3 zeroed (li r11,0; stw r11,0(r3) ... 24(r3)).
void ClearList(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;                                                   // li r11,0
    for (uint32_t at = 0; at < lst::kSize; at += 4) PPC_STORE_U32(ctx.r3 + at, U32(ctx.r11));  // stw r11,at(r3)
}

// The list at r31 + list: its catalogue, item storage and pointer array
// freed, each when non-zero, then its 28 bytes zeroed.
void FreeList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t first_site) {
    static constexpr uint32_t kArrays[3] = {lst::kCatalogue, lst::kItems, lst::kPointers};
    for (uint32_t n = 0; n < 3; ++n) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + list + kArrays[n]);                       // lwz r3,array(r31)
        if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
            Call(ctx, base, &sub_820F14E8, first_site + sites::kUnloadStep * n);  // bl Scenery::FreePhysical
        }
    }
    ctx.r3 = U32(ctx.r31 + list);                                                 // addi r3,r31,list
    ClearList(ctx, base);
}

// A constructor called with NewPoolObject's four words: (r31 address, r30
// header size, r29 data size, r28 index).
void Construct(PPCContext& ctx, uint8_t* base, PPCFunc* constructor, uint32_t return_address) {
    ctx.r6 = ctx.r28;                                                  // mr r6,r28
    ctx.r5 = ctx.r29;                                                  // mr r5,r29
    ctx.r4 = ctx.r30;                                                  // mr r4,r30
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    Call(ctx, base, constructor, return_address);                      // bl
}

// The pool object header and a class table: PoolObject::PoolObject(r31
// address, r30 header, r29 data, r28 index), then +0 = table.
void PlainObject(PPCContext& ctx, uint8_t* base, uint32_t table) {
    Construct(ctx, base, &sub_820FBB20, sites::kNewObjectConstruct);  // bl PoolObject::PoolObject
    ctx.r11 = Lis(table);                                              // lis r11,-32256
    ctx.r11 = U32(ctx.r11 + Low(table));                               // addi r11,r11,table
    PPC_STORE_U32(ctx.r31 + po::kVtable, U32(ctx.r11));                // stw r11,0(r31)
}

}  // namespace

// sub_820F1360 Scenery::Init(r3 record): the record made current; +52, +56,
// the 32 bytes at +60, the area counts (+92 .. +107), the kind-0 object, the
// course area model, the kind-0 buffer, the shared buffer, both lists and
// the load state cleared; the last request -1. r3 is left at the current
// record + 144.
PPC_FUNC_IMPL(__imp__sub_820F1360) {
    guest_frames::Open(ctx, base, frames::kSceneryInit, 2);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    ctx.r11 = Lis(glob::kCurrent);                                       // lis r11,-32148
    PPC_STORE_U32(ctx.r11 + Low(glob::kCurrent), U32(ctx.r31));          // stw r31,21780(r11)
    ctx.r30 = 0;                                                         // li r30,0
    PPC_STORE_U32(ctx.r31 + rec::kCleared52, U32(ctx.r30));              // stw r30,52(r31)
    PPC_STORE_U32(ctx.r31 + rec::kCleared56, U32(ctx.r30));              // stw r30,56(r31)
    for (uint32_t n = 0; n < sites::kSceneryInitClears; ++n) {
        ctx.r5 = 8;                                                      // li r5,8
        ctx.r4 = 0;                                                      // li r4,0
        ctx.r3 = U32(ctx.r31 + rec::kClearedBlock + 8 * n);              // addi r3,r31,60 + 8n
        Call(ctx, base, &sub_822962B0, sites::kSceneryInitClear + sites::kSceneryInitClearStep * n);  // bl XMemSet
    }
    PPC_STORE_U32(ctx.r31 + rec::kKind0Object, U32(ctx.r30));            // stw r30,108(r31)
    PPC_STORE_U32(ctx.r31 + rec::kAreaModel, U32(ctx.r30));              // stw r30,112(r31)
    PPC_STORE_U32(ctx.r31 + rec::kKind0Buffer, U32(ctx.r30));            // stw r30,184(r31)
    PPC_STORE_U32(ctx.r31 + rec::kSharedBuffer, U32(ctx.r30));           // stw r30,188(r31)
    ctx.r11 = Lis(glob::kCurrent);                                       // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + Low(glob::kCurrent));                // lwz r3,21780(r11)
    ctx.r3 = U32(ctx.r3 + rec::kAreaList);                               // addi r3,r3,116
    ClearList(ctx, base);
    ctx.r11 = Lis(glob::kCurrent);                                       // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + Low(glob::kCurrent));                // lwz r3,21780(r11)
    ctx.r3 = U32(ctx.r3 + rec::kObjectList);                             // addi r3,r3,144
    ClearList(ctx, base);
    ctx.r11 = 0xFFFFFFFFFFFFFFFFull;                                     // li r11,-1
    PPC_STORE_U32(ctx.r31 + rec::kLastKind, U32(ctx.r11));               // stw r11,172(r31)
    PPC_STORE_U32(ctx.r31 + rec::kLastIndex, U32(ctx.r11));              // stw r11,176(r31)
    PPC_STORE_U32(ctx.r31 + rec::kLoading, U32(ctx.r30));                // stw r30,192(r31)
    guest_frames::Close(ctx, base, frames::kSceneryInit, 2);
}

// sub_820F1480 Scenery::ClearGlobal(): the current record 0; a leaf.
PPC_FUNC_IMPL(__imp__sub_820F1480) {
    ctx.r11 = Lis(glob::kCurrent);                                 // lis r11,-32148
    ctx.r10 = 0;                                                   // li r10,0
    PPC_STORE_U32(ctx.r11 + Low(glob::kCurrent), U32(ctx.r10));    // stw r10,21780(r11)
}

// sub_820F1490 Scenery::AllocPhysical(r3 size) -> r3: a physical block of
// the size (any address, read-write), its allocation size added to the
// count at 0x826C5518.
PPC_FUNC_IMPL(__imp__sub_820F1490) {
    // qel-fix: a request of 0 bytes (a course whose first area has no
    // lights asks for its entries and list arrays so) ends the process in
    // the native allocator; it answers 0 and allocates nothing.
    if (U32(ctx.r3) == 0) {
        ctx.r3 = 0;
        return;
    }
    guest_frames::Open(ctx, base, frames::kAllocPhysical, 1);
    ctx.r6 = course_scenery::pools::kProtection;                         // li r6,4
    ctx.r5 = 0;                                                          // li r5,0
    ctx.r4 = 0xFFFFFFFFFFFFFFFFull;                                      // li r4,-1
    Call(ctx, base, &sub_822964C8, sites::kAllocPhysicalAlloc);          // bl XPhysicalAlloc
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    Call(ctx, base, &sub_822965C0, sites::kAllocPhysicalSize);           // bl the allocation size
    ctx.r11 = Lis(glob::kPhysical);                                      // lis r11,-32148
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + Low(glob::kPhysical));              // lwz r10,21784(r11)
    ctx.r10 = U32(ctx.r10 + ctx.r3);                                     // add r10,r10,r3
    PPC_STORE_U32(ctx.r11 + Low(glob::kPhysical), U32(ctx.r10));         // stw r10,21784(r11)
    ctx.r3 = ctx.r31;                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kAllocPhysical, 1);
}

// sub_820F14E8 Scenery::FreePhysical(r3 block): the block's allocation size
// taken off the count at 0x826C5518, then the block freed.
PPC_FUNC_IMPL(__imp__sub_820F14E8) {
    // qel-fix: a free of 0 (a block AllocPhysical did not allocate) is
    // skipped.
    if (U32(ctx.r3) == 0) return;
    guest_frames::Open(ctx, base, frames::kFreePhysical, 1);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    Call(ctx, base, &sub_822965C0, sites::kFreePhysicalSize);            // bl the allocation size
    ctx.r11 = Lis(glob::kPhysical);                                      // lis r11,-32148
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + Low(glob::kPhysical));              // lwz r10,21784(r11)
    ctx.r10 = U32(ctx.r10 - ctx.r3);                                     // subf r10,r3,r10
    PPC_STORE_U32(ctx.r11 + Low(glob::kPhysical), U32(ctx.r10));         // stw r10,21784(r11)
    ctx.r3 = ctx.r31;                                                    // mr r3,r31
    Call(ctx, base, &sub_822965C8, sites::kFreePhysicalFree);            // bl XPhysicalFree
    guest_frames::Close(ctx, base, frames::kFreePhysical, 1);
}

// sub_820F1530 SceneryConfig::ModelAsset(r3 configuration, r4 area, r5
// model) -> r3: the first model id of the area plus the model number, or -1
// when the area is not below the table's count, its last id is below its
// first, or the number passes last - first (all unsigned; a last id of
// 0xFFFFFFFF takes every number); a leaf.
PPC_FUNC_IMPL(__imp__sub_820F1530) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + config::kResourceTable);      // lwz r11,28(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + rt::kAreaCount);             // lwz r10,16(r11)
    if (U32(ctx.r4) >= U32(ctx.r10)) {                            // cmplw r4,r10; bge the miss
        ctx.r3 = 0xFFFFFFFFFFFFFFFFull;                           // li r3,-1
        return;
    }
    ctx.r9 = U32(Mulli(ctx.r4, rt::kAreaSize));                   // mulli r9,r4,12
    ctx.r9 = U32(ctx.r9 + ctx.r11);                               // add r9,r9,r11
    ctx.r8 = PPC_LOAD_U32(ctx.r9 + rt::Area(0) + rt::kAreaFirstModel);  // lwz r8,24(r9)
    ctx.r7 = PPC_LOAD_U32(ctx.r9 + rt::Area(0) + rt::kAreaLastModel);   // lwz r7,28(r9)
    if (U32(ctx.r7) < U32(ctx.r8)) {                              // cmplw r7,r8; blt the miss
        ctx.r3 = 0xFFFFFFFFFFFFFFFFull;                           // li r3,-1
        return;
    }
    if (U32(ctx.r7) != rt::kOpenLast) {                           // cmpwi r7,-1; beq the id
        ctx.r6 = U32(ctx.r7 - ctx.r8);                            // subf r6,r8,r7
        if (U32(ctx.r5) > U32(ctx.r6)) {                          // cmplw r5,r6; bgt the miss
            ctx.r3 = 0xFFFFFFFFFFFFFFFFull;                       // li r3,-1
            return;
        }
    }
    ctx.r3 = U32(ctx.r8 + ctx.r5);                                // add r3,r8,r5
}

// sub_820F1A20 ModelList::Init(r3 list): the 64 nodes chained in order
// (next j + 1, slot j), the last node's next 0xFFFF, the first free node 0,
// no first node, the count 0; the model slots are kept; a leaf.
PPC_FUNC_IMPL(__imp__sub_820F1A20) {
    ctx.r11 = 0;                                                  // li r11,0
    ctx.r10 = U32(ctx.r3 + ml::kNodes);                           // addi r10,r3,4
    while (U32(ctx.r11) < ml::kNodeCount) {                       // cmplwi r11,64; bge the end
        ctx.r9 = U32(ctx.r11 + 1);                                // addi r9,r11,1
        PPC_STORE_U16(ctx.r10 + 0, U32(ctx.r9));                  // sth r9,0(r10)
        PPC_STORE_U16(ctx.r10 + 2, U32(ctx.r11));                 // sth r11,2(r10)
        ctx.r10 = U32(ctx.r10 + 4);                               // addi r10,r10,4
        ctx.r11 = ctx.r9;                                         // mr r11,r9
    }
    ctx.r9 = ml::kEnd;                                            // li r9,-1
    ctx.r8 = 0;                                                   // li r8,0
    PPC_STORE_U16(ctx.r3 + ml::Next(ml::kNodeCount - 1), U32(ctx.r9));  // sth r9,256(r3)
    PPC_STORE_U16(ctx.r3 + ml::kFirstFree, U32(ctx.r8));          // sth r8,260(r3)
    PPC_STORE_U16(ctx.r3 + ml::kWord262, U32(ctx.r9));            // sth r9,262(r3)
    PPC_STORE_U16(ctx.r3 + ml::kFirst, U32(ctx.r9));              // sth r9,264(r3)
    PPC_STORE_U16(ctx.r3 + ml::kWord266, U32(ctx.r9));            // sth r9,266(r3)
    PPC_STORE_U16(ctx.r3 + ml::kWord268, U32(ctx.r8));            // sth r8,268(r3)
    PPC_STORE_U32(ctx.r3 + ml::kCount, U32(ctx.r8));              // stw r8,0(r3)
}

// sub_820F1D20 Scenery::UnloadData(r3 record): the pools shut down, the
// borrowed buffer forgotten, the kind-0 buffer freed, then the object
// list's and the area list's arrays freed (catalogue, items, pointers) and
// both lists zeroed.
PPC_FUNC_IMPL(__imp__sub_820F1D20) {
    guest_frames::Open(ctx, base, frames::kUnloadData, 1);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    Call(ctx, base, &sub_820FBDC8, sites::kUnloadShutdown);              // bl ObjectPools::Shutdown
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kSharedBuffer);                // lwz r11,188(r31)
    ctx.r10 = 0;                                                         // li r10,0
    if (U32(ctx.r11) != 0) {                                             // cmplwi r11,0; beq
        PPC_STORE_U32(ctx.r31 + rec::kSharedBuffer, U32(ctx.r10));       // stw r10,188(r31)
    }
    PPC_STORE_U32(ctx.r31 + rec::kKind0Size, U32(ctx.r10));              // stw r10,180(r31)
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kKind0Buffer);                  // lwz r3,184(r31)
    if (U32(ctx.r3) != 0) {                                              // cmplwi r3,0; beq
        Call(ctx, base, &sub_820F14E8, sites::kUnloadKind0);             // bl Scenery::FreePhysical
        ctx.r11 = 0;                                                     // li r11,0
        PPC_STORE_U32(ctx.r31 + rec::kKind0Buffer, U32(ctx.r11));        // stw r11,184(r31)
    }
    FreeList(ctx, base, rec::kObjectList, sites::kUnloadObjectList);
    FreeList(ctx, base, rec::kAreaList, sites::kUnloadAreaList);
    guest_frames::Close(ctx, base, frames::kUnloadData, 1);
}

// sub_820F2638 Scenery::NewPoolObject(r3 kind, r4 address, r5 header size,
// r6 data size, r7 index) -> r3 address: the pool object of the kind
// constructed at the address (none at address 0 or for kinds 5 and more).
PPC_FUNC_IMPL(__imp__sub_820F2638) {
    guest_frames::Open(ctx, base, frames::kNewPoolObject, 4);
    ctx.r31 = ctx.r4;                                                    // mr r31,r4
    ctx.r30 = ctx.r5;                                                    // mr r30,r5
    ctx.r29 = ctx.r6;                                                    // mr r29,r6
    ctx.r28 = ctx.r7;                                                    // mr r28,r7
    if (U32(ctx.r31) != 0) {                                             // cmplwi r31,0; beq the end
        switch (U32(ctx.r3)) {                                           // cmplwi r3,4; bgt the end; the table
        case kinds::kBufferObject:
        case kinds::kPlainObject:
            PlainObject(ctx, base, U32(ctx.r3) == kinds::kBufferObject ? kinds::kBufferVtableWord
                                                                       : kinds::kPlainVtableWord);
            ctx.r11 = 0;                                                 // li r11,0
            PPC_STORE_U32(ctx.r31 + kinds::kBufferWord, U32(ctx.r11));   // stw r11,56(r31)
            break;
        case kinds::kCourseAreaModel:
            Construct(ctx, base, &sub_820F2478, sites::kNewObjectCourseAreaModel);  // bl CourseAreaModel::CourseAreaModel
            break;
        case kinds::kAreaLights:
            PlainObject(ctx, base, kinds::kAreaLightsVtableWord);
            ctx.r3 = U32(ctx.r31 + kinds::kPackage);                     // addi r3,r31,56
            Call(ctx, base, &sub_82596E68, sites::kNewObjectPackage);    // bl ResourcePackage::ResourcePackage
            break;
        case kinds::kAreaModel:
            Construct(ctx, base, &sub_820F1C68, sites::kNewObjectAreaModel);  // bl AreaModel::AreaModel
            break;
        default:
            break;
        }
    }
    ctx.r3 = ctx.r31;                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kNewPoolObject, 4);
}

// sub_820F2AF8 Scenery::Destroy(): the current record cleared, the owned
// record freed and the owner global cleared.
PPC_FUNC_IMPL(__imp__sub_820F2AF8) {
    guest_frames::Open(ctx, base, frames::kDestroy, 1);
    Call(ctx, base, &sub_820F1480, sites::kDestroyClear);                // bl Scenery::ClearGlobal
    ctx.r31 = Lis(glob::kOwner);                                         // lis r31,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + Low(glob::kOwner));                  // lwz r3,21788(r31)
    // qel-fix: with no owned record the title passed 0 on to the
    // platform's free; only the globals are cleared.
    if (U32(ctx.r3) != 0) {
        Call(ctx, base, &sub_820F14E8, sites::kDestroyFree);             // bl Scenery::FreePhysical
    }
    ctx.r11 = 0;                                                         // li r11,0
    PPC_STORE_U32(ctx.r31 + Low(glob::kOwner), U32(ctx.r11));            // stw r11,21788(r31)
    guest_frames::Close(ctx, base, frames::kDestroy, 1);
}

// sub_820F2B38 Scenery::FreeEntries(r3 record): the scenery entries freed
// when there are any, then Scenery::UnloadData.
PPC_FUNC_IMPL(__imp__sub_820F2B38) {
    guest_frames::Open(ctx, base, frames::kFreeEntries, 1);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kEntries);                      // lwz r3,224(r31)
    if (U32(ctx.r3) != 0) {                                              // cmplwi r3,0; beq
        Call(ctx, base, &sub_820F14E8, sites::kFreeEntriesFree);         // bl Scenery::FreePhysical
        ctx.r11 = 0;                                                     // li r11,0
        PPC_STORE_U32(ctx.r31 + rec::kEntries, U32(ctx.r11));            // stw r11,224(r31)
    }
    ctx.r3 = ctx.r31;                                                    // mr r3,r31
    Call(ctx, base, &sub_820F1D20, sites::kFreeEntriesUnload);           // bl Scenery::UnloadData
    guest_frames::Close(ctx, base, frames::kFreeEntries, 1);
}

// sub_820F2F88 Scenery::Create(): a 248-byte record from physical memory,
// owned (0x826C551C); the pass mask, the four floats, no entries, the
// pointer vector of 64, then Scenery::Init.
PPC_FUNC_IMPL(__imp__sub_820F2F88) {
    guest_frames::Open(ctx, base, frames::kCreate, 1);
    ctx.r3 = rec::kSize;                                                 // li r3,248
    Call(ctx, base, &sub_820F1490, sites::kCreateAlloc);                 // bl Scenery::AllocPhysical
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    // The title does not check the record; none is written through 0.
    if (U32(ctx.r31) == 0) {
        base::EndTitle(1, fmt::format("course scenery: Scenery::AllocPhysical({}) gave no scenery record; "
                                      "ending the title",
                                      rec::kSize));
    }
    ctx.r11 = Lis(glob::kOwner);                                         // lis r11,-32148
    PPC_STORE_U32(ctx.r11 + Low(glob::kOwner), U32(ctx.r31));            // stw r31,21788(r11)
    EnterScalar(ctx);
    ctx.r10 = Lis(rec::kFloat200Word);                                   // lis r10,-32256
    ctx.f0 = Lfs(base, ctx.r10 + Low(rec::kFloat200Word));           // lfs f0,26552(r10)
    ctx.r9 = rec::kPassMaskValue;                                        // lis r9,3; ori r9,r9,33845
    Stfs(base, ctx.r31 + rec::kFloat200, ctx.f0);                    // stfs f0,200(r31)
    PPC_STORE_U32(ctx.r31 + rec::kPassMask, U32(ctx.r9));                // stw r9,196(r31)
    ctx.f0 = Lfs(base, ctx.r10 + Low(rec::kFloat204Word));           // lfs f0,26548(r10)
    Stfs(base, ctx.r31 + rec::kFloat204, ctx.f0);                    // stfs f0,204(r31)
    ctx.r9 = Lis(rec::kFloat208Word);                                    // lis r9,-32256
    ctx.f0 = Lfs(base, ctx.r9 + Low(rec::kFloat208Word));            // lfs f0,8108(r9)
    Stfs(base, ctx.r31 + rec::kFloat208, ctx.f0);                    // stfs f0,208(r31)
    ctx.f0 = Lfs(base, ctx.r10 + Low(rec::kFloat212Word));           // lfs f0,26544(r10)
    Stfs(base, ctx.r31 + rec::kFloat212, ctx.f0);                    // stfs f0,212(r31)
    ctx.r11 = 0;                                                         // li r11,0
    PPC_STORE_U32(ctx.r31 + rec::kEntries, U32(ctx.r11));                // stw r11,224(r31)
    ctx.r4 = 0xFFFFFFFFFFFFFFFFull;                                      // li r4,-1
    ctx.r3 = U32(ctx.r31 + rec::kPointerVector);                         // addi r3,r31,228
    Call(ctx, base, &sub_82594850, sites::kCreateVector);                // bl PtrVector::PtrVector
    ctx.r3 = ctx.r31;                                                    // mr r3,r31
    Call(ctx, base, &sub_820F1360, sites::kCreateInit);                  // bl Scenery::Init
    guest_frames::Close(ctx, base, frames::kCreate, 1);
}
