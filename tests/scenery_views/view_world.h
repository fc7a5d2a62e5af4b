// The scenery views' world: the camera recording world (render owner,
// context, one command list whose buffer holds a pattern, and the group
// collector's add recorded), a scene record with its car list, car models,
// the light tables and published globals pre-filled with a pattern, and
// recording stand-ins for the callees whose own work is not under test:
// CameraPass::FromViewport, List::At, CarModel::DrawStepTable and the
// projector camera. The scene's vector picks, Vec4::Transform, memcpy,
// Matrix::Copy and the command list run as built.
//
// HostView is the view set-up written from the rules: given the same world
// it answers every light-table word, every list slot of the projector
// groups, the collector's calls and the projector camera's arguments. Its
// vector products run the title's own Vec4::Transform on scratch memory; the
// normalisation and the colours are plain single-precision steps.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "records/scenery_views.h"
#include "support/camera_recording.h"

namespace scenery_views_test {

using test_support::physics::ConstantSet;
namespace sv = scenery_views;

inline constexpr uint32_t kScenery = 0x46000000u;
inline constexpr uint32_t kView = 0x46001000u;
inline constexpr uint32_t kScene = 0x46010000u;
inline constexpr uint32_t kCars = 0x46020000u;  // car i at + 0x2000 i
inline constexpr uint32_t kCarStride = 0x2000u;
inline constexpr uint32_t kVehicleTable = 0x46100000u;
inline constexpr uint32_t kHostScratch = 0x46200000u;  // where the host model runs Vec4::Transform
inline constexpr uint32_t kViewport = 3, kViewportEntry = 5;
inline constexpr uint32_t kKeyA = 0x0000A11Au, kKeyB = 0x0000B22Bu;

// The word a pre-filled light-table or global word holds before a run.
uint32_t LightPattern(uint32_t address);

struct Car {
    bool present = true;  // false: List::At answers 0 for it
    uint32_t state = 3;
    uint32_t body = 0x46300000u;  // 0: none claimed
    uint32_t light_state = 1;
    bool light_bit = false;
};
inline Car Lit(uint32_t light_state = 1, bool light_bit = false) { return {true, 3, 0x46300000u, light_state, light_bit}; }

struct ViewCase {
    std::string name;
    std::vector<Car> cars;
    uint32_t pass_index = 4;
    bool vehicle_table = true;
    bool scene = true;
    std::optional<uint32_t> count;  // the list's count word; none: the number of cars
    uint32_t view_at = kView;
    uint32_t scene_at = kScene;
    uint32_t Count() const { return count ? *count : static_cast<uint32_t>(cars.size()); }
};
inline void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

// What the projector camera was handed.
struct LookAtCall {
    std::array<uint32_t, 4> eye, target, up;
    std::array<uint64_t, 4> f;  // f1 .. f4 bits
    uint32_t out;
    bool operator==(const LookAtCall&) const = default;
};

class ViewWorld {
public:
    explicit ViewWorld(ConstantSet set);

    test_support::camera::RecordingWorld& recording() { return world_; }
    const test_support::GuestImage& image() const { return world_.image(); }
    uint8_t* base() const { return world_.base(); }
    ConstantSet set() const { return set_; }

    // Writes the case's scene, cars, view and vehicle-table word.
    void Build(const ViewCase& c);
    // Runs Scenery::DrawView (kScenery, kView) through its function-table name.
    void Run();

    uint32_t Car(uint32_t i) const { return kCars + kCarStride * i; }
    const std::vector<uint32_t>& list_indices() const { return list_indices_; }
    const std::vector<LookAtCall>& look_ats() const { return look_ats_; }
    const std::vector<std::array<uint32_t, 3>>& from_viewports() const { return from_viewports_; }
    // The stand-ins' records and counters emptied (a benchmark's rounds).
    void ClearRecords() {
        list_indices_.clear();
        look_ats_.clear();
        from_viewports_.clear();
        table_calls_ = 0;
    }
    // The colour the table stand-in writes on its n-th call.
    static std::array<float, 4> TableColour(uint32_t n);
    // The projector matrix the camera stand-in writes on its n-th call.
    static uint32_t QWord(uint32_t n, uint32_t w) { return 0x3F000000u + 0x10000u * n + 0x100u * w; }

private:
    test_support::camera::RecordingWorld world_;
    ConstantSet set_;
    std::vector<uint32_t> cars_in_list_;
    std::vector<uint32_t> list_indices_;
    std::vector<LookAtCall> look_ats_;
    std::vector<std::array<uint32_t, 3>> from_viewports_;
    uint32_t table_calls_ = 0;
    uint32_t view_at_ = kView;
};

// One projector group as the host expects it.
struct HostGroup {
    uint32_t slot;
    uint32_t key;
    LookAtCall look_at;
};

struct HostViewResult {
    std::map<uint32_t, uint32_t> words;  // guest word -> expected value (light tables, globals, view)
    std::vector<HostGroup> groups;
};

// The host's view set-up for the case built into `world` (call before Run:
// it reads the world's cars and scene, and runs Vec4::Transform on scratch).
HostViewResult HostView(ViewWorld& world, const ViewCase& c);

// The expected words of the list from its first slot for the groups, `had`
// of them recorded whole; the words the groups do not write keep the
// buffer's pattern.
std::map<uint32_t, uint32_t> HostListWords(const ViewWorld& world, uint32_t first_slot,
                                           const std::vector<HostGroup>& groups);

// Every word of the six light tables, the published globals and the view
// record's +8.
std::vector<uint32_t> ComparedWords(uint32_t view_at = kView);

}  // namespace scenery_views_test
