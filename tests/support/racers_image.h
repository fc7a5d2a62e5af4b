// The racers as the racers' driving code meets them: the race image (race
// data with n cars, the car-input table, recordings, save slot 0) with a race
// object at a fixed address (its pointer word set), the racer entries a test
// describes, the seven vehicle records and AI driver records, the course
// collision object and a scripted route of a few sections.
//
// The fakes answer the callees of the racers' code through the stand-ins
// every racers suite links with (tests/racers/stand_ins.cpp): the route's
// queries by a simple script, the vehicle functions by marking the vehicle
// they were given, the AI drivers' and the course collision's functions by
// recording. Every fake appends to one CallLog, so that a test can check the
// order of the calls across groups.
//
// The words the fixture does not set are patterns (VehicleWordPattern,
// AiWordPattern) a test can tell apart from anything the code writes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/race_object.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

namespace test_support::racers {

using physics::ConstantSet;
using race::CarEntry;
using race::kRaceData;

// Where the fixture's records lie.
inline constexpr uint32_t kRaceObject = 0x4A000000u;  // 363,592 bytes
inline constexpr uint32_t kVehicles = 0x4A100000u;    // seven records of 6,272 bytes
inline constexpr uint32_t kAiDrivers = 0xB0000000u;   // seven records of 6,160 bytes
inline constexpr uint32_t kCourse = 0x4A300000u;      // the course collision object
inline constexpr uint32_t kRouteRecord = 0x4A310000u; // the route record
inline constexpr uint32_t kSectionTable = kRouteRecord + 0x100u;  // section record addresses
inline constexpr uint32_t kSectionRecords = kRouteRecord + 0x1000u;  // section s at + 16 s
inline constexpr uint32_t kSectionRecordStride = 16;
// The vehicles' physical records (RacersImageOptions::physical): vehicle v's
// rigid body, collision object and the object's two collision shapes, each
// kPhysicalStride apart by v.
inline constexpr uint32_t kBodies = 0x4A400000u;        // 528 bytes each
inline constexpr uint32_t kCollisionObjects = 0x4A410000u;  // 320 bytes each
inline constexpr uint32_t kShapesA = 0x4A420000u;       // 496 bytes each
inline constexpr uint32_t kShapesB = 0x4A430000u;
inline constexpr uint32_t kPhysicalStride = 0x800u;

// The globals the fixture sets.
inline constexpr uint32_t kVehicleTableWord = 0x826C2E34u;
inline constexpr uint32_t kAiTableWord = 0x826C6074u;
inline constexpr uint32_t kCourseWord = 0x826C5B28u;
inline constexpr uint32_t kRouteObject = 0x826C5B10u;  // +0 the route record's address

// The route record's fields.
namespace route {
inline constexpr uint32_t kSectionCount = 0;  // u32
inline constexpr uint32_t kSliceLength = 8;   // f32
inline constexpr uint32_t kSections = 12;     // u32 address of the section table
inline constexpr uint32_t kSliceCount = 0;    // a section record's u16
inline constexpr uint32_t kRoadKind = 3;      // a section record's byte
}  // namespace route

// The vehicle and AI functions the fakes answer.
namespace callee {
inline constexpr uint32_t kSlicePoint = 0x820F9768u;
inline constexpr uint32_t kDistance = 0x820F9278u;
inline constexpr uint32_t kNormalize = 0x820F9FE8u;
inline constexpr uint32_t kBuild = 0x820C3150u;
inline constexpr uint32_t kRebuild = 0x820C33B8u;
inline constexpr uint32_t kDestroyCollision = 0x820C20E0u;
inline constexpr uint32_t kPlaceOnRoute = 0x820C3608u;
inline constexpr uint32_t kUpdateRouteHeading = 0x820C23E8u;
inline constexpr uint32_t kSpeedRecord = 0x820C0590u;
inline constexpr uint32_t kStep = 0x820B6498u;
inline constexpr uint32_t kRefreshContacts = 0x820C0118u;
inline constexpr uint32_t kVehiclesCreate = 0x820C3BD0u;
inline constexpr uint32_t kVehiclesDestroy = 0x820C3B78u;
inline constexpr uint32_t kAiReset = 0x8213AAA8u;
inline constexpr uint32_t kAiSetParams = 0x82138D00u;
inline constexpr uint32_t kAiStartRace = 0x82139DA0u;
inline constexpr uint32_t kAiResetControl = 0x82139580u;
inline constexpr uint32_t kAiUpdateAll = 0x82139628u;
inline constexpr uint32_t kAiCreate = 0x8213B1E0u;
inline constexpr uint32_t kAiDestroy = 0x8213B2B8u;
inline constexpr uint32_t kResetWorld = 0x820FEAF8u;
inline constexpr uint32_t kCourseLoad = 0x820FF368u;
inline constexpr uint32_t kCourseUnload = 0x820FEFB0u;
inline constexpr uint32_t kUpdateCarContacts = 0x820FF050u;
}  // namespace callee

// The vehicle words the vehicle fakes write.
namespace vehicle_mark {
inline constexpr uint32_t kBuilt = 0;             // u32: kBuildMark or kRebuildMark
inline constexpr uint32_t kBuiltFrom = 5712;      // u32: the car entry Build/Rebuild was given
inline constexpr uint32_t kSection = 5236;        // u16: the track position's section PlaceOnRoute set
inline constexpr uint32_t kSlice = 5238;          // u16: its slice
inline constexpr uint32_t kCarFlags = 6148;       // u32: DestroyCollision clears it
inline constexpr uint32_t kPlacedLane = 6256;     // u32: PlaceOnRoute's r6
inline constexpr uint32_t kPlacedF1 = 6260;       // f32: PlaceOnRoute's f1
inline constexpr uint32_t kPlacedF2 = 6264;       // f32: PlaceOnRoute's f2
inline constexpr uint32_t kBuildMark = 0xB111D000u;
inline constexpr uint32_t kRebuildMark = 0x4EB11D00u;
}  // namespace vehicle_mark

// One racer entry (entries 0, 1, ... in the order given; the main entry
// count is their number).
struct Racer {
    uint32_t flags = 0;
    int32_t vehicle = -1;    // +20
    int32_t car_entry = -1;  // +24
    int16_t section = -1;    // +8
    int16_t slice = -1;      // +10
};

struct Section {
    uint16_t slices = 20;
    uint8_t kind = 0;
};

struct RacersImageOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t cars = 0;       // race data car entries (race::MakeRaceImage)
    bool created = true;     // the race object as Race::Create leaves it; false: all zero
    std::vector<Racer> racers;
    std::vector<uint32_t> active;  // active racer slots: entry indices; the racer count is their number
    std::array<int32_t, 7> slots{};  // vehicle slot words
    std::vector<Section> sections{{20, 0}, {20, 0}, {20, 0}};
    float slice_length = 4.0f;
    bool vehicle_table = true;  // false: the word at 0x826C2E34 is 0
    bool ai_table = true;       // false: the word at 0x826C6074 is 0
    // Vehicles with these indices get a rigid body (+336) and a collision
    // object (+340) whose shape words +36 and +40 hold shapes A and B and
    // whose word +20 (the shape it places) holds shape A, +32 (the current
    // shape) shape B. The records' other words hold PhysicalWordPattern.
    std::vector<uint32_t> physical;
};

