// Translated functions: the course area model (the scenery's kind-2 pool
// object: the course's package, model, five model lists, placement list,
// area table, texture animations and light table, built from two parts),
// and the model lists it loads and unloads.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "light_set_bounds.h"
#include "packed_table_bounds.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace po = course_scenery::pool_object;
namespace glob = course_scenery::global;
namespace rec = course_scenery::record;
namespace rt = course_scenery::resource_table;
namespace ml = course_scenery::model_list;
namespace cls = course_scenery::classes;
namespace cfn = course_scenery::class_fn;
namespace frames = course_scenery::class_frames;
namespace sites = course_scenery::course_sites;
namespace pl = course_scenery::placements;
namespace bounds = packed_table_bounds;

using namespace ppc_ops;

namespace {

static_assert(Built(cls::kCourseAreaModelTable) == cls::kCourseAreaModelTable);
static_assert(Built(cfn::kCourseOnLoaded) == cfn::kCourseOnLoaded && Built(pl::kBlockData) == pl::kBlockData);

// ModelList::Init on the list at r31 + list.
void InitList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    ctx.r3 = U32(ctx.r31 + list);                                       // addi r3,r31,list
    Call(ctx, base, &sub_820F1A20, site);                               // bl ModelList::Init
}

// The placement list's four words after its model list (r31 + at) zeroed.
void ClearPlacementWords(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = 0;                                                        // li r11,0
    for (uint32_t n = 0; n < 4; ++n) PPC_STORE_U32(ctx.r31 + at + 4 * n, U32(ctx.r11));  // stw r11,at+4n(r31)
}

uint32_t Be(const uint8_t* base, uint64_t at) { return guest::load_be<uint32_t>(base, static_cast<uint32_t>(at)); }

// The area table at `table` with `bytes` bytes to the end of its part:
// every area's offset, and its 96 + 96 x objects bytes, inside.
bool AreaTableInside(const uint8_t* base, uint32_t table, uint32_t bytes) {
    if (!bounds::TableInside(base, table, bytes)) return false;
    const uint32_t count = bounds::LittleWord(base, table);
    for (uint32_t a = 0; a < count; ++a) {
        const uint64_t offset = bounds::LittleWord(base, static_cast<uint32_t>(table + 4 + 4 * uint64_t{a}));
        if (offset + 96 > bytes) return false;
        const uint64_t objects = Be(base, table + offset);
        if (offset + 96 + 96 * objects > bytes) return false;
    }
    return true;
}

// The animation set at `set` with `bytes` bytes to the end of its part: the
// count and offsets, and each animation's 16-byte header, start ticks and
// frame records, inside.
bool AnimationSetInside(const uint8_t* base, uint32_t set, uint32_t bytes) {
    if (bytes < 4) return false;
    const int32_t n = static_cast<int32_t>(Be(base, set));
    if (n <= 0) return true;
    const uint64_t data = 4 + 4 * uint64_t(n);
    if (data > bytes) return false;
    for (int32_t k = 0; k < n; ++k) {
        const uint64_t at = data + Be(base, set + 4 + 4 * uint64_t(k));
        if (at + 16 > bytes) return false;
        const int32_t frames = static_cast<int32_t>(Be(base, set + at));
        const uint64_t count = frames > 0 ? uint64_t(frames) : 0;
        if (at + 16 + 12 * count > bytes) return false;
    }
    return true;
}

// The course whose model list asked for more models than a list holds.
std::atomic<uint32_t> g_long_list_logged{0};

}  // namespace

