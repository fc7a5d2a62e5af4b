// The view accessors without an override, natively against a call of each
// translated guest function on two copies of the overlay image (flush bits
// set on entry, garbage in the high words of the arguments): every wheel
// of every view, the surface kinds 0 to 9 and 0xFFFF, an axle for wheel 4,
// the model points 4 to 21 with and without a parts record. And the
// camera-side test against a host model of the title's rule: at the camera,
// on the sphere's surface, inside, outside and with a NaN point.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "race_overlays/accessors.h"
#include "records/car_model.h"
#include "records/car_overlays.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "records/overlay_views.h"
#include "support/caller_context.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/overlay_image.h"

namespace race_overlays_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oi = ::test_support::overlay_image;
namespace veh = ::overlay_views::vehicle;
namespace pts = ::model_parts_points;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::SetName;

constexpr uint64_t kGarbage = test_support::kHighWordGarbage;
constexpr uint32_t kOut = 0x4A400000u;
constexpr uint32_t kParts = 0x4A500000u;

class Accessors : public testing::TestWithParam<ConstantSet> {
protected:
    Accessors() : image_(oi::MakeOverlayImage({.constants = GetParam()})) {}
    GuestImage image_;
};

using Native = std::function<void(PPCContext&, uint8_t*)>;
struct Row {
    const char* name;
    PPCFunc* translated;
    Native native;
};

uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }
void PutFloat(PPCContext& c, float value) { c.f1 = static_cast<double>(value); }
void PutWordAsFloat(PPCContext& c, uint32_t word) { c.f1 = ppc_ops::SingleBitsToDouble(word); }

std::vector<Row> Rows() {
    using namespace race_overlays;
    return {
        {"WheelContact", &sub_821268C8, [](PPCContext& c, uint8_t* b) { c.r3 = WheelContact(b, Low(c.r3), Low(c.r4)); }},
        {"WheelSpin", &sub_821268F0, [](PPCContext& c, uint8_t* b) { PutFloat(c, WheelSpin(b, Low(c.r3), Low(c.r4))); }},
        {"WheelValue512", &sub_82126908,
         [](PPCContext& c, uint8_t* b) { PutFloat(c, WheelValue512(b, Low(c.r3), Low(c.r4))); }},
        {"AxleValue3764", &sub_82126920,
         [](PPCContext& c, uint8_t* b) { PutFloat(c, AxleValue3764(b, Low(c.r3), Low(c.r4))); }},
        {"WheelOnGround", &sub_82126998, [](PPCContext& c, uint8_t* b) { c.r3 = WheelOnGround(b, Low(c.r3), Low(c.r4)); }},
        {"WheelSurfaceMarks", &sub_821269B0,
         [](PPCContext& c, uint8_t* b) { c.r3 = WheelSurfaceMarks(b, Low(c.r3), Low(c.r4)); }},
        {"WheelOnSurface8", &sub_82126A00,
         [](PPCContext& c, uint8_t* b) { c.r3 = WheelOnSurface8(b, Low(c.r3), Low(c.r4)); }},
        {"WheelOnSurface1Or2", &sub_82126A38,
         [](PPCContext& c, uint8_t* b) { c.r3 = WheelOnSurface1Or2(b, Low(c.r3), Low(c.r4)); }},
        {"WheelSlip", &sub_82126A70,
         [](PPCContext& c, uint8_t* b) { PutFloat(c, WheelSlip(b, Low(c.r3), Low(c.r4), c.f1)); }},
        {"VehicleByte2504", &sub_82126A80, [](PPCContext& c, uint8_t* b) { c.r3 = VehicleByte2504(b, Low(c.r3)); }},
        {"VehicleFloat2508", &sub_82126A90,
         [](PPCContext& c, uint8_t* b) { PutWordAsFloat(c, VehicleFloat2508(b, Low(c.r3))); }},
        {"VehicleFloat6256", &sub_82126AC0,
         [](PPCContext& c, uint8_t* b) { PutFloat(c, VehicleFloat6256(b, Low(c.r3))); }},
        {"VehicleFloat6252", &sub_82126AD0,
         [](PPCContext& c, uint8_t* b) { PutWordAsFloat(c, VehicleFloat6252(b, Low(c.r3))); }},
    };
}

