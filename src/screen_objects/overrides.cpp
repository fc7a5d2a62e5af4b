// The screen objects' overrides. Each sub_<X> reads native_screen_objects on
// every call: off, the translated function runs; on, its adapter below,
// which runs the translated function too wherever the native declines.
#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "screen_objects/flags.h"
#include "screen_objects/lifecycle.h"
#include "screen_objects/release.h"
#include "screen_objects/rings.h"
#include "screen_objects/uv_trees.h"

namespace screen_objects {
namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// UvMap::UvMap(r3 map) -> r3 the head. The native needs the native heap for
// the thread and the title's process heap.
void AdaptMapConstruct(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive()) {
        if (const auto head = MapConstruct(base, Low(ctx.r3))) {
            ctx.r3 = *head;
            return;
        }
    }
    __imp__sub_82130198(ctx, base);
}

}  // namespace
}  // namespace screen_objects

// ScreenObject::BuildRings(r3 this): natively with the native heap for the
// thread, the flush bits cleared first; the native declines before writing
// without the process heap or on a map that is not empty.
extern "C" void sub_821329B8(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_screen_objects_storage_().get() && memory::NativeHeapActive()) {
        guest::ClearFlushMode(ctx);
        if (const auto left = screen_objects::BuildRings(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r1))) {
            ctx.r3 = left->r3;
            ctx.f1 = left->f1;
            return;
        }
    }
    __imp__sub_821329B8(ctx, base);
}

// ScreenObject::SetSpeed(r3 this, f1 speed): the flush bits cleared before
// the switch is read; the native declines for a running object.
extern "C" void sub_8212FCC8(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    if (FLAGS_native_screen_objects_storage_().get() &&
        screen_objects::SetSpeed(base, static_cast<uint32_t>(ctx.r3), ctx.f1)) {
        return;
    }
    __imp__sub_8212FCC8(ctx, base);
}

// ScreenObject::~ScreenObject(r3 this): natively with the native heap for
// the thread and the native video output (whose lock the native release
// takes directly).
extern "C" void sub_82132FC8(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_screen_objects_storage_().get() && memory::NativeHeapActive() &&
        FLAGS_native_video_output_storage_().get() && graphics::video_output::NativeVideoOutput()) {
        hooks::ScreenObjectDestroy(ctx, base);
        return;
    }
    __imp__sub_82132FC8(ctx, base);
}

QEL_OVERRIDE(sub_82130198, native_screen_objects, (&screen_objects::AdaptMapConstruct))
