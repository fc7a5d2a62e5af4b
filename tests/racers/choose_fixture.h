// The choosers' image: the race data of tests/support/race_image.h with its
// car inputs, a race object as its creation leaves it, seven vehicle records
// whose own track position a test sets, a route of ten sections whose road
// kinds a test picks, and fakes for what the choosers call: the slice point
// of (section, slice) is (100 x section + slice, 0, 0, 1), so that the
// measured key of an entry is |100 ds + di| + K2 with the plausible words
// (K0 = 0, K2 = 1), against N0 = 10.5 and F0 = 20.5 written over the set's
// (the scrambled image keeps the set's words); Vehicle::DestroyCollision records its vehicle;
// Racers::SetUpRacer gives the first free record (slot -1 or 0) as the title
// does, or refuses once a test says so; AiDriver::Setup records its three
// words.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace choose_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace ro = ::race_object;
namespace re = ::racer_entry;

inline constexpr uint32_t kRace = 0x49000000u;
inline constexpr uint32_t kVehicles = 0x4A000000u;
inline constexpr uint32_t kVehicleSize = 6272;
inline constexpr uint32_t kVehicleTableWord = 0x826C2E34u;
inline constexpr uint32_t kRouteWord = 0x826C5B10u;
inline constexpr uint32_t kRouteRecord = 0x4B000000u;
inline constexpr uint32_t kSectionTable = 0x4B000100u;
inline constexpr uint32_t kSectionRecords = 0x4B001000u;
inline constexpr uint32_t kSectionCount = 10;
inline constexpr uint32_t kVehicleTrackPosition = 5236;  // Vehicle::Identity + 4

// The title's words the choosers read beyond the shared K30 and K34.
inline constexpr uint32_t kFixedKeyWord = test_support::physics::course_words::kDepthBase;  // K1
inline constexpr uint32_t kNearWord = test_support::physics::choose_words::kStartNear;     // N0
inline constexpr uint32_t kFarWord = test_support::physics::choose_words::kStartFar;       // F0

inline constexpr uint32_t kSlicePoint = 0x820F9768u;
inline constexpr uint32_t kDestroyCollision = 0x820C20E0u;
inline constexpr uint32_t kSetUpRacer = 0x821706E8u;
inline constexpr uint32_t kAiSetup = 0x82170FF8u;

constexpr uint32_t Entry(uint32_t k) { return kRace + ro::kEntries + re::kSize * k; }
constexpr uint32_t Vehicle(uint32_t v) { return kVehicles + kVehicleSize * v; }

struct EntryPlan {
    uint32_t flags = 0;
    int16_t section = 0;
    int16_t slice = 0;
    int32_t vehicle = -1;  // a held vehicle: its slot word is set to 1 and flag 0x40 added
    int32_t car_entry = 0;
};

struct SetupCall {
    uint32_t vehicle_word;  // the word r3 points at
    int32_t racer_id;       // the word r4 points at
    uint32_t mode;          // the word r5 points at
    bool operator==(const SetupCall&) const = default;
};

class ChooseImage {
public:
    explicit ChooseImage(ConstantSet constants = ConstantSet::kPlausible, uint32_t cars = 12)
        : image_(test_support::race::MakeRaceImage({.constants = constants, .cars = cars})) {
        const GuestImage& g = image_;
        for (uint32_t o = 0; o < ro::kSize; o += 4) g.Write<uint32_t>(kRace + o, 0);
        const uint32_t k34 = g.Read<uint32_t>(test_support::physics::kZeroWord);
        for (uint32_t k = 0; k < ro::kEntryCount; ++k) {
            g.Write<int32_t>(Entry(k) + re::kCode, k < ro::kMainEntryCount ? -1 : 0);
            g.Write<int16_t>(Entry(k) + re::kSection, -1);
            g.Write<int16_t>(Entry(k) + re::kSlice, -1);
            g.Write<uint32_t>(Entry(k) + re::kProgress, k34);
            g.Write<int32_t>(Entry(k) + re::kVehicle, -1);
            g.Write<int32_t>(Entry(k) + re::kCarEntry, -1);
        }
        for (uint32_t c = 0; c < ro::kExtraCarCount; ++c) g.Write<int32_t>(kRace + ro::kExtraCars + 4 * c, -1);
        g.Write<uint32_t>(ro::kPointer, kRace);
        g.Write<uint32_t>(kVehicleTableWord, kVehicles);
        g.Write<uint32_t>(kRouteWord, kRouteRecord);
        g.Write<uint32_t>(kRouteRecord, kSectionCount);
        g.Write<uint32_t>(kRouteRecord + 12, kSectionTable);
        for (uint32_t s = 0; s < kSectionCount; ++s) {
            g.Write<uint32_t>(kSectionTable + 4 * s, kSectionRecords + 16 * s);
            g.Write<uint16_t>(kSectionRecords + 16 * s, 100);
            SetRoadKind(s, 0);
        }
        // The plausible set's near and far distances made short, so that a
        // few slices tell near from far; the scrambled set keeps its own.
        if (constants == ConstantSet::kPlausible) Words(1.0f / 128, 10.5f, 20.5f);
    }