// Both forms from the registers (view, wheel, x): what each leaves in r3
// or f1 and in guest memory; the scratch registers the translation uses and
// the mode it leaves are set alike.
void ExpectSame(const GuestImage& image, const Row& row, uint32_t view, uint32_t wheel, double x = 0.5) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbage | view;
    ctx.r4 = kGarbage | wheel;
    ctx.f1 = x;
    ctx.fp_control |= guest::kFlushBits;
    const auto settle = [entry = ctx](PPCContext& c, bool float_result) {
        if (float_result) c.r3 = entry.r3;
        c.fp_control &= ~guest::kFlushBits;
    };
    const bool float_result = std::string(row.name).find("Float") != std::string::npos ||
                              std::string(row.name) == "WheelSpin" || std::string(row.name) == "WheelValue512" ||
                              std::string(row.name) == "AxleValue3764" || std::string(row.name) == "WheelSlip";
    const test_support::DifferentialOutcome both = test_support::RunTwoForms(
        image, ctx,
        [&](PPCContext& c, uint8_t* b) {
            row.translated(c, b);
            settle(c, float_result);
        },
        [&](PPCContext& c, uint8_t* b) {
            guest::ClearFlushMode(c);
            row.native(c, b);
            settle(c, float_result);
        },
        {{{test_support::kStackTop - test_support::kStackSize, test_support::kStackSize}}});
    for (const std::string& d : both.differences) ADD_FAILURE() << row.name << " view " << view << " wheel " << wheel << ": " << d;
}

TEST_P(Accessors, EachNativeAsItsTranslationOnEveryWheel) {
    for (const Row& row : Rows()) {
        for (uint32_t car = 0; car < oi::kCars; ++car) {
            for (uint32_t wheel = 0; wheel < 4; ++wheel) ExpectSame(image_, row, oi::View(car), wheel);
        }
    }
    // Wheel 4 has no axle: ZERO.
    for (const Row& row : Rows())
        if (std::string(row.name) == "AxleValue3764") ExpectSame(image_, row, oi::View(1), 4);
}

TEST_P(Accessors, TheSurfaceKinds) {
    const uint32_t contact = oi::Vehicle(1) + veh::kContacts;
    for (uint32_t kind = 0; kind <= 10; ++kind) {
        const uint16_t k = kind == 10 ? 0xFFFF : static_cast<uint16_t>(kind);
        image_.Write<uint16_t>(contact + veh::kSurfaceKind, k);
        for (const Row& row : Rows()) {
            const std::string name = row.name;
            if (name.rfind("WheelSurface", 0) == 0 || name.rfind("WheelOnSurface", 0) == 0) ExpectSame(image_, row, oi::View(1), 0);
        }
        EXPECT_EQ(race_overlays::WheelSurfaceMarks(image_.base(), oi::View(1), 0), k == 0 || (k >= 3 && k != 8)) << k;
        EXPECT_EQ(race_overlays::WheelOnSurface8(image_.base(), oi::View(1), 0), k == 8) << k;
        EXPECT_EQ(race_overlays::WheelOnSurface1Or2(image_.base(), oi::View(1), 0), k == 1 || k == 2) << k;
    }
}

