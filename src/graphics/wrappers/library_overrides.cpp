// The overrides of the graphics library's draw and resolve routines that the
// executors call. Each runs the library's routine; around it the override
// tells the renderer of work done inside a command (the inline vertex draws
// of commands 19 and 15, the tiles resolved while command 33 ends tiling) and
// logs, once per call site, a call made outside the command it belongs to.
// The routines may be called from any guest thread, so the records they
// share are kept under a lock.
#include <mutex>

#include "graphics/device_state/register_shadow.h"
#include "graphics/exclusive/draw_packets.h"
#include "graphics/wrappers/library_overrides.h"
#include "graphics/wrappers/outside_calls.h"
#include "graphics/wrappers/renderer_entry.h"
#include "graphics/wrappers/replay_position.h"
#include "qel_pch.h"

namespace native {
namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// qel-fix: BeginVertices/EndVertices and the tiles' resolves can run on other
// guest threads than the render thread; the pending draw and the numbering
// are read and written whole under this lock, never torn.
std::mutex g_library_mutex;
PendingInlineDraw g_pending_draw;
TiledResolveNumbering g_tiled_numbering;

// The index of a tiled resolve within the command 33 whose replay sequence
// number is `sequence`.
uint32_t NextTileIndex(uint32_t sequence) {
    std::lock_guard lock(g_library_mutex);
    if (g_tiled_numbering.sequence != sequence) {
        g_tiled_numbering.sequence = sequence;
        g_tiled_numbering.next_index = 0;
    }
    return g_tiled_numbering.next_index++;
}

}  // namespace

PendingInlineDraw PendingInlineDrawNow() {
    std::lock_guard lock(g_library_mutex);
    return g_pending_draw;
}

void ResetLibraryOverrides() {
    std::lock_guard lock(g_library_mutex);
    g_pending_draw = {};
    g_tiled_numbering = {};
}

}  // namespace native

using native::CurrentCommand;
using native::LogOutside;

// Device::DrawIndexedVertices: belongs to command 18. The renderer's indexed
// draw takes the library's place (it skips the packets unless a switch or a
// predicated tiling asks for them).
extern "C" void sub_825BE708(PPCContext& ctx, uint8_t* base) {
    const uint32_t command = CurrentCommand();
    if (command != 18) LogOutside("DrawIndexedVertices", 0x825BE708u, native::Low(ctx.lr), command);
    native::DrawPackets_IndexedDraw(ctx, base);
}

// Device::DrawVertices: belongs to command 17.
extern "C" void sub_825BE300(PPCContext& ctx, uint8_t* base) {
    const uint32_t command = CurrentCommand();
    if (command != 17) LogOutside("DrawVertices", 0x825BE300u, native::Low(ctx.lr), command);
    __imp__sub_825BE300(ctx, base);
}

// Device::BeginIndexedVertices: belongs to command 27.
extern "C" void sub_825BDDC0(PPCContext& ctx, uint8_t* base) {
    const uint32_t command = CurrentCommand();
    if (command != 27) LogOutside("BeginIndexedVertices", 0x825BDDC0u, native::Low(ctx.lr), command);
    __imp__sub_825BDDC0(ctx, base);
}

// Device::Resolve: r3 the device, r4 flags, r5 the source rectangle, r6 the
// destination texture, r7 the destination point, r10 the clear colour, f1 the
// clear depth.
extern "C" void sub_822AFA58(PPCContext& ctx, uint8_t* base) {
    const uint32_t command = CurrentCommand();
    if (command == 33) {
        const uint32_t index = native::NextTileIndex(native::ReplaySequence());
        const uint32_t device = native::Low(ctx.r3);
        const uint32_t tiles = guest::load_be<uint32_t>(base, device + graphics::device_state::kTileCount);
        native::RendererEntry().tiled_resolve(base, device, native::Low(ctx.r4), native::Low(ctx.r5),
                                              native::Low(ctx.r6), native::Low(ctx.r7), native::Low(ctx.r10),
                                              static_cast<float>(ctx.f1), index, tiles);
    } else if (command != 25) {
        LogOutside("Resolve", 0x822AFA58u, native::Low(ctx.lr), command);
    }
    __imp__sub_822AFA58(ctx, base);
}

// Device::BeginVertices: r4 primitive type, r5 vertex count, r6 stride; the
// routine answers the vertex area in r3 (0 when it gave none).
extern "C" void sub_825BD8F0(PPCContext& ctx, uint8_t* base) {
    const uint32_t primitive = native::Low(ctx.r4), count = native::Low(ctx.r5), stride = native::Low(ctx.r6);
    const uint32_t caller = native::Low(ctx.lr);
    __imp__sub_825BD8F0(ctx, base);
    const uint32_t vertices = native::Low(ctx.r3);
    std::lock_guard lock(native::g_library_mutex);
    native::g_pending_draw = {vertices != 0, primitive, count, stride, vertices, caller};
}

// Device::EndVertices: draws the pending inline draw when it belongs to
// command 19 or 15, else logs it; then ends the draw on the device.
extern "C" void sub_825BDDA0(PPCContext& ctx, uint8_t* base) {
    native::PendingInlineDraw draw;
    {
        std::lock_guard lock(native::g_library_mutex);
        draw = native::g_pending_draw;
        native::g_pending_draw.open = false;
    }
    if (draw.open) {
        const uint32_t command = CurrentCommand();
        if (command == 19 || command == 15) {
            native::RendererEntry().inline_draw(base, draw.primitive, draw.vertex_count, draw.stride, draw.vertices);
        } else {
            LogOutside("an inline vertex draw, not drawn, BeginVertices", 0x825BD8F0u, draw.caller, command);
        }
    }
    __imp__sub_825BDDA0(ctx, base);
}

// Reached only through the guest function table: draws one object as command
// 15 does, so it runs as command 15.
extern "C" void sub_8258F5C0(PPCContext& ctx, uint8_t* base) {
    native::ScopedCommand current(15);
    __imp__sub_8258F5C0(ctx, base);
}
