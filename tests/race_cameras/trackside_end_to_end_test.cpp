// The trackside mode as the running program reaches it: the race cameras
// task's update with viewport 0 asking for mode 4 activates the trackside
// object, and each later update ticks it through its class table's slot 0.
// A car drives along a built route of two sections, one zone each, whose
// zone files the archive serves on demand: the slots' loads, the archive's
// requests, the completion's checks and fix-ups, the route ranges and the
// shots all run as built. The viewport's view is compared bit for bit with
// the host model of the shots for the stretch's first shot at the car's
// progress, on both shared sets; and a race ended with the look-ahead's
// load in flight leaves the freed record alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "game_data/orphan_reads.h"
#include "qel_pch.h"
#include "race_cameras/trackside_object_world.h"
#include "race_cameras/trackside_shots_model.h"
#include "records/race_cameras.h"
#include "records/viewport.h"
#include "support/race_image.h"
#include "support/route_files.h"
#include "support/route_load.h"

PPC_FUNC(__imp__sub_821594B8);  // RaceCameras::Update, the body frame pacing runs on logic passes

namespace {
namespace QEL_TEST_UNIT {

using namespace trackside_object_test;
namespace rc = race_cameras;
namespace ts = trackside_cameras::slot;
namespace course = test_support::course;
namespace model = race_cameras_test::trackside_model;
namespace orphans = game_data::orphan_reads;
using race_cameras_test::kTask;
using race_cameras_test::kVehicles;
using race_cameras_test::kViewports;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
constexpr uint32_t kPoints = 12;            // each route section's points
constexpr uint32_t kFrameCopy = 0x4E000000u;  // the car frame the model reads
constexpr uint32_t kRollScratch = 0x4E100000u;  // a viewport for the expected roll
constexpr uint32_t kCanary = 0xF7EE0000u;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
zf::Param C(float v) { return zf::Param::Constant(v); }
std::array<zf::Param, 3> C3(float x, float y, float z) { return {C(x), C(y), C(z)}; }

// Keys 0-2 a linear curve 0.25 -> 1.5 -> 2; keys 3-4 a cubic 1 -> 3.
const std::vector<zf::Key> kKeys = {{0, 0, 0.25f, 0, 0, 1}, {0.5f, 1.5f, 1.5f, 0, 0, 1}, {1, 2, 2, 0, 0, 3},
                                    {0, 0, 1, 0, -0.5f, 2}, {1, 3, 0, 0.5f, 0, 3}};

// Zone 0 (route section 0): stretches [0, 6) and [6, 11), one shot each.
zf::ZoneFile FirstZone() {
    zf::ZoneFile file;
    file.sets = {{.start = 0, .end = 6, .shot_count = 1, .first_shot = 0},
                 {.start = 6, .end = 11, .shot_count = 1, .first_shot = 1}};
    file.shots.resize(2);
    zf::Shot& a = file.shots[0];
    a.roll = zf::Param::Curve(0);
    a.zoom = C(1.5f);
    a.eye.base = C3(2, 1.5f, -3);
    a.eye.car_weight = zf::Param::Curve(3);
    a.eye.car_offset = C3(0.5f, 1, -4);
    a.target.route_weight = C(1);
    a.target.route_offset = C3(0.25f, 0.5f, 0);
    a.target.route_index = zf::Param::Curve(0);
    zf::Shot& b = file.shots[1];
    b.roll = C(0.125f);
    b.zoom = zf::Param::Curve(3);
    b.eye.base = {zf::Param::Curve(3), C(2), C(5)};
    b.eye.route_weight = C(0.5f);
    b.eye.route_index = C(3.5f);
    b.eye.route_offset = C3(1, 2, 3);
    b.target.car_weight = C(1);
    b.target.car_offset = {zf::Param::Curve(0), C(0), C(2)};
    file.keys = kKeys;
    return file;
}

// Zone 1 (route section 1): one stretch over the section.
zf::ZoneFile SecondZone() {
    zf::ZoneFile file;
    file.sets = {{.start = 0, .end = 12, .shot_count = 1, .first_shot = 0}};
    file.shots.resize(1);
    zf::Shot& a = file.shots[0];
    a.roll = C(-0.25f);
    a.zoom = C(0.75f);
    a.eye.base = C3(3, 4, 5);
    a.eye.route_weight = C(1);
    a.eye.route_index = zf::Param::Curve(0);
    a.target.car_weight = C(0.75f);
    a.target.car_offset = C3(0, 1, 6);
    file.keys = kKeys;
    return file;
}

class TracksideEndToEnd {
public:
    explicit TracksideEndToEnd(ConstantSet set) : world(set, Delivery::kOnDemand, Callees::kBuilt) {
        orphans::Clear();
        course::LoadRoute(world.cams.image, course::StraightChain(2, kPoints).Build(), course::Form::kTranslated);
        // Two zones, route sections 0 and 1.
        world.Write<uint32_t>(tc::global::kZoneCount, 2);
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t record = kZoneRecords + tc::zone_record::kSize * k;
            world.Write<uint32_t>(tc::global::kZoneTable + 4 * k, record);
            world.Write<uint32_t>(record + tc::zone_record::kResourceId, ZoneId(k));
            world.Write<uint32_t>(record + tc::zone_record::kStart, k << 16);
            world.Write<uint32_t>(record + tc::zone_record::kEnd, k << 16);
        }
        world.AddZoneFile(0, zf::Build(FirstZone()));
        world.AddZoneFile(1, zf::Build(SecondZone()));
        world.Construct();

