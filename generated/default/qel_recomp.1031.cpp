// Translated function, continued: the view loop of Scene::Draw
// (sub_820C5DE8, qel_recomp.1030.cpp). Each view record is copied into the
// scene; a view whose camera pass is enabled publishes the pass's vector and
// matrix, sets (race mode) the player cars' visibility words by the pass's
// view kind, and draws every claimed car model: the other cars' light slots
// filled first when the race scene lights itself, the view's group keys
// installed and its flag word adjusted for the car, both put back after the
// car's draw.
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/race_scene.h"
#include "records/scene.h"
#include "scene_draw_parts.h"
#include "scene_draw_views.h"
#include "title_word_loads.h"

namespace sc = scene_core;
namespace sd = scene_core::scene_draw;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Register use: r31 the scene, r30 the car model, r29 the view number, r28
// the view record, r27 the car count n, r26 the player's car, r25 the view's
// camera pass, r24 the car number i, r23 the view's flag word F.

// The player's car: 0, or in a two-player online race 1 while the online
// word is 0.
void PlayerCar(PPCContext& ctx, uint8_t* base) {
    ctx.r26 = 0;                                         // li r26,0
    ctx.r11 = LoadWord(ctx, base, sd::race::kPointer);   // lwz r11,0x5B2C(r11)
    // qel-fix: without race data the player's car is car 0; the title reads
    // the race mode and the player count from an absent record.
    if (Low32(ctx.r11) == 0) return;                     // cmplwi cr6,r11,0; beq cr6
    ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + sd::race::kMode));  // lwz r10,... (670448)
    if (Low32(ctx.r10) != sd::race::kOnlineMode) return;               // cmpwi cr6,r10,6; bne cr6
    ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + sd::race::kPlayerCount));  // lwz r10,... (366100)
    if (Low32(ctx.r10) != sd::race::kTwoPlayers) return;                      // cmpwi cr6,r10,2; bne cr6
    ctx.r11 = LoadWord(ctx, base, sd::race::kOnlineWord);  // lwz r11,0x7824(r11)
    ctx.r26 = Low32(ctx.r11) == 0 ? 1 : 0;                 // cntlzw r11,r11; rlwinm r26,r11,27,31,31
}

// Car j's visibility word := v, when the list has a car model there.
void SetVisible(PPCContext& ctx, uint8_t* base, uint64_t j, uint32_t v, uint32_t site) {
    ctx.r3 = Low32(Low32(ctx.r31) + sd::kCarList);  // addi r3,r31,5028
    ctx.r4 = Low32(j);                              // mr r4,j
    Call(ctx, base, &sub_82593FC0, site);           // List::At
    if (Low32(ctx.r3) == 0) return;                 // cmplwi cr6,r3,0; beq cr6
    ctx.r11 = v;                                               // li r11,v
    PPC_STORE_U32(Low32(Low32(ctx.r3) + sd::car::kVisible), Low32(ctx.r11));  // stw r11,4296(r3)
}

// True when viewport `n` (1 or 2) exists with camera mode 2.
bool InsideView(PPCContext& ctx, uint8_t* base, uint32_t n) {
    ctx.r11 = LoadWord(ctx, base, sd::race::kViewports);                  // lwz r11,0x2CE8(r11)
    ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + 4 * (n - 1)));          // lwz r11,4(n-1)(r11)
    if (Low32(ctx.r11) == 0) return false;                                // cmplwi cr6,r11,0; beq cr6
    ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + sd::race::kCameraMode));  // lwz r11,1860(r11)
    return Low32(ctx.r11) == sd::race::kInsideMode;                       // cmpwi cr6,r11,2
}

