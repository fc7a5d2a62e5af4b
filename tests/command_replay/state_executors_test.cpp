// The state executors in both forms: the device calls each makes for its
// items, in order and with their arguments, and the slots it reports.
#include <string>
#include <vector>

#include "replay_fixture.h"

namespace command_replay_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::SlotWords;

constexpr uint64_t D = kDevice;

struct ItemsCase {
    const char* name;
    // The two forms differ in what they are handed: the list form gets the data address and n as
    // arguments, the slot form gets the header address and reads n from it.
    PPCFunc* list;  // the list-form executor, or none
    PPCFunc* slot;  // the slot-form executor, or none
    // Kept apart from the number of items, since the two need not agree. One case writes an item
    // with n at 0 to show that it is not touched, and the masks are packed several to a slot.
    uint32_t n;
    std::vector<SlotWords> items;  // written from the slot after the header
    std::vector<PlatformCall> expected;
};

void PrintTo(const ItemsCase& c, std::ostream* out) { *out << c.name; }

class StateExecutor : public ReplayFixture, public testing::WithParamInterface<ItemsCase> {
protected:
    // Lays out one command that serves both forms: a header slot, then the items. The list form is
    // started at kCommands + 16 and the slot form at kCommands.
    void WriteCommand() {
        const ItemsCase& c = GetParam();
        image_.Write<uint32_t>(kCommands + 0, 0x77u);  // the id is not read
        image_.Write<uint32_t>(kCommands + 4, c.n);
        // A marker in a word these executors have no use for. The list form gets the same value as
        // its third argument, so any use of it would show in the logged calls.
        image_.Write<uint32_t>(kCommands + 8, 0xDEADBEEFu);
        uint32_t at = kCommands + 16;
        for (const SlotWords& item : c.items) {
            for (uint32_t w = 0; w < 4; ++w) image_.Write<uint32_t>(at + 4 * w, item[w]);
            at += 16;
        }
    }
};

TEST_P(StateExecutor, ListFormMakesItsCallsAndReturnsN) {
    if (GetParam().list == nullptr) GTEST_SKIP() << "slot form only";
    WriteCommand();
    const PPCContext ctx = Run(GetParam().list, kCommands + 16, GetParam().n, 0xDEADBEEFu);
    EXPECT_EQ(ctx.r3, GetParam().n);
    EXPECT_EQ(log_.Calls(), GetParam().expected);
}

TEST_P(StateExecutor, SlotFormMakesTheSameCallsFromItsHeader) {
    if (GetParam().slot == nullptr) GTEST_SKIP() << "list form only";
    WriteCommand();
    const PPCContext ctx = Run(GetParam().slot, kCommands);
    EXPECT_EQ(ctx.r3, GetParam().n);
    EXPECT_EQ(log_.Calls(), GetParam().expected);
}

