// The car overlays' tyre-mark step natively against its translation, on the
// overlay image (seven vehicles with bodies and contacts) with four real
// trails, on both title-word sets: a seeded 300-tick run over sliding and
// rolling wheels, the air, surfaces 0 to 9 and camera modes 0 to 3, with
// the four trails' Updates, every trail word, the wheels' two words and the
// step's frame compared each tick; the run word of a new, a continued and a
// restarted mark; the mark window of ticks 3 to 10; the decline for rings
// of 0 and 0xFFFFFFFF slots; and a trail at the top of the 4 GiB window.
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/trail.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/overlay_views.h"
#include "records/trail_marker.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/first_difference.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"
#include "support/run_from.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace trail_marker_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tr = ::trail_marker::trail;
namespace pt = ::trail_marker::point;
namespace co = ::car_overlays;
namespace es = ::car_overlays::effect_steps;
namespace veh = ::overlay_views::vehicle;
namespace oi = ::test_support::overlay_image;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::SetName;

constexpr uint32_t kCar = oi::kOverlayObject;
constexpr uint32_t kOwnView = 2;
constexpr uint32_t kTrails = 0x4B000000u;  // trail i at + 0x10000 i
constexpr uint32_t kTopTrail = 0u - tr::kRecordSize;
constexpr uint32_t kParams = 0x4B100000u;
constexpr uint32_t kTrailSettings = 0x4B100100u;
constexpr uint32_t kWheelRecords = 0x4B100200u;  // wheel w's at + 0x40 w
constexpr uint32_t kFrameBytes = es::frames::kTrails;

uint32_t TrailOf(uint32_t wheel) { return kTrails + 0x10000u * wheel; }

// What one tick left in the registers the step answers.
struct Registers {
    uint32_t r3;
    uint64_t f1;
    uint32_t flush;
};

class TrailStep : public testing::TestWithParam<ConstantSet> {
protected:
    TrailStep() : set_(GetParam()), image_(oi::MakeOverlayImage({set_})) {
        const bool plausible = set_ == ConstantSet::kPlausible;
        image_.Write<uint32_t>(kTrailSettings + 0, plausible ? 60u : 47u);
        image_.Write<float>(kTrailSettings + 8, plausible ? 40.0f : 37.8125f);
        image_.Write<uint32_t>(kTrailSettings + 12, plausible ? 20u : 17u);
        image_.Write<float>(kParams + es::params::kTrailSlip, 0.5f);
        SetWindow(3, 10);
        image_.Write<uint32_t>(kCar + co::kOwnView, kOwnView);
        image_.Write<uint32_t>(kCar + co::kParameters, kParams);
        image_.Write<uint32_t>(kCar + co::kCameraMode, 0);
        for (uint32_t w = 0; w < 4; ++w) {
            PlaceTrail(w, TrailOf(w));
            for (const uint32_t word : {es::kSlipTicks, es::kDustCount, es::kAddedLast})
                image_.Write<uint32_t>(kCar + es::WheelWord(w, word), 0);
            const uint32_t block = Vehicle() + veh::kWheelStride * w;
            image_.Write<uint32_t>(Vehicle() + 2160 + 4 * w, kWheelRecords + 0x40u * w);
            image_.Write<float>(kWheelRecords + 0x40u * w + 52, 0.3f);
            for (uint32_t k = 0; k < 12; k += 4) {
                image_.Write<float>(block + 480 + k, 0.25f * static_cast<float>(w) - 0.125f * k);
                image_.Write<float>(block + 544 + k, k == 8 ? 1.0f : 0.0f);  // the slip axes
                image_.Write<float>(block + 560 + k, k == 0 ? 1.0f : 0.0f);
            }
            image_.Write<float>(Vehicle() + (w < 2 ? veh::kAxle3384Front : veh::kAxle3384Rear), 0.3f + 0.05f * w);
            SetWheel(w, true, 0, 60.0f);
        }
        for (uint32_t k = 0; k < 128; k += 4) image_.Write<float>(Body() + k, 0.0625f * static_cast<float>(k % 20));
    }

