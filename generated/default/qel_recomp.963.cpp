// Translated functions: the scene's release (the per-frame release pass in
// the created and set-up states, one holder off a shared scene, and at the
// last holder the whole scene, pool A and the course resources freed), the
// scene's destructor, the scene's own engine model for the car view, and the
// car models' list flag.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/scene.h, scene_core::scene_sites).
#include <cstdint>

#include "base/log.h"
#include "game_data/orphan_range.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scene.h"

namespace rec = scene_core::record;
namespace glob = scene_core::global;
namespace fn = scene_core::fn;
namespace calls = scene_core::scene_calls;
namespace sites = scene_core::scene_sites;

using namespace ppc_ops;

namespace {

static_assert(calls::kListDeleteAll == 0x82594188u && calls::kListAt == 0x82593FC0u);
static_assert(calls::kModelRecord == 0x82596B18u && fn::kOperatorDelete == 0x825A9B58u);
static_assert(calls::kCourseDestroy == 0x820F1078u && fn::kPoolARelease == 0x820C3DA0u);

constexpr uint32_t kOneWord = 0x82000A30u;   // f32 one
constexpr uint32_t kZeroWord = 0x82000A34u;  // f32 zero

// Release's frame: 96 bytes, r30 and r31 saved.
constexpr uint32_t kReleaseFrame = 96;
constexpr unsigned kReleaseSaved = 2;
// The destructor's: 112 bytes, r28 .. r31 saved.
constexpr uint32_t kDestructFrame = 112;
constexpr unsigned kDestructSaved = 4;
// RecordEngineModel's: 112 bytes, r28 .. r31 saved.
constexpr uint32_t kEngineFrame = 112;
constexpr unsigned kEngineSaved = 4;
// SetListFlag11616's: 112 bytes, r29 .. r31 saved.
constexpr uint32_t kFlagFrame = 112;
constexpr unsigned kFlagSaved = 3;

// qel-fix helper: the objects still on pool-B kind `kind`'s list (r28) of
// the scene r31, each destroyed (slot 0 with 0: it unlinks itself) and its
// pages given back, as the pool's own release does. The list's count bounds
// the drain (one more than it, stopping at 0 or at the list itself), so a
// lookup that answers the list never loops.
void DrainList(PPCContext& ctx, uint8_t* base, uint32_t kind) {
    const uint32_t list = U32(ctx.r28);
    const uint32_t count = PPC_LOAD_U32(ctx.r28 + scene_core::list::kCount);
    if (count == 0) return;
    base::Log(base::LogLevel::kWarning,
              "scene {:08X}: pool B kind {} still holds {} objects at destruction; each is destroyed and its pages "
              "freed",
              U32(ctx.r31), kind, count);
    for (uint64_t pass = 0; pass <= count; ++pass) {
        ctx.r4 = 0;                                                            // li r4,0
        ctx.r3 = list;                                                         // mr r3,r28
        Call(ctx, base, &sub_82593FC0, sites::kDestructAfterListAt);           // bl List::At
        ctx.r29 = ctx.r3;                                                      // mr r29,r3
        if (U32(ctx.r29) == 0 || U32(ctx.r29) == list) return;
        ctx.r4 = 0;                                                            // li r4,0
        guest_frames::CallSlot(ctx, base, 0, sites::kDestructAfterDestroy);    // slot 0: the destructor
        ctx.r3 = ctx.r29;                                                      // mr r3,r29
        ctx.r5 = scene_core::kMemRelease;                                      // li r5,0; ori r5,r5,32768
        ctx.r4 = 0;                                                            // li r4,0
        Call(ctx, base, &sub_82295330, sites::kDestructAfterPages);            // bl VirtualFree
    }
}

}  // namespace

// sub_820C9110 Scene::~Scene(r3 scene, r4 flags) -> r3 scene: the eight
// pool-B lists destructed from kind 7 down (each remaining object's slot 0
// with 1), the resource area destroyed, then the record freed with the
// title's free when bit 0 of the flags is set.
PPC_FUNC_IMPL(__imp__sub_820C9110) {
    guest_frames::Open(ctx, base, kDestructFrame, kDestructSaved);
    ctx.r31 = ctx.r3;                                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                                          // mr r30,r4
    for (uint32_t k = rec::kPoolBKinds; k-- > 0;) {
        ctx.r28 = U32(ctx.r31 + rec::PoolBList(k));                            // addi r28,r31,4944+12k
        // qel-fix: the list's destructor deletes what is left with flags 1,
        // an operator delete of pages VirtualAlloc gave. The objects are
        // freed as the pool's release frees them instead, with one line; the
        // destructor then finds the list empty.
        DrainList(ctx, base, k);
        ctx.r3 = ctx.r28;                                                      // mr r3,r28
        Call(ctx, base, &sub_82594188, sites::DestructAfterDeleteAll(k));      // bl the list's destructor
    }
    ctx.r3 = U32(ctx.r31 + rec::kResources);                                   // addi r3,r31,64
    Call(ctx, base, &sub_820C5168, sites::kDestructAfterMembers);              // bl ScenePools::Destroy
    ctx.r11 = ctx.r30 & 1;                                                     // clrlwi. r11,r30,31
    if (U32(ctx.r11) != 0) {                                                   // beq past the free
        ctx.r3 = ctx.r31;                                                      // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDestructAfterFree);             // bl free
    }
    ctx.r3 = ctx.r31;                                                          // mr r3,r31
    guest_frames::Close(ctx, base, kDestructFrame, kDestructSaved);
}

