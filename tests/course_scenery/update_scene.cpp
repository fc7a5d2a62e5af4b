/*
 * Turns a Layout into the guest memory that a scenery update reads, runs the update, and reads its
 * lists and entries back into host structs. The constructor has the data load build the scenery
 * record first, then overwrites its limits, installs the load fakes and writes the area table,
 * pass links, enabled words and viewports. Between frames MoveView shifts a camera; Frame runs one
 * update, during which the fakes set the flags of requested objects according to the keys held
 * back at that moment. Items and Entries follow guest pointers, so they show what the latest frame
 * left.
 */
#include "update_scene.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "guest/byte_order.h"
#include "records/camera_pass.h"
#include "records/viewport.h"

namespace course_scenery_test {

namespace cs = ::course_scenery;
namespace up = cs::update;
namespace rec = cs::record;
namespace po = cs::pool_object;

// The fixture writes the enabled words through the camera_pass names and the viewports through the
// update's names. If the two sets of offsets drifted apart, words would land where their reader
// does not look.
static_assert(up::kPasses == camera_pass::kPasses && up::kPassSize == camera_pass::kRecordSize &&
              up::kPassEnabled == camera_pass::kEnabled);
static_assert(up::kViewportTable == viewport::kTableWord && up::kViewDistance == viewport::kEntryFar &&
              up::kCameraX == viewport::kEye && up::kCameraZ == viewport::kEye + 8);

namespace {
// Area a has lights id 1000 + a and model ids from 2000 + 64a, so area 1 starts at 2064. More than
// 64 models in one area would run into the next area's ids.
constexpr uint32_t kLightsId = 1000, kModelIds = 2000, kModelIdStride = 64, kResourceSize = 64;
}

std::vector<PassLink> Layout::DefaultLinks() {
    // Views 0 and 1 feed two enabled passes each (bits 1, 2 and 4, 8); the
    // other ten links name passes 8 to 17, disabled unless a test enables them.
    std::vector<PassLink> links = {{0, 0, 0, 0x1}, {0, 1, 1, 0x2}, {1, 0, 2, 0x4}, {1, 1, 3, 0x8}};
    // Link 4 is view 0, pass 8, bit 0x10; link 13 is view 1, pass 17, bit 0x2000.
    for (uint32_t n = 4; n < up::kPassLinkCount; ++n) links.push_back({n % 2, n, n + 4, 0x10u << (n - 4)});
    return links;
}

UpdateScene::UpdateScene(ConstantSet set, const Layout& l) : data(set), layout(l) {
    Course course;
    std::map<uint32_t, uint32_t> sizes;
    for (uint32_t a = 0; a < layout.areas.size(); ++a) {
        CourseArea& area = layout.areas[a];
        // Raises the count in the scene's own copy of the layout, leaving the caller's as it was.
        // Objects with ids 0 and 5 need 6 models, whatever their order.
        for (const SceneryObject& o : area.objects) area.model_assets = std::max(area.model_assets, o.id + 1);
        const uint32_t first = kModelIds + kModelIdStride * a;
        // The model range is inclusive, so an area without models gets a last id one below its
        // first, which is an empty range.
        course.areas.push_back({static_cast<int32_t>(kLightsId + a), first, first + area.model_assets - 1});
        sizes[kLightsId + a] = kResourceSize;
        for (uint32_t m = 0; m < area.model_assets; ++m) sizes[first + m] = kResourceSize;
    }
    // No views gives 0 - 1, stored as 0xFFFFFFFF; two views give 1.
    const uint32_t last_view = static_cast<uint32_t>(static_cast<int32_t>(layout.views.size()) - 1);
    data.Prepare(course, sizes, Config{.mode = layout.mode, .last_view = last_view});
    data.s.SetSharedBuffer(0x10000);
    data.CreateEntries();
    // Written after the data load, which sets these fields itself and would otherwise replace the
    // test's limits.
    if (layout.areas_kept) data.s.Put(Scenery() + rec::kAreasKept, *layout.areas_kept);
    if (layout.models_kept) data.s.Put(Scenery() + rec::kModelsKept, *layout.models_kept);

    // The area lights' and area models' classes: their keys, the fakes'
    // loads and the base reset.
    for (const auto& [table, key, load] : {std::tuple{cs::classes::kAreaLightsTable, cs::fn::kAreaLightsKey, kLightsLoad},
                                           std::tuple{cs::classes::kAreaModelTable, cs::fn::kAreaModelKey, kModelLoad}}) {
        data.s.Put(table + 4 * po::kKeySlot, key);
        data.s.Put(table + 4 * po::kLoadSlot, load);
        data.s.Put(table + 4 * po::kResetSlot, cs::fn::kReset);
    }
    // The fakes capture this scene's address, so the scene must stay where it was constructed for
    // as long as updates run.
    data.s.FakeUnlisted(kLightsLoad, [this](PPCContext& ctx, uint8_t* base) { Load(ctx, base, cs::keys::kAreaLightsKey); });
    data.s.FakeUnlisted(kModelLoad, [this](PPCContext& ctx, uint8_t* base) { Load(ctx, base, cs::keys::kAreaModelKey); });
    if (layout.fake_passes) data.s.Fake(cs::update_fn::kFromViewport);

    data.s.Put(Scenery() + rec::kAreaModel, kCourseModel);
    WriteAreaTable();
    // Reads a fixed number of links without checking the size, so a layout that replaces the
    // default links must supply at least kPassLinkCount of them.
    for (uint32_t n = 0; n < up::kPassLinkCount; ++n) {
        const PassLink& link = layout.links[n];
        const uint32_t at = up::PassLink(n);
        data.s.Put(at + up::kLinkView, link.view);
        data.s.Put(at + up::kLinkEntry, link.entry);
        data.s.Put(at + up::kLinkPass, link.pass);
        data.s.Put(at + up::kLinkBit, link.bit);
    }
    for (uint32_t p = 0; p < camera_pass::kCount; ++p)
        data.s.Put(camera_pass::Pass(p) + camera_pass::kEnabled, layout.enabled_passes.count(p) ? 1u : 0u);
    WriteViews();
}

// Stands for an object's load, with the object in r3. A key held back only has the load flags
// cleared: its pending flag is left as it was and the loaded flag is not set here.
void UpdateScene::Load(PPCContext& ctx, uint8_t* base, uint32_t key_offset) {
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    // Both key halves are read as one word, which matches the packing of Key(): area 1, model 1 is
    // 0x00010001.
    const uint32_t key = guest::load_be<uint32_t>(base, object + key_offset);
    uint32_t flags = guest::load_be<uint32_t>(base, object + po::kFlags) & ~po::kLoadFlags;
    if (held_.count(key) == 0) flags = (flags & ~po::kPending) | po::kLoaded;
    guest::store_be<uint32_t>(base, object + po::kFlags, flags);
}

void UpdateScene::WriteAreaTable() {
    const auto& areas = layout.areas;
    const uint32_t n = static_cast<uint32_t>(areas.size());
    // Summed in 64 bits because the top placement subtracts it from 2^32: a table of 0x200 bytes
    // would start at 0xFFFFFE00 and end on the last address.
    uint64_t bytes = 4 + 4 * n;
    for (const CourseArea& area : areas) bytes += up::kAreaObjects + up::kObjectSize * area.objects.size();
    const uint32_t placed =
        layout.area_table_at_top ? static_cast<uint32_t>((uint64_t{1} << 32) - bytes) : kAreaTable;
    data.s.Put(kCourseModel + cs::classes::kAreaTable, placed);
    // The area count and the offsets are stored byte-swapped, unlike the object counts and ids,
    // which go through Put as they are.
    auto little = [&](uint32_t at, uint32_t value) { data.s.Put(at, __builtin_bswap32(value)); };
    auto corners = [&](uint32_t at, const Quad& q) {
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t point = at + up::kCornerSize * k;
            data.s.image.Write<float>(point + up::kCornerX, q.x[k]);
            data.s.image.Write<float>(point + 4, 0.0f);
            data.s.image.Write<float>(point + up::kCornerZ, q.z[k]);
            data.s.image.Write<float>(point + 12, 1.0f);
        }
    };
    little(placed, n);
    // Offsets count from the start of the table. The first area follows the count and the n offset
    // words, so with three areas it lies at 16.
    uint32_t offset = 4 + 4 * n;
    area_at_.clear();
    for (uint32_t a = 0; a < n; ++a) {
        const CourseArea& area = areas[a];
        const uint32_t at = placed + offset;
        area_at_.push_back(at);
        little(placed + 4 + 4 * a, offset);
        data.s.Put(at + up::kAreaObjectCount, static_cast<uint32_t>(area.objects.size()));
        corners(at + up::kCorners, area.corners);
        for (uint32_t i = 0; i < area.objects.size(); ++i) {
            const uint32_t object = at + up::kAreaObjects + up::kObjectSize * i;
            data.s.Put(object + up::kObjectId, area.objects[i].id);
            corners(object + up::kCorners, area.objects[i].corners);
        }
        // Areas vary in length with their objects. This step must agree with the sum above, or a
        // table placed at the top would not end on the last byte.
        offset += up::kAreaObjects + up::kObjectSize * static_cast<uint32_t>(area.objects.size());
    }
}

