// Translated functions: the pool-A kind-5 object, a component the car has
// once per side: per side two models and a package chosen by the car's
// parameters or its model number, and a fixed third model. Its members'
// construction, reset and destruction; the reset; the choice of the shared
// resource ids (front end and race); the completion of its eight requests;
// the release; the destructor, the deleting destructor and the constructor;
// and the set-up that requests them.
//
// The completion runs on the archive's streaming thread: it builds the model
// or package and publishes the block's state last (release order); the
// finishing step reads the state with acquire order.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kind5_sites).
#include <cstdint>
#include <optional>

#include "base/log.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace k5 = pool_a::kind5;
namespace fn = pool_a::kind5_fn;
namespace sites = pool_a::kind5_sites;
namespace head = pool_a::head;
namespace rb = scene_core::resource_block;

using namespace ppc_ops;
using pool_a_kind_steps::InitBlock;

namespace {

constexpr uint32_t kFrame = 112;

static_assert(fn::kInitBlock156 == 0x820D3900u && fn::kSetDefaultTriplet == 0x820D3B38u);
static_assert(fn::kPackageLoad == 0x82596F68u && fn::kPackageRelease == 0x825970A8u);
static_assert(fn::kPackageConstruct == 0x82596E68u && fn::kPackageDestruct == 0x82597148u);
static_assert(fn::kVectorConstruct == 0x82594850u && fn::kVectorDestruct == 0x825943E0u);
static_assert(pool_a::kinds34_fn::kModelLoad == 0x82596920u && pool_a::kinds34_fn::kModelUnload == 0x82594970u);
static_assert(scene_core::fn::kReleaseBlock == 0x820D0758u && scene_core::fn::kLoadBlockShared == 0x820D0860u);
static_assert(scene_core::fn::kInitBlock == 0x820D0730u && pool_a::fn::kMemcpy == 0x825A7410u);
static_assert(Built(k5::kClassTable) == k5::kClassTable && Built(head::kBaseClassTable) == head::kBaseClassTable);
// lis r6,-32242; addi r6,r6,-29408: the completion.
static_assert(Built(fn::kOnLoaded) == fn::kOnLoaded);

// The member record's offsets (ConstructMembers', ResetMembers' and
// DestroyMembers' r3 is the object + 192).
constexpr uint32_t M(uint32_t object_offset) { return object_offset - k5::kMembers; }

// The M2 and K id words of side j (blocks' +0), r31 the object.
void StoreIds(PPCContext& ctx, uint8_t* base, uint32_t j, uint32_t m2, uint32_t k) {
    ctx.r8 = m2;
    ctx.r7 = k;
    PPC_STORE_U32(U32(ctx.r31) + k5::M2Block(j) + rb::kId, U32(ctx.r8));  // stw r8,1168+24j(r31)
    PPC_STORE_U32(U32(ctx.r31) + k5::KBlock(j) + rb::kId, U32(ctx.r7));   // stw r7,2144+24j(r31)
}

// Side j's ids from its chosen index c (r9) or the model number: 3c + the
// chosen bases; else, for n below 20, 3n + the number bases; else the
// chosen bases alone (the defaults).
void ChooseSide(PPCContext& ctx, uint8_t* base, uint32_t j, std::optional<uint32_t> n, uint32_t chosen_m2,
                uint32_t number_m2) {
    namespace ids = k5::ids;
    if (S32(ctx.r9) != -1) {                                         // cmpwi r9,-1; beq number
        ctx.r10 = Mulli(ctx.r9, ids::kStride);                       // mulli r10,r9,3
        StoreIds(ctx, base, j, U32(ctx.r10 + chosen_m2), U32(ctx.r10 + ids::kChosenK));  // addi r8,r10,..; addi r7
        return;
    }
    // qel-fix: the model number comes from the car's configuration (save
    // data); one outside 0..44 chooses no resource: both words are marked
    // refused and the set-up requests nothing for them.
    if (!n) {
        StoreIds(ctx, base, j, ids::kRefused, ids::kRefused);
        return;
    }
    ctx.r10 = *n;                                                    // lwz r10,32(r11)
    if (U32(ctx.r10) < ids::kNumberBelow) {                          // cmpwi r10,20; bge default
        ctx.r10 = Mulli(ctx.r10, ids::kStride);                      // mulli r10,r10,3
        StoreIds(ctx, base, j, U32(ctx.r10 + number_m2), U32(ctx.r10 + ids::kNumberK));
        return;
    }
    StoreIds(ctx, base, j, chosen_m2, ids::kChosenK);                // li r8,696/697; li r7,695
}

// The car's model number (the kind-0 object's ModelParams +0) when it lies in
// 0..44; r31 the object.
std::optional<uint32_t> ModelNumber(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + head::kKindZero);  // lwz r11,24(r31)
    return pool_a::model_number::Read(base, U32(ctx.r11) + head::kParamsLong);
}

