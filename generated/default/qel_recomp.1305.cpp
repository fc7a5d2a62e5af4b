// Translated functions: the UI movie track keys' eased and cubic values for
// integer and float fields (the eased float value ApplyTrack computes
// itself). r3 the segment's start key, r4 its end key, f1 the factor t; the
// shape words are the end key's.
//
// Return addresses the title's layout does not fix are chosen inside the
// functions (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_key_steps.h"

namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;
namespace steps = ui_movie_key_steps;

using namespace ppc_ops;

namespace {

void Ease(PPCContext& ctx, uint8_t* base, steps::Kind kind) {
    EnterScalar(ctx);
    steps::Eased(ctx, base, kind);
    ctx.r3 = steps::FieldWord(ctx.f1, kind);                                // fctiwz|fctidz f0,f1; stfd; lwz r3
}

void CubicWord(PPCContext& ctx, uint8_t* base, steps::Kind kind, uint32_t tan_p, uint32_t tan_q) {
    guest_frames::Open(ctx, base, frames::kCubic, frames::kCubicSaved, frames::kCubicSavedFloats);
    EnterScalar(ctx);
    steps::Cubic(ctx, base, kind, tan_p, tan_q);
    if (kind != steps::Kind::kF32) ctx.r3 = steps::FieldWord(ctx.f1, kind); // fctiwz|fctidz; stfd; lwz r3
    guest_frames::Close(ctx, base, frames::kCubic, frames::kCubicSaved, frames::kCubicSavedFloats);
}

}  // namespace

// sub_8259FA20 EaseInteger(r3 start key, r4 end key, f1 t): the eased i32.
PPC_FUNC_IMPL(__imp__sub_8259FA20) {
    Ease(ctx, base, steps::Kind::kI32);
}

// sub_8259FAA8 EaseUnsigned(r3 start key, r4 end key, f1 t): the eased u32.
PPC_FUNC_IMPL(__imp__sub_8259FAA8) {
    Ease(ctx, base, steps::Kind::kU32);
}

// sub_8259FB30 CubicFloat(r3 start key, r4 end key, f1 t): the cubic f32 in f1.
PPC_FUNC_IMPL(__imp__sub_8259FB30) {
    CubicWord(ctx, base, steps::Kind::kF32, sites::kCubicTanP, sites::kCubicTanQ);
}

// sub_8259FC18 CubicInteger(r3 start key, r4 end key, f1 t): the cubic i32.
PPC_FUNC_IMPL(__imp__sub_8259FC18) {
    CubicWord(ctx, base, steps::Kind::kI32, sites::kCubicIntegerTanP, sites::kCubicIntegerTanQ);
}

// sub_8259FD40 CubicUnsigned(r3 start key, r4 end key, f1 t): the cubic u32.
PPC_FUNC_IMPL(__imp__sub_8259FD40) {
    CubicWord(ctx, base, steps::Kind::kU32, sites::kCubicUnsignedTanP, sites::kCubicUnsignedTanQ);
}
