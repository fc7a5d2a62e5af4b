// The draw translation over the made-up device: the index counts and
// bindings of each primitive type, the state a draw records and what
// skipping repeated state leaves out, the draws dropped as unsupported,
// invisible or with mismatched samples, and every reason a draw fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/draw_constants.h"
#include "graphics/passes/draw_geometry.h"
#include "graphics/passes/pipeline_key.h"
#include "passes/draw_fixture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::DrawFixture;
using passes_test::Recording;
using Strings = std::vector<std::string>;

// ---- What each primitive type draws ----

struct IndexCase {
    // Becomes the end of the test's name in googletest, so it must be unique in the suite and hold
    // only letters, digits or underscores.
    const char* name;
    native::DrawCall call;
    // Decides where the start of the indices goes. Off, the buffer is bound at the start's byte
    // and the first index is 0. On, it is bound at 0 and the start becomes the first index: byte
    // 0x20013FFC / 4 bytes an index = 134238207.
    bool skip_repeated_state;
    Strings expected;  // the index binding and the draw
};

class DrawIndexCountTest : public DrawFixture, public testing::WithParamInterface<IndexCase> {};

// The index binding is put before the draw in the list whatever order they were recorded in, so
// this checks their content only; the order is checked by the test of a draw without a previous
// one.
TEST_P(DrawIndexCountTest, DrawsTheIndicesOfItsPrimitiveType) {
    const IndexCase& c = GetParam();
    state().switches.skip_repeated_state = c.skip_repeated_state;
    Draw(c.call);
    // Stops here when the draw was dropped, with the log as the explanation, rather than comparing
    // commands that were never recorded.
    ASSERT_EQ(state().stats.draws.drawn, 1u) << log_.Text();
    Strings got = Commands("index buffer");
    for (const std::string& draw : Commands("draw")) got.push_back(draw);
    EXPECT_EQ(got, c.expected);
}

// The start fills the whole item word. Its high half is a base vertex, so 0x00070000 means start
// index 0 with base vertex 7, while 5 means start index 5 with base vertex 0.
native::DrawCall IndexedFrom(uint32_t type, uint32_t count, uint32_t start) {
    native::DrawCall call;
    call.primitive_type = type;
    call.item_word = start;
    call.primitive_count = count;
    return call;
}
// The count is of vertices, not primitives, so it can leave an unfinished primitive over: 7
// vertices of a quad list hold one whole quad and draw 6 indices, and 2 vertices of a rectangle
// list draw none.
native::DrawCall InlineOf(uint32_t type, uint32_t vertices) {
    native::DrawCall call;
    call.primitive_type = type;
    call.inline_draw = 1;
    call.inline_vertex_count = vertices;
    call.inline_data_offset = 0x2002BFFC;
    return call;
}

