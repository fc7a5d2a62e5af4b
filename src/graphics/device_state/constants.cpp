// Shader constants: the float constants copied sixteen bytes at a time as the
// processor's vector loads and stores move them, their dirty masks passed in
// by the caller, and the pixel shader's booleans bit by bit.
#include <cstring>

#include "graphics/device_state/bindings.h"
#include "graphics/device_state/register_shadow.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t kConstant = kFloatConstantSize;

void LoadConstant(const uint8_t* base, uint32_t source, uint8_t out[kConstant]) {
    for (uint32_t i = 0; i < kConstant; ++i) out[i] = base[static_cast<uint32_t>(source + i)];
}
void StoreConstant(uint8_t* base, uint32_t destination, const uint8_t bytes[kConstant]) {
    std::memcpy(base + (destination & ~(kConstant - 1)), bytes, kConstant);
}

}  // namespace

void CopyConstants(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    uint32_t k = 0;
    for (; count - k >= 4; k += 4) {  // four loaded, then four stored
        uint8_t group[4][kConstant];
        for (uint32_t i = 0; i < 4; ++i) LoadConstant(base, source + kConstant * (k + i), group[i]);
        for (uint32_t i = 0; i < 4; ++i) StoreConstant(base, destination + kConstant * (k + i), group[i]);
    }
    for (; k < count; ++k) {
        uint8_t one[kConstant];
        LoadConstant(base, source + kConstant * k, one);
        StoreConstant(base, destination + kConstant * k, one);
    }
}

void SetVertexShaderConstantF(uint8_t* base, uint32_t device, uint32_t start, uint32_t source, uint32_t count,
                              uint64_t mask) {
    CopyConstants(base, device + kVertexFloatConstants + kConstant * start, source, count);
    MarkDirty(base, device, kVertexConstantsDirty, mask);
    QEL_LOG_ONCE("sub_822A81F8 Device::SetVertexShaderConstantF");
}

void SetPixelShaderConstantF(uint8_t* base, uint32_t device, uint32_t start, uint32_t source, uint32_t count,
                             uint64_t mask) {
    CopyConstants(base, device + kPixelFloatConstants + kConstant * start, source, count);
    MarkDirty(base, device, kPixelConstantsDirty, mask);
    QEL_LOG_ONCE("sub_822A8308 Device::SetPixelShaderConstantF");
}

// A count of 0 sets no boolean and still marks the constants dirty.
void SetPixelShaderConstantB(uint8_t* base, uint32_t device, uint32_t start, uint32_t source, uint32_t count) {
    QEL_LOG_ONCE("sub_822A8470 Device::SetPixelShaderConstantB");
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t i = start + n;
        const uint32_t at = device + kPixelBoolConstants + 4 * (i >> 5);
        const uint32_t bit = uint32_t{1} << (i & 31);
        const uint32_t word = load_be<uint32_t>(base, at);
        const bool set = load_be<uint32_t>(base, source + 4 * n) & 1;
        store_be<uint32_t>(base, at, set ? word | bit : word & ~bit);
    }
    MarkDirty(base, device, kRegistersDirty1, uint64_t{1} << kConstantsDirtyBit);
}

}  // namespace graphics::device_state