// For side j = 0, then 1, `body(j)`.
template <typename Body>
void ForSides(Body body) {
    for (uint32_t j = 0; j < k5::kSides; ++j) body(j);
}

// A model's block initialised, the model emptied and its override words
// cleared (r31 the member record).
void ResetModel(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t model, uint32_t init, uint32_t unload,
                uint32_t clear) {
    InitBlock(ctx, base, M(block), init);
    ctx.r3 = U32(ctx.r31 + M(model));        // addi r3,r31,model
    Call(ctx, base, &sub_82594970, unload);  // bl Model::Unload
    ctx.r3 = U32(ctx.r31 + M(model));        // addi r3,r31,model
    Call(ctx, base, &sub_820CE9C8, clear);   // bl GameModel::ClearExtra
}

}  // namespace

// sub_820D8AA8 PoolA5::ResetMembers(r3 object + 192): for side 0, then 1:
// M1's block initialised, M1 emptied and its override words cleared; the
// same for M2; K's block initialised, K released and the side's vector
// emptied (its class slot 2); M3 as M1.
PPC_FUNC_IMPL(__imp__sub_820D8AA8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ForSides([&](uint32_t j) {
        ResetModel(ctx, base, k5::M1Block(j), k5::M1(j), sites::kResetInitM1, sites::kResetUnloadM1,
                   sites::kResetClearM1);
        ResetModel(ctx, base, k5::M2Block(j), k5::M2(j), sites::kResetInitM2, sites::kResetUnloadM2,
                   sites::kResetClearM2);
        InitBlock(ctx, base, M(k5::KBlock(j)), sites::kResetInitK);
        ctx.r3 = U32(ctx.r31 + M(k5::Holder(j)));                          // addi r3,r31,2000+24j
        Call(ctx, base, &sub_825970A8, sites::kResetReleaseK);             // bl ResourcePackage::Release
        ctx.r3 = U32(ctx.r31 + M(k5::Vector(j)));                          // addi r3,r31,2048+20j
        guest_frames::CallSlot(ctx, base, fn::kVectorEmptySlot, sites::kResetEmpty);  // slot 2: empty
        ResetModel(ctx, base, k5::M3Block(j), k5::M3(j), sites::kResetInitM3, sites::kResetUnloadM3,
                   sites::kResetClearM3);
    });
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D8B58 PoolA5::Reset(r3 object): no kind-0 object, pool A's record,
// the parameters' defaults, then the members' reset.
PPC_FUNC_IMPL(__imp__sub_820D8B58) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                            // mr r31,r3
    ctx.r11 = 0;                                                      // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + head::kKindZero, U32(ctx.r11));      // stw r11,24(r31)
    ctx.r11 = Lis(scene_core::global::kPoolA);                        // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(scene_core::global::kPoolA)));  // lwz r11,11840(r11)
    PPC_STORE_U32(U32(ctx.r31) + k5::kPoolA, U32(ctx.r11));           // stw r11,3268(r31)
    ctx.r3 = U32(ctx.r31 + k5::kParams);                              // addi r3,r31,28
    Call(ctx, base, &sub_820D3900, sites::kResetParams);              // bl ModelDraw::InitBlock156
    ctx.r3 = U32(ctx.r31 + k5::kMembers);                             // addi r3,r31,192
    Call(ctx, base, &sub_820D8AA8, sites::kResetMembersCall);         // bl PoolA5::ResetMembers
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D8BA8 PoolA5::ChooseIds(r3 object): the front end's M2 and K ids of
// both sides: 3c + 696 and 3c + 695 for a chosen index c; with none, 3n +
// 588 and 3n + 587 for a model number n below 20, else 696 and 695.
PPC_FUNC_IMPL(__imp__sub_820D8BA8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    const auto n = ModelNumber(ctx, base);
    ForSides([&](uint32_t j) {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + k5::Chosen(j));  // lwz r9,44+16j(r31)
        ChooseSide(ctx, base, j, n, k5::ids::kChosenM2, k5::ids::kNumberM2);
    });
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D8C50 PoolA5::ChooseIdsRace(r3 object): the race's M2 and K ids of
// both sides: with p0 = 3, 3x + 649 and 3x + 647 for both, x the word at the
// address +3264; otherwise per side 3c + 697 and 3c + 695 for a chosen index
// c, 3n + 589 and 3n + 587 for a model number n below 20, else 697 and 695.
PPC_FUNC_IMPL(__imp__sub_820D8C50) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    const auto n = ModelNumber(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + k5::kWhich);  // lwz r11,28(r31)
    if (U32(ctx.r11) == k5::kWhichIndexWord) {          // cmpwi r11,3; bne chosen
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + k5::kIndexWord);  // lwz r10,3264(r31)
        // qel-fix: the owner sets the index word's address; with none (0)
        // the title read guest address 0. The chosen index is taken as -1:
        // both sides fall back to the model number's resources.
        if (U32(ctx.r10) == 0) {
            ctx.r9 = ~0ull;  // li r9,-1
            ForSides([&](uint32_t j) { ChooseSide(ctx, base, j, n, k5::ids::kChosenM2Race, k5::ids::kNumberM2Race); });
            guest_frames::Close(ctx, base, kFrame, 1);
            return;
        }
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r10));                   // lwz r10,0(r10): x
        ctx.r10 = Mulli(ctx.r10, k5::ids::kStride);             // mulli r10,r10,3
        ForSides([&](uint32_t j) {
            StoreIds(ctx, base, j, U32(ctx.r10 + k5::ids::kIndexM2), U32(ctx.r10 + k5::ids::kIndexK));  // addi 649, 647
        });
        guest_frames::Close(ctx, base, kFrame, 1);
        return;
    }
    ForSides([&](uint32_t j) {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + k5::Chosen(j));  // lwz r9,44+16j(r31)
        ChooseSide(ctx, base, j, n, k5::ids::kChosenM2Race, k5::ids::kNumberM2Race);
    });
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D8D20 PoolA5::OnLoaded(r3 handle, r4 data, r6 object): the handles
// compared in the order M1a, M2a, Ka, M3a, M1b, M2b, Kb, M3b; on the first
// match a model is built from the data (Model::Load), a package loaded and
// its textures taken by the side's vector (slot 4 with index 0); the block's
// buffer given back and its state 3, published last. Any other handle
// changes nothing.
PPC_FUNC_IMPL(__imp__sub_820D8D20) {
    struct Member {
        uint32_t block, built;  // the block, the model or holder
        bool package;
    };
    for (uint32_t j = 0; j < k5::kSides; ++j) {
        const Member members[4] = {{k5::M1Block(j), k5::M1(j), false},
                                   {k5::M2Block(j), k5::M2(j), false},
                                   {k5::KBlock(j), k5::Holder(j), true},
                                   {k5::M3Block(j), k5::M3(j), false}};
        for (const Member& m : members) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r6) + m.block + rb::kRequest);  // lwz r11,block+4(r6)
            if (U32(ctx.r3) != U32(ctx.r11)) continue;                     // cmpw r3,r11; beq found
            guest_frames::Open(ctx, base, kFrame, 3);
            ctx.r31 = U32(ctx.r6);                                         // mr r31,r6
            ctx.r30 = U32(ctx.r31 + m.block);                              // addi r30,r31,block
            ctx.r3 = U32(ctx.r31 + m.built);                               // addi r3,r31,built
            if (!m.package) {
                ctx.r5 = 0;                                                // li r5,0
                Call(ctx, base, &sub_82596920, sites::kLoadedModel);       // bl Model::Load (r4 the data)
                ctx.r3 = ctx.r30;                                          // mr r3,r30
                Call(ctx, base, &sub_820D0758, sites::kLoadedModelRelease);  // bl ModelDraw::ReleaseBlock
            } else {
                ctx.r29 = ctx.r3;                                          // mr r29,r3
                Call(ctx, base, &sub_82596F68, sites::kLoadedPackage);     // bl ResourcePackage::Load (r4 the data)
                ctx.r5 = ctx.r29;                                          // mr r5,r29
                ctx.r4 = 0;                                                // li r4,0
                ctx.r3 = U32(ctx.r31 + k5::Vector(j));                     // addi r3,r31,2240+20j
                guest_frames::CallSlot(ctx, base, fn::kVectorBindSlot, sites::kLoadedBind);  // slot 4: bind
                ctx.r3 = ctx.r30;                                          // mr r3,r30
                Call(ctx, base, &sub_820D0758, sites::kLoadedPackageRelease);  // bl ModelDraw::ReleaseBlock
            }
            ctx.r11 = rb::kUsed;                                           // li r11,3
            guest_publish::PublishWord(base, U32(ctx.r30) + rb::kState, U32(ctx.r11));  // stw r11,20(r30)
            guest_frames::Close(ctx, base, kFrame, 3);
            return;
        }
    }
}

