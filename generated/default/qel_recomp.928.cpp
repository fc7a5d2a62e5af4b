// Translated functions: the blink lights' draw step and its three group
// dispatchers. The draw step copies the car's draw block, takes the view of
// camera pass 0 (front end, with the row-3 tweak and the optional identity)
// or of the scene's blink pass, steps the blink timers and, with the node
// recorder's draw mode inverted, hands each group to its dispatcher, which
// draws the group by its entry's mode: the single lamp, the row or the set.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/blink_lights.h).
#include <cstdint>

#include "draw_mode_steps.h"
#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/blink_lights.h"
#include "records/camera_pass.h"
#include "title_word_loads.h"

namespace bl = blink_lights;
namespace bm = blink_modes;
namespace bs = blink_scene;
namespace cdb = car_draw_block;
namespace fn = blink_lights_fn;
namespace k = blink_lights_k;
namespace at = blink_draw_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(fn::kStepTimers == 0x820DC958u && fn::kDrawBlockResetW == 0x820DA108u && fn::kMemcpy == 0x825A7410u);
static_assert(fn::kMatrixCopy == 0x820A0AC0u);
static_assert(fn::kDispatch[0] == 0x820DDAE8u && fn::kDispatch[1] == 0x820DDB98u && fn::kDispatch[2] == 0x820DDC48u);
static_assert(camera_pass::Pass(0) + camera_pass::kViewProjection == k::kPass0View);

// The draw step's frame: P at r1 + 96, M0 and M1 after it; r31 R, r30 S,
// r29 the current scene, r28 0 when the blink pass is absent.
constexpr uint32_t kP = 96;
constexpr uint32_t kM0 = kP + cdb::kSize;
constexpr uint32_t kM1 = kM0 + camera_pass::kMatrixSize;
// P's row 3, column 1 of its world matrix.
constexpr uint32_t kWorldRow3Y = cdb::kWorld + 48 + 4;
static_assert(kWorldRow3Y == 68);
constexpr uint32_t kLocalsEnd = kM1 + camera_pass::kMatrixSize;
constexpr uint32_t kFrame = 1008;
constexpr unsigned kSaved = 4;
static_assert(kLocalsEnd <= kFrame - 8 - 8 * kSaved);

// A dispatcher's frame: L at r1 + 80; r31 G, r30 T, r29 P, r28 V.
constexpr uint32_t kL = 80;
constexpr uint32_t kDispatchFrame = 192;
constexpr unsigned kDispatchSaved = 4;
static_assert(kL + camera_pass::kMatrixSize <= kDispatchFrame - 8 - 8 * kDispatchSaved);

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r3 = to, r4 = from, r5 = 64: bl memcpy.
void CopyView(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t site) {
    ctx.r5 = camera_pass::kMatrixSize;         // li r5,64
    ctx.r4 = from;                             // addi r4,...
    ctx.r3 = to;                               // addi r3,...
    Call(ctx, base, &sub_825A7410, site);      // memcpy
}

using draw_mode_steps::InvertDrawMode;

// A dispatcher: the group's entry mode (via the group's word +0), compared
// unsigned, picks the draw; V is copied into L for it.
constexpr uint32_t kRowFirst = bm::kRowFirst, kRowLast = bm::kRowLast, kSetFirst = bm::kSetFirst;

struct Dispatch {
    uint32_t start;
    uint32_t entry;
    uint32_t last_set_mode;  // 9, or 11 for group 1
    PPCFunc* single;
    PPCFunc* row;
    PPCFunc* set;
};

