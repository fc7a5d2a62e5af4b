// A width and height in pixels, the value every size computation of the
// renderer's layout hands around.
#pragma once

#include <cstdint>

namespace native {

struct Extent {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const Extent&) const = default;
};

}  // namespace native
