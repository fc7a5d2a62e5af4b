// SceneryObjects::DrawPlacements: the first model at groups g to 2 and the
// second at group 3 of one item's block, every placement not below the
// lowest y drawn with W built by the title's own turns and translation (the
// host runs them on a clone), for each first group g; the lists too short
// for a model; and SceneryObjects::PlacementPoint.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "guest/byte_order.h"
#include "objects_world.h"
#include "qel_pch.h"
#include "records/course_objects.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_objects_world;
namespace co = ::course_objects;
namespace pl = co::placement_list;
namespace pb = co::placement_block;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
constexpr uint32_t kList = kArea + co::area_model::kPlacementList;
constexpr uint32_t kItem = 5;

struct GroupCase {
    uint32_t g;
    uint32_t first_model_draws;  // three placements of each group drawn (index 1 lies below)
};

class PlacementGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(PlacementGroups, TheFirstModelDrawsGroupsGToTwoAndTheSecondGroupThree) {
    const GroupCase c = GetParam();
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        ObjectsWorld w(set);
        w.WriteList(kList, 2, Straight(2), 60);
        w.WritePlacementWords(kList, 20);
        w.Put(kList + pl::kFirstGroup, c.g);
        const auto want = host::Placements(w.s.image, set, kList, kItem, PassAddress());
        w.Run(co::fn::kDrawPlacements, {kList, kItem, PassAddress()});
        ASSERT_EQ(want.size(), c.first_model_draws + 3);
        ASSERT_EQ(w.draws.size(), want.size());
        for (size_t n = 0; n < want.size(); ++n) {
            SCOPED_TRACE("draw " + std::to_string(n));
            EXPECT_EQ(w.draws[n], want[n]);
            EXPECT_EQ(w.draws[n].model, Model(n < c.first_model_draws ? 60 : 61));
            EXPECT_EQ(w.draws[n].animation_set, 0x11110000u);
            EXPECT_EQ(w.draws[n].texture_source, 0x22220000u);
            EXPECT_EQ(w.draws[n].state, 1u);
            EXPECT_EQ(w.draws[n].shader_override, 0u);
        }
        // The last draw is the second model at group 3's last placement.
        const auto last = w.draws.back().world;
        const auto p = ObjectsWorld::PlacementOf(kItem, 3, 3);
        EXPECT_EQ(last[12], std::bit_cast<uint32_t>(p[0]));
        EXPECT_EQ(last[13], std::bit_cast<uint32_t>(p[1]));
        EXPECT_EQ(last[14], std::bit_cast<uint32_t>(p[2]));
    }
}

INSTANTIATE_TEST_SUITE_P(FirstGroups, PlacementGroups,
                         ::testing::Values(GroupCase{0, 9}, GroupCase{1, 6}, GroupCase{2, 3}, GroupCase{3, 0},
                                           GroupCase{4, 0}, GroupCase{0xFFFFFFFFu, 0}),
                         [](const ::testing::TestParamInfo<GroupCase>& info) {
                             return info.param.g == 0xFFFFFFFFu ? std::string("gMinusOne")
                                                                : "g" + std::to_string(info.param.g);
                         });

TEST(Placements, APlacementBelowTheLowestYIsSkippedAndTheGroupGoesOn) {
    ObjectsWorld w(ConstantSet::kScrambled);
    w.WriteList(kList, 2, Straight(2), 60);
    w.WritePlacementWords(kList, 20);
    w.Run(co::fn::kDrawPlacements, {kList, kItem, PassAddress()});
    // Indices 0, 2 and 3 of each group: index 1 lies below, 2 and 3 after it
    // are still drawn.
    std::vector<uint32_t> xs;
    for (const ModelDraw& d : w.draws) xs.push_back(d.world[12]);
    std::vector<uint32_t> want;
    for (uint32_t group = 0; group < 4; ++group)
        for (uint32_t index : {0u, 2u, 3u})
            want.push_back(std::bit_cast<uint32_t>(ObjectsWorld::PlacementOf(kItem, group, index)[0]));
    EXPECT_EQ(xs, want);
}

