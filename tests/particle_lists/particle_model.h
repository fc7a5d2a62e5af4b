// A host model of the particle lists and the title's random numbers, written
// from the title's rules with host singles, working on a guest image (a
// clone of the one the translation runs on) so that both leave every byte
// where the other can be compared with it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "light_sprite_model.h"
#include "support/guest_image.h"
#include "support/sprite_list_words.h"

namespace particle_lists_test {

using test_support::GuestImage;

// One quad of a sprite list, word by word.
using Quad = test_support::SpriteListQuad;

class ParticleModel {
public:
    explicit ParticleModel(const GuestImage& image) : image_(image), random_(image) {}

    // The title's random numbers, as the light sprite suites model them.
    uint32_t Rand() const { return random_.Rand(); }
    float RandomRange(float lo, float hi) const { return random_.RandomRange(lo, hi); }

    void BResetEntry(uint32_t entry) const;
    void BReset(uint32_t list) const;
    bool BEmit(uint32_t list, uint32_t position, double rate) const;
    void BSetPosition(uint32_t list, uint32_t position) const;
    void BUpdate(uint32_t list) const;
    std::vector<Quad> BDraw(uint32_t list, uint32_t pass) const;

    void CReset(uint32_t list) const;
    void CEmit(uint32_t list, uint32_t position) const;
    void CSetPosition(uint32_t list, uint32_t position, double speed) const;
    void CUpdate(uint32_t list) const;
    std::vector<Quad> CDraw(uint32_t list, uint32_t pass) const;

    // The title's vector length of the vec4 at an address.
    float Length(uint32_t v) const;

private:
    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void PutF(uint32_t address, float v) const { image_.Write<float>(address, v); }
    void PutW(uint32_t address, uint32_t v) const { image_.Write<uint32_t>(address, v); }
    void Copy4(uint32_t to, uint32_t from) const {
        for (uint32_t k = 0; k < 16; k += 4) PutW(to + k, W(from + k));
    }
    float LengthOf(const std::array<float, 4>& v) const;
    void Axes(uint32_t entry, uint32_t pass) const;
    Quad MakeQuad(uint32_t point, uint32_t entry, uint32_t colour, uint32_t a, uint32_t b) const;
    void PullLink(uint32_t list, uint32_t newer, uint32_t older) const;

    const GuestImage& image_;
    race_overlays_sprites_test::SpriteModel random_;
};

using race_overlays_sprites_test::TruncatedWord;

}  // namespace particle_lists_test