// sub_820C9608 Scene::Release(): with a scene in state 4, one holder off, or
// at none the scene freed (pool B, the staging word without p9, the
// resources, the destructor, the pages, the global); in any other state the
// release pass (the claimed car models' step, 3 into the countdown). Then
// pool A's release, and with the scene gone the course resources destroyed.
PPC_FUNC_IMPL(__imp__sub_820C9608) {
    guest_frames::Open(ctx, base, kReleaseFrame, kReleaseSaved);
    ctx.r31 = Lis(glob::kScene);                                               // lis r31,-32148
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + Low(glob::kScene));                       // lwz r30,11844(r31)
    if (U32(ctx.r30) != 0) {                                                   // cmplwi r30,0; beq pool A
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + rec::kState);                         // lwz r11,0(r30)
        if (U32(ctx.r11) == rec::kShared) {                                    // cmplwi r11,4; bne the pass
            ctx.r11 = PPC_LOAD_U32(ctx.r30 + rec::kHolders);                   // lwz r11,48(r30)
            if (U32(ctx.r11) != 0) {                                           // cmplwi r11,0; beq the free
                ctx.r11 = U32(ctx.r11 - 1);                                    // addi r11,r11,-1
                PPC_STORE_U32(ctx.r30 + rec::kHolders, U32(ctx.r11));          // stw r11,48(r30)
            } else {
                ctx.r3 = ctx.r30;                                              // mr r3,r30
                Call(ctx, base, &sub_820C59B0, sites::kReleaseAfterFreeB);     // bl ScenePools::FreeB
                ctx.r11 = PPC_LOAD_U32(ctx.r30 + rec::kStagingParam);          // lwz r11,40(r30)
                if (U32(ctx.r11) == 0) {                                       // cmplwi r11,0; bne
                    PPC_STORE_U32(ctx.r30 + rec::kStaging, U32(ctx.r11));      // stw r11,5056(r30)
                }
                ctx.r3 = U32(ctx.r30 + rec::kResources);                       // addi r3,r30,64
                Call(ctx, base, &sub_820C4C80, sites::kReleaseAfterResources);  // bl ScenePools::ReleaseResources
                // qel-fix: the title frees the record with the scene's reads
                // still queued or in flight, so a later completion ran into
                // freed pages. The blocks' own releases have withdrawn or
                // orphaned their reads; whatever still names the record (its
                // context or its destination) is withdrawn or orphaned here.
                game_data::orphan_reads::OrphanRange(ctx, base, U32(ctx.r30), rec::kSize,
                                                     sites::kReleaseAfterOrphans);
                ctx.r4 = 0;                                                    // li r4,0
                ctx.r3 = ctx.r30;                                              // mr r3,r30
                Call(ctx, base, &sub_820C9110, sites::kReleaseAfterDestruct);  // bl Scene::~Scene
                ctx.r5 = scene_core::kMemRelease;                              // li r5,0; ori r5,r5,32768
                ctx.r4 = 0;                                                    // li r4,0
                ctx.r3 = ctx.r30;                                              // mr r3,r30
                Call(ctx, base, &sub_82295330, sites::kReleaseAfterFree);      // bl VirtualFree
                ctx.r11 = 0;                                                   // li r11,0
                PPC_STORE_U32(ctx.r31 + Low(glob::kScene), U32(ctx.r11));      // stw r11,11844(r31)
            }
        } else {
            ctx.r3 = ctx.r30;                                                  // mr r3,r30
            Call(ctx, base, &sub_820C5A60, sites::kReleaseAfterCarModels);     // bl ScenePools::ReleaseCarModels
            ctx.r11 = Lis(glob::kCountdown);                                   // lis r11,-32160
            ctx.r10 = glob::kCountdownValue;                                   // li r10,3
            PPC_STORE_U32(ctx.r11 + Low(glob::kCountdown), U32(ctx.r10));      // stw r10,6236(r11)
        }
    }
    Call(ctx, base, &sub_820C3DA0, sites::kReleaseAfterPoolA);                 // bl ScenePoolsA::Release
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + Low(glob::kScene));                       // lwz r11,11844(r31)
    if (U32(ctx.r11) == 0) {                                                   // cmplwi r11,0; bne the end
        Call(ctx, base, &sub_820F0E50, sites::kReleaseAfterCourseGet);         // bl CourseResources::Get
        if (U32(ctx.r3) != 0) {                                                // cmplwi r3,0; beq the end
            Call(ctx, base, &sub_820F1078, sites::kReleaseAfterCourseDestroy);  // bl CourseResources::Destroy
        }
    }
    guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
}