// sub_820F1138 CourseAreaModel::Reset(r3 object): the package released, the
// model unloaded, the six lists' models unloaded, then the base reset.
PPC_FUNC_IMPL(__imp__sub_820F1138) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r3 = U32(ctx.r31 + cls::kCoursePackage);                        // addi r3,r31,64
    Call(ctx, base, &sub_825970A8, sites::kResetPackage);               // bl ResourcePackage::Release
    ctx.r3 = U32(ctx.r31 + cls::kCourseModel);                          // addi r3,r31,96
    Call(ctx, base, &sub_82594970, sites::kResetModel);                 // bl Model::Unload
    for (uint32_t n = 0; n < 6; ++n) {
        ctx.r3 = U32(ctx.r31 + cls::kEveryList[n]);                     // addi r3,r31,list
        Call(ctx, base, &sub_82147FB8, sites::kResetLists + sites::kStep * n);  // bl ModelList::UnloadModels
    }
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    Call(ctx, base, &sub_820FB9D8, sites::kResetBase);                  // bl PoolObject::Reset
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F1A70 CourseAreaModel::Build(r3 object, r4 the read its
// completion hands on, r5 that read's bytes): from the first part (a packed
// table) the package, the model, the five lists and the placement list;
// from the second the area table, the animation set and entry 2.
PPC_FUNC_IMPL(__imp__sub_820F1A70) {
    const uint32_t read = U32(ctx.r4), read_size = U32(ctx.r5);
    guest_frames::Open(ctx, base, frames::kBuild, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + cls::kFirstPartBuffer);            // lwz r30,3808(r31)
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + cls::kSecondPartBuffer);           // lwz r29,3812(r31)
    // qel-fix: each part's entries are taken inside the part's read: the
    // first part's physical block as allocated, the second the bytes of
    // the object's data area from its start to the end of what is used.
    uint32_t first_size = 0;
    if (U32(ctx.r30) != 0) {
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_822965C0, sites::kBuildFirstSize);         // the block's size
        first_size = U32(ctx.r3);
    }
    const uint32_t area = PPC_LOAD_U32(ctx.r31 + po::kDataArea);
    const uint32_t used = PPC_LOAD_U32(ctx.r31 + po::kUsed);
    const uint32_t into = U32(ctx.r29) - area;
    uint32_t second_size = U32(ctx.r29) != 0 && into < used ? used - into : 0;
    // qel-fix: the completion hands on its read (r4 the buffer, r5 the
    // bytes read), which is the last part requested: that part ends where
    // the read ends, not at the end of its allocation (the data area's
    // alignment, the block's page), whose bytes past the read are not the
    // file's.
    if (read != 0 && read == U32(ctx.r29)) second_size = std::min(second_size, read_size);
    if (read != 0 && read == U32(ctx.r30)) first_size = std::min(first_size, read_size);
    if (U32(ctx.r30) != 0) {                                            // cmplwi r30,0; beq the second part
        ctx.r3 = ctx.r30;                                               // mr r3,r30
        bounds::Entry(ctx, base, first_size, 0, 1, sites::kBuildEntry);
        ctx.r28 = ctx.r3;                                               // mr r28,r3
        if (U32(ctx.r28) != 0) {                                        // cmplwi r28,0; beq
            ctx.r3 = U32(ctx.r31 + cls::kCoursePackage);                // addi r3,r31,64
            Call(ctx, base, &sub_82596E68, sites::kBuildPackageConstruct);  // bl ResourcePackage::ResourcePackage
            ctx.r4 = ctx.r28;                                           // mr r4,r28
            ctx.r3 = U32(ctx.r31 + cls::kCoursePackage);                // addi r3,r31,64
            Call(ctx, base, &sub_82596F68, sites::kBuildPackageLoad);   // bl ResourcePackage::Load
        }
        ctx.r3 = ctx.r30;                                               // mr r3,r30
        bounds::Entry(ctx, base, first_size, 1, 1, sites::kBuildEntry + sites::kStep);
        ctx.r28 = ctx.r3;                                               // mr r28,r3
        if (U32(ctx.r28) != 0) {                                        // cmplwi r28,0; beq
            ctx.r3 = U32(ctx.r31 + cls::kCourseModel);                  // addi r3,r31,96
            Call(ctx, base, &sub_825948C0, sites::kBuildModelConstruct);  // bl Model::Model
            ctx.r3 = ctx.r28;                                           // mr r3,r28
            // qel-fix: the model's own table lies inside the part too.
            bounds::Entry(ctx, base, bounds::BytesFrom(U32(ctx.r30), first_size, U32(ctx.r28)), 0, 0,
                         sites::kBuildModelEntry);
            ctx.r4 = ctx.r3;                                            // mr r4,r3
            if (U32(ctx.r4) != 0) {
                ctx.r5 = 0;                                             // li r5,0
                ctx.r3 = U32(ctx.r31 + cls::kCourseModel);              // addi r3,r31,96
                Call(ctx, base, &sub_82596920, sites::kBuildModelLoad); // bl Model::Load
            }
        }
        for (uint32_t n = 0; n < 6; ++n) {
            ctx.r3 = ctx.r30;                                           // mr r3,r30
            bounds::Entry(ctx, base, first_size, 2 + n, 1, sites::kBuildEntry + sites::kStep * (2 + n));
            ctx.r28 = ctx.r3;                                           // mr r28,r3
            if (U32(ctx.r28) == 0) continue;                            // cmplwi r28,0; beq
            // qel-fix: a list's table is checked against the part as well,
            // and a list holds its bytes to the part's end.
            if (!bounds::TableInside(base, U32(ctx.r28), bounds::BytesFrom(U32(ctx.r30), first_size, U32(ctx.r28))))
                continue;
            ctx.r5 = bounds::BytesFrom(U32(ctx.r30), first_size, U32(ctx.r28));
            ctx.r4 = ctx.r28;                                           // mr r4,r28
            ctx.r3 = U32(ctx.r31 + cls::kEveryList[n]);                 // addi r3,r31,list
            Call(ctx, base, n < 5 ? &sub_82148428 : &sub_82148528, sites::kBuildLists + sites::kStep * n);
                                                                        // bl ModelList::LoadModels / SetUpPlacements
        }
    }
    if (U32(ctx.r29) != 0) {                                            // cmplwi r29,0; beq the end
        static constexpr uint32_t kWords[3] = {cls::kAreaTable, cls::kAnimationSet, cls::kSecondEntry2};
        for (uint32_t n = 0; n < 3; ++n) {
            ctx.r3 = ctx.r29;                                           // mr r3,r29
            bounds::Entry(ctx, base, second_size, n, 1, sites::kBuildSecond + sites::kStep * n);
            if (U32(ctx.r3) == 0) continue;                             // cmplwi r3,0; beq
            const uint32_t left = bounds::BytesFrom(U32(ctx.r29), second_size, U32(ctx.r3));
            // qel-fix: the area table's areas and the animation set's
            // animations lie inside the part, or the word stays 0.
            if (n == 0 && !AreaTableInside(base, U32(ctx.r3), left)) continue;
            if (n == 1 && !AnimationSetInside(base, U32(ctx.r3), left)) continue;
            // qel-fix: the course light table is walked by its count and its
            // groups' light counts when the lights are drawn, so it is kept
            // only when all of it lies inside the part, as an area's set is.
            if (n == 2 && !light_set_bounds::SetInside(base, U32(ctx.r3), left)) continue;
            PPC_STORE_U32(ctx.r31 + kWords[n], U32(ctx.r3));            // stw r3,word(r31)
        }
    }
    guest_frames::Close(ctx, base, frames::kBuild, 4);
}