// States are byte offsets into the device's tables, so kStateB (0x5C) picks the setter at device +
// 0x38 + 0x5C. The texture bit is bit 43 shifted right by the stage: stage 0 gives
// 0x0000080000000000, stage 43 gives 1 and stage 44 nothing. In a targets mask bits 0 to 3 are the
// render targets and bit 7 the depth stencil; 0x0A sets targets 1 and 3, in that order. With n at
// 2 the third word, 0x80, is not read. Where the forms take their words from different places,
// each has a case of its own with the other left null.
const ItemsCase kItemsCases[] = {
    {"RenderStatesCallTheDeviceTableEntryOfEachState", &sub_8258FBD0, &sub_8258EF60, 2,
     {{kStateB, 0x11, 0, 0}, {kStateA, 0x22, 0, 0}},
     {{kRenderStateSetterB, {D, 0x11}}, {kRenderStateSetterA, {D, 0x22}}}},
    {"NoRenderStatesCallNothing", &sub_8258FBD0, &sub_8258EF60, 0, {{kStateA, 1, 0, 0}}, {}},
    {"SamplerStatesPassSamplerAndValue", &sub_8258FC30, &sub_8258EFC0, 1, {{3, kSamplerState, 0x44, 0}},
     {{kSamplerStateSetter, {D, 3, 0x44}}}},
    {"BlendControlPassesTargetAndWord", &sub_8258FC90, &sub_8258F028, 2, {{1, 0xB1, 9, 9}, {3, 0xB3, 9, 9}},
     {{kSetBlendControl, {D, 1, 0xB1}}, {kSetBlendControl, {D, 3, 0xB3}}}},
    {"TextureAtStageZeroPassesFetchBit20", &sub_8258FCE0, &sub_8258F080, 1, {{0, 0x7000, 0, 0}},
     {{kSetTexture, {D, 0, 0x7000, 0x0000080000000000ull}}}},
    {"TextureAtStage43PassesBit63Clear", &sub_8258FCE0, &sub_8258F080, 1, {{43, 0x7100, 0, 0}},
     {{kSetTexture, {D, 43, 0x7100, 1}}}},
    {"TextureAtStage44PassesNoBit", &sub_8258FCE0, &sub_8258F080, 1, {{44, 0x7200, 0, 0}},
     {{kSetTexture, {D, 44, 0x7200, 0}}}},
    {"StreamSourcesPassTheirFetchBits", &sub_82590040, &sub_8258F4E8, 2,
     {{0, 0x9000, 0x10, 24}, {3, 0x9100, 0x20, 32}},
     {{kSetStreamSource, {D, 0, 0x9000, 0x10, 24, 0x1000}}, {kSetStreamSource, {D, 3, 0x9100, 0x20, 32, 0x2000}}}},
    {"VertexShadersGoThroughTheBinding", &sub_8258FF50, &sub_8258F3E0, 1, {{0xA000, 7, 7, 7}},
     {{kBindVertexShader, {D, 0xA000}}}},
    {"PixelShaders", &sub_8258FFA0, &sub_8258F438, 2, {{0xA100, 0, 0, 0}, {0xA200, 0, 0, 0}},
     {{kSetPixelShader, {D, 0xA100}}, {kSetPixelShader, {D, 0xA200}}}},
    {"VertexDeclarations", &sub_8258FFF0, &sub_8258F490, 1, {{0xA300, 0, 0, 0}},
     {{kSetVertexDeclaration, {D, 0xA300}}}},
    {"IndexBuffers", &sub_825900B8, &sub_8258F568, 1, {{0xA400, 0, 0, 0}}, {{kSetIndices, {D, 0xA400}}}},
    {"ReleaseSkipsZeroAddresses", &sub_825903D8, &sub_8258F898, 3, {{0xB000, 0, 0, 0}, {0, 1, 1, 1}, {0xB100, 0, 0, 0}},
     {{kRelease, {0xB000}}, {kRelease, {0xB100}}}},
    {"ListRenderTargetsTakeIndexThenSurface", &sub_82590428, nullptr, 2, {{0, 0xC000, 0, 0}, {2, 0xC200, 0, 0}},
     {{kSetRenderTarget, {D, 0, 0xC000}}, {kSetRenderTarget, {D, 2, 0xC200}}}},
    {"SlotRenderTargetsTakeIndexAt4AndSurfaceAt8", nullptr, &sub_8258F8F0, 1, {{9, 1, 0xC100, 0}},
     {{kSetRenderTarget, {D, 1, 0xC100}}}},
    {"ListDepthStencilTakesWord0", &sub_82590478, nullptr, 1, {{0xD000, 0xD001, 0, 0}},
     {{kSetDepthStencil, {D, 0xD000}}}},
    {"SlotDepthStencilTakesWord1", nullptr, &sub_8258F948, 1, {{0xD000, 0xD001, 0, 0}},
     {{kSetDepthStencil, {D, 0xD001}}}},
    // Masks are packed four bytes each: the second mask is word 1 of the first slot.
    {"TargetsMask81SetsTargetZeroThenDepthStencil", &sub_82590768, nullptr, 1, {{0x81, 0x0F, 0, 0}},
     {{kSetRenderTarget, {D, 0, kCapturedTarget}}, {kSetDepthStencil, {D, kCapturedDepthStencil}}}},
    {"TargetsMasksArePackedAndEachBitIsOneTarget", &sub_82590768, nullptr, 2, {{0x04, 0x0A, 0x80, 0}},
     {{kSetRenderTarget, {D, 2, kCapturedTarget + 32}},
      {kSetRenderTarget, {D, 1, kCapturedTarget + 16}},
      {kSetRenderTarget, {D, 3, kCapturedTarget + 48}}}},
};

