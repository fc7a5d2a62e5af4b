/*
 * Keeps one process-wide hook table that callers read and overwrite through a single reference.
 */
#include "graphics/wrappers/renderer_entry.h"

namespace native {
namespace {

void NoCommand(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void NoInlineDraw(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void NoTiledResolve(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, float, uint32_t,
                    uint32_t) {}
void NoFrontBufferResolve(uint8_t*, uint32_t, uint32_t) {}

// Positional: the order must match the struct's fields, and four share one signature, so the
// compiler misses a swap among them.
constexpr RendererEntryHooks kNothing = {NoCommand, NoCommand, NoInlineDraw, NoTiledResolve, NoCommand,
                                         NoFrontBufferResolve};

// Constant-initialized, hence filled before dynamic initializers run.
RendererEntryHooks g_hooks = kNothing;

}  // namespace

RendererEntryHooks& RendererEntry() { return g_hooks; }

// Overwrites in place, so references already handed out stay valid.
void ResetRendererEntry() { g_hooks = kNothing; }

}  // namespace native
