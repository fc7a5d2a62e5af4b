// Translated functions: the pool-A kind-1 object, the car's part-model
// library. Its construction (the 216 game models, their blocks and the
// thirty vectors), deleting destructor and destructor; the set-up, which
// copies the 60-byte parameters and requests the 216 part models of the
// car's front-end family or the 17 its parameters choose in the race, all
// into the scene's staging buffer; the two completions; and the release,
// which frees every loaded model but keeps the blocks' states, the
// parameters and the kind-0 word.
//
// The completions run on the archive's streaming thread: each builds its
// model and publishes the block's state last (release order); the readers
// in qel_recomp.1001.cpp take the states with acquire order.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kind1::sites).
#include <cstdint>
#include <optional>

#include "base/log.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace k1 = pool_a::kind1;
namespace fn = pool_a::kind1::fn;
namespace sites = pool_a::kind1::sites;
namespace head = pool_a::head;
namespace ids = pool_a::ids;
namespace rb = scene_core::resource_block;
namespace gm = scene_core::game_model;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;

static_assert(fn::kListNode == 0x82594050u && fn::kListNodeDestruct == 0x825940B0u);
static_assert(fn::kModelLoad == 0x82596920u && fn::kModelUnload == 0x82594970u && fn::kInitBlock60 == 0x820D3558u);
static_assert(scene_core::fn::kReleaseBlock == 0x820D0758u && scene_core::fn::kLoadBlockShared == 0x820D0860u);
static_assert(scene_core::fn::kInitBlock == 0x820D0730u && scene_core::fn::kOperatorDelete == 0x825A9B58u);
static_assert(scene_core::fn::kGameModelConstruct == 0x820CE928u && scene_core::fn::kGameModelDestruct == 0x820CE990u);
static_assert(scene_core::fn::kGameModelClearExtra == 0x820CE9C8u && pool_a::fn::kMemcpy == 0x825A7410u);
// lis r11,-32256; addi r11,r11,20628 (0x5094) and 20368 (0x4F90).
static_assert(Built(k1::kClassTable) == k1::kClassTable && Built(head::kBaseClassTable) == head::kBaseClassTable);
// lis r11,-32243; addi r6,r11,27664 / 27784: the completions.
static_assert(Built(fn::kOnModelLoaded) == fn::kOnModelLoaded && Built(fn::kOnChosenLoaded) == fn::kOnChosenLoaded);
// The members' r3 is the object + 96: the models and vectors from there.
constexpr uint32_t kMemberModels = k1::kModels - k1::kMembers;    // 5184
constexpr uint32_t kMemberVectorW = k1::VectorW(0) - k1::kMembers;  // 105436

// lis r11,table@ha; addi r11,r11,table@l; stw r11,0(r31).
void StoreClassTable(PPCContext& ctx, uint8_t* base, uint32_t table) {
    ctx.r11 = Lis(table);
    ctx.r11 = U32(ctx.r11 + Low(table));
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));
}

// The model number of the car (the kind-0 object's ModelParams +0), or none
// with one error line for the object.
std::optional<uint32_t> ModelNumber(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + head::kKindZero);  // lwz r11,24(r31)
    const std::optional<uint32_t> n = pool_a::model_number::Read(base, U32(ctx.r11) + head::kParamsLong);
    if (!n)
        base::Log(base::LogLevel::kError,
                  "pool-A object {:08X} (kind 1): model number {} is outside 0..{}; it requests none of the "
                  "resources the number chooses",
                  U32(ctx.r31), static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r11) + head::kParamsLong)),
                  pool_a::model_number::kSlots - 1);
    return n;
}

// For each of the 216 slots (r31 the object, r30 the block, r29 the model):
// `block_step`(block) (the block's initialisation or release), then
// Model::Unload and GameModel::ClearExtra on the model.
void EmptySlots(PPCContext& ctx, uint8_t* base, PPCFunc* block_step, uint32_t after_block, uint32_t after_unload,
                uint32_t after_clear) {
    ctx.r30 = U32(ctx.r31 + k1::kBlocks);  // addi r30,r31,96
    ctx.r29 = U32(ctx.r31 + k1::kModels);  // addi r29,r31,5280
    for (uint32_t k = 0; k < k1::kSlots; ++k) {
        ctx.r3 = ctx.r30;                                // mr r3,r30
        Call(ctx, base, block_step, after_block);        // bl ModelDraw::InitResourceBlock / ReleaseBlock
        ctx.r3 = ctx.r29;                                // mr r3,r29
        Call(ctx, base, &sub_82594970, after_unload);    // bl Model::Unload
        ctx.r3 = ctx.r29;                                // mr r3,r29
        Call(ctx, base, &sub_820CE9C8, after_clear);     // bl GameModel::ClearExtra
        ctx.r30 = U32(ctx.r30 + rb::kSize);              // addi r30,r30,24
        ctx.r29 = U32(ctx.r29 + gm::kSize);              // addi r29,r29,464
    }
}

