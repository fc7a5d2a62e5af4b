// The tire inch-up, natively. Every value is held as the guest's
// floating-point registers hold it (a double carrying a single), and every
// step is one guest instruction's rounding through the shared instruction
// helpers: single products, quotients and roots rounded at once, the fused
// steps rounded once, the size step's sum in double precision, the
// conversions to integers truncating and saturating as fctiwz does, the
// divisions truncating as divw does. Each constant is read from the guest
// image where the step that uses it runs.
#include "car_specs/inch_up.h"

#include <bit>
#include <cstdint>

#include "guest/byte_order.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

namespace car_specs {
namespace {

namespace k = inch_up_words;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadd;
using ppc_ops::Fmadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Frsp;
using ppc_ops::Fsqrts;
using ppc_ops::Fsub;

// A single as lfs loads it, and stored back as stfs stores it.
double Single(const unsigned char* base, uint32_t address) {
    return ppc_ops::SingleBitsToDouble(guest::load_be<uint32_t>(base, address));
}
void PutSingle(unsigned char* base, uint32_t address, double value) {
    guest::store_be<uint32_t>(base, address, ppc_ops::DoubleToSingleBits(value));
}
// A double as lfd loads it.
double Double(const unsigned char* base, uint32_t address) {
    return std::bit_cast<double>(guest::load_be<uint64_t>(base, address));
}

// fctiwz's word: toward zero, a NaN and -2^31 or less the most negative
// word, 2^31 - 1 or more the largest.
int32_t TruncatedWord(double x) {
    return static_cast<int32_t>(static_cast<uint32_t>(std::bit_cast<uint64_t>(ppc_ops::Fctiwz(x))));
}
// A signed word as a single, as the title converts it (fcfid, frsp).
double WordAsSingle(int32_t n) { return ppc_ops::WordToSingle(static_cast<uint32_t>(n)); }
// divw, and the low word of a product (mulli).
int32_t Quotient(int32_t a, int32_t b) {
    return static_cast<int32_t>(ppc_ops::Divw(static_cast<uint32_t>(a), static_cast<uint32_t>(b)));
}
int32_t WrappedProduct(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

// void Tire::InchUp(Tire* tire /* r3 */, int n /* r4 */) (0x820C46B8)
void InchUp(unsigned char* base, unsigned int tire, int n) {
    guest::LogRunning(kInchUpLabel);
    if (n == 0) return;
    const uint32_t t = tire;

    // The old root term's argument: (profile x width) x K + rim x K, by the circle factor.
    const double width = Single(base, t + tire::kWidth);
    const double profile = Single(base, t + tire::kProfile);
    const double rim = Single(base, t + tire::kRimInches);
    const double weighed = Fmadds(Fmuls(profile, width), Single(base, k::kProfileFactor),
                                  Fmuls(rim, Single(base, k::kRimScale)));
    const double circled = Fmuls(weighed, Single(base, k::kCircleScale));

    // The rim moved by n inches.
    const double inches = WordAsSingle(n);
    const double new_rim = Fadds(rim, inches);
    PutSingle(base, t + tire::kRimInches, new_rim);

    // The grown width, in whole steps toward zero; the old root term.
    const double growth = Fmadds(inches, Single(base, k::kRimStepGain), Single(base, k::kOne));
    const double root_argument = Fmuls(circled, width);
    const double grown_width = Fmuls(growth, width);
    const double old_root_term = Fmadds(Fsqrts(root_argument), Single(base, k::kRootScale), Single(base, k::kOne));
    const int32_t width_steps = TruncatedWord(Fmuls(grown_width, Single(base, k::kWidthScale)));

    // The new sidewall: (radius x K - new rim x K) x 1/2.
    const double new_rim_size = Fmuls(Single(base, k::kDiameterScale), new_rim);
    const double outer = Fmsubs(Single(base, t + tire::kRadius), Single(base, k::kRadiusScale), new_rim_size);
    const double sidewall = Fmuls(outer, Single(base, k::kHalf));

    // The pair's old value over the old root term.
    const double old_term = Fmuls(Fmuls(old_root_term, Single(base, k::kHalf)), Single(base, k::kRootFactor));
    const double pair_per_term = Fdivs(Single(base, t + tire::kRootScaled), old_term);

    // Five steps at a time, toward zero; the new width and profile.
    const int32_t whole_steps = WrappedProduct(Quotient(width_steps, 5), 5);
    const double new_width = Fmuls(Single(base, k::kWidthUnit), WordAsSingle(whole_steps));
    PutSingle(base, t + tire::kWidth, new_width);
    PutSingle(base, t + tire::kProfile, Fdivs(sidewall, new_width));

    // The size step in double precision, less the step factor unless the
    // new width lies below its limit (a NaN on either side takes it off).
    const double scaled_width = Fmuls(Single(base, k::kStepScale),
                                      Fmsubs(new_width, Single(base, k::kWidthScale), Single(base, k::kWidthBase)));
    const double step_factor = Double(base, k::kStepDouble);
    double size_step = Fmadd(scaled_width, step_factor, Double(base, k::kBaseDouble));
    if (!(Single(base, k::kWidthLimit) > new_width)) size_step = Fsub(size_step, step_factor);
    const double size_step_single = Frsp(size_step);
    PutSingle(base, t + tire::kSizeStep, size_step_single);

    // The size step's code: (trunc(step x K) x 5, wrapping) / 10.
    const int32_t size_code =
        Quotient(WrappedProduct(TruncatedWord(Fmuls(Single(base, k::kRadiusScale), size_step_single)), 5), 10);

    // The new root term, the new profile as the record now holds it.
    const double new_weighed = Fmadds(Fmuls(Single(base, t + tire::kProfile), new_width),
                                      Single(base, k::kProfileFactor), Fmuls(new_rim, Single(base, k::kRimScale)));
    const double new_argument = Fmuls(Fmuls(new_weighed, Single(base, k::kCircleScale)), new_width);
    const double new_root_term = Fmuls(
        Fmadds(Fsqrts(new_argument), Single(base, k::kRootScale), Single(base, k::kOne)), Single(base, k::kHalf));

    PutSingle(base, t + tire::kSizeStep, WordAsSingle(size_code));

    // The pair scaled by the ratio of the new root term to the old.
    const double pair = Fmuls(Fmuls(new_root_term, pair_per_term), Single(base, k::kRootFactor));
    PutSingle(base, t + tire::kRootScaled, pair);
    PutSingle(base, t + tire::kRootScaledCopy, pair);
}

}  // namespace car_specs
