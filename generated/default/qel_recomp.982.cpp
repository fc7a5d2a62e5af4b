// Translated functions: the kind-0 object's body members (the skeleton, the
// two body packages and their binding vectors, built, reset and destroyed),
// the object's reset, release and destructor, its two readiness tests and
// the package entry its variant code names, and the two requests of the
// body skeleton and package 0 (front-end and race families).
//
// The blocks' state words are written by the completions on the archive's
// streaming thread: they are read here with acquire (guest_publish.h). The
// other words a completion writes are only read once its state says so.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::body::sites).
#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "matrix_product_steps.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "title_word_loads.h"

namespace body = pool_a::body;
namespace fn = pool_a::body::fn;
namespace sites = pool_a::body::sites;
namespace rb = scene_core::resource_block;

using namespace ppc_ops;
using pool_a_kind_steps::InitBlock;
using pool_a_kind_steps::ReleaseBlock;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 2;  // r31 the record or object, r30 a counter
constexpr uint32_t kRequestFrame = 128;
constexpr unsigned kRequestSaved = 3;  // r31 the object, r30 the id, r29 the block

static_assert(fn::kInitBlock == scene_core::fn::kInitBlock && fn::kReleaseBlock == scene_core::fn::kReleaseBlock);
static_assert(fn::kLoadBlock == scene_core::fn::kLoadBlock && fn::kResourceSize == scene_core::fn::kResourceSize);
static_assert(fn::kResourceById == scene_core::fn::kResourceById);

// A member record offset of an object offset.
constexpr uint32_t M(uint32_t offset) { return offset - body::kMembers; }

// The object's point at `at` = (C0, C0, C0, C1): f0 = C0, f13 = C1.
void StoreRestPoint(PPCContext& ctx, uint8_t* base, uint32_t at) {
    Stfs(base, at + 0, ctx.f0);    // stfs f0,0(at)
    Stfs(base, at + 4, ctx.f0);    // stfs f0,4(at)
    Stfs(base, at + 8, ctx.f0);    // stfs f0,8(at)
    Stfs(base, at + 12, ctx.f13);  // stfs f13,12(at)
}

// ScenePoolsA::AddTextures(pool record, the four words of the pair at
// r31 + pair).
void HandOverPair(PPCContext& ctx, uint8_t* base, uint32_t pair, uint32_t site) {
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + pair + 12);          // lwz r7,pair+12(r31)
    ctx.r6 = PPC_LOAD_U32(ctx.r31 + pair + 8);           // lwz r6,pair+8(r31)
    ctx.r5 = PPC_LOAD_U32(ctx.r31 + pair + 4);           // lwz r5,pair+4(r31)
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + pair + 0);           // lwz r4,pair(r31)
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + body::kPoolRecord);  // lwz r3,7256(r31)
    Call(ctx, base, &sub_820C3F50, site);                // bl ScenePoolsA::AddTextures
}

// qel-fix helper: the model number n (+32) names a model only in 0..44:
// every resource id is chosen by it, and it comes from the car
// configuration (save data). The set-up refuses such a number before it
// requests; a request reached another way starts nothing either, with the
// same line.
bool ModelNumberRefused(PPCContext& ctx, uint8_t* base) {
    if (pool_a::model_number::Read(base, U32(ctx.r31 + body::kParams))) return false;
    base::Log(base::LogLevel::kError,
              "pool-A object {:08X} (kind {}): model number {} is outside 0..{}; it requests none of the resources "
              "the number chooses",
              U32(ctx.r31), 0, S32(PPC_LOAD_U32(ctx.r31 + body::kParams)), pool_a::model_number::kSlots - 1);
    return true;
}

// The family's id stride x n + base + member into r30: lwz r11,32(r31);
// mulli r11,r11,stride; addi r30,r11,base + member.
void BodyId(PPCContext& ctx, uint8_t* base, pool_a::ids::Family family, uint32_t member) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + body::kParams);    // lwz r11,32(r31)
    ctx.r11 = U32(U32(ctx.r11) * family.stride);         // mulli r11,r11,stride
    ctx.r30 = U32(ctx.r11 + family.base + member);       // addi r30,r11,base + member
}

