// The marker steps' model inputs read from an overlay image the way the
// title's functions read them, for the step suites and the whole tick.
#pragma once

#include <cstdint>

#include "marker_steps_model.h"
#include "records/overlay_views.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"

namespace marker_steps_model {

// The three save flags of a racer id as the save records hold them (none
// outside 0 to 399).
inline SaveFlagsOf SaveFlagsIn(const test_support::GuestImage& image) {
    return [&image](int32_t id) {
        namespace sf = ::overlay_views::save_flags;
        if (id < 0 || id >= static_cast<int32_t>(sf::kRacers)) return SaveFlags{};
        const uint32_t r = test_support::overlay_image::SaveRacerRecord(static_cast<uint32_t>(id));
        return SaveFlags{image.Read<uint16_t>(r + sf::kFlag199F8) != 0, image.Read<uint16_t>(r + sf::kFlag199FA) != 0,
                         image.Read<uint16_t>(r + sf::kFlag199FC) != 0};
    };
}

inline Vec4 VecIn(const test_support::GuestImage& image, uint32_t at) {
    Vec4 v;
    for (int k = 0; k < 4; ++k) v[k] = image.Read<float>(at + 4 * k);
    return v;
}

}  // namespace marker_steps_model
