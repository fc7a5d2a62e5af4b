// Translated functions: the scenery's small pool object classes. The kind-0
// buffer object and the plain object's loads, an area's lights (load, build,
// completion), an area's model (constructor, load through the shared buffer,
// build, completion, reset) and the scenery model's deleting destructor.
// The objects read the current scenery through the global at 0x826C5514.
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
namespace lst = course_scenery::list;
namespace cat = course_scenery::catalogue;
namespace cls = course_scenery::classes;
namespace cfn = course_scenery::class_fn;
namespace frames = course_scenery::class_frames;
namespace sites = course_scenery::class_sites;
namespace bounds = packed_table_bounds;

using namespace ppc_ops;

namespace {

static_assert(Built(cls::kAreaModelTable) == cls::kAreaModelTable &&
              Built(cls::kSceneryModelTable) == cls::kSceneryModelTable);
static_assert(Built(cfn::kLightsOnLoaded) == cfn::kLightsOnLoaded &&
              Built(cfn::kAreaModelOnLoaded) == cfn::kAreaModelOnLoaded);
static_assert(Built(course_scenery::fn::kOnLoaded) == course_scenery::fn::kOnLoaded);

constexpr uint32_t kNoResource = 0xFFFFFFFFu;

// The catalogue lookup: r3 the current scenery's list at `list`, r4 the key's
// high half, r5 its low half; r3 the first entry's resource id whose halves
// both match, -1 when none does. A leaf loop over r9 .. r11.
void FindResource(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + lst::kCapacity);                      // lwz r10,12(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + lst::kCatalogue);                     // lwz r11,24(r3)
    for (; U32(ctx.r10) != 0; ctx.r10 = U32(ctx.r10 - 1)) {               // cmpwi r10,0; beq; addi r10,r10,-1
        ctx.r9 = PPC_LOAD_U16(ctx.r11 + cat::kHigh);                      // lhz r9,0(r11)
        if (U32(ctx.r9) == U32(ctx.r4)) {                                 // cmplw r9,r4; bne
            ctx.r9 = PPC_LOAD_U16(ctx.r11 + cat::kLow);                   // lhz r9,2(r11)
            if (U32(ctx.r9) == U32(ctx.r5)) {                             // cmplw r9,r5; bne
                ctx.r3 = PPC_LOAD_U32(ctx.r11 + cat::kResource);          // lwz r3,4(r11)
                return;                                                   // blr
            }
        }
        ctx.r11 = U32(ctx.r11 + cat::kSize);                              // addi r11,r11,12
    }
    ctx.r3 = 0xFFFFFFFFFFFFFFFFull;                                       // li r3,-1
}

// r3 := the current scenery (lis r11,-32148; lwz r3,21780(r11)).
void CurrentScenery(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(glob::kCurrent);                                        // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + Low(glob::kCurrent));                 // lwz r3,21780(r11)
}

// The resource id of the object at r31 whose key halves are at `key`, from
// the current scenery's list at `list`.
void LookUp(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t key) {
    CurrentScenery(ctx, base);
    ctx.r3 = U32(ctx.r3 + list);                                          // addi r3,r3,list
    ctx.r4 = PPC_LOAD_U16(ctx.r31 + key);                                 // lhz r4,key(r31)
    ctx.r5 = PPC_LOAD_U16(ctx.r31 + key + 2);                             // lhz r5,key+2(r31)
    FindResource(ctx, base);
}

// The course whose area model read had no shared buffer, logged once.
std::atomic<uint32_t> g_no_buffer_course{0};

}  // namespace

