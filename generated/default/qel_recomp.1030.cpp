// Translated function: the scene's draw step (Scene::Draw, sub_820C5DE8),
// its entry and its two modes' phases before the view loop
// (qel_recomp.1031.cpp). A shared scene (state 4) draws nothing. Otherwise
// pass 0's camera matrix is saved, transformed by the caller's matrix when
// there is one, and put back at the end. The front end's phases set the
// scene texture from the scene's package, disable the 21 camera passes,
// enable the current view's and record their begins and ends; the race's
// set the scene texture from render target 1 (or the package), and, when the
// scene lights itself, the default lights. Both then prepare the cars'
// auxiliary passes along the light direction and draw the views.
//
// The entry sub_820C5DE8 runs the whole step as a draw step. Return
// addresses the title's layout does not fix are chosen inside the function,
// increasing with the call's place in it (records/scene.h, scene_draw::sites).
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scene.h"
#include "scene_draw_parts.h"
#include "scene_draw_views.h"
#include "title_word_loads.h"
#include "vector_normalize.h"

namespace sc = scene_core;
namespace sd = scene_core::scene_draw;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The 64 bytes at `from` to `to`, four words at a time.
void CopyMatrixWords(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t row = 0; row < 4; ++row)
        guest_frames::CopyWords(ctx, base, Low32(to + camera_pass::kRowSize * row),
                                Low32(from + camera_pass::kRowSize * row));
}

// stfs x,0(at); stfs y,4(at); stfs z,8(at); stfs w,12(at).
void StoreVector(uint8_t* base, uint32_t at, double x, double y, double z, double w) {
    Stfs(base, at + 0, x);
    Stfs(base, at + 4, y);
    Stfs(base, at + 8, z);
    Stfs(base, at + 12, w);
}

// The scene's package entry 0 (ResourcePackage::ResourceAt, a draw step
// through its override): r3 = scene + 88, r4 = 0.
void PackageTexture(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = Low32(Low32(ctx.r31) + sd::kPackage);  // addi r3,r31,88
    ctx.r4 = 0;                                     // li r4,0
    Call(ctx, base, &sub_82597118, site);           // ResourcePackage::ResourceAt
}

void StoreSceneTexture(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(sd::global::kSceneTexture);                                       // lis r11,-32106
    PPC_STORE_U32(Join(ctx.r11, Low(sd::global::kSceneTexture)), Low32(ctx.r3));  // stw r3,-18192(r11)
}

// The cars' auxiliary passes along D (the frame's slot), r4 = the mode.
void CarPasses(PPCContext& ctx, uint8_t* base, uint32_t mode) {
    ctx.r3 = Low32(ctx.r31);                             // mr r3,r31
    ctx.r4 = mode;                                       // li r4,mode
    ctx.r5 = Low32(Low32(ctx.r1) + sd::frame::kDirection);  // addi r5,r1,208
    scene_draw_guest::PrepareCarPasses(ctx, base);
}

void FrontEnd(PPCContext& ctx, uint8_t* base) {
    // The scene texture: the package's entry 0 once the load slot is loaded.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sd::kLoadSlotState);  // lwz r11,84(r31)
    ctx.r3 = 0;                                                 // li r3,0
    if (Low32(ctx.r11) == sd::kLoaded)                          // cmpwi cr6,r11,3; bne cr6
        PackageTexture(ctx, base, sd::sites::kFrontPackage);
    StoreSceneTexture(ctx, base);

    // Every camera pass disabled, then the current view's enabled and their
    // begins and ends recorded.
    ctx.r29 = Lis(camera_pass::kPasses);                    // lis r29,-32148
    ctx.r29 = Join(ctx.r29, Low(camera_pass::kPasses));     // addi r29,r29,-21504
    ctx.r28 = camera_pass::kCount;                          // li r28,21
    do {
        ctx.r3 = Low32(ctx.r29);                                     // mr r3,r29
        Call(ctx, base, &sub_820A0958, sd::sites::kDisable);         // CameraPass::Disable
        ctx.r29 = Low32(Low32(ctx.r29) + camera_pass::kRecordSize);  // addi r29,r29,592
        ctx.r28 = Low32(Low32(ctx.r28) - 1);                         // addic. r28,r28,-1
    } while (Low32(ctx.r28) != 0);                                   // bne
    Call(ctx, base, &sub_820AA1A8, sd::sites::kEnable);  // CameraPasses::EnableForView
    Call(ctx, base, &sub_8209F8A0, sd::sites::kBegins);  // CameraPasses::RecordBegins
    Call(ctx, base, &sub_8209F900, sd::sites::kEnds);    // CameraPasses::RecordEnds

    // D: the light direction as others set it, normalised in the frame.
    const uint32_t d = Low32(Low32(ctx.r1) + sd::frame::kDirection);
    ctx.r10 = Lis(sd::global::kLightDirection);  // lis r10,-32106
    guest_frames::CopyWords(ctx, base, d, Join(ctx.r10, Low(sd::global::kLightDirection)));  // lwz/stw x4
    NormalizeVectorAt(ctx, base, d, d);                                    // lvx; ...; stvx
    CarPasses(ctx, base, 0);

    ctx.r11 = LoadWord(ctx, base, sd::kFrontViewWord);  // lwz r11,0x32DC(r11)
    const uint32_t view = Low32(ctx.r11) == sd::kFrontViewAltValue ? sd::kFrontViewAlt : sd::kFrontView;  // cmpwi
    scene_draw_views::DrawViews(ctx, base, view, 1, false);
}

