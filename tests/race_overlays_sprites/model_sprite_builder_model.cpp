/*
 * Computes on the host the quads that the model sprite's builders should hand on, reading sprite
 * and title words from the guest image through F and W. Each builder returns no quads for a hidden
 * sprite; otherwise Start makes a list, Rect and Colour fill the parts its quads share, BoxQuad,
 * TrailQuad or Sparkle's own loop places the corners, and Hand stores a copy with its pass and
 * layer. One list serves all quads of a call, so whatever a later quad does not rewrite carries
 * over from the one before. The float expressions are split into steps on purpose: regrouping them
 * can change the rounding and so the bytes.
 */
#include "model_sprite_builder_model.h"

#include <bit>
#include <cstring>

#include "records/overlay_sprites.h"
#include "vector_library/float_rules.h"

namespace race_overlays_sprites_test {
namespace {

namespace os = ::overlay_sprites;
namespace ms = ::overlay_sprites::model_sprite;
namespace sl = ::overlay_sprites::sprite_list;

// The title words the builders read.
constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u;
// These are guest addresses, not values. The floats are read from the image at each call, so the
// model follows whatever title words the image holds.
constexpr uint32_t kS = 0x82001BE4u;
constexpr uint32_t kSparkleK1 = 0x820029D4u, kSparkleK2 = 0x82001070u, kSparkleK3 = 0x82002A2Cu;
constexpr uint32_t kBurstK = 0x820029F0u, kBurstG = 0x82002968u;
constexpr uint32_t kPulseK = 0x820027A8u, kPulseG = 0x82002958u;
constexpr uint32_t kSparkleColour = 0x82616E30u, kSparkleColourKind4 = 0x82616E40u;

}  // namespace

// The list is kept as guest bytes, big-endian, so W swaps each word on its way in and GetF swaps
// it back. It starts as zeros, which is what bytes that no builder writes compare as.
class BuilderModel::List {
public:
    std::array<uint8_t, 228> bytes{};
    void W(uint32_t at, uint32_t word) {
        const uint32_t be = __builtin_bswap32(word);
        std::memcpy(bytes.data() + at, &be, 4);
    }
    void F(uint32_t at, float v) { W(at, std::bit_cast<uint32_t>(v)); }
    float GetF(uint32_t at) const {
        uint32_t be = 0;
        std::memcpy(&be, bytes.data() + at, 4);
        return std::bit_cast<float>(__builtin_bswap32(be));
    }
};

// `index_word` is the offset of the sprite word that holds the texture index, not the index
// itself.
BuilderModel::List BuilderModel::Start(uint32_t sprite, uint32_t index_word) const {
    List list;
    // SpriteList::Reset: the identity, the selectors 0, the corners' w ONE.
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) list.F(sl::Row(r) + 4 * c, r == c ? 1.0f : 0.0f);
    // The w comes from the title word, unlike the identity above, which is a literal 1. The two
    // differ when the image's ONE has been changed.
    for (uint32_t c = 0; c < 4; ++c) list.W(sl::Corner(c) + 12, W(kOne));
    // The texture: the handle in the word the slot of the index points to.
    const uint32_t slot = W(sprite + 108 + 4 * W(sprite + index_word));
    // Two steps lead to the handle: with index 2, the word at sprite + 116 gives the slot's
    // address, and the word at that address is the handle.
    list.W(sl::kTexture, W(slot));
    list.W(sl::kBlend, 2);
    return list;
}

// Variant 1 swaps the first and third words of z, z, o, o, variant 3 the second and fourth, and
// variant 2 both pairs. Any other value, 0 included, leaves the rectangle unmirrored.
void BuilderModel::Rect(List& list, uint32_t variant) const {
    const uint32_t z = W(kZero), o = W(kOne);
    uint32_t rect[4] = {z, z, o, o};
    if (variant == 1) rect[0] = o, rect[1] = z, rect[2] = z, rect[3] = o;
    if (variant == 2) rect[0] = o, rect[1] = o, rect[2] = z, rect[3] = z;
    if (variant == 3) rect[0] = z, rect[1] = o, rect[2] = o, rect[3] = z;
    for (uint32_t k = 0; k < 4; ++k) list.W(sl::kRect + 4 * k, rect[k]);
}

void BuilderModel::Colour(List& list, uint32_t colour) const {
    for (uint32_t c = 0; c < 4; ++c)
        for (uint32_t e = 0; e < 4; ++e) list.W(sl::Colour(c) + 4 * e, W(colour + 4 * e));
}

