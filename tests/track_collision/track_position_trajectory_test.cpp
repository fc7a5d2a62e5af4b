// A hundred ticks of one track position through TrackPosition::Update: a
// point running along the three sections, over to the side section and
// back, its cell dropped once (searched from scratch), lost off the mesh
// once and NaN once. Each tick both forms run on a copy of the same image
// and every word is compared (the record, the tried sections at
// 0x826C5B04, the kept frame words); the native run is then the next
// tick's image. The native run does not depend on native_track_route.
#include <cmath>
#include <limits>
#include <set>

#include "support/course_placement.h"
#include "track_position_fixture.h"

namespace track_position_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr int kTicks = 100;

struct Tick {
    float x, y, z;
    bool drop_cell;  // the owner sets the section to -1 before the update
};

Tick TickAt(int t) {
    const float along = 0.6f * static_cast<float>(t);
    Tick tick{1.5f * std::sin(0.3f * static_cast<float>(t)), 0.25f + 0.125f * std::cos(0.7f * static_cast<float>(t)),
              along, t == 20};
    if (t >= 40 && t < 46) tick.x = kSideX + 0.5f * static_cast<float>(t - 42);  // over to section 3 and back
    if (t == 60) tick.x = 300.0f;                                              // off the mesh
    if (t == 70) tick.x = std::numeric_limits<float>::quiet_NaN();
    return tick;
}

class Trajectory : public TrackPositionWorld {
protected:
    void Start(phys::ConstantSet set) {
        Course(set);
        Place(0, 0, 0.0f, 0.25f, 0.0f, 0, 0);
    }
    void Move(const test_support::GuestImage& image, int t) const {
        const Tick tick = TickAt(t);
        image.Write<float>(kPosition + tp::kPoint + 0, tick.x);
        image.Write<float>(kPosition + tp::kPoint + 4, tick.y);
        image.Write<float>(kPosition + tp::kPoint + 8, tick.z);
        if (tick.drop_cell) image.Write<int16_t>(kPosition + tp::kSection, -1);
    }
    // The whole run natively on `base`, native_track_route flipped every
    // `flip` ticks (0: left on).
    static void NativeRun(uint8_t* base, const Trajectory& self, int flip) {
        test_support::ScopedSwitch route(FLAGS_native_track_route_storage_(), true);
        for (int t = 0; t < kTicks; ++t) {
            if (flip != 0 && t % flip == 0) FLAGS_native_track_route_storage_().set(!FLAGS_native_track_route_storage_().get());
            const Tick tick = TickAt(t);
            guest::store_be<float>(base, kPosition + tp::kPoint + 0, tick.x);
            guest::store_be<float>(base, kPosition + tp::kPoint + 4, tick.y);
            guest::store_be<float>(base, kPosition + tp::kPoint + 8, tick.z);
            if (tick.drop_cell) guest::store_be<int16_t>(base, kPosition + tp::kSection, -1);
            PPCContext ctx = self.Call();
            NativeUpdate(ctx, base);
        }
    }
};

TEST_F(Trajectory, EveryTickTheSameInBothForms) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        for (const auto set : {phys::ConstantSet::kPlausible, phys::ConstantSet::kScrambled}) {
            SCOPED_TRACE(set == phys::ConstantSet::kPlausible ? "plausible" : "scrambled");
            Start(set);
            std::set<int> sections;
            bool lost = false;
            for (int t = 0; t < kTicks; ++t) {
                SCOPED_TRACE(t);
                Move(image_, t);
                const auto outcome = test_support::RunTwoForms(image_, Call(t % 2 ? kFlushOnEntry : test_support::kDefaultFpControl),
                                                               &TranslatedUpdate, &NativeUpdate, UpdateFrames());
                for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
                if (!outcome.differences.empty()) break;
                const int16_t before = Section(), slice_before = Slice();
                PPCContext ctx = Call();
                NativeUpdate(ctx, image_.base());
                sections.insert(Section());
                if (t == 60) lost = Section() == before && Slice() == slice_before;
            }
            if (set != phys::ConstantSet::kPlausible) continue;
            // The run passed through every section and the lost tick kept its cell.
            EXPECT_EQ(sections, (std::set<int>{0, 1, 2, 3}));
            EXPECT_TRUE(lost);
        }
    }
}

// native_track_route changes nothing in the native run: flipped every few
// ticks, the run leaves every word as with the switch left on.
TEST_F(Trajectory, TheRoutesSwitchChangesNothingNatively) {
    Start(phys::ConstantSet::kScrambled);
    const auto outcome = test_support::RunTwoForms(
        image_, Call(), [this](PPCContext&, uint8_t* base) { NativeRun(base, *this, 0); },
        [this](PPCContext&, uint8_t* base) { NativeRun(base, *this, 7); });
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_position_test
