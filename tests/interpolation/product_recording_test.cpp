// Product recording through scripted logic and render-only passes: which
// products are noted and under which keys, how a render-only pass finds the
// logic pass's product again (or counts a mismatch), copies that carry an
// output, the race overlays' keys by content, sticky camera numbers, and
// the recorder's two logs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "interpolation/blend_state.h"
#include "interpolation/flags.h"
#include "interpolation/tick_plans.h"
#include "qel_pch.h"
#include "recording_fixture.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace recording_test;
using interpolation::ProductInputs;
using interpolation::Signature;
using test_support::kScratch;
using test_support::ScopedSwitch;
using Key = DrawState::ProductKey;

// A matrix takes 64 bytes, so addresses 0x40 apart hold neighbouring matrices that do not overlap.
constexpr uint32_t kWorld = kScratch, kWorld2 = kScratch + 0x40;
constexpr uint32_t kCamera = kScratch + 0x1000, kCamera2 = kScratch + 0x1040;
constexpr uint32_t kOut = kScratch + 0x2000, kOut2 = kScratch + 0x2040, kOut3 = kScratch + 0x2080;
constexpr uint32_t kPlain = kScratch + 0x3000;  // a matrix that is not a camera
// A pass's view-projection holding a plain matrix: its products are noted
// and are no cameras themselves (a world matrix times a camera is one).
constexpr uint32_t kPassPlain = kPasses + 2 * kPassSize + kPassViewProjection;

class ProductRecording : public RecordingFixture {
protected:
    // The operands are in guest memory before a pass starts. A test that changes one does so for
    // itself alone, since the fixture is built anew for each test.
    ProductRecording() {
        Write(kWorld, World({10, 20, 30}));
        Write(kWorld2, World({-5, 0, 7}));
        Write(kCamera, Camera(1.25f));
        Write(kCamera2, Camera(2.5f));
        Write(kPlain, World({1, 1, 1}));
        Write(kPassPlain, World({0.5f, 0.25f, 2}));
    }
    // The tests call this after the multiply or copy, so that it looks up the number the recorder
    // gave the camera.
    uint64_t IdOf(const Matrix& m) { return s_.cameraIds.Of(m, nullptr); }
};

TEST_F(ProductRecording, ALogicPassRecordsACameraProductWithItsOperandsAndOutput) {
    LogicPass();
    // Cleared after the pass has started, so that the check at the end shows the multiply itself
    // set it.
    s_.logicOutputsChanged = false;
    Multiply(kOut, kWorld, kCamera);
    // A product is known by its operands' addresses, the camera's number, the handler, the part
    // being drawn and its occurrence. The output address is not among them.
    const Key key{kCamera, kWorld, IdOf(Camera(1.25f)), kHandler, 0, 0};
    ASSERT_NE(key.id, 0u);
    ASSERT_EQ(s_.recording.size(), 1u);
    const auto recorded = s_.recording.find(key);
    ASSERT_NE(recorded, s_.recording.end());
    EXPECT_EQ(recorded->second.A, World({10, 20, 30}));
    EXPECT_EQ(recorded->second.B, Camera(1.25f));
    EXPECT_EQ(recorded->second.caller, kCaller);
    // The caller's registers are kept for products from the live pose site alone, so an ordinary
    // caller leaves them empty.
    EXPECT_EQ(recorded->second.callerRegs, interpolation::CallerRegs{});
    EXPECT_FALSE(recorded->second.livePose);
    ASSERT_EQ(s_.notedOrder.size(), 1u);
    EXPECT_EQ(s_.notedOrder[0], key);
    const DrawState::Output* output = LogicOutput(kOut);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->key, key);
    EXPECT_EQ(output->product, Read(kOut));
    // No plan exists yet on a logic pass and no live pose went with the product; -1 marks both.
    EXPECT_EQ(output->planIndex, -1);
    EXPECT_EQ(output->poseIndex, -1);
    EXPECT_TRUE(s_.logicOutputsChanged);
}

TEST_F(ProductRecording, NothingIsNotedOffTheRecordingThread) {
    LogicPass();
    // Joined at once, so nothing runs in parallel and the thread's identity is the one thing that
    // differs from an ordinary multiply.
    std::thread([&] { Multiply(kOut, kWorld, kCamera); }).join();
    std::thread([&] { Copy(kOut2, kCamera); }).join();
    EXPECT_TRUE(s_.recording.empty());
    EXPECT_TRUE(s_.logicOutputs.Empty());
}

// Which right operands make a product worth noting.
struct OperandCase {
    std::string name;
    uint32_t b;   // the right operand's address (written with the matrix below)
    bool camera;  // the right operand is a camera's view-projection
    uint32_t caller;
    bool noted;
};
void PrintTo(const OperandCase& c, std::ostream* os) { *os << c.name; }

class NotedOperands : public ProductRecording, public testing::WithParamInterface<OperandCase> {};

TEST_P(NotedOperands, AreCamerasPassViewProjectionsOrTheObjectRecordersProducts) {
    const OperandCase& c = GetParam();
    // Written before the pass, because the recorder judges the right operand by its contents as
    // well as by its address.
    Write(c.b, c.camera ? Camera(1.25f) : World({1, 1, 1}));
    LogicPass();
    Multiply(kOut, kWorld, c.b, c.caller);
    EXPECT_EQ(s_.recording.size(), c.noted ? 1u : 0u);
    EXPECT_EQ(LogicOutput(kOut) != nullptr, c.noted);
    if (c.noted && !c.camera) {
        // A pass's view-projection counts by its address and a live pose product by its caller.
        // Neither makes the matrix a camera, so the number stays 0.
        EXPECT_EQ(s_.notedOrder.at(0).id, 0u) << "not a camera: no number";
    }
}

