// Translated functions: the kind-2 part set's construction (the list node,
// the pool words, its 17 parts constructed and named run by run, then the
// record's reset), the reset with its parameter defaults and the parts named
// again, the naming runs and the two single-part constructors, the kind-2
// set-up (the parameters copied in, a pool-A kind-2 object claimed and made
// to follow the body's, a cockpit panel of its own claimed, taken over,
// linked to the body and set up with the last 120 bytes of the parameters)
// and release, the destruction part by part after the release handler, and
// Delete.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "part_run_steps.h"
#include "pool_claims.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "records/kind2_part_set.h"
#include "title_word_loads.h"

namespace pb = pool_b2;
namespace pp = pool_b2_parts;
namespace obj = pool_b2_object;
namespace pnl = pool_b2_panel;
namespace fn = pool_b2_fn;
namespace k = pool_b2_k;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// The frames: the naming runs keep the part in r31, the name's address in
// r30 and the part number in r29; ConstructParts the parts in r31 and the
// construction loop's r30 and r29; the set-up the record in r31, the
// parameters in r30, pool A in r29, the object's index in r28 and the
// panel's in r27; the others the record (or part, or parts) in r31, Delete
// the flags in r30.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kLoopFrame = 112;
constexpr unsigned kLoopSaved = 3;
constexpr uint32_t kSetUpFrame = 128;
constexpr unsigned kSetUpSaved = 5;

// A naming run: its first part, its count, how many of them take the second
// name, and the return addresses of its three calls.
struct Run {
    uint32_t first;
    uint32_t count;
    uint32_t second_named;
    part_run_steps::NameSites sites;
};
constexpr Run kRun0{pp::kRun0, pp::kRun0Count, 0, {fn::kNameParts0 + 0x24, 0, fn::kNameParts0 + 0x34}};
constexpr Run kRun3{pp::kRun3, pp::kRun3Count, 0, {fn::kNameParts3 + 0x24, 0, fn::kNameParts3 + 0x34}};
constexpr Run kRun6{pp::kRun6, pp::kRun6Count, 0, {fn::kNameParts6 + 0x24, 0, fn::kNameParts6 + 0x34}};
constexpr Run kRun9{pp::kRun9, pp::kRun9Count, pp::kRun9SecondNamed,
                    {fn::kNameParts9 + 0x24, fn::kNameParts9 + 0x38, fn::kNameParts9 + 0x44}};
static_assert(kRun0.sites.set_name < fn::kDrawParts0 && kRun3.sites.set_name < fn::kDrawPart4Lit);
static_assert(kRun6.sites.set_name < fn::kDrawPart6Lit && kRun9.sites.set_name < fn::kBindParts9);

// The run's names are the title's words from the run's first part's.
void NameRun(PPCContext& ctx, uint8_t* base, const Run& run) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                       // mr r31,r3
    part_run_steps::NameParts(ctx, base, pp::NameWord(run.first), run.count, run.second_named, run.sites);
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// A single part's constructor: ModelPart::ModelPart, ModelPart::Reset, then
// the name from its title word; r3 = the part.
struct Single {
    uint32_t part;
    uint32_t after_construct, after_reset, after_name;
};
constexpr Single kPart5{pp::kPart5, fn::kConstructPart5 + 0x14, fn::kConstructPart5 + 0x1C, fn::kConstructPart5 + 0x2C};
constexpr Single kPart8{pp::kPart8, fn::kConstructPart8 + 0x14, fn::kConstructPart8 + 0x1C, fn::kConstructPart8 + 0x2C};
static_assert(kPart5.after_name < fn::kConstructPart8 && kPart8.after_name < fn::kDrawModel);

// addi r3,r31,part; bl ModelPart::Reset; lis r11; lwz r4,name(r11);
// addi r3,r31,part; bl ModelPart::SetName: part k reset and named from its
// title word.
void ResetAndName(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t k, uint32_t after_reset,
                  uint32_t after_name) {
    ctx.r3 = part;                                               // addi r3,r31,part
    Call(ctx, base, &sub_820CEA08, after_reset);                 // ModelPart::Reset
    ctx.r4 = LoadWord(ctx, base, pp::NameWord(k));               // lis r11; lwz r4,name(r11)
    ctx.r3 = part;                                               // addi r3,r31,part
    Call(ctx, base, &sub_820CE900, after_name);                  // ModelPart::SetName
}