INSTANTIATE_TEST_SUITE_P(Items, StateExecutor, testing::ValuesIn(kItemsCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Executors : public ReplayFixture {};

// An executor that loaded the device once and kept it for the whole loop would pass the other
// cases, where the device stays the same. Here its second call would still go to kDevice.
TEST_F(Executors, EachCallReadsThePublishedDeviceAfresh) {
    // The first setter publishes another device: the second call must use it.
    fakes_.Bind(kRenderStateSetterA, [this](PPCContext& ctx, uint8_t*) {
        log_.Append(kRenderStateSetterA, {ctx.r3, ctx.r4});
        image_.Write<uint32_t>(cr::kReplayDevice, kOtherDevice);
    });
    image_.Write<uint32_t>(kCommands + 16, kStateA);
    image_.Write<uint32_t>(kCommands + 20, 1);
    // Items are one slot apart, so the second state is at +32 even though an item uses only its
    // first two words.
    image_.Write<uint32_t>(kCommands + 32, kStateB);
    image_.Write<uint32_t>(kCommands + 36, 2);
    Run(&sub_8258FBD0, kCommands + 16, 2);
    // Both devices have the same setters in their tables, so the address alone doesn't tell them
    // apart. The first argument does.
    const std::vector<PlatformCall> expected{{kRenderStateSetterA, {D, 1}}, {kRenderStateSetterB, {kOtherDevice, 2}}};
    EXPECT_EQ(log_.Calls(), expected);
}

// The item packs four halfwords and two floats into one slot, and the setter takes a record of six
// words. The halves are zero-extended: 0xFFF0 stays 0xFFF0, unlike in the scissor rectangles,
// which sign-extend.
TEST_F(Executors, ViewportWidensTheHalvesAndKeepsTheDepthBits) {
    image_.Write<uint16_t>(kCommands + 16, 8);
    image_.Write<uint16_t>(kCommands + 18, 0xFFF0);
    image_.Write<uint16_t>(kCommands + 20, 1280);
    image_.Write<uint16_t>(kCommands + 22, 720);
    image_.Write<uint32_t>(kCommands + 24, 0x3E800000u);  // 0.25f
    // Compared as raw bits, since a NaN never equals itself as a float, and a pass through
    // floating-point arithmetic could change its payload.
    image_.Write<uint32_t>(kCommands + 28, 0x7FC00001u);  // a NaN, moved as it is
    EXPECT_EQ(Run(&sub_82590860, kCommands + 16, 1).r3, 1u);
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0], (std::vector<uint32_t>{8, 0xFFF0, 1280, 720, 0x3E800000u, 0x7FC00001u}));
    ASSERT_EQ(log_.Calls().size(), 1u);
    // Only the device is compared. The other argument is the address of the record, whose content
    // was noted during the call.
    EXPECT_EQ(log_.Calls()[0].arguments[0], D);
}

TEST_F(Executors, ScissorSignExtendsAndEnablesTheTestBeforeEachRectangle) {
    // Two rectangles of four halfwords, 8 bytes each, so both fit in the first slot. The values
    // around the sign bit show the widening: 0xFFFE becomes 0xFFFFFFFE and 0x8000 becomes
    // 0xFFFF8000, while 0x7FFF stays as it is.
    const uint16_t halves[] = {0xFFFE, 4, 0x7FFF, 0x8000, 1, 2, 3, 4};
    for (uint32_t i = 0; i < 8; ++i) image_.Write<uint16_t>(kCommands + 16 + 2 * i, halves[i]);
    EXPECT_EQ(Run(&sub_825908E0, kCommands + 16, 2).r3, 2u);
    const auto calls = log_.Calls();
    // Two calls for each rectangle: the enable is repeated before the second one and not made just
    // once for the command.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], (PlatformCall{kScissorTestEnable, {D, 1}}));
    EXPECT_EQ(calls[1].address, kSetScissorRect);
    EXPECT_EQ(calls[2], (PlatformCall{kScissorTestEnable, {D, 1}}));
    EXPECT_EQ(calls[3].address, kSetScissorRect);
    ASSERT_EQ(records_.size(), 2u);
    EXPECT_EQ(records_[0], (std::vector<uint32_t>{0xFFFFFFFEu, 4, 0x7FFF, 0xFFFF8000u}));
    EXPECT_EQ(records_[1], (std::vector<uint32_t>{1, 2, 3, 4}));
}

