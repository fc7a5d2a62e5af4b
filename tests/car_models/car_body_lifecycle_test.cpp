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

// Written over a whole record before it is constructed, so a word that still reads kFill
// afterwards is one the constructor did not touch.
constexpr uint32_t kFill = 0xCDCDCDCDu;
// Differs from kFill, so the word just past the record has a value of its own that the test can
// recognise.
constexpr uint32_t kAfter = 0x5EED5EEDu;

TEST_F(CarBodies, ConstructionLinksTheRecordMarksItFreeAndInitialisesItsData) {
    for (uint32_t n = 0; n < 2; ++n) {
        for (uint32_t o = 0; o < cb::kSize; o += 4) image_.Write<uint32_t>(Body(n) + o, kFill);
        image_.Write<uint32_t>(Body(n) + cb::kSize, kAfter);
    }
    const size_t from = Mark();
    const PPCContext first = Call(&sub_820DB770, Body(0), ListB(0));
    // The constructor takes a 96-byte frame, so each of its callees is entered with r1 that far
    // below the test's entry value.
    const uint32_t r1 = kEntryR1 - 96;
    const uint32_t data = Body(0) + cb::kParams;
    // The node comes first, then both data steps on the same block. Each lr is the constructor's
    // address plus the offset of its call, which ties a call to its place in the code as well as
    // to its turn.
    EXPECT_EQ(Steps(from, {{.callee = fn::kListNode, .r3 = Body(0), .r4 = ListB(0),
                            .lr = fn::kBodyConstruct + 0x14, .r1 = r1},
                           {.callee = fn::kComputeParamFloats, .r3 = data, .lr = fn::kBodyConstruct + 0x38, .r1 = r1},
                           {.callee = fn::kInitFloatTables, .r3 = data, .lr = fn::kBodyConstruct + 0x40, .r1 = r1}}),
              "");
    EXPECT_EQ(static_cast<uint32_t>(first.r3), Body(0));
    EXPECT_EQ(W(Body(0) + cb::kVtable), 0x82005130u);
    EXPECT_EQ(W(Body(0) + 4), ListB(0)) << "the node's owner";
    EXPECT_EQ(W(Body(0) + cb::kState), 0u);
    EXPECT_EQ(W(Body(0) + cb::kIndex), 0xFFFFFFFFu);
    EXPECT_EQ(W(Body(0) + cb::kObject), 0u);
    EXPECT_EQ(W(Body(0) + cb::kScene), 0u);
    EXPECT_EQ(W(data + ::model_params::kModelNumber), 0xFFFFFFFFu) << "the initial tables come last";
    // Words no step owns keep their bytes.
    EXPECT_EQ(W(Body(0) + 28), kFill);
    // Starts at the word after kScene and runs to the record's end.
    for (uint32_t o = cb::kScene + 4; o < cb::kSize; o += 4) EXPECT_EQ(W(Body(0) + o), kFill) << o;
    EXPECT_EQ(W(Body(0) + cb::kSize), kAfter);

    // A second body is needed to tell the list's ends apart: with one node, head and tail would be
    // the same address.
    Call(&sub_820DB770, Body(1), ListB(0));
    EXPECT_EQ(W(ListB(0) + sc::kListHead), Body(0));
    EXPECT_EQ(W(ListB(0) + sc::kListTail), Body(1));
    EXPECT_EQ(W(ListB(0) + sc::kListCount), 2u);
    EXPECT_EQ(W(Body(0) + sc::kNodeNext), Body(1));
}