void ConstructSingle(PPCContext& ctx, uint8_t* base, const Single& single) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                       // mr r31,r3
    Call(ctx, base, &sub_820D0270, single.after_construct);      // ModelPart::ModelPart
    ResetAndName(ctx, base, U32(ctx.r31), single.part, single.after_reset, single.after_name);
    ctx.r3 = ctx.r31;                                            // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// ConstructParts: the loops of ModelPart::ModelPart and the calls after
// each, in order.
constexpr uint32_t kConstructRun0 = fn::kConstructParts + 0x1C;
constexpr uint32_t kConstructAfterName0 = fn::kConstructParts + 0x2C;
constexpr uint32_t kConstructRun3 = fn::kConstructParts + 0x40;
constexpr uint32_t kConstructAfterName3 = fn::kConstructParts + 0x50;
constexpr uint32_t kConstructAfterPart5 = fn::kConstructParts + 0x5C;
constexpr uint32_t kConstructRun6 = fn::kConstructParts + 0x70;
constexpr uint32_t kConstructAfterName6 = fn::kConstructParts + 0x80;
constexpr uint32_t kConstructAfterPart8 = fn::kConstructParts + 0x8C;
constexpr uint32_t kConstructRun9 = fn::kConstructParts + 0xA0;
constexpr uint32_t kConstructAfterName9 = fn::kConstructParts + 0xB0;
static_assert(kConstructAfterName9 < fn::kDestructParts);

// ResetParts' calls.
constexpr uint32_t kResetAfterName0 = fn::kResetParts + 0x18;
constexpr uint32_t kResetAfterName3 = fn::kResetParts + 0x24;
constexpr uint32_t kResetAfterReset5 = fn::kResetParts + 0x2C;
constexpr uint32_t kResetAfterName5 = fn::kResetParts + 0x3C;
constexpr uint32_t kResetAfterName6 = fn::kResetParts + 0x48;
constexpr uint32_t kResetAfterReset8 = fn::kResetParts + 0x50;
constexpr uint32_t kResetAfterName8 = fn::kResetParts + 0x60;
constexpr uint32_t kResetAfterName9 = fn::kResetParts + 0x6C;
static_assert(kResetAfterName9 < fn::kBindParts);

constexpr uint32_t kRecordResetAfterInit = fn::kReset + 0x2C;
constexpr uint32_t kRecordResetAfterParts = fn::kReset + 0x38;
static_assert(kRecordResetAfterParts < fn::kSetUpB2);

constexpr uint32_t kSetUpAfterCopy = fn::kSetUpB2 + 0x34;
constexpr uint32_t kSetUpAfterClaimA = fn::kSetUpB2 + 0x44;
constexpr uint32_t kSetUpAfterGetA = fn::kSetUpB2 + 0x58;
constexpr uint32_t kSetUpAfterSetUpA = fn::kSetUpB2 + 0x7C;
constexpr uint32_t kSetUpAfterClaimB = fn::kSetUpB2 + 0x8C;
constexpr uint32_t kSetUpAfterGetB = fn::kSetUpB2 + 0xA0;
constexpr uint32_t kSetUpAfterFlag = fn::kSetUpB2 + 0xB8;
constexpr uint32_t kSetUpAfterLink = fn::kSetUpB2 + 0xC4;
constexpr uint32_t kSetUpAfterSetUpB = fn::kSetUpB2 + 0xF8;
static_assert(kSetUpAfterSetUpB < fn::kOnClaimedB2);

constexpr uint32_t kReleaseAfterObject = fn::kOnClaimedB2 + 0x30;
constexpr uint32_t kReleaseAfterPanel = fn::kOnClaimedB2 + 0x54;
constexpr uint32_t kReleaseAfterReset = fn::kOnClaimedB2 + 0x60;
static_assert(kReleaseAfterReset < fn::kUpdate);

