/*
 * Computes on the host what the smoke's guest functions should leave in memory, working on the
 * same block layout in an image of its own. Puffs form a ring: Emit fills the one at next, Update
 * retires the oldest at first and ages the live ones, and Draw turns their visible particles into
 * quads. Results are meant to match bit for bit, so the order of float operations, the places
 * where they round and the order of the random draws are all part of the model. Constants are read
 * from the image, so it follows whichever constant set is loaded.
 */
#include "smoke_model.h"

#include <bit>
#include <cmath>

#include "records/overlay_sprites.h"
#include "records/smoke.h"
#include "support/processor_floats.h"

namespace smoke_test {
namespace {

namespace sm = ::smoke;
namespace em = ::smoke::emitter;
namespace pt = ::smoke::particle;
namespace sp = ::smoke::params;
namespace sw = ::smoke::words;
namespace cam = ::overlay_sprites::camera;

// Wraps a ring index: with a count of 45, 44 + 1 gives 0. C++ leaves division by zero and
// INT32_MIN % -1 undefined, so both return the value unchanged.
uint32_t SignedRemainder(uint32_t value, uint32_t count) {
    const auto v = static_cast<int32_t>(value), c = static_cast<int32_t>(count);
    if (c == 0 || (v == INT32_MIN && c == -1)) return value;
    return static_cast<uint32_t>(v % c);
}

using test_support::processor_floats::Add;
using test_support::processor_floats::Div;
using test_support::processor_floats::Mul;
using test_support::processor_floats::Neg;
using test_support::processor_floats::Sub;

// Adds x and y first and z last. Another order can round differently and change the last bit.
float Dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return Add(Mul(a[2], b[2]), Add(Mul(a[1], b[1]), Mul(a[0], b[0])));
}
}  // namespace

// Takes a reciprocal square root, refines it by one Newton step and multiplies by the square. For
// d = 4, r is 0.5, the correction is 0 and the length is 2. Zero returns early, since an infinite
// reciprocal times 0 would give NaN.
float SmokeModel::LengthOf(const std::array<float, 3>& v) const {
    const float d = Dot(v, v);
    if (d == F(sm::kZeroWord)) return d;
    const float r = Div(1.0f, std::sqrt(d));
    const float r2 = Sub(r, Mul(Sub(Mul(Mul(r, r), Mul(d, 0.5f)), 0.5f), r));
    return Mul(r2, d);
}

// Copies the constants' words and not the literals 0 and 1, so a scrambled set shows up in the
// result.
void SmokeModel::ResetVector(uint32_t at) const {
    for (uint32_t k = 0; k < 12; k += 4) PutW(at + k, W(sm::kZeroWord));
    PutW(at + 12, W(sm::kOneWord));
}

void SmokeModel::EmitterReset(uint32_t e) const {
    for (const uint32_t v : {em::kEmitted, em::kPrevious, em::kSpare, em::kFramePosition}) ResetVector(e + v);
    // The matrix is placed from the puff's address rounded down to 16 bytes, as an aligned vector
    // store would do: an address ending in 8 puts the rows 8 bytes lower. Its ones and zeros are
    // literals, unlike the vectors around it.
    const uint32_t rows = (e & ~15u) + em::kMatrix;
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) PutF(rows + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    ResetVector(e + em::kSide);
    ResetVector(e + em::kUp);
    for (const uint32_t c : {em::kRed, em::kGreen, em::kBlue}) PutW(e + c, 0);
    PutW(e + em::kAlphaWord, 1);
    for (const uint32_t z : {em::kAlpha, em::kStartAlpha}) PutW(e + z, W(sm::kZeroWord));
    PutW(e + em::kLife, 0);
    PutW(e + em::kBaseSize, W(sm::kZeroWord));
    PutW(e + em::kShown, 0);
    PutW(e + em::kSize, W(sm::kZeroWord));
    PutW(e + em::kParticles, 10);
    PutW(e + em::kGrowth, W(sm::kZeroWord));
    PutW(e + em::kAmount, W(sw::kResetAmount));
    PutW(e + em::kFrameWord, W(sw::kResetAmount));
    PutW(e + em::kZero228, W(sm::kZeroWord));
    // Clears every particle place, not just the number in use, so nothing of the old puff is left
    // for the next emission.
    for (uint32_t k = 0; k < em::kParticleCount; ++k) {
        const uint32_t p = e + em::Particle(k);
        ResetVector(p + pt::kPosition);
        ResetVector(p + pt::kVelocity);
        for (const uint32_t w : {pt::kFrame, pt::kTurn, pt::kVisible}) PutW(p + w, 0);
    }
}