// LoadResourceBlockShared(r31 + block k, r4 id, r31, callback).
void RequestSlot(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t callback, uint32_t after) {
    ctx.r6 = Lis(callback);                                      // lis r11,callback@ha
    ctx.r6 = U32(ctx.r6 + Low(callback));                        // addi r6,r11,callback@l
    ctx.r5 = ctx.r31;                                            // mr r5,r31
    ctx.r3 = U32(ctx.r31 + k1::Block(k));                        // addi r3,r31,96+24k
    Call(ctx, base, &sub_820D0860, after);                       // bl ModelDraw::LoadResourceBlockShared
}

// A completion over the first `slots` blocks: the first whose handle is r3
// builds its model from its buffer, gives the buffer back and is loaded
// (state 3, published last); any other handle changes nothing. The buffer
// word is not tested: a read the release withdrew or orphaned never reaches
// here (ModelDraw::ReleaseBlock).
void OnLoaded(PPCContext& ctx, uint8_t* base, uint32_t slots, uint32_t after_load, uint32_t after_release) {
    ctx.r11 = U32(ctx.r6 + k1::kBlocks);  // addi r11,r6,96
    for (uint32_t k = 0; k < slots; ++k) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + rb::kRequest);  // lwz r10,4(r11)
        if (U32(ctx.r3) == U32(ctx.r10)) {                   // cmpw cr6,r3,r10; beq cr6 found
            guest_frames::Open(ctx, base, kFrame, 2);
            ctx.r31 = ctx.r11;                                    // mr r31,r11
            ctx.r3 = U32(ctx.r6 + k1::Model(k));                  // the model of slot k
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + rb::kBuffer);    // lwz r4,16(r31)
            ctx.r5 = 0;                                           // li r5,0
            Call(ctx, base, &sub_82596920, after_load);           // bl Model::Load
            ctx.r3 = ctx.r31;                                     // mr r3,r31
            Call(ctx, base, &sub_820D0758, after_release);        // bl ModelDraw::ReleaseBlock
            ctx.r11 = rb::kUsed;                                  // li r11,3
            guest_publish::PublishWord(base, U32(ctx.r31) + rb::kState, U32(ctx.r11));  // stw r11,20(r31)
            guest_frames::Close(ctx, base, kFrame, 2);
            return;
        }
        ctx.r11 = U32(ctx.r11 + rb::kSize);  // addi r11,r11,24
    }
}

}  // namespace

// sub_820D6C10 PoolA1::OnModelLoaded(r3 handle, r4 data, r6 object): the
// front end's completion, over the 216 blocks.
PPC_FUNC_IMPL(__imp__sub_820D6C10) { OnLoaded(ctx, base, k1::kSlots, sites::kLoadedLoad, sites::kLoadedRelease); }

// sub_820D6C88 PoolA1::OnChosenLoaded(r3 handle, r4 data, r6 object): the
// race's completion, over blocks 0..16.
PPC_FUNC_IMPL(__imp__sub_820D6C88) {
    OnLoaded(ctx, base, k1::kChosenSlots, sites::kChosenLoad, sites::kChosenRelease);
}

