/*
 * Stands in for the library's indexed draw and picks one of three paths from two flags and the
 * device's predication bit. With the write check on, the library's own routine runs and the draw
 * is counted; with predication or the library packets flag, that routine runs alone. Otherwise
 * IndexedDrawWithoutPackets does the bookkeeping, handing the dirty words to MarkDeviceDirty
 * before it zeroes them in the device record.
 */
#include "graphics/exclusive/draw_packets.h"

#include "graphics/device_state/register_shadow.h"
#include "graphics/exclusive/draw_write_check.h"
#include "graphics/flags.h"
#include "guest/byte_order.h"
#include "native/register_reader.h"
#include "qel_pch.h"

namespace native {
namespace {

namespace ds = graphics::device_state;
using guest::load_be;
using guest::store_be;

constexpr uint64_t kShaderLoadBits = 0xFull << ds::kUpdateDepthStencilBit;  // dirty word 0 bits 49-52
constexpr uint64_t kConstantsDirty = uint64_t{1} << ds::kConstantsDirtyBit;  // dirty word 1 bit 1
constexpr uint8_t kConstantStateBytes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};

bool Predicated(const uint8_t* base, uint32_t device) {
    return (load_be<uint8_t>(base, device + ds::kTilingFlag) & kPredicatedDrawBit) != 0;
}

void IndexedDrawWithoutPackets(PPCContext& ctx, uint8_t* base, uint32_t device) {
    store_be<uint64_t>(base, device + ds::kVertexConstantsDirty, 0);
    store_be<uint64_t>(base, device + ds::kPixelConstantsDirty, 0);
    uint64_t dirty0 = load_be<uint64_t>(base, device + ds::kRegistersDirty0);
    if (dirty0 & kShaderLoadBits) {
        // An empty shader slot is skipped: with a pointer of 0 the store would land at guest
        // address 8.
        for (const uint32_t field : {ds::kVertexShader, kPixelShader}) {
            const uint32_t shader = load_be<uint32_t>(base, device + field);
            if (shader != 0) store_be<uint32_t>(base, shader + kShaderObjectLoaded, 0);
        }
        // The translated routine takes its arguments in r3 and r4 and may change other registers,
        // so the whole context is put back afterwards. Its result in r3 has to be merged into
        // dirty0 before that, or the restore would lose it.
        const PPCContext saved = ctx;
        ctx.r3 = device;
        ctx.r4 = dirty0;
        sub_822AED18(ctx, base);
        dirty0 |= ctx.r3;
        ctx = saved;
    }
    const uint64_t dirty1 = load_be<uint64_t>(base, device + ds::kRegistersDirty1);
    const uint64_t dirty2 = load_be<uint64_t>(base, device + ds::kRegistersDirty2);
    // This must come before the three words are zeroed, and dirty0 by now also holds the bits the
    // shader load returned.
    MarkDeviceDirty(dirty0, dirty1, dirty2);
    store_be<uint64_t>(base, device + ds::kRegistersDirty0, 0);
    if (dirty1 & kConstantsDirty)
        for (uint32_t k = 0; k < sizeof(kConstantStateBytes); ++k)
            store_be<uint8_t>(base, device + kConstantState + k, kConstantStateBytes[k]);
    store_be<uint64_t>(base, device + ds::kRegistersDirty1, 0);
    store_be<uint64_t>(base, device + ds::kRegistersDirty2, 0);
}

}  // namespace

void DrawPackets_IndexedDraw(PPCContext& ctx, uint8_t* base) {
    const uint32_t device = static_cast<uint32_t>(ctx.r3);
    if (FLAGS_native_renderer_check_draw_writes_storage_().get()) {
        // Read before the routine runs, since the routine may change the dirty words.
        const bool shader_load = (load_be<uint64_t>(base, device + ds::kRegistersDirty0) & kShaderLoadBits) != 0;
        exclusive::CountCheckedDraw(Predicated(base, device), shader_load);
        if (shader_load) {
            __imp__sub_825BE708(ctx, base);  // its writes are the shader load's: not compared
        } else {
            exclusive::RunChecked(exclusive::CheckedRoutine::kDrawWithoutShaderLoad, &__imp__sub_825BE708, ctx, base);
        }
        return;
    }
    if (Predicated(base, device) || FLAGS_native_renderer_library_packets_storage_().get()) {
        __imp__sub_825BE708(ctx, base);
        return;
    }
    IndexedDrawWithoutPackets(ctx, base, device);
}

}  // namespace native
