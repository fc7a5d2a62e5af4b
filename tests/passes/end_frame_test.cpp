// The frame end over recording fakes of the Vulkan table: the commands that
// compose each kind of frame into the output image, the gamma pass with its
// one table upload, the periodic list of the frame's resolves, and the
// counters handed to the report.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/passes/state.h"
#include "renderer/vk_fakes.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using renderer_test::FakeHandle;
using renderer_test::Occurrences;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The handles the fakes name in their lines.
constexpr uint64_t kOutput = 0x100, kFront = 0x200, kMain = 0x300, kResolve0 = 0x400;
constexpr uint64_t kGammaBuffer = 0x500, kGammaPipeline = 0x600, kGammaSet = 0x700, kGammaLayout = 0x800;

// Gives a handle the name used in the expected lines. An unknown one comes out in hex, so a
// command on an unexpected object shows up in the comparison instead of being dropped.
std::string Name(uint64_t handle) {
    switch (handle) {
        case kOutput:
            return "output";
        case kFront:
            return "front";
        case kMain:
            return "main";
        case kGammaBuffer:
            return "gamma buffer";
        case kGammaPipeline:
            return "gamma pipeline";
        case kGammaSet:
            return "gamma set";
        case kGammaLayout:
            return "gamma layout";
        default:
            break;
    }
    // Resolve handles are numbered from kResolve0, with room for sixteen: 0x402 reads as "resolve
    // 2", while 0x410 would fall through to plain hex.
    if (handle >= kResolve0 && handle < kResolve0 + 0x10) return fmt::format("resolve {}", handle - kResolve0);
    return fmt::format("{:#x}", handle);
}
// Takes the pointer-typed Vulkan handles. The call inside passes a uint64_t, for which overload
// resolution prefers the plain function above, so this does not recurse.
template <class Handle>
std::string Name(Handle handle) {
    return Name(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)));
}

std::string LayoutName(VkImageLayout layout) {
    switch (layout) {
        case VK_IMAGE_LAYOUT_UNDEFINED:
            return "UNDEFINED";
        case VK_IMAGE_LAYOUT_GENERAL:
            return "GENERAL";
        case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL:
            return "TRANSFER_SRC";
        case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
            return "TRANSFER_DST";
        case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
            return "SHADER_READ";
        case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL:
            return "COLOR_ATTACHMENT";
        default:
            return fmt::format("layout {}", static_cast<int>(layout));
    }
}

// Every command recorded, one line each, and the data of buffer updates.
struct Recording {
    std::vector<std::string> lines;
    // One entry per buffer update, in the order recorded. The matching text line carries just the
    // buffer, offset and size, so the contents are checked here.
    std::vector<std::vector<uint32_t>> updates;
};
// Vulkan commands are plain function pointers with no room for a test's own data, so the fakes
// reach the recording through this global. The fixture sets it in its constructor and clears it in
// its destructor; Line dereferences it unchecked and so needs a live fixture.
Recording* recording = nullptr;

void Line(std::string text) { recording->lines.push_back(std::move(text)); }

constexpr VkAccessFlags kReadWrite = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;

