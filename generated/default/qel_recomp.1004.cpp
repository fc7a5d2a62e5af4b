// Translated functions: the pool-A kind-6 object's lifetime and iterators.
// Its construction (the parameters' float tables, the members, the reset),
// the members' construction and destruction, the reset, the release (both
// texture pairs handed to pool A), the destructor and deleting destructor;
// the colour-table and paint iterators over the part models whose blocks
// are loaded; and ModelDraw::BuildData, the member-wise copy of a
// ModelParams that the kind's set-up and the car model use.
//
// The part blocks are reset only: the packed resource's completion loads
// the six models without touching them, so the iterators, which test them
// for state 3, act on no part after a complete load (the title's words).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kind6_sites).
#include <cstdint>

#include "guest_frames.h"
#include "guest_publish.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/model_config.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "title_word_loads.h"

namespace k6 = pool_a::kind6;
namespace fn = pool_a::kind6_fn;
namespace sites = pool_a::kind6_sites;
namespace head = pool_a::head;
namespace rb = scene_core::resource_block;
namespace gm = scene_core::game_model;

using namespace ppc_ops;
using pool_a_kind_steps::InitBlock;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kFrame = 112;

static_assert(fn::kComputeParamFloats == 0x820D45B0u && fn::kInitFloatTables == 0x820D0A98u);
static_assert(pool_a::body::fn::kAddTextures == 0x820C3F50u && pool_a::body::fn::kFreeNodeValues == 0x825997A0u);
static_assert(Built(k6::kClassTable) == k6::kClassTable && Built(head::kBaseClassTable) == head::kBaseClassTable);

// A member-record offset (r3 = object + 3728) of an object offset.
constexpr uint32_t M(uint32_t offset) { return offset - k6::kMembers; }

// ScenePoolsA::AddTextures(pool record, the four words at r31 + at).
void HandOver(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t site) {
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31 + at + 12));          // lwz r7,at+12(r31)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31 + at + 8));           // lwz r6,at+8(r31)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31 + at + 4));           // lwz r5,at+4(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + at));               // lwz r4,at(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + k6::kPoolRecord));  // lwz r3,7392(r31)
    Call(ctx, base, &sub_820C3F50, site);                   // bl ScenePoolsA::AddTextures
}

// For every part model whose block is loaded (state 3): r3 = the model, then
// `step` (r31 the object, r30 the block, r29 the model).
template <typename Step>
void ForLoadedParts(PPCContext& ctx, uint8_t* base, Step step) {
    pool_a_kind_steps::ForLoadedModels(ctx, base, k6::kPartBlocks, k6::kParts, k6::kPartCount, step);
}

// lwz r0,from(r4); stw r0,from(r3) for `words` words from `from`.
void CopyWords(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t words) {
    for (uint32_t i = 0; i < words; ++i) {
        const uint32_t at = from + 4 * i;
        ctx.r0 = PPC_LOAD_U32(U32(ctx.r4 + at));  // lwz r0,at(r4)
        PPC_STORE_U32(U32(ctx.r3 + at), U32(ctx.r0));  // stw r0,at(r3)
    }
}

}  // namespace

