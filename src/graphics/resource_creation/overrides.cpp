// The overrides of resource creation, locks and destruction. Every one asks
// ResourcesNative() (native_graphics_resources, fixed for the run); creation,
// Texture::GetSurfaceLevel and Resource::Destroy also need the native heap
// (native_heap set and the calling thread not keeping the title's heap),
// since they take their memory from it. Otherwise the translated body runs.
// Six short wrappers have no translated body of their own: with the switch
// clear they rearrange the registers and call the translated function they
// lead to.
#include "graphics/resource_creation/creation.h"
#include "graphics/resources/layout.h"
#include "graphics/resources/resource_header.h"
#include "graphics/resources/resources_switch.h"
#include "guest/byte_order.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace graphics {
namespace {

using guest::load_be;
using guest::store_be;

// Guest addresses and integers are 32 bits wide, so the upper half of the register is dropped.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Asked again on each call, since the heap half of the answer depends on the calling thread.
bool CreatesNatively() { return ResourcesNative() && memory::NativeHeapActive(); }

// Fetch words 1 and 5 of a texture with their low 12 bits cleared.
void TextureAddresses(PPCContext& ctx, const uint8_t* base, uint32_t texture) {
    const TextureFetch fetch = TextureFetch::Read(base, texture);
    // These are the argument registers of the translated unlock, sub_822A6630: resource, base
    // address, mip address.
    ctx.r3 = texture;
    ctx.r4 = fetch.BaseAddress();
    ctx.r5 = fetch.MipAddress();
}

}  // namespace
}  // namespace graphics

using graphics::Low;

// The type arrives in r10, not r9, so the register list skips one after r8.
extern "C" void sub_822A5D08(PPCContext& ctx, uint8_t* base) {
    // A type that TextureTypeKnown rejects goes to the translated body even when creation is
    // native.
    if (!graphics::CreatesNatively() || !graphics::TextureTypeKnown(Low(ctx.r10))) return __imp__sub_822A5D08(ctx, base);
    ctx.r3 = graphics::CreateTexture(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7),
                                     Low(ctx.r8), Low(ctx.r10));
}

extern "C" void sub_822A5E28(PPCContext& ctx, uint8_t* base) {
    if (!graphics::CreatesNatively()) return __imp__sub_822A5E28(ctx, base);
    ctx.r3 = graphics::CreateSurface(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7));
}

extern "C" void sub_822A6830(PPCContext& ctx, uint8_t* base) {
    if (!graphics::CreatesNatively()) return __imp__sub_822A6830(ctx, base);
    ctx.r3 = graphics::CreateVertexBuffer(base, Low(ctx.r3), Low(ctx.r4));
}

extern "C" void sub_822A6968(PPCContext& ctx, uint8_t* base) {
    if (!graphics::CreatesNatively()) return __imp__sub_822A6968(ctx, base);
    ctx.r3 = graphics::CreateIndexBuffer(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

extern "C" void sub_822A5B80(PPCContext& ctx, uint8_t* base) {
    if (!graphics::CreatesNatively()) return __imp__sub_822A5B80(ctx, base);
    ctx.r3 = graphics::GetSurfaceLevel(base, Low(ctx.r3), Low(ctx.r4));
}

extern "C" void sub_822A6210(PPCContext& ctx, uint8_t* base) {
    // The kind is read before any switch is asked, so r3 must hold a readable header on both
    // paths.
    const uint32_t kind = guest::load_be<uint32_t>(base, Low(ctx.r3)) & graphics::kKindMask;
    // Kind 9 stays with the translated body whatever the switches say; DestroyResource has no
    // handling of its own for it.
    if (!graphics::CreatesNatively() || kind == 9) return __imp__sub_822A6210(ctx, base);
    graphics::DestroyResource(base, Low(ctx.r3));
    // DestroyResource answers nothing, so r3 is cleared instead of keeping the address of the
    // freed header.
    ctx.r3 = 0;
}

extern "C" void sub_822A3998(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) return __imp__sub_822A3998(ctx, base);
    ctx.r3 = graphics::GetRenderTarget(base, Low(ctx.r3), Low(ctx.r4));
}

extern "C" void sub_822A39E0(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) return __imp__sub_822A39E0(ctx, base);
    ctx.r3 = graphics::GetDepthStencilSurface(base, Low(ctx.r3));
}

extern "C" void sub_822A3880(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) return __imp__sub_822A3880(ctx, base);
    const graphics::StreamSource source = graphics::GetStreamSource(base, Low(ctx.r3), Low(ctx.r4));
    // The translated calling convention has one result register: the buffer goes back in r3, the
    // other two through the guest pointers in r5 and r6. Both are written unconditionally, so the
    // caller must pass two valid addresses.
    guest::store_be<uint32_t>(base, Low(ctx.r5), source.offset);
    guest::store_be<uint32_t>(base, Low(ctx.r6), source.stride);
    ctx.r3 = source.buffer;
}

