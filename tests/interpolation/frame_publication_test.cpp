// The frames published for the render thread after every draw: their product
// tables, live-pose copies, the hand-over slot and spare frames, the clean-up
// of the draw, and the blend-state and moving-products lines.
#include <atomic>
#include <bit>
#include <cstdlib>
#include <map>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame_pacing/pass_facts.h"
#include "interpolation/blend_state.h"
#include "interpolation/flags.h"
#include "interpolation/recording_hooks.h"
#include "interpolation/replay_frame_start.h"
#include "allocation_count.h"
#include "guest_matrix_io.h"
#include "pairing_fixture.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"


namespace pairing_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kScratch;
using test_support::ScopedSwitch;

constexpr uint32_t kOut = 0x40010000u;  // where the title wrote its products, 64 bytes apart

// Element k is v + k, so Recorded(100) runs from 100 to 115 and differs from Recorded(200) in
// every element. These small whole numbers are exact as floats, which lets the tests compare
// matrices with ==.
Matrix Recorded(float v) {
    Matrix m{};
    for (int k = 0; k < 16; ++k) m[k] = v + static_cast<float>(k);
    return m;
}

// ---- The product table ----

TEST(ProductTable, IsSizedForTwiceItsAddresses) {
    // A table that was never sized already has 16 slots. The shift is 32 minus the power of two of
    // the slot count, so 16 slots keep the top 4 bits of a 32-bit hash: 32 - 4 = 28.
    ProductTable table;
    EXPECT_EQ(table.SlotCount(), 16u);
    EXPECT_EQ(table.Shift(), 28);
    // Each case is an address count, then the slots and shift expected. 8 addresses need exactly
    // 16 slots; 9 need 18, which rounds up to 32 (shift 27); 1000 need 2000, which rounds up to
    // 2048 (shift 21). The 0 shows the lower limit of 16.
    for (const auto& [n, slots, shift] : {std::tuple{0, 16, 28}, std::tuple{8, 16, 28}, std::tuple{9, 32, 27},
                                          std::tuple{1000, 2048, 21}}) {
        table.Size(n);
        EXPECT_EQ(table.SlotCount(), static_cast<std::size_t>(slots)) << n;
        EXPECT_EQ(table.Shift(), shift) << n;
        EXPECT_TRUE(table.Values().empty());
    }
}

TEST(ProductTable, FindsColludingAddressesAndOverwritesAKnownOne) {
    // Addresses whose first slot is the last one of 16, so probing wraps.
    std::vector<uint32_t> last;
    for (uint32_t a = 0x40000000u; last.size() < 3; a += 4) {
        // The product wraps to 32 bits and the shift by 28 leaves a slot number from 0 to 15. The
        // multiplier and shift are written out here, so they have to agree with the table's own
        // hash for the three addresses to collide.
        if ((static_cast<uint32_t>(a * 0x9E3779B1u) >> 28) == 15) last.push_back(a);
    }
    ProductTable table;
    // Twice 4 is below the smallest size, so the table has 16 slots and the shift of 28 used in
    // the search above applies.
    table.Size(4);
    for (uint32_t k = 0; k < 3; ++k) table.Set(last[k], {Recorded(float(k)), ReplayedProduct::Source::kPlans, k});
    // Setting the middle address of the chain again must replace its value in place. A second
    // entry would make four values, and a look-up stopping at the older one would still answer
    // index 1.
    table.Set(last[1], {Recorded(9), ReplayedProduct::Source::kCopies, 7});
    ASSERT_EQ(table.Values().size(), 3u);
    EXPECT_EQ(table.Find(last[0])->index, 0u);
    EXPECT_EQ(table.Find(last[1])->index, 7u);
    EXPECT_EQ(table.Find(last[1])->source, ReplayedProduct::Source::kCopies);
    EXPECT_EQ(table.Find(last[1])->recorded[0], 9.0f);
    EXPECT_EQ(table.Find(last[2])->index, 2u);
    // Neither this address nor the next was ever set, so the look-up has to end with null and not
    // with a neighbour's value.
    EXPECT_EQ(table.Find(last[2] + 4), nullptr);
    EXPECT_EQ(table.Find(0xFFFFFFFFu), nullptr);
}

// The frame names its copies by index: a value set before the copies
// outgrew their first reserve still reaches its own copy.
TEST(ReplayFrame, AValueStillReachesItsCopyAfterTheCopiesGrew) {
    ReplayFrame frame;
    // Room for one copy makes the hundred later additions move the storage, so a pointer taken at
    // the start would dangle while index 0 still names the first copy.
    frame.copies.reserve(1);
    frame.copies.push_back(TickProduct{41, kHandler, -1, {}, {}, false});
    frame.table.Set(kOut, {Recorded(1), ReplayedProduct::Source::kCopies, 0});
    for (uint64_t k = 0; k < 100; ++k) frame.copies.push_back(TickProduct{k, 0, -1, {}, {}, false});
    // The loop also adds a copy with object id 41, but with handler 0, so the handler is checked
    // as well as the id.
    EXPECT_EQ(frame.ProductOf(*frame.table.Find(kOut)).objectId, 41u);
    EXPECT_EQ(frame.ProductOf(*frame.table.Find(kOut)).handler, kHandler);
}