// Saving and restoring act on the whole set of targets, so n is no loop count. Saving with 3 makes
// one pass and answers 3; restoring with 0 still makes its full pass and answers 0.
TEST_F(Executors, SaveThenRestoreTargetsRoundTripsOnceWhateverN) {
    EXPECT_EQ(Run(&sub_82590A68, kCommands + 16, 3).r3, 3u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(image_.Read<uint32_t>(cr::kSavedRenderTargets + 4 * i), kGotTarget + i);
    EXPECT_EQ(image_.Read<uint32_t>(cr::kSavedDepthStencil), kGotDepthStencil);
    // The fake getter fills six words with 0x600 + i, so the last one, at +20, shows that the
    // whole viewport was written into the saved block.
    EXPECT_EQ(image_.Read<uint32_t>(cr::kSavedViewport + 20), 0x605u);
    // The getter for the viewport is handed the saved block itself as its destination, while
    // targets and depth stencil come back in r3 and are stored by the executor.
    const std::vector<PlatformCall> saved{{kGetViewport, {D, cr::kSavedViewport}}, {kGetRenderTarget, {D, 0}},
                                          {kGetRenderTarget, {D, 1}},           {kGetRenderTarget, {D, 2}},
                                          {kGetRenderTarget, {D, 3}},           {kGetDepthStencil, {D}}};
    EXPECT_EQ(log_.Calls(), saved);

    records_.clear();
    EXPECT_EQ(Run(&sub_82590AD0, kCommands + 16, 0).r3, 0u);
    // The viewport comes last when restoring, although it was read first when saving. The order is
    // part of what is checked, and a viewport set ahead of the targets fails.
    const std::vector<PlatformCall> restored{
        {kSetRenderTarget, {D, 0, kGotTarget}},     {kSetRenderTarget, {D, 1, kGotTarget + 1}},
        {kSetRenderTarget, {D, 2, kGotTarget + 2}}, {kSetRenderTarget, {D, 3, kGotTarget + 3}},
        {kSetDepthStencil, {D, kGotDepthStencil}},  {kSetViewport, {D, cr::kSavedViewport}}};
    const auto calls = log_.Calls();
    // The log still begins with the calls of the save, so those are skipped before comparing.
    EXPECT_EQ(std::vector<PlatformCall>(calls.begin() + static_cast<long>(saved.size()), calls.end()), restored);
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0], (std::vector<uint32_t>{0x600, 0x601, 0x602, 0x603, 0x604, 0x605}));
}

// VertexData, IndexData and SkipBytes: what the drawer state notes and N.
struct DataCase {
    const char* name;
    PPCFunc* executor;
    // The executor's second and third arguments: a count of vertices, indices or bytes, and for
    // indices the word that tells long from short ones.
    uint32_t w1, w2;
    uint32_t slots;
};

class DataExecutor : public ReplayFixture, public testing::WithParamInterface<DataCase> {};

// The answer is what the run uses to find the next header, so data that ends inside a slot has to
// be rounded up to a whole one.
TEST_P(DataExecutor, ReportsTheSlotsItsDataTakes) {
    const DataCase& c = GetParam();
    EXPECT_EQ(Run(c.executor, kCommands + 16, c.w1, c.w2).r3, c.slots);
}

