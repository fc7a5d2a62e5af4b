// Translated functions: the pool-A kind-2 object, the car's skeletal model
// of the 55-id family. Its construction (the member record, then the reset
// the constructor does itself), deleting destructor and destructor; the
// set-up, which requests the skeleton into pages of its own, package 0 into
// the scene's staging buffer and the six chosen part models; the one
// completion of all those requests; and the release, which leaves the part
// models loaded (the next Model::Load unloads them first).
//
// The completion runs on the archive's streaming thread: it builds what its
// block names and publishes the block's state last (release order), so a
// state seen as loaded brings the model, the package and, for the skeleton,
// the named node's matrix and point with it; the title sets the skeleton's
// state before its node search.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kind2_sites).
#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "debug/draw_steps.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "matrix_product_steps.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/model_config.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "records/skeleton.h"
#include "title_word_loads.h"

namespace k2 = pool_a::kind2;
namespace fn = pool_a::kind2_fn;
namespace sites = pool_a::kind2_sites;
namespace head = pool_a::head;
namespace rb = scene_core::resource_block;
namespace body_fn = pool_a::body::fn;

using namespace ppc_ops;
using pool_a_kind_steps::InitBlock;
using pool_a_kind_steps::ReleaseBlock;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 3;  // r31 the object, r30 a block, r29 a model
// The completion's frame: R and the identity it turns, then the saved
// registers.
constexpr uint32_t kR = 96;
constexpr uint32_t kIdentity = 160;
constexpr uint32_t kLoadedFrame = 272;
constexpr unsigned kLoadedSaved = 5;  // r31 object, r30 handle, r29 data, r28 node, r27 node count
static_assert(kIdentity + 64 + 8 + 8 * kLoadedSaved <= kLoadedFrame && kLoadedFrame % 16 == 0);
static_assert(kR % 16 == 0 && kIdentity % 16 == 0);

static_assert(body_fn::kInitBlock == scene_core::fn::kInitBlock && body_fn::kReleaseBlock == scene_core::fn::kReleaseBlock);
static_assert(body_fn::kLoadBlock == 0x820D07C8u && scene_core::fn::kLoadBlockShared == 0x820D0860u);
static_assert(body_fn::kResourceSize == 0x820A0678u && body_fn::kResourceById == 0x8209DE48u);
static_assert(body_fn::kFreeNodeValues == 0x825997A0u && body_fn::kPackageRelease == 0x825970A8u);
static_assert(body_fn::kPackageLoad == 0x82596F68u && body_fn::kNodeCount == 0x82599880u);
static_assert(body_fn::kRotateY == 0x820A67F8u && body_fn::kVec4Transform == 0x820AB560u);
static_assert(model_config::fn::kInitRecord24 == 0x820D34B8u && pool_a::fn::kMemcpy == 0x825A7410u);
static_assert(Built(k2::kClassTable) == k2::kClassTable && Built(head::kBaseClassTable) == head::kBaseClassTable);
static_assert(Built(fn::kOnLoaded) == fn::kOnLoaded);

// The point at +3488 = (c0, c0, c0, c1).
void StoreRestPoint(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, k2::kZero);                 // lfs f0,c0
    ctx.f13 = LoadK(ctx, base, k2::kOne);                 // lfs f13,c1
    Stfs(base, ctx.r31 + k2::kNodePoint + 0, ctx.f0);     // stfs f0,3488(r31)
    Stfs(base, ctx.r31 + k2::kNodePoint + 4, ctx.f0);     // stfs f0,3492(r31)
    Stfs(base, ctx.r31 + k2::kNodePoint + 8, ctx.f0);     // stfs f0,3496(r31)
    Stfs(base, ctx.r31 + k2::kNodePoint + 12, ctx.f13);   // stfs f13,3500(r31)
}