// Writes one line per memory barrier, then one per image barrier, even when a single call carries
// several. Buffer barriers leave no line.
VKAPI_ATTR void VKAPI_CALL CmdPipelineBarrier(VkCommandBuffer, VkPipelineStageFlags source,
                                              VkPipelineStageFlags destination, VkDependencyFlags,
                                              uint32_t memory_count, const VkMemoryBarrier* memory, uint32_t,
                                              const VkBufferMemoryBarrier*, uint32_t image_count,
                                              const VkImageMemoryBarrier* images) {
    for (uint32_t i = 0; i < memory_count; ++i) {
        // Stages and access masks are compared for equality, so a barrier with even one additional
        // flag is listed as "other" and fails the expected lines.
        const bool table_barrier = source == VK_PIPELINE_STAGE_TRANSFER_BIT &&
                                   destination == VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT &&
                                   memory[i].srcAccessMask == VK_ACCESS_TRANSFER_WRITE_BIT &&
                                   memory[i].dstAccessMask == VK_ACCESS_SHADER_READ_BIT;
        Line(table_barrier ? "memory barrier transfer write -> compute shader read" : "memory barrier (other)");
    }
    for (uint32_t i = 0; i < image_count; ++i) {
        const VkImageMemoryBarrier& b = images[i];
        // Every layout change is the one full barrier; anything else shows.
        const bool full = source == VK_PIPELINE_STAGE_ALL_COMMANDS_BIT &&
                          destination == VK_PIPELINE_STAGE_ALL_COMMANDS_BIT && b.srcAccessMask == kReadWrite &&
                          b.dstAccessMask == kReadWrite && b.subresourceRange.levelCount == VK_REMAINING_MIP_LEVELS &&
                          b.subresourceRange.layerCount == VK_REMAINING_ARRAY_LAYERS &&
                          b.subresourceRange.aspectMask == VK_IMAGE_ASPECT_COLOR_BIT;
        // The suffix appears when the stages, access masks or subresource range differ from the
        // full barrier. An expected line without it therefore checks all of these as well as the
        // two layouts.
        Line(fmt::format("barrier {} {}->{}{}", Name(b.image), LayoutName(b.oldLayout), LayoutName(b.newLayout),
                         full ? "" : " (not the full colour barrier)"));
    }
}

// One line per region. Unexpected layouts add a suffix, so a plain expected line also states that
// the source was in TRANSFER_SRC and the destination in TRANSFER_DST.
VKAPI_ATTR void VKAPI_CALL CmdBlitImage(VkCommandBuffer, VkImage source, VkImageLayout source_layout,
                                        VkImage destination, VkImageLayout destination_layout, uint32_t count,
                                        const VkImageBlit* regions, VkFilter filter) {
    for (uint32_t i = 0; i < count; ++i) {
        const VkImageBlit& r = regions[i];
        const auto rect = [](const VkOffset3D* o) {
            return fmt::format("({},{})-({},{})", o[0].x, o[0].y, o[1].x, o[1].y);
        };
        const std::string from = rect(r.srcOffsets), to = rect(r.dstOffsets);
        // Equal rectangles are printed once: a copy of the same size reads "(0,0)-(1280,720)", and
        // a scaled or moved one adds " onto " with the destination rectangle.
        Line(fmt::format("blit {}->{} {}{}{}{}", Name(source), Name(destination), from, from == to ? "" : " onto " + to,
                         filter == VK_FILTER_NEAREST ? " nearest" : " linear",
                         source_layout == VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL &&
                                 destination_layout == VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL
                             ? ""
                             : " (in other layouts)"));
    }
}

// The layouts are not recorded for a resolve; the barrier lines before it show them. A nonzero x
// or y offset on either side adds a suffix, so a plain line means a copy from corner to corner.
VKAPI_ATTR void VKAPI_CALL CmdResolveImage(VkCommandBuffer, VkImage source, VkImageLayout, VkImage destination,
                                           VkImageLayout, uint32_t count, const VkImageResolve* regions) {
    for (uint32_t i = 0; i < count; ++i) {
        const VkImageResolve& r = regions[i];
        Line(fmt::format(
            "resolve {}->{} {}x{}{}", Name(source), Name(destination), r.extent.width, r.extent.height,
            r.srcOffset.x == 0 && r.srcOffset.y == 0 && r.dstOffset.x == 0 && r.dstOffset.y == 0 ? "" : " (offset)"));
    }
}

VKAPI_ATTR void VKAPI_CALL CmdClearColorImage(VkCommandBuffer, VkImage image, VkImageLayout layout,
                                              const VkClearColorValue* color, uint32_t,
                                              const VkImageSubresourceRange*) {
    // The components are printed by fmt in their shortest form that reads back to the same float,
    // so 0.05f appears as 0.05 and the expected lines can hold the literals.
    Line(fmt::format("clear {} in {} ({}, {}, {}, {})", Name(image), LayoutName(layout), color->float32[0],
                     color->float32[1], color->float32[2], color->float32[3]));
}

VKAPI_ATTR void VKAPI_CALL CmdUpdateBuffer(VkCommandBuffer, VkBuffer buffer, VkDeviceSize offset, VkDeviceSize size,
                                           const void* data) {
    Line(fmt::format("update {} at {}, {} bytes", Name(buffer), offset, size));
    const auto* words = static_cast<const uint32_t*>(data);
    // The words are copied because the caller's data need only last for the call. The size is in
    // bytes, so 1024 bytes give 256 words.
    recording->updates.emplace_back(words, words + size / 4);
}

