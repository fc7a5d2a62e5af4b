// Model lists a damaged course could hold: counts of 0, 1, 64, 65 and
// 0xFFFFFFFF over node chains that end early, loop, leave the list's nodes or
// name slots past its models. Every walk of the objects' draw ends, the
// models drawn are the host model's, and the words past the course area
// model, as far as a node index of 0xFFFE reaches, lie on unreadable pages;
// and the lists, the placement list and a light group table at the top of
// the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects_world.h"
#include "records/course_objects.h"
#include "records/course_scenery.h"
#include "support/unreadable_page.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_objects_world;
namespace co = ::course_objects;
namespace am = co::area_model;
namespace ml = ::course_scenery::model_list;

// The course area model placed so that its placement list ends where
// unreadable pages begin, as many as a node index of 0xFFFE reaches from the
// first list.
constexpr uint32_t kGuarded = 0x48080000u;
constexpr uint32_t kGuardedArea = kGuarded - am::kPlacementList - co::placement_list::kSize;
// The span is counted from kGuarded, although each of the four lists starts below it, so node
// 0xFFFE of four bytes falls inside the span from whichever list a walk begins.
constexpr uint32_t kGuardedBytes = am::kFixedList + ml::kNodes + 4 * 0x10000u;

// Keeps the pages unreadable for as long as it lives, so its scope decides which code runs against
// them.
class Guard {
public:
    explicit Guard(uint8_t* base) {
        // Steps one page at a time from kGuarded, which has to be the start of a page; a partial
        // page at the end is covered whole.
        for (size_t at = 0; at < kGuardedBytes; at += test_support::UnreadablePage::Size())
            pages_.push_back(std::make_unique<test_support::UnreadablePage>(base, kGuarded + static_cast<uint32_t>(at)));
    }

private:
    std::vector<std::unique_ptr<test_support::UnreadablePage>> pages_;
};

// Points the scenery at an area of the test's choice and empties its four lists, so that a list
// the test leaves alone draws nothing. It rewrites every node and the placement words, so it has
// to run before the test's own WriteList and WritePlacementWords calls.
void PlaceArea(ObjectsWorld& w, uint32_t area) {
    w.Put(kScenery + co::scenery::kAreaModel, area);
    w.Put(area + am::kAnimationSet, 0x4C0FFEE0u);
    for (uint32_t list : {am::kFixedList, am::kFlagList, am::kEventList, am::kPlacementList})
        w.WriteList(area + list, 0, Straight(0));
    w.WritePlacementWords(area + am::kPlacementList, 0);
}

struct Shape {
    const char* name;
    Chain chain;
};
std::vector<Shape> Shapes() {
    Chain early = Straight(64);
    // Nodes 0, 1 and 2 give a model each and the walk stops there, even when the count says 64.
    early.next[2] = ml::kEnd;
    Chain loop = Straight(64);
    // The walk goes 0, 1, 2, 0, 1, 2 and only the count ends it: with a count of 64 the fixed list
    // draws its model 0 22 times.
    loop.next[2] = 0;
    Chain outside = Straight(64);
    outside.next[1] = 0x8000;
    Chain last_node = Straight(64);
    last_node.next[3] = 0xFFFE;
    Chain slots = Straight(64);
    // A slot is taken modulo 64, so these four nodes give models 52, 63, 0 and 7. WriteList gives
    // the nodes after them their own index as slot.
    slots.slots = {0x1234, 0xFFFF, 0x40, 7};
    Chain first_outside = Straight(64);
    first_outside.first = 0x4000;
    return {{"a chain of 64", Straight(64)}, {"a chain ending after three", early},
            {"a chain looping after three", loop},  {"a chain leaving the nodes", outside},
            {"a chain to node 0xFFFE", last_node},  {"slots past the models", slots},
            {"a first node past the nodes", first_outside}};
}

// All four lists name the same 64 models, so the words one list leaves in a model are still there
// when the next list draws it, and the host model has to carry them along too.
TEST(HostileLists, EveryWalkEndsInsideTheListAndDrawsTheHostModelsModels) {
    for (const uint32_t count : {0u, 1u, 64u, 65u, 0xFFFFFFFFu})
        for (const Shape& shape : Shapes()) {
            SCOPED_TRACE(std::string(shape.name) + ", count " + std::to_string(count));
            ObjectsWorld w(ConstantSet::kScrambled);
            PlaceArea(w, kGuardedArea);
            w.WriteList(kGuardedArea + am::kFixedList, count, shape.chain, 0);
            w.WriteList(kGuardedArea + am::kFlagList, count, shape.chain, 0);
            w.WriteList(kGuardedArea + am::kEventList, count, shape.chain, 0);
            w.WriteList(kGuardedArea + am::kPlacementList, count, shape.chain, 0);
            w.WritePlacementWords(kGuardedArea + am::kPlacementList, 20);
            // Every flag bit is set so that the flag list is walked as far as its bits go. Event
            // mode 3 shows event model 24 whatever the event kind, which is why the host model can
            // be given -1. Key 1 with item mode 4 shows placement item 1.
            const Race race{.key = 1, .flag_bits = 0xFFFFFFFFu, .event_mode = 3, .item_mode = 4};
            w.WriteRace(race);
            // Worked out while all pages are still readable, because the host model clones the
            // image for its placements, and before the draw changes the models' words.
            const auto want = host::Draw(w.s.image, w.set, race, -1);
            {
                // Guards the run alone; a walk that follows a node index out of the lists faults
                // here instead of reading stray words.
                Guard guard(w.s.image.base());
                w.Run(co::fn::kDraw, {kScenery, kView});
            }
            ASSERT_EQ(w.draws.size(), want.size());
            for (size_t n = 0; n < want.size(); ++n) EXPECT_EQ(w.draws[n], want[n]) << "draw " << n;
        }
}

