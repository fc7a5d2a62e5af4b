/*
 * Fills guest memory with all that one indexed triangle draw reads, apart from the registers,
 * linking each object by its guest address: the device to its surface, shaders and index object,
 * and those to their data.
 */
#include "passes/gpu_triangle.h"

#include <bit>
#include <cstring>

#include "graphics/renderer_layout/bound_surfaces.h"
#include "guest/byte_order.h"
#include "passes/draw_shaders.h"

namespace passes_test {

// base is the start of the guest's address space. Values are stored big-endian, while the
// microcode is copied byte for byte and must already be in the guest's order.
void WriteTriangleDraw(uint8_t* base, const std::vector<uint8_t>& vs, const std::vector<uint8_t>& ps) {
    auto write = [base](uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); };
    auto write_physical = [base](uint32_t physical, const std::vector<uint8_t>& bytes) {
        // Physical addresses are reached through the guest's window at 0xA0000000.
        std::memcpy(base + 0xA0000000u + physical, bytes.data(), bytes.size());
    };
    write(native::kTitleDevice, kDrawDevice);
    // 1280 x 720 of 8_8_8_8 (720 rows of tiles from base 1328).
    write(kDrawColorSurface + 24, 1280);
    write(kDrawColorSurface + 28, 1328);
    write(kDrawDevice + 0x2F98, kDrawColorSurface);
    write(kDrawDevice + 0x2FA8, 0);
    write_physical(kVertexMicrocode, vs);
    write_physical(kPixelMicrocode, ps);
    write(kVertexObject + 0x30, kVertexMicrocode);
    write(kVertexObject + 0x258, static_cast<uint32_t>(vs.size()));
    write(kPixelObject + 0x18, kPixelMicrocode);
    write(kPixelObject + 0x40, static_cast<uint32_t>(ps.size()));
    write(kDrawDevice + 0x3094, kVertexObject);
    write(kDrawDevice + 0x3090, kPixelObject);
    write(kIndexObject, 0x20000000u);  // 16-bit indices, 8-in-16
    write(kIndexObject + 0x18, kIndexData);
    write(kDrawDevice + 0x2F94, kIndexObject);
    // Each index takes 2 bytes, unlike the 4-byte words of the write helper.
    for (uint16_t i = 0; i < 3; ++i) guest::store_be<uint16_t>(base, 0xA0000000u + kIndexData + 2 * i, i);
    const float vertices[3][4] = {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}};
    for (uint32_t v = 0; v < 3; ++v) {
        for (uint32_t c = 0; c < 4; ++c) {
            // A vertex is four floats, 16 bytes, so vertex 2 starts at offset 32.
            write(0xA0000000u + kVertexData + 16 * v + 4 * c, std::bit_cast<uint32_t>(vertices[v][c]));
        }
    }
    // No start index, one primitive.
    write(kTriangleItems, 4);
    write(kTriangleItems + 4, 0);
    write(kTriangleItems + 8, 1);
}

}  // namespace passes_test
