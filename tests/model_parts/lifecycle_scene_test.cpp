// A model parts record's whole life in the car scene, with its real
// neighbours: constructed by the scene's set-up as one of pool B's kind-1
// records, claimed and set up through the scene pools (its model set claimed
// from pool A), reporting ready once the model set does, rebuilt in the
// front end with the real initialisers and binders on stand-in engine models
// of the slots' names, answering its named points, and released (the model
// set freed). Only the model set's own routines, the skeleton hook, the
// mesh-entry value and the skeleton's posing calls are fakes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/sets_names.h"
#include "pool_claims.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/car_scene.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cs = test_support::car_scene;
using cs::CarScene;
using test_support::ExpectedCall;

constexpr uint32_t kClaimB = 0x820C5AB0u;         // ScenePools::ClaimB (r3 scene, r4 kind) -> place
constexpr uint32_t kCallClaimedB = 0x820C5B28u;   // (r3 scene, r4 kind, r5 place, r6 parameter)
constexpr uint32_t kCallClaimedB2 = 0x820C5C88u;  // (r3 scene, r4 kind, r5 place)
constexpr uint32_t kSetUpB1 = 0x820DF1D0u;        // ScenePools::SetUpB1 (r3 record, r4 parameters)
constexpr uint32_t kOnClaimedB1 = 0x820E0590u;    // ScenePools::OnClaimedB1 (r3 record)
constexpr uint32_t kPartLinkSet = 0x820DF1A8u;    // PartLink::Set (r3 record, r4 body)
constexpr uint32_t kUpdate = 0x820E2E68u;         // ModelParts::Update
constexpr uint32_t kHasPoint = 0x820DF2A0u;       // (r3 record, r4 point)
constexpr uint32_t kPointPosition = 0x820E0910u;  // (r3 out, r4 record, r5 point)
constexpr uint32_t kModelSetUp = 0x820D7510u;     // pool A's kind-1 set-up handler
constexpr uint32_t kModelRelease = 0x820D6D00u;   // pool A's kind-1 release handler
// The model set's routines and the skeleton hook, not built: fakes.
constexpr uint32_t kReadiness = 0x820D7258u;
constexpr uint32_t kSlotModel = 0x820D6E10u;  // (r3 model set, r4 slot, r5, r6 choice words) -> model
constexpr uint32_t kAfterBind = 0x820D6EB8u;
constexpr uint32_t kSkeletonHook = 0x820D4588u;
constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;  // the stand-in models have no mesh entries

constexpr uint32_t kBlock = 176;
constexpr uint32_t kPartSize = 240;
constexpr uint32_t kParams = 0x4AF01000u;
constexpr uint32_t kOut = 0x4AF02000u;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The sets as the record lays them out: the first part's block offset, the
// part count, and the slot whose model binds them in the front end (kNone:
// a set of the race only).
struct Set {
    uint32_t first, parts, slot;
};
constexpr Set kSets[] = {
    {0, 11, 0},       {2656, 1, 1},       {2896, 7, 2},       {4592, 1, 3},        {4832, 3, 4},
    {5552, 2, 5},     {6032, 25, 6},      {12128, 25, 7},     {18224, 23, kNone},  {23760, 1, 8},
    {24000, 1, 9},    {24240, 1, kNone},  {24480, 13, 10},    {27680, 15, 11},     {31280, 7, 12},
    {32960, 5, 13},   {34160, 2, 14},     {34640 + 256, 5, 15}, {36096, 4, kNone},
};

// The named points' parts: 4..7 slot 15's parts 0..3, 8..13 slot 10's parts
// 1..6, 14..21 slot 11's parts 0..7.
uint32_t PointPart(uint32_t point) {
    if (point <= 7) return kBlock + 34640 + 256 + kPartSize * (point - 4);
    if (point <= 13) return kBlock + 24480 + kPartSize * (point - 7);
    return kBlock + 27680 + kPartSize * (point - 14);
}

