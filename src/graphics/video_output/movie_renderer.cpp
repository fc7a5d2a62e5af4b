// MovieRenderer::Create on the host: the screen size from the device's
// back buffer in place of the kernel's video mode, a six-index buffer, a
// vertex buffer and the declaration, then the renderer's own set-up.
#include "graphics/flags.h"
#include "graphics/video_output/device_setup.h"
#include "graphics/video_output/guest_calls.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace graphics::video_output {
namespace {

using guest::load_be;
using guest::store_be;

namespace movie {
// Prepares a movie renderer's guest record for drawing. The screen size and an aspect factor go in
// first, then the index buffer, vertex buffer and declaration are created in turn, and control
// passes to a function from the renderer's own table, whose result becomes the caller's. A
// creation that yields 0 ends the sequence early with the out-of-memory code.
inline constexpr uint32_t kDevice = 0x38;
inline constexpr uint32_t kIndexBuffer = 0x3C;
inline constexpr uint32_t kVertexBuffer = 0x40;
inline constexpr uint32_t kDeclaration = 0x44;
inline constexpr uint32_t kWidth = 0x84;   // f32
inline constexpr uint32_t kHeight = 0x88;  // f32
inline constexpr uint32_t kAspect = 0x8C;  // f32: (16 / 9) / (width / height)
inline constexpr uint32_t kSetUpSlot = 24;
}  // namespace movie

constexpr uint32_t kOutOfMemory = 0x8007000Eu;
constexpr uint32_t kCreateIndexBuffer = 0x822A6968u;
constexpr uint32_t kCreateVertexBuffer = 0x822A6830u;
constexpr uint32_t kLockIndexBuffer = 0x822A6A18u;
constexpr uint32_t kUnlockIndexBuffer = 0x822A6A78u;
constexpr uint32_t kUnlockResource = 0x822A6630u;
constexpr uint32_t kCreateDeclaration = 0x822A8980u;
constexpr uint32_t kElementTable = 0x8264D550u;
// Six 16-bit indices of 2 bytes each; the fill loop derives its count from this size.
constexpr uint32_t kIndexBytes = 12;
constexpr uint32_t kIndexFormat16 = 1;
constexpr uint32_t kVertexBytes = 120;
constexpr float kWideAspect = 16.0f / 9.0f;

}  // namespace

uint32_t CreateMovieRenderer(PPCContext& ctx, uint8_t* base, uint32_t renderer) {
    GuestFrame frame(ctx, base, 112);
    const uint32_t device = load_be<uint32_t>(base, renderer + movie::kDevice);
    // The device keeps both sizes as integer words, height 4 bytes after width; they are converted
    // here because the renderer's fields are floats.
    const auto width = static_cast<float>(load_be<uint32_t>(base, device + setup::kPresentationCopy));
    const auto height = static_cast<float>(load_be<uint32_t>(base, device + setup::kPresentationCopy + 4));
    store_be<float>(base, renderer + movie::kWidth, width);
    store_be<float>(base, renderer + movie::kHeight, height);
    // Gives 1.0 on a 16:9 screen such as 1280 x 720; 640 x 480 gives 1.778 / 1.333, about 1.333.
    store_be<float>(base, renderer + movie::kAspect, kWideAspect / (width / height));

    const uint32_t indices = CallByAddress(ctx, base, kCreateIndexBuffer, 0x82482B80, {kIndexBytes, 0, kIndexFormat16});
    // Stored before the check, so a failed creation leaves 0 in the field.
    store_be<uint32_t>(base, renderer + movie::kIndexBuffer, indices);
    if (indices == 0) return kOutOfMemory;
    const uint32_t data = CallByAddress(ctx, base, kLockIndexBuffer, 0x82482BA0, {indices, 0, 0, 0});
    // Writes 0, 1, 2, 3, 4, 5 in big-endian order, so the indices name the vertices in sequence.
    for (uint16_t i = 0; i < kIndexBytes / 2; ++i) store_be<uint16_t>(base, data + 2u * i, i);
    // The switch decides which unlock routine matches; only the second also takes the locked
    // address.
    if (FLAGS_native_graphics_resources_storage_().get()) {
        CallByAddress(ctx, base, kUnlockIndexBuffer, 0x82482BD0, {indices});
    } else {
        CallByAddress(ctx, base, kUnlockResource, 0x82482BD0, {indices, data, 0});
    }

    const uint32_t vertices = CallByAddress(ctx, base, kCreateVertexBuffer, 0x82482BE8, {kVertexBytes, 0});
    store_be<uint32_t>(base, renderer + movie::kVertexBuffer, vertices);
    if (vertices == 0) return kOutOfMemory;
    const uint32_t declaration = CallByAddress(ctx, base, kCreateDeclaration, 0x82482C00, {kElementTable});
    store_be<uint32_t>(base, renderer + movie::kDeclaration, declaration);
    if (declaration == 0) return kOutOfMemory;

    const uint32_t table = load_be<uint32_t>(base, renderer);
    // Table entries are 4 bytes wide, so slot 24 is read at byte 96.
    const uint32_t set_up = load_be<uint32_t>(base, table + 4 * movie::kSetUpSlot);
    // The earlier calls passed their own arguments through the registers, so the renderer must be
    // put back in r3.
    ctx.r3 = renderer;
    ctx.ctr = set_up;
    ctx.lr = 0x82482C24;
    guest::CallIndirect(ctx, base, set_up);
    return static_cast<uint32_t>(ctx.r3);
}

}  // namespace graphics::video_output