// Texture::LockRectLevel: r3 texture, r4 level, r5 locked rectangle, r6
// rectangle, r7 flags; r3 answers the locked address.
extern "C" void sub_822A5C38(PPCContext& ctx, uint8_t* base) {
    // The level is tested as signed: 0xFFFFFFFF reads as -1 and takes the translated path even
    // with the switch set, so the native lock sees only levels from 0 up.
    if (!graphics::ResourcesNative() || static_cast<int32_t>(Low(ctx.r4)) < 0) {
        // sub_822A5578 takes a face in r4, so the later arguments move up one register. Copying
        // starts at the highest, r7 to r8, so that no value is overwritten before it has been
        // moved; r4 is free for face 0 only after the level has gone to r5.
        ctx.r8 = ctx.r7;
        ctx.r7 = ctx.r6;
        ctx.r6 = ctx.r5;
        ctx.r5 = ctx.r4;
        ctx.r4 = 0;
        return __imp__sub_822A5578(ctx, base);
    }
    graphics::LockTextureRectLevel(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7));
    // LockTextureRect stores the pitch at +0 and the address at +4 of the locked rectangle, so the
    // answer is read back from there.
    ctx.r3 = guest::load_be<uint32_t>(base, Low(ctx.r5) + 4);
}

// Surface::LockRect: r3 surface, r4 locked rectangle, r5 rectangle, r6
// flags; r3 answers the locked address.
extern "C" void sub_822A5FE8(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) {
        // One word packs the level in its top four bits and the face in bits 22-27: 0x20400000
        // gives level 2, face 1.
        const uint32_t word = guest::load_be<uint32_t>(base, Low(ctx.r3) + graphics::surface_header::kLevelAndFace);
        // Flags, rectangle and locked rectangle move up two registers first, since r5 and r4 are
        // then reused for level and face.
        ctx.r8 = ctx.r6;
        ctx.r7 = ctx.r5;
        ctx.r6 = ctx.r4;
        ctx.r5 = word >> 28;
        ctx.r4 = (word >> 22) & 0x3F;
        // r3 is replaced last because both loads go through the surface address in it.
        ctx.r3 = guest::load_be<uint32_t>(base, Low(ctx.r3) + graphics::surface_header::kParentTexture);
        return __imp__sub_822A5578(ctx, base);
    }
    graphics::LockSurfaceRect(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6));
    ctx.r3 = guest::load_be<uint32_t>(base, Low(ctx.r4) + 4);
}

extern "C" void sub_822A43E0(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) {
        // The translated unlock wants the base and mip addresses as arguments, while UnlockTexture
        // reads them from the fetch words itself.
        graphics::TextureAddresses(ctx, base, Low(ctx.r3));
        return __imp__sub_822A6630(ctx, base);
    }
    ctx.r3 = graphics::UnlockTexture(base, Low(ctx.r3));
}

extern "C" void sub_822A43F8(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) {
        // A lock through a surface is counted on its parent texture, so the unlock has to name the
        // parent too, or the count would not come back down.
        graphics::TextureAddresses(
            ctx, base, guest::load_be<uint32_t>(base, Low(ctx.r3) + graphics::surface_header::kParentTexture));
        return __imp__sub_822A6630(ctx, base);
    }
    ctx.r3 = graphics::UnlockSurface(base, Low(ctx.r3));
}

extern "C" void sub_822A68F8(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) return __imp__sub_822A68F8(ctx, base);
    // A size of 0 in r5 locks the whole buffer and ignores the offset in r4.
    ctx.r3 = graphics::LockVertexBuffer(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6));
}

extern "C" void sub_822A6A18(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) return __imp__sub_822A6A18(ctx, base);
    // Here too a size of 0 means the whole buffer; LockIndexBuffer also sets bit 1 of the flags
    // before locking.
    ctx.r3 = graphics::LockIndexBuffer(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6));
}

extern "C" void sub_822A6958(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) {
        // The tag bits are cleared so that the unlock gets the same base address the lock measured
        // its range from.
        ctx.r4 = guest::load_be<uint32_t>(base, Low(ctx.r3) + 24) & ~3u;
        // A mip address of 0 tells the unlock that there is no second range to take.
        ctx.r5 = 0;
        return __imp__sub_822A6630(ctx, base);
    }
    ctx.r3 = graphics::UnlockVertexBuffer(base, Low(ctx.r3));
}

extern "C" void sub_822A6A78(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) {
        // An index buffer's data word has no tag bits, so it is passed whole.
        ctx.r4 = guest::load_be<uint32_t>(base, Low(ctx.r3) + 24);
        ctx.r5 = 0;
        return __imp__sub_822A6630(ctx, base);
    }
    ctx.r3 = graphics::UnlockIndexBuffer(base, Low(ctx.r3));
}