void UpdateScene::WriteViews() const {
    data.s.Put(up::kViewportTable, kViewportTable);
    // Clears the whole table first, so that a view the layout does not have finds a null viewport
    // pointer.
    for (uint32_t v = 0; v < viewport::kTableCount; ++v) data.s.Put(kViewportTable + 4 * v, 0);
    for (uint32_t v = 0; v < layout.views.size(); ++v) {
        const uint32_t vp = kViewports + 0x800 * v;
        data.s.Put(kViewportTable + 4 * v, vp);
        data.s.image.Write<float>(vp + up::kViewDistance, layout.views[v].distance);
        MoveView(v, layout.views[v].x, layout.views[v].z);
    }
}

// Changes guest memory only. A test that compares with the host model must move the view in layout
// as well, or the two work from different cameras.
void UpdateScene::MoveView(uint32_t v, float x, float z) const {
    const uint32_t vp = kViewports + 0x800 * v;
    data.s.image.Write<float>(vp + up::kCameraX, x);
    data.s.image.Write<float>(vp + up::kCameraZ, z);
}

PPCContext UpdateScene::Frame() { return data.s.Run(cs::update_fn::kUpdate, Scenery()); }

// Takes the list's offset within the scenery record. Items are read through the pointer array, so
// they come in the list's current order and stop at its current count.
std::vector<Item> UpdateScene::Items(uint32_t list) const {
    namespace it = cs::lists::item;
    std::vector<Item> items;
    const uint32_t count = Field(list + cs::list::kCount);
    const uint32_t pointers = Field(list + cs::list::kPointers);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = data.Word(pointers + 4 * i);
        items.push_back({data.s.image.Read<float>(at + it::kDistance), data.Word(at + it::kFlags),
                         data.Half(at + it::kHigh), data.Half(at + it::kLow), data.Word(at + it::kObject)});
    }
    return items;
}

std::vector<Entry> UpdateScene::Entries() const {
    std::vector<Entry> entries;
    const uint32_t filled = Field(rec::kFilled), first = Field(rec::kEntries);
    for (uint32_t e = 0; e < filled; ++e) {
        const uint32_t at = first + cs::entry::kSize * e;
        Entry entry{data.Word(at + up::kEntryFlags), data.Half(data.Word(at + up::kEntryLights) + cs::classes::kLightsKeyHigh), {}};
        const uint32_t n = data.Word(at + up::kEntryModelCount);
        // The slot bound keeps a count larger than the entry's model array from reading words
        // beyond it.
        for (uint32_t i = 0; i < n && i < up::kEntryModelSlots; ++i) {
            const uint32_t object = data.Word(at + up::kEntryModels + 4 * i);
            entry.models.emplace_back(data.Half(object + cs::classes::kModelKeyHigh),
                                      data.Half(object + cs::classes::kModelKeyLow));
        }
        entries.push_back(entry);
    }
    return entries;
}

uint32_t UpdateScene::Flags(uint32_t object) const { return data.Word(object + po::kFlags); }

}  // namespace course_scenery_test
