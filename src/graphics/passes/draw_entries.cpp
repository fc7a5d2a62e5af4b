// The draw entry points the renderer's command hook calls. Draws go to the
// draw translation (draw.cpp), inline draws once their vertices are placed in
// the mirror's inline vertex area. Resolves are in resolves.cpp.
#include "graphics/passes/draw_call.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/renderer_layout/inline_vertices.h"
#include "guest/byte_order.h"
#include "guest/window_access.h"
#include "native/register_reader.h"

namespace native {
namespace {

constexpr uint32_t kIndexedDrawCommand = 18;

// The inline draw's vertex fetch constants (group 31, registers 0x48BA to
// 0x48BF) and the index offset it zeroes; both are marked for the next read
// to put the title's own values back.
constexpr uint32_t kInlineFetchGroup = 31;
constexpr uint32_t kIndexOffsetRegister = 0x2102;  // VGT_INDX_OFFSET
constexpr uint64_t kFirstMaskBit = uint64_t{1} << 63;

// The device's register shadow into the register file, counted in the
// statistics when the register reads are logged.
uint32_t ReadDrawRegisters(Passes::State& s, uint8_t* base) {
    const uint32_t device = guest::load_be<uint32_t>(base, kTitleDevice);
    if (s.switches.log_register_reads) {
        ReadRegisters(base, device, s.registers, s.stats.register_reads);
    } else {
        ReadRegisters(base, device, s.registers);
    }
    return device;
}

}  // namespace

void Passes::AfterDraw(VkCommandBuffer cmd, uint8_t* base, uint32_t command, uint32_t records, uint32_t count) {
    State& s = *state_;
    if (command != kIndexedDrawCommand) {
        s.stats.unsupported_draws += count;
        return;
    }
    // The registers are read even for no draws.
    const uint32_t device = ReadDrawRegisters(s, base);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = guest::ElementAddress(records, i, 12);
        DrawCall call;
        call.primitive_type = guest::LoadWrapped<uint32_t>(base, record);
        call.item_word = guest::LoadWrapped<uint32_t>(base, guest::ElementAddress(record, 1, 4));
        call.primitive_count = guest::LoadWrapped<uint32_t>(base, guest::ElementAddress(record, 2, 4));
        s.Draw(cmd, base, device, call);
    }
}

void Passes::InlineDraw(VkCommandBuffer cmd, uint8_t* base, uint32_t primitive, uint32_t vertices, uint32_t stride, uint32_t data) {
    State& s = *state_;
    const InlineMirrors mirrors{s.mirror_by_tick, s.frames, s.read_mirror, s.frame};
    const InlinePlacement place = PlaceInlineVertices(s.inline_bump, vertices, stride, mirrors);
    if (!place.fits || place.mirror >= s.mirrors.size() || s.mirrors[place.mirror].mapped == nullptr) {
        ++s.stats.inline_space_full;
        return;
    }
    s.inline_bump = place.bump;
    // A plain byte copy: the fetch constant's endian mode swaps on read.
    // qel-fix: the guest's vertex address and a size of up to 32 MiB are
    // the guest's to choose; the copy wraps at 2^32 as the guest's reads
    // would, where a copy from base + address would run past the window.
    guest::CopyFromGuest(base, data, s.mirrors[place.mirror].mapped + place.address, place.size);
    s.stats.bytes_copied += place.size;

    const uint32_t device = ReadDrawRegisters(s, base);
    const auto words = InlineFetchWords(place.address, place.size);
    for (uint32_t i = 0; i < words.size(); ++i) s.registers[kInlineFetchRegister + i] = words[i];
    s.registers[kIndexOffsetRegister] = 0;

    DrawCall call;
    call.primitive_type = primitive;
    call.inline_draw = 1;
    call.inline_vertex_count = vertices;
    call.inline_data_offset = place.address;
    s.Draw(cmd, base, device, call);

    MarkFetchConstantsDirty(kFirstMaskBit >> kInlineFetchGroup);
    AddRegisterMarks(kIndexOffsetRegister, kFirstMaskBit);
}

}  // namespace native