// Archive::ResourceById(r30 id, r4 buffer, callback, r31 object, 0, 0) -> r3.
void StartRead(PPCContext& ctx, uint8_t* base, uint32_t callback, uint32_t site) {
    ctx.r8 = 0;                                  // li r8,0
    ctx.r7 = 0;                                  // li r7,0
    ctx.r6 = ctx.r31;                            // mr r6,r31
    ctx.r5 = Lis(callback);                      // lis r5,callback@ha
    ctx.r5 = Join(ctx.r5, Low(callback));        // addi r5,r5,callback@l
    ctx.r3 = ctx.r30;                            // mr r3,r30
    Call(ctx, base, &sub_8209DE48, site);        // bl Archive::ResourceById
}

// qel-fix helper: the block at r29 is left with nothing to load (state 1)
// and one warning line says why.
void LeaveUnread(PPCContext& ctx, uint8_t* base, std::string_view why) {
    base::Log(base::LogLevel::kWarning, "pool A body object {:08X}: resource {}: {}; it is not read", U32(ctx.r31),
              U32(ctx.r30), why);
    guest_publish::PublishWord(base, U32(ctx.r29 + rb::kState), rb::kNoBlock);
}

// The front end's request of one body resource into the block at r29 (id in
// r30): its size, pages from pool A, the read into them. With size 0 the
// skeleton's block is left as it was and package 0's takes state 1.
void RequestOwnPages(PPCContext& ctx, uint8_t* base, bool state_when_empty, uint32_t after_size,
                     uint32_t after_pages, uint32_t after_read) {
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_820A0678, after_size);                    // bl Archive::ResourceSize
    PPC_STORE_U32(ctx.r29 + rb::kBytes, U32(ctx.r3));              // stw r3,8(r29)
    ctx.r5 = ctx.r3;                                               // mr r5,r3
    ctx.r4 = U32(ctx.r29 + rb::kBuffer);                           // addi r4,r29,16
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + body::kPoolRecord);            // lwz r3,7256(r31)
    Call(ctx, base, &sub_820C3CA0, after_pages);                   // bl ScenePoolsA::AllocPages
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + rb::kBytes);                  // lwz r11,8(r29)
    if (U32(ctx.r11) == 0) {                                       // cmplwi r11,0; beq
        if (state_when_empty) guest_publish::PublishWord(base, U32(ctx.r29 + rb::kState), rb::kNoBlock);  // li r11,1; stw
        return;
    }
    ctx.r4 = PPC_LOAD_U32(ctx.r29 + rb::kBuffer);                  // lwz r4,16(r29)
    // qel-fix: with no pages (VirtualAlloc answered 0) the title started
    // the read anyway and the archive wrote the resource from guest address
    // 0 on. The read is not started.
    if (U32(ctx.r4) == 0) {
        LeaveUnread(ctx, base, "no pages for it");
        return;
    }
    StartRead(ctx, base, fn::kOnBodyLoaded, after_read);
    PPC_STORE_U32(ctx.r29 + rb::kRequest, U32(ctx.r3));            // stw r3,4(r29)
    // qel-fix: a full request queue answers -1, which the title kept as a
    // read that never completes (the car never loaded). The pages are
    // given back through the block's release and the block has nothing to
    // load.
    if (U32(ctx.r3) == rb::kNoRequest) {
        ctx.r3 = U32(ctx.r29);
        Call(ctx, base, &sub_820D0758, after_read + 8);            // ModelDraw::ReleaseBlock
        LeaveUnread(ctx, base, "the archive refused the read (its queue is full)");
        return;
    }
    ctx.r11 = rb::kReading;                                        // li r11,2
    guest_publish::PublishWord(base, U32(ctx.r29 + rb::kState), U32(ctx.r11));  // stw r11,20(r29)
}

}  // namespace