// sub_820F2230 CourseAreaModel::InitParts(r3 object + 64): the package, the
// model, the six lists and the placement list's four words.
PPC_FUNC_IMPL(__imp__sub_820F2230) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = U32(ctx.r3 - cls::kCoursePackage);                        // addi r31,r3,-64
    Call(ctx, base, &sub_82596E68, sites::kInitPackage);                // bl ResourcePackage::ResourcePackage
    ctx.r3 = U32(ctx.r31 + cls::kCourseModel);                          // addi r3,r31,96
    Call(ctx, base, &sub_825948C0, sites::kInitModel);                  // bl Model::Model
    for (uint32_t n = 0; n < 6; ++n) InitList(ctx, base, cls::kEveryList[n], sites::kInitLists + sites::kStep * n);
    ClearPlacementWords(ctx, base, cls::kPlacementWords);
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F22B8 CourseAreaModel::OnLoaded(r3 handle, r4 data, r5 size, r6
// object): the build (r4 and r5 handed on as the completion has them), the
// first part's buffer freed, the object loaded.
PPC_FUNC_IMPL(__imp__sub_820F22B8) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r6;                                                   // mr r31,r6
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    Call(ctx, base, &sub_820F1A70, sites::kOnLoadedBuild);              // bl CourseAreaModel::Build
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + cls::kFirstPartBuffer);             // lwz r3,3808(r31)
    // qel-fix: with no first part there is no buffer to free.
    if (U32(ctx.r3) != 0) {
        Call(ctx, base, &sub_820F14E8, sites::kOnLoadedFree);           // bl Scenery::FreePhysical
    }
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    Call(ctx, base, &sub_820FB9A8, sites::kOnLoadedMark);               // bl PoolObject::MarkLoaded
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F2478 CourseAreaModel::CourseAreaModel(r3 object, r4 header size,
// r5 data size, r6 index) -> r3 object.
PPC_FUNC_IMPL(__imp__sub_820F2478) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    Call(ctx, base, &sub_820FBB20, sites::kConstructBase);              // bl PoolObject::PoolObject
    ctx.r11 = Lis(cls::kCourseAreaModelTable);                          // lis r11,-32256
    ctx.r11 = U32(ctx.r11 + Low(cls::kCourseAreaModelTable));           // addi r11,r11,26500
    PPC_STORE_U32(ctx.r31 + po::kVtable, U32(ctx.r11));                 // stw r11,0(r31)
    ctx.r3 = U32(ctx.r31 + cls::kCoursePackage);                        // addi r3,r31,64
    Call(ctx, base, &sub_820F2230, sites::kConstructParts);             // bl CourseAreaModel::InitParts
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r31 + cls::kFirstPartBuffer, U32(ctx.r11));       // stw r11,3808(r31)
    PPC_STORE_U32(ctx.r31 + cls::kSecondPartBuffer, U32(ctx.r11));      // stw r11,3812(r31)
    PPC_STORE_U32(ctx.r31 + cls::kAreaTable, U32(ctx.r11));             // stw r11,1056(r31)
    PPC_STORE_U32(ctx.r31 + cls::kAnimationSet, U32(ctx.r11));          // stw r11,1060(r31)
    InitList(ctx, base, cls::kList0, sites::kConstructLists);
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r31 + cls::kSecondEntry2, U32(ctx.r11));          // stw r11,1592(r31)
    for (uint32_t n = 1; n < 6; ++n)
        InitList(ctx, base, cls::kEveryList[n], sites::kConstructLists + sites::kStep * n);
    ClearPlacementWords(ctx, base, cls::kPlacementWords);
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F2520 CourseAreaModel::Load(r3 object): the two parts sized and
// their buffers taken (the first physical, the second in the data area),
// then requested; only the last requested carries the completion.
PPC_FUNC_IMPL(__imp__sub_820F2520) {
    guest_frames::Open(ctx, base, frames::kBuild, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    Call(ctx, base, &sub_820FB998, sites::kLoadClear);                  // bl PoolObject::ClearLoadFlags
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r31 + cls::kAreaTable, U32(ctx.r11));             // stw r11,1056(r31)
    PPC_STORE_U32(ctx.r31 + cls::kAnimationSet, U32(ctx.r11));          // stw r11,1060(r31)
    ctx.r11 = Lis(glob::kCurrent);                                      // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + Low(glob::kCurrent));              // lwz r11,21780(r11)
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + rec::kResourceTable);              // lwz r11,36(r11)
    ctx.r30 = PPC_LOAD_U32(ctx.r11 + rt::kFirstPart);                   // lwz r30,12(r11)
    ctx.r29 = PPC_LOAD_U32(ctx.r11 + rt::kSecondPart);                  // lwz r29,8(r11)
    ctx.r28 = 0xFFFFFFFFFFFFFFFFull;                                    // li r28,-1: the last part with an id
    static constexpr uint32_t kBuffers[2] = {cls::kFirstPartBuffer, cls::kSecondPartBuffer};
    for (uint32_t p = 0; p < 2; ++p) {
        const uint32_t id = U32(p == 0 ? ctx.r30 : ctx.r29);
        if (static_cast<int32_t>(id) < 0) {                             // cmpwi id,0; bge
            ctx.r11 = 0;                                                // li r11,0
            PPC_STORE_U32(ctx.r31 + kBuffers[p], U32(ctx.r11));         // stw r11,buffer(r31)
            continue;
        }
        ctx.r28 = p;                                                    // li r28,p
        ctx.r3 = id;                                                    // mr r3,id
        Call(ctx, base, &sub_820A0678, sites::kLoadSize + sites::kStep * p);  // bl Archive::ResourceSize
        if (p == 0) {
            Call(ctx, base, &sub_820F1490, sites::kLoadFirstAlloc);     // bl Scenery::AllocPhysical
        } else {
            ctx.r4 = ctx.r3;                                            // mr r4,r3
            ctx.r3 = U32(ctx.r31 + po::kDataArea);                      // addi r3,r31,4
            Call(ctx, base, &sub_820FB8B8, sites::kLoadSecondAlloc);    // bl PoolObject::AllocData
        }
        PPC_STORE_U32(ctx.r31 + kBuffers[p], U32(ctx.r3));              // stw r3,buffer(r31)
    }
    for (uint32_t p = 0; p < 2; ++p) {
        const uint32_t id = U32(p == 0 ? ctx.r30 : ctx.r29);
        if (static_cast<int32_t>(id) < 0) continue;                     // cmpwi id,0; blt
        ctx.r8 = 0;                                                     // li r8,0
        ctx.r7 = 0;                                                     // li r7,0
        ctx.r6 = ctx.r31;                                               // mr r6,r31
        if (U32(ctx.r28) == p) {                                        // cmplwi r28,p; bne
            ctx.r5 = Lis(cfn::kCourseOnLoaded);                         // lis r5,-32241
            ctx.r5 = U32(ctx.r5 + Low(cfn::kCourseOnLoaded));           // addi r5,r5,8888
        } else {
            ctx.r5 = 0;                                                 // li r5,0
        }
        ctx.r4 = PPC_LOAD_U32(ctx.r31 + kBuffers[p]);                   // lwz r4,buffer(r31)
        ctx.r3 = id;                                                    // mr r3,id
        Call(ctx, base, &sub_8209DE48, sites::kLoadRequest + sites::kStep * p);  // bl Archive::ResourceById
    }
    guest_frames::Close(ctx, base, frames::kBuild, 4);
}