// The table has 21 passes, 0 to 20, and the address has to be exactly that of a view-projection:
// the cases one pass before, one past, four bytes in and at another field of a pass are turned
// down.
INSTANTIATE_TEST_SUITE_P(
    Products, NotedOperands,
    testing::Values(
        OperandCase{"ACameraAnywhere", kCamera, true, kCaller, true},
        OperandCase{"APlainMatrixAnywhere", kPlain, false, kCaller, false},
        OperandCase{"APlainMatrixInTheFirstPassViewProjection", kPasses + kPassViewProjection, false, kCaller, true},
        OperandCase{"APlainMatrixInTheLastPassViewProjection", kPasses + 20 * kPassSize + kPassViewProjection, false,
                    kCaller, true},
        OperandCase{"APlainMatrixOnePassPastTheLast", kPasses + 21 * kPassSize + kPassViewProjection, false, kCaller,
                    false},
        OperandCase{"APlainMatrixOneWordIntoAPassViewProjection", kPasses + kPassViewProjection + 4, false, kCaller,
                    false},
        OperandCase{"APlainMatrixAtAPassView", kPasses + kPassSize + 16, false, kCaller, false},
        OperandCase{"APlainMatrixBelowThePasses", kPasses - kPassSize + kPassViewProjection, false, kCaller, false},
        OperandCase{"APlainMatrixAtTheLivePoseSite", kPlain, false, kLivePoseSite, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(ProductRecording, TwoEqualProductsAreTwoOccurrencesAndPairInOrderOnTheRenderOnlyPass) {
    LogicPass();
    Multiply(kOut, kWorld, kCamera);
    Write(kOut2, World({0, 0, 0}));
    Multiply(kOut2, kWorld, kCamera);
    ASSERT_EQ(s_.notedOrder.size(), 2u);
    EXPECT_EQ(s_.notedOrder[0].occurrence, 0);
    EXPECT_EQ(s_.notedOrder[1].occurrence, 1);
    EndLogicDraw();

    RenderOnlyPass();
    // The outputs are swapped on purpose. The occurrence follows the order of the multiplies, so
    // kOut3 gets 0 and kOut gets 1, although kOut held 0 on the logic pass.
    Multiply(kOut3, kWorld, kCamera);
    Multiply(kOut, kWorld, kCamera);
    ASSERT_NE(RenderOnlyOutput(kOut3), nullptr);
    ASSERT_NE(RenderOnlyOutput(kOut), nullptr);
    EXPECT_EQ(RenderOnlyOutput(kOut3)->key.occurrence, 0);
    EXPECT_EQ(RenderOnlyOutput(kOut)->key.occurrence, 1);
    EXPECT_EQ(s_.stats.mismatched, 0u);

    // The next pass counts afresh.
    RenderOnlyPass();
    // If the count ran on, this would be occurrence 2, which the logic pass never made, and it
    // would count as a mismatch.
    Multiply(kOut2, kWorld, kCamera);
    EXPECT_EQ(RenderOnlyOutput(kOut2)->key.occurrence, 0);
}

// A multiply inside the object recorder keys by the part being drawn.
struct PartCase {
    std::string name;
    bool pairByObject;
    uint32_t caller;
    // The expected key part: the link register in the upper 32 bits and r31 in the lower 32, or 0
    // when the product is not keyed by object.
    uint64_t part;
};
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class ProductPart : public ProductRecording, public testing::WithParamInterface<PartCase> {};

TEST_P(ProductPart, IsTheObjectRecordersLinkAndR31WhenPairingByObject) {
    ScopedSwitch byObject(FLAGS_pair_by_object_storage_(), GetParam().pairByObject);
    // Element 0 is the link register, 1 to 7 are r24 to r30 and 8 is r31, so the part comes out as
    // 0x82400010 followed by 0x40001234.
    interpolation::TheCallerRegs() = {0x82400010u, 24, 25, 26, 27, 28, 29, 30, 0x40001234u};
    LogicPass();
    Multiply(kOut, kWorld, kCamera, GetParam().caller);
    Multiply(kOut2, kWorld, kCamera, GetParam().caller);
    ASSERT_EQ(s_.notedOrder.size(), 2u);
    EXPECT_EQ(s_.notedOrder[0].part, GetParam().part);
    const bool byPart = GetParam().part != 0;
    EXPECT_EQ(s_.productsKeyedByObject, byPart ? 2u : 0u);
    // The second product has the part of the first, so one of the two shares it. The occurrence is
    // what still keeps their keys apart.
    EXPECT_EQ(s_.productsSharingOne, byPart ? 1u : 0u);
    const ProductInputs& inputs = s_.recording.at(s_.notedOrder[0]);
    // The registers depend on the caller alone: they are kept at the live pose site even when
    // pairing by object is off and the part is 0.
    if (GetParam().caller == kLivePoseSite) {
        EXPECT_EQ(inputs.callerRegs[0], 0x82400010u);
        EXPECT_EQ(inputs.callerRegs[1], 24u);
        EXPECT_EQ(inputs.callerRegs[8], 0x40001234u);
    } else {
        EXPECT_EQ(inputs.callerRegs, interpolation::CallerRegs{});
    }
}

INSTANTIATE_TEST_SUITE_P(Products, ProductPart,
                         testing::Values(PartCase{"AtTheLivePoseSite", true, kLivePoseSite, 0x8240001040001234ull},
                                         PartCase{"AtTheLivePoseSiteWithPairingByObjectOff", false, kLivePoseSite, 0},
                                         PartCase{"ElsewhereInsideTheRecorder", true, kCaller, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProductRecording, APlainMatrixAtTheLivePoseSiteIsCheckedWithoutACameraNumber) {
    interpolation::TheCallerRegs() = {0x82400010u, 0, 0, 0, 0, 0, 0, 0, 7};
    LogicPass();
    Multiply(kOut, kWorld, kPlain, kLivePoseSite);
    EndLogicDraw();
    RenderOnlyPass();
    Multiply(kOut, kWorld, kPlain, kLivePoseSite);
    // An output on the render-only pass means that the key was found and the operands matched, so
    // a product without a camera number still gets the full check.
    ASSERT_NE(RenderOnlyOutput(kOut), nullptr);
    EXPECT_EQ(RenderOnlyOutput(kOut)->key.id, 0u);
    EXPECT_EQ(RenderOnlyOutput(kOut)->key.part, 0x8240001000000007ull);
}

// What the render-only pass draws against what the logic pass recorded.
struct RedrawCase {
    std::string name;
    // Word 13 is the y of the matrix's position and word 1 is one of its zeros.
    int changedWord;  // of the left operand before the render-only draw, -1 for none
    uint32_t changedTo;
    bool nanInBoth;  // the left operand holds a NaN on both passes
    bool output;
};
void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class RenderOnlyRedraw : public ProductRecording, public testing::WithParamInterface<RedrawCase> {};

TEST_P(RenderOnlyRedraw, NotesAnOutputOnlyForTheSameOperands) {
    const RedrawCase& c = GetParam();
    // A quiet NaN written before both passes, so the operands are the same bit for bit when they
    // are compared.
    if (c.nanInBoth) image_.Write<uint32_t>(kWorld + 4 * 3, 0x7FC00000u);
    LogicPass();
    Multiply(kOut, kWorld, kCamera);
    EndLogicDraw();
    if (c.changedWord >= 0) image_.Write<uint32_t>(kWorld + 4 * c.changedWord, c.changedTo);
    RenderOnlyPass();
    Multiply(kOut2, kWorld, kCamera);
    // Operands are compared as floats, not as bits. Negative zero therefore matches positive zero,
    // and a NaN fails against its own copy.
    EXPECT_EQ(RenderOnlyOutput(kOut2) != nullptr, c.output);
    EXPECT_EQ(s_.stats.mismatched, c.output ? 0u : 1u);
    if (c.output) {
        EXPECT_EQ(RenderOnlyOutput(kOut2)->planIndex, -1);
        EXPECT_EQ(RenderOnlyOutput(kOut2)->product, Read(kOut2));
    }
    EXPECT_EQ(LogicOutput(kOut2), nullptr) << "render-only outputs stay out of the logic pass's";
}

INSTANTIATE_TEST_SUITE_P(Products, RenderOnlyRedraw,
                         testing::Values(RedrawCase{"TheSameOperands", -1, 0, false, true},
                                         RedrawCase{"OnePositionFloatMoved", 13, std::bit_cast<uint32_t>(20.001f),
                                                    false, false},
                                         RedrawCase{"PositiveZeroBecameNegativeZero", 1, 0x80000000u, false, true},
                                         RedrawCase{"ANaNOnBothPasses", -1, 0, true, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProductRecording, ARenderOnlyProductTheTickNeverRecordedIsAMismatch) {
    LogicPass();
    Multiply(kOut, kWorld, kCamera);
    EndLogicDraw();
    RenderOnlyPass();
    // Both products are valid in themselves, but the address of the world matrix or of the camera
    // is part of the key, so neither key is in the tick.
    Multiply(kOut, kWorld2, kCamera);   // another object
    Multiply(kOut2, kWorld, kCamera2);  // another camera
    EXPECT_TRUE(s_.renderOnlyOutputs.Empty());
    EXPECT_EQ(s_.stats.mismatched, 2u);
}

TEST_F(ProductRecording, BlendingWhileDrawingNotesRenderOnlyOutputsUnchecked) {
    LogicPass();
    Multiply(kOut, kWorld, kCamera);
    EndLogicDraw();
    Write(kWorld, World({11, 20, 30}));  // the substituted, blended object
    RenderOnlyPass();
    s_.blendWhileDrawing = true;
    Multiply(kOut, kWorld, kCamera);
    // The left operand moved from 10 to 11, which would otherwise be a mismatch. While blending,
    // the matrices are expected to differ from the recorded ones, so the check is skipped.
    ASSERT_NE(RenderOnlyOutput(kOut), nullptr);
    EXPECT_EQ(RenderOnlyOutput(kOut)->planIndex, -1);
    EXPECT_EQ(s_.stats.mismatched, 0u);
}

// With a published plan the render-only pass finds the tick's product by
// the plan cursor or the plan-index table.
class PlannedRedraw : public ProductRecording {
protected:
    // Plans the tick's products in the order given, as the pairing does.
    void Plan(const std::vector<Key>& order) {
        auto plans = std::make_shared<interpolation::TickPlans>();
        s_.planKeys = order;
        // An index of -1 marks an empty slot and ends a probe. The table does not grow: a
        // seventeenth key would find no empty slot and the loop below would not end.
        s_.planIndexTable.assign(16, DrawState::PlanSlot{Key{}, -1});
        s_.planShift = 60;
        for (std::size_t i = 0; i < order.size(); ++i) {
            interpolation::TickProduct product{};
            // Throws for a key outside the current tick, so a plan can be made only after the
            // logic draw has ended.
            product.inputs = s_.currentTick.at(order[i]);
            plans->products.push_back(product);
            // Sixteen slots need four bits, so the multiplied hash is shifted right by 60, the
            // same as planShift. On a collision the key goes to the next free slot, wrapping at
            // 15.
            std::size_t slot = (DrawState::ProductKeyHash{}(order[i]) * 0x9E3779B97F4A7C15ull) >> 60;
            while (s_.planIndexTable[slot].index >= 0) slot = (slot + 1) & 15;
            s_.planIndexTable[slot] = {order[i], static_cast<int32_t>(i)};
        }
        s_.plans = plans;
        s_.publishByTick = true;
    }
};

TEST_F(PlannedRedraw, TheRenderOnlyPassTakesThePlanIndexInOrderAndOutOfOrder) {
    LogicPass();
    Multiply(kOut, kWorld, kCamera);
    Multiply(kOut2, kWorld2, kCamera);
    Multiply(kOut3, kWorld, kCamera2);
    EndLogicDraw();
    // The order is read after the draw has ended, when the tick's noted keys have become the
    // previous ones.
    const std::vector<Key> order = s_.previousNotedOrder;
    Plan(order);

    RenderOnlyPass();
    Multiply(kOut, kWorld, kCamera);
    // The cursor stands one past the product last found, so a pass that repeats the tick in order
    // finds the next one without the table.
    EXPECT_EQ(s_.planCursor, 1u);
    Multiply(kOut3, kWorld, kCamera2);  // skips the second: found through the table
    EXPECT_EQ(s_.planCursor, 3u);
    Multiply(kOut2, kWorld2, kCamera);  // behind the cursor
    // The product has index 1, so the cursor goes back to 2: it follows the last one found even
    // when that lies behind it.
    EXPECT_EQ(s_.planCursor, 2u);
    ASSERT_EQ(s_.renderOnlyOutputs.Size(), 3u);
    EXPECT_EQ(RenderOnlyOutput(kOut)->planIndex, 0);
    EXPECT_EQ(RenderOnlyOutput(kOut2)->planIndex, 1);
    EXPECT_EQ(RenderOnlyOutput(kOut3)->planIndex, 2);
    EXPECT_EQ(s_.stats.mismatched, 0u);
}

TEST_F(PlannedRedraw, APlannedProductWithOtherOperandsOrAnUnplannedKeyIsAMismatch) {
    LogicPass();
    Multiply(kOut, kWorld, kCamera);
    EndLogicDraw();
    Plan(s_.previousNotedOrder);
    // One unit along z. The key is made of addresses and the camera's number, so it still matches
    // and the operand check is what fails.
    Write(kWorld, World({10, 20, 31}));
    RenderOnlyPass();
    Multiply(kOut, kWorld, kCamera);
    // This key is not in the plan at all, so the cursor stays where the first product left it.
    Multiply(kOut2, kWorld2, kCamera);
    EXPECT_TRUE(s_.renderOnlyOutputs.Empty());
    EXPECT_EQ(s_.stats.mismatched, 2u);
    EXPECT_EQ(s_.planCursor, 1u) << "the planned product was found, then failed the check";
}

TEST_F(ProductRecording, ACopyOfACameraIsNotedAsAProductWithTheIdentityOnTheLeft) {
    LogicPass();
    Copy(kOut, kCamera);
    Write(kOut2, World({2, 2, 2}));
    // No camera was written here; the source is noted for its address alone, as it would be for a
    // multiply.
    Copy(kOut3, kPasses + kPassViewProjection);  // a pass's view-projection, whatever it holds
    ASSERT_EQ(s_.notedOrder.size(), 2u);
    const Key& key = s_.notedOrder[0];
    EXPECT_EQ(key.camera, kCamera);
    // A copy has no left operand in guest memory, and 0 stands in for its address.
    EXPECT_EQ(key.world, 0u);
    EXPECT_EQ(key.id, IdOf(Camera(1.25f)));
    // Identity times the source is the source, so a copy can be replayed like any other product.
    EXPECT_EQ(s_.recording.at(key).A, kIdentity);
    EXPECT_EQ(s_.recording.at(key).B, Camera(1.25f));
    EXPECT_EQ(s_.notedOrder[1].camera, kPasses + kPassViewProjection);
    EXPECT_EQ(s_.stats.copies, 2u);
    EXPECT_EQ(LogicOutput(kOut)->key, key);
}

TEST_F(ProductRecording, ACopyOfANotedOutputCarriesItsKeyWhileTheSourceIsUnchanged) {
    LogicPass();
    // The right operand is no camera, so neither is the product. With a real camera the copy below
    // would be noted as a product of its own and the carried key would not be tested.
    Multiply(kOut, kWorld, kPassPlain);
    const Key key = s_.notedOrder.at(0);
    s_.logicOutputsChanged = false;
    Copy(kOut2, kOut);
    ASSERT_NE(LogicOutput(kOut2), nullptr);
    EXPECT_EQ(LogicOutput(kOut2)->key, key);
    // The copy gets an entry of its own with the same key and matrix, so a later reader of either
    // address finds the same product.
    EXPECT_EQ(LogicOutput(kOut2)->product, Read(kOut));
    EXPECT_EQ(LogicOutput(kOut2)->planIndex, -1);
    EXPECT_TRUE(s_.logicOutputsChanged);
    EXPECT_EQ(s_.stats.copies, 1u);
    EXPECT_EQ(s_.recording.size(), 1u) << "the copy is an output, not a product";

    // Changed since it was noted: the copy is left alone.
    Write(kOut, World({0, 0, 9}));
    // The source's present contents are compared with the matrix noted for it. Without that check
    // a reused address would pass on the key of a product it no longer holds.
    Copy(kOut3, kOut);
    EXPECT_EQ(LogicOutput(kOut3), nullptr);
    // From an address with no output.
    Copy(kOut3, kPlain);
    EXPECT_EQ(LogicOutput(kOut3), nullptr);
    // Still the one from before: copies that carry nothing are not counted.
    EXPECT_EQ(s_.stats.copies, 1u);
}

TEST_F(ProductRecording, ACopyOnARenderOnlyPassFindsTheLogicPassesOutputToo) {
    LogicPass();
    Multiply(kOut, kWorld, kPassPlain);
    const Key key = s_.notedOrder.at(0);
    EndLogicDraw();
    RenderOnlyPass();
    Copy(kOut2, kOut);  // the render-only pass has not redrawn kOut yet
    ASSERT_NE(RenderOnlyOutput(kOut2), nullptr);
    // The key comes from the logic pass's output, but the new entry goes to the render-only
    // outputs, so the logic pass's table stays as that pass left it.
    EXPECT_EQ(RenderOnlyOutput(kOut2)->key, key);
    EXPECT_EQ(LogicOutput(kOut2), nullptr);
}

TEST_F(ProductRecording, ACopyOfAnOutputHoldingANaNIsLeftAlone) {
    Write(kWorld, World({std::numeric_limits<float>::quiet_NaN(), 0, 0}));
    LogicPass();
    Multiply(kOut, kWorld, kPassPlain);
    // A logic pass has nothing to compare with, so the product is noted even with a NaN in it.
    ASSERT_NE(LogicOutput(kOut), nullptr);
    Copy(kOut2, kOut);
    // The source is compared as floats with its noted matrix, and a NaN never equals itself, so
    // the output looks changed although nobody wrote to it.
    EXPECT_EQ(LogicOutput(kOut2), nullptr);
}

TEST_F(ProductRecording, CopiesOfOutputsKeepTheirKeysWhileTheOutputsGrow) {
    // Each copy adds an output while it reads another: the table grows under it.
    LogicPass();
    Multiply(kOut, kWorld, kPassPlain);
    const Key key = s_.notedOrder.at(0);
    uint32_t from = kOut;
    for (uint32_t i = 1; i <= 100; ++i) {
        const uint32_t to = kOut + 0x40 * i;
        // The source's entry may move when the new one is added, so the recorder has to take the
        // key and matrix from it first. Chaining the copies carries one bad key on to the last
        // check.
        Copy(to, from);
        from = to;
    }
    // One product and 100 copies make 101 outputs, so the table has reached at least 128 slots by
    // now.
    EXPECT_GE(s_.logicOutputs.SlotCount(), 128u);
    ASSERT_NE(LogicOutput(from), nullptr);
    EXPECT_EQ(LogicOutput(from)->key, key);
}

// The race overlays' products are keyed by their content.
uint64_t ContentHash(const test_support::GuestImage& image, uint32_t out) {
    uint64_t h = 1469598103934665603ull;
    // Has to follow the recorder's own steps: the 16 words as raw bits, in address order, each
    // mixed in by xor and then multiplied with 64-bit wrap-around. Any difference and the lookup
    // below finds nothing.
    for (uint32_t k = 0; k < 16; ++k) h = (h ^ image.Read<uint32_t>(out + 4 * k)) * 1099511628211ull;
    return h;
}

TEST_F(ProductRecording, TheRaceOverlaysProductsPairByTheirContentWithoutCameraNumbers) {
    s_.SetHandler(kRaceOverlays);
    LogicPass();
    Multiply(kOut, kWorld, kCamera);
    ASSERT_EQ(s_.overlayKeys.size(), 1u);
    // The key is filed under the hash of the finished product, so it can be found again without
    // knowing the operands or the output address.
    const auto entry = s_.overlayKeys.find(ContentHash(image_, kOut));
    ASSERT_NE(entry, s_.overlayKeys.end());
    // The right operand is a real camera, yet it gets no number under this handler.
    EXPECT_EQ(entry->second.id, 0u);
    EXPECT_EQ(entry->second.handler, kRaceOverlays);
    EXPECT_EQ(s_.recording.count(entry->second), 1u);
    const Key logicKey = entry->second;
    EndLogicDraw();

    RenderOnlyPass();
    Multiply(kOut2, kWorld, kCamera);   // the same content elsewhere
    // Its hash is not among the logic draw's, so there is no key to take over: it counts as a
    // mismatch and leaves no output.
    Multiply(kOut3, kWorld2, kCamera);  // content the logic draw never made
    ASSERT_NE(RenderOnlyOutput(kOut2), nullptr);
    EXPECT_EQ(RenderOnlyOutput(kOut2)->key, logicKey);
    EXPECT_EQ(RenderOnlyOutput(kOut3), nullptr);
    EXPECT_EQ(s_.stats.mismatched, 1u);
}

TEST_F(ProductRecording, TheSeventeenthSignatureAtAnAddressPushesTheLeastRecentlyUsedOut) {
    LogicPass();
    for (int i = 0; i < 17; ++i) {
        // Seventeen lenses from 5.0 to 13.0 in steps of 0.5, all at one address. The first sixteen
        // fill its slots, and i = 16 is the first to push one out.
        Write(kCamera2, Camera(5.0f + 0.5f * static_cast<float>(i)));
        Multiply(kOut, kWorld, kCamera2);
        EXPECT_EQ(s_.cameraCopyStats.pushedOut, i < 16 ? 0u : 1u) << i;
    }
    // Another address has slots of its own.
    Write(kCamera, Camera(5.0f));
    // The slots belong to an address, so a first signature at kCamera finds room although those at
    // kCamera2 are full.
    Multiply(kOut, kWorld, kCamera);
    EXPECT_EQ(s_.cameraCopyStats.pushedOut, 1u);
}

// A camera buffer per tick (freed and reused as screens change): the sticky
// slots kept stay bounded, and the buffer used on every tick keeps its number.
TEST_F(ProductRecording, StickySlotsOfCameraBuffersNoLongerUsedAreDropped) {
    ScopedSwitch flag(FLAGS_sticky_camera_ids_storage_(), true);
    uint64_t live = 0;
    for (uint32_t tick = 0; tick < 3 * interpolation::kStickyCameraTicks; ++tick) {
        LogicPass();
        // A fresh address for every round, so no slot of an earlier buffer is used again.
        const uint32_t buffer = test_support::kScratch + 0x200000 + tick * 0x100;
        Write(buffer, Camera(2.0f));
        Multiply(kOut, kWorld, buffer);
        Write(kCamera2, Camera(7.3f));
        // Multiplied last on purpose: the number read from the back of the noted order is then
        // that of the buffer which stays in use.
        Multiply(kOut, kWorld, kCamera2);
        if (tick == 0) live = s_.notedOrder.back().id;
        EXPECT_EQ(s_.notedOrder.back().id, live) << tick;
    }
    // Without dropping, the buffers of all 3 x kStickyCameraTicks rounds would still hold slots
    // here.
    EXPECT_LE(s_.stickyIds.Size(), interpolation::kStickyCameraTicks + 2);
}

TEST_F(ProductRecording, ASignatureDriftingBelowOnePercentATickKeepsItsStickyNumber) {
    const auto numbers = [&](bool sticky) {
        ScopedSwitch flag(FLAGS_sticky_camera_ids_storage_(), sticky);
        // Leaves no slots from the run before, so each run starts from its own first number.
        s_.stickyIds.Clear();
        std::vector<uint64_t> ids;
        LogicPass();
        for (int tick = 0; tick < 6; ++tick) {
            // The lens grows by 0.7 percent a step and by about 3.6 percent after five, so
            // neighbours are close while the ends are clearly apart. The two runs use different
            // lenses, so one cannot meet the numbers of the other.
            Write(kCamera2, Camera(sticky ? 7.3f : 9.1f, {1, 2, 3}, std::pow(1.007f, static_cast<float>(tick))));
            Multiply(kOut, kWorld, kCamera2);
            ids.push_back(s_.notedOrder.back().id);
        }
        return ids;
    };
    const std::vector<uint64_t> plain = numbers(false);
    EXPECT_NE(plain.front(), plain.back()) << "the drift takes new numbers without the slots";
    const std::vector<uint64_t> sticky = numbers(true);
    // A single number over the whole drift means the slot moved along with the signature; measured
    // from the first one, the later steps would be more than one percent away.
    for (const uint64_t id : sticky) EXPECT_EQ(id, sticky.front());
    EXPECT_GT(s_.cameraCopyStats.keptNumber, 0u);

    // A second, different signature at the address gets its own number and
    // slot, and the first one's number is still there afterwards.
    Write(kCamera2, Camera(12.0f));
    Multiply(kOut, kWorld, kCamera2);
    EXPECT_NE(s_.notedOrder.back().id, sticky.front());
    // The same lens as the last step of the drift, which is where the slot was left.
    Write(kCamera2, Camera(7.3f, {1, 2, 3}, std::pow(1.007f, 5.0f)));
    Multiply(kOut, kWorld, kCamera2);
    EXPECT_EQ(s_.notedOrder.back().id, sticky.front());
}

TEST_F(ProductRecording, LivePoseProductsNoteTheirPoseOnEitherPass) {
    ScopedSwitch blendStateLog(FLAGS_log_blend_state_storage_(), true);
    Matrix pose = World({4, 5, 6});
    interpolation::TheLivePose() = {true, pose};
    interpolation::TheCallerRegs() = {0x82400010u, 0, 0, 0, 0, 0, 0, 0, 1};
    LogicPass();
    Multiply(kOut, kWorld, kPlain, kLivePoseSite);
    Multiply(kOut2, kWorld, kCamera);  // not from the site: no pose
    ASSERT_EQ(s_.logicLivePoses.size(), 1u);
    // The pose is kept in a list by value, and the output holds its index there, or -1 when it has
    // none.
    EXPECT_EQ(s_.logicLivePoses[0], pose);
    EXPECT_EQ(LogicOutput(kOut)->poseIndex, 0);
    EXPECT_EQ(LogicOutput(kOut2)->poseIndex, -1);
    EXPECT_FALSE(s_.livePoseProduct);
    EndLogicDraw();

    RenderOnlyPass();
    Multiply(kOut, kWorld, kPlain, kLivePoseSite);
    Write(kWorld2, World({0, 0, 1}));
    // This world was not in the tick, so the product is counted as a live pose product but fails
    // to pair: it adds no pose to the list and is the one that was left.
    Multiply(kOut3, kWorld2, kPlain, kLivePoseSite);  // not in the tick
    EXPECT_EQ(RenderOnlyOutput(kOut)->poseIndex, 0);
    EXPECT_EQ(s_.renderOnlyLivePoses.size(), 1u);
    EXPECT_EQ(s_.stats.renderOnlyLivePoseProducts, 2u);
    EXPECT_EQ(s_.stats.livePosesLeft, 1u);
}

TEST_F(ProductRecording, TheOverlayKeyLinesStopAtTwentyFourBeforeAReset) {
    ScopedSwitch log(FLAGS_log_overlay_products_storage_(), true);
    test_support::LogFileCapture capture;
    s_.SetHandler(kRaceOverlays);
    s_.tickCounter = 41;
    LogicPass();
    // One line more than the budget allows: the twenty-fifth multiply is still recorded but writes
    // nothing.
    for (int i = 0; i < 25; ++i) Multiply(kOut + 0x40 * static_cast<uint32_t>(i), kWorld, kCamera);
    Copy(kOut2 + 0x1000, kCamera);
    const std::string text = capture.Text();
    EXPECT_EQ(test_support::Occurrences(text, "overlay key ("), 24u);
    // The budget counts lines written and stops at 24; multiplies and copies share it, so the copy
    // after the loop is silent too.
    EXPECT_EQ(s_.overlayLogBudget, 24);
    EXPECT_NE(text.find(fmt::format("overlay key (logic): out {:08X} camera {:08X} world {:08X} id 0 occurrence 0 "
                                    "(tick 41) in current tick false previous false",
                                    kOut, kCamera, kWorld)),
              std::string::npos);
    EXPECT_EQ(text.find("overlay key (logic, copy)"), std::string::npos) << "over the budget";
}

TEST_F(ProductRecording, ARenderOnlyOverlayKeyOfThePreviousTickIsNotLogged) {
    ScopedSwitch log(FLAGS_log_overlay_products_storage_(), true);
    test_support::LogFileCapture capture;
    s_.SetHandler(kRaceOverlays);
    LogicPass();
    Copy(kOut, kCamera);
    const Key copied = s_.notedOrder.at(0);
    // Puts the key in the previous tick by hand, so that the render-only copy of kCamera below
    // counts as one already known there.
    s_.previousTick[copied] = s_.recording.at(copied);
    RenderOnlyPass();
    Copy(kOut, kCamera);
    // The key of this camera is in no tick, so it is the one render-only line. With the logic
    // pass's line it brings the budget to 2.
    Copy(kOut2, kCamera2);
    const std::string text = capture.Text();
    EXPECT_EQ(test_support::Occurrences(text, "overlay key (logic, copy)"), 1u);
    EXPECT_EQ(test_support::Occurrences(text, "overlay key (render-only, copy)"), 1u);
    EXPECT_EQ(s_.overlayLogBudget, 2);
}

uint64_t g_now = 0;
// Unlike the pixel blender's clock this one is unsigned. The time is in nanoseconds and stays set
// after the test.
uint64_t TestNow() { return g_now; }

TEST_F(ProductRecording, MismatchLinesAreTwelveAWindowWithACountEveryTwoSeconds) {
    ScopedSwitch log(FLAGS_log_moving_products_storage_(), true);
    test_support::LogFileCapture capture;
    s_.SetClockForTesting(&TestNow);
    g_now = 5'000'000'000;
    s_.tickCounter = 3;
    LogicPass();
    Multiply(kOut, kWorld, kCamera);
    EndLogicDraw();
    RenderOnlyPass();
    // Moves x from 10 to 10.5 after the logic draw, so the key is found but the world matrix no
    // longer matches. The line prints both positions.
    Write(kWorld, World({10.5f, 20, 30}));
    for (int i = 0; i < 14; ++i) Multiply(kOut, kWorld, kCamera);  // the tick had it elsewhere
    Multiply(kOut, kWorld2, kCamera);                              // never in the tick
    g_now += 1'999'999'999;
    // One nanosecond short of two seconds: the sixteenth mismatch is counted, but the twelve lines
    // of this window are used up.
    Multiply(kOut, kWorld, kCamera);
    std::string text = capture.Text();
    // The line with the count reads "moving: 17 render-only", so it does not contain this text and
    // the number here is that of the detailed lines alone.
    EXPECT_EQ(test_support::Occurrences(text, "moving: render-only mismatch"), 12u);
    EXPECT_NE(text.find(fmt::format("moving: render-only mismatch: tick 3 camera {:08X} world {:08X} id {} handler "
                                    "{:08X} occurrence 0, world at 10.500 20.000 30.000, logic pass's 10.000 20.000 "
                                    "30.000; camera same",
                                    kCamera, kWorld, IdOf(Camera(1.25f)), kHandler)),
              std::string::npos);
    EXPECT_EQ(text.find("mismatches in the last 2 s"), std::string::npos);

    g_now += 1;
    // Two seconds after the first mismatch. The count is 14 + 1 + 1 + 1 = 17, this one included,
    // and the new window lets its own line through as the thirteenth.
    Multiply(kOut, kWorld2, kCamera);
    text = capture.Text();
    EXPECT_NE(text.find("moving: 17 render-only mismatches in the last 2 s"), std::string::npos);
    EXPECT_NE(text.find(fmt::format("moving: render-only mismatch, key not in the tick: tick 3 camera {:08X} world "
                                    "{:08X} id {} handler {:08X} occurrence 1, world at -5.000 0.000 7.000",
                                    kCamera, kWorld2, IdOf(Camera(1.25f)), kHandler)),
              std::string::npos);
    EXPECT_EQ(test_support::Occurrences(text, "moving: render-only mismatch"), 13u);
    // The stat counts every mismatch, whether or not a line was written for it.
    EXPECT_EQ(s_.stats.mismatched, 17u);
}

// The same products through the title's hooks and the draw's real start and
// end: the render-only pass finds each logic product by the published plan
// (publish_by_tick) or in the tick's products.
class ThroughTheDraws : public RecordingFixture, public testing::WithParamInterface<bool> {
protected:
    // Follows the title's order: the kind of pass is set first, a logic pass announces its start,
    // then the draw begins. The end of the draw is left to the test, which looks at the recording
    // before it is moved into the tick.
    void Draw(bool renderOnly) {
        frame_pacing::GameMessages_SetRenderOnlyPass(renderOnly);
        if (!renderOnly) interpolation::BlendState_OnLogicPassStart();
        interpolation::BlendState_BeforeDraw(image_.base(), renderOnly);
        for (uint32_t i = 0; i < 3; ++i) {
            PPCContext ctx = test_support::MakeContext();
            // Register 3 is the output, 4 the left operand and 5 the right one. The three products
            // differ in world or camera, so their keys are distinct without counting occurrences.
            ctx.r3 = kOut + 0x40 * i, ctx.r4 = i == 1 ? kWorld2 : kWorld, ctx.r5 = i == 2 ? kCamera2 : kCamera;
            ctx.lr = kCaller + 4 * i;
            sub_8209BD50(ctx, image_.base());
        }
        PPCContext ctx = test_support::MakeContext();
        // The copy takes its destination and source in registers 3 and 4. Copying a camera makes
        // it the fourth product of the draw.
        ctx.r3 = kOut + 0x100, ctx.r4 = kCamera, ctx.lr = kCaller + 0x20;
        sub_820A0AC0(ctx, image_.base());
    }
};

TEST_P(ThroughTheDraws, ARenderOnlyPassRepeatingTheLogicPassNotesEveryOutput) {
    ScopedSwitch byTick(FLAGS_publish_by_tick_storage_(), GetParam());
    Write(kWorld, World({10, 20, 30}));
    Write(kWorld2, World({-5, 0, 7}));
    Write(kCamera, Camera(1.25f));
    Write(kCamera2, Camera(2.5f));
    Draw(false);
    EXPECT_EQ(s_.recording.size(), 4u);
    EXPECT_EQ(s_.logicOutputs.Size(), 4u);
    interpolation::BlendState_AfterDraw(image_.base());
    // Ending the logic draw turns the recording into the current tick, which is what the
    // render-only pass is checked against.
    EXPECT_EQ(s_.currentTick.size(), 4u);

    Draw(true);
    ASSERT_EQ(s_.renderOnlyOutputs.Size(), 4u);
    EXPECT_EQ(s_.stats.mismatched, 0u);
    for (uint32_t i = 0; i < 3; ++i) {
        const DrawState::Output* output = RenderOnlyOutput(kOut + 0x40 * i);
        ASSERT_NE(output, nullptr) << i;
        // The render-only pass repeats the calls in the same order, so the output of multiply i
        // has to carry the i-th key of the logic pass.
        EXPECT_EQ(output->key, s_.previousNotedOrder.at(i)) << i;
        if (GetParam()) {
            // The plan index leads back to the same key. Had the product not been found in the
            // plan, -1 would become a huge index here and at() would throw instead of reading past
            // the end.
            EXPECT_EQ(s_.planKeys.at(static_cast<std::size_t>(output->planIndex)), output->key) << i;
        } else {
            EXPECT_EQ(output->planIndex, -1) << i;
        }
    }
    // The copy is found again as well, under its key without a left operand.
    EXPECT_EQ(RenderOnlyOutput(kOut + 0x100)->key.world, 0u);
    interpolation::BlendState_AfterDraw(image_.base());
    // The render-only outputs are dropped when their draw ends, so the next render-only pass
    // cannot take one of them for its own.
    EXPECT_TRUE(s_.renderOnlyOutputs.Empty());
    EXPECT_EQ(s_.logicOutputs.Size(), 4u) << "the logic pass's outputs live until the next logic pass";
}

INSTANTIATE_TEST_SUITE_P(Products, ThroughTheDraws, testing::Bool(),
                         [](const auto& info) { return info.param ? "PublishedByTick" : "LookedUpInTheTick"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
