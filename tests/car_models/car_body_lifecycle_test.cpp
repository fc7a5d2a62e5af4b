// The car body's construction, destruction and Delete: the steps each takes
// with the registers it hands on, the words it leaves, the list it joins and
// leaves, and the heap block Delete gives back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "car_body_fixture.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "records/engine_lists.h"
#include "support/fresh_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace car_body_fixture;

constexpr uint32_t kFill = 0xCDCDCDCDu;
constexpr uint32_t kAfter = 0x5EED5EEDu;

TEST(CarBodyLifetime, ConstructionLinksTheRecordMarksItFreeAndInitialisesItsData) {
    BodyScene s(BodyOptions(0, 1));
    const uint32_t bodies[] = {BodyScene::Body(0), BodyScene::Body(1)};
    for (uint32_t body : bodies) {
        for (uint32_t o = 0; o < cb::kSize; o += 4) s.scene.image.Write<uint32_t>(body + o, kFill);
        s.scene.image.Write<uint32_t>(body + cb::kSize, kAfter);
    }
    const PPCContext first = s.scene.Run(fn::kBodyConstruct, bodies[0], CarScene::ListB(0));
    const uint32_t r1 = kEntryR1 - 96, data = bodies[0] + cb::kParams;
    EXPECT_EQ(cs::FirstDifferingCall(
                  s.scene.log.Calls(),
                  {Expect("the list node", fn::kListNode, {bodies[0], CarScene::ListB(0)}, fn::kBodyConstruct + 0x14, r1),
                   Expect("the float block", fn::kComputeParamFloats, {data}, fn::kBodyConstruct + 0x38, r1),
                   Expect("the initial tables", fn::kInitFloatTables, {data}, fn::kBodyConstruct + 0x40, r1)}),
              "");
    EXPECT_EQ(static_cast<uint32_t>(first.r3), bodies[0]);
    EXPECT_EQ(static_cast<uint32_t>(first.r1), kEntryR1);
    EXPECT_EQ(s.W(bodies[0] + cb::kVtable), 0x82005130u);
    EXPECT_EQ(s.W(bodies[0] + pool_b_head::kNodeOwner), CarScene::ListB(0));
    EXPECT_EQ(s.State(bodies[0]), 0u);
    EXPECT_EQ(s.W(bodies[0] + cb::kIndex), 0xFFFFFFFFu);
    EXPECT_EQ(s.W(bodies[0] + cb::kObject), 0u);
    EXPECT_EQ(s.W(bodies[0] + cb::kScene), 0u);
    EXPECT_EQ(s.W(data + ::model_params::kModelNumber), 0xFFFFFFFFu) << "the initial tables come last";
    // Words no step owns keep their bytes.
    EXPECT_EQ(s.W(bodies[0] + 28), kFill);
    for (uint32_t o = cb::kScene + 4; o < cb::kSize; o += 4) EXPECT_EQ(s.W(bodies[0] + o), kFill) << o;
    EXPECT_EQ(s.W(bodies[0] + cb::kSize), kAfter);

    s.scene.Run(fn::kBodyConstruct, bodies[1], CarScene::ListB(0));
    EXPECT_EQ(s.W(CarScene::ListB(0) + sc::kListHead), bodies[0]);
    EXPECT_EQ(s.W(CarScene::ListB(0) + sc::kListTail), bodies[1]);
    EXPECT_EQ(s.W(CarScene::ListB(0) + sc::kListCount), 2u);
    EXPECT_EQ(s.W(bodies[0] + sc::kNodeNext), bodies[1]);
}

