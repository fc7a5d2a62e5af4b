// A host model of the particle emitter shapes, written from the title's
// rules with host singles, on a clone of the guest image the translations
// run on. Its random draws are the light sprite model's RandomRange on that
// clone; its rotations, products and vector transforms run the title's own
// translated math functions on the clone, so that the model checks the
// shapes' chain of calls and not the math library.
#pragma once

#include <array>
#include <cstdint>

#include "light_sprite_model.h"
#include "support/guest_image.h"

namespace race_overlays_sprites_test {

enum class Shape {
    kPoint,
    kCubeEdges,
    kCubeFaces,
    kCubeVolume,
    kSphereSurface,
    kSphereVolume,
    kSquareEdges,
    kSquareArea,
    kCircle,
    kDisc,
};

// Where a shape's arguments lie in guest memory.
struct ShapeArgs {
    uint32_t matrix, params, position, velocity, local;
};

class ShapeModel {
public:
    using Vec = std::array<float, 4>;

    explicit ShapeModel(const GuestImage& image) : image_(image), random_(image) {}

    void Run(Shape shape, const ShapeArgs& a) const;
    void Cone(const ShapeArgs& a) const;
    void Radial(const ShapeArgs& a, const Vec& offset) const;

private:
    float F(uint32_t address) const { return image_.Read<float>(address); }
    void PutF(uint32_t address, float v) const { image_.Write<float>(address, v); }
    float Draw(float lo, float hi) const { return random_.RandomRange(lo, hi); }
    float Speed(uint32_t params) const;
    // The identity turned about X by a and about Y by b, times the matrix
    // when asked, left at the model's scratch rotation.
    uint32_t Rotation(float a, float b, uint32_t matrix, bool through) const;
    Vec Transform(uint32_t matrix, const Vec& in) const;
    Vec Up() const;
    void Cube(Shape shape, const ShapeArgs& a) const;
    void Sphere(Shape shape, const ShapeArgs& a) const;
    void Plane(Shape shape, const ShapeArgs& a) const;

    const GuestImage& image_;
    SpriteModel random_;
};

}  // namespace race_overlays_sprites_test
