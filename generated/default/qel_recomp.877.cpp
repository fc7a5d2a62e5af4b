// Translated functions: the car body's lifetime. The constructor links the
// record into the scene's kind-0 list, marks it free and unnumbered and
// gives its parameter data the initial float tables; the destructor runs the
// release handler whatever the record's state (so a free record's pool-A
// object, if it has one, goes back too) and unlinks it; Delete, slot 0 of
// the body's virtual table, runs the destructor and frees the record when
// bit 0 of its flags is set.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "pool_record_steps.h"
#include "qel_pch.h"
#include "records/car_body.h"

namespace cb = car_body;
namespace fn = car_model_fn;

using namespace ppc_ops;

namespace {

// Each function keeps the record in r31; Delete its flags in r30 as well.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr unsigned kSavedTwo = 2;

constexpr uint32_t kConstructAfterNode = fn::kBodyConstruct + 0x14;
constexpr uint32_t kConstructAfterFloats = fn::kBodyConstruct + 0x38;
constexpr uint32_t kConstructAfterTables = fn::kBodyConstruct + 0x40;
static_assert(kConstructAfterTables < fn::kBodyDelete);
constexpr uint32_t kDestructAfterRelease = fn::kBodyDestruct + 0x24;
constexpr uint32_t kDestructAfterNode = fn::kBodyDestruct + 0x38;
static_assert(kDestructAfterNode < fn::kBodyConstruct);
constexpr uint32_t kDeleteAfterDestruct = fn::kBodyDelete + 0x1C;
constexpr uint32_t kDeleteAfterFree = fn::kBodyDelete + 0x30;
static_assert(kDeleteAfterFree < fn::kClaimAWithData);

static_assert(fn::kListNode == 0x82594050u && fn::kListNodeDestruct == 0x825940B0u);
static_assert(fn::kComputeParamFloats == 0x820D45B0u && fn::kInitFloatTables == 0x820D0A98u);
static_assert(fn::kOnClaimedB0 == 0x820DB6C0u && fn::kBodyDestruct == 0x820DB720u && fn::kFree == 0x825A9B58u);

static_assert(cb::kVtable == 0);

}  // namespace

// sub_820DB770 CarBody::CarBody(r3 record, r4 the scene's kind-0 list): the
// list node, +20 = -1, the body's virtual table, +16 = 0 (free), the
// parameter data's float block and initial tables, +24 = 0 (no object),
// +3728 = 0 (no scene). r3 = the record.
PPC_FUNC_IMPL(__imp__sub_820DB770) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    pool_record_steps::ConstructHead(ctx, base, cb::kBodyVtable, kConstructAfterNode);
    ctx.r3 = U32(ctx.r31 + cb::kParams);                        // addi r3,r31,32
    Call(ctx, base, &sub_820D45B0, kConstructAfterFloats);      // ModelDraw::ComputeParamFloats
    ctx.r3 = U32(ctx.r31 + cb::kParams);                        // addi r3,r31,32
    Call(ctx, base, &sub_820D0A98, kConstructAfterTables);      // ModelDraw::InitFloatTables
    ctx.r11 = 0;                                                // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + cb::kObject), U32(ctx.r11));    // stw r11,24(r31)
    PPC_STORE_U32(U32(ctx.r31 + cb::kScene), U32(ctx.r11));     // stw r11,3728(r31)
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DB720 CarBody::~CarBody(r3 record): the body's virtual table, the
// release handler (not gated on the state), the base's virtual table, the
// list node's destructor.
PPC_FUNC_IMPL(__imp__sub_820DB720) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    pool_record_steps::StoreTable(ctx, base, cb::kBodyVtable);
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820DB6C0, kDestructAfterRelease);      // ScenePools::OnClaimedB0
    pool_record_steps::StoreTable(ctx, base, cb::kBaseVtable);
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_825940B0, kDestructAfterNode);         // ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DB7C8 CarBody::Delete(r3 record, r4 flags): the destructor, then
// free(record) when bit 0 of the flags is set. r3 = the record.
PPC_FUNC_IMPL(__imp__sub_820DB7C8) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    Call(ctx, base, &sub_820DB720, kDeleteAfterDestruct);       // CarBody::~CarBody
    pool_record_steps::FreeIfFlagged(ctx, base, kDeleteAfterFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}
