// The UI movie track keys' eased and cubic values, native, and their
// overrides (UI_MOVIE_KEY_CURVE_ROWS, override_table.h).
#include "ui_movies/key_curves.h"

#include <type_traits>

#include "c_runtime/trig_functions.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_key_steps.h"
#include "ui_movies/flags.h"
#include "ui_movies/override_table.h"

namespace ui_movies {
namespace {

namespace smp = sampling;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Frsp;
using ppc_ops::Fsubs;
using ppc_ops::Lfs;
using ui_movie_key_steps::FieldWord;
using ui_movie_key_steps::KeyValue;
using Kind = ui_movie_key_steps::Kind;

// The cubic value of the segment for a field of `kind`, or nothing when
// the runtime's tangent refuses either angle.
std::optional<double> Cubic(uint8_t* base, uint32_t start, uint32_t end, double t, Kind kind) {
    double u = 0.0, w = 0.0;
    if (!c_runtime::Tan(Lfs(base, end + smp::kShapeP), &u)) return std::nullopt;
    if (!c_runtime::Tan(Lfs(base, end + smp::kShapeQ), &w)) return std::nullopt;
    u = Frsp(u);
    w = Frsp(w);
    const double dt = Fsubs(Lfs(base, end + smp::kTime), Lfs(base, start + smp::kTime));
    const double a = KeyValue(base, start, kind), b = KeyValue(base, end, kind);
    const double kt = Lfs(base, smp::kKt);
    const double c1 = Fmadds(Fmuls(u, dt), kt, a);
    const double c2 = Fmadds(Fmuls(w, dt), kt, b);
    const double s = Fsubs(Lfs(base, smp::kOne), t);
    const double c3 = Lfs(base, smp::kC3);
    const double leaving = Fmuls(Fmuls(Fmuls(Fmuls(c1, s), s), t), c3);
    const double arriving = Fmuls(Fmuls(Fmuls(c2, s), t), t);
    const double inner = Fmadds(arriving, c3, leaving);
    const double ends = Fmadds(Fmuls(Fmuls(b, t), t), t, inner);
    return Fmadds(Fmuls(Fmuls(a, s), s), s, ends);
}

}  // namespace

uint32_t EaseInteger(uint8_t* base, uint32_t start, uint32_t end, double t) {
    const double one = Lfs(base, smp::kOne);
    const double s = Fsubs(one, t);
    const double q = Lfs(base, end + smp::kShapeQ), p = Lfs(base, end + smp::kShapeP);
    const double c3 = Lfs(base, smp::kC3);
    const double d = Fmadds(Fmuls(q, s), c3, t);
    const double shape = Fmuls(Fmuls(Fmuls(Fmuls(p, t), c3), s), s);
    const double e = Fmadds(Fmuls(d, t), t, shape);
    const double a = KeyValue(base, start, Kind::kI32), b = KeyValue(base, end, Kind::kI32);
    return FieldWord(Fmadds(a, Fsubs(one, e), Fmuls(b, e)), Kind::kI32);
}

std::optional<double> CubicFloat(uint8_t* base, uint32_t start, uint32_t end, double t) {
    return Cubic(base, start, end, t, Kind::kF32);
}

std::optional<uint32_t> CubicInteger(uint8_t* base, uint32_t start, uint32_t end, double t) {
    const std::optional<double> v = Cubic(base, start, end, t, Kind::kI32);
    if (!v) return std::nullopt;
    return FieldWord(*v, Kind::kI32);
}

namespace {

namespace once {
#define UM_KEY_LABEL(address, name, native) QEL_ONCE_LABEL(k##native, "sub_" #address " " name)
UI_MOVIE_KEY_CURVE_ROWS(UM_KEY_LABEL)
#undef UM_KEY_LABEL
}  // namespace once

// The native path: the flush bits cleared, the native on the low words of
// r3 and r4 and on f1, its answer in r3 (zero-extended) or f1, the label
// last. A cubic one that declines has written nothing and hands the call to
// the translation, which clears the flush bits first too.
template <auto Native, PPCFunc* Translated, guest::OnceLabel& Label>
void RunNative(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const auto answer = Native(base, guest::Low(ctx.r3), guest::Low(ctx.r4), ctx.f1);
    if constexpr (std::is_same_v<decltype(answer), const uint32_t>) {
        ctx.r3 = answer;
    } else {
        if (!answer) {
            guest::Unseen(Translated)(ctx, base);
            return;
        }
        if constexpr (std::is_same_v<decltype(answer), const std::optional<double>>) {
            ctx.f1 = *answer;
        } else {
            ctx.r3 = *answer;
        }
    }
    guest::LogRunning(Label);
}

}  // namespace
}  // namespace ui_movies

#define UM_DEFINE_KEY_OVERRIDE(address, name, native) \
    QEL_OVERRIDE(sub_##address, native_ui_movies,     \
                 (&::ui_movies::RunNative<&::ui_movies::native, &__imp__sub_##address, ::ui_movies::once::k##native>))
UI_MOVIE_KEY_CURVE_ROWS(UM_DEFINE_KEY_OVERRIDE)
#undef UM_DEFINE_KEY_OVERRIDE

namespace ui_movies {
namespace {

#define UM_KEY_ROW(address, name, native)                                               \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, \
                       &RunNative<&native, &__imp__sub_##address, once::k##native>, &FLAGS_native_ui_movies_storage_},
constexpr std::array<guest::OverrideRow, kKeyCurveOverrideCount> kRows = {{UI_MOVIE_KEY_CURVE_ROWS(UM_KEY_ROW)}};
#undef UM_KEY_ROW
static_assert(guest::AddressesUnique(kRows));

}  // namespace

const std::array<guest::OverrideRow, kKeyCurveOverrideCount> kKeyCurveOverrides = kRows;

void ForgetKeyCurveFirstCallsForTesting() {
#define UM_KEY_FORGET(address, name, native) once::k##native.flag.store(0);
    UI_MOVIE_KEY_CURVE_ROWS(UM_KEY_FORGET)
#undef UM_KEY_FORGET
}

}  // namespace ui_movies
