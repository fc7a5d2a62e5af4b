// The movie class's slots behind play_movies_with_ffmpeg: each reads the
// switch on every call and runs the native slot (movies/slots.h) or the
// title's function. No slot writes a result register. RenderFrame tells the
// title-screen hooks that a movie picture went to the renderer after either
// form; GetState is always native.
#include "helpers/registers.h"
#include "hooks/boot_hooks.h"
#include "movies/flags.h"
#include "movies/slots.h"
#include "qel_pch.h"

namespace {

using helpers::Arg32;

bool Native() { return FLAGS_play_movies_with_ffmpeg_storage_().get(); }

}  // namespace

#define QEL_MOVIE_SLOT(name, native)                 \
    extern "C" void name(PPCContext& ctx, uint8_t* base) { \
        if (Native()) {                              \
            native;                                  \
            return;                                  \
        }                                            \
        __imp__##name(ctx, base);                    \
    }

QEL_MOVIE_SLOT(sub_820AEC10, movies::movie::Play(base, Arg32(ctx, 3), Arg32(ctx, 4)))
QEL_MOVIE_SLOT(sub_820AE4E0, movies::movie::Start(base, Arg32(ctx, 3)))
QEL_MOVIE_SLOT(sub_820AE828, movies::movie::Stop(base, Arg32(ctx, 3)))
QEL_MOVIE_SLOT(sub_820AE898, movies::movie::Pause(base, Arg32(ctx, 3)))
QEL_MOVIE_SLOT(sub_820AE8F8, movies::movie::Resume(base, Arg32(ctx, 3)))
QEL_MOVIE_SLOT(sub_820AE528, movies::movie::Release(base, Arg32(ctx, 3)))

#undef QEL_MOVIE_SLOT

// Movie::RenderFrame(r3 movie, r4 device).
extern "C" void sub_820AE958(PPCContext& ctx, uint8_t* base) {
    if (Native()) {
        movies::movie::RenderFrame(base, Arg32(ctx, 3));
    } else {
        __imp__sub_820AE958(ctx, base);
    }
    hooks::TitleScreen_MovieRendered();
}

// Movie::GetState(r3 movie) -> r3 the state word.
extern "C" void sub_820AEA80(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = movies::movie::GetState(base, Arg32(ctx, 3));
}
