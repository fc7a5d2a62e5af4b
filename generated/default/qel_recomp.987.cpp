// Translated functions: the pool-A kind-4 object, one model of the car's
// family. Its reset, construction, deleting destructor and destructor; the
// copy of its 52-byte parameters; the model's completion; the load test;
// and the release. The set-up that requests the model is the pool-A
// set-ups' (qel_recomp.980.cpp).
//
// The completion runs on the archive's streaming thread: it builds the model
// and publishes the block's state last (release order); the load test reads
// it with acquire order.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kinds34_sites).
#include <cstdint>

#include "guest_frames.h"
#include "guest_publish.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace k4 = pool_a::kind4;
namespace fn = pool_a::kinds34_fn;
namespace sites = pool_a::kinds34_sites;
namespace head = pool_a::head;
namespace rb = scene_core::resource_block;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 96;

static_assert(fn::kInitBlock52 == 0x820D34E0u && pool_a::fn::kMemcpy == 0x825A7410u);
static_assert(Built(k4::kClassTable) == k4::kClassTable && Built(head::kBaseClassTable) == head::kBaseClassTable);

// The block's buffer back and the model unloaded (the release's and the
// destructor's first steps), r31 the object.
void GiveBackModel(PPCContext& ctx, uint8_t* base, uint32_t after_release, uint32_t after_unload) {
    ctx.r3 = U32(ctx.r31 + k4::kBlock);                  // addi r3,r31,80
    Call(ctx, base, &sub_820D0758, after_release);       // bl ModelDraw::ReleaseBlock
    ctx.r3 = U32(ctx.r31 + k4::kModel);                  // addi r3,r31,112
    Call(ctx, base, &sub_82594970, after_unload);        // bl Model::Unload
}

}  // namespace

// sub_820D6948 PoolA4::Reset(r3 object): no kind-0 object, the parameters'
// defaults, the block initialised, the model emptied and its override words
// cleared, pool A's record.
PPC_FUNC_IMPL(__imp__sub_820D6948) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                          // mr r31,r3
    ctx.r11 = 0;                                                    // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + head::kKindZero, U32(ctx.r11));    // stw r11,24(r31)
    ctx.r3 = U32(ctx.r31 + k4::kParams);                            // addi r3,r31,28
    Call(ctx, base, &sub_820D34E0, sites::kA4ResetParams);          // bl ModelDraw::InitBlock52
    ctx.r3 = U32(ctx.r31 + k4::kBlock);                             // addi r3,r31,80
    Call(ctx, base, &sub_820D0730, sites::kA4ResetBlock);           // bl ModelDraw::InitResourceBlock
    ctx.r3 = U32(ctx.r31 + k4::kModel);                             // addi r3,r31,112
    Call(ctx, base, &sub_82594970, sites::kA4ResetUnload);          // bl Model::Unload
    ctx.r3 = U32(ctx.r31 + k4::kModel);                             // addi r3,r31,112
    Call(ctx, base, &sub_820CE9C8, sites::kA4ResetClear);           // bl GameModel::ClearExtra
    ctx.r11 = Lis(scene_core::global::kPoolA);                      // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(scene_core::global::kPoolA)));  // lwz r11,11840(r11)
    PPC_STORE_U32(U32(ctx.r31) + k4::kPoolA, U32(ctx.r11));         // stw r11,576(r31)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D69B8 PoolA4::OnModelLoaded(r3 handle, r4 data, r6 object): when r3
// is the block's handle, the model is built from the data, the buffer given
// back and the block loaded (state 3, published last); any other handle
// changes nothing.
PPC_FUNC_IMPL(__imp__sub_820D69B8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r6) + k4::kBlock + rb::kRequest);  // lwz r11,84(r6)
    if (U32(ctx.r3) != U32(ctx.r11)) return;                        // cmpw r3,r11; bnelr
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r6);                                          // mr r31,r6
    ctx.r3 = U32(ctx.r31 + k4::kModel);                             // addi r3,r31,112
    ctx.r5 = 0;                                                     // li r5,0
    Call(ctx, base, &sub_82596920, sites::kA4LoadedLoad);           // bl Model::Load (r4 the data)
    ctx.r3 = U32(ctx.r31 + k4::kBlock);                             // addi r3,r31,80
    Call(ctx, base, &sub_820D0758, sites::kA4LoadedRelease);        // bl ModelDraw::ReleaseBlock
    ctx.r11 = rb::kUsed;                                            // li r11,3
    guest_publish::PublishWord(base, U32(ctx.r31) + k4::kBlock + rb::kState, U32(ctx.r11));  // stw r11,100(r31)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D6A08 ModelDraw::KindIsNot2(r3 object) -> r3: 1 unless the model's