// The engine model of a slot: a part record and a bone for every name of the
// slot's tables, reached through nodes in the reverse order.
cs::EngineModelLayout SlotLayout(uint32_t slot) {
    cs::EngineModelLayout layout;
    for (const part_sets_test::NameTable& t : part_sets_test::NameTables())
        if (t.slot == slot)
            for (uint32_t i = 0; i < t.entries; ++i) layout.parts.push_back(part_sets_test::NameText(t.address, i));
    layout.nodes.push_back(-1);
    for (size_t i = layout.parts.size(); i-- > 0;) layout.nodes.push_back(static_cast<int32_t>(i));
    layout.bones.assign(layout.parts.rbegin(), layout.parts.rend());
    return layout;
}

cs::CarSceneOptions FrontEnd() {
    cs::CarSceneOptions options;
    options.mode = 0;
    options.sound_buffers = false;
    return options;
}

TEST(ModelPartsInTheScene, ConstructedClaimedReadyRebuiltPointedAndReleased) {
    pool_claims::ResetForTesting();
    CarScene scene(FrontEnd());
    const auto W = [&scene](uint32_t at) { return scene.image.Read<uint32_t>(at); };
    part_sets_test::WriteNameTables(scene.image);
    uint32_t readiness_calls = 0;
    scene.fakes.BindBody(kReadiness, scene.log.Recording(kReadiness, [&readiness_calls](PPCContext& ctx, uint8_t*) {
        ctx.r3 = ++readiness_calls < 2 ? 0u : 1u;  // loaded at the second asking
    }));
    scene.fakes.BindBody(kSlotModel, scene.log.Recording(kSlotModel, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = CarScene::EngineModel(static_cast<uint32_t>(ctx.r4));
    }));
    scene.fakes.BindBody(kAfterBind, scene.log.Recording(kAfterBind));
    scene.fakes.BindBody(kSkeletonHook, scene.log.Recording(kSkeletonHook, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = 0x5C000000u | (static_cast<uint32_t>(ctx.r3) & 0xFFFFFFu);
    }));
    scene.fakes.BindBody(kSetEntryValueAndWord);
    scene.SetUp();
    for (uint32_t slot = 0; slot < 17; ++slot) scene.PlaceEngineModel(slot, SlotLayout(slot));

    // The scene constructed the record: every part named from its table.
    const uint32_t record = CarScene::RecordB(1, 0);
    EXPECT_EQ(part_sets_test::TextAt(scene.image, record + kBlock + 24480 + 12 * kPartSize + 192),
              part_sets_test::NameText(0x82602788u, 12));
    EXPECT_EQ(part_sets_test::TextAt(scene.image, record + kBlock + 36096 + 3 * kPartSize + 192),
              part_sets_test::NameText(0x82602844u, 3));

    // Linked to a body with a pool-A object of its own, claimed and set up.
    const uint32_t body = CarScene::RecordB(0, 2), body_object = CarScene::ObjectA(0, 2);
    scene.image.Write<uint32_t>(body + 24, body_object);
    for (uint32_t w = 0; w < 15; ++w) scene.image.Write<uint32_t>(kParams + 4 * w, 20 + w);
    scene.Run(kPartLinkSet, record, body);
    const uint32_t place = static_cast<uint32_t>(scene.Run(kClaimB, cs::kScene, 1).r3);
    ASSERT_EQ(place, 0u);
    scene.log.Clear();
    EXPECT_EQ(static_cast<uint32_t>(scene.Run(kCallClaimedB, cs::kScene, 1, place, kParams).r3), record);
    const uint32_t model_set = CarScene::ObjectA(1, 0);
    EXPECT_EQ(W(record + 104), model_set);
    EXPECT_EQ(W(model_set + 24), body_object);
    for (uint32_t w = 0; w < 15; ++w) EXPECT_EQ(W(record + 108 + 4 * w), 20 + w) << "P" << w;
    EXPECT_EQ(test_support::FirstDifferingCall(
                  scene.log.Calls(), {ExpectedCall{"the record's set-up", kSetUpB1}.R(3, record).R(4, kParams),
                                      ExpectedCall{"the model set's set-up", kModelSetUp}.R(3, model_set).R(4, record + 108)}),
              "");

    // Not ready while the model set is loading; ready and rebuilt once it is.
    scene.log.Clear();
    EXPECT_EQ(scene.Run(kUpdate, record).r3, 0u);
    EXPECT_EQ(W(record + 32 + 4 * 6), 0u) << "no rebuild before the model set is ready";
    EXPECT_EQ(scene.Run(kUpdate, record).r3, 1u);
    const std::vector<test_support::LoggedCall> slot_calls = scene.log.CallsTo(kSlotModel);
    ASSERT_EQ(slot_calls.size(), 17u);
    for (uint32_t slot = 0; slot < 17; ++slot) {
        EXPECT_EQ(slot_calls[slot].r[0], model_set) << "slot " << slot;
        EXPECT_EQ(slot_calls[slot].r[1], slot);
        EXPECT_EQ(W(record + 32 + 4 * slot), CarScene::EngineModel(slot)) << "slot " << slot;
    }
    EXPECT_EQ(scene.log.CallsTo(kReadiness).size(), 2u);

    // Every front-end set bound to its slot's model, the race's sets not.
    for (const Set& set : kSets) {
        const uint32_t model = set.slot == kNone ? 0u : CarScene::EngineModel(set.slot);
        for (uint32_t i = 0; i < set.parts; ++i)
            EXPECT_EQ(W(record + kBlock + set.first + kPartSize * i + 4), model)
                << "B+" << set.first << " part " << i;
    }
    // The body's words in the block and the link words of the front end.
    const uint32_t B = record + kBlock;
    EXPECT_EQ(W(B + 2644), W(body_object + 6700));
    EXPECT_EQ(W(B + 4580), W(body_object + 6708));
    for (uint32_t at : {2648u, 12112u, 18208u, 37076u}) EXPECT_EQ(W(B + at), body_object + 32) << "B+" << at;
    for (uint32_t at : {12032u, 18128u, 37092u}) EXPECT_EQ(W(B + at), body_object + 3760) << "B+" << at;
    for (uint32_t at : {12116u, 18212u}) EXPECT_EQ(W(B + at), record + 108) << "B+" << at;
    // Slot 0's link part hands the set's word to its model.
    EXPECT_EQ(W(CarScene::EngineModel(0) + 456), W(body_object + 6700));

    // The named points: each bound, its position the part's.
    for (uint32_t point = 4; point <= 21; ++point) EXPECT_NE(scene.Run(kHasPoint, record, point).r3, 0u) << point;
    EXPECT_EQ(scene.Run(kHasPoint, record, 22).r3, 0u);
    for (uint32_t point : {4u, 8u, 13u, 21u}) {
        for (uint32_t o = 0; o < 16; o += 4) scene.image.Write<uint32_t>(kOut + o, 0xDDDDDDDDu);
        scene.Run(kPointPosition, kOut, record, point);
        for (uint32_t o = 0; o < 16; o += 4)
            EXPECT_EQ(W(kOut + o), W(record + PointPart(point) + 144 + o)) << "point " << point << " +" << o;
    }

    // Released through the scene pools: the model set released and freed.
    scene.log.Clear();
    scene.Run(kCallClaimedB2, cs::kScene, 1, place);
    EXPECT_EQ(test_support::FirstDifferingCall(scene.log.Calls(),
                                               {ExpectedCall{"the record's release", kOnClaimedB1}.R(3, record),
                                                ExpectedCall{"the model set's release", kModelRelease}.R(3, model_set)}),
              "");
    EXPECT_EQ(W(model_set + 16), 0u) << "the model set is free again";
    EXPECT_EQ(W(record + 16), 0u) << "the record is free again";
    EXPECT_EQ(W(record + 104), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
