// The steps the movie update and the still draw share (r31 the movie): the
// guard for a movie whose load has not completed, the pose restore between
// two of its scenes, and the draw of the working scene with its texts and
// the two reset chunks after it.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_recorders.h"
#include "records/ui_movies.h"

namespace ui_movie_draw {

using ppc_ops::U32;

// qel-fix: a movie that has not completed its load (a refused file stays
// so) has no scenes, and the title would restore, walk and draw them at
// guest page 0. True, with one rate-limited line naming the caller, when
// the working scene is 0: the caller draws nothing.
inline bool NotLoaded(PPCContext& ctx, uint8_t* base, std::atomic<uint32_t>& reported, const char* who) {
    if (PPC_LOAD_U32(U32(ctx.r31) + ui_movies::movie::kScenes) != 0) return false;
    if (base::AdmitReport(reported, [who] {
            base::Log(base::LogLevel::kWarning, "{}: further unloaded movies are not logged", who);
        })) {
        base::Log(base::LogLevel::kWarning, "{}: movie 0x{:08X} has no working scene (not loaded); nothing is drawn",
                  who, U32(ctx.r31));
    }
    return true;
}

// RestorePose(movie, the scene at +to, the scene at +from, 0, 0).
inline void Restore(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t site) {
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + from);                               // lwz r5,from(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + to);                                 // lwz r4,to(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ppc_ops::Call(ctx, base, &sub_82119B80, site);                            // bl UiMovie::RestorePose
}

// The return addresses of the draw's four calls.
struct DrawSites {
    uint32_t draw, texts, reset_first, reset_second;
};

// Draw(movie + 64, working scene, movie + 28, movie + 40, -1) through the
// draw wrapper; DrawTexts(movie, movie + 40, held); ResetAfterMovie(movie +
// 64, 678), then 148.
inline void DrawWorking(PPCContext& ctx, uint8_t* base, uint32_t held, const DrawSites& sites) {
    namespace mv = ui_movies::movie;
    namespace rr = ui_movies::recorders;
    ctx.r7 = 0xFFFFFFFFu;                                                     // li r7,-1
    ctx.r6 = U32(ctx.r31 + mv::kTextList);                                    // addi r6,r31,40
    ctx.r5 = U32(ctx.r31 + mv::kTextureSlots);                                // addi r5,r31,28
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes);                        // lwz r4,16(r31)
    ctx.r3 = U32(ctx.r31 + mv::kDrawContext);                                 // addi r3,r31,64
    ppc_ops::Call(ctx, base, &sub_8259FA00, sites.draw);                      // bl UiMovie::Draw
    ctx.r5 = held;                                                            // li r5 (the hold's flag)
    ctx.r4 = U32(ctx.r31 + mv::kTextList);                                    // addi r4,r31,40
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ppc_ops::Call(ctx, base, &sub_8211CD90, sites.texts);                     // bl UiMovie::DrawTexts
    const uint32_t reset_sites[2] = {sites.reset_first, sites.reset_second};
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r4 = rr::kAfterMovieKeys[k];                                      // li r4,678 / 148
        ctx.r3 = U32(ctx.r31 + mv::kDrawContext);                             // addi r3,r31,64
        ppc_ops::Call(ctx, base, &sub_8259DAC0, reset_sites[k]);              // bl UiMovie::ResetAfterMovie
    }
}

}  // namespace ui_movie_draw