// The fixture's 16-bit indices start at physical 0x200000: index 0x100000.
INSTANTIATE_TEST_SUITE_P(
    Primitives, DrawIndexCountTest,
    testing::Values(
        IndexCase{"AnInlineRectangleListOf6VerticesDraws9IndicesOfTheStripList", InlineOf(8, 6), true,
                  {"index buffer at 0 32", "draw indexed 9 from 134217728"}},
        IndexCase{"AnInlineRectangleListOf2VerticesDrawsNone", InlineOf(8, 2), false,
                  {"index buffer at 20000000 32", "draw indexed 0 from 0"}},
        IndexCase{"AnInlineQuadListOf8VerticesDraws12IndicesOfTheQuadList", InlineOf(13, 8), false,
                  {"index buffer at 20013FFC 32", "draw indexed 12 from 0"}},
        IndexCase{"AnInlineQuadListOf7VerticesDraws6", InlineOf(13, 7), true,
                  {"index buffer at 0 32", "draw indexed 6 from 134238207"}},
        IndexCase{"AnInlineTriangleListDrawsItsVerticesWithoutIndices", InlineOf(4, 3), true, {"draw 3 from 0"}},
        IndexCase{"IndexedTriangleListsDrawThreePerTriangle", IndexedFrom(4, 2, 0), false,
                  {"index buffer at 200000 16", "draw indexed 6 from 0"}},
        IndexCase{"IndexedStripsDrawTwoMoreThanTheirCount", IndexedFrom(6, 3, 0), false,
                  {"index buffer at 200000 16", "draw indexed 5 from 0"}},
        IndexCase{"IndexedFansDrawTwoMoreThanTheirCount", IndexedFrom(5, 1, 0), false,
                  {"index buffer at 200000 16", "draw indexed 3 from 0"}},
        IndexCase{"IndexedLineStripsDrawOneMore", IndexedFrom(3, 4, 0), false,
                  {"index buffer at 200000 16", "draw indexed 5 from 0"}},
        IndexCase{"IndexedLineListsDrawTwoPerLine", IndexedFrom(2, 4, 0), false,
                  {"index buffer at 200000 16", "draw indexed 8 from 0"}},
        IndexCase{"IndexedPointListsDrawOnePerPoint", IndexedFrom(1, 7, 0), false,
                  {"index buffer at 200000 16", "draw indexed 7 from 0"}},
        IndexCase{"TheStartIndexMovesTheBindingWithoutSkipping", IndexedFrom(4, 1, 5), false,
                  {"index buffer at 20000A 16", "draw indexed 3 from 0"}},
        IndexCase{"SkippingRepeatedStateBindsAtZeroWithAFirstIndex", IndexedFrom(4, 1, 5), true,
                  {"index buffer at 0 16", "draw indexed 3 from 1048581"}},
        IndexCase{"TheItemsBaseVertexNeverBecomesAVertexOffset", IndexedFrom(4, 1, 0x00070000), false,
                  {"index buffer at 200000 16", "draw indexed 3 from 0"}}),
    [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

TEST_F(DrawFixture, AnIndexCountRunningPastPhysicalMemoryDrawsOnlyTheIndicesInside) {
    // 3 x 0x60000000 indices wrap to 0x20000000 in 32 bits, which from
    // physical 0x200000 would read 1 GiB of 16-bit indices past the end of
    // the mirror's copy of physical memory.
    Draw(Indexed(4, 0x60000000u));
    // The room from the binding to the end of the 512 MiB of physical memory, in 16-bit indices:
    // (0x20000000 - 0x200000) / 2 = 267386880.
    EXPECT_EQ(Commands("draw"), (Strings{"draw indexed 267386880 from 0"}));
}

// 0x200002 divided by the 4 bytes of a 32-bit index leaves 2 over, so no whole first index reaches
// it from a binding at 0. The offset has to stay in the binding, with a first index of 0.
TEST(IndexBindingTest, AnOffsetThatIsNoWholeNumberOfIndicesIsBoundWhereItIs) {
    const native::IndexBinding binding = native::ChooseIndexBinding(4, 0x200002, true, true);
    EXPECT_EQ(binding.bind_offset, 0x200002u);
    EXPECT_EQ(binding.first_index, 0u);
    EXPECT_EQ(binding.type, VK_INDEX_TYPE_UINT32);
}

// The high halves of the two item words are 7 and 2, against an index offset of 2 in the register.
// Only the first differs, so the count is 1 and the example holds that draw's pair.
TEST_F(DrawFixture, TheItemsBaseVertexIsCountedWhenItDiffersFromTheIndexOffset) {
    state().registers[0x2102] = 2;
    Draw(Indexed(4, 1, 0x00070000));
    Draw(Indexed(4, 1, 0x00020000));  // the same as the register
    EXPECT_EQ(state().stats.draws.base_vertex_differs, 1u);
    EXPECT_EQ(state().stats.draws.base_vertex_example.base_vertex, 7);
    EXPECT_EQ(state().stats.draws.base_vertex_example.index_offset, 2);
}

// ---- Unsupported types ----

struct UnsupportedCase {
    const char* name;
    native::DrawCall call;
};

class UnsupportedDrawTest : public DrawFixture, public testing::WithParamInterface<UnsupportedCase> {};

// These draws have a counter of their own outside the draw counters. The empty command list shows
// that the type is refused before rendering is even begun.
TEST_P(UnsupportedDrawTest, IsCountedAndRecordsNothing) {
    Draw(GetParam().call);
    EXPECT_EQ(state().stats.unsupported_draws, 1u);
    EXPECT_EQ(state().stats.draws.drawn, 0u);
    EXPECT_TRUE(Recording().commands.empty());
}

// Rectangle and quad lists, types 8 and 13, are refused here only in their indexed form; the
// inline form of both is drawn in the index count cases above.
INSTANTIATE_TEST_SUITE_P(Types, UnsupportedDrawTest,
                         testing::Values(UnsupportedCase{"AnIndexedRectangleList", IndexedFrom(8, 2, 0)},
                                         UnsupportedCase{"AnIndexedQuadList", IndexedFrom(13, 2, 0)},
                                         UnsupportedCase{"TypeZero", IndexedFrom(0, 1, 0)},
                                         UnsupportedCase{"TypeSeven", InlineOf(7, 3)},
                                         UnsupportedCase{"TypeTwelve", IndexedFrom(12, 1, 0)},
                                         UnsupportedCase{"TypeFourteen", InlineOf(14, 3)}),
                         [](const testing::TestParamInfo<UnsupportedCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Repeated state ----

TEST_F(DrawFixture, EverythingIsRecordedInOrderForADrawWithoutAPreviousOne) {
    // With skipping on, a draw with nothing before it must still record its full state, since
    // there is no earlier command to rely on.
    state().switches.skip_repeated_state = true;
    Draw(Indexed(4, 1));
    // The whole list is compared, so the order counts too: the state and bindings have to come
    // before the draw that uses them. The first index is 0x200000 / 2 = 1048576, as the buffer is
    // bound at 0.
    EXPECT_EQ(Recording().commands,
              (Strings{"begin rendering 1280x720, 1 colour", "viewport 0,0 1280x720", "scissor 0,0 1280x720",
                       "depth bias 0 0", "blend constants 0 0 0 0", "pipeline", "sets 4 from 0 with 5 offsets",
                       "index buffer at 0 16", "draw indexed 3 from 1048576"}));
}

TEST_F(DrawFixture, SkippingRepeatedStateRecordsOnlyTheSecondOfTwoSameDrawsDraw) {
    state().switches.skip_repeated_state = true;
    Draw(Indexed(4, 1));
    // Empties only the fake's record of commands. The renderer still remembers what the first draw
    // bound, which is what lets the second leave it out.
    Recording().commands.clear();
    Draw(Indexed(4, 1));
    EXPECT_EQ(Recording().commands, (Strings{"draw indexed 3 from 1048576"}));
    const native::DrawCounters& d = state().stats.draws;
    // The first draw has no predecessor to be compared with, so two draws give one following draw,
    // and each of the counters below can reach 1 at most.
    EXPECT_EQ(d.following, 1u);
    EXPECT_EQ(d.same_viewport, 1u);
    EXPECT_EQ(d.same_pipeline, 1u);
    EXPECT_EQ(d.same_sets_and_offsets, 1u);
    EXPECT_EQ(d.same_index_binding, 1u);
}

TEST_F(DrawFixture, WithoutSkippingTheSecondDrawRecordsEverythingAgain) {
    Draw(Indexed(4, 1));
    Recording().commands.clear();
    Draw(Indexed(4, 1));
    // Viewport, scissor, depth bias, blend constants, pipeline, sets, index buffer and draw make
    // the eight. Rendering is still open from the first draw.
    EXPECT_EQ(Recording().commands.size(), 8u) << "all but the begin of rendering";
    EXPECT_EQ(state().stats.draws.following, 0u);
}

TEST_F(DrawFixture, OnlyWhatChangedIsRecordedWhenSkipping) {
    state().switches.skip_repeated_state = true;
    Draw(Indexed(4, 1));
    Recording().commands.clear();
    state().registers[0x2105] = std::bit_cast<uint32_t>(0.5f);  // blend red
    Draw(Indexed(4, 1, 2));  // two indices on: the same binding, another first index
    // The start moves the first index from 1048576 to 1048578 and leaves the binding at 0, so no
    // index command is due. Blend constants are set by a command of their own, so the pipeline
    // stays as well.
    EXPECT_EQ(Recording().commands, (Strings{"blend constants 0.5 0 0 0", "draw indexed 3 from 1048578"}));
}

TEST_F(DrawFixture, AnInlineDrawKeepsTheIndexBindingOfTheDrawBefore) {
    state().switches.skip_repeated_state = true;
    Draw(Indexed(4, 1));
    // An inline triangle list draws without indices and so binds no index buffer, which leaves the
    // first draw's binding in force for the third.
    Draw(Inline(4, 3));
    Recording().commands.clear();
    Draw(Indexed(4, 1));
    EXPECT_TRUE(Commands("index buffer").empty()) << "the binding carried through the inline draw";
}

TEST_F(DrawFixture, ANewFrameRecordsEverythingAgain) {
    state().switches.skip_repeated_state = true;
    Draw(Indexed(4, 1));
    // Starting a frame has to forget what earlier draws bound: Vulkan state does not carry over
    // from one command buffer to another, so a draw skipping on old knowledge could run without
    // its pipeline or viewport.
    passes_->BeginFrame(1);
    Recording().commands.clear();
    Draw(Indexed(4, 1));
    EXPECT_EQ(Commands("pipeline").size(), 1u);
    EXPECT_EQ(Commands("viewport").size(), 1u);
}

// Blend constants and the viewport are recorded as commands, so they can differ between draws of
// one pipeline. Blend factors are built into the pipeline, so changing them makes a second one.
TEST_F(DrawFixture, DrawsDifferingInBlendConstantsAndViewportShareOnePipeline) {
    Draw(Indexed(4, 1));
    state().registers[0x2105] = std::bit_cast<uint32_t>(0.25f);
    state().registers[0x210F] = std::bit_cast<uint32_t>(320.0f);
    Draw(Indexed(4, 1));
    EXPECT_EQ(state().stats.draws.drawn, 2u);
    EXPECT_EQ(Recording().pipelines_made, 1u);
    state().registers[0x2201] = 0x00010404;  // source colour SRC_COLOR, destination ONE
    Draw(Indexed(4, 1));
    EXPECT_EQ(Recording().pipelines_made, 2u);
    EXPECT_EQ(state().stats.pipelines, 2u);
    EXPECT_EQ(state().PipelineCount(), 2u) << "what the pipeline disk cache's saves follow";
}

// ---- Dropped draws ----

struct InvisibleCase {
    const char* name;
    // When false the corners are still written to the device but must have no effect: the
    // example's scissor then starts at 0.
    bool scissor;
    int32_t left, top, right, bottom;
    float viewport_x_scale;
};

class InvisibleDrawTest : public DrawFixture, public testing::WithParamInterface<InvisibleCase> {};

TEST_P(InvisibleDrawTest, IsSkippedWithItsFirstExampleKept) {
    const InvisibleCase& c = GetParam();
    WriteDevice(0x2D50, c.scissor ? 1 : 0);
    WriteDevice(0x3080, static_cast<uint32_t>(c.left));
    WriteDevice(0x3084, static_cast<uint32_t>(c.top));
    WriteDevice(0x3088, static_cast<uint32_t>(c.right));
    WriteDevice(0x308C, static_cast<uint32_t>(c.bottom));
    state().registers[0x210F] = std::bit_cast<uint32_t>(c.viewport_x_scale);
    Draw(Indexed(4, 1));
    Draw(Indexed(4, 1));
    EXPECT_EQ(state().stats.draws.invisible, 2u);
    EXPECT_EQ(state().stats.draws.drawn, 0u);
    EXPECT_TRUE(Recording().commands.empty());
    const auto& e = state().stats.draws.invisible_example;
    EXPECT_EQ(e.scissor_x, c.scissor ? std::max(c.left, 0) : 0);
    // The width is twice the x scale, so 640 gives the full 1280 and 0 gives nothing to draw into.
    EXPECT_EQ(e.viewport_width, c.viewport_x_scale == 0.0f ? 0 : 1280);
}

// Each case leaves an empty area in its own way. Corners of -50 and -10 are cut to a left edge of
// 0 with the right edge still before it, and a left edge of 1280 begins just where the 1280 wide
// target ends.
INSTANTIATE_TEST_SUITE_P(
    Draws, InvisibleDrawTest,
    testing::Values(InvisibleCase{"AScissorWhoseRightIsItsLeft", true, 100, 0, 100, 200, 640.0f},
                    InvisibleCase{"AScissorWhoseBottomIsAboveItsTop", true, 0, 300, 200, 100, 640.0f},
                    InvisibleCase{"AScissorLeftOfTheTarget", true, -50, 0, -10, 200, 640.0f},
                    InvisibleCase{"AScissorPastTheTargetsRight", true, 1280, 0, 1400, 200, 640.0f},
                    InvisibleCase{"AViewportOfZeroWidth", false, 0, 0, 0, 0, 0.0f}),
    [](const testing::TestParamInfo<InvisibleCase>& info) { return std::string(info.param.name); });

TEST_F(DrawFixture, ANegativeScissorCornerCountsAsZero) {
    WriteDevice(0x2D50, 1);
    WriteDevice(0x3080, static_cast<uint32_t>(-20));
    WriteDevice(0x3084, static_cast<uint32_t>(-30));
    WriteDevice(0x3088, 100);
    WriteDevice(0x308C, 50);
    Draw(Indexed(4, 1));
    // The corner is cut to zero before the size is taken, so the width is 100 - 0 and not 100 +
    // 20; the right and bottom edges stay where they were.
    EXPECT_EQ(Commands("scissor"), (Strings{"scissor 0,0 100x50"}));
}

TEST_F(DrawFixture, ColourAndDepthTargetsOfOtherSampleCountsAreDroppedButNotFailed) {
    BindDepthSurface(1280, 2, 0, 0);  // 4 samples against the colour's 1
    Draw(Indexed(4, 1));
    EXPECT_EQ(state().stats.draws.mismatched_samples, 1u);
    EXPECT_EQ(state().stats.draws.drawn, 0u);
    // Adds up the failures with and without a reason, so a mismatch booked under whichever of them
    // would show.
    uint64_t failed = state().stats.draws.failed_without_reason;
    for (uint64_t f : state().stats.draws.failed) failed += f;
    EXPECT_EQ(failed, 0u);
}

TEST_F(DrawFixture, ADepthTargetAddsItsAttachmentAndTheDepthBias) {
    BindDepthSurface(1280, 0, 0, 0);
    state().registers[0x2205] = 1u << 11;  // front polygon offset
    state().registers[0x2380] = std::bit_cast<uint32_t>(16.0f);  // front scale
    state().registers[0x2381] = std::bit_cast<uint32_t>(2.0f);   // front offset
    Draw(Indexed(4, 1));
    ASSERT_EQ(state().stats.draws.drawn, 1u);
    EXPECT_EQ(Commands("begin rendering"), (Strings{"begin rendering 1280x720, 1 colour, depth"}));
    EXPECT_EQ(state().stats.draws.depth_bias, 1u);
    EXPECT_EQ(Commands("depth bias").size(), 1u);
    // Asks only for a bias other than zero; how the scale of 16 and the offset of 2 are converted
    // is not fixed here.
    EXPECT_NE(Commands("depth bias")[0], "depth bias 0 0");
}

TEST_F(DrawFixture, ASecondTargetBoundIsCountedAndDescribedOncePerRun) {
    // A second surface made by hand, with only the two words at 24 and 28 written. It is bound one
    // 4-byte pointer after target 0, which makes it target 1.
    const uint32_t other = passes_test::kDrawColorSurface + 0x40;
    image_.Write<uint32_t>(other + 24, 640);
    image_.Write<uint32_t>(other + 28, 0x200);
    WriteDevice(graphics::device_state::kRenderTargets + 4, other);
    Draw(Indexed(4, 1));
    Draw(Indexed(4, 1));
    EXPECT_EQ(state().stats.draws_targets_1_to_3, 2u);
    EXPECT_EQ(state().stats.draws.drawn, 2u) << "drawn into target 0";
    // Two draws are counted above but only one line is logged, so a title that binds a second
    // target on many draws does not flood the log.
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: render target 1 bound"), 1u);
}

// ---- Failures ----

struct FailureCase {
    const char* name;
    native::DrawFailure reason;
    // A plain function pointer, so the cases' lambdas can capture nothing and get the fixture and
    // the fake device as arguments.
    void (*arrange)(DrawFixture& fixture, passes_test::FakeInitDevice& fake);
};

// Opens protected parts of the fixture to the cases' lambdas, which are not members. Their casts
// to this class hold because the cases are run only by this suite's test.
class DrawFailureTest : public DrawFixture, public testing::WithParamInterface<FailureCase> {
public:
    void Unbind(uint32_t offset) { WriteDevice(offset, 0); }
    using DrawFixture::UseVertexMicrocode;
    native::Passes::State& State() { return state(); }
};

TEST_P(DrawFailureTest, CountsTheReasonAndRecordsNothing) {
    const FailureCase& c = GetParam();
    // Has to come before the draw: it takes away a binding or sets a Vulkan call to be refused,
    // and the draw then runs into it.
    c.arrange(*this, fake_);
    Draw(Indexed(4, 1));
    EXPECT_EQ(state().stats.draws.failed[c.reason], 1u) << log_.Text();
    EXPECT_EQ(state().stats.draws.drawn, 0u);
    EXPECT_TRUE(Commands("draw").empty());
    EXPECT_TRUE(Commands("pipeline").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, DrawFailureTest,
    testing::Values(
        FailureCase{"NoTarget", native::kFailNoTarget,
                    [](DrawFixture& f, passes_test::FakeInitDevice&) {
                        static_cast<DrawFailureTest&>(f).Unbind(graphics::device_state::kRenderTargets);
                    }},
        FailureCase{"NoVertexShader", native::kFailNoVertexShader,
                    [](DrawFixture& f, passes_test::FakeInitDevice&) {
                        static_cast<DrawFailureTest&>(f).Unbind(graphics::device_state::kVertexShader);
                    }},
        FailureCase{"AVertexShaderThatDoesNotTranslate", native::kFailShaderTranslation,
                    [](DrawFixture& f, passes_test::FakeInitDevice&) {
                        static_cast<DrawFailureTest&>(f).UseVertexMicrocode(0x00102000u,
                                                                            passes_test::UntranslatableVertexShader());
                    }},
        FailureCase{"NoIndexBuffer", native::kFailNoIndexBuffer,
                    [](DrawFixture& f, passes_test::FakeInitDevice&) {
                        static_cast<DrawFailureTest&>(f).Unbind(graphics::device_state::kIndexBuffer);
                    }},
        FailureCase{"TheConstantsRingFull", native::kFailConstantsRingFull,
                    [](DrawFixture& f, passes_test::FakeInitDevice& fake) {
                        // The block is full and no other can be made.
                        static_cast<DrawFailureTest&>(f).State().constant_fill = native::kConstantBlockSize;
                        // Calls gives the number of calls made so far, so one more names the next
                        // call, however many the set-up needed.
                        fake.Refuse("vkCreateBuffer", fake.Calls("vkCreateBuffer") + 1);
                    }},
        FailureCase{"NoTextureSetLayout", native::kFailTextureSetLayout,
                    [](DrawFixture&, passes_test::FakeInitDevice& fake) {
                        fake.Refuse("vkCreateDescriptorSetLayout", fake.Calls("vkCreateDescriptorSetLayout") + 1);
                    }},
        FailureCase{"NoTextureSetEvenFromANewPool", native::kFailTextureSet,
                    [](DrawFixture&, passes_test::FakeInitDevice& fake) {
                        fake.Refuse("vkAllocateDescriptorSets", fake.Calls("vkAllocateDescriptorSets") + 1);
                        // Refusing the allocation alone is not enough, because the draw then moves
                        // to a new pool and succeeds. The new pool has to be refused too for this
                        // reason to be reached.
                        fake.Refuse("vkCreateDescriptorPool", fake.Calls("vkCreateDescriptorPool") + 1);
                    }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(DrawFixture, AFailedPipelineIsLoggedOnceAndNeverRetried) {
    Recording().pipeline_result = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    Draw(Indexed(4, 1));
    Draw(Indexed(4, 1));
    // The failure is remembered with the pipeline, so the second draw makes no second attempt.
    // Both draws still count as failed, while the log line, with -2 for the out of device memory
    // result, appears once.
    EXPECT_EQ(Recording().pipelines_made, 1u);
    EXPECT_EQ(state().stats.draws.failed_without_reason, 2u);
    EXPECT_EQ(state().stats.draws.drawn, 0u);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: vkCreateGraphicsPipelines: -2"), 1u);
    EXPECT_TRUE(Commands("draw").empty());
}

TEST_F(DrawFixture, ATexturePoolThatRefusesMovesToANewPool) {
    fake_.Refuse("vkAllocateDescriptorSets", fake_.Calls("vkAllocateDescriptorSets") + 1);
    // Read before the draw, so the test can expect exactly one pool more. Only one allocation is
    // refused, and the retry from the new pool goes through.
    const size_t pools = state().rings[0].texture_pools.size();
    Draw(Indexed(4, 1));
    EXPECT_EQ(state().stats.draws.drawn, 1u);
    EXPECT_EQ(state().rings[0].texture_pools.size(), pools + 1);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: frame 0 texture sets: pool 2 added (8192 sets each)"),
              1u);
}

// Runs in a child process, because a read past the guest window could end the process. The child
// exits with 0 when its one draw was either drawn or refused by the translator, and with 3
// otherwise; a crash fails the test.
TEST_F(DrawFixture, AMicrocodeSizeRunningPastGuestMemoryIsCutAtItsEnd) {
    // A size word of almost 4 GiB for microcode near the top of physical
    // memory: read as it stands, the hash and the analysis would run far
    // past the guest window.
    EXPECT_EXIT(
        {
            image_.Write<uint32_t>(passes_test::kVertexObject + 0x30, 0x1FFFF000u);
            image_.Write<uint32_t>(passes_test::kVertexObject + 0x258, 0xFFFFF000u);
            Draw(Indexed(4, 1));
            std::exit(state().stats.draws.drawn + state().stats.draws.failed[native::kFailShaderTranslation] == 1
                          ? 0
                          : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MicrocodeBoundTest, KeepsTheMicrocodeInsidePhysicalMemory) {
    // Physical memory ends at 0x20000000, which leaves 0x20000000 - 0x1FFFF000 = 0x1000 bytes.
    EXPECT_EQ(native::BoundMicrocode(0x1FFFF000u, 0xFFFFF000u).size, 0x1000u);
    EXPECT_EQ(native::BoundMicrocode(0x00100000u, 0x400u).size, 0x400u);
    EXPECT_EQ(native::BoundMicrocode(0xE0000000u, 0x400u).offset, 0x1000u) << "one page on from 0xE0000000";
    // The same one page shift carries this address from 0x1FFFFFF0 to 0x20000FF0, past the end, so
    // nothing is left to read.
    EXPECT_EQ(native::BoundMicrocode(0xFFFFFFF0u, 0x400u).size, 0u);
}

// ---- The entry point ----

TEST_F(DrawFixture, TheIndexedDrawCommandDrawsEachOfItsItems) {
    constexpr uint32_t kItems = test_support::kScratch + 0x40000u;
    for (uint32_t i = 0; i < 2; ++i) {
        // An item is three words, 12 bytes in all: the primitive type, the item word with the
        // start index, and the primitive count. The two items differ only in their start, 0 and 1.
        image_.Write<uint32_t>(kItems + 12 * i, 4);
        image_.Write<uint32_t>(kItems + 12 * i + 4, i);
        image_.Write<uint32_t>(kItems + 12 * i + 8, 1);
    }
    // The registers come from the device's shadow.
    kivo::graphics::RegisterFile wanted{};
    passes_test::WriteDrawRegisters(wanted);
    passes_test::WriteShadowRegisters(image_.base(), passes_test::kDrawDevice, wanted);
    // Cleared after the shadow is written, so the draws can succeed only if the entry point reads
    // the registers back from the device.
    state().registers = {};
    passes_->AfterDraw(cmd_, image_.base(), 18, kItems, 2);
    EXPECT_EQ(state().stats.draws.drawn, 2u) << log_.Text();
    EXPECT_EQ(Commands("draw"), (Strings{"draw indexed 3 from 0", "draw indexed 3 from 0"}));
    // The second item starts one 16-bit index later, which moves its binding by 2 bytes while the
    // first index stays 0.
    EXPECT_EQ(Commands("index buffer"), (Strings{"index buffer at 200000 16", "index buffer at 200002 16"}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