// Empties the ring and resets as many puffs as the count says; a count of 0 touches none. Mode,
// region, parameters and texture stay as they are.
void SmokeModel::Reset(uint32_t s) const {
    for (const uint32_t w : {sm::kFirst, sm::kNext, sm::kLive}) PutW(s + w, 0);
    for (const uint32_t v : {sm::kLast, sm::kReference2, sm::kReference1}) ResetVector(s + v);
    for (uint32_t i = 0; i < W(s + sm::kCount); ++i) EmitterReset(s + sm::Puff(i));
}

void SmokeModel::Emit(uint32_t s, uint32_t f, bool flag, uint32_t shown, double count, double speed) const {
    const uint32_t n = W(s + sm::kCount);
    if (n == 0 || n == 0xFFFFFFFFu) return;
    // A full ring drops the emission and does not overwrite its oldest puff. The comparison is
    // signed.
    if (static_cast<int32_t>(W(s + sm::kLive)) >= static_cast<int32_t>(n)) return;
    const uint32_t next = W(s + sm::kNext);
    const uint32_t e = s + sm::Puff(next);
    // The puff emitted before this one; for next 0 in a ring of 45 that is puff 44.
    const uint32_t prev = s + sm::Puff(next == 0 ? n - 1 : next - 1);
    const uint32_t prm = W(s + sm::kParams);
    PutF(e + em::kAmount, static_cast<float>(count));
    PutW(e + em::kShown, shown);
    PutW(e + em::kAlpha, W(prm + sp::kAlpha));
    PutW(e + em::kStartAlpha, W(prm + sp::kAlpha));
    PutW(e + em::kLife, W(prm + sp::kLife));
    // Each draw moves the shared random state, so the draws must stay in this order, even where a
    // value is used much later or not at all.
    const float r1 = RandomRange(F(sm::kZeroWord), F(sw::kBaseRandom));
    // Product and sum are rounded once, together. The growth below is worked out in double and
    // rounded to float at the end, so the two cannot share a formula.
    const float size = std::fmaf(F(f + sm::frame::kAxle), F(sw::kBaseFactor), r1);
    PutF(e + em::kSize, size);
    PutF(e + em::kBaseSize, size);
    const float r2 = RandomRange(F(sm::kOneWord), F(sw::kGrowthRandom));
    PutF(e + em::kGrowth, static_cast<float>(std::fma(speed, static_cast<double>(F(sw::kGrowthFactor)),
                                                      static_cast<double>(r2))));
    Copy4(e + em::kEmitted, f + sm::frame::kPosition);
    // Emit does not move the last position itself. Two emissions with no change to it in between
    // trail back to the same point.
    Copy4(e + em::kPrevious, s + sm::kLast);
    for (const uint32_t c : {em::kRed, em::kGreen, em::kBlue}) PutW(e + c, 255);
    PutW(e + em::kAlphaWord, TruncatedWord(F(e + em::kAlpha)));
    std::array<float, 3> d;
    for (int k = 0; k < 3; ++k)
        d[k] = flag ? Sub(F(s + sm::kReference2 + 4 * k), F(s + sm::kReference1 + 4 * k))
                    : Sub(F(e + em::kEmitted + 4 * k), F(e + em::kPrevious + 4 * k));
    const float r3 = RandomRange(F(sm::kZeroWord), static_cast<float>(speed * F(sw::kSpreadFactor)));
    const float w = Add(F(sw::kSpreadBase), r3);
    const float r4 = RandomRange(F(sm::kZeroWord), F(sw::kFraction));
    const float r5 = RandomRange(-w, w);
    const float r6 = RandomRange(-w, w);
    // A share r4 of the displacement plus a spread of up to w either way. The spread drawn first,
    // r5, goes to z and the second to x; y gets none.
    const std::array<float, 4> v = {Add(Mul(r4, d[0]), r6), Add(Mul(r4, d[1]), F(sm::kZeroWord)),
                                    Add(Mul(r4, d[2]), r5), Add(F(sm::kOneWord), F(sm::kOneWord))};
    int32_t particles = static_cast<int32_t>(TruncatedWord(static_cast<float>(speed * F(sw::kCountFactor))));
    // Keeps the number between 2 and 10: a product of 1.9 is cut to 1 and raised to 2, and 37.5
    // ends at 10.
    if (particles < 2) particles = 2;
    if (particles > 10) particles = 10;
    PutW(e + em::kParticles, static_cast<uint32_t>(particles));
    float m = static_cast<float>(speed * F(sw::kRadiusFactor));
    if (m > F(sm::kOneWord)) m = F(sm::kOneWord);
    // The bound is read from memory in each round, because the loop can lower it.
    for (int32_t k = 0; k < static_cast<int32_t>(W(e + em::kParticles)); ++k) {
        const uint32_t p = e + em::Particle(static_cast<uint32_t>(k));
        // Neither of these two results is used, but without the draws the state would fall out of
        // step with the guest's.
        RandomRange(F(sw::kAngleLow), F(sw::kAngleHigh));
        RandomRange(-m, m);
        for (int c = 0; c < 4; ++c) PutF(p + pt::kVelocity + 4 * c, v[c]);
        PutW(p + pt::kFrame, Rand() % 3);
        PutW(p + pt::kTurn, Rand() & 3);
        PutW(p + pt::kVisible, 1);
        // Compares the new puff's life with its predecessor's: 12 against 10 is a gap of 2, a
        // continuous trail. Against 9 the gap is 3, and the puff starts at one point. A
        // predecessor already reset has life 0 and so gives a large gap.
        const int32_t gap = static_cast<int32_t>(W(e + em::kLife) - W(prev + em::kLife));
        if (gap < 3) {
            const float t = Div(F(sm::kOneWord), static_cast<float>(static_cast<int32_t>(W(e + em::kParticles))));
            for (uint32_t c = 0; c < 12; c += 4) {
                const float at = F(e + em::kEmitted + c);
                // Spreads the particles from the new position back towards the previous one: four
                // of them lie at 0, 1/4, 1/2 and 3/4 of the way, so none falls on the previous
                // point. The fourth lane is not written here.
                PutF(p + c, Add(at, Mul(Mul(Sub(F(e + em::kPrevious + c), at), t), static_cast<float>(k))));
            }
        } else {
            Copy4(p + pt::kPosition, e + em::kEmitted);
            // Reached at k = 5, after the sixth particle has been filled and its draws made.
            // Stopping one round earlier would leave both the memory and the random state
            // different.
            if (k > 4) {
                PutW(e + em::kParticles, 5);
                break;
            }
        }
    }
    PutW(s + sm::kNext, SignedRemainder(next + 1, n));
    PutW(s + sm::kLive, W(s + sm::kLive) + 1);
}