        // The task: racer 0 followed by viewport 0, which asks for mode 4;
        // no button held; the active objects' updates and the chase view's
        // run as built.
        world.Write<uint32_t>(kTask + rc::kCurrentMode, rc::mode::kChase);
        world.Write<uint32_t>(kTask + rc::kActive0, 0);
        world.Write<uint32_t>(kTask + rc::kActive1, 0);
        world.Write<uint32_t>(kTask + rc::kFollowedRacer, 0);
        world.Write<uint32_t>(kTask + rc::kPlayerSlot, 0);
        world.Write<uint32_t>(test_support::race::CarInput(0) + rc::car_input::kButtons, 0);
        world.Write<uint32_t>(test_support::race::RaceField(rc::race::kStageFlags), 0);
        for (uint32_t v = 0; v < 2; ++v) world.Write<uint32_t>(kViewports[v] + rc::view::kRequestedMode, rc::mode::kTrackside);
        world.Write<float>(kViewports[0] + rc::view::kNearDenominator, 1.25f);
        world.Write<float>(kViewports[0] + rc::view::kNearNumerator, 0.3f);
        world.cams.PointSlot(rc::class_table::kTrackside, rc::class_table::kUpdateSlot, tc::fn::kTick, &sub_821593D8);
        world.cams.PointSlot(rc::class_table::kChase, rc::class_table::kUpdateSlot, rc::fn::kChaseUpdate,
                             &sub_82154808);
        world.cams.fakes.BindBody(rc::fn::kRacersVehicle, [](PPCContext& ctx, uint8_t*) {
            const uint32_t slot = static_cast<uint32_t>(ctx.r3);
            ctx.r3 = slot < 2 ? kVehicles[slot] : 0;
        });
    }
    ~TracksideEndToEnd() { orphans::Clear(); }

    // The car at point `point` of route section `section`, its body a little
    // off the route's centre line there.
    void PlaceCar(uint32_t section, uint32_t point) const {
        world.Write<uint32_t>(kVehicles[0] + rc::vehicle::kOwnRecord + 4, section << 16 | point);
        race_cameras_test::VehicleState car = race_cameras_test::DefaultVehicle(0);
        car.position[0] = 0.375f;
        car.position[1] = 0.5f;
        car.position[2] = 2.0f * static_cast<float>(kPoints * section + point) + 0.625f;
        world.cams.WriteVehicle(0, car);
    }
    void Update() const { world.cams.Call(&__imp__sub_821594B8, {kTask}); }
    void DeliverAll() {
        while (world.archive.DeliverNext()) {
        }
    }

    std::vector<uint32_t> RequestedIds() const {
        std::vector<uint32_t> ids;
        for (const auto& request : world.archive.Requests()) ids.push_back(request.id);
        return ids;
    }
    uint32_t ZoneRange(uint32_t zone) const { return kObject + tc::kZones + tc::kRouteRangeSize * zone; }
    uint32_t SlotOf(uint32_t zone) const {
        for (uint32_t k = 0; k < tc::kSlotCount; ++k)
            if (world.SlotWord(k, ts::kZone) == zone) return k;
        ADD_FAILURE() << "no slot holds zone " << zone;
        return 0;
    }
    // The loaded file's shot `shot` in the slot that holds the zone.
    uint32_t Shot(uint32_t zone, const zf::ZoneFile& file, uint32_t shot) const {
        return world.SlotWord(SlotOf(zone), ts::kBuffer) + zf::ShotAt(file, shot);
    }