// Corners 0 and 1 lie below m along row 1, and corners 2 and 3 are those two plus the whole of row
// 1. If s were 0.5 and k 2, the quad would reach one row 0 to either side of m and half a row 1 up
// and down. The upper corners are derived from c0 and c1, not from m, to keep the same rounding.
void BuilderModel::BoxQuad(List& list, uint32_t sprite, const float (&m)[3], uint32_t width) const {
    const float s = F(kS), k = F(width);
    for (uint32_t e = 0; e < 3; ++e) {
        const float r0 = F(sprite + ms::kRow0 + 4 * e), r1 = F(sprite + ms::kRow1 + 4 * e);
        const float across = (s * r0) * k;
        const float down = s * r1;
        const float c0 = (m[e] - across) - down;
        const float c1 = (m[e] + across) - down;
        list.F(sl::Corner(0) + 4 * e, c0);
        list.F(sl::Corner(1) + 4 * e, c1);
        list.F(sl::Corner(2) + 4 * e, c0 + r1);
        list.F(sl::Corner(3) + 4 * e, c1 + r1);
    }
    // Set again for every quad, because the bursts' tops add a point's w to corners 2 and 3 of the
    // same list.
    for (uint32_t c = 0; c < 4; ++c) list.W(sl::Corner(c) + 12, W(kOne));
}

// The quad hangs from the point at `at`: its upper edge is at ty and its lower edge a full radius
// beneath, not scaled by s. Row 0's y is left out, so both edges stay level.
void BuilderModel::TrailQuad(List& list, uint32_t sprite, uint32_t at) const {
    const float s = F(kS), h = F(sprite + ms::kRadius);
    const float tx = F(at), ty = F(at + 4), tz = F(at + 8);
    const float dx = s * F(sprite + ms::kRow0), dz = s * F(sprite + ms::kRow0 + 8);
    const float corners[4][3] = {
        {tx - dx, ty, tz - dz}, {tx + dx, ty, tz + dz}, {tx - dx, ty - h, tz - dz}, {tx + dx, ty - h, tz + dz}};
    for (uint32_t c = 0; c < 4; ++c) {
        for (uint32_t e = 0; e < 3; ++e) list.F(sl::Corner(c) + 4 * e, corners[c][e]);
        list.W(sl::Corner(c) + 12, W(kOne));
    }
}

// g * A is rounded before it is multiplied by i. For i = 0 the step is zero and both centres fall
// on P, which is why Spread hands on just one quad in that round.
void BuilderModel::Centres(uint32_t sprite, uint32_t i, uint32_t spacing, float (&minus)[3], float (&plus)[3]) const {
    const float g = F(spacing), fi = static_cast<float>(i);
    for (uint32_t e = 0; e < 3; ++e) {
        const float ga = g * F(sprite + ms::kAxis + 4 * e);
        const float step = fi * ga;
        minus[e] = F(sprite + ms::kPosition + 4 * e) - step;
        plus[e] = F(sprite + ms::kPosition + 4 * e) + step;
    }
}

void BuilderModel::Hand(std::vector<Quad>& out, const List& list, uint32_t sprite) const {
    const uint32_t pass = W(sprite + ms::kPassIndex);
    // The bytes are copied here, so the caller may go on changing its list. Pass 2, for example,
    // gives the record at 0x826BAC00 + 1184 = 0x826BB0A0 and layer 491.
    out.push_back({list.bytes, 0x826BAC00u + 592u * pass, pass == 2 ? 491u : pass == 3 ? 53u : 270u});
}

std::vector<BuilderModel::Quad> BuilderModel::Spread(uint32_t sprite, uint32_t rounds, uint32_t width, uint32_t spacing,
                                                    bool tops) const {
    std::vector<Quad> out;
    if (W(sprite + ms::kShown) == 0) return out;
    List list = Start(sprite, ms::kTextureIndex);
    // Without tops the sprite's own variant is ignored and the rectangle stays unmirrored.
    Rect(list, tops ? W(sprite + ms::kUvVariant) : 0);
    Colour(list, sprite + ms::kRed);
    // The bursts' tops: corners 2 and 3 plus the points, four lanes of the
    // vector unit, denormals flushed (w ONE plus the point's w).
    auto quad = [&](const float (&m)[3], uint32_t first_point) {
        BoxQuad(list, sprite, m, width);
        // Opened after BoxQuad, so that the corners are computed with ordinary scalar rules and
        // flushing applies to the additions of the points alone.
        const vector_library::FlushZone zone;
        for (uint32_t t = 0; tops && t < 2; ++t)
            for (uint32_t e = 0; e < 4; ++e) {
                const uint32_t at = sl::Corner(2 + t) + 4 * e;
                list.F(at, vector_library::AddF(list.GetF(at), F(sprite + ms::Point(first_point + t) + 4 * e)));
            }
        Hand(out, list, sprite);
    };
    const uint32_t sub_mode = W(sprite + ms::kSubMode);
    // Outside sub-modes 3 and 5 there is a single quad at P, using points 0 and 1 if it has tops.
    if (sub_mode != 3 && sub_mode != 5) {
        const float p[3] = {F(sprite + ms::kPosition), F(sprite + ms::kPosition + 4), F(sprite + ms::kPosition + 8)};
        quad(p, 2);
        return out;
    }
    // Gives 2 * rounds - 1 quads, minus before plus: three rounds make five, two make three. Even
    // rounds take points 0 and 1, odd rounds 2 and 3, and both quads of a round share their pair.
    for (uint32_t i = 0; i < rounds; ++i) {
        float minus[3], plus[3];
        Centres(sprite, i, spacing, minus, plus);
        const uint32_t first = i % 2 == 0 ? 0 : 2;
        quad(minus, first);
        if (i != 0) quad(plus, first);
    }
    return out;
}

