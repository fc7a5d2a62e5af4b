// A car entry's installed upgrade parts applied to its car data: each case
// checked word for word against an in-test reference worked from the same
// fixture on a copy of the image; the engine kinds that share a divisor, the
// curve tail, and the levels past their tables taking the last row, logged
// once per field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "car_words.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace vehicle_tests;

// Bytes filled behind the car data and compared along with it, so a write past the record's end
// shows up as a difference.
constexpr uint32_t kBehind = 1024;

// The level fields in the order the parts take them: the engine, the
// balance row, then +1664 to +1708.
constexpr uint32_t kLevelFields[9] = {1656, 1664, 1672, 1676, 1680, 1684, 1688, 1696, 1708};

// One row of inputs, which PartsWorld spreads over the image. The words +1728 and +1736 are
// switches with two tests: -1 in +1728 moves +400, because that step asks for nonzero, but leaves
// +8 alone, because that one asks for above zero.
struct PartsCase {
    const char* name;
    // Index 0 is the engine with rows 0 to 9, the others have rows 0 to 6. Index 3 is +1676, which
    // is used whatever its sign; 0 or less in one of the other eight skips that part.
    int32_t levels[9];  // by kLevelFields
    // A nonzero layout picks the second set of tables, a nonzero no_kit skips the body kit blocks,
    // and a kind above 8 counts as 8.
    uint8_t kind, layout, no_kit;  // resolved bytes +68, +69, +131
    int32_t w1728, w1732, w1736, w1740, w1756, w1784, w1800;
    uint32_t body_flags;  // the alternative body record's flags word
    bool peak;            // the curve holds a sample equal to the one word
    float factor2204;     // the curve tail factor's step
};

// The tests below pick rows by index, so a new row belongs at the end. Between them the rows reach
// the alternative body record under flags 0, 2 and 3, the value -1 in +1756, a kind past the
// divisor list and a curve without a peak.
const PartsCase kPartsCases[] = {
    {"NothingInstalled", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, true, -0.09375f},
    {"FirstTablesAndTheBodyKit", {4, 3, 2, 5, 1, 6, 2, 4, 3}, 2, 0, 0, 1, -3, -2, 7, 5, 0, 1, 0, true, -0.09375f},
    {"SecondTablesLastRows", {9, 6, 6, 6, 6, 6, 6, 6, 6}, 7, 1, 0, 0, 4, 3, -5, -1, 0, 0, 0, true, -0.09375f},
    {"AlternativeBodyEveryFlag", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 6, 1, 0, -1, 2, 0, 0, -1, 1, 0, 3, false, -0.09375f},
    {"AlternativeBodyFlagTwoOnly", {5, 2, 4, 2, 3, 2, 5, 1, 2}, 3, 0, 0, 0, 0, 1, 9, 8, 1, 0, 2, true, -0.09375f},
    {"AlternativeBodyNoFlags", {2, 2, 2, 2, 2, 2, 2, 2, 2}, 200, 0, 0, 2, 1, 0, 0, 4, 1, 1, 0, true, -0.09375f},
    {"TailFactorAboveOne", {3, 0, 3, 1, 0, 0, 0, 0, 0}, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, true, 0.125f},
    {"NoKitWithNegativeBalance", {8, 5, 1, -2, 4, 3, 1, 6, 5}, 8, 1, 1, 3, 6, 1, -4, 2, 0, 0, 0, true, -0.09375f},
};

// The title's constants with values no hard-coded copy would have: every
// word of the constant page a small positive float, the one word 1.25, the
// zero word 0.0625, and the curve's step below 1.
void WriteConstants(const GuestImage& image, float factor2204) {
    // The values run from 0.375 to 1.75 and repeat after 23 words, so two constants a multiple of
    // 23 words apart are equal. 0x21E4 and 0x2CAC, the divisors of engine kinds 0 and 2, both hold
    // 0.8125. A test that expects two results to differ has to pick constants that differ here.
    for (uint32_t low = 0x0A00; low < 0x3000; low += 4) {
        image.Write<float>(0x82000000u | low, 0.375f + static_cast<float>((low >> 2) % 23) / 16.0f);
    }
    // These four writes follow the loop because their addresses lie inside its range. Left to the
    // loop, 0x2204 would hold 1.3125, and no positive +1672 level could bring the tail factor
    // below the one word.
    image.Write<float>(0x82000A30u, 1.25f);
    image.Write<float>(0x82000A34u, 0.0625f);
    image.Write<float>(0x82002204u, factor2204);
    image.Write<float>(0x82002BF8u, 0.9375f);
}

