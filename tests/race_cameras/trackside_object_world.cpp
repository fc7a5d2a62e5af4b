/*
 * Sets up a simulated game around one trackside object and drives its translated functions by
 * address, so a test can observe what they do to memory. The constructor fills the lookup table
 * and binds the fakes. After that a test normally writes zones and adds zone files before it calls
 * a wrapper such as Tick or LoadZone. File delivery leads to the completion, whose fix-up calls
 * pass through the recorders bound here. The recorders and the two getters share a mutex, because
 * a delivery may come from a host thread.
 */
#include "race_cameras/trackside_object_world.h"

#include <stdexcept>

#include "memory/flags.h"
#include "qel_pch.h"

namespace trackside_object_test {

namespace {

PPCContext Run(const TracksideWorld& world, PPCFunc* function, std::initializer_list<uint64_t> arguments) {
    return world.cams.Call(function, arguments);
}

}  // namespace

// The members are built in the order the class declares them: pages and archive take the fakes and
// the image out of cams, so cams has to stay first.
TracksideWorld::TracksideWorld(ConstantSet set, Delivery delivery, Callees callees)
    : cams(set, true, callees == Callees::kFaked),
      heap_off(FLAGS_native_heap_storage_(), false),
      pages(cams.fakes, cams.image, kArena, kArenaSize),
      archive(cams.fakes, cams.image, delivery) {
    // The archive calls the completion by its address; the race cameras'
    // constructor and the game core's destruction of the slots reach the
    // object's constructor and the slot's destructor through the lookup
    // table, as the program fills it with the built functions.
    cams.image.PlaceInLookupTable(tc::fn::kOnLoaded, &sub_82152078);
    cams.image.PlaceInLookupTable(tc::fn::kConstruct, &sub_82155118);
    cams.image.PlaceInLookupTable(tc::fn::kSlotDestroy, &sub_82152D28);
    // PostEffects::Get is not built: a direct call reaches its body.
    cams.fakes.BindBody(race_cameras::fn::kPostEffectsGet, [](PPCContext& ctx, uint8_t*) {
        // Only the low 32 bits of r3 hold the index. An index other than the expected one gets 0.
        ctx.r3 =
            static_cast<uint32_t>(ctx.r3) == race_cameras::post_effect::kIndex ? race_cameras_test::kPostEffect : 0;
    });
    // With built callees the recorders below are never bound, so FixupCalls and FixedShots stay
    // empty.
    if (callees == Callees::kBuilt) return;
    cams.fakes.BindBody(kModeUpdate);
    // The built fix-ups, recorded on the way in. A completion that walks on
    // through a file's sets or shots without end stops the test (the
    // exception fails it) rather than running for hours over all memory.
    cams.fakes.BindBody(kSetFixup, [this](PPCContext& ctx, uint8_t* base) {
        {
            // The lock covers the bookkeeping only. The built set fix-up reaches the shot
            // recorder, which takes this same non-recursive mutex, so holding it across the call
            // below would block the thread on itself.
            std::lock_guard lock(mutex_);
            // Counts over the whole life of the world: 20000 calls are recorded and the next one
            // throws.
            if (fixups_.size() >= kRunawayFixups) throw std::runtime_error("the set fix-up was called without end");
            fixups_.push_back(
                {static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5)});
            // The shot limit applies to one set, so its count restarts here; shots_ itself keeps
            // growing across sets.
            shots_in_set_ = 0;
        }
        __imp__sub_820AC000(ctx, base);
    });
    cams.fakes.BindBody(kShotFixup, [this](PPCContext& ctx, uint8_t* base) {
        {
            std::lock_guard lock(mutex_);
            if (++shots_in_set_ > kRunawayShots) throw std::runtime_error("a set's fix-up walked on without end");
            shots_.push_back(static_cast<uint32_t>(ctx.r3));
        }
        __imp__sub_820ABF80(ctx, base);
    });
}

