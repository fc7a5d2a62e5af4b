// What an effect's draw hands the world-sprite recorder, read word by word
// from the sprite list (records/overlay_sprites.h) by a recording stand-in,
// for suites that compare a draw with a host model's quads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/overlay_sprites.h"
#include "support/guest_image.h"

namespace test_support {

// One quad of a sprite list: four corners (x, y, z, w words), the four
// corners' colour words and the per-quad words A and B.
struct SpriteQuad {
    std::array<uint32_t, 16> corners;
    std::array<uint32_t, 16> colours;
    uint32_t a, b;
    bool operator==(const SpriteQuad&) const = default;
};

// The count, texture and mode words, the quads in use, the pass record and
// the layer.
struct HandedSpriteList {
    uint32_t count, texture, mode;
    std::vector<SpriteQuad> quads;
    uint32_t pass, layer;
};

// The list at r3 with the pass record at r4 and the layer at r5, as the
// recorder is called.
inline HandedSpriteList ReadHandedSpriteList(const GuestImage& image, const PPCContext& ctx) {
    namespace wl = ::overlay_sprites::world_sprites::list;
    const auto w = [&](uint32_t address) { return image.Read<uint32_t>(address); };
    const uint32_t list = static_cast<uint32_t>(ctx.r3);
    HandedSpriteList h{w(list + wl::kCount), w(list + wl::kTexture), w(list + wl::kBlend), {},
                       static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5)};
    for (uint32_t n = 0; n < h.count && n < wl::kMostQuads; ++n) {
        SpriteQuad q{};
        for (uint32_t k = 0; k < 16; ++k) {
            q.corners[k] = w(list + wl::Corner(n, 0) + 4 * k);
            q.colours[k] = w(list + wl::Colour(n, 0) + 4 * k);
        }
        q.a = w(list + wl::Mirror(n));
        q.b = w(list + wl::Cell(n));
        h.quads.push_back(q);
    }
    return h;
}

}  // namespace test_support