struct PartsWorld {
    GuestImage image;

    explicit PartsWorld(const PartsCase& c) {
        WriteConstants(image, c.factor2204);
        // The fills come first and the chosen inputs go over them; in the other order the fills
        // would wipe the inputs out.
        FillRegion(image, kCarData, kCarDataBytes + kBehind, 1.0f / 128.0f);
        FillRegion(image, kCar, 3936, 1.0f / 256.0f);
        image.Write<float>(kCarData + 0, 1200.0f);  // the mass
        image.Write<float>(kCarData + 4, 2.625f);   // the length
        image.Write<float>(kCarData + 80, 0.3f);    // the mass position
        image.Write<float>(kCarData + 168, 9.0f);   // above +164 after the step: clamped down
        image.Write<float>(kCarData + 1832, 3.0f);  // lowered to the one word
        image.Write<float>(kCarData + 1500, 0.25f); // raised to the one word
        // The curve: rising to its peak at sample 5, then falling faster than
        // the step allows.
        for (uint32_t i = 0; i < 32; ++i) {
            // Sample 5 is 0.25 x 5 = 1.25, bit for bit the one word, which matters because the
            // peak search compares with ==. Sample 6 drops to about 1.05, and from sample 11 on
            // the curve stays near 0.05.
            float v = i <= 5 ? 0.25f * static_cast<float>(i) : std::max(0.05f, 1.25f - 0.2f * static_cast<float>(i - 5));
            // With 1.3 in place of 1.25 no sample equals the one word, so the search finds no
            // peak.
            if (!c.peak && i == 5) v = 1.3f;
            if (!c.peak && i == 1) v = 2.0f;  // an early high sample: the tail starts at 1
            image.Write<float>(kCarData + 1292 + 4 * i, v);
        }
        for (int i = 0; i < 9; ++i) image.Write<int32_t>(kCar + kLevelFields[i], c.levels[i]);
        image.Write<uint8_t>(kResolved + 68, c.kind);
        image.Write<uint8_t>(kResolved + 69, c.layout);
        image.Write<uint8_t>(kResolved + 131, c.no_kit);
        image.Write<int32_t>(kCar + 1728, c.w1728);
        image.Write<int32_t>(kCar + 1732, c.w1732);
        image.Write<int32_t>(kCar + 1736, c.w1736);
        image.Write<int32_t>(kCar + 1740, c.w1740);
        image.Write<int32_t>(kCar + 1756, c.w1756);
        image.Write<int32_t>(kCar + 1784, c.w1784);
        image.Write<int32_t>(kCar + 1800, c.w1800);
        image.Write<uint32_t>(kCar + 3840 + 24, c.body_flags);
        image.Write<uint32_t>(kCar + 3804 + 24, 0xFFFFFFFFu);  // the first record's flags are not read
    }
    void Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kCarData;
        ctx.r4 = kCar;
        sub_820C0D28(ctx, image.base());
    }
};

