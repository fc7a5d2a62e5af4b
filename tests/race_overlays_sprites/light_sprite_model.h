// A host model of the light sprite and the title's random numbers, written
// from the title's rules with host singles, working on a guest image (a
// clone of the one the translation runs on) so that both leave every byte
// where the other can be compared with it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "support/guest_image.h"
#include "support/title_constants.h"

namespace race_overlays_sprites_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

// fctiwz into a word: toward zero, saturating, 0x80000000 for NaN.
uint32_t TruncatedWord(float value);

// The sprites' vector rules with host singles, each product and sum rounded
// in the title's order.
struct V3 {
    float x, y, z;
};
// ((a.x b.x + a.y b.y) + a.z b.z).
float Dot(V3 a, V3 b);
// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x).
V3 Cross(V3 a, V3 b);
// The reciprocal square root of q refined once: y <- y - y (q y^2 / 2 - 1/2).
float RefinedReciprocalRoot(float q);
// q times its refined reciprocal square root; 0 for a q of 0.
float Length(float q);
// The two half-axes that face `view`: row 0 = cross(view, up), row 1 =
// cross(row 0, view), each scaled to `size` over its length.
struct FacingRows {
    V3 r0, r1;
};
FacingRows RowsFacing(V3 view, V3 up, float size);
// A row stored as the records keep it: x, y, z and the w word 0.
void PutRow(const GuestImage& image, uint32_t at, V3 row);

class SpriteModel {
public:
    explicit SpriteModel(const GuestImage& image) : image_(image) {}

    uint32_t Rand() const;
    float RandomRange(float lo, float hi) const;
    void Construct(uint32_t sprite) const;
    void Reset(uint32_t sprite) const;
    void Init(uint32_t sprite, uint32_t description) const;
    void SetTextures(uint32_t sprite, uint32_t table) const;
    void Show(uint32_t sprite, uint32_t position) const;
    void SetPosition(uint32_t sprite, uint32_t position) const;
    void Update(uint32_t sprite) const;

    // The four-corner list the record hands on for pass n (its 228 bytes),
    // with the layer; none when it records nothing. The sprite's rows are
    // rewritten in the image as the record leaves them.
    struct Recorded {
        std::array<uint8_t, 228> list;
        uint32_t layer;
    };
    std::optional<Recorded> Record(uint32_t sprite, uint32_t pass) const;

private:
    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void PutF(uint32_t address, float v) const { image_.Write<float>(address, v); }
    void PutW(uint32_t address, uint32_t v) const { image_.Write<uint32_t>(address, v); }

    const GuestImage& image_;
};

}  // namespace race_overlays_sprites_test
