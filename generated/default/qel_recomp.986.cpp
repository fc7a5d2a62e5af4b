// Translated functions: the pool-A kind-3 object, six models of the car's
// family (or of the 55-id family) and references to the course's shared
// models. Its construction, deleting destructor and destructor; the six
// requests into the scene's staging buffer and their completion; the load
// test, which also waits for the course's models; the colour-table and
// paint iterators over the loaded models; the course model of its slot; and
// the release, which gives the course references back.
//
// The completion runs on the archive's streaming thread: it builds the model
// and publishes the block's state last (release order); the load test and
// the iterators read the states with acquire order.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kinds34_sites).
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_resources.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace k3 = pool_a::kind3;
namespace fn = pool_a::kinds34_fn;
namespace sites = pool_a::kinds34_sites;
namespace head = pool_a::head;
namespace rb = scene_core::resource_block;
namespace cr = course_resources;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;

static_assert(fn::kListNode == 0x82594050u && fn::kListNodeDestruct == 0x825940B0u);
static_assert(fn::kModelLoad == 0x82596920u && fn::kModelUnload == 0x82594970u);
static_assert(fn::kInitBlock120 == 0x820D3840u && fn::kApplyColourTable == 0x820D2EA8u);
static_assert(fn::kPaintEntries == 0x820D0EA8u && course_resources_fn::kGet == 0x820F0E50u);
static_assert(course_resources_fn::kRelease == 0x820F0A90u && course_resources_fn::kAllLoaded == 0x820F07D8u);
static_assert(scene_core::fn::kReleaseBlock == 0x820D0758u && scene_core::fn::kLoadBlockShared == 0x820D0860u);
static_assert(scene_core::fn::kInitBlock == 0x820D0730u && scene_core::fn::kOperatorDelete == 0x825A9B58u);

// lis r11,-32148; lwz r11,11840(r11): pool A's record.
constexpr uint32_t kPoolAGlobal = scene_core::global::kPoolA;
// lis r11,-32148; lwz r11,21776(r11): the course resources' record.
constexpr uint32_t kCourseGlobal = cr::kGlobal;
// lis r11,-32256; addi r11,r11,20636 (0x509C) and 20368 (0x4F90).
static_assert(Built(k3::kClassTable) == k3::kClassTable && Built(head::kBaseClassTable) == head::kBaseClassTable);
// lis r6,-32243; addi r6,r6,30072: the completion.
static_assert(Built(fn::kA3OnModelLoaded) == fn::kA3OnModelLoaded);

// r11 := the mode word: the object's pool-A record +8.
uint32_t ModeWord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + k3::kPoolA);          // lwz r11,3092(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + scene_core::pool_a::kMode);  // lwz r11,8(r11)
    return U32(ctx.r11);
}

// The state of block k, as its completion publishes it.
uint32_t BlockState(uint8_t* base, uint32_t object, uint32_t k) {
    return guest_publish::ReadPublished(base, object + k3::Block(k) + rb::kState);
}

// For every model whose block is loaded (state 3): r3 = the model, then
// `step` (r31 the object, r30 the block, r29 the model).
template <typename Step>
void ForLoadedModels(PPCContext& ctx, uint8_t* base, Step step) {
    pool_a_kind_steps::ForLoadedModels(ctx, base, k3::kBlocks, k3::kModels, k3::kModelCount, step);
}

}  // namespace

// sub_820D7578 PoolA3::OnModelLoaded(r3 handle, r4 data, r6 object): the
// first block whose handle is r3 builds its model from its buffer, gives the
// buffer back and is loaded (state 3, published last); any other handle
// changes nothing.
PPC_FUNC_IMPL(__imp__sub_820D7578) {
    for (uint32_t k = 0; k < k3::kModelCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r6) + k3::Block(k) + rb::kRequest);  // lwz r11,164+24k(r6)
        if (U32(ctx.r3) != U32(ctx.r11)) continue;                        // cmpw r3,r11; beq found
        guest_frames::Open(ctx, base, kFrame, 2);
        ctx.r31 = U32(ctx.r6 + k3::Block(k));                      // addi r31,r6,160+24k
        ctx.r3 = U32(ctx.r6 + k3::Model(k));                       // addi r3,r6,304+464k
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + rb::kBuffer);         // lwz r4,16(r31)
        ctx.r5 = 0;                                                // li r5,0
        Call(ctx, base, &sub_82596920, sites::kA3LoadedLoad);      // bl Model::Load
        ctx.r3 = ctx.r31;                                          // mr r3,r31
        Call(ctx, base, &sub_820D0758, sites::kA3LoadedRelease);   // bl ModelDraw::ReleaseBlock
        ctx.r11 = rb::kUsed;                                       // li r11,3
        guest_publish::PublishWord(base, U32(ctx.r31) + rb::kState, U32(ctx.r11));  // stw r11,20(r31)
        guest_frames::Close(ctx, base, kFrame, 2);
        return;
    }
}

