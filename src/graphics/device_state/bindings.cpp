// Bindings of textures, vertex streams and the index buffer, and the blend
// control. A resource that leaves its slot is handed to the fence: it takes
// the current fence, or joins the pending-fence list when it has fence bits
// and no fence is current; on a full list the native declines before any
// write, and the translated body, which can flush the list, does the work.
#include "graphics/device_state/bindings.h"

#include <algorithm>

#include "graphics/device_state/guest_address.h"
#include "graphics/device_state/register_shadow.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

using guest::load_be;
using guest::store_be;

// A resource's header: its first word and its fence.
constexpr uint32_t kResourceFence = 8;
// A texture's own fetch constant and a vertex buffer's two words.
constexpr uint32_t kTextureFetchConstant = 0x1C;
constexpr uint32_t kVertexBufferAddress = 24;
constexpr uint32_t kVertexBufferSize = 28;
// Vertex stream n's fetch constant pair: word 0 at +0x6F8 - 8n.
constexpr uint32_t kStreamFetchConstant = 0x6F8;
constexpr uint32_t kPendingFenceEntryEnd = 0xFFFFFFFFu;

[[gnu::always_inline]] inline bool FenceListFull(const uint8_t* base, uint32_t device, uint32_t old) {
    if (old == 0 || load_be<uint32_t>(base, device + kCurrentFence) != 0) return false;
    if ((load_be<uint32_t>(base, old) & load_be<uint32_t>(base, device + kFenceMask)) == 0) return false;
    return load_be<uint32_t>(base, device + kPendingFenceWrite) >= load_be<uint32_t>(base, device + kPendingFenceEnd);
}

[[gnu::always_inline]] inline void HandOff(uint8_t* base, uint32_t device, uint32_t old) {
    if (old == 0) return;
    const uint32_t fence = load_be<uint32_t>(base, device + kCurrentFence);
    if (fence != 0) {
        store_be<uint32_t>(base, old + kResourceFence, fence);
    } else if ((load_be<uint32_t>(base, old) & load_be<uint32_t>(base, device + kFenceMask)) != 0) {
        const uint32_t at = load_be<uint32_t>(base, device + kPendingFenceWrite);
        store_be<uint32_t>(base, at, old >> 2);
        store_be<uint32_t>(base, at + 4, kPendingFenceEntryEnd);
        store_be<uint32_t>(base, device + kPendingFenceWrite, at + 8);
    }
}

}  // namespace

bool SetTexture(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t texture, uint64_t mask) {
    QEL_LOG_ONCE("sub_822A6008 Device::SetTexture");
    const uint32_t slot = device + kSamplerTextures + 4 * sampler;
    const uint32_t old = load_be<uint32_t>(base, slot);
    if (FenceListFull(base, device, old)) return false;
    if (texture == 0) {
        store_be<uint32_t>(base, slot, 0);
        HandOff(base, device, old);
        return true;
    }
    // Word by word, each read and written before the next is read (the
    // translated body's order), in straight-line code: no word arrays.
    const uint32_t fetch = device + FetchConstantOffset(sampler);
    const uint32_t own = texture + kTextureFetchConstant;
    const auto fetch_word = [base, fetch](uint32_t n) { return load_be<uint32_t>(base, fetch + 4 * n); };
    const auto own_word = [base, own](uint32_t n) { return load_be<uint32_t>(base, own + 4 * n); };
    const auto put = [base, fetch](uint32_t n, uint32_t value) { store_be<uint32_t>(base, fetch + 4 * n, value); };
    // The sampler's addressing modes stay.
    put(0, (fetch_word(0) & 0x003FFC00u) | (own_word(0) & 0xFFC003FFu));
    put(1, (Physical(own_word(1)) & 0x3FFFF7FFu) | (fetch_word(1) & 0x00000800u));
    put(2, own_word(2));
    // The filters and anisotropy stay.
    put(3, (fetch_word(3) & 0x7FF80000u) | (own_word(3) & 0x8007FFFFu));
    const uint32_t t4 = own_word(4);
    const uint32_t max_mip = load_be<uint8_t>(base, device + kSamplerMaxMipLevel + sampler);
    const uint32_t min_mip = load_be<uint8_t>(base, device + kSamplerMinMipLevel + sampler);
    put(4, (fetch_word(4) & 0xFFFFFC03u) | ((std::max(max_mip, (t4 >> 2) & 0xFu) & 0xFu) << 2) |
               (std::min((t4 >> 6) & 0xFu, min_mip) << 6));
    const uint32_t t5 = own_word(5);
    put(5, (fetch_word(5) & 0x000001FFu) | ((t5 & 0x1FFFFE00u) + (((t5 >> 20) + 0x200u) & 0x1000u)));
    MarkDirty(base, device, kRegistersDirty0, mask);
    store_be<uint32_t>(base, slot, texture);
    HandOff(base, device, old);
    return true;
}

