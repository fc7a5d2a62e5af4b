// Translated functions: the game model (the engine model with the title's
// class table and eight override words: construction, destruction, the
// deleting destructor reached through slot 0, the words' reset and the
// special texture pair), and the small model operations (the empty stub,
// the resource block's initialisation, the default index table, and the
// page slots' allocation and release).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/scene.h, scene_core::sites).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scene.h"

namespace gm = scene_core::game_model;
namespace rb = scene_core::resource_block;
namespace fn = scene_core::fn;
namespace sites = scene_core::sites;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 96;

static_assert(fn::kModelConstruct == 0x825948C0u && fn::kModelDestruct == 0x82594F58u);
static_assert(fn::kOperatorDelete == 0x825A9B58u && fn::kVirtualAlloc == 0x82295398u);
static_assert(fn::kVirtualFree == 0x82295330u);

// lis r11,0x8200; addi r11,r11,0x338C: the game model's class table.
constexpr uint64_t kClassTableHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kClassTableLow = static_cast<int32_t>(gm::kClassTable & 0xFFFFu);
static_assert((gm::kClassTable & 0x8000u) == 0);

// The eight words as after construction, r31 = the object: r11 = 0 and
// r10 = -1 as the stores take them.
void StoreExtraWords(PPCContext& ctx, uint8_t* base, uint64_t object) {
    ctx.r11 = 0;                                           // li r11,0
    ctx.r10 = 0xFFFFFFFFFFFFFFFFull;                       // li r10,-1
    PPC_STORE_U32(object + gm::kOverrideSwitch, U32(ctx.r11));   // stw r11,432(r31)
    PPC_STORE_U32(object + gm::kReplacedNumber, U32(ctx.r10));   // stw r10,436(r31)
    PPC_STORE_U32(object + gm::kShaderOverride, U32(ctx.r11));   // stw r11,440(r31)
    PPC_STORE_U32(object + gm::kSpecialTexture, U32(ctx.r11));   // stw r11,444(r31)
    PPC_STORE_U32(object + gm::kSpecialPair, U32(ctx.r11));      // stw r11,448(r31)
    PPC_STORE_U32(object + gm::kSource3Texture, U32(ctx.r11));   // stw r11,452(r31)
    PPC_STORE_U32(object + gm::kOverrideTexture, U32(ctx.r11));  // stw r11,456(r31)
    PPC_STORE_U32(object + gm::kReplacement, U32(ctx.r11));      // stw r11,460(r31)
}

void StoreClassTable(PPCContext& ctx, uint8_t* base, uint64_t object) {
    ctx.r9 = kClassTableHigh;                                  // lis r9,-32256
    ctx.r9 = ctx.r9 + kClassTableLow;                          // addi r9,r9,13196
    PPC_STORE_U32(object + 0, U32(ctx.r9));                    // stw r9,0(r31)
}

}  // namespace

// sub_820CE928 GameModel::GameModel(r3 object) -> r3 object: the engine
// model, then the class table and the eight words.
PPC_FUNC_IMPL(__imp__sub_820CE928) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    Call(ctx, base, &sub_825948C0, sites::kGameModelAfterModel);   // bl Model::Model
    StoreClassTable(ctx, base, ctx.r31);
    StoreExtraWords(ctx, base, ctx.r31);
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820CE990 GameModel::~GameModel(r3 object): the class table and the
// eight words as after construction, then the engine model's destructor (a
// tail branch: it returns to the caller).
PPC_FUNC_IMPL(__imp__sub_820CE990) {
    StoreClassTable(ctx, base, ctx.r3);
    StoreExtraWords(ctx, base, ctx.r3);
    sub_82594F58(ctx, base);  // b Model::~Model
}

// sub_820CE9C8 GameModel::ClearExtra(r3 object): the eight words as after
// construction; a leaf.
PPC_FUNC_IMPL(__imp__sub_820CE9C8) { StoreExtraWords(ctx, base, ctx.r3); }

