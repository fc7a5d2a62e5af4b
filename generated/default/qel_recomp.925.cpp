// Translated functions: the blink lights record's construction (the list
// node, the pool words, the blink block's three groups of 18 parts
// constructed, reset and named, then the record's reset), the record reset
// with its mode defaults and the pointers to its modes, the group inits
// with their name tables, the destruction part by part after the release
// handler, and Delete.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "part_run_steps.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/blink_lights.h"
#include "title_word_loads.h"

namespace bl = blink_lights;
namespace blk = blink_block;
namespace grp = blink_group;
namespace fn = blink_lights_fn;
namespace k = blink_lights_k;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// A group: its init, the init's return addresses, and those of the part
// constructions and destructions that ConstructGroups and DestructGroups
// make for it.
struct Group {
    uint32_t names;
    PPCFunc* init;
    uint32_t init_address;
    uint32_t after_construct;   // in ConstructGroups
    uint32_t after_init;        // ConstructGroups' call of the init
    uint32_t after_destruct;    // in DestructGroups
    uint32_t after_block_init;  // InitGroups' call of the init
};

// An init: ModelPart::Reset returns to +0x30, SetName to +0x3C.
constexpr uint32_t kResetAt = 0x30, kSetNameAt = 0x3C;

constexpr Group kGroups[] = {
    {k::kNames[0], &sub_820DC748, fn::kInitGroup[0], fn::kConstructGroups + 0x24, fn::kConstructGroups + 0x34,
     fn::kDestructGroups + 0x58, fn::kInitGroups + 0x18},
    {k::kNames[1], &sub_820DC7A0, fn::kInitGroup[1], fn::kConstructGroups + 0x4C, fn::kConstructGroups + 0x5C,
     fn::kDestructGroups + 0x3C, fn::kInitGroups + 0x24},
    {k::kNames[2], &sub_820DC7F8, fn::kInitGroup[2], fn::kConstructGroups + 0x74, fn::kConstructGroups + 0x84,
     fn::kDestructGroups + 0x20, fn::kInitGroups + 0x30},
};
static_assert(sizeof(kGroups) / sizeof(kGroups[0]) == blk::kGroupCount);
// Each init's last call lies inside it, before the next function.
static_assert(fn::kInitGroup[0] + kSetNameAt < fn::kInitGroup[1]);
static_assert(fn::kInitGroup[1] + kSetNameAt < fn::kInitGroup[2]);
static_assert(fn::kInitGroup[2] + kSetNameAt < fn::kBindGroup);
static_assert(fn::kInitGroups + 0x30 < fn::kBindGroups);
static_assert(fn::kConstructGroups + 0x84 < fn::kDestructGroups && fn::kDestructGroups + 0x58 < fn::kDestruct);

// The frames: an init keeps the part in r31, the name's address in r30 and
// the parts left in r29; ConstructGroups and DestructGroups the block in
// r31, the part in r30 and the parts left in r29; the others the record (or
// block) in r31; Delete the flags in r30.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kLoopFrame = 112;
constexpr unsigned kLoopSaved = 3;

constexpr uint32_t kConstructAfterNode = fn::kConstruct + 0x1C;
constexpr uint32_t kConstructAfterGroups = fn::kConstruct + 0x40;
constexpr uint32_t kConstructAfterReset = fn::kConstruct + 0x48;
static_assert(kConstructAfterReset < fn::kDelete);
constexpr uint32_t kResetAfterModes = fn::kReset + 0x28;
constexpr uint32_t kResetAfterGroups = fn::kReset + 0x30;
static_assert(kResetAfterGroups < fn::kSetUpB4);
constexpr uint32_t kDestructAfterRelease = fn::kDestruct + 0x24;
constexpr uint32_t kDestructAfterGroups = fn::kDestruct + 0x2C;
constexpr uint32_t kDestructAfterNode = fn::kDestruct + 0x44;
static_assert(kDestructAfterNode < fn::kDraw);
constexpr uint32_t kDeleteAfterDestruct = fn::kDelete + 0x1C;
constexpr uint32_t kDeleteAfterFree = fn::kDelete + 0x30;

static_assert(fn::kListNode == 0x82594050u && fn::kListNodeDestruct == 0x825940B0u);
static_assert(fn::kPartConstruct == 0x820D0270u && fn::kPartReset == 0x820CEA08u && fn::kPartSetName == 0x820CE900u);
static_assert(fn::kEmptyDestructor == 0x82106540u && fn::kInitBlock52 == 0x820D34E0u && fn::kFree == 0x825A9B58u);