// sub_82147FB8 ModelList::UnloadModels(r3 list): each model in list order
// unloaded, then deleted through its class table's slot 0 with flags 1.
PPC_FUNC_IMPL(__imp__sub_82147FB8) {
    guest_frames::Open(ctx, base, frames::kBuild, 3);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = PPC_LOAD_U16(ctx.r31 + ml::kFirst);                       // lhz r30,264(r31)
    // The walk ends at the end mark, and after as many steps as a list has
    // nodes (a node chain that loops ends too).
    for (uint32_t steps = 0; U32(ctx.r30) != ml::kEnd && U32(ctx.r30) < ml::kNodeCount && steps < ml::kNodeCount;
         ++steps) {
        ctx.r11 = PPC_LOAD_U16(ctx.r31 + ml::Slot(U32(ctx.r30)));       // lhz r11,6(r10)
        ctx.r11 = U32(ctx.r11) & (ml::kNodeCount - 1);                  // clrlwi r11,r11,26
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + ml::kModels + 4 * U32(ctx.r11));  // lwzx r3,r11,r9
        ctx.r29 = ctx.r3;
        Call(ctx, base, &sub_82594970, sites::kUnloadModel);            // bl Model::Unload
        if (U32(ctx.r29) != 0) {                                        // cmplwi r29,0; beq
            ctx.r4 = 1;                                                 // li r4,1
            ctx.r3 = ctx.r29;                                           // mr r3,r29
            guest_frames::CallSlot(ctx, base, 0, sites::kUnloadDelete); // lwz r11,0(r3); lwz r11,0(r11); bctrl
        }
        ctx.r30 = PPC_LOAD_U16(ctx.r31 + ml::Next(U32(ctx.r30)));       // lhz r30,4(r10)
    }
    guest_frames::Close(ctx, base, frames::kBuild, 3);
}

