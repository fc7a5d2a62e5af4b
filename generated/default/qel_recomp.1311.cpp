// Translated functions: the per-frame movie update every screen calls. The
// backup scene takes the working scene's pose, the playback step advances
// the animations (or, held, applies them where they stand), the movie is
// drawn with its texts and the reset chunks after it, the working scene
// loses the frame's animation effects, and the end states of the animations
// that left the play list are kept in both scenes.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (ui_movie_playback_steps.h and below).
#include <atomic>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_draw_steps.h"
#include "ui_movie_playback_steps.h"

namespace mv = ui_movies::movie;
namespace al = ui_movies::animation_list;
namespace ae = ui_movies::animation_entry;
namespace steps = ui_movie_playback::steps_detail;

using namespace ppc_ops;
using ui_movie_draw::Restore;

namespace {

// r31 the movie, r30 the finished list (the frame's, at +80), r22 hold; the
// playback step's r23 to r29.
inline constexpr uint32_t kFrame = 1600;
inline constexpr unsigned kSaved = 10;
inline constexpr uint32_t kFinished = 80;
static_assert(kFinished + al::kBytes + 8 + 8 * kSaved <= kFrame);

inline constexpr uint32_t kUpdate = steps::kUpdate;
inline constexpr uint32_t kBackupFromWorking = kUpdate + 0x40;
inline constexpr uint32_t kHeldPlayApply = kUpdate + 0x360;
inline constexpr uint32_t kHeldLoopApply = kUpdate + 0x3B4;
inline constexpr uint32_t kDraw = kUpdate + 0x400;
inline constexpr uint32_t kDrawTexts = kUpdate + 0x420;
inline constexpr uint32_t kResetFirst = kUpdate + 0x43C;
inline constexpr uint32_t kResetSecond = kUpdate + 0x450;
inline constexpr uint32_t kWorkingFromBackup = kUpdate + 0x470;
inline constexpr uint32_t kKeepEndStates = kUpdate + 0x5E4;
static_assert(steps::kLoopApply < kHeldPlayApply && kWorkingFromBackup < steps::kFinishedApply &&
              kKeepEndStates < 0x8211D978u);

std::atomic<uint32_t> g_not_loaded{0};

// Held: the play list's entries at their times up to and including the
// first whose with-next word is 0, then every loop-list entry; no time
// changes and nothing leaves.
void HeldStep(PPCContext& ctx, uint8_t* base) {
    ctx.r28 = SignHalf(PPC_LOAD_U16(U32(ctx.r31) + mv::kPlayList + al::kCount));  // lha r28,count(r31)
    ctx.r29 = 0;                                                              // li r29,0
    while (S32(ctx.r29) < S32(ctx.r28)) {                                     // cmpw cr6,r29,r28; bge cr6
        ctx.r3 = U32(ctx.r31 + mv::kPlayList);
        ctx.r4 = U32(ctx.r29);
        steps::EntryAt(ctx, base);
        ctx.r24 = U32(ctx.r10);                                               // mr r24,r10
        steps::Apply(ctx, base, 1, kHeldPlayApply);
        ctx.r10 = U32(ctx.r24);
        if (PPC_LOAD_U32(U32(ctx.r10) + ae::kWithNext) == 0) break;           // lwz r11,24(r10); cmplwi; beq
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    }
    ctx.r29 = 0;                                                              // li r29,0
    while (S32(ctx.r29) < S32(SignHalf(PPC_LOAD_U16(U32(ctx.r31) + mv::kLoopList + al::kCount)))) {
        ctx.r3 = U32(ctx.r31 + mv::kLoopList);
        ctx.r4 = U32(ctx.r29);
        steps::EntryAt(ctx, base);
        steps::Apply(ctx, base, 0, kHeldLoopApply);
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    }
}

}  // namespace

// sub_8211D2F8 UiMovie::UpdateAndDraw(r3 movie, r4 hold): the update's
// result in r3, 0 when this update emptied the play list, else 1.
PPC_FUNC_IMPL(__imp__sub_8211D2F8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r22 = U32(ctx.r4);                                                    // mr r22,r4
    // qel-fix: a movie not loaded answers 1 and draws nothing (the guard's
    // one rate-limited line); the title would update it at guest page 0.
    if (ui_movie_draw::NotLoaded(ctx, base, g_not_loaded, "UiMovie::UpdateAndDraw")) {
        ctx.r3 = 1;                                                           // li r3,1
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    Restore(ctx, base, mv::kScenes + 4, mv::kScenes, kBackupFromWorking);     // backup := working's pose
    ctx.r30 = U32(ctx.r1 + kFinished);                                        // addi r30,r1,80
    ctx.r10 = U32(ctx.r30);                                                   // mr r10,r30
    ui_movie_playback::InitList(ctx, base);
    if (U32(ctx.r22) == 0) {                                                  // cmpwi cr6,r22,0; bne cr6
        ui_movie_playback::PlayListStep(ctx, base);
        ui_movie_playback::LoopListStep(ctx, base);
    } else {
        HeldStep(ctx, base);
        ctx.r27 = 1;                                                          // li r27,1
    }

    // Draw(context, working scene, slots, texts, -1), the texts, the resets.
    ui_movie_draw::DrawWorking(ctx, base, U32(ctx.r22) != 0 ? 1 : 0,           // cntlzw; rlwinm; xori
                               {kDraw, kDrawTexts, kResetFirst, kResetSecond});
    Restore(ctx, base, mv::kScenes, mv::kScenes + 4, kWorkingFromBackup);     // working := backup's pose

    if (U32(ctx.r22) == 0) {
        // The finished entries' end states, kept in both scenes.
        ui_movie_playback::FinishedStep(ctx, base);
        if (S32(ctx.r29) > 0) {                                               // cmpwi cr6,r29,0; ble cr6
            Restore(ctx, base, mv::kScenes + 4, mv::kScenes, kKeepEndStates);
            if (SignHalf(PPC_LOAD_U16(U32(ctx.r31) + mv::kPlayList + al::kCount)) != 0) ctx.r27 = 1;
        }
    }
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8211E1B8 UiMovie::Update(r3 movie, r4 hold): UpdateAndDraw, as a tail
// branch (frame pacing's override in front).
PPC_FUNC_IMPL(__imp__sub_8211E1B8) {
    sub_8211D2F8(ctx, base);                                                  // b sub_8211D2F8
}
