// Movie frames: the decoded YCbCr planes uploaded through a staging buffer
// into three R8 images per frame in flight, then drawn, converted to RGB by
// the movie fragment shader, into the host target of render target 0.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "base/log.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/layouts.h"
#include "graphics/passes/fixed_shaders.h"
#include "graphics/passes/fullscreen_pipeline.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "guest/byte_order.h"
#include "passes_shaders/movie_frag.h"

namespace native {
namespace {

using MovieSlot = Passes::State::MovieSlot;

constexpr uint32_t kMoviePushBytes = 16;  // offset (x, y), size (width, height)
constexpr uint32_t kPlanes = 3;

// Bytes of each plane and where it starts in the staging buffer.
struct PlaneLayout {
    // Extents are in texels, and an R8 texel is one byte, so the byte counts below are plain width
    // x height products with no row padding. The same struct sizes the images, the staging buffer
    // and the offsets of the copies, which keeps the three in agreement.
    Extent luma, chroma;
    uint64_t luma_bytes = 0, chroma_bytes = 0;
    uint64_t staging_size = 0;  // (width x height x 3) / 2
};

// Planes lie back to back in the staging buffer: Y at 0, Cb at luma_bytes, Cr at luma_bytes +
// chroma_bytes. For 1280x720 that is 921600 bytes of luma and two chroma planes of 640x360, 230400
// bytes each, 1382400 in total.
PlaneLayout LayOut(uint32_t width, uint32_t height) {
    PlaneLayout p;
    p.luma = {width, height};
    p.chroma = {width / 2, height / 2};
    // In 64 bits, so that no plane size wraps the staging size below what
    // the copies write.
    p.luma_bytes = uint64_t{width} * height;
    p.chroma_bytes = uint64_t{p.chroma.width} * p.chroma.height;
    // Odd sizes still fit, because halving rounds the chroma planes down: 5x5 gives 25 bytes of
    // luma and two planes of 2x2, 33 bytes in all, within a staging size of 37.
    p.staging_size = p.luma_bytes * 3 / 2;
    return p;
}

// Bindings 0, 1 and 2 are one combined image sampler each, in the order CreateSet writes the
// views: Y, Cb, Cr.
bool CreateSetLayout(Passes::State& s) {
    std::array<VkDescriptorSetLayoutBinding, kPlanes> bindings{};
    for (uint32_t i = 0; i < kPlanes; ++i) {
        bindings[i] = {i, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    }
    // The namespace must be spelled out: the one-argument function of the same name in this scope
    // hides the shared helper from an unqualified call.
    return native::CreateSetLayout(s.context.device, bindings.data(), kPlanes, s.movie_set_layout);
}

bool CreatePipelineLayout(Passes::State& s) {
    // Stage and size have to match the vkCmdPushConstants call in DrawMovie, which pushes four
    // floats, 16 bytes, to the fragment stage.
    const VkPushConstantRange push{VK_SHADER_STAGE_FRAGMENT_BIT, 0, kMoviePushBytes};
    return CreateOneSetPipelineLayout(s.context.device, s.movie_set_layout, push, s.movie_pipeline_layout);
}

bool CreateSampler(Passes::State& s) {
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    // Linear filtering smooths the half-size chroma planes when they are stretched over the luma's
    // area. Clamping to the edge keeps that filter from blending in texels of the opposite border.
    info.magFilter = VK_FILTER_LINEAR;
    info.minFilter = VK_FILTER_LINEAR;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.minLod = 0.0f;
    info.maxLod = 0.0f;
    VkSampler sampler = VK_NULL_HANDLE;
    if (vk::vkCreateSampler(s.context.device, &info, nullptr, &sampler) != VK_SUCCESS) return false;
    s.movie_sampler = sampler;
    GpuMemory().samplers.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Makes what doesn't depend on the plane size, so a change of size reuses it. The flag is set once
// every step has succeeded.
bool CreateSharedObjects(Passes::State& s) {
    if (s.movie_objects_made) return true;
    const SpirvCode movie{movie_frag_spirv, sizeof(movie_frag_spirv)};
    // The order matters: the pipeline layout is built from the set layout made just before it, and
    // the chain stops at the first step that fails.
    if (!CreateSetLayout(s) || !CreatePipelineLayout(s) ||
        !CreateShaderModule(s.context.device, movie, s.movie_fragment_shader) || !CreateSampler(s)) {
        return false;
    }
    s.movie_objects_made = true;
    return true;
}

// A pool for one set of slots: one set per frame in flight, three samplers each.
bool CreateSlotPool(Passes::State& s, VkDescriptorPool& pool) {
    // With 2 frames in flight this is room for 2 sets and 6 samplers. The pool is made without the
    // flag for freeing single sets, so sets are given back by destroying the whole pool.
    const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kPlanes * s.frames};
    VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    info.maxSets = s.frames;
    info.poolSizeCount = 1;
    info.pPoolSizes = &size;
    VkDescriptorPool made = VK_NULL_HANDLE;
    if (vk::vkCreateDescriptorPool(s.context.device, &info, nullptr, &made) != VK_SUCCESS) return false;
    pool = made;
    GpuMemory().descriptor_pools.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool CreatePlane(Passes::State& s, Extent size, Image& image) {
    ImageDescription description;
    description.format = VK_FORMAT_R8_UNORM;
    description.extent = {size.width, size.height, 1};
    // Transfer destination is for the copy in UploadPlane, sampled for the descriptors CreateSet
    // writes.
    description.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    return s.CreateImage(description, image);
}

// Each handle is stored in the slot as soon as it exists, so that after a failure at a later step
// DestroySlot can still find and free what was made.
bool CreateStaging(Passes::State& s, uint64_t size, MovieSlot& slot) {
    const VkDevice device = s.context.device;
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vk::vkCreateBuffer(device, &info, nullptr, &buffer) != VK_SUCCESS) return false;
    slot.staging = buffer;
    VkMemoryRequirements requirements{};
    vk::vkGetBufferMemoryRequirements(device, buffer, &requirements);
    uint32_t type = 0;
    if (!ChooseMemoryType(s.memory_properties, requirements.memoryTypeBits,
                          VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, type)) {
        return false;
    }
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex = type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (vk::vkAllocateMemory(device, &allocate, nullptr, &memory) != VK_SUCCESS) return false;
    slot.staging_memory = memory;
    // This is the allocated size, which may exceed the size asked for. DestroySlot subtracts it
    // from the tally, so it has to equal what is added on the next line.
    slot.staging_size = requirements.size;
    GpuMemory().AddAllocation(GpuMemoryCategory::kOther, requirements.size);
    if (vk::vkBindBufferMemory(device, buffer, memory, 0) != VK_SUCCESS) return false;
    void* mapped = nullptr;
    if (vk::vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) return false;
    // The mapping is kept for the slot's whole life; freeing the memory ends it.
    slot.staging_mapped = static_cast<uint8_t*>(mapped);
    return true;
}

// Needs the slot's three images, the sampler and the set layout to exist already. The set is
// written once, here, and stays right because a slot's images are replaced only together with the
// slot.
bool CreateSet(Passes::State& s, VkDescriptorPool pool, MovieSlot& slot) {
    VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    allocate.descriptorPool = pool;
    allocate.descriptorSetCount = 1;
    allocate.pSetLayouts = &s.movie_set_layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (vk::vkAllocateDescriptorSets(s.context.device, &allocate, &set) != VK_SUCCESS) return false;
    slot.set = set;
    const std::array<VkImageView, kPlanes> views = {slot.y.view, slot.cb.view, slot.cr.view};
    std::array<VkDescriptorImageInfo, kPlanes> images{};
    std::array<VkWriteDescriptorSet, kPlanes> writes{};
    for (uint32_t i = 0; i < kPlanes; ++i) {
        // The layout named here is the one the images must be in when the draw samples them;
        // UploadPlane leaves them in it.
        images[i] = {s.movie_sampler, views[i], VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        writes[i] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        writes[i].dstSet = set;
        writes[i].dstBinding = i;
        writes[i].descriptorCount = 1;
        writes[i].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        // The pointer is read during vkUpdateDescriptorSets, so the image infos sit in a fixed
        // array that outlives the loop.
        writes[i].pImageInfo = &images[i];
    }
    vk::vkUpdateDescriptorSets(s.context.device, kPlanes, writes.data(), 0, nullptr);
    return true;
}

// Gives back an image made by CreateImage, and what it added to the tally.
void DestroyPlane(VkDevice device, Image& image) {
    // An image that was never made is skipped, which lets DestroySlot run on a half-made slot.
    if (image.image == VK_NULL_HANDLE) return;
    VkMemoryRequirements requirements{};
    // The size has to be asked for while the image still exists, since the tally is corrected
    // after it is destroyed.
    vk::vkGetImageMemoryRequirements(device, image.image, &requirements);
    vk::vkDestroyImageView(device, image.view, nullptr);
    vk::vkDestroyImage(device, image.image, nullptr);
    vk::vkFreeMemory(device, image.memory, nullptr);
    GpuMemoryTally& tally = GpuMemory();
    const auto images = static_cast<uint32_t>(GpuMemoryCategory::kImages);
    tally.bytes[images].fetch_sub(requirements.size, std::memory_order_relaxed);
    tally.allocations[images].fetch_sub(1, std::memory_order_relaxed);
    tally.views.fetch_sub(1, std::memory_order_relaxed);
    // Clearing the handles makes a second call on the same image do nothing.
    image = Image{};
}

// Frees everything of one slot that exists; its set goes with its pool.
void DestroySlot(VkDevice device, MovieSlot& slot) {
    DestroyPlane(device, slot.y);
    DestroyPlane(device, slot.cb);
    DestroyPlane(device, slot.cr);
    // The buffer goes before the memory it is bound to.
    if (slot.staging != VK_NULL_HANDLE) vk::vkDestroyBuffer(device, slot.staging, nullptr);
    if (slot.staging_memory != VK_NULL_HANDLE) {
        vk::vkFreeMemory(device, slot.staging_memory, nullptr);
        GpuMemoryTally& tally = GpuMemory();
        const auto other = static_cast<uint32_t>(GpuMemoryCategory::kOther);
        tally.bytes[other].fetch_sub(slot.staging_size, std::memory_order_relaxed);
        tally.allocations[other].fetch_sub(1, std::memory_order_relaxed);
    }
    slot = MovieSlot{};
}

void DestroyPool(VkDevice device, VkDescriptorPool& pool) {
    // A null pool was never counted, so it must not lower the tally either.
    if (pool == VK_NULL_HANDLE) return;
    vk::vkDestroyDescriptorPool(device, pool, nullptr);
    GpuMemory().descriptor_pools.fetch_sub(1, std::memory_order_relaxed);
    pool = VK_NULL_HANDLE;
}

// Expects movie_slots to be sized already and the shared objects to be made. On failure it leaves
// the slots partly filled, and RemakeSlots cleans them up.
bool CreateSlots(Passes::State& s, const PlaneLayout& planes) {
    if (!CreateSlotPool(s, s.movie_pool)) return false;
    for (MovieSlot& slot : s.movie_slots) {
        if (!CreatePlane(s, planes.luma, slot.y) || !CreatePlane(s, planes.chroma, slot.cb) ||
            !CreatePlane(s, planes.chroma, slot.cr) || !CreateStaging(s, planes.staging_size, slot) ||
            !CreateSet(s, s.movie_pool, slot)) {
            return false;
        }
    }
    return true;
}

// Makes the slots for a new plane size; false after the error line, with
// movies disabled for the run.
bool RemakeSlots(Passes::State& s, const PlaneLayout& planes) {
    // qel-fix: the frames still in flight may have recorded the replaced
    // slots' sets and images; freeing them now (or handing their sets out
    // again) would leave those frames reading freed objects. They are kept,
    // with their pool, until two frames have started since.
    if (!s.movie_slots.empty() || s.movie_pool != VK_NULL_HANDLE) {
        // The stamp is the frame count at retirement, which ReleaseRetiredMovieSlots compares with
        // the current one. Slots and pool are retired together because the sets live in the pool.
        s.retired_movie_slots.push_back({std::move(s.movie_slots), s.movie_pool, s.frames_begun});
        // The handle now belongs to the retired entry. Left here, it would be destroyed twice if
        // the new slots failed.
        s.movie_pool = VK_NULL_HANDLE;
    }
    // Fresh slots, one per frame in flight, so that writing one frame's planes doesn't disturb
    // those another frame is still reading.
    s.movie_slots.assign(s.frames, MovieSlot{});
    // DrawMovie compares each frame's luma size with this one, so the slots are remade only when
    // it changes.
    s.movie_plane_size = planes.luma;
    if (CreateSharedObjects(s) && CreateSlots(s, planes)) {
        base::Log(base::LogLevel::kInfo, "native renderer: movies drawn from {}x{} planes", planes.luma.width,
                  planes.luma.height);
        return true;
    }
    base::Log(base::LogLevel::kError, "native renderer: couldn't make the movies' resources; movies aren't drawn");
    // Stops DrawMovie from trying, and logging the error, again on every movie frame.
    s.movies_disabled = true;
    // No frame recorded the half-made slots: they go at once.
    for (MovieSlot& slot : s.movie_slots) DestroySlot(s.context.device, slot);
    s.movie_slots.clear();
    DestroyPool(s.context.device, s.movie_pool);
    return false;
}

VkPipeline CreatePipeline(const Passes::State& s, VkFormat format, VkSampleCountFlagBits samples) {
    FullScreenPipeline wanted;
    wanted.fragment_shader = s.movie_fragment_shader;
    wanted.layout = s.movie_pipeline_layout;
    wanted.format = format;
    wanted.samples = samples;
    return CreateFullScreenPipeline(s.context.device, s.pipeline_cache, s.fullscreen_vertex_shader, wanted);
}

// Pipelines are cached by format and sample count, the two properties of the target they are built
// for.
VkPipeline MoviePipeline(Passes::State& s, const Target& target) {
    const auto key = std::make_pair(target.format, target.samples);
    if (const auto found = s.movie_pipelines.find(key); found != s.movie_pipelines.end()) return found->second;
    const VkPipeline pipeline = CreatePipeline(s, target.format, target.samples);
    if (pipeline == VK_NULL_HANDLE) {
        base::Log(base::LogLevel::kError, "native renderer: couldn't create a movie pipeline for format {}",
                  static_cast<int>(target.format));
    }
    // A failed pipeline is cached as null too, so the error is logged once for that key and
    // creation isn't retried; DrawMovie skips the draw when it gets null.
    s.movie_pipelines.emplace(key, pipeline);
    return pipeline;
}

// One plane from the staging buffer into its image, left shader-readable.
void UploadPlane(VkCommandBuffer cmd, const MovieSlot& slot, const Image& image, VkImageLayout& layout, uint64_t offset,
                 Extent size) {
    // The tracked layout is the one the image will have when the commands recorded so far have
    // run. After a first upload it is shader-readable, so the next upload moves it back to
    // transfer destination here.
    if (layout != VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL) {
        TransitionImage(cmd, image.image, VK_IMAGE_ASPECT_COLOR_BIT, layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    }
    VkBufferImageCopy region{};
    // Any offset will do for one-byte texels, so the chroma planes need no padding. The row length
    // and image height stay 0, which Vulkan reads as tightly packed rows.
    region.bufferOffset = offset;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {size.width, size.height, 1};
    vk::vkCmdCopyBufferToImage(cmd, slot.staging, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    // This barrier must follow the copy: it makes the copied texels available to the shader that
    // samples them later in the same command buffer.
    TransitionImage(cmd, image.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
}

}  // namespace

void Passes::State::ReleaseRetiredMovieSlots() {
    // A frame's commands are done once the frame two starts later has waited
    // for its slot's fence.
    auto done = [&](const RetiredMovieSlots& r) { return frames_begun >= r.stamp + 2; };
    // Slots retired at frame count 10 are freed once the count reaches 12. The loop destroys the
    // Vulkan objects, and the erase after it, by the same test, drops exactly those entries.
    for (RetiredMovieSlots& r : retired_movie_slots) {
        if (!done(r)) continue;
        for (MovieSlot& slot : r.slots) DestroySlot(context.device, slot);
        DestroyPool(context.device, r.pool);
    }
    std::erase_if(retired_movie_slots, done);
}

void Passes::DrawMovie(VkCommandBuffer cmd, uint8_t* base, uint32_t device, const MoviePlanes& planes) {
    State& s = *state_;
    // Comes before the early returns, so retired slots are still given back when movies are
    // disabled or the frame has no planes.
    if (!s.retired_movie_slots.empty()) s.ReleaseRetiredMovieSlots();
    if (s.movies_disabled || planes.width == 0 || planes.height == 0) return;
    // qel-fix: a plane of width or height 1 has empty chroma planes, and an
    // image of no texels cannot be made; a missing plane cannot be copied.
    // Such a frame is not drawn (and disables nothing).
    if (planes.width < 2 || planes.height < 2 || !planes.y || !planes.cb || !planes.cr) return;
    const PlaneLayout layout = LayOut(planes.width, planes.height);
    if (layout.luma != s.movie_plane_size && !RemakeSlots(s, layout)) return;
    if (s.movie_slots.empty()) return;

    // The surface address is stored big-endian in the guest's device structure, at the first entry
    // of its render targets; 0 means none is bound.
    const uint32_t surface = guest::load_be<uint32_t>(base, device + graphics::device_state::kRenderTargets);
    if (surface == 0) return;
    Target* target = s.GetTarget(cmd, base, surface, false);
    if (!target) return;
    // The target and pipeline are settled before anything is uploaded, so a frame that can't be
    // drawn records no plane copies.
    const VkPipeline pipeline = MoviePipeline(s, *target);
    if (pipeline == VK_NULL_HANDLE) return;

    MovieSlot& slot = s.movie_slots[s.frame < s.movie_slots.size() ? s.frame : 0];
    // The sources are read as tightly packed planes, luma_bytes and chroma_bytes long without a
    // row pitch. The offsets must match those passed to UploadPlane below.
    std::memcpy(slot.staging_mapped, planes.y, layout.luma_bytes);
    std::memcpy(slot.staging_mapped + layout.luma_bytes, planes.cb, layout.chroma_bytes);
    std::memcpy(slot.staging_mapped + layout.luma_bytes + layout.chroma_bytes, planes.cr, layout.chroma_bytes);

    // Copies and the layout changes around them aren't allowed inside a rendering scope, so an
    // open one is ended first.
    s.CloseRendering(cmd);
    UploadPlane(cmd, slot, slot.y, slot.y_layout, 0, layout.luma);
    UploadPlane(cmd, slot, slot.cb, slot.cb_layout, layout.luma_bytes, layout.chroma);
    UploadPlane(cmd, slot, slot.cr, slot.cr_layout, layout.luma_bytes + layout.chroma_bytes, layout.chroma);

    // The movie covers the 1280x720 area at the target's scale, cut to the target's own size. A
    // scale of 1.5 gives 1920x1080; a target 1024 wide at scale 1 gives a width of 1024. Signed
    // 64-bit values keep a negative result negative for the check below.
    const int64_t w = std::min<int64_t>(target->host_width, std::lroundf(1280.0f * target->scale));
    const int64_t h = std::min<int64_t>(target->host_height, std::lroundf(720.0f * target->scale));
    if (w <= 0 || h <= 0) return;
    const auto width = static_cast<uint32_t>(w);
    const auto height = static_cast<uint32_t>(h);

    // Has to be recorded before rendering begins, with the target in the layout the attachment
    // names.
    target->Transition(cmd, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    VkRenderingAttachmentInfo attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    attachment.imageView = target->image.view;
    attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    // Loading keeps what the target already holds outside the area the movie covers.
    attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {width, height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &attachment;
    vk::vkCmdBeginRendering(cmd, &rendering);
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
    vk::vkCmdSetViewport(cmd, 0, 1, &viewport);
    const VkRect2D scissor{{0, 0}, {width, height}};
    vk::vkCmdSetScissor(cmd, 0, 1, &scissor);
    vk::vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vk::vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, s.movie_pipeline_layout, 0, 1, &slot.set, 0,
                                nullptr);
    // Offset, then size, in host pixels: the same rectangle as the viewport and scissor.
    const std::array<float, 4> push = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    vk::vkCmdPushConstants(cmd, s.movie_pipeline_layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, kMoviePushBytes, push.data());
    vk::vkCmdDraw(cmd, 3, 1, 0, 0);
    vk::vkCmdEndRendering(cmd);
    // The movie bound its own pipeline, sets and dynamic state: the next
    // draw records all of its own again.
    s.last_draw.valid = false;
}

}  // namespace native
