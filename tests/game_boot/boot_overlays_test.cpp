// The boot into a race of seven cars with the car overlays made, loaded, run
// and released for real: the race overlays' slots hold one car overlays
// object per car of the race data, each with its 38 children; the first
// object's texture package comes through the world's archive and its
// streaming thread; every racing tick updates the children of the cars
// that race (tyre marks and smoke where a car slides, the marker over each
// car) and records them; the race's end gives back every page the overlays
// took. On the scrambled words, the free roam's race of no cars has slot
// 0's object alone. The world: race_boot_world.h (its car overlays' title
// data and the two stand-ins at the slots no built function fills).
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "race_boot_world.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/overlay_sprites.h"
#include "records/overlay_views.h"
#include "records/smoke.h"
#include "records/trail_marker.h"
#include "support/package_file.h"

// The page allocator, noted on its way in (the real one runs).
QEL_TEST_STAND_IN(82295398)  // VirtualAlloc
QEL_TEST_STAND_IN(82295330)  // VirtualFree
// The world sprites' recording fronts, noted on their way in (the real ones run).
QEL_TEST_STAND_IN(82129298)  // WorldSprites::RecordIfShown
QEL_TEST_STAND_IN(821292B0)  // WorldSprites::RecordListIfShown

namespace game_boot_test {
namespace {

namespace co = ::car_overlays;
namespace tk = ::car_overlays::task;
namespace cod = test_support::car_overlay_data;
namespace tm = ::trail_marker;
namespace ov = ::overlay_views;

constexpr uint32_t kVirtualAlloc = 0x82295398u, kVirtualFree = 0x82295330u;
constexpr uint32_t kRacing = 23, kRaceEnd = 26, kNextStepWait = 30, kRulesEnd = 37;
constexpr uint32_t kOverlaysRunning = 5, kOverlaysEnded = 8;
// The seven cars of the race; the first four have vehicles (the race
// progress keeps four racers), the others' overlays have no car to follow.
constexpr uint32_t kCars = 7, kCarsWithVehicles = 4;

// The code of the car overlays, their children and the race overlays task:
// a call made from there is one of the overlays' own.
bool OverlaysCode(uint32_t lr) {
    return (lr >= 0x8211E8A8u && lr < 0x8212EA98u) || (lr >= 0x8215DD58u && lr < 0x8215E720u);
}

// The child's word that holds (the address of) its first texture entry.
uint32_t FirstTextureWord(co::Family f) {
    switch (f) {
        case co::Family::kLightSprite: return ::overlay_sprites::light_sprite::kTextures;
        case co::Family::kModelSprite: return ::overlay_sprites::model_sprite::kTextures;
        case co::Family::kMarker: return tm::marker::kTextures;
        default: return co::Info(f).textures == co::TextureWay::kWord108 ? 108 : 104;
    }
}

class BootOverlays : public BootSevenCarsDriven {
protected:
    struct PageCall {
        bool alloc;
        uint32_t block, size, lr;
    };

    BootOverlays() {
        namespace ws = ::overlay_sprites::world_sprites;
        for (const auto& [front, texture] : {std::pair{ws::fn::kRecordIfShown, ::overlay_sprites::sprite_list::kTexture},
                                             std::pair{ws::fn::kRecordListIfShown, ws::list::kTexture}}) {
            PPCFunc* const real = front == ws::fn::kRecordIfShown ? &__real_sub_82129298 : &__real_sub_821292B0;
            fakes_.BindBody(front, [this, real, texture](PPCContext& ctx, uint8_t* b) {
                handed_.push_back({static_cast<uint32_t>(ctx.lr), Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + texture)});
                real(ctx, b);
            });
        }
        // The texture package's own buffer is taken on the game thread and
        // given back on the streaming thread: the notes are locked.
        fakes_.BindBody(kVirtualAlloc, [this](PPCContext& ctx, uint8_t* b) {
            const uint32_t size = static_cast<uint32_t>(ctx.r4), lr = static_cast<uint32_t>(ctx.lr);
            __real_sub_82295398(ctx, b);
            const std::lock_guard lock(pages_lock_);
            pages_.push_back({true, static_cast<uint32_t>(ctx.r3), size, lr});
        });
        fakes_.BindBody(kVirtualFree, [this](PPCContext& ctx, uint8_t* b) {
            {
                const std::lock_guard lock(pages_lock_);
                pages_.push_back({false, static_cast<uint32_t>(ctx.r3), 0, static_cast<uint32_t>(ctx.lr)});
            }
            __real_sub_82295330(ctx, b);
        });
    }