// ---- Publication ----

TEST_F(Pairing, ATickWithoutProductsPublishesAnEmptyTableWithItsAmountAndTick) {
    // The amount is read at each draw: the logic frame gets 0.25 and the render-only frame 0.75.
    // Tick and plans change only with a logic draw, so the second frame still has tick 1 and
    // points to the same plans.
    s.blendAmount = 0.25f;
    LogicDraw({});
    const std::shared_ptr<const ReplayFrame> frame = Latest();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->table.Values().empty());
    EXPECT_EQ(frame->table.SlotCount(), 16u);
    EXPECT_EQ(frame->amount, 0.25f);
    EXPECT_EQ(frame->tick, 1u);
    EXPECT_EQ(frame->plans, s.plans);
    s.blendAmount = 0.75f;
    RenderOnlyDraw();
    EXPECT_EQ(Latest()->amount, 0.75f);
    EXPECT_EQ(Latest()->tick, 1u);
    EXPECT_EQ(Latest()->plans, frame->plans);
}

TEST_F(Pairing, WithoutInterpolationEveryFrameHasTheWholeAmount) {
    // blendAmount stays at 0.25 through both draws, so the 1.0 in the frames can only come from
    // the switch being off.
    ScopedSwitch off(FLAGS_interpolate_draw_state_storage_(), false);
    s.blendAmount = 0.25f;
    LogicDraw({});
    EXPECT_EQ(Latest()->amount, 1.0f);
    RenderOnlyDraw();
    EXPECT_EQ(Latest()->amount, 1.0f);
}

// The parameter is the publish-by-tick switch. With true, frames refer to the tick's shared
// products; with false, each frame owns a copy of every product it publishes. What a reader finds
// at an address must be the same both ways.
class Publication : public Pairing, public testing::WithParamInterface<bool> {
protected:
    // Two ticks of three products; the second tick's logic pass wrote
    // products 0 and 1 at kOut and kOut + 64.
    void TwoTicks() {
        const Products first{{KeyOf(0, 0), At({0, 0, 0})}, {KeyOf(0, 1), At({20, 0, 0})}, {KeyOf(0, 2), At({40, 0, 0})}};
        LogicDraw(first);
        // A draw leaves the logic outputs in place, because later render-only frames publish them
        // again. The test therefore empties them itself before it fills in those of the second
        // tick.
        s.logicOutputs.Clear();
        s.logicOutputs[kOut] = OutputOf(KeyOf(0, 0), Recorded(100));
        s.logicOutputs[kOut + 64] = OutputOf(KeyOf(0, 1), Recorded(200));
        s.logicOutputs[kOut + 512] = OutputOf(KeyOf(5, 0), Recorded(300));  // a key the tick does not have
        // Each product moves by 1 along x, so element 12 of A is 1, 21 and 41 in this tick and was
        // 0, 20 and 40 in the previous one. The assertions use these numbers to tell which product
        // an address reached.
        LogicDraw({{KeyOf(0, 0), At({1, 0, 0})}, {KeyOf(0, 1), At({21, 0, 0})}, {KeyOf(0, 2), At({41, 0, 0})}});
    }
};