// The player cars' visibility words by the view kind of pass r25.
void Visibility(PPCContext& ctx, uint8_t* base) {
    // qel-fix: without race data no visibility word is written; the title
    // copies a stage from, and reads the gate word of, an absent record.
    ctx.r11 = LoadWord(ctx, base, sd::race::kPointer);  // lwz r11,0x5B2C(r11)
    if (Low32(ctx.r11) == 0) return;                    // cmplwi cr6,r11,0; beq cr6
    ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r25) + camera_pass::kNumber));  // lwz r10,584(r25)
    switch (Low32(ctx.r10)) {
        case 0: {
            ctx.r3 = Low32(Low32(ctx.r1) + sd::frame::kStage);        // addi r3,r1,224
            ctx.r4 = Low32(Low32(ctx.r11) + sd::race::kStages);       // addis r4,r11,6; addi r4,r4,-1760
            ctx.r5 = 0xFFFFFFFFu;                                     // li r5,-1
            Call(ctx, base, &sub_820FFD88, sd::sites::kStagesCopy);   // Stages::Copy
            ctx.r11 = LoadWord(ctx, base, sd::race::kPointer);        // lwz r11,0x5B2C(r11)
            ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + sd::race::kMode));  // lwz r10,... (670448)
            if (Low32(ctx.r10) == sd::race::kOnlineMode) {                    // cmpwi cr6,r10,6; bne cr6
                ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r1) + sd::frame::kStage));  // lwz r10,224(r1)
                if (Low32(ctx.r10) != sd::race::kSprintStage) return;               // cmpwi cr6,r10,1; bne cr6
            }
            ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + sd::race::kVisibilityGate));  // lwz r10,... (368356)
            if (static_cast<int32_t>(Low32(ctx.r10)) < 0) return;                        // cmpwi cr6,r10,0; blt cr6
            const uint32_t v = InsideView(ctx, base, 1) ? 0 : 1;
            SetVisible(ctx, base, ctx.r26, v, sd::sites::kVisibleKind0);
            return;
        }
        case 1:
            SetVisible(ctx, base, 1, 1, sd::sites::kVisibleKind1First);
            if (InsideView(ctx, base, 1)) SetVisible(ctx, base, ctx.r26, 0, sd::sites::kVisibleKind1Second);
            return;
        case 2:
            SetVisible(ctx, base, ctx.r26, 1, sd::sites::kVisibleKind2First);
            if (InsideView(ctx, base, 2)) SetVisible(ctx, base, 1, 0, sd::sites::kVisibleKind2Second);
            return;
        case 3:
            SetVisible(ctx, base, ctx.r26, 0, sd::sites::kVisibleKind3);
            return;
        default:
            return;
    }
}

