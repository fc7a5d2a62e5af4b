// The collision surfaces: the getters behind OfA to OfD, the setters and the
// reset, each translated form against its native one on copies of one image,
// and what the values mean (which entry a word reads and writes).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "car_physics/collision_surfaces.h"
#include "car_physics/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace phys = test_support::physics;

constexpr uint32_t kResetAC = 0x82001BE4u;
constexpr uint32_t kBit24 = 0x01000000u, kBit25 = 0x02000000u, kBit26 = 0x04000000u;

// Each value's entries: the default the getter reads, bits 24, 25, 26, and
// the default the setter writes.
struct ValueEntries {
    const char* name;
    PPCFunc* of;   // CollisionSurface::OfX
    PPCFunc* set;  // CollisionSurface::SetX
    uint32_t read_default, bit24, bit25, bit26, written_default;
};
const std::array<ValueEntries, 4> kValues = {{
    {"A", &sub_820BC540, &sub_820BC318, 0x826C2DFC, 0x826C2E20, 0x826C2E04, 0x826C2E18, 0x826C2DFC},
    {"B", &sub_820BC548, &sub_820BC360, 0x826C2E08, 0x826C2DF4, 0x826C2E24, 0x826C2E1C, 0x826C2E08},
    {"C", &sub_820BC530, &sub_820BC3A8, 0x826C2DF0, 0x826C2E0C, 0x826C2E10, 0x826C2E00, 0x826C2DF0},
    {"D", &sub_820BC538, &sub_820BC3F0, 0x826C2E08, 0x826C2DF8, 0x826C2E28, 0x826C2E2C, 0x826C2E14},
}};

// The sixteen entries, each a different float (one a signalling NaN, one a
// denormal), so that the entry a getter read shows in f1.
uint32_t EntryWord(uint32_t address) {
    switch (address) {
        case 0x826C2E20: return 0x7F800011u;  // signalling NaN
        case 0x826C2E0C: return 0x00000123u;  // denormal
        case 0x826C2E2C: return 0x80000000u;  // -0.0
        default: return 0x40000000u + ((address - 0x826C2DF0u) << 14);
    }
}

GuestImage SurfaceImage() {
    GuestImage image;
    phys::WriteTitleConstants(image, phys::ConstantSet::kScrambled);
    phys::WriteKWord(image, kResetAC, 0x3EC00001u);
    for (uint32_t a = 0x826C2DF0u; a <= 0x826C2E2Cu; a += 4) image.Write<uint32_t>(a, EntryWord(a));
    return image;
}

// f1 as the single stfs would store: a NaN keeps its payload's top bits
// (and stays signalling), which a host conversion would not.
uint32_t F1Bits(const PPCContext& ctx) {
    const uint64_t bits = std::bit_cast<uint64_t>(ctx.f1);
    if (std::isnan(ctx.f1)) {
        return static_cast<uint32_t>((bits >> 32) & 0x80000000u) | 0x7F800000u |
               static_cast<uint32_t>((bits >> 29) & 0x007FFFFFu);
    }
    return std::bit_cast<uint32_t>(static_cast<float>(ctx.f1));
}

struct GetterCase {
    const char* name;
    uint32_t word;
    uint32_t ValueEntries::*entry;
};

class SurfaceGetters : public testing::TestWithParam<GetterCase> {};

