// Translated functions: the part groups record's two draw steps (waiting for
// its pool-A object; then, once per claim, the parts block's head filled,
// the eight groups prepared, the parameters copied to the object and its
// models' entry words updated), the preparation of the groups in order (the
// A pair, then the B or C pair by the scene's mode with A's placement values
// just computed, then the D pair), and the B, C and D groups' preparations:
// parts bound, the side's vectors copied and, in draw mode A, the even parts
// baked with one bone each; D also sets parts 10 and 11's entry values, its
// model's entry words and its skin value.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>
#include <span>

#include "guest_frames.h"
#include "part_bake_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/part_groups.h"
#include "title_word_loads.h"

namespace rec = pool_b5;
namespace blk = part_groups_block;
namespace grp = part_group;
namespace ga = part_group_a;
namespace gb = part_group_b;
namespace gd = part_group_d;
namespace params = part_group_params;
namespace obj = part_groups_object;
namespace owner = part_groups_owner;
namespace k = part_groups_k;
namespace fn = part_groups_fn;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The draw steps keep the record in r31 and the object in r30;
// PrepareGroups the block in r31, source 0 in r30, source 1 in r29 and the
// parameters in r28.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSavedTwo = 2;
constexpr unsigned kSavedFour = 4;
constexpr uint32_t kStepAAfterUpdate = fn::kDrawStepA + 0x30;
static_assert(kStepAAfterUpdate < fn::kSetLink);
constexpr uint32_t kStepBAfterPrepare = fn::kDrawStepB + 0x6C;
constexpr uint32_t kStepBAfterCopy = fn::kDrawStepB + 0x7C;
constexpr uint32_t kStepBAfterUpdate = fn::kDrawStepB + 0x84;
static_assert(kStepBAfterUpdate < fn::kOnClaimedB5);
constexpr uint32_t kGroupsAfterA = fn::kPrepareGroups + 0x68;
constexpr uint32_t kGroupsAfterA2 = fn::kPrepareGroups + 0x80;
constexpr uint32_t kGroupsAfterC = fn::kPrepareGroups + 0xF8;
constexpr uint32_t kGroupsAfterC2 = fn::kPrepareGroups + 0x110;
constexpr uint32_t kGroupsAfterB = fn::kPrepareGroups + 0x170;
constexpr uint32_t kGroupsAfterB2 = fn::kPrepareGroups + 0x188;
constexpr uint32_t kGroupsAfterD = fn::kPrepareGroups + 0x1C0;
constexpr uint32_t kGroupsAfterD2 = fn::kPrepareGroups + 0x1D8;
static_assert(kGroupsAfterD2 < fn::kReset);

// The B, C and D preparations keep the group in r31, the model in r30, the
// parameters in r23 (r29 is the bake's) and the bake's place in the list in
// r22; the one-bone lists and the bake's locals in the frame.
constexpr uint32_t kBakeFrameSize = 320;
constexpr unsigned kBakeSaved = 11;
constexpr uint32_t kBoneList = 88, kValueList = 92;
constexpr part_bake_steps::Frame kBakeFrame = {80, 84, 96};  // the job record: 96..223
static_assert(kBakeFrame.job + 128 <= kBakeFrameSize - 8 - 8 * kBakeSaved);

// A type's preparation: its parts, the offset of its vectors, its bakes and
// the return addresses of its calls.
struct Preparation {
    uint32_t parts;
    uint32_t vectors;
    std::span<const k::Bake> bakes;
    bool first_bake_needs_model;
    uint32_t bind_after;
    part_bake_steps::Sites bake_sites;
};
constexpr Preparation kPrepareB = {gb::kPartCount, gb::kVector1, k::kBakesB, true, fn::kPrepareB + 0x30,
                                   part_bake_steps::SitesFrom(fn::kPrepareB + 0xC0)};
constexpr Preparation kPrepareC = {gb::kPartCount, gb::kVector1, k::kBakesC, false, fn::kPrepareC + 0x30,
                                   part_bake_steps::SitesFrom(fn::kPrepareC + 0xC0)};
