// The title's vector library, natively: each function leaves the guest
// memory words and the result of the guest function it stands for. Arguments
// are guest addresses of 16-byte slots; scalars arrive as the guest's doubles.
#pragma once

#include <cstdint>

namespace vector_library {

// Vec3 results always write all 16 bytes: x, y, z and the one word (the
// zero word for Vec3Cross); no Vec3 result reads an operand's w.

void Vec3Add(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);            // sub_82294028
void Vec3Sub(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);            // sub_82294068
void Vec4ScaleTo(uint8_t* base, uint32_t out, uint32_t v, double s);          // sub_822940A8
void Vec4Copy(uint8_t* base, uint32_t out, uint32_t v);                       // sub_822940E0
void Vec3CrossW1(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);        // sub_82294108
float Vec3Dot(uint8_t* base, uint32_t a, uint32_t b);                         // sub_82294170
// The same dot, called with the control register's current value (the guest
// context's image of it), which is restored after the flush-mode steps.
float Vec3DotUnder(uint8_t* base, uint32_t a, uint32_t b, uint32_t control);
float Vec3Normalize(uint8_t* base, uint32_t out, uint32_t v);                 // sub_822941B0
float Vec3Direction(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);     // sub_82294200
float Vec3Length(uint8_t* base, uint32_t v);                                  // sub_82294270
float Vec3NormalizeSelf(uint8_t* base, uint32_t v);                           // sub_82294298
void Vec3Sum(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);            // sub_822942A0
void Vec3Difference(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);     // sub_822942E0
void Vec3AddTo(uint8_t* base, uint32_t a, uint32_t b);                        // sub_82294320
void Vec4ScaleBy(uint8_t* base, uint32_t v, double s);                        // sub_82294340
float Vec4DivideBy(uint8_t* base, uint32_t v, double s);                      // sub_82294348
void Vec3SubCopy(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);        // sub_82294360
void Vec3AddCopy(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);        // sub_822943C8
void Vec4Scaled(uint8_t* base, uint32_t out, uint32_t v, double s);           // sub_82294430
void Vec4ScaledFrom(uint8_t* base, uint32_t out, uint32_t v, double s);       // sub_82294470 (v from r5)
void Vec3ScaledCopy(uint8_t* base, uint32_t out, uint32_t v, double s);       // sub_822944B0
void Vec3Cross(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);          // sub_82294518
void Vec3Lerp(uint8_t* base, uint32_t out, uint32_t p, uint32_t q, double t); // sub_82294568 (r5, r6)
float Vec3DotOf(uint8_t* base, uint32_t a, uint32_t b);                       // sub_82294608
float Vec3DotOfUnder(uint8_t* base, uint32_t a, uint32_t b, uint32_t control);

// sqrtf (sub_82293590): f32 of the double-precision root of x itself.
float Sqrtf(double x);

// The vector library's matrix routines (m a 64-byte row-major matrix).
void MatrixSetTranslation(uint8_t* base, uint32_t m, uint32_t v);              // sub_82293818
void MatrixRotate(uint8_t* base, uint32_t out, uint32_t m, uint32_t v);        // sub_82293880
void MatrixTransformPoint(uint8_t* base, uint32_t out, uint32_t m, uint32_t v);// sub_822938F0

}  // namespace vector_library