void Race(PPCContext& ctx, uint8_t* base) {
    // The scene texture: render target 1, or the package's entry 0 when the
    // scene was set up with a word.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kSetUpWord);  // lwz r11,5044(r31)
    if (Low32(ctx.r11) == 0) {                                        // cmpwi cr6,r11,0; bne cr6
        ctx.r3 = 1;                                                   // li r3,1
        Call(ctx, base, &sub_8209F7A8, sd::sites::kRenderTarget);     // CameraPasses::RenderTarget
    } else {
        PackageTexture(ctx, base, sd::sites::kRacePackage);
    }
    StoreSceneTexture(ctx, base);

    const uint32_t d = Low32(Low32(ctx.r1) + sd::frame::kDirection);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kLighting);  // lwz r11,5052(r31)
    if (Low32(ctx.r11) == 0) {                                       // cmpwi cr6,r11,0; bne cr6
        // The scene lights itself: D = Normalise(a, e, z, z) and the default
        // lights.
        ctx.f0 = LoadK(ctx, base, sd::k::kLightX);   // lfs f0,0x1BE8(r11)
        ctx.f13 = LoadK(ctx, base, sd::k::kOne);     // lfs f13,0xA30(r11)
        ctx.f12 = LoadK(ctx, base, sd::k::kZero);    // lfs f12,0xA34(r11)
        StoreVector(base, d, ctx.f0, ctx.f13, ctx.f12, ctx.f12);  // stfs f0,208(r1) ... stfs f12,220(r1)
        NormalizeVectorAt(ctx, base, d, d);                       // lvx; ...; stvx
        ctx.f0 = LoadK(ctx, base, sd::k::kZero);                  // lfs f0,0xA34(r11)
        ctx.r10 = Lis(sc::light_slots::kFirstColours);             // lis r10,-32106
        for (uint32_t s = 0; s < sc::light_slots::kSlots; ++s)     // the slots' first colours
            StoreVector(base, Join(ctx.r10, Low(sc::light_slots::kFirstColours + 16 * s)), ctx.f0, ctx.f0, ctx.f0,
                        ctx.f0);
        for (uint32_t s = 0; s < sc::light_slots::kSlots; ++s)     // ... and their second
            StoreVector(base, Join(ctx.r10, Low(sc::light_slots::kSecondColours + 16 * s)), ctx.f0, ctx.f0, ctx.f0,
                        ctx.f0);
        for (uint32_t c = 0; c < sd::global::kColourCount; ++c) {
            StoreVector(base, Join(ctx.r10, Low(sd::global::kFirstColours + 16 * c)), ctx.f0, ctx.f0, ctx.f0, ctx.f0);
            StoreVector(base, Join(ctx.r10, Low(sd::global::kSecondColours + 16 * c)), ctx.f0, ctx.f0, ctx.f0, ctx.f0);
        }
        ctx.f13 = LoadK(ctx, base, sd::k::kFirstLevel);   // lfs f13,0x1BE4(r11)
        ctx.f12 = LoadK(ctx, base, sd::k::kOne);          // lfs f12,0xA30(r11)
        ctx.f11 = LoadK(ctx, base, sd::k::kSecondLevel);  // lfs f11,0x296C(r11)
        ctx.r10 = Lis(sd::global::kFirstColours);         // lis r10,-32106
        StoreVector(base, Join(ctx.r10, Low(sd::global::kFirstColours)), ctx.f13, ctx.f13, ctx.f13, ctx.f12);
        StoreVector(base, Join(ctx.r10, Low(sd::global::kFirstColours + 16)), ctx.f0, ctx.f0, ctx.f0, ctx.f12);
        StoreVector(base, Join(ctx.r10, Low(sd::global::kFirstColours + 32)), ctx.f0, ctx.f0, ctx.f0, ctx.f12);
        StoreVector(base, Join(ctx.r10, Low(sd::global::kSecondColours)), ctx.f11, ctx.f11, ctx.f11, ctx.f12);
        StoreVector(base, Join(ctx.r10, Low(sd::global::kSecondColours + 16)), ctx.f0, ctx.f0, ctx.f0, ctx.f12);
        StoreVector(base, Join(ctx.r10, Low(sd::global::kSecondColours + 32)), ctx.f0, ctx.f0, ctx.f0, ctx.f12);
        guest_frames::CopyWords(ctx, base, Join(ctx.r10, Low(sd::global::kLightDirection)), d);  // lwz/stw x4
        ctx.r10 = Lis(sd::global::kSceneVector);                                                // lis r10,-32154
        guest_frames::CopyWords(ctx, base, Join(ctx.r10, Low(sd::global::kSceneVector)),
                                Low32(Low32(ctx.r31) + sd::kLightVector));  // lwz r11,5280(r31) ... stw
    } else {
        ctx.r10 = Lis(sd::global::kLightDirection);  // lis r10,-32106
        guest_frames::CopyWords(ctx, base, d, Join(ctx.r10, Low(sd::global::kLightDirection)));  // lwz/stw x4
        NormalizeVectorAt(ctx, base, d, d);                                                      // lvx; ...; stvx
    }
    CarPasses(ctx, base, 1);
    scene_draw_views::DrawViews(ctx, base, sd::kRaceViews, sd::kRaceViewCount, true);
}