TEST(Placements, ListsTooShortForAModelDrawWithoutIt) {
    struct Case {
        const char* name;
        uint32_t count;
        Chain chain;
        size_t draws;
    };
    Chain one_node = Straight(2);
    one_node.next[0] = 0xFFFF;  // the count says two, the chain ends after one
    const Case cases[] = {
        {"no model", 0, Straight(0), 0},
        {"a count of 0 over a chain of two", 0, Straight(2), 0},
        {"one model: no group 3", 1, Straight(2), 9},
        {"a chain ending after the first node", 2, one_node, 9},
        {"a first node past the list's nodes", 2, Chain{.first = 64, .next = {}, .slots = {}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsWorld w(ConstantSet::kPlausible);
        w.WriteList(kList, c.count, c.chain, 60);
        w.WritePlacementWords(kList, 20);
        w.Run(co::fn::kDrawPlacements, {kList, kItem, PassAddress()});
        EXPECT_EQ(w.draws.size(), c.draws);
        for (const ModelDraw& d : w.draws) EXPECT_EQ(d.model, Model(60));
        EXPECT_EQ(w.Word(Model(61) + co::model::kStateValue), 0x6D000000u + (61u << 12) + co::model::kStateValue);
    }
}

TEST(Placements, AnItemPastTheBlocksDrawsNothing) {
    ObjectsWorld w(ConstantSet::kPlausible);
    w.WriteList(kList, 2, Straight(2), 60);
    w.WritePlacementWords(kList, 20);
    for (const uint32_t item : {20u, 21u, 0x80000000u, 0xFFFFFFFFu}) {
        w.Run(co::fn::kDrawPlacements, {kList, item, PassAddress()});
        EXPECT_TRUE(w.draws.empty()) << item;
    }
}

TEST(Placements, APointIsThePlacementsPositionWithTheTitlesOne) {
    for (const ConstantSet set : kSets) {
        ObjectsWorld w(set);
        w.WritePlacementWords(kList, 20);
        constexpr uint32_t kOut = kView + 0x100;
        for (const auto& [item, group, index] : {std::tuple{0u, 0u, 0u}, {7u, 2u, 3u}, {19u, 3u, 1u}}) {
            for (uint32_t k = 0; k < 4; ++k) w.Put(kOut + 4 * k, 0xA5A5A5A5u);
            w.Run(co::fn::kPlacementPoint, {kList, kOut, item, group, index});
            const auto p = ObjectsWorld::PlacementOf(item, group, index);
            for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(w.Word(kOut + 4 * k), std::bit_cast<uint32_t>(p[k]));
            EXPECT_EQ(w.Word(kOut + 12), test_support::physics::TitleWordValue(co::k::kOne, set));
        }
        // Outside the blocks: out as it was.
        for (const auto& [item, group, index] : {std::tuple{20u, 0u, 0u}, {0u, 4u, 0u}, {0u, 0u, 4u}}) {
            for (uint32_t k = 0; k < 4; ++k) w.Put(kOut + 4 * k, 0xA5A5A5A5u);
            w.Run(co::fn::kPlacementPoint, {kList, kOut, item, group, index});
            for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(w.Word(kOut + 4 * k), 0xA5A5A5A5u);
        }
    }
}

TEST(Placements, EachTurnAndTranslationWritesALocalOfItsOwnWithItsRowsWSetFirst) {
    // The title's turn and translation recorded at their call sites (then
    // run as translated): each product goes into its own local, whose four
    // w words already hold the title's one, and each call site returns to
    // an address of its own inside DrawPlacements, the first model's apart
    // from the second's.
    struct Product {
        uint32_t lr, out, in;
        std::array<uint32_t, 4> w;
    };
    for (const ConstantSet set : kSets) {
        ObjectsWorld w(set);
        w.WriteList(kList, 2, Straight(2), 60);
        w.WritePlacementWords(kList, 20);
        w.Put(kList + pl::kFirstGroup, 2);
        std::vector<Product> products;
        const auto recording = [&](PPCFunc* body) {
            return [&products, body](PPCContext& ctx, uint8_t* base) {
                Product p{static_cast<uint32_t>(ctx.lr), static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), {}};
                for (uint32_t row = 0; row < 4; ++row)
                    p.w[row] = guest::load_be<uint32_t>(base, p.out + 16 * row + 12);
                products.push_back(p);
                body(ctx, base);
            };
        };
        w.s.fakes.BindBody(co::fn::kRotateY, recording(&__imp__sub_820A67F8));
        w.s.fakes.BindBody(co::fn::kMultiplyTranslation, recording(&__imp__sub_820B0D68));
        w.Run(co::fn::kDrawPlacements, {kList, kItem, PassAddress()});
        // Group 2 and group 3: three placements each, three products each.
        ASSERT_EQ(products.size(), 2u * 3u * 3u);
        const uint32_t one = test_support::physics::TitleWordValue(co::k::kOne, set);
        const uint32_t sites[2][3] = {{co::sites::kFirstTurn, co::sites::kFirstBaseTurn, co::sites::kFirstTranslate},
                                      {co::sites::kSecondTurn, co::sites::kSecondBaseTurn,
                                       co::sites::kSecondTranslate}};
        for (size_t n = 0; n < products.size(); ++n) {
            SCOPED_TRACE("product " + std::to_string(n));
            const Product& p = products[n];
            EXPECT_EQ(p.lr, sites[n / 9][n % 3]);
            EXPECT_NE(p.out, p.in);
            for (uint32_t row = 0; row < 4; ++row) EXPECT_EQ(p.w[row], one);
            if (n % 3 > 0) {
                EXPECT_EQ(p.in, products[n - 1].out);
            }
        }
        for (uint32_t site : {co::sites::kPlacementsCopy, sites[0][0], sites[0][1], sites[0][2], co::sites::kFirstDraw,
                              sites[1][0], sites[1][1], sites[1][2], co::sites::kSecondDraw}) {
            EXPECT_GT(site, co::fn::kDrawPlacements);
            EXPECT_LT(site, ::course_scenery::class_fn::kLoadModels);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
