// The minimap's world: a scenery record whose course area model holds model
// list 1 and the placement list, a view record naming a camera pass with
// distinct matrices, the race data, the race object's racer entries, a route
// with segments of its own, vehicles with their matrices, and the shared
// title constants. The model recorder, the placement list's two questions,
// the primitive batch recorder, the racers' vehicles, the marker index and
// atexit are recording fakes; the host model below is written from the
// title's rules, with the shapes of the second transcription, and runs the
// title's own matrix and atan2 translations on a clone of the image.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "support/course_scenery_image.h"
#include "support/title_constants.h"

namespace test_support::minimap_world {

using physics::ConstantSet;
using Matrix = std::array<uint32_t, 16>;
using Colour = std::array<uint32_t, 4>;

inline constexpr uint32_t kScenery = 0x48000000u;
inline constexpr uint32_t kArea = 0x48001000u;
inline constexpr uint32_t kView = 0x48003000u;
inline constexpr uint32_t kModels = 0x48010000u;  // model m at + 0x200 m
inline constexpr uint32_t kModelStride = 0x200u;
inline constexpr uint32_t kRace = 0x48100000u;
inline constexpr uint32_t kRaceObject = 0x48200000u;
inline constexpr uint32_t kRoute = 0x48210000u;
inline constexpr uint32_t kSegmentTable = 0x48211000u;
inline constexpr uint32_t kSegments = 0x48220000u;  // segment s at + 0x2000 s
inline constexpr uint32_t kSegmentStride = 0x2000u;
inline constexpr uint32_t kVehicles = 0x48300000u;  // vehicle v at + 0x1000 v
inline constexpr uint32_t kVehicleStride = 0x1000u;
inline constexpr uint32_t kPassIndex = 3;
inline constexpr uint32_t kKey0 = 0x11110000u, kKey1 = 0x22220000u;
inline constexpr uint32_t kTestReturn = 0x82100004u;

constexpr uint32_t Model(uint32_t m) { return kModels + kModelStride * m; }
constexpr uint32_t Segment(uint32_t s) { return kSegments + kSegmentStride * s; }
constexpr uint32_t Vehicle(uint32_t v) { return kVehicles + kVehicleStride * v; }
constexpr uint32_t Entry(uint32_t i) { return kRaceObject + 4 + 28 * i; }
uint32_t PassAddress();

// What a Scenery::DrawModel call saw.
struct ModelDraw {
    uint32_t lr, model, part;
    Matrix view, world;
    Colour colour;
    uint32_t texture_source;
    bool operator==(const ModelDraw&) const = default;
};
// What a PrimitiveBatch::Record call saw: the batch's 176 bytes as words.
struct Triangle {
    uint32_t lr = 0, pass = 0, key = 0;
    std::array<uint32_t, 44> batch{};
    bool operator==(const Triangle&) const = default;
};

// A racer entry as the test writes it.
struct Racer {
    uint32_t flags = 0x01;
    uint16_t segment = 0;
    int16_t point = 0;
    int32_t index = 1;           // the marker index the fake answers (flags without 0x04 and 0x08)
    uint32_t vehicle = 0;        // Race::VehicleOfRacer's answer
};

// A route point's four floats.
struct RoutePoint {
    float x, z, dir_y, dir_x;
};
// A segment: its kind and points.
struct RouteSegment {
    uint8_t kind = 0;
    std::vector<RoutePoint> points;
};

// Whether SceneryMarker::RacerIndex answers each racer's `index` (a
// recording fake) or runs as translated.
enum class Index { kFaked, kTranslated };

class MinimapWorld {
public:
    explicit MinimapWorld(ConstantSet set, Index index = Index::kFaked);

    uint32_t Word(uint32_t at) const { return s.Word(at); }
    void Put(uint32_t at, uint32_t value) const { s.Put(at, value); }
    void PutF(uint32_t at, float value) const;

    // Model list 1: `count` in its count word, `models` models chained
    // straight, model m with `parts` parts.
    void WriteModels(uint32_t count, uint32_t models, uint32_t parts = 2) const;
    // The placement list's item count and the fakes' answers: the items
    // shown, and the point of (item, group).
    void WritePlacements(uint32_t items, std::vector<uint32_t> shown);
    std::array<float, 4> PointOf(uint32_t item, uint32_t group) const;
    void SetPoint(uint32_t item, uint32_t group, std::array<float, 4> p) { points_[{item, group}] = p; }
    void NoPlacements() { WritePlacements(0, {}); }
    // The race data's mode and option flags.
    void WriteRace(uint32_t mode, uint32_t option_flags) const;
    // The racers: entry i from racers[i]; the count word `count` (racers'
    // size when not given).
    void WriteRacers(const std::vector<Racer>& racers, std::optional<uint32_t> count = {});
    void WriteRoute(const std::vector<RouteSegment>& segments, uint32_t segment_table = kSegmentTable,
                    std::vector<uint32_t> addresses = {}) const;
    void WriteVehicle(uint32_t v, uint32_t seed) const;
    void SetClock(uint32_t counter, uint32_t phase) const;
    uint32_t Counter() const;
    uint32_t Phase() const;
    void ResetStatics() const;

    PPCContext Step() { return s.RunArgs(0x820F5740u, {kScenery, kView}, kTestReturn); }

    test_support::course_scenery::CourseSceneryImage s;
    ConstantSet set;
    std::vector<ModelDraw> draws;
    std::vector<Triangle> triangles;
    std::vector<uint32_t> atexits;
    std::vector<uint32_t> index_entries;  // the entries RacerIndex was asked about
    std::vector<uint32_t> index_kinds;

private:
    std::vector<Racer> racers_;
    std::vector<uint32_t> shown_;
    std::map<std::pair<uint32_t, uint32_t>, std::array<float, 4>> points_;
};

// ---------------------------------------------------------------------------
// The host model.
namespace host {
Matrix Read(const GuestImage& image, uint32_t at);
// Matrix::Scale by (C_A, ONE, C_A) as the title's rules give it.
Matrix MarkerScale(ConstantSet set);
// The placement marker's matrix at point p (y already the zero).
Matrix PlacementMarker(const GuestImage& image, ConstantSet set, std::array<float, 4> p);
// A car's marker matrix from its vehicle's matrix.
Matrix CarMarker(const GuestImage& image, ConstantSet set, uint32_t vehicle);
// A route racer's marker matrix from its point's floats.
Matrix RouteMarker(const GuestImage& image, ConstantSet set, const RoutePoint& point);
// The recorded triangles of one shape (A: false, B: true) under `matrix` in
// `colour`.
std::vector<Triangle> Shape(ConstantSet set, bool shape_b, const Matrix& matrix, const Colour& colour, uint32_t pass);
Colour MarkerColour(int32_t m);
}  // namespace host

}  // namespace test_support::minimap_world