// sub_820F1098 SceneryBufferObject::Load(r3 object): the load flags cleared,
// +56 = the current scenery's kind-0 buffer, which the course's kind-0
// resource is read into, with PoolObject::OnLoaded as its completion.
PPC_FUNC_IMPL(__imp__sub_820F1098) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    Call(ctx, base, &sub_820FB998, sites::kBufferClear);                  // bl PoolObject::ClearLoadFlags
    CurrentScenery(ctx, base);
    ctx.r4 = PPC_LOAD_U32(ctx.r3 + rec::kKind0Buffer);                    // lwz r4,184(r3)
    PPC_STORE_U32(ctx.r31 + cls::kBuffer, U32(ctx.r4));                   // stw r4,56(r31)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + rec::kKind0IdWord);                   // lwz r11,32(r3)
    ctx.r3 = PPC_LOAD_U32(ctx.r11);                                       // lwz r3,0(r11)
    ctx.r8 = 0;                                                           // li r8,0
    ctx.r7 = 0;                                                           // li r7,0
    ctx.r6 = ctx.r31;                                                     // mr r6,r31
    ctx.r5 = Lis(course_scenery::fn::kOnLoaded);                          // lis r5,-32240
    ctx.r5 = U32(ctx.r5 + Low(course_scenery::fn::kOnLoaded));            // addi r5,r5,-17984
    Call(ctx, base, &sub_8209DE48, sites::kBufferRequest);                // bl Archive::ResourceById
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F1100 SceneryPlainObject::Load(r3 object): loaded at once.
PPC_FUNC_IMPL(__imp__sub_820F1100) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    Call(ctx, base, &sub_820FB998, sites::kPlainClear);                   // bl PoolObject::ClearLoadFlags
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820FB9A8, sites::kPlainMark);                    // bl PoolObject::MarkLoaded
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F11B8: the classes' method that does nothing; a leaf.
PPC_FUNC_IMPL(__imp__sub_820F11B8) {}

// sub_820F11C0 AreaLights::Build(r3 object, r4 the bytes read): +80 = entry
// 0 of the table at the start of the object's data area when present.
PPC_FUNC_IMPL(__imp__sub_820F11C0) {
    guest_frames::Open(ctx, base, frames::kLoad, 2);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    ctx.r30 = ctx.r4;                                                     // mr r30,r4
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + po::kDataArea);                       // lwz r3,4(r31)
    const uint32_t table = U32(ctx.r3);
    // qel-fix: the entry is taken inside the read (packed_table_bounds.h).
    bounds::Entry(ctx, base, U32(ctx.r30), 0, 1, sites::kLightsEntry);
    // qel-fix: the light set's entries, their groups and lights lie inside
    // the read, or the area has no lights (light_set_bounds.h).
    if (U32(ctx.r3) != 0 &&
        !light_set_bounds::SetInside(base, U32(ctx.r3), bounds::BytesFrom(table, U32(ctx.r30), U32(ctx.r3)))) {
        ctx.r3 = 0;
    }
    if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
        PPC_STORE_U32(ctx.r31 + cls::kLights, U32(ctx.r3));               // stw r3,80(r31)
    }
    guest_frames::Close(ctx, base, frames::kLoad, 2);
}

// sub_820F1208 SceneryModel::Delete(r3 model, r4 flags) -> r3 model:
// Model::~Model, then the model freed when flags bit 0 is set.
PPC_FUNC_IMPL(__imp__sub_820F1208) {
    guest_frames::Open(ctx, base, frames::kLoad, 2);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    ctx.r30 = ctx.r4;                                                     // mr r30,r4
    Call(ctx, base, &sub_82594F58, 0x820F1228u);                          // bl Model::~Model
    if ((U32(ctx.r30) & 1) != 0) {                                        // clrlwi. r11,r30,31; beq
        ctx.r3 = ctx.r31;                                                 // mr r3,r31
        Call(ctx, base, &sub_825A9B58, 0x820F1238u);                      // bl operator delete
    }
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    guest_frames::Close(ctx, base, frames::kLoad, 2);
}