GuestImage MakeRacersImage(const RacersImageOptions& options = {});

constexpr uint32_t Entry(uint32_t n) { return kRaceObject + race_object::kEntries + racer_entry::kSize * n; }
constexpr uint32_t RaceField(uint32_t offset) { return kRaceObject + offset; }
constexpr uint32_t Vehicle(uint32_t v) { return kVehicles + 6272u * v; }
constexpr uint32_t AiDriver(uint32_t v) { return kAiDrivers + 6160u * v; }
constexpr uint32_t SectionRecord(uint32_t s) { return kSectionRecords + kSectionRecordStride * s; }
constexpr uint32_t Body(uint32_t v) { return kBodies + kPhysicalStride * v; }
constexpr uint32_t CollisionObject(uint32_t v) { return kCollisionObjects + kPhysicalStride * v; }
constexpr uint32_t ShapeA(uint32_t v) { return kShapesA + kPhysicalStride * v; }
constexpr uint32_t ShapeB(uint32_t v) { return kShapesB + kPhysicalStride * v; }

// The physical records' sizes and the words that link them.
namespace physical {
inline constexpr uint32_t kBodySize = 528;
inline constexpr uint32_t kObjectSize = 320;
inline constexpr uint32_t kShapeSize = 496;
inline constexpr uint32_t kVehicleBody = 336;
inline constexpr uint32_t kVehicleObject = 340;
inline constexpr uint32_t kObjectOwnShape = 20;   // what Restore makes the current shape
inline constexpr uint32_t kObjectCurrentShape = 32;
inline constexpr uint32_t kObjectShapeA = 36;
inline constexpr uint32_t kObjectShapeB = 40;
}  // namespace physical

