// A host model of the sparks' draw, written from the title's rules with host
// singles, working on a guest image (a clone of the one the translation
// runs on): it writes the entries' axes as the draw leaves them and answers
// the two sprite lists' quads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "support/guest_image.h"
#include "support/sprite_list_words.h"

namespace sparks_test {

using test_support::GuestImage;

// One quad of a sprite list, word by word.
using Quad = test_support::SpriteListQuad;

struct DrawnLists {
    std::vector<Quad> sparks;
    bool streak_recorded = false;
    std::vector<Quad> streak;
    uint32_t layer = 0;
};

class SparksModel {
public:
    explicit SparksModel(const GuestImage& image) : image_(image) {}

    DrawnLists Draw(uint32_t sparks, uint32_t pass) const;
    // The emission: 1 with *x_velocity the x velocity as drawn, 0 (nothing
    // written, nothing drawn) for a capacity of 0 or 0xFFFFFFFF, a full ring
    // or an entry past the record's 200.
    uint32_t Emit(uint32_t sparks, uint32_t origin, double strength, const std::array<float, 4>& position,
                  float* x_velocity) const;
    // The tick and the streak's update, drawing from the image's random
    // state as the title does.
    void Update(uint32_t sparks) const;
    void UpdateStreak(uint32_t sparks, double speed, const std::array<float, 4>& anchor, uint32_t active,
                      uint32_t mode) const;
    // The title's vector length of (x, y, z).
    float LengthOf(const std::array<float, 4>& v) const;

private:
    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void PutW(uint32_t address, uint32_t v) const { image_.Write<uint32_t>(address, v); }
    void PutF(uint32_t address, float v) const { image_.Write<float>(address, v); }
    void Axes(uint32_t entry, uint32_t pass) const;

    const GuestImage& image_;
};

}  // namespace sparks_test