// sub_820F1258 AreaModel::Build(r3 object, r4 the table, r5 the bytes
// read): the model from entry 0 and the package from entry 1 of the table
// (the shared buffer, or the pages of a read without one).
PPC_FUNC_IMPL(__imp__sub_820F1258) {
    guest_frames::Open(ctx, base, frames::kBuild, 4);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    ctx.r28 = ctx.r4;                                                     // mr r28,r4
    ctx.r27 = ctx.r5;                                                     // mr r27,r5
    ctx.r3 = ctx.r28;                                                     // mr r3,r28
    // qel-fix: both entries are taken inside the read (packed_table_bounds.h).
    bounds::Entry(ctx, base, U32(ctx.r27), 0, 1, sites::kModelEntry0);
    ctx.r30 = ctx.r3;                                                     // mr r30,r3
    ctx.r3 = ctx.r28;                                                     // mr r3,r28
    bounds::Entry(ctx, base, U32(ctx.r27), 1, 1, sites::kModelEntry1);
    ctx.r29 = ctx.r3;                                                     // mr r29,r3
    if (U32(ctx.r30) != 0) {                                              // cmplwi r30,0; beq
        ctx.r5 = 0;                                                       // li r5,0
        ctx.r4 = ctx.r30;                                                 // mr r4,r30
        ctx.r3 = U32(ctx.r31 + cls::kModel);                              // addi r3,r31,80
        Call(ctx, base, &sub_82596920, sites::kModelLoadModel);           // bl Model::Load
        ctx.r11 = U32(ctx.r31 + cls::kModel);                             // addi r11,r31,80
    } else {
        ctx.r11 = 0;                                                      // li r11,0
    }
    PPC_STORE_U32(ctx.r31 + cls::kLoadedModel, U32(ctx.r11));             // stw r11,56(r31)
    if (U32(ctx.r29) != 0) {                                              // cmplwi r29,0; beq
        ctx.r4 = ctx.r29;                                                 // mr r4,r29
        ctx.r3 = U32(ctx.r31 + cls::kPackage);                            // addi r3,r31,528
        Call(ctx, base, &sub_82596F68, sites::kModelLoadPackage);         // bl ResourcePackage::Load
        ctx.r11 = U32(ctx.r31 + cls::kPackage);                           // addi r11,r31,528
    } else {
        ctx.r11 = 0;                                                      // li r11,0
    }
    PPC_STORE_U32(ctx.r31 + cls::kLoadedPackage, U32(ctx.r11));           // stw r11,60(r31)
    guest_frames::Close(ctx, base, frames::kBuild, 4);
}

