#include "hooks/nearest_lights.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <utility>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "hooks/flags.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/course_lights.h"
#include "records/course_scenery.h"

namespace hooks::nearest_lights {
namespace {

namespace cl = ::course_lights;
namespace rec = ::course_scenery::record;
constexpr uint32_t kLightWords = cl::light::kCopied / 4;  // the words a candidate keeps
constexpr uint32_t kOneWordIndex = cl::result::kW / 4;
static_assert(cl::result::kSize == kResultSize && cl::result::kOneWord == kOneWord && cl::kMostLights == kMostLights);

uint32_t Word(const uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }
uint32_t LittleWord(const uint8_t* base, uint32_t at) { return __builtin_bswap32(Word(base, at)); }
float Single(const uint8_t* base, uint32_t at) { return std::bit_cast<float>(Word(base, at)); }

// A light that passed both tests: its position, d^2 and guest address.
struct Candidate {
    float x, y, z;
    float square;
    uint32_t light;
};

// The translated code compares d^2 with D^2, the cosine with K and the
// distance between two lights with R*R in scalar code, where a denormal
// bound is a number; the tests below run in vector mode, where it would
// read as zero. d^2, the cosines and the distances come out of flushed steps
// (never denormal), so a denormal bound is replaced by the normal value or
// zero that splits them the same way.
// By the bits, as the flush mode would read a denormal as zero.
bool IsDenormal(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}
bool IsNegative(float value) { return (std::bit_cast<uint32_t>(value) >> 31) != 0; }
float BoundForGreater(float bound) {  // for `value > bound`
    if (!IsDenormal(bound)) return bound;
    return IsNegative(bound) ? -FLT_MIN : 0.0f;
}
float BoundForLess(float bound) {  // for `value < bound`
    if (!IsDenormal(bound)) return bound;
    return IsNegative(bound) ? 0.0f : FLT_MIN;
}

// The squared distance between two positions as the translated steps form
// it: each difference rounded, then z^2 + (x^2 + y^2), flushed.
float SquareBetween(const Candidate& a, const Candidate& b) {
    const __m128 dx = _mm_sub_ss(_mm_set_ss(a.x), _mm_set_ss(b.x));
    const __m128 dy = _mm_sub_ss(_mm_set_ss(a.y), _mm_set_ss(b.y));
    const __m128 dz = _mm_sub_ss(_mm_set_ss(a.z), _mm_set_ss(b.z));
    const __m128 xy = _mm_add_ss(_mm_mul_ss(dx, dx), _mm_mul_ss(dy, dy));
    return _mm_cvtss_f32(_mm_add_ss(_mm_mul_ss(dz, dz), xy));
}

// The kept list: slots 0 .. count - 1 in list order, slot `max` the spare a
// new candidate takes in a full list.
class Kept {
public:
    Kept(uint32_t max, float merge_square) : max_(max), merge_square_(merge_square) {}

    // Steps c to e for one candidate.
    void Offer(const Candidate& c) {
        // The merge: only the last kept light within R is looked at.
        for (uint32_t s = count_; s-- > 0;) {
            if (SquareBetween(c, slots_[s]) > merge_square_) continue;
            if (slots_[s].square > c.square) slots_[s] = c;
            return;
        }
        uint32_t at = count_;
        slots_[at] = c;
        for (; at > 0 && slots_[at - 1].square > slots_[at].square; --at) std::swap(slots_[at - 1], slots_[at]);
        if (count_ < max_) ++count_;
    }