constexpr Preparation kPrepareD = {gd::kPartCount, gd::kVector1, k::kBakesD, false, fn::kPrepareD + 0x30,
                                   part_bake_steps::SitesFrom(fn::kPrepareD + 0x1A0)};
constexpr uint32_t kDValue10After = fn::kPrepareD + 0x58;
constexpr uint32_t kDValue11After = fn::kPrepareD + 0x70;
constexpr uint32_t kDWordsAfter = fn::kPrepareD + 0xD8;
static_assert(fn::kPrepareB + 0xC0 + part_bake_steps::kSitesSpan < fn::kResetC);
static_assert(fn::kPrepareC + 0xC0 + part_bake_steps::kSitesSpan < fn::kResetD);
static_assert(fn::kPrepareD + 0x1A0 + part_bake_steps::kSitesSpan < fn::kResetGroups);

// The group's parts bound to the model: r3 = G + 32 + 240 k, r4 = M.
void BindParts(PPCContext& ctx, uint8_t* base, const Preparation& type) {
    ctx.r22 = 0;                                                        // li r22,0
    do {
        ctx.r3 = U32(ctx.r31 + gb::kParts + ctx.r22 * grp::kPart);      // mulli; add; addi r3,r3,32
        ctx.r4 = ctx.r30;                                               // mr r4,r30
        Call(ctx, base, &sub_820CEB30, type.bind_after);                // ModelPart::BindToNode
        ctx.r22 = U32(ctx.r22 + 1);                                     // addi r22,r22,1
    } while (U32(ctx.r22) < type.parts);                                // cmplwi cr6,r22,parts; blt cr6
}

// The side's two vectors from source 0 (+0 for side 1, +32 for side 0) as
// four doubleword moves.
void CopyVectors(PPCContext& ctx, uint8_t* base, uint32_t vectors) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + grp::kSource0));               // lwz r11,0(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + gb::kSide));                   // lwz r10,12(r31)
    if (U32(ctx.r10) == 0) ctx.r11 = U32(ctx.r11 + grp::kSourceSide0);  // cmplwi; bne; addi r11,r11,32
    for (uint32_t d = 0; d < grp::kVectorBytes; d += 8) {
        ctx.r10 = PPC_LOAD_U64(U32(ctx.r11 + d));                        // ld r10,d(r11)
        PPC_STORE_U64(U32(ctx.r31 + vectors + d), ctx.r10);              // std r10,vectors+d(r31)
    }
}

// The type's bakes with the value in the frame's one-float list: for each
// (a, b), the part a's node index into r27, b's into the one-word list.
void BakeList(PPCContext& ctx, uint8_t* base, const Preparation& type) {
    const uint32_t r1 = U32(ctx.r1);
    for (ctx.r22 = 0; U32(ctx.r22) < type.bakes.size(); ctx.r22 = U32(ctx.r22 + 1)) {
        const k::Bake bake = type.bakes[U32(ctx.r22)];
        if (bake.part == 0 && type.first_bake_needs_model) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + gb::PartModel(0)));    // lwz r11,36(r31)
            if (U32(ctx.r11) == 0) continue;                             // cmplwi cr6,r11,0; beq cr6
        }
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + gb::Node(bake.bone)));     // lwz r11,node b(r31)
        PPC_STORE_U32(r1 + kBoneList, U32(ctx.r11));                    // stw r11,88(r1)
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r31 + gb::Node(bake.part)));     // lwz r27,node a(r31)
        ctx.r8 = 1;                                                     // li r8,1
        ctx.r7 = r1 + kValueList;                                       // addi r7,r1,92
        ctx.r6 = r1 + kBoneList;                                        // addi r6,r1,88
        part_bake_steps::Bake(ctx, base, kBakeFrame, type.bake_sites);
    }
}