TEST_P(Publication, AFrameHoldsTheOutputsOfTheTicksProducts) {
    ScopedSwitch byTick(FLAGS_publish_by_tick_storage_(), GetParam());
    TwoTicks();
    const std::shared_ptr<const ReplayFrame> logic = Latest();
    // Three outputs were recorded, but the one with KeyOf(5, 0) has no product in this tick and is
    // left out of the table.
    ASSERT_EQ(logic->table.Values().size(), 2u);
    const ReplayedProduct* first = logic->table.Find(kOut);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->recorded, Recorded(100));
    const TickProduct& product = logic->ProductOf(*first);
    EXPECT_EQ(product.inputs.A[12], 1.0f);
    EXPECT_TRUE(product.hasPrevious);
    EXPECT_EQ(product.previous.A[12], 0.0f);
    EXPECT_EQ(product.objectId, s.objectIds.at(KeyOf(0, 0)));
    EXPECT_EQ(logic->ProductOf(*logic->table.Find(kOut + 64)).inputs.A[12], 21.0f);
    EXPECT_EQ(logic->table.Find(kOut + 512), nullptr);

    // A render-only pass: an output found by its plan index, one by its key,
    // one whose key was never planned; the logic pass's outputs stay.
    s.renderOnlyOutputs[kOut + 128] = OutputOf(KeyOf(0, 2), Recorded(400), GetParam() ? 2 : -1);
    // The plan index is left at its default here, so the product has to be found by its key. The
    // output before this one carries index 2 only when publishing by tick; otherwise it has -1 and
    // is found by key too.
    s.renderOnlyOutputs[kOut + 192] = OutputOf(KeyOf(0, 1), Recorded(500));
    s.renderOnlyOutputs[kOut + 256] = OutputOf(KeyOf(9, 9), Recorded(600));
    RenderOnlyDraw();
    const std::shared_ptr<const ReplayFrame> frame = Latest();
    // Two logic outputs and two of the three render-only ones make four; the output with the
    // unplanned key is dropped.
    EXPECT_EQ(frame->table.Values().size(), 4u);
    EXPECT_EQ(frame->ProductOf(*frame->table.Find(kOut + 128)).inputs.A[12], 41.0f);
    EXPECT_EQ(frame->table.Find(kOut + 128)->recorded, Recorded(400));
    EXPECT_EQ(frame->ProductOf(*frame->table.Find(kOut + 192)).inputs.A[12], 21.0f);
    EXPECT_EQ(frame->table.Find(kOut + 256), nullptr);
    EXPECT_EQ(frame->ProductOf(*frame->table.Find(kOut)).inputs.A[12], 1.0f);
    // Unlike the logic outputs, the render-only ones belong to a single draw and are emptied at
    // its end.
    EXPECT_TRUE(s.renderOnlyOutputs.Empty());
    if (GetParam()) {
        EXPECT_TRUE(frame->copies.empty());  // every product is the tick's shared one
        // Comparing addresses proves that the frame refers to the very product in the plans; an
        // equal copy would fail here.
        EXPECT_EQ(&frame->ProductOf(*frame->table.Find(kOut)), &s.plans->products[s.PlanIndexOf(KeyOf(0, 0))]);
    } else {
        EXPECT_EQ(frame->copies.size(), 4u);  // the frame owns one per product
    }
}

TEST_P(Publication, ALivePoseIsPublishedAsACopyOfItsProduct) {
    ScopedSwitch byTick(FLAGS_publish_by_tick_storage_(), GetParam());
    // The two poses differ from each other and from the planned positions, so the x of A tells the
    // source: 7 is the logic pass's pose, 8 the render-only pass's, and 1 the planned product.
    const Matrix logicPose = Translation({7, 7, 7}), renderOnlyPose = Translation({8, 8, 8});
    LogicDraw({{KeyOf(0, 0), At({0, 0, 0})}});
    s.logicOutputs.Clear();
    s.logicLivePoses = {logicPose};
    // The last argument is an index into the live poses of the same pass, and -1 stands for none.
    // The one before it is the plan index, left at -1 so that the key decides.
    s.logicOutputs[kOut] = OutputOf(KeyOf(0, 0), Recorded(100), -1, 0);
    LogicDraw({{KeyOf(0, 0), At({1, 0, 0})}});
    const TickProduct& logic = Latest()->ProductOf(*Latest()->table.Find(kOut));
    // Only A is replaced by the live pose. B and the link to the previous tick still come from the
    // planned product.
    EXPECT_EQ(logic.inputs.A, logicPose);
    EXPECT_TRUE(logic.inputs.livePose);
    EXPECT_EQ(logic.inputs.B, At({1, 0, 0}).B);
    EXPECT_TRUE(logic.hasPrevious);
    // A live pose needs a copy in both modes, since writing it into the shared product would
    // change that product for later frames as well.
    EXPECT_EQ(Latest()->copies.size(), 1u);

    // On a render-only pass the logic output is the plain product; the
    // render-only pass's own live pose makes a copy.
    s.renderOnlyLivePoses = {renderOnlyPose};
    // The same key is now published at two addresses: the logic output at kOut without a pose, and
    // this one with the render-only pose. One product must be able to appear both ways in one
    // frame.
    s.renderOnlyOutputs[kOut + 64] = OutputOf(KeyOf(0, 0), Recorded(200), -1, 0);
    RenderOnlyDraw();
    const std::shared_ptr<const ReplayFrame> frame = Latest();
    EXPECT_EQ(frame->ProductOf(*frame->table.Find(kOut)).inputs.A[12], 1.0f);
    EXPECT_FALSE(frame->ProductOf(*frame->table.Find(kOut)).inputs.livePose);
    EXPECT_EQ(frame->ProductOf(*frame->table.Find(kOut + 64)).inputs.A, renderOnlyPose);
    EXPECT_TRUE(frame->ProductOf(*frame->table.Find(kOut + 64)).inputs.livePose);
    EXPECT_TRUE(s.renderOnlyLivePoses.empty());
}

