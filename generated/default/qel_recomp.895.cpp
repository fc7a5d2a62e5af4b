// Translated functions: the thirteen set draws of the model parts' block.
// Each is a straight sequence of steps over its set: draw a part, draw it
// when an option bit of the draw block's flag word is set (re-read for each
// test), draw one of two parts by the caller's selector, give a part one of
// the draw block's values L1-L3 (read before each call), or draw the part a
// parameter word indexes. The mode-0 slot-6 and slot-7 routines do nothing
// while the set's part 0 is unbound and draw with the set's own matrix.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, one per step, increasing with the step's place in it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "guest_frames.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/model_part.h"
#include "records/model_parts.h"

namespace mp = model_part;
namespace sets = model_parts_sets;
namespace dr = model_parts_draws;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

enum class Op : uint8_t {
    kDraw,      // draw `part` (with the set's matrix when `own_matrix`)
    kOption,    // draw `part` when the flag word has `option`
    kSelect,    // draw `part` when the selector is 0, else `other`
    kValue,     // the value at draw block + `value` on `part`
    kIndexed,   // when `option` (0: always) draw part `part` + the word
                // `param` of the parameter record that set + `params` points to
};

struct Step {
    Op op;
    uint32_t part;
    uint32_t other_or_option;  // kSelect: the other part; kOption, kIndexed: the bit
    uint32_t value_or_param;   // kValue: the draw block offset; kIndexed: the word
};

struct Routine {
    uint32_t address;
    bool needs_part0;     // nothing at all while part 0's model word is 0
    bool own_matrix;      // draws with set + 6016 in place of the car's world
    uint32_t params;      // set word holding the parameter record's address
    uint32_t set_parts;   // the set's part count, for the indexed draws
    std::array<Step, 8> steps;
    uint32_t step_count;
};

constexpr Step Draw(uint32_t part) { return {Op::kDraw, part, 0, 0}; }
constexpr Step Option(uint32_t bit, uint32_t part) { return {Op::kOption, part, bit, 0}; }
constexpr Step Select(uint32_t zero, uint32_t other) { return {Op::kSelect, zero, other, 0}; }
constexpr Step Value(uint32_t l, uint32_t part) { return {Op::kValue, part, 0, l}; }
constexpr Step Indexed(uint32_t bit, uint32_t first, uint32_t word) { return {Op::kIndexed, first, bit, word}; }

constexpr uint32_t L1 = dr::kL1, L2 = dr::kL2, L3 = dr::kL3;
constexpr uint32_t IJ = dr::kParamIndexIJ, K = dr::kParamIndexK;
constexpr uint32_t kP67 = sets::kSlot67Params, kPRace = sets::kRaceSlot6Params;

// clang-format off
constexpr Routine kRoutines[] = {
    {dr::kDrawSlot0Set,          false, false, 0, 0,
     {{Draw(0), Select(1, 2), Option(1, 3), Option(2, 4), Option(4, 5), Value(L3, 6), Draw(6)}}, 7},
    {dr::kDrawSlot2Set,          false, false, 0, 0,
     {{Draw(0), Option(1, 1), Option(16, 2), Option(2, 3), Option(4, 4)}}, 5},
    {dr::kDrawSlot67PartsA,      true,  true,  0, 0,
     {{Value(L1, 2), Value(L1, 3), Draw(2), Draw(3)}}, 4},
    {dr::kDrawSlot67PartsB,      true,  true,  0, 0,
     {{Value(L2, 4), Value(L2, 5), Draw(4), Draw(5)}}, 4},
    {dr::kDrawSlot6Selected,     true,  true,  kP67, sets::kSlot67Parts,
     {{Draw(6), Indexed(2, 7, IJ)}}, 2},
    {dr::kDrawSlot7Selected,     true,  true,  kP67, sets::kSlot67Parts,
     {{Draw(6), Indexed(4, 7, IJ)}}, 2},
    {dr::kDrawRaceSlot6Selected, false, false, kPRace, sets::kRaceSlot6Parts,
     {{Draw(11), Indexed(0, 12, K)}}, 2},
    {dr::kDrawRaceSlot6Set,      false, false, kPRace, sets::kRaceSlot6Parts,
     {{Value(L2, 0), Value(L2, 1), Draw(0), Draw(1), Draw(2), Indexed(2, 3, IJ), Indexed(4, 7, IJ)}}, 7},
    {dr::kDrawSlot12PartsA,      false, false, 0, 0, {{Draw(5), Draw(6)}}, 2},
    {dr::kDrawSlot12PartsB,      false, false, 0, 0,
     {{Draw(0), Select(1, 2), Option(2, 3), Option(4, 4)}}, 4},
    {dr::kDrawSlot13PartsA,      false, false, 0, 0, {{Option(8, 0), Value(L1, 3), Draw(3)}}, 3},
    {dr::kDrawSlot13PartsB,      false, false, 0, 0, {{Value(L2, 2), Draw(2), Option(8, 1)}}, 3},
    {dr::kDrawSlot14Set,         false, false, 0, 0, {{Draw(0), Draw(1)}}, 2},
};
// clang-format on