// sub_820D75F8 PoolA3::Release(r3 object): every block's buffer back, every
// model unloaded and its override words cleared; then the course references
// given back (mode 0: slots 0, 1 and 2; mode 1: the parameters' slot) and
// the 55-id flag cleared.
PPC_FUNC_IMPL(__imp__sub_820D75F8) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);                 // mr r31,r3
    ctx.r30 = U32(ctx.r31 + k3::kBlocks);  // addi r30,r31,160
    ctx.r29 = U32(ctx.r31 + k3::kModels);  // addi r29,r31,304
    for (uint32_t k = 0; k < k3::kModelCount; ++k) {
        ctx.r3 = ctx.r30;                                          // mr r3,r30
        Call(ctx, base, &sub_820D0758, sites::kA3ReleaseBlock);    // bl ModelDraw::ReleaseBlock
        ctx.r3 = ctx.r29;                                          // mr r3,r29
        Call(ctx, base, &sub_82594970, sites::kA3ReleaseUnload);   // bl Model::Unload
        ctx.r3 = ctx.r29;                                          // mr r3,r29
        Call(ctx, base, &sub_820CE9C8, sites::kA3ReleaseClear);    // bl GameModel::ClearExtra
        ctx.r30 = U32(ctx.r30 + rb::kSize);                        // addi r30,r30,24
        ctx.r29 = U32(ctx.r29 + scene_core::game_model::kSize);    // addi r29,r29,464
    }
    const uint32_t mode = ModeWord(ctx, base);
    if (mode == 0 || mode == 1) {                                  // cmplwi r11,1; bgt past
        Call(ctx, base, &sub_820F0E50, sites::kA3ReleaseGet);      // bl CourseResources::Get
        ctx.r30 = ctx.r3;                                          // mr r30,r3
        // qel-fix: with no course resources (Get answers 0) the title
        // released slots of a record at guest address 0; nothing is given
        // back, as nothing was acquired.
        if (U32(ctx.r30) != 0) {
            if (ModeWord(ctx, base) == 0) {                        // cmpwi r11,0; bne mode 1
                for (uint32_t slot = 0; slot < k3::kSlotCount; ++slot) {
                    ctx.r4 = slot;                                 // li r4,slot
                    ctx.r3 = ctx.r30;                              // mr r3,r30
                    Call(ctx, base, &sub_820F0A90, sites::kA3ReleaseSlots);  // bl CourseResources::Release
                }
            } else {
                // qel-fix: the slot goes through the one reader that counts
                // a word outside 0..3 as no slot.
                ctx.r4 = k3::CourseSlot(base, U32(ctx.r31));       // lwz r4,140(r31)
                ctx.r3 = ctx.r30;                                  // mr r3,r30
                Call(ctx, base, &sub_820F0A90, sites::kA3ReleaseSlot);  // bl CourseResources::Release
            }
        }
    }
    ctx.r11 = 0;                                                   // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + k3::kFiftyFive, U32(ctx.r11));    // stw r11,3088(r31)
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D7690 PoolA3::ApplyColourTable(r3 object): the scene's colour table
// into every loaded model.
PPC_FUNC_IMPL(__imp__sub_820D7690) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ForLoadedModels(ctx, base, [&] {
        Call(ctx, base, &sub_820D2EA8, sites::kA3ApplyTable);  // bl ModelDraw::ApplyColourTable
    });
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D76D8 PoolA3::~PoolA3(r3 object): the kind's class table, the
// release, the six game models destroyed from the last, the common base's
// class table and the list node unlinked.
PPC_FUNC_IMPL(__imp__sub_820D76D8) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    pool_a_kind_steps::StoreClassTable(ctx, base, k3::kClassTable);
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    Call(ctx, base, &sub_820D75F8, sites::kA3DestructRelease);     // bl PoolA3::Release
    ctx.r30 = U32(ctx.r31 + k3::Model(k3::kModelCount - 1));       // addi r30,r31,2624
    for (uint32_t k = k3::kModelCount; k-- > 0;) {
        ctx.r3 = ctx.r30;                                          // mr r3,r30
        Call(ctx, base, &sub_820CE990, sites::kA3DestructModel);   // bl GameModel::~GameModel
        ctx.r30 = U32(ctx.r30 - scene_core::game_model::kSize);    // addi r30,r30,-464
    }
    pool_a_kind_steps::StoreClassTable(ctx, base, head::kBaseClassTable);
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    Call(ctx, base, &sub_825940B0, sites::kA3DestructNode);        // bl ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D7730 PoolA3::RequestModels(r3 object, r4 base, r5 multiplier, r6
// addend): the six models from id n·multiplier + base + addend on, each
// into the scene's staging buffer with this object as the completion's
// context; n the car's model number (the kind-0 object's ModelParams +0).
PPC_FUNC_IMPL(__imp__sub_820D7730) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);                                         // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + head::kKindZero);        // lwz r11,24(r31)
    // qel-fix: the model number comes from the car's configuration (save
    // data) and was never bounded; one outside 0..44 reads another car's or
    // another family's models. It starts no request: the six blocks are
    // left with nothing to load (state 1), with one error line.
    const auto n = pool_a::model_number::Read(base, U32(ctx.r11) + head::kParamsLong);
    if (!n) {
        base::Log(base::LogLevel::kError,
                  "pool-A object {:08X} (kind 3): model number {} is outside 0..{}; none of its six models is requested",
                  U32(ctx.r31), S32(PPC_LOAD_U32(U32(ctx.r11) + head::kParamsLong)), pool_a::model_number::kSlots - 1);
        for (uint32_t k = 0; k < k3::kModelCount; ++k)
            guest_publish::PublishWord(base, U32(ctx.r31) + k3::Block(k) + rb::kState, rb::kNoBlock);
        guest_frames::Close(ctx, base, kFrame, 3);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + head::kParamsLong);      // lwz r11,32(r11)
    ctx.r11 = Mullw(ctx.r11, ctx.r5);                              // mullw r11,r11,r5
    ctx.r11 = U32(ctx.r11 + ctx.r4);                               // add r11,r11,r4
    ctx.r29 = U32(ctx.r11 + ctx.r6);                               // add r29,r11,r6
    ctx.r30 = U32(ctx.r31 + k3::kBlocks);                          // addi r30,r31,160
    for (uint32_t k = 0; k < k3::kModelCount; ++k) {
        ctx.r6 = Lis(fn::kA3OnModelLoaded);                        // lis r6,-32243
        ctx.r6 = U32(ctx.r6 + Low(fn::kA3OnModelLoaded));          // addi r6,r6,30072
        ctx.r5 = ctx.r31;                                          // mr r5,r31
        ctx.r4 = U32(ctx.r29 + k);                                 // addi r4,r29,k
        ctx.r3 = ctx.r30;                                          // mr r3,r30
        Call(ctx, base, &sub_820D0860, sites::kA3RequestLoad);     // bl ModelDraw::LoadResourceBlockShared
        ctx.r30 = U32(ctx.r30 + rb::kSize);                        // addi r30,r30,24
    }
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D7790 PoolA3::IsLoaded(r3 object) -> r3: 1 when the mode word is 0
// or 1, none of the six blocks is still reading (state 2) and every
// occupied course slot's model is built; else 0.
PPC_FUNC_IMPL(__imp__sub_820D7790) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r30 = 0;            // li r30,0
    const uint32_t mode = ModeWord(ctx, base);
    if (mode == 0 || mode == 1) {  // cmplwi r11,1; bgt past
        ctx.r30 = 1;               // li r30,1
        for (uint32_t k = 0; k < k3::kModelCount; ++k) {
            ctx.r11 = BlockState(base, U32(ctx.r31), k);  // lwz r11,180+24k(r31)
            if (U32(ctx.r11) == rb::kReading) {           // cmpwi r11,2; bne next
                ctx.r30 = 0;                              // li r30,0
                break;
            }
        }
    }
    Call(ctx, base, &sub_820F0E50, sites::kA3IsLoadedGet);  // bl CourseResources::Get
    // qel-fix: with no course resources (Get answers 0) the title asked a
    // record at guest address 0; no course model was acquired, so the
    // course counts as loaded.
    if (U32(ctx.r3) != 0) {
        Call(ctx, base, &sub_820F07D8, sites::kA3IsLoadedAll);  // bl CourseResources::AllLoaded
        if (U32(ctx.r3) == 0) ctx.r30 = 0;                      // cmpwi r3,0; bne; li r30,0
    }
    ctx.r3 = ctx.r30;  // mr r3,r30
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D7840 PoolA3::PaintModels(r3 object, three colour triples by value
// in r4/r5, r6/r7, r8/r9): ModelDraw::PaintEntries with the same triples on
// every loaded model.
PPC_FUNC_IMPL(__imp__sub_820D7840) {
    pool_a_kind_steps::PaintLoadedModels(ctx, base, k3::kBlocks, k3::kModels, k3::kModelCount, kFrame + 48,
                                         sites::kA3Paint);
}

// sub_820D78B8 PoolA3::PoolA3(r3 object, r4 list) -> r3 object: appended to
// the list, the kind's class table, free, index -1; the six game models; no
// kind-0 object; every block initialised and every model emptied; the
// parameters' defaults; the 55-id flag cleared; pool A's record.
PPC_FUNC_IMPL(__imp__sub_820D78B8) {
    guest_frames::Open(ctx, base, kFrame, 3);
    pool_a_kind_steps::ConstructHead(ctx, base, k3::kClassTable, sites::kA3ConstructNode);
    ctx.r30 = 0;                                               // li r30,0
    ctx.r29 = U32(ctx.r31 + k3::kModels);                      // addi r29,r31,304
    for (uint32_t k = 0; k < k3::kModelCount; ++k) {
        ctx.r3 = ctx.r29;                                          // mr r3,r29
        Call(ctx, base, &sub_820CE928, sites::kA3ConstructModel);  // bl GameModel::GameModel
        ctx.r29 = U32(ctx.r29 + scene_core::game_model::kSize);    // addi r29,r29,464
    }
    PPC_STORE_U32(U32(ctx.r31) + head::kKindZero, U32(ctx.r30));   // stw r30,24(r31)
    ctx.r29 = U32(ctx.r31 + k3::kModels);                          // addi r29,r31,304
    ctx.r28 = U32(ctx.r31 + k3::kBlocks);                          // addi r28,r31,160
    for (uint32_t k = 0; k < k3::kModelCount; ++k) {
        ctx.r3 = ctx.r28;                                              // mr r3,r28
        Call(ctx, base, &sub_820D0730, sites::kA3ConstructInitBlock);  // bl ModelDraw::InitResourceBlock
        ctx.r3 = ctx.r29;                                              // mr r3,r29
        Call(ctx, base, &sub_82594970, sites::kA3ConstructUnload);     // bl Model::Unload
        ctx.r3 = ctx.r29;                                              // mr r3,r29
        Call(ctx, base, &sub_820CE9C8, sites::kA3ConstructClear);      // bl GameModel::ClearExtra
        ctx.r28 = U32(ctx.r28 + rb::kSize);                            // addi r28,r28,24
        ctx.r29 = U32(ctx.r29 + scene_core::game_model::kSize);        // addi r29,r29,464
    }
    ctx.r3 = U32(ctx.r31 + k3::kParams);                           // addi r3,r31,28
    Call(ctx, base, &sub_820D3840, sites::kA3ConstructParams);     // bl ModelDraw::InitBlock120
    PPC_STORE_U32(U32(ctx.r31) + k3::kFiftyFive, U32(ctx.r30));    // stw r30,3088(r31)
    ctx.r11 = Lis(kPoolAGlobal);                                   // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(kPoolAGlobal)));      // lwz r11,11840(r11)
    PPC_STORE_U32(U32(ctx.r31) + k3::kPoolA, U32(ctx.r11));        // stw r11,3092(r31)
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D7960 PoolA3::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of the
// flags is set.
PPC_FUNC_IMPL(__imp__sub_820D7960) {
    pool_a_kind_steps::DeletingDestructor(ctx, base, &sub_820D76D8, sites::kA3DeleteDestruct, sites::kA3DeleteFree);
}

// sub_820D97B8 PoolA3::CourseModel(r3 object) -> r3: the shared model of the
// object's course slot (the slot's block + 48), 0 for no slot, an empty slot
// or no course resources; a leaf.
PPC_FUNC_IMPL(__imp__sub_820D97B8) {
    // qel-fix: the slot goes through the one reader that counts a word
    // outside 0..3 as no slot (the title read a word beyond the 32-byte
    // course record for 4 and more).
    ctx.r11 = k3::CourseSlot(base, U32(ctx.r3));  // lwz r11,140(r3)
    if (U32(ctx.r11) == k3::kNoSlot) {            // cmplwi r11,3; bne
        ctx.r3 = 0;                               // li r3,0
        return;                                   // blr
    }
    ctx.r10 = Lis(kCourseGlobal);                            // lis r10,-32148
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + Low(kCourseGlobal)));  // lwz r10,21776(r10)
    // qel-fix: with no course resources the title read the slot word of a
    // record at guest address 0; there is no course model.
    if (U32(ctx.r10) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = U32(ctx.r11 << 2);                             // rlwinm r11,r11,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r10);                        // add r11,r11,r10
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + cr::kSlots);       // lwz r11,4(r11)
    if (U32(ctx.r11) == 0) {                                 // cmplwi r11,0; bne
        ctx.r3 = 0;                                          // li r3,0
        return;                                              // blr
    }
    ctx.r3 = U32(ctx.r11 + course_resource::kModel);         // addi r3,r11,48
}