// An init, r3 = the group: its modes word 0, then each of its 18 parts reset
// and named from the group's table (read at each part).
void InitGroup(PPCContext& ctx, uint8_t* base, const Group& group) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r11 = 0;                                               // li r11,0
    PPC_STORE_U32(U32(ctx.r3 + grp::kModes), U32(ctx.r11));    // stw r11,0(r3)
    ctx.r31 = U32(ctx.r3 + grp::kParts);                       // addi r31,r3,16
    ctx.r11 = Lis(group.names);                                // lis r11,names@ha
    ctx.r30 = Join(ctx.r11, Low(group.names));                 // addi r30,r11,names@l
    ctx.r29 = grp::kPartCount;                                 // li r29,18
    do {
        ctx.r3 = U32(ctx.r31);                                           // mr r3,r31
        Call(ctx, base, &sub_820CEA08, group.init_address + kResetAt);   // ModelPart::Reset
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r30));                             // lwz r4,0(r30)
        ctx.r3 = U32(ctx.r31);                                           // mr r3,r31
        Call(ctx, base, &sub_820CE900, group.init_address + kSetNameAt); // ModelPart::SetName
        ctx.r31 = U32(ctx.r31 + grp::kPartSize);               // addi r31,r31,240
        ctx.r30 = U32(ctx.r30 + 4);                            // addi r30,r30,4
        ctx.r29 = U32(ctx.r29 - 1);                            // addic. r29,r29,-1
    } while (U32(ctx.r29) != 0);                               // bne
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

}  // namespace

// sub_820DE030 BlinkLights::BlinkLights(r3 record, r4 the pool's list) ->
// r3 record: the list node, +16 = 0 (free), the virtual table, +20 = -1,
// the blink block's groups constructed at +96, then BlinkLights::Reset.
PPC_FUNC_IMPL(__imp__sub_820DE030) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    Call(ctx, base, &sub_82594050, kConstructAfterNode);        // ListNode::ListNode(r3, r4)
    ctx.r11 = pool_b_head::kStateFree;                          // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + bl::kState), U32(ctx.r11));     // stw r11,16(r31)
    pool_record_steps::StoreTable(ctx, base, bl::kVtableWord);  // lis r11; addi r11; stw r11,0(r31)
    ctx.r10 = static_cast<uint64_t>(-1);                        // li r10,-1
    PPC_STORE_U32(U32(ctx.r31 + bl::kIndex), U32(ctx.r10));     // stw r10,20(r31)
    ctx.r3 = U32(ctx.r31 + bl::kBlock);                         // addi r3,r31,96
    Call(ctx, base, &sub_820DDCF8, kConstructAfterGroups);      // BlinkLights::ConstructGroups
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820DCA40, kConstructAfterReset);       // BlinkLights::Reset
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DDCF8 BlinkLights::ConstructGroups(r3 block) -> r3 block: each
// group's 18 parts constructed 240 bytes apart, then the group's init on
// it, group by group.
PPC_FUNC_IMPL(__imp__sub_820DDCF8) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    for (uint32_t g = 0; g < blk::kGroupCount; ++g) {
        const Group& group = kGroups[g];
        // addi r30,r31,group+16; li r29,18; the loop of ModelPart::ModelPart
        part_run_steps::ConstructParts(ctx, base, U32(ctx.r31 + blk::Group(g) + grp::kParts), grp::kPartCount,
                                       group.after_construct);
        ctx.r3 = U32(ctx.r31 + blk::Group(g));                  // addi r3,r31,group
        Call(ctx, base, group.init, group.after_init);          // BlinkGroup::InitA/B/C
    }
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DC748 BlinkGroup::InitA(r3 group 0): +0 = 0; parts 0..17 reset and
// named from the table at 0x820055F0.
PPC_FUNC_IMPL(__imp__sub_820DC748) { InitGroup(ctx, base, kGroups[0]); }

// sub_820DC7A0 BlinkGroup::InitB(r3 group 1): likewise from 0x82005638.
PPC_FUNC_IMPL(__imp__sub_820DC7A0) { InitGroup(ctx, base, kGroups[1]); }

// sub_820DC7F8 BlinkGroup::InitC(r3 group 2): likewise from 0x82005680.
PPC_FUNC_IMPL(__imp__sub_820DC7F8) { InitGroup(ctx, base, kGroups[2]); }

