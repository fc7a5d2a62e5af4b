// Translated functions: the model sprite's record for one camera pass (the
// pass index kept at +400 for the builders; behind the camera nothing more;
// the rows rebuilt facing the normalised view direction unless its x is
// exactly ZERO; then the sprite builders of its kind), its per-tick step
// (the animation steps of its kind) and its deleting destructor.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/overlay_sprites.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "refined_rsqrt.h"
#include "title_word_loads.h"

namespace os = overlay_sprites;
namespace ms = overlay_sprites::model_sprite;
namespace cam = overlay_sprites::camera;
namespace rec = overlay_sprites::model_sprite::record;
namespace st = overlay_sprites::model_sprite::step;

using namespace ppc_ops;
using overlay_sprite_steps::BehindTheCamera;
using overlay_sprite_steps::CameraPassOf;
using overlay_sprite_steps::CrossIntoRow;
using overlay_sprite_steps::Dot3;
using overlay_sprite_steps::StoreScaledRow;
using title_word_loads::LoadK;

namespace {

static_assert(Built(cam::kPasses) == cam::kPasses && ms::kLastKind - ms::kFirstKind == 7);
static_assert(ms::fn::kStepBurst30 == 0x8211F530u && ms::fn::kStepBurst20 == 0x8211F6F8u);
static_assert(ms::fn::kStepSparkle == 0x8211F1C8u && ms::fn::kStepPulse == 0x8211F278u);
static_assert(ms::fn::kStepRotate == 0x8211F8C0u && ms::fn::kStepRise == 0x8211FF20u);
static_assert(ms::fn::kRecordBurst30 == 0x82121D78u && ms::fn::kRecordBurst20 == 0x82120008u);
static_assert(ms::fn::kRecordSparkle == 0x82120868u && ms::fn::kRecordPulse == 0x82120BB8u);
static_assert(ms::fn::kRecordTrail == 0x82121280u && os::fn::kFree == 0x825A9B58u);

// One case of a kind's jump table: one or two calls, each mr r3,r31; bl
// callee; then the branch to the epilogue.
struct KindCase {
    PPCFunc* first;
    uint32_t first_site;
    PPCFunc* second = nullptr;
    uint32_t second_site = 0;
};
using KindCases = KindCase[ms::kLastKind - ms::kFirstKind + 1];

// The kind's case with r31 the sprite: lwz r11,336(r31); addi r11,r11,-1;
// cmplwi cr6,r11,7; bgt cr6 (kinds 0 and 9 and above run none); then lis;
// addi; rlwinm; lwzx; mtctr; bctr into the case.
void RunKindCase(PPCContext& ctx, uint8_t* base, const KindCases& cases) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kKind);                         // lwz r11,336(r31)
    ctx.r11 = ctx.r11 - ms::kFirstKind;                                       // addi r11,r11,-1
    if (U32(ctx.r11) > ms::kLastKind - ms::kFirstKind) return;                // cmplwi cr6,r11,7; bgt cr6
    const KindCase& c = cases[U32(ctx.r11)];                                  // lis; addi; rlwinm; lwzx; mtctr; bctr
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, c.first, c.first_site);                                   // bl first
    if (c.second == nullptr) return;                                          // b epilogue
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, c.second, c.second_site);                                 // bl second
}

// The record's cases, kinds 1 to 8 (kind 1's is the piece 0x82122810; 7
// and 8 share one case): RecordBurst30, RecordBurst20, RecordSparkle,
// RecordBurst30 and RecordSparkle, RecordPulse and RecordSparkle,
// RecordPulse, RecordTrail.
constexpr KindCases kBuilderCases = {
    {&sub_82121D78, rec::sites::kKind1},
    {&sub_82120008, rec::sites::kKind2},
    {&sub_82120868, rec::sites::kKind3},
    {&sub_82121D78, rec::sites::kKind4.first, &sub_82120868, rec::sites::kKind4.second},
    {&sub_82120BB8, rec::sites::kKind5.first, &sub_82120868, rec::sites::kKind5.second},
    {&sub_82120BB8, rec::sites::kKind6},
    {&sub_82121280, rec::sites::kKinds7And8},
    {&sub_82121280, rec::sites::kKinds7And8},
};