// DestructParts: one loop per run, last first, and the two single parts.
constexpr uint32_t kDestructRun9 = fn::kDestructParts + 0x20;
constexpr uint32_t kDestructPart8 = fn::kDestructParts + 0x38;
constexpr uint32_t kDestructRun6 = fn::kDestructParts + 0x4C;
constexpr uint32_t kDestructPart5 = fn::kDestructParts + 0x64;
constexpr uint32_t kDestructRun3 = fn::kDestructParts + 0x78;
constexpr uint32_t kDestructRun0 = fn::kDestructParts + 0x90;
static_assert(kDestructRun0 < fn::kDestruct);

constexpr uint32_t kDestructAfterRelease = fn::kDestruct + 0x24;
constexpr uint32_t kDestructAfterParts = fn::kDestruct + 0x2C;
constexpr uint32_t kDestructAfterNode = fn::kDestruct + 0x44;
static_assert(kDestructAfterNode < fn::kDraw);
constexpr uint32_t kConstructAfterNode = fn::kConstruct + 0x1C;
constexpr uint32_t kConstructAfterParts = fn::kConstruct + 0x40;
constexpr uint32_t kConstructAfterReset = fn::kConstruct + 0x48;
static_assert(kConstructAfterReset < fn::kDelete);
constexpr uint32_t kDeleteAfterDestruct = fn::kDelete + 0x1C;
constexpr uint32_t kDeleteAfterFree = fn::kDelete + 0x30;
static_assert(kDeleteAfterFree < fn::kDrawIfMode);

static_assert(fn::kInitRecord24 == 0x820D34B8u && fn::kEmptyDestructor == 0x82106540u);
static_assert(fn::kPanelSetBlockFlag == 0x820E3658u && fn::kPanelLink == 0x820E37D0u);
static_assert(model_part::fn::kConstruct == 0x820D0270u && model_part::fn::kReset == 0x820CEA08u);
static_assert(model_part::fn::kSetName == 0x820CE900u && model_part::fn::kSetName2 == 0x820CE8D8u);
static_assert(car_model_fn::kClaimB == 0x820C5AB0u && car_model_fn::kGetB == 0x820C5C20u);
static_assert(car_model_fn::kCallClaimedB == 0x820C5B28u && car_model_fn::kCallClaimedB2 == 0x820C5C88u);
static_assert(car_model_fn::kCallClaimedA == 0x820C4338u && car_model_fn::kMemcpy == 0x825A7410u);

}  // namespace

// sub_820DB878 PoolB2::NameParts0(r3 part 0): parts 0-2 reset and named
// from the words 0x82005238 on.
PPC_FUNC_IMPL(__imp__sub_820DB878) { NameRun(ctx, base, kRun0); }

// sub_820DB930 PoolB2::NameParts3(r3 part 3): parts 3-4 from 0x82005244 on.
PPC_FUNC_IMPL(__imp__sub_820DB930) { NameRun(ctx, base, kRun3); }

// sub_820DB9E8 PoolB2::NameParts6(r3 part 6): parts 6-7 from 0x82005250 on.
PPC_FUNC_IMPL(__imp__sub_820DB9E8) { NameRun(ctx, base, kRun6); }

// sub_820DBAA0 PoolB2::NameParts9(r3 part 9): parts 9-16 from 0x8200525C on,
// 9-12 into the second name field, 13-16 into the name field.
PPC_FUNC_IMPL(__imp__sub_820DBAA0) { NameRun(ctx, base, kRun9); }

// sub_820DC0A8 PoolB2::ConstructPart5(r3 part 5) -> r3 part: constructed,
// reset and named from 0x8200524C.
PPC_FUNC_IMPL(__imp__sub_820DC0A8) { ConstructSingle(ctx, base, kPart5); }

// sub_820DC0F0 PoolB2::ConstructPart8(r3 part 8) -> r3 part: likewise from
// 0x82005258.
PPC_FUNC_IMPL(__imp__sub_820DC0F0) { ConstructSingle(ctx, base, kPart8); }

