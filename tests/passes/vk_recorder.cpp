/*
 * Replaces part of the Vulkan function table with fakes that do no GPU work and write down what
 * they are asked to do. The constructor makes one global record and points the table at the fakes,
 * each fake adds to that record, and the accessors read it until the destructor deletes it.
 * Handles are a base plus a running number, so a test can predict them and a recorded barrier or
 * clear can be read as a short line of text. Failures are planned by step and call number, and the
 * creating, allocating and binding fakes check for them.
 */
#include "vk_recorder.h"

#include <fmt/format.h>

#include <map>

#include "graphics/renderer/vulkan_table.h"

namespace passes_test {
namespace {

// Numbers start at 1, so the first image is 0x1001 and the first view 0x2001. The separate bases
// keep the kinds of handle apart.
constexpr uint64_t kImageHandles = 0x1000, kViewHandles = 0x2000, kMemoryHandles = 0x3000;
constexpr VkDeviceSize kImageBytes = 0x10000;

// The create infos are copied as plain structs, so pointers inside them, such as pNext, still
// point at the caller's memory and should not be followed after the call.
struct Record {
    std::map<VkRecorder::Step, uint32_t> calls;
    std::map<VkRecorder::Step, uint32_t> fail_at;
    uint32_t images = 0, views = 0, memories = 0;
    std::vector<RecordedCommand> commands;
    std::vector<VkImageCreateInfo> image_infos;
    std::vector<VkImageViewCreateInfo> view_infos;
    std::vector<VkImage> destroyed_images;
    std::vector<VkImageView> destroyed_views;
    std::vector<VkDeviceMemory> freed_memory;
};
// The fakes have to keep Vulkan's signatures, which leave no room for a recorder, so they find the
// record here. There can be only one recorder at a time, and it must exist before any fake is
// called.
Record* g_record = nullptr;

// Counts a call of the step; true when this call is the one to fail.
bool Fails(VkRecorder::Step step) {
    // The map starts a new step at zero, so the first call is number 1. If call 2 is to fail,
    // calls 1 and 3 succeed; a planned call of 0 never comes.
    const uint32_t call = ++g_record->calls[step];
    const auto at = g_record->fail_at.find(step);
    return at != g_record->fail_at.end() && at->second == call;
}

// Turns a handle back into its number, 0x1003 into 3. A handle below the base, such as a null one,
// wraps round to a huge number.
uint64_t Number(uint64_t handle, uint64_t first) { return handle - first; }
uint64_t Number(VkImage image) { return Number(reinterpret_cast<uint64_t>(image), kImageHandles); }

const char* LayoutName(VkImageLayout layout) {
    switch (layout) {
        case VK_IMAGE_LAYOUT_UNDEFINED:
            return "UNDEFINED";
        case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
            return "TRANSFER_DST";
        case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL:
            return "TRANSFER_SRC";
        case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
            return "SHADER_READ";
        case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL:
            return "COLOR_ATTACHMENT";
        case VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL:
            return "DEPTH_STENCIL_ATTACHMENT";
        default:
            // All other layouts share this name, so a test that must tell them apart compares the
            // command's from and to fields and not its text.
            return "OTHER";
    }
}

std::string AspectName(VkImageAspectFlags aspect) {
    std::string name;
    // The parts are joined in a fixed order, so depth and stencil together give "depth+stencil".
    // Other aspect bits add nothing, and an empty mask gives an empty string.
    const auto add = [&name](const char* part) { name += name.empty() ? part : std::string("+") + part; };
    if (aspect & VK_IMAGE_ASPECT_COLOR_BIT) add("color");
    if (aspect & VK_IMAGE_ASPECT_DEPTH_BIT) add("depth");
    if (aspect & VK_IMAGE_ASPECT_STENCIL_BIT) add("stencil");
    return name;
}

VKAPI_ATTR VkResult VKAPI_CALL CreateImage(VkDevice, const VkImageCreateInfo* info, const VkAllocationCallbacks*,
                                           VkImage* out) {
    // The info is kept before the failure is decided, so failed attempts are listed too. A failed
    // call uses up no image number: if the first call fails, the second entry here describes image
    // 1.
    g_record->image_infos.push_back(*info);
    if (Fails(VkRecorder::Step::kCreateImage)) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    *out = VkRecorder::ImageNumber(++g_record->images);
    return VK_SUCCESS;
}

// Every image needs the same memory whatever its size. The type mask 0x1 allows only memory type
// 0, the single one that Prepare() sets up.
VKAPI_ATTR void VKAPI_CALL GetImageMemoryRequirements(VkDevice, VkImage, VkMemoryRequirements* out) {
    *out = {kImageBytes, 0x100, 0x1};
}

VKAPI_ATTR VkResult VKAPI_CALL AllocateMemory(VkDevice, const VkMemoryAllocateInfo*, const VkAllocationCallbacks*,
                                              VkDeviceMemory* out) {
    if (Fails(VkRecorder::Step::kAllocateMemory)) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    *out = renderer_test::FakeHandle<VkDeviceMemory>(kMemoryHandles + ++g_record->memories);
    return VK_SUCCESS;
}

VKAPI_ATTR VkResult VKAPI_CALL BindImageMemory(VkDevice, VkImage, VkDeviceMemory, VkDeviceSize) {
    // When this fails, the image and its memory already exist, so a test can look for both in the
    // destroyed and freed lists.
    return Fails(VkRecorder::Step::kBindMemory) ? VK_ERROR_OUT_OF_DEVICE_MEMORY : VK_SUCCESS;
}

VKAPI_ATTR VkResult VKAPI_CALL CreateImageView(VkDevice, const VkImageViewCreateInfo* info,
                                               const VkAllocationCallbacks*, VkImageView* out) {
    g_record->view_infos.push_back(*info);
    if (Fails(VkRecorder::Step::kCreateView)) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    *out = VkRecorder::ViewNumber(++g_record->views);
    return VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL DestroyImage(VkDevice, VkImage image, const VkAllocationCallbacks*) {
    // Handles are only noted, not checked against those created, so a handle destroyed twice
    // appears twice.
    g_record->destroyed_images.push_back(image);
}
VKAPI_ATTR void VKAPI_CALL DestroyImageView(VkDevice, VkImageView view, const VkAllocationCallbacks*) {
    g_record->destroyed_views.push_back(view);
}
VKAPI_ATTR void VKAPI_CALL FreeMemory(VkDevice, VkDeviceMemory memory, const VkAllocationCallbacks*) {
    g_record->freed_memory.push_back(memory);
}

VKAPI_ATTR void VKAPI_CALL CmdPipelineBarrier(VkCommandBuffer, VkPipelineStageFlags src_stage,
                                              VkPipelineStageFlags dst_stage, VkDependencyFlags, uint32_t,
                                              const VkMemoryBarrier*, uint32_t, const VkBufferMemoryBarrier*,
                                              uint32_t count, const VkImageMemoryBarrier* barriers) {
    // Each image barrier becomes a command of its own, with the stages of the call repeated in
    // each. Memory and buffer barriers are not recorded, so a call with only those leaves no
    // trace.
    for (uint32_t i = 0; i < count; ++i) {
        const VkImageMemoryBarrier& b = barriers[i];
        RecordedCommand c{RecordedCommand::Kind::kBarrier};
        c.image = b.image;
        c.from = b.oldLayout;
        c.to = b.newLayout;
        c.range = b.subresourceRange;
        c.src_access = b.srcAccessMask;
        c.dst_access = b.dstAccessMask;
        c.src_stage = src_stage;
        c.dst_stage = dst_stage;
        c.queue_src = b.srcQueueFamilyIndex;
        c.queue_dst = b.dstQueueFamilyIndex;
        // For example "barrier 1 UNDEFINED->TRANSFER_DST color".
        c.text = fmt::format("barrier {} {}->{} {}", Number(b.image), LayoutName(b.oldLayout), LayoutName(b.newLayout),
                             AspectName(b.subresourceRange.aspectMask));
        g_record->commands.push_back(c);
    }
}

VKAPI_ATTR void VKAPI_CALL CmdClearColorImage(VkCommandBuffer, VkImage image, VkImageLayout layout,
                                              const VkClearColorValue* color, uint32_t count,
                                              const VkImageSubresourceRange* ranges) {
    for (uint32_t i = 0; i < count; ++i) {
        RecordedCommand c{RecordedCommand::Kind::kClearColor};
        c.image = image;
        c.to = layout;
        c.range = ranges[i];
        c.color = *color;
        // The text reads the colour as floats and prints them in their shortest form, as in "clear
        // color 1 (0,0,0,1)". The whole union is kept in the command for clears of integer
        // formats.
        c.text = fmt::format("clear color {} ({:g},{:g},{:g},{:g})", Number(image), color->float32[0],
                             color->float32[1], color->float32[2], color->float32[3]);
        g_record->commands.push_back(c);
    }
}

VKAPI_ATTR void VKAPI_CALL CmdClearDepthStencilImage(VkCommandBuffer, VkImage image, VkImageLayout layout,
                                                     const VkClearDepthStencilValue* value, uint32_t count,
                                                     const VkImageSubresourceRange* ranges) {
    for (uint32_t i = 0; i < count; ++i) {
        RecordedCommand c{RecordedCommand::Kind::kClearDepthStencil};
        c.image = image;
        c.to = layout;
        c.range = ranges[i];
        c.depth_stencil = *value;
        // The aspects come from the range, so clearing both parts of image 2 to depth 1 and
        // stencil 0 reads "clear depth+stencil 2 (1,0)".
        c.text = fmt::format("clear {} {} ({:g},{})", AspectName(ranges[i].aspectMask), Number(image), value->depth,
                             value->stencil);
        g_record->commands.push_back(c);
    }
}

VKAPI_ATTR void VKAPI_CALL CmdEndRendering(VkCommandBuffer) {
    RecordedCommand c{RecordedCommand::Kind::kEndRendering};
    c.text = "end rendering";
    g_record->commands.push_back(c);
}

}  // namespace

// The record is made before the table points at the fakes, since each of them uses it. Table
// entries not set here keep the value they had.
VkRecorder::VkRecorder() {
    g_record = new Record{};
    namespace vk = native::vk;
    vk::vkCreateImage = CreateImage;
    vk::vkGetImageMemoryRequirements = GetImageMemoryRequirements;
    vk::vkAllocateMemory = AllocateMemory;
    vk::vkBindImageMemory = BindImageMemory;
    vk::vkCreateImageView = CreateImageView;
    vk::vkDestroyImage = DestroyImage;
    vk::vkDestroyImageView = DestroyImageView;
    vk::vkFreeMemory = FreeMemory;
    vk::vkCmdPipelineBarrier = CmdPipelineBarrier;
    vk::vkCmdClearColorImage = CmdClearColorImage;
    vk::vkCmdClearDepthStencilImage = CmdClearDepthStencilImage;
    vk::vkCmdEndRendering = CmdEndRendering;
}

// The table still points at the fakes afterwards, and they need a record, so code under test must
// make its last Vulkan call before the recorder goes.
VkRecorder::~VkRecorder() {
    delete g_record;
    g_record = nullptr;
}

// Calls are counted from the recorder's construction, not from here: after two images, 3 makes the
// next one fail. A second plan for the same step replaces the first.
void VkRecorder::FailAt(Step step, uint32_t call) { g_record->fail_at[step] = call; }

// Gives the state just enough to create images: a device handle, one device-local memory type that
// fits the fake requirements, and the sample counts the test wants supported.
void VkRecorder::Prepare(native::Passes::State& state, VkSampleCountFlags color_samples,
                         VkSampleCountFlags depth_samples) {
    state.context.device = renderer_test::FakeHandle<VkDevice>(0xD0);
    state.memory_properties = {};
    state.memory_properties.memoryTypeCount = 1;
    state.memory_properties.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    state.context.color_sample_counts = color_samples;
    state.context.depth_sample_counts = depth_samples;
}

VkImage VkRecorder::ImageNumber(uint32_t n) { return renderer_test::FakeHandle<VkImage>(kImageHandles + n); }
VkImageView VkRecorder::ViewNumber(uint32_t n) { return renderer_test::FakeHandle<VkImageView>(kViewHandles + n); }

// The reference is to the live list, which grows with further calls and is gone with the recorder.
// Texts() returns copies instead.
const std::vector<RecordedCommand>& VkRecorder::commands() const { return g_record->commands; }

std::vector<std::string> VkRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const RecordedCommand& c : g_record->commands) texts.push_back(c.text);
    return texts;
}

// Only the commands go. Image numbers, call counts and the other lists carry on, so planned
// failures and expected handles are not affected.
void VkRecorder::ClearCommands() { g_record->commands.clear(); }

const std::vector<VkImageCreateInfo>& VkRecorder::image_infos() const { return g_record->image_infos; }
const std::vector<VkImageViewCreateInfo>& VkRecorder::view_infos() const { return g_record->view_infos; }
const std::vector<VkImage>& VkRecorder::destroyed_images() const { return g_record->destroyed_images; }
const std::vector<VkImageView>& VkRecorder::destroyed_views() const { return g_record->destroyed_views; }
const std::vector<VkDeviceMemory>& VkRecorder::freed_memory() const { return g_record->freed_memory; }

}  // namespace passes_test