// The step's cases, kinds 1 to 8 (kind 1's is the piece 0x82121D0C):
// StepBurst30, StepBurst20, StepSparkle, StepBurst30 and StepSparkle,
// StepPulse and StepSparkle, StepPulse, StepRotate, StepRise.
constexpr KindCases kStepCases = {
    {&sub_8211F530, st::sites::kKind1},
    {&sub_8211F6F8, st::sites::kKind2},
    {&sub_8211F1C8, st::sites::kKind3},
    {&sub_8211F530, st::sites::kKind4.first, &sub_8211F1C8, st::sites::kKind4.second},
    {&sub_8211F278, st::sites::kKind5.first, &sub_8211F1C8, st::sites::kKind5.second},
    {&sub_8211F278, st::sites::kKind6},
    {&sub_8211F8C0, st::sites::kKind7},
    {&sub_8211FF20, st::sites::kKind8},
};

}  // namespace

// sub_821225D8 ModelSprite::Record(r3 this, r4 camera pass index): the index
// into +400; nothing more behind the camera (D.V below ZERO; a NaN goes on);
// V' the view direction times its refined reciprocal square root (V itself
// when V.V is 0); the rows rebuilt from cross(V', up) and cross(row 0, V')
// scaled to the size unless the x of V' is exactly ZERO; then the builders
// of the kind, through the kind's jump table (kind 1's case is the piece
// 0x82122810). r31 this; f31 the size.
PPC_FUNC_IMPL(__imp__sub_821225D8) {
    guest_frames::Open(ctx, base, rec::kFrame, rec::kFrameSaved, rec::kFrameSavedFloats);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    PPC_STORE_U32(U32(ctx.r31) + ms::kPassIndex, U32(ctx.r4));                // stw r4,400(r31)
    ctx.r11 = CameraPassOf(ctx, ctx.r4);                                      // mulli; lis; addi; add r11
    if (BehindTheCamera(ctx, base, U32(ctx.r11), ms::kPosition)) {            // ...; fcmpu cr6,f5,f4; blt cr6
        guest_frames::Close(ctx, base, rec::kFrame, rec::kFrameSaved, rec::kFrameSavedFloats);
        return;
    }

    // V' := V times the refined reciprocal square root of V.V.
    ctx.f3 = Dot3(ctx.f7, ctx.f8, ctx.f9, ctx.f7, ctx.f8, ctx.f9);            // fmuls; fmuls; fadds; fmuls; fadds f3
    if (ctx.f3 != 0.0) {                                                      // fcmpu against 0.0; beq
        ctx.f2 = RefinedRsqrt(ctx.f3);                                        // fsqrts; fdivs; ...; fsubs f2
        ctx.f7 = Fmuls(ctx.f7, ctx.f2);                                       // fmuls f7,f7,f2
        ctx.f8 = Fmuls(ctx.f8, ctx.f2);                                       // fmuls f8,f8,f2
        ctx.f9 = Fmuls(ctx.f9, ctx.f2);                                       // fmuls f9,f9,f2
    }
    if (ctx.f7 != ctx.f4) {                                                   // fcmpu cr6,f7,f4; beq cr6
        ctx.f31 = Lfs(base, U32(ctx.r31) + ms::kRadius);                      // lfs f31,324(r31)
        ctx.f2 = LoadK(ctx, base, os::kOneWord);                              // lfs f2,2608(r11): up's ONE
        CrossIntoRow(ctx, ctx.f7, ctx.f8, ctx.f9, ctx.f4, ctx.f2, ctx.f4);    // R = V' x up
        StoreScaledRow(ctx, base, ms::kRow0, ctx.f31);
        CrossIntoRow(ctx, ctx.f10, ctx.f11, ctx.f12, ctx.f7, ctx.f8, ctx.f9);  // U = R x V'
        StoreScaledRow(ctx, base, ms::kRow1, ctx.f31);
    }

    RunKindCase(ctx, base, kBuilderCases);
    guest_frames::Close(ctx, base, rec::kFrame, rec::kFrameSaved, rec::kFrameSavedFloats);
}

// sub_82121CC0 ModelSprite::Step(r3 this): the animation steps of the kind,
// through the kind's jump table (kind 1's case is the piece 0x82121D0C).
// r31 this.
PPC_FUNC_IMPL(__imp__sub_82121CC0) {
    guest_frames::Open(ctx, base, st::kFrame, st::kFrameSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    RunKindCase(ctx, base, kStepCases);
    guest_frames::Close(ctx, base, st::kFrame, st::kFrameSaved);
}

// sub_82122900 ModelSprite::~ModelSprite(r3 this, r4 flags): the class
// table, then the base table; with bit 0 of the flags the block goes to the
// title's free. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_82122900) {
    overlay_sprite_steps::DeletingDestructor(ctx, base, ms::kClassTable, ms::frames::kDestructor,
                                             ms::frames::kDestructorSaved, ms::sites::kDestructorFree);
}
