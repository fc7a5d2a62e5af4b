// Whole races of AI cars: seven cars on a route with corners, one of them
// human-driven, each driver set up as the racer controllers do it, moved tick
// by tick by the kinematic car (support/ai_kinematic.h). A tick is the race's
// own order: AiDrivers::UpdateAll, then for each racer in race order
// AiDriver::DriveCar (computer-driven) or AiDriver::UpdateIdle (the human's),
// each through its override with native_ai_drivers as a schedule says, then
// the human's input scripted and every car moved by its CarInput.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/ai_kinematic.h"
#include "support/ai_route.h"
#include "support/differential.h"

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

// Which form each call of a tick runs: `call` counts the calls the tick
// makes from 0 (UpdateAll), then one per racer with a car in race order (a
// racer without a car makes no call and takes no number).
using Schedule = std::function<bool(int tick, int call)>;
inline bool AllTranslated(int, int) { return false; }

enum class CallKind { kUpdateAll, kDriveCar, kUpdateIdle };
struct Call {
    CallKind kind;
    int slot = -1;  // the racer's car (DriveCar, UpdateIdle)
};

// What one call left in the registers the comparison looks at.
struct CallResult {
    uint64_t r3 = 0;
    uint64_t f1 = 0;        // its bits
    uint32_t flush = 0;     // the flush bits of the floating-point mode
};

// The kinematic car of these races: it turns faster than the default one
// so that it can follow the winding loop's tightest bend at race speeds.
inline constexpr ai::KinematicValues kRaceCar{.turn = 3.0f};

// K(0x82001FC0), which the read of a car stores as both speed caps each tick,
// is 2 (km/h) in the shared plausible set, the value its route reader needs;
// with it the pedals give no throttle above 2 km/h. These races choose a cap
// above every target speed, written into the image over the shared set.
inline constexpr uint32_t kSpeedCapWord = 0x82001FC0u;
inline constexpr float kRaceSpeedCap = 250.0f;

// What moves the cars at the end of a tick in place of the kinematic car
// (after the human's input is scripted): real vehicles stepped by their
// inputs, their track positions kept.
using Mover = std::function<void(const test_support::GuestImage&)>;

class RaceWorld {
public:
    RaceWorld(const ai::CorneredRoute& route, std::vector<RaceCar> cars, std::vector<int> race_order,
              ai::ConstantSet set = ai::ConstantSet::kPlausible);
    // The race on the vehicles of `cars_image`, a world whose builder wrote
    // the plausible title constants, its vehicle table word naming seven
    // records set up and standing where `cars` start: the drivers' records
    // are placed round them, each vehicle's track position, flag word and
    // car entry written, and `mover` moves them.
    RaceWorld(const ai::CorneredRoute& route, std::vector<RaceCar> cars, std::vector<int> race_order,
              test_support::GuestImage cars_image, Mover mover);
    RaceWorld(const RaceWorld&) = delete;

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint32_t driver(int slot) const { return ai_.Driver(static_cast<uint32_t>(slot)); }
    const std::vector<RaceCar>& cars() const { return cars_; }

    // The start mode DriveCar passes from now on.
    void SetStartMode(uint32_t mode) { start_mode_ = mode; }

    // The calls of one tick in order.
    std::vector<Call> Calls() const;
    // One call on `image` (this world's or a copy of it), from kEntryR1 with
    // the stack below it filled with a pattern of `seed`.
    CallResult Run(const test_support::GuestImage& image, const Call& call, bool native, uint32_t seed) const;
    // The end of a tick: the human's input scripted, then every car moved.
    void Move(const test_support::GuestImage& image) const;
    // A whole tick (the calls, then Move): the calls' results in call order.
    std::vector<CallResult> Tick(const test_support::GuestImage& image, int tick, const Schedule& native) const;

private:
    void Build(const ai::CorneredRoute& route, bool real_vehicles);

    ai::AiImage ai_;
    Mover mover_;
    std::vector<RaceCar> cars_;
    std::vector<int> order_;  // slots in race order
    uint32_t start_mode_ = 0;
};

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kPatternBytes = 0x2000u;  // the stack filled below kEntryR1

// The stack words below kEntryR1 a call of `kind` may leave unlike the other
// form: the back chains, LR words and register saves of its translated call
// tree (the drive and tick suites' masks).
const test_support::ScratchMask& FramesOf(CallKind kind);

// The guest addresses where two images differ (at most `most`), the stack
// below kEntryR1 compared but for the words `frames` covers.
std::vector<uint32_t> Differences(const test_support::GuestImage& a, const test_support::GuestImage& b,
                                  const test_support::ScratchMask& frames, size_t most = 8);
std::string Describe(const test_support::GuestImage& a, const test_support::GuestImage& b,
                     const std::vector<uint32_t>& at);

// Where a car is: its slice (route position word) and its point's distance
// from that slice's centre across the road.
struct CarPlace {
    int section = 0, slice = 0;
    float across = 0.0f;
};
CarPlace PlaceOf(const test_support::GuestImage& image, int slot);
// The vehicle record of `slot` in the image's vehicle table.
uint32_t VehicleOf(const test_support::GuestImage& image, int slot);

}  // namespace ai_drivers_race_test