    uint32_t Vehicle() const { return oi::Vehicle(kOwnView); }
    uint32_t Body() const { return image_.Read<uint32_t>(Vehicle() + veh::kBody); }
    uint32_t Contact(uint32_t w) const { return Vehicle() + veh::kContacts + veh::kContactSize * w; }

    void SetWindow(uint32_t first, uint32_t last) const {
        image_.Write<uint32_t>(kParams + es::params::kFirstMarkTick, first);
        image_.Write<uint32_t>(kParams + es::params::kLastMarkTick, last);
    }
    // A constructed trail of 500 slots, reset, as wheel w's.
    void PlaceTrail(uint32_t w, uint32_t trail) const {
        test_support::RunFrom(sub_8212A140, image_, trail);
        image_.Write<uint32_t>(trail + tr::kCapacity, tr::kSlotCount);
        image_.Write<uint32_t>(trail + tr::kSettings, kTrailSettings);
        image_.Write<uint32_t>(trail + tr::kTextures, 0x4B100400u);
        test_support::RunFrom(sub_82129498, image_, trail);
        image_.Write<uint32_t>(kCar + es::Trail(w), trail);
    }
    void SetWheel(uint32_t w, bool on_ground, uint16_t surface, float spin) const {
        image_.Write<uint8_t>(Vehicle() + veh::kOnGround + veh::kWheelStride * w, on_ground ? 1 : 0);
        image_.Write<uint16_t>(Contact(w) + veh::kSurfaceKind, surface);
        image_.Write<float>(Vehicle() + veh::kSpin + veh::kWheelStride * w, spin);
    }
    void SetContactPoint(uint32_t w, float x, float y, float z) const {
        image_.Write<float>(Contact(w) + veh::kContactPoint + 0, x);
        image_.Write<float>(Contact(w) + veh::kContactPoint + 4, y);
        image_.Write<float>(Contact(w) + veh::kContactPoint + 8, z);
    }

    // The step on `image` with the switch as given.
    static Registers Step(const GuestImage& image, bool native) {
        test_support::ScopedSwitch flag(FLAGS_native_race_overlays_storage_(), native);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0xA5C3E1F700000000ull | kCar;
        ctx.f1 = -3.25;
        ctx.fp_control |= guest::kFlushBits;
        sub_82124EE0(ctx, image.base());
        return {static_cast<uint32_t>(ctx.r3), std::bit_cast<uint64_t>(ctx.f1), ctx.fp_control & guest::kFlushBits};
    }
    // Each trail's Update, with the switch as given.
    static void Age(const GuestImage& image, bool native) {
        test_support::ScopedSwitch flag(FLAGS_native_race_overlays_storage_(), native);
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t trail = image.Read<uint32_t>(kCar + es::Trail(w));
            if (trail != 0) test_support::RunFrom(sub_821292E8, image, trail);
        }
    }
    static uint32_t Frame() { return static_cast<uint32_t>(test_support::MakeContext().r1) - kFrameBytes; }

    // The step (and the Updates) on two copies, translated and native, with
    // every trail word, the wheels' words and the step's frame compared.
    void ExpectSameTick(const GuestImage& translated, const GuestImage& native, const std::string& what,
                        bool age = true) const {
        for (uint32_t k = 0; k < kFrameBytes; k += 4) WriteBoth<uint32_t>(translated, native, Frame() + k, 0);
        const Registers t = Step(translated, false);
        const Registers n = Step(native, true);
        EXPECT_EQ(t.r3, n.r3) << what << ": r3";
        EXPECT_EQ(t.f1, n.f1) << what << ": f1";
        EXPECT_EQ(t.flush, n.flush) << what << ": flush bits";
        EXPECT_EQ(test_support::FirstDifference(translated, native, Frame(), kFrameBytes), "") << what << ": frame";
        if (age) {
            Age(translated, false);
            Age(native, true);
        }
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t trail = translated.Read<uint32_t>(kCar + es::Trail(w));
            if (trail != 0) {
                EXPECT_EQ(test_support::FirstDifference(translated, native, trail, tr::kRecordSize), "")
                    << what << ": trail " << w;
            }
        }
        EXPECT_EQ(test_support::FirstDifference(translated, native, kCar + es::kWheelState, 4 * es::kWheelStateSize),
                  "")
            << what << ": the wheels' words";
    }
    // Writes the same word into both.
    template <class T>
    static void WriteBoth(const GuestImage& a, const GuestImage& b, uint32_t at, T value) {
        a.Write<T>(at, value);
        b.Write<T>(at, value);
    }
    // The step in both forms through RunBothForms: every byte compared but
    // the callees' frames below the step's.
    void ExpectSameForms(const std::string& what) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kCar;
        ctx.fp_control |= guest::kFlushBits;
        const test_support::ScratchMask below{{{Frame() - 0x4000u, 0x4000u}}};
        const auto outcome =
            test_support::RunBothForms(image_, ctx, &sub_82124EE0, FLAGS_native_race_overlays_storage_(), below);
        for (const std::string& difference : outcome.differences) ADD_FAILURE() << what << ": " << difference;
    }

    ConstantSet set_;
    GuestImage image_;
};