// B's and C's preparation: bound, the vectors copied, and in mode A the
// bakes with the skin value the block's preparation copied into G+16.
void PrepareBOrC(PPCContext& ctx, uint8_t* base, const Preparation& type) {
    guest_frames::Open(ctx, base, kBakeFrameSize, kBakeSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    ctx.r23 = PPC_LOAD_U32(U32(ctx.r31 + grp::kParams));                // lwz r23,8(r31)
    BindParts(ctx, base, type);
    CopyVectors(ctx, base, type.vectors);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r23 + params::kDrawMode));           // lwz r11,8(r23)
    if (U32(ctx.r11) == 0) {                                            // cmplwi cr6,r11,0; bne cr6
        ctx.f0 = Lfs(base, U32(ctx.r31 + gb::kSkinValue));              // lfs f0,16(r31)
        Stfs(base, U32(ctx.r1) + kValueList, ctx.f0);                   // stfs f0,92(r1)
        BakeList(ctx, base, type);
    }
    guest_frames::Close(ctx, base, kBakeFrameSize, kBakeSaved);
}

// PrepareGroups' store of a word of r-register `value` at block + offset.
void StoreAt(PPCContext& ctx, uint8_t* base, uint32_t offset, uint64_t value) {
    PPC_STORE_U32(U32(ctx.r31 + offset), U32(value));                   // stw rN,offset(r31)
}

// One pair prepared: the first group at block + first, its twin at + second,
// each with P in +8 and the model at block + model (the twin's 464 on).
void PreparePair(PPCContext& ctx, uint8_t* base, PPCFunc* prepare, uint32_t first, uint32_t second,
                 uint32_t model, uint32_t first_after, uint32_t second_after) {
    StoreAt(ctx, base, first + grp::kParams, ctx.r28);                  // stw r28,first+8(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + model));                        // lwz r4,model(r31)
    ctx.r3 = U32(ctx.r31 + first);                                      // addi r3,r31,first
    Call(ctx, base, prepare, first_after);
    StoreAt(ctx, base, second + grp::kParams, ctx.r28);                 // stw r28,second+8(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + model));                        // lwz r4,model(r31)
    ctx.r4 = U32(ctx.r4 + blk::kSecondModel);                           // addi r4,r4,464
    ctx.r3 = U32(ctx.r31 + second);                                     // addi r3,r31,second
    Call(ctx, base, prepare, second_after);
}

// The A groups' placement values into the B or C pair's +16 and +20.
void CopyPlacement(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second) {
    const uint32_t from[] = {blk::kA + ga::kPlacementX, blk::kA + ga::kPlacementY, blk::kA2 + ga::kPlacementX,
                             blk::kA2 + ga::kPlacementY};
    const uint32_t to[] = {first + gb::kSkinValue, first + gb::kSpread, second + gb::kSkinValue,
                           second + gb::kSpread};
    for (int w = 0; w < 4; ++w) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + from[w]));                 // lwz r11,from(r31)
        StoreAt(ctx, base, to[w], ctx.r11);                             // stw r11,to(r31)
    }
}

}  // namespace