// Tests whether the point lies between the two planes through the ends, at right angles to the
// line joining them; there is no limit sideways. With ends at z 2 and z -2, z = 1 gives -12 and -4
// and is inside, while z = 3 gives -20 and 4 and is outside. A point on either plane is outside.
bool SmokeModel::InRegion(uint32_t s, uint32_t p) const {
    std::array<float, 3> ba, pb, ab, pa;
    for (int k = 0; k < 3; ++k) {
        const float a = F(s + sm::kRegionA + 4 * k), b = F(s + sm::kRegionB + 4 * k), x = F(p + 4 * k);
        ba[k] = Sub(b, a), pb[k] = Sub(x, b), ab[k] = Sub(a, b), pa[k] = Sub(x, a);
    }
    const float zero = F(sm::kZeroWord);
    return Dot(ba, pb) < zero && Dot(ab, pa) < zero;
}

// Retires at most one puff, the oldest, and then ages the rest by one tick. The given r3 comes
// back unless a region test replaces it, and then the last test decides.
uint32_t SmokeModel::Update(uint32_t s, uint32_t r3) const {
    if (W(s + sm::kLive) == 0) return r3;
    const uint32_t oldest = s + sm::Puff(W(s + sm::kFirst));
    // Looks at the life the previous tick left, so a puff spends one whole tick at life 0 before
    // it goes.
    if (static_cast<int32_t>(W(oldest + em::kLife)) <= 0) {
        EmitterReset(oldest);
        PutW(s + sm::kLive, W(s + sm::kLive) - 1);
        PutW(s + sm::kFirst, SignedRemainder(W(s + sm::kFirst) + 1, W(s + sm::kCount)));
        if (W(s + sm::kLive) == 0) return r3;
    }
    const uint32_t prm = W(s + sm::kParams);
    uint32_t i = W(s + sm::kFirst);
    for (int32_t left = static_cast<int32_t>(W(s + sm::kLive)); left > 0; --left) {
        const uint32_t e = s + sm::Puff(i);
        int32_t life = static_cast<int32_t>(W(e + em::kLife)) - 1;
        if (life < 0) life = 0;
        PutW(e + em::kLife, static_cast<uint32_t>(life));
        const uint32_t l = W(prm + sp::kLife);
        const uint32_t age = l - static_cast<uint32_t>(life);
        // A puff emitted hidden becomes visible on its second tick, when its age reaches 2.
        if (age >= 2) PutW(e + em::kShown, 1);
        const float b = F(e + em::kBaseSize);
        // Worked out from the base size each time, so rounding does not build up. With life 12,
        // age 6, growth 1 and base 2 the size is 3.
        PutF(e + em::kSize, Add(Div(Mul(static_cast<float>(age), Mul(F(e + em::kGrowth), b)), static_cast<float>(l)), b));
        const uint32_t fade = W(prm + sp::kFade);
        const float start = F(e + em::kStartAlpha);
        // Full alpha until the remaining life drops below the fade. With fade 5 and start 200,
        // life 4 gives 160 and life 0 gives 0.
        float a = fade > static_cast<uint32_t>(life)
                      ? Mul(Mul(static_cast<float>(life), Div(F(sm::kOneWord), static_cast<float>(fade))), start)
                      : start;
        if (F(sm::kZeroWord) > a) a = F(sm::kZeroWord);
        if (a > start) a = start;
        PutF(e + em::kAlpha, a);
        PutW(e + em::kAlphaWord, TruncatedWord(a));
        for (int32_t k = 0; k < static_cast<int32_t>(W(e + em::kParticles)); ++k) {
            const uint32_t p = e + em::Particle(static_cast<uint32_t>(k));
            for (uint32_t c = 0; c < 12; c += 4) PutF(p + c, Add(F(p + c), F(p + pt::kVelocity + c)));
            // Set before the region test, so a particle that has left the region, or whose smoke
            // has left mode 1, shows again.
            PutW(p + pt::kVisible, 1);
            if (W(s + sm::kMode) == 1) {
                r3 = InRegion(s, p) ? 1 : 0;
                if (r3 != 0) PutW(p + pt::kVisible, 0);
            }
        }
        i = SignedRemainder(i + 1, W(s + sm::kCount));
    }
    return r3;
}

