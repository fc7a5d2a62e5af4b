// Translated functions: the start countdown and the panel's drawing. The
// panel plays the countdown in its movie 11, the two-player readouts in movie
// 16; each update keeps the movie's running result and sounds a beat when the
// animation's whole time is one (60, 120, 180: the beat; 240: the start).
// The panel draws its movies by its mode; its set-up finds its nine movies.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_8211E1B8);  // UiMovie::Update
PPC_FUNC(sub_8211D280);  // UiMovie::DrawStill
PPC_FUNC(sub_8211D978);  // UiMovie::Play
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed
PPC_FUNC(sub_8211BA00);  // UiMovie::AnimationTime
PPC_FUNC(sub_8211BB18);  // UiMovie::NamedAnimationTime
PPC_FUNC(sub_821103F0);  // Sounds::PlayUi
PPC_FUNC(sub_82212908);  // HudPanel::DrawMode1
PPC_FUNC(sub_82212958);  // HudPanel::DrawMode3

namespace hws = hud_widget_steps;
namespace p = race_hud::panel;
namespace h = race_hud::hud;
namespace nd = race_hud::node;
namespace cd = race_hud::countdown;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// r31 (the panel or the two-player readouts) saved.
constexpr uint32_t kFrame = 112, kSaved = 1;
// HudPanel::Init: r29 to r31 saved; the id word at 80(r1).
constexpr uint32_t kInitFrame = 128, kInitSaved = 3;

namespace sites {
inline constexpr uint32_t kPlay = 0x30, kUpdate = 0x20, kTime = 0x38, kBeat = 0x70;
inline constexpr uint32_t kFind = 0x24, kFindAgain = 0x3C, kNamedUpdate = 0x30, kNamedTime = 0x48;
inline constexpr uint32_t kNamedBeat = 0x80, kNamedPlay = 0x40, kNamedStop = 0x34;
inline constexpr uint32_t kDrawUpdate = 0x20, kDrawStill = 0x2C, kMode3Still = 0x40;
inline constexpr uint32_t kInitFind = 0x30;
}  // namespace sites

// The beat of a whole time in r3: li r3,8 for 60, 120 and 180, li r3,9 for
// 240; b Sounds::PlayUi. Any other time sounds nothing.
void Beat(PPCContext& ctx, uint8_t* base, uint32_t site) {
    const int32_t t = static_cast<int32_t>(ctx.r3);
    uint32_t sound = 0;
    for (int32_t beat : cd::kBeats)
        if (t == beat) sound = cd::kBeat;                                   // cmpwi r3,beat; beq
    if (t == cd::kGoTime) sound = cd::kGo;                                  // cmpwi r3,240; bne
    if (sound == 0) return;
    ctx.r3 = sound;                                                         // li r3,sound
    Call(ctx, base, &sub_821103F0, site);                                   // bl Sounds::PlayUi
}

// mr r3,movie; mr r4,hold; bl UiMovie::Update.
void Update(PPCContext& ctx, uint8_t* base, uint64_t movie, uint64_t hold, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = U32(hold);
    Call(ctx, base, &sub_8211E1B8, site);
}

// Movie 10 by the panel's draw flag: updated while it is set, drawn still
// otherwise (r31 the panel, r4 hold).
void DrawMovie10(PPCContext& ctx, uint8_t* base, uint32_t fn_at) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + p::kDrawMovie10);                 // lwz r11,456(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie10);                      // lwz r3,604(r31)
    if (U32(ctx.r11) != 0)                                                  // cmpwi r11,0; beq
        Call(ctx, base, &sub_8211E1B8, fn_at + sites::kDrawUpdate);         // bl UiMovie::Update
    else
        Call(ctx, base, &sub_8211D280, fn_at + sites::kDrawStill);          // bl UiMovie::DrawStill
}

}  // namespace