// sub_820DC8A8 BlinkLights::InitGroups(r3 block): the three group inits in
// order, then the frame timer and the three entry timers (+8..+39) = 0.
PPC_FUNC_IMPL(__imp__sub_820DC8A8) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    for (uint32_t g = 0; g < blk::kGroupCount; ++g) {
        ctx.r3 = U32(ctx.r31 + blk::Group(g));                  // addi r3,r31,group
        Call(ctx, base, kGroups[g].init, kGroups[g].after_block_init);  // BlinkGroup::InitA/B/C
    }
    ctx.r11 = 0;                                                // li r11,0
    PPC_STORE_U64(U32(ctx.r31 + blk::kFrameTimer), ctx.r11);    // std r11,8(r31)
    for (uint32_t e = 0; e < blk::kTimerCount; ++e)
        PPC_STORE_U64(U32(ctx.r31 + blk::Timer(e)), ctx.r11);   // std r11,16+8e(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DCA40 BlinkLights::Reset(r3 record): the owner, the holder, the
// bound model and the bound flag = 0; the modes' defaults
// (ModelDraw::InitBlock52 on +32); the blink block's groups and timers
// initialised; +13160 = the current scene; then the block's and the three
// groups' words +0 all = record + 32 (the group inits wrote 0 there first).
PPC_FUNC_IMPL(__imp__sub_820DCA40) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r11 = 0;                                                // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + bl::kOwner), U32(ctx.r11));     // stw r11,24(r31)
    PPC_STORE_U32(U32(ctx.r31 + bl::kHolder), U32(ctx.r11));    // stw r11,28(r31)
    PPC_STORE_U32(U32(ctx.r31 + bl::kBoundModel), U32(ctx.r11));  // stw r11,13152(r31)
    PPC_STORE_U32(U32(ctx.r31 + bl::kBound), U32(ctx.r11));     // stw r11,13156(r31)
    ctx.r3 = U32(ctx.r31 + bl::kModes);                         // addi r3,r31,32
    Call(ctx, base, &sub_820D34E0, kResetAfterModes);           // ModelDraw::InitBlock52
    ctx.r3 = U32(ctx.r31 + bl::kBlock);                         // addi r3,r31,96
    Call(ctx, base, &sub_820DC8A8, kResetAfterGroups);          // BlinkLights::InitGroups
    ctx.r10 = LoadWord(ctx, base, k::kSceneGlobal);             // lis r11; lwz r10,scene(r11)
    ctx.r11 = U32(ctx.r31 + bl::kModes);                        // addi r11,r31,32
    PPC_STORE_U32(U32(ctx.r31 + bl::kScene), U32(ctx.r10));     // stw r10,13160(r31)
    PPC_STORE_U32(U32(ctx.r31 + bl::kBlockModes), U32(ctx.r11));  // stw r11,96(r31)
    for (uint32_t g = 0; g < blk::kGroupCount; ++g)
        PPC_STORE_U32(U32(ctx.r31 + bl::Group(g) + grp::kModes), U32(ctx.r11));  // stw r11,group(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DDD90 BlinkLights::DestructGroups(r3 block): EmptyDestructor on
// every part, from group 2's part 17 to group 0's part 0. Writes nothing.
PPC_FUNC_IMPL(__imp__sub_820DDD90) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    for (uint32_t g = blk::kGroupCount; g-- > 0;) {
        // addi r30,r31,last; li r29,18; the loop of EmptyDestructor
        part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + blk::Group(g) + grp::Part(grp::kPartCount - 1)),
                                      grp::kPartCount, kGroups[g].after_destruct);
    }
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DDE00 BlinkLights::~BlinkLights(r3 record): the virtual table; the
// release handler (the holder given back, the record reset); the groups'
// destruction; the pool object base's virtual table; the list node's
// destructor.
PPC_FUNC_IMPL(__imp__sub_820DDE00) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    pool_record_steps::StoreTable(ctx, base, bl::kVtableWord);  // lis r11; addi r11; stw r11,0(r31)
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820DCB20, kDestructAfterRelease);      // ScenePools::OnClaimedB4
    ctx.r3 = U32(ctx.r31 + bl::kBlock);                         // addi r3,r31,96
    Call(ctx, base, &sub_820DDD90, kDestructAfterGroups);       // BlinkLights::DestructGroups
    pool_record_steps::StoreTable(ctx, base, bl::kBaseVtable);  // lis r11; addi r11; stw r11,0(r31)
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_825940B0, kDestructAfterNode);         // ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DE090 BlinkLights::Delete(r3 record, r4 flags) -> r3 record: the
// destructor, then with bit 0 of the flags the record's memory freed.
PPC_FUNC_IMPL(__imp__sub_820DE090) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    Call(ctx, base, &sub_820DDE00, kDeleteAfterDestruct);       // BlinkLights::~BlinkLights
    pool_record_steps::FreeIfFlagged(ctx, base, kDeleteAfterFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}