bool SetStreamSource(uint8_t* base, uint32_t device, uint32_t stream, uint32_t buffer, uint32_t offset,
                     uint32_t stride, uint64_t mask) {
    QEL_LOG_ONCE("sub_822A3758 Device::SetStreamSource");
    const uint32_t slot = device + kStreamBuffers + 4 * stream;
    const uint32_t old = load_be<uint32_t>(base, slot);
    if (FenceListFull(base, device, old)) return false;
    if (buffer != 0) {
        const uint32_t pair = device + kStreamFetchConstant - 8 * stream;
        store_be<uint32_t>(base, pair + 4, load_be<uint32_t>(base, buffer + kVertexBufferSize) - offset);
        store_be<uint32_t>(base, pair, Physical(load_be<uint32_t>(base, buffer + kVertexBufferAddress) + offset));
        MarkDirty(base, device, kRegistersDirty0, mask);
    }
    HandOff(base, device, old);
    store_be<uint32_t>(base, slot, buffer);
    const uint32_t words = stride >> 2;
    store_be<uint8_t>(base, device + kStreamStrides + stream, static_cast<uint8_t>(words));
    if (stride >= 4 && words != load_be<uint8_t>(base, device + kShaderStreamStrides + stream)) {
        MarkDirty(base, device, kRegistersDirty0, uint64_t{1} << kUpdateVertexFormatBit);
    }
    return true;
}

bool SetIndices(uint8_t* base, uint32_t device, uint32_t buffer) {
    QEL_LOG_ONCE("sub_822A3908 Device::SetIndices");
    const uint32_t old = load_be<uint32_t>(base, device + kIndexBuffer);
    if (FenceListFull(base, device, old)) return false;
    HandOff(base, device, old);
    store_be<uint32_t>(base, device + kIndexBuffer, buffer);
    return true;
}

void SetBlendControl(uint8_t* base, uint32_t device, uint32_t target, uint32_t value) {
    QEL_LOG_ONCE("sub_822A3B30 Device::SetBlendControl");
    constexpr RegisterBlock kBlock = kRegisterBlocks[3];
    static_assert(kBlock.first == 0x2200);
    // Register 0x2201 for target 0, 0x2208 + target after it. The target is
    // used as passed: one past 3 reaches the words after the block, and its
    // dirty bit is the 64-bit shift's, nothing once the shift reaches 64.
    const uint32_t index = target == 0 ? 1 : target + 8;
    store_be<uint32_t>(base, device + kBlock.offset + 4 * index, value);
    const uint32_t shift = (63 - kBlock.first_bit + index) & 0x7F;
    const uint64_t bit = shift & 0x40 ? 0 : 0x8000000000000000ull >> shift;
    MarkDirty(base, device, kRegistersDirty0, bit | (uint64_t{1} << kUpdateDepthStencilBit));
}

}  // namespace graphics::device_state
