// Translated function: the draw of the kind-5 record's type-C part groups
// (C and C', the race scene's in draw mode A). Each instance draws part 6
// and the part its matrix pair's state word in the draw block chooses (2 for
// state 1, 4 for state 2, else 0). The first instance starts from the row
// (c34, c34, c34, c30), plus the first vector while the block's +732 is 0,
// its z moved by +f (the group's +20); the second from the same row plus the
// second vector, z moved by -f, and is turned about Y. The second instance's
// mirrored product is made and drawn by no step. C', while the block's
// offset-copy switch is on, draws each instance a second time moved by the
// offset copy; C then draws those with an identity world matrix.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it (records/part_groups.h).
#include <cstdint>

#include "guest_frames.h"
#include "part_group_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/part_groups.h"
#include "title_word_loads.h"

namespace steps = part_group_draw_steps;
namespace gc = part_group_c;
namespace cs = part_group_c_draw;
namespace cb = car_draw_block;

using namespace ppc_ops;
using steps::Frame;
using steps::Low32;

namespace {

// The frame: the conversion slot, the turn's angle, then the 16-byte aligned
// matrices and the chains' products; r31 the group, r30 the draw block, r29
// the camera pass, r28 the parameters, r27 F.
constexpr uint32_t kSlot = 80, kAngle = 88;
constexpr uint32_t kT = 96, kW1 = kT + 64, kW2 = kW1 + 64, kW0 = kW2 + 64, kMi = kW0 + 64, kR = kMi + 64;
constexpr uint32_t kProducts = kR + 64;  // one local per product
constexpr uint32_t kProductCount = 18;   // 3 + 3, then 4 + 4 + 4
constexpr uint32_t kLocalsEnd = kProducts + 64 * kProductCount;
constexpr unsigned kSaved = 5;
constexpr uint32_t kFrame = (kLocalsEnd + 8 + 8 * kSaved + 15) / 16 * 16;
constexpr uint32_t Product(uint32_t n) { return kProducts + 64 * n; }
constexpr uint32_t kFirst = 0, kFirstOffset = 3, kMirrored = 6, kTurned = 10, kSecondOffset = 14;
constexpr uint32_t kMirrorZ = 40;  // row 2, z
static_assert(kT % 16 == 0 && kProducts % 16 == 0 && kFrame % 16 == 0);
static_assert(kSecondOffset + 4 == kProductCount);

// W <- [lead] . X(pair) . Y(pair) . T . O, the products from Product(first).
void InstanceChain(PPCContext& ctx, uint8_t* base, uint32_t w, uint32_t lead, uint32_t pair, uint32_t first,
                   const steps::ChainSites& sites) {
    const uint32_t car = Low32(ctx.r30);
    const uint32_t locals[] = {Frame(ctx, Product(first)), Frame(ctx, Product(first + 1)),
                               Frame(ctx, Product(first + 2)), Frame(ctx, Product(first + 3))};
    if (lead != 0) {
        const uint32_t factors[] = {Frame(ctx, lead), steps::Outer(car, pair), steps::Inner(car, pair),
                                    Frame(ctx, kT), steps::Object(car)};
        steps::Chain(ctx, base, Frame(ctx, w), factors, 5, locals, sites);
    } else {
        const uint32_t factors[] = {steps::Outer(car, pair), steps::Inner(car, pair), Frame(ctx, kT),
                                    steps::Object(car)};
        steps::Chain(ctx, base, Frame(ctx, w), factors, 4, locals, sites);
    }
}

bool OffsetCopyOn(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + cb::kOffsetCopy);  // lwz r11,592(r30)
    return Low32(ctx.r11) != 0;                                 // cmpwi r11,0; beq
}

void OffsetCopy(PPCContext& ctx, uint8_t* base) {
    steps::OffsetCopy(ctx, base, Frame(ctx, kT), Low32(ctx.r28) + part_group_params::kTriple2, Frame(ctx, kSlot));
}

// The part the state word of `pair` chooses: 2 for 1, 4 for 2, else 0.
uint32_t ChosenPart(PPCContext& ctx, uint8_t* base, uint32_t pair) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + cb::kPairWords + 4 * pair);  // lwz r11,596+4k(r30)
    if (Low32(ctx.r11) == cs::kStateFirst) return cs::kFirstChoice;     // cmpwi r11,1; beq
    if (Low32(ctx.r11) == cs::kStateSecond) return cs::kSecondChoice;   // cmpwi r11,2; beq
    return cs::kOtherChoice;
}

