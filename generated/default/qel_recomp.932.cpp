// Translated functions: the part groups record's construction and
// destruction and its eight groups'. The record's constructor links it into
// its list, sets its head and its two default triples, constructs the parts
// block's groups in block order and resets the record; each group's
// constructor constructs its model parts first to last, gives its two
// vectors their w and resets the group. The group resets clear the group's
// words, set its side word to 1, reset and name every part from the type's
// name table and set the vectors to (c34, c34, c34, c30); the type-A reset
// also sets the placement values, bone values and bone list and clears the
// size table last. The block's reset clears the head, resets the eight
// groups and sets the second group's side word of each type to 0. The
// destructor releases the record, destroys every part from the last group's
// last part to the first group's first and unlinks the record; Delete frees
// it by the flags' bit 0.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "part_run_steps.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/part_groups.h"
#include "title_word_loads.h"

namespace b5 = pool_b5;
namespace blk = part_groups_block;
namespace ga = part_group_a;
namespace gb = part_group_b;
namespace gd = part_group_d;
namespace fn = part_groups_fn;
namespace k = part_groups_k;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// A group type as its constructor and reset see it: where its parts begin,
// how many, its name table, its first vector (the second follows), its
// reset and the return addresses its constructor and reset choose.
struct GroupType {
    uint32_t parts_at;
    uint32_t parts;
    uint32_t names;
    uint32_t vector1;
    PPCFunc* reset;
    uint32_t construct_address;
    uint32_t reset_address;
};

constexpr uint32_t kVectorBytes = 16;
constexpr uint32_t kVectorW = 12;

constexpr GroupType kTypeA = {ga::kParts, ga::kPartCount, k::kNamesA, ga::kVector1, &sub_820E74B8,
                              fn::kConstructA, fn::kResetA};
constexpr GroupType kTypeB = {gb::kParts, gb::kPartCount, k::kNamesB, gb::kVector1, &sub_820E7918,
                              fn::kConstructB, fn::kResetB};
constexpr GroupType kTypeC = {gb::kParts, gb::kPartCount, k::kNamesC, gb::kVector1, &sub_820E7C08,
                              fn::kConstructC, fn::kResetC};
constexpr GroupType kTypeD = {gd::kParts, gd::kPartCount, k::kNamesD, gd::kVector1, &sub_820E7F90,
                              fn::kConstructD, fn::kResetD};
static_assert(ga::kVector2 == ga::kVector1 + kVectorBytes && gb::kVector2 == gb::kVector1 + kVectorBytes);
static_assert(gd::kVector2 == gd::kVector1 + kVectorBytes);

// The constructors: the part loop's call returns to +0x28, the reset's to
// +0x48; each constructor is 0x68 bytes long.
constexpr uint32_t kConstructPartAt = 0x28, kConstructResetAt = 0x48, kConstructLength = 0x68;
static_assert(fn::kConstructA + kConstructLength == fn::kDrawAA && fn::kConstructB + kConstructLength == fn::kDrawBA);
static_assert(fn::kConstructC + kConstructLength == fn::kDrawCA && fn::kConstructD + kConstructLength == fn::kDrawDA);
// The resets' naming loop: ModelPart::Reset returns to +0x50, SetName to
// +0x5C; the type-A reset's memset returns to +0xC4.
constexpr uint32_t kNameResetAt = 0x50, kNameSetAt = 0x5C, kMemsetAt = 0xC4;
static_assert(fn::kResetA + kMemsetAt < fn::kPrepareA && fn::kResetB + kNameSetAt < fn::kPrepareB);
static_assert(fn::kResetC + kNameSetAt < fn::kPrepareC && fn::kResetD + kNameSetAt < fn::kPrepareD);

// The eight groups in block order, each with its type.
struct BlockGroup {
    uint32_t offset;
    const GroupType* type;
    PPCFunc* construct;
};
constexpr BlockGroup kGroups[] = {
    {blk::kA, &kTypeA, &sub_820E8A80},  {blk::kA2, &kTypeA, &sub_820E8A80}, {blk::kB, &kTypeB, &sub_820E99C0},
    {blk::kB2, &kTypeB, &sub_820E99C0}, {blk::kC, &kTypeC, &sub_820EA8E8},  {blk::kC2, &kTypeC, &sub_820EA8E8},
    {blk::kD, &kTypeD, &sub_820EB320},  {blk::kD2, &kTypeD, &sub_820EB320},
};
constexpr uint32_t kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);
static_assert(kGroupCount == 8);
// The second group of each type, whose side word the block's reset clears
// (its own reset set it to 1).
constexpr uint32_t kSecondSides[] = {blk::kA2 + ga::kSide, blk::kB2 + gb::kSide, blk::kC2 + gb::kSide,
                                     blk::kD2 + gd::kSide};
