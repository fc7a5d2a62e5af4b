// The title's small math functions: copysign, abs, __ultod, _fpclass, floor,
// ceil and rint, each giving the title's result bit for bit in the calling
// thread's rounding mode (flush mode off).
#pragma once

#include <cstdint>

namespace c_runtime {

// double copysign(double x, double y) (sub_825AB1C8): x's magnitude, y's sign.
double Copysign(double x, double y);

// int abs(int) (sub_825AC870) on the whole register: 0 - v when the low word
// is negative, v otherwise.
unsigned long AbsRegister(unsigned long v);

// double __ultod(unsigned __int64) (sub_825A9DB0): truncates to 53 bits, never rounds.
double U64ToDouble(unsigned long u);

// int _fpclass(double) (sub_825AB268).
inline constexpr uint32_t kClassSignallingNaN = 0x001;
inline constexpr uint32_t kClassQuietNaN = 0x002;
inline constexpr uint32_t kClassNegativeInfinity = 0x004;
inline constexpr uint32_t kClassNegativeNormal = 0x008;
inline constexpr uint32_t kClassNegativeDenormal = 0x010;
inline constexpr uint32_t kClassNegativeZero = 0x020;
inline constexpr uint32_t kClassPositiveZero = 0x040;
inline constexpr uint32_t kClassPositiveDenormal = 0x080;
inline constexpr uint32_t kClassPositiveNormal = 0x100;
inline constexpr uint32_t kClassPositiveInfinity = 0x200;
uint32_t FpClass(double x);

// double floor(double) (sub_825A8CA0) and double ceil(double) (sub_825AA0B8).
double Floor(double x);
double Ceil(double x);

// double rint(double) (sub_825B0B30): an integral double in the current
// rounding mode. Native areas call it wherever the title calls rint.
double Rint(double x);

}  // namespace c_runtime