// sub_820D3DE0 PoolA0::ConstructMembers(r3 member record) -> r3 the record:
// the skeleton, the two packages and the two vectors of capacity 64.
PPC_FUNC_IMPL(__imp__sub_820D3DE0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = U32(ctx.r31 + M(body::kSkeleton));                             // addi r3,r31,32
    Call(ctx, base, &sub_82599758, sites::kConstructAfterSkeleton);         // bl Skeleton::Skeleton
    ctx.r3 = U32(ctx.r31 + M(body::Package(0)));                            // addi r3,r31,272
    Call(ctx, base, &sub_82596E68, sites::kConstructAfterPackage0);         // bl ResourcePackage::ResourcePackage
    ctx.r3 = U32(ctx.r31 + M(body::Package(1)));                            // addi r3,r31,296
    Call(ctx, base, &sub_82596E68, sites::kConstructAfterPackage1);         // bl ResourcePackage::ResourcePackage
    ctx.r4 = body::kVectorCapacity;                                         // li r4,64
    ctx.r3 = U32(ctx.r31 + M(body::Vector(0)));                             // addi r3,r31,320
    Call(ctx, base, &sub_82594850, sites::kConstructAfterVector0);          // bl PtrVector::PtrVector
    ctx.r4 = body::kVectorCapacity;                                         // li r4,64
    ctx.r3 = U32(ctx.r31 + M(body::Vector(1)));                             // addi r3,r31,340
    Call(ctx, base, &sub_82594850, sites::kConstructAfterVector1);          // bl PtrVector::PtrVector
    ctx.r3 = ctx.r31;                                                       // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D3E40 PoolA0::DestroyMembers(r3 member record): the vectors, the
// packages, then the skeleton, each last built first destroyed.
PPC_FUNC_IMPL(__imp__sub_820D3E40) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = U32(ctx.r31 + M(body::Vector(1)));                             // addi r3,r31,340
    Call(ctx, base, &sub_825943E0, sites::kDestroyAfterVector1);            // bl PtrVector::~PtrVector
    ctx.r3 = U32(ctx.r31 + M(body::Vector(0)));                             // addi r3,r31,320
    Call(ctx, base, &sub_825943E0, sites::kDestroyAfterVector0);            // bl PtrVector::~PtrVector
    ctx.r3 = U32(ctx.r31 + M(body::Package(1)));                            // addi r3,r31,296
    Call(ctx, base, &sub_82597148, sites::kDestroyAfterPackage1);           // bl ResourcePackage::~ResourcePackage
    ctx.r3 = U32(ctx.r31 + M(body::Package(0)));                            // addi r3,r31,272
    Call(ctx, base, &sub_82597148, sites::kDestroyAfterPackage0);           // bl ResourcePackage::~ResourcePackage
    ctx.r3 = U32(ctx.r31 + M(body::kSkeleton));                             // addi r3,r31,32
    Call(ctx, base, &sub_825999C8, sites::kDestroyAfterSkeleton);           // bl Skeleton::~Skeleton
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D3B58 PoolA0::ResetMembers(r3 member record): every block the
// members own initialised, the skeleton's node values freed, the packages
// released and their vectors emptied, the layer stage and the dynamic
// texture words cleared.
PPC_FUNC_IMPL(__imp__sub_820D3B58) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = ctx.r31;                                                       // mr r3,r31
    Call(ctx, base, &sub_820D0730, sites::kResetMembersAfterInit);          // bl ModelDraw::InitResourceBlock
    ctx.r3 = U32(ctx.r31 + M(body::kSkeleton));                             // addi r3,r31,32
    Call(ctx, base, &sub_825997A0, sites::kResetMembersAfterFree);          // bl Skeleton::FreeNodeValues
    for (ctx.r30 = 0; U32(ctx.r30) < body::kPackageCount; ctx.r30 = U32(ctx.r30 + 1)) {  // k = 0, 1
        const uint32_t k = U32(ctx.r30);
        InitBlock(ctx, base, M(body::PackageBlock(k)), sites::kResetMembersAfterPackageInit);
        ctx.r3 = U32(ctx.r31 + M(body::Package(k)));                        // addi r3,r31,272+24k
        Call(ctx, base, &sub_825970A8, sites::kResetMembersAfterPackageRelease);  // bl ResourcePackage::Release
        ctx.r3 = U32(ctx.r31 + M(body::Vector(k)));                         // addi r3,r31,320+20k
        guest_frames::CallSlot(ctx, base, fn::kVectorEmptySlot, sites::kResetMembersAfterEmpty);  // slot 2: empty
    }
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(ctx.r31 + M(body::kLayerStage), U32(ctx.r11));            // stw r11,360(r31)
    for (uint32_t j = 0; j < body::kResetLayerEntries; ++j) {
        const uint32_t entry = M(body::kLayerEntries) + body::kLayerEntrySize * j;
        InitBlock(ctx, base, entry, sites::kResetMembersAfterLayerFirst);
        InitBlock(ctx, base, entry + rb::kSize, sites::kResetMembersAfterLayerSecond);
    }
    for (uint32_t j = 0; j < body::kResetGroupEntries; ++j) {
        const uint32_t entry = M(body::kGroupLayerEntries) + body::kLayerEntrySize * j;
        InitBlock(ctx, base, entry, sites::kResetMembersAfterGroupFirst);
        InitBlock(ctx, base, entry + rb::kSize, sites::kResetMembersAfterGroupSecond);
    }
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(ctx.r31 + M(body::kTexturePair1 + 0), U32(ctx.r11));     // stw r11,2956(r31)
    PPC_STORE_U32(ctx.r31 + M(body::kTexturePair1 + 4), U32(ctx.r11));     // stw r11,2960(r31)
    PPC_STORE_U32(ctx.r31 + M(body::kTexturePair2 + 0), U32(ctx.r11));     // stw r11,2972(r31)
    PPC_STORE_U32(ctx.r31 + M(body::kTexturePair2 + 4), U32(ctx.r11));     // stw r11,2976(r31)
    PPC_STORE_U32(ctx.r31 + M(body::kTexturePair2 + 8), U32(ctx.r11));     // stw r11,2980(r31)
    PPC_STORE_U32(ctx.r31 + M(body::kTexturePair2 + 12), U32(ctx.r11));    // stw r11,2984(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D3E98 PoolA0::Reset(r3 object): pool A's record, the parameters'
// float tables and the members reset; the node copies identities, every
// point (C0, C0, C0, C1), no entries and no node 7.
PPC_FUNC_IMPL(__imp__sub_820D3E98) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = LoadWord(ctx, base, body::kPoolAGlobal);                      // lis r11; lwz r11,11840(r11)
    PPC_STORE_U32(ctx.r31 + body::kPoolRecord, U32(ctx.r11));               // stw r11,7256(r31)
    ctx.r3 = U32(ctx.r31 + body::kParams);                                  // addi r3,r31,32
    Call(ctx, base, &sub_820D0A98, sites::kResetAfterFloatTables);          // bl ModelDraw::InitFloatTables
    ctx.r3 = U32(ctx.r31 + body::kMembers);                                 // addi r3,r31,3728
    Call(ctx, base, &sub_820D3B58, sites::kResetAfterMembers);              // bl PoolA0::ResetMembers
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, body::kZero);                                 // lfs f0,C0
    ctx.f13 = LoadK(ctx, base, body::kOne);                                 // lfs f13,C1
    for (uint32_t j = 0; j < body::kEarlyNodes; ++j) {
        matrix_product_steps::StoreIdentity(base, U32(ctx.r31 + body::NodeCopy(j)), ctx.r10, ctx.r9);
        StoreRestPoint(ctx, base, U32(ctx.r31 + body::NodePoint(j)));
    }
    for (uint32_t j = 0; j < body::kLateNodes; ++j) {
        matrix_product_steps::StoreIdentity(base, U32(ctx.r31 + body::LateCopy(j)), ctx.r10, ctx.r9);
        StoreRestPoint(ctx, base, U32(ctx.r31 + body::LatePoint(j)));
    }
    ctx.r11 = 0xFFFFFFFFFFFFFFFFull;                                        // li r11,-1
    for (uint32_t i = 0; i < body::kEntryIndexCount; ++i)
        PPC_STORE_U32(ctx.r31 + body::kEntryIndexes + 4 * i, U32(ctx.r11));  // stw r11,7232+4i(r31)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(ctx.r31 + body::kNode7Matrix, U32(ctx.r11));              // stw r11,7200(r31)
    StoreRestPoint(ctx, base, U32(ctx.r31 + body::kNode7Point));
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D4508 PoolA0::Release(r3 object): the skeleton's and packages'
// blocks released (an outstanding read withdrawn or orphaned), the node
// values freed, both texture pairs handed to pool A, then the reset.
PPC_FUNC_IMPL(__imp__sub_820D4508) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ReleaseBlock(ctx, base, body::kSkeletonBlock, sites::kReleaseAfterSkeletonBlock);
    ctx.r3 = U32(ctx.r31 + body::kSkeleton);                                // addi r3,r31,3760
    Call(ctx, base, &sub_825997A0, sites::kReleaseAfterFreeNodes);          // bl Skeleton::FreeNodeValues
    ReleaseBlock(ctx, base, body::PackageBlock(0), sites::kReleaseAfterPackageBlock0);
    ReleaseBlock(ctx, base, body::PackageBlock(1), sites::kReleaseAfterPackageBlock1);
    HandOverPair(ctx, base, body::kTexturePair1, sites::kReleaseAfterTextures1);
    HandOverPair(ctx, base, body::kTexturePair2, sites::kReleaseAfterTextures2);
    ctx.r3 = ctx.r31;                                                       // mr r3,r31
    Call(ctx, base, &sub_820D3E98, sites::kReleaseAfterReset);              // bl PoolA0::Reset
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D4750 PoolA0::~PoolA0(r3 object): the kind's class table, the
// release, the members destroyed, the base class table, the list node.
PPC_FUNC_IMPL(__imp__sub_820D4750) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = Lis(body::kClassTable);                                       // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(body::kClassTable));                        // addi r11,r11,20372
    PPC_STORE_U32(ctx.r31 + 0, U32(ctx.r11));                               // stw r11,0(r31)
    ctx.r3 = ctx.r31;                                                       // mr r3,r31
    Call(ctx, base, &sub_820D4508, sites::kDestructAfterRelease);           // bl PoolA0::Release
    ctx.r3 = U32(ctx.r31 + body::kMembers);                                 // addi r3,r31,3728
    Call(ctx, base, &sub_820D3E40, sites::kDestructAfterMembers);           // bl PoolA0::DestroyMembers
    ctx.r11 = Lis(body::kBaseClassTable);                                   // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(body::kBaseClassTable));                    // addi r11,r11,20368
    PPC_STORE_U32(ctx.r31 + 0, U32(ctx.r11));                               // stw r11,0(r31)
    ctx.r3 = ctx.r31;                                                       // mr r3,r31
    Call(ctx, base, &sub_825940B0, sites::kDestructAfterListNode);          // bl ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D3C28 PoolA0::BodiesLoaded(r3 object) -> r3: 0 while package block