    // The car's progress through the zone and its fraction towards the next
    // point, from the built route functions, as the tick saw them.
    uint32_t Progress(uint32_t zone) const {
        return static_cast<uint32_t>(world.cams.Call(&sub_820FE830, {ZoneRange(zone), kObject + tc::kCarRoutePosition}).r3);
    }
    float Fraction() const {
        return static_cast<float>(
            world.cams.Call(&sub_820F9B48, {kObject + tc::kCarRoutePosition, kObject + tc::kTarget}).f1);
    }
    // t through the stretch [lo, lo + length): (p - lo) / length + f / length.
    float T(uint32_t zone, uint32_t lo, uint32_t length) const {
        const float l = static_cast<float>(length);
        return static_cast<float>(Progress(zone) - lo) / l + Fraction() / l;
    }
    // The model's view of a shot against the zone's range and the car frame
    // the object holds after the tick.
    model::View Expected(uint32_t shot, uint32_t zone, float t) const {
        for (uint32_t w = 0; w < 16; w += 4)
            world.Write<uint32_t>(kFrameCopy + tc::car_frame::kPosition + w,
                                  world.Read<uint32_t>(kObject + tc::kCarPosition + w));
        for (uint32_t w = 0; w < 64; w += 4)
            world.Write<uint32_t>(kFrameCopy + tc::car_frame::kMatrix + w,
                                  world.Read<uint32_t>(kObject + tc::kCarMatrix + w));
        return model::Shot(world.cams.image, shot, ZoneRange(zone), kFrameCopy, t);
    }

    float K(uint32_t word) const { return world.Read<float>(word); }
    // The viewport's roll for a view's roll: Viewport::SetRoll's on a scratch record.
    uint32_t ViewportRoll(float roll) const {
        world.cams.CallWithFloats(&sub_820AA2D0, {kRollScratch}, {roll});
        return world.Read<uint32_t>(kRollScratch + viewport::Entry(0) + viewport::kEntryRoll);
    }

    // Viewport 0's view against the model's view of the current shot, and
    // +1840 against the eye of the look-ahead's.
    void ExpectViewport(const model::View& view, const std::array<float, 3>& next_eye, const char* where) const {
        SCOPED_TRACE(where);
        const uint32_t vp = kViewports[0];
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(world.Read<uint32_t>(vp + rc::view::kEye + 4 * i), Bits(view.eye[i])) << "eye " << i;
            EXPECT_EQ(world.Read<uint32_t>(vp + rc::view::kTarget + 4 * i), Bits(view.target[i])) << "target " << i;
            EXPECT_EQ(world.Read<uint32_t>(vp + tc::kViewportNextEye + 4 * i), Bits(next_eye[i])) << "next eye " << i;
        }
        EXPECT_EQ(world.Read<uint32_t>(vp + viewport::Entry(0) + viewport::kEntryZoom), Bits(view.zoom));
        EXPECT_EQ(world.Read<uint32_t>(vp + viewport::Entry(0) + viewport::kEntryRoll), ViewportRoll(view.roll));
        const float near = (0.3f / 1.25f) * view.zoom;
        EXPECT_EQ(world.Read<uint32_t>(rc::global::kPassNear), Bits(near));
    }

    TracksideWorld world;
};

std::array<float, 3> Xyz(const model::Vec4& v) { return {v[0], v[1], v[2]}; }