    uint32_t count() const { return count_; }
    const Candidate& operator[](uint32_t i) const { return slots_[i]; }

private:
    uint32_t max_;
    float merge_square_;
    uint32_t count_ = 0;
    std::array<Candidate, kMostLights + 1> slots_;  // each written before it is read
};

// The point, the cone and the two bounds, in every lane.
struct Tests {
    __m128 px, py, pz;
    __m128 nx, ny, nz;
    __m128 largest_square;
    __m128 smallest_cosine;
};

// Lights first .. first + lanes - 1 (lanes 1 to 4) of a group tested
// together: steps a and b, lane by lane the translated steps' arithmetic.
// The candidates of the lanes that pass go to `pass` in light order.
template <class Pass>
void TestFour(const uint8_t* base, const Tests& t, uint32_t first, unsigned lanes, Pass&& pass) {
    alignas(16) float x[4] = {}, y[4] = {}, z[4] = {};
    for (unsigned k = 0; k < lanes; ++k) {
        const uint32_t light = first + cl::light::kSize * k;
        x[k] = Single(base, light);
        y[k] = Single(base, light + 4);
        z[k] = Single(base, light + 8);
    }
    const __m128 dx = _mm_sub_ps(_mm_load_ps(x), t.px);
    const __m128 dy = _mm_sub_ps(_mm_load_ps(y), t.py);
    const __m128 dz = _mm_sub_ps(_mm_load_ps(z), t.pz);
    const __m128 square =
        _mm_add_ps(_mm_mul_ps(dz, dz), _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
    const __m128 near = _mm_cmpngt_ps(square, t.largest_square);
    const unsigned lanes_mask = (1u << lanes) - 1u;
    if ((static_cast<unsigned>(_mm_movemask_ps(near)) & lanes_mask) == 0) return;  // all four too far
    // 1 / sqrt(d^2) refined once: y0 - y0 ((y0 y0)(0.5 d^2) - 0.5); the
    // direction is zero where d^2 is.
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 y0 = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(square));
    const __m128 error = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(y0, y0), _mm_mul_ps(half, square)), half);
    const __m128 y1 = _mm_sub_ps(y0, _mm_mul_ps(y0, error));
    const __m128 at_point = _mm_cmpeq_ps(square, _mm_setzero_ps());
    const __m128 ux = _mm_andnot_ps(at_point, _mm_mul_ps(dx, y1));
    const __m128 uy = _mm_andnot_ps(at_point, _mm_mul_ps(dy, y1));
    const __m128 uz = _mm_andnot_ps(at_point, _mm_mul_ps(dz, y1));
    const __m128 cosine =
        _mm_add_ps(_mm_mul_ps(uz, t.nz), _mm_add_ps(_mm_mul_ps(ux, t.nx), _mm_mul_ps(uy, t.ny)));
    const __m128 inside = _mm_cmpnlt_ps(cosine, t.smallest_cosine);
    unsigned passed = static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(near, inside))) & lanes_mask;
    if (passed == 0) return;
    alignas(16) float squares[4];
    _mm_store_ps(squares, square);
    for (; passed != 0; passed &= passed - 1) {
        const unsigned k = static_cast<unsigned>(std::countr_zero(passed));
        pass(Candidate{x[k], y[k], z[k], squares[k], first + cl::light::kSize * k});
    }
}

template <class Pass>
void TestGroup(const uint8_t* base, const Tests& t, uint32_t first, uint32_t count, Pass&& pass) {
    uint32_t j = 0;
    for (; count - j >= 4; j += 4) TestFour(base, t, first + cl::light::kSize * j, 4, pass);
    if (j < count) TestFour(base, t, first + cl::light::kSize * j, count - j, pass);
}

// One group: its lights tested `passes` times over; after the first pass
// the lights it passed (when no more than kMostRecorded) are offered again
// without their tests.
void SearchGroup(const uint8_t* base, const Tests& t, uint32_t group, Kept& kept) {
    const uint32_t passes = Word(base, group + cl::group_table::kPasses);
    const uint32_t count = Word(base, group + cl::group_table::kCount);
    if (passes == 0 || count == 0) return;
    const uint32_t first = group + cl::group_table::kLights;
    auto offer = [&kept](const Candidate& c) { kept.Offer(c); };
    if (passes == 1) {
        TestGroup(base, t, first, count, offer);
        return;
    }
    std::array<Candidate, kMostRecorded> recorded;
    uint64_t passed = 0;
    TestGroup(base, t, first, count, [&](const Candidate& c) {
        if (passed < kMostRecorded) recorded[passed] = c;
        ++passed;
        kept.Offer(c);
    });
    for (uint32_t p = 1; p < passes; ++p) {
        if (passed > kMostRecorded) {
            TestGroup(base, t, first, count, offer);
            continue;
        }
        for (uint64_t i = 0; i < passed; ++i) kept.Offer(recorded[i]);
    }
}

}  // namespace

