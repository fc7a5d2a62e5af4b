// The car overlays' smoke step, natively (smoke_step.h), operation by
// operation as the translation runs it.
#include "race_overlays/smoke_step.h"

#include <cmath>

#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "race_overlays/accessors.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/random_range.h"
#include "race_overlays/smoke.h"
#include "race_overlays/views.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/smoke.h"
#include "vector_library/float_rules.h"

namespace race_overlays {
namespace {

namespace co = car_overlays;
namespace es = car_overlays::effect_steps;
namespace fr = car_overlays::effect_steps::frames;
namespace sm = smoke;

// Guest floats are big-endian singles: K widens one to double, which is exact, and Sf rounds back
// to single on the store.
double K(const uint8_t* base, uint32_t address) { return static_cast<double>(guest::load_be<float>(base, address)); }
void Sf(uint8_t* base, uint32_t address, double value) { guest::store_be<float>(base, address, static_cast<float>(value)); }

// Checks all four smokes before the step writes anything, so that UpdateSmoke can answer false and
// the adapter can still run the translated function on unchanged guest memory.
bool Fits(const uint8_t* base, uint32_t object, uint32_t frame) {
    for (uint32_t i = 0; i < es::kWheels; ++i) {
        const uint32_t smoke = Word(base, object + es::Smoke(i));
        if (smoke == 0) return false;
        const uint32_t n = Word(base, smoke + sm::kCount);
        if (n == 0 || n == 0xFFFFFFFFu || n > sm::kMostPuffsNative) return false;
        // A store to the accumulator must not be able to change the puff count that was just
        // checked.
        if (c_runtime::MayShare(object + es::Accumulator(i), 4, smoke + sm::kCount, 4)) return false;
        for (uint32_t k = 0; k < n; ++k) {
            // A matrix is four rows of 16 bytes. One that shared memory with the frame's matrix
            // could change it while later wheels still use it, so that layout is turned down.
            const uint32_t rows = smoke + sm::Puff(k) + sm::emitter::kMatrix;
            if (rows > sm::kHighestFrameRow || c_runtime::MayShare(rows, 64, frame + fr::kFrame, 64)) return false;
        }
    }
    return true;
}

// Holds the addresses one step works on and its two register results. The methods set r3 and f1 in
// the order of their calls, because the adapter hands the final values back to the guest.
struct Step {
    uint8_t* base;
    uint32_t object, frame, view, params, shown;
    double f1 = 0.0;
    uint32_t r3 = 0;

    uint32_t F(uint32_t offset) const { return frame + offset; }
    // min(|x|, cap) x scale, ZERO when below ZERO (a NaN stays).
    double Intensity(double x, uint32_t cap, uint32_t scale) const {
        double v = ppc_ops::Fabs(x);
        const double c = K(base, cap);
        // Both comparisons are false for a NaN, which is how it passes through. With a cap of 10
        // and a scale of 0.1, x = -25 becomes 25, then 10, then 1.
        if (c < v) v = c;
        v = ppc_ops::Fmuls(v, K(base, scale));
        const double zero = K(base, es::words::kZero);
        if (v < zero) v = zero;
        return v;
    }
    // The frame-word draw for the bound at `bound` and amount a.
    double Spread(uint32_t bound, double a) {
        // Draws once between k x a and a. A draw not above k yields k, while f1 keeps the draw; a
        // larger one is replaced by a second draw, which is not compared again. With k = 0.5 and a
        // = 0.8 the range is 0.4 to 0.8: a draw of 0.45 returns 0.5, a draw of 0.7 draws anew and
        // may return 0.42.
        const double k = K(base, params + bound);
        f1 = RandomRange(base, ppc_ops::Fmuls(k, a), a, 0);
        if (!(f1 > k)) return k;
        f1 = RandomRange(base, ppc_ops::Fmuls(k, a), a, 0);
        return f1;
    }
    double WheelAmount(uint32_t factor, double amt) const {
        return ppc_ops::Fmuls(ppc_ops::Fmuls(K(base, params + factor), amt), K(base, es::words::kOne));
    }
    // Needs the frame filled in for this wheel first, since EmitSmoke is given its address. f1
    // comes back through the pointer.
    void Emit(uint32_t i, double amount) {
        uint32_t vehicle = 0;
        const double speed = SpeedKmh(base, view, &vehicle);
        EmitSmoke(base, object, amount, speed, F(fr::kFrame), i, shown, &f1);
        r3 = 0;
    }
    void StoreSpread(double val) const { Sf(base, F(fr::kFrameSpread), ppc_ops::Frsp(val)); }

