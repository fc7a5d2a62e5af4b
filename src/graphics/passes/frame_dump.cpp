// Frame dumps: the frame end of a captured frame records copies of its shown
// picture (and of its resolves) into one host-visible buffer; once the frame
// has completed, WriteDump writes each image as a PFM file (three
// little-endian floats per pixel, rows from the bottom up) and the frame's
// recorded draws as draws.txt.
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "graphics/passes/fixed_shaders.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache.h"
#include "passes_shaders/draw_id_frag.h"

namespace native {
namespace {

using Dumped = Passes::State::Dumped;
using RecordedDraw = Passes::State::RecordedDraw;
using IdDraw = Passes::State::IdDraw;

// DrawIds clears the ID image to this value, and ConvertTexel turns it into -1 so that it stays
// apart from draw 0.
constexpr uint32_t kNoDraw = 0xFFFFFFFFu;  // a draw-ID pixel no draw covered

// The size of one texel as it lies in the dump buffer. RecordDump reserves space with it, WritePfm
// steps through rows with it and WriteDump checks sizes with it, so a format captured at another
// size than the default 4 needs its own case.
uint32_t BytesPerTexel(VkFormat format) {
    switch (format) {
        case VK_FORMAT_R8_UNORM:
            return 1;
        case VK_FORMAT_R8G8_UNORM:
        case VK_FORMAT_R16_UNORM:
        case VK_FORMAT_R16_SFLOAT:
            return 2;
        case VK_FORMAT_R16G16B16A16_UNORM:
        case VK_FORMAT_R16G16B16A16_SFLOAT:
        case VK_FORMAT_R32G32_SFLOAT:
            return 8;
        case VK_FORMAT_R32G32B32A32_SFLOAT:
            return 16;
        default:
            return 4;
    }
}

// Widens a 16-bit float without loss by moving its bit fields. The exponent bias goes from 15 to
// 127, hence the 112: 0x3C00 has exponent 15 and mantissa 0, becomes exponent 127, and reads as
// 1.0.
float HalfToFloat(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half >> 15) << 31;
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    if (exponent == 0x1F) return std::bit_cast<float>(sign | 0x7F800000u | mantissa << 13);  // infinity, NaN
    if (exponent != 0) return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
    // With exponent 0 there is no implied leading one, so the value is the mantissa times 2^-24:
    // mantissa 1 gives about 0.00000006.
    const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);  // zero and subnormals
    return sign ? -magnitude : magnitude;
}