// sub_820F12F8 AreaModel::Reset(r3 object): the loaded model unloaded and
// the loaded package released, each when there is one, then the base reset.
PPC_FUNC_IMPL(__imp__sub_820F12F8) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + cls::kLoadedModel);                   // lwz r3,56(r31)
    if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
        Call(ctx, base, &sub_82594970, sites::kModelResetModel);          // bl Model::Unload
        ctx.r11 = 0;                                                      // li r11,0
        PPC_STORE_U32(ctx.r31 + cls::kLoadedModel, U32(ctx.r11));         // stw r11,56(r31)
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + cls::kLoadedPackage);                 // lwz r3,60(r31)
    if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
        Call(ctx, base, &sub_825970A8, sites::kModelResetPackage);        // bl ResourcePackage::Release
        ctx.r11 = 0;                                                      // li r11,0
        PPC_STORE_U32(ctx.r31 + cls::kLoadedPackage, U32(ctx.r11));       // stw r11,60(r31)
    }
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820FB9D8, sites::kModelResetBase);               // bl PoolObject::Reset
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F1C30 AreaLights::OnLoaded(r3 handle, r4 data, r5 size, r6 object):
// the build over the bytes read, then the object marked loaded.
PPC_FUNC_IMPL(__imp__sub_820F1C30) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r6;                                                     // mr r31,r6
    ctx.r4 = ctx.r5;                                                      // mr r4,r5
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820F11C0, sites::kLightsOnLoadedBuild);          // bl AreaLights::Build
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820FB9A8, sites::kLightsOnLoadedMark);           // bl PoolObject::MarkLoaded
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F1C68 AreaModel::AreaModel(r3 object, r4 header size, r5 data size,
// r6 index) -> r3 object: the header, the class table, the model with the
// scenery model's class table, the package, and no loaded model or package.
PPC_FUNC_IMPL(__imp__sub_820F1C68) {
    guest_frames::Open(ctx, base, frames::kSmall, 1);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    Call(ctx, base, &sub_820FBB20, sites::kModelConstructBase);           // bl PoolObject::PoolObject
    ctx.r11 = Lis(cls::kAreaModelTable);                                  // lis r11,-32256
    ctx.r11 = U32(ctx.r11 + Low(cls::kAreaModelTable));                   // addi r11,r11,26488
    PPC_STORE_U32(ctx.r31 + po::kVtable, U32(ctx.r11));                   // stw r11,0(r31)
    ctx.r3 = U32(ctx.r31 + cls::kModel);                                  // addi r3,r31,80
    Call(ctx, base, &sub_825948C0, sites::kModelConstructModel);          // bl Model::Model
    ctx.r11 = Lis(cls::kSceneryModelTable);                               // lis r11,-32256
    ctx.r11 = U32(ctx.r11 + Low(cls::kSceneryModelTable));                // addi r11,r11,26468
    PPC_STORE_U32(ctx.r31 + cls::kModel, U32(ctx.r11));                   // stw r11,80(r31)
    ctx.r3 = U32(ctx.r31 + cls::kPackage);                                // addi r3,r31,528
    Call(ctx, base, &sub_82596E68, sites::kModelConstructPackage);        // bl ResourcePackage::ResourcePackage
    ctx.r11 = 0;                                                          // li r11,0
    PPC_STORE_U32(ctx.r31 + cls::kLoadedModel, U32(ctx.r11));             // stw r11,56(r31)
    PPC_STORE_U32(ctx.r31 + cls::kLoadedPackage, U32(ctx.r11));           // stw r11,60(r31)
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    guest_frames::Close(ctx, base, frames::kSmall, 1);
}

// sub_820F1CE8 AreaModel::OnLoaded(r3 handle, r4 data, r5 size, r6 object):
// the build from the bytes read, then the object marked loaded.
PPC_FUNC_IMPL(__imp__sub_820F1CE8) {
    guest_frames::Open(ctx, base, frames::kLoad, 2);
    ctx.r31 = ctx.r6;                                                     // mr r31,r6
    ctx.r30 = ctx.r4;                                                     // mr r30,r4
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820F1258, sites::kModelOnLoadedBuild);           // bl AreaModel::Build
    // qel-fix: a read that had no shared buffer went into pages of its own
    // (AreaModel::Load); the build has copied what it needs, so they go.
    CurrentScenery(ctx, base);
    if (PPC_LOAD_U32(ctx.r3 + rec::kSharedBuffer) == 0 && U32(ctx.r30) != 0) {
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_820F14E8, sites::kModelPageFree);            // Scenery::FreePhysical
    }
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820FB9A8, sites::kModelOnLoadedMark);            // bl PoolObject::MarkLoaded
    guest_frames::Close(ctx, base, frames::kLoad, 2);
}

// sub_820F22F8 AreaLights::Load(r3 object): the load flags and +80 cleared,
// the area's light data sized and read into the object's data area.
PPC_FUNC_IMPL(__imp__sub_820F22F8) {
    guest_frames::Open(ctx, base, frames::kLoad, 2);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    Call(ctx, base, &sub_820FB998, sites::kLightsLoadClear);              // bl PoolObject::ClearLoadFlags
    ctx.r11 = 0;                                                          // li r11,0
    PPC_STORE_U32(ctx.r31 + cls::kLights, U32(ctx.r11));                  // stw r11,80(r31)
    LookUp(ctx, base, rec::kAreaList, cls::kLightsKeyHigh);
    ctx.r30 = ctx.r3;                                                     // mr r30,r3
    // qel-fix: an area key with no catalogue entry gives -1, which the
    // archive would size from far past its index: nothing is requested and
    // the object stays unloaded (the resident binding never binds it).
    if (U32(ctx.r30) == kNoResource) {
        guest_frames::Close(ctx, base, frames::kLoad, 2);
        return;
    }
    Call(ctx, base, &sub_820A0678, sites::kLightsLoadSize);               // bl Archive::ResourceSize
    ctx.r4 = ctx.r3;                                                      // mr r4,r3
    ctx.r3 = U32(ctx.r31 + po::kDataArea);                                // addi r3,r31,4
    Call(ctx, base, &sub_820FB8B8, sites::kLightsLoadAlloc);              // bl PoolObject::AllocData
    ctx.r8 = 0;                                                           // li r8,0
    ctx.r7 = 0;                                                           // li r7,0
    ctx.r6 = ctx.r31;                                                     // mr r6,r31
    ctx.r5 = Lis(cfn::kLightsOnLoaded);                                   // lis r5,-32241
    ctx.r5 = U32(ctx.r5 + Low(cfn::kLightsOnLoaded));                     // addi r5,r5,7216
    ctx.r4 = ctx.r3;                                                      // mr r4,r3
    ctx.r3 = ctx.r30;                                                     // mr r3,r30
    Call(ctx, base, &sub_8209DE48, sites::kLightsLoadRequest);            // bl Archive::ResourceById
    guest_frames::Close(ctx, base, frames::kLoad, 2);
}

