// The boot into a race of seven cars with the car overlays made, loaded, run
// and released for real: the race overlays' slots hold one car overlays
// object per car of the race data, each with its 38 children; the first
// object's texture package comes through the world's archive and its
// streaming thread; every racing tick updates the children of the cars
// that race (tyre marks and smoke where a car slides, the marker over each
// car) and records them; the race's end gives back every page the overlays
// took. The world: race_boot_world.h (its car overlays' title data and the
// two stand-ins at the slots no built function fills).
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "race_boot_world.h"
#include "records/car_overlays.h"
#include "records/overlay_sprites.h"
#include "records/overlay_views.h"
#include "records/smoke.h"
#include "records/trail_marker.h"
#include "support/package_file.h"

// The page allocator, noted on its way in (the real one runs).
QEL_TEST_STAND_IN(82295398)  // VirtualAlloc
QEL_TEST_STAND_IN(82295330)  // VirtualFree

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
// a page call made from there is one of the overlays' own.
bool OverlaysCode(uint32_t lr) {
    return (lr >= 0x8211E800u && lr < 0x82127200u) || (lr >= 0x8215DD58u && lr < 0x8215E720u);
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

    // Drives the player's car round the ring while the race runs.
    void Drive() {
        controls_ = {};
        if (Rules() == kRacing) controls_ = test_support::ring_driver::Drive(PlayersMotion(), RingRadius());
    }

    std::mutex pages_lock_;
    std::vector<PageCall> pages_;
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

}  // namespace
}  // namespace game_boot_test
