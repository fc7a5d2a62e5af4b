// The UI movie library's overrides: one sub_<address> per row of
// UI_MOVIE_ROWS (override_table.h), and the table of the rows.
#include <type_traits>

#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "ui_movies/accessors.h"
#include "ui_movies/file_natives.h"
#include "ui_movies/flags.h"
#include "ui_movies/override_table.h"

namespace ui_movies {
namespace {

namespace once {
#define UM_LABEL(address, name, native) QEL_ONCE_LABEL(k##native, "sub_" #address " " name)
UI_MOVIE_ROWS(UM_LABEL)
#undef UM_LABEL
}  // namespace once

// The native's answer from the low words of r3 and r4, as many as it takes.
template <auto Native>
uint32_t Answer(uint8_t* base, const PPCContext& ctx) {
    using F = decltype(Native);
    if constexpr (std::is_invocable_v<F, uint8_t*, uint32_t, uint32_t>) {
        return Native(base, guest::Low(ctx.r3), guest::Low(ctx.r4));
    } else if constexpr (std::is_invocable_v<F, uint8_t*, uint32_t>) {
        return Native(base, guest::Low(ctx.r3));
    } else {
        return Native(guest::Low(ctx.r3), guest::Low(ctx.r4));
    }
}

// The native path of a row: the flush bits cleared (no native here computes
// in floating point, but a caller's vector mode must not reach the next
// scalar step), r3 the answer zero-extended, the label last.
template <auto Native, guest::OnceLabel& Label>
void RunNative(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = Answer<Native>(base, ctx);
    guest::LogRunning(Label);
}

}  // namespace
}  // namespace ui_movies

#define UM_DEFINE_OVERRIDE(address, name, native)                                                      \
    QEL_OVERRIDE(sub_##address, native_ui_movies,                                                      \
                 (&::ui_movies::RunNative<&::ui_movies::native, ::ui_movies::once::k##native>))
UI_MOVIE_ROWS(UM_DEFINE_OVERRIDE)
#undef UM_DEFINE_OVERRIDE

namespace ui_movies {
namespace {

#define UM_ROW(address, name, native)                                                                  \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address,                \
                       &RunNative<&native, once::k##native>, &FLAGS_native_ui_movies_storage_},
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{UI_MOVIE_ROWS(UM_ROW)}};
#undef UM_ROW
static_assert(guest::AddressesUnique(kRows));

}  // namespace

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

void ForgetFirstCallsForTesting() {
#define UM_FORGET(address, name, native) once::k##native.flag.store(0);
    UI_MOVIE_ROWS(UM_FORGET)
#undef UM_FORGET
}

}  // namespace ui_movies