    uint32_t SlotTable() const { return race_ + rt::kRaceOverlays + tk::kSlotTable; }
    uint32_t Slot(uint32_t n) const { return Read<uint32_t>(SlotTable() + tk::Slot(n)); }
    uint32_t OverlaysState() const { return Read<uint32_t>(race_ + rt::StateWord(rt::kRaceOverlays)); }
    uint32_t Rules() const { return Read<uint32_t>(race_ + rt::StateWord(rt::kRaceRules)); }
    uint32_t ChildOf(uint32_t object, co::Family f, uint32_t i) const { return Read<uint32_t>(object + co::Child(f, i)); }

    // Every block the overlays hold now: {address, bytes}: the objects, their
    // children, their views and the first object's texture table.
    std::map<uint32_t, uint32_t> HeldBlocks() const {
        std::map<uint32_t, uint32_t> blocks;
        for (uint32_t n = 0; n < tk::kSlots; ++n) {
            const uint32_t object = Slot(n);
            if (object == 0) continue;
            blocks[object] = co::kSize;
            for (uint32_t f = 0; f < co::kFamilies; ++f) {
                const co::FamilyInfo& info = co::kFamilyInfo[f];
                for (uint32_t i = 0; i < info.count; ++i) blocks[Read<uint32_t>(object + info.first + 4 * i)] = info.block;
            }
            for (uint32_t v = 0; v < ov::view_table::kCount; ++v)
                if (const uint32_t view = Read<uint32_t>(object + ov::view_table::Word(v)); view != 0)
                    blocks[view] = ov::view::kSize;
            if (Read<uint32_t>(object + co::kPackage) != 0) blocks[Read<uint32_t>(object + co::kTextureTable)] = co::textures::kTableBytes;
        }
        return blocks;
    }

    uint32_t Vehicle(uint32_t n) const {
        return Read<uint32_t>(::race_flow::vehicle::kTableWord) + ::race_flow::vehicle::kSize * n;
    }
    std::array<float, 3> Vec3At(uint32_t at) const { return {Read<float>(at), Read<float>(at + 4), Read<float>(at + 8)}; }
    // Car n's centre of mass (x, y, z), from its vehicle's body.
    std::array<float, 3> CarCentre(uint32_t n) const {
        const uint32_t body = Read<uint32_t>(Vehicle(n) + car_physics::vehicle_record::kBody);
        return Vec3At(body + car_physics::rigid_body::kCenterOfMassPosition);
    }
    // Where car n's wheel w touches the ground now (its contact record's point).
    std::array<float, 3> WheelContact(uint32_t n, uint32_t w) const {
        namespace vw = ov::vehicle;
        return Vec3At(Vehicle(n) + vw::kContacts + vw::kContactSize * w + vw::kContactPoint);
    }
    float HorizontalDistance(uint32_t at, const std::array<float, 3>& centre) const {
        return std::hypot(Read<float>(at) - centre[0], Read<float>(at + 8) - centre[2]);
    }

    // Drives the player's car round the ring while the race runs.
    void Drive() {
        controls_ = {};
        if (Rules() == kRacing) controls_ = test_support::ring_driver::Drive(PlayersMotion(), RingRadius());
    }