// HasPoint and PointPosition for the points 4 to 21, with the parts record
// and without it (ZERO into all four words, +12 first).
TEST_P(Accessors, ModelPointsWithAndWithoutThePartsRecord) {
    const uint32_t model = oi::CarModel(3);
    for (int32_t point = pts::kFirst; point <= pts::kLast; ++point) {
        const uint32_t band = point < pts::kSlot10From ? pts::kSlot15Base : point < pts::kSlot11From ? pts::kSlot10Base : pts::kSlot11Base;
        const uint32_t part = kParts + band + model_part::kSize * static_cast<uint32_t>(point);
        image_.Write<uint32_t>(part + model_part::kModel, point % 3 == 0 ? 0u : 0x4A600000u + point);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(part + model_part::kPosition + 4 * k, oi::PatternWord(part + 4 * k));
    }
    for (const uint32_t parts : {kParts, 0u}) {
        image_.Write<uint32_t>(model + car_model::kModelParts, parts);
        for (uint32_t point = pts::kFirst; point <= static_cast<uint32_t>(pts::kLast); ++point) {
            SCOPED_TRACE(testing::Message() << "point " << point << " parts " << parts);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kGarbage | oi::View(3);
            ctx.r4 = kGarbage | point;
            const auto has = test_support::RunTwoForms(
                image_, ctx, [](PPCContext& c, uint8_t* b) { sub_82126A78(c, b); },
                [](PPCContext& c, uint8_t* b) { c.r3 = race_overlays::OverlayViewHasPoint(b, Low(c.r3), Low(c.r4)); });
            for (const std::string& d : has.differences) ADD_FAILURE() << "HasPoint: " << d;
            ctx.r3 = kGarbage | kOut;
            ctx.r4 = kGarbage | oi::View(3);
            ctx.r5 = kGarbage | point;
            const auto position = test_support::RunTwoForms(
                image_, ctx, [](PPCContext& c, uint8_t* b) { sub_82127140(c, b); },
                [](PPCContext& c, uint8_t* b) {
                    c.r3 = race_overlays::OverlayViewPointPosition(b, Low(c.r3), Low(c.r4), Low(c.r5));
                },
                {{{test_support::kStackTop - test_support::kStackSize, test_support::kStackSize}}});
            for (const std::string& d : position.differences) ADD_FAILURE() << "PointPosition: " << d;
        }
    }
    race_overlays::OverlayViewPointPosition(image_.base(), kOut, oi::View(3), 5);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(image_.Read<uint32_t>(kOut + 4 * k), image_.Read<uint32_t>(0x82000A34u));
}

// The camera-side test as the title states it.
bool BehindModel(const float (&p)[3], const float (&cam)[3], const float (&org)[3], float zero) {
    auto flush = [](float x) { return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x; };
    float a[3], b[3];
    for (int k = 0; k < 3; ++k) {  // the differences keep denormals
        a[k] = p[k] - cam[k];
        b[k] = p[k] - org[k];
    }
    const auto mul = [&](float x, float y) { return flush(flush(x) * flush(y)); };
    const float d = flush(mul(a[2], b[2]) + flush(mul(a[1], b[1]) + mul(a[0], b[0])));
    return d >= zero || std::isnan(d);
}