// The destructor stores the body's table before the release and the base's
// before the node's destructor; the release runs on a free slot too.
TEST_F(CarBodies, TheDestructorReleasesThePoolAObjectOfAFreeSlot) {
    // With object 0 busy the claim has to take object 1, so the release must hand on index 1 (r5
    // below) and not a 0 that an untouched register could also hold.
    const auto objects = Fill(ListA(0), {3, 0});  // object 0 held by another user
    ConstructBodies(2);
    ClaimAndSetUp(kSourceA);
    ASSERT_EQ(W(Body(0) + cb::kObject), objects[1]);
    // Only the state word is cleared. The object word still names objects[1], and the release is
    // expected to go by that word.
    image_.Write<uint32_t>(Body(0) + cb::kState, 0);  // the pool-B slot is free again
    // A value no step stores, so the table seen during the release can only be one the destructor
    // has written by then.
    image_.Write<uint32_t>(Body(0) + cb::kVtable, 0x0BADF00Du);
    uint32_t table_at_release = 0, table_at_unlink = 0;
    // Replaces the fixture's recording handler with one that also samples the table word while the
    // release is under way.
    fakes_.Bind(kReleaseA0, [&](PPCContext&, uint8_t*) { table_at_release = W(Body(0) + cb::kVtable); });
    // Samples the table before running the built destructor, because that one overwrites the word
    // with engine_lists::kNodeClass. The built one must still run, or the body would stay in the
    // list.
    fakes_.BindBody(fn::kListNodeDestruct, [&](PPCContext& ctx, uint8_t* base) {
        table_at_unlink = W(static_cast<uint32_t>(ctx.r3) + cb::kVtable);
        __real_sub_825940B0(ctx, base);
    });

    const size_t from = Mark();
    Call(&sub_820DB720, Body(0));
    const uint32_t r1 = kEntryR1 - 96;
    // No step for kOnClaimedB0 itself is expected here, unlike a release through the pools. Its
    // work shows in the two lr values inside it and in r1, which lies a second 96-byte frame below
    // the destructor's.
    EXPECT_EQ(Steps(from, {{.callee = fn::kCallA, .r3 = pf::kPoolA, .r4 = 0, .r5 = 1,
                            .lr = fn::kOnClaimedB0 + 0x2C, .r1 = r1 - 96},
                           {.callee = kReleaseA0, .r3 = objects[1]},
                           {.callee = fn::kInitFloatTables, .r3 = Body(0) + cb::kParams,
                            .lr = fn::kOnClaimedB0 + 0x38, .r1 = r1 - 96},
                           {.callee = fn::kListNodeDestruct, .r3 = Body(0), .lr = fn::kBodyDestruct + 0x38, .r1 = r1}}),
              "");
    EXPECT_EQ(table_at_release, 0x82005130u);
    EXPECT_EQ(table_at_unlink, 0x82004F90u);
    EXPECT_EQ(W(Body(0) + cb::kVtable), engine_lists::kNodeClass) << "the node's destructor stores its own";
    EXPECT_EQ(State(objects[1]), 0u) << "the object's slot is free";
    EXPECT_EQ(State(objects[0]), 3u) << "the other user's object is left alone";
    EXPECT_EQ(W(Body(0) + cb::kObject), 0u);
    EXPECT_EQ(W(Body(0) + cb::kScene), 0u);
    // Two bodies were linked, so one is left, and Body(1) moves up to be the head.
    EXPECT_EQ(W(ListB(0) + sc::kListCount), 1u);
    EXPECT_EQ(W(ListB(0) + sc::kListHead), Body(1));
}

// One flags word handed to Delete in r4, and whether the block must be off the heap afterwards.
struct DeleteCase {
    const char* name;
    uint32_t flags;
    bool freed;
};

class CarBodyDelete : public CarBodies, public ::testing::WithParamInterface<DeleteCase> {};

// The body lives in a real heap block here, not at a fixed address, so that freeing it can be
// observed. Destruction is expected for all flags, and only the fate of the block depends on them.
TEST_P(CarBodyDelete, DestroysTheBodyAndFreesItOnlyForBitZero) {
    test_support::FreshHeap heap(image_);
    const auto objects = Fill(ListA(0), {0});
    const uint32_t block = *memory::crt::OperatorNew(image_.base(), cb::kSize);
    Call(&sub_820DB770, block, ListB(0));
    // Construction leaves 0xFFFFFFFF in the index word. ConstructBodies, which normally numbers
    // the bodies, is not used for a heap block, so the test does it.
    image_.Write<uint32_t>(block + cb::kIndex, 0);
    ClaimAndSetUp(kSourceA);
    ASSERT_EQ(W(block + cb::kObject), objects[0]);

    const PPCContext after = Call(&sub_820DB7C8, block, GetParam().flags);
    // The block's address comes back in r3 even when the block has been freed.
    EXPECT_EQ(static_cast<uint32_t>(after.r3), block);
    EXPECT_EQ(fakes_.CallsTo(kReleaseA0).size(), 1u);
    EXPECT_EQ(State(objects[0]), 0u);
    EXPECT_EQ(W(ListB(0) + sc::kListCount), 0u) << "the node left the list";
    EXPECT_EQ(memory::IsHeapBlock(block), !GetParam().freed);
    if (GetParam().freed) {
        // A request of the same size that gets the same address shows that the block went back for
        // reuse.
        const auto again = memory::crt::OperatorNew(image_.base(), cb::kSize);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, block) << "the block is back on the heap";
    } else {
        // A block that was kept can still be read, and it carries the table the node's destructor
        // stored last.
        EXPECT_EQ(W(block + cb::kVtable), engine_lists::kNodeClass);
    }
}

// 2 and 0xFFFFFFFE have other bits set but not bit 0, so a test for flags != 0 in place of flags &
// 1 would fail on them.
INSTANTIATE_TEST_SUITE_P(Flags, CarBodyDelete,
                         ::testing::Values(DeleteCase{"NoFlags", 0, false}, DeleteCase{"BitZero", 1, true},
                                           DeleteCase{"BitOneOnly", 2, false},
                                           DeleteCase{"EveryBitButZero", 0xFFFFFFFEu, false},
                                           DeleteCase{"EveryBit", 0xFFFFFFFFu, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
