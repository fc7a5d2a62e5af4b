// Translated functions: the car model's construction and its deleting
// destructor. CarModel::CarModel links the record at its kind-7 list's tail,
// leaves it unnumbered and free with the pool object base's virtual table,
// prepares and initialises its model configuration and its draw block, and
// clears its part, ready and step words, taking the current scene record;
// CarModel::Delete puts the base's virtual table back, unlinks the record and
// frees it when bit 0 of its flags is set.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "pool_record_steps.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "title_word_loads.h"

namespace cm = car_model;
namespace fn = car_model_fn;
namespace k = car_model_k;
namespace head = pool_b_head;

using namespace ppc_ops;

namespace {

using title_word_loads::LoadWord;

// Both frames: r30 and r31 saved at the top.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 2;

// Return addresses.
constexpr uint32_t kConstructAfterLink = fn::kConstruct + 0x1C;
constexpr uint32_t kConstructAfterPrepare = fn::kConstruct + 0x3C;
constexpr uint32_t kConstructAfterResetW = fn::kConstruct + 0x48;
constexpr uint32_t kConstructAfterInit = fn::kConstruct + 0x54;
constexpr uint32_t kConstructAfterBlockInit = fn::kConstruct + 0x60;
constexpr uint32_t kDeleteAfterUnlink = fn::kDelete + 0x2C;
constexpr uint32_t kDeleteAfterFree = fn::kDelete + 0x3C;
static_assert(kConstructAfterBlockInit < fn::kDelete && kDeleteAfterFree < fn::kSetUpB7);

static_assert(Built(head::kBaseVtable) == head::kBaseVtable);
static_assert(cm::kVtable == 0);

}  // namespace

// sub_820DB330 CarModel::CarModel(r3 record, r4 kind-7 list) -> r3 record.
PPC_FUNC_IMPL(__imp__sub_820DB330) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    pool_record_steps::ConstructHead(ctx, base, head::kBaseVtable, kConstructAfterLink);  // the base's table
    ctx.r3 = U32(ctx.r31 + cm::kConfig);                       // addi r3,r31,32
    Call(ctx, base, &sub_820DB240, kConstructAfterPrepare);    // ModelConfig::Prepare
    ctx.r3 = U32(ctx.r31 + cm::kDrawBlock);                    // addi r3,r31,4288
    Call(ctx, base, &sub_820DA108, kConstructAfterResetW);     // CarDrawBlock::ResetW
    ctx.r3 = U32(ctx.r31 + cm::kConfig);                       // addi r3,r31,32
    Call(ctx, base, &sub_820D9810, kConstructAfterInit);       // ModelConfig::Init
    ctx.r3 = U32(ctx.r31 + cm::kDrawBlock);                    // addi r3,r31,4288
    Call(ctx, base, &sub_820D9F50, kConstructAfterBlockInit);  // CarDrawBlock::Init
    ctx.r11 = 0;                                               // li r11,0
    ctx.r10 = U32(ctx.r31 + cm::kClearedFirst);                // addi r10,r31,5024
    ctx.ctr = cm::kClearedWords;                               // li r9,23; mtctr r9
    do {
        PPC_STORE_U32(U32(ctx.r10), U32(ctx.r11));             // stw r11,0(r10)
        ctx.r10 = U32(ctx.r10 + 4);                            // addi r10,r10,4
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);                               // bdnz
    ctx.r9 = LoadWord(ctx, base, k::kSceneGlobal);             // lwz r9,0x2E44(r11)
    PPC_STORE_U32(U32(ctx.r31 + cm::kScene), U32(ctx.r9));     // stw r9,5116(r31)
    ctx.r3 = ctx.r31;                                          // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820DB400 CarModel::Delete(r3 record, r4 flags) -> r3 record: slot 0
// of the pool object base's table.
PPC_FUNC_IMPL(__imp__sub_820DB400) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;                                       // mr r31,r3
    ctx.r30 = ctx.r4;                                       // mr r30,r4
    pool_record_steps::StoreTable(ctx, base, head::kBaseVtable);  // the base's table
    ctx.r3 = ctx.r31;                                       // mr r3,r31
    Call(ctx, base, &sub_825940B0, kDeleteAfterUnlink);     // ListNode::~ListNode
    pool_record_steps::FreeIfFlagged(ctx, base, kDeleteAfterFree);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
