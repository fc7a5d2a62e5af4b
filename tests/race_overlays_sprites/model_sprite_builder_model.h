// A host model of the model sprite's five sprite builders, written from the
// title's rules with host singles: the four-corner lists each builder hands
// to WorldSprites::RecordIfShown, quad by quad, with the pass record and the
// layer. It reads a guest image (a clone of the one the translation runs on)
// and writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "support/guest_image.h"

namespace race_overlays_sprites_test {

class BuilderModel {
public:
    explicit BuilderModel(const test_support::GuestImage& image) : image_(image) {}

    // One quad handed on: the list's 228 bytes as the builder leaves them
    // at the call (+76 .. +79, which nothing writes, 0), the pass record and
    // the layer.
    struct Quad {
        std::array<uint8_t, 228> list;
        uint32_t pass, layer;
    };

    std::vector<Quad> Burst20(uint32_t sprite) const;
    std::vector<Quad> Burst30(uint32_t sprite) const;
    std::vector<Quad> Sparkle(uint32_t sprite) const;
    std::vector<Quad> Pulse(uint32_t sprite) const;
    std::vector<Quad> Trail(uint32_t sprite) const;

private:
    class List;
    // The bursts (with their mirroring and top points) and the pulse: one
    // quad at P, or `rounds` rounds along the axis for sub-modes 3 and 5.
    std::vector<Quad> Spread(uint32_t sprite, uint32_t rounds, uint32_t width, uint32_t spacing, bool tops) const;
    // A list reset with the texture of slot `index_word` and blend 2.
    List Start(uint32_t sprite, uint32_t index_word) const;
    void Rect(List& list, uint32_t variant) const;
    // The four words at `colour` on every corner.
    void Colour(List& list, uint32_t colour) const;
    // The box quad of the pulse and the bursts centred at m, k = F(width).
    void BoxQuad(List& list, uint32_t sprite, const float (&m)[3], uint32_t width) const;
    void TrailQuad(List& list, uint32_t sprite, uint32_t at) const;
    // The round's centres P -/+ i (g A), g = F(spacing).
    void Centres(uint32_t sprite, uint32_t i, uint32_t spacing, float (&minus)[3], float (&plus)[3]) const;
    void Hand(std::vector<Quad>& out, const List& list, uint32_t sprite) const;

    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }

    const test_support::GuestImage& image_;
};

}  // namespace race_overlays_sprites_test
