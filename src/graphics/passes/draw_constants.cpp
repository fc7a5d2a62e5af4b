// Placing a draw's five constant blocks in the current ring's constant block:
// each at an aligned dynamic offset, or at the offset of its last copy when
// the contents are the same, so repeated constants are written once. All of
// it works in fixed staging copies and the block's mapping: a draw allocates
// nothing. Render thread only.
#include "graphics/passes/draw_constants.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/log.h"
#include "graphics/shader_cache/shader_cache.h"
#include "guest/window_access.h"

namespace native {
namespace {

// The block is read in two ways: as 32 fetch constants of 24 bytes by textures and samplers, and
// as 96 pairs of words by vertex fetches. Both come to 768 bytes, so three vertex fetch constants
// share the space of one texture fetch constant.
constexpr uint32_t kFetchWords = 192;  // 32 fetch constants of 6 words
constexpr uint32_t kReadVertexFetchConstants = 96;

// The floor of 16 also keeps the result from being zero, since PlaceConstants divides by it.
uint64_t ConstantAlignment(const DeviceContext& context) {
    return std::max<uint64_t>(16, context.min_uniform_buffer_offset_alignment);
}

// The index counts words, not bytes. Going through memcpy means the block needs no particular
// alignment.
uint32_t Word(const void* words, uint32_t index) {
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(words) + 4 * index, 4);
    return word;
}

bool FetchConstantDiffers(const void* last, const void* now, uint32_t fetch_constant) {
    return std::memcmp(static_cast<const uint8_t*>(last) + 24 * fetch_constant,
                       static_cast<const uint8_t*>(now) + 24 * fetch_constant, 24) != 0;
}

// A missing shader reads nothing. The bound of 32 keeps each compare inside the 768-byte block,
// and samplers get their own pass because one may name a fetch constant that no texture of the
// shader names.
bool TexturesReadDiffer(const void* last, const void* now, const TranslatedShader* shader) {
    if (shader == nullptr) return false;
    for (const ShaderTexture& texture : shader->textures) {
        if (texture.fetch_constant < 32 && FetchConstantDiffers(last, now, texture.fetch_constant)) return true;
    }
    for (const ShaderSampler& sampler : shader->samplers) {
        if (sampler.fetch_constant < 32 && FetchConstantDiffers(last, now, sampler.fetch_constant)) return true;
    }
    return false;
}

double Percent(uint64_t part, uint64_t whole) { return whole == 0 ? 0.0 : 100.0 * double(part) / double(whole); }

}  // namespace

// Clearing the lowest set bit on each turn yields the registers in ascending order: bits 0 and 3
// of the second mask word give 64 and 67. The order has to match the packing in
// PlaceFloatConstants.
std::vector<uint32_t> FloatRegisters(const TranslatedShader* shader) {
    std::vector<uint32_t> registers;
    if (shader == nullptr) return registers;
    for (uint32_t w = 0; w < shader->float_constants.size(); ++w) {
        for (uint64_t bits = shader->float_constants[w]; bits != 0; bits &= bits - 1) {
            registers.push_back(64 * w + static_cast<uint32_t>(std::countr_zero(bits)));
        }
    }
    return registers;
}

FetchDifference CompareFetchBlocks(const uint32_t* last, const uint32_t* now, const TranslatedShader* vertex,
                                   const TranslatedShader* pixel) {
    FetchDifference difference;
    difference.texture_read = TexturesReadDiffer(last, now, vertex) || TexturesReadDiffer(last, now, pixel);
    bool second_word_differs = false;
    if (vertex != nullptr) {
        for (uint32_t v = 0; v < kReadVertexFetchConstants; ++v) {
            // Constant 37, for example, is bit 5 of the second mask word and occupies words 74 and
            // 75 of the block.
            if (((vertex->vertex_fetch_constants[v / 32] >> (v % 32)) & 1) == 0) continue;
            const bool first = Word(last, 2 * v) != Word(now, 2 * v);
            const bool second = Word(last, 2 * v + 1) != Word(now, 2 * v + 1);
            difference.vertex_read |= first || second;
            second_word_differs |= second;
        }
    }
    difference.vertex_address_only = difference.vertex_read && !second_word_differs;
    return difference;
}