// 0 or 1 is requested, else 1 unless the skeleton's block is; a leaf.
PPC_FUNC_IMPL(__imp__sub_820D3C28) {
    ctx.r11 = guest_publish::ReadPublished(base, U32(ctx.r3 + body::PackageState(0)));  // lwz r11,3972(r3)
    ctx.r10 = guest_publish::ReadPublished(base, U32(ctx.r3 + body::PackageState(1)));  // lwz r10,3996(r3)
    if (U32(ctx.r11) == rb::kReading || U32(ctx.r10) == rb::kReading) {        // cmpwi; beq; cmpwi; beq
        ctx.r3 = 0;                                                          // li r3,0
        return;
    }
    ctx.r11 = guest_publish::ReadPublished(base, U32(ctx.r3 + body::kSkeletonState));   // lwz r11,3748(r3)
    ctx.r3 = U32(ctx.r11) == rb::kReading ? 0 : 1;                           // cmpwi; li r3,1; bne; li r3,0
}

// sub_820D4048 PoolA0::IsLoaded(r3 object) -> r3: BodiesLoaded in the set-up
// families 0 and 1 (pool A's mode word), else 0. Callers reach it through
// its override, a draw step of the debugging aids.
PPC_FUNC_IMPL(__imp__sub_820D4048) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + body::kPoolRecord);                     // lwz r11,7256(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + scene_core::pool_a::kMode);            // lwz r11,8(r11)
    if (U32(ctx.r11) > body::kRaceFamily) {                                 // cmplwi r11,1; bgt
        ctx.r3 = 0;                                                         // li r3,0
        return;
    }
    sub_820D3C28(ctx, base);                                                // b PoolA0::BodiesLoaded
}