TEST_P(Publication, ManyLivePosesEachReachTheirOwnCopy) {
    ScopedSwitch byTick(FLAGS_publish_by_tick_storage_(), GetParam());
    LogicDraw({{KeyOf(0, 0), At({0, 0, 0})}});
    for (int32_t k = 0; k < 100; ++k) {
        s.renderOnlyLivePoses.push_back(Translation({float(k), 0, 0}));
        // All hundred outputs name the same product, so only the live pose index k tells them
        // apart. If a value lost track of its copy while the copies grew, its x would no longer be
        // k.
        s.renderOnlyOutputs[kOut + 64 * k] = OutputOf(KeyOf(0, 0), Recorded(float(k)), -1, k);
    }
    RenderOnlyDraw();
    const std::shared_ptr<const ReplayFrame> frame = Latest();
    ASSERT_EQ(frame->copies.size(), 100u);
    for (int32_t k = 0; k < 100; ++k) {
        EXPECT_EQ(frame->ProductOf(*frame->table.Find(kOut + 64 * k)).inputs.A[12], float(k)) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(ByTickAndByDraw, Publication, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PublishingByTick" : "PublishingEveryFrame");
                         });

// What the render thread would see of one frame, at the addresses a script
// uses: each product's fields, by value.
struct Seen {
    // False when the frame has no value at the address. The other fields are then zero too, so two
    // absent entries compare equal.
    bool present;
    Matrix recorded;
    uint64_t objectId;
    uint32_t handler;
    int32_t pairIndex;
    Matrix a, b, previousA;
    bool livePose, hasPrevious;
    float amount;
    uint64_t tick;
    // Compares every field, floats exactly: the two ways of publishing have to agree to the bit,
    // not just closely.
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Look(const ReplayFrame& frame) {
    std::vector<Seen> seen;
    // Twelve addresses cover the whole script: 0 to 6 are the logic outputs and 9 to 11 the
    // render-only ones. Nothing is written at 7 and 8, which must stay absent.
    for (uint32_t k = 0; k < 12; ++k) {
        const ReplayedProduct* value = frame.table.Find(kOut + 64 * k);
        if (!value) {
            seen.push_back({});
            continue;
        }
        const TickProduct& p = frame.ProductOf(*value);
        seen.push_back({true, value->recorded, p.objectId, p.handler, p.pairIndex, p.inputs.A, p.inputs.B,
                        p.previous.A, p.inputs.livePose, p.hasPrevious, frame.amount, frame.tick});
    }
    return seen;
}

// Ten ticks of a logic draw and two render-only draws: six products moving
// along x, a seventh appearing on tick 4, live poses on both passes.
std::vector<std::vector<Seen>> Script(DrawState& s, RenderThread& render) {
    std::vector<std::vector<Seen>> frames;
    // Does one draw by hand: note the products, end the draw, let the render thread take the
    // frame, and read it. The fields are copied out at once because the frame may be reused for a
    // later draw.
    const auto draw = [&](bool logic, const Products& products) {
        s.logicDraw = logic;
        for (const auto& [key, inputs] : products) {
            s.recording[key] = inputs;
            s.notedOrder.push_back(key);
        }
        s.AfterDraw(nullptr);
        render.StartList();
        frames.push_back(Look(*render.current));
    };
    for (int tick = 0; tick < 10; ++tick) {
        Products products;
        s.logicOutputs.Clear();
        // Live poses encode their tick: 100 + tick for the logic pass and 200 + tick for the
        // render-only passes, so a pose left over from another tick or pass shows up in x.
        s.logicLivePoses = {Translation({100.0f + tick, 0, 0})};
        for (int k = 0; k < (tick >= 4 ? 7 : 6); ++k) {
            const Key key = KeyOf(k < 3 ? 0 : 0x8259543800000031ull, k, kWorld + 64 * (k % 2));
            products.push_back({key, At({10.0f * k + 0.5f * tick, 0, 0})});
            // Product 2 alone takes the logic pass's live pose; the others are published as
            // planned.
            s.logicOutputs[kOut + 64 * k] = OutputOf(key, Recorded(float(tick * 10 + k)), -1, k == 2 ? 0 : -1);
        }
        s.blendAmount = 0.0f;
        draw(true, products);
        for (int frame = 1; frame <= 2; ++frame) {
            s.blendAmount = frame / 3.0f;
            // Set again for each render-only draw, because the draw empties these poses when it
            // ends.
            s.renderOnlyLivePoses = {Translation({200.0f + tick, 0, 0})};
            // The three outputs cover the cases of a render-only pass: product 1 with a live pose,
            // product 3 as planned, and a key that no tick noted.
            s.renderOnlyOutputs[kOut + 64 * 9] = OutputOf(products[1].first, Recorded(-1), -1, 0);
            s.renderOnlyOutputs[kOut + 64 * 10] = OutputOf(products[3].first, Recorded(-2));
            s.renderOnlyOutputs[kOut + 64 * 11] = OutputOf(KeyOf(3, 3), Recorded(-3));
            draw(false, {});
        }
    }
    return frames;
}

TEST_F(Pairing, FramesAreTheSameWhetherPublishedByTickOrEveryFrame) {
    std::vector<std::vector<Seen>> runs[2];
    for (const bool byTick : {true, false}) {
        // Object ids are part of what is compared, so both runs start from an empty state and the
        // same next id. Otherwise the second run would number its objects differently and no frame
        // would match.
        Reset();
        s.nextObjectId = 1;
        ScopedSwitch flag(FLAGS_publish_by_tick_storage_(), byTick);
        RenderThread render;
        // The bool is the index: runs[1] was published by tick, runs[0] every frame.
        runs[byTick] = Script(s, render);
    }
    ASSERT_EQ(runs[0].size(), 30u);
    for (std::size_t f = 0; f < 30; ++f) EXPECT_TRUE(runs[0][f] == runs[1][f]) << "frame " << f;
    // The script shows what it should: paired products, live poses on both
    // passes, a render-only output that is not published.
    const std::vector<Seen>& renderOnly = runs[1][29];
    // Each tick gives three frames, so frame 29 is the last render-only draw of tick 9.
    EXPECT_TRUE(renderOnly[0].hasPrevious);
    EXPECT_EQ(renderOnly[9].a[12], 209.0f);
    EXPECT_TRUE(renderOnly[10].present);
    EXPECT_FALSE(renderOnly[11].present);
    // Frame 27 is the logic draw of tick 9, where product 2 has the live pose at 100 + 9. In frame
    // 28, a render-only draw of the same tick, the same output is the plain product again.
    EXPECT_EQ(runs[1][27][2].a[12], 109.0f);
    EXPECT_FALSE(runs[1][28][2].livePose);
}

TEST_F(Pairing, AtMostFourSpareFramesAndNoneTheRenderThreadHolds) {
    RenderThread render;
    std::map<const ReplayFrame*, uint64_t> heldAt;  // frames the render thread took, with their tick
    for (int tick = 0; tick < 12; ++tick) {
        LogicDraw({{KeyOf(0, 0), At({0.5f * tick, 0, 0})}});
        for (int frame = 0; frame < 4; ++frame) {
            // Sometimes the render thread is slow and misses frames.
            if ((tick + frame) % 3 != 0) {
                render.StartList();
                // A frame object can come round again with another tick, so the entry is
                // overwritten each time the render thread takes it.
                heldAt[render.current.get()] = render.current->tick;
            }
            EXPECT_LE(s.spareFrames.size(), 4u);
            // The tick of the frame being held must still be the one noted when it was taken. If
            // the draw state refilled a held frame, its tick would move on under the reader.
            EXPECT_EQ(render.current ? render.current->tick : 0, render.current ? heldAt[render.current.get()] : 0);
            for (const auto& spare : s.spareFrames) EXPECT_NE(spare, render.current);
            RenderOnlyDraw();
        }
    }
    EXPECT_GE(s.spareFrames.size(), 1u);
    // A burst of frames given back at once keeps four of them.
    {
        FrameHandOver& handOver = TheFrameHandOver();
        // The lock ends with these braces, before the draw below collects the returned frames.
        std::lock_guard lock(handOver.mutex);
        for (int k = 0; k < 7; ++k) handOver.returned.push_back(std::make_shared<ReplayFrame>());
    }
    RenderOnlyDraw();
    // Seven frames came back on top of at least one spare. Four stay, the rest are released, and
    // both lists of returned frames end empty.
    EXPECT_EQ(s.spareFrames.size(), 4u);
    EXPECT_TRUE(s.returnedFrames.empty());
    EXPECT_TRUE(TheFrameHandOver().returned.empty());
}

TEST_F(Pairing, WithoutPublishingByTickNoFrameIsKeptAsASpare) {
    ScopedSwitch off(FLAGS_publish_by_tick_storage_(), false);
    RenderThread render;
    std::weak_ptr<const ReplayFrame> given;
    for (int tick = 0; tick < 4; ++tick) {
        LogicDraw({{KeyOf(0, 0), At({0.5f * tick, 0, 0})}});
        render.StartList();
        RenderOnlyDraw();
        // A weak pointer watches the frame without keeping it alive. It is noted before the next
        // StartList replaces render.current, so the frame can expire once the render thread has
        // moved on.
        if (tick == 1) given = render.current;
        render.StartList();
    }
    EXPECT_TRUE(s.spareFrames.empty());
    EXPECT_TRUE(given.expired());  // given back and released
}

TEST_F(Pairing, RenderOnlyPublicationAllocatesNothingOnceSteady) {
    RenderThread render;
    const auto renderOnlyFrames = [&](bool counted) {
        uint64_t allocations = 0;
        for (int frame = 0; frame < 3; ++frame) {
            s.renderOnlyLivePoses = {Translation({1, 2, 3})};
            for (int k = 0; k < 40; ++k) {
                // Product 5 has a live pose, so making a copy is part of what must not allocate.
                s.renderOnlyOutputs[kOut + 64 * k] = OutputOf(KeyOf(0, k), Recorded(float(k)), -1, k == 5 ? 0 : -1);
            }
            s.blendAmount = 0.3f * frame;
            // Counting covers the draw alone. Filling the inputs above and taking the frame below
            // may allocate without being counted.
            interpolation_test::AllocationCount counting(counted);
            RenderOnlyDraw();
            allocations += counting.Stop();
            // Taking every frame lets the previous one go back, which is what supplies a spare for
            // the next draw.
            render.StartList();
        }
        return allocations;
    };
    for (int tick = 0; tick < 6; ++tick) {
        Products products;
        s.logicOutputs.Clear();
        for (int k = 0; k < 40; ++k) {
            products.push_back({KeyOf(0, k), At({10.0f * k + tick, 0, 0})});
            // The logic outputs start 4096 bytes on, beyond the last render-only address at 64 *
            // 39 = 2496. No address is shared, so a frame holds 40 + 40 = 80 values.
            s.logicOutputs[kOut + 64 * k + 4096] = OutputOf(KeyOf(0, k), Recorded(float(k)));
        }
        LogicDraw(products);
        render.StartList();
        // The first three ticks are a warm-up in which tables, lists and spare frames reach their
        // full size; from tick 3 on nothing may be allocated.
        const uint64_t allocations = renderOnlyFrames(tick >= 3);
        if (tick >= 3) {
            EXPECT_EQ(allocations, 0u) << "tick " << tick;
        }
    }
    EXPECT_EQ(render.current->table.Values().size(), 80u);
}

// Every draw on a pass of its own, the render thread one pass behind taking
// its list's frame with the frame start: the hand-over keeps two passes'
// frames and the render thread holds one, and still the spares go round.
TEST_F(Pairing, PublicationAllocatesNothingOnceSteadyWhileTheRenderThreadIsAPassBehind) {
    frame_pacing::ResetPassFactsForTesting();
    ResetReplayCamerasForTesting();
    uint64_t allocations = 0;
    for (int pass = 1; pass <= 24; ++pass) {
        frame_pacing::GameMessages_SetRenderOnlyPass(true);
        s.renderOnlyLivePoses = {Translation({1, 2, 3})};
        for (int k = 0; k < 40; ++k) s.renderOnlyOutputs[kOut + 64 * k] = OutputOf(KeyOf(0, k), Recorded(float(k)));
        // A single logic draw gives the later passes a tick to publish from. Only KeyOf(0, 0) is
        // planned, so the other 39 outputs of each pass are looked up and dropped.
        if (pass == 1) LogicDraw({{KeyOf(0, 0), At({0, 0, 0})}});
        interpolation_test::AllocationCount counting(pass > 12);
        RenderOnlyDraw();
        allocations += counting.Stop();
        BlendState_OnReplayFrameStartForPass(frame_pacing::GameMessages_PassNumber() - 1);
        ASSERT_NE(GetReplayCameras().currentFrame, nullptr);
        // On the first pass there is no frame from a pass before it, so only the presence of a
        // frame is checked; from the second pass on its pass number is checked too.
        if (pass > 1) {
            EXPECT_EQ(GetReplayCameras().currentFrame->pass, frame_pacing::GameMessages_PassNumber() - 1);
        }
    }
    EXPECT_EQ(allocations, 0u);
    ResetReplayCamerasForTesting();
    frame_pacing::ResetPassFactsForTesting();
    // The hand-over outlives the fixture's test body, so the frame it still keeps for the earlier
    // pass is dropped here and cannot reach the next test.
    std::lock_guard lock(TheFrameHandOver().mutex);
    TheFrameHandOver().previous.reset();
}

// The whole road on the main thread: products noted by the multiply hook on
// two logic passes and a render-only pass reach the render-only frame,
// paired with the previous tick's.
TEST_F(Pairing, ProductsNotedThroughTheHooksReachTheFrame) {
    GuestImage image;
    constexpr uint32_t kPassViewProjection = 0x826BAC90u;  // camera pass 0's
    const uint32_t worlds = kScratch, outs = kScratch + 0x1000;
    const Matrix camera = CameraAt({4, 1, -20});
    const auto put = [&](uint32_t address, const Matrix& m) { interpolation_test::WriteMatrix(image, address, m); };
    put(kPassViewProjection, camera);
    // Plays the hooks in the order of a real pass: the kind of pass, the logic start where there
    // is one, before the draw, the multiplies, after the draw. The product is written to guest
    // memory before its hook runs, and that matrix is the one the frame must show as recorded.
    const auto draw = [&](bool renderOnly, float at) {
        frame_pacing::GameMessages_SetRenderOnlyPass(renderOnly);
        if (!renderOnly) BlendState_OnLogicPassStart();
        BlendState_BeforeDraw(image.base(), renderOnly);
        for (uint32_t k = 0; k < 2; ++k) {
            const Matrix world = Translation({at + 30.0f * k, 0, 0});
            put(worlds + 64 * k, world);
            put(outs + 64 * k, Multiply(world, camera));
            BlendState_OnMultiply(image.base(), outs + 64 * k, worlds + 64 * k, kPassViewProjection, 0x82160000u);
        }
        BlendState_AfterDraw(image.base());
    };
    draw(false, 0.0f);
    draw(false, 1.0f);
    // The render-only pass repeats the positions of the second logic pass. The frame must pair x =
    // 1 and 31 with 0 and 30 from the first one, and its tick stays at 2.
    draw(true, 1.0f);
    const std::shared_ptr<const ReplayFrame> frame = Latest();
    ASSERT_EQ(frame->table.Values().size(), 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        const ReplayedProduct* value = frame->table.Find(outs + 64 * k);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->recorded, Multiply(Translation({1.0f + 30.0f * k, 0, 0}), camera));
        const TickProduct& product = frame->ProductOf(*value);
        EXPECT_EQ(product.inputs.A[12], 1.0f + 30.0f * k);
        ASSERT_TRUE(product.hasPrevious);
        EXPECT_EQ(product.previous.A[12], 30.0f * k);
        EXPECT_EQ(frame->plans->pairs[product.pairIndex].objectBlend, kBlendObject);
    }
    EXPECT_EQ(frame->tick, 2u);
    s.HoldThread({});
    frame_pacing::ResetPassFactsForTesting();
}

// ---- The end of the draw ----

TEST_F(Pairing, TheDrawsSubstitutionsArePutBackNewestFirstWhereUntouched) {
    GuestImage image;
    const uint32_t view = kScratch + 0x100, lookAt = kScratch + 0x200, moved = kScratch + 0x300;
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(view + 4 * k, float(k));
    for (uint32_t k = 0; k < 3; ++k) {
        image.Write<uint32_t>(lookAt + 4 * k, 0x7FC00000u);  // the substitute (a NaN) is still there
        image.Write<uint32_t>(moved + 4 * k, 0x3F800000u);
    }
    s.savedLookAts.push_back({lookAt, {0x80000000u, 1, 2}, {0x11111111u, 0, 0}});  // older: overwritten by the next
    // This entry's original is the older one's substitute. Newest first, memory goes from the NaNs
    // to 0x11111111, 0, 0, which the older entry then recognises and turns into 0x80000000, 1, 2.
    // In the other order the older entry would not find its substitute and the first word would
    // end as 0x11111111. The words are compared as bits, since a NaN never equals itself as a
    // float.
    s.savedLookAts.push_back({lookAt, {0x11111111u, 0, 0}, {0x7FC00000u, 0x7FC00000u, 0x7FC00000u}});
    // Memory holds 0x3F800000 in the third word where the substitute was 0x40000000. That one
    // difference is enough to leave the look-at alone, so the first word must not become 5.
    s.savedLookAts.push_back({moved, {5, 6, 7}, {0x3F800000u, 0x3F800000u, 0x40000000u}});  // the title wrote since
    Matrix blended{};
    blended.fill(-1.0f);
    // Writes -1 over the whole matrix and saves the old one in the list, so element 7 reads 7
    // again only if the end of the draw puts it back.
    DrawState::Replace(image.base(), s.savedPassMatrices, view, blended);
    // State left over from inside a draw: the occurrence counts, the plan cursor and the flag all
    // have to be reset, or the next draw would start counting in the middle.
    s.occurrences[KeyOf(0, 0)] = 3;
    s.planCursor = 9;
    s.insideDraw = true;
    RenderOnlyDraw(image.base());
    EXPECT_EQ(image.Read<float>(view + 4 * 7), 7.0f);
    EXPECT_EQ(image.Read<uint32_t>(lookAt), 0x80000000u);
    EXPECT_EQ(image.Read<uint32_t>(lookAt + 4), 1u);
    EXPECT_EQ(image.Read<uint32_t>(lookAt + 8), 2u);
    EXPECT_EQ(image.Read<uint32_t>(moved), 0x3F800000u);
    EXPECT_TRUE(s.savedLookAts.empty());
    EXPECT_TRUE(s.savedPassMatrices.empty());
    EXPECT_TRUE(s.occurrences.Empty());
    EXPECT_EQ(s.planCursor, 0u);
    EXPECT_FALSE(s.insideDraw);
    EXPECT_EQ(s.base, image.base());
    EXPECT_EQ(s.stats.draws, 1u);
}

// ---- Lines ----

uint64_t g_now = 0;
// The clock counts nanoseconds and stands still unless a test moves g_now, so the line intervals
// can be hit exactly. It is a plain function reading a global because its address is handed to the
// draw state.
uint64_t TestNow() { return g_now; }

TEST_F(Pairing, TheBlendStateLinesOnceASecond) {
    GuestImage image;
    // Three matrices of 16 floats in a row, rising by 0.5: view from 0, projection from 8 and
    // view-projection from 16. The first number in each logged line therefore shows which matrix
    // was read.
    for (uint32_t k = 0; k < 48; ++k) image.Write<float>(0x826BAC10u + 4 * k, 0.5f * k);
    s.SetClockForTesting(&TestNow);
    ScopedSwitch blend(FLAGS_log_blend_state_storage_(), true);
    ScopedSwitch constants(FLAGS_log_replayed_constants_storage_(), true);
    test_support::LogFileCapture log;
    g_now = 5'000'000'000;
    // Starts the second at the current time, so the first draws do not write a line straight away.
    s.lastStatsLine = g_now;
    s.logicOutputs[kOut] = OutputOf(KeyOf(0, 0), Recorded(0));
    LogicDraw({{KeyOf(0, 0), At({0, 0, 0})}}, image.base());
    for (int k = 0; k < 3; ++k) RenderOnlyDraw(image.base());
    s.stats.lookAts = 8;
    s.stats.cameras = 9;
    s.stats.objects = 17;
    s.stats.unmatched = 4;
    s.stats.notTransforms = 5;
    s.stats.cameraCuts = 3;
    s.stats.objectCuts = 2;
    s.stats.mismatched = 13;
    s.stats.copies = 6;
    s.stats.renderOnlyLivePoseProducts = 7;
    s.stats.livePosesLeft = 1;
    s.stats.replayedCameraProducts.store(21);
    // One nanosecond short of a second; adding the last one below must be enough to write the
    // line.
    g_now += 999'999'999;  // not yet a second
    RenderOnlyDraw(image.base());
    EXPECT_EQ(test_support::Occurrences(log.Text(), "blend state:"), 0u);
    g_now += 1;
    RenderOnlyDraw(image.base());
    const std::string text = log.Text();
    // Six draws have run: one logic, three render-only, and the two after the clock moved.
    // Per-draw figures are whole-number divisions that drop the rest: 8 / 6 and 9 / 6 give 1, 17 /
    // 6 gives 2, 4 / 6 gives 0, 21 / 6 gives 3. Cuts and live poses are totals and are not
    // divided.
    EXPECT_EQ(test_support::Occurrences(
                  text, "blend state: 6 draws; per draw 1 look-ats, 1 cameras, 2 objects (0 unmatched, 0 not "
                        "transforms), 3 replayed camera products; 3 camera cuts, 2 object cuts; 1 products published "
                        "per draw, 2 mismatched, 1 copies\n"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "blend state: 7 live poses on render-only passes, 1 left as drawn\n"),
              1u);
    EXPECT_EQ(test_support::Occurrences(
                  text, "pass 0 view: 0 0.5 1 1.5 | 2 2.5 3 3.5 | 4 4.5 5 5.5 | 6 6.5 7 7.5\n"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "pass 0 projection: 8 8.5 9 9.5 |"), 1u);
    EXPECT_EQ(test_support::Occurrences(text, "pass 0 view-projection: 16 16.5 17 17.5 |"), 1u);
    // Writing the line starts the counters again, so the next line covers only its own second and
    // reports a single draw.
    EXPECT_EQ(s.stats.draws, 0u);
    EXPECT_EQ(s.stats.copies, 0u);
    EXPECT_EQ(s.stats.replayedCameraProducts.load(), 0u);
    // A second without live poses writes no live-pose line.
    g_now += 1'000'000'000;
    RenderOnlyDraw(image.base());
    EXPECT_EQ(test_support::Occurrences(log.Text(), "blend state: 1 draws;"), 1u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "live poses on render-only passes"), 1u);
    s.SetClockForTesting(nullptr);
}

