// The nearest-light search natively against its translated code on seeded
// worlds, both on copies of one image (every word but the stack below r1,
// r3, f1, the flush bits and the kept registers): 1 to 20 entries of light
// group tables whose first group holds 1 to 70 lights, pass counts 0 to 3,
// max 0 to 32, R (any double), D^2 and K around the data, NaN, denormal,
// infinite and signed-zero positions and bounds, near-duplicates and lights
// at the point, the cone's block with denormal lanes, and the flush bits set
// or clear on entry.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>

#include "course_lights/light_world.h"
#include "course_lights/native_forms.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_lights_test;

class Seeded {
public:
    explicit Seeded(uint32_t seed) : rng_(seed) {}

    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    float Between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng_); }

    // A coordinate near the point's, now and then a NaN, a denormal, an
    // infinity or a signed zero.
    float Coordinate(float centre) {
        switch (Below(60)) {
            case 0: return std::bit_cast<float>(0x7FC00000u | Below(0x400000u));
            case 1: return std::bit_cast<float>(Below(0x800000u) | (OneIn(2) ? 0x80000000u : 0u));
            case 2: return OneIn(2) ? -0.0f : 0.0f;
            case 3: return OneIn(2) ? INFINITY : -INFINITY;
            default: return centre + Between(-6.0f, 6.0f);
        }
    }

    // A table's first group around the point (some lights near-duplicates
    // of the one before, some at the point), and now and then other groups
    // the search never reads.
    GroupTable Table(const std::array<float, 3>& point) {
        GroupTable t;
        t.groups.resize(1 + Below(3));
        const uint32_t n = OneIn(12) ? 0 : 1 + Below(70);
        uint32_t tag = static_cast<uint32_t>(rng_());
        for (uint32_t j = 0; j < n; ++j) {
            Light l;
            if (j > 0 && OneIn(5)) {
                l = t.groups[0].back();
                l.x += Between(-0.3f, 0.3f), l.z += Between(-0.3f, 0.3f);
            } else if (OneIn(40)) {
                l.x = point[0], l.y = point[1], l.z = point[2];
            } else {
                l.x = Coordinate(point[0]), l.y = Coordinate(point[1]), l.z = Coordinate(point[2]);
            }
            l.w = std::bit_cast<float>(static_cast<uint32_t>(rng_()));
            l.colour = {tag, tag + 1, tag + 2, tag + 3};
            tag += 4;
            t.groups[0].push_back(l);
        }
        for (size_t g = 1; g < t.groups.size(); ++g) t.groups[g] = {Light{point[0], point[1], point[2]}};
        if (OneIn(4)) t.passes = Below(4);
        return t;
    }

    std::vector<LightSet> Sets(const std::array<float, 3>& point) {
        std::vector<LightSet> sets(1 + Below(20));
        for (LightSet& set : sets) {
            if (OneIn(8)) {
                set.absent = true;
                continue;
            }
            const uint32_t tables = Below(4);
            for (uint32_t t = 0; t < tables; ++t) set.tables.push_back(Table(point));
        }
        return sets;
    }

    // A bound as an f32 value: around the data, now and then zero, a
    // denormal of either sign, an infinity or a NaN.
    double Bound(float low, float high) {
        switch (Below(24)) {
            case 0: return 0.0;
            case 1: return std::bit_cast<float>(1u + Below(0x7FFFFFu));
            case 2: return std::bit_cast<float>(0x80000001u + Below(0x7FFFFFu));
            case 3: return INFINITY;
            case 4: return std::bit_cast<float>(0x7FC00000u);
            default: return Between(low, high);
        }
    }

    Query MakeQuery(const std::array<float, 3>& point) {
        Query q;
        q.point = point;
        const float nx = Between(-1, 1), ny = Between(-1, 1), nz = Between(-1, 1);
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz) + 1.0e-3f;
        q.direction = {nx / length, ny / length, nz / length, Between(-5, 5)};
        if (OneIn(10)) q.direction[Below(3)] = std::bit_cast<float>(1u + Below(0x7FFFFFu));
        q.max = OneIn(20) ? 0 : 1 + Below(32);
        q.radius = OneIn(3) ? static_cast<double>(Between(0, 2)) : std::uniform_real_distribution<double>(0, 2)(rng_);
        if (OneIn(20)) q.radius = std::bit_cast<double>(0x0000000000000123ull);
        q.squared = Bound(0, 120);
        q.cosine = Bound(-1.2f, 1);
        return q;
    }

    std::mt19937 rng_;
};

class NativeSeeded : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(NativeSeeded, BothFormsLeaveTheSameWords) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        Seeded r(seed * 2654435761u);
        Layout layout;
        layout.sets += 4 * r.Below(4);  // the lights' alignment varies
        LightWorld w(GetParam(), layout);
        const std::array<float, 3> point = {r.Between(-20, 20), r.Between(-3, 3), r.Between(-20, 20)};
        w.Build(r.Sets(point));
        const Query q = r.MakeQuery(point);
        ExpectSameForms(w, EntryOf(w, q, r.OneIn(2)));
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, NativeSeeded, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
