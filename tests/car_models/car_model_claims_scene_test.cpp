// The car model's part claims through its set-up on the car scene: the
// program's claim and set-up of a car model (ScenePools::ClaimB and
// CallClaimedB of kind 7) reach CarModel::ClaimParts as built, which claims
// through the scene's pools as built the first free record of each kind's
// list, past one another car holds, links it and sets it up through the
// kind's handler; a kind whose only record is held is skipped and that
// record is neither linked nor set up again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "car_models/car_model_fixture.h"
#include "car_specs/scene_records.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/pool_a.h"
#include "support/title_constants.h"

extern "C" void __real_sub_820D9870(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using car_model_fixture::Scene;
using test_support::physics::ConstantSet;
namespace cm = car_model;
namespace fn = car_model_fn;
namespace sc = car_specs::scene;

constexpr uint32_t kWords[7] = {cm::kBody,        cm::kModelParts, cm::kPoolB2, cm::kPoolB3,
                                cm::kBlinkLights, cm::kPoolB5,     cm::kPoolB6};
constexpr uint32_t kParams[7] = {cm::kParams,  cm::kBlock60,  cm::kRecord24, cm::kBlock120,
                                 cm::kBlock52, cm::kBlock156, cm::kParams};

struct Case {
    const char* name;
    uint32_t state;
    std::vector<uint32_t> kinds;  // the kinds the car claims, in order
    uint32_t held_only;           // a kind whose list holds only another car's record (8: none)
};

class ClaimsThroughTheSetUp : public ::testing::TestWithParam<Case> {};

TEST_P(ClaimsThroughTheSetUp, TheFreeRecordOfEachKindIsClaimedLinkedAndSetUp) {
    const Case& c = GetParam();
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        Scene s(set, 1);
        s.fakes.BindBody(fn::kClaimParts, [](PPCContext& ctx, uint8_t* base) { __real_sub_820D9870(ctx, base); });
        s.fakes.Bind(sc::kPoolBSetUp[0]);
        const uint32_t r = s.BuildCarModels(1)[0];
        ASSERT_EQ(s.Claim(), 0u);
        std::array<std::vector<uint32_t>, 7> records;
        for (uint32_t kind = 0; kind < 7; ++kind)
            records[kind] =
                s.AddParts(kind, kind == c.held_only ? std::vector<uint32_t>{3} : std::vector<uint32_t>{3, 0});
        const uint32_t config = s.Config(c.state, 1, 0);
        s.SetUp(0, config);
        ASSERT_EQ(s.fakes.CallCount(fn::kClaimParts), 1u) << c.name;

        const uint32_t body = c.state == 3 ? 0u : (c.held_only == 0 ? 0u : records[0][1]);
        for (uint32_t kind = 0; kind < 7; ++kind) {
            const bool wanted = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
            const bool claimed = wanted && kind != c.held_only;
            const auto setups = s.fakes.CallsTo(sc::kPoolBSetUp[kind]);
            // The held record (list index 0) is another car's: never set up.
            for (const auto& call : setups)
                EXPECT_NE(static_cast<uint32_t>(call.at_entry.r3), records[kind][0]) << c.name << " kind " << kind;
            if (!claimed) {
                EXPECT_EQ(setups.size(), 0u) << c.name << " kind " << kind;
                if (wanted) { EXPECT_EQ(s.Word(r + kWords[kind]), 0u) << c.name << " kind " << kind; }
                continue;
            }
            const uint32_t record = records[kind][1];
            EXPECT_EQ(s.Word(record + pool_b_head::kState), pool_b_head::kStateClaimed) << c.name << " kind " << kind;
            ASSERT_EQ(setups.size(), 1u) << c.name << " kind " << kind;
            EXPECT_EQ(static_cast<uint32_t>(setups[0].at_entry.r3), record) << c.name << " kind " << kind;
            EXPECT_EQ(static_cast<uint32_t>(setups[0].at_entry.r4), r + kParams[kind]) << c.name << " kind " << kind;
            if (kind != 0) { EXPECT_EQ(s.Word(r + kWords[kind]), record) << c.name << " kind " << kind; }
        }
        if (c.state == 3) {
            EXPECT_EQ(s.Word(r + cm::kBody), 0xFFFFFFFFu);
            EXPECT_EQ(s.Word(r + cm::kPoolB2Ready), 1u);
        } else {
            EXPECT_EQ(s.Word(r + cm::kBody), body) << c.name;
            if (c.state == 2 && c.held_only != 2) {
                EXPECT_EQ(s.Word(records[2][1] + pool_a::car_model_parts::kKind2Body), body) << c.name;
            }
            EXPECT_EQ(s.Word(r + cm::kPoolB2Ready), c.state == 2 ? 0u : 1u) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, ClaimsThroughTheSetUp,
                         ::testing::Values(Case{"State1", 1, {0, 1, 3, 4, 5}, 8},
                                           Case{"State2", 2, {0, 1, 3, 4, 5, 2}, 8}, Case{"State3", 3, {6, 5}, 8},
                                           Case{"State2Kind3Held", 2, {0, 1, 3, 4, 5, 2}, 3},
                                           Case{"State2Kind2Held", 2, {0, 1, 3, 4, 5, 2}, 2},
                                           Case{"State3Kind6Held", 3, {6, 5}, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
