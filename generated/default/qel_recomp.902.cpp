// Translated functions: the two draw sequences of the model parts' block.
// Each is a fixed table of steps over the block B (r3) for the car's draw
// block D (r4) and one camera pass: a single part drawn with ModelPart::Draw
// (the pass's view at +144, D's world at +16), or a set draw called with the
// set, D and the pass and, where the step names them, r6 and r7 from the
// parameter record or the car's kind. Mode 0 (the front end) draws with the
// first camera pass and also copies the slot-6 and slot-7 sets' matrices
// into the frame for the slot-8 and slot-9 parts; mode 1 (the race) draws
// with the scene's current pass. The draw block's words that a step tests
// are read at that step, after the draws before it.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, one per call in the table's order (records/model_parts.h).
#include <array>
#include <cstddef>
#include <cstdint>

#include "guest_frames.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/model_parts.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace sets = model_parts_sets;
namespace sq = model_parts_sequences;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

enum class Op : uint8_t {
    kPart,        // ModelPart::Draw of the part at B + first
    kSet,         // the set draw at B + first (and again at B + second)
    kCopyMatrix,  // memcpy of the 64 bytes at B + matrix to the frame, then
                  // the set draw at B + first with r6 = that copy
};

enum class When : uint8_t {
    kAlways,
    kExtrasOn,    // D's word +728 is 0
    kSlot4Parts,  // bit 0x08 of D +7 is set
};

enum class Extra : uint8_t {
    kNone,
    kSelector,    // r6 = the parameter word +56
    kKindColumn,  // r6 = the car's kind, r7 = the parameter word +32
};

struct Step {
    Op op;
    PPCFunc* callee;  // kSet, kCopyMatrix: the set draw
    uint32_t first;
    uint32_t second = 0;  // kSet: the second set of a draw made twice
    When when = When::kAlways;
    Extra extra = Extra::kNone;
    uint32_t matrix = 0;  // kCopyMatrix: the B offset of the matrix copied
};

constexpr uint32_t Calls(const Step& step) {
    if (step.op == Op::kCopyMatrix) return 2;
    return step.second != 0 ? 2 : 1;
}

template <size_t N>
constexpr uint32_t CallsOf(const std::array<Step, N>& steps) {
    uint32_t n = 0;
    for (const Step& step : steps) n += Calls(step);
    return n;
}

constexpr Step Part(uint32_t part, When when = When::kAlways) { return {Op::kPart, nullptr, part, 0, when}; }
constexpr Step Set(PPCFunc* callee, uint32_t set, Extra extra = Extra::kNone) {
    return {Op::kSet, callee, set, 0, When::kAlways, extra};
}
constexpr Step Twice(PPCFunc* callee, uint32_t first, uint32_t second, When when) {
    return {Op::kSet, callee, first, second, when};
}
constexpr Step CopyMatrix(uint32_t part, uint32_t matrix) {
    return {Op::kCopyMatrix, &sub_820E1138, part, 0, When::kAlways, Extra::kNone, matrix};
}

// The set draws and the second-view draw.
constexpr PPCFunc* kSlot0Set = &sub_820DE1C8;
constexpr PPCFunc* kSlot2Set = &sub_820DE3C0;
constexpr PPCFunc* kSlot67PartsA = &sub_820DE760;
constexpr PPCFunc* kSlot67PartsB = &sub_820DE948;
constexpr PPCFunc* kSlot6Selected = &sub_820DE6E0;
constexpr PPCFunc* kSlot7Selected = &sub_820DE8C8;
constexpr PPCFunc* kRaceSlot6Selected = &sub_820DEA88;
constexpr PPCFunc* kRaceSlot6Set = &sub_820DEAF0;
constexpr PPCFunc* kSlot12PartsA = &sub_820DED88;
constexpr PPCFunc* kSlot12PartsB = &sub_820DEDD8;
constexpr PPCFunc* kSlot13PartsA = &sub_820DEF38;
constexpr PPCFunc* kSlot13PartsB = &sub_820DEFA8;
constexpr PPCFunc* kSlot14Set = &sub_820DF070;
constexpr PPCFunc* kPartTwice = &sub_820E1260;
constexpr PPCFunc* kSlot0Extras = &sub_820DF308;
constexpr PPCFunc* kSlot2Extras = &sub_820DF458;
constexpr PPCFunc* kSlot5Set = &sub_820E0998;
constexpr PPCFunc* kSlot6Set = &sub_820E0B40;
constexpr PPCFunc* kSlot7Set = &sub_820E0E38;
constexpr PPCFunc* kSlot10Hinged = &sub_820E13E0;
constexpr PPCFunc* kSlot11Set = &sub_820DF8B0;
constexpr PPCFunc* kSlot10Set = &sub_820E1690;
constexpr PPCFunc* kLitSlot16Set = &sub_820E1D88;

