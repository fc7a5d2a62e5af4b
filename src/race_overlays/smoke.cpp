// The native forms of the tyre smoke's operations (smoke.h). The float words
// are moved as words; the arithmetic is the translation's, operation by
// operation, the dot products in the flushing zone.
#include "race_overlays/smoke.h"

#include <cstdlib>

#include "c_runtime/guest_views.h"
#include "c_runtime/setup_functions.h"
#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_overlays/random_range.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/car_overlays_effect_steps.h"
#include "records/particle_lists.h"
#include "records/smoke.h"
#include "vector_library/float_rules.h"

namespace race_overlays {
namespace {

namespace sm = smoke;
namespace em = smoke::emitter;
namespace pt = smoke::particle;
namespace sp = smoke::params;
namespace sw = smoke::words;
namespace pl = particle_lists;

using vector_library::AddF;
using vector_library::DivF;
using vector_library::MulF;
using vector_library::SubF;

float Lf(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
void Sf(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

// Writes the point (0, 0, 0, 1). The two values arrive as raw guest words, so the stores involve
// no float conversion.
void SetResetVector(uint8_t* base, uint32_t at, uint32_t zero, uint32_t one) {
    for (uint32_t k = 0; k < sm::kW; k += 4) SetWord(base, at + k, zero);
    SetWord(base, at + sm::kW, one);
}

// Each word is read just before its own store, so with partly overlapping ranges a later read can
// see an earlier write.
void Copy4(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < 16; k += 4) SetWord(base, to + k, Word(base, from + k));
}

// a.z b.z + (a.y b.y + a.x b.x) in the flushing zone.
float Dot3(const float (&a)[3], const float (&b)[3]) {
    // The inputs are pinned after the zone opens and the result before it closes, which keeps the
    // arithmetic inside the zone. The grouping of the sums matters too, since float addition is
    // not associative.
    vector_library::FlushZone zone;
    float x = a[0], y = a[1], z = a[2], u = b[0], v = b[1], w = b[2];
    vector_library::Pin(x), vector_library::Pin(y), vector_library::Pin(z);
    vector_library::Pin(u), vector_library::Pin(v), vector_library::Pin(w);
    float d = AddF(MulF(z, w), AddF(MulF(y, v), MulF(x, u)));
    vector_library::Pin(d);
    return d;
}

// Smoke::InRegion: strictly between the planes through end A and end B.
bool InRegion(const uint8_t* base, uint32_t smoke, uint32_t p) {
    float ba[3], pb[3], ab[3], pa[3];
    for (uint32_t k = 0; k < 3; ++k) {
        const float a = Lf(base, smoke + sm::kRegionA + 4 * k), b = Lf(base, smoke + sm::kRegionB + 4 * k);
        const float x = Lf(base, p + 4 * k);
        ba[k] = SubF(b, a), pb[k] = SubF(x, b), ab[k] = SubF(a, b), pa[k] = SubF(x, a);
    }
    guest::LogRunning(once::kSmokeInRegion);
    // With A at x = 0, B at x = 10 and a point at x = 4, d1 is 10 x -6 = -60 and d2 is -10 x 4 =
    // -40, so the point is inside. On either plane one product is 0 and the point is outside, as
    // it is when A equals B. Distance sideways from the line A to B plays no part.
    const float d1 = Dot3(ba, pb), d2 = Dot3(ab, pa);
    const float zero = Lf(base, sm::kZeroWord);
    return d1 < zero && d2 < zero;
}

// The index is not checked here. SmokeUpdate relies on SmokeRingFits having passed before it forms
// puff addresses.
uint32_t Puff(uint32_t smoke, uint32_t index) { return smoke + sm::kPuffs + em::kBytes * index; }

}  // namespace

// Sets only w words; the other fields keep whatever the memory held until SmokeEmitterReset fills
// them.
void SmokeEmitterConstruct(uint8_t* base, uint32_t puff) {
    const uint32_t one = Word(base, sm::kOneWord);
    for (const uint32_t v : em::kConstructedW) SetWord(base, puff + v + sm::kW, one);
    for (uint32_t k = 0; k < em::kParticleCount; ++k) {
        SetWord(base, puff + em::Particle(k) + pt::kPosition + sm::kW, one);
        SetWord(base, puff + em::Particle(k) + pt::kVelocity + sm::kW, one);
    }
    guest::LogRunning(once::kSmokeEmitterConstruct);
}

// The class table is stored after the base constructor has run, so that it is the one that stays.
// The body itself writes no ring index, puff count or parameter pointer; SmokeReset sets the
// indices but reads the count, which must be in place by then.
void SmokeConstruct(uint8_t* base, uint32_t smoke) {
    OverlayConstruct(base, smoke);
    SetWord(base, smoke + sm::kWord116, 0);
    SetWord(base, smoke, sm::kClassTable);
    for (uint32_t i = 0; i < sm::kPuffCount; ++i) SmokeEmitterConstruct(base, Puff(smoke, i));
    const uint32_t one = Word(base, sm::kOneWord);
    for (const uint32_t v : sm::kConstructedW) SetWord(base, smoke + v + sm::kW, one);
    guest::LogRunning(once::kSmokeConstruct);
}

// Returns a puff to its idle state. The life of 0 matters to SmokeUpdate, which retires the oldest
// live puff once its life is 0 or less, and to EmitPuff, which compares a new puff's life with its
// predecessor's.
void SmokeEmitterReset(uint8_t* base, uint32_t e) {
    const uint32_t zero = Word(base, sm::kZeroWord), one = Word(base, sm::kOneWord);
    for (const uint32_t v : {em::kEmitted, em::kPrevious, em::kSpare, em::kFramePosition})
        SetResetVector(base, e + v, zero, one);
    // The row address starts from the puff address rounded down to 16 bytes. For an aligned puff
    // that equals e + kMatrix, the address SmokeSetFrame writes to; for a puff address ending in 8
    // it would lie 8 bytes lower.
    const uint32_t rows = (e & ~15u) + em::kMatrix;
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) Sf(base, rows + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    SetResetVector(base, e + em::kSide, zero, one);
    SetResetVector(base, e + em::kUp, zero, one);
    SetWord(base, e + em::kRed, 0);
    SetWord(base, e + em::kGreen, 0);
    SetWord(base, e + em::kBlue, 0);
    // The integer alpha becomes 1 although the float alpha beside it becomes zero; the two agree
    // again once SmokeUpdate or EmitPuff rewrites them.
    SetWord(base, e + em::kAlphaWord, 1);
    SetWord(base, e + em::kAlpha, zero);
    SetWord(base, e + em::kStartAlpha, zero);
    SetWord(base, e + em::kLife, 0);
    SetWord(base, e + em::kBaseSize, zero);
    SetWord(base, e + em::kShown, 0);
    SetWord(base, e + em::kSize, zero);
    SetWord(base, e + em::kParticles, em::kResetParticles);
    SetWord(base, e + em::kGrowth, zero);
    const uint32_t amount = Word(base, sw::kResetAmount);
    SetWord(base, e + em::kAmount, amount);
    SetWord(base, e + em::kFrameWord, amount);
    SetWord(base, e + em::kZero228, zero);
    // Covers the whole particle array, not just the number stored in kParticles above.
    for (uint32_t k = 0; k < em::kParticleCount; ++k) {
        const uint32_t p = e + em::Particle(k);
        SetResetVector(base, p + pt::kPosition, zero, one);
        SetResetVector(base, p + pt::kVelocity, zero, one);
        SetWord(base, p + pt::kFrame, 0);
        SetWord(base, p + pt::kTurn, 0);
        SetWord(base, p + pt::kVisible, 0);
    }
    guest::LogRunning(once::kSmokeEmitterReset);
}

void SmokeReset(uint8_t* base, uint32_t smoke) {
    // First, next and live go to 0 together, which makes the ring empty. They must stay
    // consistent: live entries start at first, and next is the slot the following emission fills.
    SetWord(base, smoke + sm::kFirst, 0);
    SetWord(base, smoke + sm::kNext, 0);
    SetWord(base, smoke + sm::kLive, 0);
    const uint32_t zero = Word(base, sm::kZeroWord), one = Word(base, sm::kOneWord);
    SetResetVector(base, smoke + sm::kLast, zero, one);
    SetResetVector(base, smoke + sm::kReference2, zero, one);
    SetResetVector(base, smoke + sm::kReference1, zero, one);
    for (uint32_t i = 0; i < Word(base, smoke + sm::kCount); ++i) SmokeEmitterReset(base, Puff(smoke, i));
    guest::LogRunning(once::kSmokeReset);
}

// No velocity is computed here. The stored point becomes the kPrevious of the next emitted puff,
// and EmitPuff takes the drift from the difference between the two positions, so this has to be
// set before the emission that should use it.
void SmokeSetVelocity(uint8_t* base, uint32_t smoke, uint32_t position) {
    Copy4(base, smoke + sm::kLast, position);
    guest::LogRunning(once::kSmokeSetVelocity);
}

// The two ends have an effect only while the mode equals kHidingMode; with another value
// SmokeUpdate skips the region test.
void SmokeSetRegion(uint8_t* base, uint32_t smoke, uint32_t a, uint32_t b, uint32_t mode) {
    Copy4(base, smoke + sm::kRegionA, a);
    Copy4(base, smoke + sm::kRegionB, b);
    SetWord(base, smoke + sm::kMode, mode);
    guest::LogRunning(once::kSmokeSetRegion);
}

void SmokeSetFrame(uint8_t* base, uint32_t smoke, uint32_t frame) {
    const uint32_t n = Word(base, smoke + sm::kCount);
    // The first loop only checks, so a refusal on the last puff still leaves the earlier ones
    // unwritten. The comparison is unsigned, which also turns away a negative count.
    if (n > sm::kMostPuffsNative) return;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t rows = Puff(smoke, i) + em::kMatrix;
        if (rows > sm::kHighestFrameRow || c_runtime::MayShare(rows, 64, frame, 64)) return;
    }
    for (uint32_t i = 0; i < Word(base, smoke + sm::kCount); ++i) {
        const uint32_t e = Puff(smoke, i);
        Copy4(base, e + em::kFramePosition, frame + sm::frame::kPosition);
        for (uint32_t r = 0; r < 64; r += 16) Copy4(base, e + em::kMatrix + r, frame + sm::frame::kMatrix + r);
        SetWord(base, e + em::kFrameWord, Word(base, frame + sm::frame::kWord));
    }
    guest::LogRunning(once::kSmokeSetFrame);
}

bool SmokeRingFits(const uint8_t* base, uint32_t smoke) {
    const auto n = static_cast<int32_t>(Word(base, smoke + sm::kCount));
    const auto first = static_cast<int32_t>(Word(base, smoke + sm::kFirst));
    // The ring index is a signed remainder by n, which is undefined in C++ for 0 and, for the
    // lowest integer, for -1. Other negative counts pass, hence the absolute value below.
    if (n == 0 || n == -1 || first < 0) return false;
    // First may lie beyond the count, so the larger of the two sets the reach. The sum is made in
    // 64 bits, where it cannot wrap and slip under the limit.
    const uint64_t most = std::max<uint64_t>(static_cast<uint64_t>(first), static_cast<uint64_t>(std::llabs(n)));
    return uint64_t{smoke} + sm::kPuffs + em::kBytes * most <= (uint64_t{1} << 32);
}

bool SmokeUpdate(uint8_t* base, uint32_t smoke, uint32_t* r3) {
    if (!SmokeRingFits(base, smoke)) return false;
    guest::LogRunning(once::kSmokeUpdate);
    // Steps around the ring with the count read afresh: with 45 puffs, index 44 + 1 gives 0.
    const auto ring = [&](uint32_t index) {
        const auto n = static_cast<int32_t>(Word(base, smoke + sm::kCount));
        return static_cast<uint32_t>(static_cast<int32_t>(index) % n);
    };
    if (Word(base, smoke + sm::kLive) == 0) return true;
    const uint32_t oldest = Puff(smoke, Word(base, smoke + sm::kFirst));
    // At most one puff is retired per call, and before the ageing below. A puff whose life reaches
    // 0 in this tick therefore stays live until a later call finds it the oldest.
    if (static_cast<int32_t>(Word(base, oldest + em::kLife)) <= 0) {
        SmokeEmitterReset(base, oldest);
        const uint32_t live = Word(base, smoke + sm::kLive) - 1;
        SetWord(base, smoke + sm::kLive, live);
        SetWord(base, smoke + sm::kFirst, ring(Word(base, smoke + sm::kFirst) + 1));
        if (live == 0) return true;
    }
    const uint32_t prm = Word(base, smoke + sm::kParams);
    uint32_t i = Word(base, smoke + sm::kFirst);
    // The number of passes is fixed here from the live count left after any retirement, and i
    // walks from the oldest puff towards the newest.
    for (auto left = static_cast<int32_t>(Word(base, smoke + sm::kLive)); left > 0; --left) {
        const uint32_t e = Puff(smoke, i);
        int32_t life = static_cast<int32_t>(Word(base, e + em::kLife)) - 1;
        if (life < 0) life = 0;
        SetWord(base, e + em::kLife, static_cast<uint32_t>(life));
        const uint32_t l = Word(base, prm + sp::kLife);
        // Age is measured against the life in the parameters, not one kept by the puff. With a
        // life of 60, the first tick leaves 59 and age 1, the second 58 and age 2, so a puff
        // emitted with kShown 0 is shown from its second tick.
        const uint32_t age = l - static_cast<uint32_t>(life);
        if (age >= 2) SetWord(base, e + em::kShown, 1);
        const float size_base = Lf(base, e + em::kBaseSize);
        // Size is worked out anew from the base size, so no rounding error builds up. Base 2,
        // growth 3, life 60 and age 30 give 30 x 6 / 60 + 2 = 5.
        const float grown = MulF(static_cast<float>(age), MulF(Lf(base, e + em::kGrowth), size_base));
        Sf(base, e + em::kSize, AddF(DivF(grown, static_cast<float>(l)), size_base));
        const uint32_t fade = Word(base, prm + sp::kFade);
        const float start = Lf(base, e + em::kStartAlpha);
        float a = start;
        // Alpha holds its start value until the remaining life drops below the fade length, then
        // falls in a line: start 200, fade 20 and life 5 give 5 x 0.05 x 200 = 50. A fade of 0 is
        // never greater than the life, so it is never divided by.
        if (fade > static_cast<uint32_t>(life))
            a = MulF(MulF(static_cast<float>(life), DivF(Lf(base, sm::kOneWord), static_cast<float>(fade))), start);
        const float zero = Lf(base, sm::kZeroWord);
        if (zero > a) a = zero;
        if (a > start) a = start;
        Sf(base, e + em::kAlpha, a);
        SetWord(base, e + em::kAlphaWord, static_cast<uint32_t>(guest::TruncateToInt32(a)));
        // Particles move whether or not the puff is shown yet. The addresses p + c count on the
        // position lying at the very start of the particle; its w word is left alone.
        for (int32_t k = 0; k < static_cast<int32_t>(Word(base, e + em::kParticles)); ++k) {
            const uint32_t p = e + em::Particle(static_cast<uint32_t>(k));
            for (uint32_t c = 0; c < 12; c += 4) Sf(base, p + c, AddF(Lf(base, p + c), Lf(base, p + pt::kVelocity + c)));
            SetWord(base, p + pt::kVisible, 1);
            // Visibility is set to 1 first and taken back only inside the region, so a hidden
            // particle reappears once it has left or the mode has changed. Without a test *r3
            // keeps its earlier value.
            if (Word(base, smoke + sm::kMode) == sm::kHidingMode) {
                *r3 = InRegion(base, smoke, p) ? 1u : 0u;
                if (*r3 != 0) SetWord(base, p + pt::kVisible, 0);
            }
        }
        i = ring(i + 1);
    }
    return true;
}

void SmokeDestruct(uint8_t* base, uint32_t smoke) {
    // The object carries its own class table while its parts are destroyed, and the base table
    // only at the end. Puffs go from the last to the first, the reverse of construction, and no
    // memory is released here.
    SetWord(base, smoke, sm::kClassTable);
    for (uint32_t i = sm::kPuffCount; i-- > 0;)
        c_runtime::VectorDestruct(base, Puff(smoke, i) + em::kParticle, pt::kSize, em::kParticleCount,
                                  pl::fn::kEmptyDestructor, nullptr, nullptr);
    SetWord(base, smoke, pl::fn::kOverlayBaseTable);
    guest::LogRunning(once::kSmokeDestruct);
}

bool SmokeDeletingDestructor(uint8_t* base, uint32_t smoke, uint32_t flags) {
    const bool release = (flags & 1) != 0;
    // Ownership is settled before the destructor runs, so false means an untouched object that the
    // caller can still destroy another way. Without bit 0 nothing is released and the owner does
    // not matter.
    if (release && !(memory::IsHeapBlock(smoke) && memory::OwnedByNativeHeap(smoke))) return false;
    SmokeDestruct(base, smoke);
    if (release) memory::crt::OperatorDelete(smoke);
    guest::LogRunning(once::kSmokeDeletingDestructor);
    return true;
}

namespace {

// Widening a single to double is exact, so the operands reach the double-based operations
// unchanged.
double K(const uint8_t* base, uint32_t word) { return static_cast<double>(Lf(base, word)); }

// Smoke::Emit(smoke, f, flag, shown, count, speed), in the translation's
// operations; returns what it leaves in f1.
double EmitPuff(uint8_t* base, uint32_t smoke, uint32_t f, bool flag, uint32_t shown, double count, double speed) {
    using namespace ppc_ops;
    const uint32_t n = Word(base, smoke + sm::kCount);
    if (n == 0 || n == 0xFFFFFFFFu) return count;
    // A full ring ends the call before any write or draw, so the random state does not advance and
    // no live puff is overwritten.
    if (static_cast<int32_t>(Word(base, smoke + sm::kLive)) >= static_cast<int32_t>(n)) return count;
    const uint32_t next = Word(base, smoke + sm::kNext);
    const uint32_t e = Puff(smoke, next);
    // The slot filled before this one, wrapping from 0 to n - 1. With a single puff it is the new
    // puff itself, so the life gap below comes out as 0.
    const uint32_t prev = Puff(smoke, next == 0 ? n - 1 : next - 1);
    // Each draw advances the shared random state, so the order and number of the draws below must
    // be kept; moving one changes what all later draws return.
    const auto draw = [&](double lo, double hi) { return static_cast<double>(RandomRange(base, lo, hi, 0)); };
    Sf(base, e + em::kAmount, static_cast<float>(Frsp(count)));
    SetWord(base, e + em::kShown, shown);
    const uint32_t prm = Word(base, smoke + sm::kParams);
    // Current and start alpha begin equal. SmokeUpdate derives the faded value from the start
    // alpha, which must therefore stay as emitted.
    SetWord(base, e + em::kAlpha, Word(base, prm + sp::kAlpha));
    SetWord(base, e + em::kStartAlpha, Word(base, prm + sp::kAlpha));
    SetWord(base, e + em::kLife, Word(base, prm + sp::kLife));
    double r = draw(K(base, sm::kZeroWord), K(base, sw::kBaseRandom));
    const double size = Fmadds(K(base, f + sm::frame::kAxle), K(base, sw::kBaseFactor), r);
    Sf(base, e + em::kSize, static_cast<float>(size));
    Sf(base, e + em::kBaseSize, static_cast<float>(size));
    r = draw(K(base, sm::kOneWord), K(base, sw::kGrowthRandom));
    Sf(base, e + em::kGrowth, static_cast<float>(Fmadds(speed, K(base, sw::kGrowthFactor), r)));
    Copy4(base, e + em::kEmitted, f + sm::frame::kPosition);
    Copy4(base, e + em::kPrevious, smoke + sm::kLast);
    SetWord(base, e + em::kRed, em::kColour);
    SetWord(base, e + em::kGreen, em::kColour);
    SetWord(base, e + em::kBlue, em::kColour);
    SetWord(base, e + em::kAlphaWord, static_cast<uint32_t>(guest::TruncateToInt32(K(base, e + em::kAlpha))));
    double d[3];
    // The drift runs from the older point to the newer one: normally from the last stored position
    // to the frame's, with the flag from the first reference point to the second.
    const uint32_t to = flag ? smoke + sm::kReference2 : e + em::kEmitted;
    const uint32_t from = flag ? smoke + sm::kReference1 : e + em::kPrevious;
    for (uint32_t k = 0; k < 3; ++k) d[k] = Fsubs(K(base, to + 4 * k), K(base, from + 4 * k));
    // The sideways limit w is a fixed base plus a random part that grows with speed.
    r = draw(K(base, sm::kZeroWord), Frsp(Fmul(speed, K(base, sw::kSpreadFactor))));
    const double w = Fadds(K(base, sw::kSpreadBase), r);
    const double fraction = draw(K(base, sm::kZeroWord), K(base, sw::kFraction));
    // The first sideways draw goes to z and the second to x, as the lanes below show.
    const double side1 = draw(Fneg(w), w);
    const double side2 = draw(Fneg(w), w);
    float v[4];
    {
        // With fraction 0.5, drift (2, 0, 4), side1 0.1 and side2 -0.2 the velocity is (0.8, 0,
        // 2.1). Height gets no sideways part, and the w lane comes out as 1 + 1 = 2. The products
        // are rounded before the flushing zone opens; only the additions run inside it.
        float lanes[4], adds[4];
        for (uint32_t k = 0; k < 3; ++k) lanes[k] = static_cast<float>(Fmuls(fraction, d[k]));
        lanes[3] = Lf(base, sm::kOneWord);
        adds[0] = static_cast<float>(side2);
        adds[1] = Lf(base, sm::kZeroWord);
        adds[2] = static_cast<float>(side1);
        adds[3] = Lf(base, sm::kOneWord);
        vector_library::FlushZone zone;
        for (uint32_t k = 0; k < 4; ++k) {
            vector_library::Pin(lanes[k]), vector_library::Pin(adds[k]);
            v[k] = AddF(lanes[k], adds[k]);
            vector_library::Pin(v[k]);
        }
    }
    auto particles = static_cast<int32_t>(guest::TruncateToInt32(Frsp(Fmul(speed, K(base, sw::kCountFactor)))));
    // The clamp keeps the loop below within a fixed range of particles whatever the speed.
    if (particles < static_cast<int32_t>(em::kFewestParticles)) particles = static_cast<int32_t>(em::kFewestParticles);
    else if (particles > static_cast<int32_t>(em::kMostParticles)) particles = static_cast<int32_t>(em::kMostParticles);
    SetWord(base, e + em::kParticles, static_cast<uint32_t>(particles));
    double m = Frsp(Fmul(speed, K(base, sw::kRadiusFactor)));
    if (m > K(base, sm::kOneWord)) m = K(base, sm::kOneWord);
    // Starts as the latest draw made so far; the loop replaces it, and the final value is what the
    // caller passes on through f1.
    double last = side2;
    for (int32_t k = 0; k < static_cast<int32_t>(Word(base, e + em::kParticles)); ++k) {
        // The result is dropped, but the draw has to happen, because the values after it depend on
        // the state it leaves.
        draw(K(base, sw::kAngleLow), K(base, sw::kAngleHigh));
        last = draw(Fneg(m), m);
        const uint32_t p = e + em::Particle(static_cast<uint32_t>(k));
        // All particles of a puff share one velocity; they differ in starting position, frame and
        // turn.
        for (uint32_t c = 0; c < 4; ++c) Sf(base, p + pt::kVelocity + 4 * c, v[c]);
        const auto frame_word = static_cast<int32_t>(Rand(base));
        SetWord(base, p + pt::kFrame, static_cast<uint32_t>(frame_word % 3));
        SetWord(base, p + pt::kTurn, Rand(base) & 3u);
        SetWord(base, p + pt::kVisible, 1);
        // Both lives count down once per tick from the same parameter, so their difference is the
        // puffs' distance in time: 60 against 57 means three ticks. A predecessor already reset
        // has life 0, which makes the gap the full life.
        const auto gap = static_cast<int32_t>(Word(base, e + em::kLife) - Word(base, prev + em::kLife));
        if (gap < em::kContinuousGap) {
            const double t = Fdivs(K(base, sm::kOneWord),
                                   static_cast<double>(static_cast<float>(static_cast<int32_t>(Word(base, e + em::kParticles)))));
            const double kf = static_cast<double>(static_cast<float>(k));
            // A small gap means an unbroken trail, so the particles are spaced from the new
            // position back towards the previous one. With 0 as the new position, 8 as the
            // previous and 4 particles they land at 0, 2, 4 and 6, one step short of the older
            // point.
            for (uint32_t c = 0; c < 12; c += 4) {
                const double at = K(base, e + em::kEmitted + c);
                Sf(base, p + c, static_cast<float>(Fadds(at, Fmuls(Fmuls(Fsubs(K(base, e + em::kPrevious + c), at), t), kf))));
            }
        } else {
            Copy4(base, p + pt::kPosition, e + em::kEmitted);
            // A detached puff stacks its particles on the emission point. The test comes after the
            // particle is filled, so the loop stops at k = 5 with six filled and draws nothing for
            // the rest; a puff of five or fewer keeps its count.
            if (k > 4) {
                SetWord(base, e + em::kParticles, em::kDetachedParticles);
                break;
            }
        }
    }
    // qel-fix: the guest's quotient (the count read afresh): a count of 0
    // leaves the value itself, where a host remainder is undefined.
    const uint32_t count_now = Word(base, smoke + sm::kCount);
    const uint32_t after = Word(base, smoke + sm::kNext) + 1;
    // Remainder by quotient: slot 45 of 45 gives 45 - 1 x 45 = 0. Next and live advance only now,
    // after the puff has been filled.
    SetWord(base, smoke + sm::kNext, static_cast<uint32_t>(after - Mullw(Divw(after, count_now), count_now)));
    SetWord(base, smoke + sm::kLive, Word(base, smoke + sm::kLive) + 1);
    return last;
}

}  // namespace

void EmitSmoke(uint8_t* base, uint32_t car_overlays, double amount, double speed, uint32_t frame, uint32_t wheel,
               uint32_t shown, double* f1) {
    namespace es = car_overlays::effect_steps;
    *f1 = amount;
    const uint32_t smoke = Word(base, car_overlays + es::Smoke(wheel));
    const uint32_t accumulator = car_overlays + es::Accumulator(wheel);
    const uint32_t n = Word(base, smoke + sm::kCount);
    // The accumulator is stored before EmitPuff reads the count again, so an overlap would change
    // the ring size between the check and its use.
    if (n == 0 || n == 0xFFFFFFFFu || c_runtime::MayShare(accumulator, 4, smoke + sm::kCount, 4)) return;
    guest::LogRunning(once::kEmitSmoke);
    if (amount == K(base, sm::kZeroWord)) return;
    // Fractions carry over between calls: with an amount of 0.4 per call from 0, the sums 0.4 and
    // 0.8 emit nothing, and 1.2 emits a puff with count 1 and leaves about 0.2.
    const double acc = ppc_ops::Fadds(K(base, accumulator), amount);
    Sf(base, accumulator, static_cast<float>(acc));
    if (acc < K(base, sm::kOneWord)) return;
    guest::LogRunning(once::kSmokeEmit);
    const double whole = ppc_ops::Frsp(static_cast<double>(guest::TruncateToLowWord(acc)));
    *f1 = EmitPuff(base, smoke, frame, wheel > 3, shown, whole, speed);
    // The whole part goes even when EmitPuff declined, so a full ring builds up no backlog to be
    // released later.
    Sf(base, accumulator, static_cast<float>(ppc_ops::Fsubs(K(base, accumulator), whole)));
}

}  // namespace race_overlays