// The destructor stores the body's table before the release and the base's
// before the node's destructor; the release runs on a free slot too.
TEST(CarBodyLifetime, TheDestructorReleasesThePoolAObjectOfAFreeSlot) {
    BodyScene s;
    s.scene.image.Write<uint32_t>(BodyScene::BodyModel(0) + pool_b_head::kState, 3);  // held by another user
    s.ClaimAndSetUp(kSourceA);
    const uint32_t body = BodyScene::Body(0), model = BodyScene::BodyModel(1);
    ASSERT_EQ(s.W(body + cb::kObject), model);
    s.scene.image.Write<uint32_t>(body + cb::kState, 0);  // the pool-B slot is free again
    s.scene.image.Write<uint32_t>(body + cb::kVtable, 0x0BADF00Du);
    uint32_t table_at_release = 0, table_at_unlink = 0;
    s.scene.fakes.Bind(kReleaseA0, s.scene.log.Recording(kReleaseA0, [&](PPCContext&, uint8_t*) {
        table_at_release = s.W(body + cb::kVtable);
    }));
    s.scene.fakes.BindBody(fn::kListNodeDestruct,
                           s.scene.log.Recording(fn::kListNodeDestruct, [&](PPCContext& ctx, uint8_t* base) {
                               table_at_unlink = s.W(static_cast<uint32_t>(ctx.r3) + cb::kVtable);
                               __real_sub_825940B0(ctx, base);
                           }));
    s.scene.log.Clear();

    s.scene.Run(fn::kBodyDestruct, body);
    // The release handler is called directly (its calls lie one 96-byte
    // frame further down).
    const uint32_t r1 = kEntryR1 - 96;
    EXPECT_EQ(cs::FirstDifferingCall(
                  s.scene.log.Calls(),
                  {Expect("the object's release", fn::kCallA, {kPoolA, 0, 1}, fn::kOnClaimedB0 + 0x2C, r1 - 96),
                   Expect("pool A's kind-0 release", kReleaseA0, {model}),
                   Expect("the initial tables", fn::kInitFloatTables, {body + cb::kParams}, fn::kOnClaimedB0 + 0x38,
                          r1 - 96),
                   Expect("the node's destructor", fn::kListNodeDestruct, {body}, fn::kBodyDestruct + 0x38, r1)}),
              "");
    EXPECT_EQ(table_at_release, 0x82005130u);
    EXPECT_EQ(table_at_unlink, 0x82004F90u);
    EXPECT_EQ(s.W(body + cb::kVtable), engine_lists::kNodeClass) << "the node's destructor stores its own";
    EXPECT_EQ(s.State(model), 0u) << "the object's slot is free";
    EXPECT_EQ(s.State(BodyScene::BodyModel(0)), 3u) << "the other user's object is left alone";
    EXPECT_EQ(s.W(body + cb::kObject), 0u);
    EXPECT_EQ(s.W(body + cb::kScene), 0u);
    EXPECT_EQ(s.W(CarScene::ListB(0) + sc::kListCount), 6u);
    EXPECT_EQ(s.W(CarScene::ListB(0) + sc::kListHead), BodyScene::Body(1));
}

struct DeleteCase {
    const char* name;
    uint32_t flags;
    bool freed;
};

class CarBodyDelete : public ::testing::TestWithParam<DeleteCase> {};

// Reached as the title reaches it, through slot 0 of the class table the
// constructor stores.
TEST_P(CarBodyDelete, DestroysTheBodyAndFreesItOnlyForBitZero) {
    BodyScene s(BodyOptions(0, 1));
    test_support::FreshHeap heap(s.scene.image);
    const uint32_t block = *memory::crt::OperatorNew(s.scene.image.base(), cb::kSize);
    s.scene.Run(fn::kBodyConstruct, block, CarScene::ListB(0));
    s.scene.image.Write<uint32_t>(block + cb::kIndex, 0);
    s.ClaimAndSetUp(kSourceA);
    ASSERT_EQ(s.W(block + cb::kObject), BodyScene::BodyModel(0));
    s.scene.log.Clear();

    const uint32_t slot0 = s.W(s.W(block + cb::kVtable));
    ASSERT_EQ(slot0, fn::kBodyDelete);
    const PPCContext after = s.scene.Run(slot0, block, GetParam().flags);
    EXPECT_EQ(static_cast<uint32_t>(after.r3), block);
    EXPECT_EQ(s.scene.log.CallsTo(kReleaseA0).size(), 1u);
    EXPECT_EQ(s.scene.log.CallsTo(fn::kListNodeDestruct).size(), 1u);
    EXPECT_EQ(s.State(BodyScene::BodyModel(0)), 0u);
    EXPECT_EQ(s.W(CarScene::ListB(0) + sc::kListCount), 0u) << "the node left the list";
    EXPECT_EQ(memory::IsHeapBlock(block), !GetParam().freed);
    if (GetParam().freed) {
        const auto again = memory::crt::OperatorNew(s.scene.image.base(), cb::kSize);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, block) << "the block is back on the heap";
    } else {
        EXPECT_EQ(s.W(block + cb::kVtable), engine_lists::kNodeClass);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, CarBodyDelete,
                         ::testing::Values(DeleteCase{"NoFlags", 0, false}, DeleteCase{"BitZero", 1, true},
                                           DeleteCase{"BitOneOnly", 2, false},
                                           DeleteCase{"EveryBitButZero", 0xFFFFFFFEu, false},
                                           DeleteCase{"EveryBit", 0xFFFFFFFFu, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
