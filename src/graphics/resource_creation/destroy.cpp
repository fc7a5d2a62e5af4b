// Destroying a resource by its kind: its data, the EDRAM range and the
// hierarchical-depth area of a surface, then the header.
#include "graphics/edram/edram_map.h"
#include "graphics/refcount/destroy_link.h"
#include "graphics/resource_creation/creation.h"
#include "graphics/resource_creation/creation_memory.h"
#include "graphics/resource_creation/creation_records.h"
#include "graphics/resources/resource_header.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t kKindVertexBuffer = 1;
constexpr uint32_t kKindIndexBuffer = 2;
constexpr uint32_t kDataAt48 = 6;
// Kinds 7 and 8 keep a bare data address at +24, so they share the index buffer's case.
constexpr uint32_t kPlainDataKindA = 7;
constexpr uint32_t kPlainDataKindB = 8;

void FreeData(uint8_t* base, uint32_t address) { creation::Release(base, address, kDataFreeAttributes); }

void DestroySurface(uint8_t* base, uint32_t surface, uint32_t common) {
    // A texture level holds its parent texture and level word at +24 and +28, so it must leave
    // before +28 is read as a base tile.
    if ((common & kSurfaceIsTextureLevel) != 0) return;
    if ((common & kCommonEdramAllocated) != 0) {
        const uint32_t start = load_be<uint32_t>(base, surface + edram_surface::kTileInfo) & 0xFFF;
        // The size is in bytes: 10240 / 5120 gives 2 tiles to free from start.
        const uint32_t count = load_be<uint32_t>(base, surface + edram_surface::kEdramSize) / kEdramTileBytes;
        edram::Free(base, start, count);
    }
    // Without bit 0 the surface does not hold the area, and the title's word is left alone.
    if (load_be<uint32_t>(base, surface + edram_surface::kHierarchicalDepth) & 1) {
        store_be<uint32_t>(base, kHierarchicalDepthTaken, 0);
    }
}

// Release's destruction at a count of zero reaches this one.
const bool linked = [] {
    // Registering is a side effect of initialising linked; the bool is just a value to initialise
    // it with.
    refcount::UseNativeDestroy(&DestroyResource);
    return true;
}();

}  // namespace

// The header goes last because the data addresses are read from it. A kind without a case loses
// just its header.
void DestroyResource(uint8_t* base, uint32_t resource) {
    QEL_LOG_ONCE("sub_822A6210 Resource::Destroy");
    (void)linked;
    const uint32_t common = load_be<uint32_t>(base, resource + resource_header::kCommon);
    switch (common & kKindMask) {
        case kKindVertexBuffer:
            // The low two bits are tags, not address: 0x1003 frees 0x1000.
            FreeData(base, load_be<uint32_t>(base, resource + buffer_header::kData) & ~3u);
            break;
        case kKindIndexBuffer:
        case kPlainDataKindA:
        case kPlainDataKindB:
            FreeData(base, load_be<uint32_t>(base, resource + buffer_header::kData));
            break;
        case kKindTexture: {
            const TextureFetch fetch = TextureFetch::Read(base, resource);
            FreeData(base, fetch.BaseAddress());
            FreeData(base, fetch.MipAddress());
            break;
        }
        case kKindSurface:
            DestroySurface(base, resource, common);
            break;
        case kDataAt48:
            FreeData(base, load_be<uint32_t>(base, resource + 48));
            break;
        default:
            break;
    }
    creation::Release(base, resource, kHeaderFreeAttributes);
}

}  // namespace graphics