// sub_820DC190 PoolB2::ConstructParts(r3 the parts) -> r3: run by run, the
// parts constructed and the run named; parts 5 and 8 by their own
// constructors.
PPC_FUNC_IMPL(__imp__sub_820DC190) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                              // mr r31,r3
    part_run_steps::ConstructParts(ctx, base, U32(ctx.r31), pp::kRun0Count, kConstructRun0);
    ctx.r3 = ctx.r31;                                                                   // mr r3,r31
    Call(ctx, base, &sub_820DB878, kConstructAfterName0);                               // PoolB2::NameParts0
    part_run_steps::ConstructParts(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pp::kRun3)), pp::kRun3Count,
                                   kConstructRun3);
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kRun3));                               // addi r3,r31,720
    Call(ctx, base, &sub_820DB930, kConstructAfterName3);                               // PoolB2::NameParts3
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kPart5));                              // addi r3,r31,1200
    Call(ctx, base, &sub_820DC0A8, kConstructAfterPart5);                               // PoolB2::ConstructPart5
    part_run_steps::ConstructParts(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pp::kRun6)), pp::kRun6Count,
                                   kConstructRun6);
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kRun6));                               // addi r3,r31,1440
    Call(ctx, base, &sub_820DB9E8, kConstructAfterName6);                               // PoolB2::NameParts6
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kPart8));                              // addi r3,r31,1920
    Call(ctx, base, &sub_820DC0F0, kConstructAfterPart8);                               // PoolB2::ConstructPart8
    part_run_steps::ConstructParts(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pp::kRun9)), pp::kRun9Count,
                                   kConstructRun9);
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kRun9));                               // addi r3,r31,2160
    Call(ctx, base, &sub_820DBAA0, kConstructAfterName9);                               // PoolB2::NameParts9
    ctx.r3 = ctx.r31;                                                                   // mr r3,r31
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DBC10 PoolB2::ResetParts(r3 the parts): every run reset and named
// again, parts 5 and 8 by Reset and SetName; then the record's +4272 = 0.
PPC_FUNC_IMPL(__imp__sub_820DBC10) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                              // mr r31,r3
    Call(ctx, base, &sub_820DB878, kResetAfterName0);                                   // PoolB2::NameParts0
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kRun3));                               // addi r3,r31,720
    Call(ctx, base, &sub_820DB930, kResetAfterName3);                                   // PoolB2::NameParts3
    ResetAndName(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pp::kPart5)), pp::kPart5, kResetAfterReset5,
                 kResetAfterName5);
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kRun6));                               // addi r3,r31,1440
    Call(ctx, base, &sub_820DB9E8, kResetAfterName6);                                   // PoolB2::NameParts6
    ResetAndName(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pp::kPart8)), pp::kPart8, kResetAfterReset8,
                 kResetAfterName8);
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kRun9));                               // addi r3,r31,2160
    Call(ctx, base, &sub_820DBAA0, kResetAfterName9);                                   // PoolB2::NameParts9
    ctx.r11 = 0;                                                                        // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + pb::kParamsAddressFromParts), U32(ctx.r11));            // stw r11,4080(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DBE20 PoolB2::Reset(r3 record): no body, panel or object, not
