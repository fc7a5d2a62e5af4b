// The stage view's world: the race cameras' world with the stage view's
// object and viewport 0, the current stage (stage 2 of the list), the race
// object with its racer entries, Vehicle::Get's table of seven vehicles
// (each with its rigid body, world matrix and car entry with the car
// record's sizes), the driver items and the racers' car entries; and the
// host model of the stage view's arithmetic, written from the view's rules.
//
// The camera target's refresh is a recording fake (its own tests cover it).
// CarList::Insert, sin, cos, Object::Record1888, RigidBody::Matrix,
// Stages::Copy, Race::RacerCount, Vehicle::Get and Vec4::Transform run for
// real; the model runs sin, cos and the transform on its own copy of the
// image.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "race_cameras/race_cameras_world.h"

namespace race_cameras_test::stage_view {

using Vec4 = std::array<float, 4>;
using Matrix = std::array<float, 16>;

inline constexpr uint32_t kVehicleTable = 0x4A000000u;   // seven 6,272-byte vehicles
inline constexpr uint32_t kVehicleBodies = 0x4A100000u;  // + 0x1000 v
inline constexpr uint32_t kCarObjects = 0x4A200000u;     // + 0x1000 v, the car record at +1888
inline constexpr uint32_t kRaceObject = 0x4A300000u;
inline constexpr uint32_t kRaceEntries = 0x4A380000u;  // 28 bytes, + 32 i
inline constexpr uint32_t kDataTables = 0x4A400000u;
inline constexpr uint32_t kDriverItems = 0x4A410000u;  // 3,008 bytes each
inline constexpr uint32_t kStageIndex = 2;
inline constexpr uint32_t kVehicleSize = 6272;

constexpr uint32_t Vehicle(uint32_t v) { return kVehicleTable + kVehicleSize * v; }

// One racer of the stage: its id (a car entry of the race data), the race
// entry that holds it with its vehicle index, and its driver's item.
struct Racer {
    uint32_t id;
    int32_t vehicle_index;
    int32_t driver;
    uint16_t kind = 1;
    bool counted = true;  // the car entry's flag 0x2
    bool marked = true;   // the vehicle's flag 0x400
};

struct StageWorld {
    explicit StageWorld(ConstantSet set);

    RaceCamerasWorld world;
    uint32_t object, viewport;
    // The car list's payloads in list order, read from the object.
    std::vector<std::array<uint32_t, 5>> ListedCars() const;
    std::vector<uint32_t> refreshed;  // the vehicles the target refresh was given

    ConstantSet set() const { return world.constants(); }
    float K(uint32_t address) const;

    // The stage's slots (its count written as given), and the racers' words.
    void WriteStage(const std::vector<uint32_t>& ids, uint32_t count) const;
    void WriteStage(const std::vector<Racer>& racers) const;
    void WriteRacer(uint32_t entry_index, const Racer& racer) const;
    void SetRaceEntryCount(uint32_t count) const;
    // A vehicle's car record sizes (+76, +80, +84, +88) and world matrix.
    void WriteSizes(uint32_t v, const std::array<uint32_t, 4>& sizes) const;
    void WriteMatrix(uint32_t v, const Matrix& m) const;
    Matrix MatrixOf(uint32_t v) const;
    void SetFade(uint32_t alpha) const;

    PPCContext Activate(uint32_t vehicle);
    PPCContext Update();

    uint32_t State() const;
    uint32_t Ticks() const;
    uint32_t Finished() const;  // bit 0 of the stage list's +1220
};

// The host model.
struct MadeCar {
    Vec4 eye_offset, target_offset, up, fourth;
    float scaled;
};
MadeCar ModelMakeCar(const StageWorld& w, const std::array<uint32_t, 4>& sizes);
struct Swung {
    float t;
    Vec4 eye_offset, target_offset;
};
Swung ModelSwing(const StageWorld& w, int32_t n, const std::array<uint32_t, 4>& sizes);
// v x M by the vector transform, on a copy of the image.
Vec4 Transform(const StageWorld& w, const Matrix& m, const Vec4& v);

Vec4 ReadVec(const RaceCamerasWorld& w, uint32_t at);
void ExpectVec(const Vec4& got, const Vec4& want, const char* what);

}  // namespace race_cameras_test::stage_view