// Starts the current ring again at its first block while keeping the blocks it has already gained.
// The remembered copies must be dropped with it, because the space they occupy is about to be
// written over.
void Passes::State::ResetConstantPlacement() {
    if (frame < rings.size()) rings[frame].constant_block = 0;
    constant_fill = 0;
    for (PlacedConstants& placed : placed_constants) placed.valid = false;
}

// Makes room for the worst case of all five blocks before the first is placed. The offsets handed
// back don't say which constant block they belong to, so a move to a new block halfway through a
// draw would leave the earlier ones pointing into the wrong one. Each placement can lose up to one
// alignment step: at 256 bytes the test asks for 5 * 256 + 9632 = 10912 bytes.
bool Passes::State::ReserveDrawConstants() {
    const uint64_t a = ConstantAlignment(context);
    if (constant_fill + kConstantBlocks * a + kDrawConstantBytes <= kConstantBlockSize) return true;
    if (frame >= rings.size()) return false;
    Ring& ring = rings[frame];
    // A block left from earlier use of this ring is taken again, and a new one is created just
    // when the current one is the last.
    if (ring.constant_block + 1 >= ring.constant_blocks.size()) {
        if (!CreateConstantBlock(ring)) return false;
        base::Log(base::LogLevel::kInfo, "native renderer: frame {} constants: block {} added ({} MB each)", frame,
                  ring.constant_blocks.size(), kConstantBlockSize >> 20);
    }
    ++ring.constant_block;
    // The last copies are in the block left behind.
    constant_fill = 0;
    for (PlacedConstants& placed : placed_constants) placed.valid = false;
    return true;
}

// Works in two modes. Unstaged, it compares `data` with the staging copy itself and then refreshes
// that copy. Staged, the caller has already written the staging copy and passes the verdict in
// `same`, and `data` is not read. `length` is what gets written, `reserve` what the fill advances
// by.
bool Passes::State::PlaceConstants(uint32_t block, const void* data, uint32_t length, uint32_t reserve,
                                   uint32_t& offset, bool staged, bool same) {
    PlacedConstants& placed = placed_constants[block];
    // The compare has to come before the staging copy is overwritten below, as that copy is the
    // record of what was last written.
    if (!staged) {
        same = placed.valid && length == placed.length && length <= placed.staging.size() &&
               std::memcmp(data, placed.staging.data(), length) == 0;
    }
    // A length of zero accepts any valid placement, since no bytes of it are needed. Otherwise the
    // lengths must match too: after draws packing 48, then 32, then 48 bytes, the third register
    // may still sit unchanged in staging, yet the last placed copy holds just 32 bytes.
    if (switches.reuse_constants && placed.valid && (length == 0 || (same && length == placed.length))) {
        offset = placed.offset;
        ++stats.constants.reuses[block];
        return true;
    }
    const uint64_t a = ConstantAlignment(context);
    // Rounds up to the alignment: a fill of 9632 with 256 gives 9728.
    const uint64_t at = (constant_fill + a - 1) / a * a;
    const Ring* ring = frame < rings.size() ? &rings[frame] : nullptr;
    const bool have_block = ring != nullptr && ring->constant_block < ring->constant_blocks.size() &&
                            ring->constant_blocks[ring->constant_block].mapped != nullptr;
    // The placement is invalidated on failure because a staged caller has already changed the
    // staging copy, which then no longer describes the bytes at the old offset. The fill is left
    // where it was.
    if (!have_block || at + reserve > kConstantBlockSize || length > reserve || length > placed.staging.size()) {
        placed.valid = false;
        return false;
    }
    constant_fill = at + reserve;
    if (!staged && length != 0) std::memcpy(placed.staging.data(), data, length);
    std::memcpy(ring->constant_blocks[ring->constant_block].mapped + at, placed.staging.data(), length);
    placed.valid = true;
    placed.offset = static_cast<uint32_t>(at);
    placed.length = length;
    stats.constants.bytes_written += length;
    offset = static_cast<uint32_t>(at);
    return true;
}

