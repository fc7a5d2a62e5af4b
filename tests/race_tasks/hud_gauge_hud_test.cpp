// The gauge HUD of movie 22 run for real through the race menus' states: its
// display toggle (message 58), its movie's update (the draw, message 1) and
// the per-tick refresh with its readouts (the racing tick, message 0), for
// HUD kinds 0 to 7 with the race UI's restored-race bit (+8 bit 0) set and
// clear. After each delivery the gauge HUD's state block and every node
// word of movie 22 are compared with the host model of its rules
// (race_hud_gauge/gauge_model.h); the movie library, the menu button and the
// vehicle's speed and needle value beneath it are recording fakes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../race_hud_gauge/gauge_model.h"
#include "hud_fixture.h"
#include "records/race_hud.h"
#include "support/stand_in.h"

// The gauge HUD's toggle and movie update, now translated, which the other
// cases of the suite fake; the movie lookup, the vehicle's speed and needle
// value, which these cases answer (CMakeLists.txt).
QEL_TEST_STAND_IN(82216C00)
QEL_TEST_STAND_IN(82217778)
QEL_TEST_STAND_IN(8211B3F0)
QEL_TEST_STAND_IN(820C0128)
QEL_TEST_STAND_IN(820C0140)

namespace hud_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gm = race_hud_gauge_test;
namespace gh = race_hud::gauge_hud;
namespace gn = race_hud::gauge_hud::nodes;

inline constexpr uint32_t kState = kGaugesObject;
inline constexpr uint32_t kMovie22 = 0x57E40000u, kSlot22 = 0x57E40F00u, kOtherSlot = 0x57E40F10u;
inline constexpr uint32_t kNodes22 = 0x57E41000u, kNodeBytes22 = 128;
inline constexpr uint32_t kCarVehicle = 0x57E50000u, kCarEntry = 0x57E58000u, kCarInput = 0x57E5C000u;
inline constexpr uint32_t kRacer = 1, kCarInputs = 0x826C5B30u;
inline constexpr uint32_t kToggleMessage = 58;
inline constexpr uint32_t kToggle = 0x82217778u, kMovieUpdate = 0x82216C00u, kTick = 0x82217AC8u;

// The kinds that run the gauge HUD: kind 5 always, kinds 1 to 4 and 6 in a
// restored race.
bool RunsTheGaugeHud(uint32_t origin, bool restored) {
    return origin == 5 || (restored && origin >= 1 && origin <= 6);
}