// sub_820D4588 ModelDraw::SkeletonHookIfSet(r3 object) -> r3: the data of
// package 0's entry that variant code 12 names, 0 when none was found.
PPC_FUNC_IMPL(__imp__sub_820D4588) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + body::kPackageVariant);                 // lwz r11,3712(r3)
    // qel-fix: the code names one of six entries (the base name and five
    // variants); the title read the word 4 x code past +7232 for any code,
    // so a code from the car configuration outside 0..5 took any word of
    // the object or beyond as an entry index. Such a code names no entry.
    if (U32(ctx.r11) >= body::kEntryIndexCount) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = U32(ctx.r11 << 2);                                            // slwi r11,r11,2
    ctx.r10 = U32(ctx.r3 + body::kEntryIndexes);                            // addi r10,r3,7232
    ctx.r4 = PPC_LOAD_U32(ctx.r10 + ctx.r11);                               // lwzx r4,r10,r11
    if (S32(ctx.r4) == body::kNoEntry) {                                    // cmpwi r4,-1; bne
        ctx.r3 = 0;                                                         // li r3,0
        return;
    }
    ctx.r3 = U32(ctx.r3 + body::Package(0));                                // addi r3,r3,4000
    sub_82597118(ctx, base);                                                // b ResourcePackage::EntryAddress (a draw step)
}