// Worked sizes: 3 vertices of 24 bytes are 72 bytes, or 5 slots, and 2 are 48 bytes, exactly 3.
// Nine short indices are 18 bytes, or 2 slots, and nine long ones 36 bytes, or 3. Any nonzero word
// selects long indices, even with only the top bit set. 16 and 17 bytes check both sides of a slot
// boundary.
INSTANTIATE_TEST_SUITE_P(
    Counts, DataExecutor,
    testing::Values(DataCase{"ThreeVerticesTakeFiveSlots", &sub_8258E9F8, 3, 0, 5},
                    DataCase{"TwoVerticesTakeThree", &sub_8258E9F8, 2, 0, 3},
                    DataCase{"NoVerticesTakeNone", &sub_8258E9F8, 0, 0, 0},
                    DataCase{"NineShortIndicesTakeTwo", &sub_8258EA20, 9, 0, 2},
                    DataCase{"NineLongIndicesTakeThree", &sub_8258EA20, 9, 1, 3},
                    DataCase{"AnyNonZeroWordCountsLongIndices", &sub_8258EA20, 9, 0x80000000u, 3},
                    DataCase{"SixteenBytesTakeOneSlot", &sub_8258EAD0, 16, 0, 1},
                    DataCase{"SeventeenBytesTakeTwo", &sub_8258EAD0, 17, 0, 2},
                    DataCase{"NoBytesTakeNone", &sub_8258EAD0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Executors, VertexAndIndexDataNoteTheirDataInTheDrawerState) {
    // Fills the block with a marker, so a field left alone can be told from one written with 0,
    // such as the index word below.
    for (uint32_t at = 0; at < cr::kDrawerStateSize; at += 4) image_.Write<uint32_t>(kDrawerStateBlock + at, 0xEEEEEEEEu);
    Run(&sub_8258E9F8, 0x41000000u, 7);
    Run(&sub_8258EA20, 0x41100000u, 12, 0);
    // The data commands must leave the primitive field as they found it.
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStatePrimitive), 0xEEEEEEEEu);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateVertices), 0x41000000u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateVertexCount), 7u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateIndices), 0x41100000u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateIndexCount), 12u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateIndexWord), 0u);
    // These executors only note where the data is and how much there is. No device call is made by
    // them.
    EXPECT_TRUE(log_.Calls().empty());
}

TEST_F(Executors, SlotFormDataStartsAfterTheHeader) {
    image_.Write<uint32_t>(kCommands + 4, 3);
    EXPECT_EQ(Run(&sub_8258E8E8, kCommands).r3, 5u);
    // The slot form has no data argument and derives the address from its own header, 16 bytes on.
    // The answer of 5 for 3 vertices matches the list form.
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateVertices), kCommands + 16);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateVertexCount), 3u);
    image_.Write<uint32_t>(kCommands + 4, 9);
    // A nonzero word 2 marks the indices as long, so nine of them take 36 bytes, or 3 slots.
    image_.Write<uint32_t>(kCommands + 8, 1);
    EXPECT_EQ(Run(&sub_8258E918, kCommands).r3, 3u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateIndices), kCommands + 16);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateIndexCount), 9u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateIndexWord), 1u);
}

struct SelectCase {
    const char* name;
    uint32_t selector;
    uint32_t slots;
};

class SelectSkip : public ReplayFixture, public testing::WithParamInterface<SelectCase> {};

// The command doesn't hold the selector but the address of one, which is read when the command
// runs. Selector s picks the word at +8 + 4 * s, and that word is the number of slots to skip.
TEST_P(SelectSkip, ReturnsTheWordTheSelectorPicks) {
    constexpr uint32_t kSelector = test_support::kScratch + 0x4000u;
    image_.Write<uint32_t>(kCommands + 4, kSelector);
    image_.Write<uint32_t>(kCommands + 8, 11);
    image_.Write<uint32_t>(kCommands + 12, 22);
    // For selector 2 the offset is 16, which is already outside the header slot. The three values
    // differ, so the answer shows which word was read.
    image_.Write<uint32_t>(kCommands + 16, 33);
    image_.Write<uint32_t>(kSelector, GetParam().selector);
    EXPECT_EQ(Run(&sub_8258E618, kCommands).r3, GetParam().slots);
    EXPECT_TRUE(log_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Selectors, SelectSkip,
                         testing::Values(SelectCase{"SelectorZeroPicksWord2", 0, 11},
                                         SelectCase{"SelectorOnePicksWord3", 1, 22},
                                         SelectCase{"SelectorTwoPicksTheNextSlotsWord0", 2, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_replay_test
