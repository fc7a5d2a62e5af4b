// Whole races of AI cars: seven cars on a route with corners, one of them
// human-driven, each driver set up as the racer controllers do it, moved tick
// by tick by the kinematic car (support/ai_kinematic.h). A tick is the race's
// own order: AiDrivers::UpdateAll, then for each racer in race order
// AiDriver::DriveCar (computer-driven) or AiDriver::UpdateIdle (the human's),
// each through its override with native_ai_drivers as a schedule says, then
// every car moved by its CarInput.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/ai_kinematic.h"
#include "support/ai_route.h"

namespace ai_drivers_race_test {

namespace ai = test_support::ai;

struct RaceCar {
    int slot = 0;
    int section = 0, slice = 0;  // its route position at the start
    float across = 0.0f;         // its point from that slice's centre, across the road
    float speed = 12.0f;         // m/s
    float target_kmh = 60.0f;    // the driver's fixed target speed (the driving bit is set)
    bool human = false;          // driven by UpdateIdle; its input is scripted
};

// Which form each call of a tick runs: `call` counts the calls of the tick
// from 0 (UpdateAll), 1 + i for racer i in race order.
using Schedule = std::function<bool(int tick, int call)>;
inline bool AllTranslated(int, int) { return false; }

// What one call left in the registers the comparison looks at.
struct CallResult {
    uint64_t r3 = 0;
    uint64_t f1 = 0;  // its bits
};

class RaceWorld {
public:
    RaceWorld(const ai::CorneredRoute& route, std::vector<RaceCar> cars, std::vector<int> race_order,
              ai::ConstantSet set = ai::ConstantSet::kPlausible);
    RaceWorld(const RaceWorld&) = delete;

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint32_t driver(int slot) const { return ai_.Driver(static_cast<uint32_t>(slot)); }
    const std::vector<RaceCar>& cars() const { return cars_; }

    // The start mode DriveCar passes from `tick` on.
    void SetStartMode(uint32_t mode) { start_mode_ = mode; }

    // One tick on `image` (this world's or a copy of it): the calls' r3 and
    // f1 in call order.
    std::vector<CallResult> Tick(const test_support::GuestImage& image, int tick, const Schedule& native) const;

private:
    ai::AiImage ai_;
    std::vector<RaceCar> cars_;
    std::vector<int> order_;  // slots in race order
    uint32_t start_mode_ = 0;
};

// The guest addresses where two images differ, the stack window below the
// entry r1 left out (the stack words are compared call by call in the drive
// and tick suites, with their frames masked).
std::vector<uint32_t> Differences(const test_support::GuestImage& a, const test_support::GuestImage& b,
                                  size_t most = 8);
std::string Describe(const test_support::GuestImage& a, const test_support::GuestImage& b,
                     const std::vector<uint32_t>& at);

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;

}  // namespace ai_drivers_race_test