// Collects the quads and also stores each shown puff's side and up vectors in its block, so a draw
// changes the image. A hidden puff still counts as one of the live ones visited.
std::vector<Quad> SmokeModel::Draw(uint32_t s, uint32_t pass) const {
    std::vector<Quad> quads;
    const uint32_t rec = cam::Pass(pass);
    const std::array<float, 3> dir = {F(rec + cam::kDirection), F(rec + cam::kDirection + 4),
                                      F(rec + cam::kDirection + 8)};
    const std::array<float, 3> eye = {F(rec + cam::kEye), F(rec + cam::kEye + 4), F(rec + cam::kEye + 8)};
    const float zero = F(sm::kZeroWord), one = F(sm::kOneWord), h = F(sw::kHalfWidth);
    uint32_t i = W(s + sm::kFirst);
    for (int32_t visited = 0; visited < static_cast<int32_t>(W(s + sm::kLive)); ++visited) {
        const uint32_t e = s + sm::Puff(i);
        if (W(e + em::kShown) != 0) {
            float size = F(e + em::kSize);
            // The cap is a share of the size at full growth, base times growth plus base. It
            // applies in mode 2 only, and not in pass 3.
            const float cap = Mul(std::fmaf(F(e + em::kGrowth), F(e + em::kBaseSize), F(e + em::kBaseSize)),
                                  F(sw::kCapFactor));
            if (W(s + sm::kMode) == 2 && pass != 3 && size > cap) size = cap;
            // Without a direction the vectors are not touched, and the particles are drawn with
            // those an earlier draw left. Written as a negation so that a NaN length goes in.
            if (!(LengthOf(dir) == zero)) {
                // The axes as the vector unit forms them: each lane -(p - q).
                const float dw = F(rec + cam::kDirection + 12);
                const std::array<float, 3> u = {zero, one, zero};
                const std::array<float, 3> side = {Neg(Sub(Mul(dir[2], u[1]), Mul(dir[1], u[2]))),
                                                   Neg(Sub(Mul(dir[0], u[2]), Mul(dir[2], u[0]))),
                                                   Neg(Sub(Mul(dir[1], u[0]), Mul(dir[0], u[1])))};
                // The fourth lane is computed and not just set to zero: 0 less 0, negated, is
                // -0.0, and the stored word keeps that sign.
                const float side_w = Neg(Sub(Mul(dw, zero), Mul(dw, zero)));
                // Scales the side vector to the puff's size. For a direction of (0, 0, 1) side
                // points along -x, and the up vector formed from it along +y, both with length
                // size.
                const float q = Div(size, LengthOf(side));
                for (int k = 0; k < 3; ++k) PutF(e + em::kSide + 4 * k, Mul(side[k], q));
                PutF(e + em::kSide + 12, Mul(side_w, zero));
                const std::array<float, 3> r = {F(e + em::kSide), F(e + em::kSide + 4), F(e + em::kSide + 8)};
                const float rw = F(e + em::kSide + 12);
                const std::array<float, 3> up = {Neg(Sub(Mul(r[2], dir[1]), Mul(dir[2], r[1]))),
                                                 Neg(Sub(Mul(r[0], dir[2]), Mul(dir[0], r[2]))),
                                                 Neg(Sub(Mul(r[1], dir[0]), Mul(dir[1], r[0])))};
                const float up_w = Neg(Sub(Mul(rw, dw), Mul(dw, rw)));
                const float q2 = Div(size, LengthOf(up));
                for (int k = 0; k < 3; ++k) PutF(e + em::kUp + 4 * k, Mul(up[k], q2));
                PutF(e + em::kUp + 12, Mul(up_w, zero));
            }
            bool full = false;
            for (int32_t k = 0; k < static_cast<int32_t>(W(e + em::kParticles)); ++k) {
                const uint32_t p = e + em::Particle(static_cast<uint32_t>(k));
                const std::array<float, 3> rel = {Sub(F(p), eye[0]), Sub(F(p + 4), eye[1]), Sub(F(p + 8), eye[2])};
                // Skips particles behind the eye; one exactly level with it is still drawn.
                if (Dot(rel, dir) < zero) continue;
                if (W(p + pt::kVisible) == 0) continue;
                Quad q{};
                for (uint32_t c = 0; c < 3; ++c) {
                    const float x = F(p + 4 * c), hr = Mul(h, F(e + em::kSide + 4 * c)), t = F(e + em::kUp + 4 * c);
                    // The particle sits in the middle of the quad's lower edge. With x 10, side 2
                    // and half width 0.5 the lower corners are at 9 and 11, and the upper two add
                    // the whole up vector.
                    const float c0 = Sub(x, hr), c1 = Add(x, hr);
                    q.corners[0 + c] = std::bit_cast<uint32_t>(c0);
                    q.corners[4 + c] = std::bit_cast<uint32_t>(c1);
                    q.corners[8 + c] = std::bit_cast<uint32_t>(Add(c0, t));
                    q.corners[12 + c] = std::bit_cast<uint32_t>(Add(c1, t));
                }
                for (uint32_t c = 0; c < 4; ++c) {
                    q.corners[4 * c + 3] = W(sm::kOneWord);
                    for (uint32_t w = 0; w < 4; ++w) q.colours[4 * c + w] = W(e + em::kRed + 4 * w);
                }
                q.a = W(p + pt::kTurn);
                q.b = W(p + pt::kFrame);
                quads.push_back(q);
                // The 500th quad is kept and ends the whole draw, not just this puff.
                if (quads.size() > 499) {
                    full = true;
                    break;
                }
            }
            if (full) break;
        }
        // Wraps by an unsigned comparison and not by the signed remainder the update uses; with a
        // count of 45, puff 44 is followed by puff 0.
        i = i + 1 >= W(s + sm::kCount) ? 0 : i + 1;
    }
    return quads;
}

}  // namespace smoke_test