TEST(TracksideEndToEnd, TheCarDrivesThroughTwoZonesAndTheViewportShowsEachStretchsFirstShot) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        TracksideEndToEnd e(set);
        const zf::ZoneFile first = FirstZone(), second = SecondZone();

        // The activation's tick: the mode made current; zone 0 holds the car
        // and no slot has its file, so every idle slot asks for it.
        e.PlaceCar(0, 2);
        e.Update();
        ASSERT_EQ(e.world.Read<uint32_t>(kTask + rc::kCurrentMode), rc::mode::kTrackside);
        ASSERT_EQ(e.world.Read<uint32_t>(kTask + rc::kActive0), kObject);
        EXPECT_EQ(e.RequestedIds(), std::vector<uint32_t>(tc::kSlotCount, ZoneId(0)));
        e.DeliverAll();
        for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
            ASSERT_EQ(e.world.SlotWord(k, ts::kState), ts::state::kLoaded) << k;
            EXPECT_EQ(e.world.SlotWord(k, ts::kFirstSet), e.world.SlotWord(k, ts::kBuffer) + tc::file::kSets) << k;
        }

        // Stretch [0, 6): its shot; the look-ahead (point 7) finds the next
        // stretch, whose shot at t = 0 gives +1840.
        e.PlaceCar(0, 3);
        e.Update();
        ASSERT_EQ(e.Progress(0), 3u);
        {
            const model::View view = e.Expected(e.Shot(0, first, 0), 0, e.T(0, 0, 6));
            const model::View ahead = e.Expected(e.Shot(0, first, 1), 0, e.K(rc::k::kZero));
            e.ExpectViewport(view, Xyz(ahead.eye), "zone 0, first stretch");
        }
        EXPECT_EQ(e.RequestedIds().size(), tc::kSlotCount) << "no load while the car stays inside the file";

        // Stretch [6, 11): its shot; nothing in the file holds point 12, so
        // the zone the route leads into is loaded ahead and +1840 takes the
        // current eye.
        e.PlaceCar(0, 8);
        e.Update();
        {
            const model::View view = e.Expected(e.Shot(0, first, 1), 0, e.T(0, 6, 5));
            e.ExpectViewport(view, Xyz(view.eye), "zone 0, second stretch");
        }
        std::vector<uint32_t> ids(tc::kSlotCount, ZoneId(0));
        ids.push_back(ZoneId(1));
        EXPECT_EQ(e.RequestedIds(), ids);
        e.DeliverAll();

        // Into zone 1: its file, already loaded, gives the view at once.
        e.PlaceCar(1, 4);
        e.Update();
        EXPECT_EQ(e.world.Read<uint32_t>(kObject + tc::kCurrentZone), 1u);
        {
            const model::View view = e.Expected(e.Shot(1, second, 0), 1, e.T(1, 0, 12));
            e.ExpectViewport(view, Xyz(view.eye), "zone 1");
        }
        EXPECT_EQ(e.RequestedIds(), ids);
        for (uint32_t k = 0; k < tc::kSlotCount; ++k) EXPECT_EQ(e.world.SlotWord(k, ts::kState), ts::state::kLoaded) << k;
        EXPECT_EQ(e.world.SlotWord(e.SlotOf(1), ts::kZone), 1u);
        EXPECT_EQ(e.world.pages.OutsideWritten(), std::nullopt);
    }
}

TEST(TracksideEndToEnd, ARaceEndedWithTheLookAheadsLoadInFlightLeavesTheFreedRecordAlone) {
    TracksideEndToEnd e(ConstantSet::kScrambled);
    e.PlaceCar(0, 2);
    e.Update();
    e.DeliverAll();
    e.PlaceCar(0, 8);
    e.Update();  // zone 1 asked for ahead
    ASSERT_EQ(e.world.archive.Held(), 1u);
    const auto pending = e.world.archive.Requests().back();
    ASSERT_EQ(pending.id, ZoneId(1));

    e.world.DestroySlots();  // the race mode's record goes
    EXPECT_TRUE(orphans::IsOrphaned(pending.ticket));
    for (uint32_t at = 0; at < tc::kSize; at += 4) e.world.Write<uint32_t>(kObject + at, kCanary ^ at);
    e.DeliverAll();

    for (uint32_t at = 0; at < tc::kSize; at += 4) {
        ASSERT_EQ(e.world.Read<uint32_t>(kObject + at), kCanary ^ at) << "the late completion wrote at +" << at;
    }
    EXPECT_FALSE(orphans::IsOrphaned(pending.ticket));
    std::map<uint32_t, int> frees;
    for (const uint32_t block : e.world.pages.Frees()) ++frees[block];
    for (const auto& block : e.world.pages.Allocations()) {
        if (block.address == 0) continue;
        EXPECT_EQ(frees[block.address], 1) << std::hex << block.address;
    }
    EXPECT_TRUE(e.world.pages.Live().empty());
    EXPECT_EQ(e.world.pages.OutsideWritten(), std::nullopt);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
