// The cars' placement world: the slot set S with a car model in each of the
// seven slots (model k at kModels + 0x2000 k, its display block at +4288,
// every word of it a sentinel), racer entries in the race object, vehicles in
// the vehicle table with their rigid bodies, car data and wheel records, the
// viewport table with its two viewports and the car input words. The
// stage copy, the last racer record, the speed, the car set-up, the models'
// readiness and the release are scripted recording fakes.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/race_image.h"
#include "support/title_constants.h"

PPC_FUNC(sub_8215C780);  // RaceScene::PlaceCars

namespace cars_place_test {

namespace physics = test_support::physics;

inline constexpr uint32_t kSlotSet = 0x57000000u;
inline constexpr uint32_t kModels = 0x58000000u;
inline constexpr uint32_t kRace = 0x53000000u;
inline constexpr uint32_t kEntries = 0x53100000u;  // entry i at + 0x40 i
inline constexpr uint32_t kVehicles = 0x54000000u;
inline constexpr uint32_t kBodies = 0x59000000u;   // vehicle v's rigid body at + 0x1000 v
inline constexpr uint32_t kCarData = 0x5A000000u;  // vehicle v's car data at + 0x1000 v
inline constexpr uint32_t kRaceData = 0x5B000000u;
inline constexpr uint32_t kViewports = 0x56000000u;
inline constexpr uint32_t kInputs = 0x56100000u;   // vehicle v's input word at + 0x10 v
inline constexpr uint32_t kScene = 0x51000000u;
inline constexpr uint32_t kRecord = 0x5C000000u;
inline constexpr uint32_t kSentinel = 0xA5A5A5A5u;

inline constexpr uint32_t kSetUpCar = 0x8215C0D8u;
inline constexpr uint32_t kCarModelUpdate = 0x820DA318u;
inline constexpr uint32_t kCallClaimedB2 = 0x820C5C88u;
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;
inline constexpr uint32_t kRacerRecordsAt = 0x820FFE58u;
inline constexpr uint32_t kGetSpeedKmh = 0x820C0128u;

inline constexpr uint32_t kC0 = 0x82000A34u, kC1 = 0x82000A30u, kWheelScale = 0x820021E8u;
inline constexpr uint32_t kSkidHigh = 0x8200979Cu, kSkidLow = 0x820097A0u;

inline uint32_t Slot(uint32_t k) { return kSlotSet + 16 + 4288 * k; }
inline uint32_t Model(uint32_t k) { return kModels + 0x2000u * k; }
inline uint32_t Display(uint32_t k) { return Model(k) + 4288; }
inline uint32_t Vehicle(uint32_t v) { return kVehicles + 6272 * v; }
inline uint32_t Wheel(uint32_t v, uint32_t i) { return Vehicle(v) + 444 + 368 * i; }
inline uint32_t Entry(uint32_t i) { return kEntries + 0x40 * i; }

class PlaceWorld {
public:
    explicit PlaceWorld(physics::ConstantSet set = physics::ConstantSet::kScrambled) : set_(set) {
        physics::WriteTitleConstants(image_, set);
        Word(0x826D82F4u, kRace);
        Word(0x826C2E34u, kVehicles);
        Word(0x826C2E44u, kScene);
        Word(0x826C2CE8u, kViewports);
        Word(0x826C7824u, 0);
        Word(0x826C5B2Cu, kRaceData);
        SetupOrigin(1);
        Word(kViewports + 0, kViewports + 0x1000);
        Word(kViewports + 4, kViewports + 0x3000);
        Word(kViewports + 8, 0);
        Word(kSlotSet, 7);
        for (uint32_t k = 0; k < 8; ++k) {
            Word(Slot(k), Model(k));  // slot 7 lies past the set: a model there shows a stray write
            Word(Slot(k) + 4272, k);
            for (uint32_t o = 0; o < 740; o += 4) Word(Display(k) + o, kSentinel);
        }
        for (uint32_t v = 0; v < 8; ++v) {
            Word(0x826C5B30u + 4 * v, kInputs + 0x10 * v);
            Word(kInputs + 0x10 * v, 0);
            Word(Vehicle(v) + 272, kCarData + 0x1000 * v);
            Word(Vehicle(v) + 336, kBodies + 0x1000 * v);
            for (uint32_t k = 0; k < 16; ++k) Float(kBodies + 0x1000 * v + 288 + 4 * k, 100.0f * v + k);
            Float(kCarData + 0x1000 * v + 164, 1.0f);
            Float(Vehicle(v) + 2224, 7.25f + v);
            Word(Vehicle(v) + 2944, 0x2944000u + v);
            Word(Vehicle(v) + 6252, 0x6252000u + v);
            Word(Vehicle(v) + 6256, 0x6256000u + v);
            Word(Vehicle(v) + 6260, 0x6260000u + v);
            for (uint32_t i = 0; i < 4; ++i) {
                Float(Wheel(v, i) + 20 + 12, 1.0f);  // an identity quaternion (x, y, z, w)
            }
        }
        fakes_.BindBody(kSetUpCar, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = set_up_answer; });
        fakes_.BindBody(kCarModelUpdate, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = model_ready; });
        fakes_.BindBody(kCallClaimedB2);
        fakes_.BindBody(kStagesCopy, [this](PPCContext& ctx, uint8_t* base) {
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3), stage_first_word);
        });
        fakes_.BindBody(kRacerRecordsAt, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = record_word < 0 ? 0 : kRecord;
            if (record_word >= 0) Word(kRecord + 3924, static_cast<uint32_t>(record_word));
        });
        fakes_.BindBody(kGetSpeedKmh, [this](PPCContext& ctx, uint8_t*) {
            ctx.f1 = 50.5 + (static_cast<uint32_t>(ctx.r3) - kVehicles) / 6272;
        });
    }

    const test_support::GuestImage& image() const { return image_; }
    test_support::FakeCallees& fakes() { return fakes_; }
    float K(uint32_t address) const { return physics::TitleK(address, set_); }

    void Word(uint32_t at, uint32_t word) const { image_.Write<uint32_t>(at, word); }
    void Float(uint32_t at, float value) const { Word(at, std::bit_cast<uint32_t>(value)); }
    uint32_t Read(uint32_t at) const { return image_.Read<uint32_t>(at); }
    float ReadFloat(uint32_t at) const { return std::bit_cast<float>(Read(at)); }

    // The racers: {vehicle index, entry flags}, entry i's car entry i.
    void Racers(const std::vector<std::pair<uint32_t, uint32_t>>& racers) const {
        Word(kRace + 2364, static_cast<uint32_t>(racers.size()));
        for (uint32_t i = 0; i < racers.size(); ++i) {
            Word(kRace + 2308 + 4 * i, Entry(i));
            Word(Entry(i) + 0, racers[i].second);
            Word(Entry(i) + 16, 0);
            Word(Entry(i) + 20, racers[i].first);
            Word(Entry(i) + 24, i);
        }
    }
    void SetupOrigin(uint32_t origin) const { Word(kRaceData + 670448, origin); }
    void ViewKinds(uint32_t first, uint32_t second) const {
        Word(kViewports + 0x1000 + 1860, first);
        Word(kViewports + 0x3000 + 1860, second);
    }

    void Run() const { test_support::race::Call(image_, sub_8215C780, {kSlotSet}); }

    uint32_t set_up_answer = 1;
    uint32_t model_ready = 1;
    uint32_t stage_first_word = 0;
    int32_t record_word = -1;  // the last racer record's +3924; -1: no record

private:
    physics::ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

}  // namespace cars_place_test
