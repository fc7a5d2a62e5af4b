/*
 * Replays the sparks' ring and streak inside a guest image, so that the tests can compare it word
 * by word with the image the translated code ran on. Emit fills the slot at kNext, Update ages and
 * moves the live entries from kFirst on, UpdateStreak ties them to the anchor and spreads the
 * rays, and Draw turns the outcome into quads. All state lives in the image, random state and
 * title words included. The order of float operations and of random draws is therefore part of the
 * result.
 */
#include "sparks_model.h"

#include <bit>
#include <cmath>

#include "c_runtime/trig_functions.h"
#include "records/sparks.h"
#include "support/processor_floats.h"
#include "support/title_random.h"

namespace sparks_test {
namespace {

namespace sp = ::sparks;
namespace se = ::sparks::entry;

using test_support::processor_floats::Add;
using test_support::processor_floats::Div;
using test_support::processor_floats::Mul;
using test_support::processor_floats::Sub;
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

using V4 = std::array<float, 4>;

// a x b per component; w a.w b.w - a.w b.w, as the lanes run.
V4 Cross(const V4& a, const V4& b) {
    return {Sub(Mul(a[1], b[2]), Mul(a[2], b[1])), Sub(Mul(a[2], b[0]), Mul(a[0], b[2])),
            Sub(Mul(a[0], b[1]), Mul(a[1], b[0])), Sub(Mul(a[3], b[3]), Mul(a[3], b[3]))};
}

// Signed remainder for ring indexes: with 200 slots, 199 + 1 gives 0. A count of 0 and INT32_MIN
// over -1 are undefined in C++, so they answer the value unchanged.
uint32_t Remainder(uint32_t value, uint32_t count) {
    const auto v = static_cast<int32_t>(value), c = static_cast<int32_t>(count);
    if (c == 0 || (v == INT32_MIN && c == -1)) return value;
    return static_cast<uint32_t>(v % c);
}

uint32_t LayerFor(uint32_t pass) { return pass == 2 ? 491u : pass == 3 ? 53u : 270u; }

}  // namespace

// Length by way of the reciprocal root: 1 / sqrt(d) gets one Newton step and is then multiplied by
// d. For (0, 0, 2) d is 4, r is 0.5, the correction 0.5 * 0.5 * 2 - 0.5 is 0, and the answer is 2.
// w is ignored.
float SparksModel::LengthOf(const V4& v) const {
    const float d = Add(Mul(v[2], v[2]), Add(Mul(v[1], v[1]), Mul(v[0], v[0])));
    if (d == F(sp::kZeroWord)) return d;
    const float r = Div(1.0f, std::sqrt(d));
    const float r2 = Sub(r, Mul(Sub(Mul(Mul(r, r), Mul(d, 0.5f)), 0.5f), r));
    return Mul(r2, d);
}

// Leaves in the entry two vectors scaled to kSize and square to the pass's camera vector: right is
// that vector crossed with the y axis, up is right crossed with it again. With a zero camera
// vector the entry keeps the axes it had.
void SparksModel::Axes(uint32_t e, uint32_t pass) const {
    const uint32_t at = sp::kCameraPasses + sp::kCameraPassSize * pass + sp::kCameraVector;
    const V4 d{F(at), F(at + 4), F(at + 8), F(at + 12)};
    const float zero = F(sp::kZeroWord), one = F(sp::kOneWord);
    if (LengthOf(d) == zero) return;
    const float size = F(e + se::kSize);
    const V4 r = Cross(d, {zero, one, zero, zero});
    const float sr = Div(size, LengthOf(r));
    const V4 right{Mul(r[0], sr), Mul(r[1], sr), Mul(r[2], sr), Mul(r[3], zero)};
    const V4 t = Cross(right, d);
    const float st = Div(size, LengthOf(t));
    const V4 up{Mul(t[0], st), Mul(t[1], st), Mul(t[2], st), Mul(t[3], zero)};
    for (uint32_t k = 0; k < 4; ++k) {
        PutW(e + se::kRight + 4 * k, Bits(right[k]));
        PutW(e + se::kUp + 4 * k, Bits(up[k]));
    }
}

DrawnLists SparksModel::Draw(uint32_t s, uint32_t pass) const {
    DrawnLists out;
    out.layer = LayerFor(pass);
    const uint32_t one = W(sp::kOneWord);
    const float k = F(sp::kSizeRatio);
    // These w words outlive a turn of the loop: a square takes the ones left by the last entry of
    // another kind drawn before it, or one if there was none, so the order of entries shows in the
    // quads.
    uint32_t w0 = one, w2 = one;
    uint32_t index = W(s + sp::kFirst);
    for (int32_t n = 0; n < static_cast<int32_t>(W(s + sp::kLive)); ++n) {
        const uint32_t e = s + sp::Entry(index);
        if (W(e + se::kLiveFlag) != 0) {
            Axes(e, pass);
            Quad q{};
            for (uint32_t c = 0; c < 3; ++c) {
                const float p = F(e + se::kPosition + 4 * c), o = F(e + se::kOrigin + 4 * c);
                const float r = F(e + se::kRight + 4 * c), t = F(e + se::kUp + 4 * c);
                if (W(e + se::kKind) == 0) {
                    const float c0 = Sub(Sub(p, Mul(r, k)), Mul(t, k));
                    const float c1 = Sub(Add(p, Mul(r, k)), Mul(t, k));
                    q.corners[c] = Bits(c0);
                    q.corners[4 + c] = Bits(c1);
                    q.corners[8 + c] = Bits(Add(c0, t));
                    q.corners[12 + c] = Bits(Add(c1, t));
                } else {
                    // Other kinds span position to origin, widened by up at one end and by right
                    // at the other. The unshifted corners are copied as words and pass through no
                    // arithmetic.
                    q.corners[c] = W(e + se::kPosition + 4 * c);
                    q.corners[4 + c] = Bits(Add(p, t));
                    q.corners[8 + c] = W(e + se::kOrigin + 4 * c);
                    q.corners[12 + c] = Bits(Add(o, r));
                }
            }
            if (W(e + se::kKind) == 0) {
                q.corners[3] = w0;
                q.corners[11] = w2;
            } else {
                q.corners[3] = w0 = W(e + se::kPosition + 12);
                q.corners[11] = w2 = W(e + se::kOrigin + 12);
            }
            q.corners[7] = q.corners[15] = one;
            for (uint32_t c = 0; c < 4; ++c)
                for (uint32_t j = 0; j < 4; ++j) q.colours[4 * c + j] = W(e + se::kRed + 4 * j);
            q.a = 4;
            q.b = 0;
            out.sparks.push_back(q);
            if (out.sparks.size() >= 500) break;
        }
        if (static_cast<int32_t>(++index) >= static_cast<int32_t>(W(s + sp::kCapacity))) index = 0;
    }
    if (W(s + sp::kActive) == 0) return out;
    out.streak_recorded = true;
    // The rays borrow the right axis of the slot at kFirst, so this follows the loop that
    // refreshes it. With no live entry the words already stored there are used.
    const uint32_t first = s + sp::Entry(W(s + sp::kFirst)), c = s + sp::kCurrent;
    for (uint32_t j = 0; j < sp::kRayCount; ++j) {
        Quad q{};
        for (uint32_t m = 0; m < 3; ++m) {
            const float cc = F(c + 4 * m), rk = Mul(F(first + se::kRight + 4 * m), k);
            const float p1 = Add(cc, rk);
            q.corners[m] = W(c + 4 * m);
            q.corners[4 + m] = Bits(p1);
            q.corners[8 + m] = Bits(Add(cc, F(s + sp::Ray(j) + 4 * m)));
            q.corners[12 + m] = Bits(Add(p1, rk));
        }
        q.corners[3] = W(c + 12);
        q.corners[7] = q.corners[11] = q.corners[15] = one;
        for (uint32_t corner = 0; corner < 4; ++corner)
            for (uint32_t m = 0; m < 4; ++m) q.colours[4 * corner + m] = corner < 2 ? sp::kRayNear[m] : sp::kRayFar[m];
        q.a = 4;
        q.b = W(first + se::kWord132);
        out.streak.push_back(q);
    }
    return out;
}

uint32_t SparksModel::Emit(uint32_t s, uint32_t origin, double strength, const V4& p, float* x_velocity) const {
    namespace r = test_support::title_random;
    const uint32_t cap = W(s + sp::kCapacity);
    if (cap == 0 || cap == 0xFFFFFFFFu) return 0;
    if (static_cast<int32_t>(W(s + sp::kLive)) >= static_cast<int32_t>(cap)) return 0;
    const uint32_t next = W(s + sp::kNext);
    // The ring may have room while kNext lies past the record; the unsigned test turns away
    // negative values too.
    if (next >= sp::kEntryCount) return 0;
    const uint32_t e = s + sp::Entry(next), prm = W(s + sp::kParams);
    const float zero = F(sp::kZeroWord), one = F(sp::kOneWord), k = F(sp::kSizeRatio);
    PutF(e + se::kSize, r::RandomRange(image_, Mul(F(prm + 4), k), F(prm + 4)));
    PutW(e + se::kFade, W(prm + 8));
    PutW(e + se::kLiveFlag, 1);
    PutW(e + se::kWord132, 0);
    PutW(e + se::kLife, W(prm + 0));
    PutF(e + se::kTether, r::RandomRange(image_, F(sp::kTetherLow), F(sp::kTetherHigh)));
    // The kind is drawn even when strength then overrides it, which keeps the following draws in
    // step. Without strength one in five is a square (0) and the rest start tethered (1); strength
    // above zero makes a loose streak (2).
    uint32_t kind = r::Rand(image_) % 5 == 0 ? 0u : 1u;
    if (strength > static_cast<double>(zero)) kind = 2;
    PutW(e + se::kKind, kind);
    const uint32_t t = r::Rand(image_) % 5;
    const uint32_t red = t == 0 ? 200 : 255, green = (t == 2 || t == 4) ? 255 : 200, blue = green;
    PutW(e + se::kRed, red);
    PutW(e + se::kGreen, green);
    PutW(e + se::kBlue, blue);
    const float fade = F(e + se::kFade);
    // A saturating conversion: 220.7 becomes 220, NaN and values under -2^31 become 0x80000000,
    // values from 2^31 up become 0x7FFFFFFF. A bare cast would be undefined for those. The literal
    // 2147483647.0f itself rounds to 2^31.
    PutW(e + se::kAlphaWord, std::isnan(fade) ? 0x80000000u
                             : fade >= 2147483647.0f ? 0x7FFFFFFFu
                             : fade < -2147483648.0f ? 0x80000000u
                                                     : static_cast<uint32_t>(static_cast<int32_t>(fade)));
    const uint32_t last = s + sp::kLast;
    const auto copy = [&](uint32_t to) {
        for (uint32_t c = 0; c < 16; c += 4) PutW(to + c, W(origin + c));
    };
    // A square is scattered from the origin by up to the distance from p to the last anchor in x
    // and z, with a range of its own in y. Its position w keeps the slot's old word, which Draw
    // doesn't read for this kind.
    if (kind == 0) {
        const float dx = r::RandomRange(image_, zero, Sub(F(last), p[0]));
        const float dy = r::RandomRange(image_, F(sp::kSquareLow), F(sp::kSquareHigh));
        const float dz = r::RandomRange(image_, zero, Sub(F(last + 8), p[2]));
        copy(e + se::kOrigin);
        PutF(e + se::kPosition + 0, Add(F(origin + 0), dx));
        PutF(e + se::kPosition + 4, Add(F(origin + 4), dy));
        PutF(e + se::kPosition + 8, Add(F(origin + 8), dz));
    } else {
        copy(e + se::kOrigin);
        copy(e + se::kPosition);
    }
    if (kind == 2) {
        const float radius = r::RandomRange(image_, one, F(sp::kTetherLow));
        // Moves the position by kPush along the line from p to the last anchor: a difference of
        // (3, 4, 0) has length 5, so x grows by 0.6 and y by 0.8 of kPush. A zero length skips the
        // step and its division.
        const V4 d{Sub(F(last), p[0]), Sub(F(last + 4), p[1]), Sub(F(last + 8), p[2]), one};
        const float length = LengthOf(d);
        if (!(length == zero)) {
            const float f = Div(F(sp::kPush), length);
            for (uint32_t c = 0; c < 4; ++c) {
                const uint32_t at = e + se::kPosition + 4 * c;
                PutF(at, Add(F(at), Mul(d[c], c == 3 ? zero : f)));
            }
        }
        const float a = r::RandomRange(image_, F(sp::kAngleLow), F(sp::kAngleHigh));
        const float m = r::RandomRange(image_, -radius, radius);
        const float trig[3] = {static_cast<float>(c_runtime::Cos(a)), static_cast<float>(c_runtime::Cos(a)),
                               static_cast<float>(c_runtime::Sin(a))};
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t at = e + se::kPosition + 4 * c;
            PutF(at, Add(F(at), Mul(Mul(trig[c], m), k)));
        }
    }
    for (uint32_t c = 0; c < 12; c += 4)
        PutF(e + se::kOffset + c, Sub(F(e + se::kPosition + c), F(e + se::kOrigin + c)));
    const float above = F(sp::kBoundAbove), below = F(sp::kBoundBelow);
    // The side of the origin on which p lies picks the bound; a difference of exactly zero takes
    // above.
    const float xb = Sub(p[0], F(origin)) < zero ? below : above;
    const float zb = Sub(p[2], F(origin + 8)) < zero ? below : above;
    float vx, vy, vz;
    if (kind == 1) {
        vz = r::RandomRange(image_, zero, zb);
        vy = r::RandomRange(image_, below, above);
        // The caller gets the x velocity as drawn, before the boost: with a draw of 1 and xb of 3,
        // a boosted entry stores 4 while *x_velocity stays 1. z is drawn first and x last.
        vx = *x_velocity = r::RandomRange(image_, zero, xb);
        if (r::Rand(image_) % 20 == 0) {
            vx = Add(vx, xb);
            vy = Add(vy, above);
            vz = Add(vz, zb);
        }
    } else {
        float yb = above;
        if (F(e + se::kPosition + 4) < F(origin + 4)) yb = F(kind == 0 ? sp::kSquareFall : sp::kLooseFall);
        vz = r::RandomRange(image_, zero, zb);
        vy = r::RandomRange(image_, zero, yb);
        vx = *x_velocity = r::RandomRange(image_, zero, xb);
    }
    PutF(e + se::kVelocity + 0, vx);
    PutF(e + se::kVelocity + 4, vy);
    PutF(e + se::kVelocity + 8, vz);
    PutW(e + se::kVelocity + 12, W(sp::kZeroWord));
    PutW(s + sp::kNext, Remainder(next + 1, cap));
    PutW(s + sp::kLive, W(s + sp::kLive) + 1);
    return 1;
}