// sub_820E7328 PoolB5::DrawStepA(r3 record) -> r3: 1 once the ready latch
// +16768 is set; else CarModel::UpdatePart2324 on the pool-A object, 0
// while it answers 0, and then the latch set and 1.
PPC_FUNC_IMPL(__imp__sub_820E7328) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kReadyLatch));            // lwz r11,16768(r31)
    if (U32(ctx.r11) != 0) {                                            // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = 1;                                                     // li r3,1
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rec::kObject));                 // lwz r3,28(r31)
    // qel-fix: a record whose set-up found no free pool-A object has none
    // (+28 = 0); it is absent and counts as ready, so the car model stops
    // waiting for it; nothing is asked of the missing object.
    if (U32(ctx.r3) == 0) {
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    Call(ctx, base, &sub_820D9638, kStepAAfterUpdate);                  // CarModel::UpdatePart2324
    if (U32(ctx.r3) != 0) {                                             // cmplwi cr6,r3,0; beq cr6
        ctx.r11 = 1;                                                    // li r11,1
        PPC_STORE_U32(U32(ctx.r31 + rec::kReadyLatch), U32(ctx.r11));   // stw r11,16768(r31)
        ctx.r3 = 1;                                                     // li r3,1
    }
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820E8908 PoolB5::DrawStepB(r3 record), a = the object +28: once per
// claim (the done latch +16772), the block's head (the owner, or the two
// links without one; the parameters' address; the models a + 240, + 1216,
// + 2336), PoolB5::PrepareGroups, ModelDraw::CopyParams156(a, +32),
// ModelDraw::UpdatePart2336(a), and the latch set.
PPC_FUNC_IMPL(__imp__sub_820E8908) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kDoneLatch));             // lwz r11,16772(r31)
    if (U32(ctx.r11) != 0) {                                            // cmplwi cr6,r11,0; bne cr6
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + rec::kObject));                // lwz r30,28(r31)
    // qel-fix: without a pool-A object (a refused claim) there are no models
    // to bind: nothing is prepared and nothing is asked of the object.
    if (U32(ctx.r30) == 0) {
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + rec::kOwner));                 // lwz r10,24(r31)
    if (U32(ctx.r10) == 0) {                                            // cmplwi cr6,r10,0; bne cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kLink));              // lwz r11,16776(r31)
        PPC_STORE_U32(U32(ctx.r31 + rec::kParts + blk::kLink), U32(ctx.r11));    // stw r11,196(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kLink2));             // lwz r11,16780(r31)
        PPC_STORE_U32(U32(ctx.r31 + rec::kParts + blk::kLink2), U32(ctx.r11));   // stw r11,200(r31)
    } else {
        PPC_STORE_U32(U32(ctx.r31 + rec::kParts + blk::kOwner), U32(ctx.r10));   // stw r10,192(r31)
    }
    ctx.r11 = U32(ctx.r31 + rec::kParams);                              // addi r11,r31,32
    PPC_STORE_U32(U32(ctx.r31 + rec::kParts + blk::kParams), U32(ctx.r11));      // stw r11,204(r31)
    ctx.r11 = U32(ctx.r30 + obj::kModelA);                              // addi r11,r30,240
    PPC_STORE_U32(U32(ctx.r31 + rec::kParts + blk::kModelA), U32(ctx.r11));      // stw r11,208(r31)
    ctx.r11 = U32(ctx.r30 + obj::kModelBC);                             // addi r11,r30,1216
    PPC_STORE_U32(U32(ctx.r31 + rec::kParts + blk::kModelBC), U32(ctx.r11));     // stw r11,212(r31)
    ctx.r11 = U32(ctx.r30 + obj::kModelD);                              // addi r11,r30,2336
    PPC_STORE_U32(U32(ctx.r31 + rec::kParts + blk::kModelD), U32(ctx.r11));      // stw r11,216(r31)
    ctx.r3 = U32(ctx.r31 + rec::kParts);                                // addi r3,r31,192
    Call(ctx, base, &sub_820E8668, kStepBAfterPrepare);                 // PoolB5::PrepareGroups
    ctx.r4 = U32(ctx.r31 + rec::kParams);                               // addi r4,r31,32
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    Call(ctx, base, &sub_820D8EC0, kStepBAfterCopy);                    // ModelDraw::CopyParams156
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    Call(ctx, base, &sub_820D8ED0, kStepBAfterUpdate);                  // ModelDraw::UpdatePart2336
    ctx.r11 = 1;                                                        // li r11,1
    PPC_STORE_U32(U32(ctx.r31 + rec::kDoneLatch), U32(ctx.r11));        // stw r11,16772(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820E8668 PoolB5::PrepareGroups(r3 block K), P = K+12: the sources (the
