// What the device has bound: its render targets, depth surface and stream
// sources, each answered with a reference added.
#include "graphics/device_state/register_shadow.h"
#include "graphics/refcount/refcount.h"
#include "graphics/resource_creation/creation.h"
#include "graphics/resource_creation/creation_records.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics {
namespace {

using guest::load_be;

// Vertex fetch word 0 of stream 0; stream n's lies 8 bytes lower per stream.
constexpr uint32_t kStreamFetchWord = 0x6F8;

uint32_t Referenced(uint8_t* base, uint32_t resource) {
    if (resource != 0) refcount::AddRef(base, resource);
    return resource;
}

}  // namespace

uint32_t GetRenderTarget(uint8_t* base, uint32_t device, uint32_t index) {
    QEL_LOG_ONCE("sub_822A3998 Device::GetRenderTarget");
    return Referenced(base, load_be<uint32_t>(base, device + device_state::kRenderTargets + 4 * index));
}

uint32_t GetDepthStencilSurface(uint8_t* base, uint32_t device) {
    QEL_LOG_ONCE("sub_822A39E0 Device::GetDepthStencilSurface");
    return Referenced(base, load_be<uint32_t>(base, device + device_state::kDepthStencilSurface));
}

StreamSource GetStreamSource(uint8_t* base, uint32_t device, uint32_t stream) {
    QEL_LOG_ONCE("sub_822A3880 Device::GetStreamSource");
    StreamSource out{};
    out.buffer = Referenced(base, load_be<uint32_t>(base, device + device_state::kStreamBuffers + 4 * stream));
    if (out.buffer != 0) {
        const uint32_t fetch = load_be<uint32_t>(base, device + kStreamFetchWord - 8 * stream);
        const uint32_t data = Physical(load_be<uint32_t>(base, out.buffer + buffer_header::kData));
        // The title's own result: four times the difference, kept to 32 bits.
        out.offset = (fetch - data) * 4;
    }
    out.stride = load_be<uint8_t>(base, device + device_state::kStreamStrides + stream) * 4u;
    return out;
}

}  // namespace graphics
