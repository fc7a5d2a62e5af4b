// Translated function: a movie drawn where its animations stand. The second
// scene takes the working scene's pose, the working scene is drawn with the
// movie's picture slots and texts, the texts are drawn with their scroll
// counters advancing, and the two reset chunks are recorded after it. No
// entry's time moves, no track is applied and the working scene is not
// restored afterwards.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (below).
#include <atomic>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_draw_steps.h"

namespace mv = ui_movies::movie;

using namespace ppc_ops;

namespace {

// r31 the movie saved.
inline constexpr uint32_t kFrame = 96;
inline constexpr unsigned kSaved = 1;

inline constexpr uint32_t kDrawStill = 0x8211D280u;
inline constexpr uint32_t kPose = kDrawStill + 0x24;
inline constexpr ui_movie_draw::DrawSites kSites = {kDrawStill + 0x44, kDrawStill + 0x58, kDrawStill + 0x64,
                                                    kDrawStill + 0x70};
static_assert(kSites.reset_second < 0x8211D2F8u, "inside the function, before UiMovie::UpdateAndDraw");

std::atomic<uint32_t> g_not_loaded{0};

}  // namespace

// sub_8211D280 UiMovie::DrawStill(r3 movie): RestorePose(movie, second
// scene, working scene, 0, 0); Draw(movie + 64, working scene, movie + 28,
// movie + 40, -1) through the draw wrapper; DrawTexts(movie, movie + 40, 0);
// ResetAfterMovie(movie + 64, 678), then 148.
PPC_FUNC_IMPL(__imp__sub_8211D280) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    // qel-fix: a movie not loaded draws nothing (the guard's one
    // rate-limited line), as the update does; the title would restore, walk
    // and draw it at guest page 0.
    if (!ui_movie_draw::NotLoaded(ctx, base, g_not_loaded, "UiMovie::DrawStill")) {
        ui_movie_draw::Restore(ctx, base, mv::kScenes + 4, mv::kScenes, kPose);  // second := working's pose
        ui_movie_draw::DrawWorking(ctx, base, 0, kSites);                     // li r5,0: texts not held
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