// The part upgrades worked out from their description on the copy `r`.
void ReferenceParts(const GuestImage& r) {
    // The result is compared bit for bit, so the order of the float operations below is part of
    // what is expected. A regrouped product or a sum taken in another order can differ in the last
    // bit.
    const uint32_t cd = kCarData, car = kCar, res = kResolved;
    auto f = [&](uint32_t at) { return r.Read<float>(cd + at); };
    auto set = [&](uint32_t at, float v) { r.Write<float>(cd + at, v); };
    auto k = [&](uint32_t low) { return Kv(r, low); };
    auto word = [&](uint32_t at) { return r.Read<int32_t>(car + at); };
    const float one = k(0x0A30), z = k(0x0A34);
    // A table is a list of constant addresses and n picks the row. The caller has to keep n inside
    // the list: level() caps the upper end, and the tests for a level above zero guard the lower.
    auto row = [&](std::initializer_list<uint32_t> lows, int n) { return k(*(lows.begin() + n)); };
    auto level = [&](uint32_t at, int last) { return std::min(word(at), last); };
    const uint8_t kind = r.Read<uint8_t>(res + 68);
    const bool second = r.Read<uint8_t>(res + 69) != 0;
    // Mass, length and mass position are taken before anything is written, because later steps
    // still need the old mass after +0 has received the new one.
    const float m0 = f(0), l = f(4), x = f(80), h = k(0x2BC0);
    const float share = Fma(l, h, x) / l;
    // a and b collect the mass changes for two positions along the length and join the mass when
    // it is split near the end. e is the factor for the curve tail, and fshift is added to +84.
    float a = z, b = z, e = one, fshift = z;
    // Turns a mass factor t into a change m0 x (t - one), scaled by c, of which b takes share and
    // a takes one - share. A t equal to the one word adds nothing.
    auto spread = [&](float t, float c) {
        const float dm = m0 * (t - one);
        b = Fma(dm * share, c, b);
        a = Fma((one - share) * (t - one) * m0, c, a);
    };
    // Engine.
    if (word(1656) > 0) {
        const int n = level(1656, 9);
        const float p = row({0x0A30, 0x29DC, 0x29DC, 0x2CB0, 0x2CB0, 0x2CB0, 0x2CB4, 0x2CB4, 0x29F0, 0x2CB8}, n);
        const float q = row({0x0A30, 0x29DC, 0x29DC, 0x2CB0, 0x2CB0, 0x2CB4, 0x2CB4, 0x29D4, 0x29D4, 0x2A40}, n);
        const float rr = row({0x0A34, 0x0A34, 0x0A34, 0x2A0C, 0x2A0C, 0x2A0C, 0x1FB8, 0x1FB8, 0x27A4, 0x27A4}, n);
        const float s = row({0x0A30, 0x2A2C, 0x2CA4, 0x2CA0, 0x2C9C, 0x2A14, 0x2C98, 0x2C94, 0x2C90, 0x2C8C}, n);
        const uint32_t divisors[9] = {0x21E4, 0x21F8, 0x2CAC, 0x21F8, 0x2CAC, 0x2CAC, 0x0C34, 0x21E8, 0x21F8};
        // Kinds 1, 3 and 8 read 0x21F8 and kinds 2, 4 and 5 read 0x2CAC. Kinds 200 and 255 are
        // capped to 8 and so get 0x21F8 too.
        const float ev = k(divisors[std::min<int>(kind, 8)]);
        // The engine's change is assigned to a and replaces the zero word held there; later parts
        // add to it. At engine level 0 the zero word stays in and reaches the mass.
        const float g = second ? q : p, kk = second ? k(0x2568) : k(0x2CA8);
        set(1548, f(1548) * s);
        a = k(0x2C88) * ((m0 * (f(1288) / ev)) * kk) * (g - one);
        set(1628, f(1628) + rr);
    }
    // This is an assignment as well, so it has to stand ahead of the steps that add to b. Level 0
    // and negative levels take row 0, the zero word b already holds.
    b = row({0x0A34, 0x1FD8, 0x2C84, 0x2C78, 0x2C70, 0x2C6C, 0x29D0}, std::clamp(word(1676), 0, 6));
    if (word(1672) > 0) {
        const int n = level(1672, 6);
        const float u = row({0x0A30, 0x2C64, 0x2B90, 0x2C68, 0x2C74, 0x2C7C, 0x2C80}, n);
        const float v = row({0x0A30, 0x2B90, 0x2C74, 0x2C80, 0x2C60, 0x29DC, 0x2C5C}, n);
        const float w = row({0x0A30, 0x1070, 0x295C, 0x2A3C, 0x2A04, 0x2A14, 0x2BC0}, n);
        set(1420, (second ? v : u) * f(1420));
        b = Fma((w - one) * m0, k(0x256C), b);
        // With the step at -0.09375, level 3 gives 3 x -0.09375 + 1.25 = 0.96875, below the one
        // word, and the tail is reshaped. With 0.125 it gives 1.625 and the tail is left alone.
        e = Fma(static_cast<float>(n), k(0x2204), one);
    }
    if (word(1664) > 0) {
        const int n = level(1664, 6);
        const float u = row({0x0A30, 0x2C64, 0x2B90, 0x2C68, 0x2C74, 0x2C7C, 0x2C80}, n);
        const float v = row({0x0A30, 0x2B90, 0x2C68, 0x2C74, 0x2C7C, 0x2C80, 0x2C54}, n);
        const float w = row({0x0A30, 0x1070, 0x1070, 0x2C58, 0x2C58, 0x2A2C, 0x2A2C}, n);
        const float y = row({0x0A30, 0x1070, 0x1070, 0x2A2C, 0x2A2C, 0x2A2C, 0x2A2C}, n);
        set(1420, (second ? v : u) * f(1420));
        a = Fma((second ? k(0x2570) : k(0x21E4)) * (((second ? y : w) - one) * m0), k(0x222C), a);
    }
    if (word(1680) > 0) {
        const int n = level(1680, 6);
        spread(row({0x0A30, 0x1070, 0x1070, 0x2C58, 0x2C58, 0x2A2C, 0x2A2C}, n), k(0x2A1C));
        const float g = row({0x2A10, 0x2C50, 0x296C, 0x2968, 0x2208, 0x2C4C, 0x2BBC}, n);
        // Starts at 1, so the entry at +1632 keeps its value, and the eight behind it take one
        // common number.
        for (uint32_t i = 1; i <= 8; ++i) set(1632 + 4 * i, std::max(g, k(0x2BBC)));
    }
    if (word(1684) > 0) {
        const int n = level(1684, 6);
        const float d = row({0x0A34, 0x2A08, 0x222C, 0x2A18, 0x2BB4, 0x2C44, 0x2C44}, n);
        for (uint32_t i = 0; i < 9; ++i) set(1500 + 4 * i, f(1500 + 4 * i) + d);
        set(1552, row({0x0A34, 0x222C, 0x2A18, 0x2BB4, 0x2C44, 0x2C48, 0x256C}, n) + f(1552));
        set(1560, row({0x0A30, 0x2A34, 0x2A2C, 0x2C58, 0x1070, 0x2A3C, 0x2BC0}, n) * f(1560));
        spread(row({0x0A30, 0x1070, 0x1070, 0x2C58, 0x2C58, 0x2A2C, 0x2A2C}, n), k(0x222C));
    }
    if (word(1688) > 0) {
        const int n = level(1688, 6);
        const float kk = row({0x0A30, 0x2CB0, 0x29D4, 0x29F0, 0x2CB8, 0x27A8, 0x2C40}, n);
        for (uint32_t at : {1720u, 1732u, 1740u, 1752u}) set(at, f(at) * kk);
        const float dm = m0 * (row({0x0A30, 0x2A34, 0x2A2C, 0x2C58, 0x2C58, 0x2C58, 0x1070}, n) - one);
        a = Fma(dm, k(0x2BB4), a);
        b = Fma(dm, k(0x2BB4), b);
    }
    if (word(1696) > 0) {
        const int n = level(1696, 6);
        float v = row({0x0A34, 0x2BA0, 0x2C3C, 0x2C38, 0x2C34, 0x2C30, 0x2C30}, n) + f(168);
        // The lower bound is tested first and wins even if +164 itself lies below the zero word.
        if (v < z) {
            v = z;
        } else if (v > f(164)) {
            v = f(164);
        }
        set(168, v);
        // +132 and +136 are multiplied by this factor, +156 and +160 by the one word divided by
        // it, so a larger factor raises the first pair and lowers the second.
        const float kk = row({0x0A30, 0x2C2C, 0x2C28, 0x2C24, 0x2C20, 0x27A8, 0x2C1C}, n);
        set(132, f(132) * kk);
        set(136, f(136) * kk);
        set(156, f(156) * (one / kk));
        set(160, f(160) * (one / kk));
        // Rows 2 and 6 are the one word itself; dm is then 0 and +400 and +672 keep their values.
        const float dm = m0 * (row({0x0A30, 0x2A34, 0x0A30, 0x29DC, 0x2CB0, 0x2CB4, 0x0A30}, n) - one);
        set(400, Fma(dm, k(0x256C), f(400)));
        set(672, Fma(dm, k(0x256C), f(672)));
    }
    // The products at +536 and +808 are worked from the new +400 and +672, so they have to follow
    // these two steps.
    if (word(1728) != 0) set(400, (f(400) - k(0x21E4)) + static_cast<float>(word(1732)));
    if (word(1736) != 0) set(672, (f(672) - k(0x21E4)) + static_cast<float>(word(1740)));
    set(536, (f(400) * f(388)) * f(388));
    set(808, (f(672) * f(660)) * f(660));
    if (word(1800) != 0) a = a - k(0x1FD8);
    if (word(1708) > 0) {
        const int n = level(1708, 6);
        set(1552, std::min(f(1552) + row({0x0A34, 0x222C, 0x2BB4, 0x2C48, 0x256C, 0x2204, 0x2804}, n), one));
        const float w = row({0x0A30, 0x2A34, 0x2A2C, 0x2C18, 0x2C58, 0x2C14, 0x1070}, n);
        b = Fma(share * m0 * (w - one), one, b);
        a = Fma((one - share) * m0 * (w - one), one, a);
        fshift = row({0x0A34, 0x2C10, 0x2C0C, 0x2C08, 0x2C04, 0x2C00, 0x2C00}, n);
    }
    set(1800, one);
    set(1804, one);
    const float u = k(0x2BFC);
    if (r.Read<uint8_t>(res + 131) == 0) {
        // A block holds six floats: two are added to a and b, two are scaled and subtracted from
        // +1712 and +1716, and two are factors for +1800 and +1804. The first block assigns its
        // factors and so drops the one word stored there, while later blocks multiply. At 1.25 a
        // mix-up of the two is visible.
        auto block = [&](uint32_t at, bool first) {
            auto bf = [&](uint32_t o) { return r.Read<float>(at + o); };
            a = a + bf(0);
            b = b + bf(4);
            set(1712, -Fma(bf(8), k(0x2BD0), -f(1712)));
            set(1716, -Fma(bf(12), k(0x2BD0), -f(1716)));
            set(1800, first ? bf(16) : f(1800) * bf(16));
            set(1804, first ? bf(20) : f(1804) * bf(20));
        };
        // The value -1 in +1756 means that this slot has no block, and b falls by a constant
        // instead. Zero and other negative values still add the block.
        auto three = [&] {
            if (word(1756) != -1) {
                block(car + 3720, false);
            } else {
                b = b - k(0x21F4);
            }
        };
        uint32_t body;
        if (word(1784) == 0) {
            body = car + 3804;
            block(car + 3636, true);
            block(car + 3664, false);
            block(car + 3692, false);
            three();
            block(car + 3748, false);
            block(car + 3776, false);
        } else {
            // The alternative record replaces the fixed run of six slots, and its flags bring two
            // of them back: 2 the +1756 slot, 1 the block at 3748. No call on this path assigns
            // the factors, so they are multiplied onto the one word.
            body = car + 3840;
            const uint32_t flags = r.Read<uint32_t>(body + 24);
            if (flags & 2) three();
            if (flags & 1) block(car + 3748, false);
        }
        block(body, false);
        set(8, Fma(r.Read<float>(body + 28), u, f(8)));
        set(12, Fma(r.Read<float>(body + 32), u, f(12)));
    }
    // These stand outside the kit branch and so apply with no_kit set as well, on top of what a
    // body record added.
    if (word(1728) > 0) set(8, Fma(r.Read<float>(res + 900), u, f(8)));
    if (word(1736) > 0) set(12, Fma(r.Read<float>(res + 904), u, f(12)));
    const float hl = l * h, kl = k(0x1BE8) * l;
    set(84, f(84) + fshift);
    // Splits the old mass by its position into q and the rest, adds the collected changes, and
    // works the new position out of the two parts. With just the zero words collected, the mass is
    // 1200 + 2 x 0.0625 = 1200.125 before rounding.
    const float q = (Fma(m0, x, -(kl * m0)) * h) / hl;
    const float na = (m0 - q) + b, nb = q + a;
    const float mass = nb + na;
    set(0, mass);
    set(36, (mass / m0) * f(36));
    set(80, Fma(nb, hl, kl * na) / mass);
    for (uint32_t i = 0; i < 9; ++i) set(1500 + 4 * i, std::max(f(1500 + 4 * i), one));
    set(1552, std::max(f(1552), one));
    set(1832, std::min(f(1832), one));
    uint32_t peak = 0;
    // Takes the first exact match from sample 1 on. Without a match peak stays 0, and the tail
    // pass then starts at sample 1.
    for (uint32_t i = 1; i < 32 && peak == 0; ++i) {
        if (f(1292 + 4 * i) == one) peak = i;
    }
    if (e < one) {
        for (uint32_t i = peak + 1; i < 32; ++i) {
            // The predecessor is read as already rewritten, so a change carries on down the tail.
            // At sample 6, 1.25 x 0.9375 = 1.171875 is above 1.05, so the sample becomes 1.05 x
            // 0.96875, about 1.017.
            const float c = f(1292 + 4 * (i - 1)) * k(0x2BF8), s = f(1292 + 4 * i);
            if (c > s) set(1292 + 4 * i, std::min(c, s * e));
        }
    }
}

