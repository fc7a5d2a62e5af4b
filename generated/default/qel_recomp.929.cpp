// Translated functions: the blink groups' draws, three copies of each (one
// per mode entry). The single lamp takes its value from the lamp-value
// routine and is drawn; the row takes the timer's phase in its period and
// lights its eleven lamps all on, as a triangle pulse or as sweeps (the
// row-value routine per lamp); the set gives its six lamps ONE and draws the
// mode's subset.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/blink_lights.h).
#include <cstdint>

#include "blink_phase.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/blink_lights.h"
#include "title_word_loads.h"

namespace bg = blink_group;
namespace bm = blink_modes;
namespace fn = blink_lights_fn;
namespace k = blink_lights_k;
namespace at = blink_draw_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

static_assert(fn::kSingleValue == 0x820DC4B0u && fn::kRowValue == 0x820DC5C8u);
static_assert(fn::kSetEntryValue == 0x820D1C00u && fn::kPartDraw == 0x820D06F0u);

// The row's modes past all on (2).
constexpr int32_t kTriangle = 3, kSweepBack = 4, kSweepUp = 5;
static_assert(bm::kRowFirst == 2 && bm::kRowLast == 6);

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The group draws' frames: r31 G, r30 T, r29 P, r28 L; the row also r27
// the lamp, r26 k, r25 the mode, f31 the phase, f30 the fixed value, and
// the conversion slot at r1 + 80.
constexpr uint32_t kFrame = 128;
constexpr unsigned kSaved = 4;
constexpr uint32_t kRowFrame = 176;
constexpr unsigned kRowSaved = 7, kRowSavedFloats = 2;
constexpr uint32_t kSlot = 80;
static_assert(kSlot + 8 <= kRowFrame - 8 - 8 * (kRowSaved + kRowSavedFloats));

// mr r31,r3; mr r30,r4; mr r29,r5; mr r28,r6.
void TakeArguments(PPCContext& ctx) {
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = ctx.r4;         // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    ctx.r28 = Low32(ctx.r6);  // mr r28,r6
}

// lwz r3,4(part); lwz r4,228(part); bl ModelDraw::SetEntryValue (f1 the value).
void SetValue(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(part + model_part::kModel);  // lwz r3,4(part)
    ctx.r4 = PPC_LOAD_U32(part + model_part::kPartIndex);   // lwz r4,228(part)
    Call(ctx, base, &sub_820D1C00, site);          // ModelDraw::SetEntryValue
}

// ModelPart::Draw(part, L, P + 16, 0, 0).
void DrawLamp(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t site) {
    ctx.r7 = 0;                                  // li r7,0
    ctx.r6 = 0;                                  // li r6,0
    ctx.r5 = Low32(ctx.r29) + car_draw_block::kWorld;        // addi r5,r29,16
    ctx.r4 = ctx.r28;                            // mr r4,r28
    ctx.r3 = part;                               // addi r3,r31,part / mr r3,r27
    Call(ctx, base, &sub_820D06F0, site);        // ModelPart::Draw
}

// lwz r11,0(r31); lfs f1,a(r11); lfs f2,b(r11); lfs f3,c(r11).
void LoadFloats(PPCContext& ctx, uint8_t* base, uint32_t entry) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + bg::kModes);            // lwz r11,0(r31)
    ctx.f1 = Lfs(base, Low32(ctx.r11) + bm::A(entry));  // lfs f1,8+16e(r11)
    ctx.f2 = Lfs(base, Low32(ctx.r11) + bm::B(entry));  // lfs f2,12+16e(r11)
    ctx.f3 = Lfs(base, Low32(ctx.r11) + bm::C(entry));  // lfs f3,16+16e(r11)
}

// The single lamp (part 0): its value from the timer and the entry's floats.
void DrawSingle(PPCContext& ctx, uint8_t* base, uint32_t start, uint32_t entry) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    TakeArguments(ctx);
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    LoadFloats(ctx, base, entry);
    Call(ctx, base, &sub_820DC4B0, start + at::kSingleValue);          // BlinkGroup::SingleValue
    SetValue(ctx, base, Low32(ctx.r31) + bg::Part(bg::kSinglePart), start + at::kSingleEntry);
    DrawLamp(ctx, base, Low32(ctx.r31) + bg::Part(bg::kSinglePart), start + at::kSingleDraw);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// The row (parts 1..11) by the entry's mode, signed: 2 all on, 3 the