    const GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }

    void Words(float fixed_key, float near, float far) const {
        image_.Write<float>(kFixedKeyWord, fixed_key);
        image_.Write<float>(kNearWord, near);
        image_.Write<float>(kFarWord, far);
    }
    void SetRoadKind(uint32_t section, uint8_t kind) const { image_.Write<uint8_t>(kSectionRecords + 16 * section + 3, kind); }

    // Entry k as `EntryPlan` gives it; the main entry count becomes at least k + 1
    // for a main entry.
    void SetEntry(uint32_t k, const EntryPlan& plan) const {
        const GuestImage& g = image_;
        uint32_t flags = plan.flags;
        if (plan.vehicle >= 0) {
            flags |= re::kHasVehicle;
            g.Write<int32_t>(kRace + ro::kSlots + 4 * plan.vehicle, 1);
        }
        g.Write<uint32_t>(Entry(k) + re::kFlags, flags);
        g.Write<int16_t>(Entry(k) + re::kSection, plan.section);
        g.Write<int16_t>(Entry(k) + re::kSlice, plan.slice);
        g.Write<int32_t>(Entry(k) + re::kVehicle, plan.vehicle);
        g.Write<int32_t>(Entry(k) + re::kCarEntry, plan.car_entry);
        if (k < ro::kMainEntryCount && MainCount() < k + 1) g.Write<uint32_t>(kRace + ro::kMainCount, k + 1);
    }
    // The followed racer: entry k with flag 0x4 on vehicle v at (section, slice).
    void SetFollowed(uint32_t k, int32_t v, int16_t section, int16_t slice) const {
        SetEntry(k, {.flags = re::kFollowed, .section = section, .slice = slice, .vehicle = v});
        image_.Write<int16_t>(Vehicle(v) + kVehicleTrackPosition, section);
        image_.Write<int16_t>(Vehicle(v) + kVehicleTrackPosition + 2, slice);
    }
    void SetSlot(uint32_t v, int32_t word) const { image_.Write<int32_t>(kRace + ro::kSlots + 4 * v, word); }
    void SetRaceFlags(uint32_t flags) const {
        image_.Write<uint32_t>(test_support::race::RaceField(race_data::kRaceFlags), flags);
    }

    uint32_t MainCount() const { return image_.Read<uint32_t>(kRace + ro::kMainCount); }
    uint32_t Flags(uint32_t k) const { return image_.Read<uint32_t>(Entry(k) + re::kFlags); }
    int32_t VehicleOf(uint32_t k) const { return image_.Read<int32_t>(Entry(k) + re::kVehicle); }
    int32_t Slot(uint32_t v) const { return image_.Read<int32_t>(kRace + ro::kSlots + 4 * v); }
    uint32_t Count(uint32_t offset) const { return image_.Read<uint32_t>(kRace + offset); }

    // The active racer table as entry numbers, over the active racer count.
    std::vector<uint32_t> Active() const {
        std::vector<uint32_t> entries;
        const uint32_t n = Count(ro::kRacerCount);
        for (uint32_t s = 0; s < n && s < ro::kVehicleCount; ++s)
            entries.push_back((image_.Read<uint32_t>(kRace + ro::kActive + 4 * s) - Entry(0)) / re::kSize);
        return entries;
    }