// owner's object + 6976 and + 32, or the links K+8 and K+4); the A pair
// given both sources and P and prepared; by the scene's mode word at this
// moment the C pair (non-zero) or the B pair (zero) given A's and A''s
// placement values just computed, source 0 and P, and prepared; then the D
// pair given both sources and P and prepared.
PPC_FUNC_IMPL(__imp__sub_820E8668) {
    guest_frames::Open(ctx, base, kFrame, kSavedFour);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31 + blk::kParams));                // lwz r28,12(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + blk::kOwner));                 // lwz r11,0(r31)
    if (U32(ctx.r11) != 0) {                                            // cmplwi cr6,r11,0; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + owner::kObject));          // lwz r11,24(r11)
        ctx.r30 = U32(ctx.r11 + owner::kVectors);                       // addi r30,r11,6976
        ctx.r29 = U32(ctx.r11 + owner::kParams);                        // addi r29,r11,32
    } else {
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + blk::kLink2));             // lwz r30,8(r31)
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r31 + blk::kLink));              // lwz r29,4(r31)
    }
    StoreAt(ctx, base, blk::kA + grp::kSource1, ctx.r29);               // stw r29,36(r31)
    StoreAt(ctx, base, blk::kA + grp::kSource0, ctx.r30);               // stw r30,32(r31)
    StoreAt(ctx, base, blk::kA2 + grp::kSource1, ctx.r29);              // stw r29,1876(r31)
    StoreAt(ctx, base, blk::kA2 + grp::kSource0, ctx.r30);              // stw r30,1872(r31)
    PreparePair(ctx, base, &sub_820E7598, blk::kA, blk::kA2, blk::kModelA, kGroupsAfterA, kGroupsAfterA2);
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                     // lis r11; lwz r11,scene(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + part_groups_scene::kMode));    // lwz r11,4(r11)
    if (U32(ctx.r11) != 0) {                                            // cmplwi cr6,r11,0; beq cr6
        CopyPlacement(ctx, base, blk::kC, blk::kC2);
        StoreAt(ctx, base, blk::kC + grp::kSource0, ctx.r30);           // stw r30,7200(r31)
        StoreAt(ctx, base, blk::kC2 + grp::kSource0, ctx.r30);          // stw r30,8944(r31)
        PreparePair(ctx, base, &sub_820E7CA0, blk::kC, blk::kC2, blk::kModelBC, kGroupsAfterC, kGroupsAfterC2);
    } else {
        CopyPlacement(ctx, base, blk::kB, blk::kB2);
        StoreAt(ctx, base, blk::kB + grp::kSource0, ctx.r30);           // stw r30,3712(r31)
        StoreAt(ctx, base, blk::kB2 + grp::kSource0, ctx.r30);          // stw r30,5456(r31)
        PreparePair(ctx, base, &sub_820E79C8, blk::kB, blk::kB2, blk::kModelBC, kGroupsAfterB, kGroupsAfterB2);
    }
    StoreAt(ctx, base, blk::kD + grp::kSource1, ctx.r29);               // stw r29,10692(r31)
    StoreAt(ctx, base, blk::kD + grp::kSource0, ctx.r30);               // stw r30,10688(r31)
    StoreAt(ctx, base, blk::kD2 + grp::kSource1, ctx.r29);              // stw r29,13636(r31)
    StoreAt(ctx, base, blk::kD2 + grp::kSource0, ctx.r30);              // stw r30,13632(r31)
    PreparePair(ctx, base, &sub_820E8028, blk::kD, blk::kD2, blk::kModelD, kGroupsAfterD, kGroupsAfterD2);
    guest_frames::Close(ctx, base, kFrame, kSavedFour);
}

// sub_820E79C8 PartGroupB::Prepare(r3 group G, r4 model M): parts 0..6
// bound, the side's vectors into +1712, and in draw mode A the bakes (0, 1),
// only while part 0 is bound, and (2, 3), each with the value G+16.
PPC_FUNC_IMPL(__imp__sub_820E79C8) { PrepareBOrC(ctx, base, kPrepareB); }