// triangle, 4 the sweep up then down at H, 5 the sweep up, 6 the sweep down.
void DrawRow(PPCContext& ctx, uint8_t* base, uint32_t start, uint32_t entry) {
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved, kRowSavedFloats);
    TakeArguments(ctx);
    const uint32_t slot = Low32(ctx.r1) + kSlot;
    // The period n = c x K1 + K2, fused and rounded once, truncated.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + bg::kModes);                 // lwz r11,0(r31)
    ctx.f0 = Lfs(base, Low32(ctx.r11) + bm::C(entry));       // lfs f0,16+16e(r11)
    ctx.f13 = LoadK(ctx, base, k::kPeriodScale);                             // lis r11; lfs f13,11320(r11)
    ctx.f12 = LoadK(ctx, base, k::kPeriodOffset);                            // lis r11; lfs f12,3396(r11)
    ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);                               // fmadds f0,f0,f13,f12
    const uint64_t n = blink_phase::PeriodWord(base, slot, ctx.f0);          // fctiwz; stfd; lwz; extsw r10
    // The phase p of the timer in it.
    ctx.f31 = blink_phase::Phase(ctx, base, slot, ctx.r30, n);               // divd .. fdivs f31,f0,f13
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + bg::kModes);                 // lwz r11,0(r31)
    ctx.r25 = PPC_LOAD_U32(Low32(ctx.r11) + bm::Mode(entry));  // lwz r25,4+16e(r11)
    const int32_t mode = S32(ctx.r25);
    if (mode < bm::kRowFirst || mode > bm::kRowLast) {                // cmpwi; blt/bgt done
        guest_frames::Close(ctx, base, kRowFrame, kRowSaved, kRowSavedFloats);
        return;
    }
    ctx.f0 = LoadK(ctx, base, k::kTurn);                                     // lis r11; lfs f0,7140(r11)
    const bool before_turn = ctx.f31 < ctx.f0;                               // fcmpu cr6,f31,f0; blt cr6
    if (mode == bm::kRowFirst) {
        ctx.f30 = LoadK(ctx, base, k::kOne);                                 // lis r11; lfs f30,2608(r11)
    } else if (mode == kTriangle) {
        ctx.f13 = LoadK(ctx, base, k::kSlope);                               // lis r11; lfs f13,8680(r11)
        if (before_turn) {
            ctx.f30 = Fmuls(ctx.f31, ctx.f13);                               // fmuls f30,f31,f13
        } else {
            ctx.f12 = LoadK(ctx, base, k::kOne);                             // lis r11; lfs f12,2608(r11)
            ctx.f0 = Fsubs(ctx.f31, ctx.f0);                                 // fsubs f0,f31,f0
            ctx.f30 = Fnmsubs(ctx.f0, ctx.f13, ctx.f12);                     // fnmsubs f30,f0,f13,f12
        }
    }
    // The sweep's direction: 4 goes up before the turn and down after it.
    const bool up = mode == kSweepUp || (mode == kSweepBack && before_turn);
    const bool per_lamp = mode >= kSweepBack;
    ctx.r27 = Low32(ctx.r31) + bg::kRow;                                // addi r27,r31,256
    ctx.r26 = 0;                                                             // li r26,0
    do {
        if (per_lamp) {
            const uint32_t index = up ? Low32(ctx.r26) + 1 : bg::kRowLength - 1 - Low32(ctx.r26);
            ctx.r8 = index;                                                  // addi r8,r26,1 / subfic r8,r26,10
            ctx.r7 = bg::kRowLength;                                         // li r7,11
            ctx.r3 = ctx.r30;                                                // mr r3,r30
            LoadFloats(ctx, base, entry);
            Call(ctx, base, &sub_820DC5C8, start + at::kRowValue);          // BlinkGroup::RowValue
        } else {
            ctx.f1 = ctx.f30;                                                // fmr f1,f30
        }
        SetValue(ctx, base, Low32(ctx.r27), start + at::kRowEntry);
        DrawLamp(ctx, base, Low32(ctx.r27), start + at::kRowDraw);
        ctx.r26 = Low32(ctx.r26 + 1);                                        // addi r26,r26,1
        ctx.r27 = Low32(ctx.r27 + bg::kPartSize);                            // addi r27,r27,240
    } while (Low32(ctx.r26) < bg::kRowLength);                               // cmplwi cr6,r26,11; blt cr6
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved, kRowSavedFloats);
}