static_assert(kSecondSides[0] == 2172 && kSecondSides[1] == 5468 && kSecondSides[2] == 8956);
static_assert(kSecondSides[3] == 13644);

// ResetGroups' i-th reset returns to +0x30 + 8i; ConstructPartGroups' i-th
// constructor to +0x18 + 8i; DestructPartGroups' loop over the i-th group
// from the end to +0x2C + 0x1C i.
constexpr uint32_t ResetGroupsAfter(uint32_t i) { return fn::kResetGroups + 0x30 + 8 * i; }
constexpr uint32_t ConstructGroupsAfter(uint32_t i) { return fn::kConstructGroups + 0x18 + 8 * i; }
constexpr uint32_t DestructGroupsAfter(uint32_t i) { return fn::kDestructGroups + 0x2C + 0x1C * i; }
static_assert(ResetGroupsAfter(kGroupCount - 1) < fn::kPrepareGroups);
static_assert(ConstructGroupsAfter(kGroupCount - 1) < fn::kDestructGroups);
static_assert(DestructGroupsAfter(kGroupCount - 1) < fn::kDestruct);

constexpr uint32_t kConstructAfterNode = fn::kConstruct + 0x18;
constexpr uint32_t kConstructAfterTriple1 = fn::kConstruct + 0x3C;
constexpr uint32_t kConstructAfterTriple2 = fn::kConstruct + 0x48;
constexpr uint32_t kConstructAfterGroups = fn::kConstruct + 0x50;
constexpr uint32_t kConstructAfterReset = fn::kConstruct + 0x58;
static_assert(kConstructAfterReset < fn::kDelete);
constexpr uint32_t kDestructAfterRelease = fn::kDestruct + 0x28;
constexpr uint32_t kDestructAfterGroups = fn::kDestruct + 0x30;
constexpr uint32_t kDestructAfterNode = fn::kDestruct + 0x44;
static_assert(kDestructAfterNode < fn::kDrawPartGroups);
constexpr uint32_t kDeleteAfterDestruct = fn::kDelete + 0x1C;
constexpr uint32_t kDeleteAfterFree = fn::kDelete + 0x30;

static_assert(fn::kListNode == 0x82594050u && fn::kListNodeDestruct == 0x825940B0u);
static_assert(fn::kSetDefaultTriplet == 0x820D3B38u && fn::kPartConstruct == 0x820D0270u);
static_assert(fn::kPartReset == 0x820CEA08u && fn::kPartSetName == 0x820CE900u);
static_assert(fn::kEmptyDestructor == 0x82106540u && fn::kMemset == 0x825A71D0u && fn::kFree == 0x825A9B58u);
static_assert(fn::kReset == 0x820E88A8u && fn::kOnClaimedB5 == 0x820E89B0u);

// The frames: a constructor keeps the group in r31 and its part loop r30
// and r29; a reset the group in r28 and its naming loop r31 (the part), r30
// and r29; the record's steps the record (or block) in r31, Delete the flags
// in r30; DestructPartGroups the block in r31 and its loops r30 and r29.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kLoopFrame = 112;
constexpr unsigned kLoopSaved = 3;
constexpr uint32_t kResetFrame = 128;
constexpr unsigned kResetSaved = 4;

// A group's constructor, r3 = the group: its parts constructed first to
// last, c30 into the w of both vectors, its reset; r3 = the group.
void ConstructGroup(PPCContext& ctx, uint8_t* base, const GroupType& type) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    part_run_steps::ConstructParts(ctx, base, U32(ctx.r31 + type.parts_at), type.parts,
                                   type.construct_address + kConstructPartAt);  // addi r30,r31,parts; li r29,n
    ctx.f0 = LoadK(ctx, base, k::kOne);                                          // lis r11; lfs f0,2608(r11)
    Stfs(base, U32(ctx.r31 + type.vector1 + kVectorW), ctx.f0);                  // stfs f0,vector1+12(r31)
    Stfs(base, U32(ctx.r31 + type.vector1 + kVectorBytes + kVectorW), ctx.f0);   // stfs f0,vector2+12(r31)
    ctx.r3 = U32(ctx.r31);                                                       // mr r3,r31
    Call(ctx, base, type.reset, type.construct_address + kConstructResetAt);     // the type's Reset
    ctx.r3 = U32(ctx.r31);                                                       // mr r3,r31
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// With r28 the group: its parts reset and named from the type's table.
void NameGroupParts(PPCContext& ctx, uint8_t* base, const GroupType& type) {
    ctx.r31 = U32(ctx.r28 + type.parts_at);  // addi r31,r28,parts
    const uint32_t reset_after = type.reset_address + kNameResetAt, named_after = type.reset_address + kNameSetAt;
    part_run_steps::NameParts(ctx, base, type.names, type.parts, 0, {reset_after, named_after, named_after});
}

