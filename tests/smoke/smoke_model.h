// A host model of the smoke and the title's random numbers, written from the
// title's rules with host singles, working on a guest image (a clone of the
// one the translation runs on) so that both leave every byte where the
// other can be compared with it.
#pragma once

#include <cstdint>
#include <vector>

#include "light_sprite_model.h"
#include "support/guest_image.h"
#include "support/sprite_list_words.h"

namespace smoke_test {

using test_support::GuestImage;

using Quad = test_support::SpriteListQuad;

class SmokeModel {
public:
    explicit SmokeModel(const GuestImage& image) : image_(image), random_(image) {}

    uint32_t Rand() const { return random_.Rand(); }
    float RandomRange(float lo, float hi) const { return random_.RandomRange(lo, hi); }

    void EmitterReset(uint32_t e) const;
    void Reset(uint32_t s) const;
    // flag: the displacement between the reference points.
    void Emit(uint32_t s, uint32_t f, bool flag, uint32_t shown, double count, double speed) const;
    bool InRegion(uint32_t s, uint32_t p) const;
    // Returns the last region test's result, or `r3` when none was made.
    uint32_t Update(uint32_t s, uint32_t r3) const;
    std::vector<Quad> Draw(uint32_t s, uint32_t pass) const;

private:
    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void PutF(uint32_t address, float v) const { image_.Write<float>(address, v); }
    void PutW(uint32_t address, uint32_t v) const { image_.Write<uint32_t>(address, v); }
    void Copy4(uint32_t to, uint32_t from) const {
        for (uint32_t k = 0; k < 16; k += 4) PutW(to + k, W(from + k));
    }
    void ResetVector(uint32_t at) const;
    float LengthOf(const std::array<float, 3>& v) const;

    const GuestImage& image_;
    race_overlays_sprites_test::SpriteModel random_;
};

using race_overlays_sprites_test::TruncatedWord;

}  // namespace smoke_test
