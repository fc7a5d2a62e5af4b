// Resolves: a rectangle of a host render target copied into the host image
// the texture cache keeps for the guest texture the resolve writes (its
// resolve destination), by one full-screen triangle through the copy shader,
// then the clears the resolve asks for. Guest memory is not written: later
// lookups of that texture are answered from the destination.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "base/log.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/clear_depth.h"
#include "graphics/passes/fixed_shaders.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/resolve_copy.h"
#include "graphics/passes/resolve_record.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "guest/window_access.h"

namespace native {
namespace {

constexpr uint32_t kGlowWidth = 256, kGlowHeight = 144;
// This is 2^32 - 1, outside the range of a signed 32-bit word, so it can't be mistaken for a real
// coordinate; a given -1 is still logged as -1.
constexpr int64_t kMissing = 4294967295;  // how a value the tiled resolve was not given is logged

// The first-occurrence key of a (source target, destination page) pair: the
// target's description in the high bits, the 17-bit page in the low.
uint64_t LoggedResolveKey(const Target& source, uint32_t page) {
    // The shifts leave 12 bits for the EDRAM base, 2 for MSAA, 1 for depth and 6 for the format,
    // with the pitch on top. Nothing is masked, so each field has to fit its place for keys to
    // stay distinct.
    const uint64_t target = uint64_t{source.edram_base} | uint64_t{source.msaa} << 12 | uint64_t{source.depth} << 14 |
                            uint64_t{source.guest_format} << 15 | uint64_t{source.pitch} << 21;
    return target << 17 | page;
}

// Both overloads give the placing functions one view of a size, whether it comes from a target or
// a destination.
ResolveSurfaceSize SizeOf(const Target& t) { return {t.width, t.height, t.host_width, t.host_height, t.scale}; }
ResolveSurfaceSize SizeOf(const TextureCache::ResolveDestination& d) {
    return {d.width, d.height, d.host_width, d.host_height, d.scale};
}

}  // namespace

// Runs the records in their order, each with its clears, so a later record copies from a target as
// the earlier ones left it.
void Passes::AfterResolve(VkCommandBuffer cmd, uint8_t* base, uint32_t records, uint32_t count) {
    State& s = *state_;
    const uint32_t device = guest::LoadWrapped<uint32_t>(base, kTitleDevice);
    for (uint32_t i = 0; i < count; ++i) {
        const ResolveRequest r = ReadResolveRecord(base, records, i);
        // An absent rectangle or point goes on as null. The pointers lead into r, which lives
        // until the call returns.
        s.Resolve(cmd, base, device, r.flags, r.rect ? r.rect->data() : nullptr, r.destination,
                  r.point ? r.point->data() : nullptr, r.level_or_slice, r.color.data(), r.clear_depth, r.clear_stencil,
                  true);
    }
}

// Here source, point and colour are guest addresses, with 0 for not given. The colour is four
// floats, unlike the four bytes of a record, and there is no stencil value, so 0 is passed.
void Passes::TiledResolve(VkCommandBuffer cmd, uint8_t* base, uint32_t device, uint32_t flags, uint32_t source,
                          uint32_t texture, uint32_t point, uint32_t colour, float depth, uint32_t index,
                          uint32_t tiles) {
    State& s = *state_;
    const auto signed_word = [base](uint32_t address, uint32_t i) {
        return static_cast<int32_t>(guest::LoadWrapped<uint32_t>(base, guest::ElementAddress(address, i, 4)));
    };
    std::array<int32_t, 4> rect{};
    std::array<int32_t, 2> at{};
    std::array<float, 4> color{};
    // Testing the address in the loop condition leaves the zeros in place when it is 0, and guest
    // address 0 is not read.
    for (uint32_t i = 0; source != 0 && i < 4; ++i) rect[i] = signed_word(source, i);
    for (uint32_t i = 0; point != 0 && i < 2; ++i) at[i] = signed_word(point, i);
    for (uint32_t i = 0; colour != 0 && i < 4; ++i) color[i] = std::bit_cast<float>(signed_word(colour, i));

    // The tile index takes the low 8 bits: texture 0x40001000 with index 2 gives 0x4000100002.
    // Each pair is logged at most once.
    const uint64_t key = uint64_t{texture} << 8 | index;
    if (s.logged_tiled_resolves.insert(key).second && base::LevelEnabled(base::LogLevel::kInfo)) {
        const auto shown = [](bool given, int32_t v) { return given ? int64_t{v} : kMissing; };
        base::Log(base::LogLevel::kInfo,
                  "native renderer: tiled resolve {} of {}: flags {:08X}, rect {},{}-{},{}, to {:08X} at {},{}",
                  uint64_t{index} + 1, tiles, flags, shown(source != 0, rect[0]), shown(source != 0, rect[1]),
                  shown(source != 0, rect[2]), shown(source != 0, rect[3]), texture, shown(point != 0, at[0]),
                  shown(point != 0, at[1]));
    }
    // Clears wait for the last tile, since they cover the whole target and would wipe what the
    // next tiles still have to copy. With 2 tiles, index 0 gives 1 >= 2, no clears, and index 1
    // gives 2 >= 2, clears.
    s.Resolve(cmd, base, device, flags, source != 0 ? rect.data() : nullptr, texture, point != 0 ? at.data() : nullptr,
              false, color.data(), depth, 0, uint64_t{index} + 1 >= tiles);
    // Comes on top of the done or skipped count that Resolve has already made for the same tile.
    ++s.stats.resolves.tiled;
}

// Copies first and clears second, because the copy needs the contents that the clear removes. A
// null rect means the destination's whole size, and a null point means its origin. device is the
// guest address from which the bound surfaces are read.
void Passes::State::Resolve(VkCommandBuffer cmd, uint8_t* base, uint32_t device, uint32_t flags, const int32_t* rect,
                            uint32_t dest, const int32_t* point, bool level_or_slice, const float* colour,
                            float clear_depth, uint32_t clear_stencil, bool clears) {
    ResolveCounters& counters = stats.resolves;
    if (flags & kResolveUnknownFlags) {
        ++counters.unknown_flags;
        counters.unknown_flags_example = flags;
    }
    namespace ds = graphics::device_state;
    // The low two flag bits choose one of four slots, 4 bytes apart: flags 0x102 read slot 2, 8
    // bytes in. It is read for depth resolves too, as they may also ask for a colour clear.
    const uint32_t color_surface = guest::LoadWrapped<uint32_t>(
        base, guest::ElementAddress(device + ds::kRenderTargets, flags & kResolveTargetIndex, 4));
    const uint32_t depth_surface = guest::LoadWrapped<uint32_t>(base, device + ds::kDepthStencilSurface);
    const bool from_depth = (flags & kResolveFromDepth) != 0;

    // The copy; any step that cannot be done skips it, the clears still come.
    const auto copy = [&]() -> bool {
        const uint32_t surface = from_depth ? depth_surface : color_surface;
        if (surface == 0) return false;
        Target* source = GetTarget(cmd, base, surface, from_depth);
        if (level_or_slice || dest == 0 || source == nullptr) return false;

        const TextureFetch fetch = ReadDestinationFetch(base, dest);
        TextureCache::ResolveDestination destination;
        if (!texture_cache.GetResolveDestination(fetch, source->scale, destination)) return false;

        const std::optional<std::array<int32_t, 4>> given =
            rect ? std::optional(std::array<int32_t, 4>{rect[0], rect[1], rect[2], rect[3]}) : std::nullopt;
        const std::array<int32_t, 4> clamped = ClampResolveRect(given, SizeOf(*source), SizeOf(destination));
        const std::array<int32_t, 2> at = point ? std::array<int32_t, 2>{point[0], point[1]} : std::array<int32_t, 2>{};
        // The words are in physical form by now. The low 12 bits are not address: 0x1C345086 gives
        // base 0x1C345000, and its low six bits, 0x06, are kept as the format further down.
        const uint32_t destination_base = fetch[1] & 0xFFFFF000u;
        // The key is inserted before the log level is tested, so a pair first met with info
        // logging off is not logged later either.
        if (logged_resolves.insert(LoggedResolveKey(*source, fetch::BasePage(fetch))).second &&
            base::LevelEnabled(base::LogLevel::kInfo)) {
            base::Log(base::LogLevel::kInfo,
                      "native renderer: resolve from {} target (EDRAM base {}, pitch {}, MSAA {}, format {}) rect "
                      "{},{}-{},{} to {:08X} at {},{}, flags {:08X}",
                      from_depth ? "depth" : "color", source->edram_base, source->pitch, source->msaa,
                      source->guest_format, clamped[0], clamped[1], clamped[2], clamped[3], destination_base, at[0],
                      at[1], flags);
        }

        const std::optional<ResolveCopy> placed = PlaceResolveCopy(clamped, at, SizeOf(*source), SizeOf(destination));
        // An empty placement ends here, before a pipeline is looked up or a descriptor set is
        // taken.
        if (!placed) return false;
        const ResolveCopy& c = *placed;

        const auto vk_format = static_cast<VkFormat>(destination.format);
        // The sample count decides between the copy shader and the averaging one. A failed
        // creation is remembered as null, so later resolves of that kind are skipped without
        // another try.
        const VkPipeline pipeline = GetResolvePipeline(vk_format, source->samples != VK_SAMPLE_COUNT_1_BIT);
        if (pipeline == VK_NULL_HANDLE) return false;

        // Sets come from the current frame's pool and are not freed one by one here. When the pool
        // has no room left, the copy is skipped.
        if (frame >= composition_pools.size()) return false;
        VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        allocate.descriptorPool = composition_pools[frame];
        allocate.descriptorSetCount = 1;
        allocate.pSetLayouts = &composition_set_layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        if (vk::vkAllocateDescriptorSets(context.device, &allocate, &set) != VK_SUCCESS) return false;
        // The descriptor names the layout the image will be in when it is sampled, so the same
        // value has to go to the transition below.
        const VkImageLayout read_layout =
            from_depth ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        const VkDescriptorImageInfo image_info{nearest_sampler, source->sampled_view, read_layout};
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = set;
        write.dstBinding = 0;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        write.pImageInfo = &image_info;
        vk::vkUpdateDescriptorSets(context.device, 1, &write, 0, nullptr);

        // The early returns all lie above this line, so a skipped copy does not close the
        // rendering here. It has to be closed now because renderings can't be nested and the
        // layout changes belong outside one.
        CloseRendering(cmd);
        source->Transition(cmd, read_layout);
        // A fresh image has no contents to keep. Any other was left in the shader-read layout by
        // the transition after its last copy, and naming that layout preserves the texels outside
        // this rectangle.
        TransitionImage(cmd, destination.image, VK_IMAGE_ASPECT_COLOR_BIT,
                        destination.fresh ? VK_IMAGE_LAYOUT_UNDEFINED : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                        VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);

        // Used as both render area and scissor, and matched by the viewport, so the triangle
        // covers just this rectangle and the rest of the destination stays as it was.
        const VkRect2D area{{c.dx, c.dy}, {static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height)}};
        VkRenderingAttachmentInfo attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        attachment.imageView = destination.view;
        attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
        rendering.renderArea = area;
        rendering.layerCount = 1;
        rendering.viewMask = 0;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &attachment;
        vk::vkCmdBeginRendering(cmd, &rendering);
        const VkViewport viewport{static_cast<float>(c.dx),
                                  static_cast<float>(c.dy),
                                  static_cast<float>(c.width),
                                  static_cast<float>(c.height),
                                  0.0f,
                                  1.0f};
        vk::vkCmdSetViewport(cmd, 0, 1, &viewport);
        vk::vkCmdSetScissor(cmd, 0, 1, &area);
        vk::vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        vk::vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, composition_pipeline_layout, 0, 1, &set, 0,
                                    nullptr);
        CopyConstants constants;
        // The step from a destination texel to its source texel: with sx = 100 and dx = 20 the
        // offset is 80, and texel 20 pairs with 100. It can be negative.
        constants.offset_x = c.sx - c.dx;
        constants.offset_y = c.sy - c.dy;
        // Vulkan's sample count bits equal the counts, so the cast gives 4 for four samples. Depth
        // passes 1 whatever the target's own count is.
        constants.sample_count = from_depth ? 1 : static_cast<int32_t>(source->samples);
        constants.scale = ResolveBiasScale(flags);
        // A destination whose red is read from another component holds red
        // and blue the other way round.
        constants.swap_red_blue = !from_depth && fetch::Bits(fetch[3], 1, 3) != 0 ? 1 : 0;
        vk::vkCmdPushConstants(cmd, composition_pipeline_layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof constants,
                               &constants);
        vk::vkCmdDraw(cmd, 3, 1, 0, 0);
        vk::vkCmdEndRendering(cmd);
        last_draw.valid = false;  // another pipeline, set and viewport are bound now