// With r28 the group: both vectors (c34, c34, c34, c30).
void ResetVectors(PPCContext& ctx, uint8_t* base, const GroupType& type) {
    ctx.f0 = LoadK(ctx, base, k::kZero);   // lis r11; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, k::kOne);   // lis r11; lfs f13,2608(r11)
    for (uint32_t v = type.vector1; v <= type.vector1 + kVectorBytes; v += kVectorBytes) {
        Stfs(base, U32(ctx.r28 + v + 0), ctx.f0);          // stfs f0,v(r28)
        Stfs(base, U32(ctx.r28 + v + 4), ctx.f0);          // stfs f0,v+4(r28)
        Stfs(base, U32(ctx.r28 + v + 8), ctx.f0);          // stfs f0,v+8(r28)
        Stfs(base, U32(ctx.r28 + v + kVectorW), ctx.f13);  // stfs f13,v+12(r28)
    }
}

// The reset of a type-B, C or D group, r3 = the group: +0 and +8 = 0, the
// side word = 1, the parts reset and named, the vectors.
void ResetGroup(PPCContext& ctx, uint8_t* base, const GroupType& type) {
    guest_frames::Open(ctx, base, kResetFrame, kResetSaved);
    ctx.r28 = U32(ctx.r3);                                      // mr r28,r3
    ctx.r11 = 0;                                                // li r11,0
    PPC_STORE_U32(U32(ctx.r28 + gb::kSource0), U32(ctx.r11));   // stw r11,0(r28)
    PPC_STORE_U32(U32(ctx.r28 + gb::kParams), U32(ctx.r11));    // stw r11,8(r28)
    ctx.r10 = 1;                                                // li r10,1
    PPC_STORE_U32(U32(ctx.r28 + gb::kSide), U32(ctx.r10));      // stw r10,12(r28)
    NameGroupParts(ctx, base, type);
    ResetVectors(ctx, base, type);
    guest_frames::Close(ctx, base, kResetFrame, kResetSaved);
}
static_assert(gb::kSide == gd::kSide && gb::kParams == gd::kParams && gb::kSource0 == gd::kSource0);

}  // namespace

// sub_820E74B8 PartGroupA::Reset(r3 group): the placement values +352 and
// +356 = c34; +0, +4, +8 = 0 and the side word +300 = 1; the six parts reset
// and named; the bone values +328.. = c34 and the bone list +304.. = -1,
// six of each; the vectors; then the size table (+12, 288 bytes) cleared.
PPC_FUNC_IMPL(__imp__sub_820E74B8) {
    guest_frames::Open(ctx, base, kResetFrame, kResetSaved);
    ctx.r28 = U32(ctx.r3);                                           // mr r28,r3
    ctx.f0 = LoadK(ctx, base, k::kZero);                             // lis r11; lfs f0,2612(r11)
    Stfs(base, U32(ctx.r28 + ga::kPlacementX), ctx.f0);              // stfs f0,352(r28)
    Stfs(base, U32(ctx.r28 + ga::kPlacementY), ctx.f0);              // stfs f0,356(r28)
    ctx.r11 = 0;                                                     // li r11,0
    PPC_STORE_U32(U32(ctx.r28 + ga::kSource0), U32(ctx.r11));        // stw r11,0(r28)
    PPC_STORE_U32(U32(ctx.r28 + ga::kSource1), U32(ctx.r11));        // stw r11,4(r28)
    PPC_STORE_U32(U32(ctx.r28 + ga::kParams), U32(ctx.r11));         // stw r11,8(r28)
    ctx.r10 = 1;                                                     // li r10,1
    PPC_STORE_U32(U32(ctx.r28 + ga::kSide), U32(ctx.r10));           // stw r10,300(r28)
    NameGroupParts(ctx, base, kTypeA);
    ctx.f0 = LoadK(ctx, base, k::kZero);                             // lis r11; lfs f0,2612(r11)
    ctx.r10 = static_cast<uint64_t>(-1);                             // li r10,-1
    ctx.r11 = U32(ctx.r28 + ga::kBones);                             // addi r11,r28,304
    ctx.r9 = ga::kBoneCount;                                         // li r9,6
    ctx.ctr = ctx.r9;                                                // mtctr r9
    do {
        Stfs(base, U32(ctx.r11 + (ga::kBoneValues - ga::kBones)), ctx.f0);  // stfs f0,24(r11)
        PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));                   // stw r10,0(r11)
        ctx.r11 = U32(ctx.r11 + 4);                                  // addi r11,r11,4
        ctx.ctr = U32(ctx.ctr - 1);                                  // bdnz
    } while (U32(ctx.ctr) != 0);
    ResetVectors(ctx, base, kTypeA);
    ctx.r5 = size_table::kSize;                                      // li r5,288
    ctx.r4 = 0;                                                      // li r4,0
    ctx.r3 = U32(ctx.r28 + ga::kSizeTable);                          // addi r3,r28,12
    Call(ctx, base, &sub_825A71D0, fn::kResetA + kMemsetAt);         // memset
    guest_frames::Close(ctx, base, kResetFrame, kResetSaved);
}
static_assert(ga::kBoneValues - ga::kBones == 24 && ga::kBoneCount == 6);

