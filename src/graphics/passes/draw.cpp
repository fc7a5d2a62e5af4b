// The draw translation: one replayed draw of the title becomes at most one
// Vulkan draw in the frame's command buffer, preceded by the state the
// command buffer does not hold yet. It reads the targets, shader objects,
// index buffer and scissor from the device record and the rest from the
// register file; everything it needs comes from caches that make it on a
// miss. A draw that cannot be drawn is counted by reason and dropped.
// Render thread only; nothing here waits for the GPU.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include <fmt/format.h>

#include "base/log.h"
#include "graphics/draw_state/color_mask.h"
#include "graphics/draw_state/depth_state.h"
#include "graphics/draw_state/viewport.h"
#include "graphics/passes/draw_call.h"
#include "graphics/passes/draw_constants.h"
#include "graphics/passes/draw_geometry.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/render_target.h"
#include "graphics/shader_cache/shader_cache.h"
#include "graphics/wrappers/vertex_shader_loads.h"
#include "guest/window_access.h"

namespace native {
namespace {

// The device record.
constexpr uint32_t kColorSurfaces = 0x2F98;  // four words
constexpr uint32_t kDepthSurface = 0x2FA8;
constexpr uint32_t kVertexShaderObject = 0x3094;
constexpr uint32_t kPixelShaderObject = 0x3090;
constexpr uint32_t kVertexDeclaration = 0x2D20;
constexpr uint32_t kIndexBufferObject = 0x2F94;
constexpr uint32_t kScissorEnabled = 0x2D50;
constexpr uint32_t kScissorRectangle = 0x3080;  // left, top, right, bottom

// The shader and buffer objects.
constexpr uint32_t kVertexPatchedFor = 0x18, kVertexMicrocode = 0x30, kVertexMicrocodeSize = 0x258;
constexpr uint32_t kPixelMicrocode = 0x18, kPixelMicrocodeSize = 0x40;
constexpr uint32_t kDeclarationId = 0x30;
constexpr uint32_t kIndexFlags = 0x00, kIndexData = 0x18;

// Registers.
constexpr uint32_t kColorInfo[4] = {0x2001, 0x2003, 0x2004, 0x2005};
constexpr uint32_t kMaxIndex = 0x2100, kMinIndex = 0x2101, kIndexOffset = 0x2102;
constexpr uint32_t kBlendRed = 0x2105;  // then green, blue, alpha
constexpr uint32_t kAlphaRef = 0x210E;
constexpr uint32_t kProgramControl = 0x2180, kContextMisc = 0x2181;
constexpr uint32_t kBlendControl0 = 0x2201, kColorControl = 0x2202;
constexpr uint32_t kModeControl = 0x2205, kVteControl = 0x2206;

constexpr uint32_t kPrimitiveRestart = 1u << 21;
constexpr uint64_t kMotionBlurPixelShader = 0x7EB16456AAD56CBAull;
constexpr uint32_t kPixelFloatConstants = 0x1700;  // in the device record
constexpr uint32_t kNoIndexCacheKey = 0xFFFFFFFF;

// Addresses here are guest addresses and base is the host pointer they are resolved against, so
// the fields of the title's objects are read by adding an offset to the object's address.
uint32_t Word(const uint8_t* base, uint32_t address) { return guest::LoadWrapped<uint32_t>(base, address); }

// Returns nothing, so that Draw can count the reason and leave in one statement with return
// Fail(...).
void Fail(Passes::State& s, DrawFailure reason) { ++s.stats.draws.failed[reason]; }

// The system constants block, 128 words.
struct SystemWords {
    // Starts as zeros, so a word that step 18 does not write reaches the shaders as 0.
    std::array<uint32_t, 128> w{};
};

// Keeps the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, not 1.
uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

// The mirror the draws read: the one kept by tick, else the frame's.
uint32_t DrawnMirror(const Passes::State& s) { return s.mirror_by_tick ? s.read_mirror : s.frame; }

// The set of the ring's current constant block, or null when the frame has no ring or the block
// index is past the blocks made. Draw asks for it after step 19 has placed the constants, so that
// the set and the dynamic offsets belong to the same block.
VkDescriptorSet ConstantSet(const Passes::State& s) {
    if (s.frame >= s.rings.size()) return VK_NULL_HANDLE;
    const Passes::State::Ring& ring = s.rings[s.frame];
    return ring.constant_block < ring.constant_blocks.size() ? ring.constant_blocks[ring.constant_block].set
                                                             : VK_NULL_HANDLE;
}

// The vertex data of each fetch constant the vertex shader reads, as far as
// its bindings reach for the draw's highest vertex. With the mirror check,
// the bytes of the draw's vertices within each copy are counted for it.
void CopyVertexData(Passes::State& s, uint8_t* base, const TranslatedShader& vertex, uint32_t range_min,
                    uint32_t range_max) {
    DrawCounters& d = s.stats.draws;
    // The 96 flags lie in three 32-bit words: fetch constant 40 is bit 8 of word 1. Each fetch
    // constant takes two registers.
    for (uint32_t j = 0; j < 96; ++j) {
        if (((vertex.vertex_fetch_constants[j / 32] >> (j % 32)) & 1) == 0) continue;
        const uint32_t word0 = s.registers[kFetchRegisters + 2 * j];
        const uint32_t word1 = s.registers[kFetchRegisters + 2 * j + 1];
        // Drops the low two bits and the top three, which leaves a word-aligned address below 512
        // MiB: 0xA0001003 becomes 0x00001000.
        const uint32_t address = word0 & 0x1FFFFFFC;
        // The size field counts words and starts at bit 2: a second word of 0x102 gives 0x40
        // words, so 256 bytes.
        uint64_t length = uint64_t{(word1 >> 2) & 0xFFFFFF} * 4;
        // Several bindings can read through one fetch constant with different strides, so the loop
        // goes through the whole list and the copy grows to the largest need.
        for (const auto& [fetch_constant, stride] : vertex.vertex_bindings) {
            if (fetch_constant != j) continue;
            // The stride is in words: a highest vertex of 99 with a stride of 6 needs 100 * 4 * 6
            // = 2400 bytes. Widening before the addition keeps a highest vertex of 0xFFFFFFFF from
            // wrapping to zero vertices.
            const uint64_t needed = (uint64_t{range_max} + 1) * 4 * stride;
            // The fetch constant's own size is exceeded only while the need stays below 64 MiB. A
            // wild index that asks for more leaves the length as it was.
            if (length < needed && needed < 0x4000000) {
                if (d.past_fetch_size++ == 0) {
                    d.fetch_example = {address, static_cast<uint32_t>(length), static_cast<uint32_t>(needed),
                                       range_max, stride};
                }
                length = needed;
            }
        }
        // A draw whose indices were not scanned comes with the empty range (0xFFFFFFFF, 0), which
        // this test leaves out of the count.
        if (s.switches.check_mirror_frames && range_min <= range_max) {
            for (const auto& [fetch_constant, stride] : vertex.vertex_bindings) {
                if (fetch_constant != j) continue;
                // Both ends are cut to the copied length, so only copied bytes count: vertices 10
                // to 19 with a stride of 6 are bytes 240 to 480. The sum is per binding, so bytes
                // shared by two bindings count twice.
                const uint64_t first = std::min(length, uint64_t{range_min} * 4 * stride);
                const uint64_t end = std::min(length, (uint64_t{range_max} + 1) * 4 * stride);
                if (end > first) s.mirror_changes.drawn_vertex_bytes += end - first;
            }
        }
        // False marks vertex data, where step 23 passes true for the indices. All ones is the
        // value that step 17 stores before an index scan, so the vertex copies carry no newest
        // write of their own.
        s.Mirror(base, address, static_cast<uint32_t>(length), false, ~uint64_t{0});
    }
}

// The glow pass's draw: counted as a cross-fade of the frame, with the text
// of its colours and constants rebuilt and the base address of the texture
// it reads.
void NoteGlowDraw(Passes::State& s, const uint8_t* base, uint32_t device, const DrawCall& call,
                  const TranslatedShader& pixel) {
    Passes::State::GlowFrame& glow = s.glow_frame;
    ++glow.cross_fades;
    // The text is built anew for each cross-fade, so after several in one frame it describes the
    // last one while the count covers them all.
    glow.constants.clear();
    auto out = std::back_inserter(glow.constants);
    if (call.inline_draw != 0) {
        // The first vertex's colour, four big-endian floats at its byte 16, as
        // the inline draw copied it into the mirror the draws read.
        const uint32_t mirror = DrawnMirror(s);
        // Computed in 64 bits, so that a large offset cannot wrap round and pass the check against
        // the mirror's size.
        const uint64_t at = uint64_t{call.inline_data_offset} + 16;
        if (mirror < s.mirrors.size() && s.mirrors[mirror].mapped != nullptr && at + 16 <= kMirrorSize) {
            float colour[4];
            for (uint32_t i = 0; i < 4; ++i) {
                uint32_t word;
                // The copy goes through memcpy because the offset need not suit a direct float
                // read. The bytes 3F 80 00 00 load as 0x0000803F on a little-endian host and swap
                // to 0x3F800000, which is 1.0.
                std::memcpy(&word, s.mirrors[mirror].mapped + at + 4 * i, 4);
                colour[i] = std::bit_cast<float>(__builtin_bswap32(word));
            }
            fmt::format_to(out, "vertex color {:.4g} {:.4g} {:.4g} {:.4g}; ", colour[0], colour[1], colour[2],
                           colour[3]);
        }
    }
    // Lists only the registers that FloatRegisters reports for this shader. Each has four floats,
    // 16 bytes, in the device record: c5 is read at device + 0x1750.
    for (uint32_t n : FloatRegisters(&pixel)) {
        const uint32_t at = device + kPixelFloatConstants + 16 * n;
        fmt::format_to(out, "c{} {:.4g} {:.4g} {:.4g} {:.4g}; ", n, std::bit_cast<float>(Word(base, at)),
                       std::bit_cast<float>(Word(base, at + 4)), std::bit_cast<float>(Word(base, at + 8)),
                       std::bit_cast<float>(Word(base, at + 12)));
    }
    if (!pixel.textures.empty()) {
        // Texture fetch constants take six registers in the same area where a vertex fetch
        // constant takes two: 32 * 6 = 96 * 2 = 192. Texture constant n therefore covers the words
        // of vertex constants 3n to 3n + 2, and the mask keeps n inside the area.
        const uint32_t n = pixel.textures.front().fetch_constant & 31;
        // Keeps a 4 KiB aligned address and drops the other fields of the word: 0x1A345086 becomes
        // 0x1A345000.
        glow.last_read = s.registers[kFetchRegisters + 6 * n + 1] & 0x1FFFF000;
    }
}

// The fetch constants a recorded draw's shaders read: the vertex fetch
// constants of the vertex shader, then the textures of the vertex shader
// and of the pixel shader, each with its words from the register file.
void RecordFetches(const kivo::graphics::RegisterFile& r, const TranslatedShader& vertex, const TranslatedShader* pixel,
                   Passes::State::RecordedDraw& record) {
    for (uint32_t j = 0; j < 96; ++j) {
        if (((vertex.vertex_fetch_constants[j / 32] >> (j % 32)) & 1) == 0) continue;
        record.vertex_fetches.push_back({j, r[kFetchRegisters + 2 * j], r[kFetchRegisters + 2 * j + 1]});
    }
    // The index in this array is the stage number stored with each texture: 0 for the vertex
    // shader, 1 for the pixel shader. The second entry is null for a draw without a pixel shader.
    const TranslatedShader* stages[2] = {&vertex, pixel};
    for (uint8_t stage = 0; stage < 2; ++stage) {
        if (stages[stage] == nullptr) continue;
        for (const ShaderTexture& t : stages[stage]->textures) {
            Passes::State::RecordedDraw::Texture& texture = record.textures.emplace_back();
            texture.stage = stage;
            texture.fetch_constant = t.fetch_constant;
            texture.view_type = t.view_type;
            texture.flag = t.binding_flag ? 1 : 0;
            // The values are copied into the record, so it still shows this draw's registers after
            // later draws have changed them.
            for (uint32_t i = 0; i < 6; ++i) texture.words[i] = r[kFetchRegisters + 6 * (t.fetch_constant & 31) + i];
        }
    }
}

}  // namespace

// The steps depend on each other's order: the shaders decide which constants, textures and vertex
// ranges are needed, those decide the sets and the pipeline, and commands that set state or draw
// come last. This function writes last_draw only at its end, so an early return leaves it
// describing the last draw that was recorded.
void Passes::State::Draw(VkCommandBuffer cmd, uint8_t* base, uint32_t device, const DrawCall& call) {
    DrawCounters& d = stats.draws;
    const kivo::graphics::RegisterFile& r = registers;
    const bool is_inline = call.inline_draw != 0;

    // 1. Targets 1-3 are never bound; the first that differs from target 0
    // is counted and described once per run.
    uint32_t surfaces[4];
    for (uint32_t i = 0; i < 4; ++i) surfaces[i] = Word(base, device + kColorSurfaces + 4 * i);
    // The loop ends at the first extra target that differs, so one draw adds at most one to the
    // count, even with targets 1 and 2 both bound.
    for (uint32_t i = 1; i < 4; ++i) {
        if (surfaces[i] == 0 || surfaces[i] == surfaces[0]) continue;
        ++stats.draws_targets_1_to_3;
        if (!extra_target_logged) {
            extra_target_logged = true;
            const SurfaceWords extra = ReadSurfaceWords(base, surfaces[i]);
            const SurfaceWords first = surfaces[0] ? ReadSurfaceWords(base, surfaces[0]) : SurfaceWords{};
            base::Log(base::LogLevel::kInfo,
                      "native renderer: render target {} bound ({:08X}: EDRAM base {}, pitch {}, MSAA {}, format {}) "
                      "with target 0 {:08X} (EDRAM base {}, pitch {}, MSAA {}, format {})",
                      i, surfaces[i], extra.format & 0xFFF, extra.info & 0x3FFF, (extra.info >> 16) & 3,
                      (extra.format >> 16) & 0xF, surfaces[0], first.format & 0xFFF, first.info & 0x3FFF,
                      (first.info >> 16) & 3, (first.format >> 16) & 0xF);
        }
        break;
    }

    // 2. Targets.
    const uint32_t depth_surface = Word(base, device + kDepthSurface);
    // A null result means either that nothing is bound or that no target could be had. The draw
    // goes on with the one it has and is dropped only when both are null.
    Target* color = surfaces[0] ? GetTarget(cmd, base, surfaces[0], false) : nullptr;
    Target* depth = depth_surface ? GetTarget(cmd, base, depth_surface, true) : nullptr;
    if (color == nullptr && depth == nullptr) return Fail(*this, kFailNoTarget);
    // A pipeline is made for one sample count, which the key takes from the colour target when
    // there is one, so a depth target with another count cannot be drawn to along with it.
    if (color != nullptr && depth != nullptr && color->samples != depth->samples) {
        ++d.mismatched_samples;
        return;
    }
    const Target& sized = color != nullptr ? *color : *depth;
    uint32_t target_width = sized.width, target_height = sized.height;
    uint32_t scaled_width = sized.host_width, scaled_height = sized.host_height;
    // With both targets bound, the area is what lies inside both: 1280x720 colour with 1280x736
    // depth gives 1280x720. The guest size limits the scissor of step 16, the host size the scaled
    // one of step 25.
    if (color != nullptr && depth != nullptr) {
        target_width = std::min(target_width, depth->width);
        target_height = std::min(target_height, depth->height);
        scaled_width = std::min(scaled_width, depth->host_width);
        scaled_height = std::min(scaled_height, depth->host_height);
    }

    // 3. Primitive type and count.
    const PrimitiveInfo primitive = DescribePrimitive(call.primitive_type);
    if (!primitive.supported || (primitive.inline_only && !is_inline)) {
        ++stats.unsupported_draws;
        return;
    }
    // The offset is signed, since a title may shift its indices down as well as up.
    const int32_t index_offset = static_cast<int32_t>(r[kIndexOffset]);
    if (!is_inline) {
        // The upper half of the item word is a signed base vertex and the lower half the start
        // index: 0xFFFE0010 means -2 and 16. A base vertex that differs from the register is only
        // counted; the draw uses the register's value.
        const int32_t item_base_vertex = static_cast<int16_t>(call.item_word >> 16);
        if (item_base_vertex != index_offset) {
            ++d.base_vertex_differs;
            // Two zeros mean that no example is kept yet. A real example can never be two zeros,
            // because its two values differ.
            if (d.base_vertex_example.base_vertex == 0 && d.base_vertex_example.index_offset == 0) {
                d.base_vertex_example = {item_base_vertex, index_offset};
            }
        }
    }
    const uint32_t start_index = call.item_word & 0xFFFF;
    // With 1 index per primitive and 2 extra, 10 primitives give 12 indices. For a draw with an
    // index buffer this value is replaced in step 13; only an inline draw keeps what is set here.
    uint32_t n = is_inline ? call.inline_vertex_count
                           : primitive.per_primitive * call.primitive_count + primitive.extra;

    // 4. Shader objects and their microcode, through the physical view.
    const uint32_t vertex_object = Word(base, device + kVertexShaderObject);
    // A vertex shader is required, while a pixel shader object of 0 is a valid draw without a
    // pixel stage. From here on, ps_bytes and pixel are null for such a draw.
    if (vertex_object == 0) return Fail(*this, kFailNoVertexShader);
    const uint32_t pixel_object = Word(base, device + kPixelShaderObject);
    const MicrocodeSpan vs = BoundMicrocode(Word(base, vertex_object + kVertexMicrocode),
                                            Word(base, vertex_object + kVertexMicrocodeSize));
    const MicrocodeSpan ps = pixel_object ? BoundMicrocode(Word(base, pixel_object + kPixelMicrocode),
                                                           Word(base, pixel_object + kPixelMicrocodeSize))
                                          : MicrocodeSpan{};
    const uint8_t* vs_bytes = PhysicalByte(base, vs.offset);
    const uint8_t* ps_bytes = pixel_object ? PhysicalByte(base, ps.offset) : nullptr;

    // 5. Vertex declaration patches. The library patches a vertex shader's
    // microcode for the declaration it is loaded with and keeps the last
    // patched microcode; a draw whose object was patched for another
    // declaration than the bound one takes that copy when it is this
    // object's for the bound declaration, with the microcode's size.
    const uint32_t patched_for = Word(base, vertex_object + kVertexPatchedFor);
    const uint32_t declaration = Word(base, device + kVertexDeclaration);
    const uint32_t bound_id = declaration ? Word(base, declaration + kDeclarationId) : 0;
    const uint32_t patch_count = VertexShaderLoadCount();
    // True when a shader was patched since the last draw that got this far. A draw dropped in an
    // earlier step does not update the count, so the next one still sees the change.
    const bool this_draw_patched = patch_count != last_patch_count;
    last_patch_count = patch_count;
    bool patched_copy = false;
    uint32_t used_patched_for = patched_for;
    // Declared outside the branch because vs_bytes may point at its microcode, which has to stay
    // alive until the lookup in step 6 is done.
    LoadedVertexShaderRecord loaded;
    if (patched_for != bound_id) {
        loaded = LoadedVertexShader();
        // The sizes must match because vs.size goes on being used with the new pointer: a shorter
        // copy would be read past its end.
        if (loaded.object == vertex_object && loaded.declaration_id == bound_id && loaded.microcode.size() == vs.size) {
            vs_bytes = loaded.microcode.data();
            patched_copy = true;
            used_patched_for = bound_id;
            ++d.patched_copy;
        } else {
            // No fitting copy is at hand, so the draw goes on with the object's own microcode. The
            // mismatch is counted and, while there is room, described for the log.
            ++d.other_declaration;
            if (this_draw_patched) ++d.patched_in_call;
            if (!declaration_lines.full()) {
                const VertexShaderLoadNote last = LastVertexShaderLoad();
                declaration_lines.Add({vertex_object, patched_for, MicrocodeHash(vs_bytes, vs.size), declaration,
                                       bound_id, this_draw_patched, last.object, last.declaration,
                                       last.declaration_id});
            }
            if (d.declaration_example.declaration == 0 && d.declaration_example.bound == 0) {
                d.declaration_example = {patched_for, bound_id};
            }
        }
    }

    // 6. Shader lookup.
    if (shader_cache == nullptr) return Fail(*this, kFailShaderTranslation);
    const uint32_t program_control = r[kProgramControl];
    const uint32_t context_misc = r[kContextMisc];
    // Hashes the microcode and asks the shader cache for both stages. It captures vs_bytes by
    // reference, so it must not run before step 5 has chosen between the object's microcode and
    // the patched copy.
    auto compute = [&] {
        ShaderLookup lookup;
        lookup.vertex_hash = MicrocodeHash(vs_bytes, vs.size);
        lookup.pixel_hash = ps_bytes ? MicrocodeHash(ps_bytes, ps.size) : 0;
        lookup.interface = shader_cache->GetInterface(vs_bytes, vs.size, lookup.vertex_hash, ps_bytes, ps.size,
                                                      lookup.pixel_hash, program_control, context_misc);
        // Both list flags have to be set before either Get, because the interface is part of what
        // each stage is translated for.
        lookup.interface.point_list = call.primitive_type == kPrimitivePointList;
        lookup.interface.rectangle_list = call.primitive_type == kPrimitiveRectangleList;
        // The vertex stage takes bits 0-5 of the register and the pixel stage bits 8-13: 0x1205
        // gives 5 and 18.
        lookup.vertex = shader_cache->Get(ShaderStage::kVertex, vs_bytes, vs.size, lookup.vertex_hash,
                                          program_control & 0x3F, lookup.interface);
        if (ps_bytes) {
            lookup.pixel = shader_cache->Get(ShaderStage::kPixel, ps_bytes, ps.size, lookup.pixel_hash,
                                             (program_control >> 8) & 0x3F, lookup.interface);
        }
        return lookup;
    };
    // These fields form the key of the cached lookup. Anything that compute takes from the draw
    // has to show in them, as the primitive type does for the two list flags; a new input left out
    // would let one draw get the shaders of another.
    ShaderLookupFields fields;
    fields.vertex_object = vertex_object;
    fields.vertex_microcode = Word(base, vertex_object + kVertexMicrocode);
    fields.vertex_size = Word(base, vertex_object + kVertexMicrocodeSize);
    fields.patched_for = used_patched_for;
    fields.bound_declaration = bound_id;
    fields.pixel_object = pixel_object;
    fields.pixel_microcode = pixel_object ? Word(base, pixel_object + kPixelMicrocode) : 0;
    fields.pixel_size = pixel_object ? Word(base, pixel_object + kPixelMicrocodeSize) : 0;
    fields.program_control = program_control;
    fields.context_misc = context_misc;
    fields.primitive_type = call.primitive_type;
    ShaderLookup lookup;
    // A patched copy goes round the lookup cache because its bytes come from the loaded record and
    // not from the microcode address in the key. Logging goes round it too, since the statistics
    // need both hashes worked out for every draw.
    if (switches.cache_shader_lookups && !patched_copy && !switches.log_shader_lookups) {
        lookup = shader_lookups.Lookup(MakeShaderLookupKey(fields), pixel_object != 0, compute);
    } else {
        lookup = compute();
        if (switches.log_shader_lookups) {
            lookup_statistics.CountDraw(fields, patched_copy, lookup.vertex_hash, lookup.pixel_hash, patch_count);
        }
    }
    const TranslatedShader* vertex = lookup.vertex;
    const TranslatedShader* pixel = lookup.pixel;

    // 7. Parameter generation, with the interfaces of each pixel shader
    // kept for the report while the log level shows them.
    if (ps_bytes && lookup.interface.param_gen_interpolator < 16) ++d.ps_param_gen;
    if (ps_bytes && detailed_draw_records) interface_report.Note(lookup.pixel_hash, lookup.interface, program_control);

    // 8. Translation failures.
    if (vertex == nullptr || (pixel_object != 0 && pixel == nullptr)) return Fail(*this, kFailShaderTranslation);

    // 9. Main view and skipped pixel shaders.
    // The main view is known by the guest's multisample mode, not by the
    // count the device made the target with: a device without two samples
    // gives that target another count.
    const bool main_view = color != nullptr && color->pitch == kMainViewPitch && color->msaa == kMainViewMsaa;
    if (pixel != nullptr) {
        // The list holds each main-view pixel shader once, in the order of first use. It is filled
        // before the skip tests below, so a shader that is being skipped still appears in it.
        if (main_view && std::find(frame_main_view_pixel_shaders.begin(), frame_main_view_pixel_shaders.end(),
                                   pixel->hash) == frame_main_view_pixel_shaders.end()) {
            frame_main_view_pixel_shaders.push_back(pixel->hash);
        }
        if (pixel->hash == skip_pixel_shader) return;
        if (pixel->hash == kMotionBlurPixelShader && switches.skip_motion_blur) return;
    } else if (skip_pixel_shader == 1) {
        // A skip value of 1 stands for the draws that have no pixel shader and so no hash to name
        // them by.
        return;
    }

    // 10. The frame's draw records for a dump.
    if (switches.record_draws) {
        // The record is added before the later checks, so a recorded draw may still be dropped
        // below, for example as invisible.
        RecordedDraw& record = recorded_draws.emplace_back();
        const Target& described = color != nullptr ? *color : *depth;
        record.main_view = main_view;
        record.has_color = color != nullptr;
        record.has_depth = depth != nullptr;
        record.inline_draw = is_inline;
        record.pitch = described.pitch;
        record.msaa = described.msaa;
        record.edram_base = described.edram_base;
        record.format = described.guest_format;
        record.vertex_hash = vertex->hash;
        record.pixel_hash = pixel ? pixel->hash : 0;
        record.primitive = call.primitive_type;
        // An inline draw records its vertex count here, any other draw its primitive count, so the
        // two are not in the same unit.
        record.count = is_inline ? call.inline_vertex_count : call.primitive_count;
        record.depth_control = r[0x2200];
        record.blend_control = r[kBlendControl0];
        record.color_control = r[kColorControl];
        record.mode_control = r[0x2208];
        record.color_mask = r[0x2104];
        for (uint32_t i = 0; i < 4; ++i) record.blend_constant[i] = r[kBlendRed + i];
        record.alpha_ref = r[kAlphaRef];
        RecordFetches(r, *vertex, pixel, record);
    }
    // 11. The glow pass's cross-fade, for the glow log: its inline colour,
    // the pixel constants it reads and the texture it reads.
    if (switches.log_glow && pixel != nullptr && pixel->hash == glow_pixel_shader) {
        NoteGlowDraw(*this, base, device, call, *pixel);
    }

    // 12. For the mirror checks.
    last_vertex_hash = vertex->hash;
    last_pixel_hash = pixel ? pixel->hash : 0;
    last_draw_base = base;

    // 13. Index buffer.
    bool index_32bit = false;
    uint32_t endian_mode = 0;
    uint64_t index_data_offset = 0;
    uint32_t index_data = 0;
    if (!is_inline) {
        const uint32_t index_object = Word(base, device + kIndexBufferObject);
        if (index_object == 0) return Fail(*this, kFailNoIndexBuffer);
        const uint32_t flags = Word(base, index_object + kIndexFlags);
        // Bit 31 gives the index width and bits 29-30 the byte order: flags of 0xA0000000 mean
        // 32-bit indices with mode 1.
        index_32bit = (flags >> 31) != 0;
        endian_mode = (flags >> 29) & 3;
        index_data = PhysicalOffset(Word(base, index_object + kIndexData));
        // A start index of 100 adds 200 bytes for 16-bit indices and 400 for 32-bit ones. The sum
        // is kept in 64 bits, and steps 17 and 23 use it as an address only when it fits in 32.
        index_data_offset = uint64_t{index_data} + (uint64_t{start_index} << (index_32bit ? 2 : 1));
    }
    const uint32_t index_size = index_32bit ? 4 : 2;
    // The count can come back smaller than the title asked for, even 0. That does not end the draw
    // here, which is why later steps test n before they look at the indices.
    if (!is_inline) {
        // qel-fix: the count is the title's primitive count times up to 3,
        // which wraps in 32 bits, and the indices are read by the GPU from
        // the mirror's copy of physical memory: only the indices inside it
        // are drawn, never a read past the mirror's buffer.
        n = IndicesInPhysicalMemory(index_data_offset,
                                    uint64_t{primitive.per_primitive} * call.primitive_count + primitive.extra,
                                    index_size);
    }

    // 14, 15. Depth control and viewport.
    const uint32_t depth_control = draw_state::DepthControlForEdramMode(r);
    // The result is in the guest's pixels. The target's scale is applied only in step 25, so the
    // visibility test below works on unscaled numbers.
    draw_state::ViewportResult viewport;
    draw_state::ComputeViewport(r, 1, 1, false, 8192, 8192, true, depth_control, false, false, false, viewport);

    // 16. Scissor and visibility.
    const ScissorBox scissor = ComputeScissor(
        Word(base, device + kScissorEnabled) != 0,
        {static_cast<int32_t>(Word(base, device + kScissorRectangle)),
         static_cast<int32_t>(Word(base, device + kScissorRectangle + 4)),
         static_cast<int32_t>(Word(base, device + kScissorRectangle + 8)),
         static_cast<int32_t>(Word(base, device + kScissorRectangle + 12))},
        target_width, target_height);
    // An empty viewport or scissor shows nothing, and Vulkan does not accept a viewport of zero
    // width. Leaving here also spares the constants, texture sets and pipeline of the steps below.
    if (viewport.width == 0 || viewport.height == 0 || scissor.left >= scissor.right ||
        scissor.top >= scissor.bottom) {
        if (d.invisible++ == 0) {
            d.invisible_example = {static_cast<int32_t>(viewport.offset_x), static_cast<int32_t>(viewport.offset_y),
                                   static_cast<int32_t>(viewport.width),    static_cast<int32_t>(viewport.height),
                                   static_cast<int32_t>(scissor.left),      static_cast<int32_t>(scissor.top),
                                   static_cast<int32_t>(scissor.width),     static_cast<int32_t>(scissor.height)};
        }
        return;
    }

    // 17. The vertices the draw reads.
    uint32_t range_min = is_inline ? 0 : 0xFFFFFFFF;
    // An inline draw of 6 vertices reads 0 to 5, and one of none is given 0 to 0 instead of
    // wrapping to 0xFFFFFFFF. Any other draw starts with the empty range, lowest above highest,
    // which stays if its indices are not scanned.
    uint32_t range_max = is_inline ? (call.inline_vertex_count == 0 ? 0 : call.inline_vertex_count - 1) : 0;
    // Clears what the previous draw's scan left, so that step 23 cannot pass that value on when
    // this draw is not scanned.
    index_ranges.set_last_newest_write(~uint64_t{0});
    const bool per_draw = MirrorPerDraw();
    // Restart counts only for strip-like types. The same value steers the index scan and the
    // pipeline, so both agree on whether the reset index is a vertex.
    const bool restart = (r[kModeControl] & kPrimitiveRestart) != 0 && primitive.strip_like;
    // The scan serves the per-draw copies, so it is left out when the mirror is not filled per
    // draw. The range then stays empty and the outside-index count in step 18 passes over the
    // draw.
    if (!is_inline && n > 0 && per_draw && index_data_offset <= 0xFFFFFFFF) {
        const uint32_t at = static_cast<uint32_t>(index_data_offset);
        const auto bounds = index_ranges.DrawIndexRange(base, at, n, index_32bit, endian_mode, restart);
        if (bounds) {
            if (switches.log_index_ranges) {
                index_ranges.CountIndexRange(at, n, index_32bit, endian_mode, restart, bounds->lowest,
                                             bounds->highest);
            }
            // The callback reads the index at position i as a scan of length 1, with the same
            // width, byte order and restart rule, so OffsetVertexRange can look at single indices
            // besides the two bounds.
            const VertexRange range = OffsetVertexRange(*bounds, index_offset, [&](uint32_t i) {
                return index_ranges::IndexRange(PhysicalByte(base, at + i * index_size), 1, index_32bit, endian_mode,
                                                restart);
            }, n);
            range_min = range.min;
            range_max = range.max;
        }
    }

    // 18. System constants.
    SystemWords system;
    uint32_t& flags = system.w[0];
    // Bits 8-10 of the register stay in their places. The other flags are added with +=, which
    // works as an OR only because their bits are still clear; a new flag must not overlap one
    // already set.
    flags = r[kVteControl] & 0x700;
    if (primitive.polygon) {
        flags += 0x800;
    } else if (call.primitive_type == kPrimitiveLineList || call.primitive_type == kPrimitiveLineStrip) {
        flags += 0x1000;
    }
    const uint32_t color_control = r[kColorControl];
    // Bits 0-2 count only while bit 3 is set, otherwise the field is 7: a register of 0xC gives 4,
    // so 0x40000 is added, and 0x4 gives 7, so 0x70000.
    flags += ((color_control & 8) ? (color_control & 7) : 7) << 16;
    system.w[2] = is_inline ? 0 : endian_mode;
    // The draw calls in step 27 pass a vertex offset of 0, so the title's index offset reaches the
    // vertex shader through this word.
    system.w[4] = r[kIndexOffset];
    for (uint32_t i = 0; i < 3; ++i) {
        system.w[31 + i] = FloatBits(viewport.ndc_scale[i]);
        system.w[35 + i] = FloatBits(viewport.ndc_offset[i]);
    }
    // Words 44-51: per fetch constant a texture binding of either shader
    // uses, one byte (byte n of the 32 for fetch constant n) of which of the
    // texture's outputs come out of its swizzle signed.
    for (const TranslatedShader* shader : {vertex, pixel}) {
        if (shader == nullptr) continue;
        for (const ShaderTexture& texture : shader->textures) {
            const uint32_t n = texture.fetch_constant & 31;
            TextureFetch fetch;
            for (uint32_t i = 0; i < 6; ++i) fetch[i] = r[kFetchRegisters + 6 * n + i];
            // Fetch constant 6 is byte 2 of word 45, so its signs are shifted by 16. When both
            // shaders use the same constant, the OR puts in the same byte twice and changes
            // nothing.
            system.w[44 + n / 4] |= uint32_t{TextureCache::SwizzledSigns(fetch)} << (8 * (n % 4));
        }
    }
    system.w[68] = r[kAlphaRef];
    for (uint32_t i = 0; i < 4; ++i) {
        // Shifting left by 6 puts bit 25 in the sign place, and the arithmetic shift back extends
        // it: a field of 0x3F becomes -1.
        const int32_t bias = static_cast<int32_t>(r[kColorInfo[i]] << 6) >> 26;  // bits 20-25, signed
        // Builds 2 to the power of bias by adding it to the exponent of 1.0f. A bias of 1 gives
        // 0x40000000, which is 2.0; a bias of -1 wraps in 32 bits to 0x3F000000, which is 0.5.
        system.w[72 + i] = ((static_cast<uint32_t>(bias) << 23) & 0xFF800000u) + 0x3F800000u;
    }
    uint32_t clamp_min = r[kMinIndex], clamp_max = r[kMaxIndex];
    // A maximum not above the minimum is taken as no range at all, and inline vertices are not
    // clamped. Both get the full 24-bit range.
    if (clamp_max <= clamp_min || is_inline) {
        clamp_min = 0;
        clamp_max = 0xFFFFFF;
    }
    // Only counts the draws whose scanned range leaves the title's limits, and keeps the first as
    // an example. It comes before the switch below, so turning the clamp off does not hide them.
    if (n > 0 && (range_max > clamp_max || range_min < clamp_min) && range_min <= range_max) {
        if (d.indices_outside++ == 0) d.indices_example = {range_min, range_max, clamp_min, clamp_max};
    }
    if (switches.no_index_clamp) {
        clamp_min = 0;
        clamp_max = 0xFFFFFF;
    }
    system.w[124] = clamp_min;
    system.w[125] = clamp_max;

    // 19. Constants.
    std::array<uint32_t, 5> offsets{};
    // On success offsets holds the five places in the current constant block that step 27 passes
    // as dynamic offsets.
    if (!PlaceDrawConstants(system.w.data(), vertex, pixel, device, offsets)) {
        return Fail(*this, kFailConstantsRingFull);
    }

    // 20. Texture sets.
    const VkDescriptorSetLayout vertex_layout = GetTextureLayout(vertex, VK_SHADER_STAGE_VERTEX_BIT);
    // Also called with a null pixel shader: the pipeline layout and the bind in step 27 have four
    // sets for every draw, so a draw without a pixel stage needs a layout and a set here too.
    const VkDescriptorSetLayout pixel_layout = GetTextureLayout(pixel, VK_SHADER_STAGE_FRAGMENT_BIT);
    if (vertex_layout == VK_NULL_HANDLE || pixel_layout == VK_NULL_HANDLE) return Fail(*this, kFailTextureSetLayout);
    if (switches.log_texture_bindings) CountDrawBindings(vertex, pixel);
    const VkDescriptorSet vertex_set = GetTextureSet(base, vertex, vertex_layout, 0);
    // Not tried when the vertex set has failed, since the draw is dropped in either case.
    const VkDescriptorSet pixel_set = vertex_set ? GetTextureSet(base, pixel, pixel_layout, 1) : VK_NULL_HANDLE;
    if (vertex_set == VK_NULL_HANDLE || pixel_set == VK_NULL_HANDLE) return Fail(*this, kFailTextureSet);

    // 21. Pipeline.
    PipelineKey key;
    key.vertex_module = GetModule(vertex);
    key.pixel_module = GetModule(pixel);
    key.layout = GetPipelineLayout(vertex_layout, pixel_layout);
    // A null pixel module is a failure only when there is a pixel shader; without one it is the
    // expected value.
    if (key.vertex_module == VK_NULL_HANDLE || (pixel != nullptr && key.pixel_module == VK_NULL_HANDLE) ||
        key.layout == VK_NULL_HANDLE) {
        ++d.failed_without_reason;
        return;
    }
    const uint32_t mode = r[kModeControl];
    key.topology = primitive.topology;
    // A rectangle list gets primitive restart whether or not the register asks for it, although
    // restart is false for it in the index scan unless the type is strip-like.
    key.primitive_restart = restart ? 1 : (call.primitive_type == kPrimitiveRectangleList ? 1 : 0);
    // Bits 0-1 are used directly as Vulkan's cull flags and bit 2 selects the winding: a mode of 6
    // culls back faces and takes clockwise as front.
    key.cull_mode = mode & 3;
    key.front_face = (mode & 4) ? VK_FRONT_FACE_CLOCKWISE : VK_FRONT_FACE_COUNTER_CLOCKWISE;
    // Without a depth target the depth fields keep the key's defaults, so leftover depth registers
    // do not lead to separate pipelines for the same result.
    if (depth != nullptr) {
        key.depth_test = (depth_control >> 1) & 1;
        key.depth_write = (depth_control >> 2) & 1;
        // The guest's comparison numbers are used as Vulkan's: a depth control of 0x36 turns test
        // and write on and gives 3, less or equal.
        key.depth_compare = (depth_control >> 4) & 7;
    }
    // Only the four bits of target 0 are kept, as no other target is bound. Without a pixel shader
    // nothing writes colour, so the mask is 0.
    const uint32_t write_mask =
        pixel ? draw_state::ColorMaskForTargets(r, pixel->color_targets_written) & 0xF : 0;
    key.blend = BlendAttachment(r[kBlendControl0], write_mask);
    // 0 is VK_FORMAT_UNDEFINED, Vulkan's value for an attachment that is not there.
    key.color_format = color != nullptr ? static_cast<uint32_t>(color->format) : 0;
    key.depth_present = depth != nullptr ? 1 : 0;
    key.samples = static_cast<uint32_t>(color != nullptr ? color->samples : depth->samples);
    const VkPipeline pipeline = GetPipeline(key);
    if (pipeline == VK_NULL_HANDLE) {
        ++d.failed_without_reason;
        return;
    }
    // 22. Draw watching.
    if (switches.watch_draws && main_view &&
        (switches.watch_pixel_shader == 0 || (pixel != nullptr && pixel->hash == switches.watch_pixel_shader))) {
        const Ring& ring = rings[frame];
        // Step 19 has written this draw's constants into the mapped block by now, so the watcher
        // reads them back from there at the draw's own offsets.
        const uint8_t* block = ring.constant_blocks[ring.constant_block].mapped;
        const auto at = [&](uint32_t b) { return reinterpret_cast<const uint32_t*>(block + offsets[b]); };
        WatchDraw(vertex, pixel, is_inline ? 0 : static_cast<uint32_t>(index_data_offset), call.primitive_count,
                  reinterpret_cast<const uint8_t*>(&key), sizeof(key), at(kSystemBlock), at(kVertexFloatBlock),
                  at(kPixelFloatBlock), &registers.values[kBoolLoopRegisters], &registers.values[kFetchRegisters]);
    }

    // 23. The ranges the draw reads, copied into the mirror per draw.
    if (!is_inline && per_draw) {
        // This is the value the scan in step 17 left, or all ones when there was no scan.
        const uint64_t newest = index_ranges.last_newest_write();
        if (index_data_offset <= 0xFFFFFFFF) {
            Mirror(base, static_cast<uint32_t>(index_data_offset), n * index_size, true, newest);
        }
        CopyVertexData(*this, base, *vertex, range_min, range_max);
    }

    // 24. Rendering.
    BeginRendering(cmd, color, depth);
    // Of the main view's targets only the 16-bit float one is remembered here; draws to its other
    // formats leave the pointer alone.
    if (color != nullptr && main_view && color->format == VK_FORMAT_R16G16B16A16_SFLOAT) main_view_target = color;

    // 25. Dynamic state.
    const float scale = sized.scale;
    // Offsets and size go from guest to host pixels, so a width of 1280 at a scale of 2 becomes
    // 2560. The depth range has no pixel unit and stays as it is.
    VkViewport vp{static_cast<float>(viewport.offset_x) * scale,
                  static_cast<float>(viewport.offset_y) * scale,
                  static_cast<float>(viewport.width) * scale,
                  static_cast<float>(viewport.height) * scale,
                  viewport.depth_min,
                  viewport.depth_max};
    const VkRect2D sc = ScaledScissor(scissor, scale, scaled_width, scaled_height);
    // Without a depth target both stay 0, so such draws share one bias state whatever the offset
    // registers hold.
    float bias_constant = 0.0f, bias_slope = 0.0f;
    if (depth != nullptr) {
        float slope = 0.0f, constant = 0.0f;
        draw_state::PolygonOffsetFromRegisters(r, primitive.polygon, slope, constant);
        // Turns a bias in units of the depth range into steps of a 24-bit depth: for any format
        // but 1, 2/16777215 becomes 2 steps.
        bias_constant = constant * (depth->guest_format == 1 ? 16777216.0f : 16777215.0f);
        // The guest's slope factor is in sixteenths. At twice the resolution the depth changes
        // half as much from one pixel to the next, so the factor grows with the scale to keep the
        // same offset: a slope of 32 at scale 2 gives 4. Scales below 1 do not reduce it.
        bias_slope = slope * std::max(1.0f, scale) * 0.0625f;
        if (bias_constant != 0.0f || bias_slope != 0.0f) ++d.depth_bias;
        if (key.depth_test && key.depth_compare == VK_COMPARE_OP_EQUAL) ++d.equal_depth_test;
    }
    std::array<float, 4> blend_constants;
    for (uint32_t i = 0; i < 4; ++i) blend_constants[i] = std::bit_cast<float>(r[kBlendRed + i]);

    // 26. Index binding.
    const bool uses_index = !is_inline || call.primitive_type == kPrimitiveRectangleList ||
                            call.primitive_type == kPrimitiveQuadList;
    // The start of the indices is split into a byte offset for the bind and a first index for the
    // draw call, and both parts must be used together. What goes into the first index leaves the
    // binding equal from draw to draw.
    const IndexBinding binding =
        ChooseIndexBinding(call.primitive_type, index_data_offset, index_32bit, switches.skip_repeated_state);
    const VkBuffer mirror_buffer = DrawnMirror(*this) < mirrors.size() ? mirrors[DrawnMirror(*this)].buffer : VK_NULL_HANDLE;

    // 27. Recording.
    const std::array<VkDescriptorSet, 4> sets = {DrawnMirror(*this) < mirrors.size() ? mirrors[DrawnMirror(*this)].descriptor_set : VK_NULL_HANDLE,
                                                 ConstantSet(*this), vertex_set, pixel_set};
    // Commands may be left out only if last_draw tells what this command buffer holds. Anything
    // that starts another command buffer or sets these states itself has to make last_draw invalid
    // first, or a draw would run with the wrong state.
    const bool compare = switches.skip_repeated_state && last_draw.valid;
    // A reference to last_draw, not a copy: the comparisons and the index binding carried over
    // below must be done before last_draw is assigned.
    const LastDrawState& last = last_draw;
    if (compare) ++d.following;
    // Compares bits, so 0.0 and -0.0 count as different. That costs one repeated command at most.
    auto same_viewport = [&] { return std::memcmp(&last.viewport, &vp, sizeof(vp)) == 0; };
    if (!compare || !same_viewport()) vk::vkCmdSetViewport(cmd, 0, 1, &vp);
    else ++d.same_viewport;
    if (!compare || std::memcmp(&last.scissor, &sc, sizeof(sc)) != 0) vk::vkCmdSetScissor(cmd, 0, 1, &sc);
    else ++d.same_scissor;
    // Constant and slope are set by a single command, so a change in either sends both. The 0.0f
    // between them is the clamp, and 0 means none.
    if (!compare || last.depth_bias_constant != bias_constant || last.depth_bias_slope != bias_slope) {
        vk::vkCmdSetDepthBias(cmd, bias_constant, 0.0f, bias_slope);
    } else {
        ++d.same_depth_bias;
    }
    if (!compare || last.blend_constants != blend_constants) vk::vkCmdSetBlendConstants(cmd, blend_constants.data());
    else ++d.same_blend_constants;
    if (!compare || last.pipeline != pipeline) vk::vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    else ++d.same_pipeline;
    const bool same_sets = compare && last.layout == key.layout && last.sets == sets;
    // Dynamic offsets can be given only in a bind, so new constants mean binding again even when
    // all four sets are the same. The five offsets belong to the five dynamic uniform bindings of
    // the constants' set.
    if (!same_sets || last.offsets != offsets) {
        if (same_sets) CountRepeatedSetOffsets(last.offsets, offsets);
        vk::vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, key.layout, 0, 4, sets.data(), 5,
                                    offsets.data());
    }
    if (same_sets) ++d.same_sets;
    if (same_sets && last.offsets == offsets) ++d.same_sets_and_offsets;
    if (uses_index) {
        const bool same_binding = compare && last.index_bound && last.index_buffer == mirror_buffer &&
                                  last.index_offset == binding.bind_offset && last.index_type == binding.type;
        if (!same_binding) {
            vk::vkCmdBindIndexBuffer(cmd, mirror_buffer, binding.bind_offset, static_cast<VkIndexType>(binding.type));
        } else {
            ++d.same_index_binding;
        }
        // Counts also the draws whose bind offset alone differs, so it shows how many binds a
        // fixed offset would save.
        if (compare && last.index_bound && last.index_buffer == mirror_buffer && last.index_type == binding.type) {
            ++d.same_index_buffer_and_type;
        }
    }
    switch (call.primitive_type) {
        case kPrimitiveRectangleList:
            // The guest's count n is turned into the length of the expanded index list, and
            // first_index says where that list starts in the bound buffer. Quad lists work the
            // same way, inline draws of both types included.
            vk::vkCmdDrawIndexed(cmd, RectangleListIndices(n), 1, binding.first_index, 0, 0);
            break;
        case kPrimitiveQuadList: vk::vkCmdDrawIndexed(cmd, QuadListIndices(n), 1, binding.first_index, 0, 0); break;
        default:
            if (is_inline) {
                // No index buffer is involved, so the vertices are numbered from 0, which fits the
                // range set in step 17.
                vk::vkCmdDraw(cmd, n, 1, 0, 0);
            } else {
                vk::vkCmdDrawIndexed(cmd, n, 1, binding.first_index, 0, 0);
            }
    }
    // Filled apart from last_draw because last still refers to the old values, which the index
    // part below needs.
    LastDrawState next;
    next.valid = true;
    next.viewport = vp;
    next.scissor = sc;
    next.depth_bias_constant = bias_constant;
    next.depth_bias_slope = bias_slope;
    next.blend_constants = blend_constants;
    next.pipeline = pipeline;
    next.layout = key.layout;
    next.sets = sets;
    next.offsets = offsets;
    if (uses_index) {
        next.index_bound = true;
        next.index_buffer = mirror_buffer;
        next.index_offset = binding.bind_offset;
        next.index_type = binding.type;
    } else if (last.valid) {
        // A draw without indices leaves the index buffer bound in the command buffer, so the
        // former binding is carried over and a later indexed draw can still leave out the bind.
        next.index_bound = last.index_bound;
        next.index_buffer = last.index_buffer;
        next.index_offset = last.index_offset;
        next.index_type = last.index_type;
    }
    last_draw = next;

    // 28. Counting.
    ++d.drawn;
    if (is_inline) {
        switch (call.primitive_type) {
            case kPrimitiveTriangleList: ++d.inline_by_kind[0]; break;
            case kPrimitiveTriangleStrip: ++d.inline_by_kind[1]; break;
            case kPrimitiveRectangleList: ++d.inline_by_kind[2]; break;
            case kPrimitiveQuadList: ++d.inline_by_kind[3]; break;
            default: break;
        }
    }
    // The draw again for the draw-ID image of a recorded frame.
    if (switches.record_draws && main_view && !is_inline) {
        IdDraw& again = id_draws.emplace_back();
        // Step 10 of this same call added the draw's record, and nothing has been added since, so
        // it is the last one: with three records the ID is 2.
        again.id = static_cast<uint32_t>(recorded_draws.size() - 1);
        again.sets = sets;
        again.offsets = offsets;
        again.viewport = vp;
        again.scissor = sc;
        again.index_data_offset = index_data_offset;
        again.index_32bit = index_32bit;
        again.index_count = n;
        again.key = key;
        again.depth_bias_constant = bias_constant;
        again.depth_bias_slope = bias_slope;
    }
}

}  // namespace native