// Copying the bytes avoids a misaligned or wrongly typed read, since the pixels arrive as a plain
// byte pointer.
template <class T>
T Load(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// One texel as red, green and blue.
void ConvertTexel(VkFormat format, const uint8_t* t, float rgb[3]) {
    // Channels the format lacks stay 0, so a two-channel texel has no blue, and a format without a
    // case below comes out black.
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    switch (format) {
        case VK_FORMAT_R8G8B8A8_UNORM:
            for (int c = 0; c < 3; ++c) rgb[c] = t[c] / 255.0f;
            break;
        case VK_FORMAT_A2B10G10R10_UNORM_PACK32: {
            const uint32_t v = Load<uint32_t>(t);
            // Red sits in the lowest ten bits, green and blue above it, and the two alpha bits at
            // the top are dropped. A word of 0x000003FF is pure red: 1023 / 1023 = 1.0, with green
            // and blue 0.
            for (int c = 0; c < 3; ++c) rgb[c] = ((v >> (10 * c)) & 0x3FF) / 1023.0f;
            break;
        }
        case VK_FORMAT_R16G16_UNORM:
            for (int c = 0; c < 2; ++c) rgb[c] = Load<uint16_t>(t + 2 * c) / 65535.0f;
            break;
        case VK_FORMAT_R16G16_SFLOAT:
            for (int c = 0; c < 2; ++c) rgb[c] = HalfToFloat(Load<uint16_t>(t + 2 * c));
            break;
        case VK_FORMAT_R16G16B16A16_UNORM:
            for (int c = 0; c < 3; ++c) rgb[c] = Load<uint16_t>(t + 2 * c) / 65535.0f;
            break;
        case VK_FORMAT_R16G16B16A16_SFLOAT:
            for (int c = 0; c < 3; ++c) rgb[c] = HalfToFloat(Load<uint16_t>(t + 2 * c));
            break;
        case VK_FORMAT_R32_UINT: {
            const uint32_t id = Load<uint32_t>(t);
            // The ID is repeated in all three channels. A float holds whole numbers exactly up to
            // 16,777,216, so draw numbers below that can be read back unchanged.
            rgb[0] = rgb[1] = rgb[2] = id == kNoDraw ? -1.0f : static_cast<float>(id);
            break;
        }
        case VK_FORMAT_R32_SFLOAT:
            rgb[0] = rgb[1] = rgb[2] = Load<float>(t);
            break;
        default:
            break;
    }
}

// qel-fix: the dump folder comes from a flag and the file names are made
// here; a name that is not one plain file name (a separator, "." or "..")
// could put a file outside the folder, so it is not written.
bool PlainFileName(std::string_view name) {
    // A zero byte is refused too, because the path is later passed on as a C string and would end
    // there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Writes `write`'s bytes to `path` through a new file beside it that only
// replaces `path` once it is whole; false, with the new file removed, when
// any step fails.
// qel-fix: a file that cannot be written whole (a full disk, a directory in
// its place) leaves whatever was at the path as it was, rather than a
// truncated file.
template <class Write>
bool WriteWhole(const std::string& folder, const std::string& path, Write&& write) {
    // The new file has to be in the same folder because rename cannot move a file between file
    // systems. mkstemp replaces the X's in place, so the string then holds the name that was
    // really made.
    std::string temporary = folder + "/.dump-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    fchmod(fd, 0644);  // as a file the program opened itself would be
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        // The descriptor is still ours when fdopen fails; after it succeeds, fclose closes the
        // descriptor along with the stream.
        close(fd);
        std::remove(temporary.c_str());
        return false;
    }
    const bool written = write(file);
    // The file is closed even when writing failed, and the result of closing counts: buffered
    // bytes may only reach the disk here, so a full disk can show up as late as this.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Writes one image from tightly packed rows starting at `pixels`. The caller must have made sure
// that width x height texels can be read there, as nothing is checked here; with a height of 0
// only the header is written.
bool WritePfm(FILE* file, const Dumped& image, const uint8_t* pixels) {
    // In the PFM header "PF" means three channels, and the minus sign of the scale marks the
    // floats as little-endian.
    if (std::fprintf(file, "PF\n%u %u\n-1.0\n", image.width, image.height) < 0) return false;
    const uint32_t texel_bytes = BytesPerTexel(image.format);
    const size_t row_bytes = size_t{image.width} * texel_bytes;
    std::vector<float> row(size_t{image.width} * 3);
    // The test comes before the decrement, so the unsigned counter never wraps inside the body: a
    // height of 2 visits row 1, then row 0.
    for (uint32_t y = image.height; y-- > 0;) {
        const uint8_t* source = pixels + y * row_bytes;
        for (uint32_t x = 0; x < image.width; ++x) ConvertTexel(image.format, source + x * texel_bytes, &row[x * 3]);
        static_assert(std::endian::native == std::endian::little, "PFM rows are little-endian floats");
        if (std::fwrite(row.data(), sizeof(float), row.size(), file) != row.size()) return false;
    }
    return true;
}

// Register words hold floats as raw bits, so they are reinterpreted, not converted: 0x3F800000
// prints as 1.
std::string Float3g(uint32_t bits) { return fmt::format("{:.3g}", std::bit_cast<float>(bits)); }

// One line of draws.txt, without its line end.
std::string DrawLine(size_t index, const RecordedDraw& d) {
    std::string line = fmt::format(
        "draw {}: {} target pitch {} MSAA {} format {}, color {}, depth {}; vs {:016X} ps {:016X}; primitive {} x{}{}",
        index, d.main_view ? "main view" : "other", d.pitch, d.msaa, d.format, d.has_color != 0, d.has_depth != 0,
        d.vertex_hash, d.pixel_hash, d.primitive, d.count, d.inline_draw ? " inline" : "");
    line += fmt::format(
        "; depthcontrol {:08X} blendcontrol {:08X} colorcontrol {:08X} modecontrol {:08X} color mask {:08X} blend "
        "constant {} {} {} {} alpha ref {}",
        d.depth_control, d.blend_control, d.color_control, d.mode_control, d.color_mask, Float3g(d.blend_constant[0]),
        Float3g(d.blend_constant[1]), Float3g(d.blend_constant[2]), Float3g(d.blend_constant[3]), Float3g(d.alpha_ref));
    for (const RecordedDraw::VertexFetch& f : d.vertex_fetches) {
        // Both raw words are printed beside the fields masked out of them, so no bits are lost to
        // the reader. For example, word0 A0001003 gives address 00001000, and word1 00000102 gives
        // 256 bytes.
        line += fmt::format("; vfetch {}: {:08X} {:08X} (address {:08X}, {} bytes)", f.index, f.word0, f.word1,
                            f.word0 & 0x1FFFFFFCu, f.word1 & 0x03FFFFFCu);
    }
    for (const RecordedDraw::Texture& t : d.textures) {
        const std::array<uint32_t, 6>& w = t.words;
        // Word 2 keeps width and height as 13-bit fields, each one less than the size: 0x0059E4FF
        // holds 1279 and 719 and prints as 1280x720. Word 1 carries the address in its upper 20
        // bits and the format in its lowest six.
        line += fmt::format(
            "; {} tex {}{}: {:08X} format {} {}x{} dim {} declared {} words {:08X} {:08X} {:08X} {:08X} {:08X} {:08X}",
            t.stage ? "ps" : "vs", t.fetch_constant, t.flag ? "s" : "", w[1] & 0xFFFFF000u, w[1] & 0x3Fu,
            (w[2] & 0x1FFFu) + 1, ((w[2] >> 13) & 0x1FFFu) + 1, (w[5] >> 9) & 3u, t.view_type, w[0], w[1], w[2], w[3],
            w[4], w[5]);
    }
    return line;
}

}  // namespace

// Appends a record and reserves its range in the dump buffer, which does not exist yet.
// CaptureFrame calls this for each image first, then uses the final dump_offset as the buffer's
// size.
void Passes::State::RecordDump(const std::string& name, VkFormat format, Extent extent) {
    Dumped record;
    record.name = name;
    record.format = format;
    record.width = extent.width;
    record.height = extent.height;
    record.offset = dump_offset;
    dumped.push_back(std::move(record));
    // Widened before multiplying, so that a large image cannot overflow 32 bits.
    const uint64_t bytes = uint64_t{extent.width} * extent.height * BytesPerTexel(format);
    // Rounds up to a multiple of 16, so 100 bytes take 112. Vulkan needs a copy's buffer offset to
    // be a multiple of the texel size, and 16 is a multiple of each size BytesPerTexel returns.
    dump_offset += (bytes + 15) & ~uint64_t{15};
}

// Finds or builds the pipeline that redraws a draw with the draw-ID fragment shader. Fields that
// only matter to the original colour output are blanked in the key, so draws differing in nothing
// else share one pipeline, while the rest of the key, such as the depth test, is kept.
VkPipeline Passes::State::GetDrawIdPipeline(const PipelineKey& draw_key) {
    // No draw's key has a null pixel module with no colour format and no
    // samples, so the two kinds never share an entry of the map.
    PipelineKey key = draw_key;
    key.pixel_module = VK_NULL_HANDLE;
    key.blend = {};
    key.color_format = 0;
    key.samples = 0;
    // The null entry goes in before anything is built. If the layout is missing or creation fails
    // it stays null, and later calls for the same key return null at once instead of trying again.
    auto [entry, inserted] = pipelines.try_emplace(key, VK_NULL_HANDLE);
    if (!inserted) return entry->second;
    const auto layout = push_constant_layouts.find(draw_key.layout);
    if (layout == push_constant_layouts.end() || layout->second == VK_NULL_HANDLE) return VK_NULL_HANDLE;
    PipelineOutput output;
    output.fragment = draw_id_shader;
    output.attachment.colorWriteMask = 0xF;
    // These formats have to match the two images DrawIds attaches, because a pipeline for dynamic
    // rendering declares its attachment formats up front.
    output.color_format = VK_FORMAT_R32_UINT;
    output.depth_format = VK_FORMAT_D32_SFLOAT_S8_UINT;
    output.samples = VK_SAMPLE_COUNT_1_BIT;
    output.blend_constants = false;
    output.layout = layout->second;
    entry->second = CreatePipeline(key, output);
    return entry->second;
}

// Draws the recorded indexed draws once more, in their order, into an integer image of draw
// numbers with a depth buffer of its own. CaptureFrame reads draw_ids_drawn afterwards to learn
// whether the image can be copied.
void Passes::State::DrawIds(VkCommandBuffer cmd) {
    // Cleared first, so that each early return below leaves the ID image out of the dump and the
    // remaining images are still captured.
    draw_ids_drawn = false;
    if (id_draws.empty()) return;
    const VkExtent3D extent{view_extent.width, view_extent.height, 1};
    // Made only when there is none yet, so captures can share the image. The depth image and the
    // shader module below follow the same rule.
    if (draw_ids.image == VK_NULL_HANDLE) {
        ImageDescription ids;
        ids.format = VK_FORMAT_R32_UINT;
        ids.extent = extent;
        ids.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
        if (!CreateImage(ids, draw_ids)) return;
    }
    if (draw_id_depth.image == VK_NULL_HANDLE) {
        ImageDescription depth;
        depth.format = VK_FORMAT_D32_SFLOAT_S8_UINT;
        depth.extent = extent;
        depth.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
        depth.aspect = VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
        if (!CreateImage(depth, draw_id_depth)) return;
    }
    if (draw_id_shader == VK_NULL_HANDLE) {
        if (!CreateShaderModule(context.device, {draw_id_frag_spirv, sizeof(draw_id_frag_spirv)}, draw_id_shader)) {
            return;
        }
    }

    // Layout transitions of this kind and the start of a new rendering are not allowed inside one
    // that is still open.
    CloseRendering(cmd);
    // Both images are cleared whole, so what they held before does not matter.
    TransitionImage(cmd, draw_ids.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                    VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    TransitionImage(cmd, draw_id_depth.image, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT,
                    VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    // A frame drawn with reversed depth clears its depth to 0.
    const bool reversed = std::any_of(id_draws.begin(), id_draws.end(), [](const IdDraw& d) {
        // The compare operation only counts when the draw tests depth at all. One such draw is
        // enough to switch the clear value: against a depth of 1 a "greater" test would reject
        // everything.
        return d.key.depth_test != 0 &&
               (d.key.depth_compare == VK_COMPARE_OP_GREATER || d.key.depth_compare == VK_COMPARE_OP_GREATER_OR_EQUAL);
    });
    VkRenderingAttachmentInfo color{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    color.imageView = draw_ids.view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    color.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    color.clearValue.color.uint32[0] = kNoDraw;
    VkRenderingAttachmentInfo depth{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    depth.imageView = draw_id_depth.view;
    depth.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    depth.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    // Only the colour image is copied out, so the depth need not survive the pass.
    depth.storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    depth.clearValue.depthStencil = {reversed ? 0.0f : 1.0f, 0};
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {view_extent.width, view_extent.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &color;
    rendering.pDepthAttachment = &depth;
    // The format combines depth and stencil, so one attachment description serves both.
    rendering.pStencilAttachment = &depth;
    vk::vkCmdBeginRendering(cmd, &rendering);

    // The index data is in the mirror the draws read.
    const uint32_t mirror = mirror_by_tick ? read_mirror : frame;
    // An index outside the mirrors gives a null buffer. Each draw is then skipped, but the pass
    // still runs and leaves the image filled with kNoDraw.
    const VkBuffer indices = mirror < mirrors.size() ? mirrors[mirror].buffer : VK_NULL_HANDLE;
    for (const IdDraw& d : id_draws) {
        const VkPipeline pipeline = GetDrawIdPipeline(d.key);
        // A draw without a pipeline is left out on its own; its pixels keep what other draws or
        // the clear put there.
        if (pipeline == VK_NULL_HANDLE || indices == VK_NULL_HANDLE) continue;
        // GetDrawIdPipeline builds a pipeline only after finding this layout in the same map, so a
        // draw that gets here has an entry.
        const VkPipelineLayout layout = push_constant_layouts.at(d.key.layout);
        vk::vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        vk::vkCmdSetViewport(cmd, 0, 1, &d.viewport);
        vk::vkCmdSetScissor(cmd, 0, 1, &d.scissor);
        vk::vkCmdSetDepthBias(cmd, d.depth_bias_constant, 0.0f, d.depth_bias_slope);
        // The four sets and five dynamic offsets are the ones stored with the draw. Vulkan
        // requires as many offsets as the sets' layouts have dynamic descriptors, so the counts
        // must change together with the layouts.
        vk::vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 4, d.sets.data(), 5,
                                    d.offsets.data());
        vk::vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, 4, &d.id);
        vk::vkCmdBindIndexBuffer(cmd, indices, d.index_data_offset,
                                 d.index_32bit ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16);
        // The first index is 0 because the buffer was already bound at the draw's own index data.
        vk::vkCmdDrawIndexed(cmd, d.index_count, 1, 0, 0, 0);
    }
    vk::vkCmdEndRendering(cmd);
    // The copy loop in CaptureFrame moves only resolve images between layouts, so this image must
    // be left ready as a copy source.
    TransitionImage(cmd, draw_ids.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    draw_ids_drawn = true;
}

// Records the copies of one frame's images, to be read by WriteDump after the GPU has run them. It
// first lists the images to learn the total size, then makes the buffer, then copies. The output
// image must already be in the transfer-source layout, which EndFrame sees to before calling.
void Passes::State::CaptureFrame(VkCommandBuffer cmd, const std::string& name, bool capture_resolves, Extent region) {
    // The draw-ID pass: the main view's indexed draws again, each writing
    // its record's index.
    DrawIds(cmd);
    // Emptied even when no ID image was drawn, so these draws cannot turn up in a later capture.
    id_draws.clear();
    const VkDevice device = context.device;
    // A capture never written out lets its buffer go here.
    if (dump_buffer != VK_NULL_HANDLE) vk::vkDestroyBuffer(device, dump_buffer, nullptr);
    if (dump_memory != VK_NULL_HANDLE) vk::vkFreeMemory(device, dump_memory, nullptr);
    dump_buffer = VK_NULL_HANDLE;
    dump_memory = VK_NULL_HANDLE;
    dumped.clear();
    dump_offset = 0;
    struct Source {
        VkImage image;
        bool resolve;
    };
    // Runs in step with `dumped`: entry i here is the image for record i. Each RecordDump call
    // therefore needs its push_back, in the same order.
    std::vector<Source> sources;
    RecordDump(name, VK_FORMAT_R16G16B16A16_SFLOAT, region);
    sources.push_back({output.image, false});
    if (capture_resolves) {
        for (size_t i = 0; i < frame_resolves.size(); ++i) {
            const FrameResolve& r = frame_resolves[i];
            // The index keeps names distinct when a frame resolves to one address twice. Resolve 3
            // to 1A2B3000 in format 6 becomes resolve_03_1A2B3000_format6.
            RecordDump(fmt::format("resolve_{:02}_{:08X}_format{}", i, r.base, r.format), r.vk_format,
                       {r.host_width, r.host_height});
            sources.push_back({r.image, true});
        }
    }
    if (draw_ids_drawn) {
        RecordDump("draw_ids", VK_FORMAT_R32_UINT, view_extent);
        sources.push_back({draw_ids.image, false});
    }

    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = dump_offset;
    info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    // Vulkan does not allow a buffer of size 0, so a capture with no pixels at all takes the
    // failure path.
    bool made = dump_offset != 0 && vk::vkCreateBuffer(device, &info, nullptr, &buffer) == VK_SUCCESS;
    if (made) {
        VkMemoryRequirements requirements{};
        vk::vkGetBufferMemoryRequirements(device, buffer, &requirements);
        uint32_t type = 0;
        VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        allocate.allocationSize = requirements.size;
        // Coherent memory lets WriteDump read the mapped pixels without invalidating the range
        // first. When no type fits, `made` turns false and the two steps below are skipped.
        made = ChooseMemoryType(memory_properties, requirements.memoryTypeBits,
                                VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, type);
        allocate.memoryTypeIndex = type;
        made = made && vk::vkAllocateMemory(device, &allocate, nullptr, &memory) == VK_SUCCESS;
        made = made && vk::vkBindBufferMemory(device, buffer, memory, 0) == VK_SUCCESS;
    }
    if (!made) {
        if (buffer != VK_NULL_HANDLE) vk::vkDestroyBuffer(device, buffer, nullptr);
        if (memory != VK_NULL_HANDLE) vk::vkFreeMemory(device, memory, nullptr);
        // With no records left, WriteDump writes no files for this capture.
        dumped.clear();
        return;
    }
    // The state takes ownership only now that buffer and memory are both complete; until here the
    // failure branch frees them.
    dump_buffer = buffer;
    dump_memory = memory;

    for (size_t i = 0; i < sources.size(); ++i) {
        const Dumped& record = dumped[i];
        const Source& source = sources[i];
        if (record.width == 0 || record.height == 0 || source.image == VK_NULL_HANDLE) continue;
        // A resolve's image rests in the shader-readable layout, so it is moved for the copy and
        // moved back below, where later draws expect to sample it. The output and the ID image are
        // copy sources already.
        if (source.resolve) {
            TransitionImage(cmd, source.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                            VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        }
        // The row length and image height left at 0 mean tightly packed rows, which is how
        // WritePfm walks them.
        VkBufferImageCopy copy{};
        copy.bufferOffset = record.offset;
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {record.width, record.height, 1};
        vk::vkCmdCopyImageToBuffer(cmd, source.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1, &copy);
        if (source.resolve) {
            TransitionImage(cmd, source.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        }
    }

    // The guest's own copy of each resolve destination, from the frame's last
    // resolve to it.
    if (!capture_resolves || !guest_base) return;
    std::map<uint32_t, bool> seen;
    for (size_t i = frame_resolves.size(); i-- > 0;) {
        const FrameResolve& r = frame_resolves[i];
        // Going backwards, the first resolve met for an address is the frame's last one to it.
        // Resolves to A, B, A keep index 2 for A and index 1 for B, and skip index 0.
        if (!seen.emplace(r.base, true).second) continue;
        Dumped record;
        uint32_t format = 0;
        // The processor decodes guest memory right here, while commands are still being recorded.
        // If decoding fails the address stays marked as seen, so an earlier resolve to it is not
        // tried in its place.
        if (!TextureCache::DecodeGuest(guest_base, r.fetch, record.data, format, record.width, record.height)) {
            continue;
        }
        record.format = static_cast<VkFormat>(format);
        // The index is the same as in the matching resolve_ name, so the guest's and the host's
        // version of one resolve can be paired by file name.
        record.name = fmt::format("guest_resolve_{:02}_{:08X}_format{}", i, r.base, r.format);
        // Added after the copy loop, since this record brings its own pixels and has neither a
        // source image nor a range in the buffer.
        dumped.push_back(std::move(record));
    }
}

void Passes::WriteDump(const std::string& folder, bool release) {
    State& s = *state_;
    const VkDevice device = s.context.device;
    if (!s.dumped.empty()) {
        const uint8_t* mapped = nullptr;
        if (s.dump_memory != VK_NULL_HANDLE) {
            void* pointer = nullptr;
            if (vk::vkMapMemory(device, s.dump_memory, 0, VK_WHOLE_SIZE, 0, &pointer) == VK_SUCCESS) {
                mapped = static_cast<const uint8_t*>(pointer);
            }
        }
        for (const State::Dumped& record : s.dumped) {
            const std::string path = folder + "/" + record.name + ".pfm";
            // Guest copies carry their own bytes; the other records point into the mapped buffer.
            // If mapping failed, those get null and are reported as not written, while the guest
            // copies still go out.
            const uint8_t* pixels = !record.data.empty() ? record.data.data()
                                    : mapped             ? mapped + record.offset
                                                         : nullptr;
            const uint64_t needed = uint64_t{record.width} * record.height * BytesPerTexel(record.format);
            // WritePfm trusts its pointer, so this is where the name, the presence of pixels and
            // the length of a record's own data are checked. An image of no pixels passes without
            // a pointer and yields just a header.
            const bool usable = PlainFileName(record.name) && (needed == 0 || pixels) &&
                                (record.data.empty() || record.data.size() >= needed);
            // A failure is logged and the loop goes on, so one bad image does not cost the others.
            if (!usable || !WriteWhole(folder, path, [&](FILE* file) { return WritePfm(file, record, pixels); })) {
                base::Log(base::LogLevel::kError, "native renderer: couldn't write {}", path);
            }
        }
        base::Log(base::LogLevel::kInfo, "native renderer: dumped {} images into {}", s.dumped.size(), folder);
        if (!s.recorded_draws.empty()) {
            WriteWhole(folder, folder + "/draws.txt", [&](FILE* file) {
                for (size_t i = 0; i < s.recorded_draws.size(); ++i) {
                    // The number at the start of each line is the record's index, the same number
                    // the draw-ID pass writes, so a pixel of 12 in draw_ids.pfm leads to "draw 12"
                    // here.
                    const std::string line = DrawLine(i, s.recorded_draws[i]) + "\n";
                    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return false;
                }
                return true;
            });
        }
    }
    if (!release) return;
    // qel-fix: the recorded draws go even when no image was captured (no
    // dump buffer could be made), so they never reach a later dump's
    // draws.txt as if they were its frame's.
    s.recorded_draws.clear();
    if (s.dump_buffer != VK_NULL_HANDLE) vk::vkDestroyBuffer(device, s.dump_buffer, nullptr);
    if (s.dump_memory != VK_NULL_HANDLE) vk::vkFreeMemory(device, s.dump_memory, nullptr);
    s.dump_buffer = VK_NULL_HANDLE;
    s.dump_memory = VK_NULL_HANDLE;
    // An empty list makes a further call write nothing until another frame has been captured.
    s.dumped.clear();
}

}  // namespace native