// sub_820E7918 PartGroupB::Reset(r3 group): seven parts named from
// 0x826029B4.
PPC_FUNC_IMPL(__imp__sub_820E7918) { ResetGroup(ctx, base, kTypeB); }

// sub_820E7C08 PartGroupC::Reset(r3 group): seven parts named from
// 0x826029D0.
PPC_FUNC_IMPL(__imp__sub_820E7C08) { ResetGroup(ctx, base, kTypeC); }

// sub_820E7F90 PartGroupD::Reset(r3 group): twelve parts named from
// 0x826029EC, the vectors at +2912 and +2928.
PPC_FUNC_IMPL(__imp__sub_820E7F90) { ResetGroup(ctx, base, kTypeD); }

// sub_820E8A80 PartGroupA::PartGroupA(r3 group) -> r3 group.
PPC_FUNC_IMPL(__imp__sub_820E8A80) { ConstructGroup(ctx, base, kTypeA); }

// sub_820E99C0 PartGroupB::PartGroupB(r3 group) -> r3 group.
PPC_FUNC_IMPL(__imp__sub_820E99C0) { ConstructGroup(ctx, base, kTypeB); }

// sub_820EA8E8 PartGroupC::PartGroupC(r3 group) -> r3 group.
PPC_FUNC_IMPL(__imp__sub_820EA8E8) { ConstructGroup(ctx, base, kTypeC); }

// sub_820EB320 PartGroupD::PartGroupD(r3 group) -> r3 group.
PPC_FUNC_IMPL(__imp__sub_820EB320) { ConstructGroup(ctx, base, kTypeD); }

// sub_820E85C8 PoolB5::ResetGroups(r3 block): the head's seven words = 0;
// the eight groups' resets in block order; the side words of A', B', C' and
// D' = 0.
PPC_FUNC_IMPL(__imp__sub_820E85C8) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                           // mr r31,r3
    ctx.r11 = 0;                                                     // li r11,0
    for (uint32_t w = 0; w < blk::kHeadWords; ++w)
        PPC_STORE_U32(U32(ctx.r31 + 4 * w), U32(ctx.r11));           // stw r11,4w(r31)
    for (uint32_t i = 0; i < kGroupCount; ++i) {
        ctx.r3 = U32(ctx.r31 + kGroups[i].offset);                   // addi r3,r31,group
        Call(ctx, base, kGroups[i].type->reset, ResetGroupsAfter(i));  // the group's Reset
    }
    ctx.r11 = 0;                                                     // li r11,0
    for (const uint32_t side : kSecondSides) PPC_STORE_U32(U32(ctx.r31 + side), U32(ctx.r11));  // stw r11,side(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}
static_assert(blk::kHeadWords * 4 <= blk::kA);