// sub_820C8480 ModelDraw::RecordEngineModel(r3 scene, r4 matrix, r5 enable):
// with r5 non-zero and the scene's mode word 0, the matrix's last row (zero,
// zero, zero, one), then each part of the scene's engine model recorded
// against the first camera pass's view and the matrix.
PPC_FUNC_IMPL(__imp__sub_820C8480) {
    if (U32(ctx.r5) == 0) return;                                              // cmplwi r5,0; beqlr
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + rec::kMode);                               // lwz r11,4(r3)
    if (U32(ctx.r11) != 0) return;                                             // cmplwi r11,0; bnelr
    guest_frames::Open(ctx, base, kEngineFrame, kEngineSaved);
    ctx.r31 = ctx.r3;                                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                                          // mr r30,r4
    ctx.r11 = Lis(kZeroWord);                                                  // lis r11,-32256
    ctx.f0 = Lfs(base, ctx.r11 + Low(kZeroWord));                              // lfs f0,2612(r11)
    ctx.f13 = Lfs(base, ctx.r11 + Low(kOneWord));                              // lfs f13,2608(r11)
    Stfs(base, ctx.r30 + 48, ctx.f0);                                          // stfs f0,48(r30)
    Stfs(base, ctx.r30 + 52, ctx.f0);                                          // stfs f0,52(r30)
    Stfs(base, ctx.r30 + 56, ctx.f0);                                          // stfs f0,56(r30)
    Stfs(base, ctx.r30 + 60, ctx.f13);                                         // stfs f13,60(r30)
    ctx.r29 = 0;                                                               // li r29,0
    ctx.r28 = Lis(calls::kEngineCamera);                                       // lis r28,-32148
    ctx.r28 = U32(ctx.r28 + Low(calls::kEngineCamera));                        // addi r28,r28,-21360
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + calls::kEngineModelParts);            // lwz r11,4572(r31)
        if (static_cast<int32_t>(U32(ctx.r29)) >= static_cast<int32_t>(U32(ctx.r11))) break;  // cmpw r29,r11; bge
        ctx.r9 = 0;                                                            // li r9,0
        ctx.r8 = 0;                                                            // li r8,0
        ctx.r7 = 0;                                                            // li r7,0
        ctx.r6 = ctx.r29;                                                      // mr r6,r29
        ctx.r5 = ctx.r30;                                                      // mr r5,r30
        ctx.r4 = ctx.r28;                                                      // mr r4,r28
        ctx.r3 = U32(ctx.r31 + calls::kEngineModel);                           // addi r3,r31,4160
        Call(ctx, base, &sub_82596B18, sites::kEngineModelAfterRecord);        // bl Model::Record
        ctx.r29 = U32(ctx.r29 + 1);                                            // addi r29,r29,1
    }
    guest_frames::Close(ctx, base, kEngineFrame, kEngineSaved);
}

// sub_820C8950 CarModel::SetListFlag11616(r3 scene, r4 word): for each car
// model of the kind-7 list (count read again each time) whose kind-3 record
// is in use (+5072), the word into that record's +11616.
PPC_FUNC_IMPL(__imp__sub_820C8950) {
    guest_frames::Open(ctx, base, kFlagFrame, kFlagSaved);
    ctx.r31 = ctx.r3;                                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                                          // mr r30,r4
    ctx.r29 = 0;                                                               // li r29,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::PoolBList(rec::kCarModelKind) + scene_core::list::kCount);  // lwz r11,5036(r31)
        if (static_cast<int32_t>(U32(ctx.r29)) >= static_cast<int32_t>(U32(ctx.r11))) break;  // cmpw r29,r11; bge
        ctx.r4 = ctx.r29;                                                      // mr r4,r29
        ctx.r3 = U32(ctx.r31 + rec::PoolBList(rec::kCarModelKind));            // addi r3,r31,5028
        Call(ctx, base, &sub_82593FC0, sites::kListFlagAfterAt);               // bl List::At
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + calls::kKind3InUse);                   // lwz r11,5072(r3)
        if (U32(ctx.r11) != 0) {                                               // cmplwi r11,0; beq
            ctx.r10 = PPC_LOAD_U32(ctx.r3 + calls::kKind3Record);              // lwz r10,5068(r3)
            PPC_STORE_U32(ctx.r10 + calls::kListFlag, U32(ctx.r30));           // stw r30,11616(r10)
        }
        ctx.r29 = U32(ctx.r29 + 1);                                            // addi r29,r29,1
    }
    guest_frames::Close(ctx, base, kFlagFrame, kFlagSaved);
}