uint32_t VehicleWordPattern(uint32_t address);
uint32_t AiWordPattern(uint32_t address);
uint32_t PhysicalWordPattern(uint32_t address);

// The title's forms of the callees the racers' code reaches through a native
// when a switch is on (AiDriver::Of/Reset, TrackCollision::ResetWorld, the
// route's queries): while one of these lives those switches are off, so the
// calls reach the fakes.
class TitleCallees {
public:
    TitleCallees();

private:
    ScopedSwitch ai_drivers_;
    ScopedSwitch collision_world_;
    ScopedSwitch track_route_;
};

// The calls every fake records, in the order they came.
struct LoggedCall {
    uint32_t address;
    uint32_t r3, r4, r5, r6, r7;
    double f1, f2;
    uint32_t r1;
    uint32_t lr;
};

class CallLog {
public:
    void Add(uint32_t address, const PPCContext& ctx);
    const std::vector<LoggedCall>& Calls() const { return calls_; }
    std::vector<LoggedCall> To(uint32_t address) const;
    std::vector<uint32_t> Addresses() const;
    void Clear() { calls_.clear(); }

private:
    std::vector<LoggedCall> calls_;
};

// The scripted route: SlicePoint writes (100 x section + slice, 0, 0, 1) at
// r3 for (r5 section, r6 slice); Distance answers f1 = L x (slice b - slice
// a) for positions on one section and kAcrossSections x (section b - section
// a) for positions on different sections (a distance larger than any within
// a section, signed like the real one: positive when b is ahead); Normalize
// carries a slice at or past its section's count into the next section and
// below 0 into the previous one, round the route's sections as a loop. The
// section counts are read from the image's route record at the time of the
// call.
class ScriptedRoute {
public:
    static constexpr float kAcrossSections = 1.0e6f;
    ScriptedRoute(FakeCallees& fakes, CallLog& log);
};

// The vehicle functions: each records its call (r3 onwards, f1, f2, r1) and
// marks the vehicle (vehicle_mark): Build and Rebuild write their mark and
// the car entry; PlaceOnRoute writes the route position at r4 into the
// track position, r6 and f1, f2 into their words; DestroyCollision clears
// the car flags word; Vehicles::Create stores kVehicles in the table word,
// Vehicles::Destroy stores 0. Step, UpdateRouteHeading, SpeedRecord and
// RefreshContacts only record.
class VehicleFakes {
public:
    VehicleFakes(FakeCallees& fakes, CallLog& log);
};

// The AI drivers' functions: Reset, SetParams, StartRace, ResetControl,
// UpdateAll record; StartRace leaves kStartRaceR3 in r3 and ResetControl the
// driver + 6,048 (as the title's does); AiDrivers::Create stores kAiDrivers
// in the table word, AiDrivers::Destroy stores 0.
class AiFakes {
public:
    static constexpr uint32_t kStartRaceR3 = 0x5A570001u;
    static constexpr uint32_t kResetControlOffset = 6048;
    AiFakes(FakeCallees& fakes, CallLog& log);
};

// The course collision's calls: ResetWorld, Load, Unload and
// Racers::UpdateCarContacts record.
class CourseFakes {
public:
    CourseFakes(FakeCallees& fakes, CallLog& log);
};

// All of the above on one log, with the title's callees switched in.
struct RacerFakes {
    explicit RacerFakes(FakeCallees& fakes)
        : route(fakes, log), vehicles(fakes, log), ai(fakes, log), course(fakes, log) {}
    TitleCallees title;
    CallLog log;
    ScriptedRoute route;
    VehicleFakes vehicles;
    AiFakes ai;
    CourseFakes course;
};

}  // namespace test_support::racers