// sub_820CE9F8 GameModel::SetPair444(r3 object, r4 a, r5 b): +444 = a,
// +448 = b; a leaf.
PPC_FUNC_IMPL(__imp__sub_820CE9F8) {
    PPC_STORE_U32(ctx.r3 + gm::kSpecialTexture, U32(ctx.r4));  // stw r4,444(r3)
    PPC_STORE_U32(ctx.r3 + gm::kSpecialPair, U32(ctx.r5));     // stw r5,448(r3)
}

// sub_820CEC20 GameModel::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of
// the flags is set.
PPC_FUNC_IMPL(__imp__sub_820CEC20) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    ctx.r30 = ctx.r4;                                              // mr r30,r4
    Call(ctx, base, &sub_820CE990, sites::kDeleteAfterDestruct);   // bl GameModel::~GameModel
    ctx.r11 = ctx.r30 & 1;                                         // clrlwi. r11,r30,31
    if (U32(ctx.r11) != 0) {                                       // beq past the delete
        ctx.r3 = ctx.r31;                                          // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDeleteAfterFree);   // bl operator delete
    }
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820D0728 ModelDraw::EmptyStub(): blr.
PPC_FUNC_IMPL(__imp__sub_820D0728) {}

// sub_820D0730 ModelDraw::InitResourceBlock(r3 block): +0 = 0, +4 = -1,
// +8 .. +20 = 0; a leaf.
PPC_FUNC_IMPL(__imp__sub_820D0730) {
    ctx.r11 = 0;                                              // li r11,0
    ctx.r10 = 0xFFFFFFFFFFFFFFFFull;                          // li r10,-1
    PPC_STORE_U32(ctx.r3 + rb::kId, U32(ctx.r11));            // stw r11,0(r3)
    PPC_STORE_U32(ctx.r3 + rb::kRequest, U32(ctx.r10));       // stw r10,4(r3)
    PPC_STORE_U32(ctx.r3 + rb::kBytes, U32(ctx.r11));         // stw r11,8(r3)
    PPC_STORE_U32(ctx.r3 + rb::kBorrowed, U32(ctx.r11));      // stw r11,12(r3)
    PPC_STORE_U32(ctx.r3 + rb::kBuffer, U32(ctx.r11));        // stw r11,16(r3)
    PPC_STORE_U32(ctx.r3 + rb::kState, U32(ctx.r11));         // stw r11,20(r3)
}

// sub_820D0900 ModelDraw::FillDefaultIndexes(r3 table): twelve words 0, 0,
// 1, 2, 3, 29, 36, 31, 32, 37, 34, 35; a leaf.
PPC_FUNC_IMPL(__imp__sub_820D0900) {
    static constexpr uint32_t kIndexes[12] = {0, 0, 1, 2, 3, 29, 36, 31, 32, 37, 34, 35};
    for (uint32_t i = 0; i < 12; ++i) {
        ctx.r11 = kIndexes[i];                              // li r11,index
        PPC_STORE_U32(ctx.r3 + 4 * i, U32(ctx.r11));        // stw r11,4i(r3)
    }
}

// sub_820D0960 ModelDraw::AllocPages(r3 slot, r4 size): the slot word =
// VirtualAlloc(0, size, commit, read-write).
PPC_FUNC_IMPL(__imp__sub_820D0960) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = ctx.r3;                                            // mr r31,r3
    ctx.r6 = scene_core::kPageReadWrite;                         // li r6,4
    ctx.r5 = scene_core::kMemCommit;                             // li r5,4096
    ctx.r3 = 0;                                                  // li r3,0
    Call(ctx, base, &sub_82295398, sites::kAllocAfterAlloc);     // bl VirtualAlloc
    PPC_STORE_U32(ctx.r31 + 0, U32(ctx.r3));                     // stw r3,0(r31)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D09A0 ModelDraw::FreePages(r3 slot): VirtualFree(the slot word, 0,
// release), a tail branch; the slot keeps its word.
PPC_FUNC_IMPL(__imp__sub_820D09A0) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 0);           // lwz r3,0(r3)
    ctx.r5 = 0;                                  // li r5,0
    ctx.r4 = 0;                                  // li r4,0
    ctx.r5 = ctx.r5 | scene_core::kMemRelease;   // ori r5,r5,32768
    sub_82295330(ctx, base);                     // b VirtualFree
}