TEST_P(SurfaceGetters, ReadTheEntryOfTheLowestKindBitOnBothForms) {
    for (const ValueEntries& value : kValues) {
        SCOPED_TRACE(value.name);
        const GuestImage image = SurfaceImage();
        PPCContext ctx = MakeContext();
        ctx.r3 = GetParam().word;
        ctx.f1 = 123.0;
        ctx.fp_control = kDefaultFpControl | 0x8040u;
        const auto outcome = RunBothForms(image, ctx, value.of, FLAGS_native_car_physics_storage_());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        const uint32_t expected = EntryWord(value.*(GetParam().entry));
        EXPECT_EQ(F1Bits(outcome.translated), expected);
        EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1), std::bit_cast<uint64_t>(outcome.translated.f1));
        EXPECT_EQ(outcome.native.fp_control & 0x8040u, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, SurfaceGetters,
    testing::Values(GetterCase{"NoKindBitReadsTheDefault", 0x00FFFFFFu, &ValueEntries::read_default},
                    GetterCase{"Bit24", kBit24, &ValueEntries::bit24},
                    GetterCase{"Bit25", kBit25 | 0x80000000u, &ValueEntries::bit25},
                    GetterCase{"Bit26", kBit26, &ValueEntries::bit26},
                    GetterCase{"Bits24And26ReadBit24", kBit24 | kBit26, &ValueEntries::bit24},
                    GetterCase{"Bits25And26ReadBit25", kBit25 | kBit26, &ValueEntries::bit25}),
    [](const auto& info) { return std::string(info.param.name); });

// D's getter reads B's default entry for a word with no kind bit; D's own
// default entry is written and never read.
TEST(SurfaceGetters, DWithoutKindBitsReadsBsDefaultEntry) {
    const GuestImage image = SurfaceImage();
    EXPECT_EQ(std::bit_cast<uint32_t>(car_physics::CollisionSurfaceD(image.base(), 0)), EntryWord(0x826C2E08));
    EXPECT_NE(EntryWord(0x826C2E08), EntryWord(0x826C2E14));
}

class SurfaceSetters : public testing::TestWithParam<uint32_t> {};

