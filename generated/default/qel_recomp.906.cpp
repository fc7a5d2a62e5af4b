// Translated functions: the lit model record's preparation step (waiting for
// its pool-A object, then taking the object's block and six models and the
// two words of group 1 and binding the parts) and the binders of the parts
// block and its three groups.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/lit_model.h"
#include "title_word_loads.h"

namespace lm = lit_model;
namespace parts = lit_model_parts;
namespace object = lit_model_object;
namespace fn = lit_model_fn;
namespace k = lit_model_k;
namespace mp = model_part;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// Prepare keeps the record in r31 and the object in r30; BindParts the block
// in r31 and the model words' address in r30; BindGroup1 the group in r31
// and m0..m3 in r30..r27; a matrix-bound group its part in r31, the model in
// r30, the part number in r29 and the group in r28.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kGroup1Frame = 128;
constexpr unsigned kGroup1Saved = 5;
constexpr uint32_t kGroupFrame = 128;
constexpr unsigned kGroupSaved = 4;

constexpr uint32_t kPrepareAfterSetUp = fn::kPrepare + 0x30;
constexpr uint32_t kPrepareAfterBind = fn::kPrepare + 0x8C;
static_assert(kPrepareAfterBind < fn::kDrawGroup3);
constexpr uint32_t kBindPartsAfter[3] = {fn::kBindParts + 0x30, fn::kBindParts + 0x40, fn::kBindParts + 0x50};
static_assert(kBindPartsAfter[2] < fn::kReset);

// The model each of group 1's parts is bound to (m0..m3), in part order.
constexpr uint32_t kGroup1Models[parts::kGroup1Parts] = {3, 0, 2, 2, 0, 1};
constexpr uint32_t Group1After(uint32_t part) { return fn::kBindGroup1 + 0x24 + 8 * part; }
static_assert(Group1After(parts::kGroup1Parts - 1) < fn::kDrawGroup1A);

// A group bound to one model: its parts, how many of its first parts are
// bound with their skeleton matrix, the parts then handed the entry value
// and the binder's return addresses.
struct MatrixGroup {
    uint32_t address;
    uint32_t parts;
    uint32_t matrix_bound;
    const uint32_t* value_parts;
    uint32_t value_count;
};
constexpr uint32_t kGroup2Values[] = {parts::kGroup2ValuePart};
constexpr MatrixGroup kGroup2 = {fn::kBindGroup2, parts::kGroup2Parts, parts::kGroup2SecondNamed, kGroup2Values, 1};
constexpr MatrixGroup kGroup3 = {fn::kBindGroup3, parts::kGroup3Parts, parts::kGroup3SecondNamed,
                                 parts::kGroup3ValueParts, 2};
constexpr uint32_t kWithMatrixAt = 0x30, kNodeAt = 0x3C, kValueAt = 0x5C, kValueStride = 0x10;
static_assert(fn::kBindGroup2 + kValueAt < fn::kResetGroup3);
static_assert(fn::kBindGroup3 + kValueAt + kValueStride < fn::kResetParts);

static_assert(fn::kSetUp4064 == 0x820D7D38u && fn::kBindToNode == 0x820CEB30u);
static_assert(fn::kBindToNodeWithMatrix == 0x820D02D0u && fn::kSetEntryValueAndWord == 0x820D1A68u);

// r3 = the group's first part, r4 = its model: every part bound, the first
// ones with their skeleton matrix; then the entry value handed to the value
// parts with whatever model word and node index the binds left them.
void BindMatrixGroup(PPCContext& ctx, uint8_t* base, const MatrixGroup& group) {
    guest_frames::Open(ctx, base, kGroupFrame, kGroupSaved);
    ctx.r28 = U32(ctx.r3);                                      // mr r28,r3
    ctx.r31 = U32(ctx.r3);                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                      // mr r30,r4
    ctx.r29 = 0;                                                // li r29,0
    do {
        ctx.r4 = ctx.r30;                                       // mr r4,r30
        ctx.r3 = ctx.r31;                                       // mr r3,r31
        if (U32(ctx.r29) < group.matrix_bound)                  // cmplwi cr6,r29,n; bge cr6
            Call(ctx, base, &sub_820D02D0, group.address + kWithMatrixAt);  // ModelPart::BindToNodeWithMatrix
        else
            Call(ctx, base, &sub_820CEB30, group.address + kNodeAt);  // ModelPart::BindToNode
        ctx.r31 = U32(ctx.r31 + mp::kSize);                     // addi r31,r31,240
        ctx.r29 = U32(ctx.r29 + 1);                             // addi r29,r29,1
    } while (U32(ctx.r29) < group.parts);                       // cmplwi cr6,r29,parts; blt cr6
    for (uint32_t v = 0; v < group.value_count; ++v) {
        const uint32_t part = parts::Part(0, group.value_parts[v]);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r28 + part + mp::kModel));      // lwz r3,part+4(r28)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r28 + part + mp::kPartIndex));  // lwz r4,part+228(r28)
        ctx.f1 = LoadK(ctx, base, k::kEntryValue);                    // lis r11; lfs f1,value(r11)
        Call(ctx, base, &sub_820D1A68, group.address + kValueAt + kValueStride * v);  // ModelDraw::SetEntryValueAndWord
    }
    guest_frames::Close(ctx, base, kGroupFrame, kGroupSaved);
}

}  // namespace