// sub_820D59D8 PoolA0::RequestBodies(r3 object): the front end's skeleton
// (226 n + 893) and package 0 (226 n + 891), each into pages of pool A's,
// completing through PoolA0::OnBodyLoaded.
PPC_FUNC_IMPL(__imp__sub_820D59D8) {
    guest_frames::Open(ctx, base, kRequestFrame, kRequestSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    if (!ModelNumberRefused(ctx, base)) {
        BodyId(ctx, base, pool_a::ids::kFrontEnd, pool_a::ids::kBodySkeleton);
        ctx.r29 = U32(ctx.r31 + body::kSkeletonBlock);                      // addi r29,r31,3728
        RequestOwnPages(ctx, base, false, sites::kRequestAfterSkeletonSize, sites::kRequestAfterSkeletonPages,
                        sites::kRequestAfterSkeletonRead);
        BodyId(ctx, base, pool_a::ids::kFrontEnd, pool_a::ids::kBodyPackage);
        ctx.r29 = U32(ctx.r31 + body::PackageBlock(0));                     // addi r29,r31,3952
        RequestOwnPages(ctx, base, true, sites::kRequestAfterPackageSize, sites::kRequestAfterPackagePages,
                        sites::kRequestAfterPackageRead);
    }
    guest_frames::Close(ctx, base, kRequestFrame, kRequestSaved);
}

// sub_820D5AC0 PoolA0::RequestBodiesRace(r3 object): the race's skeleton
// (197 n + 11063) through the block's own load, and package 0 (197 n +
// 11061) read into the scene's staging buffer, both completing through
// PoolA0::OnBodyLoadedRace.
PPC_FUNC_IMPL(__imp__sub_820D5AC0) {
    guest_frames::Open(ctx, base, kRequestFrame, kRequestSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    if (ModelNumberRefused(ctx, base)) {
        guest_frames::Close(ctx, base, kRequestFrame, kRequestSaved);
        return;
    }
    BodyId(ctx, base, pool_a::ids::kRace, pool_a::ids::kBodySkeleton);
    ctx.r6 = Lis(fn::kOnBodyLoadedRace);                                    // lis r6,callback@ha
    ctx.r6 = Join(ctx.r6, Low(fn::kOnBodyLoadedRace));                      // addi r6,r6,callback@l
    ctx.r5 = ctx.r31;                                                       // mr r5,r31
    ctx.r4 = ctx.r30;                                                       // mr r4,r30
    ctx.r3 = U32(ctx.r31 + body::kSkeletonBlock);                           // addi r3,r31,3728
    Call(ctx, base, &sub_820D07C8, sites::kRaceAfterSkeleton);              // bl ModelDraw::LoadResourceBlock

    BodyId(ctx, base, pool_a::ids::kRace, pool_a::ids::kBodyPackage);
    ctx.r29 = U32(ctx.r31 + body::PackageBlock(0));                         // addi r29,r31,3952
    PPC_STORE_U32(ctx.r29 + rb::kId, U32(ctx.r30));                         // stw r30,3952(r31)
    ctx.r3 = ctx.r30;                                                       // mr r3,r30
    Call(ctx, base, &sub_820A0678, sites::kRaceAfterPackageSize);           // bl Archive::ResourceSize
    PPC_STORE_U32(ctx.r29 + rb::kBytes, U32(ctx.r3));                       // stw r3,3960(r31)
    ctx.r11 = LoadWord(ctx, base, body::kSceneGlobal);                      // lis r11; lwz r11,11844(r11)
    ctx.r4 = PPC_LOAD_U32(ctx.r11 + scene_core::record::kStaging);          // lwz r4,5056(r11)
    // qel-fix: the title read package 0 into the staging buffer whatever
    // its size, so a package larger than the buffer (scene +5060) was
    // written past it. As the staging-buffer loads do, a size of 0 or not
    // below the capacity starts no read and leaves the block with nothing
    // to load (state 1), with one line; so does a scene without a buffer.
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + scene_core::record::kStagingSize);     // the capacity
    if (U32(ctx.r3) == 0 || U32(ctx.r3) >= U32(ctx.r10) || U32(ctx.r4) == 0) {
        LeaveUnread(ctx, base, U32(ctx.r3) == 0   ? "its size is 0"
                               : U32(ctx.r4) == 0 ? "the scene has no staging buffer"
                                                  : "it does not fit the staging buffer");
        guest_frames::Close(ctx, base, kRequestFrame, kRequestSaved);
        return;
    }
    // qel-fix: the title left the block's buffer words as the reset left
    // them, so the block's release could neither withdraw nor orphan the
    // read: a completion after a release (or during it) built package 0 in
    // an object being reset. The block records the staging buffer it
    // borrows, so the release withdraws or orphans the read as for the
    // other blocks; the completion clears the buffer word as the title does.
    ctx.r10 = 1;
    PPC_STORE_U32(ctx.r29 + rb::kBorrowed, U32(ctx.r10));
    guest::StoreSharedWord(base, U32(ctx.r29 + rb::kBuffer), U32(ctx.r4));
    StartRead(ctx, base, fn::kOnBodyLoadedRace, sites::kRaceAfterPackageRead);
    PPC_STORE_U32(ctx.r29 + rb::kRequest, U32(ctx.r3));                     // stw r3,3956(r31)
    // qel-fix: a full request queue (-1) is a read that never completes;
    // the block has nothing to load and borrows nothing.
    if (U32(ctx.r3) == rb::kNoRequest) {
        guest::StoreSharedWord(base, U32(ctx.r29 + rb::kBuffer), 0);
        LeaveUnread(ctx, base, "the archive refused the read (its queue is full)");
        guest_frames::Close(ctx, base, kRequestFrame, kRequestSaved);
        return;
    }
    ctx.r11 = rb::kReading;                                                 // li r11,2
    guest_publish::PublishWord(base, U32(ctx.r29 + rb::kState), U32(ctx.r11));  // stw r11,3972(r31)
    guest_frames::Close(ctx, base, kRequestFrame, kRequestSaved);
}