// Single parts.
constexpr uint32_t kSlot3Part = sets::kSlot3;
constexpr uint32_t kSlot4Part1 = sets::kSlot4 + sets::kPart;
constexpr uint32_t kSlot4Part2 = sets::kSlot4 + 2 * sets::kPart;
constexpr uint32_t kSlot11Part14 = sets::kSlot11 + 14 * sets::kPart;
constexpr uint32_t kSlot13Part4 = sets::kSlot13 + 4 * sets::kPart;
constexpr uint32_t kSlot15Part4 = sets::kSlot15 + sets::kSlot15FirstPart + 4 * sets::kPart;
static_assert(kSlot4Part1 == 5072 && kSlot4Part2 == 5312 && kSlot11Part14 == 31040);
static_assert(kSlot13Part4 == 33920 && kSlot15Part4 == 35856);

constexpr When kExtras = When::kExtrasOn;
constexpr When kSlot4 = When::kSlot4Parts;

// clang-format off
constexpr std::array<Step, 29> kMode0 = {{
    Part(sets::kSlot1),                                        //  1
    Set(kSlot14Set, sets::kSlot14),                            //  2
    Part(kSlot15Part4),                                        //  3
    Set(kSlot0Extras, sets::kSlot0),                           //  4
    Set(kSlot5Set, sets::kSlot5),                              //  5
    Set(kSlot12PartsA, sets::kSlot12),                         //  6
    Part(kSlot13Part4),                                        //  7
    Set(kSlot6Set, sets::kSlot6),                              //  8
    Set(kSlot7Set, sets::kSlot7),                              //  9
    Part(kSlot3Part),                                          // 10
    CopyMatrix(sets::kSlot8, sq::kSlot6Matrix),                // 11
    CopyMatrix(sets::kSlot9, sq::kSlot7Matrix),                // 12
    Set(kSlot2Extras, sets::kSlot2),                           // 13
    Set(kPartTwice, sets::kSlot4),                             // 14
    Set(kSlot10Hinged, sets::kSlot10),                         // 15
    Part(kSlot11Part14),                                       // 16
    Twice(kSlot67PartsA, sets::kSlot6, sets::kSlot7, kExtras), // 17
    Part(kSlot4Part2, kSlot4),                                 // 18
    Set(kSlot13PartsA, sets::kSlot13),                         // 19
    Twice(kSlot67PartsB, sets::kSlot6, sets::kSlot7, kExtras), // 20
    Set(kSlot13PartsB, sets::kSlot13),                         // 21
    Set(kSlot12PartsB, sets::kSlot12, Extra::kSelector),       // 22
    Part(kSlot4Part1, kSlot4),                                 // 23
    Set(kSlot6Selected, sets::kSlot6),                         // 24
    Set(kSlot7Selected, sets::kSlot7),                         // 25
    Set(kSlot0Set, sets::kSlot0, Extra::kSelector),            // 26
    Set(kSlot11Set, sets::kSlot11),                            // 27
    Set(kSlot2Set, sets::kSlot2),                              // 28
    Set(kSlot10Set, sets::kSlot10, Extra::kKindColumn),        // 29
}};

