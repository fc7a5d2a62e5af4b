// What the cockpit dials' tests expect of a pose: the title's angles (the
// translated ComputeValues2 and ComputeValue run on a clone of the scene,
// and the kind-5 formula from the title's words), the needle matrix and pose
// in double precision from the pivot's matrices, the host's cosine and sine
// rounded to single and the world matrix, and the distance of a single
// precision pose from it, measured against the size of the products' terms.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "cockpit_dials/dials_scene.h"
#include "interpolation/interpolation_math.h"

namespace cockpit_dials_test {

using Doubles = std::array<double, 16>;

// Each element of a native pose lies within kPoseTolerance x (1 + the sum of
// the magnitudes of the terms that make it) of the double-precision pose;
// on the plausible words so does the translated pose.
inline constexpr double kPoseTolerance = 1.0 / (1 << 20);

inline Doubles Times(const Doubles& l, const Doubles& r) {
    Doubles out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) out[4 * i + j] += l[4 * i + k] * r[4 * k + j];
    return out;
}
inline Doubles Wide(const Floats& m) {
    Doubles out{};
    for (int i = 0; i < 16; ++i) out[i] = m[i];
    return out;
}
inline Doubles Magnitudes(const Doubles& m) {
    Doubles out{};
    for (int i = 0; i < 16; ++i) out[i] = std::fabs(m[i]);
    return out;
}
inline Floats ReadFloats(const DialsScene& s, uint32_t at) {
    Floats m{};
    for (uint32_t i = 0; i < 16; ++i) m[i] = s.image.Read<float>(at + 4 * i);
    return m;
}

// The pose of pivot i at an angle with a world matrix, and the size of its
// terms.
struct HostPose {
    Doubles pose, scale;
};
inline HostPose ExpectedPose(const DialsScene& s, uint32_t pivot, float angle, const Floats& world) {
    const Floats a = ReadFloats(s, s.PivotPart(pivot) + 16), b = ReadFloats(s, s.PivotPart(pivot) + 80);
    const double c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const double n = static_cast<float>(std::sin(static_cast<double>(angle)));
    const Doubles r = {c, n, 0, 0, -n, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    HostPose out;
    out.pose = Times(Times(Times(Wide(b), r), Wide(a)), Wide(world));
    out.scale = Times(Times(Times(Magnitudes(Wide(b)), Magnitudes(r)), Magnitudes(Wide(a))), Magnitudes(Wide(world)));
    return out;
}

// The largest distance of a pose's elements from the host pose, each in
// units of (1 + its terms' size); a NaN where the host has none counts as
// infinitely far, NaNs on both sides as equal.
inline double PoseDistance(const Words& pose, const HostPose& host) {
    double worst = 0.0;
    for (int i = 0; i < 16; ++i) {
        const double p = F(pose[i]), h = host.pose[i];
        if (std::isnan(p) || std::isnan(h)) {
            if (std::isnan(p) != std::isnan(h)) return INFINITY;
            continue;
        }
        if (std::isinf(h) || std::isinf(p)) {
            if (p != h) return INFINITY;
            continue;
        }
        worst = std::max(worst, std::fabs(p - h) / (1.0 + host.scale[i]));
    }
    return worst;
}

// The title's angles: both needles' from ComputeValues2, dial k's from
// ComputeValue or, for dial 1 of a kind-5 set, the formula of the title's
// words; each run on a clone of the scene.
inline std::array<float, 2> TitleNeedleAngles(const DialsScene& s) {
    test_support::GuestImage clone = s.image.Clone();
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    const uint32_t out = kEntryR1 - 0x800;
    ctx.r3 = s.Word(s.at.needles + cockpit_needle_set::kCurveTable);
    ctx.r4 = s.at.block;
    ctx.r5 = s.Word(s.at.needles + cockpit_needle_set::kParams);
    ctx.r6 = out;
    ctx.r7 = out + 4;
    __imp__sub_820D3740(ctx, clone.base());
    return {clone.Read<float>(out), clone.Read<float>(out + 4)};
}

inline float TitleDialAngle(const DialsScene& s, uint32_t k) {
    namespace cw = ph::cockpit_dial_words;
    const uint32_t params = s.Word(s.at.dials + cockpit_dial_set::kParams);
    if (k == 1 && static_cast<int32_t>(s.Word(s.at.dials + cockpit_dial_set::kKind)) == 5) {
        const float v = s.image.Read<float>(s.at.block + 704);
        if (v > s.K(ph::kZeroWord)) return v > s.K(ph::kOneWord) ? s.K(cw::kSignedTop) : v * s.K(cw::kSignedTop);
        if (static_cast<double>(v) < s.image.Read<double>(cw::kSignedLimit)) return s.K(cw::kSignedBottom);
        return (v * s.K(cw::kSignedScale)) * s.K(cw::kSignedBottom);
    }
    test_support::GuestImage clone = s.image.Clone();
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = s.Word(s.at.dials + cockpit_dial_set::Curve(k));
    ctx.r4 = s.Word(params + cockpit_panel_params::DialKind(k));
    ctx.r5 = s.at.block;
    __imp__sub_820D3688(ctx, clone.base());
    return static_cast<float>(ctx.f1);
}

// The dials a DrawSevenDials call poses, in order.
inline std::vector<uint32_t> DrawnDials(const DialsScene& s) {
    std::vector<uint32_t> drawn;
    const uint32_t params = s.Word(s.at.dials + cockpit_dial_set::kParams);
    for (uint32_t k = 0; k < 7; ++k) {
        if (s.Word(params + cockpit_panel_params::DialPresent(k)) == 0) continue;
        if (s.Word(s.at.dials + cockpit_dial_set::IndicatorModel(k)) == 0) continue;
        drawn.push_back(k);
    }
    return drawn;
}

}  // namespace cockpit_dials_test