// The other three lists stay empty, so the 64 draws are the fixed list's, in chain order, and the
// 65th step adds none.
TEST(HostileLists, ACountOfSixtyFiveOverSixtyFourModelsDrawsSixtyFour) {
    ObjectsWorld w(ConstantSet::kPlausible);
    PlaceArea(w, kGuardedArea);
    w.WriteList(kGuardedArea + am::kFixedList, 65, Straight(64), 0);
    w.Run(co::fn::kDraw, {kScenery, kView});
    ASSERT_EQ(w.draws.size(), 64u);
    for (uint32_t m = 0; m < 64; ++m) EXPECT_EQ(w.draws[m].model, Model(m));
}

// Address sums here reach or pass 2^32, so an offset added in more than 32 bits, or an end
// compared with a start, would go astray. Each list takes its models from a range of its own (0,
// 10, 30 and 60), so a draw from the wrong list shows in its model.
TEST(TopOfTheWindow, ListsAndPlacementsEndingAtTwoToTheThirtyTwo) {
    struct Case {
        const char* name;
        uint32_t area;
    };
    const Case cases[] = {
        {"the placement list ends at 2^32", static_cast<uint32_t>(0x100000000ull - am::kPlacementList -
                                                                  co::placement_list::kSize)},
        {"the event list ends at 2^32, the placement list wraps to 0",
         static_cast<uint32_t>(0x100000000ull - am::kEventList - ml::kSize)},
    };
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ObjectsWorld w(set);
            PlaceArea(w, c.area);
            const uint32_t placements = c.area + am::kPlacementList;  // wraps in the second case
            w.WriteList(c.area + am::kFixedList, 2, Straight(2), 0);
            w.WriteList(c.area + am::kFlagList, 3, Straight(3), 10);
            // Event mode 3 shows index 24, so the list needs at least 25 nodes.
            w.WriteList(c.area + am::kEventList, 26, Straight(26), 30);
            w.WriteList(placements, 2, Straight(2), 60);
            w.WritePlacementWords(placements, 20);
            const Race race{.key = 1, .flag_bits = 0x20, .event_mode = 3, .item_mode = 4};
            w.WriteRace(race);
            const auto want = host::Draw(w.s.image, set, race, -1);
            w.Run(co::fn::kDraw, {kScenery, kView});
            // Two fixed models, flag model 0, event model 24, item 1's twelve
            // placements.
            ASSERT_EQ(want.size(), 2u + 1u + 1u + 12u);
            ASSERT_EQ(w.draws.size(), want.size());
            for (size_t n = 0; n < want.size(); ++n) EXPECT_EQ(w.draws[n], want[n]) << "draw " << n;
            // WritePlacementWords left another value in this word, so the match shows that the
            // draw stored the scenery's pointer vector at the wrapped address.
            EXPECT_EQ(w.Word(placements + co::placement_list::kPointerVector), kScenery + co::scenery::kPointerVector);
        }
}

// Two groups of two lights fill the table exactly up to 2^32. No animation set is passed, so each
// texture key is the group's own: 0x30 for the additive group, 0x31 for the one without depth.
TEST(TopOfTheWindow, ALightGroupTableEndingAtTwoToTheThirtyTwo) {
    namespace lg = co::light_group;
    constexpr uint32_t kSize = co::light_table::kFirstGroup + 2 * (lg::kLights + 2 * lg::kLightSize);
    constexpr uint32_t kTable = static_cast<uint32_t>(0x100000000ull - kSize);
    ObjectsWorld w(ConstantSet::kScrambled);
    w.Put(kTable, 2);
    uint32_t group = kTable + co::light_table::kFirstGroup;
    std::vector<uint32_t> groups;
    for (uint32_t g = 0; g < 2; ++g) {
        groups.push_back(group);
        w.Put(group + lg::kFlags, g == 0 ? lg::kAdditive : lg::kNoDepth);
        w.Put(group + lg::kTextureKey, 0x30 + g);
        w.Put(group + lg::kLightCount, 2);
        group += lg::kLights + 2 * lg::kLightSize;
    }
    EXPECT_EQ(group, 0u);  // the last light ends at 2^32
    w.Run(co::fn::kDrawLights, {kView, kTable, kArea + am::kPackage, 0});
    ASSERT_EQ(w.lights.size(), 2u);
    for (uint32_t g = 0; g < 2; ++g) {
        EXPECT_EQ(w.lights[g].list[0], g == 0 ? lg::kAdditiveKind : lg::kPlainKind);
        EXPECT_EQ(w.lights[g].list[1], g == 0 ? lg::kDepthTested : lg::kDepthOff);
        EXPECT_EQ(w.lights[g].list[3], kEntryBase + 16 * (0x30 + g));
        EXPECT_EQ(w.lights[g].list[8], 2u);
        EXPECT_EQ(w.lights[g].list[9], groups[g] + lg::kLights);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
