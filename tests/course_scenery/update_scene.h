// A loaded course for the scenery's per-frame update: the scenery record
// made by the real data load (its lists, catalogues, pools and entries), a
// course area model record of the test's holding the area table (a packed
// table of areas, each with its ground rectangle and its scenery objects),
// the title's pass links, the camera passes' enabled words, and the
// viewport table with one viewport per view. The area lights' and area
// models' loads are recording fakes that mark an object loaded at once,
// unless its key is held back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "data_load_scene.h"
#include "kivo/ppc_context.h"
#include "records/course_scenery.h"

namespace course_scenery_test {

// Four ground points (x, z): the first holds the lowest x and z, the third
// the highest.
struct Quad {
    std::array<float, 4> x, z;
};
// The rectangle from (x0, z0) to (x1, z1), corners in the order low, (x1,
// z0), high, (x0, z1).
constexpr Quad Box(float x0, float z0, float x1, float z1) { return {{x0, x1, x1, x0}, {z0, z0, z1, z1}}; }
// A rectangle of one point.
constexpr Quad Dot(float x, float z) { return Box(x, z, x, z); }

struct SceneryObject {
    uint32_t id;  // the model number within its area (the key's low half)
    Quad corners;
};
struct CourseArea {
    Quad corners;
    std::vector<SceneryObject> objects;
    uint32_t model_assets = 0;  // the area's model ids; at least its objects' largest id + 1
};
struct View {
    float distance, x, z;
};
struct PassLink {
    uint32_t view, entry, pass, bit;
};

struct Layout {
    uint32_t mode = 1;  // 0 resident, else streamed
    std::vector<CourseArea> areas;
    std::vector<View> views;  // the last view index is size - 1 (-1 when empty)
    std::vector<PassLink> links = DefaultLinks();
    std::set<uint32_t> enabled_passes = {0, 1, 2, 3};
    // The lists' limits written over the data load's.
    std::optional<uint32_t> areas_kept, models_kept;
    // The area table placed so that its last byte is the window's last.
    bool area_table_at_top = false;
    // CameraPass::FromViewport as a recording fake (else as built).
    bool fake_passes = true;

    static std::vector<PassLink> DefaultLinks();
};

// One list item as the update left it.
struct Item {
    float distance;
    uint32_t flags;
    uint16_t high, low;
    uint32_t object;
};
// One filled scenery entry: its flags, its lights object's area and the
// keys (area, id) of its model objects.
struct Entry {
    uint32_t flags;
    uint32_t lights_area;
    std::vector<std::pair<uint16_t, uint16_t>> models;
    bool operator==(const Entry&) const = default;
};

class UpdateScene {
public:
    static constexpr uint32_t kCourseModel = test_support::course_scenery::kRecords + 0x2000;
    static constexpr uint32_t kAreaTable = 0x4B100000u;
    static constexpr uint32_t kViewportTable = 0x4B200000u;
    static constexpr uint32_t kViewports = 0x4B201000u;  // viewport v at + 0x800 v
    static constexpr uint32_t kLightsLoad = 0x82F10200u;  // unlisted: the class tables' Load
    static constexpr uint32_t kModelLoad = 0x82F10210u;

    UpdateScene(ConstantSet set, const Layout& layout);

    // One Scenery::Update of the scenery.
    PPCContext Frame();
    // Keys whose objects stay not loaded when requested (area lights: (a, 0)).
    void HoldBack(uint16_t high, uint16_t low) { held_.insert(Key(high, low)); }
    // Moves view v's camera.
    void MoveView(uint32_t v, float x, float z) const;

    uint32_t Scenery() const { return DataLoadScene::kScenery; }
    uint32_t Field(uint32_t offset) const { return data.Field(offset); }
    std::vector<Item> AreaItems() const { return Items(::course_scenery::record::kAreaList); }
    std::vector<Item> ObjectItems() const { return Items(::course_scenery::record::kObjectList); }
    std::vector<Entry> Entries() const;
    // The object's flags word.
    uint32_t Flags(uint32_t object) const;
    // The area-table address of area a's corners and of its object i's.
    uint32_t AreaAt(uint32_t a) const { return area_at_[a]; }

    DataLoadScene data;
    Layout layout;

private:
    static uint32_t Key(uint16_t high, uint16_t low) { return uint32_t{high} << 16 | low; }
    std::vector<Item> Items(uint32_t list) const;
    void WriteAreaTable();
    void WriteViews() const;
    void Load(PPCContext& ctx, uint8_t* base, uint32_t key_offset);

    std::set<uint32_t> held_;
    std::vector<uint32_t> area_at_;
};

}  // namespace course_scenery_test