class ApplyParts : public testing::TestWithParam<PartsCase> {};

TEST_P(ApplyParts, WritesTheReferenceCarData) {
    PartsWorld world(GetParam());
    // The copy is taken before the run, so the reference starts from the same untouched inputs.
    GuestImage expected = world.image.Clone();
    ReferenceParts(expected);
    world.Run();
    EXPECT_EQ(FirstDifference(world.image, expected, kCarData, kCarDataBytes + kBehind), "");
    EXPECT_EQ(FirstDifference(world.image, expected, kCar, 3936), "") << "the car entry is only read";
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyParts, testing::ValuesIn(kPartsCases),
                         [](const testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.name); });

TEST(ApplyPartsValues, NothingInstalledChangesOnlyTheAxleProductsTheKitFactorsTheMassAndTheClamps) {
    PartsWorld world(kPartsCases[0]);
    GuestImage before = world.image.Clone();
    world.Run();
    // These change with no part fitted: the zero words reach the mass and through it +36 and +80,
    // one is added to +84, and +536 and +808 are recomputed regardless.
    std::vector<uint32_t> changed = {0, 36, 80, 84, 536, 808, 1800, 1804, 1552, 1832};
    for (uint32_t i = 0; i < 9; ++i) changed.push_back(1500 + 4 * i);
    for (uint32_t o = 0; o < kCarDataBytes + kBehind; o += 4) {
        if (std::find(changed.begin(), changed.end(), o) != changed.end()) continue;
        EXPECT_EQ(world.image.Read<uint32_t>(kCarData + o), before.Read<uint32_t>(kCarData + o)) << "+" << o;
    }
    EXPECT_EQ(world.image.Read<float>(kCarData + 1800), 1.25f);
    EXPECT_EQ(world.image.Read<float>(kCarData + 1804), 1.25f);
    EXPECT_EQ(world.image.Read<float>(kCarData + 1500), 1.25f) << "raised to the one word";
    EXPECT_EQ(world.image.Read<float>(kCarData + 1832), 1.25f) << "lowered to the one word";
    // With both accumulators at the zero word the mass comes out as M + 2 x Z
    // rounded through the position split; the reference pins its bits.
    GuestImage expected = before.Clone();
    ReferenceParts(expected);
    EXPECT_EQ(world.image.Read<uint32_t>(kCarData + 0), expected.Read<uint32_t>(kCarData + 0));
}