TEST_P(TrailStep, SeededRunOfThreeHundredTicksInBothForms) {
    SetWindow(0, 40);
    GuestImage native = image_.Clone();
    std::mt19937 random(0x7A11u);
    std::uniform_real_distribution<float> spin(-80.0f, 80.0f), small(-0.25f, 0.25f);
    float x[4] = {-0.75f, 0.75f, -0.75f, 0.75f};
    uint32_t added = 0;
    for (int tick = 0; tick < 300; ++tick) {
        for (uint32_t w = 0; w < 4; ++w) {
            const bool on_ground = random() % 5 != 0;
            const uint16_t surface = static_cast<uint16_t>(random() % 10);
            const float s = random() % 4 == 0 ? 0.0f : spin(random);
            for (const GuestImage* image : {&image_, &native}) {
                image->Write<uint8_t>(Vehicle() + veh::kOnGround + veh::kWheelStride * w, on_ground ? 1 : 0);
                image->Write<uint16_t>(Contact(w) + veh::kSurfaceKind, surface);
                image->Write<float>(Vehicle() + veh::kSpin + veh::kWheelStride * w, s);
            }
            if (random() % 6 != 0) x[w] += 0.5f + small(random);  // else the same place as last tick
            const float y = small(random), z = (w < 2 ? 1.25f : -1.5f) + small(random);
            for (const GuestImage* image : {&image_, &native}) {
                image->Write<float>(Contact(w) + veh::kContactPoint + 0, x[w]);
                image->Write<float>(Contact(w) + veh::kContactPoint + 4, y);
                image->Write<float>(Contact(w) + veh::kContactPoint + 8, z);
            }
        }
        const uint32_t mode = random() % 4;
        WriteBoth<uint32_t>(image_, native, kCar + co::kCameraMode, mode);
        for (uint32_t k = 32; k < 44; k += 4) WriteBoth<float>(image_, native, Body() + k, 20.0f * small(random));
        ExpectSameTick(image_, native, "tick " + std::to_string(tick));
        if (HasFailure()) FAIL() << "tick " << tick;
        for (uint32_t w = 0; w < 4; ++w) added += image_.Read<uint32_t>(kCar + es::WheelWord(w, es::kAddedLast));
    }
    EXPECT_GT(added, 100u) << "the run lays points";
    uint32_t live = 0;
    for (uint32_t w = 0; w < 4; ++w) live += image_.Read<uint32_t>(TrailOf(w) + tr::kLive);
    EXPECT_GT(live, 20u) << "and keeps some alive";
    ExpectSameForms("after the run");
}

// Wheel 0 marks on three ticks, rests in the air, and marks again: the run
// words 1, 2, then 1 in both forms.
TEST_P(TrailStep, RunWordOfANewAContinuedAndARestartedMark) {
    SetWindow(0, 1000);
    GuestImage native = image_.Clone();
    const auto tick = [&](bool on_ground, float x, const std::string& what) {
        for (const GuestImage* image : {&image_, &native}) {
            image->Write<uint8_t>(Vehicle() + veh::kOnGround, on_ground ? 1 : 0);
            image->Write<float>(Contact(0) + veh::kContactPoint, x);
        }
        ExpectSameTick(image_, native, what, false);
    };
    tick(true, 1.0f, "a new mark");
    tick(true, 2.0f, "a continued mark");
    tick(false, 3.0f, "in the air");
    tick(true, 4.0f, "a mark after a gap");
    const uint32_t trail = TrailOf(0);
    for (const GuestImage* image : {&image_, &native}) {
        EXPECT_EQ(image->Read<uint32_t>(trail + tr::kLive), 3u);
        EXPECT_EQ(image->Read<uint32_t>(trail + tr::Slot(0) + pt::kRun), pt::kStartsRun);
        EXPECT_EQ(image->Read<uint32_t>(trail + tr::Slot(1) + pt::kRun), pt::kContinuesRun);
        EXPECT_EQ(image->Read<uint32_t>(trail + tr::Slot(2) + pt::kRun), pt::kStartsRun);
    }
}