// block is still reading (state 2); a leaf.
PPC_FUNC_IMPL(__imp__sub_820D6A08) {
    ctx.r11 = guest_publish::ReadPublished(base, U32(ctx.r3) + k4::kBlock + rb::kState);  // lwz r11,100(r3)
    ctx.r11 = U32(ctx.r11) ^ rb::kReading;           // xori r11,r11,2
    ctx.r11 = Cntlzw(ctx.r11);                       // cntlzw r11,r11
    ctx.r11 = U32(ctx.r11 >> 5);                     // rlwinm r11,r11,27,31,31
    ctx.r3 = U32(ctx.r11) ^ 1;                       // xori r3,r11,1
}

// sub_820D6A20 PoolA4::Release(r3 object): the block's buffer back, the
// model unloaded, then the reset (a tail branch).
PPC_FUNC_IMPL(__imp__sub_820D6A20) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    GiveBackModel(ctx, base, sites::kA4ReleaseBlock, sites::kA4ReleaseUnload);
    ctx.r3 = ctx.r31;                                          // mr r3,r31
    Call(ctx, base, &sub_820D6948, sites::kA4ReleaseReset);    // bl PoolA4::Reset
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D6A60 PoolA4::CopyParams(r3 object, r4 source): the 52 bytes to
// +28 through the title's memcpy (a tail branch).
PPC_FUNC_IMPL(__imp__sub_820D6A60) {
    ctx.r5 = pool_a::kinds::kParamsSize[4];   // li r5,52
    ctx.r3 = U32(ctx.r3 + k4::kParams);       // addi r3,r3,28
    sub_825A7410(ctx, base);                  // b memcpy
}

// sub_820D6A70 PoolA4::PoolA4(r3 object, r4 list) -> r3 object: appended to
// the list, the kind's class table, free, index -1, the game model, then the
// reset.
PPC_FUNC_IMPL(__imp__sub_820D6A70) {
    guest_frames::Open(ctx, base, kFrame, 1);
    pool_a_kind_steps::ConstructHead(ctx, base, k4::kClassTable, sites::kA4ConstructNode);
    ctx.r3 = U32(ctx.r31 + k4::kModel);                             // addi r3,r31,112
    Call(ctx, base, &sub_820CE928, sites::kA4ConstructModel);       // bl GameModel::GameModel
    ctx.r3 = ctx.r31;                                               // mr r3,r31
    Call(ctx, base, &sub_820D6948, sites::kA4ConstructReset);       // bl PoolA4::Reset
    ctx.r3 = ctx.r31;                                               // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D6AD0 PoolA4::~PoolA4(r3 object): the kind's class table, the
// block's buffer back, the model unloaded, the reset, the game model
// destroyed, the common base's class table and the list node unlinked.
PPC_FUNC_IMPL(__imp__sub_820D6AD0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    pool_a_kind_steps::StoreClassTable(ctx, base, k4::kClassTable);
    GiveBackModel(ctx, base, sites::kA4DestructBlock, sites::kA4DestructUnload);
    ctx.r3 = ctx.r31;                                          // mr r3,r31
    Call(ctx, base, &sub_820D6948, sites::kA4DestructReset);   // bl PoolA4::Reset
    ctx.r3 = U32(ctx.r31 + k4::kModel);                        // addi r3,r31,112
    Call(ctx, base, &sub_820CE990, sites::kA4DestructModel);   // bl GameModel::~GameModel
    pool_a_kind_steps::StoreClassTable(ctx, base, head::kBaseClassTable);
    ctx.r3 = ctx.r31;                                          // mr r3,r31
    Call(ctx, base, &sub_825940B0, sites::kA4DestructNode);    // bl ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D6BC0 PoolA4::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of the
// flags is set.
PPC_FUNC_IMPL(__imp__sub_820D6BC0) {
    pool_a_kind_steps::DeletingDestructor(ctx, base, &sub_820D6AD0, sites::kA4DeleteDestruct, sites::kA4DeleteFree);
}