// Packs the registers the shader reads tightly into staging and compares each word with what was
// there, so one pass both gathers and detects change. A null shader packs nothing and has length
// zero.
bool Passes::State::PlaceFloatConstants(uint32_t block, const TranslatedShader* shader, uint32_t constants,
                                        uint32_t& offset) {
    PlacedConstants& placed = placed_constants[block];
    uint32_t packed = 0;  // registers copied so far
    bool changed = false;
    if (shader != nullptr) {
        uint8_t* staging = placed.staging.data();
        for (uint32_t w = 0; w < shader->float_constants.size(); ++w) {
            uint64_t bits = shader->float_constants[w];
            while (bits != 0) {
                // One run of consecutive registers at a time.
                const uint32_t first = static_cast<uint32_t>(std::countr_zero(bits));
                // Bits 0-2 and 4-5 set, for example, make a run of 3 and then a run of 2, packed
                // at bytes 0-47 and 48-79. A run that goes on into the next mask word is simply
                // taken up again there, as `packed` carries over.
                const uint32_t run = static_cast<uint32_t>(std::countr_one(bits >> first));
                for (uint32_t r = 0; r < run; ++r, ++packed) {
                    const uint32_t address = guest::ElementAddress(constants, 64 * w + first + r, 16);
                    for (uint32_t i = 0; i < 4; ++i) {
                        const uint32_t value = guest::LoadWrapped<uint32_t>(guest_base, guest::ElementAddress(address, i, 4));
                        uint8_t* at = staging + 16 * packed + 4 * i;
                        uint32_t held;
                        std::memcpy(&held, at, 4);
                        changed |= held != value;
                        std::memcpy(at, &value, 4);
                    }
                }
                // A run reaching bit 63 ends the word explicitly, because shifting a 64-bit value
                // by 64 is undefined.
                bits = run + first >= 64 ? 0 : bits & ~((uint64_t{1} << (first + run)) - 1);
            }
        }
    }
    // 4096 bytes are reserved whatever the length, so the binding's range
    // stays inside the buffer.
    return PlaceConstants(block, nullptr, 16 * packed, kConstantRanges[block], offset, true,
                          placed.valid && !changed);
}

// The register file must already hold this draw's values. On failure some offsets may be filled in
// and others not, so the caller can't use the array.
bool Passes::State::PlaceDrawConstants(const void* system, const TranslatedShader* vertex,
                                       const TranslatedShader* pixel, uint32_t device,
                                       std::array<uint32_t, 5>& offsets) {
    if (!ReserveDrawConstants()) return false;
    if (!PlaceConstants(kSystemBlock, system, 512, 512, offsets[kSystemBlock], false, false)) return false;
    if (!PlaceFloatConstants(kVertexFloatBlock, vertex, device + kVertexFloatConstants, offsets[kVertexFloatBlock])) {
        return false;
    }
    if (!PlaceFloatConstants(kPixelFloatBlock, pixel, device + kPixelFloatConstants, offsets[kPixelFloatBlock])) {
        return false;
    }
    const uint32_t* fetch = &registers.values[kFetchRegisters];
    const PlacedConstants& last_fetch = placed_constants[kFetchBlock];
    // This has to run before the fetch block is placed, which replaces the staging copy being
    // compared. Texture and vertex differences are counted independently, so one draw can add to
    // both.
    if (switches.log_constant_changes && last_fetch.valid && last_fetch.length == 4 * kFetchWords &&
        std::memcmp(fetch, last_fetch.staging.data(), 4 * kFetchWords) != 0) {
        uint32_t last[kFetchWords];
        std::memcpy(last, last_fetch.staging.data(), sizeof(last));
        const FetchDifference difference = CompareFetchBlocks(last, fetch, vertex, pixel);
        ConstantStats& c = stats.constants;
        ++c.fetch_differed;
        if (difference.texture_read) ++c.fetch_in_texture_read;
        if (difference.vertex_read) ++c.fetch_in_vertex_read;
        if (difference.vertex_address_only) ++c.fetch_vertex_address_only;
        if (!difference.texture_read && !difference.vertex_read) ++c.fetch_only_unread;
    }
    if (!PlaceConstants(kBoolLoopBlock, &registers.values[kBoolLoopRegisters], 160, 160, offsets[kBoolLoopBlock],
                        false, false)) {
        return false;
    }
    if (!PlaceConstants(kFetchBlock, fetch, 4 * kFetchWords, 4 * kFetchWords, offsets[kFetchBlock], false, false)) {
        return false;
    }
    ++stats.constants.draws_given;
    return true;
}

