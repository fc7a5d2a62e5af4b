// The race cameras' world: the race image (the shared title constants, the
// race data with its stage list and racer records, the car inputs and save
// slot 0) with the camera area's words on top (the camera passes' globals and
// the display chain 0x8266D088 -> slot 7 -> slot 3 -> a record whose +296
// is the lens's size), the cameras task record inside a race mode record,
// the viewport table with two viewports, two vehicles with their rigid
// bodies and car records, and the view modes' class tables.
//
// Every call the cameras make out of the area lands on a recording fake
// where the callee is not built: the class tables' slot 0 (each mode's
// per-tick update) point at fakes of their own, the activations of modes 3,
// 4 and 5 and the trackside preload (the built ones through their
// stand-ins), the camera animations' clear and release, PostEffects::Get
// (answering a fake effect 2 whose slots 4, 6 and 7 record) and the
// scenery's two calls. A test points a class table's slot at a built
// function with PointSlot. Calls are compared by their logs (CallLog).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/race_cameras.h"
#include "support/camera_image.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace race_cameras_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::camera::LoggedCall;
using test_support::physics::ConstantSet;

// Where the world's records lie (clear of the race image's).
inline constexpr uint32_t kRaceMode = 0x49000000u;
inline constexpr uint32_t kTask = kRaceMode + race_cameras::kInRaceMode;
inline constexpr uint32_t kViewportTable = 0x49100000u;  // {viewport 0, viewport 1, split flag}
inline constexpr uint32_t kViewports[2] = {0x49101000u, 0x49102000u};
inline constexpr uint32_t kVehicles[2] = {0x49200000u, 0x49210000u};  // 6,272 bytes each
inline constexpr uint32_t kBodies[2] = {0x49220000u, 0x49221000u};    // rigid bodies
inline constexpr uint32_t kCarEntries[2] = {0x49230000u, 0x49232000u};  // car record at +1888
inline constexpr uint32_t kPostEffect = 0x49300000u;  // effect 2 (its table at +0x100)
inline constexpr uint32_t kPostEffectTable = 0x49300100u;
inline constexpr uint32_t kScenery = 0x49310000u;     // what 0x826C551C holds

// The fakes' own addresses (outside the function table: the resolver answers).
constexpr uint32_t UpdateFake(uint32_t mode) { return 0x82F81000u + 0x10u * mode; }
constexpr uint32_t PostEffectSlotFake(uint32_t slot) { return 0x82F81100u + 4 * slot; }

// A vehicle as the world writes it: the rigid body's orientation quaternion
// and world matrix (its rows the quaternion's axes, row 3 the position), the
// two wheel points, the car record's size words and a patterned track
// position.
struct VehicleState {
    float quaternion[4];  // x, y, z, w
    float position[3];
    float wheel_a[4];     // vehicle +1216
    float wheel_b[4];     // vehicle +1584
    uint32_t sizes[4];    // car record +76, +80, +84, +88
    float speed;          // vehicle +48 (Vehicle::GetSpeedKmh gives it x 3.6)
};
VehicleState DefaultVehicle(uint32_t index);

class RaceCamerasWorld {
public:
    // `fake_director`: the director's activation answers as a fake (the
    // director's own tests run the real one); `fake_trackside` the same for
    // the trackside mode's activation and preload.
    explicit RaceCamerasWorld(ConstantSet constants = ConstantSet::kScrambled, bool fake_director = true,
                              bool fake_trackside = true);
    RaceCamerasWorld(const RaceCamerasWorld&) = delete;
    RaceCamerasWorld& operator=(const RaceCamerasWorld&) = delete;

    GuestImage image;
    FakeCallees fakes{image};
    uint8_t* base() const { return image.base(); }
    ConstantSet constants() const { return constants_; }

    template <class T>
    T Read(uint32_t address) const { return image.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image.Write<T>(address, value); }

    // The task record's words.
    uint32_t Task(uint32_t offset) const { return kTask + offset; }
    // A viewport's words.
    uint32_t Viewport(uint32_t i, uint32_t offset = 0) const { return kViewports[i] + offset; }
    void SetSplitScreen(bool on) const;
    // The vehicles (WriteVehicle replaces one's state).
    void WriteVehicle(uint32_t i, const VehicleState& state) const;
    uint32_t CarRecord(uint32_t i) const { return kCarEntries[i] + race_cameras::vehicle::kCarRecord; }

    // Puts a function in a class table's slot, and the host function in the
    // lookup table so that the call through the slot reaches it.
    void PointSlot(uint32_t table, uint32_t slot, uint32_t function, PPCFunc* host) const;

    // Runs a function from a fresh context (lr = race::kReturnAddress) with
    // r3 onwards set; f1 and f2 as given.
    PPCContext Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const;
    PPCContext CallWithFloats(PPCFunc* function, std::initializer_list<uint64_t> arguments,
                              std::initializer_list<double> floats) const;

    // Every recorded call of the world's fakes, in order.
    std::vector<LoggedCall> CallLog() const { return test_support::camera::CallLogOf(fakes); }
    std::vector<LoggedCall> CallLog(const std::vector<uint32_t>& callees) const {
        return test_support::camera::CallLogOf(fakes, callees);
    }

private:
    ConstantSet constants_;
};

// The pattern word every viewport word holds before a test runs code.
uint32_t ViewportPattern(uint32_t address);

}  // namespace race_cameras_test