// Package j's holder released and its vector emptied (slot 2).
void EmptyPackage(PPCContext& ctx, uint8_t* base, uint32_t j, uint32_t after_release, uint32_t after_empty) {
    ctx.r3 = U32(ctx.r31 + k2::Package(j));                                 // addi r3,r31,448+24j
    Call(ctx, base, &sub_825970A8, after_release);                          // bl ResourcePackage::Release
    ctx.r3 = U32(ctx.r31 + k2::Vector(j));                                  // addi r3,r31,496+20j
    guest_frames::CallSlot(ctx, base, body_fn::kVectorEmptySlot, after_empty);  // slot 2: empty
}

// The block at r31 + offset is left with nothing to load (state 1), with one
// line naming the object, the resource and why.
void LeaveUnread(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t id, std::string_view why) {
    base::Log(base::LogLevel::kWarning, "pool-A object {:08X} (kind 2): resource {}: {}; it is not read", U32(ctx.r31),
              id, why);
    guest_publish::PublishWord(base, U32(ctx.r31 + offset + rb::kState), rb::kNoBlock);
}

// The set-up's step 3: package 0 (id in r30) into the scene's staging
// buffer, completing through PoolA2::OnLoaded.
void RequestPackage(PPCContext& ctx, uint8_t* base) {
    const uint32_t block = k2::PackageBlock(0);
    PPC_STORE_U32(ctx.r31 + block + rb::kId, U32(ctx.r30));            // stw r30,400(r31)
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    Call(ctx, base, &sub_820A0678, sites::kSetUpPackageSize);           // bl Archive::ResourceSize
    PPC_STORE_U32(ctx.r31 + block + rb::kBytes, U32(ctx.r3));           // stw r3,408(r31)
    ctx.r11 = LoadWord(ctx, base, scene_core::global::kScene);          // lis r11; lwz r11,11844(r11)
    ctx.r4 = PPC_LOAD_U32(ctx.r11 + scene_core::record::kStaging);      // lwz r4,5056(r11)
    // qel-fix: the title read package 0 into the staging buffer whatever
    // its size, so a package larger than the buffer (scene +5060) was
    // written past it. As the staging-buffer loads do, a size of 0 or one
    // not below the capacity starts no read and leaves the block with
    // nothing to load (state 1), with one line; so does a scene without a
    // buffer.
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + scene_core::record::kStagingSize);  // the capacity
    if (U32(ctx.r3) == 0 || U32(ctx.r3) >= U32(ctx.r10) || U32(ctx.r4) == 0) {
        LeaveUnread(ctx, base, block, U32(ctx.r30),
                    U32(ctx.r3) == 0   ? "its size is 0"
                    : U32(ctx.r4) == 0 ? "the scene has no staging buffer"
                                       : "it does not fit the staging buffer");
        return;
    }
    ctx.r8 = 0;                                                         // li r8,0
    ctx.r7 = 0;                                                         // li r7,0
    ctx.r6 = ctx.r31;                                                   // mr r6,r31
    ctx.r5 = Lis(fn::kOnLoaded);                                        // lis r5,-32243
    ctx.r5 = Join(ctx.r5, Low(fn::kOnLoaded));                          // addi r5,r5,25896
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    Call(ctx, base, &sub_8209DE48, sites::kSetUpPackageRead);           // bl Archive::ResourceById
    PPC_STORE_U32(ctx.r31 + block + rb::kRequest, U32(ctx.r3));         // stw r3,404(r31)
    // qel-fix: a full request queue answers -1, which the title kept as a
    // read in flight: the block stayed in state 2 and the object never
    // finished. The block has nothing to load.
    if (U32(ctx.r3) == rb::kNoRequest) {
        LeaveUnread(ctx, base, block, U32(ctx.r30), "the archive refused the read (its queue is full)");
        return;
    }
    ctx.r11 = rb::kReading;                                             // li r11,2
    guest_publish::PublishWord(base, U32(ctx.r31 + block + rb::kState), U32(ctx.r11));  // stw r11,420(r31)
}