TEST_F(Pairing, TheMovingLineAveragesOverTheLogicDrawsEveryTwoSeconds) {
    s.SetClockForTesting(&TestNow);
    ScopedSwitch moving(FLAGS_log_moving_products_storage_(), true);
    test_support::LogFileCapture log;
    g_now = 4'000'000'000;
    s.lastMovingLine = g_now;
    for (int k = 0; k < 4; ++k) {
        // The counters are raised by hand because the draws themselves have no products. They
        // reach 20 and 1, and with the logic draw that writes the line there are five: 20 / 5 =
        // 4.0 and 1 / 5 = 0.2. Counting the render-only draws as well would lower both averages.
        s.productsKeyedByObject += 5;
        s.productsSharingOne += k == 0 ? 1 : 0;
        LogicDraw({});
        RenderOnlyDraw();
    }
    EXPECT_EQ(test_support::Occurrences(log.Text(), "moving:"), 0u);
    g_now += 2'000'000'000;
    RenderOnlyDraw();  // only logic draws write it
    EXPECT_EQ(test_support::Occurrences(log.Text(), "moving:"), 0u);
    LogicDraw({});
    EXPECT_EQ(test_support::Occurrences(log.Text(),
                                        "moving: per tick, 4.0 products keyed by object, 0.2 sharing one\n"),
              1u)
        << log.Text();
    // The draw count and the sums are cleared together; if one were kept, the next average would
    // mix two intervals.
    EXPECT_EQ(s.logicDrawsSinceMovingLine, 0u);
    EXPECT_EQ(s.productsKeyedByObject, 0u);
    // Takes the test clock out again, so later tests do not run on the frozen g_now.
    s.SetClockForTesting(nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pairing_test