VKAPI_ATTR void VKAPI_CALL CmdBindPipeline(VkCommandBuffer, VkPipelineBindPoint point, VkPipeline pipeline) {
    Line(fmt::format("bind {} {}", point == VK_PIPELINE_BIND_POINT_COMPUTE ? "compute" : "graphics", Name(pipeline)));
}

// Names the first set alone and gives the number of sets, so at least one set must be bound.
VKAPI_ATTR void VKAPI_CALL CmdBindDescriptorSets(VkCommandBuffer, VkPipelineBindPoint point, VkPipelineLayout layout,
                                                 uint32_t first, uint32_t count, const VkDescriptorSet* sets, uint32_t,
                                                 const uint32_t*) {
    Line(fmt::format("bind {} {} at {} of {} ({} sets)",
                     point == VK_PIPELINE_BIND_POINT_COMPUTE ? "compute" : "graphics", Name(sets[0]), first,
                     Name(layout), count));
}

VKAPI_ATTR void VKAPI_CALL CmdPushConstants(VkCommandBuffer, VkPipelineLayout layout, VkShaderStageFlags stages,
                                            uint32_t offset, uint32_t size, const void* values) {
    const auto* words = static_cast<const int32_t*>(values);
    // The second word is read only when at least eight bytes are pushed, which keeps the fake
    // within the caller's data; a shorter push shows 0 in its place.
    Line(fmt::format("push {} to {} {} at {}: {} x {}", size, Name(layout),
                     stages == VK_SHADER_STAGE_COMPUTE_BIT ? "compute" : "other stages", offset, words[0],
                     size >= 8 ? words[1] : 0));
}

VKAPI_ATTR void VKAPI_CALL CmdDispatch(VkCommandBuffer, uint32_t x, uint32_t y, uint32_t z) {
    Line(fmt::format("dispatch {}x{}x{}", x, y, z));
}

VKAPI_ATTR void VKAPI_CALL CmdEndRendering(VkCommandBuffer) { Line("end rendering"); }

// A target of the frame as the composition sees it.
struct TargetPlan {
    uint32_t host_width, host_height;
    VkSampleCountFlagBits samples;
    VkFormat format;
};

// Runs EndFrame on a Passes of its own whose state the tests fill directly: whatever a test does
// not set, such as a front buffer, main view or gamma table, is absent from the frame. The fakes
// turn the recorded commands into lines, which TakeLines hands over frame by frame.
class EndFrameTest : public testing::Test {
protected:
    EndFrameTest() {
        recording = &recorded_;
        // The members, table_ among them, are constructed before this body runs, so the fakes are
        // put into a table that is already in place. A command that EndFrame newly records needs
        // its own fake here.
        native::vk::vkCmdPipelineBarrier = CmdPipelineBarrier;
        native::vk::vkCmdBlitImage = CmdBlitImage;
        native::vk::vkCmdResolveImage = CmdResolveImage;
        native::vk::vkCmdClearColorImage = CmdClearColorImage;
        native::vk::vkCmdUpdateBuffer = CmdUpdateBuffer;
        native::vk::vkCmdBindPipeline = CmdBindPipeline;
        native::vk::vkCmdBindDescriptorSets = CmdBindDescriptorSets;
        native::vk::vkCmdPushConstants = CmdPushConstants;
        native::vk::vkCmdDispatch = CmdDispatch;
        native::vk::vkCmdEndRendering = CmdEndRendering;
        state().output.image = FakeHandle<VkImage>(kOutput);
    }
    ~EndFrameTest() override {
        // This body runs before the members are destroyed, so the global is cleared while
        // recorded_ still exists and never points at a dead recording.
        recording = nullptr;
        // The program never frees its passes; a test's own are freed here, so
        // that the leak check sees only real leaks.
        delete &passes_.state();
    }

    native::Passes::State& state() { return passes_.state(); }

