/*
 * Computes on the host what the two particle lists leave in guest memory, for comparison with the
 * translated functions. Each list is a ring: emission fills the entry at next, ticks age the live
 * entries starting from first, and expired entries leave at first. The position setters store the
 * point that the next emission measures its motion or offset from, so they belong after the
 * emission. The draws turn live entries into quads and also write each drawn entry's axes back to
 * the image. Results depend on the order of the random draws and on how the float operations are
 * grouped, so neither can be rearranged freely.
 */
#include "particle_model.h"

#include <bit>
#include <cmath>

#include "c_runtime/trig_functions.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "support/processor_floats.h"
#include "vector_library/float_rules.h"

namespace particle_lists_test {
namespace {

namespace pl = ::particle_lists;
namespace lb = ::particle_lists::b;
namespace be = ::particle_lists::b::entry;
namespace lc = ::particle_lists::c;
namespace ce = ::particle_lists::c::entry;
namespace pp = ::particle_lists::params;
namespace pt = ::particle_lists::particle;
namespace wl = ::overlay_sprites::world_sprites::list;

// The two cases returned early are those for which the host's % is undefined: a zero count, and
// INT32_MIN by -1. Otherwise the sign follows the value, so -3 by 5 gives -3, and 15 by 15 wraps
// to 0.
uint32_t SignedRemainder(uint32_t value, uint32_t count) {
    const auto v = static_cast<int32_t>(value), c = static_cast<int32_t>(count);
    if (c == 0 || (v == INT32_MIN && c == -1)) return value;
    return static_cast<uint32_t>(v % c);
}
uint32_t UnsignedRemainder(uint32_t value, uint32_t count) { return count == 0 ? value : value % count; }

using test_support::processor_floats::Add;
using test_support::processor_floats::Div;
using test_support::processor_floats::Mul;
using test_support::processor_floats::Neg;
using test_support::processor_floats::Sub;

}  // namespace

// Takes the squared length d of x, y and z (w is ignored), refines 1/sqrt(d) by one Newton step
// and multiplies by d. For (3, 4, 0), d is 25, the root's inverse about 0.2 and the result about
// 5. The order of the sums and products decides the last bits.
float ParticleModel::LengthOf(const std::array<float, 4>& v) const {
    const float d = Add(Mul(v[2], v[2]), Add(Mul(v[1], v[1]), Mul(v[0], v[0])));
    // Leaves before the division, as a zero d would make the inverse root infinite.
    if (d == F(pl::kZeroWord)) return d;
    const float r = Div(1.0f, std::sqrt(d));
    const float r2 = Sub(r, Mul(Sub(Mul(Mul(r, r), Mul(d, 0.5f)), 0.5f), r));
    return Mul(r2, d);
}

float ParticleModel::Length(uint32_t v) const { return LengthOf({F(v), F(v + 4), F(v + 8), F(v + 12)}); }

// The table's rows say which fields are reset and how; bytes that no row names keep their old
// content. Zero and one for the float fields are read from the image, so the model follows
// whatever words the constant set holds there.
void ParticleModel::BResetEntry(uint32_t entry) const {
    for (const lb::ResetRow& row : lb::kResetRows) {
        const uint32_t at = entry + row.offset;
        switch (row.kind) {
            case 'v':
                for (uint32_t k = 0; k < 12; k += 4) PutW(at + k, W(pl::kZeroWord));
                PutW(at + 12, W(pl::kOneWord));
                break;
            case 'z': PutW(at, W(pl::kZeroWord)); break;
            case '1': PutW(at, 1); break;
            default: PutW(at, 0); break;
        }
    }
}

void ParticleModel::BReset(uint32_t list) const {
    PutW(list + lb::kFirst, 0);
    PutW(list + lb::kNext, 0);
    PutW(list + lb::kLive, 0);
    for (const uint32_t v : {lb::kLast, lb::kMotion}) {
        for (uint32_t k = 0; k < 12; k += 4) PutW(list + v + k, W(pl::kZeroWord));
        PutW(list + v + 12, W(pl::kOneWord));
    }
    // The count is compared unsigned and is not held to the ring's size: a count of 20 resets
    // entries beyond list B's 15.
    for (uint32_t i = 0; i < W(list + lb::kCount); ++i) BResetEntry(list + lb::Entry(i));
}

bool ParticleModel::BEmit(uint32_t list, uint32_t position, double rate) const {
    const auto count = static_cast<int32_t>(W(list + lb::kCount));
    // The compare is signed, so a count of 0 or of 0xFFFFFFFF (-1) emits nothing even when no
    // entry is live.
    if (static_cast<int32_t>(W(list + lb::kLive)) >= count) return false;
    const uint32_t e = list + lb::Entry(W(list + lb::kNext));
    const uint32_t prm = W(list + lb::kParams);
    // The product is formed in double and rounded to single once; narrowing the rate first could
    // change the last bit.
    const float scale = static_cast<float>(rate * static_cast<double>(F(lb::kRateScale)));
    PutW(e + be::kLiveFlag, 1);
    PutW(e + be::kLife, W(prm + pp::kLife));
    PutW(e + be::kSize, W(prm + pp::kSize));
    Copy4(e + be::kEmitted, position);
    Copy4(e + be::kLastAt, list + lb::kLast);
    const float size = F(prm + pp::kAlpha) * scale;
    PutF(e + be::kStartAlpha, size);
    PutF(e + be::kAlpha, size);
    for (const uint32_t c : {be::kRed, be::kGreen, be::kBlue}) PutW(e + c, 200);
    PutW(e + be::kAlphaWord, TruncatedWord(size));
    // The motion belongs to the list, not to the entry, so each emission replaces what the tick
    // uses to move all live particles. From a last position with x 10 to an emission at x 11.5 it
    // is 1.5; had BSetPosition run first with the new point, it would be 0.
    for (uint32_t k = 0; k < 12; k += 4) PutF(list + lb::kMotion + k, F(e + be::kEmitted + k) - F(e + be::kLastAt + k));
    PutW(list + lb::kMotion + 12, W(pl::kOneWord));
    PutW(e + be::kParticles, 1);
    for (int32_t j = 0; j < static_cast<int32_t>(W(e + be::kParticles)); ++j) {
        const uint32_t p = e + be::kParticle + pt::kSize * j;
        // The draws come in a fixed order for each particle: angle, radius, frame, turn. Swapping
        // two of them would hand each the other's random number.
        const float angle = RandomRange(F(lb::kAngleLow), F(lb::kAngleHigh));
        const float radius = RandomRange(F(lb::kRadiusLow), F(lb::kRadiusHigh));
        const auto c = static_cast<float>(c_runtime::Cos(angle));
        const auto s = static_cast<float>(c_runtime::Sin(angle));
        const float k = F(pl::kOffsetFactor);
        const float ox = (c * radius) * k, oz = (s * radius) * k;
        const uint32_t m = list + lb::kMotion;
        // The particle starts one motion behind the emission point, on a random offset around it:
        // with x 11.5, motion 1.5 and offset 0.25 it is put at 10.25.
        PutF(p + 0, (F(e + be::kEmitted) + ox) - F(m));
        PutF(p + 4, F(e + be::kEmitted + 4) - F(m + 4));
        PutF(p + 8, (oz + F(e + be::kEmitted + 8)) - F(m + 8));
        // This w is computed from what the entry already held, so the result depends on the
        // entry's earlier content.
        PutF(p + 12, F(p + 12) - F(m + 12));
        Copy4(p + pt::kVelocity, m);
        PutW(p + pt::kFrame, Rand() % 3);
        PutW(p + pt::kTurn, Rand() & 3);
    }
    PutW(list + lb::kNext, SignedRemainder(W(list + lb::kNext) + 1, W(list + lb::kCount)));
    PutW(list + lb::kLive, W(list + lb::kLive) + 1);
    return true;
}

void ParticleModel::BSetPosition(uint32_t list, uint32_t position) const { Copy4(list + lb::kLast, position); }

// At most one entry is retired in a tick, and before the ageing. An entry whose life reaches 0
// below therefore stays live, and can be drawn, until a later tick finds it at first.
void ParticleModel::BUpdate(uint32_t list) const {
    if (W(list + lb::kLive) == 0) return;
    const uint32_t oldest = list + lb::Entry(W(list + lb::kFirst));
    if (static_cast<int32_t>(W(oldest + be::kLife)) <= 0) {
        BResetEntry(oldest);
        PutW(list + lb::kLive, W(list + lb::kLive) - 1);
        PutW(list + lb::kFirst, SignedRemainder(W(list + lb::kFirst) + 1, W(list + lb::kCount)));
        if (W(list + lb::kLive) == 0) return;
    }
    const uint32_t prm = W(list + lb::kParams);
    uint32_t i = W(list + lb::kFirst);
    for (auto n = static_cast<int32_t>(W(list + lb::kLive)); n > 0; --n) {
        const uint32_t e = list + lb::Entry(i);
        int32_t life = static_cast<int32_t>(W(e + be::kLife)) - 1;
        if (life < 0) life = 0;
        PutW(e + be::kLife, static_cast<uint32_t>(life));
        const uint32_t L = W(prm + pp::kLife);
        // Grows the size by up to one half over the life: with L 12 and a base of 0.75, life 11
        // gives 1/24 + 0.75, about 0.79, and life 0 gives 1.25.
        PutF(e + be::kSize, static_cast<float>(L - static_cast<uint32_t>(life)) / static_cast<float>(L + L) +
                                F(prm + pp::kSize));
        const uint32_t fade = W(prm + pp::kFade);
        const float start = F(e + be::kStartAlpha);
        // With fade 5, life 2 and a start of 100 this gives 2 * (1/5) * 100, about 40. A fade of 0
        // never takes the first branch, as the compare is unsigned, so there is no division by
        // zero.
        float a = static_cast<uint32_t>(life) < fade
                      ? (static_cast<float>(life) * (F(pl::kOneWord) / static_cast<float>(fade))) * start
                      : start;
        // The order of the two limits shows when start is negative, as after a negative rate: a is
        // first raised to zero, then brought down to start.
        if (a < F(pl::kZeroWord)) a = F(pl::kZeroWord);
        if (a > start) a = start;
        PutF(e + be::kAlpha, a);
        PutW(e + be::kAlphaWord, TruncatedWord(a));
        for (int32_t j = 0; j < static_cast<int32_t>(W(e + be::kParticles)); ++j) {
            const uint32_t p = e + be::kParticle + pt::kSize * j, m = list + lb::kMotion;
            // The speed factor rises with the length of the list's motion up to a cap. Written
            // this way round, the choice keeps f when it is a NaN.
            const float f = vector_library::FmaF(F(prm + pp::kSize), Length(m), F(lb::kDriftTerm));
            const float k = F(lb::kDriftCap) < f ? F(lb::kDriftCap) : f;
            for (uint32_t c = 0; c < 12; c += 4) PutF(p + pt::kVelocity + c, F(m + c) * k);
            PutW(p + pt::kVelocity + 12, W(pl::kOneWord));
            for (uint32_t c = 0; c < 12; c += 4) PutF(p + c, F(p + pt::kVelocity + c) + F(p + c));
        }
        i = SignedRemainder(i + 1, W(list + lb::kCount));
    }
}

// Right is the cross product of the view vector and the y axis, and up that of right and the view
// vector, both scaled to the entry's size. For a view of (0, 0, 1) they come out along -x and +y.
// A zero view vector returns early and leaves the entry's earlier axes in place.
void ParticleModel::Axes(uint32_t entry, uint32_t pass) const {
    const uint32_t cam = pl::kCameraPasses + pl::kCameraPassSize * pass + pl::kCameraVector;
    if (Length(cam) == F(pl::kZeroWord)) return;
    const std::array<float, 4> v{F(cam), F(cam + 4), F(cam + 8), F(cam + 12)};
    const float z = F(pl::kZeroWord), o = F(pl::kOneWord);
    const std::array<float, 4> y{z, o, z, z};
    auto zxy = [](const std::array<float, 4>& a) { return std::array<float, 4>{a[2], a[0], a[1], a[3]}; };
    auto yzx = [](const std::array<float, 4>& a) { return std::array<float, 4>{a[1], a[2], a[0], a[3]}; };
    auto cross = [&](const std::array<float, 4>& a, const std::array<float, 4>& b, const std::array<float, 4>& c,
                     const std::array<float, 4>& d) {
        std::array<float, 4> out{};
        // Negating the difference is not the same as swapping its operands: equal products give -0
        // here and would give +0 the other way, which a compare of words notices.
        for (int k = 0; k < 4; ++k) out[k] = Neg(Sub(Mul(a[k], b[k]), Mul(c[k], d[k])));
        return out;
    };
    // Read at the same offset for both lists' entries, so both layouts must keep the size at 100,
    // just as they keep the axes at 0 and 16.
    const float size = F(entry + 100);
    const std::array<float, 4> h = cross(zxy(v), yzx(y), yzx(v), zxy(y));
    const float s = Div(size, LengthOf(h));
    const std::array<float, 4> r{Mul(h[0], s), Mul(h[1], s), Mul(h[2], s), Mul(h[3], z)};
    const std::array<float, 4> g = cross(zxy(r), yzx(v), zxy(v), yzx(r));
    const float t = Div(size, LengthOf(g));
    for (int k = 0; k < 4; ++k) {
        PutF(entry + 4 * k, r[k]);
        PutF(entry + 16 + 4 * k, Mul(g[k], k == 3 ? z : t));
    }
}

// Reads the axes from the entry, so Axes has to run first. On one coordinate, with p 10, r 4, u 2
// and a factor of 0.5, the corners are 7, 11, 9 and 13: two along the bottom edge, then the same
// two moved by u.
Quad ParticleModel::MakeQuad(uint32_t point, uint32_t entry, uint32_t colour, uint32_t a, uint32_t b) const {
    Quad q{};
    const float k = F(pl::kOffsetFactor);
    for (uint32_t c = 0; c < 3; ++c) {
        const float p = F(point + 4 * c), r = F(entry + 4 * c), u = F(entry + 16 + 4 * c);
        const float rk = Mul(r, k), uk = Mul(u, k);
        const float c0 = Sub(Sub(p, rk), uk), c1 = Sub(Add(rk, p), uk);
        q.corners[0 + c] = std::bit_cast<uint32_t>(c0);
        q.corners[4 + c] = std::bit_cast<uint32_t>(c1);
        q.corners[8 + c] = std::bit_cast<uint32_t>(Add(c0, u));
        q.corners[12 + c] = std::bit_cast<uint32_t>(Add(c1, u));
    }
    for (uint32_t c = 0; c < 4; ++c) {
        q.corners[4 * c + 3] = W(pl::kOneWord);
        // Takes four words in a row from the colour's address, the same four for each corner.
        for (uint32_t w = 0; w < 4; ++w) q.colours[4 * c + w] = W(colour + 4 * w);
    }
    q.a = a;
    q.b = b;
    return q;
}

std::vector<Quad> ParticleModel::BDraw(uint32_t list, uint32_t pass) const {
    std::vector<Quad> quads;
    auto i = static_cast<int32_t>(W(list + lb::kFirst));
    for (int32_t v = 0; v < static_cast<int32_t>(W(list + lb::kLive)); ++v) {
        const uint32_t e = list + lb::Entry(static_cast<uint32_t>(i));
        Axes(e, pass);
        for (int32_t j = 0; j < static_cast<int32_t>(W(e + be::kParticles)); ++j) {
            const uint32_t p = e + be::kParticle + pt::kSize * j;
            quads.push_back(MakeQuad(p, e, e + be::kRed, W(p + pt::kTurn), W(p + pt::kFrame)));
            // Once the list is full the walk ends, and the entries after this one do not get new
            // axes either.
            if (quads.size() >= wl::kMostQuads) return quads;
        }
        // Wraps by comparison where the tick takes a remainder. A first of 20 with a count of 15
        // goes on to entry 0 here, but to entry 6 in the tick.
        if (++i >= static_cast<int32_t>(W(list + lb::kCount))) i = 0;
    }
    return quads;
}

void ParticleModel::CReset(uint32_t list) const {
    const uint32_t zero = W(pl::kZeroWord), one = W(pl::kOneWord);
    PutW(list + lc::kSpeed, zero);
    PutW(list + lc::kFirst, 0);
    PutW(list + lc::kNext, 0);
    PutW(list + lc::kLive, 0);
    auto vec = [&](uint32_t at) {
        for (uint32_t k = 0; k < 12; k += 4) PutW(at + k, zero);
        PutW(at + 12, one);
    };
    vec(list + lc::kPosition);
    for (uint32_t i = 0; i < W(list + lc::kCount); ++i) {
        const uint32_t e = list + lc::Entry(i);
        for (const uint32_t v : {ce::kPoint, ce::kListAt, ce::kOffset, ce::kRight, ce::kUp}) vec(e + v);
        for (const uint32_t w : {ce::kRed, ce::kGreen, ce::kBlue, ce::kLife, ce::kLiveFlag, ce::kZeroWord112})
            PutW(e + w, 0);
        PutW(e + ce::kAlphaWord, 1);
        PutW(e + ce::kSize, zero);
        PutW(e + ce::kAlpha, zero);
    }
}

void ParticleModel::CEmit(uint32_t list, uint32_t position) const {
    // Compared unsigned, unlike list B's test: a count of 0xFFFFFFFF lets the emission through
    // here.
    if (W(list + lc::kCount) <= W(list + lc::kLive)) return;
    const uint32_t e = list + lc::Entry(W(list + lc::kNext));
    const uint32_t prm = W(list + lc::kParams);
    Copy4(e + ce::kPoint, position);
    Copy4(e + ce::kListAt, list + lc::kPosition);
    for (uint32_t k = 0; k < 12; k += 4) PutF(e + ce::kOffset + k, F(position + k) - F(list + lc::kPosition + k));
    PutW(e + ce::kOffset + 12, W(pl::kOneWord));
    PutW(e + ce::kLife, W(prm + pp::kLife));
    PutW(e + ce::kSize, W(prm + pp::kSize));
    PutW(e + ce::kZeroWord112, 0);
    PutW(e + ce::kAlpha, W(prm + pp::kAlpha));
    PutW(e + ce::kAlphaWord, TruncatedWord(F(prm + pp::kAlpha)));
    PutW(e + ce::kLiveFlag, 1);
    PutW(e + ce::kRed, 255);
    PutW(e + ce::kGreen, 0);
    PutW(e + ce::kBlue, 0);
    PutW(list + lc::kNext, UnsignedRemainder(W(list + lc::kNext) + 1, W(list + lc::kCount)));
    PutW(list + lc::kLive, W(list + lc::kLive) + 1);
}

void ParticleModel::CSetPosition(uint32_t list, uint32_t position, double speed) const {
    Copy4(list + lc::kPosition, position);
    PutF(list + lc::kSpeed, static_cast<float>(speed));
}

// Puts the older point at a set distance from the newer one, on the line between them. With x at
// 10 and 6 and a link length of 2, s is 2/4 and the older point moves to 8. A speed of zero draws
// it onto the newer point.
void ParticleModel::PullLink(uint32_t list, uint32_t newer, uint32_t older) const {
    const uint32_t a = newer + ce::kPoint, b = older + ce::kPoint;
    const std::array<float, 4> d{F(a) - F(b), F(a + 4) - F(b + 4), F(a + 8) - F(b + 8), F(pl::kOneWord)};
    const float len = LengthOf(d);
    // Coincident points give no direction to pull along, so the older one stays where it is.
    if (len == 0.0f) return;
    const uint32_t prm = W(list + lc::kParams);
    const float s = (F(prm + pp::kSize) * (F(list + lc::kSpeed) * F(lc::kLinkSpeedFactor))) / len;
    for (uint32_t k = 0; k < 3; ++k) PutF(b + 4 * k, F(a + 4 * k) - s * d[k]);
    PutW(b + 12, W(pl::kOneWord));
}

void ParticleModel::CUpdate(uint32_t list) const {
    if (W(list + lc::kLive) == 0) return;
    const uint32_t prm = W(list + lc::kParams);
    uint32_t i = W(list + lc::kFirst);
    // n is taken before the loop lowers the live count, so entries that expire on the way do not
    // shorten the walk.
    for (auto n = static_cast<int32_t>(W(list + lc::kLive)); n > 0; --n) {
        const uint32_t e = list + lc::Entry(i);
        int32_t life = static_cast<int32_t>(W(e + ce::kLife)) - 1;
        if (life < 0) life = 0;
        PutW(e + ce::kLife, static_cast<uint32_t>(life));
        // Retires at once, and as many entries as expire in this tick, unlike list B. The entry
        // still goes through the rest of the round, including its random draw, so the random state
        // advances once for each entry visited.
        if (life <= 0) {
            PutW(e + ce::kLiveFlag, 0);
            PutW(list + lc::kFirst, UnsignedRemainder(W(list + lc::kFirst) + 1, W(list + lc::kCount)));
            PutW(list + lc::kLive, W(list + lc::kLive) - 1);
        }
        const float alpha = F(prm + pp::kAlpha);
        const uint32_t fade = W(prm + pp::kFade);
        const float a = static_cast<uint32_t>(life) < fade
                            ? alpha * (static_cast<float>(life) * (F(pl::kOneWord) / static_cast<float>(fade)))
                            : alpha;
        PutF(e + ce::kAlpha, a);
        if (F(e + ce::kAlpha) < F(pl::kZeroWord)) PutF(e + ce::kAlpha, F(pl::kZeroWord));
        if (F(e + ce::kAlpha) > alpha) PutF(e + ce::kAlpha, alpha);
        // With alpha 160, fade 4 and life 2 the fade gives 80; a factor m of 0.5 makes it 40, and
        // the draw below adds 0, 1 or 2. That addition comes after the limits, so the result can
        // exceed the parameter's alpha by up to 2.
        float m = F(list + lc::kSpeed) * F(lc::kAlphaSpeedFactor);
        if (F(pl::kOneWord) < m) m = F(pl::kOneWord);
        PutF(e + ce::kAlpha, F(e + ce::kAlpha) * m);
        const uint32_t r = Rand();
        PutF(e + ce::kAlpha, F(e + ce::kAlpha) + static_cast<float>(static_cast<int32_t>(r % 3)));
        PutW(e + ce::kAlphaWord, TruncatedWord(F(e + ce::kAlpha)));
        i = UnsignedRemainder(i + 1, W(list + lc::kCount));
    }
    const uint32_t count = W(list + lc::kCount);
    // The newest entry is the one before next. Adding count first keeps the subtraction from going
    // below zero: next 0 with count 20 gives 19.
    uint32_t a = UnsignedRemainder(W(list + lc::kNext) + count - 1, count);
    Copy4(list + lc::Entry(a) + ce::kPoint, list + lc::kPosition);
    // Goes from the newest entry to the oldest, so each link is measured from a point already
    // moved in this tick. The signed count makes the loop run zero times when the last entry has
    // just retired.
    for (auto links = static_cast<int32_t>(W(list + lc::kLive) - 1); links > 0; --links) {
        const uint32_t b = UnsignedRemainder(a + count - 1, count);
        PullLink(list, list + lc::Entry(a), list + lc::Entry(b));
        a = b;
    }
}

std::vector<Quad> ParticleModel::CDraw(uint32_t list, uint32_t pass) const {
    std::vector<Quad> quads;
    uint32_t i = W(list + lc::kFirst);
    for (uint32_t v = 0; v < W(list + lc::kLive); ++v) {
        const uint32_t e = list + lc::Entry(i);
        // An entry without its live flag yields no quad and keeps its old axes, but still uses up
        // one step of the walk.
        if (W(e + ce::kLiveFlag) != 0) {
            Axes(e, pass);
            quads.push_back(MakeQuad(e + ce::kPoint, e, e + ce::kRed, lc::kQuadWordA, lc::kQuadWordB));
            if (quads.size() >= wl::kMostQuads) return quads;
        }
        if (++i >= W(list + lc::kCount)) i = 0;
    }
    return quads;
}

}  // namespace particle_lists_test
