// Translated functions: the race cars for display.
//   sub_8215B330 RaceScene::VaryLook  six variation bytes of a car entry from a racer's numbers
//
// VaryLook is a leaf: integer code only, every division and remainder on
// signed 32-bit words rounding toward zero (divw and the remainder as
// a - (a / b) * b), every stored byte added back to the running value as a
// signed byte (extsb).
#include "qel_pch.h"

#include "ppc_int_ops.h"
#include "records/race_car_config.h"

using namespace ppc_ops;

namespace {

namespace e = race_car_config::entry;

constexpr int32_t kVariedCode = 64;  // the car code that also varies byte 12
constexpr uint32_t kCodeByte = e::kVariation + 12;  // E+1580
constexpr uint32_t kByte1 = e::kVariation + 1;      // E+1569
constexpr uint32_t kByte5 = e::kVariation + 5;      // E+1573
constexpr uint32_t kByte6 = e::kVariation + 6;
constexpr uint32_t kByte7 = e::kVariation + 7;
constexpr uint32_t kByte8 = e::kVariation + 8;      // E+1576

// divw; mullw; subf: the signed remainder, 0 for a divisor of 0 as divw's
// quotient is (the divisors here are constants).
inline int32_t Rem(int32_t a, int32_t b) { return S32(U32(a) - U32(S32(Divw(U32(a), U32(b)))) * U32(b)); }

// stb; extsb; add: the byte stored, the running value increased by it.
inline int32_t StoreAndAdd(uint8_t* base, uint32_t at, int32_t c, int32_t value) {
    PPC_STORE_U8(at, static_cast<uint8_t>(value));
    return S32(U32(c) + U32(static_cast<int8_t>(value)));
}

}  // namespace

// sub_8215B330 RaceScene::VaryLook(r3 = car entry, r4 = racer slot A, r5 =
// vehicle index B, r6 = the racer entry's word V): rewrites the variation
// bytes 1, 5, 6, 7, 8 (and 12 for car code 64); r3 is returned unchanged.
PPC_FUNC_IMPL(__imp__sub_8215B330) {
    const uint32_t ce = U32(ctx.r3);
    const int32_t a = S32(ctx.r4), b = S32(ctx.r5), v = S32(ctx.r6);
    const auto mix = [](int32_t hundreds, int32_t tens, int32_t ones) {
        return S32(U32(hundreds) * 100u + U32(tens) * 10u + U32(Rem(ones, 10)));
    };
    int32_t c = 0;
    switch (Rem(v, 6)) {
        case 0: c = mix(a, b, v); break;
        case 1: c = mix(a, v, b); break;
        case 2: c = mix(b, a, v); break;
        case 3: c = mix(b, v, a); break;
        case 4: c = mix(v, b, a); break;
        case 5: c = mix(v, a, b); break;
        default: c = 0; break;  // a negative remainder
    }
    if (S32(PPC_LOAD_U32(ce + e::kCode)) == kVariedCode) c = StoreAndAdd(base, ce + kCodeByte, c, Rem(c, 2));
    c = StoreAndAdd(base, ce + kByte1, c, Rem(c, 14));
    const int32_t f = Rem(c, 10);
    const int32_t g = f == 0 ? 10 : f;
    c = StoreAndAdd(base, ce + kByte5, c, g);
    const int32_t l = g == 10 ? Rem(c, 10) : Rem(c, 9) + 1;
    const int32_t h = l == 0 ? 10 : l;
    c = StoreAndAdd(base, ce + kByte6, c, h);
    const int32_t o = h == 10 ? Rem(c, 10) : Rem(c, 9) + 1;
    const int32_t t = o == 0 ? 10 : o;
    c = StoreAndAdd(base, ce + kByte7, c, t);
    PPC_STORE_U8(ce + kByte8, static_cast<uint8_t>(Rem(c, 9) + 1));
}
PPC_FORWARD(sub_8215B330)
