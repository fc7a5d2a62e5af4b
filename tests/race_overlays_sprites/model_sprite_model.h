// A host model of the model sprite, written from the title's rules with host
// singles, working on a guest image (a clone of the one the translation runs
// on) so that both leave every byte where the other can be compared with it.
// Its random draws are the light sprite model's, on the same state word.
#pragma once

#include <cstdint>

#include "light_sprite_model.h"
#include "support/guest_image.h"

namespace race_overlays_sprites_test {

class ModelSpriteModel {
public:
    explicit ModelSpriteModel(const GuestImage& image) : image_(image), random_(image) {}

    void Construct(uint32_t sprite) const;
    void Init(uint32_t sprite, uint32_t description, int32_t count) const;
    void SetTextures(uint32_t sprite, uint32_t table) const;
    void Reset(uint32_t sprite) const;
    void PlaceHidden(uint32_t sprite, uint32_t position) const;
    uint32_t Entry(int32_t kind, uint32_t index) const;
    void ColourOf(uint32_t destination, int32_t id) const;
    // The axis words in their order (x, y, z, w).
    uint32_t Place(uint32_t sprite, uint32_t position, const uint32_t axis[4], uint32_t kind, uint32_t sub_mode,
                   int32_t racer, uint32_t car_kind) const;

    void StepSparkle(uint32_t sprite) const;
    void StepPulse(uint32_t sprite) const;
    void StepBurst30(uint32_t sprite) const;
    void StepBurst20(uint32_t sprite) const;
    void StepRotate(uint32_t sprite) const;
    void StepRise(uint32_t sprite) const;
    // The kind's steps in the kind table's order.
    void Step(uint32_t sprite) const;

    // The record's part before its builders for pass n: the pass index kept,
    // the rows facing the camera. False when the sprite is behind the camera
    // (its builders do not run); the builders themselves are not modelled.
    bool Record(uint32_t sprite, uint32_t pass) const;

private:
    struct Burst;
    void StepBurst(uint32_t sprite, const Burst& b) const;
    // counter += k, a negative sum 0; the new count.
    int32_t Advance(uint32_t address, int32_t k) const;
    void CopyVector(uint32_t to, uint32_t from) const;

    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void PutF(uint32_t address, float v) const { image_.Write<float>(address, v); }
    void PutW(uint32_t address, uint32_t v) const { image_.Write<uint32_t>(address, v); }

    const GuestImage& image_;
    SpriteModel random_;
};

}  // namespace race_overlays_sprites_test