// sub_820D7AB0 PoolA6::Reset(r3 object): pool A's record, the parameters'
// float tables, no first entry; the packed block initialised and the
// skeleton's node values freed; both idle blocks initialised, both packages
// released and their vectors emptied; the texture words and the update's
// words cleared; every part block initialised and every part model emptied
// with its override words cleared.
PPC_FUNC_IMPL(__imp__sub_820D7AB0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                             // mr r31,r3
    ctx.r11 = LoadWord(ctx, base, k6::kPoolAGlobal);                   // lis r11,-32148; lwz r11,11840(r11)
    PPC_STORE_U32(U32(ctx.r31 + k6::kPoolRecord), U32(ctx.r11));       // stw r11,7392(r31)
    ctx.r3 = U32(ctx.r31 + k6::kParams);                               // addi r3,r31,32
    Call(ctx, base, &sub_820D0A98, sites::kResetFloatTables);          // bl ModelDraw::InitFloatTables
    ctx.r11 = ~0ull;                                                   // li r11,-1
    PPC_STORE_U32(U32(ctx.r31 + k6::kFirstEntry), U32(ctx.r11));       // stw r11,7056(r31)
    InitBlock(ctx, base, k6::kBlock, sites::kResetBlock);
    ctx.r3 = U32(ctx.r31 + k6::kSkeleton);                             // addi r3,r31,3776
    Call(ctx, base, &sub_825997A0, sites::kResetFreeNodes);            // bl Skeleton::FreeNodeValues
    for (ctx.r30 = 0; U32(ctx.r30) < k6::kPairCount; ctx.r30 = U32(ctx.r30 + 1)) {  // j = 0, 1
        const uint32_t j = U32(ctx.r30);
        InitBlock(ctx, base, k6::IdleBlock(j), sites::kResetPairBlock);
        ctx.r3 = U32(ctx.r31 + k6::Package(j));                        // addi r3,r31,4016+24j
        Call(ctx, base, &sub_825970A8, sites::kResetPairRelease);      // bl ResourcePackage::Release
        ctx.r3 = U32(ctx.r31 + k6::Vector(j));                         // addi r3,r31,4064+20j
        guest_frames::CallSlot(ctx, base, pool_a::body::fn::kVectorEmptySlot, sites::kResetPairEmpty);  // slot 2
    }
    ctx.r11 = 0;                                                       // li r11,0
    for (uint32_t i = 0; i < 4; ++i) {
        PPC_STORE_U32(U32(ctx.r31 + k6::kTexture + 4 * i), U32(ctx.r11));      // stw r11,3728+4i(r31)
        PPC_STORE_U32(U32(ctx.r31 + k6::kUpdateWords + 4 * i), U32(ctx.r11));  // stw r11,7040+4i(r31)
    }
    for (ctx.r30 = 0; U32(ctx.r30) < k6::kPartCount; ctx.r30 = U32(ctx.r30 + 1)) {  // k = 0..5
        const uint32_t k = U32(ctx.r30);
        InitBlock(ctx, base, k6::PartBlock(k), sites::kResetPartBlock);
        ctx.r3 = U32(ctx.r31 + k6::Part(k));                           // addi r3,r31,4256+464k
        Call(ctx, base, &sub_82594970, sites::kResetPartUnload);       // bl Model::Unload
        ctx.r3 = U32(ctx.r31 + k6::Part(k));                           // addi r3,r31,4256+464k
        Call(ctx, base, &sub_820CE9C8, sites::kResetPartClear);        // bl GameModel::ClearExtra
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D7B90 PoolA6::Release(r3 object): the texture and its second pair
// handed to pool A, then the update's four words; the packed block released
// (an outstanding read withdrawn or orphaned); then the reset.
PPC_FUNC_IMPL(__imp__sub_820D7B90) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                             // mr r31,r3
    HandOver(ctx, base, k6::kTexture, sites::kReleaseTextures);
    HandOver(ctx, base, k6::kUpdateWords, sites::kReleaseUpdateWords);
    ctx.r3 = U32(ctx.r31 + k6::kBlock);                                // addi r3,r31,3744
    Call(ctx, base, &sub_820D0758, sites::kReleaseBlock);              // bl ModelDraw::ReleaseBlock
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    Call(ctx, base, &sub_820D7AB0, sites::kReleaseReset);              // bl PoolA6::Reset
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D7BF8 PoolA6::ApplyColourTable(r3 object): the scene's colour table
// into every part model whose block is loaded.
PPC_FUNC_IMPL(__imp__sub_820D7BF8) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ForLoadedParts(ctx, base, [&] {
        Call(ctx, base, &sub_820D2EA8, sites::kApplyTable);  // bl ModelDraw::ApplyColourTable
    });
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D7C40 PoolA6::ConstructMembers(r3 object + 3728) -> r3: the
// skeleton, the two package holders, the two vectors of capacity 64, the six
// game models.
PPC_FUNC_IMPL(__imp__sub_820D7C40) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                             // mr r31,r3
    ctx.r3 = U32(ctx.r31 + M(k6::kSkeleton));                          // addi r3,r31,48
    Call(ctx, base, &sub_82599758, sites::kConstructSkeleton);         // bl Skeleton::Skeleton
    ctx.r3 = U32(ctx.r31 + M(k6::Package(0)));                         // addi r3,r31,288
    Call(ctx, base, &sub_82596E68, sites::kConstructPackage0);         // bl ResourcePackage::ResourcePackage
    ctx.r3 = U32(ctx.r31 + M(k6::Package(1)));                         // addi r3,r31,312
    Call(ctx, base, &sub_82596E68, sites::kConstructPackage1);         // bl ResourcePackage::ResourcePackage
    ctx.r4 = k6::kVectorCapacity;                                      // li r4,64
    ctx.r3 = U32(ctx.r31 + M(k6::Vector(0)));                          // addi r3,r31,336
    Call(ctx, base, &sub_82594850, sites::kConstructVector0);          // bl PtrVector::PtrVector
    ctx.r4 = k6::kVectorCapacity;                                      // li r4,64
    ctx.r3 = U32(ctx.r31 + M(k6::Vector(1)));                          // addi r3,r31,356
    Call(ctx, base, &sub_82594850, sites::kConstructVector1);          // bl PtrVector::PtrVector
    ctx.r30 = U32(ctx.r31 + M(k6::kParts));                            // addi r30,r31,528
    for (uint32_t k = 0; k < k6::kPartCount; ++k) {
        ctx.r3 = ctx.r30;                                              // mr r3,r30
        Call(ctx, base, &sub_820CE928, sites::kConstructPart);         // bl GameModel::GameModel
        ctx.r30 = U32(ctx.r30 + gm::kSize);                            // addi r30,r30,464
    }
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D7CC0 PoolA6::DestroyMembers(r3 object + 3728): the six game models
// from the last, the two vectors, the two holders, the skeleton.
PPC_FUNC_IMPL(__imp__sub_820D7CC0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                             // mr r31,r3
    ctx.r30 = U32(ctx.r31 + M(k6::Part(k6::kPartCount - 1)));          // addi r30,r31,2848
    for (uint32_t k = k6::kPartCount; k-- > 0;) {
        ctx.r3 = ctx.r30;                                              // mr r3,r30
        Call(ctx, base, &sub_820CE990, sites::kDestroyPart);           // bl GameModel::~GameModel
        ctx.r30 = U32(ctx.r30 - gm::kSize);                            // addi r30,r30,-464
    }
    ctx.r3 = U32(ctx.r31 + M(k6::Vector(1)));                          // addi r3,r31,356
    Call(ctx, base, &sub_825943E0, sites::kDestroyVector1);            // bl PtrVector::~PtrVector
    ctx.r3 = U32(ctx.r31 + M(k6::Vector(0)));                          // addi r3,r31,336
    Call(ctx, base, &sub_825943E0, sites::kDestroyVector0);            // bl PtrVector::~PtrVector
    ctx.r3 = U32(ctx.r31 + M(k6::Package(1)));                         // addi r3,r31,312
    Call(ctx, base, &sub_82597148, sites::kDestroyPackage1);           // bl ResourcePackage::~ResourcePackage
    ctx.r3 = U32(ctx.r31 + M(k6::Package(0)));                         // addi r3,r31,288
    Call(ctx, base, &sub_82597148, sites::kDestroyPackage0);           // bl ResourcePackage::~ResourcePackage
    ctx.r3 = U32(ctx.r31 + M(k6::kSkeleton));                          // addi r3,r31,48
    Call(ctx, base, &sub_825999C8, sites::kDestroySkeleton);           // bl Skeleton::~Skeleton
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D7E18 ModelDraw::UpdateAnimated(r3 object, three colour triples by
// value in r4/r5, r6/r7, r8/r9): ModelDraw::PaintEntries with the same
// triples on every part model whose block is loaded.
PPC_FUNC_IMPL(__imp__sub_820D7E18) {
    pool_a_kind_steps::PaintLoadedModels(ctx, base, k6::kPartBlocks, k6::kParts, k6::kPartCount, sites::kPaint);
}

// sub_820D7E90 PoolA6::~PoolA6(r3 object): the kind's class table, the
// release, the members destroyed, the common base's class table and the
// list node unlinked.
PPC_FUNC_IMPL(__imp__sub_820D7E90) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    pool_a_kind_steps::StoreClassTable(ctx, base, k6::kClassTable);
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    Call(ctx, base, &sub_820D7B90, sites::kDestructRelease);           // bl PoolA6::Release
    ctx.r3 = U32(ctx.r31 + k6::kMembers);                              // addi r3,r31,3728
    Call(ctx, base, &sub_820D7CC0, sites::kDestructMembers);           // bl PoolA6::DestroyMembers
    pool_a_kind_steps::StoreClassTable(ctx, base, head::kBaseClassTable);
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    Call(ctx, base, &sub_825940B0, sites::kDestructNode);              // bl ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D7EE8 ModelDraw::BuildData(r3 destination ModelParams, r4 source):
// every field of the layout copied word by word, the model number, the nine
// rows and the two codes, each of the 54 ParamEntry records' index, flag,
// kind, first row, value and second row, and the sixteen codes; the words
// the layout leaves unset (+4..+15, +168..+175, each entry's +12..+15 and
// +36..+47) keep the destination's bytes. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D7EE8) {
    namespace mp = model_params;
    namespace pe = param_entry;
    CopyWords(ctx, base, mp::kModelNumber, 1);
    CopyWords(ctx, base, mp::kRows, (mp::kUnset168 - mp::kRows) / 4);
    for (uint32_t e = 0; e < mp::kEntryCount; ++e) {
        const uint32_t entry = mp::kFirstEntries + pe::kSize * e;
        CopyWords(ctx, base, entry + pe::kIndex, (pe::kUnset12 - pe::kIndex) / 4);  // index, flag, kind
        CopyWords(ctx, base, entry + pe::kRowA, (pe::kUnset36 - pe::kRowA) / 4);    // first row, value
        CopyWords(ctx, base, entry + pe::kRowB, (pe::kSize - pe::kRowB) / 4);       // second row
    }
    CopyWords(ctx, base, mp::kCodes, mp::kCodeCount);
}

// sub_820D8908 PoolA6::PoolA6(r3 object, r4 list) -> r3 object: appended to
// the list, the kind's class table, free, index -1; the parameters' float
// tables; the members; the reset.
PPC_FUNC_IMPL(__imp__sub_820D8908) {
    guest_frames::Open(ctx, base, kFrame, 1);
    pool_a_kind_steps::ConstructHead(ctx, base, k6::kClassTable, sites::kConstructNode);
    ctx.r3 = U32(ctx.r31 + k6::kParams);                               // addi r3,r31,32
    Call(ctx, base, &sub_820D45B0, sites::kConstructFloats);           // bl ModelDraw::ComputeParamFloats
    ctx.r3 = U32(ctx.r31 + k6::kMembers);                              // addi r3,r31,3728
    Call(ctx, base, &sub_820D7C40, sites::kConstructMembersCall);      // bl PoolA6::ConstructMembers
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    Call(ctx, base, &sub_820D7AB0, sites::kConstructReset);            // bl PoolA6::Reset
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D89B8 PoolA6::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of the
// flags is set.
PPC_FUNC_IMPL(__imp__sub_820D89B8) {
    pool_a_kind_steps::DeletingDestructor(ctx, base, &sub_820D7E90, sites::kDeleteDestruct, sites::kDeleteFree);
}
