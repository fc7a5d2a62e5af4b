// SceneryObjects::Draw: the package bound, the view's keys and the camera
// pass's matrix installed, then the fixed list, the flag and event lists'
// shown models and the shown placement items, each model draw compared with
// the host model (models, their words at the draw, V, W, the colour and the
// return address), on both title-word sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objects_world.h"
#include "records/camera_pass.h"
#include "records/course_objects.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_objects_world;
namespace co = ::course_objects;
namespace am = co::area_model;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

constexpr uint32_t kFixed = kArea + am::kFixedList;
constexpr uint32_t kFlags = kArea + am::kFlagList;
constexpr uint32_t kEvents = kArea + am::kEventList;
constexpr uint32_t kPlacements = kArea + am::kPlacementList;

// The models of each list: the fixed list's from model 0, the flag list's
// from 10, the event list's from 30 (26 of them), the placement list's two
// from 60.
constexpr uint32_t kFlagModels = 10, kEventModels = 30, kPlacementModels = 60;

struct Case {
    const char* name;
    Race race;
    int32_t kind;  // the event kind RaceData::EventKind answers
    std::function<void(ObjectsWorld&)> lists;
    std::vector<uint32_t> models;  // the models drawn, in order
};

void AllLists(ObjectsWorld& w, uint32_t items = 20) {
    w.WriteList(kFixed, 3, Straight(3), 0);
    w.WriteList(kFlags, 12, Straight(12), kFlagModels);
    w.WriteList(kEvents, 26, Straight(26), kEventModels);
    w.WriteList(kPlacements, 2, Straight(2), kPlacementModels);
    w.WritePlacementWords(kPlacements, items);
}

// Item i's placements drawn: groups g to 2 with the first model, group 3 with
// the second, every placement but index 1 of each group (below the lowest y).
std::vector<uint32_t> ItemDraws(uint32_t g) {
    std::vector<uint32_t> models;
    for (uint32_t group = g; group < 3; ++group)
        for (int n = 0; n < 3; ++n) models.push_back(Model(kPlacementModels));
    for (int n = 0; n < 3; ++n) models.push_back(Model(kPlacementModels + 1));
    return models;
}