    // Takes the first surface test that answers yes. Each answer goes to r3, so the last test's 0
    // remains when none matches. The new spread is stored after Emit, so during the emission the
    // frame still holds the word stored before it.
    void Ground(uint32_t i, double a0, double amt) {
        r3 = WheelSurfaceMarks(base, view, i) ? 1u : 0u;
        if (r3 != 0) {
            // The draw is made even when a0 is ZERO and no puff follows, which keeps the random
            // sequence in step.
            const double val = Spread(es::params::kMarkSpread, a0);
            if (!(a0 == K(base, es::words::kZero))) {
                const double amount = ppc_ops::Fadds(K(base, params + es::params::kMarkBase),
                                                     ppc_ops::Fmuls(a0, K(base, params + es::params::kMarkFactor)));
                Emit(i, amount);
            }
            StoreSpread(val);
            return;
        }
        r3 = WheelOnSurface8(base, view, i) ? 1u : 0u;
        if (r3 != 0) {
            const double val = WheelEmission(i, es::params::kKind8Factor, es::params::kKind8Spread, amt);
            // Each tick on this surface adds one to the wheel's dust count, up to kMostDust. Dust
            // spends the count later.
            const uint32_t dust = object + es::WheelWord(i, es::kDustCount);
            const auto count = static_cast<int32_t>(Word(base, dust));
            if (count < es::kMostDust) SetWord(base, dust, static_cast<uint32_t>(count + 1));
            StoreSpread(val);
            return;
        }
        r3 = WheelOnSurface1Or2(base, view, i) ? 1u : 0u;
        if (r3 != 0) {
            StoreSpread(WheelEmission(i, es::params::kKind12Factor, es::params::kKind12Spread, amt));
            return;
        }
        StoreSpread(K(base, es::words::kZero));
    }
    // A surface's emission from the wheel amount: the amount, then the
    // frame-word draw, then the puff; returns the draw.
    double WheelEmission(uint32_t i, uint32_t factor, uint32_t spread, double amt) {
        const double amount = WheelAmount(factor, amt);
        const double val = Spread(spread, amt);
        Emit(i, amount);
        return val;
    }

