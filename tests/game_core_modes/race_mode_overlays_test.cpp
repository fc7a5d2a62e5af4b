// The race mode's constructor and destructor with the race overlays' built
// Clear and Shutdown: the constructor empties the 25-slot table in the
// mode's block, which the fixture's allocator hands out dirty, and the destructor destroys and frees the objects a
// race left in it, after releasing their views.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "modes_fixture.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/game_modes.h"
#include "records/overlay_views.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace tk = car_overlays::task;
namespace co = car_overlays;
namespace ov = overlay_views;

constexpr uint32_t kSlotTable = 157552;  // the mode's race overlays record

class RaceModeOverlays : public ModesTest {
protected:
    RaceModeOverlays() {
        BindOtherAreas(/*real_overlays=*/true);
        fakes_.BindBody(0x82295330u, [this](PPCContext& ctx, uint8_t*) {
            freed_pages_.push_back(static_cast<uint32_t>(ctx.r3));
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), co::kFreeType);
            ctx.r3 = 1;
        });
    }
    uint32_t Slot(uint32_t mode, uint32_t n) const { return Read<uint32_t>(mode + kSlotTable + tk::Slot(n)); }
    // An object of a finished race: its destructor recorded, its textures
    // loaded, no views.
    uint32_t FinishedObject() {
        const uint32_t destructor = Handler("", [this](PPCContext& ctx, uint8_t*) {
            destroyed_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)});
        });
        const uint32_t object = Scratch(co::kSize);
        const uint32_t table = Scratch(32);
        Write<uint32_t>(table + 4 * co::kSlotDestructor, destructor);
        Write<uint32_t>(object + co::kTable, table);
        for (uint32_t k = 0; k < ov::view_table::kCount; ++k) Write<uint32_t>(object + ov::view_table::Word(k), 0);
        Write<uint32_t>(object + co::kTexturesLoaded, 1);
        return object;
    }
    std::vector<std::pair<uint32_t, uint32_t>> destroyed_;  // object, flags
    std::vector<uint32_t> freed_pages_;
};

TEST_F(RaceModeOverlays, TheConstructorClearsTheSlotTableOfADirtyBlock) {
    const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0, mode_id::kRace));
    ASSERT_NE(mode, 0u);
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(Slot(mode, n), 0u) << "slot " << n;
    for (const std::string& other : others_) EXPECT_EQ(other.find("RaceOverlays"), std::string::npos) << other;
}

TEST_F(RaceModeOverlays, TheDestructorDestroysAndFreesEveryObjectARaceLeft) {
    const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0, mode_id::kRace));
    ASSERT_NE(mode, 0u);
    std::vector<uint32_t> objects;
    for (uint32_t n : {0u, 1u, 2u, 6u}) {
        objects.push_back(FinishedObject());
        Write<uint32_t>(mode + kSlotTable + tk::Slot(n), objects.back());
    }
    // A view the race left bound on slot 1's object.
    const uint32_t view = Object({Handler("~OverlayView")});
    Write<uint32_t>(objects[1] + ov::view_table::Word(3), view);
    Call(&sub_82107590, mode, 1);
    EXPECT_EQ(log_, std::vector<std::string>{"~OverlayView"});
    EXPECT_EQ(Read<uint32_t>(objects[1] + ov::view_table::Word(3)), 0u);
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t o : objects) expected.push_back({o, 0});
    EXPECT_EQ(destroyed_, expected) << "slot order, flags 0";
    std::vector<uint32_t> pages = {view};
    pages.insert(pages.end(), objects.begin(), objects.end());
    EXPECT_EQ(freed_pages_, pages) << "the views first, then the objects";
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(Slot(mode, n), 0u) << "slot " << n;
    EXPECT_EQ(Freed(), std::vector<uint32_t>{mode});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