// ready; the current scene; the parameters' defaults; the parts reset and
// named; +4272 = the parameters' address; the six slot models 0.
PPC_FUNC_IMPL(__imp__sub_820DBE20) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    ctx.r11 = 0;                                                          // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + pb::kBody), U32(ctx.r11));                // stw r11,24(r31)
    PPC_STORE_U32(U32(ctx.r31 + pb::kPanel), U32(ctx.r11));               // stw r11,28(r31)
    PPC_STORE_U32(U32(ctx.r31 + pb::kObject), U32(ctx.r11));              // stw r11,32(r31)
    PPC_STORE_U32(U32(ctx.r31 + pb::kReady), U32(ctx.r11));               // stw r11,4312(r31)
    ctx.r10 = LoadWord(ctx, base, k::kSceneGlobal);                       // lis r10; lwz r10,scene(r10)
    PPC_STORE_U32(U32(ctx.r31 + pb::kScene), U32(ctx.r10));               // stw r10,4316(r31)
    ctx.r3 = U32(ctx.r31 + pb::kParams);                                  // addi r3,r31,36
    Call(ctx, base, &sub_820D34B8, kRecordResetAfterInit);                // ModelDraw::InitRecord24
    ctx.r3 = U32(ctx.r31 + pb::kParts);                                   // addi r3,r31,192
    Call(ctx, base, &sub_820DBC10, kRecordResetAfterParts);               // PoolB2::ResetParts
    ctx.r11 = U32(ctx.r31 + pb::kParams);                                 // addi r11,r31,36
    PPC_STORE_U32(U32(ctx.r31 + pb::kParamsAddress), U32(ctx.r11));       // stw r11,4272(r31)
    ctx.r11 = 0;                                                          // li r11,0
    for (uint32_t j = 0; j < pb::kSlotCount; j += 2)
        PPC_STORE_U64(U32(ctx.r31 + pb::SlotModel(j)), ctx.r11);          // std r11,4288+4j(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DBE80 ScenePools::SetUpB2(r3 record, r4 the 144-byte parameters):
