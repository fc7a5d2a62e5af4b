// Translated functions: the part groups record's draw dispatch. The record's
// draw takes mode A or mode B by its parameters' draw mode (+40) and hands
// its parts block and the car's draw block on. Both modes choose the scene's
// current camera pass and draw the groups, each with r3 = the group, r4 =
// the pass and r5 = the draw block: D and D' first; then, in mode A, the C
// pair in the race scene or the B pair in the front end (scene mode word),
// the groups' skin value and spread copied from A and A' first when the
// parameters' draw mode asks for it; in mode B the B pair in the front end
// only, the four floats always copied first; then A and A'.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/part_groups.h"
#include "title_word_loads.h"

namespace b5 = pool_b5;
namespace blk = part_groups_block;
namespace ga = part_group_a;
namespace gb = part_group_b;
namespace fn = part_groups_fn;
namespace k = part_groups_k;
namespace scene = part_groups_scene;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// The frame: r31 the parts block, r30 the draw block, r29 the camera pass.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 3;

// A pair's float copies: A's (A''s) placement values into the first (second)
// group's skin value and spread, as words, in this order.
struct FloatCopy {
    uint32_t from, to;
};
constexpr FloatCopy PairCopies(uint32_t first, uint32_t second, uint32_t i) {
    const FloatCopy copies[] = {{blk::kA + ga::kPlacementX, first + gb::kSkinValue},
                                {blk::kA + ga::kPlacementY, first + gb::kSpread},
                                {blk::kA2 + ga::kPlacementX, second + gb::kSkinValue},
                                {blk::kA2 + ga::kPlacementY, second + gb::kSpread}};
    return copies[i];
}
static_assert(PairCopies(blk::kB, blk::kB2, 0).from == 384 && PairCopies(blk::kB, blk::kB2, 3).from == 2228);
static_assert(PairCopies(blk::kB, blk::kB2, 0).to == 3728 && PairCopies(blk::kB, blk::kB2, 3).to == 5476);
static_assert(PairCopies(blk::kC, blk::kC2, 0).to == 7216 && PairCopies(blk::kC, blk::kC2, 3).to == 8964);

// The return addresses of the group draws, in each function's order.
struct ModeSites {
    uint32_t d, d2;
    uint32_t c, c2;  // mode A only
    uint32_t b, b2;
    uint32_t a, a2;
};
constexpr ModeSites kModeASites = {fn::kDrawModeA + 0x5C,  fn::kDrawModeA + 0x6C,  fn::kDrawModeA + 0xB4,
                                   fn::kDrawModeA + 0xC4,  fn::kDrawModeA + 0xF8,  fn::kDrawModeA + 0x108,
                                   fn::kDrawModeA + 0x118, fn::kDrawModeA + 0x128};
constexpr ModeSites kModeBSites = {fn::kDrawModeB + 0x50, fn::kDrawModeB + 0x60, 0, 0,
                                   fn::kDrawModeB + 0x9C, fn::kDrawModeB + 0xAC, fn::kDrawModeB + 0xBC,
                                   fn::kDrawModeB + 0xCC};
static_assert(kModeASites.a2 < fn::kDrawModeB && kModeBSites.a2 < fn::kConstructGroups);

static_assert(camera_pass::kEnabled == 588 && camera_pass::kRecordSize == 592);

// r29 := the scene's current camera pass, 0 when its enabled word is 0.
void ChoosePass(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                           // lis r11; lwz r11,11844(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + scene::kCurrentPass));               // lwz r10,5072(r11)
    ctx.r10 = U32(U32(ctx.r10) * camera_pass::kRecordSize);                   // mulli r10,r10,592
    ctx.r29 = Lis(camera_pass::kPasses);                                      // lis r29,-32148
    ctx.r29 = Join(ctx.r29, Low(camera_pass::kPasses));                       // addi r29,r29,-21504
    ctx.r29 = U32(U32(ctx.r29) + U32(ctx.r10));                               // add r29,r29,r10
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r29 + camera_pass::kEnabled));              // lwz r9,588(r29)
    if (U32(ctx.r9) == 0) ctx.r29 = 0;                                        // cmpwi cr6,r9,0; bne cr6; li r29,0
}

// The draw routine `draw` on the group at block + `group`, with the pass and
// the draw block.
void DrawGroup(PPCContext& ctx, uint8_t* base, PPCFunc* draw, uint32_t group, uint32_t site) {
    ctx.r5 = U32(ctx.r30);               // mr r5,r30
    ctx.r4 = U32(ctx.r29);               // mr r4,r29
    ctx.r3 = U32(ctx.r31 + group);       // addi r3,r31,group
    Call(ctx, base, draw, site);
}

// The four float copies from A and A' into the pair at `first`, `second`.
void CopyFloats(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second) {
    for (uint32_t i = 0; i < 4; ++i) {
        const FloatCopy copy = PairCopies(first, second, i);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + copy.from));  // lwz r11,from(r31)
        PPC_STORE_U32(U32(ctx.r31 + copy.to), U32(ctx.r11));  // stw r11,to(r31)
    }
}