void RunDispatch(PPCContext& ctx, uint8_t* base, const Dispatch& d) {
    guest_frames::Open(ctx, base, kDispatchFrame, kDispatchSaved);
    ctx.r31 = Low32(ctx.r3);                                                     // mr r31,r3
    ctx.r30 = ctx.r4;                                                            // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                                                     // mr r29,r5
    ctx.r28 = Low32(ctx.r6);                                                     // mr r28,r6
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + blink_group::kModes);                // lwz r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + bm::Mode(d.entry));                  // lwz r11,4+16e(r11)
    const uint32_t m = Low32(ctx.r11);
    unsigned branch;
    PPCFunc* draw;
    if (m == static_cast<uint32_t>(bm::kOff)) {                                  // cmplwi cr6,r11,0; beq cr6,done
        guest_frames::Close(ctx, base, kDispatchFrame, kDispatchSaved);
        return;
    }
    if (m == static_cast<uint32_t>(bm::kSingle)) {                               // cmplwi cr6,r11,1; beq cr6,single
        branch = 0, draw = d.single;
    } else if (m - kRowFirst <= kRowLast - kRowFirst) {                          // addi r10,r11,-2; cmplwi cr6,r10,4; ble cr6,row
        branch = 1, draw = d.row;
    } else if (m - kSetFirst <= d.last_set_mode - kSetFirst) {                   // addi r10,r11,-7; cmplwi cr6,r10,last-7; ble cr6,set
        branch = 2, draw = d.set;
    } else {
        guest_frames::Close(ctx, base, kDispatchFrame, kDispatchSaved);
        return;
    }
    CopyView(ctx, base, Low32(ctx.r1) + kL, Low32(ctx.r28), d.start + at::kDispatchCopy[branch]);
    ctx.r6 = Low32(ctx.r1) + kL;                              // addi r6,r1,80
    ctx.r5 = ctx.r29;                                         // mr r5,r29
    ctx.r4 = ctx.r30;                                         // mr r4,r30
    ctx.r3 = ctx.r31;                                         // mr r3,r31
    Call(ctx, base, draw, d.start + at::kDispatchDraw[branch]);  // the group draw
    guest_frames::Close(ctx, base, kDispatchFrame, kDispatchSaved);
}

}  // namespace

