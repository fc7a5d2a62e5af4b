// Creating, locking and destroying the graphics library's resources: vertex
// and index buffers, textures, EDRAM surfaces and the surfaces of texture
// levels; the device's render target, depth surface and stream source
// accessors; and the lock bookkeeping kept in the resource headers. Every
// function takes the guest memory base first; a creation answers the new
// header's guest address, or 0 when an allocation failed (what it had taken
// is given back then).
#pragma once

#include <cstdint>

namespace graphics {

// Memory attribute words of the allocations and frees.
inline constexpr uint32_t kHeaderAllocAttributes = 0x64800000u;  // zero-filled
inline constexpr uint32_t kHeaderFreeAttributes = 0x24800000u;
inline constexpr uint32_t kBufferDataAttributes = 0xA2800000u;
inline constexpr uint32_t kTextureDataAttributes = 0xAC800000u;
inline constexpr uint32_t kCachedDataBit = 0x10000000u;  // added when usage bit 2 is clear
inline constexpr uint32_t kDataFreeAttributes = 0xB1800000u;

// The title's word that marks the hierarchical-depth area taken (1) or free (0).
inline constexpr uint32_t kHierarchicalDepthTaken = 0x829537C4u;

// What Device::GetStreamSource answers.
struct StreamSource {
    uint32_t buffer;
    uint32_t offset;
    uint32_t stride;
};

uint32_t CreateTexture(uint8_t* base, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                       uint32_t usage, uint32_t format, uint32_t type);
uint32_t CreateSurface(uint8_t* base, uint32_t width, uint32_t height, uint32_t format, uint32_t multisample,
                       uint32_t params);
uint32_t CreateVertexBuffer(uint8_t* base, uint32_t length, uint32_t usage);
uint32_t CreateIndexBuffer(uint8_t* base, uint32_t length, uint32_t usage, uint32_t format);
uint32_t GetSurfaceLevel(uint8_t* base, uint32_t texture, uint32_t level);

uint32_t GetRenderTarget(uint8_t* base, uint32_t device, uint32_t index);
uint32_t GetDepthStencilSurface(uint8_t* base, uint32_t device);
StreamSource GetStreamSource(uint8_t* base, uint32_t device, uint32_t stream);

uint32_t LockResource(uint8_t* base, uint32_t resource, uint32_t mip_select, uint32_t base_address,
                      uint32_t mip_address, uint32_t lock_address, uint32_t length, uint32_t flags);
uint32_t UnlockResource(uint8_t* base, uint32_t resource, uint32_t base_address, uint32_t mip_address);
void LockTextureRect(uint8_t* base, uint32_t texture, uint32_t face, uint32_t level, uint32_t locked_rect,
                     uint32_t rect, uint32_t flags);
void LockTextureRectLevel(uint8_t* base, uint32_t texture, uint32_t level, uint32_t locked_rect, uint32_t rect,
                          uint32_t flags);
void LockSurfaceRect(uint8_t* base, uint32_t surface, uint32_t locked_rect, uint32_t rect, uint32_t flags);
uint32_t UnlockTexture(uint8_t* base, uint32_t texture);
uint32_t UnlockSurface(uint8_t* base, uint32_t surface);
uint32_t LockVertexBuffer(uint8_t* base, uint32_t buffer, uint32_t offset, uint32_t size, uint32_t flags);
uint32_t LockIndexBuffer(uint8_t* base, uint32_t buffer, uint32_t offset, uint32_t size, uint32_t flags);
uint32_t UnlockVertexBuffer(uint8_t* base, uint32_t buffer);
uint32_t UnlockIndexBuffer(uint8_t* base, uint32_t buffer);

// Every kind but 9 (which the title's own destruction keeps).
void DestroyResource(uint8_t* base, uint32_t resource);

// phys(a): the physical address behind a guest address.
inline constexpr uint32_t Physical(uint32_t address) {
    return (address & 0x1FFFFFFFu) + (address >= 0xE0000000u ? 0x1000u : 0u);
}

}  // namespace graphics