constexpr size_t RowOf(uint32_t address) {
    size_t i = 0;
    while (i < std::size(kRoutines) && kRoutines[i].address != address) ++i;
    return i;
}

// A set draw's frame: r31 the set, r30 the draw block, r29 the pass, r28 the
// selector.
constexpr uint32_t kDrawFrame = 112;
constexpr unsigned kDrawSaved = 4;

// ModelPart::Draw of the part at set + 240 `part`.
void DrawPart(PPCContext& ctx, uint8_t* base, const Routine& row, uint32_t part, uint32_t site) {
    const uint32_t world = row.own_matrix ? Low32(ctx.r31) + sets::kSlot67Matrix     // addi r5,r31,6016
                                          : Low32(ctx.r30) + car_draw_block::kWorld;  // addi r5,r30,16
    part_draw_steps::DrawPart(ctx, base, Low32(ctx.r31) + part * mp::kSize, world, site);  // addi r3,r31,240 part
}

bool OptionSet(PPCContext& ctx, uint8_t* base, uint32_t bit) {
    ctx.r11 = PPC_LOAD_U64(Low32(ctx.r30) + car_draw_block::kFlags);  // ld r11,0(r30)
    return (ctx.r11 & bit) != 0;                                      // andi. r11,r11,bit; beq
}

// Draws the set at r3 for the draw block at r4 and the pass at r5 (r6 the
// selector where the row takes one).
void DrawSet(PPCContext& ctx, uint8_t* base, const Routine& row) {
    // qel-fix: an absent camera pass (0) would hand on 144 as the view;
    // nothing is drawn for it.
    if (Low32(ctx.r5) == 0) return;
    guest_frames::Open(ctx, base, kDrawFrame, kDrawSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    ctx.r28 = Low32(ctx.r6);  // mr r28,r6
    bool go = true;
    if (row.needs_part0) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mp::kModel);  // lwz r11,4(r31)
        go = Low32(ctx.r11) != 0;                             // cmplwi r11,0; beq
    }
    for (uint32_t n = 0; go && n < row.step_count; ++n) {
        const Step& step = row.steps[n];
        const uint32_t site = dr::Site(row.address, n);
        switch (step.op) {
        case Op::kDraw:
            DrawPart(ctx, base, row, step.part, site);
            break;
        case Op::kOption:
            if (OptionSet(ctx, base, step.other_or_option)) DrawPart(ctx, base, row, step.part, site);
            break;
        case Op::kSelect:  // cmpwi r28,0; bne: any non-zero value takes the other part
            DrawPart(ctx, base, row, Low32(ctx.r28) == 0 ? step.part : step.other_or_option, site);
            break;
        case Op::kValue: {
            const uint32_t part = Low32(ctx.r31) + step.part * mp::kSize;
            ctx.r3 = PPC_LOAD_U32(part + mp::kModel);                         // lwz r3,4(part)
            ctx.r4 = PPC_LOAD_U32(part + mp::kPartIndex);                     // lwz r4,228(part)
            ctx.f1 = Lfs(base, Low32(ctx.r30) + step.value_or_param);         // lfs f1,L(r30)
            Call(ctx, base, &sub_820D1B38, site);                             // ModelDraw::SetKind1002Value
            break;
        }
        case Op::kIndexed: {
            if (step.other_or_option != 0 && !OptionSet(ctx, base, step.other_or_option)) break;
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + row.params);                        // lwz r11,params(r31)
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + step.value_or_param);               // lwz r10,word(r11)
            const int64_t part = int64_t{step.part} + static_cast<int32_t>(Low32(ctx.r10));  // addi r10,r10,first
            // qel-fix: the parameter word is not checked by the title; a part
            // outside the set is whatever memory lies there and its +4 word
            // would be drawn as a model, so such an index draws nothing.
            if (part < 0 || part >= int64_t{row.set_parts}) break;
            DrawPart(ctx, base, row, static_cast<uint32_t>(part), site);
            break;
        }
        }
    }
    guest_frames::Close(ctx, base, kDrawFrame, kDrawSaved);
}