std::vector<uint32_t> Join(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<uint32_t> kFixedDraws = {Model(0), Model(1), Model(2)};

const std::vector<Case> kCases = {
    {"every list empty draws nothing", {}, 4, [](ObjectsWorld& w) { w.WritePlacementWords(kPlacements, 0); }, {}},
    {"the fixed list always; flags 0x21 show flag models 0 and 3", {.flag_bits = 0x21}, -1,
     [](ObjectsWorld& w) { AllLists(w); }, Join(kFixedDraws, {Model(kFlagModels), Model(kFlagModels + 3)})},
    {"race mode 3 shows model 24 of the event list alone", {.event_mode = 3}, 4,
     [](ObjectsWorld& w) { AllLists(w); }, Join(kFixedDraws, {Model(kEventModels + 24)})},
    {"event kind 4 in mode 0 shows event model 0", {.event_mode = 0}, 4, [](ObjectsWorld& w) { AllLists(w); },
     Join(kFixedDraws, {Model(kEventModels)})},
    {"event kind 16 without bit 0x20 or 0x40 shows nothing", {.event_mode = 0}, 16,
     [](ObjectsWorld& w) { AllLists(w); }, kFixedDraws},
    {"event kind 16 with bit 0x40 shows event model 16", {.object_flags = 0x40, .event_mode = 0}, 16,
     [](ObjectsWorld& w) { AllLists(w); }, Join(kFixedDraws, {Model(kEventModels + 16)})},
    {"bit 0x80 hides the event model of kind 4", {.object_flags = 0x80, .event_mode = 0}, 4,
     [](ObjectsWorld& w) { AllLists(w); }, kFixedDraws},
    {"bit 0x80 leaves model 24 of mode 4 on a stage of type 0",
     {.object_flags = 0x80, .event_mode = 4, .stage_type = 0}, 4, [](ObjectsWorld& w) { AllLists(w); },
     Join(kFixedDraws, {Model(kEventModels + 24)})},
    {"mode 4 on a stage of type 1 goes by the event kind", {.event_mode = 4, .stage_type = 1}, 5,
     [](ObjectsWorld& w) { AllLists(w); }, Join(kFixedDraws, {Model(kEventModels + 1)})},
    {"item mode 4 and key 2 draw item 2's placements", {.key = 2, .item_mode = 4}, -1,
     [](ObjectsWorld& w) { AllLists(w); }, Join(kFixedDraws, ItemDraws(0))},
    {"item mode 3 and key 21 draw item 16's placements from group 1", {.key = 21, .item_mode = 3}, -1,
     [](ObjectsWorld& w) {
         AllLists(w);
         w.WriteFirstGroup(1);
     },
     Join(kFixedDraws, ItemDraws(1))},
    {"a first group of 3 draws group 3 alone", {.key = 2, .item_mode = 7}, -1,
     [](ObjectsWorld& w) {
         AllLists(w);
         w.WriteFirstGroup(3, 0);
     },
     Join(kFixedDraws, ItemDraws(3))},
    {"bit 0x80 hides every placement item", {.key = 2, .object_flags = 0x80, .item_mode = 4}, -1,
     [](ObjectsWorld& w) { AllLists(w); }, kFixedDraws},
    {"an item count of 0 draws no placement", {.key = 2, .item_mode = 4}, -1,
     [](ObjectsWorld& w) { AllLists(w, 0); }, kFixedDraws},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ObjectsDraw : public ::testing::TestWithParam<Case> {};

TEST_P(ObjectsDraw, DrawsWhatTheHostModelDraws) {
    const Case& c = GetParam();
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        ObjectsWorld w(set);
        c.lists(w);
        w.WriteRace(c.race);
        w.AnswerEventKind(static_cast<uint32_t>(c.kind));
        const auto want = host::Draw(w.s.image, set, c.race, c.kind);
        w.Run(co::fn::kDraw, {kScenery, kView});
        std::vector<uint32_t> models;
        for (const ModelDraw& d : w.draws) models.push_back(d.model);
        EXPECT_EQ(models, c.models);
        ASSERT_EQ(w.draws.size(), want.size());
        for (size_t n = 0; n < want.size(); ++n) {
            SCOPED_TRACE("draw " + std::to_string(n));
            EXPECT_EQ(w.draws[n], want[n]);
        }
        // The package bound at index 1 first; the view's keys and the pass's
        // matrix installed.
        const auto binds = w.s.log.CallsTo(kBindMethod);
        ASSERT_EQ(binds.size(), 1u);
        EXPECT_EQ(binds[0].r[0], kScenery + co::scenery::kPointerVector);
        EXPECT_EQ(binds[0].r[1], 1u);
        EXPECT_EQ(binds[0].r[2], kArea + am::kPackage);
        EXPECT_EQ(binds[0].lr, co::sites::kDrawBind);
        EXPECT_EQ(w.Word(co::k::kKeyList0), w.Word(kView + co::view::kKey0));
        EXPECT_EQ(w.Word(co::k::kKeyList1), w.Word(kView + co::view::kKey1));
        EXPECT_EQ(host::Matrix(w.s.image, co::k::kViewMatrix),
                  host::Matrix(w.s.image, PassAddress() + camera_pass::kView));
        // A model no list drew keeps its words (the placement list's first
        // model is set up for its groups whether or not it draws one).
        bool placements = false;
        for (const ModelDraw& d : w.draws) placements = placements || d.model == Model(kPlacementModels + 1);
        for (uint32_t m = 0; m < 70; ++m) {
            bool drawn = placements && m == kPlacementModels;
            for (const ModelDraw& d : w.draws) drawn = drawn || d.model == Model(m);
            if (drawn) continue;
            EXPECT_EQ(w.Word(Model(m) + co::model::kAnimationSet), 0x6D000000u + (m << 12) + co::model::kAnimationSet)
                << "model " << m;
            EXPECT_EQ(w.Word(Model(m) + co::model::kTextureSource), 0x6D000000u + (m << 12)
                                                                         + co::model::kTextureSource)
                << "model " << m;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ObjectsDraw, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ObjectsDrawSites, EveryCallOfTheDrawHasAReturnAddressOfItsOwnInsideTheFunction) {
    const uint32_t sites[] = {co::sites::kDrawBind,          co::sites::kDrawPassMatrix,   co::sites::kDrawFixedCopy,
                              co::sites::kDrawFixedModel,    co::sites::kDrawFlagCopy,     co::sites::kDrawFlagShown,
                              co::sites::kDrawFlagReset,     co::sites::kDrawFlagModel,    co::sites::kDrawEventCopy,
                              co::sites::kDrawEventShown,    co::sites::kDrawEventReset,   co::sites::kDrawEventModel,
                              co::sites::kDrawPlacementCopy, co::sites::kDrawPlacementShown,
                              co::sites::kDrawPlacementDraw};
    for (size_t n = 0; n < std::size(sites); ++n) {
        EXPECT_GT(sites[n], co::fn::kDraw);
        EXPECT_LT(sites[n], co::fn::kDrawEnd);
        if (n > 0) {
            EXPECT_GT(sites[n], sites[n - 1]);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