constexpr std::array<Step, 25> kMode1 = {{
    Set(kLitSlot16Set, sets::kSlot16),                         //  1
    Part(sets::kSlot1),                                        //  2
    Set(kSlot14Set, sets::kSlot14),                            //  3
    Part(kSlot15Part4),                                        //  4
    Set(kSlot0Extras, sets::kSlot0),                           //  5
    Set(kSlot5Set, sets::kSlot5),                              //  6
    Set(kSlot12PartsA, sets::kSlot12),                         //  7
    Part(kSlot13Part4),                                        //  8
    Part(kSlot3Part),                                          //  9
    Set(kRaceSlot6Selected, sets::kRaceSlot6),                 // 10
    Set(kPartTwice, sets::kRaceSlot8),                         // 11
    Set(kSlot2Extras, sets::kSlot2),                           // 12
    Set(kPartTwice, sets::kSlot4),                             // 13
    Set(kSlot10Hinged, sets::kSlot10),                         // 14
    Part(kSlot11Part14),                                       // 15
    Part(kSlot4Part2, kSlot4),                                 // 16
    Set(kSlot13PartsA, sets::kSlot13),                         // 17
    Set(kSlot13PartsB, sets::kSlot13),                         // 18
    Set(kRaceSlot6Set, sets::kRaceSlot6),                      // 19
    Set(kSlot12PartsB, sets::kSlot12, Extra::kSelector),       // 20
    Part(kSlot4Part1, kSlot4),                                 // 21
    Set(kSlot10Set, sets::kSlot10, Extra::kKindColumn),        // 22
    Set(kSlot0Set, sets::kSlot0, Extra::kSelector),            // 23
    Set(kSlot11Set, sets::kSlot11),                            // 24
    Set(kSlot2Set, sets::kSlot2),                              // 25
}};
// clang-format on

static_assert(CallsOf(kMode0) == sq::kMode0Calls && CallsOf(kMode1) == sq::kMode1Calls);

// The frame: the matrix copy at +80; r31 B, r30 D, r29 the pass.
constexpr uint32_t kFrame = 176;
constexpr unsigned kSaved = 3;
constexpr uint32_t kCopy = 80;
static_assert(kCopy + 64 <= kFrame - 8 - 8 * kSaved);

bool Holds(PPCContext& ctx, uint8_t* base, When when) {
    switch (when) {
    case When::kAlways:
        return true;
    case When::kExtrasOn:
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + sq::kExtrasOff);  // lwz r11,728(r30)
        return Low32(ctx.r11) == 0;                               // cmpwi r11,0; bne
    case When::kSlot4Parts:
        ctx.r11 = PPC_LOAD_U8(Low32(ctx.r30) + sq::kFlagByte);    // lbz r11,7(r30)
        return (Low32(ctx.r11) & sq::kSlot4PartsBit) != 0;        // rlwinm. r11,r11,0,28,28; beq
    }
    return false;
}

// The parameter record's address, from B +37080.
uint32_t Params(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Addis(ctx.r31, sets::kParamsAddress);                            // addis r11,r31,1
    return PPC_LOAD_U32(Low32(ctx.r11) + static_cast<uint32_t>(Low(sets::kParamsAddress)));  // lwz r11,-28456(r11)
}

void SetArguments(PPCContext& ctx, uint8_t* base, Extra extra) {
    switch (extra) {
    case Extra::kNone:
        return;
    case Extra::kSelector:
        ctx.r11 = Params(ctx, base);
        ctx.r6 = PPC_LOAD_U32(Low32(ctx.r11) + sq::kParamSelector);  // lwz r6,56(r11)
        return;
    case Extra::kKindColumn:
        ctx.r11 = Addis(ctx.r31, sq::kKindWord);                     // addis r11,r31,1
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + static_cast<uint32_t>(Low(sq::kKindWord)));  // lwz r11,-28460(r11)
        ctx.r6 = PPC_LOAD_U32(Low32(ctx.r11));                       // lwz r6,0(r11)
        ctx.r11 = Params(ctx, base);
        ctx.r7 = PPC_LOAD_U32(Low32(ctx.r11) + sq::kParamColumn);    // lwz r7,32(r11)
        return;
    }
}

