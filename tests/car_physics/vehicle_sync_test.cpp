// The vehicle's state from its rigid body: both forms word for word on one
// image (record, body, frame temporaries, r3, f1, flush bits) with plausible
// and scrambled title words and a turned offset matrix; what the words mean
// on a body turned a quarter about y; the draw-state hook's call site; the
// once-log line.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>

#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "car_physics/vehicle_sync.h"
#include "qel_pch.h"
#include "support/matrix_hook_calls.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;

constexpr uint32_t kVehicle = kScratch + 0x4000;
constexpr uint32_t kBody = kScratch + 0x1000;
constexpr uint32_t kCarData = kScratch + 0x2000;
constexpr uint32_t kEntryR1 = kStackTop - 0x100;
constexpr uint32_t kHalfFactor = 0x82001BE4u;

uint32_t Mix(uint32_t seed, uint32_t k) { return seed * 0x9E3779B1u + k * 0x01000193u; }

// Floats of moderate size from a seed, so that sums and products stay finite.
float SeedFloat(uint32_t seed, uint32_t k) {
    return static_cast<float>(static_cast<int32_t>(Mix(seed, k) % 20001u) - 10000) / 64.0f;
}

struct SyncCase {
    const char* name;
    ConstantSet set;
    bool turned_offset;  // offset_matrix a rotation with a translation, or the identity
    bool denormal_widths;  // mount_z pairs whose differences are single denormals
};

void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

// A vehicle with its body and car data: every record word seeded first (what
// no step writes shows), then the fields read given values.
void WriteVehicle(const GuestImage& image, const SyncCase& c, uint32_t seed) {
    WriteTitleConstants(image, c.set);
    WriteK(image, kHalfFactor, c.set == ConstantSet::kPlausible ? 0.5f : 0.3125f);
    for (uint32_t o = 0; o < v::kPhysicsSize; o += 4) image.Write<uint32_t>(kVehicle + o, Mix(seed, o));
    WriteScrambledBody(image, kBody, seed + 1);
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(kBody + body::kMatrix + 4 * k, SeedFloat(seed + 2, k));
    for (uint32_t k = 0; k < 4; ++k) image.Write<float>(kBody + body::kPosition + 4 * k, SeedFloat(seed + 3, k));
    image.Write<uint32_t>(kVehicle + v::kBody, kBody);
    image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
    for (uint32_t o = 0; o < 1856; o += 4) image.Write<float>(kCarData + o, SeedFloat(seed + 4, o));
    for (uint32_t w = 0; w < 4; ++w) image.Write<float>(kVehicle + v::Wheel(w), SeedFloat(seed + 5, w));
    for (uint32_t k = 0; k < 16; ++k)
        image.Write<float>(kVehicle + v::kOffsetMatrix + 4 * k,
                           c.turned_offset ? SeedFloat(seed + 6, k) / 100.0f : (k % 5 == 0 ? 1.0f : 0.0f));
    if (c.denormal_widths) {
        // Front: 2^-126 less 2^-127 is a denormal, flushed under the mode the
        // products leave; rear: the same pair after the mode is cleared.
        for (uint32_t w : {0u, 2u}) image.Write<uint32_t>(kCarData + 912 + 96 * w, 0x00800000u);
        for (uint32_t w : {1u, 3u}) image.Write<uint32_t>(kCarData + 912 + 96 * w, 0x00400000u);
    }
}

// The translated frames: SyncFromBody's (r28 to r31 saved), CopyRows' and
// MultiplyTranslation's below it.
ScratchMask SyncFrames() {
    return FrameWords(kEntryR1, {{0, car_physics::kSyncFromBodyFrame, 32},
                                 {car_physics::kSyncFromBodyFrame, 112, 16},
                                 {car_physics::kSyncFromBodyFrame, 192, 0}});
}

PPCContext EntryContext() {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.fp_control = kDefaultFpControl | guest::kFlushBits;
    ctx.r3 = kVehicle;
    return ctx;
}

class SyncFromBodyForms : public testing::TestWithParam<SyncCase> {};

TEST_P(SyncFromBodyForms, NativeWritesTheTranslatedWordsFrameIncluded) {
    for (uint32_t seed : {3u, 41u}) {
        SCOPED_TRACE(seed);
        GuestImage image;
        WriteVehicle(image, GetParam(), seed);
        const auto outcome = RunBothForms(image, EntryContext(), &sub_820B13C8, FLAGS_native_car_physics_storage_(),
                                          SyncFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), kVehicle + v::Axle(1));
        EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1),
                  std::bit_cast<uint64_t>(static_cast<double>(image.Read<float>(kHalfFactor))));
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
        EXPECT_EQ(outcome.native.r1, kEntryR1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncFromBodyForms,
                         testing::Values(SyncCase{"PlausibleIdentityOffset", ConstantSet::kPlausible, false, false},
                                         SyncCase{"PlausibleTurnedOffset", ConstantSet::kPlausible, true, false},
                                         SyncCase{"ScrambledTurnedOffset", ConstantSet::kScrambled, true, false},
                                         SyncCase{"DenormalTrackWidths", ConstantSet::kPlausible, true, true}),
                         [](const testing::TestParamInfo<SyncCase>& info) { return info.param.name; });

