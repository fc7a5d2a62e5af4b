// The preparation with the real binders: the six engine models of a pool-A
// object written as stand-ins at the object's own addresses (each carrying
// the names of the parts the record's description binds to it), and every
// one of the 25 parts checked bound to its model, by node name or, for the
// first parts of groups 2 and 3, by bone name with its skeleton. A part
// bound to the wrong model finds no name there and stays unbound.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "lit_model/records_fixture.h"
#include "support/engine_model_stand_ins.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace lit_model_fixture;
namespace em = test_support::engine_model_stand_ins;

inline constexpr uint32_t kTables = 0x4C000000u;  // the models' node, part and bone tables, 256 KiB a model
inline constexpr uint32_t kPosing[3] = {0x82599AF0u, 0x82599C58u, 0x825998A0u};

// What model n carries: the names its nodes' part records hold and its
// skeleton's bones, as (group, part) pairs.
struct Carried {
    std::vector<std::pair<uint32_t, uint32_t>> nodes;
    std::vector<std::pair<uint32_t, uint32_t>> bones;
};

class BoundScene : public ::testing::TestWithParam<ConstantSet> {
protected:
    BoundScene() : lit_({.constants = GetParam()}) {}
    LitScene lit_;
};

TEST_P(BoundScene, EveryPartIsBoundToTheModelItsGroupNames) {
    const uint32_t record = LitScene::Record(1), object = LitScene::Object(3);
    lit_.Put(record + kObjectWord, object);
    lit_.Fake(kSetUp4064, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    lit_.Fake(kSetEntryValueAndWord);
    for (uint32_t posing : kPosing) lit_.Fake(posing);

    std::vector<Carried> models(6);
    models[0].nodes = {{0, 1}, {0, 4}};
    models[1].nodes = {{0, 5}};
    models[2].nodes = {{0, 2}, {0, 3}};
    models[3].nodes = {{0, 0}};
    for (uint32_t k = 0; k < 7; ++k) (k < 4 ? models[4].bones : models[4].nodes).push_back({1, k});
    for (uint32_t k = 0; k < 12; ++k) (k < 8 ? models[5].bones : models[5].nodes).push_back({2, k});
    // Where each part should end: its model, and its node or bone index.
    std::map<std::pair<uint32_t, uint32_t>, std::pair<uint32_t, int32_t>> want;
    for (uint32_t n = 0; n < 6; ++n) {
        em::Layout layout = em::PackedLayout(kTables + 0x40000u * n, 16, 16);
        layout.model = object + 4256 + 464 * n;
        std::vector<std::string> node_names, bone_names;
        for (const auto& [g, k] : models[n].nodes) node_names.push_back(NameText(g, k));
        for (const auto& [g, k] : models[n].bones) bone_names.push_back(NameText(g, k));
        const std::vector<int32_t> indexes = em::WriteNamedModel(lit_.scene.image, layout, node_names);
        em::WriteSkeleton(lit_.scene.image, layout, bone_names);
        for (size_t i = 0; i < models[n].nodes.size(); ++i) want[models[n].nodes[i]] = {layout.model, indexes[i]};
        for (size_t i = 0; i < models[n].bones.size(); ++i)
            want[models[n].bones[i]] = {layout.model, static_cast<int32_t>(i)};
    }

    ASSERT_EQ(static_cast<uint32_t>(lit_.Run(kPrepare, record).r3), 1u);
    for (uint32_t g = 0; g < Groups().size(); ++g)
        for (uint32_t k = 0; k < Groups()[g].parts; ++k) {
            const uint32_t part = LitScene::Part(record, g, k);
            const auto [model, index] = want.at({g, k});
            const bool by_bone = k < Groups()[g].second_named;
            EXPECT_EQ(lit_.Word(part + 4), model) << Groups()[g].name << " part " << k;
            if (by_bone) {
                EXPECT_EQ(lit_.Word(part + 0), model + 112) << Groups()[g].name << " part " << k << ": the skeleton";
                EXPECT_EQ(static_cast<int32_t>(lit_.Word(part + 224)), index) << Groups()[g].name << " part " << k;
            } else {
                EXPECT_EQ(static_cast<int32_t>(lit_.Word(part + 228)), index) << Groups()[g].name << " part " << k;
            }
        }
    // The entry values go to the bound parts 5 of group 2 and 9 and 10 of
    // group 3.
    const auto calls = lit_.scene.log.CallsTo(kSetEntryValueAndWord);
    ASSERT_EQ(calls.size(), 3u);
    const std::pair<uint32_t, uint32_t> valued[] = {{1, 5}, {2, 9}, {2, 10}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].r[0], want.at(valued[i]).first) << i;
        EXPECT_EQ(static_cast<int32_t>(calls[i].r[1]), want.at(valued[i]).second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, BoundScene, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
