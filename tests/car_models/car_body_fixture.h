// The car scene (support/car_scene.h) as the car body's tests use it: pool
// B's kind-0 records built by the body's own constructor (the car models as
// head-only records), the body's kind-0 handlers where the pools call them,
// pool A's kind-0 objects taking their parameter data as the title's set-up
// does (the 3,696-byte copy to the object's +32), ModelDraw::BuildData faked
// so that a body's data says which parameter block it was built from, and
// the built callees the body's steps name recorded in the scene's call log
// while they run as built.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "car_specs/scene_records.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "support/car_scene.h"

// The built callees as the suite's stand-ins wrap them.
extern "C" void __real_sub_82594050(PPCContext& __restrict ctx, uint8_t* base);  // ListNode::ListNode
extern "C" void __real_sub_825940B0(PPCContext& __restrict ctx, uint8_t* base);  // ListNode::~ListNode
extern "C" void __real_sub_820D45B0(PPCContext& __restrict ctx, uint8_t* base);  // ModelDraw::ComputeParamFloats
extern "C" void __real_sub_820D0A98(PPCContext& __restrict ctx, uint8_t* base);  // ModelDraw::InitFloatTables
extern "C" void __real_sub_820C42C8(PPCContext& __restrict ctx, uint8_t* base);  // ScenePools::ClaimA
extern "C" void __real_sub_820C4338(PPCContext& __restrict ctx, uint8_t* base);  // ScenePools::CallClaimedA
extern "C" void __real_sub_820C4488(PPCContext& __restrict ctx, uint8_t* base);  // ScenePools::CallA

namespace car_body_fixture {

namespace cb = car_body;
namespace fn = car_model_fn;
namespace cs = test_support::car_scene;
namespace sc = car_specs::scene;
using cs::CarScene;
using cs::ExpectedCall;

inline constexpr uint32_t kScene = cs::kScene;
inline constexpr uint32_t kPoolA = cs::kPoolA;
inline constexpr uint32_t kSetUpA0 = sc::kPoolASetUp[0];
inline constexpr uint32_t kReleaseA0 = sc::kPoolARelease[0];

// Two car models' parameter blocks (a car model's +48), clear of the
// scene's records.
inline constexpr uint32_t kSourceA = 0x4C000000u;
inline constexpr uint32_t kSourceB = 0x4C002000u;

// r1 as CarScene::Run enters a function, and the return address it hands.
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;
inline constexpr uint32_t kCallerLr = 0x82100004u;

// What the BuildData fake writes at offset o of a body's data built from
// `source`: a word no other source or offset gives.
inline uint32_t BuiltWord(uint32_t source, uint32_t o) { return (source ^ 0x5A5A0000u) + o * 0x01000193u; }

inline cs::CarSceneOptions BodyOptions(uint32_t bodies = 7, uint32_t body_models = 7) {
    cs::CarSceneOptions options;
    options.pool_b[0] = bodies;
    options.pool_a[0] = body_models;
    options.constructors[7] = 0;  // the car models' heads only: no test here needs more of them
    return options;
}

class BodyScene {
public:
    explicit BodyScene(const cs::CarSceneOptions& options = BodyOptions()) : scene(options) {
        auto& log = scene.log;
        auto& fakes = scene.fakes;
        // The pools reach kind 0's handlers through the lookup table.
        fakes.Bind(fn::kClaimAWithData, log.Recording(fn::kClaimAWithData, &sub_820DB818));
        fakes.Bind(fn::kOnClaimedB0, log.Recording(fn::kOnClaimedB0, &sub_820DB6C0));
        // r3 = the object, r4 = the body's data: copied to the object's +32.
        fakes.Bind(kSetUpA0, log.Recording(kSetUpA0, &sub_820D3C70));
        fakes.BindBody(fn::kBuildData, log.Recording(fn::kBuildData, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t to = static_cast<uint32_t>(ctx.r3), from = static_cast<uint32_t>(ctx.r4);
            for (uint32_t o = 0; o < ::model_params::kSize; o += 4)
                guest::store_be<uint32_t>(base, to + o, BuiltWord(from, o));
        }));
        fakes.BindBody(fn::kListNode, log.Recording(fn::kListNode, &__real_sub_82594050));
        fakes.BindBody(fn::kListNodeDestruct, log.Recording(fn::kListNodeDestruct, &__real_sub_825940B0));
        fakes.BindBody(fn::kComputeParamFloats, log.Recording(fn::kComputeParamFloats, &__real_sub_820D45B0));
        fakes.BindBody(fn::kInitFloatTables, log.Recording(fn::kInitFloatTables, &__real_sub_820D0A98));
        fakes.BindBody(fn::kClaimA, log.Recording(fn::kClaimA, &__real_sub_820C42C8));
        fakes.BindBody(fn::kCallClaimedA, log.Recording(fn::kCallClaimedA, &__real_sub_820C4338));
        fakes.BindBody(fn::kCallA, log.Recording(fn::kCallA, &__real_sub_820C4488));
        scene.SetUp();
        log.Clear();
    }

    static constexpr uint32_t Body(uint32_t n) { return CarScene::RecordB(0, n); }
    static constexpr uint32_t BodyModel(uint32_t n) { return CarScene::ObjectA(0, n); }

    // The kind-0 claim of pool B as a car model makes it, then the set-up
    // with the parameter block `source`; answers the claimed index.
    uint32_t ClaimAndSetUp(uint32_t source) {
        const auto claimed = static_cast<uint32_t>(scene.Run(fn::kClaimB, kScene, 0).r3);
        const PPCContext after = scene.Run(fn::kCallClaimedB, kScene, 0, claimed, source);
        EXPECT_NE(static_cast<uint32_t>(after.r3), 0u) << "a claimed body is set up";
        return claimed;
    }
    void Release(uint32_t index) { scene.Run(fn::kCallClaimedB2, kScene, 0, index); }

    uint32_t W(uint32_t address) const { return scene.image.Read<uint32_t>(address); }
    uint32_t State(uint32_t record) const { return W(record + pool_b_head::kState); }

    // The data of a body or object built from `source`, word by word.
    void ExpectBuiltFrom(uint32_t data, uint32_t source) const {
        for (uint32_t o = 0; o < ::model_params::kSize; o += 4)
            ASSERT_EQ(W(data + o), BuiltWord(source, o)) << "+" << o;
    }

    CarScene scene;
};

// An expected call with r3 and, where given, r4..r6.
inline ExpectedCall Expect(std::string step, uint32_t callee, std::vector<uint32_t> r = {},
                           std::optional<uint32_t> lr = std::nullopt, std::optional<uint32_t> r1 = std::nullopt) {
    ExpectedCall call{.step = std::move(step), .callee = callee, .lr = lr, .r1 = r1};
    for (size_t i = 0; i < r.size(); ++i) call.R(static_cast<unsigned>(3 + i), r[i]);
    return call;
}

}  // namespace car_body_fixture