    // The state keeps a pointer to front_, so a second call changes the same target in place. Fill
    // also puts its layout back to TRANSFER_DST, which is why a later frame's barrier starts from
    // there again. The guest size is separate from the plan's host size and bounds the area shown.
    void SetFront(const TargetPlan& plan, native::Extent guest_size) {
        Fill(front_, plan, kFront);
        state().front_buffer_target = &front_;
        state().front_buffer_size = guest_size;
    }
    void SetMain(const TargetPlan& plan) {
        Fill(main_, plan, kMain);
        state().main_view_target = &main_;
    }
    void AddResolve(uint32_t host_width, uint32_t host_height) {
        native::FrameResolve resolve;
        // The size is read before the push, so the handle's number equals the resolve's index in
        // the frame and "resolve 2" is the one that show_resolve 2 selects.
        resolve.image = FakeHandle<VkImage>(kResolve0 + state().frame_resolves.size());
        resolve.host_width = host_width;
        resolve.host_height = host_height;
        state().frame_resolves.push_back(resolve);
    }
    // Keeps the address of the table, not a copy, so the table has to outlive the frames that a
    // test ends. The handles are made up, and the fakes merely name them.
    void ChooseGamma(const native::FrameGammaTable& table) {
        state().gamma_table = &table;
        state().gamma_buffer = FakeHandle<VkBuffer>(kGammaBuffer);
        state().gamma_pipeline = FakeHandle<VkPipeline>(kGammaPipeline);
        state().gamma_set = FakeHandle<VkDescriptorSet>(kGammaSet);
        state().gamma_pipeline_layout = FakeHandle<VkPipelineLayout>(kGammaLayout);
    }

    // Ends a frame and returns the region of the output that holds the picture. The default of -1
    // chooses no resolve. The command buffer is a made-up handle, which the fakes ignore.
    VkExtent2D End(int show_resolve = -1) {
        return passes_.EndFrame(FakeHandle<VkCommandBuffer>(0x1), show_resolve, false, "", false);
    }
    // The lines of one frame, the recording then started again.
    std::vector<std::string> TakeLines() { return std::exchange(recorded_.lines, {}); }

    renderer_test::ScopedVkTable table_;
    // TakeLines empties the lines but leaves the updates, so the updates add up over all frames of
    // a test.
    Recording recorded_;
    native::Passes passes_;
    // Held by the fixture because the state points at them for as long as frames are ended.
    native::Target front_, main_;

private:
    static void Fill(native::Target& target, const TargetPlan& plan, uint64_t handle) {
        target.image.image = FakeHandle<VkImage>(handle);
        target.host_width = plan.host_width;
        target.host_height = plan.host_height;
        target.samples = plan.samples;
        target.format = plan.format;
        // As the target's first use leaves it.
        target.layout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    }
};

// The two formats part the multisampled cases: a four-sample front buffer in half floats is
// resolved into the output, one in bytes is not copied at all. With one sample, the byte format is
// blitted.
constexpr VkFormat kHalfFloat = VK_FORMAT_R16G16B16A16_SFLOAT;
constexpr VkFormat kBytes = VK_FORMAT_R8G8B8A8_UNORM;