class GaugeRig {
public:
    explicit GaugeRig(HudWorld& hud) : w_(hud.world) {
        w_.Write<uint32_t>(kSlot22, kMovie22);
        w_.FakeBody(0x8211B3F0u, "UiMovies::Find", [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = w_.Read<uint32_t>(static_cast<uint32_t>(ctx.r4)) == gn::kMovie ? kSlot22 : kOtherSlot;
        });
        w_.FakeBody(0x8211A578u, "UiMovie::FindNode", [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie22);
            ctx.r3 = NodeAt(static_cast<int32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
        });
        w_.FakeBody(0x8211E1B8u, "UiMovie::Update");
        w_.FakeBody(0x8220BF00u, "MenuList::ButtonPressed", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = button; });
        w_.FakeBody(0x820C0128u, "Vehicle::GetSpeedKmh", [this](PPCContext& ctx, uint8_t*) { ctx.f1 = car.kmh; });
        w_.FakeBody(0x820C0140u, "Vehicle::Float2224", [this](PPCContext& ctx, uint8_t*) { ctx.f1 = car.needle; });
        m.digit_base = w_.Read<double>(race_hud::words::kDigitBase);
        m.speed_factor = w_.Read<double>(race_hud::words::kSpeedUnit);
        m.tenths = w_.Read<float>(race_hud::words::kTenths);
        m.zero = w_.Read<float>(race_hud::words::kZero);
        m.needle_offset = w_.Read<float>(race_hud::words::kNeedleOffset);
        m.input_factor = w_.Read<float>(0x82002BD4u);
        m.third_bar_scale = w_.Read<float>(0x82010368u);
    }

    uint32_t NodeAt(int32_t item, uint32_t field) {
        auto [it, fresh] = nodes.try_emplace({item, field}, kNodes22 + kNodeBytes22 * static_cast<uint32_t>(nodes.size()));
        if (fresh)
            for (uint32_t k = 0; k < kNodeBytes22; k += 4) w_.Write<uint32_t>(it->second + k, 0);
        return it->second;
    }
    void SeedNode(int32_t item, uint32_t field, uint32_t at, uint32_t value) {
        w_.Write<uint32_t>(NodeAt(item, field) + at, value);
        m.N(item, field, at) = value;
    }
    void SeedState(uint32_t at, uint32_t value) {
        w_.Write<uint32_t>(kState + at, value);
        m.S(at) = value;
    }

    // A bound car with its gauges, slots of kinds 0, 1, 2 and the digit
    // groups of both speed displays and the three values.
    void BindCar() {
        for (uint32_t k = 0; k < gh::kStateBytes; k += 4) SeedState(k, 0);
        SeedState(gh::kVehicle, kCarVehicle);
        SeedState(gh::kRacer, kRacer);
        for (uint32_t k = 0; k < race_hud::gauge::kBytes; k += 4) {
            SeedState(4 + k, w_.Read<uint32_t>(0x8200FD28u + k));
            SeedState(116 + k, w_.Read<uint32_t>(0x8200FE78u + k));
        }
        SeedState(gh::kLevelFull, std::bit_cast<uint32_t>(0.9f));
        SeedState(gh::kLevelThreshold, std::bit_cast<uint32_t>(0.2f));
        for (uint32_t k = 0; k < 3; ++k) SeedState(gh::kSlots + 4 * k, k);
        w_.Write<uint32_t>(kCarVehicle + gm::vw::kCarEntry, kCarEntry);
        w_.Write<uint32_t>(kCarInputs + 4 * kRacer, kCarInput);
        const std::pair<uint32_t, uint32_t> groups[] = {{gn::kSpeedDigits, 40}, {gn::kSpeedOnlyDigits, 50}};
        for (const auto& [field, first] : groups) {
            SeedNode(-1, field, race_hud::node::kFirstChild, first);
            SeedNode(-1, field, race_hud::node::kChildCount, 3);
        }
        for (uint32_t k = 0; k < 3; ++k) {
            SeedNode(gn::kIconItem, gn::kFirstValue + k, race_hud::node::kFirstChild, 20 + 5 * k);
            SeedNode(gn::kIconItem, gn::kFirstValue + k, race_hud::node::kChildCount, 4);
        }
    }
    void SetCar(const gm::GaugeModel::Car& c) {
        car = c;
        w_.Write<float>(kCarVehicle + gm::vw::kLevel, c.level);
        w_.Write<float>(kCarVehicle + gm::vw::kSecondNeedle, c.second);
        w_.Write<float>(kCarVehicle + gm::vw::kKindZero, c.kind0);
        w_.Write<float>(kCarVehicle + gm::vw::kKindOne, c.kind1);
        w_.Write<float>(kCarVehicle + gm::vw::kKindTwo, c.kind2);
        w_.Write<uint32_t>(kCarVehicle + gm::vw::kGear, static_cast<uint32_t>(c.gear));
        w_.Write<uint32_t>(kCarEntry + gm::vw::kEntryFlag, c.flag);
        for (uint32_t k = 0; k < 3; ++k) w_.Write<uint16_t>(kCarInput + 4 + 2 * k, static_cast<uint16_t>(c.inputs[k]));
    }

    // The state block and every node handed out equal the model's.
    void ExpectModel(const std::string& step) {
        for (const auto& [key, words] : m.nodes) (void)NodeAt(key.first, key.second);
        for (uint32_t k = 0; k < gh::kStateBytes / 4; ++k)
            EXPECT_EQ(w_.Read<uint32_t>(kState + 4 * k), m.state[k]) << step << ": state +" << 4 * k;
        for (const auto& [key, at] : nodes) {
            const auto it = m.nodes.find(key);
            for (uint32_t w = 0; w < kNodeBytes22 / 4; ++w)
                EXPECT_EQ(w_.Read<uint32_t>(at + 4 * w), it == m.nodes.end() ? 0u : it->second[w])
                    << step << ": node (" << key.first << ", " << key.second << ") +" << 4 * w;
        }
    }

    gm::GaugeModel m;
    std::map<std::pair<int32_t, uint32_t>, uint32_t> nodes;
    gm::GaugeModel::Car car{};
    uint32_t button = 0;

private:
    RaceWorld& w_;
};

struct Kind {
    uint32_t origin;
    bool restored;
};
std::vector<Kind> AllKinds() {
    std::vector<Kind> out;
    for (uint32_t origin = 0; origin <= 7; ++origin)
        for (bool restored : {false, true}) out.push_back({origin, restored});
    return out;
}
std::string Name(const Kind& k, uint32_t state) {
    return "kind " + std::to_string(k.origin) + (k.restored ? " restored" : " live") + ", state " + std::to_string(state);
}