        // Later lookups sample the image in this layout, and the next resolve into it names it as
        // the old layout.
        TransitionImage(cmd, destination.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        // Noted only for copies that were really drawn; skipped resolves don't reach the frame's
        // list.
        FrameResolve done;
        done.image = destination.image;
        done.host_width = destination.host_width;
        done.host_height = destination.host_height;
        done.base = destination_base;
        done.format = fetch[1] & 0x3Fu;
        done.flags = flags;
        done.vk_format = vk_format;
        done.fetch = fetch;
        frame_resolves.push_back(done);

        // Bookkeeping for the log switch alone. It takes resolves without a colour clear whose
        // destination is 256 x 144 guest pixels, whatever the host scale.
        if (switches.log_glow && (flags & kResolveClearColor) == 0 && destination.width == kGlowWidth &&
            destination.height == kGlowHeight) {
            const uint32_t address = fetch[1] & 0x1FFFF000u;
            glow_frame.small_resolves.push_back(address);
            // This resolve writes the address held in last_read, so it is counted and its address
            // kept.
            if (address == glow_frame.last_read) {
                ++glow_frame.history_resolves;
                glow_frame.last_history = address;
            }
        }
        return true;
    };
    // The outcome only picks the counter. A skipped copy still goes on to the clears.
    if (copy()) {
        ++counters.done;
    } else {
        ++counters.skipped;
    }

