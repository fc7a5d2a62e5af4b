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

#include "base/log.h"
#include "base/report_limit.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_recorders.h"
#include "records/ui_movies.h"

namespace mv = ui_movies::movie;
namespace rr = ui_movies::recorders;

using namespace ppc_ops;

namespace {

// r31 the movie saved.
inline constexpr uint32_t kFrame = 96;
inline constexpr unsigned kSaved = 1;

inline constexpr uint32_t kDrawStill = 0x8211D280u;
inline constexpr uint32_t kPose = kDrawStill + 0x24;
inline constexpr uint32_t kDraw = kDrawStill + 0x44;
inline constexpr uint32_t kTexts = kDrawStill + 0x58;
inline constexpr uint32_t kResetFirst = kDrawStill + 0x64;
inline constexpr uint32_t kResetSecond = kDrawStill + 0x70;
static_assert(kResetSecond < 0x8211D2F8u, "inside the function, before UiMovie::UpdateAndDraw");

std::atomic<uint32_t> g_not_loaded{0};

}  // namespace

// sub_8211D280 UiMovie::DrawStill(r3 movie): RestorePose(movie, second
// scene, working scene, 0, 0); Draw(movie + 64, working scene, movie + 28,
// movie + 40, -1) through the draw wrapper; DrawTexts(movie, movie + 40, 0);
// ResetAfterMovie(movie + 64, 678), then 148.
PPC_FUNC_IMPL(__imp__sub_8211D280) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    // qel-fix: a movie that has not completed its load (a refused file stays
    // so) has no scenes; the title would restore, walk and draw them at guest
    // page 0. It draws nothing, with one rate-limited line, as the movie
    // update does.
    if (PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes) == 0) {
        if (base::AdmitReport(g_not_loaded, [] {
                base::Log(base::LogLevel::kWarning, "UiMovie::DrawStill: further unloaded movies are not logged");
            })) {
            base::Log(base::LogLevel::kWarning,
                      "UiMovie::DrawStill: movie 0x{:08X} has no working scene (not loaded); nothing is drawn",
                      U32(ctx.r31));
        }
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes);                        // lwz r5,16(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 4);                    // lwz r4,20(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82119B80, kPose);                                    // bl UiMovie::RestorePose

    ctx.r7 = 0xFFFFFFFFu;                                                     // li r7,-1
    ctx.r6 = U32(ctx.r31 + mv::kTextList);                                    // addi r6,r31,40
    ctx.r5 = U32(ctx.r31 + mv::kTextureSlots);                                // addi r5,r31,28
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes);                        // lwz r4,16(r31)
    ctx.r3 = U32(ctx.r31 + mv::kDrawContext);                                 // addi r3,r31,64
    Call(ctx, base, &sub_8259FA00, kDraw);                                    // bl UiMovie::Draw

    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = U32(ctx.r31 + mv::kTextList);                                    // addi r4,r31,40
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211CD90, kTexts);                                   // bl UiMovie::DrawTexts

    ctx.r4 = rr::kAfterMovieKeys[0];                                          // li r4,678
    ctx.r3 = U32(ctx.r31 + mv::kDrawContext);                                 // addi r3,r31,64
    Call(ctx, base, &sub_8259DAC0, kResetFirst);                              // bl UiMovie::ResetAfterMovie
    ctx.r4 = rr::kAfterMovieKeys[1];                                          // li r4,148
    ctx.r3 = U32(ctx.r31 + mv::kDrawContext);                                 // addi r3,r31,64
    Call(ctx, base, &sub_8259DAC0, kResetSecond);                             // bl UiMovie::ResetAfterMovie
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