// Car i (r24) of the view of pass r25.
void DrawCar(PPCContext& ctx, uint8_t* base, bool race) {
    ctx.r3 = Low32(Low32(ctx.r31) + sd::kCarList);  // addi r3,r31,5028
    ctx.r4 = Low32(ctx.r24);                        // mr r4,r24
    Call(ctx, base, &sub_82593FC0, sd::sites::kCarAt);  // List::At
    ctx.r30 = Low32(ctx.r3);                        // mr r30,r3
    // qel-fix: an index without a car model (a list lookup that answers 0)
    // is skipped; the title reads the state word at guest 16.
    if (Low32(ctx.r30) == 0) return;                                        // cmplwi cr6,r30,0; beq cr6
    ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r30) + sd::car::kState));        // lwz r11,16(r30)
    if (Low32(ctx.r11) != sc::pool_object::kClaimed) return;                // cmpwi cr6,r11,3; bne cr6
    ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r30) + sd::car::kKind0));        // lwz r11,5048(r30)
    if (Low32(ctx.r11) == 0) return;                                        // cmplwi cr6,r11,0; beq cr6

    if (race) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kLighting);  // lwz r11,5052(r31)
        if (Low32(ctx.r11) == 0) {                                       // cmpwi cr6,r11,0; bne cr6
            ctx.r3 = Low32(ctx.r31);  // mr r3,r31
            ctx.r4 = Low32(ctx.r24);  // mr r4,r24
            ctx.r5 = Low32(ctx.r27);  // mr r5,r27
            scene_draw_guest::FillCarLightSlots(ctx, base);
        }
    }

    // The keys saved, the view's installed.
    ctx.r11 = Lis(sd::global::kKeyA);                                                 // lis r11,-32106
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(sd::global::kKeyA)));                    // lwz r10,-18164(r11)
    PPC_STORE_U32(Low32(ctx.r31) + sc::record::kGroupKeySaves + 0, Low32(ctx.r10));   // stw r10,5136(r31)
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(sd::global::kKeyB)));                    // lwz r10,-18176(r11)
    PPC_STORE_U32(Low32(ctx.r31) + sc::record::kGroupKeySaves + 4, Low32(ctx.r10));   // stw r10,5140(r31)
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(sd::global::kKeyC)));                    // lwz r10,-18168(r11)
    PPC_STORE_U32(Low32(ctx.r31) + sc::record::kGroupKeySaves + 8, Low32(ctx.r10));   // stw r10,5144(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kView + sd::view::kKeyB);     // lwz r10,5096(r31)
    PPC_STORE_U32(Join(ctx.r11, Low(sd::global::kKeyB)), Low32(ctx.r10));             // stw r10,-18176(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kView + sd::view::kKeyA);     // lwz r10,5092(r31)
    PPC_STORE_U32(Join(ctx.r11, Low(sd::global::kKeyA)), Low32(ctx.r10));             // stw r10,-18164(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kView + sd::view::kKeyC);     // lwz r10,5100(r31)
    PPC_STORE_U32(Join(ctx.r11, Low(sd::global::kKeyC)), Low32(ctx.r10));             // stw r10,-18168(r11)

    // The car's flag word by the view kind.
    ctx.r23 = PPC_LOAD_U32(Low32(ctx.r31) + sd::kViewFlagsWord);           // lwz r23,5132(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r25) + camera_pass::kNumber));  // lwz r10,584(r25)
    ctx.r9 = Low32(ctx.r23);                                               // mr r9,r23
    const uint32_t own_off = ~sd::view::kOwnCarBit;
    switch (Low32(ctx.r10)) {
        case 0:
            if (Low32(ctx.r24) == Low32(ctx.r26)) ctx.r9 = Low32(ctx.r9) & own_off;  // cmpw; rlwinm r9,r9,0,30,28
            ctx.r8 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kLighting);          // lwz r8,5052(r31)
            if (Low32(ctx.r8) != 0) ctx.r9 = Low32(ctx.r9) & ~sd::view::kLightingBits;  // andi/rlwinm
            break;
        case 1:
            if (Low32(ctx.r24) == Low32(ctx.r26)) ctx.r9 = Low32(ctx.r9) & own_off;  // cmpw; rlwinm
            break;
        case 2:
            if (Low32(ctx.r24) == 1) ctx.r9 = Low32(ctx.r9) & own_off;  // cmpwi cr6,r24,1; rlwinm
            break;
        default:
            break;
    }
    PPC_STORE_U32(Low32(ctx.r31) + sd::kViewFlagsWord, Low32(ctx.r9));  // stw r9,5132(r31)

    ctx.r3 = Low32(ctx.r30);                                // mr r3,r30
    Call(ctx, base, &sub_820DAC68, sd::sites::kCarDraw);    // CarModel::Draw

    // The flag word and the keys put back.
    PPC_STORE_U32(Low32(ctx.r31) + sd::kViewFlagsWord, Low32(ctx.r23));               // stw r23,5132(r31)
    ctx.r11 = Lis(sd::global::kKeyA);                                                 // lis r11,-32106
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kGroupKeySaves + 8);          // lwz r10,5144(r31)
    PPC_STORE_U32(Join(ctx.r11, Low(sd::global::kKeyC)), Low32(ctx.r10));             // stw r10,-18168(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kGroupKeySaves + 4);          // lwz r10,5140(r31)
    PPC_STORE_U32(Join(ctx.r11, Low(sd::global::kKeyB)), Low32(ctx.r10));             // stw r10,-18176(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + sc::record::kGroupKeySaves + 0);          // lwz r10,5136(r31)
    PPC_STORE_U32(Join(ctx.r11, Low(sd::global::kKeyA)), Low32(ctx.r10));             // stw r10,-18164(r11)
}