void Passes::State::CountRepeatedSetOffsets(const std::array<uint32_t, 5>& last, const std::array<uint32_t, 5>& offsets) {
    if (!switches.log_constant_changes || last == offsets) return;
    ConstantStats& c = stats.constants;
    ++c.sets_repeated_other_offsets;
    for (uint32_t b = 0; b < kConstantBlocks; ++b) {
        if (last[b] != offsets[b]) ++c.offset_differed[b];
    }
    // The arrays are known to differ here, so equality of the first four offsets means the fetch
    // offset alone moved. This relies on the fetch block being the last.
    if (std::equal(last.begin(), last.begin() + kFetchBlock, offsets.begin())) ++c.fetch_offset_alone;
}

// Frames are raised to at least 1, so a zero or fractional count can't blow up the averages.
std::string ConstantsReuseLine(const ConstantStats& c, double frames) {
    if (c.draws_given == 0) return {};
    frames = std::max(frames, 1.0);
    return fmt::format(
        "native renderer: of {:.1f} draws a frame given constants, reusing the last written system {:.0f}%, vertex "
        "floats {:.0f}%, pixel floats {:.0f}%, bool/loop {:.0f}%, fetch {:.0f}%; {:.0f} KB written a frame",
        double(c.draws_given) / frames, Percent(c.reuses[0], c.draws_given), Percent(c.reuses[1], c.draws_given),
        Percent(c.reuses[2], c.draws_given), Percent(c.reuses[3], c.draws_given), Percent(c.reuses[4], c.draws_given),
        double(c.bytes_written) / 1024.0 / frames);
}

// The shares are of all draws given constants, not of those that differed: with 200 draws, 50
// differing and 40 of them in a texture constant, it prints 25% and 20%.
std::string FetchDifferencesLine(const ConstantStats& c) {
    if (c.draws_given == 0 || c.fetch_differed == 0) return {};
    return fmt::format(
        "native renderer: fetch block differed from the last written for {:.0f}% of draws: in a texture fetch "
        "constant read {:.0f}%, a vertex fetch constant read {:.0f}% (address only {:.0f}%), only in unread ones "
        "{:.0f}%",
        Percent(c.fetch_differed, c.draws_given), Percent(c.fetch_in_texture_read, c.draws_given),
        Percent(c.fetch_in_vertex_read, c.draws_given), Percent(c.fetch_vertex_address_only, c.draws_given),
        Percent(c.fetch_only_unread, c.draws_given));
}

// One draw may count under several blocks, so the block shares can add up to more than the total.
std::string RepeatedSetOffsetsLine(const ConstantStats& c, uint64_t following) {
    if (following == 0 || c.sets_repeated_other_offsets == 0) return {};
    return fmt::format(
        "native renderer: descriptor sets repeated with other offsets for {:.0f}% of draws: system {:.0f}%, vertex "
        "floats {:.0f}%, pixel floats {:.0f}%, bool/loop {:.0f}%, fetch {:.0f}% (fetch alone {:.0f}%)",
        Percent(c.sets_repeated_other_offsets, following), Percent(c.offset_differed[0], following),
        Percent(c.offset_differed[1], following), Percent(c.offset_differed[2], following),
        Percent(c.offset_differed[3], following), Percent(c.offset_differed[4], following),
        Percent(c.fetch_offset_alone, following));
}

}  // namespace native
