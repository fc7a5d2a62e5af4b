// The library camera natively: its construction, update, field of view,
// viewport size and projection, with the angle reduction and the sine and
// cosine series they share with the camera passes. Each takes the guest
// memory base first and 32-bit guest addresses, and writes the same guest
// words, bit for bit, as the title's functions (single-precision steps
// rounded after each operation; the vector steps with flush-to-zero and
// denormals-are-zero).
#pragma once

#include <cstdint>

namespace cameras {

// The angle reduction: the angle moved into the range of one period about 0.
float ReduceAngle(const uint8_t* base, float angle);

// The sine and cosine series of an angle already reduced (and scaled).
struct SeriesValues {
    float cosine;  // cv: the even powers 0 to 22
    float sine;    // sv: the odd powers 1 to 23
};
SeriesValues SinCosSeries(const uint8_t* base, float x);

// sub_82593908 Camera::Camera(r3 camera) -> r3 camera; `frame` is the
// adapter's 128-byte guest frame, Camera::Update's 320 bytes below it.
uint32_t Construct(uint8_t* base, uint32_t camera, uint32_t frame);
// sub_82593568 Camera::Update(r3 camera) -> r3 camera + 144; `frame` is the
// adapter's 320-byte guest frame.
uint32_t Update(uint8_t* base, uint32_t camera, uint32_t frame);
// sub_82593278 Camera::SetFieldOfView(r3 camera, f1 angle).
void SetFieldOfView(uint8_t* base, uint32_t camera, double angle);
// sub_82593500 Camera::SetViewportSize(r3 camera, r4 width, r5 height).
void SetViewportSize(uint8_t* base, uint32_t camera, uint32_t width, uint32_t height);
// sub_825932E8 Camera::BuildProjection(r3 camera, r4 fov, r5 aspect, r6 a,
// r7 b: guest addresses of four f32).
void BuildProjection(uint8_t* base, uint32_t camera, uint32_t fov, uint32_t aspect, uint32_t a, uint32_t b);

}  // namespace cameras