// First tick 3, last tick 10: the first point on the fourth marking tick,
// the last on the eleventh, the counter then held at 20; at the same place
// nothing is laid and the added word is cleared.
TEST_P(TrailStep, MarkWindowAndTheSamePlace) {
    GuestImage native = image_.Clone();
    std::vector<int> laid;
    for (int n = 1; n <= 25; ++n) {
        WriteBoth<float>(image_, native, Contact(1) + veh::kContactPoint, 0.5f * n);
        ExpectSameTick(image_, native, "marking tick " + std::to_string(n), false);
        if (native.Read<uint32_t>(kCar + es::WheelWord(1, es::kAddedLast)) != 0) laid.push_back(n);
    }
    EXPECT_EQ(laid, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(native.Read<uint32_t>(kCar + es::WheelWord(1, es::kSlipTicks)), 20u);

    WriteBoth<uint32_t>(image_, native, kParams + es::params::kFirstMarkTick, 0);
    WriteBoth<uint32_t>(image_, native, kParams + es::params::kLastMarkTick, 1000);
    WriteBoth<uint32_t>(image_, native, kCar + es::WheelWord(1, es::kSlipTicks), 0);
    ExpectSameTick(image_, native, "the same place", false);
    // A distance of 0 is refused where ZERO is 0.
    if (set_ == ConstantSet::kPlausible) { EXPECT_EQ(native.Read<uint32_t>(kCar + es::WheelWord(1, es::kAddedLast)), 0u); }
    WriteBoth<float>(image_, native, Contact(1) + veh::kContactPoint, 99.0f);
    ExpectSameTick(image_, native, "a new place", false);
    EXPECT_EQ(native.Read<uint32_t>(kCar + es::WheelWord(1, es::kAddedLast)), 1u);
}

// A ring of 0 or 0xFFFFFFFF slots in any trail: the native declines and
// writes nothing; the override runs the translation.
TEST_P(TrailStep, DeclinesForRingsOfNoSlots) {
    for (const uint32_t n : {tr::kNoCapacity, tr::kWrappedCapacity}) {
        image_.Write<uint32_t>(TrailOf(2) + tr::kCapacity, n);
        const GuestImage before = image_.Clone();
        race_overlays::TrailsEnd end{};
        EXPECT_FALSE(race_overlays::UpdateTrails(image_.base(), kCar, Frame(), 0.0, &end)) << n;
        EXPECT_TRUE(test_support::ChangedAddresses(before, image_).empty()) << n;
        ExpectSameForms("N = " + std::to_string(n));
    }
}

// Wheel 3's trail ends at 2^32 and wheel 1 has none (left out, one line);
// the native writes where the guest's 32-bit sums put it.
TEST_P(TrailStep, TrailAtTheTopOfTheWindowAndAMissingOne) {
    SetWindow(0, 1000);
    PlaceTrail(3, kTopTrail);
    image_.Write<uint32_t>(kCar + es::Trail(1), 0);
    for (int n = 0; n < 4; ++n) {
        for (uint32_t w = 0; w < 4; ++w) SetContactPoint(w, 0.75f * n + w, 0.0f, 1.0f);
        ExpectSameForms("tick " + std::to_string(n));
        Step(image_, false);
        Age(image_, false);
    }
    EXPECT_EQ(image_.Read<uint32_t>(kTopTrail + tr::kLive), 4u);
}

INSTANTIATE_TEST_SUITE_P(Sets, TrailStep, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace trail_marker_test