static_assert(Lis(sd::global::kSceneTexture) == Lis(sd::global::kLightDirection));
static_assert(Lis(sc::light_slots::kFirstColours) == Lis(sd::global::kSecondColours + 32));
static_assert(Lis(sd::global::kFirstColours) == Lis(sd::global::kLightDirection));

}  // namespace

// sub_820C5DE8 Scene::Draw(r3 scene, r4 matrix or 0).
PPC_FUNC_IMPL(__imp__sub_820C5DE8) {
    guest_frames::Open(ctx, base, sd::frame::kSize, sd::frame::kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kState);  // lwz r11,0(r31)
    if (Low32(ctx.r11) == sc::record::kShared)                    // cmpwi cr6,r11,4; beq cr6
        return guest_frames::Close(ctx, base, sd::frame::kSize, sd::frame::kSaved);

    // Pass 0's camera matrix saved, and transformed by the caller's matrix.
    const uint32_t saved = Low32(Low32(ctx.r1) + sd::frame::kSavedView);
    const uint32_t product = Low32(Low32(ctx.r1) + sd::frame::kProduct);
    ctx.r29 = Lis(sd::global::kCameraPass0View);                 // lis r29,-32148
    ctx.r29 = Join(ctx.r29, Low(sd::global::kCameraPass0View));  // addi r29,r29,-21360
    CopyMatrixWords(ctx, base, saved, Low32(ctx.r29));           // lwz/stw x16
    if (Low32(ctx.r30) != 0) {                                   // cmplwi cr6,r30,0; beq cr6
        matrix_product_steps::Product(ctx, base, product, Low32(ctx.r30), Low32(ctx.r29), sd::sites::kMultiply);
        matrix_product_steps::CopyMatrix(ctx, base, sd::global::kCameraPass0View, product, sd::sites::kCopyIn);
    }

    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kMode);  // lwz r11,4(r31)
    if (Low32(ctx.r11) == 0)                                     // cmpwi cr6,r11,0; bne cr6
        FrontEnd(ctx, base);
    else
        Race(ctx, base);

    matrix_product_steps::CopyMatrix(ctx, base, sd::global::kCameraPass0View, saved, sd::sites::kCopyBack);
    guest_frames::Close(ctx, base, sd::frame::kSize, sd::frame::kSaved);
}

PPC_FUNC(sub_820C5DE8) {
    debug::RunDrawStep(base, sd::kDraw, [&ctx, base] { __imp__sub_820C5DE8(ctx, base); });
}

static_assert(sd::kDraw == 0x820C5DE8u && sd::global::kCameraPass0View == camera_pass::Pass(0) + camera_pass::kViewProjection);