// sub_82212270 HudPanel::StartCountdown(r3 panel): +436 = 1; the item
// animation (-1, 0) of movie 11 started.
PPC_FUNC_IMPL(__imp__sub_82212270) {
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(U32(ctx.r3) + p::kCountdown, U32(ctx.r11));               // stw r11,436(r3)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + p::kMovie11);                       // lwz r3,612(r3)
    ctx.r4 = static_cast<uint64_t>(-1);                                     // li r4,-1
    ctx.r5 = 0;                                                             // li r5,0
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r8 = 0;                                                             // li r8,0
    ctx.r9 = 0;                                                             // li r9,0
    sub_8211D978(ctx, base);                                                // b UiMovie::Play
}

// sub_822129A8 HudPanel::UpdateCountdown(r3 panel): movie 11 advanced, its
// result kept at +436; the beat of the item animation's whole time.
PPC_FUNC_IMPL(__imp__sub_822129A8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Update(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + p::kMovie11), 0, fn::kUpdateCountdown + sites::kUpdate);
    PPC_STORE_U32(U32(ctx.r31) + p::kCountdown, U32(ctx.r3));               // stw r3,436(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie11);                      // lwz r3,612(r31)
    ctx.r4 = static_cast<uint64_t>(-1);                                     // li r4,-1
    ctx.r5 = 0;                                                             // li r5,0
    Call(ctx, base, &sub_8211BA00, fn::kUpdateCountdown + sites::kTime);    // bl UiMovie::AnimationTime
    ctx.r3 = hws::Truncate(ctx, base, ctx.f1);                              // fctiwz f0,f1; stfd; lwz r3
    Beat(ctx, base, fn::kUpdateCountdown + sites::kBeat);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82212A38 HudPanel::HoldCountdown(r3 panel): movie 11 drawn held.
PPC_FUNC_IMPL(__imp__sub_82212A38) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + p::kMovie11);                       // lwz r3,612(r3)
    ctx.r4 = 1;                                                             // li r4,1
    sub_8211E1B8(ctx, base);                                                // b UiMovie::Update
}

// sub_82212AC8 HudPanel::UpdateSecondMovie(r3 panel): movie 3 drawn held
// while +468 is set.
PPC_FUNC_IMPL(__imp__sub_82212AC8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + p::kSecondMovieActive);            // lwz r11,468(r3)
    if (U32(ctx.r11) == 0) return;                                          // cmpwi r11,0; beqlr
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + p::kMovie3);                        // lwz r3,616(r3)
    ctx.r4 = 1;                                                             // li r4,1
    sub_8211E1B8(ctx, base);                                                // b UiMovie::Update
}

// sub_822159F0 RaceHud::StartCountdown(r3 hud): +336 = 1; named animation 0
// of movie 16 started.
PPC_FUNC_IMPL(__imp__sub_822159F0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(U32(ctx.r3) + h::kCountdown, U32(ctx.r11));               // stw r11,336(r3)
    hws::FindMovie(ctx, base, h::kCountdownMovie, fn::kHudStartCountdown + sites::kFind);
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r5 = 0;                                                             // li r5,0
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r8 = 0;                                                             // li r8,0
    Call(ctx, base, &sub_8211DAC8, fn::kHudStartCountdown + sites::kNamedPlay);  // bl UiMovie::PlayNamed
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82215DA8 RaceHud::UpdateCountdown(r3 hud, r4 hold): movie 16 updated
// by hold, its result kept at +336; the beat of named animation 0's whole
// time, whatever hold is.
PPC_FUNC_IMPL(__imp__sub_82215DA8) {
    guest_frames::Open(ctx, base, kFrame, kSaved + 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    hws::FindMovie(ctx, base, h::kCountdownMovie, fn::kHudUpdateCountdown + sites::kFind);
    Update(ctx, base, ctx.r3, ctx.r30, fn::kHudUpdateCountdown + sites::kNamedUpdate);
    PPC_STORE_U32(U32(ctx.r31) + h::kCountdown, U32(ctx.r3));               // stw r3,336(r31)
    hws::FindMovie(ctx, base, h::kCountdownMovie, fn::kHudUpdateCountdown + sites::kFindAgain);
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_8211BB18, fn::kHudUpdateCountdown + sites::kNamedTime);  // bl UiMovie::NamedAnimationTime
    ctx.r3 = hws::Truncate(ctx, base, ctx.f1);                              // fctiwz f0,f1; stfd; lwz r3
    Beat(ctx, base, fn::kHudUpdateCountdown + sites::kNamedBeat);
    guest_frames::Close(ctx, base, kFrame, kSaved + 1);
}

// sub_82215D08 RaceHud::StopCountdown(r3 hud): +336 = 0; named animation 0
// of movie 16 stopped.
PPC_FUNC_IMPL(__imp__sub_82215D08) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + h::kCountdown, U32(ctx.r11));               // stw r11,336(r3)
    hws::FindMovie(ctx, base, h::kCountdownMovie, fn::kHudStopCountdown + sites::kFind);
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_8211DF20, fn::kHudStopCountdown + sites::kNamedStop);  // bl UiMovie::StopNamed
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82212908 HudPanel::DrawMode1(r3 panel, r4 hold): movie 13 updated.
PPC_FUNC_IMPL(__imp__sub_82212908) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + p::kMovie13);                       // lwz r3,624(r3)
    sub_8211E1B8(ctx, base);                                                // b UiMovie::Update
}

