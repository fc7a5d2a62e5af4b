// A sprite list (records/overlay_sprites.h, world_sprites::list) as the
// effects' draws hand it to WorldSprites::RecordListIfShown, read word by
// word for the suites whose recording stand-in keeps what it was handed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/overlay_sprites.h"
#include "support/guest_image.h"

namespace test_support {

// One quad: four corners (x, y, z, w words), the four corners' colour words
// and the per-quad words A and B.
struct SpriteListQuad {
    std::array<uint32_t, 16> corners;
    std::array<uint32_t, 16> colours;
    uint32_t a, b;
    bool operator==(const SpriteListQuad&) const = default;
};

// The count, texture and mode words, the quads in use, the pass record (r4)
// and the layer (r5).
struct HandedSpriteList {
    uint32_t count, texture, mode;
    std::vector<SpriteListQuad> quads;
    uint32_t pass, layer;
};

// The list at r3 as the recorder finds it.
inline HandedSpriteList ReadHandedSpriteList(const GuestImage& image, const PPCContext& ctx) {
    namespace wl = ::overlay_sprites::world_sprites::list;
    const uint32_t list = static_cast<uint32_t>(ctx.r3);
    HandedSpriteList h{image.Read<uint32_t>(list + wl::kCount), image.Read<uint32_t>(list + wl::kTexture),
                       image.Read<uint32_t>(list + wl::kBlend), {}, static_cast<uint32_t>(ctx.r4),
                       static_cast<uint32_t>(ctx.r5)};
    for (uint32_t n = 0; n < h.count && n < wl::kMostQuads; ++n) {
        SpriteListQuad q{};
        for (uint32_t w = 0; w < 16; ++w) {
            q.corners[w] = image.Read<uint32_t>(list + wl::Corner(n, 0) + 4 * w);
            q.colours[w] = image.Read<uint32_t>(list + wl::Colour(n, 0) + 4 * w);
        }
        q.a = image.Read<uint32_t>(list + wl::Mirror(n));
        q.b = image.Read<uint32_t>(list + wl::Cell(n));
        h.quads.push_back(q);
    }
    return h;
}

}  // namespace test_support
