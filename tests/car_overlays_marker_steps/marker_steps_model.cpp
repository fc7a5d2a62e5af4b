/*
 * Works out the expected answers of the steps as functions of their inputs, keeping two kinds of
 * arithmetic apart. Scalar work runs inside a PlainMode scope, where denormals survive; vector
 * work goes through VAdd, VSub and VMul, which flush operands and results by hand. Markers,
 * Sprites and Sparks are built from the helpers above them and return values or a list of calls.
 * The brackets in the sums are part of the result: another order rounds differently, and callers
 * compare bits.
 */
#include "marker_steps_model.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <xmmintrin.h>

namespace marker_steps_model {
namespace {

namespace tw = test_support::physics;

// Host float arithmetic as the scalar unit does it: no flushing, whatever
// the mode a translated run left behind.
class PlainMode {
public:
    // In the SSE control register, bit 15 flushes denormal results and bit 6 reads denormal inputs
    // as zero; the mask clears both and leaves rounding alone.
    PlainMode() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ & ~0x8040u); }
    // Restores what the constructor found, so scopes can nest, as when Markers calls Equal.
    ~PlainMode() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
};

// The vector unit's lane operations: denormal inputs and results are zero.
float Flush(float x) { return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x; }
float VAdd(float a, float b) { return Flush(Flush(a) + Flush(b)); }
float VSub(float a, float b) { return Flush(Flush(a) - Flush(b)); }
// The result is flushed as well as the operands: 1e-20 times 1e-20 is about 1e-40, which comes out
// as 0.
float VMul(float a, float b) { return Flush(Flush(a) * Flush(b)); }

// Toward zero into a signed word: NaN and below the range 0x80000000, at or
// above 2^31 0x7FFFFFFF.
int32_t Truncate(float x) {
    // The range is tested before the cast, because converting a NaN or an out-of-range float to
    // int32_t is undefined in C++. -2^31 itself fits and passes through.
    if (std::isnan(x) || x < -2147483648.0f) return INT32_MIN;
    if (x >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(x);
}

// The length from its square: q times 1/sqrt(q) refined once; 0 for 0.
float LengthOf(float q) {
    // Without this the reciprocal would be infinite and the products below NaN.
    if (q == 0.0f) return 0.0f;
    const float y = 1.0f / std::sqrt(q);
    // p is near 0.5 when y is exact, so s is the correction to y. For q = 4: y = 0.5, p = 0.5, s =
    // 0, and the length is 2. The last bit may differ from std::sqrt, so the two are not
    // interchangeable.
    const float p = (y * y) * (0.5f * q);
    const float s = (p - 0.5f) * y;
    return q * (y - s);
}

// The vector unit's normalisation: d = (0 + z z) + (y y + x x), the root's
// reciprocal refined once, all four lanes scaled; a zero d gives zeros.
Vec4 Normalised(const Vec4& v) {
    const float d = VAdd(VAdd(0.0f, VMul(v.z, v.z)), VAdd(VMul(v.y, v.y), VMul(v.x, v.x)));
    // Also taken by tiny vectors: components of 1e-20 have squares that flush to 0.
    if (d == 0.0f) return {};
    float s = Flush(1.0f / Flush(std::sqrt(d)));
    // t is the error of s, which the next line takes off. For (3, 0, 4): d = 25, s is about 0.2,
    // and the result is about (0.6, 0, 0.8). w is scaled too but has no part in d.
    const float t = VSub(VMul(VMul(s, s), VMul(d, 0.5f)), 0.5f);
    s = VAdd(VMul(-t, s), s);
    return {VMul(v.x, s), VMul(v.y, s), VMul(v.z, s), VMul(v.w, s)};
}

// The y component of a x b; its sign tells on which side of b the vector a lies in the x-z plane.
float CrossY(const Vec4& a, const Vec4& b) { return a.z * b.x - a.x * b.z; }

}  // namespace

Constants Constants::Of(tw::ConstantSet set) {
    const auto k = [set](uint32_t address) { return tw::TitleK(address, set); };
    // The braces fill the fields in the order the struct declares them, so fields and addresses
    // must be reordered together.
    return {k(0x82000A30u), k(0x82000A34u), k(0x82002A10u), k(0x82002A14u), k(0x82002A3Cu),
            k(0x82002C4Cu), k(0x82001BE4u), k(0x82001FB8u), k(0x82008540u), k(0x82001FCCu),
            k(0x82002CC4u), k(0x820021F4u), k(0x82001FD8u)};
}