// sub_82212958 HudPanel::DrawMode3(r3 panel, r4 hold): movie 10 by its draw
// flag, then movie 19 drawn still.
PPC_FUNC_IMPL(__imp__sub_82212958) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    DrawMovie10(ctx, base, fn::kDrawMode3);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie19);                      // lwz r3,636(r31)
    Call(ctx, base, &sub_8211D280, fn::kDrawMode3 + sites::kMode3Still);    // bl UiMovie::DrawStill
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822141E8 HudPanel::Draw(r3 panel, r4 hold): by the mode at +448: 0
// movie 10 by its draw flag, 1 the mode-1 step, 2 and 4 movie 12 updated, 3
// the mode-3 step; 5 and above nothing.
PPC_FUNC_IMPL(__imp__sub_822141E8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + p::kMode);                         // lwz r11,448(r3)
    switch (U32(ctx.r11)) {                                                 // cmplwi r11,4; bgtlr; jump table
        case 0:
            guest_frames::Open(ctx, base, kFrame, kSaved);
            ctx.r31 = U32(ctx.r3);                                          // mr r31,r3
            DrawMovie10(ctx, base, fn::kDraw);
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        case 1:
            sub_82212908(ctx, base);                                        // b HudPanel::DrawMode1
            return;
        case 2:
        case 4:
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + p::kMovie12);               // lwz r3,632(r3)
            sub_8211E1B8(ctx, base);                                        // b UiMovie::Update
            return;
        case 3:
            sub_82212958(ctx, base);                                        // b HudPanel::DrawMode3
            return;
        default:
            return;                                                         // blr
    }
}

// sub_82215260 HudPanel::Init(r3 panel): the nine movies found by id into
// +604 to +636 (10, 0, 11, 3, 2, 13, 1, 12, 19); +588 cleared.
PPC_FUNC_IMPL(__imp__sub_82215260) {
    guest_frames::Open(ctx, base, kInitFrame, kInitSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = 0;                                                            // li r30,0
    for (uint32_t id : p::kMovieIds) {
        hws::FindMovie(ctx, base, id, race_hud::fn::kInit + sites::kInitFind + 0x14 * U32(ctx.r30));
        PPC_STORE_U32(U32(ctx.r31) + p::kMovie10 + 4 * U32(ctx.r30), U32(ctx.r3));  // stw r3,604+4k(r31)
        ctx.r30 = U32(ctx.r30 + 1);
    }
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + p::kSavedTexture, U32(ctx.r11));           // stw r11,588(r31)
    guest_frames::Close(ctx, base, kInitFrame, kInitSaved);
}