void TracksideWorld::SetZones(uint32_t count) const {
    // Zone k spans 10k to 10k + 9 in the upper halfword, so zones never overlap. Zone 2 has its
    // record at 0x4A000020, id 0x610E, start 0x00140000 and end 0x001D0000. A later call with a
    // smaller count lowers the count word but leaves the old records in place.
    Write<uint32_t>(tc::global::kZoneCount, count);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t record = kZoneRecords + 16 * k;
        Write<uint32_t>(tc::global::kZoneTable + 4 * k, record);
        Write<uint32_t>(record + tc::zone_record::kResourceId, ZoneId(k));
        Write<uint32_t>(record + tc::zone_record::kStart, (10 * k) << 16);
        Write<uint32_t>(record + tc::zone_record::kEnd, (10 * k + 9) << 16);
    }
}

uint32_t TracksideWorld::Construct(uint32_t object) const {
    return static_cast<uint32_t>(Run(*this, &sub_82155118, {object}).r3);
}
void TracksideWorld::Tick() const { Run(*this, &sub_821593D8, {kObject}); }
void TracksideWorld::Apply(uint32_t record) const { Run(*this, &sub_82152108, {record}); }
void TracksideWorld::LoadZone(uint32_t k, uint32_t zone) const { Run(*this, &sub_82152E08, {Slot(k), zone}); }
void TracksideWorld::Load(uint32_t k, uint32_t id) const { Run(*this, &sub_82152D80, {Slot(k), id}); }
void TracksideWorld::Reset(uint32_t k) const { Run(*this, &sub_82152D38, {Slot(k)}); }
uint32_t TracksideWorld::Destroy(uint32_t k) const {
    return static_cast<uint32_t>(Run(*this, &sub_82152D28, {Slot(k)}).r3);
}
uint32_t TracksideWorld::Delete(uint32_t k, uint32_t flags) const {
    return static_cast<uint32_t>(Run(*this, &sub_821540B0, {Slot(k), flags}).r3);
}
void TracksideWorld::DestroySlots() const { Run(*this, &sub_82106A00, {kObject}); }

std::vector<FixupCall> TracksideWorld::FixupCalls() const {
    // Returns a copy made under the lock, so the caller can walk it while another thread is still
    // recording.
    std::lock_guard lock(mutex_);
    return fixups_;
}

std::vector<uint32_t> TracksideWorld::FixedShots() const {
    std::lock_guard lock(mutex_);
    return shots_;
}

zf::ZoneFile SmallFile() {
    zf::ZoneFile file;
    // Set 0 owns shot 0 and set 1 owns shots 1 and 2, so no shot is named twice.
    file.sets = {{.start = 0, .end = 40, .shot_count = 1, .first_shot = 0},
                 {.start = 40, .end = 90, .shot_count = 2, .first_shot = 1}};
    file.shots.resize(3);
    file.shots[0].roll = zf::Param::Curve(0);
    file.shots[0].eye.base = {zf::Param::Constant(1.5f), zf::Param::Constant(-2.0f), zf::Param::Constant(3.0f)};
    file.shots[1].zoom = zf::Param::Curve(3);
    file.shots[1].eye.car_weight = zf::Param::Constant(0.5f);
    file.shots[2].target.route_index = zf::Param::Curve(0);
    file.shots[2].target.route_weight = zf::Param::Curve(3);
    // Keys 0 to 2 make a linear segment and then a cubic one. Keys 3 and 4 make a single step
    // segment, which gives 0.25 at whatever time it is evaluated.
    file.keys = {{0.0f, 0.0f, 1.0f, 0, 0, 1},
                 {0.5f, 2.0f, 2.0f, 0, 0, 2},
                 {1.0f, 3.0f, 3.0f, 0, 0, 3},
                 {0.0f, 0.0f, 0.25f, 0, 0, 0},
                 {2.0f, 4.0f, 4.0f, 0, 0, 3}};
    return file;
}

}  // namespace trackside_object_test