// The set draw of `step` on B + `set`, as a call from `site`.
void DrawSet(PPCContext& ctx, uint8_t* base, const Step& step, uint32_t set, uint32_t site) {
    SetArguments(ctx, base, step.extra);
    ctx.r3 = Low32(ctx.r31) + set;  // addis/addi r3,r31,set
    ctx.r4 = Low32(ctx.r30);        // mr r4,r30
    ctx.r5 = Low32(ctx.r29);        // mr r5,r29
    Call(ctx, base, step.callee, site);  // bl
}

template <size_t N>
void RunSteps(PPCContext& ctx, uint8_t* base, const std::array<Step, N>& steps, uint32_t sequence) {
    uint32_t call = 0;
    for (const Step& step : steps) {
        const uint32_t first_site = sq::Site(sequence, call);
        call += Calls(step);
        if (!Holds(ctx, base, step.when)) continue;
        switch (step.op) {
        case Op::kPart:
            part_draw_steps::DrawPart(ctx, base, Low32(ctx.r31) + step.first,      // addis/addi r3,r31,part
                                      Low32(ctx.r30) + car_draw_block::kWorld,     // addi r5,r30,16
                                      first_site);
            break;
        case Op::kSet:
            DrawSet(ctx, base, step, step.first, first_site);
            if (step.second != 0) DrawSet(ctx, base, step, step.second, first_site + 0x10);
            break;
        case Op::kCopyMatrix:
            ctx.r3 = Low32(ctx.r1) + kCopy;                                         // addi r3,r1,80
            ctx.r4 = Low32(ctx.r31) + step.matrix;                                  // addi r4,r31,matrix
            ctx.r5 = 64;                                                            // li r5,64
            Call(ctx, base, &sub_825A7410, first_site);                             // bl memcpy
            ctx.r6 = Low32(ctx.r1) + kCopy;                                         // addi r6,r1,80
            DrawSet(ctx, base, step, step.first, first_site + 0x10);
            break;
        }
    }
}

}  // namespace

// sub_820E2448 ModelParts::DrawMode0(r3 B, r4 draw block): the front-end
// sequence with the first camera pass.
PPC_FUNC_IMPL(__imp__sub_820E2448) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);                              // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                              // mr r30,r4
    ctx.r29 = Lis(sq::kMode0Pass);                        // lis r29,-32148
    ctx.r29 = Join(ctx.r29, Low(sq::kMode0Pass));         // addi r29,r29,-21504
    RunSteps(ctx, base, kMode0, sq::kDrawMode0);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820E2760 ModelParts::DrawMode1(r3 B, r4 draw block): the race
// sequence with the scene's current camera pass.
PPC_FUNC_IMPL(__imp__sub_820E2760) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = LoadWord(ctx, base, model_parts_k::kSceneGlobal);               // lis r11; lwz r11,0x2E44(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + scene_record::kCurrentPass);      // lwz r10,5072(r11)
    ctx.r10 = Low32(Low32(ctx.r10) * camera_pass::kRecordSize);               // mulli r10,r10,592
    ctx.r9 = Lis(camera_pass::kPasses);                                       // lis r9,-32148
    ctx.r9 = Join(ctx.r9, Low(camera_pass::kPasses));                         // addi r9,r9,-21504
    ctx.r29 = Low32(Low32(ctx.r10) + Low32(ctx.r9));                          // add r29,r10,r9
    ctx.r8 = PPC_LOAD_U32(Low32(Low32(ctx.r29) + camera_pass::kEnabled));     // lwz r8,588(r29)
    if (Low32(ctx.r8) == 0) ctx.r29 = 0;                                      // cmpwi r8,0; bne; li r29,0
    // qel-fix: with the current pass disabled the title still runs every
    // draw, handing the set draws a pass of 0 and the part draws the address
    // 144 as their view; nothing is drawn for an absent pass.
    if (Low32(ctx.r29) != 0) RunSteps(ctx, base, kMode1, sq::kDrawMode1);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