// The completion of part k (block r30): the model built from the block's
// buffer, the buffer given back, state 3 last.
void BuildPart(PPCContext& ctx, uint8_t* base, uint32_t k) {
    ctx.r5 = 0;                                                         // li r5,0
    ctx.r4 = guest::LoadSharedWord(base, U32(ctx.r30 + rb::kBuffer));   // lwz r4,16(r30)
    ctx.r3 = U32(ctx.r31 + k2::Model(k));                               // addi r3,r31,688+464k
    Call(ctx, base, &sub_82596920, sites::kLoadedModel);                // bl Model::Load
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    Call(ctx, base, &sub_820D0758, sites::kLoadedRelease);              // bl ModelDraw::ReleaseBlock
    ctx.r11 = rb::kUsed;                                                // li r11,3
    guest_publish::PublishWord(base, U32(ctx.r30 + rb::kState), U32(ctx.r11));  // stw r11,20(r30)
}

// The completion of package j: the holder loaded from the data, its
// textures into vector j (slot 4 with index 0), state 3 last. The block's
// buffer is not given back: package 0 reads from the staging buffer.
void BuildPackage(PPCContext& ctx, uint8_t* base, uint32_t j) {
    ctx.r4 = ctx.r29;                                                   // mr r4,r29
    ctx.r3 = U32(ctx.r31 + k2::Package(j));                             // addi r3,r31,448+24j
    Call(ctx, base, &sub_82596F68, sites::kLoadedPackage);              // bl ResourcePackage::Load
    ctx.r5 = U32(ctx.r31 + k2::Package(j));                             // addi r5,r31,448+24j
    ctx.r4 = 0;                                                         // li r4,0
    ctx.r3 = U32(ctx.r31 + k2::Vector(j));                              // addi r3,r31,496+20j
    guest_frames::CallSlot(ctx, base, body_fn::kVectorBindSlot, sites::kLoadedBind);  // slot 4: bind
    ctx.r11 = rb::kUsed;                                                // li r11,3
    guest_publish::PublishWord(base, U32(ctx.r31 + k2::PackageBlock(j) + rb::kState), U32(ctx.r11));  // stw r11,420+24j(r31)
}