// sub_82148428 ModelList::LoadModels(r3 list, r4 packed table, r5 the bytes
// of the table's part): the node chain set up afresh, then one 448-byte
// model per table entry, constructed, loaded and inserted; +0 the count.
PPC_FUNC_IMPL(__imp__sub_82148428) {
    guest_frames::Open(ctx, base, frames::kLoadModels, 6);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    ctx.r27 = ctx.r5;
    for (uint32_t j = 0; j < ml::kNodeCount; ++j) {
        ctx.r11 = j + 1 < ml::kNodeCount ? j + 1 : ml::kEnd;            // addi r11,r10,1 (li r11,-1 for the last)
        PPC_STORE_U16(ctx.r31 + ml::Next(j), uint16_t(ctx.r11));        // sth r11,4(r9)
        PPC_STORE_U16(ctx.r31 + ml::Slot(j), uint16_t(j));              // sth r10,6(r9)
    }
    ctx.r11 = 0;                                                        // li r11,0
    ctx.r10 = 0xFFFFFFFFFFFFFFFFull;                                    // li r10,-1
    PPC_STORE_U16(ctx.r31 + ml::kFirstFree, uint16_t(ctx.r11));         // sth r11,260(r31)
    PPC_STORE_U16(ctx.r31 + ml::kWord262, uint16_t(ctx.r10));           // sth r10,262(r31)
    PPC_STORE_U16(ctx.r31 + ml::kFirst, uint16_t(ctx.r10));             // sth r10,264(r31)
    PPC_STORE_U16(ctx.r31 + ml::kWord266, uint16_t(ctx.r10));           // sth r10,266(r31)
    PPC_STORE_U16(ctx.r31 + ml::kWord268, uint16_t(ctx.r11));           // sth r11,268(r31)
    ctx.r29 = __builtin_bswap32(PPC_LOAD_U32(ctx.r30));                 // lwbrx r29,0,r30
    // qel-fix: a table whose offsets do not fit its part loads nothing.
    if (!bounds::TableInside(base, U32(ctx.r30), U32(ctx.r27))) ctx.r29 = 0;
    // qel-fix: a list holds 64 models: a table asking for more loads and
    // counts the first 64, with one line per course.
    if (static_cast<int32_t>(U32(ctx.r29)) > static_cast<int32_t>(frames::kListModels)) {
        ctx.r11 = Lis(glob::kCurrent);
        const uint32_t scenery = PPC_LOAD_U32(ctx.r11 + Low(glob::kCurrent));
        const uint32_t table = scenery != 0 ? PPC_LOAD_U32(scenery + rec::kResourceTable) : 0;
        if (g_long_list_logged.exchange(table, std::memory_order_relaxed) != table) {
            base::Log(base::LogLevel::kError,
                      "course scenery: a model list of the course whose scenery resource table is at 0x{:08X} "
                      "names {} models; a list holds {}, the rest are not loaded",
                      table, static_cast<int32_t>(U32(ctx.r29)), frames::kListModels);
        }
        ctx.r29 = frames::kListModels;
    }
    ctx.r26 = ctx.r29;
    if (static_cast<int32_t>(U32(ctx.r29)) > 0) {                       // cmpwi r29,0; ble the end
        ctx.r26 = 0;  // the models inserted
        for (ctx.r28 = 0; U32(ctx.r28) < U32(ctx.r29); ctx.r28 = U32(ctx.r28 + 1)) {  // addi r28,r28,1; cmpw
            ctx.r3 = frames::kModelSize;                                // li r3,448
            Call(ctx, base, &sub_825A6880, sites::kLoadModelsNew);      // bl operator new
            // qel-fix: a model whose allocation failed is skipped, and the
            // count is of the models the list holds.
            if (U32(ctx.r3) == 0) continue;
            ctx.r26 = U32(ctx.r26 + 1);
            Call(ctx, base, &sub_825948C0, sites::kLoadModelsConstruct);  // bl Model::Model
            PPC_STORE_U32(ctx.r1 + sites::kLoadModelsLocal, U32(ctx.r3));   // stw r3,80(r1)
            ctx.r3 = ctx.r30;                                           // mr r3,r30
            bounds::Entry(ctx, base, U32(ctx.r27), U32(ctx.r28), 0, sites::kLoadModelsEntry);
            ctx.r4 = ctx.r3;                                            // mr r4,r3
            ctx.r5 = 0;                                                 // li r5,0
            ctx.r3 = PPC_LOAD_U32(ctx.r1 + sites::kLoadModelsLocal);    // lwz r3,80(r1)
            if (U32(ctx.r4) != 0) Call(ctx, base, &sub_82596920, sites::kLoadModelsLoad);  // bl Model::Load
            ctx.r5 = PPC_LOAD_U16(ctx.r31 + ml::kWord268);              // lhz r5,268(r31)
            ctx.r4 = U32(ctx.r1 + sites::kLoadModelsLocal);             // addi r4,r1,80
            ctx.r3 = U32(ctx.r31 + ml::kNodes);                         // addi r3,r31,4
            Call(ctx, base, &sub_820FE330, sites::kLoadModelsInsert);   // bl List64::Insert
        }
    }
    PPC_STORE_U32(ctx.r31 + ml::kCount, U32(ctx.r26));                  // stw r29,0(r31)
    guest_frames::Close(ctx, base, frames::kLoadModels, 6);
}

