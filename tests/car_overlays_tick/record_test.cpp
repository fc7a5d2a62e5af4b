// CarOverlays::RecordSprites against a host model of the recording pass's
// table: every (child, camera pass) call for split and whole screens, own
// views 0, 1 and 2, camera modes 0 to 3, the sparks and marker states and
// the mode of the last pass; +788 after a pass and after each early return.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_views.h"
#include "tick_fixture.h"

namespace car_overlays_tick_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace tk = ::car_overlays::tick;

// One state of the object and screen before a recording pass. `recorded` is the camera mode the
// last pass left at +788; `sparks` and `marker` count as set for any value but 0.
struct Pass {
    bool split;
    uint32_t own, mode, sparks, marker, recorded;
};

// The title's table: which passes each child records, in order.
std::vector<Seen> Model(const Pass& p) {
    std::vector<Seen> out;
    // Pass 3 is expected on a whole screen in modes 1 and 2 only; on a split screen the mode
    // changes nothing.
    const bool three = p.mode == 1 || p.mode == 2;
    const auto add = [&](uint32_t word, uint32_t pass) { out.push_back({kChildRecord, ChildBlock(word), pass, 0}); };
    const auto common = [&](uint32_t word) {
        if (p.split) {
            add(word, 1);
            add(word, 2);
        } else {
            add(word, 0);
            if (three) add(word, 3);
        }
    };
    // Own view 0 leaves out pass 1 and own view 1 leaves out pass 2, so view 0 gives pass 2 alone,
    // view 1 pass 1 alone and view 2 both.
    const auto by_view_split = [&](uint32_t word) {
        if (p.own != 0) add(word, 1);
        if (p.own != 1) add(word, 2);
    };
    for (uint32_t i = 0; i < 4; ++i) {
        common(148 + 4 * i);
        common(164 + 4 * i);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        common(200 + 4 * i);
        common(360 + 4 * i);
    }
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t word = 328 + 4 * i;
        if (p.split) {
            by_view_split(word);
        } else {
            // The sparks state and the last mode gate pass 0 only: with state 0 in mode 1 each
            // spark is still expected in pass 3.
            if (p.sparks != 0 && p.recorded == p.mode) add(word, 0);
            if (three) add(word, 3);
        }
    }
    // On a whole screen own view 0 gets these in pass 0 of modes 0 and 3 and not at all in modes 1
    // and 2, where the other views get passes 0 and 3.
    for (uint32_t i = 0; i < 9; ++i) {
        const uint32_t word = 396 + 4 * i;
        if (p.split) {
            by_view_split(word);
        } else if (p.own != 0) {
            add(word, 0);
            if (three) add(word, 3);
        } else if (!three) {
            add(word, 0);
        }
    }
    if (p.marker != 0) {
        if (p.split) {
            by_view_split(376);
        } else {
            add(376, 0);
            if (three) add(376, 3);
        }
    }
    // Whole screen only, in pass 0 whatever the mode. Own view 2 in mode 0, with sparks and marker
    // set and last mode 0, thus totals 16 + 8 + 9 + 1 + 4 = 38 calls.
    for (uint32_t i = 0; i < 4; ++i) {
        if (!p.split) add(380 + 4 * i, 0);
    }
    return out;
}

class Recording : public TickTest {
protected:
    // Writes all six words each time, so nothing carries over from the case before, not even the
    // +788 the pass itself stored.
    void Apply(const Pass& p) {
        SetWord(oi::kViewportTable + tk::kSplitWord, p.split ? oi::Viewport(1) : 0u);
        SetWord(kObject + co::kOwnView, p.own);
        SetWord(kObject + co::kCameraMode, p.mode);
        SetWord(kObject + co::kSparksState, p.sparks);
        SetWord(kObject + co::kMarkerShown, p.marker);
        SetWord(kObject + co::kRecordedMode, p.recorded);
    }
};

TEST_P(Recording, RecordsEachChildForThePassesOfTheTable) {
    for (const bool split : {false, true}) {
        for (const uint32_t own : {0u, 1u, 2u}) {
            for (const uint32_t mode : {0u, 1u, 2u, 3u}) {
                for (const uint32_t sparks : {0u, 1u}) {
                    for (const uint32_t marker : {0u, 1u}) {
                        // The 6 lies outside the modes tried here, so it never equals the current
                        // one and the whole-screen sparks must lose pass 0.
                        for (const bool same_mode : {true, false}) {
                            // A sparks state or marker word that is not 1 counts as set.
                            const Pass p{split, own, mode, sparks * (own + 1), marker * (mode + 7), same_mode ? mode : 6u};
                            SCOPED_TRACE(testing::Message() << "split " << split << " own " << own << " mode " << mode
                                                            << " sparks " << p.sparks << " marker " << p.marker
                                                            << " last mode " << p.recorded);
                            Apply(p);
                            ClearCalls();
                            Run(__imp__sub_82122958);
                            std::vector<Seen> got;
                            for (const Seen& s : Calls()) {
                                // The return address depends on the call site, so it is set to 0
                                // as in Model and checked only against a range.
                                got.push_back({s.address, s.r3, s.r4, 0});
                                EXPECT_TRUE(tk::Inside(s.lr, tk::kRecordRange));
                            }
                            EXPECT_EQ(got, Model(p));
                            EXPECT_EQ(Word(kObject + co::kRecordedMode), mode) << "the pass keeps its mode";
                            EXPECT_EQ(Word(kObject + co::kCameraMode), mode);
                        }
                    }
                }
            }
        }
    }
}

// No view (number 25), a view without its vehicle or without its model:
// nothing recorded and +788 keeps the mode of the last pass.
TEST_P(Recording, ReturnsEarlyWithoutViewVehicleOrModel) {
    struct Early {
        const char* name;
        uint32_t own, vehicle, model;
    };
    const uint32_t view = oi::View(kOwnView);
    // In the first row view 2 keeps its vehicle and model, so the number 25 alone has to stop the
    // pass.
    const Early rows[] = {
        {"no view", 25, oi::Vehicle(kOwnView), oi::CarModel(kOwnView)},
        {"no vehicle", kOwnView, 0, oi::CarModel(kOwnView)},
        {"no model", kOwnView, oi::Vehicle(kOwnView), 0},
        {"neither", kOwnView, 0, 0},
    };
    for (const Early& row : rows) {
        SCOPED_TRACE(row.name);
        // Mode 2 differs from the last mode 5, so a pass that stored its mode before returning
        // would show at +788.
        Apply({false, row.own, 2, 1, 1, 5});
        SetWord(view + ov::view::kVehicle, row.vehicle);
        SetWord(view + ov::view::kModel, row.model);
        ClearCalls();
        Run(__imp__sub_82122958);
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(Word(kObject + co::kRecordedMode), 5u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Recording, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_tick_test