// sub_820D6D00 PoolA1::Release(r3 object): for each of the 216 slots the
// block's buffer back (a read still pending withdrawn or orphaned), the
// model unloaded and its override words cleared. The blocks' states, the
// parameters and +24 stay.
PPC_FUNC_IMPL(__imp__sub_820D6D00) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    EmptySlots(ctx, base, &sub_820D0758, sites::kReleaseBlock, sites::kReleaseUnload, sites::kReleaseClear);
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D6F88 PoolA1::ConstructModels(r3 object + 96): the 216 game models
// in slot order, then the fourth value of each of the thirty vectors.
PPC_FUNC_IMPL(__imp__sub_820D6F88) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                        // mr r31,r3
    ctx.r30 = U32(ctx.r31 + kMemberModels);                       // addi r30,r31,5184
    for (uint32_t k = 0; k < k1::kSlots; ++k) {
        ctx.r3 = ctx.r30;                                         // mr r3,r30
        Call(ctx, base, &sub_820CE928, sites::kConstructModel);   // bl GameModel::GameModel
        ctx.r30 = U32(ctx.r30 + gm::kSize);                       // addi r30,r30,464
    }
    ctx.r11 = Lis(k1::kVectorOne);                                // lis r11,-32256
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + Low(k1::kVectorOne)));   // lwz r10,2608(r11)
    ctx.r9 = Addis(ctx.r31, kMemberVectorW);                      // addis r9,r31,2
    ctx.r9 = U32(ctx.r9 + Low(kMemberVectorW));                   // addi r9,r9,-25636
    for (uint32_t j = 0; j < k1::kVectorCount; ++j) {
        PPC_STORE_U32(U32(ctx.r9), U32(ctx.r10));                 // stw r10,0(r9)
        ctx.r9 = U32(ctx.r9 + k1::kVectorSize);                   // addi r9,r9,16
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D6FE8 PoolA1::DestroyModels(r3 object + 96): the 216 game models
// destroyed from the last to the first.
PPC_FUNC_IMPL(__imp__sub_820D6FE8) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                 // mr r31,r3
    ctx.r30 = Addis(ctx.r31, kMemberModels + gm::kSize * (k1::kSlots - 1));  // addis r30,r31,2
    ctx.r30 = U32(ctx.r30 + Low(kMemberModels + gm::kSize * (k1::kSlots - 1)));  // addi r30,r30,-26128
    for (uint32_t k = k1::kSlots; k-- > 0;) {
        ctx.r3 = ctx.r30;                                                  // mr r3,r30
        Call(ctx, base, &sub_820CE990, sites::kDestroyModel);              // bl GameModel::~GameModel
        ctx.r30 = U32(ctx.r30 - gm::kSize);                                // addi r30,r30,-464
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D7038 PoolA1::~PoolA1(r3 object): the kind's class table, the
// release, the models destroyed, the common base's class table and the list
// node unlinked.
PPC_FUNC_IMPL(__imp__sub_820D7038) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                        // mr r31,r3
    StoreClassTable(ctx, base, k1::kClassTable);
    ctx.r3 = ctx.r31;                                             // mr r3,r31
    Call(ctx, base, &sub_820D6D00, sites::kDestructRelease);      // bl PoolA1::Release
    ctx.r3 = U32(ctx.r31 + k1::kMembers);                         // addi r3,r31,96
    Call(ctx, base, &sub_820D6FE8, sites::kDestructModels);       // bl PoolA1::DestroyModels
    StoreClassTable(ctx, base, head::kBaseClassTable);
    ctx.r3 = ctx.r31;                                             // mr r3,r31
    Call(ctx, base, &sub_825940B0, sites::kDestructNode);         // bl ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D7090 PoolA1::RequestAll(r3 object): the 216 part models of the
// front-end family, slot k's id 226n + 894 + k stored in its block and read
// into the scene's staging buffer.
PPC_FUNC_IMPL(__imp__sub_820D7090) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    // qel-fix: the ids are 226n + 894 + k with the model number unbounded
    // (save data); a number outside 0..44 read another car's or the race
    // family's resources. It requests none, with one error line; every block
    // stays as it was, so the object reports itself loaded with no model.
    if (const std::optional<uint32_t> n = ModelNumber(ctx, base)) {
        for (uint32_t k = 0; k < k1::kSlots; ++k) {
            ctx.r4 = ids::Id(ids::kFrontEnd, *n, ids::kFrontEndParts + k);   // mulli r11,r11,226; addi r4,r11,894; add r4,r4,k
            PPC_STORE_U32(U32(ctx.r31) + k1::Block(k) + rb::kId, U32(ctx.r4));  // stw r4,96+24k(r31)
            RequestSlot(ctx, base, k, fn::kOnModelLoaded, sites::kRequestAllLoad);
        }
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D70F0 PoolA1::RequestChosen(r3 object): slots 0..16 in order, each
// with an id from the chosen-parts table (B = 197n + 11061 and the
// parameter words) read into the scene's staging buffer; a slot without an
// id (7, 9, 14, and 4 when p4 is 13) is not touched.
PPC_FUNC_IMPL(__imp__sub_820D70F0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    // qel-fix: B is 197n + 11061 with the model number unbounded; a number
    // outside 0..44 requests none of the 17, with one error line.
    if (const std::optional<uint32_t> n = ModelNumber(ctx, base)) {
        ctx.r30 = ids::Id(ids::kRace, *n, 0);  // mulli r11,r11,197; addi r30,r11,11061
        namespace ch = k1::chosen;
        for (uint32_t k = 0; k < k1::kChosenSlots; ++k) {
            const ch::Slot& slot = ch::kSlots[k];
            if (!slot.requested) continue;
            ctx.r4 = ctx.r30;  // mr r4,r30
            if (slot.param != ch::kNone) {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + k1::Param(slot.param));  // lwz r11,28+4i(r31)
                if (k == 4 && U32(ctx.r11) == ch::kSkipPart4) continue;       // cmpwi cr6,r11,13; beq cr6 past
                ctx.r4 = U32(ctx.r4 + ctx.r11);                                // add r4,r30,r11
            }
            if (slot.scaled != ch::kNone) {
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + k1::Param(slot.scaled));  // lwz r10,28+4i(r31)
                ctx.r10 = U32(ctx.r10 * ch::kScale);                            // mulli r10,r10,7
                ctx.r4 = U32(ctx.r4 + ctx.r10);                                 // add r4,r4,r10
            }
            ctx.r4 = U32(ctx.r4 + slot.add);  // addi r4,r4,add
            RequestSlot(ctx, base, k, fn::kOnChosenLoaded, sites::RequestChosenLoad(k));
        }
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D7428 PoolA1::PoolA1(r3 object, r4 list) -> r3 object: the list
// node, the kind's class table, index -1 and state 0; the models and
// vectors; +24 = 0; every block initialised and every model unloaded and
// cleared; the default parameters; the pool-A record from its global.
PPC_FUNC_IMPL(__imp__sub_820D7428) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);                                        // mr r31,r3
    Call(ctx, base, &sub_82594050, sites::kConstructNode);        // bl ListNode::ListNode
    StoreClassTable(ctx, base, k1::kClassTable);
    ctx.r10 = ~0ull;                                              // li r10,-1
    ctx.r9 = 0;                                                   // li r9,0
    PPC_STORE_U32(U32(ctx.r31) + head::kIndex, U32(ctx.r10));     // stw r10,20(r31)
    PPC_STORE_U32(U32(ctx.r31) + head::kState, U32(ctx.r9));      // stw r9,16(r31)
    ctx.r3 = U32(ctx.r31 + k1::kMembers);                         // addi r3,r31,96
    Call(ctx, base, &sub_820D6F88, sites::kConstructMembers);     // bl PoolA1::ConstructModels
    ctx.r11 = 0;                                                  // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + head::kKindZero, U32(ctx.r11));  // stw r11,24(r31)
    EmptySlots(ctx, base, &sub_820D0730, sites::kConstructInitBlock, sites::kConstructUnload, sites::kConstructClear);
    ctx.r3 = U32(ctx.r31 + k1::kParams);                          // addi r3,r31,28
    Call(ctx, base, &sub_820D3558, sites::kConstructParams);      // bl ModelDraw::InitBlock60
    ctx.r11 = Lis(scene_core::global::kPoolA);                    // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(scene_core::global::kPoolA)));  // lwz r11,11840(r11)
    ctx.r10 = Addis(ctx.r31, k1::kPoolA);                         // addis r10,r31,2
    PPC_STORE_U32(U32(ctx.r10 + Low(k1::kPoolA)), U32(ctx.r11));  // stw r11,-25072(r10)
    ctx.r3 = ctx.r31;                                             // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D74C0 PoolA1::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of
// the flags is set.
PPC_FUNC_IMPL(__imp__sub_820D74C0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                        // mr r31,r3
    ctx.r30 = ctx.r4;                                             // mr r30,r4
    Call(ctx, base, &sub_820D7038, sites::kDeleteDestruct);       // bl PoolA1::~PoolA1
    ctx.r11 = ctx.r30 & 1;                                        // clrlwi. r11,r30,31
    if (U32(ctx.r11) != 0) {                                      // beq past the delete
        ctx.r3 = ctx.r31;                                         // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDeleteFree);       // bl operator delete
    }
    ctx.r3 = ctx.r31;                                             // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D7510 ScenePools::SetUpA1(r3 object, r4 60 bytes): the parameters
// copied to +28; mode word 0 requests all 216 part models, 1 the chosen 17,
// any other value nothing.
PPC_FUNC_IMPL(__imp__sub_820D7510) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                        // mr r31,r3
    ctx.r5 = block60::kSize;                                      // li r5,60
    ctx.r3 = U32(ctx.r31 + k1::kParams);                          // addi r3,r31,28
    Call(ctx, base, &sub_825A7410, sites::kSetUpCopy);            // bl memcpy
    ctx.r11 = Addis(ctx.r31, k1::kPoolA);                         // addis r11,r31,2
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(k1::kPoolA)));       // lwz r11,-25072(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + scene_core::pool_a::kMode);  // lwz r11,8(r11)
    if (U32(ctx.r11) == 0) {                                      // cmpwi cr6,r11,0; bne cr6
        ctx.r3 = ctx.r31;                                         // mr r3,r31
        Call(ctx, base, &sub_820D7090, sites::kSetUpAll);         // bl PoolA1::RequestAll
    } else if (U32(ctx.r11) == 1) {                               // cmpwi cr6,r11,1; bne cr6
        ctx.r3 = ctx.r31;                                         // mr r3,r31
        Call(ctx, base, &sub_820D70F0, sites::kSetUpChosen);      // bl PoolA1::RequestChosen
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}