struct CompositionCase {
    const char* name;
    // An index into resolves, or -1 for none. An index past the end is allowed and falls back to
    // the front buffer.
    int show_resolve;
    std::vector<native::Extent> resolves;  // host sizes
    std::optional<TargetPlan> front;
    // The guest's frame size, which bounds the copy; the front target itself may be larger, as
    // with 1280 x 2048 for a frame of 1280 x 720.
    native::Extent front_size;
    std::optional<TargetPlan> main_view;
    bool rendering_open;
    // The frame's commands in full and in order; an additional, missing or moved command fails the
    // case.
    std::vector<std::string> lines;
    native::Extent region;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name, where it
// would otherwise dump the struct's bytes.
void PrintTo(const CompositionCase& c, std::ostream* os) { *os << c.name; }

class ComposedFrameTest : public EndFrameTest, public testing::WithParamInterface<CompositionCase> {};

TEST_P(ComposedFrameTest, RecordsItsCopyIntoTheOutputAndReturnsTheRegion) {
    const CompositionCase& c = GetParam();
    // Resolves are added in the order of the case, so their position there gives both their handle
    // and their index.
    for (const native::Extent& r : c.resolves) AddResolve(r.width, r.height);
    if (c.front) SetFront(*c.front, c.front_size);
    if (c.main_view) SetMain(*c.main_view);
    state().rendering_active = c.rendering_open;

    const VkExtent2D region = End(c.show_resolve);

    EXPECT_THAT(TakeLines(), ElementsAreArray(c.lines));
    EXPECT_EQ(region.width, c.region.width);
    EXPECT_EQ(region.height, c.region.height);
    // These hold whatever the frame showed: no rendering is left open, the output is ready to be
    // copied from, and the resolves are counted even when none was displayed.
    EXPECT_FALSE(state().rendering_active);
    EXPECT_EQ(state().output_layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    EXPECT_EQ(passes_.frame_resolve_count(), c.resolves.size());
}

// Taller than the 720 rows of the guest's frame, so a copy sized by the target instead of the
// frame would show in the expected rectangle.
const TargetPlan kOneSampleFront{1280, 2048, VK_SAMPLE_COUNT_1_BIT, kBytes};

// The source is picked in the order chosen resolve, front buffer, main view, clear. A chosen
// resolve is cropped to the smaller of its size and the frame's: 2000 x 600 in 1280 x 720 gives
// 1280 x 600. A front buffer that can't be copied still wins over a main view and keeps its own
// region. Without a front buffer the region is the view's 1024 x 576, not the 1040 x 1256 of its
// target.
INSTANTIATE_TEST_SUITE_P(
    Plans, ComposedFrameTest,
    testing::Values(
        CompositionCase{"TheChosenResolveIsShownCroppedToTheFrame",
                        2,
                        {{256, 144}, {640, 360}, {2000, 600}},
                        kOneSampleFront,
                        {1280, 720},
                        std::nullopt,
                        false,
                        {"barrier output UNDEFINED->TRANSFER_DST", "barrier resolve 2 SHADER_READ->TRANSFER_SRC",
                         "blit resolve 2->output (0,0)-(1280,600) nearest",
                         "barrier resolve 2 TRANSFER_SRC->SHADER_READ", "barrier output TRANSFER_DST->TRANSFER_SRC"},
                        {1280, 600}},
        CompositionCase{"AChosenResolveTheFrameDoesNotHaveShowsTheFrontBuffer",
                        0,
                        {},
                        kOneSampleFront,
                        {1280, 720},
                        std::nullopt,
                        false,
                        {"barrier output UNDEFINED->TRANSFER_DST", "barrier front TRANSFER_DST->TRANSFER_SRC",
                         "blit front->output (0,0)-(1280,720) nearest", "barrier output TRANSFER_DST->TRANSFER_SRC"},
                        {1280, 720}},
        CompositionCase{"AOneSampleFrontBufferIsBlittedOverItsGuestSize",
                        -1,
                        {{256, 144}},
                        TargetPlan{1280, 2048, VK_SAMPLE_COUNT_1_BIT, kBytes},
                        {640, 480},
                        TargetPlan{1040, 1256, VK_SAMPLE_COUNT_4_BIT, kHalfFloat},
                        false,
                        {"barrier output UNDEFINED->TRANSFER_DST", "barrier front TRANSFER_DST->TRANSFER_SRC",
                         "blit front->output (0,0)-(640,480) nearest", "barrier output TRANSFER_DST->TRANSFER_SRC"},
                        {640, 480}},
        CompositionCase{"AMultisampledHalfFloatFrontBufferIsResolved",
                        -1,
                        {},
                        TargetPlan{1280, 1024, VK_SAMPLE_COUNT_4_BIT, kHalfFloat},
                        {1280, 720},
                        std::nullopt,
                        false,
                        {"barrier output UNDEFINED->TRANSFER_DST", "barrier front TRANSFER_DST->TRANSFER_SRC",
                         "resolve front->output 1280x720", "barrier output TRANSFER_DST->TRANSFER_SRC"},
                        {1280, 720}},
        CompositionCase{"AMultisampledFrontBufferOfAnotherFormatCopiesNothing",
                        -1,
                        {},
                        TargetPlan{1280, 1024, VK_SAMPLE_COUNT_4_BIT, kBytes},
                        {1280, 720},
                        TargetPlan{1040, 1256, VK_SAMPLE_COUNT_4_BIT, kHalfFloat},
                        false,
                        {"barrier output UNDEFINED->TRANSFER_DST", "barrier front TRANSFER_DST->TRANSFER_SRC",
                         "barrier output TRANSFER_DST->TRANSFER_SRC"},
                        {1280, 720}},
        CompositionCase{"WithoutAFrontBufferTheMainViewIsResolvedOverTheView",
                        -1,
                        {},
                        std::nullopt,
                        {},
                        TargetPlan{1040, 1256, VK_SAMPLE_COUNT_4_BIT, kHalfFloat},
                        false,
                        {"barrier output UNDEFINED->TRANSFER_DST", "barrier main TRANSFER_DST->TRANSFER_SRC",
                         "resolve main->output 1024x576", "barrier output TRANSFER_DST->TRANSFER_SRC"},
                        {1024, 576}},
        CompositionCase{"NothingToShowClearsToDarkBlueOfTheViewsSize",
                        -1,
                        {},
                        std::nullopt,
                        {},
                        std::nullopt,
                        false,
                        {"barrier output UNDEFINED->TRANSFER_DST", "clear output in TRANSFER_DST (0, 0.05, 0.15, 1)",
                         "barrier output TRANSFER_DST->TRANSFER_SRC"},
                        {1024, 576}},
        CompositionCase{
            "AnOpenRenderingIsEndedBeforeAnything",
            -1,
            {},
            std::nullopt,
            {},
            std::nullopt,
            true,
            {"end rendering", "barrier output UNDEFINED->TRANSFER_DST",
             "clear output in TRANSFER_DST (0, 0.05, 0.15, 1)", "barrier output TRANSFER_DST->TRANSFER_SRC"},
            {1024, 576}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndFrameTest, TheOutputKeepsItsLayoutFromFrameToFrame) {
    End();
    TakeLines();
    // The second frame starts from TRANSFER_SRC, where the first left the output. A transition
    // from UNDEFINED would allow Vulkan to discard the picture, which a frame that copies nothing
    // still needs.
    End();
    EXPECT_THAT(TakeLines(), ElementsAre("barrier output TRANSFER_SRC->TRANSFER_DST",
                                         "clear output in TRANSFER_DST (0, 0.05, 0.15, 1)",
                                         "barrier output TRANSFER_DST->TRANSFER_SRC"));
}

TEST_F(EndFrameTest, TheGammaTableIsUploadedInTheFirstFrameOnlyAndEveryFrameDispatchesOverTheFrame) {
    ChooseGamma(native::PowerGammaTable());
    // The group counts round up, so that the last partial groups are dispatched too: 1283 / 8
    // gives 161 and 721 / 8 gives 91. The pushed size stays the exact one.
    state().frame_extent = {1283, 721};  // not multiples of the 8 x 8 groups
    End();
    // The upload comes before the dispatch with a barrier between them, without which the compute
    // shader could read the buffer before the transfer has written it. The output goes to GENERAL
    // for the dispatch and then straight to TRANSFER_SRC. A cleared frame passes through the gamma
    // as well.
    EXPECT_THAT(
        TakeLines(),
        ElementsAre("barrier output UNDEFINED->TRANSFER_DST", "clear output in TRANSFER_DST (0, 0.05, 0.15, 1)",
                    "update gamma buffer at 0, 1024 bytes", "memory barrier transfer write -> compute shader read",
                    "barrier output TRANSFER_DST->GENERAL", "bind compute gamma pipeline",
                    "bind compute gamma set at 0 of gamma layout (1 sets)",
                    "push 8 to gamma layout compute at 0: 1283 x 721", "dispatch 161x91x1",
                    "barrier output GENERAL->TRANSFER_SRC"));
    // Neither the update nor its memory barrier appears again; the rest of the pass is recorded
    // anew.
    End();
    EXPECT_THAT(TakeLines(),
                ElementsAre("barrier output TRANSFER_SRC->TRANSFER_DST",
                            "clear output in TRANSFER_DST (0, 0.05, 0.15, 1)", "barrier output TRANSFER_DST->GENERAL",
                            "bind compute gamma pipeline", "bind compute gamma set at 0 of gamma layout (1 sets)",
                            "push 8 to gamma layout compute at 0: 1283 x 721", "dispatch 161x91x1",
                            "barrier output GENERAL->TRANSFER_SRC"));

    // Each 16-bit entry widened to the 32 bits the shader reads.
    ASSERT_EQ(recorded_.updates.size(), 1u);
    // The comparison is by value, entry for entry. The 1024 bytes of the update are 256 entries of
    // four bytes, so a table copied in its 16-bit form would not match.
    const native::FrameGammaTable& table = native::PowerGammaTable();
    EXPECT_THAT(recorded_.updates[0], ElementsAreArray(table.begin(), table.end()));
}

TEST_F(EndFrameTest, AFrameThatCopiedNothingIsNotPutThroughTheGammaAgain) {
    ChooseGamma(native::PowerGammaTable());
    // Four samples in half floats can be resolved, so this first frame does copy a picture and is
    // dispatched once.
    SetFront({1280, 1024, VK_SAMPLE_COUNT_4_BIT, kHalfFloat}, {1280, 720});
    End();
    EXPECT_EQ(Occurrences(fmt::format("{}", fmt::join(TakeLines(), "\n")), "dispatch"), 1);

    // The next front buffer can't be copied: the output keeps the picture that
    // went through the table already.
    SetFront({1280, 1024, VK_SAMPLE_COUNT_4_BIT, kBytes}, {1280, 720});
    // A second dispatch would apply the table to pixels that already went through it. The skipped
    // pass also leaves out the move to GENERAL, so the output goes straight back to TRANSFER_SRC.
    End();
    EXPECT_THAT(TakeLines(),
                ElementsAre("barrier output TRANSFER_SRC->TRANSFER_DST", "barrier front TRANSFER_DST->TRANSFER_SRC",
                            "barrier output TRANSFER_DST->TRANSFER_SRC"));
}

TEST_F(EndFrameTest, WithoutATableNoGammaIsRecorded) {
    ChooseGamma(native::PowerGammaTable());
    // The buffer, pipeline and set stay chosen, which shows that the table pointer alone decides
    // whether the pass is recorded.
    state().gamma_table = nullptr;
    End();
    EXPECT_THAT(TakeLines(),
                ElementsAre("barrier output UNDEFINED->TRANSFER_DST", "clear output in TRANSFER_DST (0, 0.05, 0.15, 1)",
                            "barrier output TRANSFER_DST->TRANSFER_SRC"));
}

class ResolvesLogTest : public EndFrameTest {
protected:
    // Ends `frames` frames, each with `resolves` resolves.
    void EndFrames(uint64_t frames, uint32_t resolves) {
        for (uint64_t f = 0; f < frames; ++f) {
            // No frame start runs in these tests, so without this the resolves would pile up from
            // frame to frame.
            state().frame_resolves.clear();  // as the frame's start does
            for (uint32_t r = 0; r < resolves; ++r) AddResolve(256, 144);
            End();
        }
        // Thousands of frames are ended here and only the log is of interest, so their command
        // lines are dropped.
        recorded_.lines.clear();
    }
    // The phrase is written once per listed frame, however many resolves the line holds, so its
    // occurrences count frames and not resolves.
    int ListedFrames() { return Occurrences(log_.Text(), "this frame's resolves"); }

    test_support::LogFileCapture log_{"qel_resolves_log"};
};

TEST_F(ResolvesLogTest, TheFramesResolvesAreListedAtThe601stFrameAndEvery1200thAfter) {
    // The calls add up: 600 frames give no list, the 601st gives the first, the next 1199 reach
    // frame 1800 without another, and frame 1801 gives the second.
    EndFrames(600, 1);
    EXPECT_EQ(ListedFrames(), 0);
    EndFrames(1, 1);
    EXPECT_EQ(ListedFrames(), 1);
    EndFrames(1199, 1);
    EXPECT_EQ(ListedFrames(), 1);
    EndFrames(1, 1);
    EXPECT_EQ(ListedFrames(), 2);
}

TEST_F(ResolvesLogTest, AListedFrameWithoutResolvesWritesNothing) {
    EndFrames(600, 1);
    // Frame 601 is due for a list but has no resolves. The 1199 frames after it have one each and
    // still write nothing, so a missed list is not made up for later.
    EndFrames(1, 0);
    EndFrames(1199, 1);
    EXPECT_EQ(ListedFrames(), 0);
}

TEST_F(ResolvesLogTest, TheLineGivesEachResolve) {
    // Brings the count to 600, so that the frame ended below is the 601st and gets listed.
    EndFrames(600, 0);
    native::FrameResolve a;
    a.base = 0x1F200000;
    a.format = 6;
    a.host_width = 256;
    a.host_height = 144;
    a.flags = 0x300;
    native::FrameResolve b = a;
    b.base = 0x0BC00000;
    // Flags are logged in hex but the format in decimal, so 0x1A is expected as 26. The base is
    // padded to eight hex digits, which the leading zero of 0BC00000 checks.
    b.format = 0x1A;
    b.host_width = 1280;
    b.host_height = 720;
    b.flags = 0x1F;
    state().frame_resolves = {a, b};
    End();
    EXPECT_THAT(log_.Text(), testing::HasSubstr("native renderer: this frame's resolves: 0: 1F200000 format 6 256x144 "
                                                "flags 300; 1: 0BC00000 format 26 1280x720 flags 1F\n"));
}

class GlowSwitchTest : public EndFrameTest {
protected:
    test_support::LogFileCapture log_{"qel_glow_switch"};
};

TEST_F(GlowSwitchTest, TheGlowHistoryIsFollowedOnlyWhileItsSwitchIsOn) {
    // A count left by the frame's draws: with the switch off, ending the frame neither logs it nor
    // sets it back.
    state().glow_frame.cross_fades = 2;
    End();
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: glow"), 0);
    EXPECT_EQ(state().glow_frame.cross_fades, 2u);

    state().switches.log_glow = true;
    // Now the end of the frame writes both glow lines and starts the count again from 0. The log
    // keeps its text between the two frames, so the single occurrences below come from this one.
    End();
    // The first frame followed is logged at once.
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: glow: "), 1);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: glow cross-fade constants: "), 1);
    EXPECT_EQ(state().glow_frame.cross_fades, 0u);
}

TEST_F(EndFrameTest, TheFramesMainViewPixelShadersArePublishedAtItsEnd) {
    state().frame_main_view_pixel_shaders = {0x5A5A0001, 0x11110002};
    EXPECT_TRUE(passes_.main_view_pixel_shaders().empty()) << "nothing before the frame ends";
    // Readers get the list of the last ended frame, not the one still being gathered, so the
    // accessor changes at this call and not when the state's list is filled.
    End();
    EXPECT_EQ(passes_.main_view_pixel_shaders(), (std::vector<uint64_t>{0x5A5A0001, 0x11110002}));
    // The next frame's list replaces it whole, an empty one too.
    state().frame_main_view_pixel_shaders = {0x33330003};
    End();
    EXPECT_EQ(passes_.main_view_pixel_shaders(), (std::vector<uint64_t>{0x33330003}));
    state().frame_main_view_pixel_shaders.clear();
    End();
    EXPECT_TRUE(passes_.main_view_pixel_shaders().empty());
}

TEST_F(EndFrameTest, TakingTheStatsStartsTheCountsAgainButKeepsTheTargets) {
    state().stats.targets_created = 3;
    state().stats.clears = 5;
    state().stats.untranslated_draws = 7;
    // Returns the counts so far and zeroes those of events, such as clears and untranslated draws.
    // The number of targets is a running total and is carried into the next take.
    const native::PassStats first = passes_.TakeStats();
    EXPECT_EQ(first.targets_created, 3u);
    EXPECT_EQ(first.clears, 5u);
    EXPECT_EQ(first.untranslated_draws, 7u);

    // Counted after the first take, so the second one reports this tiling next to the kept 3
    // targets and the zeroed clears.
    state().stats.tilings = 1;
    const native::PassStats second = passes_.TakeStats();
    EXPECT_EQ(second.targets_created, 3u);
    EXPECT_EQ(second.clears, 0u);
    EXPECT_EQ(second.untranslated_draws, 0u);
    EXPECT_EQ(second.tilings, 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