// sub_82148528 SceneryObjects::SetUpPlacements(r3 placement list, r4 packed
// table, r5 the bytes of its part): the list's models, the 20 placement
// blocks of the title's data, the draw's words 0 and 20 items.
PPC_FUNC_IMPL(__imp__sub_82148528) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    Call(ctx, base, &sub_82148428, sites::kPlacementsLoad);             // bl ModelList::LoadModels
    ctx.r11 = Lis(pl::kBlockData);                                      // lis r11,-32159
    ctx.r11 = U32(ctx.r11 + Low(pl::kBlockData));                       // addi r11,r11,30544
    for (uint32_t i = 0; i < pl::kBlockCount; ++i) {
        PPC_STORE_U32(ctx.r31 + pl::kBlocks + 4 * i, U32(ctx.r11));     // stw r11,528+4i(r31)
        ctx.r11 = U32(ctx.r11 + pl::kBlockSize);                        // addi r11,r11,256
    }
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r31 + pl::kAnimationSet, U32(ctx.r11));           // stw r11,608(r31)
    PPC_STORE_U32(ctx.r31 + pl::kPointerVector, U32(ctx.r11));          // stw r11,612(r31)
    PPC_STORE_U32(ctx.r31 + pl::kFirstGroup, U32(ctx.r11));             // stw r11,616(r31)
    ctx.r11 = pl::kBlockCount;                                          // li r11,20
    PPC_STORE_U32(ctx.r31 + pl::kItems, U32(ctx.r11));                  // stw r11,620(r31)
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}
