// The overrides of the texture layout and the texture headers. Each asks
// ResourcesNative() (native_graphics_resources, fixed for the run) and runs
// the native with the registers named, or the translated body. The layout
// helpers that only other library functions call have no override: the
// switch chooses at their callers.
#include "graphics/resources/layout.h"
#include "graphics/resources/resource_header.h"
#include "graphics/resources/resources_switch.h"
#include "graphics/resources/texture_header.h"
#include "guest/once_log.h"
#include "qel_pch.h"

namespace graphics {
namespace {

using guest::load_be;
using guest::store_be;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The low word of an argument slot past the eighth, on the caller's stack.
uint32_t StackArgument(const PPCContext& ctx, const uint8_t* base, uint32_t offset) {
    return load_be<uint32_t>(base, Low(ctx.r1) + offset);
}

template <PPCFunc* Translated, void (*Native)(PPCContext&, uint8_t*)>
void Choose(PPCContext& ctx, uint8_t* base) {
    if (ResourcesNative()) {
        Native(ctx, base);
    } else {
        Translated(ctx, base);
    }
}

void NativeGetType(PPCContext& ctx, uint8_t* base) { ctx.r3 = ResourceType(base, Low(ctx.r3)); }

// r3 keeps the format; the width and the height go where r4 and r5 point.
void NativeBlockSize(PPCContext& ctx, uint8_t* base) {
    const uint64_t block = GpuBlockSize(Low(ctx.r3));
    store_be<uint32_t>(base, Low(ctx.r4), BlockWidth(block));
    store_be<uint32_t>(base, Low(ctx.r5), BlockHeight(block));
}

void NativeEdramTiles(PPCContext& ctx, uint8_t*) {
    ctx.r3 = SurfaceEdramTiles(Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6));
}

// r3 texture, r4 face, r5 level; the eight results go where r6 to r10 and
// the stack words at +0x54, +0x5C and +0x64 point. r3 answers the address.
void LevelOffset(PPCContext& ctx, uint8_t* base) {
    if (!ResourcesNative() || static_cast<int32_t>(Low(ctx.r5)) < 0) {
        __imp__sub_822A4FF0(ctx, base);
        return;
    }
    const TextureLevelInfo info = TextureLevelOffset(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
    store_be<uint32_t>(base, StackArgument(ctx, base, 0x64), info[0]);
    store_be<uint32_t>(base, Low(ctx.r6), info[1]);
    store_be<uint32_t>(base, Low(ctx.r7), info[2]);
    store_be<uint32_t>(base, Low(ctx.r8), info[3]);
    store_be<uint32_t>(base, Low(ctx.r9), info[7]);
    store_be<uint32_t>(base, Low(ctx.r10), info[4]);
    store_be<uint32_t>(base, StackArgument(ctx, base, 0x54), info[5]);
    store_be<uint32_t>(base, StackArgument(ctx, base, 0x5C), info[6]);
    ctx.r3 = info[0];
}

// GetLevelDesc only continues into LevelDesc: with the switch clear the
// translated LevelDesc runs at once. r3 answers the descriptor's type.
void GetLevelDesc(PPCContext& ctx, uint8_t* base) {
    if (!ResourcesNative()) {
        __imp__sub_822A4F60(ctx, base);
        return;
    }
    QEL_LOG_ONCE("sub_822A5B78 Texture::GetLevelDesc");
    const uint32_t desc = Low(ctx.r5);
    TextureLevelDesc(base, Low(ctx.r3), Low(ctx.r4), desc);
    ctx.r3 = load_be<uint32_t>(base, desc + 4);
}

// r3 answers as the title leaves it: a level of a texture's type, or the
// surface itself for a surface in EDRAM.
void NativeSurfaceDesc(PPCContext& ctx, uint8_t* base) {
    const uint32_t surface = Low(ctx.r3);
    const bool level = load_be<uint32_t>(base, surface) & kSurfaceIsTextureLevel;
    const uint32_t type = level ? ResourceType(base, load_be<uint32_t>(base, surface + 24)) : surface;
    SurfaceDesc(base, surface, Low(ctx.r4));
    ctx.r3 = type;
}

// r3 width, r4 height, r5 levels, r6 usage, r7 format, r9 and r10 the base
// and mip offsets, the stack words the pitch, the header and the two size
// outputs. A header that would leave its memory region is the title's.
void SetTextureHeader(PPCContext& ctx, uint8_t* base) {
    const uint32_t texture = StackArgument(ctx, base, 0x5C);
    if (!ResourcesNative() || !XgHeaderCopyFits(texture)) {
        __imp__sub_8235A920(ctx, base);
        return;
    }
    ctx.r3 = XGSetTextureHeader(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7), Low(ctx.r9),
                                Low(ctx.r10), StackArgument(ctx, base, 0x54), texture, StackArgument(ctx, base, 0x64),
                                StackArgument(ctx, base, 0x6C));
}

}  // namespace
}  // namespace graphics

extern "C" void sub_822A6180(PPCContext& ctx, uint8_t* base) {
    graphics::Choose<&__imp__sub_822A6180, &graphics::NativeGetType>(ctx, base);
}
extern "C" void sub_822A4410(PPCContext& ctx, uint8_t* base) {
    graphics::Choose<&__imp__sub_822A4410, &graphics::NativeBlockSize>(ctx, base);
}
extern "C" void sub_8209AD68(PPCContext& ctx, uint8_t* base) {
    graphics::Choose<&__imp__sub_8209AD68, &graphics::NativeEdramTiles>(ctx, base);
}
extern "C" void sub_822A4FF0(PPCContext& ctx, uint8_t* base) { graphics::LevelOffset(ctx, base); }
extern "C" void sub_822A5B78(PPCContext& ctx, uint8_t* base) { graphics::GetLevelDesc(ctx, base); }
extern "C" void sub_822A5F50(PPCContext& ctx, uint8_t* base) {
    graphics::Choose<&__imp__sub_822A5F50, &graphics::NativeSurfaceDesc>(ctx, base);
}
extern "C" void sub_8235A920(PPCContext& ctx, uint8_t* base) { graphics::SetTextureHeader(ctx, base); }