// sub_820E5A68 PoolB6::Prepare(r3 record) -> r3: 1 once the ready word is
// set; else, when ModelDraw::SetUp4064 reports the pool-A object ready, the
// object's block and six models taken into +9764..+9788, its words +7048 and
// +7040 into the parts block's +1460 and +1456, the parts bound, and 1; 0
// while the object is not ready. The ready word is never set here, so each
// call after the object is ready repeats the work.
PPC_FUNC_IMPL(__imp__sub_820E5A68) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + lm::kReady));          // lwz r11,9792(r31)
    if (U32(ctx.r11) != 0) {                                    // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = 1;                                             // li r3,1
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + lm::kObject));         // lwz r30,9760(r31)
    // qel-fix: a record without its object (its claim was refused) has
    // nothing to wait for and nothing to bind: it counts as ready, and the
    // readiness routine is not handed an object of 0. Its model words stay
    // 0, so the lit draw records none of its models.
    if (U32(ctx.r30) == 0) {
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r3 = ctx.r30;                                           // mr r3,r30
    Call(ctx, base, &sub_820D7D38, kPrepareAfterSetUp);         // ModelDraw::SetUp4064
    if (U32(ctx.r3) == 0) {                                     // cmpwi cr6,r3,0; bne cr6
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);      // r3 = 0
        return;
    }
    ctx.r11 = U32(ctx.r30 + object::kBlock);                    // addi r11,r30,3776
    PPC_STORE_U32(U32(ctx.r31 + lm::kObjectBlock), U32(ctx.r11));  // stw r11,9764(r31)
    for (uint32_t n = 0; n < lm::kModelCount; ++n) {
        ctx.r11 = U32(ctx.r30 + object::Model(n));              // addi r11,r30,model n
        PPC_STORE_U32(U32(ctx.r31 + lm::Model(n)), U32(ctx.r11));  // stw r11,9768+4n(r31)
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + object::kWord7048));   // lwz r11,7048(r30)
    PPC_STORE_U32(U32(ctx.r31 + lm::kParts + parts::kGroup1Value3), U32(ctx.r11));  // stw r11,5188(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30 + object::kWord7040));   // lwz r10,7040(r30)
    PPC_STORE_U32(U32(ctx.r31 + lm::kParts + parts::kGroup1Value2), U32(ctx.r10));  // stw r10,5184(r31)
    ctx.r4 = U32(ctx.r31 + lm::kModels);                        // addi r4,r31,9768
    ctx.r3 = U32(ctx.r31 + lm::kParts);                         // addi r3,r31,3728
    Call(ctx, base, &sub_820E58C8, kPrepareAfterBind);          // PoolB6::BindParts
    ctx.r3 = 1;                                                 // li r3,1
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820E58C8 PoolB6::BindParts(r3 block, r4 the six model words): group 1
// bound to m0..m3, group 2 to m4, group 3 to m5.
PPC_FUNC_IMPL(__imp__sub_820E58C8) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r30 + 12));                   // lwz r7,12(r30)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r30 + 8));                    // lwz r6,8(r30)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r30 + 4));                    // lwz r5,4(r30)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30 + 0));                    // lwz r4,0(r30)
    ctx.r3 = U32(ctx.r31 + parts::kGroup1);                     // addi r3,r31,16
    Call(ctx, base, &sub_820E5538, kBindPartsAfter[0]);         // PoolB6::BindGroup1
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30 + 16));                   // lwz r4,16(r30)
    ctx.r3 = U32(ctx.r31 + parts::kGroup2);                     // addi r3,r31,1472
    Call(ctx, base, &sub_820E5738, kBindPartsAfter[1]);         // PoolB6::BindGroup2
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30 + 20));                   // lwz r4,20(r30)
    ctx.r3 = U32(ctx.r31 + parts::kGroup3);                     // addi r3,r31,3152
    Call(ctx, base, &sub_820E5808, kBindPartsAfter[2]);         // PoolB6::BindGroup3
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820E5538 PoolB6::BindGroup1(r3 group, r4..r7 m0..m3): each part bound
// by node name, without a matrix: parts 0..5 to m3, m0, m2, m2, m0, m1.
PPC_FUNC_IMPL(__imp__sub_820E5538) {
    guest_frames::Open(ctx, base, kGroup1Frame, kGroup1Saved);
    ctx.r31 = U32(ctx.r3);                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                      // mr r30,r4 (m0)
    ctx.r29 = U32(ctx.r5);                                      // mr r29,r5 (m1)
    ctx.r28 = U32(ctx.r6);                                      // mr r28,r6 (m2)
    ctx.r27 = U32(ctx.r7);                                      // mr r27,r7 (m3)
    for (uint32_t part = 0; part < parts::kGroup1Parts; ++part) {
        ctx.r4 = ctx.gpr(30 - kGroup1Models[part]);             // mr r4,m
        ctx.r3 = U32(ctx.r31 + parts::Part(0, part));           // addi r3,r31,240 part
        Call(ctx, base, &sub_820CEB30, Group1After(part));      // ModelPart::BindToNode
    }
    guest_frames::Close(ctx, base, kGroup1Frame, kGroup1Saved);
}

// sub_820E5738 PoolB6::BindGroup2(r3 group, r4 m4): parts 0..3 bound with
// their skeleton matrix, 4..6 by node name; then part 5 handed the entry
// value (the float at guest 0x82006420) with its model word and node index.
PPC_FUNC_IMPL(__imp__sub_820E5738) { BindMatrixGroup(ctx, base, kGroup2); }

// sub_820E5808 PoolB6::BindGroup3(r3 group, r4 m5): parts 0..7 bound with
// their skeleton matrix, 8..11 by node name; then parts 9 and 10 handed the
// entry value likewise.
PPC_FUNC_IMPL(__imp__sub_820E5808) { BindMatrixGroup(ctx, base, kGroup3); }