// sub_820F23C0 AreaModel::Load(r3 object): the load flags and both loaded
// words cleared, the object's model data read into the current scenery's
// shared buffer.
PPC_FUNC_IMPL(__imp__sub_820F23C0) {
    guest_frames::Open(ctx, base, frames::kLoad, 2);
    ctx.r31 = ctx.r3;                                                     // mr r31,r3
    Call(ctx, base, &sub_820FB998, sites::kModelLoadClear);               // bl PoolObject::ClearLoadFlags
    ctx.r11 = 0;                                                          // li r11,0
    PPC_STORE_U32(ctx.r31 + cls::kLoadedModel, U32(ctx.r11));             // stw r11,56(r31)
    PPC_STORE_U32(ctx.r31 + cls::kLoadedPackage, U32(ctx.r11));           // stw r11,60(r31)
    LookUp(ctx, base, rec::kObjectList, cls::kModelKeyHigh);
    ctx.r30 = ctx.r3;                                                     // mr r30,r3
    // qel-fix: no request for a key without a catalogue entry (as for the
    // area's lights).
    if (U32(ctx.r30) == kNoResource) {
        guest_frames::Close(ctx, base, frames::kLoad, 2);
        return;
    }
    CurrentScenery(ctx, base);
    ctx.r4 = PPC_LOAD_U32(ctx.r3 + rec::kSharedBuffer);                   // lwz r4,188(r3)
    // qel-fix: with no shared buffer the read would land at guest 0: it
    // goes into pages of the resource's size, which the completion frees
    // after the build; one line per course says so.
    if (U32(ctx.r4) == 0) {
        const uint32_t table = PPC_LOAD_U32(ctx.r3 + rec::kResourceTable);
        if (g_no_buffer_course.exchange(table, std::memory_order_relaxed) != table) {
            base::Log(base::LogLevel::kError,
                      "course scenery: the course whose scenery resource table is at 0x{:08X} has no shared "
                      "area-model buffer; each area model is read into pages of its own",
                      table);
        }
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_820A0678, sites::kModelSize);                // Archive::ResourceSize
        Call(ctx, base, &sub_820F1490, sites::kModelPageAlloc);           // Scenery::AllocPhysical
        ctx.r4 = ctx.r3;
        if (U32(ctx.r4) == 0) {
            guest_frames::Close(ctx, base, frames::kLoad, 2);
            return;
        }
    }
    ctx.r8 = 0;                                                           // li r8,0
    ctx.r7 = 0;                                                           // li r7,0
    ctx.r6 = ctx.r31;                                                     // mr r6,r31
    ctx.r5 = Lis(cfn::kAreaModelOnLoaded);                                // lis r5,-32241
    ctx.r5 = U32(ctx.r5 + Low(cfn::kAreaModelOnLoaded));                  // addi r5,r5,7400
    ctx.r3 = ctx.r30;                                                     // mr r3,r30
    Call(ctx, base, &sub_8209DE48, sites::kModelLoadRequest);             // bl Archive::ResourceById
    guest_frames::Close(ctx, base, frames::kLoad, 2);
}