// sub_820ECE40 PoolB5::PoolB5(r3 record, r4 the kind-5 list) -> r3 record:
// the list node, +16 = 0 (free), PoolB5's virtual table, +20 = -1, the two
// default triples (+76, +88), the groups constructed, then PoolB5::Reset.
PPC_FUNC_IMPL(__imp__sub_820ECE40) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                        // mr r31,r3
    Call(ctx, base, &sub_82594050, kConstructAfterNode);          // ListNode::ListNode(r3, r4)
    ctx.r11 = pool_b_head::kStateFree;                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + b5::kState), U32(ctx.r11));       // stw r11,16(r31)
    pool_record_steps::StoreTable(ctx, base, b5::kVtableWord);    // lis r11; addi r11; stw r11,0(r31)
    ctx.r10 = static_cast<uint64_t>(-1);                          // li r10,-1
    PPC_STORE_U32(U32(ctx.r31 + b5::kIndex), U32(ctx.r10));       // stw r10,20(r31)
    ctx.r3 = U32(ctx.r31 + b5::kTriple1);                         // addi r3,r31,76
    Call(ctx, base, &sub_820D3B38, kConstructAfterTriple1);       // ModelDraw::SetDefaultTriplet
    ctx.r3 = U32(ctx.r31 + b5::kTriple2);                         // addi r3,r31,88
    Call(ctx, base, &sub_820D3B38, kConstructAfterTriple2);       // ModelDraw::SetDefaultTriplet
    ctx.r3 = U32(ctx.r31 + b5::kParts);                           // addi r3,r31,192
    Call(ctx, base, &sub_820ECC48, kConstructAfterGroups);        // PoolB5::ConstructPartGroups
    ctx.r3 = U32(ctx.r31);                                        // mr r3,r31
    Call(ctx, base, &sub_820E88A8, kConstructAfterReset);         // PoolB5::Reset
    ctx.r3 = U32(ctx.r31);                                        // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820ECC48 PoolB5::ConstructPartGroups(r3 block) -> r3 block: the eight
// groups' constructors in block order.
PPC_FUNC_IMPL(__imp__sub_820ECC48) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                             // mr r31,r3
    for (uint32_t i = 0; i < kGroupCount; ++i) {
        ctx.r3 = U32(ctx.r31 + kGroups[i].offset);                     // addi r3,r31,group
        Call(ctx, base, kGroups[i].construct, ConstructGroupsAfter(i));  // the group's constructor
    }
    ctx.r3 = U32(ctx.r31);                                             // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820ECCB8 PoolB5::DestructPartGroups(r3 block): EmptyDestructor on
// every part, groups from D' back to A, each from its last part to its
// first. Writes nothing.
PPC_FUNC_IMPL(__imp__sub_820ECCB8) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    for (uint32_t i = 0; i < kGroupCount; ++i) {
        const BlockGroup& group = kGroups[kGroupCount - 1 - i];
        const GroupType& type = *group.type;
        const uint32_t last = group.offset + type.parts_at + model_part::kSize * (type.parts - 1);
        part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + last), type.parts, DestructGroupsAfter(i));
    }
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820ECDD0 PoolB5::~PoolB5(r3 record): PoolB5's virtual table; the
// release handler (the pool-A object given back, the record reset); the
// groups' destruction; the pool object base's virtual table; the list
// node's destructor.
PPC_FUNC_IMPL(__imp__sub_820ECDD0) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                       // mr r31,r3
    pool_record_steps::StoreTable(ctx, base, b5::kVtableWord);   // lis r11; addi r11; stw r11,0(r31)
    ctx.r3 = U32(ctx.r31);                                       // mr r3,r31
    Call(ctx, base, &sub_820E89B0, kDestructAfterRelease);       // ScenePools::OnClaimedB5
    ctx.r3 = U32(ctx.r31 + b5::kParts);                          // addi r3,r31,192
    Call(ctx, base, &sub_820ECCB8, kDestructAfterGroups);        // PoolB5::DestructPartGroups
    pool_record_steps::StoreTable(ctx, base, b5::kBaseVtable);   // lis r11; addi r11; stw r11,0(r31)
    ctx.r3 = U32(ctx.r31);                                       // mr r3,r31
    Call(ctx, base, &sub_825940B0, kDestructAfterNode);          // ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820ECEB8 PoolB5::Delete(r3 record, r4 flags) -> r3 record: the
// destructor, then with bit 0 of the flags the record's memory freed.
PPC_FUNC_IMPL(__imp__sub_820ECEB8) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                  // mr r30,r4
    Call(ctx, base, &sub_820ECDD0, kDeleteAfterDestruct);   // PoolB5::~PoolB5
    pool_record_steps::FreeIfFlagged(ctx, base, kDeleteAfterFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}
