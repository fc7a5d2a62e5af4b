// Reading the vehicle into the driver record each tick: position, speed,
// heading and the offsets from the reference slice and from the car's own.
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "c_runtime/trig_functions.h"
#include "car_physics/guest_singles.h"
#include "hooks/vehicle_speed.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fabs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Frsp;
using ppc_ops::Fsubs;

constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kSpeedCap = 0x82001FC0u;
constexpr uint32_t kYawScale = 0x82008E60u;

// The route's section table (the route data at the word +0 of the route
// record, its table at +12) and a section's slices, 84 bytes from +124.
constexpr uint32_t kRouteData = 0, kRouteSectionCount = 0, kRouteSections = 12;
constexpr uint32_t kSliceBase = 124, kSliceSize = 84;
// The slice's centre x and z, its across and along unit vectors.
constexpr uint32_t kCentreX = 0, kCentreZ = 8, kAcrossX = 36, kAcrossZ = 40, kAlongX = 44, kAlongZ = 48;
// The track position record: the route position's halves, the point.
constexpr uint32_t kPositionSection = 4, kPositionSlice = 6, kPoint = 16;

uint32_t RouteData(uint8_t* base) { return Word(base, kRouteWord + kRouteData); }

// The slice a car's track position record names: slice (signed) of its
// section (unsigned, as the table is indexed), or 0 when the section is not
// one of the route's.
// qel-fix: the title takes the slice of any section number, -1 (65,535) and
// the route's count included, from past the end of the section table and
// reads the car's offsets against whatever lies there; such a section names
// no slice here.
uint32_t OwnSliceOf(uint8_t* base, uint32_t pos) {
    const uint16_t section = guest::load_be<uint16_t>(base, pos + kPositionSection);
    const auto count = static_cast<int32_t>(Word(base, RouteData(base) + kRouteSectionCount));
    if (static_cast<int32_t>(section) >= count) return 0;
    const auto slice = static_cast<int16_t>(guest::load_be<uint16_t>(base, pos + kPositionSlice));
    const uint32_t record = Word(base, Word(base, RouteData(base) + kRouteSections) + 4u * section);
    return record + kSliceBase + kSliceSize * static_cast<uint32_t>(static_cast<int32_t>(slice));
}

// The offset of the point (px, pz) from a slice's centre along the slice's
// unit vector (ux, uz): fma(pz - cz, uz, ux (px - cx)).
double OffsetAlong(uint8_t* base, double px, double pz, uint32_t slice, uint32_t ux, uint32_t uz) {
    const double dx = Fsubs(px, Single(base, slice + kCentreX));
    const double across = Fmuls(Single(base, slice + ux), dx);
    const double dz = Fsubs(pz, Single(base, slice + kCentreZ));
    return Fmadds(dz, Single(base, slice + uz), across);
}

}  // namespace

// void AiDriver::ReadVehicle(AiDriver* d, const RouteSlice* slice)
uint32_t ReadVehicle(uint8_t* base, uint32_t d, uint32_t slice) {
    LogRunning(kReadVehicleLabel);
    const uint32_t v = Word(base, d + driver::kVehicle);
    const uint32_t pos = vehicle_accessors::VehicleIdentity(v);
    const uint32_t body = Word(base, v + vehicle::kBody);
    const uint32_t w = vehicle_accessors::RigidBodyAngularVelocity(body);

    for (uint32_t k = 0; k < 12; k += 4) MoveWord(base, d + driver::kPosition + k, pos + kPoint + k);
    PutSingle(base, d + driver::kPosition + 12, Single(base, kOne));
    PutSingle(base, d + driver::kSpeedKmh, static_cast<double>(hooks::Vehicle_GetSpeedKmh(base, v)));
    PutSingle(base, d + driver::kYawTerm,
              Fmuls(Fmuls(Single(base, w + 4), Single(base, v + vehicle::kYawFactor)), Single(base, kYawScale)));
    const double cap = Single(base, kSpeedCap);
    PutSingle(base, d + driver::kSpeedCapA, cap);
    PutSingle(base, d + driver::kSpeedCapB, cap);

    const uint32_t o = vehicle_accessors::RigidBodyOrientation(body);
    const double ox = Single(base, o + 0), oz = Single(base, o + 8);
    const double zero = Single(base, kZero);
    const double heading = ox == zero && oz == zero ? zero : Frsp(c_runtime::Atan2(ox, oz));
    PutSingle(base, d + driver::kHeading, heading);

    PutSingle(base, d + driver::kCarValue320, Single(base, v + vehicle::kSteerRange320));
    PutSingle(base, d + driver::kCarValue316, Fneg(Single(base, v + vehicle::kSteerRange316)));

    const double px = Single(base, d + driver::kPosition + 0);
    const double pz = Single(base, d + driver::kPosition + 8);
    if (slice == 0) {
        PutSingle(base, d + driver::kLateralOffset, zero);
    } else {
        PutSingle(base, d + driver::kLateralOffset, OffsetAlong(base, px, pz, slice, kAcrossX, kAcrossZ));
        const double road =
            Frsp(c_runtime::Atan2(Single(base, slice + kAcrossZ), Fneg(Single(base, slice + kAcrossX))));
        PutSingle(base, d + driver::kHeadingError, Fsubs(road, Single(base, d + driver::kHeading)));
        WrapAngle(base, d + driver::kHeadingError);
        UpdateHalfWidth(base, d);
    }

    // Without a section of the route the car has no slice to be along.
    const uint32_t own = OwnSliceOf(base, pos);
    PutSingle(base, d + driver::kAlongOffset,
              own == 0 ? Single(base, kZero) : OffsetAlong(base, px, pz, own, kAlongX, kAlongZ));

    const uint32_t r3 = UpdateAgainstPlayer(base, d);
    PutWord(base, d + driver::kTargetIndex, 0xFFFFFFFFu);
    return r3;
}

// void AiDriver::ReadVehicleOwnSlice(AiDriver* d): off the route's sections
// the car has no slice of its own, and the read takes no reference slice.
uint32_t ReadVehicleOwnSlice(uint8_t* base, uint32_t d) {
    LogRunning(kReadVehicleOwnSliceLabel);
    const uint32_t pos = vehicle_accessors::VehicleIdentity(Word(base, d + driver::kVehicle));
    return ReadVehicle(base, d, OwnSliceOf(base, pos));
}

// void AiDriver::UpdateHalfWidth(AiDriver* d)
void UpdateHalfWidth(uint8_t* base, uint32_t d) {
    LogRunning(kUpdateHalfWidthLabel);
    const double a = Single(base, d + driver::kHeadingError);
    const double c = Frsp(c_runtime::Cos(a));
    const double s = Frsp(c_runtime::Sin(a));
    PutSingle(base, d + driver::kCrossHalfWidth,
              Fmadds(Single(base, d + driver::kHalfLength), Fabs(s),
                     Fmuls(Single(base, d + driver::kHalfWidth), Fabs(c))));
}

}  // namespace ai_drivers