    std::mutex pages_lock_;
    std::vector<PageCall> pages_;
    // What the recording fronts were handed: {the caller, the texture}.
    struct Handed {
        uint32_t lr, texture;
    };
    std::vector<Handed> handed_;
};

// The race overlays' first update makes the objects (one per car of the race
// data, at most seven), the set-up gives each its 38 children of the eight
// families (each child's block of its family's size, with its class table),
// and the first object's texture package comes through the archive: the
// holder and the 42-entry table OnTexturesLoaded leaves, which every other
// object shares and each child takes its textures from.
TEST_F(BootOverlays, TheRaceMakesOneObjectPerCarWithItsChildrenAndTheTexturesTheArchiveDelivers) {
    race_pass_limit_ = 150;
    max_passes_ = 300;
    std::map<uint32_t, uint32_t> blocks;
    std::vector<uint32_t> slots;
    uint32_t car_count = 0;
    race_pass_ = [&] {
        if (!slots.empty() || OverlaysState() != kOverlaysRunning) return;
        blocks = HeldBlocks();
        for (uint32_t n = 0; n < tk::kSlots; ++n) slots.push_back(Slot(n));
        car_count = Read<uint32_t>(Read<uint32_t>(tk::kRaceDataWord) + tk::kRaceCarCount);
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    EXPECT_EQ(std::count(Story().begin(), Story().end(), "race overlays slots"), 1);

    ASSERT_EQ(car_count, kCars);
    ASSERT_EQ(slots.size(), tk::kSlots) << "the overlays never ran";
    for (uint32_t n = 0; n < tk::kSlots; ++n) {
        if (n >= kCars) {
            EXPECT_EQ(slots[n], 0u) << "slot " << n;
            continue;
        }
        ASSERT_NE(slots[n], 0u) << "slot " << n;
        EXPECT_EQ(Read<uint32_t>(slots[n] + co::kTable), co::kClassTable) << "slot " << n;
        for (uint32_t f = 0; f < co::kFamilies; ++f) {
            const co::FamilyInfo& info = co::kFamilyInfo[f];
            for (uint32_t i = 0; i < info.count; ++i) {
                const uint32_t child = Read<uint32_t>(slots[n] + info.first + 4 * i);
                ASSERT_NE(child, 0u) << "slot " << n << " family " << f << " child " << i;
                EXPECT_EQ(Read<uint32_t>(child), info.class_table) << "slot " << n << " family " << f << " child " << i;
            }
        }
    }
    // Every block is had once, of its size: none overlaps the next.
    // The views: slots 0 and 1 hold views 0 and 1, every other slot k its
    // own view besides.
    EXPECT_EQ(blocks.size(), kCars * (1 + co::kChildren) + 1 + 2 * 2 + 3 * (kCars - 2))
        << "the objects, their children, the texture table and the views";
    for (auto it = blocks.begin(); std::next(it) != blocks.end(); ++it)
        EXPECT_LE(it->first + it->second, std::next(it)->first) << fmt::format("the block at {:#x}", it->first);

    // The package as OnTexturesLoaded leaves it: the holder {header block,
    // its size, data block, its size, directory, count}, the table of the
    // entries' descriptors in the header block, the data part's bytes.
    const test_support::PackageBytes package = cod::TexturePackage();
    const uint32_t first = slots[0];
    EXPECT_EQ(Read<uint32_t>(first + co::kTexturesLoaded), 1u);
    const uint32_t holder = Read<uint32_t>(first + co::kPackage);
    ASSERT_NE(holder, 0u);
    const uint32_t header = Read<uint32_t>(holder), data = Read<uint32_t>(holder + 8);
    EXPECT_EQ(Read<uint32_t>(holder + 4), package.file.header_bytes);
    EXPECT_EQ(Read<uint32_t>(holder + 12), package.file.data_bytes);
    EXPECT_EQ(Read<uint32_t>(holder + 16), header + 4);
    EXPECT_EQ(Read<uint32_t>(holder + 20), cod::kTextureEntries);
    for (uint32_t k = 0; k < package.file.data_bytes; ++k)
        ASSERT_EQ(Read<uint8_t>(data + k), test_support::DataByte(k)) << "data byte " << k;
    const uint32_t table = Read<uint32_t>(first + co::kTextureTable);
    ASSERT_NE(table, 0u);
    for (uint32_t i = 0; i < cod::kTextureEntries; ++i)
        EXPECT_EQ(Read<uint32_t>(table + 4 * i), header + package.file.descriptor_offsets[i]) << "entry " << i;
    for (uint32_t n = 1; n < kCars; ++n) {
        EXPECT_EQ(Read<uint32_t>(slots[n] + co::kTextureTable), table) << "slot " << n << " shares slot 0's table";
        EXPECT_EQ(Read<uint32_t>(slots[n] + co::kPackage), 0u) << "slot " << n << " holds no package";
    }
    // Each child's textures from its family's first entry: in its +108 or
    // +104, or (the setters' families) its first texture word.
    for (uint32_t n = 0; n < kCars; ++n)
        for (uint32_t f = 0; f < co::kFamilies; ++f) {
            const co::FamilyInfo& info = co::kFamilyInfo[f];
            const uint32_t at = FirstTextureWord(static_cast<co::Family>(f));
            for (uint32_t i = 0; i < info.count; ++i)
                EXPECT_EQ(Read<uint32_t>(Read<uint32_t>(slots[n] + info.first + 4 * i) + at), table + 4 * info.entry)
                    << "slot " << n << " family " << f << " child " << i;
        }
    // The smokes' Init (the stand-in at slot 6 of their table): once for each
    // of the 28 smokes, each keeping 45 puffs and its settings record.
    std::set<uint32_t> smokes;
    for (uint32_t n = 0; n < kCars; ++n)
        for (uint32_t i = 0; i < 4; ++i) smokes.insert(ChildOf(slots[n], co::Family::kSmoke, i));
    EXPECT_EQ(std::multiset<uint32_t>(smoke_inits_.begin(), smoke_inits_.end()),
              std::multiset<uint32_t>(smokes.begin(), smokes.end()));
    for (const uint32_t smoke : smokes) {
        EXPECT_EQ(Read<uint32_t>(smoke + ::smoke::kCount), ::smoke::kPuffCount);
        EXPECT_EQ(Read<uint32_t>(smoke + ::smoke::kParams), co::Info(co::Family::kSmoke).parameters);
    }
}


// Each racing tick updates every object once: the marker over each car that
// races counts its age by one and stands over the car; a car that slides
// lays tyre-mark points under its wheels and puffs smoke; the objects of the
// cars without a vehicle lay and puff nothing. The cars already roll and
// slide before the start, so a trail may come into the race holding points
// its car has long left behind: a point is checked on the tick it is laid,
// where its wheel then touches the ground.
TEST_F(BootOverlays, EachRacingTickUpdatesTheOverlaysOfTheCarsThatRace) {
    constexpr int kRacingPasses = 90;
    constexpr float kMarkerReach = 0.5f;   // m: the marker's distance from its car's centre, across the ground
    constexpr float kWheelReach = 2.5f;    // m: a wheel's distance from its car's centre
    constexpr float kAtTheWheel = 1e-3f;   // m: a new point's distance from where its wheel touches, offsets added
    race_pass_limit_ = 400;
    max_passes_ = 500;
    int racing = 0;
    std::array<int32_t, kCarsWithVehicles> last_age{};
    // Each trail's newest point's slot, followed from the overlays' first
    // update on, so that only a point laid since the pass before is new.
    std::array<std::array<uint32_t, 4>, kCarsWithVehicles> newest{};
    int points = 0, puffs = 0, points_off_wheel = 0, wheels_away = 0, age_steps = 0, ages_seen = 0,
        markers_away = 0;
    int idle_children = 0;
    // The offsets the tyre-mark step adds to a wheel's contact: the world's
    // and the trails' own, as the world's title data holds them.
    const auto mark_offset = [this](uint32_t lane) {
        namespace w = ::car_overlays::effect_steps::words;
        return Read<float>(w::kWorldOffset + 4 * lane) + Read<float>(w::kTrailOffset + 4 * lane);
    };
    race_pass_ = [&] {
        Drive();
        const bool counting = Rules() == kRacing && racing < kRacingPasses;
        if (OverlaysState() == kOverlaysRunning && Slot(0) != 0)
            for (uint32_t n = 0; n < kCarsWithVehicles; ++n)
                for (uint32_t i = 0; i < 4; ++i) {
                    const uint32_t trail = ChildOf(Slot(n), co::Family::kTrail, i);
                    if (Read<int32_t>(trail + tm::trail::kLive) == 0) continue;
                    const uint32_t tail = Read<uint32_t>(trail + tm::trail::kTail);
                    const uint32_t point =
                        trail + tm::trail::Slot((tail + tm::trail::kSlotCount - 1) % tm::trail::kSlotCount);
                    if (std::exchange(newest[n][i], point) == point || !counting) continue;
                    ++points;
                    const std::array<float, 3> contact = WheelContact(n, i);
                    const float off_wheel = std::hypot(Read<float>(point + tm::point::kPosition) - (contact[0] + mark_offset(0)),
                                                       Read<float>(point + tm::point::kPosition + 8) - (contact[2] + mark_offset(2)));
                    points_off_wheel += !(off_wheel <= kAtTheWheel);
                    const std::array<float, 3> centre = CarCentre(n);
                    wheels_away += std::hypot(contact[0] - centre[0], contact[2] - centre[2]) > kWheelReach;
                }
        if (!counting) return;
        ++racing;
        for (uint32_t n = 0; n < kCars; ++n) {
            const uint32_t object = Slot(n);
            int live_points = 0, live_puffs = 0;
            for (uint32_t i = 0; i < 4; ++i) {
                live_points += Read<int32_t>(ChildOf(object, co::Family::kTrail, i) + tm::trail::kLive);
                live_puffs += Read<int32_t>(ChildOf(object, co::Family::kSmoke, i) + ::smoke::kLive);
            }
            if (n >= kCarsWithVehicles) {
                idle_children += live_points + live_puffs;
                continue;
            }
            puffs += live_puffs;
            const std::array<float, 3> centre = CarCentre(n);
            const uint32_t marker = ChildOf(object, co::Family::kMarker, 0);
            const int32_t age = Read<int32_t>(marker + tm::marker::kAge);
            if (racing > 1) age_steps += age == last_age[n] + 1;
            ages_seen += racing > 1;
            last_age[n] = age;
            markers_away += Read<uint32_t>(marker + tm::marker::kActive) != 1 ||
                            HorizontalDistance(marker + tm::marker::kPosition, centre) > kMarkerReach ||
                            Read<float>(marker + tm::marker::kPosition + 4) <= centre[1];
        }
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    ASSERT_EQ(racing, kRacingPasses);
    EXPECT_EQ(age_steps, ages_seen) << "a marker's age did not step by one a racing tick";
    EXPECT_EQ(markers_away, 0) << "passes a car's marker was not shown over it";
    EXPECT_GT(points, 0) << "no tyre mark was laid";
    EXPECT_EQ(points_off_wheel, 0) << "tyre-mark points not laid where their wheel touches the ground";
    EXPECT_EQ(wheels_away, 0) << "tyre-mark points laid by a wheel away from its car";
    EXPECT_GT(puffs, 0) << "no smoke was puffed";
    EXPECT_EQ(idle_children, 0) << "the overlays of cars without a vehicle laid marks or puffed smoke";
}

// Each racing tick's recording pass hands the world sprites' recorders the
// draws of every child whose family draws (the light sprites, the
// backfires' flames, and the model sprites are hidden in this race): on
// every racing tick each of the 28 smokes and particle lists of each kind
// records, the markers of the cars in view record, and the tyre marks and
// sparks record on some ticks; every texture handed is one of the
// package's entries, as the archive delivered it and OnTexturesLoaded made
// the table.
TEST_F(BootOverlays, EachRacingTickRecordsTheChildrenWithThePackagesTextures) {
    constexpr int kRacingPasses = 60;
    constexpr uint32_t kDrawing = kCars * 4;  // the children of a family of four
    // The draws (slot 7) of the families, by their code.
    struct Draw {
        const char* family;
        uint32_t begin, end;
        uint32_t each_tick;  // the least it records each racing tick
    };
    static constexpr Draw kDraws[] = {
        {"trail", 0x82129A08u, 0x8212A140u, 0},       {"smoke", 0x8212ACF0u, 0x8212B1B0u, kDrawing},
        {"particles B", 0x8212BB20u, 0x8212BF88u, kDrawing}, {"particles C", 0x8212C6D0u, 0x8212CAF8u, kDrawing},
        {"marker", 0x8212CE40u, 0x8212D620u, 1},      {"sparks", 0x8212DFB8u, 0x8212E660u, 0},
    };
    race_pass_limit_ = 400;
    max_passes_ = 500;
    int racing = 0;
    bool last_racing = false;
    size_t seen = 0;
    std::vector<std::vector<uint32_t>> ticks;  // each racing tick's records, by family
    std::vector<uint32_t> textures;            // the textures handed from the overlays' code
    int others = 0;                            // records from the overlays' code outside the draws
    race_pass_ = [&] {
        Drive();
        // The records since the last pass are that pass's.
        if (last_racing) {
            std::vector<uint32_t> counts(std::size(kDraws), 0);
            for (size_t k = seen; k < handed_.size(); ++k) {
                if (!OverlaysCode(handed_[k].lr)) continue;
                textures.push_back(handed_[k].texture);
                const auto draw = std::find_if(std::begin(kDraws), std::end(kDraws), [&](const Draw& d) {
                    return handed_[k].lr >= d.begin && handed_[k].lr < d.end;
                });
                if (draw == std::end(kDraws))
                    ++others;
                else
                    ++counts[draw - std::begin(kDraws)];
            }
            ticks.push_back(counts);
        }
        seen = handed_.size();
        last_racing = Rules() == kRacing && racing < kRacingPasses;
        racing += last_racing;
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    ASSERT_EQ(ticks.size(), static_cast<size_t>(kRacingPasses));
    EXPECT_EQ(others, 0);
    for (size_t d = 0; d < std::size(kDraws); ++d) {
        uint32_t total = 0, least = ~0u;
        for (const std::vector<uint32_t>& tick : ticks) {
            total += tick[d];
            least = std::min(least, tick[d]);
        }
        EXPECT_GT(total, 0u) << kDraws[d].family;
        EXPECT_GE(least, kDraws[d].each_tick) << kDraws[d].family;
    }
    // The package's textures: the table's words, each an entry's descriptor
    // in the loaded header block.
    const uint32_t table = Read<uint32_t>(Slot(0) + co::kTextureTable);
    std::set<uint32_t> entries;
    for (uint32_t i = 0; i < cod::kTextureEntries; ++i) entries.insert(Read<uint32_t>(table + 4 * i));
    const uint32_t header = Read<uint32_t>(Read<uint32_t>(Slot(0) + co::kPackage));
    EXPECT_EQ(entries.count(header + cod::TexturePackage().file.descriptor_offsets[0]), 1u);
    ASSERT_FALSE(textures.empty());
    for (const uint32_t texture : std::set<uint32_t>(textures.begin(), textures.end()))
        EXPECT_EQ(entries.count(texture), 1u) << fmt::format("texture {:#x}", texture);
}

// A race of one lap to its end, on through the end screens' confirm to the
// next mode: the race overlays end (state 8) with their 25 slots empty, and
// every page the overlays took (objects, children, views, the texture
// table, the package's buffer) has been given back once by the time the
// game systems stop the race; every view's destructor ran once.
class BootOverlaysOneLap : public BootOverlays {
protected:
    BootOverlaysOneLap() { laps_ = 1; }
};

TEST_F(BootOverlaysOneLap, TheRaceToItsEndGivesBackEveryPageTheOverlaysTookAndReleasesEveryView) {
    constexpr int kIdlePasses = 40;
    race_pass_limit_ = 600 + 2400 + 600;
    max_passes_ = race_pass_limit_ + 200;
    std::vector<uint32_t> rules_seen;
    std::map<uint32_t, uint32_t> held;  // the overlays' blocks on the last racing pass
    std::vector<uint32_t> slots_at_end;
    int waiting = 0;
    race_pass_ = [&] {
        Drive();
        confirm_ = false;
        const uint32_t rules = Rules();
        if (rules_seen.empty() || rules_seen.back() != rules) rules_seen.push_back(rules);
        if (rules == kRacing) held = HeldBlocks();
        if (rules == kNextStepWait && ++waiting > kIdlePasses) confirm_ = waiting % 20 == 0;
        if (OverlaysState() == kOverlaysEnded && slots_at_end.empty())
            for (uint32_t n = 0; n < tk::kSlots; ++n) slots_at_end.push_back(Slot(n));
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    // The race ended and the game systems went on to the next mode.
    ASSERT_FALSE(rules_seen.empty());
    EXPECT_EQ(rules_seen.back(), kRulesEnd);
    EXPECT_NE(std::find(rules_seen.begin(), rules_seen.end(), kRaceEnd), rules_seen.end());
    EXPECT_NE(mode2_, 0u) << "the next mode was not made";
    ASSERT_EQ(states_at_stop_.size(), rt::kModuleCount);
    EXPECT_EQ(states_at_stop_.back(), kOverlaysEnded);
    EXPECT_EQ(slots_at_end, std::vector<uint32_t>(tk::kSlots, 0u)) << "the slots when the overlays ended";

    // The overlays' pages: each had from the overlays' code is given back
    // once, after it was had; the overlays give back no page they do not hold.
    std::map<uint32_t, bool> live;  // block -> whether the overlays' code had it
    std::set<uint32_t> views, had;
    int taken = 0, not_held = 0;
    for (const PageCall& call : pages_) {
        const bool ours = OverlaysCode(call.lr);
        if (call.alloc) {
            if (call.block == 0) continue;
            live[call.block] = ours;
            if (!ours) continue;
            ++taken;
            had.insert(call.block);
            if (call.size == ov::view::kSize) views.insert(call.block);
        } else if (live.erase(call.block) == 0) {
            not_held += ours;
        }
    }
    std::vector<uint32_t> kept;
    for (const auto& [block, overlays] : live)
        if (overlays) kept.push_back(block);
    EXPECT_GE(taken, static_cast<int>(kCars * (1 + co::kChildren)) + 2) << "the objects, children, table and buffer";
    EXPECT_EQ(kept, std::vector<uint32_t>{}) << "pages the overlays took and kept";
    EXPECT_EQ(not_held, 0) << "pages the overlays gave back that they did not hold";
    ASSERT_FALSE(held.empty());
    for (const auto& [block, bytes] : held) EXPECT_EQ(had.count(block), 1u) << fmt::format("{:#x} was not had here", block);
    // Every view made (at each set-up) was destroyed once before its page went back.
    EXPECT_EQ(std::multiset<uint32_t>(view_releases_.begin(), view_releases_.end()),
              std::multiset<uint32_t>(views.begin(), views.end()));
}

// On the scrambled title words, the random race the front end's choice
// leaves (a race data of no cars, the free roam): the slots' creation makes
// slot 0's object alone, as it always does, and the set-up gives it its
// children, the texture package loaded through the archive, and the
// overlays run.
TEST_F(RaceBoot, TheFreeRoamsOverlaysAreSlot0sObjectAloneWithItsChildrenAndTheTextures) {
    race_pass_limit_ = 120;
    std::vector<uint32_t> states;
    race_pass_ = [&] {
        const uint32_t state = Read<uint32_t>(race_ + rt::StateWord(rt::kRaceOverlays));
        if (states.empty() || states.back() != state) states.push_back(state);
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    EXPECT_EQ(states, (std::vector<uint32_t>{1, 3, kOverlaysRunning}));
    ASSERT_EQ(Read<uint32_t>(Read<uint32_t>(tk::kRaceDataWord) + tk::kRaceCarCount), 0u);
    const uint32_t slots = race_ + rt::kRaceOverlays + tk::kSlotTable;
    const uint32_t object = Read<uint32_t>(slots);
    ASSERT_NE(object, 0u);
    for (uint32_t n = 1; n < tk::kSlots; ++n) EXPECT_EQ(Read<uint32_t>(slots + tk::Slot(n)), 0u) << "slot " << n;
    for (uint32_t f = 0; f < co::kFamilies; ++f) {
        const co::FamilyInfo& info = co::kFamilyInfo[f];
        for (uint32_t i = 0; i < info.count; ++i)
            EXPECT_EQ(Read<uint32_t>(Read<uint32_t>(object + info.first + 4 * i)), info.class_table)
                << "family " << f << " child " << i;
    }
    EXPECT_EQ(smoke_inits_.size(), 4u);
    EXPECT_EQ(Read<uint32_t>(object + co::kTexturesLoaded), 1u);
    const uint32_t holder = Read<uint32_t>(object + co::kPackage);
    ASSERT_NE(holder, 0u);
    EXPECT_EQ(Read<uint32_t>(holder + 20), cod::kTextureEntries);
    const uint32_t table = Read<uint32_t>(object + co::kTextureTable);
    EXPECT_EQ(Read<uint32_t>(table + 4 * (cod::kTextureEntries - 1)),
              Read<uint32_t>(holder) + cod::TexturePackage().file.descriptor_offsets.back());
}

}  // namespace
}  // namespace game_boot_test