bool IsSingleValue(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const uint32_t exponent = static_cast<uint32_t>(bits >> 52) & 0x7FFu;
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7FFu) return (fraction & ((uint64_t{1} << 29) - 1)) == 0;  // infinities, NaNs
    if (exponent == 0) return fraction == 0;                                       // zeros, tiny doubles
    const int power = static_cast<int>(exponent) - 1023;
    if (power > 127 || power < -149) return false;
    // A normal single keeps 23 fraction bits; a denormal one fewer per power below -126.
    const int kept = power >= -126 ? 23 : 23 - (-126 - power);
    return (fraction & ((uint64_t{1} << (52 - kept)) - 1)) == 0;
}

uint32_t Nearest(uint8_t* base, const Query& q, uint32_t fp_control) {
    // qel-fix: the scene of a front-end screen without scenery asks with no
    // scenery record (0): no lights, nothing read.
    if (q.scenery == 0) return 0;
    if (Word(base, q.scenery + rec::kFilled) == 0 || q.max > kMostLights) return 0;
    const float merge_square = static_cast<float>(ppc_ops::Fmuls(q.radius, q.radius));

    const float largest_square = BoundForGreater(q.largest_square);
    const float smallest_cosine = BoundForLess(q.smallest_cosine);
    Kept kept(q.max, BoundForGreater(merge_square));

    const uint32_t cone = q.cone & ~15u;
    _mm_setcsr(fp_control | guest::kFlushBits);
    const Tests tests{_mm_set1_ps(Single(base, q.point)),
                      _mm_set1_ps(Single(base, q.point + 4)),
                      _mm_set1_ps(Single(base, q.point + 8)),
                      _mm_set1_ps(Single(base, cone)),
                      _mm_set1_ps(Single(base, cone + 4)),
                      _mm_set1_ps(Single(base, cone + 8)),
                      _mm_set1_ps(largest_square),
                      _mm_set1_ps(smallest_cosine)};
    for (uint32_t e = 0; e < Word(base, q.scenery + rec::kFilled); ++e) {
        const uint32_t entry = Word(base, q.scenery + rec::kEntries) + ::course_scenery::entry::kSize * e;
        const uint32_t set = Word(base, Word(base, entry + cl::entry::kLightsObject) + cl::kObjectLights);
        if (set == 0) continue;
        const uint32_t groups = LittleWord(base, set + cl::light_set::kCount);
        for (uint32_t g = 0; g < groups; ++g) SearchGroup(base, tests, set + LittleWord(base, set + cl::light_set::kOffsets + 4 * g), kept);
    }
    _mm_setcsr(fp_control);

    // The kept lights' words are all read before the first record is
    // written, as the translated code copies them into its list.
    const uint32_t count = kept.count();
    const uint32_t one = Word(base, kOneWord);
    std::array<uint32_t, kLightWords * kMostLights> words;
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t w = 0; w < kLightWords; ++w) words[kLightWords * i + w] = Word(base, kept[i].light + 4 * w);
        words[kLightWords * i + kOneWordIndex] = one;
    }
    for (uint32_t i = 0; i < count * kLightWords; ++i) guest::store_be<uint32_t>(base, q.out + 4 * i, words[i]);
    return count;
}

bool RunNative(PPCContext& ctx, uint8_t* base) {
    if (!IsSingleValue(ctx.f2) || !IsSingleValue(ctx.f3)) return false;
    guest::ClearFlushMode(ctx);
    const Query query{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                      static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r9), ctx.f1,
                      static_cast<float>(ctx.f2), static_cast<float>(ctx.f3)};
    ctx.r3 = Nearest(base, query, ctx.fp_control);
    return true;
}

void Adapt(PPCContext& ctx, uint8_t* base) {
    if (!RunNative(ctx, base)) __imp__sub_820F4128(ctx, base);
}

}  // namespace hooks::nearest_lights

QEL_OVERRIDE(sub_820F4128, native_nearest_lights, (&::hooks::nearest_lights::Adapt))