// Whether the zero-terminated strings at a and b are equal byte for byte,
// the terminating zero included.
bool SameName(uint8_t* base, uint32_t a, uint32_t b) {
    for (uint32_t i = 0;; ++i) {
        const uint8_t x = PPC_LOAD_U8(U32(a + i)), y = PPC_LOAD_U8(U32(b + i));
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// The skeleton's completion: posed from its block's buffer; every node
// whose name is the title's at 0x82004FDC sets +3472 to its matrix (the
// last match wins); with a matrix, the point +3488 is its translation times
// the scale, w = c1, turned by R (the identity rotated about y by the
// title's angle) as the draw step of Vec4::Transform. State 3 last.
void BuildSkeleton(PPCContext& ctx, uint8_t* base) {
    const uint32_t skel = U32(ctx.r31 + k2::kSkeleton);
    ctx.r5 = 0;                                                         // li r5,0
    ctx.r4 = guest::LoadSharedWord(base, U32(ctx.r31 + k2::kSkeletonBlock + rb::kBuffer));  // lwz r4,192(r31)
    ctx.r3 = skel;                                                      // addi r3,r31,208
    Call(ctx, base, &sub_82599A20, sites::kLoadedAllocMatrices);        // bl Skeleton::AllocNodeMatrices
    ctx.r3 = skel;                                                      // addi r3,r31,208
    Call(ctx, base, &sub_82599AF0, sites::kLoadedBuildMatrices);        // bl Skeleton::BuildNodeMatrices
    ctx.r3 = skel;                                                      // addi r3,r31,208
    Call(ctx, base, &sub_82599C58, sites::kLoadedPose);                 // bl Skeleton::PoseBones
    ctx.r3 = skel;                                                      // addi r3,r31,208
    Call(ctx, base, &sub_825998A0, sites::kLoadedUpdate);               // bl Skeleton::UpdateMatrices

    ctx.r3 = skel;                                                      // addi r3,r31,208
    Call(ctx, base, &sub_82599880, sites::kLoadedNodeCount);            // bl Skeleton::NodeCount
    ctx.r27 = ctx.r3;                                                   // mr r27,r3
    for (ctx.r28 = 0; S32(ctx.r28) < S32(ctx.r27); ctx.r28 = U32(ctx.r28 + 1)) {  // cmpw r28,r27; blt
        ctx.r11 = PPC_LOAD_U32(skel + skeleton::kNodes);                // lwz r11,292(r31)
        ctx.r11 = U32(ctx.r11 + skeleton::kNodeSize * U32(ctx.r28));    // mulli r10,r28,160; add r11,r11,r10
        if (!SameName(base, U32(ctx.r11), k2::kNodeName)) continue;     // the name loop; bne next
        ctx.r11 = PPC_LOAD_U32(skel + skeleton::kMatrices);             // lwz r11,356(r31)
        ctx.r11 = U32(ctx.r11 + k2::kMatrixSize * U32(ctx.r28));        // rlwinm r10,r28,6,0,25; add
        PPC_STORE_U32(ctx.r31 + k2::kNodeMatrix, U32(ctx.r11));         // stw r11,3472(r31)
    }

    ctx.r11 = PPC_LOAD_U32(ctx.r31 + k2::kNodeMatrix);                  // lwz r11,3472(r31)
    if (U32(ctx.r11) != 0) {                                            // cmplwi r11,0; beq
        const uint32_t matrix = U32(ctx.r11);
        const uint32_t r = U32(ctx.r1 + kR), identity = U32(ctx.r1 + kIdentity);
        matrix_product_steps::StoreIdentity(base, identity, ctx.r10, ctx.r9);
        EnterScalar(ctx);
        matrix_product_steps::SetRowsW(ctx, base, r);
        ctx.r5 = Lis(pool_a::title::kNodeAngle);                        // lis r5,-32256
        ctx.r5 = Join(ctx.r5, Low(pool_a::title::kNodeAngle));          // addi r5,r5,10832
        ctx.r4 = identity;                                              // addi r4,r1,160
        ctx.r3 = r;                                                     // addi r3,r1,96
        Call(ctx, base, &sub_820A67F8, sites::kLoadedTurn);             // bl Matrix::RotateY
        EnterScalar(ctx);
        const uint32_t point = U32(ctx.r31 + k2::kNodePoint);
        ctx.f0 = LoadK(ctx, base, pool_a::title::kNodeScale);           // lfs f0,scale
        ctx.f13 = LoadK(ctx, base, k2::kOne);                           // lfs f13,c1
        for (uint32_t c = 0; c < 12; c += 4) {
            ctx.f12 = Lfs(base, matrix + 48 + c);                       // lfs f12,48+c(r11)
            Stfs(base, point + c, Fmuls(ctx.f12, ctx.f0));              // fmuls f12,f12,f0; stfs f12,3488+c(r31)
        }
        Stfs(base, point + 12, ctx.f13);                                // stfs f13,3500(r31)
        ctx.r5 = point;                                                 // addi r5,r31,3488
        ctx.r4 = r;                                                     // addi r4,r1,96
        ctx.r3 = point;                                                 // addi r3,r31,3488
        debug::RunDrawStep(base, body_fn::kVec4Transform,
                           [&] { Call(ctx, base, &sub_820AB560, sites::kLoadedTransform); });  // Vec4::Transform
    }
    ctx.r11 = rb::kUsed;                                                // li r11,3
    guest_publish::PublishWord(base, U32(ctx.r31 + k2::kSkeletonBlock + rb::kState), U32(ctx.r11));  // stw r11,196(r31)
}

}  // namespace

// sub_820D6010 PoolA2::ConstructMembers(r3 object + 176) -> r3 the record:
// the skeleton, the two package holders, the two vectors of capacity 64
// and the six game models.
PPC_FUNC_IMPL(__imp__sub_820D6010) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r3 = U32(ctx.r31 + k2::M(k2::kSkeleton));                       // addi r3,r31,32
    Call(ctx, base, &sub_82599758, sites::kMembersSkeleton);            // bl Skeleton::Skeleton
    ctx.r3 = U32(ctx.r31 + k2::M(k2::Package(0)));                      // addi r3,r31,272
    Call(ctx, base, &sub_82596E68, sites::kMembersPackage0);            // bl ResourcePackage::ResourcePackage
    ctx.r3 = U32(ctx.r31 + k2::M(k2::Package(1)));                      // addi r3,r31,296
    Call(ctx, base, &sub_82596E68, sites::kMembersPackage1);            // bl ResourcePackage::ResourcePackage
    ctx.r4 = k2::kVectorDefaultCapacity;                                // li r4,-1 (64 entries)
    ctx.r3 = U32(ctx.r31 + k2::M(k2::Vector(0)));                       // addi r3,r31,320
    Call(ctx, base, &sub_82594850, sites::kMembersVector0);             // bl PtrVector::PtrVector
    ctx.r4 = k2::kVectorDefaultCapacity;                                // li r4,-1 (64 entries)
    ctx.r3 = U32(ctx.r31 + k2::M(k2::Vector(1)));                       // addi r3,r31,340
    Call(ctx, base, &sub_82594850, sites::kMembersVector1);             // bl PtrVector::PtrVector
    ctx.r29 = U32(ctx.r31 + k2::M(k2::Model(0)));                       // addi r29,r31,512
    for (uint32_t k = 0; k < k2::kPartCount; ++k) {
        ctx.r3 = ctx.r29;                                               // mr r3,r29
        Call(ctx, base, &sub_820CE928, sites::kMembersModel);           // bl GameModel::GameModel
        ctx.r29 = U32(ctx.r29 + scene_core::game_model::kSize);         // addi r29,r29,464
    }
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D6090 PoolA2::DestroyMembers(r3 object + 176): the six models from
// the last, the two vectors, the two holders, then the skeleton.
PPC_FUNC_IMPL(__imp__sub_820D6090) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r29 = U32(ctx.r31 + k2::M(k2::Model(k2::kPartCount - 1)));      // addi r29,r31,2832
    for (uint32_t k = k2::kPartCount; k-- > 0;) {
        ctx.r3 = ctx.r29;                                               // mr r3,r29
        Call(ctx, base, &sub_820CE990, sites::kDestroyModel);           // bl GameModel::~GameModel
        ctx.r29 = U32(ctx.r29 - scene_core::game_model::kSize);         // addi r29,r29,-464
    }
    ctx.r3 = U32(ctx.r31 + k2::M(k2::Vector(1)));                       // addi r3,r31,340
    Call(ctx, base, &sub_825943E0, sites::kDestroyVector1);             // bl PtrVector::~PtrVector
    ctx.r3 = U32(ctx.r31 + k2::M(k2::Vector(0)));                       // addi r3,r31,320
    Call(ctx, base, &sub_825943E0, sites::kDestroyVector0);             // bl PtrVector::~PtrVector
    ctx.r3 = U32(ctx.r31 + k2::M(k2::Package(1)));                      // addi r3,r31,296
    Call(ctx, base, &sub_82597148, sites::kDestroyPackage1);            // bl ResourcePackage::~ResourcePackage
    ctx.r3 = U32(ctx.r31 + k2::M(k2::Package(0)));                      // addi r3,r31,272
    Call(ctx, base, &sub_82597148, sites::kDestroyPackage0);            // bl ResourcePackage::~ResourcePackage
    ctx.r3 = U32(ctx.r31 + k2::M(k2::kSkeleton));                       // addi r3,r31,32
    Call(ctx, base, &sub_825999C8, sites::kDestroySkeleton);            // bl Skeleton::~Skeleton
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D6238 PoolA2::Release(r3 object): the skeleton's block released
// (an outstanding read withdrawn or orphaned) and initialised, its node
// values freed; both package blocks released and initialised, the holders
// released and the vectors emptied; no pool record, no kind-0 object, the
// parameters' defaults, no named node and the rest point; every part block
// released and initialised. The part models stay loaded.
PPC_FUNC_IMPL(__imp__sub_820D6238) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ReleaseBlock(ctx, base, k2::kSkeletonBlock, sites::kReleaseSkeletonBlock);
    InitBlock(ctx, base, k2::kSkeletonBlock, sites::kReleaseSkeletonInit);
    ctx.r3 = U32(ctx.r31 + k2::kSkeleton);                              // addi r3,r31,208
    Call(ctx, base, &sub_825997A0, sites::kReleaseFreeNodes);           // bl Skeleton::FreeNodeValues
    for (uint32_t j = 0; j < k2::kPackageCount; ++j) {
        ReleaseBlock(ctx, base, k2::PackageBlock(j), sites::kReleasePackageBlock);
        InitBlock(ctx, base, k2::PackageBlock(j), sites::kReleasePackageInit);
        EmptyPackage(ctx, base, j, sites::kReleasePackage, sites::kReleaseEmpty);
    }
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r31 + k2::kPoolA, U32(ctx.r11));                  // stw r11,3508(r31)
    PPC_STORE_U32(ctx.r31 + head::kKindZero, U32(ctx.r11));             // stw r11,24(r31)
    ctx.r3 = U32(ctx.r31 + k2::kParams);                                // addi r3,r31,28
    Call(ctx, base, &sub_820D34B8, sites::kReleaseParams);              // bl ModelDraw::InitRecord24
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r31 + k2::kNodeMatrix, U32(ctx.r11));             // stw r11,3472(r31)
    StoreRestPoint(ctx, base);
    ctx.r30 = U32(ctx.r31 + k2::PartBlock(0));                          // addi r30,r31,536
    for (uint32_t k = 0; k < k2::kPartCount; ++k) {
        ctx.r3 = ctx.r30;                                               // mr r3,r30
        Call(ctx, base, &sub_820D0758, sites::kReleasePartBlock);       // bl ModelDraw::ReleaseBlock
        ctx.r3 = ctx.r30;                                               // mr r3,r30
        Call(ctx, base, &sub_820D0730, sites::kReleasePartInit);        // bl ModelDraw::InitResourceBlock
        ctx.r30 = U32(ctx.r30 + rb::kSize);                             // addi r30,r30,24
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D63A0 PoolA2::PoolA2(r3 object, r4 list) -> r3 object: appended to
// the list, the kind's class table, free, index -1; the member record; then
// the reset: no kind-0 object, pool A's record, the skeleton's node values
// freed, the parameters' defaults, no named node and the rest point, every
// block initialised, the holders released and the vectors emptied, every
// part model emptied and its override words cleared.
PPC_FUNC_IMPL(__imp__sub_820D63A0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    pool_a_kind_steps::ConstructHead(ctx, base, k2::kClassTable, sites::kConstructNode);
    ctx.r3 = U32(ctx.r31 + k2::kMembers);                               // addi r3,r31,176
    Call(ctx, base, &sub_820D6010, sites::kConstructMembers);           // bl PoolA2::ConstructMembers
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r31 + head::kKindZero, U32(ctx.r11));             // stw r11,24(r31)
    ctx.r11 = LoadWord(ctx, base, scene_core::global::kPoolA);          // lis r11,-32148; lwz r11,11840(r11)
    PPC_STORE_U32(ctx.r31 + k2::kPoolA, U32(ctx.r11));                  // stw r11,3508(r31)
    ctx.r3 = U32(ctx.r31 + k2::kSkeleton);                              // addi r3,r31,208
    Call(ctx, base, &sub_825997A0, sites::kConstructFreeNodes);         // bl Skeleton::FreeNodeValues
    ctx.r3 = U32(ctx.r31 + k2::kParams);                                // addi r3,r31,28
    Call(ctx, base, &sub_820D34B8, sites::kConstructParams);            // bl ModelDraw::InitRecord24
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r31 + k2::kNodeMatrix, U32(ctx.r11));             // stw r11,3472(r31)
    StoreRestPoint(ctx, base);
    InitBlock(ctx, base, k2::kSkeletonBlock, sites::kConstructSkeletonInit);
    for (uint32_t j = 0; j < k2::kPackageCount; ++j) {
        InitBlock(ctx, base, k2::PackageBlock(j), sites::kConstructPackageInit);
        EmptyPackage(ctx, base, j, sites::kConstructPackage, sites::kConstructEmpty);
    }
    ctx.r30 = U32(ctx.r31 + k2::PartBlock(0));                          // addi r30,r31,536
    ctx.r29 = U32(ctx.r31 + k2::Model(0));                              // addi r29,r31,688
    for (uint32_t k = 0; k < k2::kPartCount; ++k) {
        ctx.r3 = ctx.r30;                                               // mr r3,r30
        Call(ctx, base, &sub_820D0730, sites::kConstructPartInit);      // bl ModelDraw::InitResourceBlock
        ctx.r3 = ctx.r29;                                               // mr r3,r29
        Call(ctx, base, &sub_82594970, sites::kConstructUnload);        // bl Model::Unload
        ctx.r3 = ctx.r29;                                               // mr r3,r29
        Call(ctx, base, &sub_820CE9C8, sites::kConstructClear);         // bl GameModel::ClearExtra
        ctx.r30 = U32(ctx.r30 + rb::kSize);                             // addi r30,r30,24
        ctx.r29 = U32(ctx.r29 + scene_core::game_model::kSize);         // addi r29,r29,464
    }
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D64D0 PoolA2::~PoolA2(r3 object): the kind's class table, the
// release, the member record destroyed, the common base's class table and
// the list node unlinked.
PPC_FUNC_IMPL(__imp__sub_820D64D0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    pool_a_kind_steps::StoreClassTable(ctx, base, k2::kClassTable);
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    Call(ctx, base, &sub_820D6238, sites::kDestructRelease);            // bl PoolA2::Release
    ctx.r3 = U32(ctx.r31 + k2::kMembers);                               // addi r3,r31,176
    Call(ctx, base, &sub_820D6090, sites::kDestructMembers);            // bl PoolA2::DestroyMembers
    pool_a_kind_steps::StoreClassTable(ctx, base, head::kBaseClassTable);
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    Call(ctx, base, &sub_825940B0, sites::kDestructNode);               // bl ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D6528 PoolA2::OnLoaded(r3 handle, r4 data, r6 object): the blocks
// are compared in the order part 0 .. part 5, package 0, package 1,
// skeleton; the first whose handle is r3 is built; any other handle
// changes nothing.
PPC_FUNC_IMPL(__imp__sub_820D6528) {
    guest_frames::Open(ctx, base, kLoadedFrame, kLoadedSaved);
    ctx.r31 = U32(ctx.r6);  // mr r31,r6
    ctx.r30 = U32(ctx.r3);  // mr r30,r3
    ctx.r29 = U32(ctx.r4);  // mr r29,r4
    for (uint32_t k = 0; k < k2::kPartCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + k2::PartBlock(k) + rb::kRequest);  // lwz r11,540+24k(r31)
        if (U32(ctx.r30) != U32(ctx.r11)) continue;                         // cmpw r30,r11; beq part k
        ctx.r30 = U32(ctx.r31 + k2::PartBlock(k));                          // addi r30,r31,536+24k
        BuildPart(ctx, base, k);
        guest_frames::Close(ctx, base, kLoadedFrame, kLoadedSaved);
        return;
    }
    for (uint32_t j = 0; j < k2::kPackageCount; ++j) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + k2::PackageBlock(j) + rb::kRequest);  // lwz r11,404+24j(r31)
        if (U32(ctx.r30) != U32(ctx.r11)) continue;                            // cmpw r30,r11; beq package j
        BuildPackage(ctx, base, j);
        guest_frames::Close(ctx, base, kLoadedFrame, kLoadedSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + k2::kSkeletonBlock + rb::kRequest);    // lwz r11,180(r31)
    if (U32(ctx.r30) == U32(ctx.r11)) BuildSkeleton(ctx, base);             // cmpw r30,r11; bne done
    guest_frames::Close(ctx, base, kLoadedFrame, kLoadedSaved);
}