// sub_820E7CA0 PartGroupC::Prepare(r3 group G, r4 model M): as B's, with the
// bakes (0, 1), (2, 3) and (4, 5).
PPC_FUNC_IMPL(__imp__sub_820E7CA0) { PrepareBOrC(ctx, base, kPrepareC); }

// sub_820E8028 PartGroupD::Prepare(r3 group G, r4 model M), P = G+8: parts
// 0..11 bound; parts 10 and 11 given the entry value c30
// (ModelDraw::SetEntryValueAndWord); the side's vectors into +2912; the
// side's skin count q (P+108 or P+112); ModelDraw::SetEntryWords144(M,
// P+88, -1); in draw mode A the skin value w = c6634 (q - 9), q raised by 1
// for variants 3..5 and by 2 for 6, into G+16, and the six bakes with it.
PPC_FUNC_IMPL(__imp__sub_820E8028) {
    guest_frames::Open(ctx, base, kBakeFrameSize, kBakeSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    ctx.r23 = PPC_LOAD_U32(U32(ctx.r31 + grp::kParams));                // lwz r23,8(r31)
    BindParts(ctx, base, kPrepareD);
    ctx.f1 = LoadK(ctx, base, k::kOne);                                 // lis r11; lfs f1,c30(r11)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + gd::Node(10)));                 // lwz r4,2660(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + gd::PartModel(10)));            // lwz r3,2436(r31)
    Call(ctx, base, &sub_820D1A68, kDValue10After);                     // ModelDraw::SetEntryValueAndWord
    ctx.f1 = LoadK(ctx, base, k::kOne);                                 // lis r11; lfs f1,c30(r11)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + gd::Node(11)));                 // lwz r4,2900(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + gd::PartModel(11)));            // lwz r3,2676(r31)
    Call(ctx, base, &sub_820D1A68, kDValue11After);                     // ModelDraw::SetEntryValueAndWord
    CopyVectors(ctx, base, gd::kVector1);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + gd::kSide));                   // lwz r11,12(r31)
    ctx.r21 = PPC_LOAD_U32(U32(ctx.r23 + (U32(ctx.r11) != 0 ? params::kSkinCount1 : params::kSkinCount2)));  // q
    ctx.r5 = static_cast<uint64_t>(-1);                                 // li r5,-1
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r23 + params::kWord88));              // lwz r4,88(r23)
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    Call(ctx, base, &sub_820D17D8, kDWordsAfter);                       // ModelDraw::SetEntryWords144
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r23 + params::kDrawMode));           // lwz r11,8(r23)
    if (U32(ctx.r11) == 0) {                                            // cmplwi cr6,r11,0; bne cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r23 + params::kVariant));        // lwz r10,68(r23)
        if (S32(ctx.r10) >= 3 && S32(ctx.r10) <= 5)                     // cmpwi 3; blt; cmpwi 5; bgt
            ctx.r21 = U32(ctx.r21 + 1);                                 // addi r21,r21,1
        else if (S32(ctx.r10) == 6)                                     // cmpwi cr6,r10,6; bne cr6
            ctx.r21 = U32(ctx.r21 + 2);                                 // addi r21,r21,2
        ctx.r11 = U32(ctx.r21 - 9);                                     // addi r11,r21,-9
        EnterScalar(ctx);
        ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kBakeFrame.job, ctx.r11);  // extsw; std; lfd; fcfid; frsp
        ctx.f13 = LoadK(ctx, base, k::kSkinFactor);                     // lfs f13,c6634(r11)
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);                                // fmuls f0,f13,f0: w
        Stfs(base, U32(ctx.r1) + kValueList, ctx.f0);                   // stfs f0,92(r1)
        Stfs(base, U32(ctx.r31 + gd::kSkinValue), ctx.f0);              // stfs f0,16(r31)
        BakeList(ctx, base, kPrepareD);
    }
    guest_frames::Close(ctx, base, kBakeFrameSize, kBakeSaved);
}