// The first track width is taken under the flush mode the draw matrix's
// products leave, the second after the vector sum has cleared it.
TEST(SyncFromBodyMeaning, TheFrontWidthIsFlushedAndTheRearKept) {
    constexpr SyncCase kDenormals{"DenormalTrackWidths", ConstantSet::kPlausible, true, true};
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage image;
        WriteVehicle(image, kDenormals, 7);
        ScopedSwitch on(FLAGS_native_car_physics_storage_(), native);
        PPCContext ctx = EntryContext();
        sub_820B13C8(ctx, image.base());
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::Axle(0) + 104), 0u);
        EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::Axle(1) + 104), 0x00400000u);
    }
}

// A body turned a quarter about y (x -> -z, z -> x) at (10, 2, -4): exact
// arithmetic, so the words can be stated.
struct QuarterTurn {
    GuestImage image;
    QuarterTurn() {
        WriteTitleConstants(image, ConstantSet::kPlausible);
        WriteKWord(image, kZeroWord, 0x80000000u);  // the zero as -0: its word shows where it lands
        WriteK(image, kHalfFactor, 0.5f);
        WriteScrambledBody(image, kBody, 5);
        const float m[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 2, -4, 1};
        for (uint32_t k = 0; k < 16; ++k) image.Write<float>(kBody + body::kMatrix + 4 * k, m[k]);
        WriteVec4(image, kBody + body::kPosition, {10.0f, 2.0f, -4.0f, 1.0f});
        image.Write<float>(kBody + body::kSpeed, 17.5f);
        WriteVec4(image, kBody + body::kAngularVelocity, {0.25f, -1.5f, 3.0f, 9.0f});
        image.Write<uint32_t>(kVehicle + v::kBody, kBody);
        image.Write<uint32_t>(kVehicle + v::kCarData, kCarData);
        // Wheel w's contact point (x, y, z ignored), half track and travel.
        const float x[4] = {1.5f, 1.5f, -1.25f, -1.25f};
        const float half[4] = {0.75f, -0.75f, 0.875f, -0.625f};
        for (uint32_t w = 0; w < 4; ++w) {
            WriteVec4(image, kCarData + 896 + 96 * w, {x[w], -0.5f, 99.0f, 1.0f});
            image.Write<float>(kCarData + 912 + 96 * w, half[w]);
            image.Write<float>(kVehicle + v::Wheel(w), 0.125f * static_cast<float>(w));
        }
        for (uint32_t k = 0; k < 16; ++k) image.Write<float>(kVehicle + v::kOffsetMatrix + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    }
};

TEST(SyncFromBodyMeaning, PlacesTheWheelsAxlesAndDrawMatrixFromTheBody) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        QuarterTurn fixture;
        const GuestImage& image = fixture.image;
        ScopedSwitch on(FLAGS_native_car_physics_storage_(), native);
        PPCContext ctx = EntryContext();
        sub_820B13C8(ctx, image.base());

