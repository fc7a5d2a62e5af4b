/*
 * Runs a math override on exact bit patterns in a chosen rounding mode and compares the result bit
 * for bit. A row's patterns become doubles in f1 and f2 of a fresh context, and the f1 that comes
 * back is compared as hex text. The scoped objects save the host MXCSR or the native_math switch
 * when built and restore it when destroyed, so they have to nest.
 */
#include "math_cases.h"

#include <xmmintrin.h>

#include <bit>
#include <cstdio>

#include "c_runtime/flags.h"

namespace math_test {

std::string Name(Rounding rounding) {
    switch (rounding) {
        case Rounding::kNearest: return "Nearest";
        case Rounding::kDown: return "Down";
        case Rounding::kUp: return "Up";
        case Rounding::kTowardZero: return "TowardZero";
    }
    return "Unknown";
}

ScopedRounding::ScopedRounding(PPCContext& ctx, Rounding rounding) : saved_(_mm_getcsr()) {
    // The old mode is cleared first: an image of 0x3F80 (down) set to up becomes 0x1F80, then
    // 0x5F80. A bare OR would give 0x7F80, which is toward zero.
    ctx.fp_control = (ctx.fp_control & ~0x6000u) | static_cast<uint32_t>(rounding);
    _mm_setcsr(ctx.fp_control);
}

ScopedRounding::ScopedRounding(Rounding rounding) : saved_(_mm_getcsr()) {
    // This context is dropped on return, so only the host MXCSR keeps the mode, along with the
    // fresh image's other control bits.
    PPCContext ctx = test_support::MakeContext();
    ctx.fp_control = (ctx.fp_control & ~0x6000u) | static_cast<uint32_t>(rounding);
    _mm_setcsr(ctx.fp_control);
}

ScopedRounding::~ScopedRounding() { _mm_setcsr(saved_); }

Rounding HostRounding() { return static_cast<Rounding>(_mm_getcsr() & 0x6000u); }

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

std::string Hex(uint64_t bits) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016llX", static_cast<unsigned long long>(bits));
    return text;
}

const test_support::GuestImage& Image() {
    static test_support::GuestImage image;
    return image;
}

PPCContext ContextIn(Rounding rounding) {
    PPCContext ctx = test_support::MakeContext();
    ctx.fp_control = (ctx.fp_control & ~0x6000u) | static_cast<uint32_t>(rounding);
    return ctx;
}

double CallFloat(PPCFunc* override_fn, Rounding rounding, double a, double b) {
    ScopedSwitch on(true);
    PPCContext ctx = ContextIn(rounding);
    ScopedRounding mode(ctx, rounding);
    ctx.f1 = a;
    ctx.f2 = b;
    override_fn(ctx, Image().base());
    return ctx.f1;
}

ScopedSwitch::ScopedSwitch(bool on) : saved_(FLAGS_native_math_storage_().get()) {
    FLAGS_native_math_storage_().set(on);
}
ScopedSwitch::~ScopedSwitch() { FLAGS_native_math_storage_().set(saved_); }

uint64_t UlpDistance(double a, double b) {
    // Map the doubles onto a line of integers that is monotonic across zero.
    auto line = [](double x) {
        const int64_t i = std::bit_cast<int64_t>(x);
        // -0.0 has the pattern INT64_MIN and lands on 0 beside +0.0; the smallest negative
        // denormal lands on -1.
        return i < 0 ? INT64_MIN - i : i;
    };
    const int64_t la = line(a), lb = line(b);
    // Subtracting as unsigned keeps far-apart values of opposite sign from overflowing int64_t.
    return la > lb ? static_cast<uint64_t>(la) - static_cast<uint64_t>(lb)
                   : static_cast<uint64_t>(lb) - static_cast<uint64_t>(la);
}

std::string CaseName(const testing::TestParamInfo<FloatCase>& info) {
    return std::string(info.param.name) + "_" + Name(info.param.rounding);
}

void PrintTo(const FloatCase& c, std::ostream* out) {
    *out << c.name << " under " << Name(c.rounding) << " (" << Hex(c.a) << ", " << Hex(c.b) << ")";
}

void ExpectCase(const FloatCase& c) {
    const double out = CallFloat(c.function, c.rounding, FromBits(c.a), FromBits(c.b));
    // Comparing patterns tells -0.0 from +0.0 and lets a NaN match itself, payload included.
    EXPECT_EQ(Hex(Bits(out)), Hex(c.expected)) << "a = " << Hex(c.a) << " (" << FromBits(c.a) << "), b = " << Hex(c.b)
                                               << ", got " << out;
}

}  // namespace math_test