// sub_820D6798 PoolA2::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of the
// flags is set.
PPC_FUNC_IMPL(__imp__sub_820D6798) {
    pool_a_kind_steps::DeletingDestructor(ctx, base, &sub_820D64D0, sites::kDeleteDestruct, sites::kDeleteFree);
}

// sub_820D67E8 ScenePools::SetUpA2(r3 object, r4 144-byte parameters): the
// parameters copied to +28; with n the car's model number (the kind-0
// object's ModelParams +0): the skeleton 55n + 19928 into pages of its own,
// package 0 55n + 19926 into the scene's staging buffer, and the six part
// models 55n + 19926 + p_k + (3, 16, 19, 31, 36) and 55n + 19926 + 35 into
// the staging buffer, all completing through PoolA2::OnLoaded with this
// object as the context.
PPC_FUNC_IMPL(__imp__sub_820D67E8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r5 = record24::kSize;                                           // li r5,144
    ctx.r3 = U32(ctx.r31 + k2::kParams);                                // addi r3,r31,28
    Call(ctx, base, &sub_825A7410, sites::kSetUpCopy);                  // bl memcpy
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + head::kKindZero);                  // lwz r11,24(r31)
    // qel-fix: the model number comes from the car configuration (save
    // data) and was never bounded; one outside 0..44 reads another car's or
    // another family's resources. It starts no request: the skeleton's, the
    // package's and the six parts' blocks are left with nothing to load
    // (state 1), with one error line.
    const auto n = pool_a::model_number::Read(base, U32(ctx.r11) + head::kParamsLong);
    if (!n) {
        base::Log(base::LogLevel::kError,
                  "pool-A object {:08X} (kind 2): model number {} is outside 0..{}; none of its resources is requested",
                  U32(ctx.r31), S32(PPC_LOAD_U32(U32(ctx.r11) + head::kParamsLong)), pool_a::model_number::kSlots - 1);
        guest_publish::PublishWord(base, U32(ctx.r31 + k2::kSkeletonBlock + rb::kState), rb::kNoBlock);
        guest_publish::PublishWord(base, U32(ctx.r31 + k2::PackageBlock(0) + rb::kState), rb::kNoBlock);
        for (uint32_t k = 0; k < k2::kPartCount; ++k)
            guest_publish::PublishWord(base, U32(ctx.r31 + k2::PartBlock(k) + rb::kState), rb::kNoBlock);
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + head::kParamsLong);           // lwz r11,32(r11)
    ctx.r11 = U32(U32(ctx.r11) * pool_a::ids::kFiftyFive.stride);       // mulli r11,r11,55
    ctx.r30 = U32(ctx.r11 + pool_a::ids::kFiftyFive.base);              // addi r30,r11,19926
    ctx.r6 = Lis(fn::kOnLoaded);                                        // lis r6,-32243
    ctx.r6 = Join(ctx.r6, Low(fn::kOnLoaded));                          // addi r6,r6,25896
    ctx.r5 = ctx.r31;                                                   // mr r5,r31
    ctx.r4 = U32(ctx.r30 + pool_a::ids::kBodySkeleton);                 // addi r4,r30,2
    ctx.r3 = U32(ctx.r31 + k2::kSkeletonBlock);                         // addi r3,r31,176
    Call(ctx, base, &sub_820D07C8, sites::kSetUpSkeleton);              // bl ModelDraw::LoadResourceBlock
    RequestPackage(ctx, base);
    ctx.r29 = U32(ctx.r31 + k2::PartBlock(0));                          // addi r29,r31,536
    for (uint32_t k = 0; k < k2::kPartCount; ++k) {
        ctx.r4 = U32(ctx.r30 + k2::kPartOffset[k]);                     // addi r4,r30,offset
        if (k2::kPartChosen[k]) {
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + k2::kChoices + 4 * k);     // lwz r11,28+4k(r31)
            ctx.r4 = U32(ctx.r4 + ctx.r11);                             // add r4,r4,r11
        }
        ctx.r6 = Lis(fn::kOnLoaded);                                    // lis r6,-32243
        ctx.r6 = Join(ctx.r6, Low(fn::kOnLoaded));                      // addi r6,r6,25896
        ctx.r5 = ctx.r31;                                               // mr r5,r31
        ctx.r3 = ctx.r29;                                               // mr r3,r29
        Call(ctx, base, &sub_820D0860, sites::kSetUpPart);              // bl ModelDraw::LoadResourceBlockShared
        ctx.r29 = U32(ctx.r29 + rb::kSize);                             // addi r29,r29,24
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