// sub_820DDE58 BlinkLights::Draw(r3 record R, r4 the car's draw block S):
// P (a ResetW'ed draw block) and M0 (w = ONE) constructed; with the scene's
// blink switch set, S copied into P, the view chosen into M0, the timers
// stepped while the recorded scene's +5048 is 0, and with the draw mode
// inverted, groups 0, 1, 2 drawn through their dispatchers with their
// timers, P and a copy of M0.
PPC_FUNC_IMPL(__imp__sub_820DDE58) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);                                            // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                            // mr r30,r4
    ctx.r3 = Low32(ctx.r1) + kP;                                        // addi r3,r1,96
    Call(ctx, base, &sub_820DA108, at::kResetW);                        // CarDrawBlock::ResetW
    ctx.f0 = LoadK(ctx, base, k::kOne);                                 // lis r11; lfs f0,2608(r11)
    matrix_product_steps::StoreRowsW(ctx, base, Low32(ctx.r1) + kM0);   // stfs f0,M0+12 .. M0+60(r1)
    ctx.r29 = LoadWord(ctx, base, k::kSceneGlobal);                     // lis r11; lwz r29,11844(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r29) + bs::kDrawFlags);  // lwz r10,5132(r29)
    if ((Low32(ctx.r10) & bs::kDrawBlinkLights) == 0) {               // rlwinm. r10,r10,0,28,28; beq done
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r5 = cdb::kSize;                                        // li r5,736
    ctx.r4 = ctx.r30;                                                   // mr r4,r30
    ctx.r3 = Low32(ctx.r1) + kP;                                        // addi r3,r1,96
    Call(ctx, base, &sub_825A7410, at::kCopyBlock);                     // memcpy(P, S, 736)
    ctx.r28 = 1;                                                        // li r28,1
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + bl::kScene);                // lwz r11,13160(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + bs::kMode);       // lwz r11,4(r11)
    if (Low32(ctx.r11) == 0) {                                          // cmpwi cr6,r11,0; bne cr6,race
        ctx.r4 = Built(k::kPass0View);                                  // lis r4; addi r4,r4,-21360
        matrix_product_steps::CopyMatrix(ctx, base, Low32(ctx.r1) + kM0, Low32(ctx.r4), at::kCopyFront);
        ctx.f0 = LoadK(ctx, base, k::kFrontEndRow3Y);                      // lis r11; lfs f0,10712(r11)
        Stfs(base, Low32(ctx.r1) + kP + kWorldRow3Y, ctx.f0);       // stfs f0,164(r1)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r1) + kP + cdb::kWord724);  // lwz r11,820(r1)
        if (Low32(ctx.r11) != 0) {                                      // cmpwi cr6,r11,0; beq cr6,timers
            matrix_product_steps::StoreIdentity(base, Low32(ctx.r1) + kP + cdb::kWorld, ctx.r10, ctx.r11);
            ctx.f0 = LoadK(ctx, base, k::kFrontEndRow3Y);                  // lis r11; lfs f0,10712(r11)
            Stfs(base, Low32(ctx.r1) + kP + kWorldRow3Y, ctx.f0);   // stfs f0,164(r1)
        }
    } else {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r29) + bs::kPass);  // lwz r11,5084(r29)
        ctx.r11 = Low32(ctx.r11 * camera_pass::kRecordSize);                // mulli r11,r11,592
        ctx.r10 = Built(camera_pass::kPasses);                              // lis r10,-32148; addi r10,r10,-21504
        ctx.r11 = Low32(ctx.r11 + ctx.r10);                                 // add r11,r11,r10
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + camera_pass::kEnabled);     // lwz r10,588(r11)
        if (Low32(ctx.r10) == 0) {
            // qel-fix: the title takes a disabled blink pass as absent and
            // copies the view from guest 144; the copy and the group draws
            // are skipped instead (the timers still step).
            ctx.r28 = 0;
        } else {
            ctx.r4 = Low32(ctx.r11) + camera_pass::kViewProjection;         // addi r4,r11,144
            matrix_product_steps::CopyMatrix(ctx, base, Low32(ctx.r1) + kM0, Low32(ctx.r4), at::kCopyPass);
        }
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + bl::kScene);                // lwz r11,13160(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + bs::kTimersStopped);   // lwz r11,5048(r11)
    if (Low32(ctx.r11) == 0) {                                          // cmpwi cr6,r11,0; bne cr6,draws
        ctx.r3 = Low32(ctx.r31) + bl::kBlock;                           // addi r3,r31,96
        Call(ctx, base, &sub_820DC958, at::kStepTimers);                // BlinkLights::StepTimers
    }
    if (Low32(ctx.r28) == 0) {                                          // the absent pass: no draws
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    InvertDrawMode(ctx, base);
    PPCFunc* const dispatchers[blink_block::kGroupCount] = {&sub_820DDAE8, &sub_820DDB98, &sub_820DDC48};
    for (uint32_t g = 0; g < blink_block::kGroupCount; ++g) {
        CopyView(ctx, base, Low32(ctx.r1) + kM1, Low32(ctx.r1) + kM0, at::kCopyGroup[g]);
        ctx.r6 = Low32(ctx.r1) + kM1;                                   // addi r6,r1,M1
        ctx.r5 = Low32(ctx.r1) + kP;                                    // addi r5,r1,96
        ctx.r4 = PPC_LOAD_U64(Low32(ctx.r31) + bl::Timer(g));  // ld r4,112+8g(r31)
        ctx.r3 = Low32(ctx.r31) + bl::Group(g);   // addi r3,r31,144+4336g
        Call(ctx, base, dispatchers[g], at::kDrawGroup[g]);             // BlinkGroup::DrawA/B/C
    }
    InvertDrawMode(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820DDAE8 BlinkGroup::DrawA(r3 group, r4 timer, r5 P, r6 view): by
// entry 0's mode, 1 the single lamp, 2..6 the row, 7..9 the set.
PPC_FUNC_IMPL(__imp__sub_820DDAE8) {
    RunDispatch(ctx, base, {fn::kDispatch[0], 0, bm::kSetLast, &sub_820DCC10, &sub_820DCC70, &sub_820DCF98});
}

// sub_820DDB98 BlinkGroup::DrawB: entry 1; the set for 7..11.
PPC_FUNC_IMPL(__imp__sub_820DDB98) {
    RunDispatch(ctx, base, {fn::kDispatch[1], 1, bm::kSetLastGroup1, &sub_820DD0B0, &sub_820DD110, &sub_820DD438});
}

// sub_820DDC48 BlinkGroup::DrawC: entry 2; the set for 7..9.
PPC_FUNC_IMPL(__imp__sub_820DDC48) {
    RunDispatch(ctx, base, {fn::kDispatch[2], 2, bm::kSetLast, &sub_820DD5C0, &sub_820DD620, &sub_820DD948});
}