template <uint32_t address>
void DrawRow(PPCContext& ctx, uint8_t* base) {
    constexpr size_t row = RowOf(address);
    static_assert(row < std::size(kRoutines));
    DrawSet(ctx, base, kRoutines[row]);
}

}  // namespace

// sub_820DE1C8 ModelParts::DrawSlot0Set(r3 set, r4 P, r5 pass, r6 selector).
PPC_FUNC_IMPL(__imp__sub_820DE1C8) { DrawRow<dr::kDrawSlot0Set>(ctx, base); }
// sub_820DE3C0 ModelParts::DrawSlot2Set(r3 set, r4 P, r5 pass).
PPC_FUNC_IMPL(__imp__sub_820DE3C0) { DrawRow<dr::kDrawSlot2Set>(ctx, base); }
// sub_820DE760 ModelParts::DrawSlot67PartsA: L1 on parts 2, 3; both drawn.
PPC_FUNC_IMPL(__imp__sub_820DE760) { DrawRow<dr::kDrawSlot67PartsA>(ctx, base); }
// sub_820DE948 ModelParts::DrawSlot67PartsB: L2 on parts 4, 5; both drawn.
PPC_FUNC_IMPL(__imp__sub_820DE948) { DrawRow<dr::kDrawSlot67PartsB>(ctx, base); }
// sub_820DE6E0 ModelParts::DrawSlot6Selected: part 6; option 2: part 7 + i.
PPC_FUNC_IMPL(__imp__sub_820DE6E0) { DrawRow<dr::kDrawSlot6Selected>(ctx, base); }
// sub_820DE8C8 ModelParts::DrawSlot7Selected: part 6; option 4: part 7 + i.
PPC_FUNC_IMPL(__imp__sub_820DE8C8) { DrawRow<dr::kDrawSlot7Selected>(ctx, base); }
// sub_820DEA88 ModelParts::DrawRaceSlot6Selected: part 11, part 12 + k.
PPC_FUNC_IMPL(__imp__sub_820DEA88) { DrawRow<dr::kDrawRaceSlot6Selected>(ctx, base); }
// sub_820DEAF0 ModelParts::DrawRaceSlot6Set: L2 on parts 0, 1; parts 0-2;
// option 2: part 3 + j; option 4: part 7 + j.
PPC_FUNC_IMPL(__imp__sub_820DEAF0) { DrawRow<dr::kDrawRaceSlot6Set>(ctx, base); }
// sub_820DED88 ModelParts::DrawSlot12PartsA: parts 5, 6.
PPC_FUNC_IMPL(__imp__sub_820DED88) { DrawRow<dr::kDrawSlot12PartsA>(ctx, base); }
// sub_820DEDD8 ModelParts::DrawSlot12PartsB(r6 selector).
PPC_FUNC_IMPL(__imp__sub_820DEDD8) { DrawRow<dr::kDrawSlot12PartsB>(ctx, base); }
// sub_820DEF38 ModelParts::DrawSlot13PartsA: option 8: part 0; L1 on part 3.
PPC_FUNC_IMPL(__imp__sub_820DEF38) { DrawRow<dr::kDrawSlot13PartsA>(ctx, base); }
// sub_820DEFA8 ModelParts::DrawSlot13PartsB: L2 on part 2; option 8: part 1.
PPC_FUNC_IMPL(__imp__sub_820DEFA8) { DrawRow<dr::kDrawSlot13PartsB>(ctx, base); }
// sub_820DF070 ModelParts::DrawSlot14Set: parts 0, 1.
PPC_FUNC_IMPL(__imp__sub_820DF070) { DrawRow<dr::kDrawSlot14Set>(ctx, base); }
