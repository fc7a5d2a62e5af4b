// Translated functions: the scenery's load start and load state. StartLoad
// requests the course area model and the kind-0 object and, in the resident
// mode, puts the whole catalogue of both lists into the lists; IsLoaded
// binds the lists step by step while loading is under way and reports
// whether the object requested last has arrived.
//
// IsLoaded trusts the last request: the archive completes its requests in
// queue order, so the object queued last arrives last.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "title_word_loads.h"

namespace rec = course_scenery::record;
namespace lst = course_scenery::list;
namespace cat = course_scenery::catalogue;
namespace kinds = course_scenery::kinds;
namespace po = course_scenery::pool_object;
namespace state = course_scenery::load_state;
namespace frames = course_scenery::load_frames;
namespace sites = course_scenery::load_sites;

using namespace ppc_ops;

namespace {

constexpr unsigned kStartSaved = 4;     // r28 .. r31
constexpr unsigned kIsLoadedSaved = 2;  // r30, r31

// Acquire, Load and Object for one pool kind, the object's index kept in
// r30 and the object in r28. Returns false (r30 = -1) when the pool had no
// free object.
bool StartObject(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t acquire, uint32_t load,
                 uint32_t object) {
    ctx.r5 = 0;                                                 // li r5,0: no key
    ctx.r4 = kind;                                              // li r4,kind
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820FBF08, acquire);                    // bl ObjectPools::Acquire
    ctx.r30 = ctx.r3;                                           // mr r30,r3
    // qel-fix: the acquisition was not checked; a second start without new
    // pools got -1 and loaded object -1, far past the pool. Nothing is
    // loaded for -1, and the record's words stay as they were.
    if (U32(ctx.r30) == state::kNoObject) return false;
    ctx.r5 = ctx.r30;                                           // mr r5,r30
    ctx.r4 = kind;                                              // li r4,kind
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820FBFD0, load);                       // bl ObjectPools::Load
    ctx.r5 = ctx.r30;                                           // mr r5,r30
    ctx.r4 = kind;                                              // li r4,kind
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820FC0E8, object);                     // bl ObjectPools::Object
    ctx.r28 = ctx.r3;                                           // mr r28,r3
    return true;
}

// Every catalogue entry of the list at r31 + list_at into the list, in
// catalogue order, with flags 0 and the title's start distance.
void AddCatalogue(PPCContext& ctx, uint8_t* base, uint32_t list_at, uint32_t site) {
    ctx.r29 = 0;                                                         // li r29,0: i
    while (S32(ctx.r29) < S32(PPC_LOAD_U32(ctx.r31 + list_at + lst::kCapacity))) {  // lwz; cmpw; bge
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + list_at + lst::kCatalogue);     // lwz r11,catalogue(r31)
        ctx.r10 = U32(Mulli(ctx.r29, cat::kSize));                       // mulli r10,r29,12
        ctx.r5 = U32(ctx.r11 + ctx.r10);                                 // add r5,r11,r10: the entry
        ctx.r6 = PPC_LOAD_U16(ctx.r5 + cat::kHigh);                      // lhz r6,0(r5)
        ctx.r7 = PPC_LOAD_U16(ctx.r5 + cat::kLow);                       // lhz r7,2(r5)
        ctx.f1 = title_word_loads::LoadK(ctx, base, state::kStartDistanceWord);  // lfs f1,2612(r11)
        ctx.r8 = 0;                                                      // li r8,0
        ctx.r4 = U32(ctx.r31 + list_at);                                 // addi r4,r31,list
        ctx.r3 = ctx.r31;                                                // mr r3,r31
        Call(ctx, base, &sub_820F1888, site);                            // bl SceneryList::Add
        ctx.r29 = U32(ctx.r29 + 1);                                      // addi r29,r29,1
    }
}

}  // namespace

