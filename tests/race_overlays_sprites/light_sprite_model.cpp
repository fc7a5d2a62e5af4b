/*
 * Plays a light sprite's life in guest memory with host floats: reset, shown, faded tick by tick,
 * and turned into a four-corner list for a camera pass. The sprite's state stays in image words
 * between calls, and the model object holds just a reference to the image. Init and SetTextures
 * have to come first, because Show and Update read through the stored parameter pointer and Record
 * through the texture slots. Show starts a countdown, Update runs it down and finally hides the
 * sprite, and Record draws from what they left.
 */
#include "light_sprite_model.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "records/overlay_sprites.h"
#include "support/title_random.h"
#include "vector_library/float_rules.h"

namespace race_overlays_sprites_test {
namespace {

namespace os = ::overlay_sprites;
namespace ls = ::overlay_sprites::light_sprite;
namespace lp = ::overlay_sprites::light_sprite::params;
namespace sl = ::overlay_sprites::sprite_list;

}  // namespace

float Dot(V3 a, V3 b) {
    const float xx = a.x * b.x;
    const float yy = a.y * b.y;
    const float s = xx + yy;
    const float zz = a.z * b.z;
    return s + zz;
}

V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A q of 0 makes y infinite and yy * hq NaN, which is why Length tests for zero before calling.
float RefinedReciprocalRoot(float q) {
    const float y = 1.0f / std::sqrt(q);
    const float yy = y * y;
    const float hq = 0.5f * q;
    const float p = yy * hq;
    const float s = (p - 0.5f) * y;
    return y - s;
}

float Length(float q) {
    if (q == 0.0f) return 0.0f;
    return q * RefinedReciprocalRoot(q);
}

// With view (0, 0, -1), up (0, 1, 0) and size 2.75, r becomes about (2.75, 0, 0) and u about (0,
// 2.75, 0). A view parallel to up has a zero cross product, and the rows then come out NaN.
FacingRows RowsFacing(V3 view, V3 up, float size) {
    V3 r = Cross(view, up);
    const float kr = size / Length(Dot(r, r));
    r = {r.x * kr, r.y * kr, r.z * kr};
    V3 u = Cross(r, view);
    const float ku = size / Length(Dot(u, u));
    u = {u.x * ku, u.y * ku, u.z * ku};
    return {r, u};
}

void PutRow(const GuestImage& image, uint32_t at, V3 row) {
    image.Write<float>(at, row.x);
    image.Write<float>(at + 4, row.y);
    image.Write<float>(at + 8, row.z);
    image.Write<uint32_t>(at + os::kW, 0);
}

// The range tests come before the cast because converting an out-of-range float to int32_t is
// undefined in C++. 179.9 gives 179 and -1.5 gives 0xFFFFFFFF.
uint32_t TruncatedWord(float value) {
    if (std::isnan(value)) return 0x80000000u;
    if (value >= 2147483648.0f) return 0x7FFFFFFFu;
    if (value < -2147483648.0f) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

uint32_t SpriteModel::Rand() const { return test_support::title_random::Rand(image_); }

float SpriteModel::RandomRange(float lo, float hi) const {
    return test_support::title_random::RandomRange(image_, lo, hi);
}

void SpriteModel::Construct(uint32_t sprite) const {
    PutW(sprite + ls::kTable, ls::kClassTable);
    for (const uint32_t v : ls::kVectors) PutW(sprite + v + os::kW, W(os::kOneWord));
}

// Leaves the class table, parameter pointer and texture slots alone, so the sprite can be shown
// again without another Init. Variant 4 lies outside the 0 to 3 that Show picks and draws
// unmirrored in Record.
void SpriteModel::Reset(uint32_t sprite) const {
    for (const uint32_t v : ls::kVectors) {
        for (uint32_t k = 0; k < 12; k += 4) PutW(sprite + v + k, W(os::kZeroWord));
        PutW(sprite + v + os::kW, W(os::kOneWord));
    }
    PutW(sprite + ls::kRed, 0);
    PutW(sprite + ls::kGreen, 0);
    PutW(sprite + ls::kBlue, 0);
    PutW(sprite + ls::kAlpha, 1);
    PutW(sprite + ls::kShown, 0);
    PutW(sprite + ls::kSize, W(os::kZeroWord));
    PutW(sprite + ls::kAlphaFloat, W(os::kZeroWord));
    PutW(sprite + ls::kRemaining, 0);
    PutW(sprite + ls::kTextureIndex, 0);
    PutW(sprite + ls::kUvVariant, 4);
}

void SpriteModel::Init(uint32_t sprite, uint32_t description) const {
    PutW(sprite + ls::kParams, W(description + os::description::kParams));
    Reset(sprite);
}

// Each slot gets the address of a table entry, not the entry's value; Record follows it at draw
// time and so sees later changes to the table.
void SpriteModel::SetTextures(uint32_t sprite, uint32_t table) const {
    for (uint32_t i = 0; i < ls::kTextureCount; ++i) PutW(sprite + ls::Texture(i), table + 4 * i);
}

void SpriteModel::Show(uint32_t sprite, uint32_t position) const {
    for (uint32_t k = 0; k < 16; k += 4) PutW(sprite + ls::kPosition + k, W(position + k));
    PutW(sprite + ls::kShown, 1);
    const uint32_t p = W(sprite + ls::kParams);
    PutW(sprite + ls::kSize, W(p + lp::kSize));
    PutW(sprite + ls::kAlphaFloat, W(p + lp::kAlpha));
    PutW(sprite + ls::kRemaining, W(p + lp::kLifetime));
    PutW(sprite + ls::kTextureIndex, 0);
    // One random number is taken per Show, so both sides of a comparison must make the same number
    // of calls to stay in step.
    PutW(sprite + ls::kUvVariant, Rand() & 3u);
    PutW(sprite + ls::kRed, 255);
    PutW(sprite + ls::kGreen, 255);
    PutW(sprite + ls::kBlue, 255);
    PutW(sprite + ls::kAlpha, TruncatedWord(F(sprite + ls::kAlphaFloat)));
}

void SpriteModel::SetPosition(uint32_t sprite, uint32_t position) const {
    if (W(sprite + ls::kShown) == 0) return;
    for (uint32_t k = 0; k < 16; k += 4) PutW(sprite + ls::kPosition + k, W(position + k));
}

void SpriteModel::Update(uint32_t sprite) const {
    if (W(sprite + ls::kShown) == 0) return;
    // Read as signed, so a lifetime of zero or less resets on the first Update. A lifetime of 6
    // lasts six updates, with texture indices 0 to 5, and the seventh resets.
    const int32_t u = static_cast<int32_t>(W(sprite + ls::kRemaining));
    if (u <= 0) {
        Reset(sprite);
        return;
    }
    const uint32_t p = W(sprite + ls::kParams);
    const uint32_t left = static_cast<uint32_t>(u) - 1u;
    PutW(sprite + ls::kRemaining, left);
    PutW(sprite + ls::kTextureIndex, W(p + lp::kLifetime) - static_cast<uint32_t>(u));
    const uint32_t fade = W(p + lp::kFade);
    const float full = F(p + lp::kAlpha);
    float a = full;
    // A fade of 0 never gets here, which keeps the division below from meeting zero. With lifetime
    // 6, fade 4, full alpha 180 and a one word of 1.0, left 5 and 4 keep 180, left 3 gives 135 and
    // left 0 gives 0.
    if (left < fade) {
        const float f3 = static_cast<float>(fade);
        const float c = static_cast<float>(static_cast<int32_t>(left));
        a = ((F(os::kOneWord) / f3) * c) * full;
    }
    PutF(sprite + ls::kAlphaFloat, a);
    // The order of the two clamps matters: a full alpha below the zero word is first raised to it,
    // then put back by the second. NaN passes both.
    if (F(sprite + ls::kAlphaFloat) < F(os::kZeroWord)) PutW(sprite + ls::kAlphaFloat, W(os::kZeroWord));
    if (full < F(sprite + ls::kAlphaFloat)) PutW(sprite + ls::kAlphaFloat, W(p + lp::kAlpha));
    PutW(sprite + ls::kAlpha, TruncatedWord(F(sprite + ls::kAlphaFloat)));
}

std::optional<SpriteModel::Recorded> SpriteModel::Record(uint32_t sprite, uint32_t pass) const {
    if (W(sprite + ls::kShown) == 0) return std::nullopt;
    const uint32_t q = os::camera::Pass(pass);
    const V3 eye{F(q + os::camera::kEye), F(q + os::camera::kEye + 4), F(q + os::camera::kEye + 8)};
    const V3 view{F(q + os::camera::kDirection), F(q + os::camera::kDirection + 4), F(q + os::camera::kDirection + 8)};
    const V3 at{F(sprite + ls::kPosition), F(sprite + ls::kPosition + 4), F(sprite + ls::kPosition + 8)};
    const V3 d{at.x - eye.x, at.y - eye.y, at.z - eye.z};
    // Strictly less, so a light exactly on the camera plane, or a NaN product, is still recorded.
    if (Dot(d, view) < F(os::kZeroWord)) return std::nullopt;

    const float size = F(sprite + ls::kSize);
    // Without a usable direction the rows from an earlier pass stay in the sprite, and the corners
    // below are built from them.
    if (Length(Dot(view, view)) != 0.0f) {
        const V3 up{F(os::kZeroWord), F(os::kOneWord), F(os::kZeroWord)};
        const FacingRows rows = RowsFacing(view, up, size);
        PutRow(image_, sprite + ls::kRow0, rows.r0);
        PutRow(image_, sprite + ls::kRow1, rows.r1);
    }

    // The list as SpriteList::Reset and the record leave it (+76 .. +79 are
    // never written: zero here, masked by the tests).
    Recorded out{};
    // Stores words big-endian, as the guest holds them.
    auto put = [&](uint32_t at_offset, uint32_t word) {
        const uint32_t be = __builtin_bswap32(word);
        std::memcpy(out.list.data() + at_offset, &be, 4);
    };
    auto putf = [&](uint32_t at_offset, float v) { put(at_offset, std::bit_cast<uint32_t>(v)); };
    // The matrix takes literal 1 and 0, while the rectangle and corner w use the image's constant
    // words, which may hold other values.
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) putf(sl::Row(r) + 4 * c, r == c ? 1.0f : 0.0f);
    put(sl::kHidden, 0);
    put(sl::kBlend, sl::kBuilderBlend);
    put(sl::kCull, 0);
    // The index is not bounded: 9 picks the word after the nine slots, the parameter pointer, and
    // the lifetime is then read as the texture.
    const uint32_t slot = W(sprite + ls::kTextures + 4 * W(sprite + ls::kTextureIndex));
    put(sl::kTexture, W(slot));
    const float one = F(os::kOneWord), zero = F(os::kZeroWord);
    float rect[4] = {zero, zero, one, one};
    // The rectangle is u0, v0, u1, v1. Variant 1 swaps the u pair, 3 the v pair and 2 both.
    switch (W(sprite + ls::kUvVariant)) {
        case 1: rect[0] = one, rect[1] = zero, rect[2] = zero, rect[3] = one; break;
        case 2: rect[0] = one, rect[1] = one, rect[2] = zero, rect[3] = zero; break;
        case 3: rect[0] = zero, rect[1] = one, rect[2] = one, rect[3] = zero; break;
        default: break;
    }
    for (uint32_t k = 0; k < 4; ++k) putf(sl::kRect + 4 * k, rect[k]);
    const float s = F(os::kCornerFactor);
    for (uint32_t k = 0; k < 3; ++k) {
        const float p = F(sprite + ls::kPosition + 4 * k);
        const float r0 = F(sprite + ls::kRow0 + 4 * k);
        const float r1 = F(sprite + ls::kRow1 + 4 * k);
        // With a factor of 0.5, p = 0, r0 = 2.75 and r1 = 0, c0 is -1.375 and c1 is 1.375. Corners
        // 2 and 3 add the whole r1 to these rounded values, so regrouping the sums could change
        // the last bits.
        const float c0 = (p - s * r0) - s * r1;
        const float c1 = (p + s * r0) - s * r1;
        putf(sl::Corner(0) + 4 * k, c0);
        putf(sl::Corner(1) + 4 * k, c1);
        putf(sl::Corner(2) + 4 * k, c0 + r1);
        putf(sl::Corner(3) + 4 * k, c1 + r1);
    }
    for (uint32_t c = 0; c < 4; ++c) {
        put(sl::Corner(c) + 12, W(os::kOneWord));
        put(sl::Colour(c) + 0, W(sprite + ls::kRed));
        put(sl::Colour(c) + 4, W(sprite + ls::kGreen));
        put(sl::Colour(c) + 8, W(sprite + ls::kBlue));
        put(sl::Colour(c) + 12, W(sprite + ls::kAlpha));
    }
    out.layer = pass == 2 ? 491u : pass == 3 ? 53u : 270u;
    return out;
}

}  // namespace race_overlays_sprites_test