TEST_P(Accessors, IsBehindCameraAsTheTitleStatesIt) {
    constexpr uint32_t kPass = 0x4A700000u, kPoint = 0x4A701000u;
    const uint32_t co = oi::kOverlayObject;
    image_.Write<uint32_t>(co + car_overlays::kOwnView, 4);
    image_.Write<uint32_t>(co + 800, kPass);
    const float cam[3] = {10.0f, 2.0f, -4.0f};
    for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(kPass + 400 + 4 * k, cam[k]);
    const uint32_t body = image_.Read<uint32_t>(oi::Vehicle(4) + veh::kBody);
    const float org[3] = {-2.0f, 0.5f, 4.0f};
    for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(body + overlay_views::rigid_body::kMatrix + 48 + 4 * k, org[k]);
    const float zero = image_.Read<float>(0x82000A34u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The sphere's centre and a point of its surface: (cam + org) / 2 and cam.
    const float kPoints[][3] = {
        {10.0f, 2.0f, -4.0f},  {4.0f, 1.25f, 0.0f}, {-2.0f, 0.5f, 4.0f}, {30.0f, 0.0f, 0.0f},
        {nan, 0.0f, 0.0f},     {4.0f, 1.25f, 1e-39f}, {10.0f, 0.5f, -4.0f},
    };
    for (const auto& p : kPoints) {
        for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(kPoint + 4 * k, p[k]);
        EXPECT_EQ(race_overlays::IsBehindCamera(image_.base(), co, kPoint), BehindModel(p, cam, org, zero))
            << p[0] << ", " << p[1] << ", " << p[2];
    }
    // At the camera d is 0: behind whenever ZERO is not above 0.
    for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(kPoint + 4 * k, cam[k]);
    EXPECT_EQ(race_overlays::IsBehindCamera(image_.base(), co, kPoint), !(zero > 0.0f));
}

// Native against the translated function on two copies of the image, over
// positions that mix zeros of both signs, denormals, NaN and plain values,
// and the one pair of positions where a flushed difference would turn the
// answer (the largest denormal against 2^-125).
TEST_P(Accessors, IsBehindCameraAgainstItsTranslation) {
    constexpr uint32_t kPass = 0x4A700000u, kPoint = 0x4A701000u;
    const uint32_t co = oi::kOverlayObject;
    image_.Write<uint32_t>(co + car_overlays::kOwnView, 5);
    image_.Write<uint32_t>(co + 800, kPass);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::ldexp(1.0f, -125);
    const float kValues[] = {0.0f, -0.0f, 1e-40f, -3.5f, 2.0f, 1e20f, nan, 7.25f, tiny,
                             std::ldexp(1.0f, -126) - std::ldexp(1.0f, -149)};
    constexpr uint32_t kCount = sizeof(kValues) / sizeof(kValues[0]);
    const uint32_t body = image_.Read<uint32_t>(oi::Vehicle(5) + veh::kBody);
    const uint32_t origin = body + overlay_views::rigid_body::kMatrix + 48;
    const auto check = [&](uint32_t point, const std::string& label) {
        PPCContext ctx = test_support::CallerContext(co);
        ctx.r4 = kGarbage | point;
        // The translated function's own frame below r1 (its saved registers).
        const uint32_t r1 = Low(ctx.r1);
        const test_support::ScratchMask frame{{{r1 - 112, 112}}};
        const auto both = test_support::RunTwoForms(
            image_, ctx, &__imp__sub_82124630,
            [](PPCContext& c, uint8_t* b) {
                guest::ClearFlushMode(c);
                c.r3 = race_overlays::IsBehindCamera(b, Low(c.r3), Low(c.r4));
            },
            frame);
        for (const std::string& d : both.differences) ADD_FAILURE() << label << ": " << d;
        return both.translated.r3;
    };
    const auto put = [&](uint32_t at, const float (&v)[3]) {
        for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(at + 4 * k, v[k]);
    };
    for (uint32_t i = 0; i < 100; ++i) {
        for (uint32_t k = 0; k < 3; ++k) {
            image_.Write<float>(kPass + 400 + 4 * k, kValues[(i + k) % kCount]);
            image_.Write<float>(kPoint + 4 * k, kValues[(3 * i + 2 * k) % kCount]);
            image_.Write<float>(origin + 4 * k, kValues[(7 * i + k) % kCount]);
        }
        check(kPoint, "case " + std::to_string(i));
    }
    // The pair that pins the differences' mode: d = 2^-125 - 2^-147, not
    // -2^-125, so the answer is 1 with a zero ZERO.
    put(kPass + 400, {tiny, -3.0f * tiny, 0.0f});
    put(origin, {-4.0f, -1.0f, 0.0f});
    put(kPoint, {std::ldexp(1.0f, -126) - std::ldexp(1.0f, -149), 0.0f, 0.0f});
    const uint64_t pinned = check(kPoint, "largest denormal against 2^-125");
    if (image_.Read<uint32_t>(0x82000A34u) == 0) {
        EXPECT_EQ(pinned, 1u);
    }
    // The point's three words crossing 2^32: x at 0xFFFFFFF8, z at 0.
    constexpr uint32_t kTop = 0xFFFFFFF8u;
    put(kPass + 400, {10.0f, 2.0f, -4.0f});
    put(origin, {-2.0f, 0.5f, 4.0f});
    for (const float x : {4.0f, 10.0f, 30.0f}) {
        put(kTop, {x, 1.25f, 0.0f});
        check(kTop, "at the top of the window");
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Accessors, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_natives_test