// sub_820D8E68 PoolA5::Release(r3 object): for side 0, then 1, the blocks of
// M1, M2, K and M3 given back (a read still queued or in flight withdrawn or
// orphaned); then the reset.
PPC_FUNC_IMPL(__imp__sub_820D8E68) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ForSides([&](uint32_t j) {
        const uint32_t blocks[4] = {k5::M1Block(j), k5::M2Block(j), k5::KBlock(j), k5::M3Block(j)};
        for (uint32_t b = 0; b < 4; ++b) {
            ctx.r3 = U32(ctx.r31 + blocks[b]);                            // addi r3,r31,block
            Call(ctx, base, &sub_820D0758, sites::kReleaseBlocks[b]);     // bl ModelDraw::ReleaseBlock
        }
    });
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820D8B58, sites::kReleaseReset);                 // bl PoolA5::Reset
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D8F60 PoolA5::ConstructMembers(r3 object + 192) -> r3 the record:
// the game models M1a, M1b, M2a, M2b, the two package holders, the two
// vectors with capacity 64, then M3a and M3b.
PPC_FUNC_IMPL(__imp__sub_820D8F60) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    uint32_t site = 0;
    const auto model = [&](uint32_t at) {
        ctx.r3 = U32(ctx.r31 + M(at));                                      // addi r3,r31,at
        Call(ctx, base, &sub_820CE928, sites::kConstructMember[site++]);    // bl GameModel::GameModel
    };
    model(k5::M1(0));
    model(k5::M1(1));
    model(k5::M2(0));
    model(k5::M2(1));
    ForSides([&](uint32_t j) {
        ctx.r3 = U32(ctx.r31 + M(k5::Holder(j)));                           // addi r3,r31,2000+24j
        Call(ctx, base, &sub_82596E68, sites::kConstructMember[site++]);    // bl ResourcePackage::ResourcePackage
    });
    ForSides([&](uint32_t j) {
        ctx.r4 = k5::kVectorCapacity;                                       // li r4,64
        ctx.r3 = U32(ctx.r31 + M(k5::Vector(j)));                           // addi r3,r31,2048+20j
        Call(ctx, base, &sub_82594850, sites::kConstructMember[site++]);    // bl PtrVector::PtrVector
    });
    model(k5::M3(0));
    model(k5::M3(1));
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D9010 PoolA5::DestroyMembers(r3 object + 192): M3b, M3a, the two
// vectors, the two holders, M2b, M2a, M1b, M1a, each with its destructor.
PPC_FUNC_IMPL(__imp__sub_820D9010) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    uint32_t site = 0;
    const auto destroy = [&](PPCFunc* destructor, uint32_t at) {
        ctx.r3 = U32(ctx.r31 + M(at));                                   // addi r3,r31,at
        Call(ctx, base, destructor, sites::kDestroyMember[site++]);      // bl the member's destructor
    };
    destroy(&sub_820CE990, k5::M3(1));    // GameModel::~GameModel
    destroy(&sub_820CE990, k5::M3(0));
    destroy(&sub_825943E0, k5::Vector(1));  // PtrVector::~PtrVector
    destroy(&sub_825943E0, k5::Vector(0));
    destroy(&sub_82597148, k5::Holder(1));  // ResourcePackage::~ResourcePackage
    destroy(&sub_82597148, k5::Holder(0));
    destroy(&sub_820CE990, k5::M2(1));
    destroy(&sub_820CE990, k5::M2(0));
    destroy(&sub_820CE990, k5::M1(1));
    destroy(&sub_820CE990, k5::M1(0));
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D90B8 PoolA5::~PoolA5(r3 object): the kind's class table, the
// release, the members destroyed, the common base's class table and the list
// node unlinked.
PPC_FUNC_IMPL(__imp__sub_820D90B8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    pool_a_kind_steps::StoreClassTable(ctx, base, k5::kClassTable);
    ctx.r3 = ctx.r31;                                                // mr r3,r31
    Call(ctx, base, &sub_820D8E68, sites::kDestructRelease);         // bl PoolA5::Release
    ctx.r3 = U32(ctx.r31 + k5::kMembers);                            // addi r3,r31,192
    Call(ctx, base, &sub_820D9010, sites::kDestructMembers);         // bl PoolA5::DestroyMembers
    pool_a_kind_steps::StoreClassTable(ctx, base, head::kBaseClassTable);
    ctx.r3 = ctx.r31;                                                // mr r3,r31
    Call(ctx, base, &sub_825940B0, sites::kDestructNode);            // bl ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D9110 ScenePools::SetUpA5(r3 object, r4 156 bytes): the parameters
// copied to +28; the ids chosen (mode word 0: the front end's, else the
// race's); then for side 0, then 1, into the scene's staging buffer with
// this object as the completion's context: M1 (584 when p29 + j is
// non-zero, else 582), M2 and K by the ids chosen, M3 (887).
PPC_FUNC_IMPL(__imp__sub_820D9110) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                           // mr r31,r3
    ctx.r5 = pool_a::kinds::kParamsSize[5];                          // li r5,156
    ctx.r3 = U32(ctx.r31 + k5::kParams);                             // addi r3,r31,28
    Call(ctx, base, &sub_825A7410, sites::kSetUpCopy);               // bl memcpy (r4 the source)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + k5::kPoolA);               // lwz r11,3268(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + scene_core::pool_a::kMode);  // lwz r11,8(r11)
    ctx.r3 = ctx.r31;                                                // mr r3,r31
    if (U32(ctx.r11) == 0) {                                         // cmpwi r11,0; bne race
        Call(ctx, base, &sub_820D8BA8, sites::kSetUpChoose);         // bl PoolA5::ChooseIds
    } else {
        Call(ctx, base, &sub_820D8C50, sites::kSetUpChooseRace);     // bl PoolA5::ChooseIdsRace
    }
    bool refused = false;
    ForSides([&](uint32_t j) {
        const auto request = [&](uint32_t block, uint32_t site) {
            ctx.r6 = Lis(fn::kOnLoaded);                             // lis r6,-32242
            ctx.r6 = U32(ctx.r6 + Low(fn::kOnLoaded));               // addi r6,r6,-29408
            ctx.r5 = ctx.r31;                                        // mr r5,r31
            ctx.r3 = U32(ctx.r31 + block);                           // addi r3,r31,block
            Call(ctx, base, &sub_820D0860, site);                    // bl ModelDraw::LoadResourceBlockShared
        };
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + k5::kOtherM1 + 4 * j); // lwz r11,144+4j(r31)
        ctx.r4 = U32(ctx.r11) != 0 ? k5::ids::kM1Other : k5::ids::kM1;  // li r4,584 / li r4,582
        request(k5::M1Block(j), sites::kSetUpLoad[0]);
        for (const uint32_t block : {k5::M2Block(j), k5::KBlock(j)}) {
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + block + rb::kId);   // lwz r4,block(r31)
            // qel-fix: a word the choice refused (the model number outside
            // 0..44) requests nothing: the block has nothing to load.
            if (U32(ctx.r4) == k5::ids::kRefused) {
                guest_publish::PublishWord(base, U32(ctx.r31) + block + rb::kState, rb::kNoBlock);
                refused = true;
                continue;
            }
            request(block, block == k5::M2Block(j) ? sites::kSetUpLoad[1] : sites::kSetUpLoad[2]);
        }
        ctx.r4 = k5::ids::kM3;                                       // li r4,887
        request(k5::M3Block(j), sites::kSetUpLoad[3]);
    });
    if (refused) {
        const uint32_t kind_zero = PPC_LOAD_U32(U32(ctx.r31) + head::kKindZero);
        base::Log(base::LogLevel::kError,
                  "pool-A object {:08X} (kind 5): model number {} is outside 0..{}; the models and packages it "
                  "chooses are not requested",
                  U32(ctx.r31), S32(PPC_LOAD_U32(kind_zero + head::kParamsLong)), pool_a::model_number::kSlots - 1);
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D9570 PoolA5::PoolA5(r3 object, r4 list) -> r3 object: appended to
// the list, the kind's class table, free, index -1; the two triplets'
// defaults; the members; then the reset.
PPC_FUNC_IMPL(__imp__sub_820D9570) {
    guest_frames::Open(ctx, base, kFrame, 1);
    pool_a_kind_steps::ConstructHead(ctx, base, k5::kClassTable, sites::kConstructNode);
    ctx.r3 = U32(ctx.r31 + k5::kTriplets[0]);                        // addi r3,r31,72
    Call(ctx, base, &sub_820D3B38, sites::kConstructTriplet0);       // bl ModelDraw::SetDefaultTriplet
    ctx.r3 = U32(ctx.r31 + k5::kTriplets[1]);                        // addi r3,r31,84
    Call(ctx, base, &sub_820D3B38, sites::kConstructTriplet1);       // bl ModelDraw::SetDefaultTriplet
    ctx.r3 = U32(ctx.r31 + k5::kMembers);                            // addi r3,r31,192
    Call(ctx, base, &sub_820D8F60, sites::kConstructMembersCall);    // bl PoolA5::ConstructMembers
    ctx.r3 = ctx.r31;                                                // mr r3,r31
    Call(ctx, base, &sub_820D8B58, sites::kConstructReset);          // bl PoolA5::Reset
    ctx.r3 = ctx.r31;                                                // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D95E8 PoolA5::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of the
// flags is set.
PPC_FUNC_IMPL(__imp__sub_820D95E8) {
    pool_a_kind_steps::DeletingDestructor(ctx, base, &sub_820D90B8, sites::kDeleteDestruct, sites::kDeleteFree);
}