// The two modes' frame, pass and D pair; false when the pass is absent, the
// frame then closed.
bool OpenAndDrawD(PPCContext& ctx, uint8_t* base, PPCFunc* draw, const ModeSites& sites) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r30 = U32(ctx.r4);  // mr r30,r4
    ChoosePass(ctx, base);
    // qel-fix: with the current pass disabled the title hands every group
    // draw a pass of 0, and they take the view matrix at guest 144 and draw
    // with it. Nothing is drawn without an enabled pass; the groups' own
    // refreshes in mode B (size tables, placement values, translations and
    // weights) wait for the next draw that has one.
    if (U32(ctx.r29) == 0) {
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return false;
    }
    DrawGroup(ctx, base, draw, blk::kD, sites.d);
    DrawGroup(ctx, base, draw, blk::kD2, sites.d2);
    return true;
}

}  // namespace

// sub_820ECE28 PoolB5::DrawPartGroups(r3 record, r4 CarDrawBlock): mode A
// while the parameters' draw mode (+40) is 0, else mode B, on the parts
// block (+192), as tail calls: r4 and the caller's return address go on as
// they came.
PPC_FUNC_IMPL(__imp__sub_820ECE28) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + b5::kDrawMode));  // lwz r11,40(r3)
    ctx.r3 = U32(ctx.r3 + b5::kParts);                    // addi r3,r3,192
    if (U32(ctx.r11) == 0) {                              // cmplwi cr6,r11,0; beq cr6
        sub_820ECA30(ctx, base);                          // b PoolB5::DrawGroupsModeA
        return;
    }
    sub_820ECB68(ctx, base);                              // b PoolB5::DrawGroupsModeB
}

// sub_820ECA30 PoolB5::DrawGroupsModeA(r3 block, r4 CarDrawBlock): D, D';
// by the scene's mode word C, C' (race) or B, B' (front end), the pair's
// four floats copied first when the parameters' draw mode (the block's
// parameters, +8) is not 0; A, A'.
PPC_FUNC_IMPL(__imp__sub_820ECA30) {
    if (!OpenAndDrawD(ctx, base, &sub_820EB388, kModeASites)) return;
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                        // lis r11; lwz r11,11844(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + scene::kMode));                   // lwz r10,4(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + blk::kParams));                    // lwz r9,12(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9 + part_group_params::kDrawMode));     // lwz r9,8(r9)
    if (U32(ctx.r10) != 0) {                                               // cmpwi cr6,r10,0; beq cr6
        if (U32(ctx.r9) != 0) CopyFloats(ctx, base, blk::kC, blk::kC2);    // cmpwi cr6,r9,0; beq cr6
        DrawGroup(ctx, base, &sub_820EA950, blk::kC, kModeASites.c);       // PartGroupC::DrawA
        DrawGroup(ctx, base, &sub_820EA950, blk::kC2, kModeASites.c2);     // PartGroupC::DrawA
    } else {
        if (U32(ctx.r9) != 0) CopyFloats(ctx, base, blk::kB, blk::kB2);    // cmpwi cr6,r9,0; beq cr6
        DrawGroup(ctx, base, &sub_820E9A28, blk::kB, kModeASites.b);       // PartGroupB::DrawA
        DrawGroup(ctx, base, &sub_820E9A28, blk::kB2, kModeASites.b2);     // PartGroupB::DrawA
    }
    DrawGroup(ctx, base, &sub_820E8AE8, blk::kA, kModeASites.a);           // PartGroupA::DrawA
    DrawGroup(ctx, base, &sub_820E8AE8, blk::kA2, kModeASites.a2);         // PartGroupA::DrawA
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820ECB68 PoolB5::DrawGroupsModeB(r3 block, r4 CarDrawBlock): D, D';
// in the front end (scene mode word 0) the four floats copied into B and B',
// then B, B'; A, A'. The C groups are not drawn in this mode.
PPC_FUNC_IMPL(__imp__sub_820ECB68) {
    if (!OpenAndDrawD(ctx, base, &sub_820EBEB8, kModeBSites)) return;
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                        // lis r11; lwz r11,11844(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + scene::kMode));                   // lwz r10,4(r11)
    if (U32(ctx.r10) == 0) {                                               // cmpwi cr6,r10,0; bne cr6
        CopyFloats(ctx, base, blk::kB, blk::kB2);
        DrawGroup(ctx, base, &sub_820EA148, blk::kB, kModeBSites.b);       // PartGroupB::DrawB
        DrawGroup(ctx, base, &sub_820EA148, blk::kB2, kModeBSites.b2);     // PartGroupB::DrawB
    }
    DrawGroup(ctx, base, &sub_820E9318, blk::kA, kModeBSites.a);           // PartGroupA::DrawB
    DrawGroup(ctx, base, &sub_820E9318, blk::kA2, kModeBSites.a2);         // PartGroupA::DrawB
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