std::vector<BuilderModel::Quad> BuilderModel::Burst20(uint32_t sprite) const {
    return Spread(sprite, 3, kBurstK, kBurstG, true);
}
std::vector<BuilderModel::Quad> BuilderModel::Burst30(uint32_t sprite) const {
    return Spread(sprite, 2, kBurstK, kBurstG, true);
}
std::vector<BuilderModel::Quad> BuilderModel::Pulse(uint32_t sprite) const {
    return Spread(sprite, 3, kPulseK, kPulseG, false);
}

std::vector<BuilderModel::Quad> BuilderModel::Sparkle(uint32_t sprite) const {
    std::vector<Quad> out;
    // Needs both flags: a sparkle switched on for a hidden sprite still gives no quad.
    if (W(sprite + ms::kSparkleShown) == 0 || W(sprite + ms::kShown) == 0) return out;
    List list = Start(sprite, ms::kSparkleTexture);
    const uint32_t colour = W(sprite + ms::kKind) == 4 ? kSparkleColourKind4 : kSparkleColour;
    Colour(list, colour);
    Rect(list, W(sprite + ms::kSparkleUv));
    const float s = F(kS), k1 = F(kSparkleK1), k2 = F(kSparkleK2), k3 = F(kSparkleK3);
    // Unlike BoxQuad, the height is scaled as well: `down` lowers the first two corners by s * k2
    // of row 1 and `up` raises the other two by k3 of it. The quad is centred on P only where k3
    // is twice s * k2.
    for (uint32_t e = 0; e < 3; ++e) {
        const float p = F(sprite + ms::kPosition + 4 * e);
        const float r0 = F(sprite + ms::kRow0 + 4 * e), r1 = F(sprite + ms::kRow1 + 4 * e);
        const float across = (s * r0) * k1;
        const float down = (s * r1) * k2;
        const float up = k3 * r1;
        const float c0 = (p - across) - down;
        const float c1 = (p + across) - down;
        list.F(sl::Corner(0) + 4 * e, c0);
        list.F(sl::Corner(1) + 4 * e, c1);
        list.F(sl::Corner(2) + 4 * e, c0 + up);
        list.F(sl::Corner(3) + 4 * e, c1 + up);
    }
    Hand(out, list, sprite);
    return out;
}

// A shown sprite gives ten quads, the first at its position in its own colour, then one for each
// of the nine points. Texture and rectangle are set once and carry over.
std::vector<BuilderModel::Quad> BuilderModel::Trail(uint32_t sprite) const {
    std::vector<Quad> out;
    if (W(sprite + ms::kShown) == 0) return out;
    List list = Start(sprite, ms::kTextureIndex);
    Rect(list, 0);
    Colour(list, sprite + ms::kRed);
    TrailQuad(list, sprite, sprite + ms::kPosition);
    Hand(out, list, sprite);
    for (uint32_t j = 0; j < 9; ++j) {
        for (uint32_t c = 0; c < 4; ++c) {
            for (uint32_t e = 0; e < 3; ++e) list.W(sl::Colour(c) + 4 * e, 255);
            // The fourth colour word falls from 255 at the first point to 255 - 240 = 15 at the
            // ninth. A tenth point would take it below zero and wrap the unsigned word.
            list.W(sl::Colour(c) + 12, 255 - 30 * j);
        }
        TrailQuad(list, sprite, sprite + ms::Point(j));
        Hand(out, list, sprite);
    }
    return out;
}

}  // namespace race_overlays_sprites_test