static_assert(Lis(sd::global::kKeyA) == Lis(sd::global::kKeyB) && Lis(sd::global::kKeyA) == Lis(sd::global::kKeyC));
static_assert(sd::kViewPassWord == scene_record::kCurrentPass && sd::kViewFlagsWord == scene_record::kPassSwitches);
static_assert(sd::kCarList == scene_record::kKind7List && sd::kCarCount == scene_record::kKind7Count);

}  // namespace

namespace scene_draw_views {

void DrawViews(PPCContext& ctx, uint8_t* base, uint32_t views, uint32_t count, bool race) {
    ctx.r27 = PPC_LOAD_U32(Low32(ctx.r31) + sd::kCarCount);   // lwz r27,5036(r31)
    ctx.r11 = LoadWord(ctx, base, sc::global::kGroupKeyA);    // lwz r11,0x1854(r11)
    ctx.r10 = Lis(sd::global::kKeyA);                         // lis r10,-32106
    PPC_STORE_U32(Join(ctx.r10, Low(sd::global::kKeyA)), Low32(ctx.r11));  // stw r11,-18164(r10)
    ctx.r11 = LoadWord(ctx, base, sc::global::kGroupKeyB);    // lwz r11,0x1858(r11)
    PPC_STORE_U32(Join(ctx.r10, Low(sd::global::kKeyB)), Low32(ctx.r11));  // stw r11,-18176(r10)
    PlayerCar(ctx, base);

    ctx.r28 = Lis(views);              // lis r28,views@ha
    ctx.r28 = Join(ctx.r28, Low(views));  // addi r28,r28,views@l
    for (ctx.r29 = 0; Low32(ctx.r29) < count; ctx.r29 = Low32(ctx.r29) + 1) {  // addi r29,r29,1; cmplwi
        const uint32_t view = Low32(Low32(ctx.r31) + sc::record::kView);
        for (uint32_t row = 0; row < sd::view::kSize; row += 16)              // lwz/stw x16
            guest_frames::CopyWords(ctx, base, Low32(view + row), Low32(Low32(ctx.r28) + row));
        ctx.r28 = Low32(Low32(ctx.r28) + sd::view::kSize);                 // addi r28,r28,64
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sd::kViewPassWord);        // lwz r11,5072(r31)
        ctx.r11 = Low32(Low32(ctx.r11) * camera_pass::kRecordSize);        // mulli r11,r11,592
        ctx.r10 = Lis(camera_pass::kPasses);                               // lis r10,-32148
        ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));                // addi r10,r10,-21504
        ctx.r25 = Low32(Low32(ctx.r10) + Low32(ctx.r11));                  // add r25,r10,r11
        ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r25) + camera_pass::kEnabled));  // lwz r11,588(r25)
        if (Low32(ctx.r11) == 0) continue;                                      // cmpwi cr6,r11,0; beq cr6

        ctx.r10 = Lis(sd::global::kViewVector);  // lis r10,-32154
        guest_frames::CopyWords(ctx, base, Join(ctx.r10, Low(sd::global::kViewVector)),
                                Low32(Low32(ctx.r25) + camera_pass::kEye));  // lwz r11,400(r25) ... stw
        matrix_product_steps::CopyMatrix(ctx, base, sd::global::kViewMatrix,
                                         Low32(Low32(ctx.r25) + camera_pass::kView), sd::sites::kViewMatrix);
        if (race) Visibility(ctx, base);

        for (ctx.r24 = 0; static_cast<int32_t>(Low32(ctx.r24)) < static_cast<int32_t>(Low32(ctx.r27));
             ctx.r24 = Low32(ctx.r24) + 1)  // addi r24,r24,1; cmpw cr6,r24,r27; blt cr6
            DrawCar(ctx, base, race);
    }
}

}  // namespace scene_draw_views

static_assert(camera_pass::kView == 16 && camera_pass::kEye == 400 && camera_pass::kNumber == 584);