// A setter writes the default entry when any kind bit is set and then the
// entry of each bit set; nothing else changes.
TEST_P(SurfaceSetters, WriteTheDefaultAndEachBitsEntryOnBothForms) {
    const uint32_t word = GetParam();
    for (const ValueEntries& value : kValues) {
        SCOPED_TRACE(value.name);
        const GuestImage image = SurfaceImage();
        PPCContext ctx = MakeContext();
        ctx.r3 = 0xFFFFFFFFu;  // not read
        ctx.r4 = 0xABCD000000000000ull | word;
        ctx.f1 = 1.0000000001;  // rounds to single
        ctx.fp_control = kDefaultFpControl | 0x8040u;
        const auto outcome = RunBothForms(image, ctx, value.set, FLAGS_native_car_physics_storage_());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

        PPCContext run = ctx;
        GuestImage copy = image.Clone();
        ScopedSwitch off(FLAGS_native_car_physics_storage_(), false);
        value.set(run, copy.base());
        const uint32_t stored = std::bit_cast<uint32_t>(1.0f);
        for (uint32_t a = 0x826C2DF0u; a <= 0x826C2E2Cu; a += 4) {
            const bool written = ((word & 0x07000000u) && a == value.written_default) ||
                                 ((word & kBit24) && a == value.bit24) || ((word & kBit25) && a == value.bit25) ||
                                 ((word & kBit26) && a == value.bit26);
            EXPECT_EQ(copy.Read<uint32_t>(a), written ? stored : EntryWord(a)) << std::hex << a;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Words, SurfaceSetters,
                         testing::Values(0u, 0x00FFFFFFu, kBit24, kBit25, kBit26, kBit24 | kBit26,
                                         kBit24 | kBit25 | kBit26 | 0xF8000000u));

TEST(SurfaceReset, RestoresHalfForAAndCAndOneForBAndDOnBothForms) {
    const GuestImage image = SurfaceImage();
    PPCContext ctx = MakeContext();
    ctx.r3 = 0x12345678u;
    ctx.fp_control = kDefaultFpControl | 0x8040u;
    const auto outcome = RunBothForms(image, ctx, &sub_820BC550, FLAGS_native_car_physics_storage_());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, car_physics::kSurfacesObject);
    EXPECT_EQ(outcome.translated.r3, car_physics::kSurfacesObject);

    GuestImage copy = image.Clone();
    PPCContext run = ctx;
    sub_820BC550(run, copy.base());
    const uint32_t half = 0x3EC00001u, one = copy.Read<uint32_t>(phys::kOneWord);
    for (const ValueEntries& value : kValues) {
        const bool ac = value.name[0] == 'A' || value.name[0] == 'C';
        for (uint32_t a : {value.written_default, value.bit24, value.bit25, value.bit26}) {
            EXPECT_EQ(copy.Read<uint32_t>(a), ac ? half : one) << value.name << std::hex << a;
        }
        for (uint32_t word : {0u, kBit24, kBit25, kBit26}) {
            run.r3 = word;
            value.of(run, copy.base());
            EXPECT_EQ(F1Bits(run), ac ? half : one) << value.name << std::hex << word;
        }
    }
}

// The course's set-up: SetC, SetD, SetA, SetB, each with the bit 25, bit 24
// and bit 26 words; every default entry, D's unread one too, ends with the
// value stored for bit 26.
TEST(SurfaceSetters, TheCoursesTwelveCallsLeaveEveryDefaultAtItsBit26Value) {
    const GuestImage image = SurfaceImage();
    constexpr uint32_t kOrder[4] = {2, 3, 0, 1};  // C, D, A, B
    constexpr uint32_t kWords[3] = {kBit25, kBit24, kBit26};
    auto course_values = [](uint32_t value, uint32_t call) { return 10.0 * (value + 1) + call + 0.25; };
    auto run_sequence = [&](PPCContext& ctx, uint8_t* base) {
        for (uint32_t v : kOrder) {
            for (uint32_t call = 0; call < 3; ++call) {
                ctx.r4 = kWords[call];
                ctx.f1 = course_values(v, call);
                kValues[v].set(ctx, base);
            }
        }
    };
    PPCContext ctx = MakeContext();
    EXPECT_SAME_PHYSICS_FORMS(
        image, ctx,
        [&](PPCContext& c, uint8_t* b) {
            ScopedSwitch off(FLAGS_native_car_physics_storage_(), false);
            run_sequence(c, b);
        },
        [&](PPCContext& c, uint8_t* b) {
            ScopedSwitch on(FLAGS_native_car_physics_storage_(), true);
            run_sequence(c, b);
        });

    GuestImage copy = image.Clone();
    run_sequence(ctx, copy.base());
    for (uint32_t v = 0; v < 4; ++v) {
        const ValueEntries& value = kValues[v];
        auto bits = [](double x) { return std::bit_cast<uint32_t>(static_cast<float>(x)); };
        EXPECT_EQ(copy.Read<uint32_t>(value.written_default), bits(course_values(v, 2))) << value.name;
        EXPECT_EQ(copy.Read<uint32_t>(value.bit25), bits(course_values(v, 0))) << value.name;
        EXPECT_EQ(copy.Read<uint32_t>(value.bit24), bits(course_values(v, 1))) << value.name;
        EXPECT_EQ(copy.Read<uint32_t>(value.bit26), bits(course_values(v, 2))) << value.name;
    }
}

TEST(SurfaceOnceLines, OfLogsItsOwnLabelAndTheGettersOnce) {
    const std::string text = LogOfAChild("QEL_COLLISION_SURFACES_ONCE_LOG", "collision-surfaces-once", [] {
        GuestImage image = SurfaceImage();
        for (int i = 0; i < 2; ++i) {
            car_physics::CollisionSurfaceOfA(image.base(), kBit24);
            car_physics::CollisionSurfaceOfD(image.base(), 0);
            car_physics::CollisionSurfaceSetB(image.base(), kBit26, 2.0);
            car_physics::CollisionWorldResetSurfaces(image.base());
        }
    });
    const std::map<std::string, int> expected = {
        {"sub_820BC540 CollisionSurface::OfA", 1}, {"sub_820BC1F8 CollisionSurface::A", 1},
        {"sub_820BC538 CollisionSurface::OfD", 1}, {"sub_820BC2D0 CollisionSurface::D", 1},
        {"sub_820BC360 CollisionSurface::SetB", 1}, {"sub_820BC550 CollisionWorld::ResetSurfaces", 1},
        {"sub_820BC438 CollisionSurfaces::Reset", 1},
    };
    EXPECT_EQ(NativeLabelCounts(text), expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
