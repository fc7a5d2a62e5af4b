// Recording fakes for the sub-steps of the vehicle step, bound by guest
// address, so that a suite can run `Vehicle::Step` (or a caller of it) with
// the sub-steps it does not test answered by fakes. A suite that tests one
// sub-step of its own leaves that address out and binds the rest.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "support/fake_callees.h"

namespace test_support::physics {

struct SubStep {
    uint32_t address;
    const char* name;
};

// Every sub-step the step calls after its opening, once each.
extern const std::array<SubStep, 27> kStepSubSteps;

inline constexpr uint32_t kBeginStep = 0x820AFAE8u;
inline constexpr uint32_t kSyncFromBody = 0x820B13C8u;
inline constexpr uint32_t kUpdateWheelContacts = 0x820B4420u;
inline constexpr uint32_t kUpdateSuspension = 0x820B6328u;
inline constexpr uint32_t kUpdateSteering = 0x820B18B8u;
inline constexpr uint32_t kUpdateWheelAxes = 0x820B1B00u;
inline constexpr uint32_t kUpdateTorqueSplit = 0x820B2100u;
inline constexpr uint32_t kUpdateEngineTorque = 0x820B22D8u;
inline constexpr uint32_t kUpdateAtRest = 0x820B2808u;
inline constexpr uint32_t kAntiLock = 0x820B0718u;
inline constexpr uint32_t kUpdateDrivetrain = 0x820B4778u;
inline constexpr uint32_t kUpdateAero = 0x820B2A48u;
inline constexpr uint32_t kUprightIfOverturned = 0x820AFE90u;

// The sub-steps of one step, in their order, with the group run `passes`
// times (the opening, which the step calls first, not among them).
std::vector<uint32_t> StepSubStepOrder(uint32_t passes);

// Binds a recording fake at every sub-step address but those in `except`;
// `behaviours` gives chosen addresses something to do when called.
void BindStepSubSteps(FakeCallees& fakes, const std::map<uint32_t, FakeCallees::Behaviour>& behaviours = {},
                      std::initializer_list<uint32_t> except = {});

// The sub-step addresses the fakes were called at, in order.
std::vector<uint32_t> SubStepCalls(const FakeCallees& fakes);

// A sub-step's name, for failure messages ("?" for another address).
const char* SubStepName(uint32_t address);

}  // namespace test_support::physics
