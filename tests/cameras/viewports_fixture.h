// A camera image with one viewport filled with seeded single-precision values
// and the viewports' own title words written in, for comparing the two forms
// of the viewport functions on copies of one image.
#pragma once

#include <bit>
#include <cstdint>
#include <random>

#include "records/viewport.h"
#include "support/camera_image.h"
#include "support/guest_image.h"

namespace viewports_test {

namespace vp = viewport;
using test_support::GuestImage;
using test_support::MakeContext;
using test_support::camera::ConstantSet;

inline constexpr uint32_t kViewport = 0x40100000u;
inline constexpr uint32_t kInputs = 0x40200000u;  // four vec4 the functions read: eye, target, up, centre

// The words none of the shared constant sets holds, by set.
inline void WriteViewportWords(const GuestImage& image, ConstantSet set) {
    const bool plausible = set == ConstantSet::kPlausible;
    image.Write<float>(vp::kAxisZoomScale, plausible ? 2.0f : 1.8125f);
    image.Write<float>(vp::kOverheadZoomScale, plausible ? 1.0f : 0.6875f);
    image.Write<float>(vp::kRearY, plausible ? 0.0f : 0.3125f);
    image.Write<float>(vp::kOverheadZoom, plausible ? 1.0f : 1.375f);
    image.Write<float>(vp::kOverheadScaleInit, plausible ? 500.0f : 437.5f);
    image.Write<float>(vp::kEntry17Far, plausible ? 1000.0f : 912.25f);
}

inline float Seeded(std::mt19937& rng, float low = -300.0f, float high = 300.0f) {
    return std::uniform_real_distribution<float>(low, high)(rng);
}

// A viewport placed 1 KiB below the top of guest memory: its entries from
// entry 12 on, and the entries' block that Update returns, continue at guest
// 0. Aligned to 16 bytes like the title's, so that each vector lies whole on
// one side of the top.
inline constexpr uint32_t kViewportAcrossTheTop = 0xFFFFFC00u;
static_assert(kViewportAcrossTheTop + vp::kRecordSize < kViewportAcrossTheTop, "the record wraps");

// Every word of the viewport (at `at`) a seeded value; the view kind and a
// positive overhead scale set apart; the four input vectors seeded too.
inline GuestImage MakeViewportImage(ConstantSet set, uint32_t mode, uint32_t view_kind, uint32_t seed,
                                    uint32_t at = kViewport) {
    test_support::camera::CameraImageOptions options;
    options.constants = set;
    options.mode = mode;
    GuestImage image = test_support::camera::MakeCameraImage(options);
    WriteViewportWords(image, set);
    std::mt19937 rng(seed);
    for (uint32_t offset = 0; offset < vp::kRecordSize; offset += 4) image.Write<float>(at + offset, Seeded(rng));
    for (uint32_t offset = 0; offset < 64; offset += 4) image.Write<float>(kInputs + offset, Seeded(rng));
    image.Write<float>(at + vp::kOverheadScale, Seeded(rng, 50.0f, 900.0f));
    image.Write<uint32_t>(at + vp::kViewKind, view_kind);
    return image;
}

inline uint32_t EntryWord(uint32_t k, uint32_t field) { return kViewport + vp::Entry(k) + field; }

}  // namespace viewports_test