// Message 58 toggles the display in states 7 and 8 for the gauge kinds only
// (and moves between the two states for every kind); twice it is back at the
// full display with the panel as its switch says.
TEST(HudGaugeHud, TheToggleRunsForTheGaugeKindsOnly) {
    for (const Kind& k : AllKinds())
        for (uint32_t state : {7u, 8u}) {
            HudWorld hud({.origin = k.origin, .restored = k.restored, .real = {kToggle, kMovieUpdate, kTick}});
            GaugeRig rig(hud);
            rig.BindCar();
            rig.SeedState(gh::kPanelSwitch, 1);
            rig.SetCar({321.0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}});
            for (int t = 0; t < 2; ++t) {
                hud.SetState(state);
                hud.Send(kToggleMessage);
                if (RunsTheGaugeHud(k.origin, k.restored)) rig.m.Toggle(rig.car.kmh);
                rig.ExpectModel(Name(k, state));
                EXPECT_EQ(hud.State(), state == 7 ? 8u : 7u) << Name(k, state) << ": the gauges view is entered or left";
            }
            EXPECT_EQ(hud.world.Read<uint32_t>(kState + gh::kDisplay), 0u) << Name(k, state);
        }
}

// The draw (message 1 in state 7) advances movie 22 once for the gauge kinds.
TEST(HudGaugeHud, TheDrawAdvancesMovie22ForTheGaugeKinds) {
    for (const Kind& k : AllKinds()) {
        HudWorld hud({.origin = k.origin, .restored = k.restored, .real = {kToggle, kMovieUpdate, kTick}});
        GaugeRig rig(hud);
        hud.SetState(7);
        hud.Send(1);
        const auto updates = hud.CallsOf("UiMovie::Update");
        if (RunsTheGaugeHud(k.origin, k.restored)) {
            ASSERT_EQ(updates.size(), 1u) << Name(k, 7);
            EXPECT_EQ(updates[0][0], kMovie22);
            EXPECT_EQ(updates[0][1], 0u);
        } else {
            EXPECT_TRUE(updates.empty()) << Name(k, 7);
        }
        EXPECT_TRUE(rig.nodes.empty()) << Name(k, 7);
    }
}

// Racing ticks (message 0 in state 7) with the menu button on some of them
// and a toggle between: for the gauge kinds every readout follows the model
// tick by tick and no message 20 follows (the refresh answers 0); the other
// kinds leave the gauge HUD alone.
TEST(HudGaugeHud, TheRacingTicksFollowTheModel) {
    using Car = gm::GaugeModel::Car;
    const Car cars[] = {
        {88.4, 10.0f, 0.5f, 3.0f, 2.5f, 42.0f, 149.0f, 3, 1, {-32768, 32767, 100}},
        {999.0, 1e9f, 0.2f, -5.0f, 9.9f, 119.0f, 150.0f, 6, 0, {0, -1, -32768}},
        {1000.0, -1e9f, 1e30f, 50.0f, 0.0f, 120.0f, -1.0f, -1, 7, {32767, 1, 12345}},
        {0.0, 5.5f, 0.9f, 7.25f, 1.0f, 0.0f, 0.0f, 0, 1, {-1, 1, -12345}},
    };
    const uint32_t buttons[] = {1, 1, 0, 1};
    for (const Kind& k : AllKinds()) {
        HudWorld hud({.origin = k.origin, .restored = k.restored, .real = {kToggle, kMovieUpdate, kTick}});
        GaugeRig rig(hud);
        rig.BindCar();
        const bool runs = RunsTheGaugeHud(k.origin, k.restored);
        for (uint32_t t = 0; t < 4; ++t) {
            rig.SetCar(cars[t]);
            rig.button = buttons[t];
            hud.SetState(7);
            hud.Send(0);
            if (runs) rig.m.Tick(cars[t], buttons[t] != 0);
            rig.ExpectModel(Name(k, 7) + ", tick " + std::to_string(t));
            EXPECT_EQ(hud.world.DeliveredIds(), std::vector<uint32_t>{0}) << Name(k, 7);
            if (t == 1) {
                hud.SetState(7);
                hud.Send(kToggleMessage);
                if (runs) rig.m.Toggle(cars[t].kmh);
                rig.ExpectModel(Name(k, 7) + ", toggle");
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace hud_test