// The set modes' lamps, as set indexes (part 12 + j), in drawing order.
struct SetList {
    uint32_t count;
    uint32_t lamps[bg::kSetLength];
};
constexpr SetList kSetLists[] = {
    {6, {0, 1, 2, 3, 4, 5}},  // 7
    {4, {0, 1, 4, 5}},        // 8
    {2, {0, 5}},              // 9
    {2, {0, 1}},              // 10, group 1 only
    {3, {0, 1, 2}},           // 11, group 1 only
};

// The set (parts 12..17): all six given ONE, then the mode's subset drawn.
void DrawSet(PPCContext& ctx, uint8_t* base, uint32_t start, uint32_t entry, int32_t last_mode) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    TakeArguments(ctx);
    for (uint32_t j = 0; j < bg::kSetLength; ++j) {
        ctx.f1 = LoadK(ctx, base, k::kOne);                                  // lis r11; lfs f1,2608(r11)
        SetValue(ctx, base, Low32(ctx.r31) + bg::kSet + bg::kPartSize * j, at::SetEntrySite(start, j));
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + bg::kModes);                 // lwz r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + bm::Mode(entry));  // lwz r11,4+16e(r11)
    const int32_t mode = S32(ctx.r11);
    if (mode >= bm::kSetFirst && mode <= last_mode) {  // cmpwi ...; beq cr6,modeN
        const SetList& list = kSetLists[mode - bm::kSetFirst];
        for (uint32_t place = 0; place < list.count; ++place)
            DrawLamp(ctx, base, Low32(ctx.r31) + bg::kSet + bg::kPartSize * list.lamps[place],
                     at::SetDrawSite(start, static_cast<uint32_t>(mode), place));
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_820DCC10 BlinkGroup::DrawSingleA(r3 group, r4 timer, r5 P, r6 L):
// part 0 given SingleValue(T, entry 0's a, b, c) and drawn.
PPC_FUNC_IMPL(__imp__sub_820DCC10) { DrawSingle(ctx, base, fn::kDrawSingle[0], 0); }
// sub_820DD0B0 BlinkGroup::DrawSingleB: entry 1.
PPC_FUNC_IMPL(__imp__sub_820DD0B0) { DrawSingle(ctx, base, fn::kDrawSingle[1], 1); }
// sub_820DD5C0 BlinkGroup::DrawSingleC: entry 2.
PPC_FUNC_IMPL(__imp__sub_820DD5C0) { DrawSingle(ctx, base, fn::kDrawSingle[2], 2); }

// sub_820DCC70 BlinkGroup::DrawRowA(r3 group, r4 timer, r5 P, r6 L): the
// row by entry 0's mode.
PPC_FUNC_IMPL(__imp__sub_820DCC70) { DrawRow(ctx, base, fn::kDrawRow[0], 0); }
// sub_820DD110 BlinkGroup::DrawRowB: entry 1.
PPC_FUNC_IMPL(__imp__sub_820DD110) { DrawRow(ctx, base, fn::kDrawRow[1], 1); }
// sub_820DD620 BlinkGroup::DrawRowC: entry 2.
PPC_FUNC_IMPL(__imp__sub_820DD620) { DrawRow(ctx, base, fn::kDrawRow[2], 2); }

// sub_820DCF98 BlinkGroup::DrawSetA(r3 group, r4 timer, r5 P, r6 L): the
// six set lamps given ONE, then modes 7..9's subsets (10 and 11 draw none).
PPC_FUNC_IMPL(__imp__sub_820DCF98) { DrawSet(ctx, base, fn::kDrawSet[0], 0, bm::kSetLast); }
// sub_820DD438 BlinkGroup::DrawSetB: entry 1, modes 7..11.
PPC_FUNC_IMPL(__imp__sub_820DD438) { DrawSet(ctx, base, fn::kDrawSet[1], 1, bm::kSetLastGroup1); }
// sub_820DD948 BlinkGroup::DrawSetC: entry 2, modes 7..9.
PPC_FUNC_IMPL(__imp__sub_820DD948) { DrawSet(ctx, base, fn::kDrawSet[2], 2, bm::kSetLast); }