// Visits the entries that were live at the start: n and i are taken beforehand because an expiry
// changes kLive and kFirst during the walk. An expiring entry still gets its fade and one more
// move.
void SparksModel::Update(uint32_t s) const {
    int32_t n = static_cast<int32_t>(W(s + sp::kLive));
    if (n <= 0) return;
    const uint32_t prm = W(s + sp::kParams);
    uint32_t i = W(s + sp::kFirst);
    do {
        const uint32_t e = s + sp::Entry(i);
        int32_t life = static_cast<int32_t>(W(e + se::kLife)) - 1;
        if (life < 0) life = 0;
        PutW(e + se::kLife, static_cast<uint32_t>(life));
        if (life <= 0) {
            PutW(e + se::kLiveFlag, 0);
            PutW(s + sp::kFirst, Remainder(W(s + sp::kFirst) + 1, W(s + sp::kCapacity)));
            PutW(s + sp::kLive, W(s + sp::kLive) - 1);
        }
        const uint32_t ticks = W(prm + 12);
        const float top = F(prm + 8);
        float fade = top;
        // The fade runs over the last ticks of life: with life 4, ticks 8 and a top of 220 it is
        // 220 * (4 * 0.125) = 110. Ticks of 0 can't pass the unsigned test, so the division is not
        // reached with zero.
        if (ticks > static_cast<uint32_t>(life)) {
            fade = Mul(top, Mul(static_cast<float>(life), Div(F(sp::kOneWord), static_cast<float>(ticks))));
        }
        if (fade < F(sp::kZeroWord)) fade = F(sp::kZeroWord);
        if (fade > top) fade = top;
        PutF(e + se::kFade, fade);
        PutW(e + se::kAlphaWord, static_cast<uint32_t>(static_cast<int32_t>(fade)));
        for (uint32_t k = 0; k < 12; k += 4) {
            const float p = F(e + se::kPosition + k);
            // The offset is taken from the position before the move, so it trails the stored
            // position by one step.
            PutF(e + se::kOffset + k, Sub(p, F(e + se::kOrigin + k)));
            PutF(e + se::kPosition + k, Add(p, F(e + se::kVelocity + k)));
        }
        i = Remainder(i + 1, W(s + sp::kCapacity));
    } while (--n > 0);
}