bool Equal(const Vec4& a, const Vec4& b) {
    // With denormals read as zero, 1.0e-40 would compare equal to 0.
    PlainMode plain;
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool IsBehindCamera(const Vec4& p, const Vec4& eye, const Vec4& translation, float zero) {
    // The differences in the scalar unit (denormals kept); the vector unit's
    // products then read them flushed.
    float a[3], b[3];
    {
        PlainMode plain;
        for (int k = 0; k < 3; ++k) {
            a[k] = p[k] - eye[k];
            b[k] = p[k] - translation[k];
        }
    }
    const float d = VAdd(VAdd(0.0f, VMul(a[2], b[2])), VAdd(VMul(a[1], b[1]), VMul(a[0], b[0])));
    PlainMode plain;
    // Written as a negated "below", so that a NaN and a d equal to zero both answer true.
    return !(d < zero);
}

uint32_t FlagsKind(int32_t id, int32_t p0, int32_t p1, int32_t p2, int32_t p3, const SaveFlagsOf& flags) {
    const SaveFlags own = flags(id);
    // Only an id from 0 to 399 can answer 0; any other goes on to the list.
    if (id >= 0 && id < 400 && !own.fa && !own.f8 && !own.fc) return 0;
    std::vector<int32_t> list = {p0, p1};
    // p3 counts only when p2 is present: a -1 in p2 ends the list whatever p3 holds.
    if (p2 != -1) {
        list.push_back(p2);
        if (p3 != -1) list.push_back(p3);
    }
    for (const int32_t n : list)
        if (!flags(n).fa) return 1;
    return 2;
}

uint32_t MarkerKind(int32_t id, uint32_t fallback, const SaveFlagsOf& flags) {
    // Inclusive ranges that do not overlap, so the first match settles the answer.
    static constexpr int32_t kGroups[][2] = {{67, 68},   {107, 109}, {111, 114}, {248, 250},
                                             {304, 306}, {374, 375}, {383, 385}, {393, 395}};
    for (const auto& g : kGroups) {
        if (id < g[0] || id > g[1]) continue;
        const SaveFlags own = flags(id);
        // Comes before the group loop: an id with clear flags gives 0 even when the rest of its
        // group is set. An id with just +0 or +4 set passes here but fails the loop, and gives 1.
        if (!own.fa && !own.f8 && !own.fc) return 0;
        for (int32_t n = g[0]; n <= g[1]; ++n)
            if (!flags(n).fa) return 1;
        return 2;
    }
    return fallback;
}

uint32_t ModelSpriteKind(int32_t id) {
    switch (id) {
        case 357: case 395: case 396: case 399: return 1;
        case 391: return 4;
        case 398: return 5;
        case 382: case 392: case 393: case 394: case 397: return 6;
        default: return 0;
    }
}

Vec4 Transform(const Mat4& m, const Vec4& v) {
    Vec4 out;
    for (int j = 0; j < 4; ++j) {
        // Row vector times matrix: elements 12 to 14 are the translation, scaled by v.w. With no
        // rotation and a translation of (-6, 2, 12), the point (1, 0, 0, 1) goes to (-5, 2, 12).
        out[j] = VAdd(VAdd(VMul(v.w, m[12 + j]), VMul(v.z, m[8 + j])), VAdd(VMul(v.y, m[4 + j]), VMul(v.x, m[j])));
    }
    return out;
}

MarkerOutput Markers(const MarkerInput& in, const Constants& k) {
    PlainMode plain;
    MarkerOutput out;
    if (in.camera_mode == 0) {
        const float dx = in.body.x - in.eye.x, dy = in.body.y - in.eye.y, dz = in.body.z - in.eye.z;
        const float dot = (dx * in.direction.x + dy * in.direction.y) + dz * in.direction.z;
        // Strictly below 0, otherwise the distance stays 0. With body minus eye at (30.5, -1.75,
        // -10) and the direction (-0.6, 0, 0.8), the dot is -26.3 and the length about 32.14.
        if (dot < 0.0f) out.distance = LengthOf((dx * dx + dy * dy) + dz * dz);
    }
    // The offset between the two points is added as it stands, not turned by any matrix, and the
    // lift goes on last.
    out.position = {in.body.x + (in.point0.x - in.point2.x), (in.body.y + (in.point0.y - in.point2.y)) + k.marker_lift,
                    in.body.z + (in.point0.z - in.point2.z), k.one};
    const bool bit0 = in.racer_flags & 1, bit1 = in.racer_flags & 2, bit7 = in.racer_flags & 0x80,
               bit10 = in.racer_flags & 0x400;
    // Matters only for ids in no group; inside a group MarkerKind ignores it.
    uint32_t fallback = 0;
    if (bit1) {
        const SaveFlags own = in.save(in.racer_id);
        fallback = own.fa ? 2 : (own.f8 || own.fc) ? 1 : 0;
    }
    out.kind = MarkerKind(in.racer_id, fallback, in.save);
    // Overrides the save-flag kind, so it has to follow MarkerKind.
    if (in.word820 != 0 && (in.in_stage || (bit1 && in.racer_id == -1))) out.kind = 3;
    if (bit1) out.shown = 1;
    // The order of these blocks is a ranking: the split screen overwrites what bit 1 decided, and
    // race mode 8 overwrites the split screen. The kind is raised to 3 but not taken back, so bit
    // 0 in a split race of mode 8 without bit 10 gives shown 0 and kind 3.
    if (in.split) {
        out.shown = (bit0 || bit7) ? 1 : 0;
        if (bit0 || bit7) out.kind = 3;
    }
    if (in.race_mode == 8) {
        out.shown = bit10 ? 1 : 0;
        if (bit10) out.kind = 3;
    }
    // The two hiding rules come last, so no flag can show the marker again.
    if (in.word828 != 0 || in.word824 != 0) out.shown = 0;
    if (Equal(in.point6, in.point2)) out.shown = 0;
    out.camera_position = in.view0_body;
    return out;
}

SpritesOutput Sprites(const SpritesInput& in, const Constants& k) {
    SpritesOutput out;
    Vec4 hd1, hd3, d2;
    {
        PlainMode plain;
        for (int c = 0; c < 3; ++c) {
            // hd1 and hd3 are the scaled edges from p2 to p6 and from p2 to p3; d2 is the full
            // vector from p2 to p0, along which points are lifted.
            hd1[c] = k.half * (in.p6[c] - in.p2[c]);
            hd3[c] = k.half * (in.p3[c] - in.p2[c]);
            d2[c] = in.p0[c] - in.p2[c];
        }
    }
    const float c = k.grid_offset;
    struct Rule {
        const Vec4* p;
        int sx, sz;
        bool d1, d3;
        float lift;
    };
    // A 3 by 3 grid: sx and sz push a point outward by grid_offset, d1 and d3 move it along the
    // edges. With half = 0.5, p2 = (0, 0, 0), p6 = (0, 0, 4) and p3 = (-2, 0, 0), slot 4 is the
    // middle, (-1, 0, 2). Corners, edges and centre have their own lifts.
    const Rule rules[9] = {
        {&in.p6, 1, 1, false, false, k.marker_lift}, {&in.p2, 1, 0, true, false, k.edge_lift},
        {&in.p2, 1, -1, false, false, k.marker_lift}, {&in.p6, 0, 1, false, true, k.edge_lift},
        {&in.p2, 0, 0, true, true, k.centre_lift},    {&in.p2, 0, -1, false, true, k.edge_lift},
        {&in.p7, -1, 1, false, false, k.marker_lift}, {&in.p3, -1, 0, true, false, k.edge_lift},
        {&in.p3, -1, -1, false, false, k.marker_lift},
    };
    for (int s = 0; s < 9; ++s) {
        const Rule& r = rules[s];
        Vec4 local;
        {
            PlainMode plain;
            for (int lane = 0; lane < 3; ++lane) {
                float v = (*r.p)[lane];
                const int sign = lane == 0 ? r.sx : lane == 2 ? r.sz : 0;
                if (sign > 0) v = v + c;
                if (sign < 0) v = v - c;
                if (r.d1) v = v + hd1[lane];
                if (r.d3) v = v + hd3[lane];
                local[lane] = v;
            }
            local.w = k.one;
        }
        Vec4 g = Transform(in.body, local);
        PlainMode plain;
        // Added after the transform, so the body matrix does not turn the lift.
        for (int lane = 0; lane < 3; ++lane) g[lane] = g[lane] + r.lift * d2[lane];
        g.w = g.w + k.one;
        out.grid[s] = g;
    }
    {
        PlainMode plain;
        out.axis = {out.grid[1].x - out.grid[7].x, out.grid[1].y - out.grid[7].y, out.grid[1].z - out.grid[7].z,
                    k.one};
    }
    const Vec4 unit = Normalised(out.axis);
    {
        PlainMode plain;
        // The unit vector serves this test alone; the axis handed out keeps its length. A vector
        // too short to normalise gives zeros and takes this path as well when k.zero is 0.
        if (unit.x == k.zero) out.axis = {k.one, k.one, k.one, k.zero};
    }
    for (uint32_t i = 0; i < 9; ++i) {
        if (!in.present[i]) continue;
        uint32_t kind = ModelSpriteKind(in.racer_id);
        const bool idle = in.word820 == 0 && in.word828 == 0;
        // With bit 1 a sprite keeps its kind only when one of the two words is set and the racer
        // is in the stage; without it a set word is enough.
        if (in.racer_flags & 2) {
            if (idle || !in.in_stage) kind = 0;
        } else if (idle) {
            kind = 0;
        }
        if (in.own_view > 0 && (in.racer_flags & 1)) kind = 0;
        // The lookup uses the final kind, after the rules above may have made it 0. A hidden
        // sprite still reports its grid point, with a zero axis.
        const bool placed = in.entry(kind, i) != 0;
        out.calls.push_back({i, placed, out.grid[i], placed ? out.axis : Vec4{}, kind});
    }
    return out;
}

bool SparkCall::operator==(const SparkCall& o) const {
    const auto same = [](const Vec4& a, const Vec4& b) {
        // Compares bits, since == would accept -0 for 0 and reject matching NaNs.
        for (int k = 0; k < 4; ++k)
            if (std::bit_cast<uint32_t>(a[k]) != std::bit_cast<uint32_t>(b[k])) return false;
        return true;
    };
    return kind == o.kind && child == o.child && same(position, o.position) &&
           std::bit_cast<uint32_t>(strength) == std::bit_cast<uint32_t>(o.strength) && hit == o.hit &&
           inside == o.inside;
}

SparksOutput Sparks(const SparksInput& in, const Constants& k) {
    SparksOutput out;
    std::array<Vec4, 8> w;
    for (int n = 0; n < 8; ++n) w[n] = Transform(in.body_matrix, in.points[n]);
    PlainMode plain;
    Vec4 e1, e2;
    for (int c = 0; c < 3; ++c) {
        e1[c] = w[0][c] - w[1][c];
        e2[c] = w[0][c] - w[4][c];
    }
    out.state = 1;
    for (uint32_t i = 0; i < 8; ++i) {
        if (!in.present[i]) continue;
        // Children 0 to 3 follow the first contact and 4 to 7 the second; i & 3 gives both groups
        // the same quadrants.
        const std::optional<Contact>& contact = i < 4 ? in.first : in.second;
        Vec4 p{k.zero, k.zero, k.zero, k.zero};
        uint32_t hit = 0, inside = 0;
        if (contact) {
            p = contact->position;
            const Vec4 d{p.x - in.body.x, p.y - in.body.y, p.z - in.body.z, k.one};
            const float ay = CrossY(d, e1), by = CrossY(d, e2), z = k.zero;
            // The tests are strict and exclude one another, so a contact belongs to at most one
            // child of its four, and to none when it lies on a dividing line.
            const bool in_quadrant = (i & 3) == 0   ? ay < z && by > z
                                     : (i & 3) == 1 ? ay < z && by < z
                                     : (i & 3) == 2 ? ay > z && by > z
                                                    : ay > z && by < z;
            const float s = contact->strength;
            if (in_quadrant && s > k.strength_floor) {
                hit = 1;
                bool emit = true;
                if (contact->object) {
                    static constexpr int kPairs[4][2] = {{0, 4}, {2, 6}, {1, 5}, {7, 3}};
                    for (const auto& pair : kPairs) {
                        const float fx = (p.x - w[pair[0]].x) * (p.x - w[pair[1]].x);
                        const float fz = (p.z - w[pair[0]].z) * (p.z - w[pair[1]].z);
                        // A product at or below zero means p lies between the pair on that axis:
                        // between -1 and 1, 0.5 gives 1.5 times -0.5 = -0.75. Between on both x
                        // and z counts as inside and stops the scrape sparks.
                        if (!(fx > k.zero) && !(fz > k.zero)) {
                            inside = 1;
                            emit = false;
                        }
                    }
                }
                // A contact too high above the body loses its hit and scrape sparks, but `inside`
                // stays as found.
                if (p.y - in.body.y > (in.points[4].y - in.points[6].y) * k.half) {
                    hit = 0;
                    emit = false;
                }
                int32_t count = Truncate(s * k.scrape_scale);
                if (count > 10) count = 10;
                if (emit)
                    for (int32_t n = 0; n < count; ++n) out.calls.push_back({SparkCall::Kind::kEmit, i, p, k.zero});
                // Does not look at `emit`, so a strong contact with an object throws this burst
                // even when the scrape sparks were stopped.
                if (s > k.hit_floor && contact->object) {
                    // std::fma rounds once; a separate product and sum could change the truncated
                    // count.
                    float m = std::fma(s, k.hit_scale, k.hit_base);
                    if (m > k.hit_cap) m = k.hit_cap;
                    for (int32_t n = 0; n < Truncate(m); ++n) out.calls.push_back({SparkCall::Kind::kEmit, i, p, s});
                }
            }
        }
        // Reported for every present child, contact or not; without one the point is k.zero in all
        // lanes and hit is 0.
        out.calls.push_back({SparkCall::Kind::kStreak, i, p, 0, hit, inside});
        out.calls.push_back({SparkCall::Kind::kSetPosition, i, in.body});
    }
    // Clears just the state; the calls gathered above are still returned.
    if (in.camera_mode == 1 || in.camera_mode == 2) out.state = 0;
    return out;
}

}  // namespace marker_steps_model
