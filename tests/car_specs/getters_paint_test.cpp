// The paint colour conversion, translated only: every hue against a
// reference written from the conversion's description (the six lines in the
// order they are tried, signed 16-bit hue products, divisions truncating
// toward zero, each result's low byte), and the familiar colours by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "qel_pch.h"
#include "support/guest_image.h"

namespace car_specs_getters_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using Rgb = std::array<uint8_t, 3>;

constexpr uint32_t kOut = test_support::kScratch + 0x100u;
constexpr uint32_t kColour = test_support::kScratch + 0x200u;
constexpr uint8_t kGuard = 0x5A;

// The reference: hue H, saturation S and value V to (R, G, B).
Rgb Reference(uint16_t hue, uint8_t saturation, uint8_t value) {
    const int32_t s = saturation, v = value;
    if (s == 0) return {value, value, value};
    const int32_t x = static_cast<int16_t>(static_cast<uint16_t>(hue * 6));
    const int32_t sector = x / 360;
    const int32_t rem = static_cast<int16_t>(x - 360 * sector);
    const int32_t p = ((255 - s) * v) / 255;
    const int32_t q = ((255 - (rem * s) / 360) * v) / 255;
    const int32_t t = ((255 - ((360 - rem) * s) / 360) * v) / 255;
    const uint16_t sector16 = static_cast<uint16_t>(sector);
    int32_t r, g, b;
    if (x >= -359 && x <= 359) {
        r = v, g = t, b = p;
    } else if (x >= 360 && x <= 719) {
        r = q, g = v, b = p;
    } else if (sector16 < 3) {
        r = p, g = v, b = t;
    } else if (x >= 1080 && x <= 1439) {
        r = p, g = q, b = v;
    } else if (sector16 < 5) {
        r = t, g = p, b = v;
    } else {
        r = v, g = p, b = q;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

class PaintImage {
public:
    PaintImage() { image_.Write<uint8_t>(kOut + 3, kGuard); }

    // Paint::ToRgb on the colour; checks that r3 and the byte after the
    // three are kept.
    Rgb Convert(uint16_t hue, uint8_t saturation, uint8_t value) {
        image_.Write<uint16_t>(kColour + 0, hue);
        image_.Write<uint8_t>(kColour + 2, saturation);
        image_.Write<uint8_t>(kColour + 3, value);
        for (uint32_t i = 0; i < 3; ++i) image_.Write<uint8_t>(kOut + i, kGuard);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0x7700000000000000ull | kOut;
        ctx.r4 = 0x6600000000000000ull | kColour;
        __imp__sub_820C9808(ctx, image_.base());
        EXPECT_EQ(ctx.r3, 0x7700000000000000ull | kOut);
        EXPECT_EQ(image_.Read<uint8_t>(kOut + 3), kGuard);
        return {image_.Read<uint8_t>(kOut + 0), image_.Read<uint8_t>(kOut + 1), image_.Read<uint8_t>(kOut + 2)};
    }

private:
    GuestImage image_;
};

std::string Show(const Rgb& rgb) {
    return std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
}

TEST(PaintToRgb, EveryHueMatchesTheReference) {
    PaintImage paint;
    for (const uint8_t saturation : {0, 1, 97, 200, 255}) {
        for (const uint8_t value : {0, 1, 128, 200, 255}) {
            int mismatches = 0;
            for (uint32_t hue = 0; hue <= 0xFFFF && mismatches < 5; ++hue) {
                const Rgb got = paint.Convert(static_cast<uint16_t>(hue), saturation, value);
                const Rgb want = Reference(static_cast<uint16_t>(hue), saturation, value);
                if (got != want) {
                    ++mismatches;
                    ADD_FAILURE() << "hue " << hue << " S " << int{saturation} << " V " << int{value} << ": got "
                                  << Show(got) << ", want " << Show(want);
                }
            }
        }
    }
}

struct ColourCase {
    std::string name;
    uint16_t hue;
    uint8_t saturation, value;
    Rgb expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class PaintColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PaintColours, ConvertAsWorkedOutByHand) {
    const ColourCase& c = GetParam();
    PaintImage paint;
    EXPECT_EQ(Show(paint.Convert(c.hue, c.saturation, c.value)), Show(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, PaintColours,
    ::testing::Values(ColourCase{"Red", 0, 255, 255, {255, 0, 0}}, ColourCase{"Green", 120, 255, 255, {0, 255, 0}},
                      ColourCase{"Blue", 240, 255, 255, {0, 0, 255}},
                      ColourCase{"Yellow", 60, 255, 255, {255, 255, 0}},
                      ColourCase{"DarkOrange", 30, 255, 200, {200, 100, 0}},
                      ColourCase{"Magenta", 300, 255, 255, {255, 0, 255}},
                      ColourCase{"GreyIgnoresTheHue", 200, 0, 77, {77, 77, 77}},
                      // 360: sector 6, remainder 0, Q = V.
                      ColourCase{"HueThreeSixtyIsValuePValue", 360, 255, 200, {200, 0, 200}},
                      // H = 5,462: 32,772 wraps to -32,764, sector -91, remainder -4;
                      // Q = 257 keeps its low byte.
                      ColourCase{"WrappedHueTakesTheLastLine", 5462, 255, 255, {255, 0, 1}},
                      // H = 10,862: 65,172 wraps to -364, sector -1 (0xFFFF as a half-word).
                      ColourCase{"JustBelowMinus359", 10862, 255, 255, {255, 0, 1}},
                      // H = 10,863: -358, sector 0, remainder -358: T = -253 keeps its low byte.
                      ColourCase{"SlightlyNegativeHueStoresLowBytes", 10863, 255, 255, {255, 3, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_specs_getters_test