// For a loose streak this moves the origin end and Update the position end, both by the same
// velocity, so calling the two in turn carries the streak along whole.
void SparksModel::UpdateStreak(uint32_t s, double speed, const V4& anchor, uint32_t active, uint32_t mode) const {
    float spread = static_cast<float>(speed * static_cast<double>(F(sp::kSpreadPerSpeed)));
    if (spread < F(sp::kSpreadLow)) spread = F(sp::kSpreadLow);
    else if (spread > F(sp::kSpreadHigh)) spread = F(sp::kSpreadHigh);
    PutF(s + sp::kSpread, spread);
    const auto put = [&](uint32_t at) {
        for (uint32_t k = 0; k < 4; ++k) PutF(at + 4 * k, anchor[k]);
    };
    const auto copy = [&](uint32_t to, uint32_t from) {
        for (uint32_t k = 0; k < 16; k += 4) PutW(to + k, W(from + k));
    };
    put(s + sp::kLast);
    PutW(s + sp::kActive, active);
    PutW(s + sp::kIdle, W(s + sp::kIdle) + 1);
    if (active != 0) {
        copy(s + sp::kPrevious, s + sp::kCurrent);
        put(s + sp::kCurrent);
    }
    // The count already includes this call and is cleared further down when active. After two idle
    // calls an active one therefore reaches 3 here, and previous becomes the new current point
    // instead of the one from before the gap.
    if (static_cast<int32_t>(W(s + sp::kIdle)) >= 3) copy(s + sp::kPrevious, s + sp::kCurrent);
    const float scale = mode == 1 ? F(sp::kModeOneScale) : F(sp::kOneWord);
    if (active == 0) {
        for (uint32_t k = 0; k < sp::kRayCount; ++k) {
            for (uint32_t c = 0; c < 12; c += 4) PutW(s + sp::Ray(k) + c, W(sp::kZeroWord));
            PutW(s + sp::Ray(k) + 12, W(sp::kOneWord));
        }
    } else {
        PutW(s + sp::kIdle, 0);
        for (uint32_t k = 0; k < sp::kRayCount; ++k)
            for (uint32_t c = 0; c < 12; c += 4)
                PutF(s + sp::Ray(k) + c, Mul(test_support::title_random::RandomRange(image_, -spread, spread), scale));
    }
    uint32_t i = W(s + sp::kFirst);
    for (int32_t n = 0; n < static_cast<int32_t>(W(s + sp::kLive)); ++n) {
        const uint32_t e = s + sp::Entry(i);
        const auto move = [&] {
            for (uint32_t k = 0; k < 16; k += 4) PutF(e + se::kOrigin + k, Add(F(e + se::kOrigin + k), F(e + se::kVelocity + k)));
        };
        // Kind 2 is tested first so that an entry let loose further down begins to move at the
        // next call, not in this one.
        if (W(e + se::kKind) == 2) move();
        if (W(e + se::kKind) == 1) {
            if (active == 0) {
                move();
            } else {
                V4 band{};
                for (uint32_t k = 0; k < 3; ++k) band[k] = Sub(F(e + se::kPosition + 4 * k), F(e + se::kOrigin + 4 * k));
                // The tether breaks once the position is further than kTether from the old origin;
                // until then the origin snaps to the anchor. The one-in-ten draw follows even for
                // an entry just let loose, so the random state advances once per tethered entry.
                if (LengthOf(band) > F(e + se::kTether)) PutW(e + se::kKind, 2);
                else put(e + se::kOrigin);
                if (test_support::title_random::Rand(image_) % 10 == 0) PutW(e + se::kKind, 2);
                // Origin less position here, the opposite sign to the offset that Emit and Update
                // store.
                for (uint32_t k = 0; k < 12; k += 4)
                    PutF(e + se::kOffset + k, Sub(F(e + se::kOrigin + k), F(e + se::kPosition + k)));
            }
        }
        if (static_cast<int32_t>(++i) >= static_cast<int32_t>(W(s + sp::kCapacity))) i = 0;
    }
}

}  // namespace sparks_test
