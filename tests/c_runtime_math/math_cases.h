// What the math tests share: rounding modes set as the runtime sets them (the
// guest context's MXCSR image, loaded into the host MXCSR), bit patterns, and
// calls of the overrides with native_math on.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"

namespace math_test {

// MXCSR rounding control bits (13-14).
enum class Rounding : uint32_t {
    kNearest = 0x0000,
    kDown = 0x2000,
    kUp = 0x4000,
    kTowardZero = 0x6000,
};
inline constexpr Rounding kAllRoundings[] = {Rounding::kNearest, Rounding::kDown, Rounding::kUp,
                                             Rounding::kTowardZero};
std::string Name(Rounding rounding);

// Puts the rounding mode into a context's control image and the host MXCSR;
// puts the host MXCSR back when it ends.
class ScopedRounding {
public:
    ScopedRounding(PPCContext& ctx, Rounding rounding);
    explicit ScopedRounding(Rounding rounding);
    ~ScopedRounding();
    ScopedRounding(const ScopedRounding&) = delete;
    ScopedRounding& operator=(const ScopedRounding&) = delete;

private:
    uint32_t saved_;
};

// The host MXCSR's rounding bits now.
Rounding HostRounding();

uint64_t Bits(double x);
double FromBits(uint64_t bits);
std::string Hex(uint64_t bits);

// One guest image for the whole suite (the math functions read no memory).
const test_support::GuestImage& Image();

// A context as the runtime hands one over, in the given rounding mode.
PPCContext ContextIn(Rounding rounding);

// Calls an override with native_math on: f1 = a, f2 = b in; f1 out.
double CallFloat(PPCFunc* override_fn, Rounding rounding, double a, double b = 0.0);

// Sets native_math for a scope and restores it.
class ScopedSwitch {
public:
    explicit ScopedSwitch(bool on);
    ~ScopedSwitch();

private:
    bool saved_;
};

// Distance in representable doubles between a and b (same-signed ordering).
uint64_t UlpDistance(double a, double b);

// A double's bit pattern, for writing readable arguments into hex tables.
constexpr uint64_t B(double x) { return std::bit_cast<uint64_t>(x); }

inline constexpr uint64_t kPlusInf = 0x7FF0000000000000ull;
inline constexpr uint64_t kMinusInf = 0xFFF0000000000000ull;
inline constexpr uint64_t kDefaultNaN = 0xFFF8000000000000ull;
inline constexpr uint64_t kQuietNaN = 0x7FF8000000000000ull;
inline constexpr uint64_t kMinusZero = 0x8000000000000000ull;
inline constexpr uint64_t kPiOver2 = 0x3FF921FB54442D18ull;
inline constexpr uint64_t kPi = 0x400921FB54442D18ull;

// One row of a table of double functions called through their overrides:
// f1 = a, f2 = b, expected f1 bits, in a rounding mode.
struct FloatCase {
    const char* name;
    PPCFunc* function;
    Rounding rounding;
    uint64_t a;
    uint64_t b;
    uint64_t expected;
};

std::string CaseName(const testing::TestParamInfo<FloatCase>& info);
void PrintTo(const FloatCase& c, std::ostream* out);

// Runs one row and compares bit patterns.
void ExpectCase(const FloatCase& c);

}  // namespace math_test
