// The set-up at race start: every object's views against a model of the
// views and descriptions the first two cars give, the objects' Init
// descriptions in their order, and the defences for empty slots 0 and 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/log_file_capture.h"
#include "task_fixture.h"

namespace race_overlays_task_test {
namespace {

namespace ov = overlay_views;

// The model: what the set-up should bind and hand to Init for `cars` cars
// (slots 0 to min(cars, 7) - 1 filled) with the third viewports word set
// or not.
struct Model {
    // A pair that is absent from the map is a claim too: ExpectModel requires that the object does
    // not have that view.
    std::map<std::pair<uint32_t, uint32_t>, ViewWords> views;  // {slot, view} -> words
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> inits;  // slot, description, in order
};

constexpr uint32_t kWord4 = 0x104u, kKind = 3, kWord32 = 0x120u;

// Works out the expected result from the car count and the split flag alone, without reading the
// image, so an error in the set-up cannot leak into the expectation.
Model Expected(uint32_t cars, bool split) {
    Model m;
    // No cars still gives one filled slot, and eight give seven.
    const uint32_t filled = cars < 1 ? 1 : (cars > 7 ? 7 : cars);
    const ViewWords p0{VehicleOf(0), ModelOf(2, 0), kViewports[0]};
    m.views[{0, 0}] = p0;
    auto desc = [](uint32_t w0, uint32_t w1, uint32_t view) {
        return std::vector<uint32_t>{w0, w1, 0, view, kWord4, kKind, kWord32};
    };
    // With a single car the split flag has no effect: {1, true} expects the same views and Init as
    // {1, false}.
    if (cars >= 2) {
        const uint32_t viewport = split ? kViewports[1] : kViewports[0];
        // Without a split, the second car's view has 0 in the place of the model and shares the
        // first viewport.
        const ViewWords p1{VehicleOf(1), split ? ModelOf(2, 1) : 0, viewport};
        m.views[{1, 1}] = p1;
        m.views[{0, 1}] = p1;
        m.views[{1, 0}] = p0;
        // From slot 2 on, a car has its own view at its own index plus the views of the first two
        // cars. With three cars, slot 2 holds views 2, 0 and 1.
        for (uint32_t k = 2; k < filled; ++k) {
            m.views[{k, k}] = {VehicleOf(k), 0, viewport};
            m.views[{k, 0}] = p0;
            m.views[{k, 1}] = p1;
        }
        // Slot 0 is initialised last. Three split cars expect slot 1, slot 2 and then slot 0, with
        // first words 3, 3 and 2.
        for (uint32_t k = 1; k < filled; ++k) m.inits.push_back({k, split ? desc(3, 3, k) : desc(0, 2, k)});
    }
    m.inits.push_back({0, desc(cars >= 2 && split ? 2 : 0, 2, 0)});
    return m;
}

class SetUpTest : public TaskTest {
protected:
    void CreateAndSetUp(uint32_t cars, bool split) {
        SetCars(cars);
        SetSplit(split);
        Run(&__imp__sub_8215E208, kRecord);
        // Creation may release and build objects of its own; clearing here leaves just the
        // set-up's events for the checks.
        events_.clear();
        Run(&__imp__sub_8215E2E0, kRecord);
    }
    void ExpectModel(const Model& m) {
        for (uint32_t slot = 0; slot < tk::kSlots; ++slot) {
            const uint32_t object = SlotWord(slot);
            // An empty slot has no object to inspect. Its missing Init is still covered by the
            // comparison of the Init list below.
            if (object == 0) continue;
            for (uint32_t v = 0; v < ov::view_table::kCount; ++v) {
                const auto it = m.views.find({slot, v});
                EXPECT_EQ(HasView(object, v), it != m.views.end()) << "slot " << slot << " view " << v;
                // The second condition keeps ViewOf from reading a view that is not there; its
                // absence was already reported one line above.
                if (it != m.views.end() && HasView(object, v)) {
                    EXPECT_EQ(ViewOf(object, v), it->second) << "slot " << slot << " view " << v;
                }
            }
        }
        const std::vector<Event> inits = SlotCalls(co::kSlotInit);
        // The sizes must agree before the loop, because i indexes both lists.
        ASSERT_EQ(inits.size(), m.inits.size());
        for (size_t i = 0; i < inits.size(); ++i) {
            EXPECT_EQ(inits[i].object, SlotWord(m.inits[i].first)) << "init " << i;
            EXPECT_EQ(inits[i].description, m.inits[i].second) << "init " << i;
        }
    }
};

TEST_P(SetUpTest, ViewsAndDescriptionsForOneTwoAndSevenCarsSplitAndNot) {
    const std::pair<uint32_t, bool> kCases[] = {{1, false}, {1, true},  {2, false}, {2, true},
                                                {3, false}, {7, false}, {7, true},  {8, true}};
    // The cases share one image, so from the second case on creation starts from the table the
    // case before it left.
    for (auto [cars, split] : kCases) {
        SCOPED_TRACE(testing::Message() << cars << " cars, split " << split);
        CreateAndSetUp(cars, split);
        ExpectModel(Expected(cars, split));
        EXPECT_EQ(EventsOf(Kind::kShare).size(), 1u);
    }
}

TEST_P(SetUpTest, ASecondSetUpReleasesTheViewsAndBindsThemAnew) {
    CreateAndSetUp(3, true);
    const size_t made = EventsOf(Kind::kMakeView).size();
    events_.clear();
    Run(&__imp__sub_8215E2E0, kRecord);
    // As many releases as views made before, and a release as the very first event, so the old
    // views go before new ones are bound.
    EXPECT_EQ(EventsOf(Kind::kReleaseView).size(), made);
    EXPECT_EQ(events_.front().kind, Kind::kReleaseView);
    ExpectModel(Expected(3, true));
}

TEST_P(SetUpTest, TheTexturesSharedAreThoseOfSlotZeroAtTheSetUp) {
    SetCars(3);
    Run(&__imp__sub_8215E208, kRecord);
    // Written after creation and before the set-up, so slots 1 and 2 can have this value only if
    // the set-up copies it from slot 0 at that moment.
    image_.Write<uint32_t>(SlotWord(0) + co::kTextureTable, 0x4D000000u);
    image_.Write<uint32_t>(SlotWord(0) + co::kTexturesLoaded, 1);
    Run(&__imp__sub_8215E2E0, kRecord);
    for (uint32_t n = 1; n < 3; ++n) EXPECT_EQ(Word(SlotWord(n) + co::kTextureTable), 0x4D000000u);
}

// Empty slots: the others are set up as usual, nothing is written through
// guest page 0, one line each.
TEST_P(SetUpTest, EmptySlotsAreSkippedWithOneLineEach) {
    struct Case {
        uint32_t empty;
        bool split;
        const char* line;
    };
    const Case kCases[] = {
        {0, false, "RaceOverlays: slot 0 holds no car overlays object; its set-up is skipped"},
        {1, false, "RaceOverlays: slot 1 holds no car overlays object; the other cars get no view 1"},
        {1, true, "RaceOverlays: slot 1 holds no car overlays object; the other cars get no view 1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.empty << " empty, split " << c.split);
        SetCars(3);
        SetSplit(c.split);
        Run(&__imp__sub_8215E208, kRecord);
        // Kept so that the object can be put back at the end of the round, where the next creation
        // finds the table full again.
        const uint32_t gone = SlotWord(c.empty);
        image_.Write<uint32_t>(kRecord + tk::Slot(c.empty), 0);
        // An empty slot reads as address 0, so a write through it would land at a small offset in
        // these 0x400 bytes and break the pattern.
        for (uint32_t w = 0; w < 0x400; w += 4) image_.Write<uint32_t>(w, 0xC0C0C0C0u);
        events_.clear();
        test_support::LogFileCapture log;
        Run(&__imp__sub_8215E2E0, kRecord);
        for (uint32_t w = 0; w < 0x400; w += 4) ASSERT_EQ(Word(w), 0xC0C0C0C0u) << "page 0 word " << w;
        EXPECT_EQ(Occurrences(log.Text(), c.line), 1u);
        // The object taken out of the table still exists in memory, and nothing may be called or
        // bound on it.
        for (const Event& e : events_) EXPECT_NE(e.object, gone);
        Model m = Expected(3, c.split);
        std::erase_if(m.inits, [&](const auto& init) { return init.first == c.empty; });
        for (auto it = m.views.begin(); it != m.views.end();) {
            // An empty slot loses its own views. An empty slot 1 also takes view 1 from the other
            // cars, whereas an empty slot 0 leaves view 0 in place for slots 1 and 2.
            const bool drop = it->first.first == c.empty || (c.empty == 1 && it->first.second == 1);
            // erase returns the following iterator; advancing the erased one would be invalid.
            it = drop ? m.views.erase(it) : std::next(it);
        }
        ExpectModel(m);
        image_.Write<uint32_t>(kRecord + tk::Slot(c.empty), gone);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, SetUpTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_overlays_task_test