    if (!clears) return;
    if ((flags & kResolveClearColor) && color_surface != 0) {
        // Looked up anew because the cleared target need not be the copied one: a depth resolve
        // can clear colour. With no target the clear is dropped without a count.
        if (Target* target = GetTarget(cmd, base, color_surface, false)) {
            // Image clears are not allowed inside a rendering, and the command below names the
            // transfer destination layout, so both calls must come before it.
            CloseRendering(cmd);
            target->ReadyForClear(cmd);
            // Stays at zero in all four channels when no colour is passed.
            VkClearColorValue value{};
            if (colour) std::copy(colour, colour + 4, value.float32);
            // The clear covers the whole of mip 0 and layer 0, not just the resolved rectangle.
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            vk::vkCmdClearColorImage(cmd, target->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1, &range);
        }
    }
    // Independent of the colour clear: flags 0x300 ask for both, and one still runs when the other
    // has no surface.
    if ((flags & kResolveClearDepth) && depth_surface != 0) {
        if (Target* target = GetTarget(cmd, base, depth_surface, true)) {
            CloseRendering(cmd);
            target->ReadyForClear(cmd);
            // qel-fix: the clear depth is the guest's (a record's word, a
            // tiled resolve's float), and the device takes only [0, 1].
            const VkClearDepthStencilValue value{DeviceClearDepth(clear_depth), clear_stencil & 0xFFu};
            // The aspects come from the target because Vulkan accepts only those its format has;
            // the stencil value has no effect without a stencil aspect.
            const VkImageSubresourceRange range{target->aspect(), 0, 1, 0, 1};
            vk::vkCmdClearDepthStencilImage(cmd, target->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1,
                                            &range);
        }
    }
}

}  // namespace native
