/*
 * Holds the table of the vehicle step's sub-steps and derives from it the expected call order, the
 * fakes to bind and the names for messages. A suite binds fakes with BindStepSubSteps, runs the
 * step, then compares SubStepCalls with StepSubStepOrder for the same number of passes.
 */
#include "support/sub_step_fakes.h"

#include <algorithm>

namespace test_support::physics {

// StepSubStepOrder picks rows by index, so inserting or moving a row shifts its ranges and changes
// the expected order.
const std::array<SubStep, 27> kStepSubSteps = {{
    {kSyncFromBody, "Vehicle::SyncFromBody"},
    {kUpdateWheelContacts, "Vehicle::UpdateWheelContacts"},
    {kUpdateSuspension, "Vehicle::UpdateSuspension"},
    {0x820B1790u, "Vehicle::TractionControl"},
    {0x820B6430u, "Vehicle::ShiftGears"},
    {kUpdateSteering, "Vehicle::UpdateSteering"},
    {kUpdateWheelAxes, "Vehicle::UpdateWheelAxes"},
    {0x820AFBD8u, "Vehicle::SuspensionTorques"},
    {0x820AFD30u, "Vehicle::WheelLoads"},
    {0x820B1FB8u, "Vehicle::UpdateTireGrip"},
    {kUpdateTorqueSplit, "Vehicle::UpdateTorqueSplit"},
    {kUpdateEngineTorque, "Vehicle::UpdateEngineTorque"},
    {0x820B24A8u, "Vehicle::UpdateTurbo"},
    {kUpdateAtRest, "Vehicle::UpdateAtRest"},
    {kAntiLock, "Vehicle::AntiLock"},
    {0x820B0838u, "Vehicle::BrakeTorques"},
    {0x820B3F80u, "Vehicle::UpdateTireForces"},
    {0x820B0908u, "Vehicle::AccumulateTireForces"},
    {0x820B2748u, "Vehicle::RollingResistance"},
    {kUpdateDrivetrain, "Vehicle::UpdateDrivetrain"},
    {kUpdateAero, "Vehicle::UpdateAero"},
    {0x820B2CC0u, "Vehicle::ApplyForces"},
    {0x820B35C8u, "Vehicle::UpdateBrakeHeat"},
    {0x820B3788u, "Vehicle::UpdateBackfire"},
    {0x820B39C8u, "Vehicle::UpdateTireWear"},
    {0x820AFDA8u, "Vehicle::TurnWheels"},
    {kUprightIfOverturned, "Vehicle::UprightIfOverturned"},
}};

// The result has 24 + 6 * passes entries: 36 for two passes, and 24 for none, where the group
// drops out.
std::vector<uint32_t> StepSubStepOrder(uint32_t passes) {
    // The table's rows 0 to 13 run once, rows 14 to 19 are the group, rows
    // 20 to 26 close the step with the body read back and probed again
    // (and the wheel axes refreshed) after the forces.
    std::vector<uint32_t> order;
    for (size_t i = 0; i < 14; ++i) order.push_back(kStepSubSteps[i].address);
    for (uint32_t pass = 0; pass < passes; ++pass)
        for (size_t i = 14; i < 20; ++i) order.push_back(kStepSubSteps[i].address);
    order.push_back(kUpdateAero);
    order.push_back(kStepSubSteps[21].address);  // ApplyForces
    // Rows 0, 1 and 6 come a second time here, which is why the order can't be read straight off
    // the table.
    order.push_back(kSyncFromBody);
    order.push_back(kUpdateWheelContacts);
    order.push_back(kUpdateWheelAxes);
    for (size_t i = 22; i < 27; ++i) order.push_back(kStepSubSteps[i].address);
    return order;
}

// `except` wins over `behaviours`, and a behaviour given for an address outside the table is
// ignored. kBeginStep is such an address, so a suite that wants it faked binds it itself.
void BindStepSubSteps(FakeCallees& fakes, const std::map<uint32_t, FakeCallees::Behaviour>& behaviours,
                      std::initializer_list<uint32_t> except) {
    for (const SubStep& sub : kStepSubSteps) {
        if (std::find(except.begin(), except.end(), sub.address) != except.end()) continue;
        const auto it = behaviours.find(sub.address);
        fakes.Bind(sub.address, it != behaviours.end() ? it->second : FakeCallees::Behaviour{});
    }
}

// Keeps repeated calls and drops those at addresses outside the table, so other fakes a suite has
// bound don't disturb the comparison.
std::vector<uint32_t> SubStepCalls(const FakeCallees& fakes) {
    std::vector<uint32_t> out;
    for (const RecordedCall& call : fakes.Calls())
        if (std::any_of(kStepSubSteps.begin(), kStepSubSteps.end(),
                        [&](const SubStep& s) { return s.address == call.address; }))
            out.push_back(call.address);
    return out;
}

const char* SubStepName(uint32_t address) {
    for (const SubStep& sub : kStepSubSteps)
        if (sub.address == address) return sub.name;
    // The opening has no row in the table, so it is named here.
    return address == kBeginStep ? "Vehicle::BeginStep" : "?";
}

}  // namespace test_support::physics