// Part 6 and part q with `w`, then, with the offset copy on, both with W2.
void DrawInstance(PPCContext& ctx, uint8_t* base, uint32_t q, uint32_t w, bool offset, const uint32_t* sites) {
    const uint32_t group = Low32(ctx.r31);
    steps::Draw(ctx, base, group + gc::Part(cs::kAlwaysDrawn), Frame(ctx, w), sites[0]);
    steps::Draw(ctx, base, group + gc::Part(q), Frame(ctx, w), sites[1]);
    if (!offset) return;
    steps::Draw(ctx, base, group + gc::Part(cs::kAlwaysDrawn), Frame(ctx, kW2), sites[2]);
    steps::Draw(ctx, base, group + gc::Part(q), Frame(ctx, kW2), sites[3]);
}

}  // namespace

// sub_820EA950 PartGroupC::DrawA(r3 group, r4 camera pass or 0, r5 CarDrawBlock).
PPC_FUNC_IMPL(__imp__sub_820EA950) {
    // qel-fix: an absent camera pass (0) draws nothing; the title would hand
    // the address 144 on as the view and draw with whatever lies there.
    if (Low32(ctx.r4) == 0) return;
    const cs::Sites& at = cs::kSites;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r29 = Low32(ctx.r4);  // mr r29,r4
    ctx.r30 = Low32(ctx.r5);  // mr r30,r5
    const uint32_t group = Low32(ctx.r31);
    ctx.r28 = PPC_LOAD_U32(group + gc::kParams);  // lwz r28,8(r31)
    ctx.r27 = PPC_LOAD_U32(group + gc::kSide);    // lwz r27,12(r31)
    const uint32_t pair = steps::FirstPair(Low32(ctx.r27));
    const bool first_side = Low32(ctx.r27) != 0;
    // 1. T, W1, W2; T's row 3 from (c34, c34, c34, c30), V1 added while the
    // gate is open, z moved by +f.
    steps::Identity(ctx, base, Frame(ctx, kT));
    steps::Identity(ctx, base, Frame(ctx, kW1));
    steps::Identity(ctx, base, Frame(ctx, kW2));
    steps::SecondTranslation(ctx, base, Frame(ctx, kT), group + gc::kVector1);
    steps::ShiftZ(ctx, base, Frame(ctx, kT), group + gc::kSpread, false);
    // 2. W1 <- X Y T O; C' with the offset copy on: W2 from T moved.
    InstanceChain(ctx, base, kW1, 0, pair, kFirst, at.first);
    if (!first_side && OffsetCopyOn(ctx, base)) {
        OffsetCopy(ctx, base);
        InstanceChain(ctx, base, kW2, 0, pair, kFirstOffset, at.first_offset);
    }
    // 3, 4. The first instance's parts.
    DrawInstance(ctx, base, ChosenPart(ctx, base, pair), kW1, OffsetCopyOn(ctx, base), at.first_draws);
    // 5. The mirror, the turn, and T's second row 3, z moved by -f.
    steps::Identity(ctx, base, Frame(ctx, kMi));
    ctx.f0 = title_word_loads::LoadK(ctx, base, part_groups_k::kDefault);  // lis r11; lfs f0,7136(r11)
    Stfs(base, Frame(ctx, kMi + kMirrorZ), ctx.f0);                      // stfs f0,Mi+40(r1)
    steps::Turn(ctx, base, {kR, kAngle, at.turn});
    steps::SecondTranslation(ctx, base, Frame(ctx, kT), group + gc::kVector2);
    steps::ShiftZ(ctx, base, Frame(ctx, kT), group + gc::kSpread, true);
    // 6. W1 <- Mi X Y T O (drawn by no step), W0 <- R X Y T O; C' with the
    // offset copy on: W2 <- R X Y T O from T moved again.
    InstanceChain(ctx, base, kW1, kMi, pair + 1, kMirrored, at.mirrored);
    InstanceChain(ctx, base, kW0, kR, pair + 1, kTurned, at.turned);
    if (!first_side && OffsetCopyOn(ctx, base)) {
        OffsetCopy(ctx, base);
        InstanceChain(ctx, base, kW2, kR, pair + 1, kSecondOffset, at.second_offset);
    }
    // 7, 8. The second instance's parts.
    DrawInstance(ctx, base, ChosenPart(ctx, base, pair + 1), kW0, OffsetCopyOn(ctx, base), at.second_draws);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