TEST(ApplyPartsValues, EngineKindsShareTheirDivisors) {
    auto run = [](uint8_t kind) {
        // Row 1 has engine level 4, so the divisor enters the mass change and the word at +0 can
        // tell the kinds apart.
        PartsCase c = kPartsCases[1];
        c.kind = kind;
        PartsWorld world(c);
        world.Run();
        return world.image.Read<uint32_t>(kCarData + 0);
    };
    EXPECT_EQ(run(3), run(1));
    EXPECT_EQ(run(8), run(1));
    EXPECT_EQ(run(255), run(1));
    EXPECT_EQ(run(4), run(2));
    EXPECT_EQ(run(5), run(2));
    EXPECT_NE(run(1), run(2));
    EXPECT_NE(run(6), run(7));
    EXPECT_NE(run(0), run(1));
}

TEST(ApplyPartsValues, StepSixWritesOneValueBehindTheFirstEntry) {
    PartsWorld world(kPartsCases[1]);
    GuestImage before = world.image.Clone();
    world.Run();
    EXPECT_EQ(world.image.Read<uint32_t>(kCarData + 1632), before.Read<uint32_t>(kCarData + 1632));
    for (uint32_t i = 2; i <= 8; ++i) {
        EXPECT_EQ(world.image.Read<uint32_t>(kCarData + 1632 + 4 * i), world.image.Read<uint32_t>(kCarData + 1636));
    }
}