// +4316 = the scene; the parameters copied to +36; a pool-A kind-2 object
// claimed into +32, made to follow the body's pool-A object and set up with
// the parameters; a panel (pool-B kind 3) claimed into +28, marked taken by
// a kind-2 record, its block flag set, linked to the body, given the
// object's +208 and +496 in place of the body's words and set up with the
// parameters' last 120 bytes.
PPC_FUNC_IMPL(__imp__sub_820DBE80) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                // mr r30,r4
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                       // lis r11; lwz r11,scene(r11)
    ctx.r29 = LoadWord(ctx, base, k::kPoolAGlobal);                       // lis r11; lwz r29,pool A(r11)
    PPC_STORE_U32(U32(ctx.r31 + pb::kScene), U32(ctx.r11));               // stw r11,4316(r31)
    ctx.r5 = pb::kParamsSize;                                             // li r5,144
    ctx.r4 = ctx.r30;                                                     // mr r4,r30
    ctx.r3 = U32(ctx.r31 + pb::kParams);                                  // addi r3,r31,36
    Call(ctx, base, &sub_825A7410, kSetUpAfterCopy);                      // memcpy(+36, parameters, 144)
    // qel-fix: the title tests neither claim. With no free kind-2 object the
    // claim answers -1, and the get and set-up of position -1 reach the
    // list's first object, which another car's set holds: that object would
    // follow this car's body and take this car's parameters. The set keeps
    // no object instead (+32 = 0): it binds no part, draws none of its own
    // models, and its panel keeps the body's words from the link below.
    // li r4,2; mr r3,r29; bl ScenePools::ClaimA; the claim's test; mr r28,r3;
    // mr r5,r28; li r4,2; mr r3,r29; bl ScenePools::GetA; stw r3,32(r31)
    if (pool_record_steps::ClaimAndGetA(ctx, base, pb::kObject, pb::kPoolKind, "ScenePools::SetUpB2",
                                        kSetUpAfterClaimA, kSetUpAfterGetA)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pb::kBody));                 // lwz r11,24(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + car_body::kObject));         // lwz r10,24(r11)
        PPC_STORE_U32(U32(ctx.r3 + obj::kFollows), U32(ctx.r10));         // stw r10,24(r3)
        ctx.r6 = U32(ctx.r31 + pb::kParams);                              // addi r6,r31,36
        ctx.r5 = ctx.r28;                                                 // mr r5,r28
        ctx.r4 = pb::kPoolKind;                                           // li r4,2
        ctx.r3 = ctx.r29;                                                 // mr r3,r29
        Call(ctx, base, &sub_820C4338, kSetUpAfterSetUpA);                // ScenePools::CallClaimedA
    }
    ctx.r4 = pb::kPanelKind;                                              // li r4,3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pb::kScene));                     // lwz r3,4316(r31)
    Call(ctx, base, &sub_820C5AB0, kSetUpAfterClaimB);                    // ScenePools::ClaimB
    // qel-fix: with no free panel the claim answers -1, and the get of
    // position -1 reaches the list's first panel, which another car holds:
    // the title would take it over, relink it to this car's body and set it
    // up again. The set keeps no panel instead (+28 = 0): it binds, draws
    // and releases none.
    if (!pool_claims::Claimed(ctx, pool_claims::Pool::kB, pb::kPanelKind, "ScenePools::SetUpB2")) {
        ctx.r3 = 0;
        PPC_STORE_U32(U32(ctx.r31 + pb::kPanel), U32(ctx.r3));            // +28 = 0
        guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
        return;
    }
    ctx.r27 = U32(ctx.r3);                                                // mr r27,r3
    ctx.r5 = ctx.r27;                                                     // mr r5,r27
    ctx.r4 = pb::kPanelKind;                                              // li r4,3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pb::kScene));                     // lwz r3,4316(r31)
    Call(ctx, base, &sub_820C5C20, kSetUpAfterGetB);                      // ScenePools::GetB
    PPC_STORE_U32(U32(ctx.r31 + pb::kPanel), U32(ctx.r3));                // stw r3,28(r31)
    ctx.r28 = U32(ctx.r3);                                                // mr r28,r3
    ctx.r11 = 1;                                                          // li r11,1
    PPC_STORE_U32(U32(ctx.r28 + pnl::kTakenByKind2), U32(ctx.r11));       // stw r11,11656(r28)
    ctx.r4 = 1;                                                           // li r4,1
    ctx.r3 = U32(ctx.r28 + pnl::kBlock);                                  // addi r3,r28,160
    Call(ctx, base, &sub_820E3658, kSetUpAfterFlag);                      // PoolB3::SetBlockFlag
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + pb::kBody));                      // lwz r4,24(r31)
    ctx.r3 = ctx.r28;                                                     // mr r3,r28
    Call(ctx, base, &sub_820E37D0, kSetUpAfterLink);                      // PartLink::SetWith4048
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pb::kObject));                   // lwz r11,32(r31)
    // qel-fix (as above): a set without an object leaves the panel the
    // body's words; the title would store 208 and 496.
    if (U32(ctx.r11) != 0) {
        ctx.r10 = U32(ctx.r11 + obj::kPanel3760);                         // addi r10,r11,208
        PPC_STORE_U32(U32(ctx.r28 + pnl::kBody3760), U32(ctx.r10));       // stw r10,28(r28)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pb::kObject));               // lwz r11,32(r31)
        ctx.r11 = U32(ctx.r11 + obj::kPanel4048);                         // addi r11,r11,496
        PPC_STORE_U32(U32(ctx.r28 + pnl::kBody4048), U32(ctx.r11));       // stw r11,32(r28)
    }
    ctx.r6 = U32(ctx.r31 + pb::kPanelParams);                             // addi r6,r31,60
    ctx.r5 = ctx.r27;                                                     // mr r5,r27
    ctx.r4 = pb::kPanelKind;                                              // li r4,3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pb::kScene));                     // lwz r3,4316(r31)
    Call(ctx, base, &sub_820C5B28, kSetUpAfterSetUpB);                    // ScenePools::CallClaimedB
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_820DBF88 ScenePools::OnClaimedB2(r3 record): with an object at +32,
// ScenePools::CallA(pool A, 2, its index) gives it back; with a panel at
// +28, ScenePools::CallClaimedB2(the scene, 3, its index), a draw step;
// then PoolB2::Reset.
PPC_FUNC_IMPL(__imp__sub_820DBF88) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    // lwz r11,32(r31); cmplwi cr6,r11,0; beq cr6; lwz r5,20(r11); li r4,2;
    // lis r11; lwz r3,pool A(r11); bl ScenePools::CallA
    pool_record_steps::ReleaseA(ctx, base, pb::kObject, pb::kPoolKind, kReleaseAfterObject);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pb::kPanel));                    // lwz r11,28(r31)
    if (U32(ctx.r11) != 0) {                                              // cmplwi cr6,r11,0; beq cr6
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r11 + pool_b_head::kIndex));        // lwz r5,20(r11)
        ctx.r4 = pb::kPanelKind;                                          // li r4,3
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pb::kScene));                 // lwz r3,4316(r31)
        Call(ctx, base, &sub_820C5C88, kReleaseAfterPanel);               // ScenePools::CallClaimedB2, a draw step
    }
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820DBE20, kReleaseAfterReset);                   // PoolB2::Reset
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DC258 PoolB2::DestructParts(r3 the parts): EmptyDestructor on every
// part, part 16 first and part 0 last. Writes nothing.
PPC_FUNC_IMPL(__imp__sub_820DC258) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pb::kPartCount - 1)), pp::kRun9Count,
                                  kDestructRun9);
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kPart8));                // addi r3,r31,1920
    Call(ctx, base, &sub_82106540, kDestructPart8);                       // EmptyDestructor
    part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pp::kRun6 + 1)), pp::kRun6Count,
                                  kDestructRun6);
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kPart5));                // addi r3,r31,1200
    Call(ctx, base, &sub_82106540, kDestructPart5);                       // EmptyDestructor
    part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pp::kRun3 + 1)), pp::kRun3Count,
                                  kDestructRun3);
    part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + pb::PartFromFirst(pp::kRun0Count - 1)), pp::kRun0Count,
                                  kDestructRun0);
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DC2F8 PoolB2::~PoolB2(r3 record): the virtual table; the release
// handler (object and panel given back, the record reset); the parts'
// destruction; the pool object base's virtual table; the list node's
// destructor.
PPC_FUNC_IMPL(__imp__sub_820DC2F8) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    pool_record_steps::StoreTable(ctx, base, pb::kVtableWord);            // lis r11; addi r11; stw r11,0(r31)
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820DBF88, kDestructAfterRelease);                // ScenePools::OnClaimedB2
    ctx.r3 = U32(ctx.r31 + pb::kParts);                                   // addi r3,r31,192
    Call(ctx, base, &sub_820DC258, kDestructAfterParts);                  // PoolB2::DestructParts
    pool_record_steps::StoreTable(ctx, base, pb::kBaseVtable);            // lis r11; addi r11; stw r11,0(r31)
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_825940B0, kDestructAfterNode);                   // ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DC3E8 PoolB2::PoolB2(r3 record, r4 the kind-2 list) -> r3 record:
// the list node, +16 = 0 (free), the virtual table, +20 = -1, the parts
// constructed and named, then PoolB2::Reset.
PPC_FUNC_IMPL(__imp__sub_820DC3E8) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    Call(ctx, base, &sub_82594050, kConstructAfterNode);                  // ListNode::ListNode(r3, r4)
    ctx.r11 = pool_b_head::kStateFree;                                    // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + pb::kState), U32(ctx.r11));               // stw r11,16(r31)
    pool_record_steps::StoreTable(ctx, base, pb::kVtableWord);            // lis r11; addi r11; stw r11,0(r31)
    ctx.r10 = static_cast<uint64_t>(-1);                                  // li r10,-1
    PPC_STORE_U32(U32(ctx.r31 + pb::kIndex), U32(ctx.r10));               // stw r10,20(r31)
    ctx.r3 = U32(ctx.r31 + pb::kParts);                                   // addi r3,r31,192
    Call(ctx, base, &sub_820DC190, kConstructAfterParts);                 // PoolB2::ConstructParts
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    Call(ctx, base, &sub_820DBE20, kConstructAfterReset);                 // PoolB2::Reset
    ctx.r3 = ctx.r31;                                                     // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DC448 PoolB2::Delete(r3 record, r4 flags) -> r3 record: the
// destructor, then with bit 0 of the flags the record's memory freed.
PPC_FUNC_IMPL(__imp__sub_820DC448) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                // mr r30,r4
    Call(ctx, base, &sub_820DC2F8, kDeleteAfterDestruct);                 // PoolB2::~PoolB2
    pool_record_steps::FreeIfFlagged(ctx, base, kDeleteAfterFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}