        EXPECT_EQ(ReadWords4(image, kVehicle + v::kBodyAxisX), (Words4{0, 0, 0xBF800000u, 0x80000000u}));
        EXPECT_EQ(ReadWords4(image, kVehicle + v::kBodyAxisZ), (Words4{0x3F800000u, 0, 0, 0x80000000u}));
        EXPECT_EQ(image.Read<float>(kVehicle + v::kSpeed), 17.5f);
        EXPECT_EQ(ReadVec4(image, kVehicle + v::kAngularVelocity), (Vec4{0.25f, -1.5f, 3.0f, 9.0f}));
        for (uint32_t k = 0; k < 64; k += 4)
            EXPECT_EQ(image.Read<uint32_t>(kVehicle + v::kBodyMatrix + k), image.Read<uint32_t>(kBody + body::kMatrix + k));
        const float x[4] = {1.5f, 1.5f, -1.25f, -1.25f};
        const float half[4] = {0.75f, -0.75f, 0.875f, -0.625f};
        for (uint32_t w = 0; w < 4; ++w) {
            SCOPED_TRACE(w);
            const uint32_t wheel = kVehicle + v::Wheel(w);
            EXPECT_EQ(image.Read<float>(wheel + 24), half[w]);
            // (x, y, half) turned: (half + 10, y + 2, -x - 4); the hub raised by the travel.
            const Vec4 mount = ReadVec4(image, wheel + 64), hub = ReadVec4(image, wheel + 80);
            EXPECT_EQ(mount, (Vec4{half[w] + 10.0f, 1.5f, -x[w] - 4.0f, -0.0f}));
            EXPECT_EQ(hub, (Vec4{half[w] + 10.0f, 1.5f + 0.125f * static_cast<float>(w), -x[w] - 4.0f, -0.0f}));
        }
        EXPECT_EQ(image.Read<float>(kVehicle + v::Axle(0) + 104), 1.5f);
        EXPECT_EQ(image.Read<float>(kVehicle + v::Axle(1) + 104), 1.5f);
        // The sum's w is the one, halved.
        EXPECT_EQ(ReadVec4(image, kVehicle + v::Axle(0)), (Vec4{10.0f, 1.5f, -5.5f, 0.5f}));
        EXPECT_EQ(ReadVec4(image, kVehicle + v::Axle(1)), (Vec4{10.125f, 1.5f, -2.75f, 0.5f}));
        // With the identity offset the draw matrix is the body's.
        for (uint32_t k = 0; k < 64; k += 4)
            EXPECT_EQ(image.Read<float>(kVehicle + v::kDrawMatrix + k), image.Read<float>(kBody + body::kMatrix + k)) << k;
        EXPECT_EQ(image.Read<uint32_t>(kBody + body::kDrawMatrixAddress), kVehicle + v::kDrawMatrix);
    }
}

TEST(SyncFromBodyMeaning, TheOffsetMatrixTurnsTheDrawMatrixAboutTheBodyPosition) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        QuarterTurn fixture;
        const GuestImage& image = fixture.image;
        // Offset: a half turn about y. About P the body's row 3 (P itself)
        // stays put while its axes x and z turn over.
        const float half_turn[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        for (uint32_t k = 0; k < 16; ++k) image.Write<float>(kVehicle + v::kOffsetMatrix + 4 * k, half_turn[k]);
        ScopedSwitch on(FLAGS_native_car_physics_storage_(), native);
        PPCContext ctx = EntryContext();
        sub_820B13C8(ctx, image.base());
        EXPECT_EQ(ReadVec4(image, kVehicle + v::kDrawMatrix + 0), (Vec4{0.0f, 0.0f, 1.0f, 0.0f}));
        EXPECT_EQ(ReadVec4(image, kVehicle + v::kDrawMatrix + 32), (Vec4{-1.0f, 0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(ReadVec4(image, kVehicle + v::kDrawMatrix + 48), (Vec4{10.0f, 2.0f, -4.0f, 1.0f}));
    }
}

// The frame pacing hears of the draw-matrix product with its call site, and of
// the two translations with theirs, in either form.
TEST(SyncFromBodyMeaning, TellsTheDrawStateOfItsThreeProducts) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        QuarterTurn fixture;
        MatrixHookCalls hooks;
        ScopedSwitch on(FLAGS_native_car_physics_storage_(), native);
        PPCContext ctx = EntryContext();
        sub_820B13C8(ctx, fixture.image.base());
        const auto calls = hooks.Multiplies();
        ASSERT_EQ(calls.size(), 3u);
        const uint32_t draw = kVehicle + v::kDrawMatrix;
        EXPECT_EQ(calls[0].caller, 0x820B0E00u);
        EXPECT_EQ(calls[0].a, kVehicle + v::kBodyMatrix);
        EXPECT_EQ(calls[1].caller, car_physics::kSyncFromBodyMultiplySite);
        EXPECT_EQ(calls[1].out, draw);
        EXPECT_EQ(calls[1].a, draw);
        EXPECT_EQ(calls[1].b, kVehicle + v::kOffsetMatrix);
        EXPECT_EQ(calls[2].caller, 0x820B0E00u);
        EXPECT_EQ(calls[2].a, draw);
    }
}

TEST(SyncFromBodyOnceLog, LogsItsLabelOnce) {
    const std::string text = LogOfAChild("QEL_SYNC_FROM_BODY_ONCE_LOG", "sync-from-body-once", [] {
        FLAGS_native_car_physics_storage_().set(true);
        QuarterTurn fixture;
        for (int call = 0; call < 2; ++call) {
            PPCContext ctx = EntryContext();
            sub_820B13C8(ctx, fixture.image.base());
        }
    });
    const auto counts = NativeLabelCounts(text);
    const auto it = counts.find("sub_820B13C8 Vehicle::SyncFromBody");
    ASSERT_NE(it, counts.end());
    EXPECT_EQ(it->second, 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
