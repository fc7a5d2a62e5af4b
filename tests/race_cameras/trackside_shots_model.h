// A host model of the trackside shots, written from their description in
// single precision: each step one float operation rounded to single (the
// processor's NaN rule: the first NaN operand quieted), a fused step one
// std::fma rounded once. Title words and the zone file's records are read
// from the image the case runs on. The built callees the shots use are run
// as they are: the 2-D cubic interpolation, RouteRange::PositionOf and
// TrackRoute::ClampPosition translated, and Vec4::Transform natively, each
// in a scratch area of the image (kModelScratch) that the cases leave alone.
// Where the description leaves an order open the model fixes it as
// docs/functions/race-cameras.md records it:
//   - a curve's linear segment is (K30 - u) a.leaving rounded, then fused
//     + u b.arriving; the blends (K30 - w) p + w q and (a - b)(K30 - s) +
//     (c - d) s round each product, then add;
//   - s^2 = s s, s^3 = s^2 s; the cross product's terms each rounded, then
//     subtracted;
//   - a curve's segment search stops at its end key, and a segment starting
//     at interpolation 3 or more gives its start key's leaving value;
//   - a dead end of the route repeats the last point reached (or, before a
//     section's first point, the point itself).
#pragma once

#include <array>
#include <cstdint>

#include "race_cameras/camera_model.h"
#include "support/guest_image.h"

namespace race_cameras_test::trackside_model {

using model::Matrix;
using model::Vec4;
using test_support::GuestImage;

inline constexpr uint32_t kModelScratch = 0x4F000000u;

// A curve from its first key at t; a parameter's value (unscaled, scaled);
// three scaled parameters with w = K30.
float Curve(const GuestImage& image, uint32_t first_key, float t);
float Scalar(const GuestImage& image, uint32_t param, float t);
float Scaled(const GuestImage& image, uint32_t param, float t);
Vec4 Vec3(const GuestImage& image, uint32_t params, float t);

// The four route positions a placement reads ({section, point} packed as
// the route does), and its result: the point's x, y, z and the frame's rows
// T, N, W (x, y, z each).
std::array<uint32_t, 4> Neighbours(const GuestImage& image, uint32_t position);
struct Placed {
    std::array<float, 3> point;
    std::array<std::array<float, 3>, 3> rows;  // T, N, W
};
Placed Place(const GuestImage& image, uint32_t position, float s);
// RoutePoint: the position clamped onto the route, placed, and the offset
// turned by the frame (rows T, N, W with w K30... as the matrix holds them,
// row 3 (K34, K34, K34, K30)) added.
std::array<float, 3> RoutePoint(const GuestImage& image, uint32_t position, const Vec4& offset, float f);

// A shot evaluated into a view against a route range and a car frame.
struct View {
    Vec4 eye, target;
    float roll, zoom;
};
View Shot(const GuestImage& image, uint32_t shot, uint32_t range, uint32_t car_frame, float t);

}  // namespace race_cameras_test::trackside_model
