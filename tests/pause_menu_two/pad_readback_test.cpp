// The adjustment sub-screen's values as the pad reading takes them: the
// sub-screen leaves its values in force in the settings block, the settings
// store writes their low bytes into save slot 0, and PlayerControl::ReadPad
// copies the first player's three bytes into the car input as they are (it
// bounds nothing; the bound applies where each value is used later).
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "../racer_controllers/pad_fixture.h"
#include "menu_world.h"
#include "pause_driver.h"

namespace pause_menu_two_test {
namespace pad_readback_cases {

namespace op = race_dialog::options;
namespace rfs = ::race_flow::save_controls;

constexpr uint32_t kStoreSettings = race_dialog::fn::kStoreSettings;

struct Readback {
    std::array<int8_t, 3> saved;  // the save's bytes after the store
    std::array<int8_t, 3> read;   // the car input's three settings bytes
};

// The values in force and the save loaded with `v`, the presses run on the
// adjustment sub-screen, the store run, then the pad reading on a race whose
// save slot 0 holds the stored bytes.
Readback RunThrough(std::array<int32_t, 3> v, const std::vector<Input>& presses) {
    MenuWorld w;
    w.PlacePause();
    for (uint32_t k = 0; k < 3; ++k) {
        w.Write<uint32_t>(w.At().block + ps::kAdjustments + 4 * k, static_cast<uint32_t>(v[k]));
        w.Write<uint32_t>(w.At().block + ps::kDefaultAdjustments + 4 * k, 0);
        w.SetSaveByte(op::kAdjustments + k, static_cast<uint8_t>(v[k]));
    }
    PauseDriver d(w);
    d.Enter(3);
    for (const Input& in : presses) d.Tick(in);
    d.Tick(Idle());
    d.Tick(Idle());
    w.Run(kStoreSettings);

    pad_test::PadRace race;
    Readback out{};
    for (uint32_t k = 0; k < 3; ++k) {
        out.saved[k] = static_cast<int8_t>(w.SaveByte(op::kAdjustments + k));
        race.image.Write<uint8_t>(test_support::race::kSaveSlot0 + rfs::kSettings + k,
                                  static_cast<uint8_t>(out.saved[k]));
    }
    race.Run();
    out.read = {static_cast<int8_t>(race.Byte(pad_test::ci::kSettings0)),
                static_cast<int8_t>(race.Byte(pad_test::ci::kSettings1)),
                static_cast<int8_t>(race.Byte(pad_test::ci::kSettings2))};
    return out;
}

struct Case {
    const char* name;
    std::array<int32_t, 3> values;
    std::vector<Input> presses;
    std::array<int8_t, 3> expected;
};

TEST(PadReadback, ThePadReadingTakesTheAcceptedValuesAndTheOldOnesAfterBack) {
    const Case cases[] = {
        {"raise, lower, accept", {9, -9, 0}, {Side(1), Side(1), Move(1), Side(-1), Move(1), Move(1), Select()},
         {10, -10, 0}},
        {"edit, back", {3, -4, 5}, {Side(1), Move(1), Side(1), Back()}, {3, -4, 5}},
        {"defaults, accept", {4, 5, 6}, {Move(-1), Side(1), Select(), Side(-1), Select()}, {0, 0, 0}},
        {"edit, defaults, back", {7, 7, 7}, {Side(-1), Move(-1), Side(1), Select(), Back()}, {7, 7, 7}},
    };
    for (const Case& c : cases) {
        const Readback r = RunThrough(c.values, c.presses);
        EXPECT_EQ(r.saved, c.expected) << c.name;
        EXPECT_EQ(r.read, c.expected) << c.name;
    }
}

TEST(PadReadback, AnOutOfRangeSavedByteReachesThePadReadingAsTheTitleStoresIt) {
    for (int32_t v : {11, -11, 0x7F}) {
        const Readback r = RunThrough({v, -v, 0}, {Back()});
        const std::array<int8_t, 3> as_stored{static_cast<int8_t>(v), static_cast<int8_t>(-v), 0};
        EXPECT_EQ(r.saved, as_stored) << v;
        EXPECT_EQ(r.read, as_stored) << v;
    }
}

}  // namespace pad_readback_cases
}  // namespace pause_menu_two_test