TEST(ApplyPartsValues, TheCurveTailIsReshapedOnlyBehindThePeakAndOnlyWhenTheFactorFallsBelowOne) {
    auto curve = [](const PartsCase& c) {
        PartsWorld world(c);
        world.Run();
        std::vector<float> out;
        for (uint32_t i = 0; i < 32; ++i) out.push_back(world.image.Read<float>(kCarData + 1292 + 4 * i));
        return out;
    };
    // The same row with the negative step, so the two curves differ through the tail factor alone.
    PartsCase reshaped = kPartsCases[6];
    reshaped.factor2204 = -0.09375f;
    const std::vector<float> before = curve(kPartsCases[0]);  // no +1672 level: E stays 1
    const std::vector<float> above = curve(kPartsCases[6]);
    const std::vector<float> after = curve(reshaped);
    EXPECT_EQ(above, before) << "a tail factor above the one word leaves the curve";
    for (uint32_t i = 0; i <= 5; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_LT(after[6], before[6]) << "the first sample behind the peak";
    PartsCase flat = kPartsCases[6];
    flat.peak = false;
    PartsCase no_peak = reshaped;
    no_peak.peak = false;
    // Sample 1 is 2.0 here, and 2.0 x 0.9375 = 1.875 is above sample 2's 0.5, which falls to 0.5 x
    // 0.96875 = 0.484375. With the factor above the one word it stays 0.5.
    EXPECT_LT(curve(no_peak)[2], curve(flat)[2]) << "without a peak the tail starts at sample 1";
}

// ---- levels past their tables ----

TEST(ApplyPartsBounds, LevelsPastTheTableTakeItsLastRow) {
    PartsCase last = kPartsCases[2];
    PartsWorld reference(last);
    reference.Run();
    for (int32_t beyond : {7, 10, 1000, 0x7FFFFFFF}) {
        PartsCase c = last;
        // The engine table is three rows longer than the others, so level 7 is still inside it.
        // The max lifts the engine to 10 while the other fields get 7.
        for (int i = 0; i < 9; ++i) c.levels[i] = std::max(beyond, c.levels[i] + 1);
        PartsWorld world(c);
        world.Run();
        EXPECT_EQ(FirstDifference(world.image, reference.image, kCarData, kCarDataBytes + kBehind), "")
            << "level " << beyond;
        // The stack below its top 0x100 bytes is compared too: a level past its table must leave
        // the same contents there as the last row does.
        EXPECT_EQ(FirstDifference(world.image, reference.image, kStackTop - kStackSize, kStackSize - 0x100), "")
            << "level " << beyond << ": the frame";
    }
}

TEST(ApplyPartsBounds, ANegativeBalanceLevelTakesTheFirstRow) {
    PartsCase zero = kPartsCases[7];
    zero.levels[3] = 0;
    PartsWorld reference(zero);
    reference.Run();
    for (int32_t negative : {-1, -7, INT32_MIN}) {
        PartsCase c = kPartsCases[7];
        c.levels[3] = negative;
        PartsWorld world(c);
        world.Run();
        EXPECT_EQ(FirstDifference(world.image, reference.image, kCarData, kCarDataBytes + kBehind), "") << negative;
    }
}

TEST(ApplyPartsBounds, LogsEachOutOfTableFieldOnceWithTheEntry) {
    const std::string log = LogOfAChild("QEL_CAR_PARTS_LOG", "qel-car-parts", [] {
        PartsCase c = kPartsCases[2];
        PartsWorld(c).Run();  // every level at its last row: nothing to log
        // Level 12 comes first and is logged for the nine fields; 40 and the later -3 find their
        // fields already logged. Three out-of-table runs therefore give nine lines.
        for (int32_t level : {12, 40}) {
            for (int i = 0; i < 9; ++i) c.levels[i] = level;
            PartsWorld(c).Run();
        }
        c.levels[3] = -3;
        PartsWorld(c).Run();
    });
    EXPECT_EQ(Occurrences(log, "CarData::ApplyParts: car entry"), 9u) << log;
    EXPECT_NE(log.find(fmt::format("car entry 0x{:08X} field +1656 holds level 12; row 9 is used", kCar)),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(fmt::format("car entry 0x{:08X} field +1708 holds level 12; row 6 is used", kCar)),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("holds level 40"), std::string::npos) << log;
    EXPECT_EQ(log.find("holds level -3"), std::string::npos) << "the balance field was logged already: " << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
