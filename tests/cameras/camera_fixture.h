// The library camera's suites: a camera in the camera image (pass 3's
// record, whose untouched words keep the image's pattern), its inputs
// written by field, the masks of the translated frames' scratch, and the
// interpolation notes a run leaves.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "interpolation/draw_state.h"
#include "kivo/ppc_context.h"
#include "records/camera_pass.h"
#include "records/library_camera.h"
#include "support/camera_image.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"

namespace camera_tests {

namespace lc = library_camera;
using test_support::GuestImage;
using test_support::ScratchMask;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kCamera = camera_pass::Pass(3);
static_assert(kCamera % 16 == 0);

// The inputs a camera's operations read.
struct CameraInputs {
    float position[4] = {12.5f, -3.25f, 140.0f, 1.0f};
    float angles[4] = {0.375f, -1.25f, 0.0625f, 1.0f};
    float field_of_view = 0.87266463f;
    float width = 1280.0f, height = 720.0f;
    float near_plane = 0.5f, far_plane = 2000.0f;
};

inline void WriteInputs(const GuestImage& image, uint32_t camera, const CameraInputs& in) {
    for (uint32_t k = 0; k < 4; ++k) {
        image.Write<float>(camera + lc::kPosition + 4 * k, in.position[k]);
        image.Write<float>(camera + lc::kAngles + 4 * k, in.angles[k]);
    }
    image.Write<float>(camera + lc::kFieldOfView, in.field_of_view);
    image.Write<float>(camera + lc::kViewportWidth, in.width);
    image.Write<float>(camera + lc::kViewportHeight, in.height);
    image.Write<float>(camera + lc::kNear, in.near_plane);
    image.Write<float>(camera + lc::kFar, in.far_plane);
}

inline float Bits(uint32_t bits) { return std::bit_cast<float>(bits); }

// What the translated frames hold that the native forms need not write: the
// LR and saved-register slots of each frame. `r1` is the caller's.
inline ScratchMask ViewportSizeScratch(uint32_t r1) { return {{{r1 - 96, 4}, {r1 - 16, 16}}}; }
inline ScratchMask UpdateScratch(uint32_t r1) { return {{{r1 - 16, 16}}}; }
// With the translated math library under the update, the rotations' and the
// product's own frames below the update's too: the LR slot at F - 8 and
// everything under the last rotation's matrix at F - 80.
inline ScratchMask TranslatedMathUpdateScratch(uint32_t r1) {
    const uint32_t frame = r1 - lc::kUpdateFrame;
    ScratchMask mask = UpdateScratch(r1);
    mask.ranges.push_back({frame - 8, 8});
    mask.ranges.push_back({frame - 1024, 1024 - lc::kRotationScratchBelow});
    return mask;
}
inline ScratchMask ConstructScratch(uint32_t r1) {
    const uint32_t frame = r1 - lc::kConstructFrame;
    ScratchMask mask = UpdateScratch(frame);
    mask.ranges.push_back({r1 - 16, 16});
    return mask;
}

// The notes a call left with the draw state, products and copies apart.
struct Notes {
    std::vector<interpolation::MatrixHookCall> products, copies;
};
inline Notes TakeNotes(test_support::MatrixHookCalls& hooks) {
    Notes notes;
    notes.products = hooks.Multiplies();
    notes.copies = hooks.Copies();
    return notes;
}

// The first difference between two runs' notes (kind, operands, site and
// the operands' words, bit for bit), "" when they agree.
inline std::string NoteDifference(const std::vector<interpolation::MatrixHookCall>& a,
                                  const std::vector<interpolation::MatrixHookCall>& b) {
    if (a.size() != b.size()) return fmt::format("{} notes against {}", a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (x.copy != y.copy || x.out != y.out || x.a != y.a || x.b != y.b || x.caller != y.caller ||
            std::memcmp(x.aWords.data(), y.aWords.data(), 64) != 0 ||
            std::memcmp(x.bWords.data(), y.bWords.data(), 64) != 0)
            return fmt::format("note {}: out {:08X} a {:08X} b {:08X} site {:08X} against out {:08X} a {:08X} "
                               "b {:08X} site {:08X} (or their words)",
                               i, x.out, x.a, x.b, x.caller, y.out, y.a, y.b, y.caller);
    }
    return "";
}

}  // namespace camera_tests