    // Uses up the count Ground built: one puff and one count per call, while the wheel is on a
    // marking surface or off the ground. On any other ground the count is kept for later.
    void Dust(uint32_t i, double amt) {
        const uint32_t dust = object + es::WheelWord(i, es::kDustCount);
        if (static_cast<int32_t>(Word(base, dust)) <= 0) return;
        r3 = WheelSurfaceMarks(base, view, i) ? 1u : 0u;
        if (r3 == 0) {
            r3 = WheelOnGround(base, view, i);
            if (r3 != 0) return;
        }
        const double val = Spread(es::params::kKind8Spread, amt);
        Emit(i, WheelAmount(es::params::kDustFactor, amt));
        StoreSpread(val);
        // The count is read again after Emit and held at 0 from below, so 3 becomes 2 and 1
        // becomes 0.
        const auto count = static_cast<int32_t>(Word(base, dust)) - 1;
        SetWord(base, dust, static_cast<uint32_t>(count < 0 ? 0 : count));
    }
};

// (c(a) - c(b)) x K per component, w ONE, at `end`; returns c(b).
uint32_t RegionEnd(Step& s, uint32_t end, uint32_t a, uint32_t b) {
    // Leaves only the scaled difference at `end`. The caller must add the returned c(b) to get the
    // point between the contacts: with c(a) = 5, c(b) = 1 and K = 0.5 this stores 2, and the sum
    // is 3.
    const uint32_t cb = WheelContact(s.base, s.view, b);
    const uint32_t ca = WheelContact(s.base, s.view, a);
    const double k = K(s.base, es::words::kRegionFactor);
    for (uint32_t c = 0; c < 3; ++c)
        Sf(s.base, s.F(end) + 4 * c, ppc_ops::Fmuls(ppc_ops::Fsubs(K(s.base, ca + 4 * c), K(s.base, cb + 4 * c)), k));
    SetWord(s.base, s.F(end) + 12, Word(s.base, es::words::kOne));
    return cb;
}

// to := to + c, four lanes, both read with their low four bits cleared.
void AddLanes(uint8_t* base, uint32_t to, uint32_t c) {
    // All lanes are loaded before any is stored, so overlapping operands do not affect the sum.
    // Only the additions run inside the flush zone.
    float a[4], b[4], r[4];
    for (uint32_t k = 0; k < 4; ++k) {
        a[k] = guest::load_be<float>(base, (to & ~15u) + 4 * k);
        b[k] = guest::load_be<float>(base, (c & ~15u) + 4 * k);
    }
    {
        vector_library::FlushZone zone;
        for (uint32_t k = 0; k < 4; ++k) {
            vector_library::Pin(a[k]), vector_library::Pin(b[k]);
            r[k] = vector_library::AddF(a[k], b[k]);
            vector_library::Pin(r[k]);
        }
    }
    for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(base, (to & ~15u) + 4 * k, r[k]);
}

}  // namespace

// Runs in three parts: the check, the frame words shared by all wheels, then the wheels in order.
// Nothing may be written ahead of Fits.
bool UpdateSmoke(uint8_t* base, uint32_t object, uint32_t frame, SmokeStepEnd* end) {
    if (!Fits(base, object, frame)) return false;
    guest::LogRunning(once::kUpdateSmoke);
    Step s{base, object, frame, 0, 0, 0};
    s.view = View(base, object, Word(base, object + co::kOwnView));
    s.params = Word(base, object + co::kParameters);
    const uint32_t one = Word(base, es::words::kOne), zero = Word(base, es::words::kZero);
    // Covers the w words of the four matrix rows and of the 16 bytes after them. The identity fill
    // below writes the matrix rows again.
    for (uint32_t row = 0; row < 5; ++row) SetWord(base, s.F(fr::kFrameMatrix + 16 * row + 12), one);
    const uint32_t c3 = RegionEnd(s, fr::kRegionA, 2, 3);
    const uint32_t c1 = RegionEnd(s, fr::kRegionB, 0, 1);
    AddLanes(base, s.F(fr::kRegionA), c3);
    AddLanes(base, s.F(fr::kRegionB), c1);
    s.shown = es::ShownAtOnce(Word(base, object + co::kCameraMode)) ? 1u : 0u;
    for (uint32_t k = 0; k < 3; ++k) SetWord(base, s.F(fr::kFramePosition + 4 * k), zero);
    SetWord(base, s.F(fr::kFramePosition + 12), one);
    // Set once, not per wheel: a wheel that emits nothing in the air passes on the spread word of
    // the wheel before it.
    SetWord(base, s.F(fr::kFrameSpread), one);
    SetWord(base, s.F(fr::kWheelPosition + 12), one);
    for (uint32_t row = 0; row < 4; ++row) {
        // The address is rounded down to 16 bytes, as a vector store does.
        const uint32_t at = s.F(fr::kFrameMatrix + 16 * row) & ~15u;
        for (uint32_t k = 0; k < 4; ++k) SetWord(base, at + 4 * k, k == row ? es::kLiteralOne : es::kLiteralZero);
    }
    for (uint32_t i = 0; i < es::kWheels; ++i) {
        const uint32_t smoke = Word(base, object + es::Smoke(i));
        s.f1 = WheelSlip(base, s.view, i, K(base, s.params + es::params::kSmokeSlip));
        const double a0 = s.Intensity(s.f1, es::words::kSlipCap, es::words::kSlipScale);
        s.f1 = WheelSpin(base, s.view, i);
        const double a1 = s.Intensity(s.f1, es::words::kSpinCap, es::words::kSpinScale);
        // A NaN in a1 fails the comparison and leaves a0. Slip 0.3 and spin 0.7 give 0.7; the
        // marking surface uses a0 alone.
        const double amt = a1 > a0 ? a1 : a0;
        const double axle = AxleValue3764(base, s.view, i);
        const uint32_t contact = WheelContact(base, s.view, i);
        for (uint32_t k = 0; k < 3; ++k)
            Sf(base, s.F(fr::kWheelPosition) + 4 * k,
               ppc_ops::Fadds(K(base, contact + 4 * k), K(base, es::words::kWorldOffset + 4 * k)));
        // The whole vector is copied before y is raised below, so the lift reaches the frame's
        // position and not the wheel position. Its w is the ONE stored before the loop.
        for (uint32_t k = 0; k < 16; k += 4)
            SetWord(base, s.F(fr::kFramePosition) + k, Word(base, s.F(fr::kWheelPosition) + k));
        s.f1 = WheelValue512(base, s.view, i);
        Sf(base, s.F(fr::kFrameAxle), axle);
        Sf(base, s.F(fr::kFramePosition + 4), ppc_ops::Fadds(K(base, s.F(fr::kFramePosition + 4)), s.f1));
        // The frame goes to the smoke before Ground and Dust run, so it still carries the earlier
        // spread word here.
        SmokeSetFrame(base, smoke, s.F(fr::kFrame));
        SmokeSetRegion(base, smoke, s.F(fr::kRegionA), s.F(fr::kRegionB), Word(base, object + co::kCameraMode));
        s.r3 = WheelOnGround(base, s.view, i);
        if (s.r3 != 0) s.Ground(i, a0, amt);
        // Runs for wheels off the ground too, and after Ground, so a count added this tick is
        // already visible.
        s.Dust(i, amt);
        SmokeSetVelocity(base, smoke, s.F(fr::kFramePosition));
        s.r3 = smoke;
    }
    end->r3 = s.r3;
    end->f1 = s.f1;
    return true;
}

}  // namespace race_overlays