private:
    GuestImage image_;
};

// The recording fakes of the choosers' callees.
class ChooseFakes {
public:
    explicit ChooseFakes(const ChooseImage& image) : fakes_(image.image()) {
        fakes_.BindBody(kSlicePoint, [](PPCContext& ctx, uint8_t* base) {
            const auto section = static_cast<int16_t>(ctx.r5), slice = static_cast<int16_t>(ctx.r6);
            const uint32_t out = static_cast<uint32_t>(ctx.r3);
            guest::store_be<float>(base, out, static_cast<float>(100 * section + slice));
            guest::store_be<float>(base, out + 4, 0.0f);
            guest::store_be<float>(base, out + 8, 0.0f);
            guest::store_be<float>(base, out + 12, 1.0f);
        });
        fakes_.BindBody(kDestroyCollision, [this](PPCContext& ctx, uint8_t*) {
            destroyed_.push_back(static_cast<uint32_t>(ctx.r3));
        });
        fakes_.BindBody(kSetUpRacer, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t race = static_cast<uint32_t>(ctx.r3), entry = static_cast<uint32_t>(ctx.r4);
            given_.push_back((entry - Entry(0)) / re::kSize);
            ctx.r3 = 0;
            if (refuse_from_ && given_.size() > *refuse_from_) return;
            for (uint32_t v = 0; v < ro::kVehicleCount; ++v) {
                const auto slot = guest::load_be<int32_t>(base, race + ro::kSlots + 4 * v);
                if (slot != -1 && slot != 0) continue;
                guest::store_be<int32_t>(base, entry + re::kVehicle, static_cast<int32_t>(v));
                guest::store_be<uint32_t>(base, entry + re::kFlags,
                                          guest::load_be<uint32_t>(base, entry) | re::kHasVehicle | re::kSetUp);
                guest::store_be<int32_t>(base, race + ro::kSlots + 4 * v, 1);
                ctx.r3 = 1;
                return;
            }
        });
        fakes_.BindBody(kAiSetup, [this](PPCContext& ctx, uint8_t* base) {
            setups_.push_back({guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3)),
                               guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r4)),
                               guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r5))});
        });
    }

    // Racers::SetUpRacer answers 0 from its (n + 1)-th call on.
    void RefuseSetUpFrom(size_t n) { refuse_from_ = n; }

    FakeCallees& fakes() { return fakes_; }
    // The vehicle records DestroyCollision was given, as vehicle numbers.
    std::vector<uint32_t> Destroyed() const {
        std::vector<uint32_t> v;
        for (uint32_t a : destroyed_) v.push_back((a - kVehicles) / kVehicleSize);
        return v;
    }
    // The entries SetUpRacer was asked for, in order.
    const std::vector<uint32_t>& Given() const { return given_; }
    const std::vector<SetupCall>& Setups() const { return setups_; }
    uint64_t SlicePoints() const { return fakes_.CallCount(kSlicePoint); }

private:
    FakeCallees fakes_;
    std::optional<size_t> refuse_from_;
    std::vector<uint32_t> destroyed_;
    std::vector<uint32_t> given_;
    std::vector<SetupCall> setups_;
};

inline PPCContext Context() { return test_support::MakeContext(); }

inline void ChooseForStart(const ChooseImage& image) {
    PPCContext ctx = Context();
    ctx.r3 = kRace;
    __imp__sub_82171978(ctx, image.base());
}

inline void Reorder(const ChooseImage& image) {
    PPCContext ctx = Context();
    ctx.r3 = kRace;
    __imp__sub_82171E50(ctx, image.base());
}

inline void Choose(const ChooseImage& image, uint32_t followed, double near, double far) {
    PPCContext ctx = Context();
    ctx.r3 = kRace;
    ctx.r4 = followed;
    ctx.f1 = near;
    ctx.f2 = far;
    __imp__sub_82172118(ctx, image.base());
}

}  // namespace choose_test
