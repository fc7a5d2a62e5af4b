// A host model of the software painter, written from the painter's
// behaviour: single-precision steps each rounded, the fused steps rounded
// once, saturating truncations, unsigned 32-bit lane arithmetic, and the
// runtime's own sine and cosine. Images are host vectors of pixel words,
// row by row.
#pragma once

#include <cstdint>
#include <vector>

namespace dynamic_textures_test::paint_model {

// The title words the painter reads.
struct Constants {
    float centre = 0.5f;    // c
    float zero = 0.0f;      // z
    float weight = 256.0f;  // K
};

struct Image {
    int32_t width = 0, height = 0;  // in pixels; the pitch is 4 x width unless `pitch` says otherwise
    int32_t pitch = 0;              // in pixels
    std::vector<uint32_t> pixels;
    uint32_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * pitch + x]; }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * pitch + x]; }
};

int32_t Truncate(float value);
int64_t Truncate64(float value);

struct Point {
    float x, y;
};
Point TransformPoint(Point in, Point pivot, Point scale, Point offset, float angle);
uint32_t SampleBilinear(const Image& source, float u, float v, const Constants& k);
// The blend of sample c into destination pixel d (alpha 0 keeps d).
uint32_t BlendPixel(uint32_t d, uint32_t c);

struct Rectangle {
    int32_t x0, y0, x1, y1;
};
// A triangle's vertex: its position and its texture coordinates.
struct Uv {
    float u, v;
};
struct Vertex {
    float x, y;
    Uv uv;
};
// One triangle filled row by row into the rectangle.
void FillTriangle(Image& destination, const Rectangle& rectangle, const Image& source, const Vertex (&v)[3],
                  const Constants& k);

// The whole draw into `destination` (its pitch the row length).
void DrawImage(Image& destination, const Rectangle& rectangle, const Image& source, bool mirror, float angle,
               Point offset, Point scale, const Constants& k);

}  // namespace dynamic_textures_test::paint_model