// sub_820F1E00 Scenery::StartLoad(r3 scenery).
PPC_FUNC_IMPL(__imp__sub_820F1E00) {
    guest_frames::Open(ctx, base, frames::kStartLoad, kStartSaved);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    if (StartObject(ctx, base, kinds::kCourseAreaModel, sites::kStartAcquireModel, sites::kStartLoadModel,
                    sites::kStartObjectModel)) {
        ctx.r11 = kinds::kCourseAreaModel;                               // li r11,2
        PPC_STORE_U32(ctx.r31 + rec::kLastIndex, U32(ctx.r30));          // stw r30,176(r31)
        PPC_STORE_U32(ctx.r31 + rec::kAreaModel, U32(ctx.r28));          // stw r28,112(r31)
        PPC_STORE_U32(ctx.r31 + rec::kLastKind, U32(ctx.r11));           // stw r11,172(r31)
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kMode);                        // lwz r11,8(r31)
    if (U32(ctx.r11) == 0) {                                             // cmplwi r11,0; bne the kind-0 object
        ctx.r11 = 0;                                                     // li r11,0
        PPC_STORE_U32(ctx.r31 + rec::kAreaList + lst::kBound, U32(ctx.r11));    // stw r11,120(r31)
        PPC_STORE_U32(ctx.r31 + rec::kAreaList + lst::kCount, U32(ctx.r11));    // stw r11,124(r31)
        PPC_STORE_U32(ctx.r31 + rec::kObjectList + lst::kBound, U32(ctx.r11));  // stw r11,148(r31)
        PPC_STORE_U32(ctx.r31 + rec::kObjectList + lst::kCount, U32(ctx.r11));  // stw r11,152(r31)
        AddCatalogue(ctx, base, rec::kAreaList, sites::kStartAddArea);
        AddCatalogue(ctx, base, rec::kObjectList, sites::kStartAddObject);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kHasKind0);                    // lwz r11,44(r31)
    if (U32(ctx.r11) != 0) {                                             // cmplwi r11,0; beq the flag
        if (StartObject(ctx, base, kinds::kBufferObject, sites::kStartAcquireKind0, sites::kStartLoadKind0,
                        sites::kStartObjectKind0)) {
            ctx.r11 = kinds::kBufferObject;                              // li r11,0
            PPC_STORE_U32(ctx.r31 + rec::kLastKind, U32(ctx.r11));       // stw r11,172(r31)
            PPC_STORE_U32(ctx.r31 + rec::kLastIndex, U32(ctx.r30));      // stw r30,176(r31)
            PPC_STORE_U32(ctx.r31 + rec::kKind0Object, U32(ctx.r28));    // stw r28,108(r31)
        }
    }
    ctx.r11 = 1;                                                         // li r11,1
    PPC_STORE_U32(ctx.r31 + rec::kLoading, U32(ctx.r11));                // stw r11,192(r31)
    guest_frames::Close(ctx, base, frames::kStartLoad, kStartSaved);
}

// sub_820F1F68 Scenery::IsLoaded(r3 scenery) -> r3 1 when loading is
// complete, else 0.
PPC_FUNC_IMPL(__imp__sub_820F1F68) {
    guest_frames::Open(ctx, base, frames::kIsLoaded, kIsLoadedSaved);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    const auto done = [&](uint64_t answer) {
        ctx.r3 = answer;                                                 // li r3,answer
        guest_frames::Close(ctx, base, frames::kIsLoaded, kIsLoadedSaved);
    };
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kLoading);                     // lwz r11,192(r31)
    if (U32(ctx.r11) != 0) {                                             // cmplwi r11,0; beq the object
        ctx.r4 = U32(ctx.r31 + rec::kAreaList);                          // addi r4,r31,116
        ctx.r3 = ctx.r31;                                                // mr r3,r31
        Call(ctx, base, &sub_820F1598, sites::kIsLoadedBindAreas);       // bl SceneryList::BindResident
        if (U32(ctx.r3) == 0) return done(0);                            // cmplwi r3,0; beq not loaded
        ctx.r4 = U32(ctx.r31 + rec::kObjectList);                        // addi r4,r31,144
        ctx.r3 = ctx.r31;                                                // mr r3,r31
        Call(ctx, base, &sub_820F1598, sites::kIsLoadedBindObjects);     // bl SceneryList::BindResident
        if (U32(ctx.r3) == 0) return done(0);                            // cmplwi r3,0; beq not loaded
    }
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + rec::kLastKind);                     // lwz r4,172(r31)
    if (S32(ctx.r4) < 0) return done(0);                                 // cmpwi r4,0; blt not loaded
    ctx.r5 = PPC_LOAD_U32(ctx.r31 + rec::kLastIndex);                    // lwz r5,176(r31)
    if (S32(ctx.r5) < 0) return done(0);                                 // cmpwi r5,0; blt not loaded
    ctx.r3 = ctx.r31;                                                    // mr r3,r31
    Call(ctx, base, &sub_820FC0E8, sites::kIsLoadedObject);              // bl ObjectPools::Object
    ctx.r30 = ctx.r3;                                                    // mr r30,r3
    if (U32(ctx.r30) == 0) return done(0);                               // cmplwi r30,0; beq not loaded
    Call(ctx, base, &sub_820FB8E0, sites::kIsLoadedInUse);               // bl PoolObject::InUse
    if (U32(ctx.r3) != 0) {                                              // cmplwi r3,0; beq loaded
        ctx.r3 = ctx.r30;                                                // mr r3,r30
        Call(ctx, base, &sub_820FB8F0, sites::kIsLoadedLoaded);          // bl PoolObject::IsLoaded
        if (U32(ctx.r3) == 0) return done(0);                            // cmplwi r3,0; beq not loaded
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kLoading);                     // lwz r11,192(r31)
    if (U32(ctx.r11) != 0) {                                             // cmplwi r11,0; beq the answer
        ctx.r11 = 0;                                                     // li r11,0
        PPC_STORE_U32(ctx.r31 + rec::kLoading, U32(ctx.r11));            // stw r11,192(r31)
    }
    done(1);
}
